#ifndef KORUVEX_ANALYSIS_BEST_FIT_H
#define KORUVEX_ANALYSIS_BEST_FIT_H

#include <cstddef>
#include <vector>

#include "analysis/scaling/guttman_steps.h"
#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// The winner of a set of starts.
struct Best {
    Fit fit;
    int start = 0;
    int totalIterations = 0;
};

// What a fit is for: the map, or a figure beside it (the stress-1 in one and
// in three dimensions). A figure's fits beyond a small study stop once a
// step gains less than figureTolerance_c of stress-1 and leave the rest to
// the polish, which gets there in far fewer steps than SMACOF's crawl.
enum class Aim { map, figure };

// The best of the given starts. Every start runs a few iterations; the best
// few of them (by stress-1 so far, the earlier on a tie) run on to
// convergence, and the winner (the earlier on equal stress) is polished.
// The progress line is shown only when shown.
Best bestFit(const Data& data, int dims, const std::vector<std::vector<double>>& starts, std::size_t kept, Aim aim,
             std::size_t threads, bool shown = true);

}  // namespace scaling

#endif
