#include "analysis/scaling/pair_graph.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/interruption.h"

namespace scaling {

std::vector<double> weightsFactor(int p, const std::vector<Pair>& pairs) {
    const std::size_t n = static_cast<std::size_t>(p);
    const double mean = 1.0 / p;
    std::vector<double> l(n * n, mean);
    for (const Pair& q : pairs) {
        const std::size_t a = static_cast<std::size_t>(std::max(q.a, q.b)),
                          b = static_cast<std::size_t>(std::min(q.a, q.b));
        l[a * n + b] -= 1;
        l[a * n + a] += 1;
        l[b * n + b] += 1;
    }
    // Row by row (Cholesky-Banachiewicz): each entry is a dot product of
    // two rows already made, read in order. Cut short by Ctrl-C, the
    // scaling that reads it ends too and shows nothing.
    for (std::size_t i = 0; i < n && !interrupted(); ++i) {
        double* li = &l[i * n];
        for (std::size_t j = 0; j <= i; ++j) {
            const double* lj = &l[j * n];
            double s = li[j];
            for (std::size_t k = 0; k < j; ++k) s -= li[k] * lj[k];
            // Positive on a joined graph; the floor only keeps rounding
            // from a square root of a negative.
            li[j] = i == j ? std::sqrt(std::max(s, 1e-300)) : s / lj[j];
        }
    }
    return l;
}

void divideByWeights(const Data& data, int dims, std::vector<double>& b) {
    const std::size_t n = static_cast<std::size_t>(data.p);
    const std::size_t d = static_cast<std::size_t>(dims);
    const double* l = data.factor.data();
    double s[3];
    // L y = b, then L' x = y, each reading L by rows.
    for (std::size_t i = 0; i < n; ++i) {
        const double* li = &l[i * n];
        for (std::size_t e = 0; e < d; ++e) s[e] = b[i * d + e];
        for (std::size_t k = 0; k < i; ++k)
            for (std::size_t e = 0; e < d; ++e) s[e] -= li[k] * b[k * d + e];
        for (std::size_t e = 0; e < d; ++e) b[i * d + e] = s[e] / li[i];
    }
    for (std::size_t i = n; i-- > 0;) {
        const double* li = &l[i * n];
        for (std::size_t e = 0; e < d; ++e) s[e] = b[i * d + e] /= li[i];
        for (std::size_t k = 0; k < i; ++k)
            for (std::size_t e = 0; e < d; ++e) b[k * d + e] -= li[k] * s[e];
    }
}

Data fitData(const SquareTable& table) {
    Data data = prepare(table);
    // Pairs without a value weigh 0 in every Guttman transform.
    if (data.missing > 0) data.factor = weightsFactor(table.objects, data.initial);
    return data;
}

}  // namespace scaling
