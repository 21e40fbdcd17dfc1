#ifndef KORUVEX_ANALYSIS_GROUPS_TREE_CUTS_H
#define KORUVEX_ANALYSIS_GROUPS_TREE_CUTS_H

#include <vector>

#include "analysis/clustering/clustering.h"

// The partitions of the objects that a tree holds at its levels.

// The cut of a tree into k groups: after the level that leaves k clusters.
struct TreeCut {
    int k = 0;
    // Per object (0-based) its group, 1 to k, numbered in the tree's leaf
    // order: the group of the first leaf is 1.
    std::vector<int> group;
    double value = 0;  // of the level that leaves k clusters
    // Of the next level, which joins some of them; the same as value when
    // the tree ends there.
    double nextValue = 0;
};

struct TreeCuts {
    std::vector<TreeCut> cuts;  // by k, rising
    // The k of the range that no level leaves: a level that joins more than
    // two clusters at once, or a tree that ends as more than one cluster,
    // passes them by.
    std::vector<int> skipped;
};

// The cuts into lowest to highest groups (those the tree holds).
TreeCuts cutsOf(const Hierarchy& tree, int objects, int lowest, int highest);

#endif
