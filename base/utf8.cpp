#include "base/utf8.h"

std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const Utf8Lead lead = utf8Lead(byte(i));
    if (lead.follow <= 0) return lead.follow == 0 ? 1 : 0;
    const std::size_t n = static_cast<std::size_t>(lead.follow) + 1;
    if (i + n > text.size() || byte(i + 1) < lead.low || byte(i + 1) > lead.high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t n = utf8SequenceAt(text, i);
        i += n ? n : 1;
    }
    return count;
}
