/*
 * Checks which part of a text atofDecimal converts, with a table of texts and two overflows.
 */
#include "matrix/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DecimalCase {
    const char* text;
    double expected;
};

// An exponent without digits is dropped, so "1e+" gives 1, and "0x1A" stops after its first 0.
// Text with no number at its start gives 0.
TEST(NumberFormatTest, AtofDecimalReadsTheLongestDecimalPrefix) {
    const DecimalCase cases[] = {
        {"3", 3},          {"  \t-2.5e1xyz", -25}, {"+.5", 0.5},      {"5.", 5},
        {"1e", 1},         {"1e+", 1},            {"2E-2", 0.02},    {"1,5", 1},
        {"", 0},           {"abc", 0},            {".", 0},          {"-", 0},
        {".e1", 0},        {"0x1A", 0},           {"nan", 0},        {"-inf", 0},
        {"infinity", 0},   {"--3", 0},            {"+-3", 0},        {"007", 7},
        {"1e-400", 0},     {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const DecimalCase& c : cases) EXPECT_EQ(atofDecimal(c.text), c.expected) << "text: " << c.text;
    EXPECT_EQ(atofDecimal("1e999"), HUGE_VAL);
    EXPECT_EQ(atofDecimal("-1e999"), -HUGE_VAL);
}

}  // namespace
