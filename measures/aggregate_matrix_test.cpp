#include "measures/aggregate_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/exact_sum.h"
#include "measures/dissimilarity.h"
#include "measures/measures.h"
#include "measures/test_matrices.h"

namespace {

using testmatrices::Cells;
using testmatrices::cells;
using testmatrices::generalText;
using testmatrices::pdf;

typedef std::unique_ptr<BurtonMatrixData> (*Measure)(const Matrix& pdf);

struct WorkedAggregate {
    Measure measure;
    MatrixDescription description;
    const char* aggregate;  // six significant digits, as saved
    const char* dissimilarities;
};

const WorkedAggregate workedAggregates[] = {
    {&generateM1Matrices, burtonM1_c, "2 2 1 0 0 \n2 2 1 0 0 \n1 1 2 0 0 \n0 0 0 2 2 \n0 0 0 2 2 \n",
     "0 0 1 2 2 \n0 0 1 2 2 \n1 1 0 2 2 \n2 2 2 0 0 \n2 2 2 0 0 \n"},
    {&generateM2Matrices, burtonM2_c, "5 5 3 0 0 \n5 5 3 0 0 \n3 3 4 0 0 \n0 0 0 4 4 \n0 0 0 4 4 \n",
     "5 5 7 10 10 \n5 5 7 10 10 \n7 7 6 10 10 \n10 10 10 6 6 \n10 10 10 6 6 \n"},
    {&generateM3Matrices, burtonM3_c,
     "0.833333 0.833333 0.333333 0 0 \n0.833333 0.833333 0.333333 0 0 \n0.333333 0.333333 1.33333 0 0 \n"
     "0 0 0 1 1 \n0 0 0 1 1 \n",
     "1.16667 1.16667 1.66667 2 2 \n1.16667 1.16667 1.66667 2 2 \n1.66667 1.66667 0.666667 2 2 \n"
     "2 2 2 1 1 \n2 2 2 1 1 \n"},
    {&generateM4Matrices, burtonM4_c,
     "2 5.05889 2.05889 1.05889 1.05889 \n5.05889 2 2.05889 1.05889 1.05889 \n"
     "2.05889 2.05889 2 1.05889 1.05889 \n1.05889 1.05889 1.05889 2 6.64386 \n"
     "1.05889 1.05889 1.05889 6.64386 2 \n",
     "4.64386 1.58496 4.58496 5.58496 5.58496 \n1.58496 4.64386 4.58496 5.58496 5.58496 \n"
     "4.58496 4.58496 4.64386 5.58496 5.58496 \n5.58496 5.58496 5.58496 4.64386 0 \n"
     "5.58496 5.58496 5.58496 0 4.64386 \n"},
};

TEST(AggregateMatrixTest, WorkedExampleAndItsDissimilarities) {
    const Matrix data = pdf({"1 1 2 3 3", "1 1 1 2 2"});
    for (const WorkedAggregate& w : workedAggregates) {
        std::unique_ptr<BurtonMatrixData> set(w.measure(data));
        AggregateMatrix aggregate(set.get());
        EXPECT_EQ(generalText(aggregate), w.aggregate) << "M" << w.description;
        EXPECT_TRUE(aggregate.isAggregated());
        EXPECT_EQ(aggregate.getNumberOfAggregations(), 2);
        EXPECT_EQ(aggregate.getDescription(), w.description);
        EXPECT_EQ(aggregate.getDimentions().rows, 5);
        EXPECT_EQ(aggregate.getDimentions().columns, 5);
        EXPECT_TRUE(convertToDissimilarityMatrix(aggregate).ok());
        EXPECT_EQ(generalText(aggregate), w.dissimilarities) << "M" << w.description;
        EXPECT_TRUE(aggregate.isAggregated());
        EXPECT_EQ(aggregate.getNumberOfAggregations(), 2);
        EXPECT_EQ(aggregate.getDescription(), w.description);
    }
}

TEST(AggregateMatrixTest, NoOrderOfThePeopleChangesASum) {
    // 1/2 + 1/3 + 1/6 is 1, which three of the six orders of adding them
    // in turn miss by one unit in the last place.
    const char* people[] = {"1 1 2 3 4 5", "1 1 1 2 3 4", "1 1 1 1 1 1"};
    int order[] = {0, 1, 2};
    do {
        const Matrix data = pdf({people[order[0]], people[order[1]], people[order[2]]});
        AggregateMatrix aggregate(generateM3Matrices(data).get());
        EXPECT_EQ(cells(aggregate)[0][1], 1.0) << "order " << order[0] << order[1] << order[2];
    } while (std::next_permutation(order, order + 3));
}

// The bits of a double, so that NaN and -0 compare as what they are.
uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// n sortings of p objects into a few whole-numbered piles each.
Matrix pileSortings(int n, int p, uint64_t seed) {
    std::mt19937_64 random(seed);
    Matrix m;
    for (int i = 0; i < n; ++i) {
        const uint64_t piles = 1 + random() % static_cast<uint64_t>(p);
        std::string row;
        for (int k = 0; k < p; ++k) row += std::to_string(1 + random() % piles) + " ";
        m.addRow(Row(row.c_str()));
    }
    return m;
}

TEST(AggregateMatrixTest, EachCellIsTheExactSumOfTheMatricesRoundedOnce) {
    // Whole piles, and piles with fractional numbers, -0 and, for M4,
    // infinite split weights.
    const Matrix studies[] = {pileSortings(80, 13, 2), testmatrices::randomSortings(60, 11, 5)};
    const Measure measures[] = {&generateM1Matrices, &generateM2Matrices, &generateM3Matrices, &generateM4Matrices};
    for (const Matrix& data : studies) {
        for (Measure measure : measures) {
            std::unique_ptr<BurtonMatrixData> set = measure(data);
            const int n = set->getNumberOfMatrices(), p = set->getNumberOfObjects();
            std::vector<std::vector<ExactSum>> expected(p, std::vector<ExactSum>(p));
            for (int i = n; i >= 1; --i) {
                const Cells m = cells(*set->getMatrix(i));
                for (int a = 0; a < p; ++a)
                    for (int b = 0; b < p; ++b) expected[a][b].add(m[a][b]);
            }
            AggregateMatrix aggregate(set.get());
            const Cells sum = cells(aggregate);
            ASSERT_EQ(static_cast<int>(sum.size()), p);
            for (int a = 0; a < p; ++a) {
                ASSERT_EQ(static_cast<int>(sum[a].size()), p);
                for (int b = 0; b < p; ++b)
                    EXPECT_EQ(bits(sum[a][b]), bits(expected[a][b].value()))
                        << "M" << set->getDescription() << " cell " << a + 1 << ", " << b + 1;
            }
        }
    }
}

TEST(AggregateMatrixTest, CellsFarApartInMagnitudeAreSummedExactly) {
    // Pile cells no measure makes, of the whole double range: a sum of
    // them cannot be held in a fixed number of bits.
    PileSortings sortings(2);
    const double values[] = {1, 1};
    for (double cell : {1e300, 1e-300, -1e300}) {
        const double same[] = {cell, cell};
        sortings.add(values, same, 0.0);
    }
    BurtonMatrixData set(burtonM3_c, std::move(sortings));
    AggregateMatrix aggregate(&set);
    EXPECT_EQ(cells(aggregate), (Cells{{1e-300, 1e-300}, {1e-300, 1e-300}}));
}

TEST(AggregateMatrixTest, OneMatrixSetEqualsItsMatrix) {
    std::unique_ptr<BurtonMatrixData> set = generateM2Matrices(pdf({"1 2 1"}));
    AggregateMatrix aggregate(set.get());
    EXPECT_EQ(cells(aggregate), cells(*set->getMatrix(1)));
    EXPECT_EQ(aggregate.getNumberOfAggregations(), 1);
    EXPECT_TRUE(aggregate.isAggregated());
    // The set is unchanged and can be summed again.
    AggregateMatrix again(set.get());
    EXPECT_EQ(cells(again), cells(aggregate));
}

TEST(AggregateMatrixTest, EmptySetSumsToEmptyMatrix) {
    std::unique_ptr<BurtonMatrixData> set = generateM1Matrices(Matrix());
    AggregateMatrix aggregate(set.get());
    EXPECT_EQ(aggregate.getDimentions().rows, 0);
    EXPECT_EQ(aggregate.getDimentions().columns, 0);
    EXPECT_EQ(aggregate.getNumberOfAggregations(), 0);
    EXPECT_TRUE(aggregate.isAggregated());
}

TEST(DissimilarityTest, SecondConversionOfM1M2M3RestoresTheCells) {
    const Matrix data = pdf({"1 1 2 3 3", "1 1 1 2 2"});
    for (Measure measure : {&generateM1Matrices, &generateM2Matrices, &generateM3Matrices}) {
        std::unique_ptr<BurtonMatrixData> set(measure(data));
        AggregateMatrix aggregate(set.get());
        const Cells before = cells(aggregate);
        convertToDissimilarityMatrix(aggregate);
        convertToDissimilarityMatrix(aggregate);
        const Cells after = cells(aggregate);
        for (std::size_t r = 0; r < before.size(); ++r)
            for (std::size_t c = 0; c < before[r].size(); ++c) EXPECT_DOUBLE_EQ(after[r][c], before[r][c]);
        if (measure != &generateM3Matrices) {
            EXPECT_EQ(after, before);
        }
    }
}

TEST(DissimilarityTest, BoundOfAnAggregateSurvivesCellArithmetic) {
    std::unique_ptr<BurtonMatrixData> set = generateM2Matrices(pdf({"1 1 2", "1 2 2"}));
    AggregateMatrix aggregate(set.get());  // 3 2 0 / 2 4 2 / 0 2 3
    aggregate += 1;
    convertToDissimilarityMatrix(aggregate);  // bound N * p = 6
    EXPECT_EQ(cells(aggregate), (Cells{{2, 3, 5}, {3, 1, 3}, {5, 3, 2}}));
}

TEST(DissimilarityTest, M4AndPlainMatricesUseTheirLargestCell) {
    std::unique_ptr<BurtonMatrixData> set = generateM4Matrices(pdf({"1 1 2 3 3", "1 1 1 2 2"}));
    AggregateMatrix aggregate(set.get());
    const Cells before = cells(aggregate);
    convertToDissimilarityMatrix(aggregate);
    EXPECT_EQ(cells(aggregate)[3][4], 0.0);
    EXPECT_EQ(cells(aggregate)[0][0], 6.643856189774724 - 2);
    // Again: each cell's first value minus the smallest of them.
    convertToDissimilarityMatrix(aggregate);
    double smallest = before[0][0];
    for (const std::vector<double>& row : before)
        smallest = std::min(smallest, *std::min_element(row.begin(), row.end()));
    const Cells after = cells(aggregate);
    for (std::size_t r = 0; r < before.size(); ++r)
        for (std::size_t c = 0; c < before[r].size(); ++c) EXPECT_DOUBLE_EQ(after[r][c], before[r][c] - smallest);

    Matrix square = pdf({"1 2", "3 -1"});
    convertToDissimilarityMatrix(square);
    EXPECT_EQ(cells(square), (Cells{{2, 1}, {0, 4}}));
    Matrix empty;
    EXPECT_TRUE(convertToDissimilarityMatrix(empty).ok());
    EXPECT_EQ(empty.getDimentions().rows, 0);
}

TEST(DissimilarityTest, NoNegativeZeroFromEqualCells) {
    Matrix m = pdf({"0 0", "0 -0"});
    convertToDissimilarityMatrix(m);
    for (const std::vector<double>& row : cells(m))
        for (double v : row) EXPECT_FALSE(std::signbit(v));
}

}  // namespace
