#include "input/anthropac_sortings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "base/line_reader.h"
#include "input/handle_input.h"
#include "tests/string_console.h"

namespace {

// The cells of a row as text, "." for an object not sorted.
std::string cellsText(const Row& row) {
    std::string text;
    for (RowIterator it(row); it.more(); it.next()) {
        const double value = it.current()->getValue();
        if (!text.empty()) text += ' ';
        text += std::isnan(value) ? "." : std::to_string(static_cast<long long>(value));
    }
    return text;
}

std::string matrixText(const Matrix& m) {
    std::string text;
    for (int r = 1; r <= m.getDimentions().rows; ++r) text += cellsText(*m.getRow(r)) + "\n";
    return text;
}

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(AnthropacSortingTest, PilesByPositionAndObjectsNotNamedNotSorted) {
    std::string ownGroups, ownCells;
    for (int i = 1; i <= HandleInput::maxPdfSize_c; ++i) {
        ownGroups += std::to_string(i) + ";";
        ownCells += (i > 1 ? " " : "") + std::to_string(i);
    }
    const struct {
        std::string sorting;
        int p;
        std::string cells;
    } cases[] = {
        {"1 4 5; 3 2; 6; ", 6, "1 2 2 1 1 3"},
        {"1 4 5;\n3 2;\n6;\n", 6, "1 2 2 1 1 3"},  // a sorting may span lines
        {"3 1; 2", 3, "1 2 1"},
        {"1 2;; 3", 3, "1 1 3"},   // an empty pile still takes a number
        {"; 1 2; 3", 3, "2 2 3"},  // so does a leading semicolon
        {"2 3; 5", 5, ". 1 1 . 2"},
        {"5; 1 2", 6, "2 2 . . 1 ."},  // the study is larger than the sorting
        {"2ab; 1", 2, "2 1"},          // what is glued to a number belongs to it
        {"1,2; -3 +4 x5 .6", 6, "1 . 2 2 2 2"},
        {"\t1\v2\f;\r3", 3, "1 1 2"},
        {repeat(";", 10000) + "1", 1, "10001"},
        {ownGroups, HandleInput::maxPdfSize_c, ownCells},
    };
    for (const auto& c : cases) {
        const AnthropacSorting sorting = readAnthropacSorting(c.sorting, HandleInput::maxPdfSize_c);
        ASSERT_TRUE(sorting.ok()) << c.sorting.substr(0, 40);
        EXPECT_EQ(cellsText(anthropacRow(sorting, c.p)), c.cells) << c.sorting.substr(0, 40);
    }
}

TEST(AnthropacSortingTest, FaultsNameTheSortingAndTheObject) {
    const struct {
        std::string sorting;
        int highest;
        int line;  // 0: typed
        std::string said;
    } cases[] = {
        {"1 1 2", 4096, 0, "Sorting 3 names object 1 twice - sorting not used\n"},
        {"1 2; 3 2 1", 4096, 7, "Sorting 3 (line 7) names object 2 twice\n"},
        {"1 2;\n3 1;\n", 4096, 5, "Sorting 3 (line 5) names object 1 twice: sortings are separated by an empty line\n"},
        {"2 0 1", 4096, 0, "Sorting 3 names object 0 - sorting not used\n"},
        {"007; 00", 4096, 2, "Sorting 3 (line 2) names object 0\n"},
        {"", 4096, 0, "Sorting 3 names no object - sorting not used\n"},
        {" ;\n;", 4096, 9, "Sorting 3 (line 9) names no object\n"},
        {"1 2; 4097", 4096, 0, "Object number 4097 is larger than 4096 - sorting not used\n"},
        {"0004097x; 1", 4096, 3, "Object number 4097 is larger than 4096 - sorting not used\n"},
        {"1; 99999999999 2", 4096, 0, "Object number 2147483647 is larger than 4096 - sorting not used\n"},
        {"1 2; 7", 6, 0, "Sorting 3 names object 7 of a matrix of 6 objects - sorting not used\n"},
    };
    for (const auto& c : cases) {
        const AnthropacSorting sorting = readAnthropacSorting(c.sorting, c.highest);
        ASSERT_FALSE(sorting.ok()) << c.sorting;
        EXPECT_EQ(faultLine(sorting.fault, 3, c.line, c.highest), c.said) << c.sorting;
    }
}

TEST(AnthropacSortingTest, SortingEndsAtAnEmptyLine) {
    const struct {
        const char* gathered;
        bool ends;
    } cases[] = {
        {"", false},           {"\n", false},        {"\n\n", true},       {"1 2;\n", false}, {"1 2;\n\n", true},
        {"1 2;\n3\n\n", true}, {"1 2;\n \n", false}, {"1 2;\n;\n", false}, {"1\n\n\n", true}, {"1 2;\n3\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(twoNewlinesInARow(c.gathered), c.ends) << c.gathered;
}

struct FileRead {
    bool used;
    std::string said;
    std::string rows;
};

FileRead readFile(std::string text) {
    FileRead read;
    StringConsole io;
    std::FILE* file = fmemopen(&text[0], text.size(), "r");
    LineReader reader(file);
    HandleInput handler(io.out());
    std::unique_ptr<Matrix> m(handler.getMatrix());
    read.used = handler.getAnthropacMatrixFromFile(reader);
    std::fclose(file);
    read.said = io.printed();
    read.rows = matrixText(*m);
    return read;
}

TEST(AnthropacFileTest, RowsAsLongAsTheLargestObjectOfTheFile) {
    const FileRead read = readFile("\n\n1 2; 3\n\n1 4 5;\n3 2;\n6;\n\n\n\n5 1\n");
    EXPECT_TRUE(read.used);
    EXPECT_EQ(read.said, "");
    EXPECT_EQ(read.rows, "1 1 2 . . .\n1 2 2 1 1 3\n1 . . . 1 .\n");
}

TEST(AnthropacFileTest, EverySortingAtFaultIsNamedAndNothingIsMade) {
    // Lines 1-2 run two sortings together, line 6 names 0; the sorting of
    // line 4 is proper; the last names 2 twice on one line.
    const FileRead read = readFile("1 2; 3\n2 1 3\n\n1 2 3\n\n\n3 0\n\n2 1 2");
    EXPECT_FALSE(read.used);
    EXPECT_EQ(read.said,
              "Sorting 1 (line 1) names object 2 twice: sortings are separated by an empty line\n"
              "Sorting 3 (line 7) names object 0\n"
              "Sorting 4 (line 9) names object 2 twice\n");
    EXPECT_EQ(read.rows, "");
}

TEST(AnthropacTypedTest, SortingAtFaultIsRefusedAndTheOthersKept) {
    const struct {
        int objects;  // of the matrix added to; 0 for a new one
        std::string typed;
        std::string said;
        std::string rows;
    } cases[] = {
        {0, "1 2; 3\n1 1 2\n4 1\n\n0 2\n2 1\nq\n",
         "Sorting 2 names object 1 twice - sorting not used\n"
         "Sorting 4 names no object - sorting not used\n"
         "Sorting 5 names object 0 - sorting not used\n",
         "1 1 2 .\n1 . . 1\n1 1 . .\n"},
        {3, "3 1; 2\n1 2; 4\n2\n", "Sorting 2 names object 4 of a matrix of 3 objects - sorting not used\n",
         "1 2 1\n. 1 .\n"},
        {0, "q\n", "", ""},
    };
    for (const auto& c : cases) {
        StringConsole io(c.typed);
        HandleInput handler(io.out());
        handler.setObjectCount(c.objects);
        std::unique_ptr<Matrix> m(handler.getMatrix());
        handler.getAnthropacMatrixUserInput(io.console());
        std::string said = io.printed();
        // Only the lines between the prompts.
        const std::string prompt = said.substr(0, said.find("automatically converted to PDF files\n") + 37);
        for (std::size_t at; (at = said.find(prompt)) != std::string::npos;) said.erase(at, prompt.size());
        EXPECT_EQ(said, c.said) << c.typed;
        EXPECT_EQ(matrixText(*m), c.rows) << c.typed;
    }
}

}  // namespace
