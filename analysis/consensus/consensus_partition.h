#ifndef KORUVEX_ANALYSIS_CONSENSUS_PARTITION_H
#define KORUVEX_ANALYSIS_CONSENSUS_PARTITION_H

#include <vector>

#include "analysis/consensus/partition_agreement.h"

// The consensus partition of a set of sortings: the partition of the
// objects with the highest mean adjusted Rand index to them, as the
// transfer search of Krieger & Green (1999) finds it. From each start,
// every step makes the one move of one object to another group or to a new
// group of its own that raises the mean most, until no move raises it.
//
// Each person's contingency table with the candidate is kept as the pairs
// both put together, and a move's gain is read from the objects that the
// person put with the moved one, so a step costs about N times the piles'
// sizes, never N p^2. A path that reaches a partition another path went
// through ends there: from it the search would go the same way again.
// Starts are searched side by side on several threads; the result does not
// depend on how many.

struct ConsensusPartition {
    Partition partition;  // groups numbered in the order of their first objects
    double meanAdjustedRand = 0;
    int startsSearched = 0;  // starts whose path was not cut short by another
    long long moves = 0;     // over every start
};

// people: the sortings (each with a pair together and a pair apart among
// the objects it sorted); starts: partitions of every one of the same
// objects. Each person's index is taken over the objects that person
// sorted. Ties between moves go to the
// lowest object, then to the target group with the lowest first object (a
// new group last); between end points of equal mean, to the one whose
// group numbers, read object by object, come first.
ConsensusPartition transferSearch(const std::vector<Partition>& people, const std::vector<Partition>& starts);

// The mean adjusted Rand index of candidate to the people's partitions,
// each over the objects that person sorted.
double meanAdjustedRand(const Partition& candidate, const std::vector<Partition>& people);

// The partition renumbered so that its groups are numbered in the order of
// their first objects.
Partition canonical(const std::vector<int>& group);

#endif
