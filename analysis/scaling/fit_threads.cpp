#include "analysis/scaling/fit_threads.h"

#include <sched.h>

namespace scaling {

namespace {

const int maxThreads_c = 8;
// Below this many pairs a start takes less time than making a thread.
const std::size_t threadedPairs_c = 100;
const std::size_t workspaceBudget_c = std::size_t(640) << 20;

// How many threads may work at once: no more than the cores this process
// may run on, so that one core is never shared by several.
std::size_t usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::size_t threadsFor(const Data& data) {
    if (data.pairs < threadedPairs_c) return 1;
    // A workspace holds a pair and a pool for every pair, and a bucket
    // sort's copy of the largest tie block.
    const std::size_t bytes = data.pairs * (sizeof(Pair) + sizeof(Pool)) + data.largestBlock * (sizeof(Pair) + 4);
    const std::size_t byMemory = std::max<std::size_t>(1, workspaceBudget_c / bytes);
    return std::min<std::size_t>({static_cast<std::size_t>(maxThreads_c), byMemory, usableCores()});
}

}  // namespace scaling
