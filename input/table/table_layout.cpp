#include "input/table/table_layout.h"

#include <string>

#include "base/characters.h"

namespace {

struct Word {
    const char* text;
    HeaderWord kind;
};

const Word words_c[] = {
    {"participant", HeaderWord::person},
    {"participantid", HeaderWord::person},
    {"user", HeaderWord::person},
    {"userid", HeaderWord::person},
    {"respondent", HeaderWord::person},
    {"subject", HeaderWord::person},
    {"assessor", HeaderWord::person},
    {"judge", HeaderWord::person},
    {"person", HeaderWord::person},
    {"panelist", HeaderWord::person},
    {"card", HeaderWord::cardLabel},
    {"cardlabel", HeaderWord::cardLabel},
    {"cardname", HeaderWord::cardLabel},
    {"cardid", HeaderWord::cardId},
    {"item", HeaderWord::cardLabel},
    {"object", HeaderWord::cardLabel},
    {"product", HeaderWord::cardLabel},
    {"stimulus", HeaderWord::cardLabel},
    {"term", HeaderWord::cardLabel},
    {"category", HeaderWord::pileLabel},
    {"categorylabel", HeaderWord::pileLabel},
    {"categoryname", HeaderWord::pileLabel},
    {"categoryid", HeaderWord::pileId},
    {"pile", HeaderWord::pileLabel},
    {"group", HeaderWord::pileLabel},
    {"groupname", HeaderWord::pileLabel},
    {"groupid", HeaderWord::pileId},
    {"cluster", HeaderWord::pileLabel},
};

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
    std::string folded;
    for (char c : cell)
        if (c != ' ' && c != '\t' && c != '_' && c != '-') folded.push_back(lowerAscii(c));
    for (const Word& w : words_c)
        if (folded == w.text) return w.kind;
    return HeaderWord::none;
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
    const HeaderWord first = header.empty() ? HeaderWord::none : headerWord(header[0]);
    if (first == HeaderWord::person)
        reading.guess = LayoutGuess::peopleDown;
    else if (header.empty() || header[0].empty() || isCardWord(first))
        reading.guess = LayoutGuess::objectsDown;
    return reading;
}
