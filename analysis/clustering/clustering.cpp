#include "analysis/clustering/clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

#include "analysis/clustering/exact_mean.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "base/thread_pool.h"

namespace {

// From this many objects on the connectedness method runs on a thread of
// its own.
const std::size_t parallelFrom_c = 600;

// The cells below the diagonal of a p x p matrix, row by row: (r, c) for
// r > c at r (r - 1) / 2 + c, half the room of the whole matrix. A row's
// own cells lie side by side; those of a column are one per later row.
class Triangle {
public:
    explicit Triangle(std::size_t n) : start_m(n), cells_m(n < 2 ? 0 : n * (n - 1) / 2) {
        for (std::size_t r = 0; r < n; ++r) start_m[r] = r > 0 ? r * (r - 1) / 2 : 0;
    }
    double* row(std::size_t r) { return cells_m.data() + start_m[r]; }
    // Any pair a != b.
    double& at(std::size_t a, std::size_t b) { return a > b ? cells_m[start_m[a] + b] : cells_m[start_m[b] + a]; }

private:
    std::vector<std::size_t> start_m;
    std::vector<double> cells_m;
};

// The oriented data (smaller is more alike) of the cells below the
// diagonal, counted in unit (a power of two).
Triangle orientedData(std::size_t n, const std::vector<double>& cells, bool proximity, double unit) {
    Triangle t(n);
    const double scale = (proximity ? -1.0 : 1.0) / unit;
    for (std::size_t r = 1; r < n; ++r) {
        double* row = t.row(r);
        const double* from = &cells[r * n];
        for (std::size_t c = 0; c < r; ++c) row[c] = from[c] * scale;
    }
    return t;
}

int findRoot(std::vector<int>& parent, int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
}

// The slots of one level sorted into the groups of their union-find roots
// (each group led by its root); groupOf is all -1 before and after, groups
// is reused from level to level. Returns the number of groups.
std::size_t groupByRoot(const std::vector<int>& slots, std::vector<int>& parent, std::vector<int>& groupOf,
                        std::vector<std::vector<int>>& groups) {
    std::size_t count = 0;
    for (int x : slots) {
        const int root = findRoot(parent, x);
        if (groupOf[root] < 0) {
            groupOf[root] = static_cast<int>(count);
            if (groups.size() <= count) groups.emplace_back();
            groups[count].assign(1, root);
            ++count;
        }
        if (x != root) groups[groupOf[root]].push_back(x);
    }
    for (int x : slots) groupOf[findRoot(parent, x)] = -1;
    return count;
}

// Records the levels of one method as its algorithm forms them: the
// clusters, their members and labels, the sums of the cophenetic
// correlation and the tree for the leaf order. Clusters live in slots, the
// slot of a cluster being one of its objects (0-based).
class Levels {
public:
    Levels(const std::vector<double>& cells, std::size_t n, bool proximity, const char* method)
        : cells_m(cells), n_m(n), proximity_m(proximity), children_m(1), value_m(1, 0.0) {
        hierarchy_m.method = method;
        for (std::size_t i = 0; i < n; ++i) {
            members_m.push_back({static_cast<int>(i)});
            label_m.push_back(static_cast<int>(i) + 1);
        }
    }

    void startLevel(double v) {
        ClusterLevel level;
        level.value = proximity_m ? -v : v;
        hierarchy_m.levels.push_back(level);
        v_m = v;
    }

    // Joins the clusters in the given slots at the current level, with the
    // fusion's span as an oriented value; returns the slot that holds the
    // new cluster (the smallest of them).
    int join(std::vector<int>& slots, double span) {
        // A cluster's slot is its smallest member, so slot order is the
        // order of smallest members.
        std::sort(slots.begin(), slots.end());
        ClusterFormed formed;
        formed.label = static_cast<int>(children_m.size());
        formed.span = proximity_m ? -span : span;
        children_m.emplace_back();
        for (int s : slots) {
            formed.parts.push_back(label_m[s]);
            children_m.back().push_back(label_m[s]);
        }
        value_m.push_back(v_m);
        const int keep = slots.front();
        merged_m.clear();
        for (int s : slots) {
            scratch_m.clear();
            std::merge(merged_m.begin(), merged_m.end(), members_m[s].begin(), members_m[s].end(),
                       std::back_inserter(scratch_m));
            merged_m.swap(scratch_m);
            if (s != keep) std::vector<int>().swap(members_m[s]);
        }
        members_m[keep] = merged_m;
        formed.members.resize(merged_m.size());
        for (std::size_t k = 0; k < merged_m.size(); ++k) formed.members[k] = merged_m[k] + 1;
        label_m[keep] = -formed.label;
        hierarchy_m.levels.back().formed.push_back(std::move(formed));
        return keep;
    }

    // The objects (0-based, ascending) of the cluster in a slot.
    const std::vector<int>& members(int slot) const { return members_m[static_cast<std::size_t>(slot)]; }

    void endLevel(int clustersLeft) { hierarchy_m.levels.back().clustersLeft = clustersLeft; }

    // The finished hierarchy; roots are the slots of the clusters left.
    Hierarchy finish(const std::vector<int>& roots) {
        // Depth first, parts in order of their smallest member, so that
        // every cluster is a run of leaves.
        std::vector<int> ordered(roots);
        std::sort(ordered.begin(), ordered.end());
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
        copheneticCorrelation();
        return std::move(hierarchy_m);
    }

private:
    // The value at which two objects are first joined is the largest gap
    // between them in leaf order, a gap being the value of the cluster that
    // first holds both its neighbours. Two passes, so that the sums are of
    // centred values: the means first (that of the cophenetic values from
    // the pairs each cluster adds), then the centred sums, each row of the
    // data read against the values from its object to every other. Both
    // sides are first scaled by a power of two to at most 2, so that no sum
    // of squares overflows near the end of the double range.
    void copheneticCorrelation() {
        const std::size_t n = n_m;
        hierarchy_m.copheneticCorrelation = 0;
        hierarchy_m.copheneticDefined = false;
        if (n < 3 || value_m.size() < 2) return;
        auto x = [&](std::size_t i, std::size_t j) { return proximity_m ? -cells_m[i * n + j] : cells_m[i * n + j]; };
        double xLo = x(1, 0), xHi = xLo, yLo = value_m[1], yHi = yLo;
        for (std::size_t i = 1; i < n; ++i)
            for (std::size_t j = 0; j < i; ++j) {
                xLo = std::min(xLo, x(i, j));
                xHi = std::max(xHi, x(i, j));
            }
        for (std::size_t c = 1; c < value_m.size(); ++c) {
            yLo = std::min(yLo, value_m[c]);
            yHi = std::max(yHi, value_m[c]);
        }
        if (!(xHi > xLo) || !(yHi > yLo)) return;
        auto unitOf = [](double lo, double hi) {
            const double m = std::max(std::fabs(lo), std::fabs(hi));
            return m > 0 ? std::ldexp(1.0, -std::ilogb(m)) : 1.0;
        };
        const double xUnit = unitOf(xLo, xHi), yUnit = unitOf(yLo, yHi);
        const double pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2;

        std::vector<double> size(children_m.size(), 0.0);
        double ySum = 0, xSum = 0;
        for (std::size_t c = 1; c < children_m.size(); ++c) {
            double whole = 0, inParts = 0;
            for (int part : children_m[c]) {
                const double s = part > 0 ? 1.0 : size[-part];
                whole += s;
                inParts += s * s;
            }
            size[c] = whole;
            ySum += value_m[c] * yUnit * ((whole * whole - inParts) / 2);
        }
        for (std::size_t i = 1; i < n; ++i)
            for (std::size_t j = 0; j < i; ++j) xSum += x(i, j) * xUnit;
        const double xMean = xSum / pairs, yMean = ySum / pairs;

        std::vector<int> position(n);
        for (std::size_t k = 0; k < n; ++k) position[hierarchy_m.leafOrder[k] - 1] = static_cast<int>(k);
        std::vector<int> first(children_m.size(), 0);  // leftmost position of each cluster
        std::vector<double> gap(n, 0.0);               // gap[k]: between positions k and k + 1
        auto leftmost = [&](int part) { return part > 0 ? position[part - 1] : first[-part]; };
        for (std::size_t c = 1; c < children_m.size(); ++c) {
            int lo = leftmost(children_m[c][0]);
            for (int part : children_m[c]) lo = std::min(lo, leftmost(part));
            first[c] = lo;
            for (int part : children_m[c])
                if (leftmost(part) != lo) gap[leftmost(part) - 1] = value_m[c] * yUnit - yMean;
        }
        std::vector<double> atPosition(n, 0.0);
        double sxx = 0, syy = 0, sxy = 0;
        for (std::size_t i = 1; i < n; ++i) {
            const int here = position[i];
            double m = -HUGE_VAL;
            for (int k = here + 1; k < static_cast<int>(n); ++k) atPosition[k] = m = std::max(m, gap[k - 1]);
            m = -HUGE_VAL;
            for (int k = here - 1; k >= 0; --k) atPosition[k] = m = std::max(m, gap[k]);
            for (std::size_t j = 0; j < i; ++j) {
                const double dx = x(i, j) * xUnit - xMean, dy = atPosition[position[j]];
                sxx += dx * dx;
                syy += dy * dy;
                sxy += dx * dy;
            }
        }
        if (!(sxx > 0 && syy > 0)) return;
        hierarchy_m.copheneticCorrelation = std::max(-1.0, std::min(1.0, sxy / std::sqrt(sxx * syy)));
        hierarchy_m.copheneticDefined = true;
    }

    const std::vector<double>& cells_m;
    std::size_t n_m;
    bool proximity_m;
    Hierarchy hierarchy_m;
    std::vector<std::vector<int>> members_m;  // 0-based, ascending
    std::vector<int> label_m;                 // an object k as k, cluster c as -c
    std::vector<std::vector<int>> children_m;
    std::vector<double> value_m;  // the oriented value of each cluster, by label
    std::vector<int> merged_m, scratch_m;
    double v_m = 0;
};

// The span of a fusion by the connectedness method: the farthest of the
// nearest pairs between two of its parts. Two parts are tied at v; of more,
// some may be joined only through a third. Each pair of objects is read in
// the one fusion that first joins it.
template <typename Oriented>
double nearestSpan(const Levels& levels, const std::vector<int>& group, double v, Oriented oriented) {
    double span = v;
    if (group.size() == 2) return span;
    for (std::size_t a = 0; a < group.size(); ++a)
        for (std::size_t b = a + 1; b < group.size(); ++b) {
            double nearest = HUGE_VAL;
            for (int x : levels.members(group[a]))
                for (int y : levels.members(group[b])) {
                    const std::size_t ux = static_cast<std::size_t>(x), uy = static_cast<std::size_t>(y);
                    nearest = std::min(nearest, ux > uy ? oriented(ux, uy) : oriented(uy, ux));
                }
            span = std::max(span, nearest);
        }
    return span;
}

// The connectedness method from a minimum spanning tree (Prim's algorithm,
// O(p^2)): the clusters at value v are the components of the tree's edges
// up to v, which is what joining every tie at v transitively gives. Any
// minimum spanning tree has those components, so ties may pick any edge.
// It reads the cells in place: nothing it changes.
Hierarchy connectedness(const std::vector<double>& cells, std::size_t n, bool proximity) {
    Levels levels(cells, n, proximity, "min");
    auto oriented = [&](std::size_t r, std::size_t c) { return proximity ? -cells[r * n + c] : cells[r * n + c]; };
    std::vector<std::tuple<double, int, int>> edges;
    // The objects not yet in the tree, with their nearest tree object.
    std::vector<int> left, from;
    std::vector<double> best;
    for (std::size_t y = 1; y < n; ++y) {
        left.push_back(static_cast<int>(y));
        from.push_back(0);
        best.push_back(oriented(y, 0));
    }
    while (!left.empty() && !interrupted()) {
        double m = best[0];
        for (double b : best) m = b < m ? b : m;
        std::size_t k = 0;
        while (best[k] != m) ++k;
        const int x = left[k];
        edges.emplace_back(best[k], std::min(x, from[k]), std::max(x, from[k]));
        left[k] = left.back();
        from[k] = from.back();
        best[k] = best.back();
        left.pop_back();
        from.pop_back();
        best.pop_back();
        const std::size_t ux = static_cast<std::size_t>(x);
        for (std::size_t t = 0; t < left.size(); ++t) {
            const std::size_t y = static_cast<std::size_t>(left[t]);
            const double r = y < ux ? oriented(ux, y) : oriented(y, ux);
            const bool nearer = r < best[t];
            best[t] = nearer ? r : best[t];
            from[t] = nearer ? x : from[t];
        }
    }
    std::sort(edges.begin(), edges.end());
    // A cluster's root is its slot, its smallest object, which is also the
    // slot a join keeps: uniting roots by the smaller one keeps it so.
    std::vector<int> objectRoot(n);
    for (std::size_t i = 0; i < n; ++i) objectRoot[i] = static_cast<int>(i);
    int clustersLeft = static_cast<int>(n);
    std::vector<int> groupOf(n, -1);
    std::vector<std::vector<int>> groups;
    std::vector<int> touched;
    for (std::size_t e = 0; e < edges.size();) {
        const double v = std::get<0>(edges[e]);
        std::size_t end = e;
        while (end < edges.size() && std::get<0>(edges[end]) == v) ++end;
        levels.startLevel(v);
        // The clusters (by slot) each edge at v connects, grouped.
        touched.clear();
        for (std::size_t k = e; k < end; ++k)
            for (int object : {std::get<1>(edges[k]), std::get<2>(edges[k])})
                touched.push_back(findRoot(objectRoot, object));
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (std::size_t k = e; k < end; ++k) {
            const int a = findRoot(objectRoot, std::get<1>(edges[k]));
            const int b = findRoot(objectRoot, std::get<2>(edges[k]));
            if (a != b) objectRoot[std::max(a, b)] = std::min(a, b);
        }
        const std::size_t count = groupByRoot(touched, objectRoot, groupOf, groups);
        for (std::size_t g = 0; g < count; ++g) {
            std::vector<int>& group = groups[g];
            if (group.size() < 2) continue;
            levels.join(group, nearestSpan(levels, group, v, oriented));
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

// How the diameter and the average methods merge two cells of the working
// triangle and read a pair's linkage from its cell. The diameter: the
// largest over the pairs.
struct Farthest {
    static double merge(double a, double b) { return std::max(a, b); }
    static double linkage(double c, double, double) { return c; }
};
// The average: the sum over the pairs, divided once by their number. The
// sums are exact when ExactMeans says so; otherwise they only decide where
// the exact means (ExactMeans) need to be summed.
struct Mean {
    static double merge(double a, double b) { return a + b; }
    static double linkage(double c, double sx, double sy) { return c / (sx * sy); }
};

// The generic agglomeration with a nearest neighbour kept for every
// cluster among the clusters in lower slots, its row of the triangle (as
// Muellner's generic algorithm does), so that every search reads cells side
// by side. A merged cluster's linkage to another is never below the least
// over its parts, so only the clusters whose nearest was merged search
// their row again.
//
// With exact, the triangle's linkages lie within exact->bound() of the
// exact ones: a linkage is taken as it is only where no other lies within
// twice that, and every value that decides a tie or is reported is exact.
// Without, the triangle's linkages are exact.
template <typename Link>
class Agglomeration {
public:
    Agglomeration(Triangle d, const ExactMeans* exact, const char* method, const std::vector<double>& cells,
                  std::size_t n, bool proximity)
        : d_m(std::move(d)),
          exact_m(exact),
          levels_m(cells, n, proximity, method),
          n_m(n),
          active_m(n),
          nearest_m(n, -1),
          parent_m(n),
          keptOf_m(n, -1),
          groupOf_m(n, -1),
          nearestValue_m(n, HUGE_VAL),
          size_m(n, 1.0),
          nearestExact_m(n, 0),
          atLevel_m(n, 0) {
        slack_m = exact ? 2 * exact->bound() : 0;
        unit_m = exact ? exact->unit() : 1;
        for (std::size_t i = 0; i < n; ++i) active_m[i] = static_cast<int>(i);
    }

    // steps: how far along progress the method begins.
    Hierarchy run(Progress& progress, std::size_t steps) {
        for (int x : active_m) findNearest(x);
        while (active_m.size() > 1 && progress.at(steps + n_m - active_m.size())) {
            const double v = levelValue();
            collectTies(v);
            levels_m.startLevel(v * unit_m);
            joinGroups(v);
            refresh();
            levels_m.endLevel(static_cast<int>(active_m.size()));
        }
        return levels_m.finish(active_m);
    }

private:
    double approximate(int x, int y) {
        return Link::linkage(d_m.at(static_cast<std::size_t>(x), static_cast<std::size_t>(y)), size_m[x], size_m[y]);
    }
    double exactly(int x, int y) {
        return exact_m ? exact_m->mean(levels_m.members(x), levels_m.members(y)) : approximate(x, y);
    }

    // The nearest of x below it: the first active cluster at the least
    // linkage (none for the lowest).
    void findNearest(int x) {
        const double* row = d_m.row(static_cast<std::size_t>(x));
        const double sx = size_m[x];
        double value = HUGE_VAL;
        int at = -1;
        near_m.clear();
        nearestExact_m[x] = 0;
        if (slack_m == 0) {
            for (int y : active_m) {
                if (y >= x) break;
                const double v = Link::linkage(row[y], sx, size_m[y]);
                if (v < value) {
                    value = v;
                    at = y;
                }
            }
            nearest_m[x] = at;
            nearestValue_m[x] = value;
            return;
        }
        for (int y : active_m) {
            if (y >= x) break;
            const double v = Link::linkage(row[y], sx, size_m[y]);
            if (v < value) {
                value = v;
                at = y;
            }
            if (v <= value + slack_m) near_m.push_back(y);
        }
        const double limit = value + slack_m;
        std::size_t close = 0;
        for (int y : near_m) close += Link::linkage(row[y], sx, size_m[y]) <= limit;
        if (close > 1) {
            // Candidates too close to tell apart: the first at the least
            // exact mean.
            value = HUGE_VAL;
            for (int y : near_m) {
                if (Link::linkage(row[y], sx, size_m[y]) > limit) continue;
                const double v = exactly(x, y);
                if (v < value) {
                    value = v;
                    at = y;
                }
            }
            nearestExact_m[x] = 1;
        }
        nearest_m[x] = at;
        nearestValue_m[x] = value;
    }

    // Whether the new cluster k in a lower slot than x is nearer to x than
    // x's nearest.
    void offer(int x, int k) {
        const double l = approximate(x, k);
        if (l > nearestValue_m[x] + slack_m) return;
        bool exact = false;
        if (l >= nearestValue_m[x] - slack_m && slack_m > 0) {
            if (!nearestExact_m[x]) {
                nearestValue_m[x] = exactly(x, nearest_m[x]);
                nearestExact_m[x] = 1;
            }
            const double e = exactly(x, k);
            if (!(e < nearestValue_m[x])) return;
            nearestValue_m[x] = e;
            exact = true;
        } else if (!(l < nearestValue_m[x])) {
            return;
        } else {
            nearestValue_m[x] = l;
        }
        nearest_m[x] = k;
        nearestExact_m[x] = exact;
    }

    // The least linkage between two clusters, exact.
    double levelValue() {
        double v = HUGE_VAL;
        for (int x : active_m) {
            const double w = nearestValue_m[x];
            if (w < v) v = w;
        }
        if (slack_m == 0) return v;
        const double limit = v + slack_m;
        v = HUGE_VAL;
        for (int x : active_m) {
            if (nearestValue_m[x] > limit) continue;
            if (!nearestExact_m[x]) {
                nearestValue_m[x] = exactly(x, nearest_m[x]);
                nearestExact_m[x] = 1;
            }
            v = std::min(v, nearestValue_m[x]);
        }
        return v;
    }

    // Every pair at v into tied_m, joined transitively in parent_m. The
    // higher cluster of such a pair has its nearest at v (exact, where
    // levelValue made it so); the lower is found in its row.
    void collectTies(double v) {
        tied_m.clear();
        auto mark = [&](int x) {
            if (atLevel_m[x]) return;
            atLevel_m[x] = 1;
            parent_m[x] = x;
            tied_m.push_back(x);
        };
        for (int x : active_m) {
            if (nearestValue_m[x] != v) continue;
            const double* row = d_m.row(static_cast<std::size_t>(x));
            const double sx = size_m[x];
            mark(x);
            for (int y : active_m) {
                if (y >= x) break;
                const double l = Link::linkage(row[y], sx, size_m[y]);
                if (slack_m == 0 ? l != v : (l < v - slack_m || l > v + slack_m || !tiedAt(x, y, v))) continue;
                mark(y);
                const int a = findRoot(parent_m, x), b = findRoot(parent_m, y);
                if (a != b) parent_m[std::max(a, b)] = std::min(a, b);
            }
        }
        // In slot order, so that the groups come in the order of their
        // smallest members.
        std::sort(tied_m.begin(), tied_m.end());
    }

    // Whether the exact linkage of x and y is v, x's nearest at v known.
    bool tiedAt(int x, int y, double v) { return y == nearest_m[x] || exactly(x, y) == v; }

    // The farthest linkage between two of a group's parts, exact.
    double spanOf(const std::vector<int>& group, double v) {
        double span = v;
        // Two parts are tied at v.
        if (group.size() == 2) return span;
        for (std::size_t a = 0; a < group.size(); ++a)
            for (std::size_t b = a + 1; b < group.size(); ++b) {
                const double l = approximate(group[a], group[b]);
                if (l > span - slack_m) span = std::max(span, slack_m == 0 ? l : exactly(group[a], group[b]));
            }
        return span;
    }

    // Joins each group of tied clusters into the slot of its first, the
    // cells of the new cluster merged from its parts'.
    void joinGroups(double v) {
        const std::size_t count = groupByRoot(tied_m, parent_m, groupOf_m, groups_m);
        kept_m.clear();
        for (std::size_t g = 0; g < count; ++g) {
            std::vector<int>& group = groups_m[g];
            if (group.size() < 2) continue;
            const double span = spanOf(group, v);
            const int keep = levels_m.join(group, span * unit_m);
            kept_m.push_back(keep);
            for (int s : group) keptOf_m[s] = keep;
            const std::size_t uk = static_cast<std::size_t>(keep);
            for (int s : group) {
                if (s == keep) continue;
                const std::size_t us = static_cast<std::size_t>(s);
                // The clusters still standing after this level but this
                // group: new clusters of earlier groups (their slot) and
                // those untouched.
                for (int y : active_m)
                    if (keptOf_m[y] < 0 || (keptOf_m[y] == y && y != keep)) {
                        const std::size_t uy = static_cast<std::size_t>(y);
                        double& to = d_m.at(uk, uy);
                        to = Link::merge(to, d_m.at(us, uy));
                    }
                size_m[keep] += size_m[s];
            }
        }
    }

    // Drops the clusters merged away and finds the nearest of each new
    // cluster and of each whose nearest was merged.
    void refresh() {
        active_m.erase(std::remove_if(active_m.begin(), active_m.end(),
                                      [&](int x) { return keptOf_m[x] >= 0 && keptOf_m[x] != x; }),
                       active_m.end());
        for (int x : active_m) {
            if (keptOf_m[x] == x || (nearest_m[x] >= 0 && keptOf_m[nearest_m[x]] >= 0)) {
                findNearest(x);
                continue;
            }
            // One of a new cluster's parts may have lain above x.
            for (int k : kept_m)
                if (k < x) offer(x, k);
        }
        for (int x : tied_m) {
            keptOf_m[x] = -1;
            atLevel_m[x] = 0;
        }
    }

    Triangle d_m;  // the pairs of clusters, by slot
    const ExactMeans* exact_m;
    Levels levels_m;
    std::size_t n_m;
    double slack_m = 0, unit_m = 1;
    std::vector<int> active_m, nearest_m, parent_m, keptOf_m, groupOf_m, tied_m, near_m, kept_m;
    std::vector<double> nearestValue_m, size_m;
    std::vector<char> nearestExact_m, atLevel_m;
    std::vector<std::vector<int>> groups_m;
};

Hierarchy diameterMethod(const std::vector<double>& cells, std::size_t n, bool proximity, Progress& progress,
                         std::size_t steps) {
    Agglomeration<Farthest> a(orientedData(n, cells, proximity, 1.0), nullptr, "max", cells, n, proximity);
    return a.run(progress, steps);
}

Hierarchy averageMethod(const std::vector<double>& cells, std::size_t n, bool proximity, Progress& progress,
                        std::size_t steps) {
    const ExactMeans means(cells, n, proximity);
    const ExactMeans* exact = means.doublesExact() ? nullptr : &means;
    Agglomeration<Mean> a(orientedData(n, cells, proximity, means.unit()), exact, "average", cells, n, proximity);
    return a.run(progress, steps);
}

// Runs first on a thread of its own while second runs here, or both here
// one after the other.
template <typename First, typename Second>
void alongside(bool threads, First first, Second second) {
    if (!threads) {
        first();
        second();
        return;
    }
    onThreads(2, [&](std::size_t t) {
        if (t == 1)
            first();
        else
            second();
    });
}

}  // namespace

ClusteringResult cluster(const SquareTable& table) {
    const int p = table.objects;
    const std::vector<double>& cells = table.cells;
    const bool proximity = table.proximity;
    ClusteringResult result;
    result.objects = p;
    result.proximity = proximity;
    result.names = table.names;
    result.separation = findSeparation(table);
    const std::size_t n = static_cast<std::size_t>(std::max(p, 0));
    // The connectedness method reads the cells in place; the other two,
    // one after the other, each change a half-matrix of their own: one at a
    // time is all the room they take.
    auto both = [&]() {
        Progress progress("Clustering: join", n > 0 ? 2 * (n - 1) : 0);
        result.average = averageMethod(cells, n, proximity, progress, 0);
        result.diameter = diameterMethod(cells, n, proximity, progress, n > 0 ? n - 1 : 0);
    };
    alongside(
        n >= parallelFrom_c, [&]() { result.connectedness = connectedness(cells, n, proximity); }, both);
    return result;
}

Hierarchy averageLinkage(const SquareTable& table) {
    const std::size_t n = static_cast<std::size_t>(std::max(table.objects, 0));
    Progress progress("Clustering: join", n > 0 ? n - 1 : 0);
    return averageMethod(table.cells, n, table.proximity, progress, 0);
}
