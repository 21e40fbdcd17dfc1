/*
 * Checks that read_decimal takes a text only when the whole of it is one decimal number, with a
 * table of accepted texts and one of refused texts.
 */
#include "partcmp/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The last case puts a 1 after 400 zeros, which is 1e-401, and its exponent of 401 brings that
// back to 1.
TEST(PartcmpReadDecimal, ReadsDecimalNumbersWhole) {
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
        // No case expects -7, so a call that left the value alone would be noticed.
        double value = -7;
        ASSERT_TRUE(partcmp::read_decimal(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    double value = 7;
    ASSERT_TRUE(partcmp::read_decimal("-0", value));
    // Since -0 equals 0, only signbit can tell that the sign was kept.
    EXPECT_TRUE(value == 0 && std::signbit(value));
}

// The length of 2 keeps the zero byte in the string; without it the text would end after the 1 and
// be a valid number.
TEST(PartcmpReadDecimal, RefusesEverythingElse) {
    const std::string refused[] = {
        "",      "+",        "-",    ".",     "+.",       "e1",  ".e1", "1e",     "1e+",
        "1e-",   "1e1.5",    "1..0", "1.0.0", "++1",      "+-1", "1+",  "0x1",    "0X1",
        "0x1p0", "inf",      "INF",  "-inf",  "infinity", "nan", "NaN", "nan(1)", "1x",
        "1,0",   "one",      "1 ",   " 1",    "1\t",      "\v1", "1\f", "1\n",    std::string("1\0", 2),
        "1e1e1", "\xd9\xa1",
    };
    for (const std::string& text : refused) {
        double value = 7;
        EXPECT_FALSE(partcmp::read_decimal(text, value)) << text;
    }
}

}  // namespace
