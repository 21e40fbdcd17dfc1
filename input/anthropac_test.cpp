/*
 * Checks how the text of one ANTHROPAC sorting becomes a PDF row, and where a sorting in a file
 * ends. The conversion tests run tables of cases straight through the static converter and capture
 * standard output, so that a message, or its absence, is checked along with the result and the
 * row.
 */
#include "input/anthropac.h"

#include <gtest/gtest.h>

#include <string>

#include "input/handle_input.h"

namespace {

// The second member is the expected row where conversion succeeds, but the expected message where
// it is refused.
struct ConversionCase {
    std::string sorting;
    std::string pdf;
};

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Both texts come back in one string, parted by its only line feed: a count of 2 gives "1;2;"
// before it and "1 2 " after it.
std::string objectsInOwnGroups(int count) {
    std::string sorting, pdf;
    for (int i = 1; i <= count; ++i) {
        sorting += std::to_string(i) + ";";
        pdf += std::to_string(i) + " ";
    }
    return sorting + "\n" + pdf;
}

TEST(AnthropacConversionTest, GroupsByPositionAsInTheWorkedExamples) {
    const std::string ownGroups = objectsInOwnGroups(HandleInput::maxPdfSize_c);
    const std::size_t split = ownGroups.find('\n');
    // A row has as many cells as the sorting has numbers. "5; 1 2" gives three: objects 1 and 2
    // are in group 2, object 3 is never named and gets 0, and object 5 has no cell.
    const ConversionCase cases[] = {
        {"1 4 5; 3 2; 6; ", "1 2 2 1 1 3 "},
        {"1 4 5;\n3 2;\n6;\n", "1 2 2 1 1 3 "},
        {"3 1; 2", "1 2 1 "},
        {"1 2;; 3", "1 1 3 "},   // an empty group still takes a number
        {"; 1 2; 3", "2 2 3 "},  // so does a leading semicolon
        {"2 3; 5", "0 1 1 "},    // 1 never named, 5 beyond the three cells
        {"1 1 2", "1 1 0 "},     // a repeat counts and keeps the last group
        {"5; 1 2", "2 2 0 "},
        {"0 1", "1 0 "},                     // 0 counts but is never written out
        {"2ab; 1", "2 1 "},                  // what is glued to a number belongs to it
        {"1,2; -3 +4 x5 .6", "1 0 2 2 2 "},  // other characters are passed one by one
        {"\t1\v2\f;\r3", "1 1 2 "},
        {"", ""},
        {" ;\n", ""},
        {"4096", "0 "},
        {repeat("1 ", 5000), "1 " + repeat("0 ", 4999)},  // more cells than the table holds
        {repeat(";", 10000) + "1", "10001 "},
        {ownGroups.substr(0, split), ownGroups.substr(split + 1)},
    };
    for (const ConversionCase& c : cases) {
        // Filled beforehand so that a conversion that appended to the row, or left it alone on
        // empty input, would show.
        std::string pdf = "stale";
        testing::internal::CaptureStdout();
        EXPECT_TRUE(HandleInput::makePdfRowFromAnthropacRow(c.sorting, pdf, stdout)) << c.sorting.substr(0, 40);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(pdf, c.pdf) << c.sorting.substr(0, 40);
    }
}

TEST(AnthropacConversionTest, RefusesObjectNumbersAboveTheLimit) {
    // One number above 4096 refuses the whole sorting, wherever it stands. Numbers too large for
    // an int are reported as 2147483647.
    const ConversionCase cases[] = {
        {"1 2; 4097", "Object number 4097 is larger than 4096 - sorting not used\n"},
        {"0004097x; 1", "Object number 4097 is larger than 4096 - sorting not used\n"},
        {"1; 99999999999 2", "Object number 2147483647 is larger than 4096 - sorting not used\n"},
        {"2147483648", "Object number 2147483647 is larger than 4096 - sorting not used\n"},
    };
    for (const ConversionCase& c : cases) {
        std::string pdf = "stale";
        testing::internal::CaptureStdout();
        EXPECT_FALSE(HandleInput::makePdfRowFromAnthropacRow(c.sorting, pdf, stdout)) << c.sorting;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.pdf) << c.sorting;
        EXPECT_EQ(pdf, "");
    }
}

TEST(AnthropacConversionTest, SortingEndsAtAnEmptyLine) {
    // Only the last two characters decide, so a line holding just a blank does not end a sorting.
    const struct {
        const char* gathered;
        bool ends;
    } cases[] = {
        {"", false},           {"\n", false},        {"\n\n", true},       {"1 2;\n", false}, {"1 2;\n\n", true},
        {"1 2;\n3\n\n", true}, {"1 2;\n \n", false}, {"1 2;\n;\n", false}, {"1\n\n\n", true}, {"1 2;\n3\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(twoNewlinesInARow(c.gathered), c.ends) << c.gathered;
}

}  // namespace
