#ifndef KORUVEX_MATRIX_NUMBER_FORMAT_H
#define KORUVEX_MATRIX_NUMBER_FORMAT_H

#include <cstddef>

// Room for any double written by the functions below, terminator included.
const std::size_t numberTextSize_c = 400;

// Writes value exactly as printf's "%g" does into out; returns the length.
std::size_t formatGeneral(char* out, double value);

// Writes value exactly as printf's "%4.2f" does into out; returns the length.
std::size_t formatFixed2(char* out, double value);

// The number at the start of text, as atof reads a decimal number: leading
// white space skipped, then the longest prefix of the form optional sign,
// digits with an optional decimal point, optional exponent; 0.0 when there
// is none and anything after it ignored. Unlike the C library's atof it
// takes no hexadecimal, infinity or NaN text, so typed data never yields a
// NaN, and it ignores the locale. Values beyond the double range become
// infinities, as atof makes them.
double atofDecimal(const char* text);

#endif
