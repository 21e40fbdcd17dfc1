#include "measures/exact_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double exactSum(const std::vector<double>& terms) {
    ExactSum sum;
    for (double x : terms) sum.add(x);
    return sum.value();
}

struct SumCase {
    std::vector<double> terms;
    double expected;  // the correctly rounded sum (Python's math.fsum)
};

TEST(ExactSumTest, RoundsTheExactSumOnceInEveryOrder) {
    const double tiny = std::ldexp(1.0, -1074);
    const SumCase cases[] = {
        {{}, 0.0},
        {{0.1, 0.2, 0.3}, 0.6},  // 0.6000000000000001 when added in turn
        {{-0.1, -0.2}, -0.30000000000000004},
        {{1.0 / 2, 1.0 / 3, 1.0 / 6}, 1.0},
        {{1.0, 1e-30, -1.0}, 1e-30},
        {{1.0, std::ldexp(1.0, -53)}, 1.0},  // a tie goes to the even neighbour
        {{1.0, std::ldexp(1.0, -53), std::ldexp(1.0, -106)}, 1.0000000000000002},
        {{tiny, tiny, tiny}, 3 * tiny},
        {{DBL_MIN, -tiny}, DBL_MIN - tiny},
        {{1e308, 1e308, -1e308}, 1e308},  // no overflow on the way
        {{DBL_MAX, DBL_MAX}, HUGE_VAL},
        {{-DBL_MAX, -DBL_MAX, 1.0}, -HUGE_VAL},
        {{1e300, 1e-300, -1e300}, 1e-300},
        {{HUGE_VAL, -1e308, 1.0}, HUGE_VAL},
        {{0.0, -0.0}, 0.0},
    };
    std::mt19937_64 random(3);
    for (const SumCase& c : cases) {
        std::vector<double> terms = c.terms;
        for (int order = 0; order < 6; ++order) {
            EXPECT_EQ(bits(exactSum(terms)), bits(c.expected))
                << "sum of " << terms.size() << " terms, order " << order;
            std::shuffle(terms.begin(), terms.end(), random);
        }
    }
    EXPECT_TRUE(std::isnan(exactSum({HUGE_VAL, 1.0, -HUGE_VAL})));
    EXPECT_TRUE(std::isnan(exactSum({1.0, std::nan("")})));
}

TEST(ExactSumTest, ManyTermsKeepEveryBit) {
    // A million tenths: 100000.00000133288 when added in turn.
    ExactSum tenths;
    for (int i = 0; i < 1000000; ++i) tenths.add(0.1);
    EXPECT_EQ(tenths.value(), 100000.0);
    // Terms that cancel but for the smallest, in an order that loses it to
    // a running sum.
    ExactSum cancelling;
    for (int i = 0; i < 1000; ++i) {
        cancelling.add(1e20);
        cancelling.add(std::ldexp(1.0, -60));
        cancelling.add(-1e20);
    }
    EXPECT_EQ(cancelling.value(), 1000 * std::ldexp(1.0, -60));
}

TEST(ExactSumTest, ScaledIntegersRoundToNearestEven) {
    const Int128 twoTo53 = Int128(1) << 53;
    EXPECT_EQ(roundScaled(0, -1074), 0.0);
    EXPECT_EQ(roundScaled(3, -1), 1.5);
    EXPECT_EQ(roundScaled(-3, 2), -12.0);
    EXPECT_EQ(roundScaled(twoTo53 + 1, 0), 9007199254740992.0);  // tie to even: down
    EXPECT_EQ(roundScaled(twoTo53 + 3, 0), 9007199254740996.0);  // tie to even: up
    EXPECT_EQ(roundScaled((Int128(1) << 100) + 1, -100), 1.0);
    EXPECT_EQ(roundScaled((Int128(1) << 100) + (Int128(1) << 48), -100), 1.0 + std::ldexp(1.0, -52));
    EXPECT_EQ(roundScaled(1, -1074), std::ldexp(1.0, -1074));
    EXPECT_EQ(roundScaled(Int128(1) << 120, 1000), HUGE_VAL);
}

}  // namespace
