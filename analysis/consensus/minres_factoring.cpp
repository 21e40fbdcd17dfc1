#include "analysis/consensus/minres_factoring.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/maths/symmetric_eigen.h"
#include "base/interruption.h"

namespace {

// The diagonal of the inverse of r through its Cholesky factor; false when r
// is not positive definite to working precision.
bool inverseDiagonal(const std::vector<double>& r, std::size_t n, std::vector<double>& diagonal) {
    std::vector<double> l(n * n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        const double* lj = l.data() + j * n;
        double pivot = r[j * n + j];
        for (std::size_t k = 0; k < j; ++k) pivot -= lj[k] * lj[k];
        if (!(pivot > 1e-10)) return false;
        const double root = std::sqrt(pivot);
        l[j * n + j] = root;
        for (std::size_t i = j + 1; i < n; ++i) {
            const double* li = l.data() + i * n;
            double sum = r[i * n + j];
            for (std::size_t k = 0; k < j; ++k) sum -= li[k] * lj[k];
            l[i * n + j] = sum / root;
        }
    }
    // (r^-1)_ii is the squared length of column i of l^-1: solve l x = e_i
    // from row i down, one column at a time.
    diagonal.assign(n, 0.0);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (std::size_t row = i; row < n; ++row) {
            double v = row == i ? 1.0 : 0.0;
            const double* lr = l.data() + row * n;
            for (std::size_t k = i; k < row; ++k) v -= lr[k] * x[k];
            x[row] = v / lr[row];
            sum += x[row] * x[row];
        }
        diagonal[i] = sum;
    }
    return true;
}

}  // namespace

std::vector<double> squaredMultipleCorrelations(const std::vector<double>& r, int n) {
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<double> diagonal, smc(size, 0.0);
    if (inverseDiagonal(r, size, diagonal)) {
        for (std::size_t i = 0; i < size; ++i) smc[i] = std::clamp(1.0 - 1.0 / diagonal[i], 0.0, 1.0);
        return smc;
    }
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j)
            if (j != i) smc[i] = std::max(smc[i], std::fabs(r[i * size + j]));
    return smc;
}

OneFactor minresOneFactor(const std::vector<double>& r, int n) {
    const std::size_t size = static_cast<std::size_t>(n);
    OneFactor f;
    f.communalities = squaredMultipleCorrelations(r, n);
    std::vector<double> reduced(r);
    std::vector<double> start(size, 1.0);
    // A communality above 1 (a Heywood case) would mean a negative unique
    // variance; it is held at 1.
    const int most = 1000;
    for (f.iterations = 1; f.iterations <= most && !interrupted(); ++f.iterations) {
        for (std::size_t i = 0; i < size; ++i) reduced[i * size + i] = f.communalities[i];
        const Eigenpairs first = largestEigenpairs(reduced, n, 1, start);
        const double root = std::sqrt(std::max(first.values[0], 0.0));
        f.loadings.assign(size, 0.0);
        double change = 0;
        for (std::size_t i = 0; i < size; ++i) {
            f.loadings[i] = root * first.vectors[0][i];
            const double h = std::min(f.loadings[i] * f.loadings[i], 1.0);
            change = std::max(change, std::fabs(h - f.communalities[i]));
            f.communalities[i] = h;
        }
        start = first.vectors[0];
        if (change < 1e-9) {
            f.converged = true;
            break;
        }
    }
    f.iterations = std::min(f.iterations, most);
    double sum = 0;
    for (double a : f.loadings) sum += a;
    if (sum < 0)
        for (double& a : f.loadings) a = -a;
    for (std::size_t i = 0; i < size; ++i) {
        reduced[i * size + i] = f.communalities[i];
        if (f.communalities[i] >= 1 || std::fabs(f.loadings[i]) >= 1) f.improper = true;
    }
    f.eigenvalues = largestEigenpairs(reduced, n, std::min(10, n), start).values;
    return f;
}
