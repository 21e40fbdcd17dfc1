#include "analysis/clustering/clustering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "analysis/svg/test_svg_labels.h"
#include "analysis/test_data.h"
#include "base/random_generator.h"

namespace {

using analysistest::lowerTriangle;
using analysistest::matrixOf;

enum class Linkage { single, complete, average };

const char* methodName(Linkage linkage) {
    return linkage == Linkage::single ? "min" : linkage == Linkage::complete ? "max" : "average";
}

const Hierarchy& hierarchyOf(const ClusteringResult& r, Linkage linkage) {
    return linkage == Linkage::single ? r.connectedness : linkage == Linkage::complete ? r.diameter : r.average;
}

// A fusion as (members, span); a level as its value and its fusions.
using Fusions = std::set<std::pair<std::vector<int>, double>>;
using Tree = std::vector<std::pair<double, Fusions>>;

// Fernandez and Gomez's variable-group agglomeration, straight from the
// data: every linkage recomputed from the pairs of objects with a value at
// every step (the mean as their sum divided once by their number; none
// without such a pair), the pairs of clusters at the least linkage joined
// into groups transitively, each fusion's span the farthest linkage between
// two of its parts (the least linkage itself for single linkage), until no
// two clusters have a linkage.
Tree variableGroup(int p, const std::vector<double>& d, Linkage linkage) {
    std::vector<std::vector<int>> clusters;
    for (int i = 1; i <= p; ++i) clusters.push_back({i});
    auto link = [&](const std::vector<int>& a, const std::vector<int>& b) {
        double v = linkage == Linkage::single ? 1e300 : linkage == Linkage::complete ? -1e300 : 0;
        double pairs = 0;
        for (int i : a)
            for (int j : b) {
                const double x = d[(std::max(i, j) - 1) * p + std::min(i, j) - 1];
                if (std::isnan(x)) continue;
                pairs += 1;
                v = linkage == Linkage::single ? std::min(v, x) : linkage == Linkage::complete ? std::max(v, x) : v + x;
            }
        if (pairs == 0) return std::nan("");
        return linkage == Linkage::average ? v / pairs : v;
    };
    Tree tree;
    while (clusters.size() > 1) {
        const std::size_t c = clusters.size();
        std::vector<double> l(c * c);
        double least = 1e300;
        for (std::size_t a = 0; a < c; ++a)
            for (std::size_t b = a + 1; b < c; ++b) {
                l[a * c + b] = link(clusters[a], clusters[b]);
                if (l[a * c + b] < least) least = l[a * c + b];
            }
        if (least == 1e300) break;
        std::vector<std::size_t> group(c);
        for (std::size_t a = 0; a < c; ++a) group[a] = a;
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t a = 0; a < c; ++a)
                for (std::size_t b = a + 1; b < c; ++b)
                    if (l[a * c + b] == least && group[a] != group[b]) {
                        const std::size_t keep = std::min(group[a], group[b]), drop = std::max(group[a], group[b]);
                        for (std::size_t& g : group) g = g == drop ? keep : g;
                        changed = true;
                    }
        }
        Fusions fusions;
        std::vector<std::vector<int>> next;
        for (std::size_t g = 0; g < c; ++g) {
            std::vector<int> members;
            double span = least;
            std::size_t parts = 0;
            for (std::size_t a = 0; a < c; ++a) {
                if (group[a] != g) continue;
                ++parts;
                members.insert(members.end(), clusters[a].begin(), clusters[a].end());
                for (std::size_t b = a + 1; b < c; ++b)
                    if (group[b] == g) span = std::max(span, l[a * c + b]);
            }
            if (parts == 0) continue;
            std::sort(members.begin(), members.end());
            if (parts > 1) fusions.emplace(members, span);
            next.push_back(members);
        }
        clusters = next;
        tree.emplace_back(least, fusions);
    }
    return tree;
}

// A hierarchy in the same form, objects renamed by rename.
Tree canonical(const Hierarchy& h, const std::vector<int>& rename) {
    Tree out;
    for (const ClusterLevel& l : h.levels) {
        Fusions formed;
        for (const ClusterFormed& f : l.formed) {
            std::vector<int> members;
            for (int m : f.members) members.push_back(rename[m]);
            std::sort(members.begin(), members.end());
            formed.emplace(members, f.span);
        }
        out.emplace_back(l.value, formed);
    }
    return out;
}

std::vector<int> identityOf(int p) {
    std::vector<int> identity(p + 1);
    for (int i = 0; i <= p; ++i) identity[i] = i;
    return identity;
}

// The objects (1-based, ascending) of each connected component of the
// pairs with a value, by smallest member.
std::vector<std::vector<int>> componentsOf(int p, const std::vector<double>& d) {
    std::vector<int> of(p);
    for (int i = 0; i < p; ++i) of[i] = i;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 1; r < p; ++r)
            for (int c = 0; c < r; ++c)
                if (!std::isnan(d[r * p + c]) && of[r] != of[c]) {
                    of[r] = of[c] = std::min(of[r], of[c]);
                    changed = true;
                }
    }
    std::vector<std::vector<int>> out;
    for (int i = 0; i < p; ++i)
        if (of[i] == i) {
            out.emplace_back();
            for (int k = 0; k < p; ++k)
                if (of[k] == i) out.back().push_back(k + 1);
        }
    return out;
}

// Checks what every hierarchy promises: members ascending, the clusters
// left counting down to one tree for each component of the pairs with a
// value (those apart listed), the leaf order a permutation in which every
// cluster is a run, and the cophenetic correlation over the pairs with a
// value as recomputed here.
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
    const std::vector<std::vector<int>> components = componentsOf(p, d);
    EXPECT_EQ(left, static_cast<int>(components.size()));
    if (components.size() > 1) {
        std::vector<std::vector<int>> apart;
        for (int part : h.apart) {
            if (part > 0) apart.push_back({part});
            for (const ClusterLevel& l : h.levels)
                for (const ClusterFormed& f : l.formed)
                    if (f.label == -part) apart.push_back(f.members);
        }
        EXPECT_EQ(apart, components);
    } else {
        EXPECT_TRUE(h.apart.empty());
    }
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, n = 0;
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) {
            if (std::isnan(d[r * p + c])) continue;
            EXPECT_TRUE(joined[r * p + c]);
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
        EXPECT_TRUE(h.copheneticDefined);
        EXPECT_NEAR(h.copheneticCorrelation, (sxy - sx * sy / n) / std::sqrt(vx * vy), 1e-9);
    }
}

// Without ties every method makes the merges, at the heights, of the
// textbook single, complete and average linkage, one pair at a time.
TEST(Cluster, WithoutTiesMatchesTextbookLinkage) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Generator random(seed);
        const int p = 3 + static_cast<int>(seed % 11);
        const std::vector<double> d =
            matrixOf(p, [&](int, int) { return static_cast<double>(random.next() % 1000000) / 1000; });
        const ClusteringResult r = cluster({p, d, false, {}});
        for (Linkage linkage : {Linkage::single, Linkage::complete, Linkage::average}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " " << methodName(linkage));
            const Hierarchy& h = hierarchyOf(r, linkage);
            EXPECT_STREQ(h.method, methodName(linkage));
            const Tree expected = variableGroup(p, d, linkage);
            ASSERT_EQ(h.levels.size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                ASSERT_EQ(h.levels[k].formed.size(), 1u);
                EXPECT_NEAR(h.levels[k].value, expected[k].first, 1e-9);
                EXPECT_EQ(h.levels[k].formed[0].members, expected[k].second.begin()->first);
                EXPECT_EQ(h.levels[k].formed[0].span, h.levels[k].value);
                EXPECT_EQ(h.levels[k].formed[0].parts.size(), 2u);
            }
            checkHierarchy(h, p, d);
        }
    }
}

std::vector<int> shuffled(int p, Generator& random) {
    std::vector<int> order(p);  // new position k holds old object order[k]
    for (int i = 0; i < p; ++i) order[i] = i;
    for (int i = p - 1; i > 0; --i) std::swap(order[i], order[random.next() % (i + 1)]);
    return order;
}

// The trees of the cells d with the objects put in order (new position k
// holds old object order[k]) are those of base, object for object.
void expectSameTreesInOrder(const std::vector<double>& d, int p, const ClusteringResult& base,
                            const std::vector<int>& order, std::uint64_t seed) {
    const std::vector<double> e = matrixOf(p, [&](int r, int c) { return d[order[r] * p + order[c]]; });
    const ClusteringResult r = cluster({p, e, false, {}});
    std::vector<int> back(p + 1, 0);
    for (int k = 0; k < p; ++k) back[k + 1] = order[k] + 1;
    for (Linkage linkage : {Linkage::single, Linkage::complete, Linkage::average})
        EXPECT_EQ(canonical(hierarchyOf(r, linkage), back), canonical(hierarchyOf(base, linkage), identityOf(p)))
            << "seed " << seed << " " << methodName(linkage);
}

// With ties every method joins the groups, with the spans, of the
// variable-group reference, and the tree is the same under every order of
// the objects; the values are small integers, so every mean is exact.
TEST(Cluster, WithTiesMatchesVariableGroupsInEveryOrder) {
    int bands = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Generator random(seed * 7919);
        const int p = 4 + static_cast<int>(seed % 7);
        const int distinct = 2 + static_cast<int>(seed % 4);
        const std::vector<double> d =
            matrixOf(p, [&](int, int) { return static_cast<double>(random.next() % distinct); });
        const ClusteringResult base = cluster({p, d, false, {}});
        for (Linkage linkage : {Linkage::single, Linkage::complete, Linkage::average}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " " << methodName(linkage));
            const Hierarchy& h = hierarchyOf(base, linkage);
            EXPECT_EQ(canonical(h, identityOf(p)), variableGroup(p, d, linkage));
            checkHierarchy(h, p, d);
            for (const ClusterLevel& l : h.levels)
                for (const ClusterFormed& f : l.formed) bands += f.span != l.value;
        }
        for (int shuffle = 0; shuffle < 6; ++shuffle) {
            expectSameTreesInOrder(d, p, base, shuffled(p, random), seed);
        }
    }
    EXPECT_GT(bands, 0);  // the data do make bands
}

// Fractional cells (as M3 and M4 sums make) whose means tie: the sums of
// a pair of clusters hold the same cells in another order when the objects
// are permuted, and in double arithmetic those would differ in their last
// bit, splitting a tie into two levels. The average tree, its values and
// spans are the same in every order.
TEST(Cluster, AverageOfFractionalCellsIsTheSameInEveryOrder) {
    const double values[] = {0.1, 0.2, 0.3, 0.7, 1.0 / 3};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Generator random(seed * 104729);
        const int p = 8 + static_cast<int>(seed % 5);
        const std::vector<double> d = matrixOf(p, [&](int, int) { return values[random.next() % 3 + seed % 3]; });
        const Tree base = canonical(cluster({p, d, false, {}}).average, identityOf(p));
        for (int shuffle = 0; shuffle < 12; ++shuffle) {
            std::vector<int> order(p);
            for (int i = 0; i < p; ++i) order[i] = i;
            for (int i = p - 1; i > 0; --i) std::swap(order[i], order[random.next() % (i + 1)]);
            const std::vector<double> e = matrixOf(p, [&](int r, int c) { return d[order[r] * p + order[c]]; });
            std::vector<int> back(p + 1, 0);
            for (int k = 0; k < p; ++k) back[k + 1] = order[k] + 1;
            EXPECT_EQ(canonical(cluster({p, e, false, {}}).average, back), base) << "seed " << seed;
            EXPECT_EQ(canonical(averageLinkage({p, e, true, {}}), back),
                      canonical(averageLinkage({p, d, true, {}}), identityOf(p)))
                << "seed " << seed << ", as proximities";
        }
    }
}

// A study in which some pairs have no value (nobody sorted both objects):
// about one pair in share, and every pair between the objects below split
// and those from it on when split is set (two blocks with nothing between
// them).
std::vector<double> withoutValues(std::vector<double> d, int p, Generator& random, int share, int split) {
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c)
            if (random.next() % share == 0 || (split > 0 && c < split && r >= split))
                d[r * p + c] = d[c * p + r] = std::nan("");
    return d;
}

// Every linkage over the pairs with a value: the groups and spans of the
// variable-group reference, clusters with no pair with a value between
// them left apart (so several trees, a lone object among them), and the
// same tree in every order of the objects, for whole and for fractional
// cells (whose means are summed exactly).
TEST(Cluster, PairsWithoutAValueAreLeftOutOfEveryLinkage) {
    const double fractions[] = {0.1, 0.2, 0.3, 0.7, 1.0 / 3};
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        Generator random(seed * 4099);
        const int p = 5 + static_cast<int>(seed % 9);
        const bool fractional = seed % 4 == 0;
        const std::vector<double> full = matrixOf(p, [&](int, int) {
            return fractional ? fractions[random.next() % 5] : static_cast<double>(random.next() % (2 + seed % 4));
        });
        const std::vector<double> d = withoutValues(full, p, random, 3 + seed % 3, seed % 2 ? p / 2 : 0);
        const ClusteringResult base = cluster({p, d, false, {}});
        for (Linkage linkage : {Linkage::single, Linkage::complete, Linkage::average}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " " << methodName(linkage));
            const Hierarchy& h = hierarchyOf(base, linkage);
            checkHierarchy(h, p, d);
            if (!fractional || linkage != Linkage::average) {
                EXPECT_EQ(canonical(h, identityOf(p)), variableGroup(p, d, linkage));
            }
        }
        for (int shuffle = 0; shuffle < 4; ++shuffle) {
            expectSameTreesInOrder(d, p, base, shuffled(p, random), seed);
        }
    }
}

// Two blocks and a lone object that no pair with a value joins: the
// report's levels and the CSV's rows end with what stays apart, and the
// picture draws the trees side by side with every leaf.
TEST(Cluster, WhatNoPairJoinsStaysApartInTheReportAndCsv) {
    const double x = std::nan("");
    const double cells[5][5] = {{0, 1, 4, x, x}, {1, 0, 2, x, x}, {4, 2, 0, x, x}, {x, x, x, 0, 3}, {x, x, x, 3, 0}};
    std::vector<double> six(36, 0.0);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) six[r * 6 + c] = r == c ? 0 : r < 5 && c < 5 ? cells[r][c] : x;
    const ClusteringResult r = cluster({6, six, false, {}});
    // (4 + 2) / 2 ties with 4 and 5 at 3: both join at once.
    ASSERT_EQ(r.average.levels.size(), 2u);
    EXPECT_EQ(r.average.levels[1].value, 3);
    EXPECT_EQ(r.average.levels[1].formed.size(), 2u);
    EXPECT_EQ(r.average.levels[1].clustersLeft, 3);
    EXPECT_EQ(r.average.apart, (std::vector<int>{-2, -3, 6}));
    const std::string csv = clusterCsv(r);
    EXPECT_NE(csv.find("average,2,3,3,4 5,4; 5\n"
                       "average,apart,,,1 2 3,1; 2; 3\naverage,apart,,,4 5,4; 5\naverage,apart,,,6,6\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("min,apart,,,4 5,4; 5\n"), std::string::npos);
    EXPECT_NE(csv.find("max,apart,,,6,6\n"), std::string::npos);
    const std::string report = clusterReport(r);
    EXPECT_NE(report.find("  C3 = 4 5\nLeft apart, with no pair with a value between them: C2 C3 6\n"),
              std::string::npos)
        << report;
    const ClusteringResult named = cluster({6, six, false, {"a", "b", "c", "d", "e", "f"}});
    EXPECT_NE(clusterReport(named).find("between them: C2; C3; 6 f\n"), std::string::npos);
    EXPECT_EQ(analysistest::labelsOf(clusterSvg(r)).size(), 18u);
    // Apart is not at the least-alike value: no warning says so.
    EXPECT_EQ(report.find("Warning"), std::string::npos);
    for (const std::string& text : {report, csv, clusterSvg(r)})
        for (const char* bad : {"nan", "inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << bad;
}

// A mean equal to another only in exact arithmetic is tied with it: the
// mean of object 1 to the cluster {2, 3, 4} is (0.1 + 0.2 + 0.3) / 3, 0.2
// exactly but 0.20000000000000004 summed in doubles, as object 5 is to 1.
TEST(Cluster, MeansEqualInExactArithmeticAreTied) {
    const std::vector<double> d = matrixOf(5, [](int r, int c) {
        if (c == 0) return r == 4 ? 0.2 : 0.1 * r;
        return r == 4 ? 0.9 : 0.01;
    });
    const Hierarchy h = cluster({5, d, false, {}}).average;
    ASSERT_EQ(h.levels.size(), 2u);
    EXPECT_EQ(h.levels[1].value, 0.2);
    ASSERT_EQ(h.levels[1].formed.size(), 1u);
    EXPECT_EQ(h.levels[1].formed[0].parts, (std::vector<int>{1, -1, 5}));
    EXPECT_DOUBLE_EQ(h.levels[1].formed[0].span, 0.9);
}

// Pairs tied at a level are joined at that level transitively, even when
// that makes a diameter larger than the level's value: the fusion's span
// says how much larger, in the report, the CSV and the picture; proximities
// keep their own numbers, largest first.
TEST(Cluster, TiesJoinTransitivelyWithTheirSpanAndProximitiesKeepTheirNumbers) {
    // 1-2 and 2-3 at 1, 1-3 at 5, object 4 far away: the fusion of 1, 2
    // and 3 spans 1 to 5 by every method, 1 and 3 being 5 apart.
    const double cells[4][4] = {{0, 1, 5, 9}, {1, 0, 1, 8}, {5, 1, 0, 7}, {9, 8, 7, 0}};
    std::vector<double> d;
    for (const auto& row : cells) d.insert(d.end(), row, row + 4);
    const ClusteringResult r = cluster({4, d, false, {}});
    for (const Hierarchy* h : {&r.connectedness, &r.diameter, &r.average}) {
        ASSERT_EQ(h->levels.size(), 2u);
        EXPECT_EQ(h->levels[0].value, 1);
        EXPECT_EQ(h->levels[0].formed[0].parts, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(h->levels[1].formed[0].parts, (std::vector<int>{-1, 4}));
    }
    for (const Hierarchy* h : {&r.connectedness, &r.diameter, &r.average})
        EXPECT_EQ(h->levels[0].formed[0].span, 5) << h->method;
    EXPECT_EQ(r.connectedness.levels[1].value, 7);
    EXPECT_EQ(r.diameter.levels[1].value, 9);
    EXPECT_EQ(r.average.levels[1].value, 8);
    std::vector<double> proximities(d);
    for (double& v : proximities) v = 10 - v;
    const ClusteringResult q = cluster({4, proximities, true, {}});
    EXPECT_EQ(q.connectedness.levels[0].value, 9);
    EXPECT_EQ(q.connectedness.levels[1].value, 3);
    EXPECT_EQ(q.diameter.levels[1].value, 1);
    EXPECT_EQ(clusterCsv(q),
              "method,level,value,span,members,labels\n"
              "min,1,9,5,1 2 3,1; 2; 3\nmin,2,3,3,1 2 3 4,1; 2; 3; 4\n"
              "max,1,9,5,1 2 3,1; 2; 3\nmax,2,1,1,1 2 3 4,1; 2; 3; 4\n"
              "average,1,9,5,1 2 3,1; 2; 3\naverage,2,2,2,1 2 3 4,1; 2; 3; 4\n");
    const std::string report = clusterReport(q);
    EXPECT_NE(report.find("    1      9     2  C1 = 1 2 3  (span 5)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("    2      1     1  C2 = C1 4\n"), std::string::npos) << report;
    // One band in each tree, and the legend that says what a band is.
    const std::string svg = clusterSvg(q);
    const std::size_t legend = svg.find("<g class=\"legend\">");
    ASSERT_NE(legend, std::string::npos);
    EXPECT_NE(svg.find("farthest linkage", legend), std::string::npos);
    const char* bandMark = "fill-opacity=\"0.2\"";
    std::size_t bands = 0;
    for (std::size_t at = svg.find(bandMark); at < legend; at = svg.find(bandMark, at + 1)) ++bands;
    EXPECT_EQ(bands, 3u);
    // No tie, no band and no legend.
    std::vector<double> untied(d);
    untied[1 * 4 + 2] = untied[2 * 4 + 1] = 2;
    EXPECT_EQ(clusterSvg(cluster({4, untied, false, {}})).find("legend"), std::string::npos);
}

TEST(Cluster, ReportCsvAndLiteratureData) {
    int p = 0;
    const std::vector<double> d = lowerTriangle("ekman.txt", p);
    const ClusteringResult r = cluster({p, d, true, {}});
    checkHierarchy(r.connectedness, p, d);
    checkHierarchy(r.diameter, p, d);
    checkHierarchy(r.average, p, d);
    const std::string csv = clusterCsv(r);
    EXPECT_EQ(
        csv.rfind("method,level,value,span,members,labels\nmin,1,0.85999999999999999,0.85999999999999999,1 2,1; 2\n",
                  0),
        0u);
    EXPECT_NE(csv.find("\nmax,1,0.85999999999999999,0.85999999999999999,1 2,1; 2\n"), std::string::npos);
    EXPECT_NE(csv.find("\naverage,1,0.85999999999999999,0.85999999999999999,1 2,1; 2\n"), std::string::npos);
    const std::string report = clusterReport(r);
    EXPECT_EQ(report.rfind("Hierarchical clustering of 14 objects\n\nConnectedness method (min)", 0), 0u);
    EXPECT_NE(report.find("\nLevel  Value  Left  Joined\n    1   0.86    13  C1 = 1 2\n"), std::string::npos);
    EXPECT_NE(report.find("\n    1   0.86  XXX . . . . . . . . . . . .\n"), std::string::npos);
    EXPECT_NE(report.find("\nDiameter method (max)"), std::string::npos);
    EXPECT_NE(report.find("\nAverage method (average)"), std::string::npos);
    EXPECT_EQ(report, clusterReport(cluster({p, d, true, {}})));
    EXPECT_EQ(clusterSvg(r), clusterSvg(cluster({p, d, true, {}})));
    // One object: no levels, but every text is whole.
    const ClusteringResult one = cluster({1, {0.0}, false, {}});
    EXPECT_TRUE(one.connectedness.levels.empty());
    EXPECT_EQ(one.connectedness.leafOrder, std::vector<int>{1});
    EXPECT_EQ(one.average.leafOrder, std::vector<int>{1});
    EXPECT_EQ(clusterCsv(one), "method,level,value,span,members,labels\n");
    EXPECT_NE(clusterSvg(one).find("</svg>"), std::string::npos);
    EXPECT_FALSE(clusterReport(one).empty());
}

// Names with the characters CSV and XML reserve and accents: whole in the
// report's Joined lines and the CSV's labels (quoted where RFC 4180 needs
// it), escaped in the picture.
// The text tree grows with the square of the objects: above 200 a line
// says where the levels are instead.
TEST(Cluster, TextTreeUpTo200Objects) {
    for (int p : {200, 201}) {
        Generator random(7);
        const std::vector<double> d =
            matrixOf(p, [&](int, int) { return static_cast<double>(random.next() % 100000); });
        const std::string report = clusterReport(cluster({p, d, false, {}}));
        const bool drawn = report.find(" X") != std::string::npos;
        const bool said = report.find(
                              "The tree as text is left out above 200 objects: the levels are in the "
                              ".cluster.csv file.\n") != std::string::npos;
        EXPECT_EQ(drawn, p <= 200) << p;
        EXPECT_EQ(said, p > 200) << p;
    }
}

TEST(Cluster, NamesComeOutIntact) {
    const std::vector<double> d = {0, 1, 6, 1, 0, 5, 6, 5, 0};
    const ClusteringResult r = cluster({3, d, false, {"Sea salt, smoked", "\"Barnyard\"", "Crème brûlée & <caramel>"}});
    const std::string report = clusterReport(r);
    EXPECT_NE(report.find("\n    1      1     2  C1 = 1 Sea salt, smoked; 2 \"Barnyard\"\n"
                          "    2      5     1  C2 = C1; 3 Crème brûlée & <caramel>\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(clusterCsv(r),
              "method,level,value,span,members,labels\n"
              "min,1,1,1,1 2,\"Sea salt, smoked; \"\"Barnyard\"\"\"\n"
              "min,2,5,5,1 2 3,\"Sea salt, smoked; \"\"Barnyard\"\"; Crème brûlée & <caramel>\"\n"
              "max,1,1,1,1 2,\"Sea salt, smoked; \"\"Barnyard\"\"\"\n"
              "max,2,6,6,1 2 3,\"Sea salt, smoked; \"\"Barnyard\"\"; Crème brûlée & <caramel>\"\n"
              "average,1,1,1,1 2,\"Sea salt, smoked; \"\"Barnyard\"\"\"\n"
              "average,2,5.5,5.5,1 2 3,\"Sea salt, smoked; \"\"Barnyard\"\"; Crème brûlée & <caramel>\"\n");
    const std::string svg = clusterSvg(r);
    EXPECT_NE(svg.find(">Crème brûlée &amp; &lt;caramel&gt;</text>"), std::string::npos);
    std::vector<std::string> shown;
    for (const analysistest::SvgLabel& l : analysistest::labelsOf(svg)) shown.push_back(l.shown);
    const std::vector<std::string> once = {"Sea salt, smoked", "\"Barnyard\"", "Crème brûlée & <caramel>"};
    std::vector<std::string> thrice;
    for (int tree = 0; tree < 3; ++tree) thrice.insert(thrice.end(), once.begin(), once.end());
    EXPECT_EQ(shown, thrice);
    EXPECT_NE(svg.find(">value (dissimilarities)</text>"), std::string::npos);
}

// With names the leaves run down the rows, each tree's in its leaf order,
// and no two leaf labels overlap; without names every leaf has its number
// however many there are, and those never overlap either.
TEST(Cluster, EveryLeafHasItsLabelApartFromTheOthers) {
    const SquareTable named = analysistest::largeAromaStudy(15);
    ASSERT_EQ(named.objects, 150);
    SquareTable numbered{600, {}, false, {}};
    Generator random(5);
    numbered.cells = matrixOf(600, [&](int, int) { return static_cast<double>(random.next() % 1000); });
    for (const SquareTable* t : {&named, static_cast<const SquareTable*>(&numbered)}) {
        SCOPED_TRACE(t->objects);
        const ClusteringResult r = cluster(*t);
        const std::vector<analysistest::SvgLabel> labels = analysistest::labelsOf(clusterSvg(r));
        ASSERT_EQ(labels.size(), 3u * t->objects);
        std::vector<analysistest::SvgLabel> tree;
        int first = 0;
        for (const Hierarchy* h : {&r.connectedness, &r.diameter, &r.average}) {
            tree.assign(labels.begin() + first, labels.begin() + first + t->objects);
            first += t->objects;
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

// The cophenetic correlation reads only the shape of the data: adding a
// constant or dividing by a positive number, even one that takes the cells
// near the ends of the double range, changes it by no more than 1e-6, and
// every text stays finite.
TEST(Cluster, CopheneticCorrelationIsStableUnderShiftAndScale) {
    int p = 0;
    const std::vector<double> d = lowerTriangle("ekman.txt", p);
    const ClusteringResult base = cluster({p, d, true, {}});
    const struct {
        const char* what;
        double multiply, add;
    } cases[] = {{"+ 100000000", 1, 1e8},
                 {"/ 1e-80", 1e80, 0},
                 {"/ 1e150", 1e-150, 0},
                 {"* 1e307 + 1e308", 1e307, 1e308},
                 {"* 1.6e308 - 8e307", 1.6e308, -8e307}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> e(d);
        for (double& v : e) v = v * c.multiply + c.add;
        const ClusteringResult r = cluster({p, e, true, {}});
        for (Linkage linkage : {Linkage::single, Linkage::complete, Linkage::average}) {
            const Hierarchy& h = hierarchyOf(r, linkage);
            ASSERT_TRUE(h.copheneticDefined) << methodName(linkage);
            EXPECT_NEAR(h.copheneticCorrelation, hierarchyOf(base, linkage).copheneticCorrelation, 1e-6)
                << methodName(linkage);
        }
        for (const std::string& text : {clusterReport(r), clusterCsv(r), clusterSvg(r)})
            for (const char* bad : {"nan", "inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << bad;
    }
}

// Undefined where either side holds one value: all cells equal, or one
// level joining everything although the data differ.
TEST(Cluster, CopheneticCorrelationUndefinedWithOneValue) {
    const std::vector<double> equal = matrixOf(4, [](int, int) { return 2.0; });
    // 1-2 and 1-3 at 1 join all three objects at once in a chain.
    const std::vector<double> chain = matrixOf(3, [](int r, int c) { return r == 2 && c == 1 ? 2.0 : 1.0; });
    for (const auto& m : {std::make_pair(4, equal), std::make_pair(3, chain)}) {
        const ClusteringResult r = cluster({m.first, m.second, false, {}});
        EXPECT_FALSE(r.connectedness.copheneticDefined);
        EXPECT_NE(clusterReport(r).find("Cophenetic correlation with the data: undefined\n"), std::string::npos);
    }
}

}  // namespace
