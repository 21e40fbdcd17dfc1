#ifndef KORUVEX_TESTS_ONE_CORE_H
#define KORUVEX_TESTS_ONE_CORE_H

#include <sched.h>

// While it lives, the process may run on one core only, the first of those
// it had (as taskset or a container would hold it); then it gets them all
// back. held() is false where the system would not do it.
class OnOneCore {
public:
    OnOneCore() {
        if (sched_getaffinity(0, sizeof saved_m, &saved_m) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved_m)) {
                CPU_SET(cpu, &one);
                break;
            }
        held_m = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneCore() {
        if (held_m) sched_setaffinity(0, sizeof saved_m, &saved_m);
    }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

    bool held() const { return held_m; }
    // How many cores the process had before.
    int coresBefore() const { return CPU_COUNT(&saved_m); }

private:
    cpu_set_t saved_m;
    bool held_m = false;
};

#endif
