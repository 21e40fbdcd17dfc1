#ifndef PARTCMP_DECIMAL_H
#define PARTCMP_DECIMAL_H

#include <string>

namespace partcmp {

// True when the whole of `text` is one decimal number: an optional sign,
// digits with an optional decimal point (at least one digit), and an
// optional exponent of e or E, an optional sign and digits. Hexadecimal
// numbers, "inf", "nan" and any white space are not numbers. An exponent
// too large gives an infinity of the number's sign, one too small gives 0.
bool read_decimal(const std::string& text, double& value);

}  // namespace partcmp

#endif
