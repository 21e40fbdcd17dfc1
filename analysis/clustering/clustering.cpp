#include "analysis/clustering/clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

#include "analysis/clustering/agglomeration.h"
#include "analysis/clustering/cluster_levels.h"
#include "analysis/clustering/exact_mean.h"
#include "analysis/clustering/working_cells.h"
#include "base/disjoint_sets.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "base/thread_pool.h"

using namespace clustering;

namespace {

// From this many objects on the connectedness method runs on a thread of
// its own.
const std::size_t parallelFrom_c = 600;

// The average's sums where some pairs have no value: 0 for those, and
// beside them the count of pairs with one.
Triangle<PairCount> valuedCounts(std::size_t n, Triangle<double>& sums) {
    Triangle<PairCount> counts(n);
    for (std::size_t r = 1; r < n; ++r) {
        double* row = sums.row(r);
        PairCount* count = counts.row(r);
        for (std::size_t c = 0; c < r; ++c) {
            count[c] = row[c] == row[c];
            if (!count[c]) row[c] = 0;
        }
    }
    return counts;
}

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
            // Parts with no pair with a value between them are joined
            // only through a third.
            if (nearest != HUGE_VAL) span = std::max(span, nearest);
        }
    return span;
}

// The connectedness method from a minimum spanning tree (Prim's algorithm,
// O(p^2)): the clusters at value v are the components of the tree's edges
// up to v, which is what joining every tie at v transitively gives. Any
// minimum spanning tree has those components, so ties may pick any edge.
// A pair without a value is no edge: where no edge reaches the objects left,
// a new tree starts (a spanning forest). It reads the cells in place,
// above the diagonal only (the other methods work below it meanwhile).
Hierarchy connectedness(const std::vector<double>& cells, std::size_t n, bool proximity) {
    Levels levels(cells, n, proximity, "min");
    // The pair r > c.
    auto oriented = [&](std::size_t r, std::size_t c) { return proximity ? -cells[c * n + r] : cells[c * n + r]; };
    std::vector<std::tuple<double, int, int>> edges;
    // The objects not yet in the tree, with their nearest tree object.
    std::vector<int> left, from;
    std::vector<double> best;
    for (std::size_t y = 1; y < n; ++y) {
        left.push_back(static_cast<int>(y));
        from.push_back(0);
        const double d = oriented(y, 0);
        best.push_back(d == d ? d : HUGE_VAL);
    }
    while (!left.empty() && !interrupted()) {
        double m = best[0];
        for (double b : best) m = b < m ? b : m;
        std::size_t k = 0;
        while (best[k] != m) ++k;
        const int x = left[k];
        if (m != HUGE_VAL) edges.emplace_back(best[k], std::min(x, from[k]), std::max(x, from[k]));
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
                touched.push_back(rootOf(objectRoot, object));
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (std::size_t k = e; k < end; ++k) {
            const int a = rootOf(objectRoot, std::get<1>(edges[k]));
            const int b = rootOf(objectRoot, std::get<2>(edges[k]));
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
        if (rootOf(objectRoot, static_cast<int>(i)) == static_cast<int>(i)) roots.push_back(static_cast<int>(i));
    return levels.finish(roots);
}

template <typename Link>
Hierarchy agglomerate(Triangle<double> d, Triangle<PairCount> counts, const ExactMeans* exact, const char* method,
                      const std::vector<double>& cells, std::size_t n, bool proximity, Progress& progress,
                      std::size_t steps) {
    Agglomeration<Link> a(std::move(d), std::move(counts), exact, method, cells, n, proximity);
    return a.run(progress, steps);
}

// missing: some cell has no value (NaN).
Hierarchy diameterMethod(WorkingCells& work, std::size_t n, bool proximity, bool missing, Progress& progress,
                         std::size_t steps) {
    Triangle<double> d = work.triangle(proximity ? -1.0 : 1.0);
    const std::vector<double>& cells = work.cells();
    if (missing)
        return agglomerate<FarthestOverValued>(std::move(d), {}, nullptr, "max", cells, n, proximity, progress, steps);
    return agglomerate<Farthest>(std::move(d), {}, nullptr, "max", cells, n, proximity, progress, steps);
}

// missing is set when some cell has no value.
Hierarchy averageMethod(WorkingCells& work, std::size_t n, bool proximity, Progress& progress, std::size_t steps,
                        bool& missing) {
    const std::vector<double>& cells = work.cells();
    const ExactMeans means(cells, n, proximity);
    const ExactMeans* exact = means.doublesExact() ? nullptr : &means;
    missing = means.missing();
    // Oriented (smaller is more alike) and counted in the means' unit (a
    // power of two).
    Triangle<double> d = work.triangle((proximity ? -1.0 : 1.0) / means.unit());
    if (!missing) return agglomerate<Mean>(std::move(d), {}, exact, "average", cells, n, proximity, progress, steps);
    Triangle<PairCount> counts = valuedCounts(n, d);
    return agglomerate<MeanOverValued>(std::move(d), std::move(counts), exact, "average", cells, n, proximity, progress,
                                       steps);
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
    const bool proximity = table.proximity;
    ClusteringResult result;
    result.objects = p;
    result.proximity = proximity;
    result.names = table.names;
    result.separation = findSeparation(table);
    const std::size_t n = static_cast<std::size_t>(std::max(p, 0));
    // The connectedness method reads the cells in place; the other two,
    // one after the other, work in the same room below the diagonal.
    WorkingCells work(table.cells, table.cells.lent(), n);
    const std::vector<double>& cells = work.cells();
    auto both = [&]() {
        Progress progress("Clustering: join", n > 0 ? 2 * (n - 1) : 0);
        bool missing = false;
        result.average = averageMethod(work, n, proximity, progress, 0, missing);
        result.diameter = diameterMethod(work, n, proximity, missing, progress, n > 0 ? n - 1 : 0);
    };
    alongside(
        n >= parallelFrom_c, [&]() { result.connectedness = connectedness(cells, n, proximity); }, both);
    return result;
}

Hierarchy averageLinkage(const SquareTable& table) {
    const std::size_t n = static_cast<std::size_t>(std::max(table.objects, 0));
    WorkingCells work(table.cells, table.cells.lent(), n);
    Progress progress("Clustering: join", n > 0 ? n - 1 : 0);
    bool missing = false;
    return averageMethod(work, n, table.proximity, progress, 0, missing);
}

Hierarchy completeLinkage(const SquareTable& table) {
    const std::size_t n = static_cast<std::size_t>(std::max(table.objects, 0));
    const bool missing = std::any_of(table.cells.begin(), table.cells.end(), [](double v) { return std::isnan(v); });
    WorkingCells work(table.cells, table.cells.lent(), n);
    Progress progress("Clustering: join", n > 0 ? n - 1 : 0);
    return diameterMethod(work, n, table.proximity, missing, progress, 0);
}
