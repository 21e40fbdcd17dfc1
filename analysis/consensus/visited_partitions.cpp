#include "analysis/consensus/visited_partitions.h"

namespace {

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

std::uint64_t fingerprint(const std::vector<int>& group, std::vector<int>& renumber) {
    renumber.assign(group.size(), -1);
    int next = 0;
    std::uint64_t hash = 0x9e3779b97f4a7c15ull;
    for (int g : group) {
        int& label = renumber[static_cast<std::size_t>(g)];
        if (label < 0) label = next++;
        hash = mix(hash ^ (static_cast<std::uint64_t>(label) + 0x632be59bd9b4e019ull));
    }
    return hash;
}
