#include "base/decimal.h"

#include <charconv>
#include <climits>
#include <cstdlib>

#include "base/characters.h"

namespace {

// The length of the decimal number at the start of the characters at(0),
// at(1), ...; at gives '\0' at the end, which no part of a number takes.
template <typename At>
std::size_t lengthOf(At at) {
    std::size_t i = 0;
    if (at(i) == '+' || at(i) == '-') ++i;
    std::size_t digits = 0;
    while (isDecimalDigit(at(i))) ++i, ++digits;
    if (at(i) == '.')
        for (++i; isDecimalDigit(at(i)); ++i) ++digits;
    if (digits == 0) return 0;
    if (at(i) == 'e' || at(i) == 'E') {
        std::size_t j = i + 1;
        if (at(j) == '+' || at(j) == '-') ++j;
        const std::size_t first = j;
        while (isDecimalDigit(at(j))) ++j;
        if (j > first) i = j;
    }
    return i;
}

// The value of a decimal number of length characters at text. strtod reads
// the same syntax but more besides (hexadecimal after "0x", inf, nan), so
// it gets the number alone.
// text[0, length) is a decimal number. from_chars rounds as strtod does,
// without a copy of the text; a value beyond the range (an infinity, or
// 0) goes by strtod, which gives it.
double valueOf(const char* text, std::size_t length) {
    const char* begin = text + (length > 0 && text[0] == '+' ? 1 : 0);
    double value = 0;
    const std::from_chars_result read = std::from_chars(begin, text + length, value);
    if (read.ec == std::errc() && read.ptr == text + length) return value;
    return std::strtod(std::string(text, length).c_str(), nullptr);
}

}  // namespace

std::size_t decimalLength(std::string_view text) {
    return lengthOf([text](std::size_t i) { return i < text.size() ? text[i] : '\0'; });
}

double readDecimal(const char* s) {
    while (isWhiteSpace(*s)) ++s;
    const std::size_t length = lengthOf([s](std::size_t i) { return s[i]; });
    if (length == 0) return 0.0;
    // Beyond the number strtod would only read on in "0x" (hexadecimal).
    return s[length] == 'x' || s[length] == 'X' ? valueOf(s, length) : std::strtod(s, nullptr);
}

bool readWholeDecimal(std::string_view text, double& value) {
    if (text.empty() || decimalLength(text) != text.size()) return false;
    value = valueOf(text.data(), text.size());
    return true;
}

int readDigits(const std::string& text, std::size_t& pos) {
    int value = 0;
    for (; pos < text.size() && isDecimalDigit(text[pos]); ++pos) {
        int digit = text[pos] - '0';
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}
