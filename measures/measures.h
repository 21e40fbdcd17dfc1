#ifndef KORUVEX_MEASURES_MEASURES_H
#define KORUVEX_MEASURES_MEASURES_H

#include <memory>

#include "matrix/matrix.h"
#include "measures/burton_matrix_data.h"

// The four Burton co-occurrence measures. Each makes the set of one p x p
// matrix per individual (PDF row) of pdf, which the caller has checked with
// hasPDFMatrixSanity and findUnusableCategory first. The set keeps its own
// copy of the sortings: later changes to pdf do not reach it.
std::unique_ptr<BurtonMatrixData> generateM1Matrices(const Matrix& pdf);
std::unique_ptr<BurtonMatrixData> generateM2Matrices(const Matrix& pdf);
std::unique_ptr<BurtonMatrixData> generateM3Matrices(const Matrix& pdf);
std::unique_ptr<BurtonMatrixData> generateM4Matrices(const Matrix& pdf);

// Finds the first cell (rows, then columns) of pdf whose category value has
// no pile slot under measure methodId: -1 or less for M2 to M4. A cell
// without a value (no_value.h) is an object its person did not sort. Ok when there is none, else categoryWithoutPile_c
// at it.
Status findUnusableCategory(const Matrix& pdf, int methodId);

// The tally slot of a category value among p objects: the value truncated
// toward zero, or -1 when it has none (NaN, -1 or less, above p).
int pileSlot(double categoryValue, int p);

#endif
