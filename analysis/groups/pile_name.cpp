#include "analysis/groups/pile_name.h"

#include <locale.h>

#include <climits>
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <regex>

namespace {

// Case and character classes from the C library's Unicode tables; without
// a UTF-8 locale only ASCII letters change case.
locale_t unicodeLocale() {
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return made ? made : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

// The text as wide characters, lower case, blanks for spaces and control
// characters, " and " for "&".
std::wstring lowerWide(const std::string& text, locale_t locale) {
    std::wstring wide;
    std::mbstate_t state{};
    for (std::size_t i = 0; i < text.size();) {
        wchar_t c = 0;
        const std::size_t length = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) || length == 0) {
            state = std::mbstate_t{};
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            c = byte < 0x80 ? static_cast<wchar_t>(byte) : L'\xFFFD';
            i += 1;
        } else {
            i += length;
        }
        if (c == L'&')
            wide += L" and ";
        else if (iswspace_l(static_cast<wint_t>(c), locale) || iswcntrl_l(static_cast<wint_t>(c), locale))
            wide += L' ';
        else
            wide += static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale));
    }
    return wide;
}

std::string narrow(const std::wstring& wide) {
    std::string text;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (wchar_t c : wide) {
        const std::size_t length = std::wcrtomb(bytes, c, &state);
        if (length == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            text += '?';
        } else {
            text.append(bytes, length);
        }
    }
    return text;
}

bool placeholder(const std::string& name) {
    static const std::regex nothing("[0-9]+|(group|pile|category|cluster|set|g)[ #._:-]*[0-9]+");
    return std::regex_match(name, nothing);
}

}  // namespace

std::string normalisedPileName(const std::string& text) {
    const locale_t locale = unicodeLocale();
    // mbrtowc and wcrtomb read the thread's locale: this one, for the call.
    const locale_t before = uselocale(locale);
    const std::wstring lower = lowerWide(text, locale);
    std::wstring name;
    for (wchar_t c : lower)
        if (c != L' ' || (!name.empty() && name.back() != L' ')) name += c;
    auto trimmed = [&](wchar_t c) { return c == L' ' || iswpunct_l(static_cast<wint_t>(c), locale); };
    std::size_t from = 0, to = name.size();
    while (from < to && trimmed(name[from])) ++from;
    while (to > from && trimmed(name[to - 1])) --to;
    const std::string result = narrow(name.substr(from, to - from));
    uselocale(before);
    return placeholder(result) ? std::string() : result;
}
