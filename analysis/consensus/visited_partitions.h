#ifndef KORUVEX_ANALYSIS_CONSENSUS_VISITED_PARTITIONS_H
#define KORUVEX_ANALYSIS_CONSENSUS_VISITED_PARTITIONS_H

#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

// The partitions that the transfer searches went through, shared by the
// threads: a path that reaches one of them would go on as another path
// did, so it stops there.

// A partition's fingerprint, the same however its groups are numbered;
// renumber is scratch kept between calls.
std::uint64_t fingerprint(const std::vector<int>& group, std::vector<int>& renumber);

class Visited {
public:
    // False when the partition was visited before.
    bool firstVisit(std::uint64_t fingerprint) {
        std::lock_guard<std::mutex> lock(mutex_m);
        return seen_m.insert(fingerprint).second;
    }

private:
    std::mutex mutex_m;
    std::unordered_set<std::uint64_t> seen_m;
};

#endif
