#ifndef KORUVEX_ANALYSIS_STABILITY_SUBSET_CORRELATION_H
#define KORUVEX_ANALYSIS_STABILITY_SUBSET_CORRELATION_H

#include <cstdint>
#include <vector>

#include "analysis/consensus/partition_agreement.h"
#include "analysis/groups/study_similarity.h"
#include "analysis/stability/people_piles.h"
#include "matrix/sorting_table.h"

// Pearson's correlation, over the pairs of objects, of the similarities of
// a subset of the people with those of the whole study; NaN when either
// side holds one value only.

// From the subset's own similarities, over the pairs with a value in both:
// for any study, at O(n p^2) a subset.
double subsetCorrelation(const PeoplePiles& people, const StudySimilarity& whole, const std::vector<int>& subset);

// Where every person sorted every object, from the pairs of objects each
// two people both put together, c(j, k), counted once: over the pairs, the
// subset's sum t of same-pile indicators has sum of c(j, j), sum of squares
// of c(j, k) and cross-product with the whole study's of c(j, .) over
// the subset, all whole numbers. A subset of n then costs O(n^2), exactly.
class PairsTogether {
public:
    // The people's partitions (consensus's partitionOf of their rows).
    PairsTogether(const std::vector<Partition>& people, int objects, std::size_t threads);

    double correlationOf(const std::vector<int>& subset) const;
    // c(j, k): the pairs people j and k both put together.
    std::int64_t both(int j, int k) const {
        return both_m[static_cast<std::size_t>(j) * static_cast<std::size_t>(people_m) + static_cast<std::size_t>(k)];
    }

private:
    int people_m = 0;
    std::int64_t pairs_m = 0;
    std::vector<std::int64_t> both_m, row_m;  // N x N; and each row's sum
    std::int64_t sum_m = 0, squares_m = 0;    // the whole study's
};

#endif
