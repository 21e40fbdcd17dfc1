#ifndef KORUVEX_ANALYSIS_PARTITION_AGREEMENT_H
#define KORUVEX_ANALYSIS_PARTITION_AGREEMENT_H

#include <cstdint>
#include <vector>

// How far two sortings of the same objects agree, counted over the pairs of
// objects: the adjusted Rand index (Hubert & Arabie 1985) and Pearson's
// correlation of the two same-pile indicators, both from the pairs each
// sorting puts together and the pairs both do, which one contingency table
// gives. No indicator vector of p(p-1)/2 pairs is ever made.

// A partition of the objects: group[k] is the group of object k (0-based),
// the groups numbered 0, 1, ... in the order of their first objects, or
// unsortedGroup_c for an object the person did not sort. Two sortings are
// compared over the objects both sorted.
const int unsortedGroup_c = -1;

struct Partition {
    std::vector<int> group;
    int groups = 0;
};

// The partition of pile values: equal values are one pile, and a NaN is an
// object not sorted.
Partition partitionOf(const std::vector<double>& values);

// The pairs of objects that share a group.
std::int64_t pairsTogether(const Partition& partition);

// The objects sorted.
int objectsSorted(const Partition& partition);

// The counts of pairs that one comparison rests on.
struct PairCounts {
    std::int64_t pairs = 0;  // c(c-1)/2 for the c objects both sorted
    std::int64_t first = 0;  // together in the first partition
    std::int64_t second = 0;
    std::int64_t both = 0;  // together in both
};

// The adjusted Rand index from the counts: 1 when the partitions agree on
// every pair (also when neither has a pair together or apart to agree on).
double adjustedRandIndex(const PairCounts& counts);
// Pearson's correlation of the two same-pile indicators; not a number when
// either partition has every pair together or every pair apart.
double indicatorCorrelation(const PairCounts& counts);

struct PairAgreement {
    double adjustedRand = 0;
    double correlation = 0;
};

// Compares partitions of the same objects through a contingency table kept
// between calls, so that comparing many pairs allocates once.
class AgreementCounter {
public:
    // The pairs of objects that both partitions put together.
    std::int64_t bothTogether(const Partition& a, const Partition& b);
    // Over the objects both sorted.
    PairCounts count(const Partition& a, const Partition& b);
    PairAgreement compare(const Partition& a, const Partition& b);

private:
    std::vector<std::int32_t> table_m, rows_m, columns_m;
};

double adjustedRandIndex(const Partition& a, const Partition& b);
PairAgreement agreement(const PairCounts& counts);

#endif
