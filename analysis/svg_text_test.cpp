#include "analysis/svg_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

void expectTicks(double lo, double hi, const std::vector<double>& expected) {
    const std::vector<double> ticks = roundTicks(lo, hi);
    // The sizes must agree before the loop indexes expected, so a mismatch leaves the helper here.
    ASSERT_EQ(ticks.size(), expected.size()) << lo << " to " << hi;
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], expected[i], 1e-12);
}

TEST(RoundTicksTest, RoundStepsInsideTheRange) {
    expectTicks(0, 10, {0, 2, 4, 6, 8, 10});
    expectTicks(-0.3, 0.7, {-0.2, 0, 0.2, 0.4, 0.6});
    expectTicks(3, 3, {3});
    // The tolerance in expectTicks would accept a tiny remainder; the tick at zero has to be
    // exactly zero.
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
        // Strictly rising also rules out repeats: near 1e16 doubles lie 2 apart, so steps of 1
        // land on the same value more than once.
        for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_LT(ticks[i - 1], ticks[i]);
    }
}

}  // namespace
