#ifndef KORUVEX_MATRIX_NO_VALUE_H
#define KORUVEX_MATRIX_NO_VALUE_H

#include <cstddef>
#include <limits>
#include <string_view>

// A cell without a value: in a PDF matrix an object its person did not
// sort, in a person's co-occurrence matrix a pair with such an object, in
// a sum a pair that no person sorted both objects of. It is a quiet NaN, so
// that adding to, dividing and subtracting from it leave it without a
// value, and no comparison takes it for a number. Every NaN reads so.
const double notSorted_c = std::numeric_limits<double>::quiet_NaN();

inline bool isNotSorted(double value) { return value != value; }
inline bool hasValue(double value) { return value == value; }

// The text of such a cell, in files and on the console.
const char noValueText_c[] = ".";

// Whether a token of PDF text stands for an object not sorted: "." or
// "NA" in any case.
bool isNotSortedToken(std::string_view token);

// A cell of a matrix text file: "%g ", or ". " without a value.
std::size_t formatFileCell(char* out, double value);
// A cell on the console: "%-5.<precision>g ", or "." in the same width.
std::size_t formatConsoleCell(char* out, double value, int precision);

#endif
