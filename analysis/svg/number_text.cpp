#include "analysis/svg/number_text.h"

#include <charconv>

namespace {

std::string convert(double value, std::chars_format format, int precision) {
    char buffer[400];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, r.ptr);
}

}  // namespace

std::string exactText(double value) { return convert(value, std::chars_format::general, 17); }

std::string fixedText(double value, int decimals) {
    std::string text = convert(value, std::chars_format::fixed, decimals);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string shortText(double value, int digits) {
    std::string text = convert(value, std::chars_format::general, digits);
    if (text == "-0") text = "0";
    return text;
}

std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
