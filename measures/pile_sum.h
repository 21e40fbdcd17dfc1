#ifndef KORUVEX_MEASURES_PILE_SUM_H
#define KORUVEX_MEASURES_PILE_SUM_H

#include <cstdint>
#include <functional>
#include <vector>

#include "measures/pile_sortings.h"

// The cell-by-cell sum of the co-occurrence matrices that sortings stand
// for: cell (a, b) of individual i's matrix is its pile cell when a and b
// share a pile and its split cell when not; with diagonalOne (M4) the
// diagonal is 1 in every matrix instead. Each cell of the sum is the exact
// sum of its N terms rounded once, so no order of the individuals changes
// a bit of it. Hands the p rows, 0-based and in order, to takeRow, p cells
// each; the cells are valid during the call. An individual who did not
// sort an object has no value for its pairs: a pair with values from n of
// the N individuals is their sum S scaled to all, S x N / n taken exactly
// and rounded once, and has no value when n is 0. counts receives each
// pair's n, p x p, or nothing when every individual sorted every object.
void sumPileSortings(const PileSortings& sortings, bool diagonalOne,
                     const std::function<void(int row, const double* cells)>& takeRow, std::vector<int32_t>& counts);

#endif
