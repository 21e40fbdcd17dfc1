#ifndef KORUVEX_MATRIX_NUMBER_FORMAT_H
#define KORUVEX_MATRIX_NUMBER_FORMAT_H

#include <cstddef>

// Room for any double written by the functions below, terminator included.
const std::size_t numberTextSize_c = 400;

// Writes value exactly as printf's "%g" does into out; returns the length.
std::size_t formatGeneral(char* out, double value);

// Writes value exactly as printf's "%4.2f" does into out; returns the length.
std::size_t formatFixed2(char* out, double value);

#endif
