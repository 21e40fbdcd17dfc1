#ifndef KORUVEX_ANALYSIS_CLUSTERING_EXACT_MEAN_H
#define KORUVEX_ANALYSIS_CLUSTERING_EXACT_MEAN_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/exact_sum.h"

// The average linkage of two clusters as the exact sum over their pairs of
// objects with a value, divided once by their number: the same in every order of the objects, and equal
// for equal means. The agglomeration keeps its sums as doubles, which are
// exact only for cells of few bits (counts of people); for other cells a
// double sum lies within bound() of the exact mean, and the exact one is
// summed from the cells only where two candidates lie that close.
class ExactMeans {
public:
    // cells: p x p row by row, each pair read above the diagonal (and
    // below it, the same bits, while made); proximity: larger means more
    // alike (the linkage is oriented so that smaller is nearer).
    ExactMeans(const std::vector<double>& cells, std::size_t n, bool proximity);

    // Every sum of doubles the agglomeration makes is exact.
    bool doublesExact() const { return doublesExact_m; }
    // Some cell has no value (NaN).
    bool missing() const { return missing_m; }
    // The power of two by which the agglomeration's doubles count the cells,
    // so that no sum of them can overflow.
    double unit() const { return unit_m; }
    // How far a mean of the agglomeration's double sums, in units, may lie
    // from the exact mean.
    double bound() const { return bound_m; }
    // The exact mean, in units, of the oriented cells with a value between
    // the objects of a and those of b (0-based, ascending, disjoint); NaN
    // where none has one.
    double mean(const std::vector<int>& a, const std::vector<int>& b) const;
    // Adds each cell (r, c) with a value for the columns c > r given,
    // read above the diagonal, to sum and pairs.
    void addCells(std::size_t r, const int* columns, std::size_t count, FixedSum& sum, std::uint64_t& pairs) const;
    // The exact mean, in units, of such a sum over count pairs; NaN for
    // none.
    double meanOf(FixedSum sum, std::uint64_t count) const;

private:
    FixedSum fixed(double value) const;
    FixedSum splitSum(const double* row, const int* columns, std::size_t count, std::uint64_t& valued) const;

    const std::vector<double>& cells_m;
    std::size_t n_m;
    bool proximity_m;
    bool doublesExact_m = true, missing_m = false;
    double unit_m = 1, bound_m = 0;
    FixedPoint fixed_m;
    int unitExponent_m = 0;
    // Where every cell lies on the unit's grid and far from the ends of
    // the double range: the powers of two that split a cell into parts
    // whose sums, a block at a time, are exact in doubles.
    bool split_m = false;
    double high_m = 0, middle_m = 0;
};

#endif
