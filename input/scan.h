#ifndef KORUVEX_INPUT_SCAN_H
#define KORUVEX_INPUT_SCAN_H

#include <cstddef>
#include <string>

#include "base/characters.h"

// Number reading shared by the input scanners.

// The value of the run of decimal digits that starts at text[pos], as atoi
// reads it, but without overflow: a value beyond INT_MAX reads as INT_MAX.
// pos is left on the first character after the digits.
int readDecimal(const std::string& text, std::size_t& pos);

#endif
