#ifndef KORUVEX_ANALYSIS_STABILITY_PEOPLE_PILES_H
#define KORUVEX_ANALYSIS_STABILITY_PEOPLE_PILES_H

#include <cstdint>
#include <vector>

#include "analysis/groups/study_similarity.h"
#include "matrix/sorting_table.h"

// The people's sortings as a resample or a subset of them needs them: each
// person's piles as lists of objects, so that the pairs a person puts
// together are visited without the pairs they keep apart, and each
// person's objects sorted where some are not.
class PeoplePiles {
public:
    explicit PeoplePiles(const SortingTable& sortings);

    int people() const { return static_cast<int>(piles_m.size()); }
    int objects() const { return objects_m; }
    // Every person sorted every object.
    bool complete() const { return complete_m; }
    // Person k's piles (0-based objects, ascending; a pile by its smallest).
    const std::vector<std::vector<int>>& piles(int person) const { return piles_m[static_cast<std::size_t>(person)]; }

    // The similarity of the study made of weight[k] copies of each person k
    // (a resample, or a subset of weights 0 and 1), as ->groups reads
    // sortings. together and sorted are working room, p x p.
    StudySimilarity similarityOf(const std::vector<std::uint32_t>& weight, const NameList& names,
                                 std::vector<std::uint32_t>& together, std::vector<std::uint32_t>& sorted) const;

private:
    int objects_m = 0;
    bool complete_m = true;
    std::vector<std::vector<std::vector<int>>> piles_m;
    std::vector<std::vector<int>> sortedObjects_m;  // per person, ascending
};

#endif
