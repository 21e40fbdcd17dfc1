#include "burton/burton_matrix_data.h"
#include "matrix/matrix.h"

// Placeholder until the measures land.
BurtonMatrixData* Matrix::generateM1Matrices() const { return new BurtonMatrixData; }
BurtonMatrixData* Matrix::generateM2Matrices() const { return new BurtonMatrixData; }
BurtonMatrixData* Matrix::generateM3Matrices() const { return new BurtonMatrixData; }
BurtonMatrixData* Matrix::generateM4Matrices() const { return new BurtonMatrixData; }
bool Matrix::findUnusableCategory(int, Dimentions&) const { return false; }
