#include "analysis/consensus/consensus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/random_generator.h"

namespace {

SortingTable tableOf(const std::vector<std::vector<int>>& rows) {
    SortingTable t;
    t.people = static_cast<int>(rows.size());
    t.objects = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::vector<int>& row : rows)
        for (int v : row) t.cells.push_back(v);
    return t;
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
              "person,label,piles,mean_ari,competence\n1,1,1,,\n");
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
    EXPECT_EQ(peopleCsv(r).substr(0, 44), "person,label,piles,mean_ari,competence\n1,Ann");
    const std::string svg = consensusSvg(r);
    EXPECT_NE(svg.find(">Ann</text>"), std::string::npos);
}

}  // namespace
