#include "base/allocation_failure.h"

namespace {

// How deep this thread is in work that can be refused.
thread_local int depth = 0;

}  // namespace

bool allocationFailureThrows() { return depth > 0; }

AllocationFailureThrows::AllocationFailureThrows(bool throws) : counted_m(throws) {
    if (counted_m) ++depth;
}

AllocationFailureThrows::~AllocationFailureThrows() {
    if (counted_m) --depth;
}
