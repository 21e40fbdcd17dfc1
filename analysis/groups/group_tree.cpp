#include "analysis/groups/group_tree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/exact_sum.h"
#include "base/progress.h"

namespace {

int rootOf(std::vector<int>& parent, int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
}

// The objects in an order in which every cluster is a run: depth first,
// the parts of a cluster in the order of their smallest members.
std::vector<int> leafOrderOf(const Hierarchy& h, int p) {
    std::vector<std::vector<int>> parts(1);
    std::vector<bool> inCluster(static_cast<std::size_t>(p) + 1, false), joined(1, false);
    std::vector<int> smallest(1, 0);
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed) {
            parts.push_back(f.parts);
            joined.push_back(false);
            smallest.push_back(f.members.front());
            for (int part : f.parts) {
                if (part > 0) inCluster[part] = true;
                if (part < 0) joined[-part] = true;
            }
        }
    // The roots: trees and objects never joined, by smallest member.
    std::vector<std::pair<int, int>> roots;
    for (std::size_t c = 1; c < parts.size(); ++c)
        if (!joined[c]) roots.push_back({smallest[c], -static_cast<int>(c)});
    for (int k = 1; k <= p; ++k)
        if (!inCluster[k]) roots.push_back({k, k});
    std::sort(roots.begin(), roots.end());
    std::vector<int> order, stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->second);
    while (!stack.empty()) {
        const int part = stack.back();
        stack.pop_back();
        if (part > 0) {
            order.push_back(part);
            continue;
        }
        const std::vector<int>& c = parts[-part];
        for (auto it = c.rbegin(); it != c.rend(); ++it) stack.push_back(*it);
    }
    return order;
}

// The working state of averageOverValuedPairs: per pair of clusters (by
// slot, the smallest object) the exact sum of their pairs' values and how
// many pairs have one.
struct PairSums {
    PairSums(const std::vector<double>& d, std::size_t n)
        : n_m(n),
          fixed_m(largestOf(d), std::max<std::uint64_t>(1, (n / 2) * ((n + 1) / 2))),
          sum_m(n * n, 0),
          count_m(n * n, 0) {
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b)
                if (a != b && std::isfinite(d[a * n + b])) {
                    sum_m[a * n + b] = fixed_m.of(d[a * n + b]);
                    count_m[a * n + b] = 1;
                }
    }
    static double largestOf(const std::vector<double>& d) {
        double largest = 0;
        for (double v : d)
            if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
        return largest;
    }
    // The mean, or an infinity without a pair with a value.
    double linkage(int a, int b) const {
        const std::size_t k = static_cast<std::size_t>(a) * n_m + static_cast<std::size_t>(b);
        return count_m[k] ? FixedPoint::quotient(sum_m[k], count_m[k]) * fixed_m.unit() : HUGE_VAL;
    }
    // Cluster from joins cluster into: their pairs to every other add up.
    void merge(int into, int from) {
        for (std::size_t y = 0; y < n_m; ++y) {
            const std::size_t to = static_cast<std::size_t>(into) * n_m + y,
                              of = static_cast<std::size_t>(from) * n_m + y;
            sum_m[to] += sum_m[of];
            count_m[to] += count_m[of];
            sum_m[y * n_m + static_cast<std::size_t>(into)] = sum_m[to];
            count_m[y * n_m + static_cast<std::size_t>(into)] = count_m[to];
        }
    }

    std::size_t n_m;
    FixedPoint fixed_m;
    std::vector<FixedSum> sum_m;
    std::vector<std::uint64_t> count_m;
};

}  // namespace

Hierarchy averageOverValuedPairs(const std::vector<double>& d, int p) {
    const std::size_t n = static_cast<std::size_t>(std::max(p, 0));
    Hierarchy h;
    h.method = "average";
    PairSums sums(d, n);
    std::vector<int> active, label(n), parent(n);
    std::vector<std::vector<int>> members(n);
    for (std::size_t i = 0; i < n; ++i) {
        active.push_back(static_cast<int>(i));
        label[i] = static_cast<int>(i) + 1;
        members[i] = {static_cast<int>(i) + 1};
    }
    int formed = 0;
    Progress progress("Groups: join", n > 0 ? n - 1 : 0);
    while (active.size() > 1 && progress.at(n - active.size())) {
        double v = HUGE_VAL;
        for (std::size_t a = 0; a < active.size(); ++a)
            for (std::size_t b = 0; b < a; ++b) v = std::min(v, sums.linkage(active[a], active[b]));
        if (v == HUGE_VAL) break;
        for (int x : active) parent[x] = x;
        for (std::size_t a = 0; a < active.size(); ++a)
            for (std::size_t b = 0; b < a; ++b)
                if (sums.linkage(active[a], active[b]) == v) {
                    const int x = rootOf(parent, active[a]), y = rootOf(parent, active[b]);
                    if (x != y) parent[std::max(x, y)] = std::min(x, y);
                }
        ClusterLevel level;
        level.value = v;
        // active is in slot order, so groups come by smallest member.
        for (int root : active) {
            if (rootOf(parent, root) != root) continue;
            std::vector<int> group;
            for (int x : active)
                if (rootOf(parent, x) == root) group.push_back(x);
            if (group.size() < 2) continue;
            ClusterFormed f;
            f.label = ++formed;
            f.span = v;
            for (std::size_t a = 0; a < group.size(); ++a) {
                f.parts.push_back(label[group[a]]);
                for (std::size_t b = 0; b < a; ++b) {
                    const double link = sums.linkage(group[a], group[b]);
                    if (link != HUGE_VAL) f.span = std::max(f.span, link);
                }
            }
            for (int x : group) {
                f.members.insert(f.members.end(), members[x].begin(), members[x].end());
                if (x != root) {
                    sums.merge(root, x);
                    std::vector<int>().swap(members[x]);
                }
            }
            std::sort(f.members.begin(), f.members.end());
            members[root] = f.members;
            label[root] = -f.label;
            level.formed.push_back(std::move(f));
        }
        active.erase(std::remove_if(active.begin(), active.end(), [&](int x) { return rootOf(parent, x) != x; }),
                     active.end());
        level.clustersLeft = static_cast<int>(active.size());
        h.levels.push_back(std::move(level));
    }
    h.leafOrder = leafOrderOf(h, p);
    return h;
}

Hierarchy groupTree(const StudySimilarity& study) {
    if (study.missingPairs) {
        std::vector<double> d(study.s.size());
        for (std::size_t k = 0; k < d.size(); ++k) d[k] = 1 - study.s[k];
        return averageOverValuedPairs(d, study.objects);
    }
    Hierarchy h = averageLinkage(study.tree);
    for (ClusterLevel& l : h.levels) {
        l.value = study.dissimilarityOf(l.value);
        for (ClusterFormed& f : l.formed) f.span = study.dissimilarityOf(f.span);
    }
    return h;
}
