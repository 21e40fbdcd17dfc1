#include "analysis/consensus/minres_factoring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "analysis/maths/symmetric_eigen.h"
#include "base/random_generator.h"

namespace {

// A symmetric matrix of random cells.
std::vector<double> randomSymmetric(int n, std::uint64_t seed) {
    Generator random(seed);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) a[i * n + j] = a[j * n + i] = random.symmetric();
    return a;
}

// Every eigenpair of random matrices, small (where the Krylov space is the
// whole space) and larger (restarted): A v = lambda v, the values add up to
// the trace and their squares to the squared Frobenius norm.
TEST(SymmetricEigen, LargestEigenpairsAreEigenpairs) {
    for (int n : {1, 2, 5, 40, 120}) {
        const std::vector<double> a = randomSymmetric(n, 100 + n);
        const int k = n <= 40 ? n : 4;
        const Eigenpairs e = largestEigenpairs(a, n, k, std::vector<double>(n, 1.0));
        ASSERT_EQ(e.values.size(), static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) {
            if (i > 0) {
                EXPECT_GE(e.values[i - 1], e.values[i]);
            }
            for (int r = 0; r < n; ++r) {
                double av = 0;
                for (int c = 0; c < n; ++c) av += a[r * n + c] * e.vectors[i][c];
                EXPECT_NEAR(av, e.values[i] * e.vectors[i][r], 1e-9) << "n " << n << " pair " << i;
            }
        }
        if (k == n) {
            double trace = 0, frobenius = 0;
            for (int i = 0; i < n; ++i) trace += a[i * n + i];
            for (double v : a) frobenius += v * v;
            EXPECT_NEAR(std::accumulate(e.values.begin(), e.values.end(), 0.0), trace, 1e-9);
            EXPECT_NEAR(std::inner_product(e.values.begin(), e.values.end(), e.values.begin(), 0.0), frobenius, 1e-9);
        }
    }
}

// Tied eigenvalues (the identity, a block of equal cells): all are found.
TEST(SymmetricEigen, TiedValues) {
    const int n = 6;
    std::vector<double> a(n * n, 0.0);
    for (int i = 0; i < n; ++i) a[i * n + i] = 1;
    Eigenpairs e = largestEigenpairs(a, n, 3, std::vector<double>(n, 1.0));
    for (double v : e.values) EXPECT_NEAR(v, 1.0, 1e-12);
    std::fill(a.begin(), a.end(), 1.0);
    e = largestEigenpairs(a, n, 3, std::vector<double>(n, 1.0));
    EXPECT_NEAR(e.values[0], 6.0, 1e-12);
    EXPECT_NEAR(e.values[1], 0.0, 1e-12);
    EXPECT_NEAR(e.values[2], 0.0, 1e-12);
}

// Correlations made by one factor: the factoring gives back its loadings,
// communalities and eigenvalues (the first the sum of squared loadings,
// the rest zero), with the signs turned to sum to a positive number.
TEST(MinresFactoring, RecoversOneFactor) {
    const std::vector<double> loadings = {-0.9, -0.8, -0.7, -0.6, -0.5, -0.4, 0.3};
    const int n = static_cast<int>(loadings.size());
    std::vector<double> r(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) r[i * n + j] = i == j ? 1.0 : loadings[i] * loadings[j];
    const OneFactor f = minresOneFactor(r, n);
    EXPECT_TRUE(f.converged);
    double sumSquares = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(f.loadings[i], -loadings[i], 1e-6);
        EXPECT_NEAR(f.communalities[i], loadings[i] * loadings[i], 1e-6);
        sumSquares += loadings[i] * loadings[i];
    }
    ASSERT_EQ(f.eigenvalues.size(), static_cast<std::size_t>(n));
    EXPECT_NEAR(f.eigenvalues[0], sumSquares, 1e-6);
    EXPECT_NEAR(f.eigenvalues[1], 0.0, 1e-6);
}

TEST(MinresFactoring, SquaredMultipleCorrelations) {
    // Two uncorrelated variables, each correlated 0.6 with a third: the
    // third on the two has R^2 0.36 + 0.36, the first on the others
    // 0.36 / (1 - 0.36).
    const std::vector<double> r = {1, 0, 0.6, 0, 1, 0.6, 0.6, 0.6, 1};
    const std::vector<double> smc = squaredMultipleCorrelations(r, 3);
    EXPECT_NEAR(smc[2], 0.72, 1e-12);
    EXPECT_NEAR(smc[0], 0.36 / 0.64, 1e-12);
    // A singular matrix (two equal variables) falls back to the largest
    // correlation.
    const std::vector<double> twins = {1, 1, 0.5, 1, 1, 0.5, 0.5, 0.5, 1};
    EXPECT_EQ(squaredMultipleCorrelations(twins, 3), (std::vector<double>{1, 1, 0.5}));
}

}  // namespace
