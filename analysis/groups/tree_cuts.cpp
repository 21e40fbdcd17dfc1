#include "analysis/groups/tree_cuts.h"

#include <cstddef>

#include "base/disjoint_sets.h"

namespace {

// The groups of the union-find forest, numbered in leaf order.
std::vector<int> groupsInLeafOrder(std::vector<int>& parent, const std::vector<int>& leafOrder) {
    std::vector<int> group(parent.size(), 0), numberOfRoot(parent.size(), 0);
    int next = 0;
    for (int leaf : leafOrder) {
        const int root = rootOf(parent, leaf - 1);
        if (numberOfRoot[root] == 0) numberOfRoot[root] = ++next;
        group[leaf - 1] = numberOfRoot[root];
    }
    return group;
}

}  // namespace

TreeCuts cutsOf(const Hierarchy& tree, int objects, int lowest, int highest) {
    TreeCuts result;
    std::vector<int> parent(static_cast<std::size_t>(objects));
    for (int k = 0; k < objects; ++k) parent[k] = k;
    std::vector<bool> held(static_cast<std::size_t>(highest) + 1, false);
    for (std::size_t level = 0; level < tree.levels.size(); ++level) {
        const ClusterLevel& l = tree.levels[level];
        for (const ClusterFormed& f : l.formed) {
            const int into = rootOf(parent, f.members.front() - 1);
            for (int m : f.members) parent[rootOf(parent, m - 1)] = into;
        }
        const int k = l.clustersLeft;
        if (k < lowest || k > highest) continue;
        TreeCut cut;
        cut.k = k;
        cut.group = groupsInLeafOrder(parent, tree.leafOrder);
        cut.value = l.value;
        cut.nextValue = level + 1 < tree.levels.size() ? tree.levels[level + 1].value : l.value;
        result.cuts.insert(result.cuts.begin(), std::move(cut));
        held[static_cast<std::size_t>(k)] = true;
    }
    for (int k = lowest; k <= highest; ++k)
        if (!held[static_cast<std::size_t>(k)]) result.skipped.push_back(k);
    return result;
}
