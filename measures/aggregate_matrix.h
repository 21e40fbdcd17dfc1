#ifndef KORUVEX_MEASURES_AGGREGATE_MATRIX_H
#define KORUVEX_MEASURES_AGGREGATE_MATRIX_H

#include "matrix/matrix.h"
#include "matrix/square_table.h"
#include "measures/burton_matrix_data.h"

// The cell-by-cell sum of a Burton set: the group's proximity matrix. The
// only kind of matrix whose aggregation flag is set.
class AggregateMatrix : public Matrix {
public:
    // bmd_p must hold at least one matrix.
    explicit AggregateMatrix(const BurtonMatrixData* bmd_p);
    // An aggregate made elsewhere, read from a square table: its cells, its
    // reading and its names (taken over when the table holds its own cells).
    // It sums no set here, so its measure is generic and turning it into
    // dissimilarities uses its largest cell.
    explicit AggregateMatrix(SquareTable table);
    ~AggregateMatrix() override;
};

#endif
