#include "text/interruption.h"

#include <signal.h>

#include <atomic>

namespace {

// Lock-free, so the handler may set it and every thread may read it.
std::atomic<bool> raised(false);
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set inside a signal handler");

extern "C" void onInterrupt(int) { raised.store(true, std::memory_order_relaxed); }

}  // namespace

void catchInterruptions() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting at a prompt must give up.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

bool interrupted() { return raised.load(std::memory_order_relaxed); }

void clearInterruption() { raised.store(false, std::memory_order_relaxed); }

void interrupt() { raised.store(true, std::memory_order_relaxed); }
