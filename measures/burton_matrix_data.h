#ifndef KORUVEX_MEASURES_BURTON_MATRIX_DATA_H
#define KORUVEX_MEASURES_BURTON_MATRIX_DATA_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "matrix/matrix.h"
#include "measures/pile_sortings.h"

// A Burton set: the co-occurrence matrices of one measure, one per
// individual (PDF row), in row order. Each matrix follows from its
// individual's sorting and the measure alone, so the set keeps the N
// sortings as their piles (PileSortings: little more than a byte per PDF
// value) and makes a matrix only when it is read. A set never changes once
// it is made.
class BurtonMatrixData {
public:
    // An empty set: no matrices, no measure.
    BurtonMatrixData();
    // The set of measure (burtonM1_c ... burtonM4_c) of these sortings.
    // Individual i's matrix has, at (a, b), a != b, its pile cell when a and
    // b share a pile and its split cell when not; on the diagonal 1 for M4
    // and the same rule for the others.
    BurtonMatrixData(MatrixDescription measure, PileSortings sortings);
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
    // The set as one matrix text file, one empty line between matrices; its
    // status as Matrix::save's.
    Status save(const char* name) const;

    // The cell-by-cell sum of the N matrices, handed row by row (0-based, in
    // order, p cells each) to takeRow: each cell is the exact sum of that
    // cell of the N matrices, rounded once, so no order of the individuals
    // changes it. Where some individuals did not sort both objects of a
    // pair, its cell is the sum of the n others' cells scaled to all N
    // (S x N / n), or no value when n is 0; counts receives each pair's n,
    // p x p, or nothing in a complete study.
    void sumOfMatrices(const std::function<void(int row, const double* cells)>& takeRow,
                       std::vector<int32_t>& counts) const;

    // The names of the objects and people of the sortings it was made from.
    const Names& names() const { return names_m; }
    void setNames(Names names) { names_m = std::move(names); }

private:
    // Writes the text of every matrix through a Writer of
    // burton_matrix_data.cpp, formatting each cell with cellFormat.
    template <typename Writer>
    void writeMatrices(Writer& writer) const;
    template <typename Index, typename Writer>
    void writeMatricesIndexed(Writer& writer) const;

    MatrixDescription measure_m;
    int32_t numberOfMatrices_m;
    int32_t objects_m;
    PileSortings sortings_m;

    // The matrix last handed out by getMatrix, and its number (0: none).
    mutable std::unique_ptr<Matrix> made_pm;
    mutable int32_t madeNumber_m;
    Names names_m;
};

#endif
