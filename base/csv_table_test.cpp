#include "base/csv_table.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvTable, NumbersAsTheyAreAndTextsAsFields) {
    CsvTable table;
    table.header = {"object", "label", "share"};
    table.rows = {{numberCell("1"), textCell("=1+2"), numberCell("-0.25")},
                  {numberCell("2"), textCell("Salt, sea"), numberCell("")}};
    EXPECT_EQ(csvText(table), "object,label,share\n1,'=1+2,-0.25\n2,\"Salt, sea\",\n");
}

}  // namespace
