#ifndef KORUVEX_INPUT_TABLE_TABLE_LAYOUT_H
#define KORUVEX_INPUT_TABLE_TABLE_LAYOUT_H

#include <string>
#include <string_view>
#include <vector>

// What the first line of a table says about its layout. Header words are
// compared ignoring case, blanks, "_" and "-".

enum class HeaderWord { none, person, cardId, cardLabel, pileId, pileLabel };

// The kind of column a header cell names.
HeaderWord headerWord(std::string_view cell);

// Whether a header cell of a wide table names a column that holds no
// sorting (a code, a date, an age, notes, ...).
bool namesNoSorting(std::string_view cell);

// The pile words looked for, as a list for a message.
std::string pileWords();

// The columns (0-based) of a table with one row per card placed; -1 where
// there is no such column. Where several columns fit one kind the leftmost
// counts.
struct LongColumns {
    int person = -1;
    int cardId = -1;
    int cardLabel = -1;
    int pileId = -1;
    int pileLabel = -1;

    // The column that tells cards apart, and the one that names them.
    int cardKey() const { return cardId >= 0 ? cardId : cardLabel; }
    int cardName() const { return cardLabel >= 0 ? cardLabel : cardId; }
    int pileKey() const { return pileId >= 0 ? pileId : pileLabel; }
    int pileName() const { return pileLabel >= 0 ? pileLabel : pileId; }
    bool complete() const { return person >= 0 && cardKey() >= 0 && pileKey() >= 0; }
};

enum class LayoutGuess {
    none,         // no sorting layout; a square table still may be
    longRows,     // one row per card placed
    objectsDown,  // objects down, people across
    peopleDown,   // people down, objects across
};

struct HeaderReading {
    LayoutGuess guess = LayoutGuess::none;
    LongColumns columns;  // for longRows
    // Cells up to the last non-empty one: fields beyond it are ignored.
    int width = 0;
    // A person and a card column but no pile column: no layout.
    bool pileMissing = false;
};

HeaderReading readHeader(const std::vector<std::string_view>& header);

// The words looked for, for the message of a first line that fits no layout.
extern const char layoutWordsNote_c[];

#endif
