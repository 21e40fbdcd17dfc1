#ifndef KORUVEX_ANALYSIS_GROUPS_CUT_SCORES_H
#define KORUVEX_ANALYSIS_GROUPS_CUT_SCORES_H

#include <vector>

#include "analysis/groups/study_similarity.h"

// How well a partition of the objects fits the study's similarities. Pairs
// without a value are left out of every mean.

// Rousseeuw's (1987) silhouette widths on the dissimilarities 1 - s: per
// object (b - a) / max(a, b), a its mean dissimilarity to the others of its
// group and b the least mean to another group. An object alone in its
// group scores 0, as R's cluster::silhouette has it; an object without a
// or b (no pair with a value) has no width (NaN) and is left out of the
// mean.
struct Silhouette {
    std::vector<double> width;
    double mean = 0;  // NaN when no object has a width
};

// group: per object 1 to k.
Silhouette silhouetteOf(const StudySimilarity& study, const std::vector<int>& group, int k);

// The mean s over the pairs of objects within groups, as a percentage; NaN
// when no such pair has a value.
// With only the group given, over its own pairs.
double agreementOf(const StudySimilarity& study, const std::vector<int>& group, int only = 0);

#endif
