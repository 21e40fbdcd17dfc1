#include "burton/aggregate_matrix.h"

#include <cassert>

namespace {

// Adds the cells of from, position by position, to the cells of into; cells
// beyond the end of into are ignored. Both rows hold their cells in
// position order, so two cursors walking together meet the same positions
// that look-ups by position would, at one step per cell.
void addRowCells(const Row& into, const Row& from) {
    for (RowIterator to(into), it(from); to.more() && it.more(); to.next(), it.next())
        to.current()->value_m = to.current()->value_m + it.current()->value_m;
}

}  // namespace

AggregateMatrix::AggregateMatrix(const BurtonMatrixData* bmd_p) {
    assert(bmd_p != 0);
    aggregated_m = true;
    numberOfAggregations_m = bmd_p->getNumberOfMatrices();
    const Matrix* first_p = bmd_p->getMatrix(1);
    // A set without matrices has no shape or measure to take: it sums to
    // an empty matrix (the shell refuses to aggregate such a set).
    if (!first_p) return;
    const Dimentions d = first_p->getDimentions();
    matrixDescription_m = first_p->getDescription();
    rows_ppm.reserve(static_cast<std::size_t>(d.rows));
    for (int r = 0; r < d.rows; ++r) {
        Row* row = new Row;
        rows_ppm.emplace_back(row);
        row->reserve(d.columns);
        for (int c = 0; c < d.columns; ++c) row->addItem(0.0);
    }
    dim_m = d;
    // Row by row, so each aggregate row stays in cache while every matrix
    // adds to it; each cell still receives the matrices in set order.
    for (int r = 1; r <= dim_m.rows; ++r) {
        const Row& into = *rows_ppm[static_cast<std::size_t>(r - 1)];
        for (int n = 1; n <= numberOfAggregations_m; ++n) {
            const Matrix* m_p = bmd_p->getMatrix(n);
            if (r <= m_p->getDimentions().rows) addRowCells(into, *m_p->getRow(r));
        }
    }
}

AggregateMatrix::~AggregateMatrix() = default;

void AggregateMatrix::addMatrix(const Matrix& m) {
    const int rows = m.getDimentions().rows < dim_m.rows ? m.getDimentions().rows : dim_m.rows;
    for (int r = 1; r <= rows; ++r) addRowCells(*rows_ppm[static_cast<std::size_t>(r - 1)], *m.getRow(r));
}
