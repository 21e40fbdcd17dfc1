#ifndef KORUVEX_BURTON_BURTON_MATRIX_DATA_H
#define KORUVEX_BURTON_BURTON_MATRIX_DATA_H

#include <cstdio>
#include <memory>
#include <vector>

#include "matrix/matrix.h"

// A Burton set: the co-occurrence matrices of one measure, one per
// individual (PDF row), in row order. The set owns its matrices.
class BurtonMatrixData {
public:
    BurtonMatrixData();
    BurtonMatrixData(const BurtonMatrixData&) = delete;
    BurtonMatrixData& operator=(const BurtonMatrixData&) = delete;
    virtual ~BurtonMatrixData();

    // Matrix i (1-based), or null outside 1 ... N.
    Matrix* getMatrix(int i) const;
    int getNumberOfMatrices() const { return numberOfMatrices_m; }
    // Each matrix as Matrix::show(3) does, followed by one more empty line.
    void show(std::FILE* out) const;
    // The set as one matrix text file, one empty line between matrices.
    // True when the whole file was written; otherwise prints the two
    // failure lines of Matrix::save.
    bool save(const char* name, std::FILE* out = stdout) const;
    // Appends matrix as matrix N + 1.
    void addMatrix(std::unique_ptr<Matrix> matrix);

private:
    std::vector<std::unique_ptr<Matrix>> coocurrenceMatrices_ppm;
    int numberOfMatrices_m;
};

#endif
