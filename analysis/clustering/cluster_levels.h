#ifndef KORUVEX_ANALYSIS_CLUSTERING_CLUSTER_LEVELS_H
#define KORUVEX_ANALYSIS_CLUSTERING_CLUSTER_LEVELS_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/clustering/hierarchy.h"
#include "base/disjoint_sets.h"

namespace clustering {

// The slots of one level sorted into the groups of their union-find roots
// (each group led by its root); groupOf is all -1 before and after, groups
// is reused from level to level. Returns the number of groups.
std::size_t groupByRoot(const std::vector<int>& slots, std::vector<int>& parent, std::vector<int>& groupOf,
                        std::vector<std::vector<int>>& groups);

// Records the levels of one method as its algorithm forms them: the
// clusters, their members and labels, the sums of the cophenetic
// correlation and the tree for the leaf order. Clusters live in slots, the
// slot of a cluster being one of its objects (0-based). Each pair's cell is
// read above the diagonal. A cell without a value (NaN) is a pair the
// cophenetic correlation leaves out.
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

    // The label of the cluster formed last.
    int lastLabel() const { return static_cast<int>(children_m.size()) - 1; }

    // Puts the clusters in leaf order; roots are the slots of the clusters
    // left, more than one where no pair with a value joins them.
    void order(const std::vector<int>& roots);
    // After order(): one pass over the pairs of objects with a value, row
    // by row: calls visit(a, label, objects, count) with the objects b > a
    // (0-based, in no order) that the fusion label first joins to a, and
    // keeps what the cophenetic correlation needs of the data, so that
    // finish() reads no pair again. The cells read are those above the
    // diagonal, (a, b) at a * n + b.
    template <typename Visit>
    void eachPairRun(Visit visit) {
        sumPairs([](void* v, std::size_t a, int label, const int* objects,
                    std::size_t count) { (*static_cast<Visit*>(v))(a, label, objects, count); },
                 &visit);
    }
    // Sets the oriented value of the fusion of two parts labelled label,
    // its span and its level's, the only fusion of its level.
    void setValue(int label, double v);
    // The finished hierarchy, after order().
    Hierarchy finish();
    Hierarchy finish(const std::vector<int>& roots) {
        order(roots);
        return finish();
    }

private:
    typedef void (*RunVisit)(void* context, std::size_t a, int label, const int* objects, std::size_t count);
    // What the cophenetic correlation needs of the raw cells with a value,
    // each scaled by the same power of two: their range, their number,
    // mean (less shift) and centred sum of squares, and for each fusion
    // (by label) how many it first joins, the sum of those less each row's
    // shift and the sum of the row shifts less shift.
    struct DataSums {
        bool done = false;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        double scale = 1, shift = 0, pairs = 0, mean = 0, squares = 0;
        std::vector<double> count, sum, shifts;
    };

    void sumPairs(RunVisit visit, void* context);
    void walkPairs(RunVisit visit, void* context, double scale);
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
    std::vector<std::size_t> levelOf_m;  // the level of each cluster, by label
    double v_m = 0;
    DataSums data_m;
};

}  // namespace clustering

#endif
