#ifndef KORUVEX_BASE_ALLOCATION_FAILURE_H
#define KORUVEX_BASE_ALLOCATION_FAILURE_H

// Whether memory running out on this thread may throw std::bad_alloc, so
// that the work it serves is refused and the session goes on, or must end
// the program. The new-handler asks; work that can be refused says so for
// its time, and the threads of a parallel loop (base/thread_pool.h) take it
// from the thread that started them.
bool allocationFailureThrows();

// For its lifetime, memory running out on this thread throws (or, with
// throws false, does as it did before).
class AllocationFailureThrows {
public:
    explicit AllocationFailureThrows(bool throws = true);
    ~AllocationFailureThrows();
    AllocationFailureThrows(const AllocationFailureThrows&) = delete;
    AllocationFailureThrows& operator=(const AllocationFailureThrows&) = delete;

private:
    bool counted_m;
};

#endif
