#include "shell/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <new>

#include "base/allocation_failure.h"

namespace {

void onFailedAllocation() {
    if (allocationFailureThrows()) throw std::bad_alloc();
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
    const AllocationFailureThrows refusable;
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
