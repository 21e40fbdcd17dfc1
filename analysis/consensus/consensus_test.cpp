#include "analysis/consensus/consensus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/random_generator.h"

namespace {

// A pile value of 0 is an object not sorted.
SortingTable tableOf(const std::vector<std::vector<int>>& rows) {
    SortingTable t;
    t.people = static_cast<int>(rows.size());
    t.objects = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::vector<int>& row : rows)
        for (int v : row) t.cells.push_back(v == 0 ? std::nan("") : v);
    return t;
}

// The person's and the candidate's partitions of the objects the person
// sorted (0 in row), as two partitions of just those objects.
double indexOverSorted(const std::vector<int>& row, const std::vector<int>& candidate) {
    std::vector<double> person, theirs;
    for (std::size_t o = 0; o < row.size(); ++o)
        if (row[o] != 0) {
            person.push_back(row[o]);
            theirs.push_back(candidate[o]);
        }
    return adjustedRandIndex(partitionOf(person), partitionOf(theirs));
}

int below(Generator& random, int n) { return static_cast<int>(random.next() % static_cast<std::uint64_t>(n)); }

// A planted partition of p objects into k groups of nearly equal size, in
// a random order.
std::vector<int> planted(Generator& random, int p, int k) {
    std::vector<int> group(static_cast<std::size_t>(p));
    for (int o = 0; o < p; ++o) group[o] = o % k + 1;
    for (int o = p - 1; o > 0; --o) std::swap(group[o], group[below(random, o + 1)]);
    return group;
}

// The planted sorting with `moved` objects each put into another group.
std::vector<int> withMoves(Generator& random, std::vector<int> group, int k, int moved) {
    for (int m = 0; m < moved; ++m) {
        const int o = below(random, static_cast<int>(group.size()));
        group[o] = (group[o] + below(random, k - 1)) % k + 1;
    }
    return group;
}

// Calls f with every partition of p objects (restricted growth strings).
template <typename F>
void everyPartition(int p, F f) {
    std::vector<int> group(static_cast<std::size_t>(p), 0), most(static_cast<std::size_t>(p), 0);
    for (;;) {
        f(group);
        int i = p - 1;
        while (i > 0 && group[i] == most[i] + 1) --i;
        if (i == 0) return;
        ++group[i];
        for (int j = i + 1; j < p; ++j) {
            group[j] = 0;
            most[j] = std::max(most[j - 1], group[j - 1]);
        }
        most[i] = std::max(most[i - 1], group[i - 1]);
    }
}

TEST(Consensus, EveryPartitionIsEnumeratedOnce) {
    int count = 0;
    everyPartition(7, [&](const std::vector<int>&) { ++count; });
    EXPECT_EQ(count, 877);  // the Bell number B(7)
}

TEST(Consensus, OneCultureIsFoundWithItsPartition) {
    Generator random(40);
    const std::vector<int> truth = planted(random, 30, 5);
    std::vector<std::vector<int>> rows;
    for (int s = 0; s < 40; ++s) rows.push_back(withMoves(random, truth, 5, 3));
    const ConsensusResult r = consensus(tableOf(rows));
    ASSERT_EQ(refusal(r), ConsensusRefusal::none);
    ASSERT_GE(r.factor.eigenvalues.size(), 3u);
    EXPECT_GE(r.factor.eigenvalues[0], 3 * r.factor.eigenvalues[1]);
    for (double competence : r.factor.loadings) EXPECT_GT(competence, 0);
    std::vector<double> values(truth.begin(), truth.end());
    const Partition expected = partitionOf(values);
    EXPECT_EQ(r.partition.partition.group, expected.group);
    EXPECT_FALSE(r.factor.improper);
    const std::string report = consensusReport(r);
    EXPECT_EQ(report.find("Warning"), std::string::npos) << report;
    EXPECT_NE(report.find("One shared way of sorting"), std::string::npos);
}

// Two people who sort alike carry a competence to 1 and beyond: the fit is
// improper and its ratio no verdict. Five people are too few for one.
TEST(Consensus, AnImproperFitAndTooFewPeopleAreSaid) {
    const std::vector<std::vector<int>> six = {{1, 1, 2, 2, 3, 3, 3}, {1, 1, 2, 2, 3, 3, 3}, {1, 1, 1, 2, 3, 3, 3},
                                               {1, 1, 2, 2, 2, 3, 3}, {1, 2, 1, 2, 3, 3, 3}, {1, 1, 2, 2, 3, 3, 2}};
    const std::vector<std::vector<int>> five(six.begin(), six.end() - 1);
    const struct {
        const std::vector<std::vector<int>>& rows;
        bool improper, few;
    } cases[] = {{six, true, false}, {five, false, true}};
    for (const auto& c : cases) {
        const ConsensusResult r = consensus(tableOf(c.rows));
        ASSERT_EQ(refusal(r), ConsensusRefusal::none);
        EXPECT_EQ(r.factor.improper, c.improper);
        const std::string report = consensusReport(r);
        const bool improperSaid =
            report.find("Warning: the one-factor fit is improper (a competence reached 1)\n") != std::string::npos;
        EXPECT_EQ(improperSaid, c.improper) << report;
        EXPECT_EQ(report.find("Warning: the ratio rests on 5 people") != std::string::npos, c.few) << report;
        if (c.improper) {
            EXPECT_EQ(report.find("One shared way of sorting"), std::string::npos) << report;
        }
    }
}

TEST(Consensus, TwoCulturesShareNoSingleWay) {
    Generator random(2);
    const std::vector<int> first = planted(random, 30, 5), second = planted(random, 30, 5);
    std::vector<std::vector<int>> rows;
    for (int s = 0; s < 40; ++s) rows.push_back(withMoves(random, s < 20 ? first : second, 5, 3));
    const ConsensusResult r = consensus(tableOf(rows));
    ASSERT_EQ(refusal(r), ConsensusRefusal::none);
    EXPECT_LT(r.factor.eigenvalues[0], 3 * r.factor.eigenvalues[1]);
}

// With the starts the operation uses, the consensus partition is the best
// partition of all, as an exhaustive search finds it.
TEST(Consensus, PartitionIsTheBestOfAll) {
    Generator random(20);
    for (int study = 0; study < 50; ++study) {
        const int p = 7 + study % 2;
        std::vector<std::vector<int>> rows;
        std::vector<Partition> people;
        while (rows.size() < 10) {
            std::vector<int> row(static_cast<std::size_t>(p));
            const int k = 2 + below(random, 4);
            for (int& v : row) v = 1 + below(random, k);
            const Partition person = partitionOf(std::vector<double>(row.begin(), row.end()));
            if (person.groups == 1 || person.groups == p) continue;
            rows.push_back(row);
            people.push_back(person);
        }
        double best = -2;
        everyPartition(p, [&](const std::vector<int>& group) {
            best = std::max(best, meanAdjustedRand(canonical(group), people));
        });
        const ConsensusResult r = consensus(tableOf(rows));
        EXPECT_NEAR(r.partition.meanAdjustedRand, best, 1e-12) << "study " << study;
    }
}

// People who sorted only some objects: the best partition of all by the
// mean of each person's index over the objects they sorted, counted here
// from the restricted partitions themselves.
TEST(Consensus, PartitionOfAnIncompleteStudyIsTheBestOfAll) {
    Generator random(26);
    for (int study = 0; study < 30; ++study) {
        const int p = 7;
        std::vector<std::vector<int>> rows;
        while (rows.size() < 10) {
            std::vector<int> row(static_cast<std::size_t>(p));
            const int k = 2 + below(random, 3);
            for (int& v : row) v = 1 + below(random, k);
            for (int left = below(random, 3); left > 0; --left) row[static_cast<std::size_t>(below(random, p))] = 0;
            std::vector<double> sorted;
            for (int v : row)
                if (v != 0) sorted.push_back(v);
            const int groups = partitionOf(sorted).groups;
            if (groups > 1 && groups < static_cast<int>(sorted.size())) rows.push_back(row);
        }
        auto mean = [&](const std::vector<int>& group) {
            double sum = 0;
            for (const std::vector<int>& row : rows) sum += indexOverSorted(row, group);
            return sum / static_cast<double>(rows.size());
        };
        double best = -2;
        everyPartition(p, [&](const std::vector<int>& group) { best = std::max(best, mean(group)); });
        const ConsensusResult r = consensus(tableOf(rows));
        ASSERT_EQ(refusal(r), ConsensusRefusal::none);
        EXPECT_NEAR(r.partition.meanAdjustedRand, best, 1e-12) << "study " << study;
        EXPECT_NEAR(mean(r.partition.partition.group), r.partition.meanAdjustedRand, 1e-12) << "study " << study;
    }
}

TEST(Consensus, PeopleAreComparedOverTheObjectsBothSorted) {
    const std::vector<std::vector<int>> rows = {{1, 1, 2, 2, 3, 3, 0, 0}, {0, 0, 1, 1, 2, 2, 1, 1},
                                                {1, 2, 1, 2, 1, 2, 1, 2}, {1, 2, 3, 0, 0, 0, 0, 0},
                                                {1, 1, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 2, 2}};
    const ConsensusResult r = consensus(tableOf(rows));
    ASSERT_EQ(refusal(r), ConsensusRefusal::none);
    EXPECT_EQ(r.sorted, (std::vector<int>{6, 6, 8, 3, 3, 5}));
    // Each alone or all in one pile, of the objects they sorted.
    EXPECT_EQ(r.everythingApart, (std::vector<int>{3}));
    EXPECT_EQ(r.everythingTogether, (std::vector<int>{4}));
    ASSERT_EQ(r.kept, (std::vector<int>{0, 1, 2, 5}));
    const std::size_t n = r.kept.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const std::vector<int>&a = rows[r.kept[i]], &b = rows[r.kept[j]];
            std::vector<int> first, second;
            for (std::size_t o = 0; o < a.size(); ++o)
                if (a[o] != 0 && b[o] != 0) {
                    first.push_back(a[o]);
                    second.push_back(b[o]);
                }
            EXPECT_DOUBLE_EQ(r.adjustedRand[i * n + j], indexOverSorted(first, second)) << i << " " << j;
        }
    // Over their objects 4-6 the last person put everything in one pile:
    // no correlation with the first, taken as 0.
    EXPECT_EQ(r.uncorrelated, 1);
    EXPECT_EQ(r.correlation[0 * n + 3], 0);
    const std::string report = consensusReport(r);
    EXPECT_NE(report.find("Objects sorted per person       3 lowest, 5.5 median, 8 highest\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Warning: 1 pairs of people have no same-pile correlation"), std::string::npos);
    EXPECT_NE(report.find("pairs were sorted by between 1 and 4 people\n"), std::string::npos) << report;
    const std::string csv = peopleCsv(r);
    EXPECT_EQ(csv.substr(0, 54), "person,label,piles,sorted,mean_ari,competence\n1,1,3,6,");
    EXPECT_NE(csv.find("\n4,4,3,3,,\n"), std::string::npos) << csv;
    // A complete study's report says nothing of objects sorted.
    const std::string complete = consensusReport(consensus(tableOf({{1, 1, 2, 2}, {1, 2, 2, 3}, {1, 1, 1, 2}})));
    EXPECT_EQ(complete.find("sorted per person"), std::string::npos);
    EXPECT_EQ(complete.find("tree's sums"), std::string::npos);
}

TEST(Consensus, PeopleWhoShareTooFewObjectsAreRefused) {
    const SortingTable t = tableOf({{1, 1, 2, 2, 3, 3, 3}, {1, 1, 2, 2, 0, 0, 0}, {0, 0, 1, 1, 2, 2, 3}});
    const TooFewShared few = tooFewShared(t);
    EXPECT_EQ(few.first, 1);
    EXPECT_EQ(few.second, 2);
    EXPECT_EQ(few.shared, 2);
    EXPECT_EQ(refusal(consensus(t)), ConsensusRefusal::tooFewShared);
    EXPECT_LT(tooFewShared(tableOf({{1, 1, 2, 2}, {1, 2, 2, 3}, {1, 1, 1, 2}})).first, 0);
}

TEST(Consensus, PeopleWithoutInformationAreLeftOut) {
    const ConsensusResult r =
        consensus(tableOf({{1, 1, 1, 1}, {1, 1, 2, 2}, {1, 2, 3, 4}, {1, 1, 2, 2}, {2, 2, 2, 2}, {1, 2, 2, 3}}));
    EXPECT_EQ(r.everythingTogether, (std::vector<int>{0, 4}));
    EXPECT_EQ(r.everythingApart, (std::vector<int>{2}));
    EXPECT_EQ(r.kept, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(refusal(r), ConsensusRefusal::none);
    // The people left out have empty fields in the people's file.
    const std::string csv = peopleCsv(r);
    EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
              "person,label,piles,sorted,mean_ari,competence\n1,1,1,4,,\n");
}

TEST(Consensus, RefusesTooFewPeopleOrObjects) {
    EXPECT_EQ(refusal(consensus(tableOf({{1, 1}, {1, 2}, {2, 1}}))), ConsensusRefusal::tooFewObjects);
    EXPECT_EQ(refusal(consensus(tableOf({{1, 1, 2}, {1, 2, 2}, {1, 1, 1}, {1, 2, 3}}))),
              ConsensusRefusal::tooFewPeople);
    EXPECT_EQ(refusal(consensus(tableOf({}))), ConsensusRefusal::tooFewObjects);
}

TEST(Consensus, NamesReachTheReportAndTheFiles) {
    SortingTable t = tableOf({{1, 1, 2, 2}, {1, 1, 2, 3}, {1, 2, 2, 3}, {1, 1, 1, 2}});
    t.names.objects = {"Apple", "Pear, green", "Plum \"red\"", "Fig"};
    t.names.people = {"Ann", "Bob", "Cy", "Di"};
    const ConsensusResult r = consensus(t);
    const std::string report = consensusReport(r);
    EXPECT_NE(report.find("Group 1: Apple; Pear, green\n"), std::string::npos) << report;
    EXPECT_EQ(consensusCsv(r),
              "object,label,group\n1,Apple,1\n2,\"Pear, green\",1\n3,\"Plum \"\"red\"\"\",2\n4,Fig,3\n");
    EXPECT_EQ(peopleCsv(r).substr(0, 51), "person,label,piles,sorted,mean_ari,competence\n1,Ann");
    const std::string svg = consensusSvg(r);
    EXPECT_NE(svg.find(">Ann</text>"), std::string::npos);
}

}  // namespace
