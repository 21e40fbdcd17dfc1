#include "base/exact_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "base/random_generator.h"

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

// Sums kept apart and then joined are the sum of all their terms, and
// compare by their exact values even where the doubles they round to are
// equal.
TEST(ExactSumTest, JoinedSumsAndComparisonsAreExact) {
    ExactSum a, b, all;
    const double terms[] = {1e20, 0.1, -3.5, std::ldexp(1.0, -1000), -1e20, 7.25};
    for (std::size_t k = 0; k < 6; ++k) {
        (k % 2 ? a : b).add(terms[k]);
        all.add(terms[k]);
    }
    ExactSum joined = a;
    joined.add(b);
    EXPECT_TRUE(joined == all);
    EXPECT_EQ(bits(joined.value()), bits(all.value()));

    ExactSum one, justAbove;
    one.add(1.0);
    justAbove.add(1.0);
    justAbove.add(std::ldexp(1.0, -1074));
    ASSERT_EQ(one.value(), justAbove.value());
    EXPECT_TRUE(one < justAbove);
    EXPECT_FALSE(justAbove < one);
    EXPECT_FALSE(one == justAbove);
    ExactSum minusOne;
    minusOne.add(-1.0);
    EXPECT_TRUE(minusOne < one);
    EXPECT_TRUE(minusOne < ExactSum());

    ExactSum infinite, nan;
    infinite.add(HUGE_VAL);
    nan.add(std::nan(""));
    EXPECT_TRUE(one < infinite);
    joined.add(infinite);
    EXPECT_EQ(joined.value(), HUGE_VAL);
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < one || one < nan);
}

FixedSum shifted(std::uint64_t m, int k) { return static_cast<FixedSum>(m) << k; }

// Where the sum is a double the hardware divides it correctly: the quotient
// must be the same double, at every scale of the sum.
TEST(FixedPoint, QuotientIsTheCorrectlyRoundedDivision) {
    Generator random(12345);
    auto next = [&]() { return random.next(); };
    for (int trial = 0; trial < 20000; ++trial) {
        const std::uint64_t m = next() >> 11;  // below 2^53
        const int k = static_cast<int>(next() % 72);
        const std::uint64_t count = 1 + (next() >> (11 + next() % 53));  // a double
        const double expected = std::ldexp(static_cast<double>(m), k) / static_cast<double>(count);
        ASSERT_EQ(FixedPoint::quotient(shifted(m, k), count), expected) << m << " " << k << " " << count;
        ASSERT_EQ(FixedPoint::quotient(-shifted(m, k), count), -expected);
    }
}

// Sums of more than 53 bits round once, to nearest, their low bits
// deciding a case just past half.
TEST(FixedPoint, QuotientOfAWideSumRoundsOnce) {
    const FixedSum two60 = shifted(1, 60);
    EXPECT_EQ(FixedPoint::quotient(two60 + 1, 1), std::ldexp(1.0, 60));
    EXPECT_EQ(FixedPoint::quotient(two60 + 128, 1), std::ldexp(1.0, 60));  // a tie, to even
    EXPECT_EQ(FixedPoint::quotient(two60 + 129, 1), std::ldexp(1.0, 60) + 256);
    EXPECT_EQ(FixedPoint::quotient(3 * (two60 + 129), 3), std::ldexp(1.0, 60) + 256);
    EXPECT_EQ(FixedPoint::quotient(shifted(1, 125) + 1, 1), std::ldexp(1.0, 125));
}

TEST(FixedPoint, TermsAreWholeUnitsAndSumsFit) {
    const FixedPoint fixed(50, 4500000);
    for (double v : {0.1, 1.0 / 3, 49.99, 1e-9}) EXPECT_EQ(static_cast<double>(fixed.of(v)) * fixed.unit(), v);
    EXPECT_LT(static_cast<double>(fixed.of(50)) * 4500000, std::ldexp(1.0, 126));
}

TEST(SumRange, DoublesAreExactForWholeNumbersOfTheLowestBit) {
    struct Case {
        std::vector<double> values;
        std::uint64_t terms;
        bool exact;
    };
    const Case cases[] = {
        {{}, 1000000, true},
        {{0, 3, 100, -7}, 4500000, true},        // counts of people
        {{0.5, 0.25, 48.75}, 4500000, true},     // a few binary places
        {{0.1, 3}, 4, false},                    // 0.1 needs every bit
        {{std::ldexp(1.0, 40), 1}, 4096, true},  // every sum below 2^53
        {{std::ldexp(1.0, 40), 1}, 4097, false},
    };
    for (const Case& c : cases) {
        SumRange range;
        for (double v : c.values) range.add(v);
        EXPECT_EQ(range.doublesExact(c.terms), c.exact) << c.values.size() << " " << c.terms;
    }
}

// A sum in fixed point rounds once, as the exact sum of its terms does; the
// range tells when the terms are whole units.
TEST(FixedPoint, SumsOfWholeUnitsRoundAsTheExactSum) {
    const std::vector<double> terms = {0.1, 1e-17, 3.0, -0.7, 1e-17, 2.5e-9};
    SumRange range;
    ExactSum exact;
    for (double x : terms) {
        range.add(x);
        exact.add(x);
    }
    ASSERT_TRUE(range.fixedExact(terms.size()));
    EXPECT_FALSE(range.doublesExact(terms.size()));
    const FixedPoint fixed(range.largest(), terms.size());
    FixedSum sum = 0;
    for (double x : terms) sum += fixed.of(x);
    EXPECT_EQ(bits(fixed.value(sum)), bits(exact.value()));

    SumRange wide;
    for (double x : {1e30, 1e-30}) wide.add(x);
    EXPECT_FALSE(wide.fixedExact(2));
    SumRange infinite;
    infinite.add(HUGE_VAL);
    EXPECT_FALSE(infinite.fixedExact(1) || infinite.doublesExact(1));
    // The smallest terms keep their unit: no unit below 2^-1074.
    SumRange tiny;
    tiny.add(std::ldexp(1.0, -1074));
    ASSERT_TRUE(tiny.fixedExact(1000));
    const FixedPoint tinyFixed(tiny.largest(), 1000);
    EXPECT_EQ(tinyFixed.value(3 * tinyFixed.of(std::ldexp(1.0, -1074))), 3 * std::ldexp(1.0, -1074));
}

}  // namespace
