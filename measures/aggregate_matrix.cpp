#include "measures/aggregate_matrix.h"

#include <cassert>
#include <utility>
#include <vector>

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
    // rounded once, into cells allocated once.
    std::vector<double> cells;
    cells.reserve(static_cast<std::size_t>(p) * static_cast<std::size_t>(p));
    std::vector<int32_t> counts;
    bmd_p->sumOfMatrices([&](int, const double* row) { cells.insert(cells.end(), row, row + p); }, counts);
    setCells(p, p, std::move(cells));
    if (!counts.empty()) pairCounts_m = PeoplePerPair(std::move(counts));
}

AggregateMatrix::AggregateMatrix(SquareTable table) {
    aggregated_m = true;
    proximity_m = table.proximity;
    const int p = table.objects;
    setCells(p, p, std::move(table.cells).release());
    names_m.objects = std::move(table.names);
}

AggregateMatrix::~AggregateMatrix() = default;
