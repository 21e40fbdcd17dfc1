#ifndef KORUVEX_ANALYSIS_SYMMETRIC_EIGEN_H
#define KORUVEX_ANALYSIS_SYMMETRIC_EIGEN_H

#include <vector>

// Eigenvalues and eigenvectors of real symmetric matrices.

// Every eigenpair of the symmetric tridiagonal matrix with diagonal d and
// off-diagonal e (e[i] joins i and i + 1; e has d.size() - 1 entries, or
// none), by the implicit QL method with Wilkinson shifts. On return d holds
// the eigenvalues in descending order and z (n x n, row-major) their
// eigenvectors as columns.
void tridiagonalEigen(std::vector<double>& d, std::vector<double> e, std::vector<double>& z);

struct Eigenpairs {
    std::vector<double> values;                // descending
    std::vector<std::vector<double>> vectors;  // unit length, one per value
};

// The k largest eigenvalues of the symmetric n x n matrix a (row-major; k
// at most n) with their eigenvectors, by restarted Lanczos iteration with
// full reorthogonalization, starting from start (any vector of n entries; a
// good guess of the first eigenvector makes it fast). Costs a few dozen
// products of a with a vector, never a decomposition of a.
Eigenpairs largestEigenpairs(const std::vector<double>& a, int n, int k, const std::vector<double>& start);

#endif
