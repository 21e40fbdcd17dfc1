#ifndef KORUVEX_ANALYSIS_STARTS_H
#define KORUVEX_ANALYSIS_STARTS_H

#include <cstddef>
#include <vector>

#include "analysis/scaling/ranked_pairs.h"

namespace scaling {

// The classical (Torgerson) start in up to three dimensions, on the ranks of
// the data so that only their order counts: the leading eigenvectors of the
// doubly centred squared ranks (a pair without a value at the mean rank),
// by orthogonal iteration. Column k of the
// result (points[i * 3 + k]) is dimension k + 1.
std::vector<double> classicalStart(const Data& data, std::size_t threads);

// The classical start in dims dimensions and then count random ones.
std::vector<std::vector<double>> startsFor(const Data& data, int dims, const std::vector<double>& classical, int count);

}  // namespace scaling

#endif
