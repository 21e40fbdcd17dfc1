#ifndef KORUVEX_ANALYSIS_FIT_THREADS_H
#define KORUVEX_ANALYSIS_FIT_THREADS_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "analysis/scaling/fit_workspace.h"
#include "analysis/scaling/ranked_pairs.h"

// How the work of a scaling is spread over threads.
namespace scaling {

// How many threads a scaling may use at once: up to maxThreads_c, never
// more than the cores, and as many workspaces as the memory budget holds.
std::size_t threadsFor(const Data& data);

// Calls task(i, workspace) for every i below count on up to threads
// threads, each with a workspace of its own. Each task stands alone, so
// the outcome never depends on the number of threads.
template <typename Task>
void eachOnThreads(std::size_t count, std::size_t threads, Task task) {
    threads = std::min(threads, count);
    std::atomic<std::size_t> nextTask(0);
    auto worker = [&]() {
        Workspace w;
        for (std::size_t i; (i = nextTask.fetch_add(1)) < count;) task(i, w);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
}

// Calls work(begin, end) on parts of the range [0, count) on up to threads
// threads; each index is handled alike whatever the part it falls in.
template <typename Work>
void rangeOnThreads(std::size_t count, std::size_t threads, Work work) {
    threads = std::max<std::size_t>(1, std::min(threads, count));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work, count * t / threads, count * (t + 1) / threads);
    work(std::size_t(0), count / threads);
    for (std::thread& t : pool) t.join();
}

// Runs first and second side by side when threads allow, first on
// firstThreads of them and second on the rest; else one after the other.
template <typename First, typename Second>
void sideBySide(std::size_t threads, std::size_t firstThreads, First first, Second second) {
    if (threads <= firstThreads + 1) {
        first(threads);
        second(threads);
        return;
    }
    std::thread beside(first, firstThreads);
    second(threads - firstThreads);
    beside.join();
}

}  // namespace scaling

#endif
