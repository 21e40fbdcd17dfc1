#include "base/interruption.h"

#include <poll.h>
#include <signal.h>

#include <atomic>
#include <cerrno>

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

bool waitForInput(int fd) {
    // SIGINT is held off from the look at the flag until the wait has begun,
    // and the wait lets it in.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    sigset_t during = before;
    sigdelset(&during, SIGINT);
    bool ready = true;
    for (;;) {
        if (interrupted()) {
            ready = false;
            break;
        }
        pollfd wanted{fd, POLLIN, 0};
        if (ppoll(&wanted, 1, nullptr, &during) >= 0 || errno != EINTR) break;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ready;
}

void interrupt() { raised.store(true, std::memory_order_relaxed); }
