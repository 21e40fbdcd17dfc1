#include "analysis/scaling/joined_objects.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "base/disjoint_sets.h"

std::optional<std::pair<int, int>> unjoinedObjects(const SquareTable& table) {
    const int p = table.objects;
    std::vector<int> parent = singletons(p);
    auto root = [&](int i) { return rootOf(parent, i); };
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c)
            if (!std::isnan(table.at(r, c))) parent[root(r)] = root(c);
    for (int i = 1; i < p; ++i)
        if (root(i) != root(0)) return std::make_pair(0, i);
    return std::nullopt;
}
