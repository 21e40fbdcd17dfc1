#include "analysis/scaling/scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>

#include "analysis/svg/test_svg_labels.h"
#include "analysis/test_data.h"
#include "tests/one_core.h"

namespace {

using analysistest::lowerTriangle;
using analysistest::matrixOf;

// Stress-1 written out the long way: the pairs with a value sorted by
// datum and then by distance, adjacent violators pooled one at a time until
// none is left.
double independentStress(int p, const std::vector<double>& cells, bool proximity, const std::vector<double>& x,
                         const std::vector<double>& y) {
    std::vector<std::pair<double, double>> pairs;  // datum (smaller more alike), distance
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c)
            if (!std::isnan(cells[r * p + c]))
                pairs.emplace_back(proximity ? -cells[r * p + c] : cells[r * p + c],
                                   std::hypot(x[r] - x[c], y[r] - y[c]));
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::pair<double, int>> blocks;  // sum, count
    for (const auto& q : pairs) blocks.emplace_back(q.second, 1);
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t b = 0; b + 1 < blocks.size(); ++b)
            if (blocks[b].first / blocks[b].second > blocks[b + 1].first / blocks[b + 1].second) {
                blocks[b].first += blocks[b + 1].first;
                blocks[b].second += blocks[b + 1].second;
                blocks.erase(blocks.begin() + static_cast<long>(b) + 1);
                merged = true;
                break;
            }
    }
    double residual = 0, total = 0;
    std::size_t t = 0;
    for (const auto& b : blocks)
        for (int n = 0; n < b.second; ++n, ++t) {
            const double fit = b.first / b.second;
            residual += (pairs[t].second - fit) * (pairs[t].second - fit);
            total += pairs[t].second * pairs[t].second;
        }
    return std::sqrt(residual / total);
}

struct Literature {
    const char* file;
    bool flip;  // the file holds similarities: dissimilarity = offset - value
    double offset;
    bool proximity;
    // vegan's best stress-1 (testdata/vegan_reference.R) in two dimensions
    // and on a line
    double vegan, vegan1d;
};

// Classic data sets and objects on a line that people cut into intervals
// (line.txt: 24 people, 16 objects, 24 minus how many put a pair in one
// interval), and larger studies: at most as stressed as vegan's monoMDS at
// its best of 20 random starts run to convergence (on a line, of those and
// the classical start, where SMACOF alone stopped up to 0.02 above it).
TEST(Scale, LiteratureDataReachVegansBestStress) {
    const Literature cases[] = {
        {"ekman.txt", true, 1.0, false, 0.0231025, 0.2563948},     // Ekman's colours, 1 - similarity
        {"ekman.txt", false, 0.0, true, 0.0231025, 0.2563948},     // the same similarities read as proximities
        {"wish.txt", false, 0.0, false, 0.1850199, 0.3676891},     // Wish's nations
        {"kinship.txt", false, 0.0, false, 0.2217008, 0.4240075},  // Rosenberg and Kim's kinship terms
        {"line.txt", false, 0.0, false, 0.0010467, 0.0225017},
        // Road distances between 21 European cities.
        {"eurodist.txt", false, 0.0, false, 0.0580070, 0.2322979},
        // Beyond 2000 pairs only the best starts of a screen go on: a
        // planted pile-sort study (50 people, 70 objects) and 72 objects on
        // a line cut into intervals by 24 people.
        {"piles70.txt", false, 0.0, false, 0.0821122, 0.3057003},
        {"line72.txt", false, 0.0, false, 0.0140956, 0.0400717},
        // 100 objects on a line, whose random starts crawl into valleys
        // 6% apart, and a sparse study (8 people, 90 objects).
        {"line100.txt", false, 0.0, false, 0.0154736, 0.0385942},
        {"piles90.txt", false, 0.0, false, 0.1382187, 0.2684232},
    };
    for (const Literature& c : cases) {
        SCOPED_TRACE(c.file);
        int p = 0;
        const std::vector<double> cells = lowerTriangle(c.file, p, c.flip, c.offset);
        const ScalingResult r = scale({p, cells, c.proximity, {}});
        EXPECT_LE(r.stress, c.vegan + 0.00001);
        EXPECT_LE(r.stress1d, c.vegan1d + 0.0001);
        EXPECT_NEAR(r.stress, independentStress(p, cells, c.proximity, r.x, r.y), 1e-12);
        EXPECT_LE(r.stress3d, r.stress + 1e-9);
        EXPECT_GE(r.stress1d, r.stress - 1e-9);
        EXPECT_GT(r.alienation, 0);
        EXPECT_LT(r.alienation, 1);
        EXPECT_EQ(r.starts, 21);
        EXPECT_GT(r.iterations, 0);
        EXPECT_FALSE(r.capped);
        ASSERT_EQ(r.shepard.size(), static_cast<std::size_t>(p * (p - 1) / 2));
        // Chance does worse.
        EXPECT_EQ(r.permutedFits, 10);
        EXPECT_LE(r.permutedLowest, r.permutedMean);
        EXPECT_GT(r.permutedLowest, r.stress);
    }
}

// Studies of the literature with a tenth of their pairs without a value
// (testdata/vegan_reference.R): every fit leaves those pairs out, and gets
// at least as low as vegan's monoMDS given them as NA.
TEST(Scale, PairsWithoutAValueAreLeftOut) {
    const struct {
        const char* file;
        double vegan, vegan1d;
        std::size_t leftOut;
        const char* line;
    } cases[] = {
        {"kinship_gaps.txt", 0.2114929, 0.4215720, 10, "\nPairs without a value           10 of 105 (left out"},
        {"eurodist_gaps.txt", 0.0589790, 0.2233291, 21, "\nPairs without a value           21 of 210 (left out"},
        // Beyond 2000 pairs: the screen, relaxed steps and the polish.
        {"piles70_gaps.txt", 0.0809532, 0.2999191, 242, "\nPairs without a value           242 of 2415 (left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int p = 0;
        const std::vector<double> cells = lowerTriangle(c.file, p);
        const ScalingResult r = scale({p, cells, false, {}});
        EXPECT_LE(r.stress, c.vegan + 0.00001);
        EXPECT_LE(r.stress1d, c.vegan1d + 0.0001);
        EXPECT_LE(r.stress3d, r.stress + 1e-9);
        EXPECT_NEAR(r.stress, independentStress(p, cells, false, r.x, r.y), 1e-12);
        EXPECT_EQ(r.pairsLeftOut, c.leftOut);
        ASSERT_EQ(r.shepard.size(), static_cast<std::size_t>(p * (p - 1) / 2) - c.leftOut);
        for (const ShepardPoint& s : r.shepard) ASSERT_FALSE(std::isnan(s.data));
        EXPECT_FALSE(r.capped);
        EXPECT_GT(r.permutedLowest, r.stress);
        const std::string report = scaleReport(r);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        for (const std::string& text : {report, scaleCsv(r), scaleSvg(r)})
            EXPECT_EQ(text.find("nan"), std::string::npos);
    }
    // A complete study says nothing of pairs left out.
    int p = 0;
    EXPECT_EQ(scaleReport(scale({p = 12, lowerTriangle("wish.txt", p), false, {}})).find("without a value"),
              std::string::npos);
}

// Distances of a plane, and of a line, with a quarter of the pairs left out
// (never all of one object's): what is left still fixes the configuration,
// which only a fit that gives those pairs no weight finds again.
TEST(Scale, GapsDoNotHideAConfiguration) {
    const double px[] = {0.1, 0.9, 0.4, 0.75, 0.3, 0.55, 0.95, 0.05, 0.6, 0.2, 0.85, 0.45};
    const double py[] = {0.2, 0.1, 0.8, 0.6, 0.45, 0.3, 0.9, 0.7, 0.05, 0.95, 0.4, 0.55};
    const int p = 12;
    auto gap = [](int r, int c) { return (r * 7 + c * 3) % 3 == 0 && r - c > 1; };
    const std::vector<double> plane = matrixOf(p, [&](int r, int c) {
        return gap(r, c) ? std::nan("") : std::exp(3 * std::hypot(px[r] - px[c], py[r] - py[c]));
    });
    const ScalingResult r = scale({p, plane, false, {}});
    EXPECT_EQ(r.pairsLeftOut, 15u);
    EXPECT_LT(r.stress, 1e-4);
    const std::vector<double> line =
        matrixOf(p, [&](int r, int c) { return gap(r, c) ? std::nan("") : std::sqrt(std::fabs(px[r] - px[c])); });
    EXPECT_LT(scale({p, line, false, {}}).stress1d, 1e-4);
}

// The pairs with a value must join every object; the first object is named
// with one that no chain of them reaches.
TEST(Scale, FindsObjectsThatNoPairsJoin) {
    const double none = std::nan("");
    // Objects 1-3 and 4-5 with no pair with a value between them.
    const std::vector<double> apart =
        matrixOf(5, [&](int r, int c) { return (r < 3) == (c < 3) ? 1.0 + r + c : none; });
    EXPECT_EQ(unjoinedObjects({5, apart, false, {}}), std::make_pair(0, 3));
    // One pair across joins them; above the diagonal is never read.
    std::vector<double> joined = apart;
    joined[4 * 5 + 2] = 7;
    EXPECT_EQ(unjoinedObjects({5, joined, false, {}}), std::nullopt);
    joined[4 * 5 + 2] = none;
    joined[2 * 5 + 4] = 7;
    EXPECT_EQ(unjoinedObjects({5, joined, false, {}}), std::make_pair(0, 3));
    EXPECT_EQ(unjoinedObjects({2, {0, none, none, 0}, false, {}}), std::make_pair(0, 1));
    EXPECT_EQ(unjoinedObjects({1, {0}, false, {}}), std::nullopt);
}

#ifdef __linux__
// The starts run on as many threads as there are cores, the line beside
// the plane when there are enough: on one core the same bits come out.
TEST(Scale, OneCoreGivesTheSameBitsAsAll) {
    int p = 0;
    const std::vector<double> cells = lowerTriangle("piles70.txt", p);
    const ScalingResult all = scale({p, cells, false, {}});
    ScalingResult single;
    {
        const OnOneCore held;
        ASSERT_TRUE(held.held());
        single = scale({p, cells, false, {}});
    }
    EXPECT_EQ(all.x, single.x);
    EXPECT_EQ(all.y, single.y);
    EXPECT_EQ(all.stress, single.stress);
    EXPECT_EQ(all.stress1d, single.stress1d);
    EXPECT_EQ(all.stress3d, single.stress3d);
    EXPECT_EQ(all.permutedMean, single.permutedMean);
    EXPECT_EQ(all.permutedLowest, single.permutedLowest);
    EXPECT_EQ(all.totalIterations, single.totalIterations);
}
#endif

// The configuration: centred on the middle of each range, the larger range
// exactly -1 to 1, principal axes (no covariance, x the larger spread).
TEST(Scale, ConfigurationIsNormalised) {
    int p = 0;
    const ScalingResult r = scale({p = 12, lowerTriangle("wish.txt", p), false, {}});
    const auto rx = std::minmax_element(r.x.begin(), r.x.end());
    const auto ry = std::minmax_element(r.y.begin(), r.y.end());
    EXPECT_DOUBLE_EQ(*rx.first + *rx.second, 0.0);
    EXPECT_NEAR(*ry.first + *ry.second, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(std::max(*rx.second - *rx.first, *ry.second - *ry.first), 2.0);
    double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < p; ++i) {
        mx += r.x[i] / p;
        my += r.y[i] / p;
    }
    for (int i = 0; i < p; ++i) {
        sxx += (r.x[i] - mx) * (r.x[i] - mx);
        syy += (r.y[i] - my) * (r.y[i] - my);
        sxy += (r.x[i] - mx) * (r.y[i] - my);
    }
    EXPECT_NEAR(sxy, 0.0, 1e-12);
    EXPECT_GE(sxx, syy);
}

// Distances that are a monotone function of the data are found again, in
// two dimensions from a plane and in one from a line; a datum of 0 is data.
TEST(Scale, RecoversConfigurationsWhoseDistancesFollowTheData) {
    const double px[] = {0.1, 0.9, 0.4, 0.75, 0.3, 0.55, 0.95, 0.05, 0.6, 0.2, 0.85, 0.45};
    const double py[] = {0.2, 0.1, 0.8, 0.6, 0.45, 0.3, 0.9, 0.7, 0.05, 0.95, 0.4, 0.55};
    const int p = 12;
    const std::vector<double> plane = matrixOf(p, [&](int r, int c) {
        return std::exp(3 * std::hypot(px[r] - px[c], py[r] - py[c])) - 1;  // 0 only for equal points
    });
    EXPECT_LT(scale({p, plane, false, {}}).stress, 1e-4);
    const std::vector<double> line = matrixOf(p, [&](int r, int c) { return std::sqrt(std::fabs(px[r] - px[c])); });
    const ScalingResult r = scale({p, line, false, {}});
    EXPECT_LT(r.stress1d, 1e-4);
    EXPECT_LT(r.stress, 1e-4);
    // Three groups of three at dissimilarity 0 within, the strongest
    // agreement: every pair within a group is nearer than any across.
    const int groupOf[] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    const double across[3][3] = {{0, 1, 2}, {1, 0, 3}, {2, 3, 0}};
    const ScalingResult g =
        scale({9, matrixOf(9, [&](int r, int c) { return across[groupOf[r]][groupOf[c]]; }), false, {}});
    double within = 0, apart = 1e9;
    for (int r = 1; r < 9; ++r)
        for (int c = 0; c < r; ++c) {
            const double d = std::hypot(g.x[r] - g.x[c], g.y[r] - g.y[c]);
            if (groupOf[r] == groupOf[c])
                within = std::max(within, d);
            else
                apart = std::min(apart, d);
        }
    EXPECT_LE(within, apart + 1e-3);
    EXPECT_LT(g.stress, 1e-4);
}

// Only the order of the cells below the diagonal counts: a monotone
// transformation, negated proximities or junk above the diagonal give the
// same bits; two runs give the same bytes.
TEST(Scale, DependsOnlyOnTheOrderOfTheLowerTriangle) {
    int p = 0;
    const std::vector<double> cells = lowerTriangle("kinship.txt", p);
    const ScalingResult a = scale({p, cells, false, {}});
    std::vector<double> changed = cells;
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) changed[r * p + c] = r > c ? -std::log(cells[r * p + c]) : 1e300 * (c - r);
    const ScalingResult b = scale({p, changed, true, {}});
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.stress, b.stress);
    const ScalingResult again = scale({p, cells, false, {}});
    EXPECT_EQ(scaleReport(a), scaleReport(again));
    EXPECT_EQ(scaleCsv(a), scaleCsv(again));
    EXPECT_EQ(scaleSvg(a), scaleSvg(again));
}

TEST(Scale, FewObjectsAndEqualData) {
    const ScalingResult one = scale({1, {0.0}, false, {}});
    EXPECT_EQ(one.x, std::vector<double>{0.0});
    EXPECT_EQ(scaleCsv(one), "object,label,x,y\n1,1,0,0\n");
    const ScalingResult two = scale({2, {0, 5, 5, 0}, true, {}});
    EXPECT_EQ(scaleCsv(two), "object,label,x,y\n1,1,-1,0\n2,2,1,0\n");
    EXPECT_EQ(two.stress, 0.0);
    // All data tied: any configuration fits.
    const ScalingResult tied = scale({5, matrixOf(5, [](int, int) { return 3.0; }), false, {}});
    EXPECT_EQ(tied.stress, 0.0);
    for (const ScalingResult* r : {&one, &two, &tied}) {
        EXPECT_FALSE(scaleReport(*r).empty());
        EXPECT_NE(scaleSvg(*r).find("</svg>"), std::string::npos);
    }
}

TEST(Scale, ReportAndCsv) {
    int p = 0;
    const std::vector<double> cells = lowerTriangle("ekman.txt", p, true, 1.0);
    const ScalingResult r = scale({p, cells, false, {}});
    const std::string report = scaleReport(r);
    EXPECT_EQ(
        report.rfind("Nonmetric scaling of 14 objects in two dimensions\nStress-1                        0.0231\n", 0),
        0u);
    EXPECT_NE(report.find("\nStarts                          21 (the classical start and 20 random ones)\n"
                          "Best start                      "),
              std::string::npos);
    EXPECT_NE(report.find("\nObject        x        y\n     1  "), std::string::npos);
    // Every line fits 80 columns, and every object is on the map.
    std::size_t start = 0, mapLines = 0;
    while (start < report.size()) {
        const std::size_t end = report.find('\n', start);
        EXPECT_LE(end - start, 80u) << report.substr(start, end - start);
        if (report.compare(start + 5, 1, "|") == 0) ++mapLines;
        start = end + 1;
    }
    EXPECT_GT(mapLines, 10u);
    EXPECT_EQ(report.find("hidden"), std::string::npos);
    const std::string csv = scaleCsv(r);
    EXPECT_EQ(csv.rfind("object,label,x,y\n1,1,", 0), 0u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "\n14,14,%.17g,%.17g\n", r.x[13], r.y[13]);
    EXPECT_NE(csv.find(expected), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 15);
}

// Names with the characters CSV and XML reserve, accents and one too long
// for a picture: whole in the report and the CSV (quoted where RFC 4180
// needs it), escaped in the picture, shortened there with a title.
TEST(Scale, NamesComeOutIntact) {
    const SquareTable study = analysistest::aromaStudy();
    const ScalingResult r = scale(study);
    ASSERT_EQ(r.names, study.names);
    const std::string report = scaleReport(r);
    EXPECT_NE(report.find("\nObject        x        y  Name\n     1 "), std::string::npos);
    char row[96];
    std::snprintf(row, sizeof row, "\n     7%9.4f%9.4f  Crème brûlée\n", r.x[6], r.y[6]);
    EXPECT_NE(report.find(row), std::string::npos) << report;
    for (const std::string& name : study.names) EXPECT_NE(report.find("  " + name + "\n"), std::string::npos) << name;
    const std::string csv = scaleCsv(r);
    EXPECT_EQ(csv.rfind("object,label,x,y\n1,Raspberry,", 0), 0u);
    for (const char* field : {"\n7,Crème brûlée,", "\n13,\"Sea salt, smoked\",", "\n14,\"\"\"Barnyard\"\"\",",
                              "\n15,Leather & <tobacco>,", "\n16,Freshly cut grass after the summer rain,"})
        EXPECT_NE(csv.find(field), std::string::npos) << field;
    const std::vector<analysistest::SvgLabel> labels = analysistest::labelsOf(scaleSvg(r));
    ASSERT_EQ(labels.size(), study.names.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(labels[k].shown, shownName(study.names[k]));
        EXPECT_EQ(labels[k].title, k == 15 ? study.names[k] : "");
    }
    EXPECT_EQ(labels[15].shown, "Freshly cut grass after the s\xe2\x80\xa6");
}

// The map's labels, judged by boxes 0.6 of the font size per character
// wide and one font size high: none overlaps another for sixteen names, at
// most one in twenty for 120, and every one lies inside the picture. Fonts
// are never drawn below 8 px: the picture is not scaled.
TEST(Scale, MapLabelsKeepApart) {
    for (int families : {0, 12}) {
        const SquareTable study = families ? analysistest::largeAromaStudy(families) : analysistest::aromaStudy();
        SCOPED_TRACE(study.objects);
        const std::string svg = scaleSvg(scale(study));
        std::smatch size;
        ASSERT_TRUE(std::regex_search(svg, size,
                                      std::regex("width=\"(\\d+)\" height=\"(\\d+)\" viewBox=\"0 0 (\\d+) (\\d+)\"")));
        EXPECT_EQ(size[1], size[3]);
        EXPECT_EQ(size[2], size[4]);
        const std::regex font("font-size: (\\d+)px");
        for (std::sregex_iterator m(svg.begin(), svg.end(), font), end; m != end; ++m) EXPECT_GE(std::stoi((*m)[1]), 8);
        const std::vector<analysistest::SvgLabel> labels = analysistest::labelsOf(svg);
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(study.objects));
        const int overlaps = analysistest::overlapping(labels);
        if (families)
            EXPECT_LE(overlaps, study.objects / 20);
        else
            EXPECT_EQ(overlaps, 0);
        for (const analysistest::SvgLabel& l : labels) {
            EXPECT_GE(l.box.left, 0);
            EXPECT_GE(l.box.top, 0);
            EXPECT_LE(l.box.right(), std::stod(size[1]));
            EXPECT_LE(l.box.bottom(), std::stod(size[2]));
        }
    }
}

}  // namespace

namespace {

std::string warningLines(const std::string& report) {
    std::string out;
    for (std::size_t start = 0; (start = report.find("Warning: ", start)) != std::string::npos; ++start)
        out += report.substr(start, report.find('\n', start) - start + 1);
    return out;
}

// Dissimilarities of two groups of three with the largest value between
// them, or between one object and every other.
double blocks(int r, int c) { return (r < 3) == (c < 3) ? 1 + (r + c) % 3 : 9; }
double loner(int r, int c) { return r == 5 || c == 5 ? 9 : 1 + (r * c) % 4; }

}  // namespace

// Each reason for a map to mean little is named; a well-structured study
// gives none, and the tie figures count the values.
TEST(Scale, WarnsWhenTheFitMeansLittle) {
    int p = 0;
    const std::vector<double> cells = lowerTriangle("ekman.txt", p, true, 1.0);
    const ScalingResult ekman = scale({p, cells, false, {}});
    EXPECT_EQ(warningLines(scaleReport(ekman)), "");
    EXPECT_EQ(ekman.distinctValues, 47u);
    const struct {
        const char* name;
        ScalingResult result;
        const char* expected;
    } cases[] = {
        {"blocks", scale({6, matrixOf(6, blocks), false, {}}),
         "Warning: these 2 blocks are at the least-alike value to each other:\n"},
        {"loner", scale({6, matrixOf(6, loner), false, {"a", "b", "c", "d", "e", "far"}}),
         "Warning: at the least-alike value to every other object, this object: far\n"},
        {"plane", scale({5, matrixOf(5, [](int r, int c) { return std::abs(r - c) + 0.1 * r * c; }), false, {}}),
         "Warning: stress-1 is below 0.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(warningLines(scaleReport(c.result)).find(c.expected), std::string::npos)
            << warningLines(scaleReport(c.result));
    }
    EXPECT_EQ(cases[0].result.separation.blocks, (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_NE(scaleReport(cases[0].result).find("\n  block 2: 4 5 6\n"), std::string::npos);
    // Two objects alike in every value and most alike to each other share
    // a point.
    const std::vector<double> twinCells = matrixOf(6, [](int r, int c) {
        const int a = r == 5 ? 0 : r, b = c == 5 ? 0 : c;
        return a == b ? 0.0 : 1.0 + (a * 7 + b * 7) % 5 + std::abs(a - b);
    });
    const ScalingResult twins = scale({6, twinCells, false, {}});
    EXPECT_NE(warningLines(scaleReport(twins)).find("Warning: on one point of the map, these objects: 1 6\n"),
              std::string::npos)
        << scaleReport(twins);
    // Names with blanks are told apart.
    const ScalingResult named = scale({6, twinCells, false, {"Red apple", "b", "c", "d", "e", "Green apple"}});
    EXPECT_NE(warningLines(scaleReport(named))
                  .find("Warning: on one point of the map, these objects: Red apple; Green apple\n"),
              std::string::npos)
        << scaleReport(named);
}

// Cells near the largest double scale as their order does, with nothing
// but finite numbers in the files.
TEST(Scale, CellsNearTheLargestDoubleGiveFiniteFiles) {
    int p = 0;
    std::vector<double> cells = lowerTriangle("wish.txt", p);
    const ScalingResult small = scale({p, cells, false, {}});
    for (double& v : cells) v = v * 1.5e307;
    const ScalingResult huge = scale({p, cells, false, {}});
    EXPECT_EQ(small.x, huge.x);
    EXPECT_EQ(small.stress, huge.stress);
    for (const std::string& text : {scaleCsv(huge), scaleSvg(huge), scaleReport(huge)}) {
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
    }
}
