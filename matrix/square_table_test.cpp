#include "matrix/square_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/matrix.h"
#include "matrix/sorting_table.h"

namespace {

TEST(SquareTableTest, AViewReadsTheMatrixCellsInPlaceAndAChangeCopiesThemFirst) {
    Matrix m(2, 2, {1, 2, 3, 4});
    SquareTable table;
    table.objects = 2;
    table.cells = TableCells::viewOf(m.cells());
    const std::vector<double>& read = table.cells;
    EXPECT_EQ(&read, &m.cells());
    EXPECT_EQ(table.at(1, 0), 3);
    SquareTable copy = table;
    EXPECT_TRUE(copy.cells.isView());

    copy.cells[1] = 9;
    EXPECT_FALSE(copy.cells.isView());
    EXPECT_EQ(copy.cells, (std::vector<double>{1, 9, 3, 4}));
    EXPECT_EQ(m.cells(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(table.cells, m.cells());
    EXPECT_EQ(std::move(table.cells).release(), m.cells());
}

TEST(SquareTableTest, NamesAreSharedByCopiesUntilOneChanges) {
    Names names;
    names.objects = {"Apple", "Pear"};
    Matrix m(1, 2, {1, 1});
    m.setNames(names);
    SquareTable table;
    table.names = m.names().objects;
    SortingTable sortings;
    sortings.names = m.names();
    EXPECT_TRUE(table.names.sharesWith(names.objects));
    EXPECT_TRUE(sortings.names.objects.sharesWith(names.objects));
    EXPECT_EQ(table.label(2), "Pear");
    EXPECT_EQ(table.label(3), "3");

    table.names[0] = "Fig";
    EXPECT_FALSE(table.names.sharesWith(names.objects));
    EXPECT_EQ(m.names().objects, (std::vector<std::string>{"Apple", "Pear"}));
    EXPECT_EQ(m.names().objectsText(2), "Objects:\n  1 Apple\n  2 Pear\n");
    EXPECT_EQ(Names().objectsText(2), "");
}

}  // namespace
