#ifndef KORUVEX_ANALYSIS_POLISH_H
#define KORUVEX_ANALYSIS_POLISH_H

#include "analysis/scaling/fit_workspace.h"
#include "analysis/scaling/guttman_steps.h"
#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// Takes a converged fit on to the bottom of its valley: SMACOF crawls along
// a narrow one (objects nearly on a line), so the winner goes on by
// limited-memory BFGS steps on the squared stress-1, each step accepted only
// when it lowers it, until one gains less than polishTolerance_c of it or
// the iteration cap. The fit's stress-1 is its square root.
void polishFit(const Data& data, int dims, Fit& fit, Workspace& w);

}  // namespace scaling

#endif
