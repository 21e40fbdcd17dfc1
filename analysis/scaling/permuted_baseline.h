#ifndef KORUVEX_ANALYSIS_PERMUTED_BASELINE_H
#define KORUVEX_ANALYSIS_PERMUTED_BASELINE_H

#include <cstddef>

#include "analysis/scaling/ranked_pairs.h"
#include "analysis/scaling/scaling_result.h"

namespace scaling {

// What chance alone reaches: one-start fits of the data with their values
// dealt out to the pairs at random. The sort of the values serves them all:
// dealing the pairs to the places of the sorted values is the same.
void permutedBaseline(const Data& data, ScalingResult& result, std::size_t threads);

}  // namespace scaling

#endif
