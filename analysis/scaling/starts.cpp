#include "analysis/scaling/starts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "analysis/scaling/fit_settings.h"
#include "analysis/scaling/fit_threads.h"
#include "base/interruption.h"
#include "base/random_generator.h"

namespace scaling {

namespace {

// Below this many objects a product of the classical start takes less time
// than making threads.
const std::size_t classicalThreadedRows_c = 400;

// The first dims columns of a start made for three dimensions.
std::vector<double> columns(const std::vector<double>& start, int p, int dims) {
    std::vector<double> points(static_cast<std::size_t>(p) * dims);
    for (int i = 0; i < p; ++i)
        for (int e = 0; e < dims; ++e) points[static_cast<std::size_t>(i) * dims + e] = start[i * 3 + e];
    return points;
}

// Torgerson's double-centred matrix of the squared ranks of the pairs
// (each tie block at its middle rank), n x n; shift, the largest absolute
// row sum, makes every eigenvalue positive and keeps their order.
std::vector<double> centredSquaredRanks(const Data& data, double& shift) {
    const int p = data.p;
    const std::size_t n = static_cast<std::size_t>(p);
    std::vector<double> b(n * n, 0.0);
    if (data.missing > 0) {
        // This start needs every pair: a pair without a value takes the
        // mean rank, which leans it towards neither end. The fits from the
        // start leave it out.
        const double mean = 0.5 * static_cast<double>(data.pairs + 1);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (i != j) b[i * n + j] = -0.5 * mean * mean;
    }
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
    shift = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double row = 0;
        for (std::size_t j = 0; j < n; ++j) {
            b[i * n + j] = b[i * n + j] - rowMean[i] - rowMean[j] + grand;
            row += std::fabs(b[i * n + j]);
        }
        shift = std::max(shift, row);
    }
    return b;
}

}  // namespace

std::vector<double> classicalStart(const Data& data, std::size_t threads) {
    const std::size_t n = static_cast<std::size_t>(data.p);
    double shift = 0;
    const std::vector<double> b = centredSquaredRanks(data, shift);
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

}  // namespace scaling
