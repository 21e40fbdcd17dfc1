#ifndef KORUVEX_ANALYSIS_MINRES_FACTORING_H
#define KORUVEX_ANALYSIS_MINRES_FACTORING_H

#include <vector>

// One common factor of a correlation matrix by minimum residual, as
// cultural consensus analysis factors the agreement between people:
// principal axes with the communalities on the diagonal, starting from the
// squared multiple correlations and iterated until they stop changing (the
// fixed point is the least-squares fit of the off-diagonal cells).

struct OneFactor {
    // Each variable's loading, signed so that the loadings sum to a
    // positive number (or zero).
    std::vector<double> loadings;
    std::vector<double> communalities;
    // The largest eigenvalues (up to ten) of the matrix with the final
    // communalities on its diagonal, descending.
    std::vector<double> eigenvalues;
    int iterations = 0;
    bool converged = false;
    // A communality reached its bound of 1 (a Heywood case): a loading of
    // 1 or more, a unique variance of none or less than none. Such a fit
    // says nothing reliable, nor does its ratio of eigenvalues.
    bool improper = false;
};

// r is n x n, row-major, symmetric, with ones on its diagonal.
OneFactor minresOneFactor(const std::vector<double>& r, int n);

// The squared multiple correlation of each variable with all the others,
// 1 - 1 / (r^-1)_ii; when r is singular (two people who sort alike, say)
// each variable's largest absolute correlation with another stands in.
std::vector<double> squaredMultipleCorrelations(const std::vector<double>& r, int n);

#endif
