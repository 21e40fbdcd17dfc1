#ifndef KORUVEX_INPUT_ANTHROPAC_SORTINGS_H
#define KORUVEX_INPUT_ANTHROPAC_SORTINGS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/line_reader.h"
#include "matrix/row.h"

// ANTHROPAC sortings as text: the objects of each pile by number, piles
// separated by semicolons. In a file a sorting may span lines and ends at
// an empty line.

// Object numbers above this are refused.
const int largestObjectNumber_c = 4096;

// True when str ends in two line feeds: the end of a sorting in a file.
bool twoNewlinesInARow(const std::string& str);

// Why a sorting cannot be used: the first fault met in its text.
struct SortingFault {
    enum Kind {
        none,
        objectTwice,
        objectZero,
        objectTooLarge,  // above largestObjectNumber_c
        objectBeyond,    // above the objects of the matrix it is added to
        noObject,
    };
    Kind kind = none;
    int object = 0;
    // objectTwice: the two mentions stand on different lines, as when two
    // sortings are not parted by an empty line.
    bool acrossLines = false;
};

// One sorting read from its text. Piles are numbered by position: the
// first is 1 and every semicolon adds one, empty piles included.
struct AnthropacSorting {
    // piles[j] is the pile of object j, 0 for an object the sorting does not
    // name; piles[0] is unused. As long as the largest object named needs.
    std::vector<int64_t> piles;
    SortingFault fault;

    bool ok() const { return fault.kind == SortingFault::none; }
    int largestObject() const { return piles.empty() ? 0 : static_cast<int>(piles.size()) - 1; }
};

// Reads the sorting in text. Objects above highest are a fault: too large
// when highest is largestObjectNumber_c, beyond the matrix otherwise.
AnthropacSorting readAnthropacSorting(const std::string& text, int highest);

// The PDF row of a proper sorting for a study of p objects: cell j holds the
// pile of object j, and an object that the sorting does not name is not
// sorted.
Row anthropacRow(const AnthropacSorting& sorting, int p);

// The line that reports a sorting that cannot be used: its number, the
// line of the file it starts on (0 for a typed sorting, which is refused
// by itself) and the object at fault. p is the objects of the matrix
// added to, for objectBeyond.
std::string faultLine(const SortingFault& fault, int sorting, int line, int p);

// Reads every sorting of a file before it makes a row: rows gets one per
// sorting, each as long as the largest object the file names. False, with
// one line per sorting at fault written to out and no row, when a sorting
// cannot be used.
bool readAnthropacSortings(LineReader& reader, std::FILE* out, std::vector<Row>& rows);

#endif
