#include "analysis/consensus/partition_agreement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

Partition of(const std::vector<int>& labels) { return partitionOf(std::vector<double>(labels.begin(), labels.end())); }

struct Reference {
    std::vector<int> a, b;
    double adjustedRand;  // sklearn.metrics.adjusted_rand_score(a, b)
    double correlation;   // numpy.corrcoef of the same-pile indicators over the pairs i < j
};

// Random partitions (Python's random, seed 1985) and the values scikit-learn
// 1.2.1 and numpy gave for them; the last four are edge cases: every pair
// together in one, the same partition, everything together in both, and
// the same partition under other labels.
const Reference references_c[] = {
    {{1, 1, 1, 2, 0, 1, 2, 1, 1, 1}, {1, 3, 0, 1, 2, 1, 1, 3, 3, 3}, 0.19161676646706588, 0.21446102713439588},
    {{2, 4, 2, 1, 2, 2, 2, 4, 0, 3, 1, 4, 3, 3, 2, 2, 1, 3, 4, 4, 4, 4, 2, 1, 4},
     {1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0},
     0.0,
     4.419587996257749e-19},
    {{5, 5, 2, 2, 0, 5, 7, 2, 6, 5, 0, 1, 1, 1, 4, 2, 5, 3, 7, 3,
      6, 5, 1, 1, 5, 6, 1, 0, 7, 5, 4, 6, 1, 3, 4, 7, 7, 4, 7, 5},
     {3, 4, 3, 3, 3, 1, 7, 0, 5, 5, 7, 5, 0, 1, 6, 2, 4, 1, 2, 2,
      4, 0, 0, 0, 1, 0, 6, 2, 1, 2, 6, 2, 6, 6, 4, 2, 3, 0, 6, 3},
     -0.016002977298101972,
     -0.016007661685793734},
    {{2, 1, 2, 0, 1, 2, 2, 0, 2, 2, 1, 0, 0, 0, 2, 2, 2, 2, 2, 0, 2, 1, 1, 1, 2, 0, 2, 1, 0, 1,
      1, 0, 0, 2, 1, 1, 1, 2, 2, 0, 0, 1, 2, 2, 1, 2, 0, 2, 1, 0, 2, 2, 0, 0, 2, 1, 0, 0, 2, 2},
     {5,  5,  1,  13, 11, 17, 2, 14, 2,  7, 14, 19, 1, 6,  17, 0,  4,  4, 13, 12, 13, 8,  4,  16, 3,  1, 11, 10, 8,  0,
      18, 15, 13, 3,  11, 7,  6, 8,  17, 5, 13, 19, 7, 15, 1,  19, 18, 6, 4,  5,  11, 11, 18, 18, 18, 2, 5,  4,  11, 3},
     -0.002293971551140212,
     -0.004008481722290933},
    {{14, 2, 12, 11, 10, 11, 0, 16, 12, 10, 8, 13, 14, 3, 1, 8, 6},
     {3, 0, 0, 3, 2, 2, 0, 3, 3, 0, 1, 1, 3, 1, 2, 0, 0},
     -0.008286088094199739,
     -0.013012401483627213},
    {{0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1},
     {0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1},
     -0.08791208791208792,
     -0.08856148855400953},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 3, 2, 1, 1, 2, 4}, 0.0, NAN},
    {{0, 1, 2, 3}, {0, 1, 2, 3}, 1.0, NAN},
    {{0, 0, 0}, {0, 0, 0}, 1.0, NAN},
    {{0, 0, 1, 1}, {1, 1, 0, 0}, 1.0, 1.0},
};

TEST(PartitionAgreement, MatchesScikitLearnAndNumpy) {
    for (const Reference& ref : references_c) {
        AgreementCounter counter;
        const PairAgreement got = counter.compare(of(ref.a), of(ref.b));
        EXPECT_NEAR(got.adjustedRand, ref.adjustedRand, 1e-12);
        if (std::isnan(ref.correlation))
            EXPECT_TRUE(std::isnan(got.correlation));
        else
            EXPECT_NEAR(got.correlation, ref.correlation, 1e-12);
        // Symmetric, and the same from a fresh counter.
        EXPECT_EQ(counter.compare(of(ref.b), of(ref.a)).adjustedRand, got.adjustedRand);
        EXPECT_EQ(adjustedRandIndex(of(ref.a), of(ref.b)), got.adjustedRand);
    }
}

// Objects that one or both did not sort change nothing: the same values
// as over the objects both sorted.
TEST(PartitionAgreement, OnlyTheObjectsBothSortedCount) {
    for (const Reference& ref : references_c) {
        std::vector<double> a, b;
        for (std::size_t k = 0; k < ref.a.size(); ++k) {
            a.push_back(ref.a[k]);
            b.push_back(ref.b[k]);
            const int left = static_cast<int>(k % 3);  // the first, the second or both leave one out
            a.push_back(left == 1 ? 0 : NAN);
            b.push_back(left == 0 ? 7 : NAN);
        }
        const PairAgreement got = AgreementCounter().compare(partitionOf(a), partitionOf(b));
        EXPECT_NEAR(got.adjustedRand, ref.adjustedRand, 1e-12);
        if (std::isnan(ref.correlation))
            EXPECT_TRUE(std::isnan(got.correlation));
        else
            EXPECT_NEAR(got.correlation, ref.correlation, 1e-12);
    }
    const Partition some = partitionOf({1, NAN, 1, 2, NAN});
    EXPECT_EQ(some.group, (std::vector<int>{0, unsortedGroup_c, 0, 1, unsortedGroup_c}));
    EXPECT_EQ(objectsSorted(some), 3);
    EXPECT_EQ(pairsTogether(some), 1);
}

TEST(PartitionAgreement, EqualValuesAreOnePile) {
    const Partition p = partitionOf({2.5, -1, 2.5, 0, -1, 7});
    EXPECT_EQ(p.group, (std::vector<int>{0, 1, 0, 2, 1, 3}));
    EXPECT_EQ(p.groups, 4);
    EXPECT_EQ(pairsTogether(p), 2);
}

}  // namespace
