#include "measures/aggregate_matrix.h"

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
    proximity_m = true;
    numberOfAggregations_m = bmd_p->getNumberOfMatrices();
    // The sum is over the people: only the objects keep their names.
    names_m.objects = bmd_p->names().objects;
    // A set without matrices has no shape or measure to take: it sums to
    // an empty matrix (the shell refuses to aggregate such a set).
    if (numberOfAggregations_m == 0) return;
    const int p = bmd_p->getNumberOfObjects();
    matrixDescription_m = bmd_p->getDescription();
    // Summed straight from the set's sortings, each cell exactly and
    // rounded once.
    rows_ppm.reserve(static_cast<std::size_t>(p));
    bmd_p->sumOfMatrices([&](int, const double* cells) {
        Row* row = new Row;
        rows_ppm.emplace_back(row);
        row->reserve(p);
        for (int c = 0; c < p; ++c) row->addItem(cells[c]);
    });
    dim_m = Dimentions(p, p);
}

AggregateMatrix::AggregateMatrix(const SquareTable& table) {
    aggregated_m = true;
    proximity_m = table.proximity;
    const int p = table.objects;
    rows_ppm.reserve(static_cast<std::size_t>(p));
    for (int r = 0; r < p; ++r) {
        Row* row = new Row;
        rows_ppm.emplace_back(row);
        row->reserve(p);
        for (int c = 0; c < p; ++c) row->addItem(table.at(r, c));
    }
    dim_m = Dimentions(p, p);
    names_m.objects = table.names;
}

AggregateMatrix::~AggregateMatrix() = default;

void AggregateMatrix::addMatrix(const Matrix& m) {
    const int rows = m.getDimentions().rows < dim_m.rows ? m.getDimentions().rows : dim_m.rows;
    for (int r = 1; r <= rows; ++r) addRowCells(*rows_ppm[static_cast<std::size_t>(r - 1)], *m.getRow(r));
}
