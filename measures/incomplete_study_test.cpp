// Sums of studies in which people sorted only some of the objects, against
// a computation of each pair's S and n straight from the PDF rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "matrix/no_value.h"
#include "measures/aggregate_matrix.h"
#include "measures/measures.h"
#include "measures/scaled_sum.h"

namespace {

typedef std::unique_ptr<BurtonMatrixData> (*Measure)(const Matrix& pdf);

// people PDF rows of p objects, each person sorting between least and most
// of them (the others not sorted) into up to 6 piles.
Matrix subsetDesign(int people, int p, int least, int most, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<double> cells;
    for (int i = 0; i < people; ++i) {
        std::vector<int> order(static_cast<std::size_t>(p));
        for (int k = 0; k < p; ++k) order[static_cast<std::size_t>(k)] = k;
        std::shuffle(order.begin(), order.end(), random);
        const int sorted = least + static_cast<int>(random() % static_cast<uint64_t>(most - least + 1));
        std::vector<double> row(static_cast<std::size_t>(p), notSorted_c);
        for (int k = 0; k < sorted; ++k)
            row[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = 1.0 + static_cast<double>(random() % 6);
        cells.insert(cells.end(), row.begin(), row.end());
    }
    return Matrix(people, p, cells);
}

// Person i's cell (a, b) by measure m, over the objects the person sorted
// only, or no value: as the measures are defined, written out plainly.
double personCell(const Matrix& pdf, int i, int a, int b, int m) {
    const int p = pdf.getDimentions().columns;
    const double* row = pdf.getRow(i + 1)->cells();
    if (!hasValue(row[a]) || !hasValue(row[b])) return notSorted_c;
    std::map<double, int> size;
    int sorted = 0;
    for (int k = 0; k < p; ++k)
        if (hasValue(row[k])) ++size[row[k]], ++sorted;
    const bool same = row[a] == row[b];
    const int n = size[row[a]];
    switch (m) {
        case 1: return same ? 1 : 0;
        case 2: return same ? n : 0;
        case 3: return same ? 1.0 / n : 0;
        default: {
            if (a == b) return 1;
            const double pairs = static_cast<double>(sorted) * (sorted - 1);
            double together = 0;
            for (const auto& pile : size) together += pile.second * (pile.second - 1.0) / pairs;
            return same ? -std::log2(n * (n - 1.0) / pairs) : -std::log2(1 - together);
        }
    }
}

TEST(IncompleteStudyTest, EachPairIsItsSumOverThePeopleWhoSortedBothScaledToAll) {
    const int people = 40, p = 60;
    const Matrix data = subsetDesign(people, p, 24, 36, 7);
    const Measure measures[] = {generateM1Matrices, generateM2Matrices, generateM3Matrices, generateM4Matrices};
    for (int m = 1; m <= 4; ++m) {
        std::unique_ptr<BurtonMatrixData> set(measures[m - 1](data));
        const AggregateMatrix sum(set.get());
        const PeoplePerPair& counts = sum.pairCounts();
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(p * p));
        for (int a = 0; a < p; ++a) {
            for (int b = 0; b < p; ++b) {
                long double s = 0;
                int n = 0;
                for (int i = 0; i < people; ++i) {
                    const double cell = personCell(data, i, a, b, m);
                    if (hasValue(cell)) s += cell, ++n;
                }
                const std::size_t k = static_cast<std::size_t>(a * p + b);
                ASSERT_EQ(counts[k], n) << a << " " << b;
                ASSERT_GT(n, 0);
                const double expected = static_cast<double>(s * people / n);
                // M1 and M2 are whole: S x N / n is one correctly rounded
                // division. M3 and M4 are compared to a long double sum.
                if (m <= 2)
                    ASSERT_EQ(sum.cells()[k], static_cast<double>(s * people) / n) << "M" << m;
                else
                    ASSERT_NEAR(sum.cells()[k], expected, 1e-12 * std::fabs(expected)) << "M" << m;
            }
        }
    }
}

TEST(IncompleteStudyTest, APairNobodySortedHasNoValueAndCompleteStudiesKeepTheirSums) {
    // Objects 1 and 3 never sorted by one person; everyone sorted object 2.
    Matrix data(3, 3, {1, 1, notSorted_c, notSorted_c, 1, 2, 2, 2, notSorted_c});
    std::unique_ptr<BurtonMatrixData> set(generateM1Matrices(data));
    const AggregateMatrix sum(set.get());
    EXPECT_FALSE(hasValue(sum.cells()[2]));
    EXPECT_FALSE(hasValue(sum.cells()[6]));
    EXPECT_EQ(sum.pairCounts()[2], 0);
    EXPECT_EQ(sum.cells()[1], 3.0);  // (1, 2): sorted together by both who sorted 1
    EXPECT_EQ(sum.cells()[5], 0.0);
    EXPECT_EQ(sum.cells()[4], 3.0);  // the diagonal: N
    EXPECT_TRUE(sum.hasCellWithoutValue());

    Matrix complete(2, 3, {1, 1, 2, 3, 3, 3});
    std::unique_ptr<BurtonMatrixData> all(generateM1Matrices(complete));
    const AggregateMatrix whole(all.get());
    EXPECT_TRUE(whole.pairCounts().empty());
    EXPECT_EQ(whole.cells(), (std::vector<double>{2, 2, 1, 2, 2, 1, 1, 1, 2}));
}

TEST(IncompleteStudyTest, ScalingToAllPeopleRoundsOnce) {
    struct Case {
        Int128 sum;
        int exponent;
        int32_t people, n;
        double expected;
    };
    const Int128 big = (Int128(1) << 53) + 1;  // not a double
    const Case cases[] = {
        {1, 0, 3, 2, 1.5},
        {1, 0, 1, 3, 1.0 / 3},
        {-2, -1, 10, 4, -2.5},
        {big, 0, 7, 7, 9007199254740992.0},      // the tie to even, once
        {big * 3, 0, 1, 3, 9007199254740992.0},  // exactly 2^53 + 1, rounded once
        // 2^53 + 1 + 1/3: up, where rounding the sum first would give 2^53.
        {big * 3 + 1, 0, 1, 3, 9007199254740994.0},
        {Int128(1) << 100, 0, 2147483647, 1, std::ldexp(2147483647.0, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleToAll(c.sum, c.exponent, c.people, c.n), c.expected) << static_cast<double>(c.sum);
    EXPECT_EQ(scaleToAll(2.5, 3, 2), 3.75);
}

}  // namespace
