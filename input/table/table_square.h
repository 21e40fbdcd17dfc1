#ifndef KORUVEX_INPUT_TABLE_TABLE_SQUARE_H
#define KORUVEX_INPUT_TABLE_TABLE_SQUARE_H

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "matrix/square_table.h"

// A square table of names and numbers: the first line (after its corner)
// and the first column hold the same names, the rows in any order. Rows are
// read straight into the cells, each by its name; every other cell must
// then be a number, except that a table whose cells above (or below) the
// diagonal are all empty is a triangle and is mirrored, and diagonal cells
// may be empty (they read as 0).
class TableSquare {
public:
    // names: the first line's cells after the corner. delimiter: a comma,
    // or a semicolon or tab, after which a decimal comma reads as a point.
    TableSquare(const std::vector<std::string_view>& names, char delimiter);

    int objects() const { return static_cast<int>(names_m.size()); }
    const std::string& name(int object) const { return names_m[static_cast<std::size_t>(object)]; }

    // The object whose row the next row named name is: the k-th row of a
    // name is that of the k-th object so named; -1 when no object (or none
    // left) is so named.
    int take(std::string_view name);
    // Whether a name is one of the first line's.
    bool names(std::string_view name) const;
    // The first object whose row has not come, or -1.
    int firstWithoutRow() const;
    // Every row is to come again.
    void forgetRows();

    // Reads the cells of a row (the name first) into object's row; with
    // object -1 only checks that they are numbers.
    void readRow(int object, const std::vector<std::string_view>& row);
    // Names of the first line whose control characters were made blanks.
    int blankedNames() const { return blanked_m; }
    // True while every cell read was empty or a number.
    bool allNumbers() const { return !bad_m; }

    // The table, read as proximities unless every diagonal cell is 0. False
    // with refusal set (one line, for the file called file) when a cell is
    // no number, one is missing or the two halves of a full table differ.
    bool finish(const std::string& file, SquareTable& table, std::string& refusal);

private:
    double& at(int r, int c) {
        return cells_m[static_cast<std::size_t>(r) * names_m.size() + static_cast<std::size_t>(c)];
    }
    bool mirror(const std::string& file, std::string& refusal);

    char delimiter_m;
    std::vector<std::string> names_m;
    struct Named {
        std::vector<int> objects;
        std::size_t rows = 0;  // the rows of that name so far
    };
    std::unordered_map<std::string_view, Named> index_m;
    std::vector<bool> taken_m;
    int blanked_m = 0;
    std::vector<double> cells_m;  // NaN where empty, made when the first row comes
    // The first cell that holds text which is no number.
    bool bad_m = false;
    std::string badRow_m, badColumn_m, badText_m;
};

// The value of field when the whole of it is a decimal number (sign,
// digits with a point, exponent; after a semicolon or tab delimiter the
// point may be a comma).
bool readTableNumber(std::string_view field, char delimiter, double& value);

#endif
