#ifndef KORUVEX_BURTON_MEASURES_H
#define KORUVEX_BURTON_MEASURES_H

#include <memory>

#include "burton/burton_matrix_data.h"
#include "matrix/matrix.h"

// The four Burton co-occurrence measures of a PDF matrix: one p x p matrix
// per individual. The caller has checked pdf with hasPDFMatrixSanity first.
std::unique_ptr<BurtonMatrixData> generateM1Matrices(const Matrix& pdf);
std::unique_ptr<BurtonMatrixData> generateM2Matrices(const Matrix& pdf);
std::unique_ptr<BurtonMatrixData> generateM3Matrices(const Matrix& pdf);
std::unique_ptr<BurtonMatrixData> generateM4Matrices(const Matrix& pdf);

// Finds the first cell (rows, then columns) whose category value has no
// pile slot under measure methodId: NaN for every measure, and -1 or less
// for M2 to M4. Returns true and its location when there is one.
bool findUnusableCategory(const Matrix& pdf, int methodId, Dimentions& location);

#endif
