#include "analysis/clustering/cluster_levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "base/disjoint_sets.h"

namespace clustering {

std::size_t groupByRoot(const std::vector<int>& slots, std::vector<int>& parent, std::vector<int>& groupOf,
                        std::vector<std::vector<int>>& groups) {
    std::size_t count = 0;
    for (int x : slots) {
        const int root = rootOf(parent, x);
        if (groupOf[root] < 0) {
            groupOf[root] = static_cast<int>(count);
            if (groups.size() <= count) groups.emplace_back();
            groups[count].assign(1, root);
            ++count;
        }
        if (x != root) groups[groupOf[root]].push_back(x);
    }
    for (int x : slots) groupOf[rootOf(parent, x)] = -1;
    return count;
}

Levels::Levels(const std::vector<double>& cells, std::size_t n, bool proximity, const char* method)
    : cells_m(cells), n_m(n), proximity_m(proximity), children_m(1), value_m(1, 0.0), levelOf_m(1, 0) {
    hierarchy_m.method = method;
    for (std::size_t i = 0; i < n; ++i) {
        members_m.push_back({static_cast<int>(i)});
        label_m.push_back(static_cast<int>(i) + 1);
    }
}

void Levels::startLevel(double v) {
    ClusterLevel level;
    level.value = proximity_m ? -v : v;
    hierarchy_m.levels.push_back(level);
    v_m = v;
}

int Levels::join(std::vector<int>& slots, double span) {
    // A cluster's slot is its smallest member, so slot order is the order
    // of smallest members.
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
    levelOf_m.push_back(hierarchy_m.levels.size() - 1);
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

void Levels::setValue(int label, double v) {
    ClusterLevel& level = hierarchy_m.levels[levelOf_m[static_cast<std::size_t>(label)]];
    level.value = proximity_m ? -v : v;
    level.formed.front().span = level.value;
    value_m[static_cast<std::size_t>(label)] = v;
}

void Levels::order(const std::vector<int>& roots) {
    // Depth first, parts in order of their smallest member, so that every
    // cluster is a run of leaves.
    std::vector<int> ordered(roots);
    std::sort(ordered.begin(), ordered.end());
    if (ordered.size() > 1)
        for (int slot : ordered) hierarchy_m.apart.push_back(label_m[slot]);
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
}

Hierarchy Levels::finish() {
    copheneticCorrelation();
    return std::move(hierarchy_m);
}

namespace {

// The leaf order as ranges of positions: each object's position, each
// cluster's first position and the one past its last, and the parent of
// each object and cluster (0 for a root).
struct TreeRanges {
    std::vector<int> position, parentOfObject, first, end, parent;
};

TreeRanges rangesOf(const std::vector<std::vector<int>>& children, const std::vector<int>& leafOrder) {
    const std::size_t n = leafOrder.size();
    TreeRanges t;
    t.position.resize(n);
    t.parentOfObject.assign(n, 0);
    t.first.assign(children.size(), 0);
    t.end.assign(children.size(), 0);
    t.parent.assign(children.size(), 0);
    for (std::size_t k = 0; k < n; ++k) t.position[leafOrder[k] - 1] = static_cast<int>(k);
    for (std::size_t c = 1; c < children.size(); ++c) {
        int lo = static_cast<int>(n), hi = 0;
        for (int part : children[c]) {
            const int from = part > 0 ? t.position[part - 1] : t.first[-part];
            lo = std::min(lo, from);
            hi = std::max(hi, part > 0 ? from + 1 : t.end[-part]);
            (part > 0 ? t.parentOfObject[part - 1] : t.parent[-part]) = static_cast<int>(c);
        }
        t.first[c] = lo;
        t.end[c] = hi;
    }
    return t;
}

// The objects from some row on, in leaf order, and before each position
// how many of them lie: a row reads the objects of a range of positions
// that may lie above it, the others being read from their own rows. Kept
// again as the rows pass, so that few of those read lie below the row (a
// branch the processor mispredicts).
class ObjectsAbove {
public:
    explicit ObjectsAbove(const std::vector<int>& leafOrder) : leafOrder_m(leafOrder), before_m(leafOrder.size() + 1) {}

    void from(int a) {
        const std::size_t n = leafOrder_m.size(), left = n - static_cast<std::size_t>(a);
        if (kept_m && left * 32 >= objects_m.size() * 31) return;
        kept_m = true;
        objects_m.clear();
        for (std::size_t k = 0; k < n; ++k) {
            before_m[k] = static_cast<int>(objects_m.size());
            if (leafOrder_m[k] - 1 >= a) objects_m.push_back(leafOrder_m[k] - 1);
        }
        before_m[n] = static_cast<int>(objects_m.size());
    }
    const int* objects() const { return objects_m.data(); }
    // The index in objects() of the first object at or after a position.
    std::size_t at(int position) const { return static_cast<std::size_t>(before_m[position]); }

private:
    const std::vector<int>& leafOrder_m;
    std::vector<int> objects_m, before_m;
    bool kept_m = false;
};

// Two cells as the compiler's vectors, and their bits.
typedef double Pair __attribute__((vector_size(16)));
typedef long long PairBits __attribute__((vector_size(16)));

// One row's cells in [from, to): the range of those with a value into lo
// and hi, their sum, scaled, and their number. Six at a time in three
// pairs, so that the additions overlap and every sum stays in a register.
void rowRange(const double* row, std::size_t from, std::size_t to, double scale, double& lo, double& hi, double& sum,
              double& valued) {
    const int lanes = 3;
    const Pair zero = {};
    Pair l[lanes], h[lanes], s[lanes];
    PairBits c[lanes];
    for (int k = 0; k < lanes; ++k) {
        l[k] = zero + lo;
        h[k] = zero + hi;
        s[k] = zero;
        c[k] = PairBits{};
    }
    std::size_t j = from;
    for (; j + 2 * lanes <= to; j += 2 * lanes)
        for (int k = 0; k < lanes; ++k) {
            Pair v;
            std::memcpy(&v, row + j + 2 * k, sizeof v);
            const PairBits has = v == v;
            l[k] = v < l[k] ? v : l[k];
            h[k] = v > h[k] ? v : h[k];
            s[k] += (Pair)((PairBits)(v * scale) & has);
            c[k] -= has;
        }
    sum = valued = 0;
    for (; j < to; ++j) {
        const double v = row[j];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v == v ? v * scale : 0.0;
        valued += v == v ? 1.0 : 0.0;
    }
    for (int k = 0; k < lanes; ++k)
        for (int e = 0; e < 2; ++e) {
            lo = std::min(lo, l[k][e]);
            hi = std::max(hi, h[k][e]);
            sum += s[k][e];
            valued += static_cast<double>(c[k][e]);
        }
}

// What the pairs of one row that one fusion first joins add up: their
// cells with a value less the row's shift, the squares of those and how
// many there are; and how many objects were taken.
struct Run {
    double sum = 0, squares = 0, count = 0;
    std::size_t taken = 0;
};

// Adds the cells (a, b) for the objects b > a among objects[from, to) to
// run, each scaled and less shift, and appends those b to taken. A cell
// below the row is never read: a + 1 stands in for it, and counts nothing.
template <bool missing, bool scaled>
void sumRun(const double* row, const int* objects, std::size_t from, std::size_t to, int a, double scale, double shift,
            int* taken, Run& run) {
    double s[4] = {0, 0, 0, 0}, q[4] = {0, 0, 0, 0}, c[4] = {0, 0, 0, 0};
    std::size_t m = run.taken;
    auto add = [&](std::size_t k, int lane) {
        const int b = objects[k];
        const bool above = b > a;
        taken[m] = b;
        m += above;
        const double x = scaled ? row[above ? b : a + 1] * scale : row[above ? b : a + 1];
        const bool counted = above && (!missing || x == x);
        const double d = counted ? x - shift : 0.0;
        s[lane] += d;
        q[lane] += d * d;
        if (missing) c[lane] += counted ? 1.0 : 0.0;
    };
    std::size_t k = from;
    for (; k + 4 <= to; k += 4)
        for (int lane = 0; lane < 4; ++lane) add(k + static_cast<std::size_t>(lane), lane);
    for (; k < to; ++k) add(k, 0);
    run.sum += (s[0] + s[1]) + (s[2] + s[3]);
    run.squares += (q[0] + q[1]) + (q[2] + q[3]);
    run.count += missing ? (c[0] + c[1]) + (c[2] + c[3]) : static_cast<double>(m - run.taken);
    run.taken = m;
}

}  // namespace

// Each row is read twice, side by side and then in leaf order: first for
// its mean, the row's shift, so that the sums of squares are of values
// near 0, then the pairs that each fusion above its object first joins, a
// run of positions on either side of the part that holds it. The rows'
// sums are then pooled (Chan, Golub and LeVeque), their means less the
// shift of the first row.
void Levels::walkPairs(RunVisit visit, void* context, double scale) {
    const std::size_t n = n_m, labels = children_m.size();
    DataSums& d = data_m;
    d = DataSums();
    d.done = true;
    d.scale = scale;
    d.count.assign(labels, 0.0);
    d.sum.assign(labels, 0.0);
    d.shifts.assign(labels, 0.0);
    const TreeRanges tree = rangesOf(children_m, hierarchy_m.leafOrder);
    ObjectsAbove above(hierarchy_m.leafOrder);
    std::vector<int> taken(n);
    bool first = true;
    for (std::size_t a = 0; a + 1 < n; ++a) {
        const double* row = &cells_m[a * n];
        double rowSum = 0, valued = 0;
        rowRange(row, a + 1, n, scale, d.lo, d.hi, rowSum, valued);
        if (valued == 0) continue;
        const double shift = rowSum / valued;
        if (first) d.shift = shift;
        first = false;
        const bool missing = valued < static_cast<double>(n - 1 - a);
        auto sum = missing ? (scale != 1 ? sumRun<true, true> : sumRun<true, false>)
                           : (scale != 1 ? sumRun<false, true> : sumRun<false, false>);
        above.from(static_cast<int>(a));
        // The next row is fetched as this one is read, a line for every
        // eight cells, so that its first pass finds it in the cache.
        const char* ahead = reinterpret_cast<const char*>(row + n + a + 2);
        const char* aheadEnd = reinterpret_cast<const char*>(row + 2 * n);
        auto sumRange = [&](std::size_t from, std::size_t to, Run& run) {
            for (std::size_t k = from; k < to; k += 256) {
                const std::size_t end = std::min(to, k + 256);
                sum(row, above.objects(), k, end, static_cast<int>(a), scale, shift, taken.data(), run);
                for (std::size_t line = 0; line <= (end - k) / 8 && ahead < aheadEnd; ++line, ahead += 64)
                    __builtin_prefetch(ahead);
            }
        };
        Run whole;
        int lo = tree.position[a], hi = lo + 1;
        for (int f = tree.parentOfObject[a]; f != 0; f = tree.parent[static_cast<std::size_t>(f)]) {
            const std::size_t uf = static_cast<std::size_t>(f);
            Run run;
            sumRange(above.at(tree.first[uf]), above.at(lo), run);
            sumRange(above.at(hi), above.at(tree.end[uf]), run);
            lo = tree.first[uf];
            hi = tree.end[uf];
            if (run.taken == 0) continue;
            d.count[uf] += run.count;
            d.sum[uf] += run.sum;
            d.shifts[uf] += run.count * (shift - d.shift);
            whole.sum += run.sum;
            whole.squares += run.squares;
            whole.count += run.count;
            if (visit) visit(context, a, f, taken.data(), run.taken);
        }
        if (whole.count == 0) continue;
        const double mean = whole.sum / whole.count, total = d.pairs + whole.count;
        const double delta = (shift - d.shift) + mean - d.mean;
        d.mean += delta * (whole.count / total);
        d.squares += (whole.squares - whole.sum * mean) + delta * delta * (d.pairs * whole.count / total);
        d.pairs = total;
    }
}

// Where the cells are far from 1 in magnitude their squares could overflow
// or fall below the normal range: then the sums again, scaled by a power
// of two, visiting nothing.
void Levels::sumPairs(RunVisit visit, void* context) {
    walkPairs(visit, context, 1.0);
    const double m = std::max(std::fabs(data_m.lo), std::fabs(data_m.hi));
    if (std::isfinite(m) && m > 0 && (m > 0x1p300 || m < 0x1p-300))
        walkPairs(nullptr, nullptr, std::ldexp(1.0, -std::ilogb(m)));
}

// From the sums of the data over the pairs each fusion first joins:
// with n_f such pairs at value h_f, their data summing to S_f, the
// cophenetic side's mean and squares are sum n_f h_f / N and
// sum n_f (h_f - mean)^2, the products sum (h_f - mean)(S_f - n_f xmean).
// The values are scaled by a power of two to at most 2, so that no sum of
// squares overflows near the end of the double range. Every pair with a
// value lies within one tree.
void Levels::copheneticCorrelation() {
    const std::size_t n = n_m;
    hierarchy_m.copheneticCorrelation = 0;
    hierarchy_m.copheneticDefined = false;
    if (n < 3 || value_m.size() < 2) return;
    if (!data_m.done) sumPairs(nullptr, nullptr);
    const DataSums& d = data_m;
    double yLo = value_m[1], yHi = yLo;
    for (std::size_t c = 1; c < value_m.size(); ++c) {
        yLo = std::min(yLo, value_m[c]);
        yHi = std::max(yHi, value_m[c]);
    }
    if (!(d.hi > d.lo) || !(yHi > yLo) || !std::isfinite(d.lo) || !std::isfinite(d.hi)) return;
    const double m = std::max(std::fabs(yLo), std::fabs(yHi));
    const double yUnit = m > 0 ? std::ldexp(1.0, -std::ilogb(m)) : 1.0;
    double rough = 0, off = 0;
    for (std::size_t c = 1; c < value_m.size(); ++c) rough += d.count[c] * (value_m[c] * yUnit);
    rough /= d.pairs;
    for (std::size_t c = 1; c < value_m.size(); ++c) off += d.count[c] * (value_m[c] * yUnit - rough);
    // Both sides centred at their means rounded to doubles, as two passes
    // over the pairs would centre them: where the data span a few units in
    // their last place, that rounding is most of their spread.
    const double yMean = rough + off / d.pairs, xMean = d.shift + d.mean;
    const double yOff = (rough - yMean) + off / d.pairs, xOff = (d.shift - xMean) + d.mean;
    double syy = 0, sxy = 0;
    for (std::size_t c = 1; c < value_m.size(); ++c) {
        const double dy = value_m[c] * yUnit - yMean;
        syy += d.count[c] * dy * dy;
        sxy += dy * (d.sum[c] + d.shifts[c] - d.count[c] * d.mean);
    }
    sxy += d.pairs * xOff * yOff;
    const double sxx = d.squares + d.pairs * xOff * xOff;
    if (!(sxx > 0 && syy > 0)) return;
    // The cells were read as they are: for proximities the oriented data
    // are their negatives.
    const double r = (proximity_m ? -sxy : sxy) / (std::sqrt(sxx) * std::sqrt(syy));
    hierarchy_m.copheneticCorrelation = std::max(-1.0, std::min(1.0, r));
    hierarchy_m.copheneticDefined = true;
}

}  // namespace clustering
