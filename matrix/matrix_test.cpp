#include "matrix/matrix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/scratch_dir.h"

namespace {

// Each text goes through Row's parsing constructor, so an empty string adds a row without cells.
std::unique_ptr<Matrix> made(std::initializer_list<const char*> rows) {
    std::unique_ptr<Matrix> m(new Matrix);
    for (const char* text : rows) m->addRow(Row(text));
    return m;
}

// Rows keep their own lengths here, so a ragged matrix gives a ragged result. getRow counts from 1
// and returns null outside the matrix, hence the loop from 1 to the row count.
std::vector<std::vector<double>> cells(const Matrix& m) {
    std::vector<std::vector<double>> all;
    for (int r = 1; r <= m.getDimentions().rows; ++r) {
        all.emplace_back();
        for (RowIterator it(*m.getRow(r)); it.more(); it.next()) all.back().push_back(it.current()->getValue());
    }
    return all;
}

// Precision 3 means three significant digits, so 0.333333 comes out as 0.333.
std::string shown(const Matrix& m) {
    testing::internal::CaptureStdout();
    m.show(3, stdout);
    return testing::internal::GetCapturedStdout();
}

// The quotes keep an empty row visible: the rows "1 2" and "" give rows '1 2' ''.
std::string described(const std::vector<const char*>& rows) {
    std::string text = "rows";
    for (const char* row : rows) text += std::string(" '") + row + "'";
    return text;
}

::testing::AssertionResult at(const Dimentions& d, int rows, int columns) {
    // Returning an AssertionResult lets EXPECT_TRUE print both pairs when they differ. It serves
    // sizes and error locations alike.
    if (d.rows == rows && d.columns == columns) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << d.rows << ", " << d.columns << "), expected (" << rows << ", "
                                         << columns << ")";
}

TEST(MatrixTest, NewMatrixIsEmpty) {
    Matrix m;
    EXPECT_TRUE(at(m.getDimentions(), 0, 0));
    EXPECT_EQ(shown(m), "0 X 0\n\n");
    EXPECT_EQ(m.findMax(), -1e308);
    EXPECT_TRUE(m.hasPDFMatrixSanity().ok());
    EXPECT_TRUE(at(m.getErrorLocation(), 0, 0));
    EXPECT_EQ(m.getDescription(), generic_c);
    EXPECT_FALSE(m.isAggregated());
    EXPECT_EQ(m.getNumberOfAggregations(), 0);
}

// A row added to a matrix with people's names is named by its number; a
// matrix without them gets none, and the copy keeps them.
TEST(MatrixTest, AddedRowsKeepOneNamePerPerson) {
    Matrix named;
    named.addRow(Row("1 2"));
    named.setNames(Names{{"a", "b"}, {"ann"}});
    // The matrix had one row when the names were set, so ann names that row; the two rows added
    // from here on are called 2 and 3.
    named.addRow(Row("2 1"));
    named.addRow(Row("1 1"));
    EXPECT_EQ(Matrix(named).names().people, (std::vector<std::string>{"ann", "2", "3"}));
    EXPECT_EQ(named.names().objects, (std::vector<std::string>{"a", "b"}));

    Matrix plain;
    plain.addRow(Row("1 2"));
    plain.addRow(Row("2 1"));
    EXPECT_TRUE(plain.names().empty());
}

TEST(MatrixTest, AddRowCountsRowsAndKeepsTheLongestLength) {
    struct Case {
        std::vector<const char*> rows;
        int rows_, columns;
    };
    const Case cases[] = {
        {{"1 2 3", "1 2 3 4 5", "1 2 3 4"}, 3, 5},
        {{"1 2 3 4", "1"}, 2, 4},
        {{""}, 1, 0},
        {{"", "1 2"}, 2, 2},
        {{"1 2", ""}, 2, 2},
    };
    for (const Case& c : cases) {
        Matrix m;
        for (const char* text : c.rows) {
            Row row(text);
            m.addRow(row);
            row.addItem(99);  // the matrix holds its own copy
        }
        EXPECT_TRUE(at(m.getDimentions(), c.rows_, c.columns)) << described(c.rows);
        // Each stored row must be as long as a fresh parse of its text, so the longest row sets
        // the width without padding the others, and the 99 appended to the original does not show.
        for (int r = 1; r <= c.rows_; ++r) EXPECT_EQ(m.getRow(r)->rowLength(), Row(c.rows[r - 1]).rowLength());
    }
}

TEST(MatrixTest, PdfCheckReportsTheFirstFailureAndWhere) {
    struct Case {
        std::vector<const char*> rows;
        ErrorCode expected;
        int row, column;
    };
    const Case cases[] = {
        {{"1 2 3", "1 1 2"}, noError_c, 0, 0},
        {{"1 2 3", "1 1 4"}, pdfCategoryExceedsHighestValue_c, 2, 3},
        {{"1 2 3", "1 1 0"}, noError_c, 0, 0},
        {{"1 2 3", "1 1 -1"}, noError_c, 0, 0},
        {{"1 2 3", "1 1 2.5"}, noError_c, 0, 0},
        {{"1 2 3", "1 1 3.0001"}, pdfCategoryExceedsHighestValue_c, 2, 3},
        {{"1 4 1", "5 1 1"}, pdfCategoryExceedsHighestValue_c, 1, 2},
        // The longest row sets the width: the first row that differs fails.
        {{"1 2 3", "1 2 3 4 5", "1 2 3 4"}, pdfMatrixNotRectangular_c, 1, 3},
        {{"1 2 3", "1 2"}, pdfMatrixNotRectangular_c, 2, 2},
        {{"1 2", "1 2", ""}, pdfMatrixNotRectangular_c, 3, 0},
        // Shape is tested before categories.
        {{"9 1", "1 2 3"}, pdfMatrixNotRectangular_c, 1, 2},
        {{""}, noError_c, 0, 0},
    };
    for (const Case& c : cases) {
        Matrix m;
        for (const char* text : c.rows) m.addRow(Row(text));
        const Status check = m.hasPDFMatrixSanity();
        EXPECT_EQ(check.code(), c.expected) << described(c.rows);
        EXPECT_EQ(check.location().row, c.row) << described(c.rows);
        EXPECT_EQ(check.location().column, c.column) << described(c.rows);
        EXPECT_TRUE(at(m.getErrorLocation(), c.row, c.column)) << described(c.rows);
    }
}

TEST(MatrixTest, PassingCheckLeavesTheLastErrorLocation) {
    Matrix m;
    m.addRow(Row("1 2 3"));
    m.addRow(Row("1 1 4"));
    ASSERT_EQ(m.hasPDFMatrixSanity().code(), pdfCategoryExceedsHighestValue_c);
    m /= 2;
    EXPECT_TRUE(m.hasPDFMatrixSanity().ok());
    EXPECT_TRUE(at(m.getErrorLocation(), 2, 3));
}

TEST(MatrixTest, ShowPrintsSizeRowsAndAnEmptyLine) {
    std::unique_ptr<Matrix> m = made({"1 2 1", "2 1 1"});
    // Each value is padded to five characters and followed by a blank, so a one-digit cell takes
    // six.
    EXPECT_EQ(shown(*m), "2 X 3\n1     2     1     \n2     1     1     \n\n");
    std::unique_ptr<Matrix> ragged = made({"0.5", "", "1000000 0.333333"});
    EXPECT_EQ(shown(*ragged), "3 X 2\n0.5   \n\n1e+06 0.333 \n\n");
}

TEST(MatrixTest, ArithmeticChangesEveryCell) {
    std::unique_ptr<Matrix> m = made({"0 0", "0 0"});
    *m += 1;
    EXPECT_EQ(cells(*m), (std::vector<std::vector<double>>{{1, 1}, {1, 1}}));
    *m /= 4;
    EXPECT_EQ(cells(*m), (std::vector<std::vector<double>>{{0.25, 0.25}, {0.25, 0.25}}));
    *m += -0.5;
    *m /= -0.125;
    EXPECT_EQ(cells(*m), (std::vector<std::vector<double>>{{2, 2}, {2, 2}}));
    *m /= 0;  // the shell refuses it; the matrix stores what IEEE gives
    EXPECT_TRUE(std::isinf(m->findMax()));
}

// Cells that are all negative show that the search does not start from 0. Rows without cells leave
// the starting value as the answer.
TEST(MatrixTest, FindMaxIsTheLargestCell) {
    struct Case {
        std::vector<const char*> rows;
        double expected;
    };
    const Case cases[] = {
        {{"-5 -5", "-5 -5"}, -5},
        {{"2 7", "7 1"}, 7},
        {{"1 2", "3 9 4"}, 9},
        {{"", ""}, -1e308},
        // Starts from -1e308, not from the lowest double.
        {{"-1.5e308"}, -1e308},
    };
    for (const Case& c : cases) {
        Matrix m;
        for (const char* text : c.rows) m.addRow(Row(text));
        EXPECT_EQ(m.findMax(), c.expected) << described(c.rows);
    }
}

TEST(MatrixTest, RowsAreViewsOfCellsSideBySide) {
    std::unique_ptr<Matrix> m = made({"1 2 3", "4 5 6"});
    EXPECT_EQ(m->cells(), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m->getRow(2)->cells(), m->cells().data() + 3);
    EXPECT_EQ(RowIterator(*m->getRow(2)).getElement(3), 6);
    EXPECT_EQ(RowIterator(*m->getRow(1)).getElement(4), DBL_MAX);
    EXPECT_EQ(m->getRow(0), nullptr);
    EXPECT_EQ(m->getRow(3), nullptr);
    // A row of the matrix itself appended, while the cells move as they grow.
    for (int k = 0; k < 100; ++k) m->addRow(*m->getRow(2));
    EXPECT_EQ(cells(*m).back(), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(m->getRow(102)->cells(), m->cells().data() + 303);
    // Ragged rows lie side by side too.
    m->addRow(Row(""));
    m->addRow(Row("7"));
    EXPECT_FALSE(m->isRectangular());
    EXPECT_EQ(RowIterator(*m->getRow(104)).getElement(1), 7);
}

TEST(MatrixTest, CopyIsIndependent) {
    std::unique_ptr<Matrix> source = made({"1 2 3", "1 1 4"});
    // Called for its side effect: the 4 exceeds three columns, which records (2, 3). With the
    // reversed reading this gives the copy some state to carry over besides the cells.
    source->hasPDFMatrixSanity();
    source->reverseReading();
    Matrix copy(*source);
    copy += 10;
    EXPECT_EQ(cells(*source), (std::vector<std::vector<double>>{{1, 2, 3}, {1, 1, 4}}));
    EXPECT_EQ(cells(copy), (std::vector<std::vector<double>>{{11, 12, 13}, {11, 11, 14}}));
    EXPECT_TRUE(at(copy.getDimentions(), 2, 3));
    EXPECT_TRUE(at(copy.getErrorLocation(), 2, 3));
    EXPECT_TRUE(copy.isProximity());
    EXPECT_NE(copy.getRow(1), source->getRow(1));
}

// Dividing by a negative number turns the order of the cells round: 1 and 2 divided by -2 become
// -0.5 and -1. Adding shifts the cells alike and keeps their order, even when the number added is
// negative.
TEST(MatrixTest, OnlyANegativeDivisorReversesTheReading) {
    std::unique_ptr<Matrix> m = made({"1 2", "2 1"});
    const bool start = m->isProximity();
    *m /= 2;
    *m += -5;
    EXPECT_EQ(m->isProximity(), start);
    *m /= -2;
    EXPECT_EQ(m->isProximity(), !start);
    *m /= -0.5;
    // A second negative divisor restores the order, and with it the first reading.
    EXPECT_EQ(m->isProximity(), start);
}

class MatrixSaveTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // Saves m under name in the scratch directory; returns what it printed.
    std::string saved(const Matrix& m, const std::string& name, bool& result) {
        testing::internal::CaptureStdout();
        const Status status = m.save(dir.file(name).c_str());
        result = status.ok();
        std::fputs(status.message().c_str(), stdout);
        return testing::internal::GetCapturedStdout();
    }

    ScratchDir dir;
};

TEST_F(MatrixSaveTest, WritesEveryCellWithGeneralFormatAndABlank) {
    struct Case {
        std::vector<const char*> rows;
        const char* file;
    };
    const Case cases[] = {
        {{"1 2 1", "2 1 1"}, "1 2 1 \n2 1 1 \n"},
        {{"0.5 0.333333333333", "-0.25 1234567"}, "0.5 0.333333 \n-0.25 1.23457e+06 \n"},
        {{"999999 1000000 0.0001 0.00001"}, "999999 1e+06 0.0001 1e-05 \n"},
        {{""}, "\n"},
        {{"1", "", "2 3"}, "1 \n\n2 3 \n"},
        {{}, ""},
        {{"1 . 2", "NA 1 1"}, "1 . 2 \n. 1 1 \n"},  // read back as they were
    };
    for (const Case& c : cases) {
        Matrix m;
        for (const char* text : c.rows) m.addRow(Row(text));
        bool result = false;
        EXPECT_EQ(saved(m, "data", result), "");
        EXPECT_TRUE(result);
        EXPECT_EQ(dir.read("data"), c.file);
        EXPECT_EQ(dir.names(), std::set<std::string>{"data"});
    }
}

TEST_F(MatrixSaveTest, SavingAgainReplacesTheFile) {
    std::unique_ptr<Matrix> big = made({"1 2 3", "4 5 6", "7 8 9"});
    std::unique_ptr<Matrix> small = made({"5"});
    bool result = false;
    // The larger matrix goes first, because rows left over from it would then show up after the 5.
    saved(*big, "data.m1.agg", result);
    saved(*small, "data.m1.agg", result);
    EXPECT_TRUE(result);
    EXPECT_EQ(dir.read("data.m1.agg"), "5 \n");
}

TEST_F(MatrixSaveTest, FileThatCannotBeCreatedIsReportedWithItsReason) {
    std::unique_ptr<Matrix> m = made({"1 2", "2 1"});
    const std::string name = dir.file("no-such-dir/data");
    bool result = true;
    EXPECT_EQ(saved(*m, "no-such-dir/data", result), "Failed to create matrix file on disk called '" + name +
                                                         "'\nIt is possibe that you have run out of disk space\n"
                                                         "Reason: No such file or directory\n");
    EXPECT_FALSE(result);
    EXPECT_TRUE(dir.names().empty());
    EXPECT_EQ(cells(*m), (std::vector<std::vector<double>>{{1, 2}, {2, 1}}));
}

TEST_F(MatrixSaveTest, FailedWriteIsReportedLikeAFailedCreate) {
    struct stat st;
    if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
    std::unique_ptr<Matrix> m = made({"1 2", "2 1"});
    const Status result = m->save("/dev/full");
    EXPECT_EQ(result.message(),
              "Failed to create matrix file on disk called '/dev/full'\n"
              "It is possibe that you have run out of disk space\n"
              "Reason: No space left on device\n");
    EXPECT_EQ(result.code(), matrixFileNotWritten_c);
}

}  // namespace
