#include "base/usable_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace {

const std::uint64_t unknown_c = std::numeric_limits<std::uint64_t>::max();

std::uint64_t left(std::uint64_t limit, std::uint64_t used) { return limit > used ? limit - used : 0; }

// The soft limit of the given kind less what is used of it; unknown when
// there is no limit.
std::uint64_t belowLimit(int resource, std::uint64_t used) {
    struct rlimit limit {};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unknown_c;
    return left(limit.rlim_cur, used);
}

// A number in a file that holds one (memory.max holds "max" when unlimited).
bool numberIn(const std::string& path, std::uint64_t& value) {
    std::ifstream in(path);
    return static_cast<bool>(in >> value);
}

// The room below the limits of group (a path in the hierarchy mounted at
// root) and of every group above it.
std::uint64_t belowGroupLimits(const std::string& root, std::string group, const char* limitFile,
                               const char* usageFile) {
    std::uint64_t room = unknown_c;
    for (;;) {
        const std::string folder = root + (group == "/" ? std::string() : group) + "/";
        std::uint64_t most = 0, current = 0;
        if (numberIn(folder + limitFile, most) && numberIn(folder + usageFile, current))
            room = std::min(room, left(most, current));
        const std::size_t slash = group.rfind('/');
        if (group == "/" || slash == std::string::npos) break;
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
    return room;
}

// Control groups of both versions: "0::/path" (v2), "N:memory:/path" (v1).
std::uint64_t belowCgroupLimits() {
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    std::uint64_t room = unknown_c;
    while (std::getline(self, line)) {
        if (line.rfind("0::", 0) == 0)
            room = std::min(room, belowGroupLimits("/sys/fs/cgroup", line.substr(3), "memory.max", "memory.current"));
        const std::size_t v1 = line.find(":memory:");
        if (v1 != std::string::npos)
            room = std::min(room, belowGroupLimits("/sys/fs/cgroup/memory", line.substr(v1 + 8),
                                                   "memory.limit_in_bytes", "memory.usage_in_bytes"));
    }
    return room;
}

std::uint64_t availablePhysical() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:") return kilobytes * 1024;
    return unknown_c;
}

}  // namespace

std::uint64_t usableMemory() {
    // statm: total program size, resident, shared, text, library, data
    // and stack, dirty, in pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    std::uint64_t room = unknown_c;
    if (statm >> size >> resident >> shared >> text >> library >> data) {
        const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        room = std::min(belowLimit(RLIMIT_AS, size * page), belowLimit(RLIMIT_DATA, data * page));
    }
    return std::min({room, belowCgroupLimits(), availablePhysical()});
}
