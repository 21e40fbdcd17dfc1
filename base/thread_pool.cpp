#include "base/thread_pool.h"

#include <sched.h>

std::size_t usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t threadsAllowed(std::size_t most, std::size_t workspaceBytes, std::size_t budget) {
    std::size_t threads = std::min(most, usableCores());
    if (workspaceBytes > 0 && budget > 0) threads = std::min(threads, budget / workspaceBytes);
    return std::max<std::size_t>(1, threads);
}
