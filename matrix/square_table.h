#ifndef KORUVEX_MATRIX_SQUARE_TABLE_H
#define KORUVEX_MATRIX_SQUARE_TABLE_H

#include <string>
#include <vector>

#include "matrix/names.h"

// What an analysis of a square matrix reads, as one value: its p x p cells
// row by row (cells[r * p + c], 0-based), which way they read (proximity:
// larger means more alike) and the names of its objects (empty, or one per
// object).
struct SquareTable {
    int objects = 0;
    std::vector<double> cells;
    bool proximity = false;
    std::vector<std::string> names;

    double at(int r, int c) const {
        return cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(objects) + static_cast<std::size_t>(c)];
    }
    // Object k (1-based): its name, or its number when there are no names.
    std::string label(int k) const { return nameOrNumber(names, k); }
};

#endif
