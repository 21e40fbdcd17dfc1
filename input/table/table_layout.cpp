#include "input/table/table_layout.h"

#include <string>

#include "base/characters.h"

namespace {

struct Word {
    const char* text;
    HeaderWord kind;
};

// Spelled as the messages name them; compared folded.
const Word words_c[] = {
    {"participant", HeaderWord::person},
    {"participant id", HeaderWord::person},
    {"user", HeaderWord::person},
    {"user id", HeaderWord::person},
    {"respondent", HeaderWord::person},
    {"respondent id", HeaderWord::person},
    {"subject", HeaderWord::person},
    {"subject id", HeaderWord::person},
    {"response id", HeaderWord::person},
    {"assessor", HeaderWord::person},
    {"judge", HeaderWord::person},
    {"person", HeaderWord::person},
    {"panelist", HeaderWord::person},
    {"panellist", HeaderWord::person},
    {"tester", HeaderWord::person},
    {"consumer", HeaderWord::person},
    {"informant", HeaderWord::person},
    {"rater", HeaderWord::person},
    {"sorter", HeaderWord::person},
    {"card", HeaderWord::cardLabel},
    {"card label", HeaderWord::cardLabel},
    {"card name", HeaderWord::cardLabel},
    {"card title", HeaderWord::cardLabel},
    {"card id", HeaderWord::cardId},
    {"item", HeaderWord::cardLabel},
    {"items", HeaderWord::cardLabel},
    {"object", HeaderWord::cardLabel},
    {"objects", HeaderWord::cardLabel},
    {"product", HeaderWord::cardLabel},
    {"products", HeaderWord::cardLabel},
    {"sample", HeaderWord::cardLabel},
    {"samples", HeaderWord::cardLabel},
    {"stimulus", HeaderWord::cardLabel},
    {"stimuli", HeaderWord::cardLabel},
    {"term", HeaderWord::cardLabel},
    {"category", HeaderWord::pileLabel},
    {"category label", HeaderWord::pileLabel},
    {"category name", HeaderWord::pileLabel},
    {"category title", HeaderWord::pileLabel},
    {"category id", HeaderWord::pileId},
    {"pile", HeaderWord::pileLabel},
    {"pile name", HeaderWord::pileLabel},
    {"pile id", HeaderWord::pileId},
    {"group", HeaderWord::pileLabel},
    {"group name", HeaderWord::pileLabel},
    {"group id", HeaderWord::pileId},
    {"cluster", HeaderWord::pileLabel},
};

// Columns of a wide table that describe a person, not a sorting.
const char* const notSortings_c[] = {"code", "id",     "order", "position",   "session", "date",   "time",
                                     "age",  "gender", "sex",   "group size", "notes",   "comment"};

// A header cell as it is compared: lower case, without blanks, "_" and "-".
std::string folded(std::string_view cell) {
    std::string text;
    for (char c : cell)
        if (c != ' ' && c != '\t' && c != '_' && c != '-') text.push_back(lowerAscii(c));
    return text;
}

bool isPileWord(HeaderWord w) { return w == HeaderWord::pileId || w == HeaderWord::pileLabel; }

bool isCardWord(HeaderWord w) { return w == HeaderWord::cardId || w == HeaderWord::cardLabel; }

void takeLeftmost(int& column, int i) {
    if (column < 0) column = i;
}

}  // namespace

const char layoutWordsNote_c[] =
    "person, card and pile columns (such as user, card, category), "
    "a person word first (such as participant), a card word or nothing first (such as item), "
    "or the names of the first column across the first line";

HeaderWord headerWord(std::string_view cell) {
    const std::string text = folded(cell);
    for (const Word& w : words_c)
        if (text == folded(w.text)) return w.kind;
    return HeaderWord::none;
}

bool namesNoSorting(std::string_view cell) {
    const std::string text = folded(cell);
    for (const char* word : notSortings_c)
        if (text == folded(word)) return true;
    return false;
}

std::string pileWords() {
    std::string list;
    for (const Word& w : words_c) {
        if (!isPileWord(w.kind)) continue;
        if (!list.empty()) list += ", ";
        list += w.text;
    }
    return list;
}

HeaderReading readHeader(const std::vector<std::string_view>& header) {
    HeaderReading reading;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (!header[i].empty()) reading.width = static_cast<int>(i) + 1;
    LongColumns& columns = reading.columns;
    for (int i = 0; i < reading.width; ++i) {
        switch (headerWord(header[static_cast<std::size_t>(i)])) {
            case HeaderWord::person: takeLeftmost(columns.person, i); break;
            case HeaderWord::cardId: takeLeftmost(columns.cardId, i); break;
            case HeaderWord::cardLabel: takeLeftmost(columns.cardLabel, i); break;
            case HeaderWord::pileId: takeLeftmost(columns.pileId, i); break;
            case HeaderWord::pileLabel: takeLeftmost(columns.pileLabel, i); break;
            case HeaderWord::none: break;
        }
    }
    if (columns.complete()) {
        reading.guess = LayoutGuess::longRows;
        return reading;
    }
    // Rows of cards placed whose piles the header does not find: read
    // another way, their cells would pass for piles.
    if (columns.person >= 0 && columns.cardKey() >= 0) {
        reading.pileMissing = true;
        return reading;
    }
    const HeaderWord first = header.empty() ? HeaderWord::none : headerWord(header[0]);
    if (first == HeaderWord::person)
        reading.guess = LayoutGuess::peopleDown;
    else if (header.empty() || header[0].empty() || isCardWord(first))
        reading.guess = LayoutGuess::objectsDown;
    return reading;
}
