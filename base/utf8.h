#ifndef KORUVEX_BASE_UTF8_H
#define KORUVEX_BASE_UTF8_H

#include <cstddef>
#include <string_view>

// UTF-8 as RFC 3629 defines it: the lead byte fixes how many continuation
// bytes follow and the range of the first one, which rules out overlong
// forms, surrogates and code points above U+10FFFF.

// What a lead byte asks of the bytes after it: follow continuation bytes
// (-1 when the byte leads no sequence), the first of them in low ... high
// and the others in 0x80 ... 0xBF.
struct Utf8Lead {
    int follow;
    unsigned char low, high;
};

inline Utf8Lead utf8Lead(unsigned char b) {
    if (b < 0x80) return {0, 0x80, 0xBF};
    if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
    if (b == 0xE0) return {2, 0xA0, 0xBF};
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {2, 0x80, 0xBF};
    if (b == 0xED) return {2, 0x80, 0x9F};
    if (b == 0xF0) return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
    if (b == 0xF4) return {3, 0x80, 0x8F};
    return {-1, 0, 0};
}

// The length of the UTF-8 sequence that begins at text[i], or 0 when none
// does (a stray continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF, or cut short).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i);

// The number of characters (code points) of UTF-8 text; each byte that
// begins no sequence counts as one.
std::size_t characterCount(std::string_view text);

// Checks UTF-8 a byte at a time, so that text read in chunks is checked
// across their boundaries.
class Utf8Check {
public:
    bool accept(unsigned char b) {
        if (need_m == 0) {
            if (b < 0x80) return true;
            const Utf8Lead lead = utf8Lead(b);
            if (lead.follow < 0) return false;
            return expect(lead.follow, lead.low, lead.high);
        }
        if (b < low_m || b > high_m) return false;
        return expect(need_m - 1, 0x80, 0xBF);
    }
    // True when no character is left unfinished.
    bool complete() const { return need_m == 0; }

private:
    bool expect(int need, unsigned char low, unsigned char high) {
        need_m = need;
        low_m = low;
        high_m = high;
        return true;
    }
    int need_m = 0;
    unsigned char low_m = 0x80;
    unsigned char high_m = 0xBF;
};

#endif
