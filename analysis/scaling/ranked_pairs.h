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

// The data as the fit sees them: the pairs in the order of their values,
// most alike first, and the blocks of tied values marked. Only this order
// is ever read, so any finite values scale alike.
struct Data {
    int p = 0;
    std::size_t pairs = 0;
    std::vector<Pair> initial;            // in data order, distances 0
    std::vector<std::size_t> blockStart;  // starts of the tie blocks in order, then pairs
    std::size_t largestBlock = 0;
};

// The pairs of table in the order of its cells, most alike first (equal
// cells in the order of the lower triangle), and its tie blocks.
Data prepare(const SquareTable& table);

}  // namespace scaling

#endif
