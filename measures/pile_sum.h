#ifndef KORUVEX_MEASURES_PILE_SUM_H
#define KORUVEX_MEASURES_PILE_SUM_H

#include <functional>

#include "measures/pile_sortings.h"

// The cell-by-cell sum of the co-occurrence matrices that sortings stand
// for: cell (a, b) of individual i's matrix is its pile cell when a and b
// share a pile and its split cell when not; with diagonalOne (M4) the
// diagonal is 1 in every matrix instead. Each cell of the sum is the exact
// sum of its N terms rounded once, so no order of the individuals changes
// a bit of it. Hands the p rows, 0-based and in order, to takeRow, p cells
// each; the cells are valid during the call.
void sumPileSortings(const PileSortings& sortings, bool diagonalOne,
                     const std::function<void(int row, const double* cells)>& takeRow);

#endif
