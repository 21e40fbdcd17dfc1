#include "analysis/scaling.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <utility>

#include "analysis/generator.h"
#include "text/interruption.h"
#include "text/progress.h"

namespace {

// The fit's fixed settings. The seed makes the random starts the same on
// every run and every machine.
const int randomStarts_c = 20;      // in two dimensions
const int otherRandomStarts_c = 4;  // in one and in three (beside the best plane)
const int maxThreads_c = 8;
// Below this many pairs a start takes less time than making a thread.
const std::size_t threadedPairs_c = 100;
const std::size_t workspaceBudget_c = std::size_t(1) << 30;
const int maxIterations_c = 1000;
const double tolerance_c = 1e-6;
const std::uint64_t seed_c = 0x6b6f72757665785full;

// The data as the fit sees them: one value per pair (r > c, pair index
// r(r-1)/2 + c), smaller meaning more alike, and the pairs in the order of
// their values with the blocks of tied values marked.
struct Data {
    int p = 0;
    std::size_t pairs = 0;
    std::vector<double> cell;   // in the matrix's own numbers
    std::vector<double> delta;  // oriented: smaller is more alike
    std::vector<std::size_t> order;
    std::vector<std::size_t> blockStart;  // starts of the tie blocks in order, then pairs
};

Data prepare(int p, const std::vector<double>& cells, bool proximity) {
    Data data;
    data.p = p;
    data.pairs = static_cast<std::size_t>(p) * (p - 1) / 2;
    data.cell.reserve(data.pairs);
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) data.cell.push_back(cells[static_cast<std::size_t>(r) * p + c]);
    data.delta = data.cell;
    if (proximity)
        for (double& v : data.delta) v = -v;
    data.order.resize(data.pairs);
    for (std::size_t k = 0; k < data.pairs; ++k) data.order[k] = k;
    std::stable_sort(data.order.begin(), data.order.end(),
                     [&](std::size_t a, std::size_t b) { return data.delta[a] < data.delta[b]; });
    for (std::size_t t = 0; t < data.pairs; ++t)
        if (t == 0 || data.delta[data.order[t]] != data.delta[data.order[t - 1]]) data.blockStart.push_back(t);
    data.blockStart.push_back(data.pairs);
    return data;
}

// One pair of objects during a fit: its current distance and its objects.
// The fit keeps the pairs in data order, each tie block sorted by distance,
// so that every pass over them is sequential.
struct Pair {
    double d;
    int a, b;
};

bool nearer(const Pair& x, const Pair& y) { return x.d < y.d; }

template <int Dims>
void distancesOf(std::vector<Pair>& pairs, const std::vector<double>& points) {
    for (Pair& q : pairs) {
        const double* u = &points[static_cast<std::size_t>(q.a) * Dims];
        const double* v = &points[static_cast<std::size_t>(q.b) * Dims];
        double s = 0;
        for (int e = 0; e < Dims; ++e) s += (u[e] - v[e]) * (u[e] - v[e]);
        q.d = std::sqrt(s);
    }
}

void distances(int dims, std::vector<Pair>& pairs, const std::vector<double>& points) {
    if (dims == 1)
        distancesOf<1>(pairs, points);
    else if (dims == 2)
        distancesOf<2>(pairs, points);
    else
        distancesOf<3>(pairs, points);
}

// Puts each tie block in the order of the current distances: the primary
// treatment of ties lets tied data take any order. Late in a fit the order
// barely changes, so a block is first mended by insertion, and sorted
// outright only when that would move too much.
void sortBlocks(const Data& data, std::vector<Pair>& pairs) {
    for (std::size_t k = 0; k + 1 < data.blockStart.size(); ++k) {
        Pair* s = pairs.data() + data.blockStart[k];
        Pair* e = pairs.data() + data.blockStart[k + 1];
        std::size_t budget = 4 * static_cast<std::size_t>(e - s) + 16;
        Pair* sortedUpTo = s + 1;
        for (; sortedUpTo < e; ++sortedUpTo) {
            if (sortedUpTo->d >= (sortedUpTo - 1)->d) continue;
            const Pair moving = *sortedUpTo;
            Pair* hole = sortedUpTo;
            while (hole > s && (hole - 1)->d > moving.d && budget > 0) {
                *hole = *(hole - 1);
                --hole;
                --budget;
            }
            *hole = moving;
            if (budget == 0) break;
        }
        if (sortedUpTo < e) std::sort(s, e, nearer);
    }
}

// The working state of one fit, reused from start to start.
struct Pool {
    double sum;
    std::size_t length;
};

struct Workspace {
    std::vector<Pair> pairs;
    std::vector<double> fitted, next;
    std::vector<Pool> pools;
    double fittedSquares = 0;  // the sum of the squared fitted values
};

// Kruskal's monotone regression (pool adjacent violators) of the distances
// in their present order, into w.fitted (position by position); returns
// stress-1.
double monotoneRegression(Workspace& w) {
    w.pools.resize(w.pairs.size());
    Pool* top = w.pools.data();  // one past the last pool
    for (const Pair& q : w.pairs) {
        Pool pool{q.d, 1};
        // Merge while the pool before has a mean no smaller than this one.
        while (top != w.pools.data() &&
               (top - 1)->sum * static_cast<double>(pool.length) >= pool.sum * static_cast<double>((top - 1)->length)) {
            --top;
            pool.sum += top->sum;
            pool.length += top->length;
        }
        *top++ = pool;
    }
    double residual = 0, total = 0, squares = 0;
    std::size_t t = 0;
    for (const Pool* pool = w.pools.data(); pool != top; ++pool) {
        const double mean = pool->sum / static_cast<double>(pool->length);
        for (std::size_t n = 0; n < pool->length; ++n, ++t) {
            const double d = w.pairs[t].d;
            w.fitted[t] = mean;
            residual += (d - mean) * (d - mean);
            total += d * d;
            squares += mean * mean;
        }
    }
    w.fittedSquares = squares;
    return total > 0 ? std::sqrt(residual / total) : 0.0;
}

// The pairs in data order, for a fresh start.
void resetPairs(const Data& data, Workspace& w) {
    w.pairs.resize(data.pairs);
    w.fitted.assign(data.pairs, 0.0);
    for (std::size_t t = 0; t < data.pairs; ++t) {
        const std::size_t k = data.order[t];
        // Pair k is (r, c) with k = r(r-1)/2 + c.
        std::size_t r = static_cast<std::size_t>((1 + std::sqrt(1.0 + 8.0 * static_cast<double>(k))) / 2);
        while (r * (r - 1) / 2 > k) --r;
        while ((r + 1) * r / 2 <= k) ++r;
        w.pairs[t] = {0.0, static_cast<int>(r), static_cast<int>(k - r * (r - 1) / 2)};
    }
}

struct Fit {
    std::vector<double> points;
    double stress = 0;
    int iterations = 0;
};

// Stress-1 of points, with the tie blocks of w.pairs sorted by distance and
// w.fitted the regression.
double evaluate(const Data& data, int dims, const std::vector<double>& points, Workspace& w) {
    distances(dims, w.pairs, points);
    sortBlocks(data, w.pairs);
    return monotoneRegression(w);
}

// One Guttman transform: next = B(points) points / p, with the fitted values
// scaled by norm.
template <int Dims>
void guttman(const Workspace& w, double norm, int p, const std::vector<double>& points, std::vector<double>& next) {
    next.assign(points.size(), 0.0);
    for (std::size_t t = 0; t < w.pairs.size(); ++t) {
        const Pair& q = w.pairs[t];
        if (q.d <= 0) continue;
        const double ratio = norm * w.fitted[t] / q.d;
        double* na = &next[static_cast<std::size_t>(q.a) * Dims];
        double* nb = &next[static_cast<std::size_t>(q.b) * Dims];
        const double* pa = &points[static_cast<std::size_t>(q.a) * Dims];
        const double* pb = &points[static_cast<std::size_t>(q.b) * Dims];
        for (int e = 0; e < Dims; ++e) {
            const double step = ratio * (pa[e] - pb[e]);
            na[e] += step;
            nb[e] -= step;
        }
    }
    for (double& v : next) v /= p;
}

// SMACOF from one start: each iteration fits the monotone regression to the
// current distances, scales it to a fixed sum of squares and moves the
// points by one Guttman transform.
Fit smacof(const Data& data, int dims, std::vector<double> points, Workspace& w) {
    resetPairs(data, w);
    Fit fit;
    double current = evaluate(data, dims, points, w);
    fit.points = points;
    fit.stress = current;
    for (;;) {
        if (current <= 0 || fit.iterations >= maxIterations_c || interrupted()) break;
        if (w.fittedSquares <= 0) break;
        const double norm = std::sqrt(static_cast<double>(data.pairs) / w.fittedSquares);
        if (dims == 1)
            guttman<1>(w, norm, data.p, points, w.next);
        else if (dims == 2)
            guttman<2>(w, norm, data.p, points, w.next);
        else
            guttman<3>(w, norm, data.p, points, w.next);
        points.swap(w.next);
        const double next = evaluate(data, dims, points, w);
        ++fit.iterations;
        // Stress-1 may rise for a step while the transform reorders the
        // points (it does in one dimension); the best configuration seen is
        // kept, and the fit ends once a step gains less than the tolerance.
        const double gain = current - next;
        current = next;
        if (next < fit.stress) {
            fit.stress = next;
            fit.points = points;
        }
        if (gain >= 0 && gain < tolerance_c) break;
    }
    return fit;
}

// The classical (Torgerson) start in up to three dimensions, on the ranks of
// the data so that only their order counts: the leading eigenvectors of the
// doubly centred squared ranks, by orthogonal iteration. Column k of the
// result (points[i * 3 + k]) is dimension k + 1.
std::vector<double> classicalStart(const Data& data) {
    const int p = data.p;
    const std::size_t n = static_cast<std::size_t>(p);
    std::vector<double> rank(data.pairs);
    for (std::size_t b = 0; b + 1 < data.blockStart.size(); ++b) {
        const std::size_t s = data.blockStart[b], e = data.blockStart[b + 1];
        const double mid = 0.5 * static_cast<double>(s + e + 1);
        for (std::size_t t = s; t < e; ++t) rank[data.order[t]] = mid;
    }
    std::vector<double> b(n * n, 0.0);
    std::size_t k = 0;
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c, ++k) b[r * n + c] = b[c * n + r] = -0.5 * rank[k] * rank[k];
    std::vector<double> rowMean(n, 0.0);
    double grand = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) rowMean[i] += b[i * n + j];
        grand += rowMean[i];
        rowMean[i] /= p;
    }
    grand /= static_cast<double>(n) * n;
    double shift = 0;  // makes every eigenvalue positive and keeps their order
    for (std::size_t i = 0; i < n; ++i) {
        double row = 0;
        for (std::size_t j = 0; j < n; ++j) {
            b[i * n + j] = b[i * n + j] - rowMean[i] - rowMean[j] + grand;
            row += std::fabs(b[i * n + j]);
        }
        shift = std::max(shift, row);
    }
    const int dims = 3;
    std::vector<double> v(n * dims), w(n * dims);
    Generator generator(seed_c ^ 0x7a11ull);
    for (double& x : v) x = generator.symmetric();
    std::vector<double> lambda(dims, 0.0);
    for (int iteration = 0; iteration < 300; ++iteration) {
        for (std::size_t i = 0; i < n; ++i)
            for (int e = 0; e < dims; ++e) {
                double s = shift * v[i * dims + e];
                for (std::size_t j = 0; j < n; ++j) s += b[i * n + j] * v[j * dims + e];
                w[i * dims + e] = s;
            }
        double change = 0;
        for (int e = 0; e < dims; ++e) {
            for (int f = 0; f < e; ++f) {
                double dot = 0;
                for (std::size_t i = 0; i < n; ++i) dot += w[i * dims + e] * w[i * dims + f];
                for (std::size_t i = 0; i < n; ++i) w[i * dims + e] -= dot * w[i * dims + f];
            }
            double length = 0;
            for (std::size_t i = 0; i < n; ++i) length += w[i * dims + e] * w[i * dims + e];
            length = std::sqrt(length);
            lambda[e] = length - shift;
            double dot = 0;
            for (std::size_t i = 0; i < n; ++i) {
                w[i * dims + e] = length > 0 ? w[i * dims + e] / length : 0.0;
                dot += w[i * dims + e] * v[i * dims + e];
            }
            change = std::max(change, 1 - std::fabs(dot));
        }
        v.swap(w);
        if ((iteration > 0 && change < 1e-12) || interrupted()) break;
    }
    std::vector<double> points(n * dims);
    for (std::size_t i = 0; i < n; ++i)
        for (int e = 0; e < dims; ++e) points[i * dims + e] = v[i * dims + e] * std::sqrt(std::max(lambda[e], 1e-6));
    return points;
}

// The first dims columns of a start made for three dimensions.
std::vector<double> columns(const std::vector<double>& start, int p, int dims) {
    std::vector<double> points(static_cast<std::size_t>(p) * dims);
    for (int i = 0; i < p; ++i)
        for (int e = 0; e < dims; ++e) points[static_cast<std::size_t>(i) * dims + e] = start[i * 3 + e];
    return points;
}

struct Best {
    Fit fit;
    int start = 0;
    int totalIterations = 0;
};

// The best of the given starts, fitted side by side on up to
// maxThreads_c threads; each start is fitted alone, so the outcome does not
// depend on how many threads there are.
Best bestFit(const Data& data, int dims, const std::vector<std::vector<double>>& starts) {
    std::vector<Fit> fits(starts.size());
    // A workspace holds about 40 bytes a pair; the threads share a budget.
    const std::size_t byMemory =
        std::max<std::size_t>(1, workspaceBudget_c / (40 * std::max<std::size_t>(1, data.pairs)));
    const std::size_t threads =
        data.pairs < threadedPairs_c
            ? 1
            : std::min<std::size_t>({starts.size(), static_cast<std::size_t>(maxThreads_c), byMemory,
                                     std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<std::size_t> nextStart(0);
    Progress progress("Scaling in " + std::to_string(dims) + " dimensions: start", starts.size(), "", "best stress-1");
    auto worker = [&]() {
        Workspace w;
        for (std::size_t s; (s = nextStart.fetch_add(1)) < starts.size();) {
            fits[s] = smacof(data, dims, starts[s], w);
            progress.step(fits[s].stress);
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    Best best;
    for (std::size_t s = 0; s < fits.size(); ++s) {
        best.totalIterations += fits[s].iterations;
        if (s == 0 || fits[s].stress < best.fit.stress) {
            best.fit = std::move(fits[s]);
            best.start = static_cast<int>(s);
        }
    }
    return best;
}

// The classical start in dims dimensions and then count random ones.
std::vector<std::vector<double>> startsFor(const Data& data, int dims, const std::vector<double>& classical,
                                           int count) {
    std::vector<std::vector<double>> starts;
    starts.push_back(columns(classical, data.p, dims));
    Generator generator(seed_c + static_cast<std::uint64_t>(dims));
    for (int k = 0; k < count; ++k) {
        std::vector<double> points(static_cast<std::size_t>(data.p) * dims);
        for (double& x : points) x = generator.symmetric();
        starts.push_back(std::move(points));
    }
    return starts;
}

// Centres the configuration, turns it to its principal axes (x along the
// larger spread, each axis pointing so that its most distant object lies on
// the positive side), centres each axis on the middle of its range and
// scales both by one factor so that the larger range is -1 to 1.
void normalise(std::vector<double>& points, int p, std::vector<double>& x, std::vector<double>& y) {
    double mx = 0, my = 0;
    for (int i = 0; i < p; ++i) {
        mx += points[2 * i];
        my += points[2 * i + 1];
    }
    mx /= p;
    my /= p;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < p; ++i) {
        const double a = points[2 * i] - mx, b = points[2 * i + 1] - my;
        sxx += a * a;
        syy += b * b;
        sxy += a * b;
    }
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    const double cs = std::cos(angle), sn = std::sin(angle);
    x.assign(p, 0.0);
    y.assign(p, 0.0);
    for (int i = 0; i < p; ++i) {
        const double a = points[2 * i] - mx, b = points[2 * i + 1] - my;
        x[i] = cs * a + sn * b;
        y[i] = -sn * a + cs * b;
    }
    auto orient = [p](std::vector<double>& axis) {
        int far = 0;
        for (int i = 1; i < p; ++i)
            if (std::fabs(axis[i]) > std::fabs(axis[far])) far = i;
        if (axis[far] < 0)
            for (double& v : axis) v = -v;
    };
    orient(x);
    orient(y);
    auto range = [](std::vector<double>& axis) {
        const auto mm = std::minmax_element(axis.begin(), axis.end());
        const double lo = *mm.first, hi = *mm.second, middle = 0.5 * (lo + hi);
        for (double& v : axis) v -= middle;
        return hi - lo;
    };
    const double larger = std::max(range(x), range(y));
    if (larger > 0) {
        for (double& v : x) v = v * 2 / larger;
        for (double& v : y) v = v * 2 / larger;
    }
    for (double& v : x)
        if (v == 0) v = 0;  // no negative zero in the output
    for (double& v : y)
        if (v == 0) v = 0;
}

}  // namespace

ScalingResult scale(const SquareTable& table) {
    const int p = table.objects;
    const std::vector<double>& cells = table.cells;
    const bool proximity = table.proximity;
    ScalingResult result;
    result.objects = p;
    result.proximity = proximity;
    result.names = table.names;
    if (p < 3) {
        // One or two objects fit any configuration exactly.
        result.x.assign(p, 0.0);
        result.y.assign(p, 0.0);
        if (p == 2) {
            result.x[0] = -1;
            result.x[1] = 1;
            result.shepard.push_back({cells[2], 2.0, 2.0});
        }
        result.starts = 1;
        return result;
    }
    const Data data = prepare(p, cells, proximity);
    const std::vector<double> classical = classicalStart(data);
    Best two = bestFit(data, 2, startsFor(data, 2, classical, randomStarts_c));
    result.stress1d = bestFit(data, 1, startsFor(data, 1, classical, otherRandomStarts_c)).fit.stress;
    // In three dimensions the best plane, lifted by the classical third
    // axis, is a start too.
    std::vector<std::vector<double>> starts3 = startsFor(data, 3, classical, otherRandomStarts_c);
    std::vector<double> lifted(3 * static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        lifted[3 * i] = two.fit.points[2 * i];
        lifted[3 * i + 1] = two.fit.points[2 * i + 1];
        lifted[3 * i + 2] = classical[3 * i + 2];
    }
    starts3.push_back(std::move(lifted));
    result.stress3d = bestFit(data, 3, starts3).fit.stress;
    Workspace w;
    result.iterations = two.fit.iterations;
    result.totalIterations = two.totalIterations;
    result.starts = randomStarts_c + 1;
    result.bestStart = two.start;

    normalise(two.fit.points, p, result.x, result.y);
    std::vector<double> points(2 * static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        points[2 * i] = result.x[i];
        points[2 * i + 1] = result.y[i];
    }
    resetPairs(data, w);
    result.stress = evaluate(data, 2, points, w);
    // Guttman's rank images: the distances in the order of the data.
    std::vector<double> sorted(data.pairs);
    for (std::size_t t = 0; t < data.pairs; ++t) sorted[t] = w.pairs[t].d;
    std::sort(sorted.begin(), sorted.end());
    double cross = 0, squares = 0;
    for (std::size_t t = 0; t < data.pairs; ++t) {
        cross += w.pairs[t].d * sorted[t];
        squares += sorted[t] * sorted[t];
    }
    const double mu = squares > 0 ? cross / squares : 1.0;
    result.alienation = std::sqrt(std::max(0.0, 1 - mu * mu));
    result.shepard.reserve(data.pairs);
    for (std::size_t t = 0; t < data.pairs; ++t) {
        const Pair& q = w.pairs[t];
        const std::size_t k = static_cast<std::size_t>(q.a) * (q.a - 1) / 2 + q.b;
        result.shepard.push_back({data.cell[k], q.d, w.fitted[t]});
    }
    return result;
}

const char* readingText(bool proximity) {
    return proximity ? "proximities (larger means more alike)" : "dissimilarities (smaller means more alike)";
}
