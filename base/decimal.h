#ifndef KORUVEX_BASE_DECIMAL_H
#define KORUVEX_BASE_DECIMAL_H

// The value of the longest leading text of s (after white space) that reads
// as a decimal number: optional sign, digits with an optional decimal point,
// optional exponent. 0.0 when there is none. Hexadecimal text and the words
// inf, infinity and nan are not numbers here ("0x10" reads as 0); an exponent
// beyond the range gives an infinity of its sign, or zero.
double readDecimal(const char* s);

#endif
