#include "base/output_file_temporary.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/random_generator.h"

namespace {

bool namedOnly = false;

// Fills the last six characters of pattern with letters no other name is
// likely to have; O_EXCL or link's refusal of a taken name keeps it safe.
void nextName(std::string& pattern) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static Generator random = [] {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        return Generator((static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
                         (static_cast<uint64_t>(getpid()) << 40));
    }();
    uint64_t bits = random.next();
    for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i, bits /= 62) pattern[i] = letters[bits % 62];
}

// A name beside target, "<target>.tmpXXXXXX", or a shorter one in its
// folder when that is too long; tries takes each and answers 0, or an
// errno: EEXIST for a name to try again.
template <typename Try>
int tryNamesBeside(const std::string& target, std::string& name, Try tries) {
    std::string pattern = target + ".tmpXXXXXX";
    bool shortened = false;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        nextName(pattern);
        const int error = tries(pattern);
        if (error == ENAMETOOLONG && !shortened) {
            // A name near the length limit: a shorter one beside it.
            const std::string::size_type slash = target.rfind('/');
            pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".koruvexXXXXXX";
            shortened = true;
            continue;
        }
        if (error != EEXIST) {
            name = pattern;
            return error;
        }
    }
    return EEXIST;
}

std::string folderOf(const std::string& target) {
    const std::string::size_type slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

// An unnamed file is named through /proc; without it, named temporaries.
bool unnamedFilesCanBeLinked() {
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The signals that end the program, held off while a temporary's name
// comes or goes, so that a handler never misses one.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : signals_c) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &before_m);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_m, nullptr); }

    static constexpr int signals_c[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};

private:
    sigset_t before_m;
};
constexpr int SignalsHeld::signals_c[];

// The named temporaries that exist now, for the handlers: a few files are
// made at once at most; one made while every place is taken is only not
// removed by a signal.
const int slots_c = 16;
std::atomic<char*> slots[slots_c];
static_assert(std::atomic<char*>::is_always_lock_free, "read inside a signal handler");

extern "C" void removeNamedTemporaries(int signal) {
    for (auto& slot : slots)
        if (char* name = slot.load()) unlink(name);
    // The handler was reset (SA_RESETHAND): once it returns, the signal
    // does what it would have done.
    raise(signal);
}

// Catches each of those signals whose action is still to end the program;
// one the program handles itself (Ctrl-C in the shell) is left to it.
void catchEndingSignals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    for (int s : SignalsHeld::signals_c) {
        struct sigaction now;
        if (sigaction(s, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = removeNamedTemporaries;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(s, &action, nullptr);
    }
}

int takeSlot(const std::string& name) {
    char* copy = strdup(name.c_str());
    for (int i = 0; copy && i < slots_c; ++i) {
        char* expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, copy)) return i;
    }
    std::free(copy);
    return -1;
}

void releaseSlot(int& slot) {
    if (slot < 0) return;
    std::free(slots[slot].exchange(nullptr));
    slot = -1;
}

}  // namespace

void OutputFileTemporary::useNamedTemporaries(bool named) { namedOnly = named; }

int OutputFileTemporary::create(const std::string& target, mode_t mode) {
    discard();
    target_m = target;
    if (!namedOnly && unnamedFilesCanBeLinked()) {
        const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // A file system or kernel without unnamed files: a named temporary.
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
    catchEndingSignals();
    SignalsHeld held;
    int fd = -1;
    const int error = tryNamesBeside(target, named_m, [&](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return fd >= 0 ? 0 : errno;
    });
    if (error != 0) {
        named_m.clear();
        errno = error;
        return -1;
    }
    slot_m = takeSlot(named_m);
    return fd;
}

bool OutputFileTemporary::linkIn(int fd) {
    if (!named_m.empty()) {
        SignalsHeld held;
        if (std::rename(named_m.c_str(), target_m.c_str()) != 0) return false;
        named_m.clear();
        releaseSlot(slot_m);
        return true;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_m.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    // A file to replace: linked in beside it and renamed over it, with the
    // signals held off for the moment the content has a name of its own.
    SignalsHeld held;
    std::string beside;
    int error = tryNamesBeside(target_m, beside, [&](const std::string& name) {
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
    if (error == 0 && std::rename(beside.c_str(), target_m.c_str()) != 0) {
        error = errno;
        unlink(beside.c_str());
    }
    errno = error;
    return error == 0;
}

void OutputFileTemporary::discard() {
    if (!named_m.empty()) {
        SignalsHeld held;
        unlink(named_m.c_str());
        named_m.clear();
        releaseSlot(slot_m);
    }
}
