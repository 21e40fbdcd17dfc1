#include "analysis/clustering/cluster_levels.h"

#include <algorithm>
#include <cmath>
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

// The centred sums of the data (dx) against the cophenetic values
// (atPosition, already centred) over each row's pairs; with valuedOnly
// the pairs without a value are left out.
template <bool valuedOnly, typename Data, typename Row>
void centredSums(std::size_t n, Data dx, Row fillRow, const std::vector<int>& position,
                 const std::vector<double>& atPosition, double& sxx, double& syy, double& sxy) {
    for (std::size_t i = 1; i < n; ++i) {
        fillRow(i);
        for (std::size_t j = 0; j < i; ++j) {
            const double d = dx(i, j);
            if (valuedOnly && d != d) continue;
            const double dy = atPosition[position[j]];
            sxx += d * d;
            syy += dy * dy;
            sxy += d * dy;
        }
    }
}

// The least and largest of the cells x(i, j) below the diagonal that have
// a value, into lo and hi; how many have one.
template <typename Cell>
std::size_t rangeOfCells(std::size_t n, Cell x, double& lo, double& hi) {
    std::size_t valued = 0;
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double v = x(i, j);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            valued += v == v;
        }
    return valued;
}

// The sum of the cophenetic values over every pair of objects, each scaled
// by unit, from the pairs each cluster adds: those between its parts.
double copheneticSum(const std::vector<std::vector<int>>& children, const std::vector<double>& value, double unit) {
    double sum = 0;
    std::vector<double> size(children.size(), 0.0);
    for (std::size_t c = 1; c < children.size(); ++c) {
        double whole = 0, inParts = 0;
        for (int part : children[c]) {
            const double s = part > 0 ? 1.0 : size[-part];
            whole += s;
            inParts += s * s;
        }
        size[c] = whole;
        sum += value[c] * unit * ((whole * whole - inParts) / 2);
    }
    return sum;
}

}  // namespace

// The value at which two objects are first joined is the largest gap
// between them in leaf order, a gap being the value of the cluster that
// first holds both its neighbours. Two passes, so that the sums are of
// centred values: the means first (that of the cophenetic values from the
// pairs each cluster adds, or where pairs lack a value from a pass over
// those with one), then the centred sums, each row of the data read against
// the values from its object to every other. Both sides are first scaled by
// a power of two to at most 2, so that no sum of squares overflows near the
// end of the double range. Every pair with a value lies within one tree.
void Levels::copheneticCorrelation() {
    const std::size_t n = n_m;
    hierarchy_m.copheneticCorrelation = 0;
    hierarchy_m.copheneticDefined = false;
    if (n < 3 || value_m.size() < 2) return;
    // The pair i > j, read above the diagonal.
    auto x = [&](std::size_t i, std::size_t j) { return proximity_m ? -cells_m[j * n + i] : cells_m[j * n + i]; };
    double xLo = HUGE_VAL, xHi = -HUGE_VAL, yLo = value_m[1], yHi = yLo;
    const std::size_t valued = rangeOfCells(n, x, xLo, xHi);
    for (std::size_t c = 1; c < value_m.size(); ++c) {
        yLo = std::min(yLo, value_m[c]);
        yHi = std::max(yHi, value_m[c]);
    }
    if (!(xHi > xLo) || !(yHi > yLo)) return;
    const bool missing = valued < n * (n - 1) / 2;
    auto unitOf = [](double lo, double hi) {
        const double m = std::max(std::fabs(lo), std::fabs(hi));
        return m > 0 ? std::ldexp(1.0, -std::ilogb(m)) : 1.0;
    };
    const double xUnit = unitOf(xLo, xHi), yUnit = unitOf(yLo, yHi);
    const double pairs =
        missing ? static_cast<double>(valued) : static_cast<double>(n) * static_cast<double>(n - 1) / 2;

    double xSum = 0;
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double v = x(i, j);
            if (!missing || v == v) xSum += v * xUnit;
        }
    const double xMean = xSum / pairs;

    std::vector<int> position(n);
    for (std::size_t k = 0; k < n; ++k) position[hierarchy_m.leafOrder[k] - 1] = static_cast<int>(k);
    std::vector<int> first(children_m.size(), 0);  // leftmost position of each cluster
    std::vector<double> gap(n, 0.0);               // gap[k]: between positions k and k + 1
    auto leftmost = [&](int part) { return part > 0 ? position[part - 1] : first[-part]; };
    auto fillGaps = [&](double yMean) {
        for (std::size_t c = 1; c < children_m.size(); ++c) {
            int lo = leftmost(children_m[c][0]);
            for (int part : children_m[c]) lo = std::min(lo, leftmost(part));
            first[c] = lo;
            for (int part : children_m[c])
                if (leftmost(part) != lo) gap[leftmost(part) - 1] = value_m[c] * yUnit - yMean;
        }
    };
    std::vector<double> atPosition(n, 0.0);
    auto fillRow = [&](std::size_t i) {
        const int here = position[i];
        double m = -HUGE_VAL;
        for (int k = here + 1; k < static_cast<int>(n); ++k) atPosition[k] = m = std::max(m, gap[k - 1]);
        m = -HUGE_VAL;
        for (int k = here - 1; k >= 0; --k) atPosition[k] = m = std::max(m, gap[k]);
    };
    double yMean = 0;
    if (!missing) {
        yMean = copheneticSum(children_m, value_m, yUnit) / pairs;
    } else {
        fillGaps(0);
        double ySum = 0;
        for (std::size_t i = 1; i < n; ++i) {
            fillRow(i);
            for (std::size_t j = 0; j < i; ++j)
                if (x(i, j) == x(i, j)) ySum += atPosition[position[j]];
        }
        yMean = ySum / pairs;
    }
    fillGaps(yMean);
    double sxx = 0, syy = 0, sxy = 0;
    auto dx = [&](std::size_t i, std::size_t j) { return x(i, j) * xUnit - xMean; };
    if (missing)
        centredSums<true>(n, dx, fillRow, position, atPosition, sxx, syy, sxy);
    else
        centredSums<false>(n, dx, fillRow, position, atPosition, sxx, syy, sxy);
    if (!(sxx > 0 && syy > 0)) return;
    hierarchy_m.copheneticCorrelation = std::max(-1.0, std::min(1.0, sxy / std::sqrt(sxx * syy)));
    hierarchy_m.copheneticDefined = true;
}

}  // namespace clustering
