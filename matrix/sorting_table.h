#ifndef KORUVEX_MATRIX_SORTING_TABLE_H
#define KORUVEX_MATRIX_SORTING_TABLE_H

#include <cstddef>

#include "matrix/names.h"
#include "matrix/square_table.h"

// What an analysis of the people's sortings reads, as one value: the pile
// value each person gave each object (cells[person * objects + object],
// 0-based; equal values are one pile) and the names of the objects and the
// people (either list empty when there are none). Made from a PDF matrix,
// it views the matrix's cells and shares its names.
struct SortingTable {
    int people = 0;
    int objects = 0;
    TableCells cells;
    Names names;

    double at(int person, int object) const {
        return cells[static_cast<std::size_t>(person) * static_cast<std::size_t>(objects) +
                     static_cast<std::size_t>(object)];
    }
};

#endif
