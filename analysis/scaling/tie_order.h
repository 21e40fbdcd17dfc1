#ifndef KORUVEX_ANALYSIS_TIE_ORDER_H
#define KORUVEX_ANALYSIS_TIE_ORDER_H

#include <cstddef>

#include "analysis/scaling/fit_workspace.h"
#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// Puts each tie block in the order of the current distances: the primary
// treatment of ties lets tied data take any order. Late in a fit the order
// barely changes, so a block is first mended by insertion, and sorted
// outright only when that would move too much (a large block, at once the
// next time too). The order is the same whichever way a block goes.
void sortBlocks(const Data& data, Workspace& w);

// The bytes sortBlocks() works in when the largest block holds n pairs.
std::size_t sortBytes(std::size_t n);

}  // namespace scaling

#endif
