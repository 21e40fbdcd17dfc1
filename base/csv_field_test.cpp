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
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c[0]), c[1]) << c[0];
}

}  // namespace
