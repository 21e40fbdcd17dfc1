#ifndef KORUVEX_BASE_CSV_FIELD_H
#define KORUVEX_BASE_CSV_FIELD_H

#include <string>

// One field of a CSV file as RFC 4180 writes it: as it is, unless it holds a
// comma, a double quote or a line break (or begins or ends with a blank,
// which readers that trim would lose); then between double quotes, each
// double quote doubled.
std::string csvField(const std::string& text);

#endif
