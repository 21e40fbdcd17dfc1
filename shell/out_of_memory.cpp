#include "shell/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <new>

namespace {

// How deep this thread is in runWithinMemory().
thread_local int refusable = 0;

void onFailedAllocation() {
    if (refusable > 0) throw std::bad_alloc();
    outOfMemory();
}

}  // namespace

void outOfMemory() {
    // What was printed before comes first; nothing here allocates.
    std::fflush(stdout);
    std::fputs("Virtual memory exceeded in `new'\n", stderr);
    _exit(255);
}

void installOutOfMemoryHandler() { std::set_new_handler(onFailedAllocation); }

bool runWithinMemory(const std::function<void()>& work) {
    struct Depth {
        Depth() { ++refusable; }
        ~Depth() { --refusable; }
    } depth;
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
