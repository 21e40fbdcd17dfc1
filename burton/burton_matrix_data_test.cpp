#include "burton/burton_matrix_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "burton/measures.h"
#include "burton/test_matrices.h"
#include "tests/scratch_dir.h"

namespace {

using testmatrices::pdf;

TEST(BurtonMatrixDataTest, HandsOutMatricesOneToN) {
    std::unique_ptr<BurtonMatrixData> set(generateM1Matrices(pdf({"1 2", "1 1", "2 2"})));
    EXPECT_EQ(set->getNumberOfMatrices(), 3);
    EXPECT_EQ(set->getMatrix(0), nullptr);
    EXPECT_EQ(set->getMatrix(4), nullptr);
    EXPECT_EQ(set->getMatrix(-1), nullptr);
    ASSERT_NE(set->getMatrix(1), nullptr);
    ASSERT_NE(set->getMatrix(3), nullptr);
    EXPECT_EQ(set->getMatrix(1)->getElement(Dimentions(1, 2)), 0);
    EXPECT_EQ(set->getMatrix(3)->getElement(Dimentions(1, 2)), 1);
}

TEST(BurtonMatrixDataTest, ShowsMatricesTwoEmptyLinesApart) {
    std::unique_ptr<BurtonMatrixData> set(generateM3Matrices(pdf({"1 2", "1 1"})));
    testing::internal::CaptureStdout();
    set->show(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "2 X 2\n1     0     \n0     1     \n\n\n"
              "2 X 2\n0.5   0.5   \n0.5   0.5   \n\n\n");
    std::unique_ptr<BurtonMatrixData> none(generateM3Matrices(Matrix()));
    testing::internal::CaptureStdout();
    none->show(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BurtonMatrixDataTest, SavesMatricesOneEmptyLineApart) {
    ScratchDir folder;
    ASSERT_TRUE(folder.ok());
    std::unique_ptr<BurtonMatrixData> three(generateM2Matrices(pdf({"1 2", "1 1", "2 1"})));
    ASSERT_TRUE(three->save(folder.file("data.m2").c_str()));
    EXPECT_EQ(folder.read("data.m2"), "1 0 \n0 1 \n\n2 2 \n2 2 \n\n1 0 \n0 1 \n");

    std::unique_ptr<BurtonMatrixData> one(generateM4Matrices(pdf({"1 1 2"})));
    ASSERT_TRUE(one->save(folder.file("one.m4").c_str()));
    ASSERT_TRUE(one->getMatrix(1)->save(folder.file("one").c_str()));
    EXPECT_EQ(folder.read("one.m4"), folder.read("one"));

    std::unique_ptr<BurtonMatrixData> none(generateM1Matrices(Matrix()));
    ASSERT_TRUE(none->save(folder.file("none.m1").c_str()));
    EXPECT_EQ(folder.read("none.m1"), "");
}

TEST(BurtonMatrixDataTest, ReportsFileThatCannotBeCreated) {
    ScratchDir folder;
    const std::string name = folder.file("missing/data.m1");
    std::unique_ptr<BurtonMatrixData> set(generateM1Matrices(pdf({"1 2"})));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(set->save(name.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to create matrix file on disk called '" + name +
                                                          "'\nIt is possibe that you have run out of disk space\n");
}

}  // namespace
