#ifndef KORUVEX_ANALYSIS_HIERARCHY_H
#define KORUVEX_ANALYSIS_HIERARCHY_H

#include <vector>

// A tree of clusters as a hierarchical method builds it (clustering.h).

struct ClusterFormed {
    int label = 0;  // clusters are numbered from 1 in the order they form
    // What was joined, in ascending order of smallest member: an object k
    // as k (1-based), an earlier cluster with label c as -c.
    std::vector<int> parts;
    std::vector<int> members;  // the objects, 1-based, ascending
    // The farthest linkage between two of its parts, in the matrix's own
    // numbers (largest for dissimilarities, smallest for proximities); the
    // level's value when no parts lie farther apart than that.
    double span = 0;
};

struct ClusterLevel {
    double value = 0;  // in the matrix's own numbers
    std::vector<ClusterFormed> formed;
    int clustersLeft = 0;  // objects and clusters after this level
};

struct Hierarchy {
    const char* method = "";  // "min" (connectedness), "max" (diameter) or "average"
    std::vector<ClusterLevel> levels;
    // The objects (1-based) in an order in which every cluster is a run,
    // so that no branches of the tree cross.
    std::vector<int> leafOrder;
    // Where no pair with a value joins what is left: the trees and lone
    // objects that stay apart, as the parts of a cluster are (an object k
    // as k, a cluster c as -c), in the order of their smallest members.
    // Empty when everything is joined.
    std::vector<int> apart;
    // Pearson's correlation between the data and the values at which each
    // pair is first joined, over the pairs with a value; undefined (and 0) when either holds one value
    // only, as when one level joins everything.
    double copheneticCorrelation = 0;
    bool copheneticDefined = false;
};

#endif
