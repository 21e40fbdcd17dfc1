#include "analysis/groups/groups.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/groups/group_tree.h"
#include "base/interruption.h"

namespace {

// The most groups a cut is looked at with.
const int mostGroups_c = 12;

GroupsResult groupsOf(const StudySimilarity& study) {
    GroupsResult result;
    result.objects = study.objects;
    result.people = study.people;
    result.names = study.names;
    for (int a = 1; a < study.objects; ++a)
        for (int b = 0; b < a; ++b) result.pairsWithoutValue += std::isnan(study.at(a, b));
    result.tree = groupTree(study);
    if (interrupted()) return result;
    result.highestK = std::min(mostGroups_c, study.objects - 1);
    TreeCuts cuts = cutsOf(result.tree, study.objects, 2, result.highestK);
    result.skipped = cuts.skipped;
    for (TreeCut& cut : cuts.cuts) {
        ScoredCut scored;
        scored.silhouette = silhouetteOf(study, cut.group, cut.k);
        scored.agreement = agreementOf(study, cut.group);
        for (int g = 1; g <= cut.k; ++g) scored.groupAgreement.push_back(agreementOf(study, cut.group, g));
        scored.cut = std::move(cut);
        result.cuts.push_back(std::move(scored));
    }
    // The largest mean width; cuts come by rising k, so a tie keeps the smaller.
    for (std::size_t c = 0; c < result.cuts.size(); ++c) {
        const double mean = result.cuts[c].silhouette.mean;
        if (std::isnan(mean)) continue;
        if (result.suggested < 0 || mean > result.cuts[static_cast<std::size_t>(result.suggested)].silhouette.mean)
            result.suggested = static_cast<int>(c);
    }
    return result;
}

}  // namespace

GroupsResult groupsOfSortings(const SortingTable& sortings, const PileLabels& labels) {
    const StudySimilarity study = similarityOfSortings(sortings);
    if (interrupted()) return GroupsResult();
    GroupsResult result = groupsOf(study);
    if (interrupted()) return result;
    const ScoredCut* cut = result.suggestedCut();
    const std::vector<int> none(static_cast<std::size_t>(sortings.objects), 0);
    result.piles = pileNamesOf(sortings, labels, cut ? cut->cut.group : none, cut ? cut->cut.k : 0);
    result.pileTexts = result.piles.anyText;
    return result;
}

GroupsResult groupsOfTable(const SquareTable& table) { return groupsOf(similarityOfTable(table)); }
