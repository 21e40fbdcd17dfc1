#ifndef KORUVEX_BASE_THREAD_POOL_H
#define KORUVEX_BASE_THREAD_POOL_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "base/allocation_failure.h"

// The one way work is spread over threads. How many may run is decided
// here (the cores this process may use, and the memory their workspaces
// take); the loops below hand the work out. A loop's tasks stand alone and
// each is handled alike on any thread, so the outcome never depends on the
// number of threads.

// The cores this process may run on (its CPU affinity, as taskset or a
// container sets it), at least one.
std::size_t usableCores();

// How many threads a loop may use: at most most, no more than the usable
// cores, and no more workspaces of workspaceBytes each than budget bytes
// hold (0 for either: no limit by memory). Always at least one.
std::size_t threadsAllowed(std::size_t most, std::size_t workspaceBytes = 0, std::size_t budget = 0);

// Calls worker(t) for every t below threads, side by side; the calling
// thread is worker 0. Memory running out on any of them is as on the
// calling thread (base/allocation_failure.h): where it throws, the first
// exception of any worker is thrown here once every worker has ended.
template <typename Worker>
void onThreads(std::size_t threads, Worker worker) {
    const bool throws = allocationFailureThrows();
    std::vector<std::exception_ptr> failed(threads);
    auto run = [&](std::size_t t) {
        const AllocationFailureThrows refusable(throws && t > 0);
        try {
            worker(t);
        } catch (...) {
            failed[t] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(run, t);
    run(0);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

// Calls task(i, workspace) for every i below count on up to threads
// threads, each taking the next i when it is free and keeping a Workspace
// of its own for all its tasks.
template <typename Workspace, typename Task>
void eachWithWorkspace(std::size_t count, std::size_t threads, Task task) {
    std::atomic<std::size_t> next(0);
    onThreads(std::max<std::size_t>(1, std::min(threads, count)), [&](std::size_t) {
        Workspace workspace;
        for (std::size_t i; (i = next.fetch_add(1)) < count;) task(i, workspace);
    });
}

// Calls task(i) for every i below count on up to threads threads.
template <typename Task>
void eachOnThreads(std::size_t count, std::size_t threads, Task task) {
    struct None {};
    eachWithWorkspace<None>(count, threads, [&](std::size_t i, None&) { task(i); });
}

// Calls work(begin, end) on consecutive parts of [0, count), one part per
// thread on up to threads threads.
template <typename Work>
void rangeOnThreads(std::size_t count, std::size_t threads, Work work) {
    threads = std::max<std::size_t>(1, std::min(threads, count));
    onThreads(threads, [&](std::size_t t) { work(count * t / threads, count * (t + 1) / threads); });
}

// Runs first(n) and second(n) side by side when threads allow, first on
// firstThreads of them and second on the rest; else one after the other,
// each on all threads.
template <typename First, typename Second>
void sideBySide(std::size_t threads, std::size_t firstThreads, First first, Second second) {
    if (threads <= firstThreads + 1) {
        first(threads);
        second(threads);
        return;
    }
    onThreads(2, [&](std::size_t t) {
        if (t == 1)
            first(firstThreads);
        else
            second(threads - firstThreads);
    });
}

#endif
