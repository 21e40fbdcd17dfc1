#include "base/decimal.h"

#include <cstdlib>

#include "base/characters.h"

double readDecimal(const char* s) {
    while (isWhiteSpace(*s)) ++s;
    const char* digits = *s == '+' || *s == '-' ? s + 1 : s;
    const bool negative = *s == '-';
    // Only a digit or a point can start a decimal number; strtod alone would
    // also take hexadecimal text after "0x", and inf or nan.
    if (*digits == '0' && (digits[1] == 'x' || digits[1] == 'X')) return negative ? -0.0 : 0.0;
    if (!isDecimalDigit(*digits) && *digits != '.') return 0.0;
    return std::strtod(s, nullptr);
}
