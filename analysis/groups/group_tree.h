#ifndef KORUVEX_ANALYSIS_GROUPS_GROUP_TREE_H
#define KORUVEX_ANALYSIS_GROUPS_GROUP_TREE_H

#include "analysis/clustering/clustering.h"
#include "analysis/groups/study_similarity.h"

// The average-linkage tree of the dissimilarities 1 - s, as the clustering
// builds it from the study's table (ties joined at once), its values and
// spans as dissimilarities. Where pairs have no value each linkage is the
// mean over the pairs with one, and two clusters with none between them
// are never joined: the tree may end as several.
Hierarchy groupTree(const StudySimilarity& study);

#endif
