#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether bytes are exactly one character, decoded the long way: the
// continuation bytes, then the code point's range for its length.
bool oneCharacter(const std::string& bytes) {
    const unsigned char b = static_cast<unsigned char>(bytes[0]);
    const std::size_t n = b < 0x80                ? 1
                          : b >= 0xF0 && b < 0xF8 ? 4
                          : b >= 0xE0 && b < 0xF0 ? 3
                          : b >= 0xC0 && b < 0xE0 ? 2
                                                  : 0;
    if (n == 0 || n != bytes.size()) return false;
    unsigned long code = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(bytes[k]);
        if ((c & 0xC0) != 0x80) return false;
        code = code << 6 | (c & 0x3F);
    }
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= least[n] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// Whether bytes are UTF-8 text: characters one after another (a prefix of
// a character is never one itself).
bool text(const std::string& bytes) {
    if (bytes.empty()) return true;
    for (std::size_t n = 1; n <= bytes.size(); ++n)
        if (oneCharacter(bytes.substr(0, n))) return text(bytes.substr(n));
    return false;
}

// The checker a byte at a time and the sequence length agree with the
// definition on every lead byte against the edges of every range.
TEST(Utf8, SequencesAndTheByteCheckFollowTheDefinition) {
    const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int lead = 0; lead < 256; ++lead)
        for (unsigned char second : edges)
            for (unsigned char third : edges)
                for (unsigned char fourth : edges)
                    for (std::size_t length = 1; length <= 4; ++length) {
                        const char all[] = {static_cast<char>(lead), static_cast<char>(second),
                                            static_cast<char>(third), static_cast<char>(fourth)};
                        const std::string bytes(all, length);
                        EXPECT_EQ(utf8SequenceAt(bytes, 0) == length, oneCharacter(bytes)) << lead << " " << length;
                        Utf8Check check;
                        bool accepted = true;
                        for (char c : bytes) accepted = accepted && check.accept(static_cast<unsigned char>(c));
                        EXPECT_EQ(accepted && check.complete(), text(bytes)) << lead << " " << length;
                    }
}

TEST(Utf8, CountsCharactersAndEachStrayByteAsOne) {
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("Crème brûlée"), 12u);
    EXPECT_EQ(characterCount("\xf0\x9f\x8d\x93!"), 2u);
    EXPECT_EQ(characterCount("cut \xe2\x80"), 6u);
    EXPECT_EQ(characterCount("\xc0\xaf"), 2u);
}

}  // namespace
