/*
 * Reads a run of decimal digits into an int that stops at INT_MAX.
 */
#include "input/scan.h"

#include <climits>

int readDecimal(const std::string& text, std::size_t& pos) {
    int value = 0;
    for (; pos < text.size() && isDecimalDigit(text[pos]); ++pos) {
        int digit = text[pos] - '0';
        // Testing before multiplying avoids overflow: for 2147483648, 214748364 exceeds (INT_MAX -
        // 8) / 10 = 214748363, so the value becomes INT_MAX and stays there.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}
