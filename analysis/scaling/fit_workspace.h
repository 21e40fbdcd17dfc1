#ifndef KORUVEX_ANALYSIS_FIT_WORKSPACE_H
#define KORUVEX_ANALYSIS_FIT_WORKSPACE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// A run of pairs pooled by the monotone regression.
struct Pool {
    double sum;
    double length;  // a count, kept as a double for the comparisons
};

// The working state of one fit, reused from start to start.
struct Workspace {
    std::vector<Pair> pairs;
    std::vector<Pool> pools;
    Pool* first = nullptr;  // the last regression's pools, from first to top
    Pool* top = nullptr;
    std::vector<double> next;
    std::vector<Pair> spill;  // a bucket sort's copy of one block
    std::vector<std::uint32_t> buckets;
    std::vector<Pair> saved;     // a small block as mending left it
    std::vector<char> unmended;  // tie blocks that mending left out of order
    double fittedSquares = 0;    // the sum of the squared fitted values
    // Set when the caller has dealt the pairs itself (a fit of permuted
    // data): the next fit starts from them instead of the data's order.
    bool dealt = false;
};

// For each pair of the last regression with a distance above 0, adds
// coefficient(d, fitted) (p_a - p_b) to object a's entry of out and takes it
// from b's, fitted being its pool's mean times norm: the shape of a Guttman
// transform and of the stress gradient.
template <int Dims, typename Coefficient>
void addAlongPairs(const Workspace& w, const std::vector<double>& points, double norm, Coefficient coefficient,
                   std::vector<double>& out) {
    const Pair* q = w.pairs.data();
    for (const Pool* pool = w.first; pool != w.top; ++pool) {
        const double fitted = norm * pool->sum / pool->length;
        for (const Pair* end = q + static_cast<std::size_t>(pool->length); q != end; ++q) {
            if (q->d <= 0) continue;
            const double c = coefficient(q->d, fitted);
            double* oa = &out[static_cast<std::size_t>(q->a) * Dims];
            double* ob = &out[static_cast<std::size_t>(q->b) * Dims];
            const double* pa = &points[static_cast<std::size_t>(q->a) * Dims];
            const double* pb = &points[static_cast<std::size_t>(q->b) * Dims];
            for (int e = 0; e < Dims; ++e) {
                const double step = c * (pa[e] - pb[e]);
                oa[e] += step;
                ob[e] -= step;
            }
        }
    }
}

}  // namespace scaling

#endif
