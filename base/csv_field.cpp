#include "base/csv_field.h"

std::string csvField(const std::string& text) {
    const bool formula = !text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos;
    const std::string field = formula ? "'" + text : text;
    const bool edgeBlank = !field.empty() && (field.front() == ' ' || field.back() == ' ');
    if (!edgeBlank && field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}
