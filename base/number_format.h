#ifndef KORUVEX_BASE_NUMBER_FORMAT_H
#define KORUVEX_BASE_NUMBER_FORMAT_H

#include <cstddef>

// Room for any double written by the functions below, terminator included.
const std::size_t numberTextSize_c = 400;

// Each function writes value byte for byte as the printf format named
// beside it does, NUL-terminated, into out (numberTextSize_c bytes), and
// returns the length without the terminator.

// "%g"
std::size_t formatGeneral(char* out, double value);

// "%.<precision>g"
std::size_t formatGeneral(char* out, double value, int precision);

// "%4.2f"
std::size_t formatFixed2(char* out, double value);

// "%-5.<precision>g " (a cell of a matrix on the console)
std::size_t formatShowCell(char* out, double value, int precision);

#endif
