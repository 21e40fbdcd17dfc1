#include "analysis/stability/stability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/consensus/partition_agreement.h"
#include "analysis/stability/subset_correlation.h"
#include "base/random_generator.h"

namespace {

const double noValue_c = std::nan("");

SortingTable tableOf(const std::vector<std::vector<double>>& rows) {
    SortingTable t;
    t.people = static_cast<int>(rows.size());
    t.objects = static_cast<int>(rows[0].size());
    for (const std::vector<double>& row : rows)
        for (double v : row) t.cells.push_back(v);
    return t;
}

// people sort p objects by k planted groups (object o in group o % k), each
// putting a share of the objects on a pile at random.
SortingTable plantedStudy(int p, int k, int people, double noise, std::uint64_t seed) {
    Generator g(seed);
    std::vector<std::vector<double>> rows;
    for (int person = 0; person < people; ++person) {
        std::vector<double> row(static_cast<std::size_t>(p));
        for (int o = 0; o < p; ++o)
            row[o] = g.uniform() < noise ? static_cast<double>(g.next() % (k + 2) + 1) : o % k + 1;
        rows.push_back(row);
    }
    return tableOf(rows);
}

// The whole tree's cluster of exactly these objects (1-based), or -1.
int clusterOf(const StabilityResult& r, const std::vector<int>& members) {
    int c = 0;
    for (const ClusterLevel& l : r.groups.tree.levels)
        for (const ClusterFormed& f : l.formed) {
            if (f.members == members) return c;
            ++c;
        }
    return -1;
}

TEST(StabilityTest, APlantedStructureIsSupportedAndStable) {
    const int p = 15, k = 3;
    const StabilityResult r = stabilityOf(plantedStudy(p, k, 30, 0.1, 3), 4);
    ASSERT_NE(r.cut(), nullptr);
    EXPECT_EQ(r.cut()->k, k);
    for (int g = 0; g < k; ++g) {
        std::vector<int> members;
        for (int o = g; o < p; o += k) members.push_back(o + 1);
        const int c = clusterOf(r, members);
        ASSERT_GE(c, 0) << "group " << g;
        EXPECT_GT(r.bootstrap.support[static_cast<std::size_t>(c)], 0.95);
    }
    for (double s : r.bootstrap.groupStability) EXPECT_GT(s, 0.95);
    for (double s : r.bootstrap.objectStability) EXPECT_GT(s, 0.95);
    // Two people already agree closely with the rest.
    EXPECT_LE(r.sampleSize.reaches90, 4);
    ASSERT_TRUE(r.map.mapped);
    EXPECT_EQ(r.map.maps, stability::maps_c);
}

TEST(StabilityTest, RandomSortingsGiveLowSupportAndALowCurve) {
    const int people = 30;
    const StabilityResult r = stabilityOf(plantedStudy(20, 4, people, 1.0, 5), 4);
    // The clusters but the whole study are seldom seen again.
    const std::vector<double>& support = r.bootstrap.support;
    double sum = 0;
    for (std::size_t c = 0; c + 1 < support.size(); ++c) {
        EXPECT_LT(support[c], 0.65) << "cluster " << c;
        sum += support[c];
    }
    EXPECT_LT(sum / static_cast<double>(support.size() - 1), 0.3);
    double stability = 0;
    for (double g : r.bootstrap.groupStability) stability += g / static_cast<double>(r.bootstrap.groupStability.size());
    EXPECT_LT(stability, 0.75);
    // A few people say little of the rest; most of them are needed.
    const SampleSize& s = r.sampleSize;
    EXPECT_LT(s.curve.front().mean, 0.4);
    EXPECT_TRUE(s.reaches90 == 0 || s.reaches90 > people / 2) << s.reaches90;
    EXPECT_LT(std::fabs(s.pairCorrelation), 0.1);
}

TEST(StabilityTest, SpearmanBrownProjection) {
    // A study of 31 people whose pairs correlate 0.1407 on average.
    EXPECT_NEAR(reliabilityOf(0.1407, 31), 0.835, 0.0005);
    struct Case {
        double r, rho;
        long needed;
    };
    for (const Case& c : {Case{0.1407, 0.90, 55}, Case{0.1407, 0.95, 117}, Case{0.5, 0.90, 9}, Case{0.9, 0.90, 1},
                          Case{0.0, 0.90, 0}, Case{-0.2, 0.95, 0}})
        EXPECT_EQ(peopleNeeded(c.r, c.rho), c.needed) << c.r << " " << c.rho;
}

// The counts of pairs put together by each two people give the same
// correlation as the subset's own similarities.
TEST(StabilityTest, PairCountsGiveTheSubsetsOwnCorrelation) {
    const SortingTable t = plantedStudy(18, 4, 25, 0.4, 11);
    const PeoplePiles people(t);
    const StudySimilarity whole = similarityOfSortings(t);
    std::vector<Partition> partitions;
    for (int j = 0; j < t.people; ++j) {
        std::vector<double> row;
        for (int o = 0; o < t.objects; ++o) row.push_back(t.at(j, o));
        partitions.push_back(partitionOf(row));
    }
    const PairsTogether together(partitions, t.objects, 3);
    Generator g(2);
    for (int n : {2, 5, 13, 24}) {
        std::vector<int> subset;
        while (static_cast<int>(subset.size()) < n) {
            const int j = static_cast<int>(g.next() % 25);
            if (std::find(subset.begin(), subset.end(), j) == subset.end()) subset.push_back(j);
        }
        EXPECT_NEAR(together.correlationOf(subset), subsetCorrelation(people, whole, subset), 1e-12) << n;
    }
}

TEST(StabilityTest, CurveTakesAtMostFortyPeopleCountsEndingBelowEveryone) {
    EXPECT_EQ(curvePeople(3, 40), std::vector<int>{2});
    EXPECT_EQ(curvePeople(10, 40), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    const std::vector<int> many = curvePeople(200, 40);
    EXPECT_EQ(many.size(), 40u);
    EXPECT_EQ(many.front(), 2);
    EXPECT_EQ(many.back(), 199);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
    EXPECT_EQ(std::adjacent_find(many.begin(), many.end()), many.end());
}

TEST(StabilityTest, ProcrustesUndoesRotationReflectionScaleAndShift) {
    const std::vector<double> target = {0, 0, 1, 0, 0, 2, -1, 1, 3, -1};
    for (bool reflect : {false, true}) {
        std::vector<double> moved;
        const double c = std::cos(0.7), s = std::sin(0.7);
        for (std::size_t i = 0; i < target.size(); i += 2) {
            const double x = target[i], y = reflect ? -target[i + 1] : target[i + 1];
            moved.push_back(2.5 * (c * x - s * y) + 4);
            moved.push_back(2.5 * (s * x + c * y) - 1);
        }
        procrustesFit(target, moved);
        for (std::size_t i = 0; i < target.size(); ++i) EXPECT_NEAR(moved[i], target[i], 1e-12) << reflect;
    }
}

// A tree whose level joins three clusters at once has no cut into two: the
// cut keeps the level before.
TEST(StabilityTest, ACutPassedByATiedLevelKeepsTheLevelAbove) {
    Hierarchy h;
    h.levels.push_back({0.1, {ClusterFormed{1, {1, 2}, {1, 2}, 0.1}}, 3});
    h.levels.push_back({0.5, {ClusterFormed{2, {-1, 3, 4}, {1, 2, 3, 4}, 0.5}}, 1});
    std::vector<int> group;
    EXPECT_EQ(cutIntoAtLeast(h, 4, 2, group), 3);
    EXPECT_EQ(group, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(cutIntoAtLeast(h, 4, 1, group), 1);
    EXPECT_EQ(cutIntoAtLeast(h, 4, 4, group), 4);
}

// Files are the same bits on one thread and on eight, also where some
// people did not sort every object.
TEST(StabilityTest, OneThreadAndEightWriteTheSameFiles) {
    SortingTable t = plantedStudy(14, 3, 16, 0.3, 17);
    for (int person : {2, 5, 9}) t.cells[static_cast<std::size_t>(person) * 14 + person] = noValue_c;
    const StabilityResult one = stabilityOf(t, 1), eight = stabilityOf(t, 8);
    EXPECT_EQ(supportCsv(one), supportCsv(eight));
    EXPECT_EQ(cardsCsv(one), cardsCsv(eight));
    EXPECT_EQ(sampleSizeCsv(one), sampleSizeCsv(eight));
    EXPECT_EQ(stabilitySvg(one), stabilitySvg(eight));
    EXPECT_EQ(ellipsesSvg(one), ellipsesSvg(eight));
    EXPECT_EQ(stabilityReport(one), stabilityReport(eight));
    // The objects not sorted by some still have an ellipse.
    ASSERT_EQ(one.map.major.size(), 14u);
    for (double a : one.map.major) EXPECT_TRUE(std::isfinite(a));
}

}  // namespace
