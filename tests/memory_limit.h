#ifndef KORUVEX_TESTS_MEMORY_LIMIT_H
#define KORUVEX_TESTS_MEMORY_LIMIT_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/address_sanitizer.h"

enum class LimitedRun { passed, failed, unlimited };

// Runs body in a forked child whose address space may grow only by
// headroom bytes beyond what it has mapped at the fork, so that a test can
// run out of memory without taking the test program with it. unlimited
// when no limit can be set here (AddressSanitizer reserves far more than
// any useful limit, so a sanitized build never tries).
template <typename Body>
LimitedRun runUnderMemoryLimit(rlim_t headroom, Body body) {
#if defined(KORUVEX_ASAN)
    (void)headroom;
    (void)body;
    return LimitedRun::unlimited;
#else
    const int cannot = 77;
    const pid_t child = fork();
    if (child < 0) return LimitedRun::failed;
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        if (!(statm >> pages)) _exit(cannot);
        const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
        struct rlimit memory = {limit, limit};
        if (setrlimit(RLIMIT_AS, &memory) != 0) _exit(cannot);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return LimitedRun::failed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == cannot) return LimitedRun::unlimited;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? LimitedRun::passed : LimitedRun::failed;
#endif
}

#endif
