#ifndef KORUVEX_MATRIX_SORTING_TABLE_H
#define KORUVEX_MATRIX_SORTING_TABLE_H

#include <cstddef>
#include <vector>

#include "matrix/names.h"

// What an analysis of the people's sortings reads, as one value: the pile
// value each person gave each object (cells[person * objects + object],
// 0-based; equal values are one pile) and the names of the objects and the
// people (either list empty when there are none).
struct SortingTable {
    int people = 0;
    int objects = 0;
    std::vector<double> cells;
    Names names;

    double at(int person, int object) const {
        return cells[static_cast<std::size_t>(person) * static_cast<std::size_t>(objects) +
                     static_cast<std::size_t>(object)];
    }
};

#endif
