#include "matrix/row.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "matrix/no_value.h"

namespace {

std::vector<double> cells(const Row& row) {
    std::vector<double> values;
    for (RowIterator it(row); it.more(); it.next()) values.push_back(it.current()->getValue());
    return values;
}

std::string shown(const Row& row) {
    testing::internal::CaptureStdout();
    row.show(3, stdout);
    return testing::internal::GetCapturedStdout();
}

struct ParseCase {
    const char* text;
    std::vector<double> expected;
};

// A token gives the number it starts with and the rest is dropped, so "7-" is 7 and "0x10" is 0. A
// token without a number still takes a position: "-2.5e1 abc" makes two cells.
TEST(RowTest, ParsesTokensSeparatedByWhiteSpaceOnly) {
    const ParseCase cases[] = {
        {"", {}},
        {" \t \t", {}},
        {"3 1 2\n", {3, 1, 2}},
        {"0 0 0", {0, 0, 0}},
        {"1,2 3", {1, 3}},  // a comma belongs to its token
        {"-2.5e1 abc", {-25, 0}},
        {"x", {0}},
        {"1 2 \r\n", {1, 2}},
        {"\v1\f2\r3", {1, 2, 3}},
        {"1;2 +4 .5 5.", {1, 4, 0.5, 5}},
        {"0x10 1e3x 7- -inf 1e999", {0, 1000, 7, 0, HUGE_VAL}},  // decimal text only
    };
    for (const ParseCase& c : cases) EXPECT_EQ(cells(Row(c.text)), c.expected) << "text: " << c.text;
}

TEST(RowTest, DotAndNaInAnyCaseAreCellsWithoutAValue) {
    const Row row(". NA na nA .5 N/A NAN .. 1");
    std::vector<bool> valued;
    for (double v : cells(row)) valued.push_back(hasValue(v));
    EXPECT_EQ(valued, (std::vector<bool>{false, false, false, false, true, true, true, true, true}));
    EXPECT_EQ(shown(row), ".     .     .     .     0.5   0     0     0     1     \n");
}

TEST(RowTest, CellsLieSideBySideInPositionOrder) {
    static_assert(sizeof(RowElement) == sizeof(double), "a cell is its value alone");
    Row row("4 5 6");
    EXPECT_EQ(row.rowLength(), 3);
    RowIterator lookups(row);
    const RowElement* first = nullptr;
    int k = 1;
    for (RowIterator it(row); it.more(); it.next(), ++k) {
        if (!first) first = it.current();
        // Pointer arithmetic from the first cell reaches the others only because they lie in one
        // block, in order.
        EXPECT_EQ(it.current(), first + (k - 1));
        EXPECT_EQ(it.current()->getValue(), lookups.getElement(k));
    }
    EXPECT_EQ(k, 4);
}

TEST(RowTest, CursorAtTheEndSeesCellsAppendedLater) {
    Row row;
    RowIterator it(row);
    EXPECT_FALSE(it.more());
    EXPECT_EQ(it.current(), nullptr);
    // So many appends move the cells to new memory. The cursor survives because it is a position,
    // whereas an element pointer taken earlier would not.
    for (int i = 1; i <= 10000; ++i) row.addItem(i);
    ASSERT_TRUE(it.more());
    EXPECT_EQ(it.current()->getValue(), 1);
    int count = 0;
    for (; it.more(); it.next()) ++count;
    EXPECT_EQ(count, 10000);
    // The walk stopped at position 10000, counted from 0, which is just where this cell lands, so
    // the cursor sees it without a rewind.
    row.addItem(-1);
    ASSERT_TRUE(it.more());
    EXPECT_EQ(it.current()->getValue(), -1);
}

TEST(RowTest, PositionalLookupAnswersTheSameBeforeAndAfterTheIndex) {
    Row row("7 8 9");
    RowIterator it(row);
    for (int call = 0; call < 4; ++call) {
        EXPECT_EQ(it.getElement(1), 7);
        EXPECT_EQ(it.getElement(3), 9);
        // Position 0 becomes -1 and then, as an unsigned 32-bit number, 4294967295, so a single
        // comparison with the length turns it down like a position past the end.
        EXPECT_EQ(it.getElement(0), DBL_MAX);
        EXPECT_EQ(it.getElement(4), DBL_MAX);
    }
    Row empty("");
    RowIterator none(empty);
    EXPECT_FALSE(none.more());
    EXPECT_EQ(none.getElement(1), DBL_MAX);
}

TEST(RowTest, PositionAddedAfterTheFirstLookUpsIsFound) {
    Row row("7 8");
    RowIterator it(row);
    it.getElement(1);
    EXPECT_EQ(it.getElement(2), 8);
    row.addItem(9);
    // The look-up compares with the present length of the row, so a cell added after the iterator
    // was made is found.
    EXPECT_EQ(it.getElement(3), 9);
    EXPECT_EQ(it.addToElement(3, 1), 10);
    EXPECT_EQ(it.getElement(2), 8);
}

TEST(RowTest, AddToElementChangesOnlyAnExistingPosition) {
    Row row("1 1 1");
    RowIterator it(row);
    EXPECT_EQ(it.addToElement(2, 0.5), 1.5);
    EXPECT_EQ(it.addToElement(4, 0.5), DBL_MAX);
    // The refused addition at position 4 has neither changed a cell nor lengthened the row.
    EXPECT_EQ(cells(row), (std::vector<double>{1, 1.5, 1}));
}

TEST(RowTest, CopyIsIndependent) {
    Row source("1 2 3");
    Row copy(source);
    RowIterator it(copy);
    it.addToElement(1, 10);
    EXPECT_EQ(cells(source), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(cells(copy), (std::vector<double>{11, 2, 3}));
}

TEST(RowTest, RewindStartsTheWalkAgain) {
    Row row("1 2");
    RowIterator it(row);
    while (it.more()) it.next();
    it.next();  // stays past the end
    EXPECT_FALSE(it.more());
    it.rewind();
    ASSERT_TRUE(it.more());
    EXPECT_EQ(it.current()->getValue(), 1);
}

// Five is a minimum width: "0.333" fills it exactly, "1" gets four blanks, and the separating
// blank follows in both cases.
TEST(RowTest, ShowPadsEachValueToFiveCharactersAndABlank) {
    EXPECT_EQ(shown(Row("1 0.5 1000000")), "1     0.5   1e+06 \n");
    EXPECT_EQ(shown(Row("0.333333333 -2")), "0.333 -2    \n");
    EXPECT_EQ(shown(Row("")), "\n");
}

}  // namespace
