#ifndef KORUVEX_ANALYSIS_CLUSTERING_CLUSTER_LEVELS_H
#define KORUVEX_ANALYSIS_CLUSTERING_CLUSTER_LEVELS_H

#include <algorithm>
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
    // After order(): calls visit(i, join) for each object i but the last,
    // join[j] being the label of the cluster that first holds i and j for
    // each j > i, 0 for none.
    template <typename Visit>
    void eachFirstJoin(Visit visit) const;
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
};

template <typename Visit>
void Levels::eachFirstJoin(Visit visit) const {
    const std::size_t n = n_m;
    std::vector<int> position(n), first(children_m.size(), 0), gap(n, 0), atPosition(n, 0), join(n, 0);
    for (std::size_t k = 0; k < n; ++k) position[hierarchy_m.leafOrder[k] - 1] = static_cast<int>(k);
    // A gap between neighbours in leaf order holds the label of the first
    // cluster that holds both, later clusters having larger labels; the
    // first cluster of two objects is the largest gap between them. Trees
    // apart are parted by a gap above every label.
    const int apart = static_cast<int>(children_m.size());
    std::fill(gap.begin(), gap.end(), apart);
    auto leftmost = [&](int part) { return part > 0 ? position[part - 1] : first[-part]; };
    for (std::size_t c = 1; c < children_m.size(); ++c) {
        int lo = leftmost(children_m[c][0]);
        for (int part : children_m[c]) lo = std::min(lo, leftmost(part));
        first[c] = lo;
        for (int part : children_m[c])
            if (leftmost(part) != lo) gap[leftmost(part) - 1] = static_cast<int>(c);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int here = position[i];
        int m = 0;
        for (int k = here + 1; k < static_cast<int>(n); ++k) atPosition[k] = m = std::max(m, gap[k - 1]);
        m = 0;
        for (int k = here - 1; k >= 0; --k) atPosition[k] = m = std::max(m, gap[k]);
        for (std::size_t j = i + 1; j < n; ++j) {
            const int label = atPosition[position[j]];
            join[j] = label == apart ? 0 : label;
        }
        visit(i, join.data());
    }
}

}  // namespace clustering

#endif
