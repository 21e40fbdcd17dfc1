#include "base/csv_field.h"

std::string csvField(const std::string& text) {
    const bool edgeBlank = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    if (!edgeBlank && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}
