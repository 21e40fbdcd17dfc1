#include "base/csv_field.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    const char* cases[][2] = {
        {"Raspberry", "Raspberry"},
        {"", ""},
        {"Crème brûlée", "Crème brûlée"},
        {"Salt & <pepper>", "Salt & <pepper>"},
        {"Salt, sea", "\"Salt, sea\""},
        {"The \"house\" blend", "\"The \"\"house\"\" blend\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" leading blank", "\" leading blank\""},
        {"1 2 3", "1 2 3"},
        // What a spreadsheet would run as a formula is kept as text.
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1", "'+1"},
        {"-0.25", "'-0.25"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rReturn", "\"'\rReturn\""},
        {"=A1,B1", "\"'=A1,B1\""},
        {"a=b-c", "a=b-c"},
        {"'quoted", "'quoted"},
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c[0]), c[1]) << c[0];
}

}  // namespace
