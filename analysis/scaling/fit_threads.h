#ifndef KORUVEX_ANALYSIS_FIT_THREADS_H
#define KORUVEX_ANALYSIS_FIT_THREADS_H

#include <cstddef>

#include "analysis/scaling/fit_workspace.h"
#include "analysis/scaling/ranked_pairs.h"
#include "base/thread_pool.h"

// How the work of a scaling is spread over threads: base's pool, with the
// number of threads a scaling's workspaces allow.
namespace scaling {

// How many threads a scaling may use at once: up to maxThreads_c, never
// more than the cores, and as many workspaces as the memory budget holds.
std::size_t threadsFor(const Data& data);

// Calls task(i, workspace) for every i below count on up to threads
// threads, each with a workspace of its own.
template <typename Task>
void eachOnThreads(std::size_t count, std::size_t threads, Task task) {
    eachWithWorkspace<Workspace>(count, threads, task);
}

using ::rangeOnThreads;
using ::sideBySide;

}  // namespace scaling

#endif
