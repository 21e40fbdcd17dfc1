#include "analysis/stability/bootstrap_trees.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "analysis/groups/group_tree.h"
#include "analysis/groups/tree_cuts.h"
#include "analysis/stability/resample_streams.h"
#include "base/disjoint_sets.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "base/thread_pool.h"

namespace {

// The clusters of the study's tree, found again by their objects: a key
// per object, summed, narrows a cluster down to those of the same key,
// whose members are then compared.
class ClusterIndex {
public:
    ClusterIndex(const Hierarchy& tree, int objects) {
        Generator g(0x636c757374657273ull);
        for (int k = 0; k < objects; ++k) key_m.push_back(g.next());
        for (const ClusterLevel& l : tree.levels)
            for (const ClusterFormed& f : l.formed) {
                byKey_m.emplace(keyOf(f.members), static_cast<int>(members_m.size()));
                members_m.push_back(&f.members);
            }
    }
    std::size_t size() const { return members_m.size(); }
    // The index of the cluster of exactly these objects (1-based,
    // ascending), or -1.
    int find(const std::vector<int>& members) const {
        auto range = byKey_m.equal_range(keyOf(members));
        for (auto it = range.first; it != range.second; ++it)
            if (*members_m[static_cast<std::size_t>(it->second)] == members) return it->second;
        return -1;
    }

private:
    std::uint64_t keyOf(const std::vector<int>& members) const {
        std::uint64_t key = 0;
        for (int m : members) key += key_m[static_cast<std::size_t>(m) - 1];
        return key;
    }

    std::vector<std::uint64_t> key_m;
    std::unordered_multimap<std::uint64_t, int> byKey_m;
    std::vector<const std::vector<int>*> members_m;
};

// What one resample says, kept by its index so that the sums over the
// resamples come in one order whatever the threads.
struct Resample {
    std::vector<char> held;         // per cluster of the study's tree
    std::vector<double> bestMatch;  // per group of the cut: its largest Jaccard
    std::vector<char> kept;         // per object: in its group's best match
    bool exact = false;
};

struct Room {
    std::vector<std::uint32_t> together, sorted;
    std::vector<int> group, table;
};

// The cut's groups against the resample's: each group's best Jaccard and
// which objects lie in its best match.
void matchGroups(const TreeCut& cut, const std::vector<int>& group, int groups, std::vector<int>& table, Resample& r) {
    const std::size_t k = static_cast<std::size_t>(cut.k), g = static_cast<std::size_t>(groups);
    table.assign((k + 1) * (g + 1), 0);  // row 0 and column 0 hold the sizes
    for (std::size_t o = 0; o < group.size(); ++o) {
        const std::size_t a = static_cast<std::size_t>(cut.group[o]), b = static_cast<std::size_t>(group[o]);
        ++table[a * (g + 1) + b];
        ++table[a * (g + 1)];
        ++table[b];
    }
    std::vector<int> best(k + 1, 0);
    r.bestMatch.assign(k, 0.0);
    for (std::size_t a = 1; a <= k; ++a)
        for (std::size_t b = 1; b <= g; ++b) {
            const int both = table[a * (g + 1) + b];
            const double jaccard = static_cast<double>(both) / (table[a * (g + 1)] + table[b] - both);
            if (jaccard > r.bestMatch[a - 1]) {
                r.bestMatch[a - 1] = jaccard;
                best[a] = static_cast<int>(b);
            }
        }
    r.kept.assign(group.size(), 0);
    for (std::size_t o = 0; o < group.size(); ++o) r.kept[o] = group[o] == best[static_cast<std::size_t>(cut.group[o])];
}

}  // namespace

int cutIntoAtLeast(const Hierarchy& tree, int objects, int k, std::vector<int>& group) {
    std::vector<int> parent(static_cast<std::size_t>(objects));
    for (int o = 0; o < objects; ++o) parent[o] = o;
    for (const ClusterLevel& l : tree.levels) {
        if (l.clustersLeft < k) break;
        for (const ClusterFormed& f : l.formed)
            for (int m : f.members) parent[rootOf(parent, m - 1)] = rootOf(parent, f.members.front() - 1);
    }
    group.assign(static_cast<std::size_t>(objects), 0);
    std::vector<int> numberOf(static_cast<std::size_t>(objects), 0);
    int groups = 0;
    for (int o = 0; o < objects; ++o) {
        int& number = numberOf[rootOf(parent, o)];
        if (number == 0) number = ++groups;
        group[o] = number;
    }
    return groups;
}

BootstrapResult bootstrapTrees(const PeoplePiles& people, const Hierarchy& tree, const TreeCut* cut, std::uint64_t seed,
                               int resamples, std::size_t threads) {
    const int p = people.objects();
    const ClusterIndex index(tree, p);
    std::vector<Resample> done(static_cast<std::size_t>(resamples));
    Progress progress("Stability: resample", static_cast<std::size_t>(resamples));
    eachWithWorkspace<Room>(done.size(), threads, [&](std::size_t i, Room& room) {
        if (interrupted()) return;
        // The tree's own progress would hide this one.
        QuietProgress quiet;
        Resample& r = done[i];
        const StudySimilarity study =
            people.similarityOf(stability::resampleWeights(seed, i, people.people()), {}, room.together, room.sorted);
        const Hierarchy own = groupTree(study);
        r.held.assign(index.size(), 0);
        for (const ClusterLevel& l : own.levels)
            for (const ClusterFormed& f : l.formed) {
                const int found = index.find(f.members);
                if (found >= 0) r.held[static_cast<std::size_t>(found)] = 1;
            }
        if (cut) {
            const int groups = cutIntoAtLeast(own, p, cut->k, room.group);
            r.exact = groups == cut->k;
            matchGroups(*cut, room.group, groups, room.table, r);
        }
        progress.step();
    });
    BootstrapResult result;
    result.resamples = resamples;
    if (interrupted()) return result;
    result.support.assign(index.size(), 0.0);
    std::vector<int> held(index.size(), 0), kept(static_cast<std::size_t>(p), 0);
    if (cut) result.groupStability.assign(static_cast<std::size_t>(cut->k), 0.0);
    for (const Resample& r : done) {
        for (std::size_t c = 0; c < held.size(); ++c) held[c] += r.held[c];
        if (!cut) continue;
        result.exactCuts += r.exact;
        for (std::size_t g = 0; g < r.bestMatch.size(); ++g) result.groupStability[g] += r.bestMatch[g];
        for (std::size_t o = 0; o < kept.size(); ++o) kept[o] += r.kept[o];
    }
    for (std::size_t c = 0; c < held.size(); ++c) result.support[c] = static_cast<double>(held[c]) / resamples;
    for (double& s : result.groupStability) s /= resamples;
    if (cut)
        for (int k : kept) result.objectStability.push_back(static_cast<double>(k) / resamples);
    return result;
}
