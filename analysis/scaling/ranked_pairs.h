#ifndef KORUVEX_ANALYSIS_RANKED_PAIRS_H
#define KORUVEX_ANALYSIS_RANKED_PAIRS_H

#include <cstddef>
#include <vector>

#include "matrix/square_table.h"

namespace scaling {

// One pair of objects during a fit: its current distance and its objects.
// The fit keeps the pairs in data order, each tie block sorted by distance,
// so that every pass over them is sequential.
struct Pair {
    double d;
    int a, b;
};

inline bool nearer(const Pair& x, const Pair& y) { return x.d < y.d; }

// The data as the fit sees them: the pairs with a value in the order of
// their values, most alike first, and the blocks of tied values marked.
// Only this order is ever read, so any finite values scale alike. A pair
// without a value (a NaN cell) is not among them: it weighs nothing in the
// fit.
struct Data {
    int p = 0;
    std::size_t pairs = 0;                // with a value
    std::vector<Pair> initial;            // in data order, distances 0
    std::vector<std::size_t> blockStart;  // starts of the tie blocks in order, then pairs
    std::size_t largestBlock = 0;
    std::size_t missing = 0;  // pairs without a value
    // Only when pairs are missing: whether each pair has a value (p x p),
    // and the Cholesky factor of V + 11'/p (p x p, lower triangle), V the
    // weights matrix of the pairs with a value, through which a Guttman
    // transform divides (see pair_graph.h).
    std::vector<char> valued;
    std::vector<double> factor;
};

// The pairs of table with a value in the order of their cells, most alike
// first (equal cells in the order of the lower triangle), and its tie
// blocks. The pairs with a value must join every object (unjoinedObjects()
// finds none).
Data prepare(const SquareTable& table);

}  // namespace scaling

#endif
