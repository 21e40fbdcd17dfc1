#include "matrix/row.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/characters.h"
#include "base/decimal.h"
#include "base/number_format.h"
#include "matrix/no_value.h"

namespace {

// Hands use each white-space separated token of text.
template <typename Use>
void forEachToken(const char* text, Use use) {
    for (const char* p = text + std::strspn(text, whiteSpace_c); *p != '\0'; p += std::strspn(p, whiteSpace_c)) {
        const std::size_t length = std::strcspn(p, whiteSpace_c);
        use(std::string_view(p, length));
        p += length;
    }
}

}  // namespace

Row::Row(const char* items) {
    // The tokens are counted first, so that the cells are allocated once.
    int32_t tokens = 0;
    forEachToken(items, [&](std::string_view) { ++tokens; });
    reserve(tokens);
    // No number's text holds white space, so converting from a token's start
    // reads exactly what converting the token alone would.
    forEachToken(items, [&](std::string_view token) {
        addItem(isNotSortedToken(token) ? notSorted_c : readDecimal(token.data()));
    });
}

void Row::reserve(int count) {
    if (count > 0) own_m.reserve(static_cast<std::size_t>(count));
}

void Row::show(int precision, std::FILE* out) const {
    std::string text;
    appendShow(text, precision);
    std::fwrite(text.data(), 1, text.size(), out);
}

void Row::appendShow(std::string& out, int precision) const {
    char cell[numberTextSize_c];
    const double* cells = this->cells();
    for (std::size_t k = 0; k < size(); ++k) out.append(cell, formatConsoleCell(cell, cells[k], precision));
    out.push_back('\n');
}
