#ifndef KORUVEX_INPUT_TABLE_TABLE_H
#define KORUVEX_INPUT_TABLE_TABLE_H

#include <sys/types.h>

#include <memory>
#include <string>

#include "base/status.h"
#include "matrix/matrix.h"
#include "matrix/square_table.h"

// A card-sort table read from a file: the sortings of its people as a PDF
// matrix with the names of objects and people, or a square table of
// proximities or dissimilarities with the names of its objects.
// The code of a table's refusal.
const int tableRefused_c = 1;

struct TableRead {
    enum class Layout { longRows, objectsDown, peopleDown, square };

    // Why nothing was made, its message one line; ok when the read
    // succeeded.
    Status refusal;
    // A line for each column of a wide table left out as no sorting.
    std::string columnsLeftOut;
    // One line naming the people left out (at most five of them), or empty.
    std::string leftOut;
    // One line saying how many people sorted only some of the objects, or
    // empty.
    std::string partial;
    // "Warning: " lines for what was read but looks like no sorting.
    std::string warnings;
    // One line saying how many names had control characters made blanks,
    // or empty.
    std::string blankedNames;
    // Ctrl-C stopped the read: nothing was made, and nothing is to be said.
    bool interrupted = false;
    Layout layout = Layout::longRows;
    std::unique_ptr<Matrix> pdf;  // the sorting layouts
    SquareTable square;           // the square layout
    // The file read, by identity.
    dev_t device = 0;
    ino_t inode = 0;

    bool ok() const { return refusal.ok() && !interrupted; }
    // How the layout is told to the user: the sorting layout, or which way
    // a square table reads.
    const char* layoutText() const;
};

// Reads the file called file (the name as typed, which the messages show).
// The layout follows from the first line and the first column: a square
// table when the first column repeats the first line's names (in any
// order), else a sorting layout, whose cells are then read as piles.
// Memory running out is a refusal like any other, so std::new_handler must
// let std::bad_alloc be thrown.
TableRead readTable(const std::string& file);

#endif
