#ifndef KORUVEX_BASE_DECIMAL_H
#define KORUVEX_BASE_DECIMAL_H

#include <cstddef>
#include <string>
#include <string_view>

// Decimal numbers as every reader of koruvex and partcmp takes them: an
// optional sign, digits with an optional decimal point (at least one
// digit), and an optional exponent of e or E, an optional sign and digits.
// Hexadecimal text and the words inf, infinity and nan are not numbers
// here. An exponent beyond the range gives an infinity of the number's
// sign, or zero. The decimal point is '.' whatever the locale.

// The length of the decimal number text begins with, 0 when none.
std::size_t decimalLength(std::string_view text);

// The value of the longest leading text of s (after white space) that reads
// as a decimal number; 0.0 when there is none ("0x10" reads as 0).
double readDecimal(const char* s);

// True when the whole of text is one decimal number (no white space around
// it), with its value in value; value is left alone otherwise.
bool readWholeDecimal(std::string_view text, double& value);

// The value of the run of decimal digits that starts at text[pos], as atoi
// reads it, but without overflow: a value beyond INT_MAX reads as INT_MAX.
// pos is left on the first character after the digits.
int readDigits(const std::string& text, std::size_t& pos);

#endif
