#ifndef KORUVEX_BASE_CHARACTERS_H
#define KORUVEX_BASE_CHARACTERS_H

#include <string_view>

// The character classes every reader of typed text and files shares. They
// are fixed to the C locale's ASCII meaning: bytes outside 7-bit ASCII are
// neither white space nor letters.

// White space as isspace sees it in the C locale.
inline bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// The same characters, for strspn and strcspn.
constexpr char whiteSpace_c[] = " \t\n\v\f\r";

inline bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
    return true;
}

inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithIgnoringCase(a, b);
}

#endif
