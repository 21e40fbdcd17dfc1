#include "measures/measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "matrix/matrix.h"
#include "measures/burton_matrix_data.h"
#include "measures/test_matrices.h"

namespace {

using testmatrices::Cells;
using testmatrices::cells;
using testmatrices::pdf;
typedef std::unique_ptr<BurtonMatrixData> (*Measure)(const Matrix& pdf);

const Measure measures[] = {&generateM1Matrices, &generateM2Matrices, &generateM3Matrices, &generateM4Matrices};

// -log2 of the shares in the two worked individuals.
const double w01 = 3.321928094887362;   // pile of 2 among 5 objects
const double w03 = 1.7369655941662063;  // pile of 3 among 5
const double q08 = 0.3219280948873623;  // split share 0.8
const double q06 = 0.7369655941662061;  // split share 0.6

// At run time like the measures: a compiler may fold a constant logarithm
// to a value one unit in the last place away from the library's.
double minusLog2(double share) {
    volatile double runtimeShare = share;
    return -std::log10(runtimeShare) / std::log10(2.0);
}

std::unique_ptr<BurtonMatrixData> measure(const Matrix& m, int k) { return measures[k - 1](m); }

TEST(MeasuresTest, WorkedExampleCellForCell) {
    const Matrix data = pdf({"1 1 2 3 3", "1 1 1 2 2"});
    const double third = 1.0 / 3;
    const Cells expected[4][2] = {
        {{{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}},
         {{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}}},
        {{{2, 2, 0, 0, 0}, {2, 2, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 2, 2}, {0, 0, 0, 2, 2}},
         {{3, 3, 3, 0, 0}, {3, 3, 3, 0, 0}, {3, 3, 3, 0, 0}, {0, 0, 0, 2, 2}, {0, 0, 0, 2, 2}}},
        {{{.5, .5, 0, 0, 0}, {.5, .5, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, .5, .5}, {0, 0, 0, .5, .5}},
         {{third, third, third, 0, 0},
          {third, third, third, 0, 0},
          {third, third, third, 0, 0},
          {0, 0, 0, .5, .5},
          {0, 0, 0, .5, .5}}},
        {{{1, w01, q08, q08, q08},
          {w01, 1, q08, q08, q08},
          {q08, q08, 1, q08, q08},
          {q08, q08, q08, 1, w01},
          {q08, q08, q08, w01, 1}},
         {{1, w03, w03, q06, q06},
          {w03, 1, w03, q06, q06},
          {w03, w03, 1, q06, q06},
          {q06, q06, q06, 1, w01},
          {q06, q06, q06, w01, 1}}},
    };
    for (int k = 1; k <= 4; ++k) {
        std::unique_ptr<BurtonMatrixData> set = measure(data, k);
        ASSERT_EQ(set->getNumberOfMatrices(), 2);
        for (int i = 1; i <= 2; ++i) {
            const Matrix* m = set->getMatrix(i);
            EXPECT_EQ(cells(*m), expected[k - 1][i - 1]) << "M" << k << " individual " << i;
            EXPECT_EQ(m->getDimentions().rows, 5);
            EXPECT_EQ(m->getDimentions().columns, 5);
            EXPECT_EQ(m->getDescription(), static_cast<MatrixDescription>(k));
            EXPECT_FALSE(m->isAggregated());
            EXPECT_EQ(m->getNumberOfAggregations(), 0);
        }
    }
    // The measures leave their PDF matrix as it was.
    EXPECT_EQ(cells(data), (Cells{{1, 1, 2, 3, 3}, {1, 1, 1, 2, 2}}));
}

TEST(MeasuresTest, NoRowsAndNoObjects) {
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(measure(Matrix(), k)->getNumberOfMatrices(), 0);
        std::unique_ptr<BurtonMatrixData> set = measure(pdf({"", ""}), k);
        ASSERT_EQ(set->getNumberOfMatrices(), 2);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(set->getMatrix(i)->getDimentions().rows, 0);
            EXPECT_EQ(set->getMatrix(i)->getDimentions().columns, 0);
            EXPECT_EQ(set->getMatrix(i)->getDescription(), static_cast<MatrixDescription>(k));
        }
    }
}

struct SortingCase {
    const char* row;
    Cells expected[4];  // M1 ... M4
};

TEST(MeasuresTest, SpecialSortings) {
    const double third = 1.0 / 3;
    const Cells identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Cells split = {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}};
    const double w23 = minusLog2(2.0 / 6);  // pile of 2 among 3
    const double q23 = minusLog2(1 - 2.0 / 6);
    const Cells splitM4 = {{1, w23, q23}, {w23, 1, q23}, {q23, q23, 1}};
    const SortingCase cases[] = {
        {"1", {{{1}}, {{1}}, {{1}}, {{1}}}},
        {"0", {{{1}}, {{1}}, {{1}}, {{1}}}},
        {"1 2 3", {identity, identity, identity, identity}},
        {"3 0 2", {identity, identity, identity, identity}},
        {"2 2 2",
         {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
          {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}},
          {{third, third, third}, {third, third, third}, {third, third, third}},
          {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        // Pile 0 is a pile, and pile numbers need not be consecutive.
        {"3 3 1", {split, {{2, 2, 0}, {2, 2, 0}, {0, 0, 1}}, {{.5, .5, 0}, {.5, .5, 0}, {0, 0, 1}}, splitM4}},
        {"0 0 2", {split, {{2, 2, 0}, {2, 2, 0}, {0, 0, 1}}, {{.5, .5, 0}, {.5, .5, 0}, {0, 0, 1}}, splitM4}},
        // Values above -1 truncate to slot 0.
        {"-0.5 -0.5 1", {split, {{2, 2, 0}, {2, 2, 0}, {0, 0, 1}}, {{.5, .5, 0}, {.5, .5, 0}, {0, 0, 1}}, splitM4}},
    };
    for (const SortingCase& c : cases) {
        for (int k = 1; k <= 4; ++k) {
            std::unique_ptr<BurtonMatrixData> set = measure(pdf({c.row}), k);
            EXPECT_EQ(cells(*set->getMatrix(1)), c.expected[k - 1]) << "row " << c.row << " M" << k;
        }
    }
}

TEST(MeasuresTest, ZeroWeightsHaveNoSign) {
    // Each alone: the split weight is -log2(1); all together: the pile
    // weight is -log2(1). Either must print as "0".
    for (const char* row : {"1 2 3", "2 2 2"}) {
        std::unique_ptr<BurtonMatrixData> set = measure(pdf({row}), 4);
        for (const std::vector<double>& r : cells(*set->getMatrix(1)))
            for (double v : r) EXPECT_FALSE(std::signbit(v)) << "row " << row;
    }
}

TEST(MeasuresTest, ValuesComparedExactlyButTalliedTruncated) {
    const Matrix data = pdf({"1.5 1.5 1.2"});
    const double third = 1.0 / 3;
    EXPECT_EQ(cells(*measure(data, 1)->getMatrix(1)), (Cells{{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(cells(*measure(data, 2)->getMatrix(1)), (Cells{{3, 3, 0}, {3, 3, 0}, {0, 0, 3}}));
    EXPECT_EQ(cells(*measure(data, 3)->getMatrix(1)), (Cells{{third, third, 0}, {third, third, 0}, {0, 0, third}}));
}

TEST(MeasuresTest, SetMatrixBelongsToItsRow) {
    const Matrix data = pdf({"1 2 2", "1 1 2", "1 1 1"});
    std::unique_ptr<BurtonMatrixData> set = measure(data, 1);
    ASSERT_EQ(set->getNumberOfMatrices(), 3);
    EXPECT_EQ(cells(*set->getMatrix(1))[0], (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(cells(*set->getMatrix(2))[0], (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(cells(*set->getMatrix(3))[0], (std::vector<double>{1, 1, 1}));
    // Two calls give two independent, equal sets.
    std::unique_ptr<BurtonMatrixData> again = measure(data, 1);
    EXPECT_NE(again->getMatrix(1), set->getMatrix(1));
    EXPECT_EQ(cells(*again->getMatrix(3)), cells(*set->getMatrix(3)));
}

struct UnusableCase {
    std::vector<const char*> rows;
    int methodId;
    bool found;
    int row;
    int column;
};

TEST(MeasuresTest, FindsFirstCategoryWithoutPileSlot) {
    const UnusableCase cases[] = {
        {{"1 -1 2"}, 1, false, 0, 0},  // M1 only compares values
        {{"1 -1 2"}, 2, true, 1, 2},
        {{"1 -1 2"}, 4, true, 1, 2},
        {{"1 -0.5 0"}, 3, false, 0, 0},
        // A cell without a value is an object not sorted, usable by all.
        {{"1 1 1", "nan -2 1"}, 1, false, 0, 0},
        {{"1 1 1", "nan -2 1"}, 2, true, 2, 2},
        {{"1 -2 1", "nan 1 1"}, 3, true, 1, 2},
        {{"1 2 -1e999"}, 1, false, 0, 0},  // minus infinity
        {{"1 2 -1e999"}, 4, true, 1, 3},
        {{}, 2, false, 0, 0},
    };
    for (const UnusableCase& c : cases) {
        const Status usable = findUnusableCategory(pdf(c.rows), c.methodId);
        EXPECT_EQ(!usable.ok(), c.found) << "M" << c.methodId;
        EXPECT_EQ(usable.code(), c.found ? categoryWithoutPile_c : noError_c);
        EXPECT_EQ(usable.location().row, c.row);
        EXPECT_EQ(usable.location().column, c.column);
    }
}

}  // namespace
