#include "matrix/number_format.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of text; 0 when there is none.
std::size_t decimalPrefixLength(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    std::size_t digits = 0;
    while (isDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return 0;
    const char* mantissaEnd = p;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!isDigit(*p)) return static_cast<std::size_t>(mantissaEnd - text);
        while (isDigit(*p)) ++p;
    }
    return static_cast<std::size_t>(p - text);
}

}  // namespace

std::size_t formatGeneral(char* out, double value) {
    return static_cast<std::size_t>(std::snprintf(out, numberTextSize_c, "%g", value));
}

std::size_t formatFixed2(char* out, double value) {
    return static_cast<std::size_t>(std::snprintf(out, numberTextSize_c, "%4.2f", value));
}

double atofDecimal(const char* text) {
    while (isWhite(*text)) ++text;
    const std::size_t length = decimalPrefixLength(text);
    if (length == 0) return 0.0;
    // strtod reads more forms than decimal ones (hexadecimal) and uses the
    // locale's decimal point; when it reads exactly the decimal prefix, its
    // value is the one wanted, which is the usual case.
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text + length) return value;
    std::string number(text, length);
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char& c : number)
            if (c == '.') c = point;
    return std::strtod(number.c_str(), nullptr);
}
