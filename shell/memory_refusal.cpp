#include "shell/memory_refusal.h"

#include <algorithm>

#include "base/usable_memory.h"
#include "shell/out_of_memory.h"

namespace {

std::uint64_t squared(int p) { return static_cast<std::uint64_t>(p) * static_cast<std::uint64_t>(p); }

// Bytes as people read them: "750 MB", "3.2 GB".
std::string bytesText(std::uint64_t bytes) {
    char text[32];
    if (bytes >= 1000000000)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace

std::uint64_t sumNeeds(int objects) { return 8 * squared(objects); }

// The analyses read the matrix's cells in place; what they add is their own.

// The half an average tree keeps aside for a table whose halves differ bit
// for bit, and a byte a cell of its picture.
std::uint64_t heatMapNeeds(const Matrix& m) { return 9 * squared(m.getDimentions().rows) / 2; }

// The tree methods work in the matrix's own cells; one whose halves differ
// bit for bit keeps its upper half aside meanwhile.
std::uint64_t clusterNeeds(const Matrix& m) { return 4 * squared(m.getDimentions().rows); }

// The pairs and the Shepard diagram, and workspaces of 32 bytes a pair,
// one a thread, within 640 MiB.
std::uint64_t scaleNeeds(const Matrix& m) {
    const std::uint64_t cells = squared(m.getDimentions().rows);
    return 16 * cells + std::min<std::uint64_t>(std::uint64_t(640) << 20, 8 * 16 * cells);
}

// The M1 sum of those who agree most and its average tree, and the count
// tables of the partition search (growing with the objects, within 384 MiB).
std::uint64_t consensusNeeds(const Matrix& m) {
    const std::uint64_t objects = squared(m.getDimentions().columns);
    return 12 * objects + std::min<std::uint64_t>(std::uint64_t(384) << 20, 1024 * objects);
}

bool fitsInMemory(std::FILE* out, const std::string& name, const char* word, std::uint64_t needed) {
    const std::uint64_t room = usableMemory();
    if (needed <= room) return true;
    std::fprintf(out, "'%s->%s' needs about %s, more than the %s koruvex may use - nothing made\n", name.c_str(), word,
                 bytesText(needed).c_str(), bytesText(room).c_str());
    return false;
}

bool refuseOutOfMemory(std::FILE* out, const std::string& name, const char* word, const std::function<void()>& work) {
    if (runWithinMemory(work)) return true;
    std::fprintf(out, "'%s->%s' stopped: it ran out of the memory koruvex may use\n", name.c_str(), word);
    return false;
}
