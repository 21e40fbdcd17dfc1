#include "base/decimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Form {
    const char* text;
    double value;
};

TEST(ReadDecimalTest, ReadsTheLongestDecimalPrefix) {
    const Form forms[] = {
        {"12", 12},    {"  -3.5", -3.5}, {"+.5", 0.5}, {"7.", 7},      {"1e3x", 1000}, {"2E-2", 0.02}, {"1e", 1},
        {"1e+", 1},    {"3.e1", 30},     {"0x10", 0},  {"0X1p3", 0},   {"0x", 0},      {"inf", 0},     {"-INFINITY", 0},
        {"nan", 0},    {"NaN(1)", 0},    {"x1", 0},    {".", 0},       {"-", 0},       {"", 0},        {"1e-999", 0},
        {"00012", 12}, {"\t\n4", 4},     {"5-", 5},    {"1.5.5", 1.5},
    };
    for (const Form& f : forms) EXPECT_EQ(readDecimal(f.text), f.value) << f.text;
}

TEST(ReadDecimalTest, SignsOfZeroAndInfinity) {
    EXPECT_TRUE(std::signbit(readDecimal("-0x4")));
    EXPECT_TRUE(std::signbit(readDecimal("-0")));
    EXPECT_EQ(readDecimal("1e999"), HUGE_VAL);
    EXPECT_EQ(readDecimal("-1e999"), -HUGE_VAL);
}

}  // namespace
