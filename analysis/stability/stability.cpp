#include "analysis/stability/stability.h"

#include "analysis/stability/people_piles.h"
#include "base/interruption.h"

StabilityResult stabilityOf(const SortingTable& sortings, std::size_t threads) {
    StabilityResult result;
    result.objects = sortings.objects;
    result.people = sortings.people;
    result.names = sortings.names.objects;
    result.seed = stability::seed_c;
    result.groups = groupsOfSortings(sortings, PileLabels());
    if (interrupted()) return result;
    const StudySimilarity whole = similarityOfSortings(sortings);
    if (interrupted()) return result;
    const PeoplePiles people(sortings);
    result.bootstrap =
        bootstrapTrees(people, result.groups.tree, result.cut(), result.seed, stability::resamples_c, threads);
    if (interrupted()) return result;
    result.sampleSize = sampleSize(sortings, people, whole, result.seed, stability::subsets_c, threads);
    if (interrupted()) return result;
    result.map = mapConfidence(people, whole, result.seed, stability::maps_c, threads);
    return result;
}
