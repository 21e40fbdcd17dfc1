#ifndef KORUVEX_ANALYSIS_FIT_WORKSPACE_H
#define KORUVEX_ANALYSIS_FIT_WORKSPACE_H

#include <cstdint>
#include <vector>

#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// A run of pairs pooled by the monotone regression.
struct Pool {
    double sum;
    double length;  // a count, kept as a double for the comparisons
};

// The working state of one fit, reused from start to start.
struct Workspace {
    std::vector<Pair> pairs;
    std::vector<Pool> pools;
    Pool* first = nullptr;  // the last regression's pools, from first to top
    Pool* top = nullptr;
    std::vector<double> next;
    std::vector<Pair> spill;  // a bucket sort's copy of one block
    std::vector<std::uint32_t> buckets;
    std::vector<Pair> saved;     // a small block as mending left it
    std::vector<char> unmended;  // tie blocks that mending left out of order
    double fittedSquares = 0;    // the sum of the squared fitted values
    // Set when the caller has dealt the pairs itself (a fit of permuted
    // data): the next fit starts from them instead of the data's order.
    bool dealt = false;
};

}  // namespace scaling

#endif
