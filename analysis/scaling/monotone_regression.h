#ifndef KORUVEX_ANALYSIS_MONOTONE_REGRESSION_H
#define KORUVEX_ANALYSIS_MONOTONE_REGRESSION_H

#include <vector>

#include "analysis/scaling/fit_workspace.h"
#include "analysis/scaling/ranked_pairs.h"

// Kruskal's monotone regression of a fit's distances on the order of the
// data, under either treatment of ties, and stress-1 of a configuration.
namespace scaling {

// Kruskal's monotone regression (pool adjacent violators) of the distances
// in their present order, into w's pools; returns stress-1 from the sums of
// the pools (exactStress() takes it the long way).
double monotoneRegression(Workspace& w);

// The fitted value of every pair in data order, from the last regression.
std::vector<double> fittedValues(const Workspace& w);

// The monotone regression with the secondary treatment of ties: tied data
// get one fitted value, so each tie block is pooled whole and nothing is
// sorted. Its stress-1 is never below the primary one.
double blockRegression(const Data& data, Workspace& w);

// Stress-1 the long way, residual by residual.
double exactStress(const std::vector<Pair>& pairs, const std::vector<double>& fitted);

enum class Ties { primary, secondary };

// Stress-1 of points and w's pools the regression; with the primary
// treatment the tie blocks of w.pairs are first sorted by distance.
double evaluate(const Data& data, int dims, const std::vector<double>& points, Workspace& w, Ties ties = Ties::primary);

}  // namespace scaling

#endif
