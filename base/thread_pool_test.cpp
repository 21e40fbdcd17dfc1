#include "base/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>

#include "tests/one_core.h"

namespace {

#ifdef __linux__
// A process held to one core (taskset, a container) gets one thread, what
// ever the machine has.
TEST(ThreadPool, HonoursTheCpuAffinity) {
    const std::size_t all = usableCores();
    std::size_t cores = 0, threads = 0;
    {
        const OnOneCore held;
        ASSERT_TRUE(held.held());
        EXPECT_EQ(all, static_cast<std::size_t>(held.coresBefore()));
        cores = usableCores();
        threads = threadsAllowed(8);
    }
    EXPECT_EQ(cores, 1u);
    EXPECT_EQ(threads, 1u);
}
#endif

TEST(ThreadPool, ThreadsStayWithinTheCountTheCoresAndTheBudget) {
    const std::size_t cores = usableCores();
    EXPECT_EQ(threadsAllowed(0), 1u);
    EXPECT_EQ(threadsAllowed(1000), cores);
    EXPECT_EQ(threadsAllowed(2), std::min<std::size_t>(2, cores));
    EXPECT_EQ(threadsAllowed(1000, 100, 250), std::min<std::size_t>(2, cores));
    EXPECT_EQ(threadsAllowed(1000, 100, 50), 1u);
    EXPECT_EQ(threadsAllowed(1000, 0, 50), cores);
}

struct Counted {
    int tasks = 0;
};

// Every task runs once, on a workspace of one of at most that many
// threads, whatever the counts of tasks and threads.
TEST(ThreadPool, EachTaskRunsOnceOnAWorkspaceOfItsThread) {
    for (std::size_t count : {0, 1, 2, 7, 100})
        for (std::size_t threads : {0, 1, 2, 3, 16}) {
            std::vector<int> runs(count, 0);
            std::mutex lock;
            std::set<const Counted*> workspaces;
            std::set<std::thread::id> ids;
            eachWithWorkspace<Counted>(count, threads, [&](std::size_t i, Counted& w) {
                ++runs[i];
                ++w.tasks;
                std::lock_guard<std::mutex> hold(lock);
                workspaces.insert(&w);
                ids.insert(std::this_thread::get_id());
            });
            EXPECT_EQ(runs, std::vector<int>(count, 1)) << count << " on " << threads;
            EXPECT_LE(workspaces.size(), std::max<std::size_t>(1, threads));
            EXPECT_LE(ids.size(), workspaces.size());
            std::vector<int> plain(count, 0);
            eachOnThreads(count, threads, [&](std::size_t i) { ++plain[i]; });
            EXPECT_EQ(plain, runs);
        }
}

TEST(ThreadPool, RangesCoverTheWholeInOrderOnePerThread) {
    for (std::size_t count : {0, 1, 5, 64})
        for (std::size_t threads : {1, 2, 3, 8, 100}) {
            std::mutex lock;
            std::set<std::pair<std::size_t, std::size_t>> parts;
            rangeOnThreads(count, threads, [&](std::size_t begin, std::size_t end) {
                std::lock_guard<std::mutex> hold(lock);
                parts.insert({begin, end});
            });
            std::size_t at = 0;
            for (const auto& part : parts) {
                EXPECT_EQ(part.first, at);
                EXPECT_TRUE(part.second > part.first || count == 0);
                at = part.second;
            }
            EXPECT_EQ(at, count);
            EXPECT_LE(parts.size(), std::max<std::size_t>(1, threads));
        }
}

TEST(ThreadPool, SideBySideSharesTheThreadsOrRunsBothOnAll) {
    const struct {
        std::size_t threads, first, firstGets, secondGets;
    } cases[] = {{8, 3, 3, 5}, {4, 3, 4, 4}, {1, 1, 1, 1}, {5, 1, 1, 4}};
    for (const auto& c : cases) {
        std::size_t first = 0, second = 0;
        sideBySide(
            c.threads, c.first, [&](std::size_t n) { first = n; }, [&](std::size_t n) { second = n; });
        EXPECT_EQ(first, c.firstGets) << c.threads << " " << c.first;
        EXPECT_EQ(second, c.secondGets) << c.threads << " " << c.first;
    }
}

// Work that can be refused when memory runs out stays so on every thread
// of its loops, and memory running out on one of them reaches the caller
// once all have ended, instead of ending the program.
TEST(ThreadPool, MemoryRunningOutOnAWorkerReachesTheCaller) {
    std::atomic<int> throwing(0), ended(0);
    bool caught = false;
    {
        const AllocationFailureThrows refusable;
        try {
            onThreads(4, [&](std::size_t t) {
                if (allocationFailureThrows()) ++throwing;
                ++ended;
                if (t == 2) throw std::bad_alloc();
            });
        } catch (const std::bad_alloc&) {
            caught = true;
        }
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(throwing.load(), 4);
    EXPECT_EQ(ended.load(), 4);
    // Outside such work a worker's allocations end the program as before.
    onThreads(3, [&](std::size_t) { EXPECT_FALSE(allocationFailureThrows()); });
}

}  // namespace
