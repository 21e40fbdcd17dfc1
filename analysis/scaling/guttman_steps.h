#ifndef KORUVEX_ANALYSIS_GUTTMAN_STEPS_H
#define KORUVEX_ANALYSIS_GUTTMAN_STEPS_H

#include <vector>

#include "analysis/scaling/fit_workspace.h"
#include "analysis/scaling/monotone_regression.h"
#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// What a start has reached.
struct Fit {
    std::vector<double> points;  // the best configuration seen
    double stress = 0;
    int iterations = 0;
    bool capped = false;  // stopped at the iteration cap, still improving
};

// One start on its way: where it is now and the best it has been.
struct Run {
    std::vector<double> points;
    Fit fit;
    bool done = false;
};

// SMACOF from where run stands: each iteration fits the monotone regression
// to the current distances, scales it to a fixed sum of squares and moves
// the points by one Guttman transform, until the run has made cap
// iterations or a step gains less than the tolerance (absolute, or as a
// share of stress-1 when relative). A relaxed step goes relaxation_c times
// as far as the transform (de Leeuw and Heiser's relaxed update), which
// takes a third fewer iterations to the same end.
void advance(const Data& data, int dims, Run& run, Workspace& w, int cap, double tolerance, bool relative,
             Ties ties = Ties::primary, bool relaxed = false);

}  // namespace scaling

#endif
