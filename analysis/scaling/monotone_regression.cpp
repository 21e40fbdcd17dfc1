#include "analysis/scaling/monotone_regression.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/scaling/tie_order.h"

namespace scaling {

namespace {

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

// Ends a regression whose pools run from first to top and whose distances square to
// total: stress-1. Within a pool the squared residuals sum to the squared
// distances less length times the squared mean.
double closePools(Workspace& w, Pool* first, Pool* top, double total) {
    w.first = first;
    w.top = top;
    double squares = 0;
    for (const Pool* pool = first; pool != top; ++pool) squares += pool->sum * pool->sum / pool->length;
    w.fittedSquares = squares;
    return total > 0 ? std::sqrt(std::max(0.0, total - squares) / total) : 0.0;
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

// On a line a distance is |u - v|, which is what the square root of its
// square rounds to exactly unless the square under- or overflows.
void lineDistances(std::vector<Pair>& pairs, const std::vector<double>& points) {
    for (Pair& q : pairs) {
        const double t = points[static_cast<std::size_t>(q.a)] - points[static_cast<std::size_t>(q.b)];
        const double a = std::fabs(t);
        q.d = a > 1e-150 && a < 1e150 ? a : std::sqrt(t * t);
    }
}

void distances(int dims, std::vector<Pair>& pairs, const std::vector<double>& points) {
    if (dims == 1)
        lineDistances(pairs, points);
    else if (dims == 2)
        distancesOf<2>(pairs, points);
    else
        distancesOf<3>(pairs, points);
}

}  // namespace

double monotoneRegression(Workspace& w) {
    // Below the first pool lies one that nothing joins (its mean is -inf),
    // so that no push asks whether the stack is empty.
    w.pools.resize(w.pairs.size() + 1);
    w.pools[0] = Pool{-HUGE_VAL, 1};
    Pool* const bottom = w.pools.data() + 1;
    Pool* top = bottom;  // one past the last pool stored
    if (w.pairs.empty()) return closePools(w, bottom, top, 0);
    // The last pool is held apart from those stored below it, as every
    // push reads it.
    Pool last{w.pairs[0].d, 1};
    double total = last.sum * last.sum;
    for (const Pair* q = w.pairs.data() + 1; q != w.pairs.data() + w.pairs.size(); ++q) {
        const double d = q->d;
        total += d * d;
        // Most distances stand alone or join only the last pool.
        if (!(last.sum >= d * last.length)) {
            *top++ = last;
            last = Pool{d, 1};
            continue;
        }
        last = Pool{d + last.sum, 1 + last.length};
        while ((top - 1)->sum * last.length >= last.sum * (top - 1)->length) {
            --top;
            last.sum += top->sum;
            last.length += top->length;
        }
    }
    *top++ = last;
    return closePools(w, bottom, top, total);
}

std::vector<double> fittedValues(const Workspace& w) {
    std::vector<double> fitted;
    fitted.reserve(w.pairs.size());
    for (const Pool* pool = w.first; pool != w.top; ++pool)
        fitted.insert(fitted.end(), static_cast<std::size_t>(pool->length), pool->sum / pool->length);
    return fitted;
}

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
    return closePools(w, bottom, top, total);
}

double exactStress(const std::vector<Pair>& pairs, const std::vector<double>& fitted) {
    double residual = 0, total = 0;
    for (std::size_t t = 0; t < pairs.size(); ++t) {
        residual += (pairs[t].d - fitted[t]) * (pairs[t].d - fitted[t]);
        total += pairs[t].d * pairs[t].d;
    }
    return total > 0 ? std::sqrt(residual / total) : 0.0;
}

// Stress-1 of points and w's pools the regression; with the primary
// treatment the tie blocks of w.pairs are first sorted by distance.
double evaluate(const Data& data, int dims, const std::vector<double>& points, Workspace& w, Ties ties) {
    distances(dims, w.pairs, points);
    if (ties == Ties::secondary) return blockRegression(data, w);
    sortBlocks(data, w);
    return monotoneRegression(w);
}

}  // namespace scaling
