#ifndef KORUVEX_ANALYSIS_PAIR_GRAPH_H
#define KORUVEX_ANALYSIS_PAIR_GRAPH_H

#include <vector>

#include "analysis/scaling/ranked_pairs.h"

// The graph of the pairs with a value, as a Guttman transform over those
// pairs alone needs it. With every pair weighing 1 the transform is
// B(X) X / p; with the pairs without a value weighing 0 it is V+ B(X) X,
// V the weights matrix (the graph's Laplacian) and V+ its Moore-Penrose
// inverse. The rows of B(X) X sum to 0, and on such a matrix V+ acts as
// (V + 11'/p)^-1 does, which is positive definite when the graph joins
// every object: one Cholesky factor, made once, serves every step.
namespace scaling {

// The Cholesky factor L (p x p, row by row, lower triangle) of V + 11'/p
// for the given pairs.
std::vector<double> weightsFactor(int p, const std::vector<Pair>& pairs);

// The data of a fit (prepare), with the factor its Guttman transforms
// need when some pairs have no value.
Data fitData(const SquareTable& table);

// b (p rows of dims) becomes V+ b through data's factor.
void divideByWeights(const Data& data, int dims, std::vector<double>& b);

}  // namespace scaling

#endif
