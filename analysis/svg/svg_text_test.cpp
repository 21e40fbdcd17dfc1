#include "analysis/svg/svg_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

void expectTicks(double lo, double hi, const std::vector<double>& expected) {
    const std::vector<double> ticks = roundTicks(lo, hi);
    ASSERT_EQ(ticks.size(), expected.size()) << lo << " to " << hi;
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], expected[i], 1e-12);
}

TEST(RoundTicksTest, RoundStepsInsideTheRange) {
    expectTicks(0, 10, {0, 2, 4, 6, 8, 10});
    expectTicks(-0.3, 0.7, {-0.2, 0, 0.2, 0.4, 0.6});
    expectTicks(3, 3, {3});
    EXPECT_EQ(roundTicks(-0.3, 0.7)[1], 0.0);
}

TEST(RoundTicksTest, RangesBeyondThePrecisionOfTheirValuesEnd) {
    // Cells divided by a huge number and then turned into dissimilarities:
    // the steps are below the spacing of doubles near 2 or near 1e16.
    const double cases[][2] = {{2 - 4 * DBL_EPSILON, 2}, {1e16, 1e16 + 4}, {-DBL_MAX, DBL_MAX}, {1, 1 + DBL_EPSILON}};
    for (const auto& c : cases) {
        const std::vector<double> ticks = roundTicks(c[0], c[1]);
        ASSERT_FALSE(ticks.empty());
        EXPECT_LE(ticks.size(), 13u);
        for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_LT(ticks[i - 1], ticks[i]);
    }
}

}  // namespace

namespace {

TEST(SvgText, EscapesWhatXmlReservesAndMendsWhatItCannotHold) {
    const char* cases[][2] = {
        {"Crème brûlée", "Crème brûlée"},
        {"Leather & <tobacco>", "Leather &amp; &lt;tobacco&gt;"},
        {"\"Barnyard\" isn't", "&quot;Barnyard&quot; isn&apos;t"},
        {"tab\there", "tab here"},
        {"cut \xc3", "cut \xef\xbf\xbd"},                          // a sequence cut short
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // an overlong "/"
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
        {"\xf0\x9f\x8d\x93 berry", "\xf0\x9f\x8d\x93 berry"},
    };
    for (const auto& c : cases) EXPECT_EQ(svgEscaped(c[0]), c[1]) << c[0];
    EXPECT_EQ(svgText(1, 2, "a<b", "start"), "<text x=\"1.00\" y=\"2.00\" text-anchor=\"start\">a&lt;b</text>\n");
}

TEST(SvgText, LongNamesAreShortenedByCharactersWithTheWholeNameInATitle) {
    const std::string sugar = "Crème brûlée with burnt sugar";  // 29 characters, 32 bytes
    ASSERT_EQ(characterCount(sugar), 29u);
    EXPECT_EQ(shownName(sugar + "s"), sugar + "s");
    EXPECT_EQ(shownName(sugar + "s!"), sugar + "\xe2\x80\xa6");
    EXPECT_EQ(characterCount(shownName(std::string(40, 'e') + "é")), 30u);
    EXPECT_EQ(shownName(std::string(28, 'a') + "ééé"), std::string(28, 'a') + "é\xe2\x80\xa6");
    EXPECT_EQ(svgLabel(0, 0, "Rose & violet", "end"),
              "<text x=\"0.00\" y=\"0.00\" text-anchor=\"end\" class=\"label\">Rose &amp; violet</text>\n");
    const std::string label = svgLabel(0, 0, sugar + " & more", "start");
    EXPECT_NE(label.find("<title>Crème brûlée with burnt sugar &amp; more</title>Crème brûlée with burnt sugar"
                         "\xe2\x80\xa6</text>"),
              std::string::npos)
        << label;
}

}  // namespace
