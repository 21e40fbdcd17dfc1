#include "analysis/maths/fixed_point_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

FixedSum shifted(std::uint64_t m, int k) { return static_cast<FixedSum>(m) << k; }

// Where the sum is a double the hardware divides it correctly: the quotient
// must be the same double, at every scale of the sum.
TEST(FixedPoint, QuotientIsTheCorrectlyRoundedDivision) {
    std::uint64_t state = 12345;
    auto next = [&]() { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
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

}  // namespace
