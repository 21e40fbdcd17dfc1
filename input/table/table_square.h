#ifndef KORUVEX_INPUT_TABLE_TABLE_SQUARE_H
#define KORUVEX_INPUT_TABLE_TABLE_SQUARE_H

#include <string>
#include <string_view>
#include <vector>

#include "matrix/square_table.h"

// A square table of names and numbers: the first line (after its corner)
// and the first column hold the same names in the same order. Rows are
// offered one by one while that still may hold; every other cell must then
// be a number, except that a table whose cells above (or below) the
// diagonal are all empty is a triangle and is mirrored, and diagonal cells
// may be empty (they read as 0).
class TableSquare {
public:
    // names: the first line's cells after the corner. delimiter: a comma,
    // or a semicolon or tab, after which a decimal comma reads as a point.
    TableSquare(const std::vector<std::string_view>& names, char delimiter);

    // Offers the next row (all its cells, the name first); false, and no
    // longer a square table, when its name is not the next of the names.
    bool offer(const std::vector<std::string_view>& row);
    // True while every row offered fitted.
    bool possible() const { return possible_m; }
    // True when the rows so far are the whole table.
    bool complete() const { return possible_m && rows_m == p_m; }

    // The table, read as proximities unless every diagonal cell is 0. False
    // with refusal set (one line, for the file called file) when a cell is
    // no number or the two halves of a full table differ.
    bool finish(const std::string& file, SquareTable& table, std::string& refusal) const;

private:
    int p_m;
    char delimiter_m;
    std::vector<std::string> names_m;
    std::vector<double> cells_m;  // NaN where empty
    int rows_m = 0;
    bool possible_m = true;
    // The first cell that holds text which is no number.
    int badRow_m = -1, badColumn_m = -1;
    std::string badText_m;
};

// The value of field when the whole of it is a decimal number (sign,
// digits with a point, exponent; after a semicolon or tab delimiter the
// point may be a comma).
bool readTableNumber(std::string_view field, char delimiter, double& value);

#endif
