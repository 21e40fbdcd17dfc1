#ifndef KORUVEX_ANALYSIS_STABILITY_BOOTSTRAP_TREES_H
#define KORUVEX_ANALYSIS_STABILITY_BOOTSTRAP_TREES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/groups/tree_cuts.h"
#include "analysis/stability/people_piles.h"

// How much of the study's tree and of its cut the resamples of its people
// keep. Each resample draws the people with replacement, builds its tree
// as the study's is built (groupTree) and is cut into the study's k.
//
// The support of a cluster of the tree is the share of resamples whose
// tree holds a cluster of exactly its objects (the bootstrap probability
// of pvclust). The stability of a group of the cut is the mean over the
// resamples of its largest Jaccard similarity with a group of the
// resample's cut (Hennig's clusterboot); that of an object the share of
// resamples in which it lies in the resample's group that best matches its
// own (the first such group on a tie). A resample's tree that holds no
// level of exactly k clusters (a level that joins tied clusters at once
// passes k by) is cut at its last level that leaves more than k.

struct BootstrapResult {
    int resamples = 0;
    // Per cluster of the tree, in the order they form (level by level).
    std::vector<double> support;
    // Per group of the cut (index group - 1) and per object; empty without
    // a cut.
    std::vector<double> groupStability;
    std::vector<double> objectStability;
    // The resamples whose tree holds a level of exactly k clusters.
    int exactCuts = 0;
};

// cut may be null (no cut of the tree to judge); stops early, with Ctrl-C
// (the caller throws the result away).
BootstrapResult bootstrapTrees(const PeoplePiles& people, const Hierarchy& tree, const TreeCut* cut, std::uint64_t seed,
                               int resamples, std::size_t threads);

// The groups (1 to the count returned in groups) of the last level of tree
// that leaves at least k clusters, numbered by their smallest object; the
// objects alone when no level does.
int cutIntoAtLeast(const Hierarchy& tree, int objects, int k, std::vector<int>& group);

#endif
