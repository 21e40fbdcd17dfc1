#ifndef KORUVEX_ANALYSIS_GROUPS_PILE_NAMES_H
#define KORUVEX_ANALYSIS_GROUPS_PILE_NAMES_H

#include <string>
#include <vector>

#include "matrix/pile_labels.h"
#include "matrix/sorting_table.h"

// The names the people gave their piles, gathered by name (normalised as
// normalisedPileName() does; two names that differ only by a final "s"
// are one) and set beside the groups of a cut. A person's pile goes with
// a group when more than half of its objects are in it.

// One name, a row of the standardisation grid.
struct PileName {
    std::string name;                    // its most used spelling once normalised
    std::vector<std::string> spellings;  // as the people wrote it, most used first
    int people = 0;                      // who used it
    // Per object (0-based), how many people put it in a pile of this name.
    std::vector<int> placed;
    int cards = 0;       // objects placed in such piles
    int placements = 0;  // the sum of placed
    // Spencer's agreement: placements / (people x cards).
    double agreement = 0;
    int group = 0;  // the group most of its piles go with; 0 for none
};

// A name beside one group: how many people gave it to a pile that goes with
// the group.
struct GroupName {
    int name = 0;  // into PileNames::names
    int people = 0;
};

struct PileNames {
    bool anyText = false;         // some pile has a text, a name or not
    std::vector<PileName> names;  // most people first, then by name
    // Per group (index group - 1) its names, most people first, ties in the
    // order of names.
    std::vector<std::vector<GroupName>> ofGroup;
};

// group: per object its group 1 to k of the cut.
PileNames pileNamesOf(const SortingTable& sortings, const PileLabels& labels, const std::vector<int>& group, int k);

#endif
