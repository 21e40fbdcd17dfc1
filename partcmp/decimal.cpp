#include "partcmp/decimal.h"

#include <cstdlib>

namespace partcmp {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `pos` past a run of digits; true when there was at least one.
bool skipDigits(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos > start;
}

}  // namespace

bool read_decimal(const std::string& text, double& value) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    bool digits = skipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (skipDigits(text, pos)) digits = true;
    }
    if (!digits) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (!skipDigits(text, pos)) return false;
    }
    if (pos != text.size()) return false;
    // The text is now one that strtod reads whole and exactly, overflow and
    // underflow included; partcmp never leaves the C locale, so the decimal
    // point is '.'.
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

}  // namespace partcmp
