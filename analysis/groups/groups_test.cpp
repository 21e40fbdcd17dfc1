#include "analysis/groups/groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/groups/group_tree.h"
#include "analysis/groups/pile_name.h"
#include "analysis/test_data.h"
#include "base/number_format.h"
#include "base/random_generator.h"

namespace {

const double noValue_c = std::nan("");

SortingTable tableOf(const std::vector<std::vector<int>>& rows, std::vector<std::string> names = {}) {
    SortingTable t;
    t.people = static_cast<int>(rows.size());
    t.objects = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::vector<int>& row : rows)
        for (int v : row) t.cells.push_back(v);
    t.names.objects = std::move(names);
    return t;
}

// Pile texts given per person in pile order (pile values 1, 2, ...), each
// pile known by its first object.
PileLabels labelsOf(const SortingTable& t, const std::vector<std::vector<std::string>>& texts) {
    PileLabelTable table;
    for (int person = 0; person < t.people; ++person) {
        table.people.emplace_back();
        const std::vector<std::string>& own = texts[static_cast<std::size_t>(person)];
        for (std::size_t pile = 0; pile < own.size(); ++pile) {
            int first = 0;
            while (t.at(person, first) != static_cast<double>(pile + 1)) ++first;
            table.texts.push_back(own[pile]);
            table.people.back().push_back({first, static_cast<int>(table.texts.size()) - 1});
        }
    }
    return PileLabels(std::move(table));
}

// True when both give the same partition, whatever its numbers.
bool samePartition(const std::vector<int>& a, const std::vector<int>& b) {
    std::map<int, int> ab, ba;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (ab.emplace(a[k], b[k]).first->second != b[k] || ba.emplace(b[k], a[k]).first->second != a[k]) return false;
    return a.size() == b.size();
}

TEST(GroupsTest, APlantedStudyGivesItsGroupsNumberedInLeafOrder) {
    // 30 people sort 15 objects by three planted groups, each moving one
    // object elsewhere.
    Generator random(7);
    const int p = 15, k = 3;
    std::vector<std::vector<int>> rows;
    for (int person = 0; person < 30; ++person) {
        std::vector<int> row(p);
        for (int o = 0; o < p; ++o) row[o] = o % k + 1;
        const int moved = static_cast<int>(random.next() % p);
        row[moved] = row[moved] % k + 1;
        rows.push_back(row);
    }
    const GroupsResult r = groupsOfSortings(tableOf(rows), PileLabels());
    ASSERT_NE(r.suggestedCut(), nullptr);
    const TreeCut& cut = r.suggestedCut()->cut;
    EXPECT_EQ(cut.k, k);
    std::vector<int> planted(p);
    for (int o = 0; o < p; ++o) planted[o] = o % k + 1;
    EXPECT_TRUE(samePartition(cut.group, planted));
    // Group 1 holds the first leaf, and each group's first leaf comes after
    // the previous group's.
    int seen = 0;
    for (int leaf : r.tree.leafOrder) {
        EXPECT_LE(cut.group[leaf - 1], seen + 1);
        seen = std::max(seen, cut.group[leaf - 1]);
    }
    EXPECT_GT(r.suggestedCut()->silhouette.mean, 0.7);
    // Without texts the report says so and there is no piles file.
    EXPECT_NE(groupsReport(r).find("The piles have no names: no piles file is written\n"), std::string::npos);
    EXPECT_EQ(pilesCsv(r), "");
}

TEST(GroupsTest, SilhouetteWidthsAreThoseOfRsClusterPackage) {
    std::ifstream in(std::string(KORUVEX_ANALYSIS_TESTDATA) + "/silhouette_reference.txt");
    std::map<std::string, GroupsResult> results;
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        std::istringstream fields(line);
        std::string file;
        int k = 0;
        fields >> file >> k;
        SCOPED_TRACE(file + " k " + std::to_string(k));
        if (!results.count(file)) {
            int p = 0;
            const std::vector<double> cells = analysistest::lowerTriangle(file, p);
            results[file] = groupsOfTable(SquareTable{p, cells, false, {}});
        }
        const GroupsResult& r = results[file];
        std::vector<int> groups;
        std::vector<double> widths;
        for (int g; fields >> g;) {
            double w = 0;
            fields >> w;
            groups.push_back(g);
            widths.push_back(w);
        }
        const ScoredCut* cut = nullptr;
        for (const ScoredCut& c : r.cuts)
            if (c.cut.k == k) cut = &c;
        // hclust joins tied pairs one after the other: a cut between them
        // is no level of ours.
        if (!cut) {
            EXPECT_NE(std::find(r.skipped.begin(), r.skipped.end(), k), r.skipped.end());
            continue;
        }
        ASSERT_TRUE(samePartition(cut->cut.group, groups));
        double mean = 0;
        for (std::size_t o = 0; o < widths.size(); ++o) {
            EXPECT_NEAR(cut->silhouette.width[o], widths[o], 1e-12);
            mean += widths[o] / static_cast<double>(widths.size());
        }
        EXPECT_NEAR(cut->silhouette.mean, mean, 1e-12);
    }
    EXPECT_EQ(lines, 10 + 11);  // wish: k 2 to 11; kinship: 2 to 12
}

TEST(GroupsTest, PairsWithoutAValueAreLeftOutOfEveryMean) {
    // Two clear pairs {0, 1} and {2, 3}, and 0 with 2 never sorted together
    // by anyone who sorted both: no one did.
    const double m = noValue_c;
    const std::vector<double> s = {1,   0.9, m,   0.1,  //
                                   0.9, 1,   0.2, 0.1,  //
                                   m,   0.2, 1,   0.8,  //
                                   0.1, 0.1, 0.8, 1};
    SquareTable table{4, s, true, {}};
    const GroupsResult r = groupsOfTable(table);
    EXPECT_EQ(r.pairsWithoutValue, 1);
    ASSERT_EQ(r.cuts.size(), 2u);
    const ScoredCut& two = r.cuts[0];
    EXPECT_EQ(two.cut.k, 2);
    EXPECT_TRUE(samePartition(two.cut.group, {1, 1, 2, 2}));
    // The cells scale to s = (v - 0.1) / 0.8; d = 1 - s.
    const double d01 = 1 - 0.8 / 0.8, d23 = 1 - 0.7 / 0.8, d12 = 1 - 0.1 / 0.8, d03 = 1, d13 = 1;
    // Object 0: b is over 3 alone, the pair with 2 has no value.
    const double a0 = d01, b0 = d03;
    EXPECT_NEAR(two.silhouette.width[0], (b0 - a0) / std::max(a0, b0), 1e-15);
    const double a1 = d01, b1 = (d12 + d13) / 2;
    EXPECT_NEAR(two.silhouette.width[1], (b1 - a1) / std::max(a1, b1), 1e-15);
    const double a2 = d23, b2 = d12;
    EXPECT_NEAR(two.silhouette.width[2], (b2 - a2) / std::max(a2, b2), 1e-15);
    // The agreement of the three-group cut is that of its one pair.
    EXPECT_NEAR(r.cuts[1].agreement, 100 * (1 - std::min(d01, d23)), 1e-12);
    // The tree's linkage of {0, 1} and {2, 3} is the mean of three pairs.
    ASSERT_EQ(r.tree.levels.size(), 3u);
    EXPECT_NEAR(r.tree.levels[2].value, (d12 + d03 + d13) / 3, 1e-15);
    EXPECT_NE(groupsReport(r).find("1 pair has no value and is left out of every mean\n"), std::string::npos);
}

// The people's sortings with each cell left unsorted at the given rate.
SortingTable incompleteStudy(int people, int objects, double unsorted, std::uint64_t seed) {
    Generator random(seed);
    SortingTable t;
    t.people = people;
    t.objects = objects;
    for (int k = 0; k < people * objects; ++k)
        t.cells.push_back(random.uniform() < unsorted ? noValue_c : static_cast<double>(1 + random.next() % 4));
    return t;
}

TEST(GroupsTest, AnIncompleteStudysTreeLeavesApartWhatNoPairJoinsInAnyOrderOfTheObjects) {
    // Objects 1 to 3 sorted by the first three people, 4 to 6 by the rest:
    // no pair across has a value.
    const double m = noValue_c;
    SortingTable halves;
    halves.people = halves.objects = 6;
    halves.cells = {1, 1, 2, m, m, m, 1, 1, 1, m, m, m, 1, 2, 2, m, m, m,
                    m, m, m, 1, 2, 2, m, m, m, 1, 1, 2, m, m, m, 3, 3, 3};
    const Hierarchy h = groupTree(similarityOfSortings(halves));
    ASSERT_FALSE(h.levels.empty());
    EXPECT_EQ(h.levels.back().clustersLeft, 2);
    EXPECT_EQ(h.levels.back().formed.back().members, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(h.leafOrder.size(), 6u);

    // Each pair over its own people: exact means, whatever the order.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const SortingTable t = incompleteStudy(7, 12, 0.3, seed);
        SortingTable reversed = t;
        for (int person = 0; person < t.people; ++person)
            for (int o = 0; o < t.objects; ++o)
                reversed.cells[static_cast<std::size_t>(person * t.objects + o)] = t.at(person, t.objects - 1 - o);
        const Hierarchy a = groupTree(similarityOfSortings(t)), b = groupTree(similarityOfSortings(reversed));
        ASSERT_EQ(a.levels.size(), b.levels.size()) << seed;
        for (std::size_t l = 0; l < a.levels.size(); ++l) {
            EXPECT_EQ(a.levels[l].value, b.levels[l].value) << seed;
            std::vector<std::vector<int>> back;
            for (const ClusterFormed& f : b.levels[l].formed) {
                std::vector<int> members;
                for (int x : f.members) members.push_back(t.objects + 1 - x);
                std::sort(members.begin(), members.end());
                back.push_back(members);
            }
            std::sort(back.begin(), back.end());
            std::vector<std::vector<int>> own;
            for (const ClusterFormed& f : a.levels[l].formed) own.push_back(f.members);
            EXPECT_EQ(own, back) << seed << " level " << l;
        }
    }
}

TEST(GroupsTest, ATiedFusionSkipsACutAndTheReportSaysWhich) {
    // {0, 1}, {2, 3} and {4, 5} are joined at one level: 6 to 3 clusters.
    const GroupsResult r = groupsOfSortings(
        tableOf({{1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 2, 2}, {1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 3, 3}}),
        PileLabels());
    EXPECT_EQ(r.skipped, (std::vector<int>{4, 5}));
    ASSERT_EQ(r.cuts.size(), 2u);
    EXPECT_EQ(r.cuts[0].cut.k, 2);
    EXPECT_EQ(r.cuts[1].cut.k, 3);
    EXPECT_NE(groupsReport(r).find("No level of the tree leaves 4 and 5 groups"), std::string::npos);
    EXPECT_EQ(groupsCsv(r).substr(0, 28), "object,label,group,k2,k3\n1,1");
}

TEST(PileNameTest, NamesAreComparedLowerCaseTrimmedAndPlaceholdersAreNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"Billing", "billing"},
        {"  BILLING!! ", "billing"},
        {"(Food)", "food"},
        {"Food&Drink", "food and drink"},
        {"Food  &\tdrink", "food and drink"},
        {"line\nbreak", "line break"},
        {"ÉCOLE Ünd ΣΟΦΊΑ", "école ünd σοφία"},
        {"re-use", "re-use"},
        {"Group 3", ""},
        {"g12", ""},
        {"pile #2", ""},
        {"Category-4", ""},
        {"SET 10", ""},
        {"Cluster1", ""},
        {"17", ""},
        {" ... ", ""},
        {"Group", "group"},
        {"groups of 3", "groups of 3"},
        {"3 kinds", "3 kinds"},
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalisedPileName(c.first), c.second) << c.first;
}

// The standardisation grid of a study written out by hand. Sixteen people
// sort twelve cards into a pile they call billing (in five spellings) and a
// pile of the rest: 97 cards placed in all, Spencer's worked example.
TEST(GroupsTest, PileNamesGoWithTheGroupsAndMakeTheGrid) {
    const int p = 12;
    // Person k puts cards 0 ... n - 1 (shifted by k) into billing: 15 people 6 cards, one 7.
    std::vector<std::vector<int>> rows;
    std::vector<std::vector<std::string>> texts;
    const char* spellings[] = {"Billing", "billing", "Billings", " BILLING ", "billing."};
    for (int person = 0; person < 16; ++person) {
        const int n = person == 0 ? 7 : 6;
        std::vector<int> row(p, 2);
        for (int c = 0; c < n; ++c) row[(c + person) % p] = 1;
        // The pile values in the order the piles first come.
        if (row[0] == 2)
            for (int& v : row) v = 3 - v;
        rows.push_back(row);
        const std::string billing = spellings[person % 5], rest = person < 3 ? "Group 2" : "Other stuff";
        texts.push_back(row[0] == 1 ? std::vector<std::string>{billing, rest}
                                    : std::vector<std::string>{rest, billing});
    }
    const SortingTable t = tableOf(rows);
    const GroupsResult r = groupsOfSortings(t, labelsOf(t, texts));
    ASSERT_EQ(r.piles.names.size(), 2u);
    const PileName& billing = r.piles.names[0];
    EXPECT_EQ(billing.name, "billing");
    EXPECT_EQ(billing.people, 16);
    EXPECT_EQ(billing.cards, 12);
    EXPECT_EQ(billing.placements, 97);
    EXPECT_EQ(fixedText(billing.agreement, 3), "0.505");
    // Most used first, then in byte order.
    EXPECT_EQ(billing.spellings, (std::vector<std::string>{"Billing", " BILLING ", "Billings", "billing", "billing."}));
    const std::string grid = pilesCsv(r);
    EXPECT_EQ(grid.substr(0, grid.find('\n')), "name,spellings,people,cards,agreement,group,top_cards");
    EXPECT_NE(grid.find("\nbilling,Billing;  BILLING ; Billings; billing; billing.,16,12,0.505,"), std::string::npos)
        << grid;
}

// Six people, three groups; each pile's name goes with the group holding
// more than half of it.
TEST(GroupsTest, EachGroupIsNamedByThePilesThatGoWithIt) {
    const std::vector<std::string> objects = {"Invoice", "Receipt", "Refund", "Login", "Password", "Profile"};
    const std::vector<std::vector<int>> rows = {
        {1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 3},
        {1, 1, 2, 3, 3, 3}, {1, 1, 1, 2, 2, 2}, {1, 2, 3, 4, 5, 6},
    };
    const std::vector<std::vector<std::string>> texts = {
        {"Billing", "Account"},       {"Payments", "account"},
        {"billing", "Sign-in", "Me"}, {"Billing", "Refund", "accounts"},
        {"Money", "Pile 2"},          {"1", "2", "3", "4", "5", "6"},
    };
    const SortingTable t = tableOf(rows, objects);
    const GroupsResult r = groupsOfSortings(t, labelsOf(t, texts));
    ASSERT_NE(r.suggestedCut(), nullptr);
    ASSERT_EQ(r.suggestedCut()->cut.k, 2);
    const std::string report = groupsReport(r);
    EXPECT_NE(report.find("  Named: billing (3); money (1); payments (1)\n  Invoice; Receipt; Refund\n"),
              std::string::npos)
        << report;
    // Names of as many people come in the grid's order.
    EXPECT_NE(report.find("  Named: account (3); me (1); sign-in (1)\n  Login; Password; Profile\n"), std::string::npos)
        << report;
    const std::string grid = pilesCsv(r);
    EXPECT_NE(grid.find("\naccount,Account; account; accounts,3,3,1.000,2,Login (3); Password (3); Profile (3)\n"),
              std::string::npos)
        << grid;
    // "Refund" holds only its card, which is in group 1; "me" holds Profile.
    EXPECT_NE(grid.find("\nrefund,Refund,1,1,1.000,1,Refund (1)\n"), std::string::npos) << grid;
    EXPECT_NE(grid.find("\nme,Me,1,1,1.000,2,Profile (1)\n"), std::string::npos) << grid;
    // Login and Password, and Invoice and Receipt, are tied: no cut into 3 or 5.
    EXPECT_EQ(groupsCsv(r),
              "object,label,group,k2,k4\n1,Invoice,1,1,1\n2,Receipt,1,1,1\n3,Refund,1,1,2\n"
              "4,Login,2,2,3\n5,Password,2,2,3\n6,Profile,2,2,4\n");
}

TEST(GroupsTest, ThePictureColoursTheLeavesAndDrawsTheCut) {
    const SortingTable t = tableOf({{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 2, 2, 2}}, {"a", "b", "c", "d"});
    const GroupsResult r = groupsOfSortings(t, labelsOf(t, {{"Fruit", "Veg"}, {"fruit", "veg"}, {"x", "y"}}));
    const std::string svg = groupsSvg(r);
    EXPECT_NE(svg.find("class=\"label g1\">a<"), std::string::npos) << svg;
    EXPECT_NE(svg.find("class=\"label g2\">d<"), std::string::npos);
    EXPECT_NE(svg.find(">1 fruit<"), std::string::npos);
    EXPECT_NE(svg.find(">2 veg<"), std::string::npos);
    EXPECT_NE(svg.find("class=\"cut\""), std::string::npos);
    EXPECT_NE(svg.find(">% of the people who sorted both objects who put them in one pile<"), std::string::npos);
}

}  // namespace
