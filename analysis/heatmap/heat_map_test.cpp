#include "analysis/heatmap/heat_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/svg/svg_text.h"
#include "analysis/test_data.h"

namespace {

using analysistest::matrixOf;

// The row names in the order the map draws them: the texts anchored at
// their end, left of the rows.
std::vector<std::string> rowNames(const std::string& svg) {
    std::vector<std::string> names;
    const std::string mark = "text-anchor=\"end\" class=\"name\">";
    for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
        const std::size_t from = at + mark.size();
        names.push_back(svg.substr(from, svg.find('<', from) - from));
    }
    return names;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A small study of 4 people: objects 1, 4 and 6 always sorted together, 2, 3
// and 5 together, 3 and 5 by all four, 2 with them by three. As the M1 sum
// it is counts with 4 on the diagonal.
std::vector<double> study() {
    std::vector<double> m = matrixOf(6, [](int r, int c) {
        auto group = [](int k) { return k == 0 || k == 3 || k == 5 ? 0 : 1; };
        if (group(r) != group(c)) return 0.0;
        if (group(r) == 0) return 4.0;
        return (r == 4 && c == 2) ? 4.0 : 3.0;
    });
    for (int k = 0; k < 6; ++k) m[k * 6 + k] = 4;
    return m;
}

// Rows and columns follow the average-linkage tree, so that each group of
// the study is a block, and the names on the axes follow them.
TEST(HeatMap, RowsFollowTheAverageTreeWithNamesAsPercentages) {
    const std::vector<std::string> names = {"Apple", "Basil", "Clove", "Date & fig", "Estragon", "Fennel"};
    const SquareTable table{6, study(), true, names};
    EXPECT_EQ(heatMapOrder(table), (std::vector<int>{1, 4, 6, 2, 3, 5}));
    const std::string svg = heatMapSvg(table, 4);
    EXPECT_EQ(rowNames(svg),
              (std::vector<std::string>{"Apple", "Date &amp; fig", "Fennel", "Basil", "Clove", "Estragon"}));
    // Percentages of the 4 people: 4 pairs at 100 %, 2 at 75 %, 9 at 0,
    // each shown twice; the diagonal grey and without a value.
    EXPECT_NE(svg.find("Percentage of the people"), std::string::npos);
    EXPECT_EQ(occurrences(svg, ">100</text>"), 8u);
    EXPECT_EQ(occurrences(svg, ">75</text>"), 4u);
    EXPECT_EQ(occurrences(svg, ">0</text>"), 18u);
    EXPECT_EQ(occurrences(svg, "class=\"diagonal\""), 6u);
    EXPECT_NE(svg.find(">100 %</text>"), std::string::npos);
}

// A long name is shortened on both axes, the whole of it in a title.
TEST(HeatMap, LongNamesAreShortenedWithTheWholeNameInATitle) {
    const std::string longName = "Roasted hazelnut praline with sea salt flakes";
    const std::vector<std::string> names = {"Apple", longName, "Clove", "Date", "Estragon", "Fennel"};
    const std::string svg = heatMapSvg({6, study(), true, names}, 4);
    EXPECT_EQ(occurrences(svg, "<title>" + longName + "</title>"), 2u);
    EXPECT_EQ(occurrences(svg, shownName(longName) + "</text>"), 2u);
}

// Any other matrix shows its own values; as dissimilarities the smallest
// value is the darkest. Numbers stand in for missing names.
TEST(HeatMap, OtherMatricesShowTheirValues) {
    std::vector<double> d = study();
    for (double& v : d) v = 4 - v;
    const std::string dissimilar = heatMapSvg({6, d, false, {}}, 4);
    EXPECT_EQ(dissimilar.find("Percentage"), std::string::npos);
    EXPECT_EQ(rowNames(dissimilar), (std::vector<std::string>{"1", "4", "6", "2", "3", "5"}));
    EXPECT_NE(dissimilar.find("fill=\"#08306b\"/>\n<text x=\""), std::string::npos);  // 0 darkest
    EXPECT_EQ(occurrences(dissimilar, "class=\"cell\">4</text>"), 18u);
    // Counts of more people than the diagonal holds are not percentages.
    const std::string halved = heatMapSvg({6, study(), true, {}}, 8);
    EXPECT_EQ(halved.find("Percentage"), std::string::npos);
    // Cells near the end of the double range still give finite places.
    std::vector<double> huge = study();
    for (double& v : huge) v = v * 4e307 - 8e307;
    const std::string far = heatMapSvg({6, huge, true, {}}, 0);
    for (const char* bad : {"nan", "inf"}) EXPECT_EQ(far.find(bad), std::string::npos) << bad;
}

// Beyond 40 objects the cells carry no values and runs of one colour share
// a rectangle.
TEST(HeatMap, LargeMapsLeaveValuesOut) {
    const int p = 150;
    const std::vector<double> m = matrixOf(p, [](int r, int c) { return (r / 10 == c / 10) ? 5.0 : 1.0; });
    const std::string svg = heatMapSvg({p, m, true, {}}, 0);
    EXPECT_EQ(occurrences(svg, "class=\"cell\""), 0u);
    EXPECT_EQ(occurrences(svg, "class=\"light\""), 0u);
    EXPECT_EQ(rowNames(svg).size(), 150u);
    EXPECT_LT(occurrences(svg, "<rect"), 150u * 30u);
}

}  // namespace
