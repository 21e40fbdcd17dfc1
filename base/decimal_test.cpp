#include "base/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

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

TEST(ReadWholeDecimalTest, ReadsDecimalNumbersWhole) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"1", 1},
        {"+1", 1},
        {"-1", -1},
        {"0001", 1},
        {"1.", 1},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1.000", 1},
        {"1e0", 1},
        {"1E+0", 1},
        {"10e-1", 1},
        {".1e1", 1},
        {"2.5e3", 2500},
        {"0.1", 0.1},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0},
        {"1e+0000000000000000000001", 10},
        {"0." + std::string(400, '0') + "1e401", 1},
    };
    for (const auto& c : cases) {
        double value = -7;
        ASSERT_TRUE(readWholeDecimal(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        // The prefix reader takes the same text, and stops where it ends.
        EXPECT_EQ(readDecimal((c.text + "x").c_str()), c.value) << c.text;
        EXPECT_EQ(decimalLength(c.text + "+1"), c.text.size()) << c.text;
    }
    double value = 7;
    ASSERT_TRUE(readWholeDecimal("-0", value));
    EXPECT_TRUE(value == 0 && std::signbit(value));
}

TEST(ReadWholeDecimalTest, RefusesEverythingElse) {
    const std::string refused[] = {
        "",      "+",        "-",    ".",     "+.",       "e1",  ".e1", "1e",     "1e+",
        "1e-",   "1e1.5",    "1..0", "1.0.0", "++1",      "+-1", "1+",  "0x1",    "0X1",
        "0x1p0", "inf",      "INF",  "-inf",  "infinity", "nan", "NaN", "nan(1)", "1x",
        "1,0",   "one",      "1 ",   " 1",    "1\t",      "\v1", "1\f", "1\n",    std::string("1\0", 2),
        "1e1e1", "\xd9\xa1",
    };
    for (const std::string& text : refused) {
        double value = 7;
        EXPECT_FALSE(readWholeDecimal(text, value)) << text;
        EXPECT_EQ(value, 7) << text;
    }
}

TEST(ReadDigitsTest, ReadsLeadingDigitsWithoutOverflow) {
    const struct {
        const char* text;
        int value;
        std::size_t end;
    } cases[] = {
        {"12x", 12, 2},
        {"007", 7, 3},
        {"2147483647", INT_MAX, 10},
        {"2147483648", INT_MAX, 10},
        {"99999999999999999999;", INT_MAX, 20},
        {"x", 0, 0},
        {"-1", 0, 0},
    };
    for (const auto& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(readDigits(c.text, pos), c.value) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}

}  // namespace
