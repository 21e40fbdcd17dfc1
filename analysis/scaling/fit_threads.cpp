#include "analysis/scaling/fit_threads.h"

#include "analysis/scaling/tie_order.h"

namespace scaling {

namespace {

const std::size_t maxThreads_c = 8;
// Below this many pairs a start takes less time than making a thread.
const std::size_t threadedPairs_c = 100;
const std::size_t workspaceBudget_c = std::size_t(640) << 20;

}  // namespace

std::size_t threadsFor(const Data& data) {
    if (data.pairs < threadedPairs_c) return 1;
    // A workspace holds a pair and a pool for every pair, and what the sort
    // of the tie blocks needs.
    const std::size_t bytes = data.pairs * (sizeof(Pair) + sizeof(Pool)) + sortBytes(data.largestBlock);
    return threadsAllowed(maxThreads_c, bytes, workspaceBudget_c);
}

}  // namespace scaling
