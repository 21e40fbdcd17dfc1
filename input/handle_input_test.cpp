#include "input/handle_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Collects only the cells the row itself holds, so a short row gives a short vector instead of one
// padded to the matrix width. Rows count from 1.
std::vector<double> rowCells(const Matrix& m, int row) {
    std::vector<double> values;
    for (RowIterator it(*m.getRow(row)); it.more(); it.next()) values.push_back(it.current()->getValue());
    return values;
}

TEST(HandleInputTest, EachStringIsOneRow) {
    HandleInput input(stdout);
    std::unique_ptr<Matrix> m(input.getMatrix());
    input.getPDFMatrixFromString("");  // nothing at all
    EXPECT_EQ(m->getDimentions().rows, 0);
    input.getPDFMatrixFromString("1 2 3\n");
    input.getPDFMatrixFromString("\n");  // an empty line of a file: a row of no cells
    // Text up to the next blank counts as one cell, of which the leading number is kept: "1,2"
    // gives 1, so the row is 1 and 3.
    input.getPDFMatrixFromString("1,2 3");
    ASSERT_EQ(m->getDimentions().rows, 3);
    EXPECT_EQ(m->getDimentions().columns, 3);
    EXPECT_EQ(rowCells(*m, 1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(rowCells(*m, 2), std::vector<double>{});
    EXPECT_EQ(rowCells(*m, 3), (std::vector<double>{1, 3}));
}

TEST(HandleInputTest, RowOfAnyLengthStaysWhole) {
    std::string line;
    // The line comes to 40000 characters, enough to show up any fixed buffer that would split it
    // into several rows.
    for (int i = 0; i < 20000; ++i) line += "1 ";
    HandleInput input(stdout);
    std::unique_ptr<Matrix> m(input.getMatrix());
    input.getPDFMatrixFromString(line + "\n");
    EXPECT_EQ(m->getDimentions().rows, 1);
    EXPECT_EQ(m->getDimentions().columns, 20000);
}

TEST(HandleInputTest, AppendsToAnExistingMatrixWithoutOwningIt) {
    Matrix m;
    {
        // This handler goes out of scope before the next one is made, and its two rows must still
        // be in the matrix afterwards.
        HandleInput first(&m, stdout);
        first.getPDFMatrixFromString("1 2 1\n");
        first.getPDFMatrixFromString("2 1 1\n");
    }
    HandleInput more(&m, stdout);
    EXPECT_EQ(more.getMatrix(), &m);
    more.getPDFMatrixFromString("1 1");
    EXPECT_EQ(m.getDimentions().rows, 3);
    // The added row has two cells, yet the column count stays 3, that of the longer rows before
    // it.
    EXPECT_EQ(m.getDimentions().columns, 3);
    EXPECT_EQ(rowCells(m, 3), (std::vector<double>{1, 1}));
}

TEST(HandleInputTest, QuitLineIsTheOneStartingWithQ) {
    const struct {
        const char* line;
        bool quits;
    } cases[] = {
        {"q", true}, {"  Q", true},  {"\tquit", true}, {"Quit 1 2", true},
        {"", false}, {"   ", false}, {"1 q", false},   {"x q", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HandleInput::isQuit(c.line), c.quits) << c.line;
}

}  // namespace
