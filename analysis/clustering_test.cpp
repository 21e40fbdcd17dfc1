#include "analysis/clustering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "analysis/test_data.h"
#include "analysis/test_svg_labels.h"

namespace {

using analysistest::lowerTriangle;
using analysistest::matrixOf;

// A small generator for the test data, the same everywhere.
std::uint64_t nextRandom(std::uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
}

// The textbook agglomeration: join the two clusters whose linkage (the
// smallest or largest distance between their members) is least, one pair
// at a time, recomputing every linkage from the data.
std::vector<std::pair<double, std::vector<int>>> bruteForce(int p, const std::vector<double>& d, bool largest) {
    std::vector<std::vector<int>> clusters;
    for (int i = 1; i <= p; ++i) clusters.push_back({i});
    std::vector<std::pair<double, std::vector<int>>> merges;
    while (clusters.size() > 1) {
        double best = 0;
        std::size_t ba = 0, bb = 0;
        bool found = false;
        for (std::size_t a = 0; a < clusters.size(); ++a)
            for (std::size_t b = a + 1; b < clusters.size(); ++b) {
                double link = largest ? -1e300 : 1e300;
                for (int i : clusters[a])
                    for (int j : clusters[b]) {
                        const double v = d[(std::max(i, j) - 1) * p + std::min(i, j) - 1];
                        link = largest ? std::max(link, v) : std::min(link, v);
                    }
                if (!found || link < best) {
                    best = link;
                    ba = a;
                    bb = b;
                    found = true;
                }
            }
        std::vector<int> joined = clusters[ba];
        joined.insert(joined.end(), clusters[bb].begin(), clusters[bb].end());
        std::sort(joined.begin(), joined.end());
        clusters.erase(clusters.begin() + static_cast<long>(bb));
        clusters[ba] = joined;
        merges.emplace_back(best, joined);
    }
    return merges;
}

// Every level as (value, sorted member lists), objects renamed by rename.
std::vector<std::pair<double, std::set<std::vector<int>>>> canonical(const Hierarchy& h,
                                                                     const std::vector<int>& rename) {
    std::vector<std::pair<double, std::set<std::vector<int>>>> out;
    for (const ClusterLevel& l : h.levels) {
        std::set<std::vector<int>> formed;
        for (const ClusterFormed& f : l.formed) {
            std::vector<int> members;
            for (int m : f.members) members.push_back(rename[m]);
            std::sort(members.begin(), members.end());
            formed.insert(members);
        }
        out.emplace_back(l.value, formed);
    }
    return out;
}

// Checks what every hierarchy promises: members ascending, the clusters
// left counting down to one, the leaf order a permutation in which every
// cluster is a run, and the cophenetic correlation as recomputed here.
void checkHierarchy(const Hierarchy& h, int p, const std::vector<double>& d) {
    std::vector<int> sorted = h.leafOrder;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < p; ++i) ASSERT_EQ(sorted[i], i + 1);
    std::vector<int> position(p + 1);
    for (int k = 0; k < p; ++k) position[h.leafOrder[k]] = k;
    std::vector<double> coph(static_cast<std::size_t>(p) * p, 0.0);
    std::vector<char> joined(static_cast<std::size_t>(p) * p, 0);
    int left = p;
    for (const ClusterLevel& l : h.levels) {
        for (const ClusterFormed& f : l.formed) {
            EXPECT_TRUE(std::is_sorted(f.members.begin(), f.members.end()));
            int lo = p, hi = -1;
            for (int m : f.members) {
                lo = std::min(lo, position[m]);
                hi = std::max(hi, position[m]);
            }
            EXPECT_EQ(hi - lo + 1, static_cast<int>(f.members.size()));
            for (int a : f.members)
                for (int b : f.members)
                    if (a != b && !joined[(a - 1) * p + b - 1]) {
                        coph[(a - 1) * p + b - 1] = l.value;
                        joined[(a - 1) * p + b - 1] = 1;
                    }
            left -= static_cast<int>(f.parts.size()) - 1;
        }
        EXPECT_EQ(l.clustersLeft, left);
    }
    EXPECT_EQ(left, p > 0 ? 1 : 0);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, n = 0;
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) {
            const double x = d[r * p + c], y = coph[r * p + c];
            sx += x;
            sy += y;
            sxx += x * x;
            syy += y * y;
            sxy += x * y;
            n += 1;
        }
    const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
    if (vx > 1e-12 && vy > 1e-12) {
        EXPECT_NEAR(h.copheneticCorrelation, (sxy - sx * sy / n) / std::sqrt(vx * vy), 1e-9);
    }
}

// Without ties both methods make the merges, at the heights, of the
// textbook single and complete linkage.
TEST(Cluster, WithoutTiesMatchesSingleAndCompleteLinkage) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        std::uint64_t state = seed;
        const int p = 3 + static_cast<int>(seed % 11);
        const std::vector<double> d =
            matrixOf(p, [&](int, int) { return static_cast<double>(nextRandom(state) % 1000000) / 1000; });
        const ClusteringResult r = cluster({p, d, false, {}});
        for (bool largest : {false, true}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (largest ? " complete" : " single"));
            const Hierarchy& h = largest ? r.diameter : r.connectedness;
            const auto expected = bruteForce(p, d, largest);
            ASSERT_EQ(h.levels.size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                ASSERT_EQ(h.levels[k].formed.size(), 1u);
                EXPECT_EQ(h.levels[k].value, expected[k].first);
                EXPECT_EQ(h.levels[k].formed[0].members, expected[k].second);
                EXPECT_EQ(h.levels[k].formed[0].parts.size(), 2u);
            }
            checkHierarchy(h, p, d);
        }
    }
}

// With ties the tree is the same under every order of the objects.
TEST(Cluster, WithTiesEveryOrderOfTheObjectsGivesTheSameTree) {
    std::uint64_t state = 99;
    const int p = 9;
    const std::vector<double> d = matrixOf(p, [&](int, int) { return static_cast<double>(nextRandom(state) % 4); });
    const ClusteringResult base = cluster({p, d, false, {}});
    std::vector<int> identity(p + 1);
    for (int i = 0; i <= p; ++i) identity[i] = i;
    const auto minBase = canonical(base.connectedness, identity), maxBase = canonical(base.diameter, identity);
    checkHierarchy(base.connectedness, p, d);
    checkHierarchy(base.diameter, p, d);
    std::vector<int> order(p);  // new position k holds old object order[k]
    for (int i = 0; i < p; ++i) order[i] = i;
    int tried = 0;
    do {
        if (++tried % 997 != 1) continue;  // a spread of the 9! orders
        const std::vector<double> e = matrixOf(p, [&](int r, int c) { return d[order[r] * p + order[c]]; });
        const ClusteringResult r = cluster({p, e, false, {}});
        std::vector<int> back(p + 1, 0);
        for (int k = 0; k < p; ++k) back[k + 1] = order[k] + 1;
        EXPECT_EQ(canonical(r.connectedness, back), minBase);
        EXPECT_EQ(canonical(r.diameter, back), maxBase);
    } while (std::next_permutation(order.begin(), order.end()));
}

// Pairs tied at a level are joined at that level transitively, even when
// that makes a diameter larger than the level's value; proximities keep
// their own numbers, largest first.
TEST(Cluster, TiesJoinTransitivelyAndProximitiesKeepTheirNumbers) {
    // 1-2 and 2-3 at 1, 1-3 at 5, object 4 far away.
    const double cells[4][4] = {{0, 1, 5, 9}, {1, 0, 1, 8}, {5, 1, 0, 7}, {9, 8, 7, 0}};
    std::vector<double> d;
    for (const auto& row : cells) d.insert(d.end(), row, row + 4);
    const ClusteringResult r = cluster({4, d, false, {}});
    for (const Hierarchy* h : {&r.connectedness, &r.diameter}) {
        ASSERT_EQ(h->levels.size(), 2u);
        EXPECT_EQ(h->levels[0].value, 1);
        EXPECT_EQ(h->levels[0].formed[0].parts, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(h->levels[1].formed[0].parts, (std::vector<int>{-1, 4}));
    }
    EXPECT_EQ(r.connectedness.levels[1].value, 7);
    EXPECT_EQ(r.diameter.levels[1].value, 9);
    std::vector<double> proximities(d);
    for (double& v : proximities) v = 10 - v;
    const ClusteringResult q = cluster({4, proximities, true, {}});
    EXPECT_EQ(q.connectedness.levels[0].value, 9);
    EXPECT_EQ(q.connectedness.levels[1].value, 3);
    EXPECT_EQ(q.diameter.levels[1].value, 1);
    EXPECT_EQ(clusterCsv(q),
              "method,level,value,members,labels\n"
              "min,1,9,1 2 3,1; 2; 3\nmin,2,3,1 2 3 4,1; 2; 3; 4\n"
              "max,1,9,1 2 3,1; 2; 3\nmax,2,1,1 2 3 4,1; 2; 3; 4\n");
}

TEST(Cluster, ReportCsvAndLiteratureData) {
    int p = 0;
    const std::vector<double> d = lowerTriangle("ekman.txt", p);
    const ClusteringResult r = cluster({p, d, true, {}});
    checkHierarchy(r.connectedness, p, d);
    checkHierarchy(r.diameter, p, d);
    const std::string csv = clusterCsv(r);
    EXPECT_EQ(csv.rfind("method,level,value,members,labels\nmin,1,0.85999999999999999,1 2,1; 2\n", 0), 0u);
    EXPECT_NE(csv.find("\nmax,1,0.85999999999999999,1 2,1; 2\n"), std::string::npos);
    const std::string report = clusterReport(r);
    EXPECT_EQ(report.rfind("Hierarchical clustering of 14 objects\n\nConnectedness method (min)", 0), 0u);
    EXPECT_NE(report.find("\nLevel  Value  Left  Joined\n    1   0.86    13  C1 = 1 2\n"), std::string::npos);
    EXPECT_NE(report.find("\n    1   0.86  XXX . . . . . . . . . . . .\n"), std::string::npos);
    EXPECT_NE(report.find("\nDiameter method (max)"), std::string::npos);
    EXPECT_EQ(report, clusterReport(cluster({p, d, true, {}})));
    EXPECT_EQ(clusterSvg(r), clusterSvg(cluster({p, d, true, {}})));
    // One object: no levels, but every text is whole.
    const ClusteringResult one = cluster({1, {0.0}, false, {}});
    EXPECT_TRUE(one.connectedness.levels.empty());
    EXPECT_EQ(one.connectedness.leafOrder, std::vector<int>{1});
    EXPECT_EQ(clusterCsv(one), "method,level,value,members,labels\n");
    EXPECT_NE(clusterSvg(one).find("</svg>"), std::string::npos);
    EXPECT_FALSE(clusterReport(one).empty());
}

// Names with the characters CSV and XML reserve and accents: whole in the
// report's Joined lines and the CSV's labels (quoted where RFC 4180 needs
// it), escaped in the picture.
TEST(Cluster, NamesComeOutIntact) {
    const std::vector<double> d = {0, 1, 6, 1, 0, 5, 6, 5, 0};
    const ClusteringResult r = cluster({3, d, false, {"Sea salt, smoked", "\"Barnyard\"", "Crème brûlée & <caramel>"}});
    const std::string report = clusterReport(r);
    EXPECT_NE(report.find("\n    1      1     2  C1 = 1 Sea salt, smoked; 2 \"Barnyard\"\n"
                          "    2      5     1  C2 = C1; 3 Crème brûlée & <caramel>\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(clusterCsv(r),
              "method,level,value,members,labels\n"
              "min,1,1,1 2,\"Sea salt, smoked; \"\"Barnyard\"\"\"\n"
              "min,2,5,1 2 3,\"Sea salt, smoked; \"\"Barnyard\"\"; Crème brûlée & <caramel>\"\n"
              "max,1,1,1 2,\"Sea salt, smoked; \"\"Barnyard\"\"\"\n"
              "max,2,6,1 2 3,\"Sea salt, smoked; \"\"Barnyard\"\"; Crème brûlée & <caramel>\"\n");
    const std::string svg = clusterSvg(r);
    EXPECT_NE(svg.find(">Crème brûlée &amp; &lt;caramel&gt;</text>"), std::string::npos);
    std::vector<std::string> shown;
    for (const analysistest::SvgLabel& l : analysistest::labelsOf(svg)) shown.push_back(l.shown);
    const std::vector<std::string> once = {"Sea salt, smoked", "\"Barnyard\"", "Crème brûlée & <caramel>"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(shown, twice);
    EXPECT_NE(svg.find(">value (dissimilarities)</text>"), std::string::npos);
}

// With names the leaves run down the rows, each tree's in its leaf order,
// and no two leaf labels overlap; without names every leaf has its number
// however many there are, and those never overlap either.
TEST(Cluster, EveryLeafHasItsLabelApartFromTheOthers) {
    const SquareTable named = analysistest::largeAromaStudy(15);
    ASSERT_EQ(named.objects, 150);
    SquareTable numbered{600, {}, false, {}};
    std::uint64_t state = 5;
    numbered.cells = matrixOf(600, [&](int, int) { return static_cast<double>(nextRandom(state) % 1000); });
    for (const SquareTable* t : {&named, static_cast<const SquareTable*>(&numbered)}) {
        SCOPED_TRACE(t->objects);
        const ClusteringResult r = cluster(*t);
        const std::vector<analysistest::SvgLabel> labels = analysistest::labelsOf(clusterSvg(r));
        ASSERT_EQ(labels.size(), 2u * t->objects);
        std::vector<analysistest::SvgLabel> tree;
        for (const Hierarchy* h : {&r.connectedness, &r.diameter}) {
            const std::size_t first = h == &r.connectedness ? 0 : t->objects;
            tree.assign(labels.begin() + first, labels.begin() + first + t->objects);
            for (int k = 0; k < t->objects; ++k) {
                EXPECT_EQ(tree[k].shown, shownName(t->label(h->leafOrder[k])));
                if (!t->names.empty() && k > 0) {
                    EXPECT_GT(tree[k].box.top, tree[k - 1].box.top);
                }
            }
            EXPECT_EQ(analysistest::overlapping(tree), 0);
        }
        EXPECT_EQ(analysistest::overlapping(labels), 0);
    }
}

}  // namespace
