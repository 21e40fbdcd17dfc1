#include "burton/burton_matrix_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "burton/test_matrices.h"

namespace {

using testmatrices::pdf;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BurtonMatrixDataTest, HandsOutMatricesOneToN) {
    std::unique_ptr<BurtonMatrixData> set(pdf({"1 2", "1 1", "2 2"}).generateM1Matrices());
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
    std::unique_ptr<BurtonMatrixData> set(pdf({"1 2", "1 1"}).generateM3Matrices());
    testing::internal::CaptureStdout();
    set->show();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "2 X 2\n1     0     \n0     1     \n\n\n"
              "2 X 2\n0.5   0.5   \n0.5   0.5   \n\n\n");
    std::unique_ptr<BurtonMatrixData> none(Matrix().generateM3Matrices());
    testing::internal::CaptureStdout();
    none->show();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BurtonMatrixDataTest, SavesMatricesOneEmptyLineApart) {
    const std::string folder = testmatrices::scratchFolder();
    ASSERT_FALSE(folder.empty());
    std::unique_ptr<BurtonMatrixData> three(pdf({"1 2", "1 1", "2 1"}).generateM2Matrices());
    ASSERT_TRUE(three->save((folder + "data.m2").c_str()));
    EXPECT_EQ(fileText(folder + "data.m2"), "1 0 \n0 1 \n\n2 2 \n2 2 \n\n1 0 \n0 1 \n");

    std::unique_ptr<BurtonMatrixData> one(pdf({"1 1 2"}).generateM4Matrices());
    ASSERT_TRUE(one->save((folder + "one.m4").c_str()));
    ASSERT_TRUE(one->getMatrix(1)->save((folder + "one").c_str()));
    EXPECT_EQ(fileText(folder + "one.m4"), fileText(folder + "one"));

    std::unique_ptr<BurtonMatrixData> none(Matrix().generateM1Matrices());
    ASSERT_TRUE(none->save((folder + "none.m1").c_str()));
    EXPECT_EQ(fileText(folder + "none.m1"), "");
}

TEST(BurtonMatrixDataTest, ReportsFileThatCannotBeCreated) {
    const std::string name = testmatrices::scratchFolder() + "missing/data.m1";
    std::unique_ptr<BurtonMatrixData> set(pdf({"1 2"}).generateM1Matrices());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(set->save(name.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to create matrix file on disk called '" + name +
                                                          "'\nIt is possibe that you have run out of disk space\n");
}

}  // namespace
