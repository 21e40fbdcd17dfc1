#ifndef KORUVEX_BURTON_BURTON_MATRIX_DATA_H
#define KORUVEX_BURTON_BURTON_MATRIX_DATA_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "matrix/matrix.h"

// A Burton set: the co-occurrence matrices of one measure, one per
// individual (PDF row), in row order. Each matrix follows from its
// individual's sorting and the measure alone, so the set keeps the N
// sortings (its own copy) with what the measure worked out per individual,
// and makes a matrix only when it is read: O(N p) memory for N p x p
// matrices. A set never changes once it is made.
class BurtonMatrixData {
public:
    // An empty set: no matrices, no measure.
    BurtonMatrixData();
    // The set of measure (burtonM1_c ... burtonM4_c) for N = values.size() / p
    // individuals, as the measures make it. Individual i's matrix has, at
    // (a, b), a != b: samePile[(i-1) p + a] when its category values of a and
    // b are equal, split[i-1] when they are not; on the diagonal 1 for M4
    // and the same rule for the others.
    BurtonMatrixData(MatrixDescription measure, int p, std::vector<double> values, std::vector<double> samePile,
                     std::vector<double> split);
    BurtonMatrixData(const BurtonMatrixData&) = delete;
    BurtonMatrixData& operator=(const BurtonMatrixData&) = delete;
    virtual ~BurtonMatrixData();

    // Matrix i (1-based), or null outside 1 ... N. It is made when asked for,
    // in storage the set reuses: the pointer stays valid while the set
    // lives, and holds matrix i until another matrix is asked for. Callers
    // read it and never change it.
    Matrix* getMatrix(int i) const;
    int getNumberOfMatrices() const { return numberOfMatrices_m; }
    // The measure; generic_c for an empty set of the default constructor.
    MatrixDescription getDescription() const { return measure_m; }
    // Every matrix of the set is p x p.
    int getNumberOfObjects() const { return objects_m; }
    // Each matrix as Matrix::show(3) shows it, followed by one more empty
    // line, written one matrix after another.
    void show(std::FILE* out) const;
    // The set as one matrix text file, one empty line between matrices.
    // True when the whole file was written; otherwise prints the two
    // failure lines of Matrix::save on out.
    bool save(const char* name, std::FILE* out) const;

    // The cell-by-cell sum of the N matrices, p x p values row by row: each
    // cell is 0.0 plus that cell of matrix 1, then of matrix 2, ... in that
    // order, so it equals adding the matrices one after another bit for bit.
    std::vector<double> sumOfMatrices() const;

    // The names of the objects and people of the sortings it was made from.
    const Names& names() const { return names_m; }
    void setNames(Names names) { names_m = std::move(names); }

private:
    // What individual i's matrix (1-based) follows from.
    struct Sorting {
        const double* values;  // p category values
        const double* same;    // per object: its cell with another object of its pile
        double split;          // the cell of two objects in different piles
    };
    Sorting sorting(int i) const;

    // Writes the text of every matrix through a Writer of
    // burton_matrix_data.cpp, formatting each cell with cellFormat.
    template <typename Writer>
    void writeMatrices(Writer& writer) const;

    MatrixDescription measure_m;
    int32_t numberOfMatrices_m;
    int32_t objects_m;
    std::vector<double> categoryValues_m;  // N x p, individual by individual
    std::vector<double> samePile_m;        // N x p
    std::vector<double> split_m;           // N

    // The matrix last handed out by getMatrix, and its number (0: none).
    mutable std::unique_ptr<Matrix> made_pm;
    mutable int32_t madeNumber_m;
    Names names_m;
};

#endif
