#include "analysis/maths/symmetric_eigen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "base/random_generator.h"

void tridiagonalEigen(std::vector<double>& d, std::vector<double> e, std::vector<double>& z) {
    const std::size_t n = d.size();
    z.assign(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) z[i * n + i] = 1.0;
    e.resize(n, 0.0);
    if (n > 0) e[n - 1] = 0.0;
    for (std::size_t l = 0; l < n; ++l) {
        for (int iteration = 0; iteration < 60; ++iteration) {
            // The first negligible off-diagonal element from l on splits
            // the matrix.
            std::size_t m = l;
            for (; m + 1 < n; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) <= 1e-15 * dd) break;
            }
            if (m == l) break;
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = std::hypot(g, 1.0);
            g = d[m] - d[l] + e[l] / (g + (g >= 0 ? r : -r));
            double s = 1.0, c = 1.0, p = 0.0;
            std::size_t i = m;
            bool underflow = false;
            while (i > l) {
                --i;
                double f = s * e[i];
                const double b = c * e[i];
                r = std::hypot(f, g);
                e[i + 1] = r;
                if (r == 0.0) {
                    d[i + 1] -= p;
                    e[m] = 0.0;
                    underflow = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                for (std::size_t k = 0; k < n; ++k) {
                    f = z[k * n + i + 1];
                    z[k * n + i + 1] = s * z[k * n + i] + c * f;
                    z[k * n + i] = c * z[k * n + i] - s * f;
                }
            }
            if (underflow) continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        }
    }
    // Descending, eigenvectors following their values.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return d[x] > d[y]; });
    std::vector<double> sortedValues(n), sortedVectors(n * n);
    for (std::size_t j = 0; j < n; ++j) {
        sortedValues[j] = d[order[j]];
        for (std::size_t k = 0; k < n; ++k) sortedVectors[k * n + j] = z[k * n + order[j]];
    }
    d.swap(sortedValues);
    z.swap(sortedVectors);
}

namespace {

double dot(const std::vector<double>& x, const std::vector<double>& y) {
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += x[i] * y[i];
    return sum;
}

// Takes from w its parts along the basis vectors, twice (once is not
// enough in floating point); returns the length of what is left.
double orthogonalize(std::vector<double>& w, const std::vector<std::vector<double>>& basis) {
    for (int pass = 0; pass < 2; ++pass)
        for (const std::vector<double>& q : basis) {
            const double along = dot(q, w);
            for (std::size_t i = 0; i < w.size(); ++i) w[i] -= along * q[i];
        }
    return std::sqrt(dot(w, w));
}

// The Lanczos basis of one restart, grown from v by up to steps products
// with the n x n matrix a: the tridiagonal matrix's diagonal (alpha) and
// off-diagonal (beta), and the length of the step that would come next.
struct LanczosRun {
    std::vector<std::vector<double>> basis;
    std::vector<double> alpha, beta;
    double lastBeta = 0;
};

LanczosRun lanczos(const std::vector<double>& a, std::size_t size, int steps, std::vector<double> v, double tolerance,
                   Generator& random) {
    LanczosRun run;
    const double length = std::sqrt(dot(v, v));
    for (double& x : v) x /= length;
    run.basis.push_back(v);
    std::vector<double> w(size);
    for (int j = 0; j < steps; ++j) {
        const std::vector<double>& q = run.basis.back();
        for (std::size_t r = 0; r < size; ++r) {
            const double* row = a.data() + r * size;
            double sum = 0;
            for (std::size_t c = 0; c < size; ++c) sum += row[c] * q[c];
            w[r] = sum;
        }
        run.alpha.push_back(dot(q, w));
        double b = orthogonalize(w, run.basis);
        if (j + 1 == steps) {
            run.lastBeta = b;
            break;
        }
        if (b <= tolerance) {
            // An invariant subspace: go on from a fresh direction, which
            // decouples the rest of the tridiagonal matrix.
            bool found = false;
            for (int attempt = 0; attempt < 5 && !found; ++attempt) {
                for (double& x : w) x = random.symmetric();
                const double fresh = orthogonalize(w, run.basis);
                if (fresh > 1e-8) {
                    for (double& x : w) x /= fresh;
                    found = true;
                }
            }
            if (!found) break;
            b = 0;
        } else {
            for (double& x : w) x /= b;
        }
        run.beta.push_back(b);
        run.basis.push_back(w);
    }
    return run;
}

}  // namespace

Eigenpairs largestEigenpairs(const std::vector<double>& a, int n, int k, const std::vector<double>& start) {
    const std::size_t size = static_cast<std::size_t>(n);
    int steps = std::min(n, std::max(3 * k, k + 30));
    double scale = 0;
    for (double v : a) scale = std::max(scale, std::fabs(v));
    scale *= n;
    const double tolerance = 1e-11 * std::max(scale, 1e-300);
    Generator random(0x5eed);

    std::vector<double> v(start);
    v.resize(size, 0.0);
    if (!(std::sqrt(dot(v, v)) > 0))
        for (double& x : v) x = 1.0 + 0.01 * random.symmetric();
    Eigenpairs result;
    for (int restart = 0; restart < 300; ++restart) {
        LanczosRun run = lanczos(a, size, steps, v, tolerance, random);
        const std::size_t m = run.alpha.size();
        std::vector<double> theta(run.alpha), s;
        run.beta.resize(m > 0 ? m - 1 : 0);
        tridiagonalEigen(theta, run.beta, s);
        const int wanted = std::min<int>(k, static_cast<int>(m));
        bool converged = m == size;
        if (!converged) {
            converged = true;
            for (int i = 0; i < wanted; ++i)
                if (std::fabs(run.lastBeta * s[(m - 1) * m + static_cast<std::size_t>(i)]) > tolerance)
                    converged = false;
        }
        result.values.assign(theta.begin(), theta.begin() + wanted);
        result.vectors.assign(static_cast<std::size_t>(wanted), std::vector<double>(size, 0.0));
        for (int i = 0; i < wanted; ++i)
            for (std::size_t j = 0; j < m; ++j) {
                const double weight = s[j * m + static_cast<std::size_t>(i)];
                for (std::size_t r = 0; r < size; ++r) result.vectors[i][r] += weight * run.basis[j][r];
            }
        if (converged && wanted == k) break;
        // Restart from the wanted Ritz vectors together; from the second
        // restart on, in a space twice as large: when eigenvalues crowd
        // together (sortings with no common structure), restarts in the same
        // small space gain almost nothing.
        if (restart > 0) steps = std::min(n, 2 * steps);
        std::fill(v.begin(), v.end(), 0.0);
        for (int i = 0; i < wanted; ++i)
            for (std::size_t r = 0; r < size; ++r) v[r] += result.vectors[i][r];
    }
    return result;
}
