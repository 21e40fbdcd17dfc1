#include "analysis/heatmap/heat_map.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analysis/svg/svg_text.h"
#include "analysis/test_data.h"
#include "base/interruption.h"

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
    EXPECT_EQ(svg.find("novalue"), std::string::npos);
}

// The study again, as if some people had not sorted every object: nobody
// sorted both Apple and Basil (a pair without a value), and only 2 of the
// 4 sorted both Basil and Clove, one of whom put them together. A pair's
// percentage is of those who sorted both; a pair without a value is
// hatched, shows a dash and has its key in the legend.
TEST(HeatMap, PairsWithoutAValueAreHatchedAndSharesAreOfThoseWhoSortedBoth) {
    const std::vector<std::string> names = {"Apple", "Basil", "Clove", "Date", "Estragon", "Fennel"};
    std::vector<double> m = study();
    std::vector<int32_t> n(36, 4);
    m[0 * 6 + 1] = m[1 * 6 + 0] = std::nan("");
    n[0 * 6 + 1] = n[1 * 6 + 0] = 0;
    m[1 * 6 + 2] = m[2 * 6 + 1] = 1.0 * 4 / 2;  // S x N / n
    n[1 * 6 + 2] = n[2 * 6 + 1] = 2;
    const SquareTable table{6, m, true, names, 4, PeoplePerPair(n)};
    EXPECT_EQ(heatMapOrder(table), (std::vector<int>{1, 4, 6, 2, 3, 5}));
    const std::string svg = heatMapSvg(table, 4);
    EXPECT_NE(svg.find("Percentage of the people who sorted both objects who put them together"), std::string::npos);
    EXPECT_EQ(occurrences(svg, ">50</text>"), 2u);
    EXPECT_EQ(occurrences(svg, ">75</text>"), 2u);
    EXPECT_EQ(occurrences(svg, "fill=\"url(#novalue)\""), 3u);  // the pair twice, the legend's key
    EXPECT_EQ(occurrences(svg, "<pattern id=\"novalue\""), 1u);
    EXPECT_EQ(occurrences(svg, ">\u2013</text>"), 3u);
    EXPECT_NE(svg.find(">no value: nobody sorted both</text>"), std::string::npos);
    for (const char* bad : {"nan", "inf"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
    // Without values printed, the pair is still hatched.
    const std::vector<double> big = matrixOf(60, [](int r, int c) {
        if (r + c == 1) return std::nan("");
        return r / 10 == c / 10 ? 5.0 : 1.0;
    });
    const std::string large = heatMapSvg({60, big, false, {}}, 0);
    EXPECT_EQ(occurrences(large, "fill=\"url(#novalue)\""), 3u);
    EXPECT_EQ(occurrences(large, "\u2013"), 0u);
    EXPECT_NE(large.find(">no value: nobody sorted both</text>"), std::string::npos);
    // Objects that no pair with a value joins stay apart in the order: each
    // tree is a run.
    const std::vector<double> apart = matrixOf(4, [](int r, int c) {
        if (r == c) return 0.0;
        return r % 2 == c % 2 ? 1.0 : std::nan("");
    });
    EXPECT_EQ(heatMapOrder({4, apart, false, {}}), (std::vector<int>{1, 3, 2, 4}));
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

// The pixels (RGBA) of the picture the map embeds, read back by libpng.
std::vector<unsigned char> embeddedPixels(const std::string& svg, int& side) {
    const std::string mark = "base64,";
    const std::size_t from = svg.find(mark) + mark.size();
    std::string png;
    unsigned bits = 0;
    int held = 0;
    for (std::size_t k = from; svg[k] != '"' && svg[k] != '='; ++k) {
        const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        bits = (bits << 6) | static_cast<unsigned>(digits.find(svg[k]));
        held += 6;
        if (held >= 8) {
            held -= 8;
            png.push_back(static_cast<char>((bits >> held) & 0xff));
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) || image.width != image.height) return {};
    side = static_cast<int>(image.width);
    return pixels;
}

// Above imageAbove_c objects the cells are one picture, a pixel each in
// tree order, the names still text: a mirrored matrix as its lower half
// and the diagonal, shown again turned over the diagonal; any other whole.
TEST(HeatMap, LargeMapsDrawTheirCellsAsOneImage) {
    const int p = imageAbove_c + 1;
    std::vector<double> m = matrixOf(p, [](int r, int c) { return (r / 30 == c / 30) ? 5.0 : 1.0; });
    for (const bool asymmetric : {false, true}) {
        if (asymmetric) m[1] = 1.5;  // row 0, column 1 only
        const SquareTable table{p, m, true, {}};
        const std::string svg = heatMapSvg(table, 0);
        EXPECT_EQ(occurrences(svg, "<image"), 1u);
        EXPECT_EQ(occurrences(svg, "<use href=\"#cells\""), asymmetric ? 0u : 1u);
        EXPECT_EQ(occurrences(svg, "<rect"), 2u);  // the background and the legend
        EXPECT_EQ(rowNames(svg).size(), static_cast<std::size_t>(p));
        int side = 0;
        const std::vector<unsigned char> pixels = embeddedPixels(svg, side);
        ASSERT_EQ(side, p);
        const std::vector<int> order = heatMapOrder(table);
        auto pixel = [&](int i, int j) {
            const unsigned char* at = &pixels[(static_cast<std::size_t>(i) * p + j) * 4];
            return std::vector<int>{at[0], at[1], at[2], at[3]};
        };
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j) {
                const int r = order[i] - 1, c = order[j] - 1;
                std::vector<int> want = r == c                 ? std::vector<int>{217, 217, 217, 255}
                                        : !asymmetric && j > i ? std::vector<int>{255, 255, 255, 0}
                                        : table.at(r, c) == 5  ? std::vector<int>{8, 48, 107, 255}
                                                               : std::vector<int>{247, 251, 255, 255};
                if (table.at(r, c) == 1.5) want = pixel(i, j);  // between the two, not checked
                ASSERT_EQ(pixel(i, j), want) << i << "," << j;
            }
    }
    const std::vector<double> small =
        matrixOf(imageAbove_c, [](int r, int c) { return (r / 30 == c / 30) ? 5.0 : 1.0; });
    EXPECT_EQ(occurrences(heatMapSvg({imageAbove_c, small, true, {}}, 0), "<image"), 0u);
}

// In the image a pair without a value is a grey of its own, which the
// legend's key shows; the scale keeps its two ends.
TEST(HeatMap, LargeMapsDrawPairsWithoutAValueInAGreyOfTheirOwn) {
    const int p = imageAbove_c + 1;
    const std::vector<double> m = matrixOf(p, [](int r, int c) {
        if ((r == 0 && c == 40) || (r == 40 && c == 0)) return std::nan("");
        return (r / 30 == c / 30) ? 5.0 : 1.0;
    });
    const SquareTable table{p, m, true, {}};
    const std::string svg = heatMapSvg(table, 0);
    EXPECT_EQ(occurrences(svg, "<use href=\"#cells\""), 1u);
    EXPECT_EQ(occurrences(svg, "url(#novalue)"), 0u);
    EXPECT_NE(svg.find("fill=\"#a6a6a6\""), std::string::npos);
    int side = 0;
    const std::vector<unsigned char> pixels = embeddedPixels(svg, side);
    ASSERT_EQ(side, p);
    const std::vector<int> order = heatMapOrder(table);
    std::map<std::string, std::vector<int>> seen;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < i; ++j) {
            const double v = table.at(order[i] - 1, order[j] - 1);
            const unsigned char* at = &pixels[(static_cast<std::size_t>(i) * p + j) * 4];
            const std::vector<int> pixel{at[0], at[1], at[2], at[3]};
            const std::string kind = std::isnan(v) ? "none" : v == 5 ? "most" : "least";
            if (!seen.count(kind)) seen[kind] = pixel;
            ASSERT_EQ(pixel, seen[kind]) << i << "," << j;
        }
    EXPECT_EQ(seen["none"], (std::vector<int>{166, 166, 166, 255}));
    EXPECT_EQ(seen["most"], (std::vector<int>{8, 48, 107, 255}));
    EXPECT_EQ(seen["least"], (std::vector<int>{247, 251, 255, 255}));
}

// Ctrl-C while the map is drawn: nothing is made.
TEST(HeatMap, AnInterruptedMapIsEmpty) {
    const int p = imageAbove_c + 1;
    const std::vector<double> m = matrixOf(p, [](int r, int c) { return (r / 30 == c / 30) ? 5.0 : 1.0; });
    interrupt();
    const std::string large = heatMapSvg({p, m, true, {}}, 0);
    const std::string small = heatMapSvg({6, study(), true, {}}, 4);
    clearInterruption();
    EXPECT_EQ(large, "");
    EXPECT_EQ(small, "");
}

}  // namespace
