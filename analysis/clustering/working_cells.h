#ifndef KORUVEX_ANALYSIS_CLUSTERING_WORKING_CELLS_H
#define KORUVEX_ANALYSIS_CLUSTERING_WORKING_CELLS_H

#include <cstddef>
#include <memory>
#include <vector>

#include "analysis/clustering/agglomeration.h"

namespace clustering {

// Whether each pair's two cells of the n x n cells hold the same bits
// (0.0 and -0.0, or two NaNs of other payloads, differ).
bool bitwiseSymmetric(const double* cells, std::size_t n);

// Sets each cell below the diagonal to its mirror above times scale; with
// scale 1 to its very bits.
void lowerFromUpper(double* cells, std::size_t n, double scale);

// The cells the clustering methods read and the room they work in. Every
// reader of the data reads the upper half, the pair i < j at i * n + j.
// Where the cells are lent, each method's working triangle is their lower
// half, so that no half-matrix of its own is ever made; the lower half is
// made from the upper again for the next method and once more when this
// ends, however it ends, which gives the lent cells back bit for bit.
// Cells not lent are read as they are, each method working in a packed
// triangle of its own. The data are the cells below the diagonal: where
// the two halves differ, the upper half read is made from the lower one,
// in a copy (or in the lent cells, their upper half kept aside).
class WorkingCells {
public:
    // cells: n x n; lent: the same cells, writable, or null.
    WorkingCells(const std::vector<double>& cells, std::vector<double>* lent, std::size_t n);
    ~WorkingCells();
    WorkingCells(const WorkingCells&) = delete;
    WorkingCells& operator=(const WorkingCells&) = delete;

    // The cells every reader reads, above the diagonal.
    const std::vector<double>& cells() const { return *read_m; }
    // A working triangle of the cells below the diagonal times scale, the
    // last one made no longer used.
    Triangle<double> triangle(double scale);

private:
    std::size_t n_m;
    const std::vector<double>* read_m;
    std::vector<double>* work_m = nullptr;  // whose lower half is worked in; null for packed triangles
    std::vector<double>* lent_m = nullptr;
    std::vector<double> copy_m;         // of cells not lent whose halves differ
    std::unique_ptr<double[]> upper_m;  // the lent upper half, row by row, where the halves differ
    bool changed_m = false;             // the lower half is no longer the upper's mirror
};

}  // namespace clustering

#endif
