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

std::uint64_t productNeeds(const std::string& word, const Matrix& m) {
    const Dimentions size = m.getDimentions();
    const std::uint64_t cells = squared(size.rows);
    // A map, a tree and a heat map copy the p x p cells, 8 bytes each. The
    // heat map adds the average tree's half-matrix and a byte a cell of its
    // picture; the tree methods their half-matrices, side by side.
    if (word == "heatmap") return 25 * cells / 2;
    if (word == "cluster") return 16 * cells;
    // The scaling: the pairs and the Shepard diagram beside the copy, and
    // workspaces of 32 bytes a pair, one a thread, within 640 MiB.
    if (word == "scale") return 24 * cells + std::min<std::uint64_t>(std::uint64_t(640) << 20, 8 * 16 * cells);
    // The consensus: the people's cells copied, the M1 sum of those who
    // agree most and its average tree, and the count tables of the
    // partition search (growing with the objects, within 384 MiB).
    if (word == "consensus") {
        const std::uint64_t objects = squared(size.columns);
        return 8 * static_cast<std::uint64_t>(size.rows) * static_cast<std::uint64_t>(size.columns) + 12 * objects +
               std::min<std::uint64_t>(std::uint64_t(384) << 20, 1024 * objects);
    }
    return 0;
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
