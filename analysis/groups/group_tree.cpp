#include "analysis/groups/group_tree.h"

#include <cstddef>
#include <utility>
#include <vector>

Hierarchy groupTree(const StudySimilarity& study) {
    if (study.missingPairs) {
        // The tree of 1 - s itself, its values the dissimilarities as they
        // are; a pair without a value (NaN) the linkage leaves out.
        std::vector<double> d(study.s.size());
        for (std::size_t k = 0; k < d.size(); ++k) d[k] = 1 - study.s[k];
        return averageLinkage(SquareTable{study.objects, std::move(d), false, study.names});
    }
    Hierarchy h = averageLinkage(study.tree);
    for (ClusterLevel& l : h.levels) {
        l.value = study.dissimilarityOf(l.value);
        for (ClusterFormed& f : l.formed) f.span = study.dissimilarityOf(f.span);
    }
    return h;
}
