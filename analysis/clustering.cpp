#include "analysis/clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace {

// The oriented data (smaller is more alike) as a full symmetric matrix, made
// from the cells below the diagonal tile by tile so that the mirrored writes
// stay in the cache.
std::vector<double> symmetricData(int p, const std::vector<double>& cells, bool proximity) {
    const std::size_t n = static_cast<std::size_t>(p), tile = 64;
    std::vector<double> s(n * n, 0.0);
    for (std::size_t r0 = 0; r0 < n; r0 += tile)
        for (std::size_t c0 = 0; c0 <= r0; c0 += tile)
            for (std::size_t r = r0; r < std::min(n, r0 + tile); ++r)
                for (std::size_t c = c0; c < std::min(r, c0 + tile); ++c) {
                    const double v = proximity ? -cells[r * n + c] : cells[r * n + c];
                    s[r * n + c] = v;
                    s[c * n + r] = v;
                }
    return s;
}

int findRoot(std::vector<int>& parent, int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
}

// Records the levels of one method as its algorithm forms them: the
// clusters, their members and labels, the sums of the cophenetic
// correlation and the tree for the leaf order. Clusters live in slots, the
// slot of a cluster being one of its objects (0-based).
class Levels {
public:
    Levels(const std::vector<double>& data, std::size_t n, bool proximity, const char* method)
        : data_m(data), n_m(n), proximity_m(proximity), children_m(1) {
        hierarchy_m.method = method;
        for (std::size_t i = 0; i < n; ++i) {
            members_m.push_back({static_cast<int>(i)});
            label_m.push_back(static_cast<int>(i) + 1);
        }
        for (std::size_t r = 1; r < n; ++r)
            for (std::size_t c = 0; c < r; ++c) {
                sd_m += data[r * n + c];
                sdd_m += data[r * n + c] * data[r * n + c];
            }
    }

    void startLevel(double v) {
        ClusterLevel level;
        level.value = proximity_m ? -v : v;
        hierarchy_m.levels.push_back(level);
        v_m = v;
    }

    // Joins the clusters in the given slots at the current level; returns
    // the slot that holds the new cluster (the smallest of them).
    int join(std::vector<int> slots) {
        std::sort(slots.begin(), slots.end(), [&](int a, int b) { return members_m[a][0] < members_m[b][0]; });
        ClusterFormed formed;
        formed.label = static_cast<int>(children_m.size());
        children_m.emplace_back();
        for (int s : slots) {
            formed.parts.push_back(label_m[s]);
            children_m.back().push_back(label_m[s]);
        }
        // Every pair across two parts meets at this level's value.
        for (std::size_t a = 0; a < slots.size(); ++a)
            for (std::size_t b = a + 1; b < slots.size(); ++b) {
                double cross = 0;
                for (int i : members_m[slots[a]]) {
                    const double* row = &data_m[static_cast<std::size_t>(i) * n_m];
                    for (int j : members_m[slots[b]]) cross += row[j];
                }
                const double count = static_cast<double>(members_m[slots[a]].size()) *
                                     static_cast<double>(members_m[slots[b]].size());
                sc_m += count * v_m;
                scc_m += count * v_m * v_m;
                sdc_m += cross * v_m;
            }
        const int keep = *std::min_element(slots.begin(), slots.end());
        std::vector<int> merged;
        for (int s : slots) {
            std::vector<int> joinedList;
            std::merge(merged.begin(), merged.end(), members_m[s].begin(), members_m[s].end(),
                       std::back_inserter(joinedList));
            merged.swap(joinedList);
            std::vector<int>().swap(members_m[s]);
        }
        members_m[keep] = merged;
        for (int i : merged) formed.members.push_back(i + 1);
        label_m[keep] = -formed.label;
        hierarchy_m.levels.back().formed.push_back(std::move(formed));
        return keep;
    }

    void endLevel(int clustersLeft) { hierarchy_m.levels.back().clustersLeft = clustersLeft; }

    // The finished hierarchy; roots are the slots of the clusters left.
    Hierarchy finish(const std::vector<int>& roots) {
        const double pairs = static_cast<double>(n_m) * static_cast<double>(n_m - 1) / 2;
        double& r = hierarchy_m.copheneticCorrelation;
        r = 1.0;
        if (pairs > 0) {
            const double vd = sdd_m - sd_m * sd_m / pairs, vc = scc_m - sc_m * sc_m / pairs;
            const double cov = sdc_m - sd_m * sc_m / pairs;
            if (vd > 0 && vc > 0) r = std::max(-1.0, std::min(1.0, cov / std::sqrt(vd * vc)));
        }
        // Depth first, parts in order of their smallest member, so that
        // every cluster is a run of leaves.
        std::vector<int> ordered(roots);
        std::sort(ordered.begin(), ordered.end(), [&](int a, int b) { return members_m[a][0] < members_m[b][0]; });
        std::vector<int> stack;
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) stack.push_back(label_m[*it]);
        while (!stack.empty()) {
            const int part = stack.back();
            stack.pop_back();
            if (part > 0) {
                hierarchy_m.leafOrder.push_back(part);
                continue;
            }
            const std::vector<int>& c = children_m[-part];
            for (auto it = c.rbegin(); it != c.rend(); ++it) stack.push_back(*it);
        }
        return std::move(hierarchy_m);
    }

private:
    const std::vector<double>& data_m;
    std::size_t n_m;
    bool proximity_m;
    Hierarchy hierarchy_m;
    std::vector<std::vector<int>> members_m;  // 0-based, ascending
    std::vector<int> label_m;                 // an object k as k, cluster c as -c
    std::vector<std::vector<int>> children_m;
    double v_m = 0;
    double sd_m = 0, sdd_m = 0, sc_m = 0, scc_m = 0, sdc_m = 0;
};

// The connectedness method from a minimum spanning tree (Prim's algorithm,
// O(p^2)): the clusters at value v are the components of the tree's edges
// up to v, which is what joining every tie at v transitively gives.
Hierarchy connectedness(const std::vector<double>& data, std::size_t n, bool proximity) {
    Levels levels(data, n, proximity, "min");
    std::vector<std::tuple<double, int, int>> edges;
    std::vector<char> inTree(n, 0);
    std::vector<double> best(n, 0.0);
    std::vector<int> from(n, 0);
    if (n > 0) {
        inTree[0] = 1;
        for (std::size_t y = 1; y < n; ++y) best[y] = data[y];
    }
    for (std::size_t added = 1; added < n; ++added) {
        std::size_t x = 0;
        bool found = false;
        for (std::size_t y = 0; y < n; ++y)
            if (!inTree[y] && (!found || best[y] < best[x])) {
                x = y;
                found = true;
            }
        inTree[x] = 1;
        edges.emplace_back(best[x], static_cast<int>(std::min<std::size_t>(x, from[x])),
                           static_cast<int>(std::max<std::size_t>(x, from[x])));
        const double* row = &data[x * n];
        for (std::size_t y = 0; y < n; ++y)
            if (!inTree[y] && row[y] < best[y]) {
                best[y] = row[y];
                from[y] = static_cast<int>(x);
            }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<int> objectRoot(n), slotOf(n), clusterParent(n);
    for (std::size_t i = 0; i < n; ++i) objectRoot[i] = slotOf[i] = clusterParent[i] = static_cast<int>(i);
    int clustersLeft = static_cast<int>(n);
    for (std::size_t e = 0; e < edges.size();) {
        const double v = std::get<0>(edges[e]);
        std::size_t end = e;
        while (end < edges.size() && std::get<0>(edges[end]) == v) ++end;
        levels.startLevel(v);
        // The clusters (by slot) each edge at v connects, grouped.
        std::vector<int> touched;
        for (std::size_t k = e; k < end; ++k)
            for (int object : {std::get<1>(edges[k]), std::get<2>(edges[k])}) {
                const int slot = slotOf[findRoot(objectRoot, object)];
                touched.push_back(slot);
            }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (int s : touched) clusterParent[s] = s;
        for (std::size_t k = e; k < end; ++k) {
            const int a = findRoot(clusterParent, slotOf[findRoot(objectRoot, std::get<1>(edges[k]))]);
            const int b = findRoot(clusterParent, slotOf[findRoot(objectRoot, std::get<2>(edges[k]))]);
            if (a != b) clusterParent[std::max(a, b)] = std::min(a, b);
        }
        std::vector<std::vector<int>> groups;
        std::vector<int> groupOf(touched.size());
        for (std::size_t t = 0; t < touched.size(); ++t) {
            const int root = findRoot(clusterParent, touched[t]);
            std::size_t g = 0;
            while (g < groups.size() && groups[g][0] != root) ++g;
            if (g == groups.size()) groups.push_back({root});
            if (touched[t] != root) groups[g].push_back(touched[t]);
        }
        for (const std::vector<int>& group : groups) {
            const int keep = levels.join(group);
            for (int s : group) {
                const int r = findRoot(objectRoot, s);
                objectRoot[r] = keep;
            }
            objectRoot[keep] = keep;
            slotOf[keep] = keep;
            clustersLeft -= static_cast<int>(group.size()) - 1;
        }
        levels.endLevel(clustersLeft);
        e = end;
    }
    std::vector<int> roots;
    for (std::size_t i = 0; i < n; ++i)
        if (findRoot(objectRoot, static_cast<int>(i)) == static_cast<int>(i)) roots.push_back(static_cast<int>(i));
    return levels.finish(roots);
}

// The diameter method: the generic agglomeration with a nearest neighbour
// kept for every cluster. A merged cluster's distance to another is the
// largest over its parts, so only the clusters whose nearest was merged
// search their row again.
Hierarchy diameter(const std::vector<double>& data, std::size_t n, bool proximity) {
    Levels levels(data, n, proximity, "max");
    std::vector<double> d(data);
    std::vector<int> active(n), nearest(n, -1), parent(n), keptOf(n, -1);
    std::vector<double> nearestValue(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) active[i] = static_cast<int>(i);
    auto findNearest = [&](int x) {
        const double* row = &d[static_cast<std::size_t>(x) * n];
        int bestY = -1;
        double value = 0;
        for (int y : active)
            if (y != x && (bestY < 0 || row[y] < value)) {
                bestY = y;
                value = row[y];
            }
        nearest[x] = bestY;
        nearestValue[x] = value;
    };
    for (int x : active) findNearest(x);
    std::vector<int> tied;
    while (active.size() > 1) {
        double v = nearestValue[active[0]];
        for (int x : active) v = std::min(v, nearestValue[x]);
        // Every pair at v, joined transitively. A cluster in such a pair
        // has its nearest at v.
        tied.clear();
        for (int x : active)
            if (nearestValue[x] == v) {
                tied.push_back(x);
                parent[x] = x;
            }
        for (int x : tied) {
            const double* row = &d[static_cast<std::size_t>(x) * n];
            for (int y : tied)
                if (y > x && row[y] == v) {
                    const int a = findRoot(parent, x), b = findRoot(parent, y);
                    if (a != b) parent[std::max(a, b)] = std::min(a, b);
                }
        }
        std::vector<std::vector<int>> groups;
        for (int x : tied) {
            const int root = findRoot(parent, x);
            std::size_t g = 0;
            while (g < groups.size() && groups[g][0] != root) ++g;
            if (g == groups.size()) groups.push_back({root});
            if (x != root) groups[g].push_back(x);
        }
        levels.startLevel(v);
        for (const std::vector<int>& group : groups) {
            const int keep = levels.join(group);
            double* rowKeep = &d[static_cast<std::size_t>(keep) * n];
            for (int s : group) {
                keptOf[s] = keep;
                if (s == keep) continue;
                const double* row = &d[static_cast<std::size_t>(s) * n];
                for (int y : active) rowKeep[y] = std::max(rowKeep[y], row[y]);
            }
            for (int y : active) d[static_cast<std::size_t>(y) * n + keep] = rowKeep[y];
        }
        std::vector<int> still;
        still.reserve(active.size());
        for (int x : active)
            if (keptOf[x] < 0 || keptOf[x] == x) still.push_back(x);
        active.swap(still);
        for (int x : active)
            if (keptOf[x] == x || (nearest[x] >= 0 && keptOf[nearest[x]] >= 0)) findNearest(x);
        for (int x : tied) keptOf[x] = -1;
        levels.endLevel(static_cast<int>(active.size()));
    }
    return levels.finish(active);
}

}  // namespace

ClusteringResult cluster(int p, const std::vector<double>& cells, bool proximity) {
    ClusteringResult result;
    result.objects = p;
    result.proximity = proximity;
    const std::size_t n = static_cast<std::size_t>(std::max(p, 0));
    const std::vector<double> data = symmetricData(p, cells, proximity);
    result.connectedness = connectedness(data, n, proximity);
    result.diameter = diameter(data, n, proximity);
    return result;
}
