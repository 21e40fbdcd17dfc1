/*
 * Formats doubles with snprintf, whose result is the length without the terminator it also writes.
 */
#include "matrix/number_format.h"

#include <cstdio>

std::size_t formatGeneral(char* out, double value) {
    return static_cast<std::size_t>(std::snprintf(out, numberTextSize_c, "%g", value));
}

std::size_t formatFixed2(char* out, double value) {
    return static_cast<std::size_t>(std::snprintf(out, numberTextSize_c, "%4.2f", value));
}
