#ifndef KORUVEX_ANALYSIS_CLUSTERING_CLUSTER_LEVELS_H
#define KORUVEX_ANALYSIS_CLUSTERING_CLUSTER_LEVELS_H

#include <cstddef>
#include <vector>

#include "analysis/clustering/clustering.h"

namespace clustering {

int findRoot(std::vector<int>& parent, int x);

// The slots of one level sorted into the groups of their union-find roots
// (each group led by its root); groupOf is all -1 before and after, groups
// is reused from level to level. Returns the number of groups.
std::size_t groupByRoot(const std::vector<int>& slots, std::vector<int>& parent, std::vector<int>& groupOf,
                        std::vector<std::vector<int>>& groups);

// Records the levels of one method as its algorithm forms them: the
// clusters, their members and labels, the sums of the cophenetic
// correlation and the tree for the leaf order. Clusters live in slots, the
// slot of a cluster being one of its objects (0-based). A cell without a
// value (NaN) is a pair the cophenetic correlation leaves out.
class Levels {
public:
    Levels(const std::vector<double>& cells, std::size_t n, bool proximity, const char* method);

    void startLevel(double v);

    // Joins the clusters in the given slots at the current level, with the
    // fusion's span as an oriented value; returns the slot that holds the
    // new cluster (the smallest of them).
    int join(std::vector<int>& slots, double span);

    // The objects (0-based, ascending) of the cluster in a slot.
    const std::vector<int>& members(int slot) const { return members_m[static_cast<std::size_t>(slot)]; }

    void endLevel(int clustersLeft) { hierarchy_m.levels.back().clustersLeft = clustersLeft; }

    // The finished hierarchy; roots are the slots of the clusters left,
    // more than one where no pair with a value joins them.
    Hierarchy finish(const std::vector<int>& roots);

private:
    void copheneticCorrelation();

    const std::vector<double>& cells_m;
    std::size_t n_m;
    bool proximity_m;
    Hierarchy hierarchy_m;
    std::vector<std::vector<int>> members_m;  // 0-based, ascending
    std::vector<int> label_m;                 // an object k as k, cluster c as -c
    std::vector<std::vector<int>> children_m;
    std::vector<double> value_m;  // the oriented value of each cluster, by label
    std::vector<int> merged_m, scratch_m;
    double v_m = 0;
};

}  // namespace clustering

#endif
