#ifndef KORUVEX_ANALYSIS_CLUSTERING_AGGLOMERATION_H
#define KORUVEX_ANALYSIS_CLUSTERING_AGGLOMERATION_H

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/clustering/cluster_levels.h"
#include "analysis/clustering/exact_mean.h"
#include "base/disjoint_sets.h"
#include "base/huge_pages.h"
#include "base/progress.h"

namespace clustering {

// The cells below the diagonal of a p x p matrix, row by row: (r, c) for
// r > c at the start of row r plus c. A row's own cells lie side by side;
// those of a column are one per later row. Packed, the rows follow one
// another in half the room of the whole matrix, left unset for their maker
// to fill in one pass; as a view, they are the lower half of a p x p matrix
// held elsewhere (row r at r * p), whose upper half it never touches.
template <typename T>
class Triangle {
public:
    Triangle() = default;
    explicit Triangle(std::size_t n) : start_m(n), own_m(new T[n < 2 ? 0 : n * (n - 1) / 2]), cells_m(own_m.get()) {
        // Its columns are walked at every level.
        adviseHugePages(cells_m, (n < 2 ? 0 : n * (n - 1) / 2) * sizeof(T));
        for (std::size_t r = 0; r < n; ++r) start_m[r] = r > 0 ? r * (r - 1) / 2 : 0;
    }
    // The lower half of the n x n cells, in place; they must outlive it.
    static Triangle lowerHalfOf(T* cells, std::size_t n) {
        Triangle t;
        t.start_m.resize(n);
        for (std::size_t r = 0; r < n; ++r) t.start_m[r] = r * n;
        t.cells_m = cells;
        return t;
    }
    T* row(std::size_t r) { return cells_m + start_m[r]; }
    // Any pair a != b.
    T& at(std::size_t a, std::size_t b) { return a > b ? cells_m[start_m[a] + b] : cells_m[start_m[b] + a]; }

private:
    std::vector<std::size_t> start_m;
    std::unique_ptr<T[]> own_m;
    T* cells_m = nullptr;
};

// How many pairs with a value a cell of the working triangle holds, where
// some pairs have none.
typedef std::uint32_t PairCount;

// How the diameter and the average methods merge two cells of the working
// triangle and read a pair's linkage from its cell. A row is first screened
// by keys, cell * factor of the column's cluster (a product, not a
// division, and NaN for a slot no longer in use), which lie within
// keyError relative and keyFloor absolute of the linkage times the row's
// keyScale; only the cells the screen lets through are read as linkages.
// The diameter: the largest over the pairs.
struct Farthest {
    static const bool counted = false, keyed = true;
    static constexpr double keyError = 0, keyFloor = 0;
    static double merge(double a, double b) { return std::max(a, b); }
    static double linkage(double c, double, double) { return c; }
    static double factor(double) { return 1; }
    static double keyScale(double) { return 1; }
};
// The diameter where a cell may have no value (NaN): the largest of those
// with one.
struct FarthestOverValued : Farthest {
    static double merge(double a, double b) { return b > a || a != a ? b : a; }
};
// The average: the sum over the pairs, divided once by their number. The
// sums are exact when ExactMeans says so; otherwise they only decide where
// the exact means (ExactMeans) need to be summed. A key, the sum times the
// reciprocal of the column's size, is off by a few roundings of the sum
// over the column's size: keyError is generous.
struct Mean {
    static const bool counted = false, keyed = true;
    static constexpr double keyError = 64 * (DBL_EPSILON / 2), keyFloor = 64 * DBL_MIN;
    static double merge(double a, double b) { return a + b; }
    static double linkage(double c, double sx, double sy) { return c / (sx * sy); }
    static double factor(double size) { return 1 / size; }
    static double keyScale(double size) { return size; }
};
// The average where some pairs have no value: a cell's sum is over those
// with one and divided by their count, kept beside it (0 / 0 for none).
// Each cell has a count of its own, so no key screens its row.
struct MeanOverValued {
    static const bool counted = true, keyed = false;
    static double merge(double a, double b) { return a + b; }
    static double linkage(double c, PairCount count) { return c / count; }
};

// The generic agglomeration with a nearest neighbour kept for every
// cluster among the clusters in lower slots, its row of the triangle (as
// Muellner's generic algorithm does), so that every search reads cells side
// by side. A merged cluster's linkage to another is never below the least
// over its parts, so only the clusters whose nearest was merged search
// their row again. A linkage without a value (NaN) is never the nearest;
// where no cluster has a nearest, what is left stays apart.
//
// With exact, the triangle's linkages lie within exact->bound() of the
// exact ones: a linkage is taken as it is only where no other lies within
// twice that, and every value that decides a tie or is reported is exact.
// Without, the triangle's linkages are exact.
template <typename Link>
class Agglomeration {
public:
    // counts: with Link::counted, how many pairs with a value each cell of d
    // sums.
    Agglomeration(Triangle<double> d, Triangle<PairCount> counts, const ExactMeans* exact, const char* method,
                  const std::vector<double>& cells, std::size_t n, bool proximity)
        : d_m(std::move(d)),
          counts_m(std::move(counts)),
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
          factor_m(n, 1.0),
          nearestExact_m(n, 0),
          atLevel_m(n, 0),
          isolated_m(n, 0) {
        slack_m = exact ? 2 * exact->bound() : 0;
        unit_m = exact ? exact->unit() : 1;
        for (std::size_t i = 0; i < n; ++i) active_m[i] = static_cast<int>(i);
        blockLeast_m.assign((n + block_c - 1) / block_c, HUGE_VAL);
        blockChanged_m.assign(blockLeast_m.size(), 1);
    }

    // steps: how far along progress the method begins.
    Hierarchy run(Progress& progress, std::size_t steps) {
        for (int x : active_m) findNearest(x);
        while (active_m.size() > 1 && progress.at(steps + n_m - active_m.size())) {
            bool later = false;
            const double v = levelValue(later);
            if (v == HUGE_VAL) break;
            collectTies(v);
            levels_m.startLevel(v * unit_m);
            joinGroups(v);
            if (later) later_m.push_back(levels_m.lastLabel());
            refresh();
            levels_m.endLevel(static_cast<int>(active_m.size()));
        }
        levels_m.order(active_m);
        valuesLater();
        return levels_m.finish();
    }

private:
    // Reads the linkages of x to the clusters below it, row by row.
    class RowOf {
    public:
        RowOf(Agglomeration& a, int x)
            : row_m(a.d_m.row(static_cast<std::size_t>(x))),
              counts_m(Link::counted ? a.counts_m.row(static_cast<std::size_t>(x)) : nullptr),
              size_m(a.size_m.data()),
              sx_m(a.size_m[x]) {}
        double operator()(int y) const {
            if constexpr (Link::counted)
                return Link::linkage(row_m[y], counts_m[y]);
            else
                return Link::linkage(row_m[y], sx_m, size_m[y]);
        }

    private:
        const double* row_m;
        const PairCount* counts_m;
        const double* size_m;
        double sx_m;
    };

    double approximate(int x, int y) { return RowOf(*this, std::max(x, y))(std::min(x, y)); }
    double exactly(int x, int y) {
        return exact_m ? exact_m->mean(levels_m.members(x), levels_m.members(y)) : approximate(x, y);
    }

    // Calls visit(y), in ascending order, for each active y below x whose
    // key lies in [lo, hi] widened by the keys' error at magnitude.
    template <typename Visit>
    void eachKeyed(int x, double lo, double hi, double magnitude, Visit visit) {
        const double* row = d_m.row(static_cast<std::size_t>(x));
        const double* factor = factor_m.data();
        const double error = Link::keyError * magnitude + Link::keyFloor;
        double from = lo - error, to = hi + error;
        if (!(from > -HUGE_VAL)) from = -HUGE_VAL;
        if (!(to < HUGE_VAL)) to = HUGE_VAL;
        for (int y = 0; y < x; ++y) {
            const double key = row[y] * factor[y];
            if (key >= from && key <= to) visit(y);
        }
    }

    // Calls visit(y), in ascending order, for each active y below x that
    // may lie within slack of x's least linkage: every one, or those the
    // keys let through (least: the least key of x's row).
    template <typename Visit>
    void eachNear(int x, double least, Visit visit) {
        if constexpr (Link::keyed) {
            const double scale = Link::keyScale(size_m[x]);
            eachKeyed(x, -HUGE_VAL, least + slack_m * scale, std::fabs(least) + slack_m * scale, visit);
        } else {
            for (int y : active_m) {
                if (y >= x) break;
                visit(y);
            }
        }
    }

    // The same for each active y below x that may lie within width of v.
    template <typename Visit>
    void eachAround(int x, double v, double width, Visit visit) {
        if constexpr (Link::keyed) {
            const double scale = Link::keyScale(size_m[x]);
            eachKeyed(x, (v - width) * scale, (v + width) * scale, (std::fabs(v) + width) * scale, visit);
        } else {
            for (int y : active_m) {
                if (y >= x) break;
                visit(y);
            }
        }
    }

    // The two least keys of x's row in one pass, and the first slot at the
    // least (-1 for none).
    void twoLeastKeys(int x, double& least, double& second, int& at) {
        const double* row = d_m.row(static_cast<std::size_t>(x));
        const double* factor = factor_m.data();
        least = second = HUGE_VAL;
        at = -1;
        for (int y = 0; y < x; ++y) {
            const double key = row[y] * factor[y];
            if (!(key < second)) continue;
            if (key < least) {
                second = least;
                least = key;
                at = y;
            } else {
                second = key;
            }
        }
    }

    // Where the keys show that the least of x's row lies farther than the
    // slack from every other linkage, its nearest without a second look at
    // the row (as findNearest would find it); false where they do not.
    // isolated_m[x] then tells whether every other lies farther than twice
    // the slack, so that levelValue and collectTies need not read the row.
    // least: the least key of the row, either way.
    bool nearestByKeys(int x, double& least) {
        double second = 0;
        int at = -1;
        twoLeastKeys(x, least, second, at);
        if (at < 0) return false;
        const double window = slack_m * Link::keyScale(size_m[x]);
        // The bound eachKeyed widens its range by.
        const double error = Link::keyError * (std::fabs(least) + window) + Link::keyFloor;
        if (!(second > least + window + error)) return false;
        const double wide = 2 * window, wideError = 2 * (Link::keyError * (std::fabs(least) + wide) + Link::keyFloor);
        isolated_m[x] = second > least + wide + wideError;
        nearestExact_m[x] = 0;
        nearest_m[x] = at;
        setNearestValue(x, RowOf(*this, x)(at));
        return true;
    }

    // The nearest of x below it: the first active cluster at the least
    // linkage (none for the lowest).
    void findNearest(int x) {
        isolated_m[x] = 0;
        double least = HUGE_VAL;
        if constexpr (Link::keyed)
            if (nearestByKeys(x, least)) return;
        const RowOf link(*this, x);
        double value = HUGE_VAL;
        int at = -1;
        near_m.clear();
        nearestExact_m[x] = 0;
        if (slack_m == 0) {
            eachNear(x, least, [&](int y) {
                const double v = link(y);
                if (v < value) {
                    value = v;
                    at = y;
                }
            });
            nearest_m[x] = at;
            setNearestValue(x, value);
            return;
        }
        eachNear(x, least, [&](int y) {
            const double v = link(y);
            if (v < value) {
                value = v;
                at = y;
            }
            if (v <= value + slack_m) near_m.push_back(y);
        });
        const double limit = value + slack_m;
        std::size_t close = 0;
        for (int y : near_m) close += link(y) <= limit;
        if (close > 1) {
            // Candidates too close to tell apart: the first at the least
            // exact mean.
            value = HUGE_VAL;
            for (int y : near_m) {
                if (link(y) > limit) continue;
                const double v = exactly(x, y);
                if (v < value) {
                    value = v;
                    at = y;
                }
            }
            nearestExact_m[x] = 1;
        }
        nearest_m[x] = at;
        setNearestValue(x, value);
    }

    // Whether the new cluster k in a lower slot than x is nearer to x than
    // x's nearest.
    void offer(int x, int k) {
        const double l = approximate(x, k);
        if (l <= nearestValue_m[x] + 2 * slack_m) isolated_m[x] = 0;
        if (!(l <= nearestValue_m[x] + slack_m)) return;
        bool exact = false;
        if (l >= nearestValue_m[x] - slack_m && slack_m > 0) {
            if (!nearestExact_m[x]) {
                setNearestValue(x, exactly(x, nearest_m[x]));
                nearestExact_m[x] = 1;
            }
            const double e = exactly(x, k);
            if (!(e < nearestValue_m[x])) return;
            setNearestValue(x, e);
            exact = true;
        } else if (!(l < nearestValue_m[x])) {
            return;
        } else {
            setNearestValue(x, l);
        }
        nearest_m[x] = k;
        nearestExact_m[x] = exact;
    }

    // The least linkage between two clusters, exact; HUGE_VAL where no two
    // have a pair with a value. Where one pair lies nearer than any other
    // could, its linkage is left as it is, later set true, and the exact
    // one is summed with the others' after the last level (valuesLater).
    double levelValue(bool& later) {
        updateBlocks();
        double v = HUGE_VAL;
        for (double w : blockLeast_m) v = w < v ? w : v;
        if (slack_m == 0 || v == HUGE_VAL) return v;
        const double limit = v + slack_m;
        std::size_t close = 0;
        int only = -1;
        eachAtMost(limit, [&](int x) {
            ++close;
            only = x;
        });
        if (close == 1 && !nearestExact_m[only] && (isolated_m[only] || alone(only))) {
            later = true;
            return v;
        }
        v = HUGE_VAL;
        eachAtMost(limit, [&](int x) {
            if (!nearestExact_m[x]) {
                setNearestValue(x, exactly(x, nearest_m[x]));
                nearestExact_m[x] = 1;
            }
            v = std::min(v, nearestValue_m[x]);
        });
        return v;
    }

    // Each slot's nearest linkage changes through this, so that the least
    // of each block of slots is brought up to date only where one changed.
    void setNearestValue(int x, double v) {
        nearestValue_m[x] = v;
        blockChanged_m[static_cast<std::size_t>(x) / block_c] = 1;
    }
    void updateBlocks() {
        for (std::size_t b = 0; b < blockLeast_m.size(); ++b) {
            if (!blockChanged_m[b]) continue;
            double least = HUGE_VAL;
            for (std::size_t x = b * block_c; x < std::min(n_m, (b + 1) * block_c); ++x)
                least = nearestValue_m[x] < least ? nearestValue_m[x] : least;
            blockLeast_m[b] = least;
            blockChanged_m[b] = 0;
        }
    }
    // Calls visit(x), in ascending order, for each slot whose nearest
    // linkage is at most limit (a slot no longer used has none), after
    // updateBlocks.
    template <typename Visit>
    void eachAtMost(double limit, Visit visit) {
        for (std::size_t b = 0; b < blockLeast_m.size(); ++b) {
            if (!(blockLeast_m[b] <= limit)) continue;
            for (std::size_t x = b * block_c; x < std::min(n_m, (b + 1) * block_c); ++x)
                if (nearestValue_m[x] <= limit) visit(static_cast<int>(x));
        }
    }

    // Whether no cluster below x but its nearest lies within twice the
    // slack of x's nearest linkage, and so within the slack of the exact one.
    bool alone(int x) {
        const RowOf link(*this, x);
        const double v = nearestValue_m[x];
        bool alone = true;
        eachAround(x, v, 2 * slack_m, [&](int y) {
            const double l = link(y);
            if (y != nearest_m[x] && l >= v - 2 * slack_m && l <= v + 2 * slack_m) alone = false;
        });
        return alone;
    }

    // The exact linkages of the fusions levelValue left, summed over the
    // cells in the one pass over the pairs that also gathers the cophenetic
    // correlation's sums, each pair of objects in the fusion that first
    // holds it.
    void valuesLater() {
        if (later_m.empty()) return;
        std::vector<int> slotOf(static_cast<std::size_t>(levels_m.lastLabel()) + 1, -1);
        for (std::size_t k = 0; k < later_m.size(); ++k)
            slotOf[static_cast<std::size_t>(later_m[k])] = static_cast<int>(k);
        std::vector<FixedSum> sums(later_m.size(), 0);
        std::vector<std::uint64_t> counts(later_m.size(), 0);
        levels_m.eachPairRun([&](std::size_t a, int label, const int* objects, std::size_t count) {
            const int to = slotOf[static_cast<std::size_t>(label)];
            if (to >= 0)
                exact_m->addCells(a, objects, count, sums[static_cast<std::size_t>(to)],
                                  counts[static_cast<std::size_t>(to)]);
        });
        for (std::size_t k = 0; k < later_m.size(); ++k)
            levels_m.setValue(later_m[k], exact_m->meanOf(sums[k], counts[k]) * unit_m);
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
        auto unite = [&](int x, int y) {
            const int a = rootOf(parent_m, x), b = rootOf(parent_m, y);
            if (a != b) parent_m[std::max(a, b)] = std::min(a, b);
        };
        eachAtMost(v, [&](int x) {
            if (nearestValue_m[x] != v) return;
            mark(x);
            if (isolated_m[x]) {
                // Its nearest is the only one of its row within the slack.
                mark(nearest_m[x]);
                unite(x, nearest_m[x]);
                return;
            }
            const RowOf link(*this, x);
            eachAround(x, v, slack_m, [&](int y) {
                const double l = link(y);
                if (slack_m == 0 ? l != v : (!(l >= v - slack_m && l <= v + slack_m) || !tiedAt(x, y, v))) return;
                mark(y);
                unite(x, y);
            });
        });
        // In slot order, so that the groups come in the order of their
        // smallest members.
        std::sort(tied_m.begin(), tied_m.end());
    }

    // Whether the exact linkage of x and y is v, x's nearest at v known.
    bool tiedAt(int x, int y, double v) { return y == nearest_m[x] || exactly(x, y) == v; }

    // The farthest linkage between two of a group's parts, exact; pairs of
    // parts without a value between them have none.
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

    // Merges the cells of slot s into those of slot k < s towards every
    // cluster still standing after this level but k's group: new clusters
    // of earlier groups (their slot) and those untouched. Below k both lie
    // in rows k and s; between, k's in a column; above s, both in one row,
    // read a few rows ahead.
    template <typename T, typename Merge>
    void mergeCells(Triangle<T>& t, std::size_t k, std::size_t s, Merge merge) {
        const int keep = static_cast<int>(k);
        auto standing = [&](int y) { return keptOf_m[y] < 0 || (keptOf_m[y] == y && y != keep); };
        T* rowK = t.row(k);
        T* rowS = t.row(s);
        const std::size_t size = active_m.size();
        std::size_t i = 0;
        for (; i < size && static_cast<std::size_t>(active_m[i]) < k; ++i)
            if (standing(active_m[i])) merge(rowK[active_m[i]], rowS[active_m[i]]);
        for (; i < size && static_cast<std::size_t>(active_m[i]) < s; ++i)
            if (standing(active_m[i])) merge(t.row(static_cast<std::size_t>(active_m[i]))[k], rowS[active_m[i]]);
        const std::size_t ahead = 8;
        for (; i < size; ++i) {
            if (i + ahead < size) {
                const T* later = t.row(static_cast<std::size_t>(active_m[i + ahead]));
                __builtin_prefetch(later + k, 1);
                __builtin_prefetch(later + s, 1);
            }
            if (!standing(active_m[i])) continue;
            T* row = t.row(static_cast<std::size_t>(active_m[i]));
            merge(row[k], row[s]);
        }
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
                mergeCells(d_m, uk, us, [](double& to, double from) { to = Link::merge(to, from); });
                if constexpr (Link::counted)
                    mergeCells(counts_m, uk, us, [](PairCount& to, PairCount from) { to += from; });
                size_m[keep] += size_m[s];
            }
            if constexpr (Link::keyed) factor_m[uk] = Link::factor(size_m[keep]);
        }
    }

    // Drops the clusters merged away and finds the nearest of each new
    // cluster and of each whose nearest was merged.
    void refresh() {
        active_m.erase(std::remove_if(active_m.begin(), active_m.end(),
                                      [&](int x) {
                                          const bool gone = keptOf_m[x] >= 0 && keptOf_m[x] != x;
                                          if (!gone) return false;
                                          factor_m[static_cast<std::size_t>(x)] = std::nan("");
                                          setNearestValue(x, HUGE_VAL);
                                          return true;
                                      }),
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

    Triangle<double> d_m;  // the pairs of clusters, by slot
    Triangle<PairCount> counts_m;
    const ExactMeans* exact_m;
    Levels levels_m;
    std::size_t n_m;
    double slack_m = 0, unit_m = 1;
    std::vector<int> active_m, nearest_m, parent_m, keptOf_m, groupOf_m, tied_m, near_m, kept_m;
    static const std::size_t block_c = 64;
    std::vector<double> blockLeast_m;  // the least nearest linkage of each block of slots
    std::vector<char> blockChanged_m;
    std::vector<int> later_m;  // the labels of the fusions whose values valuesLater sets
    std::vector<double> nearestValue_m, size_m;
    std::vector<double> factor_m;  // the keys' factor of each slot, NaN once unused
    std::vector<char> nearestExact_m, atLevel_m;
    // Whether no other cluster of a slot's row lies within twice the slack
    // of its nearest; 0 where not known.
    std::vector<char> isolated_m;
    std::vector<std::vector<int>> groups_m;
};

}  // namespace clustering

#endif
