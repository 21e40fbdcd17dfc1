#ifndef KORUVEX_BASE_DISJOINT_SETS_H
#define KORUVEX_BASE_DISJOINT_SETS_H

#include <numeric>
#include <vector>

// Disjoint sets of 0 ... n - 1 as a parent of each, a set's root its own
// parent: the pieces of a tree, the objects that pairs join, the spellings
// of a name. Joining is setting one root's parent to another.

// Each element alone.
inline std::vector<int> singletons(int n) {
    std::vector<int> parent(static_cast<std::size_t>(n > 0 ? n : 0));
    std::iota(parent.begin(), parent.end(), 0);
    return parent;
}

// The root of x's set; the path to it halved on the way.
inline int rootOf(std::vector<int>& parent, int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
}

#endif
