#ifndef KORUVEX_BASE_CSV_FIELD_H
#define KORUVEX_BASE_CSV_FIELD_H

#include <string>

// One text field (a name or a label) of a CSV file as RFC 4180 writes it:
// as it is, unless it holds a comma, a double quote or a line break (or
// begins or ends with a blank, which readers that trim would lose); then
// between double quotes, each double quote doubled. A field that begins
// with "=", "+", "-", "@", a tab or a carriage return, which a spreadsheet
// would run as a formula, gets a leading apostrophe first, as spreadsheet
// exports write it. Numbers are not text fields: they are written as they
// are.
std::string csvField(const std::string& text);

#endif
