#include "measures/burton_matrix_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "matrix/no_value.h"
#include "measures/aggregate_matrix.h"
#include "measures/measures.h"
#include "measures/test_matrices.h"
#include "tests/scratch_dir.h"

namespace {

using testmatrices::pdf;

TEST(BurtonMatrixDataTest, HandsOutMatricesOneToN) {
    std::unique_ptr<BurtonMatrixData> set = generateM1Matrices(pdf({"1 2", "1 1", "2 2"}));
    EXPECT_EQ(set->getNumberOfMatrices(), 3);
    EXPECT_EQ(set->getMatrix(0), nullptr);
    EXPECT_EQ(set->getMatrix(4), nullptr);
    EXPECT_EQ(set->getMatrix(-1), nullptr);
    ASSERT_NE(set->getMatrix(1), nullptr);
    ASSERT_NE(set->getMatrix(3), nullptr);
    EXPECT_EQ(RowIterator(*set->getMatrix(1)->getRow(1)).getElement(2), 0);
    EXPECT_EQ(RowIterator(*set->getMatrix(3)->getRow(1)).getElement(2), 1);
}

// What write prints on the stream it is given.
std::string printed(const std::function<void(std::FILE*)>& write) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    write(out);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// What show writes.
std::string shown(const BurtonMatrixData& set) {
    return printed([&](std::FILE* out) { set.show(out); });
}

TEST(BurtonMatrixDataTest, ShowsMatricesTwoEmptyLinesApart) {
    std::unique_ptr<BurtonMatrixData> set = generateM3Matrices(pdf({"1 2", "1 1"}));
    EXPECT_EQ(shown(*set),
              "2 X 2\n1     0     \n0     1     \n\n\n"
              "2 X 2\n0.5   0.5   \n0.5   0.5   \n\n\n");
    EXPECT_EQ(shown(*generateM3Matrices(Matrix())), "");
    EXPECT_EQ(shown(*generateM1Matrices(pdf({"", ""}))), "0 X 0\n\n\n0 X 0\n\n\n");
}

TEST(BurtonMatrixDataTest, SavesMatricesOneEmptyLineApart) {
    ScratchDir folder;
    ASSERT_TRUE(folder.ok());
    std::unique_ptr<BurtonMatrixData> three = generateM2Matrices(pdf({"1 2", "1 1", "2 1"}));
    ASSERT_TRUE(three->save(folder.file("data.m2").c_str()).ok());
    EXPECT_EQ(folder.read("data.m2"), "1 0 \n0 1 \n\n2 2 \n2 2 \n\n1 0 \n0 1 \n");

    std::unique_ptr<BurtonMatrixData> one = generateM4Matrices(pdf({"1 1 2"}));
    ASSERT_TRUE(one->save(folder.file("one.m4").c_str()).ok());
    ASSERT_TRUE(one->getMatrix(1)->save(folder.file("one").c_str()).ok());
    EXPECT_EQ(folder.read("one.m4"), folder.read("one"));

    std::unique_ptr<BurtonMatrixData> none = generateM1Matrices(Matrix());
    ASSERT_TRUE(none->save(folder.file("none.m1").c_str()).ok());
    EXPECT_EQ(folder.read("none.m1"), "");
}

typedef std::unique_ptr<BurtonMatrixData> (*Measure)(const Matrix& pdf);
const Measure measures[] = {&generateM1Matrices, &generateM2Matrices, &generateM3Matrices, &generateM4Matrices};

// The set written as its matrices write themselves, cell by cell.
std::string shownMatrixByMatrix(const BurtonMatrixData& set) {
    return printed([&](std::FILE* out) {
        for (int i = 1; i <= set.getNumberOfMatrices(); ++i) {
            set.getMatrix(i)->show(3, out);
            std::fputc('\n', out);
        }
    });
}

std::string savedMatrixByMatrix(const BurtonMatrixData& set, const ScratchDir& folder) {
    std::string text;
    for (int i = 1; i <= set.getNumberOfMatrices(); ++i) {
        if (i > 1) text += '\n';
        EXPECT_TRUE(set.getMatrix(i)->save(folder.file("one").c_str()).ok());
        text += folder.read("one");
    }
    return text;
}

TEST(BurtonMatrixDataTest, ShowAndFileWriteEveryCellAsItsMatrixDoes) {
    ScratchDir folder;
    ASSERT_TRUE(folder.ok());
    // Wide enough that the text is handed on in several pieces.
    const Matrix data = testmatrices::randomSortings(70, 40, 9);
    for (Measure measure : measures) {
        std::unique_ptr<BurtonMatrixData> set = measure(data);
        EXPECT_EQ(shown(*set), shownMatrixByMatrix(*set)) << "M" << set->getDescription();
        ASSERT_TRUE(set->save(folder.file("set").c_str()).ok());
        EXPECT_EQ(folder.read("set"), savedMatrixByMatrix(*set, folder)) << "M" << set->getDescription();
    }
}

TEST(BurtonMatrixDataTest, ObjectsNotSortedAreWrittenAsTheirMatricesShowThem) {
    ScratchDir folder;
    ASSERT_TRUE(folder.ok());
    // Every third person leaves a few objects, one a row of none at all.
    const Matrix sorted = testmatrices::randomSortings(30, 12, 4);
    std::vector<double> cells = sorted.cells();
    for (std::size_t k = 0; k < cells.size(); ++k)
        if ((k / 12) % 3 == 0 && (k * 7) % 5 == 0) cells[k] = notSorted_c;
    std::fill(cells.begin() + 12, cells.begin() + 24, notSorted_c);
    const Matrix data(30, 12, cells);
    for (Measure measure : measures) {
        std::unique_ptr<BurtonMatrixData> set = measure(data);
        EXPECT_EQ(shown(*set), shownMatrixByMatrix(*set)) << "M" << set->getDescription();
        ASSERT_TRUE(set->save(folder.file("set").c_str()).ok());
        EXPECT_EQ(folder.read("set"), savedMatrixByMatrix(*set, folder)) << "M" << set->getDescription();
        // A pair with an object not sorted has no value, the diagonal too.
        const Matrix* first = set->getMatrix(1);
        for (int a = 0; a < 12; ++a)
            for (int b = 0; b < 12; ++b)
                ASSERT_EQ(hasValue(first->cells()[static_cast<std::size_t>(a * 12 + b)]),
                          hasValue(cells[static_cast<std::size_t>(a)]) && hasValue(cells[static_cast<std::size_t>(b)]));
        for (double v : set->getMatrix(2)->cells()) ASSERT_FALSE(hasValue(v));
    }
}

TEST(BurtonMatrixDataTest, MatricesAreMadeWhenAskedForInReusedStorage) {
    std::unique_ptr<BurtonMatrixData> set = generateM2Matrices(pdf({"1 1 2", "1 2 3"}));
    const Matrix* first = set->getMatrix(1);
    EXPECT_EQ(testmatrices::cells(*first), (testmatrices::Cells{{2, 2, 0}, {2, 2, 0}, {0, 0, 1}}));
    EXPECT_EQ(set->getMatrix(2), first);
    EXPECT_EQ(testmatrices::cells(*first), (testmatrices::Cells{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(testmatrices::cells(*set->getMatrix(1)), (testmatrices::Cells{{2, 2, 0}, {2, 2, 0}, {0, 0, 1}}));
    EXPECT_EQ(first->getDescription(), burtonM2_c);
    EXPECT_EQ(set->getDescription(), burtonM2_c);
    EXPECT_EQ(set->getNumberOfObjects(), 3);
}

TEST(BurtonMatrixDataTest, LaterChangesOfThePdfMatrixDoNotReachTheSet) {
    ScratchDir folder;
    ASSERT_TRUE(folder.ok());
    for (Measure measure : measures) {
        std::unique_ptr<Matrix> data(new Matrix(pdf({"1 1 2 3", "1 2 2 2", "0 1 0 4"})));
        std::unique_ptr<BurtonMatrixData> set = measure(*data);
        const std::unique_ptr<BurtonMatrixData> untouched = measure(Matrix(*data));
        ASSERT_TRUE(untouched->save(folder.file("before").c_str()).ok());
        // What "+", adding rows and removing the matrix do to it.
        *data += 1;
        data->addRow(Row("4 4 4 4"));
        data.reset();
        EXPECT_EQ(set->getNumberOfMatrices(), 3);
        EXPECT_EQ(shown(*set), shown(*untouched));
        ASSERT_TRUE(set->save(folder.file("after").c_str()).ok());
        EXPECT_EQ(folder.read("after"), folder.read("before"));
        EXPECT_EQ(testmatrices::cells(AggregateMatrix(set.get())),
                  testmatrices::cells(AggregateMatrix(untouched.get())));
    }
}

TEST(BurtonMatrixDataTest, ReportsFileThatCannotBeCreated) {
    ScratchDir folder;
    const std::string name = folder.file("missing/data.m1");
    std::unique_ptr<BurtonMatrixData> set = generateM1Matrices(pdf({"1 2"}));
    const Status saved = set->save(name.c_str());
    EXPECT_EQ(saved.code(), matrixFileNotWritten_c);
    EXPECT_EQ(saved.message(), "Failed to create matrix file on disk called '" + name +
                                   "'\nIt is possibe that you have run out of disk space\n"
                                   "Reason: No such file or directory\n");
}

}  // namespace
