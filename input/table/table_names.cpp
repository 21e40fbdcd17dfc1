#include "input/table/table_names.h"

namespace {

// The length of the character at text[i] when it is one to blank, else 0.
std::size_t controlAt(std::string_view text, std::size_t i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) return 1;
    if (i + 1 >= text.size()) return 0;
    const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
    if (b == 0xC2 && b1 >= 0x80 && b1 <= 0x9F) return 2;
    if (b != 0xE2 || i + 2 >= text.size()) return 0;
    const unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
    if (b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) return 3;
    if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return 3;
    return 0;
}

}  // namespace

bool holdsControls(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (controlAt(text, i) > 0) return true;
    return false;
}

std::string blankControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = controlAt(text, i);
        if (length > 0) {
            out.push_back(' ');
            i += length;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

std::string blankedNamesLine(int names) {
    if (names == 0) return "";
    return "Made a blank of each control character in " + std::to_string(names) + (names == 1 ? " name" : " names") +
           "\n";
}
