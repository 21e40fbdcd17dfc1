// Writes the sortings of a PDF text (standard input) as a card-sort table
// with one row per card placed (standard output):
//
//   koruvex_pdfgen N p | koruvex_tablegen
//
// The header is participant,card,category; person i is "person <i>",
// object k "card <k>" and pile v "pile <v>", every row of one person
// together, as card-sort tools export them. A card not sorted (".") has no
// row.
#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    char* line = nullptr;
    std::size_t capacity = 0;
    std::string out = "participant,card,category\n";
    for (long person = 1; getline(&line, &capacity, stdin) > 0; ++person) {
        const char* cursor = line;
        char* end = nullptr;
        for (long card = 1;; ++card) {
            while (*cursor == ' ') ++cursor;
            if (*cursor == '.') {
                ++cursor;
                continue;
            }
            const long pile = std::strtol(cursor, &end, 10);
            if (end == cursor) break;
            cursor = end;
            out += "person " + std::to_string(person) + ",card " + std::to_string(card) + ",pile " +
                   std::to_string(pile) + "\n";
        }
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::free(line);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
