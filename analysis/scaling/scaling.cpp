#include "analysis/scaling/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

#include "base/interruption.h"
#include "base/progress.h"
#include "base/random_generator.h"
#include "base/thread_pool.h"

namespace {

// The fit's fixed settings. The seed makes the random starts the same on
// every run and every machine.
const int randomStarts_c = 20;      // in two dimensions
const int otherRandomStarts_c = 4;  // in one and in three (beside the best plane)
const int permutedFits_c = 10;
const int maxThreads_c = 8;
// Below this many pairs a start takes less time than making a thread.
const std::size_t threadedPairs_c = 100;
// Below this many objects a product of the classical start takes less time
// than making threads.
const std::size_t classicalThreadedRows_c = 400;
const std::size_t workspaceBudget_c = std::size_t(640) << 20;
const int maxIterations_c = 1000;
const double tolerance_c = 1e-6;
// Beyond a small study every start runs this many iterations; only the
// best few go on, as a start this far behind has never been seen to catch
// up.
const int screenIterations_c = 15;
// In two dimensions: random starts on a line of objects crawl into valleys
// some percent apart, and 8 find the lowest where 4 may not; beyond
// largeStudyPairs_c each start costs so much that 4 go on.
const std::size_t keptStarts_c = 8;
const std::size_t largeKeptStarts_c = 4;
const std::size_t largeStudyPairs_c = 200000;
const std::size_t otherKeptStarts_c = 2;
const std::size_t smallStudyPairs_c = 2000;
// The fits in one and three dimensions give a figure beside the map; beyond
// a small study they stop at this share of stress-1 before their polish.
const double figureTolerance_c = 1e-3;
const double relaxation_c = 1.9;
// The winner is polished until a step gains less than this share of its
// stress (or to the iteration cap).
const double polishTolerance_c = 1e-9;
// A fit of permuted data ends once a step gains less than this share of
// its stress. It shows the level chance reaches, not its last decimals:
// beyond a small study such a fit would crawl on for hundreds of steps that
// gain another 0.5-5% of stress, costing more than the fit of the data.
const double smallPermutedTolerance_c = 1e-4;
const double permutedTolerance_c = 1e-3;
const std::uint64_t seed_c = 0x6b6f72757665785full;

// One pair of objects during a fit: its current distance and its objects.
// The fit keeps the pairs in data order, each tie block sorted by distance,
// so that every pass over them is sequential.
struct Pair {
    double d;
    int a, b;
};

bool nearer(const Pair& x, const Pair& y) { return x.d < y.d; }

// The data as the fit sees them: the pairs in the order of their values,
// most alike first, and the blocks of tied values marked. Only this order
// is ever read, so any finite values scale alike.
struct Data {
    int p = 0;
    std::size_t pairs = 0;
    std::vector<Pair> initial;            // in data order, distances 0
    std::vector<std::size_t> blockStart;  // starts of the tie blocks in order, then pairs
    std::size_t largestBlock = 0;
};

Data prepare(const SquareTable& table) {
    const int p = table.objects;
    Data data;
    data.p = p;
    data.pairs = static_cast<std::size_t>(p) * (p - 1) / 2;
    std::vector<double> delta;  // oriented: smaller is more alike
    delta.reserve(data.pairs);
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) delta.push_back(table.proximity ? -table.at(r, c) : table.at(r, c));
    std::vector<std::size_t> order(data.pairs);
    for (std::size_t k = 0; k < data.pairs; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return delta[a] < delta[b]; });
    data.initial.resize(data.pairs);
    for (std::size_t t = 0; t < data.pairs; ++t) {
        const std::size_t k = order[t];
        // Pair k is (r, c) with k = r(r-1)/2 + c.
        std::size_t r = static_cast<std::size_t>((1 + std::sqrt(1.0 + 8.0 * static_cast<double>(k))) / 2);
        while (r * (r - 1) / 2 > k) --r;
        while ((r + 1) * r / 2 <= k) ++r;
        data.initial[t] = {0.0, static_cast<int>(r), static_cast<int>(k - r * (r - 1) / 2)};
        if (t == 0 || delta[k] != delta[order[t - 1]]) data.blockStart.push_back(t);
    }
    data.blockStart.push_back(data.pairs);
    for (std::size_t b = 0; b + 1 < data.blockStart.size(); ++b)
        data.largestBlock = std::max(data.largestBlock, data.blockStart[b + 1] - data.blockStart[b]);
    return data;
}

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

// The working state of one fit, reused from start to start.
struct Pool {
    double sum;
    double length;  // a count, kept as a double for the comparisons
};

struct Workspace {
    std::vector<Pair> pairs;
    std::vector<Pool> pools;  // of the last regression, from pools.data() to top
    Pool* top = nullptr;
    std::vector<double> next;
    std::vector<Pair> spill;  // a bucket sort's copy of one block
    std::vector<std::uint32_t> buckets;
    double fittedSquares = 0;  // the sum of the squared fitted values
    // Set when the caller has dealt the pairs itself (a fit of permuted
    // data): the next fit starts from them instead of the data's order.
    bool dealt = false;
};

// Sorts one block by distance in linear expected time: the pairs are dealt
// into buckets by distance, and an insertion sort mends each bucket.
void bucketSort(Pair* s, Pair* e, Workspace& w) {
    const std::size_t n = static_cast<std::size_t>(e - s);
    double lo = s->d, hi = s->d;
    for (const Pair* q = s; q != e; ++q) {
        lo = std::min(lo, q->d);
        hi = std::max(hi, q->d);
    }
    if (!(hi > lo)) return;
    const std::size_t count = n / 2 + 1;
    const double perUnit = static_cast<double>(count - 1) / (hi - lo);
    auto bucketOf = [&](double d) { return std::min(count - 1, static_cast<std::size_t>((d - lo) * perUnit)); };
    w.buckets.assign(count + 1, 0);
    for (const Pair* q = s; q != e; ++q) ++w.buckets[bucketOf(q->d) + 1];
    for (std::size_t b = 1; b <= count; ++b) w.buckets[b] += w.buckets[b - 1];
    w.spill.resize(n);
    for (const Pair* q = s; q != e; ++q) w.spill[w.buckets[bucketOf(q->d)]++] = *q;
    // Buckets are ordered, so only neighbours within one bucket can be out
    // of order.
    for (std::size_t t = 0; t < n; ++t) {
        const Pair moving = w.spill[t];
        std::size_t hole = t;
        while (hole > 0 && w.spill[hole - 1].d > moving.d) {
            w.spill[hole] = w.spill[hole - 1];
            --hole;
        }
        w.spill[hole] = moving;
    }
    std::copy(w.spill.begin(), w.spill.end(), s);
}

// Puts each tie block in the order of the current distances: the primary
// treatment of ties lets tied data take any order. Late in a fit the order
// barely changes, so a block is first mended by insertion, and sorted
// outright only when that would move too much.
void sortBlocks(const Data& data, Workspace& w) {
    for (std::size_t k = 0; k + 1 < data.blockStart.size(); ++k) {
        Pair* s = w.pairs.data() + data.blockStart[k];
        Pair* e = w.pairs.data() + data.blockStart[k + 1];
        std::size_t budget = static_cast<std::size_t>(e - s) + 16;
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
        if (sortedUpTo >= e) continue;
        if (e - s < 256)
            std::sort(s, e, nearer);
        else
            bucketSort(s, e, w);
    }
}

// Puts pool on the stack [bottom, top), merging it first with every pool
// before it whose mean is no smaller; returns the new top.
Pool* pushPool(Pool* const bottom, Pool* top, Pool pool) {
    while (top != bottom && (top - 1)->sum * pool.length >= pool.sum * (top - 1)->length) {
        --top;
        pool.sum += top->sum;
        pool.length += top->length;
    }
    *top = pool;
    return top + 1;
}

// Ends a regression whose pools stop at top and whose distances square to
// total: stress-1. Within a pool the squared residuals sum to the squared
// distances less length times the squared mean.
double closePools(Workspace& w, Pool* top, double total) {
    w.top = top;
    double squares = 0;
    for (const Pool* pool = w.pools.data(); pool != top; ++pool) squares += pool->sum * pool->sum / pool->length;
    w.fittedSquares = squares;
    return total > 0 ? std::sqrt(std::max(0.0, total - squares) / total) : 0.0;
}

// Kruskal's monotone regression (pool adjacent violators) of the distances
// in their present order, into w's pools; returns stress-1 from the sums of
// the pools (exactStress() takes it the long way).
double monotoneRegression(Workspace& w) {
    w.pools.resize(w.pairs.size());
    Pool* const bottom = w.pools.data();
    Pool* top = bottom;  // one past the last pool
    double total = 0;
    for (const Pair& q : w.pairs) {
        Pool pool{q.d, 1};
        total += q.d * q.d;
        top = pushPool(bottom, top, pool);
    }
    return closePools(w, top, total);
}

// The fitted value of every pair in data order, from the last regression.
std::vector<double> fittedValues(const Workspace& w) {
    std::vector<double> fitted;
    fitted.reserve(w.pairs.size());
    for (const Pool* pool = w.pools.data(); pool != w.top; ++pool)
        fitted.insert(fitted.end(), static_cast<std::size_t>(pool->length), pool->sum / pool->length);
    return fitted;
}

// The monotone regression with the secondary treatment of ties: tied data
// get one fitted value, so each tie block is pooled whole and nothing is
// sorted. Its stress-1 is never below the primary one.
double blockRegression(const Data& data, Workspace& w) {
    w.pools.resize(data.blockStart.size());
    Pool* const bottom = w.pools.data();
    Pool* top = bottom;
    double total = 0;
    for (std::size_t k = 0; k + 1 < data.blockStart.size(); ++k) {
        Pool pool{0, static_cast<double>(data.blockStart[k + 1] - data.blockStart[k])};
        for (std::size_t t = data.blockStart[k]; t < data.blockStart[k + 1]; ++t) {
            pool.sum += w.pairs[t].d;
            total += w.pairs[t].d * w.pairs[t].d;
        }
        top = pushPool(bottom, top, pool);
    }
    return closePools(w, top, total);
}

enum class Ties { primary, secondary };

// Stress-1 of points and w's pools the regression; with the primary
// treatment the tie blocks of w.pairs are first sorted by distance.
double evaluate(const Data& data, int dims, const std::vector<double>& points, Workspace& w,
                Ties ties = Ties::primary) {
    distances(dims, w.pairs, points);
    if (ties == Ties::secondary) return blockRegression(data, w);
    sortBlocks(data, w);
    return monotoneRegression(w);
}

// One Guttman transform: next = B(points) points / p, with the fitted values
// scaled by norm.
template <int Dims>
void guttman(const Workspace& w, double norm, int p, const std::vector<double>& points, std::vector<double>& next) {
    next.assign(points.size(), 0.0);
    const Pair* q = w.pairs.data();
    for (const Pool* pool = w.pools.data(); pool != w.top; ++pool) {
        const double fitted = norm * pool->sum / pool->length;
        for (const Pair* end = q + static_cast<std::size_t>(pool->length); q != end; ++q) {
            if (q->d <= 0) continue;
            const double ratio = fitted / q->d;
            double* na = &next[static_cast<std::size_t>(q->a) * Dims];
            double* nb = &next[static_cast<std::size_t>(q->b) * Dims];
            const double* pa = &points[static_cast<std::size_t>(q->a) * Dims];
            const double* pb = &points[static_cast<std::size_t>(q->b) * Dims];
            for (int e = 0; e < Dims; ++e) {
                const double step = ratio * (pa[e] - pb[e]);
                na[e] += step;
                nb[e] -= step;
            }
        }
    }
    const double perObject = 1.0 / p;
    for (double& v : next) v *= perObject;
}

struct Fit {
    std::vector<double> points;  // the best configuration seen
    double stress = 0;
    int iterations = 0;
    bool capped = false;  // stopped at the iteration cap, still improving
};

// One start on its way: where it is now and the best it has been.
struct Run {
    std::vector<double> points;
    Fit fit;
    bool done = false;
};

// SMACOF from where run stands: each iteration fits the monotone regression
// to the current distances, scales it to a fixed sum of squares and moves
// the points by one Guttman transform, until the run has made cap
// iterations or a step gains less than the tolerance (absolute, or as a
// share of stress-1 when relative). A relaxed step goes relaxation_c times
// as far as the transform (de Leeuw and Heiser's relaxed update), which
// takes a third fewer iterations to the same end.
void advance(const Data& data, int dims, Run& run, Workspace& w, int cap, double tolerance, bool relative,
             Ties ties = Ties::primary, bool relaxed = false) {
    if (!w.dealt) w.pairs = data.initial;
    w.dealt = false;
    double current = evaluate(data, dims, run.points, w, ties);
    if (run.fit.points.empty()) {
        run.fit.points = run.points;
        run.fit.stress = current;
    }
    while (!run.done && run.fit.iterations < cap && !interrupted()) {
        if (current <= 0 || w.fittedSquares <= 0) {
            run.done = true;
            break;
        }
        const double norm = std::sqrt(static_cast<double>(data.pairs) / w.fittedSquares);
        if (dims == 1)
            guttman<1>(w, norm, data.p, run.points, w.next);
        else if (dims == 2)
            guttman<2>(w, norm, data.p, run.points, w.next);
        else
            guttman<3>(w, norm, data.p, run.points, w.next);
        if (relaxed)
            for (std::size_t i = 0; i < run.points.size(); ++i)
                w.next[i] = run.points[i] + relaxation_c * (w.next[i] - run.points[i]);
        run.points.swap(w.next);
        const double next = evaluate(data, dims, run.points, w, ties);
        ++run.fit.iterations;
        // Stress-1 may rise for a step while the transform reorders the
        // points (it does in one dimension); the best configuration seen is
        // kept, and the fit ends once a step gains less than the tolerance.
        const double gain = current - next;
        current = next;
        if (next < run.fit.stress) {
            run.fit.stress = next;
            run.fit.points = run.points;
        }
        if (gain >= 0 && gain < (relative ? tolerance * next : tolerance)) run.done = true;
    }
    run.fit.capped = !run.done && run.fit.iterations >= maxIterations_c;
    if (run.fit.iterations >= maxIterations_c) run.done = true;
}

// Squared stress-1 of points and its gradient, the fitted values held at
// the regression of these distances (their optimum, so the gradient of the
// whole is this one).
template <int Dims>
double squaredStress(const Data& data, const std::vector<double>& points, Workspace& w, std::vector<double>& gradient) {
    w.pairs = data.initial;
    evaluate(data, Dims, points, w);
    double residual = 0, total = 0;
    const Pair* q = w.pairs.data();
    for (const Pool* pool = w.pools.data(); pool != w.top; ++pool) {
        const double fitted = pool->sum / pool->length;
        for (const Pair* end = q + static_cast<std::size_t>(pool->length); q != end; ++q) {
            residual += (q->d - fitted) * (q->d - fitted);
            total += q->d * q->d;
        }
    }
    gradient.assign(points.size(), 0.0);
    if (!(total > 0)) return 0;
    const double f = residual / total;
    q = w.pairs.data();
    for (const Pool* pool = w.pools.data(); pool != w.top; ++pool) {
        const double fitted = pool->sum / pool->length;
        for (const Pair* end = q + static_cast<std::size_t>(pool->length); q != end; ++q) {
            if (q->d <= 0) continue;
            const double c = 2 * ((q->d - fitted) / q->d - f) / total;
            double* ga = &gradient[static_cast<std::size_t>(q->a) * Dims];
            double* gb = &gradient[static_cast<std::size_t>(q->b) * Dims];
            const double* pa = &points[static_cast<std::size_t>(q->a) * Dims];
            const double* pb = &points[static_cast<std::size_t>(q->b) * Dims];
            for (int e = 0; e < Dims; ++e) {
                const double step = c * (pa[e] - pb[e]);
                ga[e] += step;
                gb[e] -= step;
            }
        }
    }
    return f;
}

double dot(const std::vector<double>& u, const std::vector<double>& v) {
    double s = 0;
    for (std::size_t i = 0; i < u.size(); ++i) s += u[i] * v[i];
    return s;
}

// Takes a converged fit on to the bottom of its valley: SMACOF crawls along
// a narrow one (objects nearly on a line), so the winner goes on by
// limited-memory BFGS steps on the squared stress-1, each step accepted only
// when it lowers it, until one gains less than polishTolerance_c of it or
// the iteration cap. The fit's stress-1 is its square root.
template <int Dims>
void polishOf(const Data& data, Fit& fit, Workspace& w) {
    const std::size_t memory = 7;
    std::vector<double> x = fit.points, g, trial, gTrial;
    double f = squaredStress<Dims>(data, x, w, g);
    std::vector<std::vector<double>> s, y;
    std::vector<double> rho;
    int steps = 0;
    bool converged = false;
    for (; steps < maxIterations_c && f > 0 && !interrupted(); ++steps) {
        // The two-loop recursion: direction = -H g.
        std::vector<double> direction = g;
        std::vector<double> alpha(s.size());
        for (std::size_t k = s.size(); k-- > 0;) {
            alpha[k] = rho[k] * dot(s[k], direction);
            for (std::size_t i = 0; i < x.size(); ++i) direction[i] -= alpha[k] * y[k][i];
        }
        const double gamma = s.empty() ? 1e-3 * std::sqrt(dot(x, x) / std::max(dot(g, g), 1e-300)) /
                                             std::max(1.0, std::sqrt(static_cast<double>(x.size())))
                                       : dot(s.back(), y.back()) / dot(y.back(), y.back());
        for (double& v : direction) v *= gamma;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double beta = rho[k] * dot(y[k], direction);
            for (std::size_t i = 0; i < x.size(); ++i) direction[i] += (alpha[k] - beta) * s[k][i];
        }
        for (double& v : direction) v = -v;
        double slope = dot(direction, g);
        if (!(slope < 0)) {
            // Not a way down: start the memory afresh along the gradient.
            if (s.empty()) break;
            s.clear();
            y.clear();
            rho.clear();
            --steps;
            continue;
        }
        // Backtracking to a sufficient decrease.
        double t = 1, fTrial = f;
        bool accepted = false;
        for (int halvings = 0; halvings < 30; ++halvings, t *= 0.5) {
            trial = x;
            for (std::size_t i = 0; i < x.size(); ++i) trial[i] += t * direction[i];
            fTrial = squaredStress<Dims>(data, trial, w, gTrial);
            if (fTrial <= f + 1e-4 * t * slope) {
                accepted = true;
                break;
            }
        }
        if (!accepted || !(fTrial < f)) break;
        std::vector<double> step(x.size()), change(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            step[i] = trial[i] - x[i];
            change[i] = gTrial[i] - g[i];
        }
        const double curvature = dot(step, change);
        if (curvature > 1e-300) {
            if (s.size() == memory) {
                s.erase(s.begin());
                y.erase(y.begin());
                rho.erase(rho.begin());
            }
            s.push_back(std::move(step));
            y.push_back(std::move(change));
            rho.push_back(1 / curvature);
        }
        const double gain = f - fTrial;
        x.swap(trial);
        g.swap(gTrial);
        f = fTrial;
        // Stress-1 gains about half the share that its square does.
        if (gain < 2 * polishTolerance_c * f) {
            converged = true;
            break;
        }
    }
    const double stress = std::sqrt(f);
    if (stress < fit.stress) {
        fit.stress = stress;
        fit.points = x;
    }
    fit.iterations += steps;
    fit.capped = !converged && steps >= maxIterations_c;
}

void polishFit(const Data& data, int dims, Fit& fit, Workspace& w) {
    if (dims == 1)
        polishOf<1>(data, fit, w);
    else if (dims == 2)
        polishOf<2>(data, fit, w);
    else
        polishOf<3>(data, fit, w);
}

// How many threads a scaling may use at once: up to maxThreads_c, never
// more than the cores, and as many workspaces as the memory budget holds.
std::size_t threadsFor(const Data& data) {
    if (data.pairs < threadedPairs_c) return 1;
    // A workspace holds a pair and a pool for every pair, and a bucket
    // sort's copy of the largest tie block.
    const std::size_t bytes = data.pairs * (sizeof(Pair) + sizeof(Pool)) + data.largestBlock * (sizeof(Pair) + 4);
    return threadsAllowed(maxThreads_c, bytes, workspaceBudget_c);
}

struct Best {
    Fit fit;
    int start = 0;
    int totalIterations = 0;
};

// What a fit is for: the map, or a figure beside it (the stress-1 in one and
// in three dimensions). A figure's fits beyond a small study stop once a
// step gains less than figureTolerance_c of stress-1 and leave the rest to
// the polish, which gets there in far fewer steps than SMACOF's crawl.
enum class Aim { map, figure };

// The best of the given starts. Every start runs a few iterations; the best
// few of them (by stress-1 so far, the earlier on a tie) run on to
// convergence, and the winner (the earlier on equal stress) is polished.

Best bestFit(const Data& data, int dims, const std::vector<std::vector<double>>& starts, std::size_t kept, Aim aim,
             std::size_t threads, bool shown = true) {
    // A small study is cheap enough to run every start to the end. In a
    // larger one the screen treats ties as secondary, which needs no sorting
    // and takes a random start as far on its way.
    const bool small = data.pairs <= smallStudyPairs_c;
    std::vector<Run> runs(starts.size());
    for (std::size_t s = 0; s < starts.size(); ++s) runs[s].points = starts[s];
    eachWithWorkspace<Workspace>(runs.size(), threads, [&](std::size_t s, Workspace& w) {
        advance(data, dims, runs[s], w, screenIterations_c, tolerance_c, false,
                small ? Ties::primary : Ties::secondary);
    });
    std::vector<std::size_t> rank(runs.size());
    for (std::size_t s = 0; s < rank.size(); ++s) rank[s] = s;
    std::stable_sort(rank.begin(), rank.end(),
                     [&](std::size_t a, std::size_t b) { return runs[a].fit.stress < runs[b].fit.stress; });
    if (!small) {
        rank.resize(std::min(rank.size(), kept));
        // The kept go on from where they stand, under the primary treatment.
        for (std::size_t s : rank) {
            runs[s].done = false;
            runs[s].fit.points.clear();
        }
    }
    const bool quick = aim == Aim::figure && !small;
    // One line of progress at a time: a fit run beside another shows none.
    std::optional<Progress> progress;
    if (shown)
        progress.emplace("Scaling in " + std::to_string(dims) + " dimensions: start", rank.size(), "", "best stress-1");
    eachWithWorkspace<Workspace>(rank.size(), threads, [&](std::size_t i, Workspace& w) {
        advance(data, dims, runs[rank[i]], w, maxIterations_c, quick ? figureTolerance_c : tolerance_c, quick,
                Ties::primary, !small);
        if (progress) progress->step(runs[rank[i]].fit.stress);
    });
    std::size_t winner = rank[0];
    for (std::size_t s : rank)
        if (runs[s].fit.stress < runs[winner].fit.stress ||
            (runs[s].fit.stress == runs[winner].fit.stress && s < winner))
            winner = s;
    Run& best = runs[winner];
    if (aim == Aim::map || quick) {
        Workspace w;
        polishFit(data, dims, best.fit, w);
    }
    Best result;
    for (const Run& run : runs) result.totalIterations += run.fit.iterations;

    result.fit = std::move(best.fit);
    result.start = static_cast<int>(winner);
    return result;
}

// The classical (Torgerson) start in up to three dimensions, on the ranks of
// the data so that only their order counts: the leading eigenvectors of the
// doubly centred squared ranks, by orthogonal iteration. Column k of the
// result (points[i * 3 + k]) is dimension k + 1.
std::vector<double> classicalStart(const Data& data, std::size_t threads) {
    const int p = data.p;
    const std::size_t n = static_cast<std::size_t>(p);
    std::vector<double> b(n * n, 0.0);
    for (std::size_t block = 0; block + 1 < data.blockStart.size(); ++block) {
        const std::size_t s = data.blockStart[block], e = data.blockStart[block + 1];
        const double mid = 0.5 * static_cast<double>(s + e + 1);
        for (std::size_t t = s; t < e; ++t) {
            const Pair& q = data.initial[t];
            b[q.a * n + q.b] = b[q.b * n + q.a] = -0.5 * mid * mid;
        }
    }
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
        rangeOnThreads(n, n >= classicalThreadedRows_c ? threads : 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const double* row = &b[i * n];
                double s0 = shift * v[i * dims], s1 = shift * v[i * dims + 1], s2 = shift * v[i * dims + 2];
                for (std::size_t j = 0; j < n; ++j) {
                    s0 += row[j] * v[j * dims];
                    s1 += row[j] * v[j * dims + 1];
                    s2 += row[j] * v[j * dims + 2];
                }
                w[i * dims] = s0;
                w[i * dims + 1] = s1;
                w[i * dims + 2] = s2;
            }
        });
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

// Stress-1 the long way, residual by residual.
double exactStress(const std::vector<Pair>& pairs, const std::vector<double>& fitted) {
    double residual = 0, total = 0;
    for (std::size_t t = 0; t < pairs.size(); ++t) {
        residual += (pairs[t].d - fitted[t]) * (pairs[t].d - fitted[t]);
        total += pairs[t].d * pairs[t].d;
    }
    return total > 0 ? std::sqrt(residual / total) : 0.0;
}

// What chance alone reaches: one-start fits of the data with their values
// dealt out to the pairs at random. The sort of the values serves them all:
// dealing the pairs to the places of the sorted values is the same.
void permutedBaseline(const Data& data, ScalingResult& result, std::size_t threads) {
    std::vector<double> stress(permutedFits_c, 0.0);
    eachWithWorkspace<Workspace>(stress.size(), threads, [&](std::size_t f, Workspace& w) {
        // Dealt in the workspace itself: no copy of the data per fit.
        w.pairs = data.initial;
        Generator generator(seed_c ^ (0x9e3779b9ull * (f + 1)));
        for (std::size_t t = data.pairs; t > 1; --t) std::swap(w.pairs[t - 1], w.pairs[generator.next() % t]);
        w.dealt = true;
        Run run;
        run.points.resize(2 * static_cast<std::size_t>(data.p));
        for (double& x : run.points) x = generator.symmetric();
        advance(data, 2, run, w, maxIterations_c,
                data.pairs > smallStudyPairs_c ? permutedTolerance_c : smallPermutedTolerance_c, true);
        stress[f] = run.fit.stress;
    });
    result.permutedFits = permutedFits_c;
    result.permutedMean = std::accumulate(stress.begin(), stress.end(), 0.0) / permutedFits_c;
    result.permutedLowest = *std::min_element(stress.begin(), stress.end());
}

// Groups of objects closer than a millionth of the map's width (2 after
// normalise()).
std::vector<std::vector<int>> coincident(const std::vector<double>& x, const std::vector<double>& y) {
    const int p = static_cast<int>(x.size());
    const double near = 2e-6;
    std::vector<int> group(p, -1);
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < p; ++i) {
        if (group[i] >= 0) continue;
        std::vector<int> members{i};
        for (std::size_t m = 0; m < members.size(); ++m)
            for (int j = i + 1; j < p; ++j)
                if (group[j] < 0 && j != members[m] && std::hypot(x[members[m]] - x[j], y[members[m]] - y[j]) < near) {
                    group[j] = static_cast<int>(groups.size());
                    members.push_back(j);
                }
        group[i] = static_cast<int>(groups.size());
        if (members.size() > 1) {
            std::sort(members.begin(), members.end());
            groups.push_back(members);
        } else {
            group[i] = -2;
        }
    }
    return groups;
}

}  // namespace

ScalingResult scale(const SquareTable& table) {
    const int p = table.objects;
    const std::vector<double>& cells = table.cells;
    ScalingResult result;
    result.objects = p;
    result.proximity = table.proximity;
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
    const Data data = prepare(table);
    const std::size_t threads = threadsFor(data);
    const std::vector<double> classical = classicalStart(data, threads);
    // The line needs nothing of the plane, and fewer of its starts go on:
    // it runs beside the plane on a few threads when there are more.
    Best two;
    const std::size_t besideThreads = threads >= 8 ? otherKeptStarts_c : 1;
    sideBySide(
        threads, besideThreads,
        [&](std::size_t mine) {
            result.stress1d = bestFit(data, 1, startsFor(data, 1, classical, otherRandomStarts_c), otherKeptStarts_c,
                                      Aim::figure, mine, mine == threads)
                                  .fit.stress;
        },
        [&](std::size_t mine) {
            two = bestFit(data, 2, startsFor(data, 2, classical, randomStarts_c),
                          data.pairs > largeStudyPairs_c ? largeKeptStarts_c : keptStarts_c, Aim::map, mine);
        });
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
    sideBySide(
        threads, besideThreads,
        [&](std::size_t mine) {
            result.stress3d = bestFit(data, 3, starts3, otherKeptStarts_c, Aim::figure, mine).fit.stress;
        },
        [&](std::size_t mine) { permutedBaseline(data, result, mine); });
    result.iterations = two.fit.iterations;
    result.totalIterations = two.totalIterations;
    result.starts = randomStarts_c + 1;
    result.bestStart = two.start;
    result.capped = two.fit.capped;
    result.distinctValues = data.blockStart.size() - 1;
    std::size_t largest = 0;
    for (std::size_t b = 0; b + 1 < data.blockStart.size(); ++b)
        largest = std::max(largest, data.blockStart[b + 1] - data.blockStart[b]);
    result.largestTieShare = static_cast<double>(largest) / static_cast<double>(data.pairs);
    result.separation = findSeparation(table);

    normalise(two.fit.points, p, result.x, result.y);
    result.coincident = coincident(result.x, result.y);
    std::vector<double> points(2 * static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        points[2 * i] = result.x[i];
        points[2 * i + 1] = result.y[i];
    }
    Workspace w;
    w.pairs = data.initial;
    evaluate(data, 2, points, w);
    const std::vector<double> fitted = fittedValues(w);
    result.stress = exactStress(w.pairs, fitted);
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
        result.shepard.push_back({table.at(q.a, q.b), q.d, fitted[t]});
    }
    return result;
}

const char* readingText(bool proximity) {
    return proximity ? "proximities (larger means more alike)" : "dissimilarities (smaller means more alike)";
}
