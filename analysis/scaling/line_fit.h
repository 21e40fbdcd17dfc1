#ifndef KORUVEX_ANALYSIS_LINE_FIT_H
#define KORUVEX_ANALYSIS_LINE_FIT_H

#include <cstddef>
#include <vector>

#include "analysis/scaling/best_fit.h"
#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// Up to this many pairs the fit on a line takes the way of bestLine();
// beyond it bestFit()'s, as the search of the order costs the cube of the
// objects.
const std::size_t lineSearchPairs_c = 5000;

// The best fit on a line of the given starts. A fit on a line is fixed by
// the order of its objects, and SMACOF never passes one object over another
// that stands in its way, so from most starts it stops in one of very many
// local minima. Each start therefore first runs a smoothed SMACOF (Pliner's
// smoothing of the sign of a difference, which lets objects pass each
// other, narrowed step by step to nothing), then SMACOF to the end, then a
// search of the order: objects exchanged or moved wherever that lowers
// stress-1 with the fitted values held, fitted again, for as long as
// stress-1 falls. The winner (the earlier on equal stress) is polished.
Best bestLine(const Data& data, const std::vector<std::vector<double>>& starts, std::size_t threads, bool shown);

}  // namespace scaling

#endif
