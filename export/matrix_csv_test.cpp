#include "export/matrix_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/output_file.h"
#include "input/table/table.h"
#include "tests/scratch_dir.h"

namespace {

// The file's bytes as written, and the table open reads from them.
struct Written {
    std::string bytes;
    TableRead read;
};

Written writtenAndRead(const std::function<void(OutputFile&)>& body) {
    ScratchDir dir;
    const std::string file = dir.file("m.matrix.csv");
    EXPECT_TRUE(OutputFile::write(file.c_str(), body));
    return {dir.read("m.matrix.csv"), readTable(file)};
}

// Every cell the same double to the bit, or both without a value.
bool sameCells(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!(std::isnan(a[k]) && std::isnan(b[k])) && std::memcmp(&a[k], &b[k], sizeof(double)) != 0) return false;
    return true;
}

TEST(MatrixCsv, ASquareTableIsWrittenAsASpreadsheetReadsIt) {
    const SquareTable table{
        3, {4, 0.5, std::nan(""), 0.5, 4, 1, std::nan(""), 1, 4}, true, {"Crème", "a, \"b\"", "=1+1"}};
    const Written w = writtenAndRead([&](OutputFile& file) { writeSquareCsv(file, table); });
    EXPECT_EQ(w.bytes,
              "\xEF\xBB\xBF,Crème,\"a, \"\"b\"\"\",'=1+1\r\n"
              "Crème,4,0.5,\r\n"
              "\"a, \"\"b\"\"\",0.5,4,1\r\n"
              "'=1+1,,1,4\r\n");
    // Unnamed objects go by their numbers.
    const SquareTable unnamed{2, {0, 1.5, 1.5, 0}, false, {}};
    EXPECT_EQ(writtenAndRead([&](OutputFile& file) { writeSquareCsv(file, unnamed); }).bytes,
              "\xEF\xBB\xBF,1,2\r\n1,0,1.5\r\n2,1.5,0\r\n");
}

// open reads the file back as the same table: names, every cell to the
// bit (a pair without a value as one), and which way it reads.
TEST(MatrixCsv, OpenReadsASquareTableBackBitForBit) {
    const double tiny = std::numeric_limits<double>::denorm_min(), none = std::nan("");
    const std::vector<std::string> names = {"Crème brûlée", "Tea; \"green\"", "Salt, flakes", "1"};
    const SquareTable proximities{
        4, {40, 1.0 / 3, 0.1, 2e300, 1.0 / 3, 40, tiny, none, 0.1, tiny, 40, -0.0, 2e300, none, -0.0, 40}, true, names};
    SquareTable dissimilarities = proximities;
    std::vector<double> cells = proximities.cells;
    for (int k = 0; k < 4; ++k) cells[k * 5] = 0;
    dissimilarities.cells = cells;
    dissimilarities.proximity = false;
    for (const SquareTable* table : {&proximities, static_cast<const SquareTable*>(&dissimilarities)}) {
        const Written w = writtenAndRead([&](OutputFile& file) { writeSquareCsv(file, *table); });
        ASSERT_TRUE(w.read.ok()) << w.read.refusal.message();
        ASSERT_EQ(w.read.layout, TableRead::Layout::square);
        EXPECT_EQ(w.read.square.names, table->names);
        EXPECT_TRUE(sameCells(w.read.square.cells, table->cells));
        EXPECT_EQ(w.read.square.proximity, table->proximity);
        EXPECT_TRUE(squareCsvKeepsReading(*table));
    }
}

// The reading travels in the diagonal: where it does not tell it, the
// caller is told.
TEST(MatrixCsv, TheDiagonalTellsTheReading) {
    const double none = std::nan("");
    const struct {
        std::vector<double> diagonal;
        bool proximity, kept;
    } cases[] = {
        {{3, 3}, true, true},   {{0, 0}, false, true},    {{0, 0}, true, false},
        {{0, 2}, false, false}, {{none, 0}, false, true}, {{none, none}, true, false},
    };
    for (const auto& c : cases) {
        const SquareTable table{2, {c.diagonal[0], 1, 1, c.diagonal[1]}, c.proximity, {}};
        EXPECT_EQ(squareCsvKeepsReading(table), c.kept) << c.diagonal[0] << " " << c.diagonal[1] << " " << c.proximity;
    }
}

// People run down, objects across; open reads them back as the same
// sortings, by name or, where the study names nobody, as "person k" even
// when there are as many people as objects (numbers would repeat the
// objects' and read as a square table).
TEST(MatrixCsv, OpenReadsTheSortingsBack) {
    SortingTable named;
    named.people = 3;
    named.objects = 4;
    named.cells = {1, 1, 2, 3, 1, 2, 2, 1, 1, 1, 1, 2};
    named.names.objects = {"Apple", "Pear, ripe", "Leek", "Kale"};
    named.names.people = {"ann", "bob", "=cy"};
    SortingTable unnamed = named;
    unnamed.objects = 3;
    unnamed.cells = {1, 2, 2, 1, 1, 2, 1, 2, 3};
    unnamed.names = Names();
    const Written n = writtenAndRead([&](OutputFile& file) { writeSortingsCsv(file, named); });
    EXPECT_EQ(n.bytes,
              "\xEF\xBB\xBFperson,Apple,\"Pear, ripe\",Leek,Kale\r\n"
              "ann,1,1,2,3\r\nbob,1,2,2,1\r\n'=cy,1,1,1,2\r\n");
    const Written u = writtenAndRead([&](OutputFile& file) { writeSortingsCsv(file, unnamed); });
    EXPECT_EQ(u.bytes, "\xEF\xBB\xBFperson,1,2,3\r\nperson 1,1,2,2\r\nperson 2,1,1,2\r\nperson 3,1,2,3\r\n");
    for (const Written* w : {&n, &u}) {
        const SortingTable& table = w == &n ? named : unnamed;
        ASSERT_TRUE(w->read.ok()) << w->read.refusal.message();
        ASSERT_EQ(w->read.layout, TableRead::Layout::peopleDown);
        const Matrix& m = *w->read.pdf;
        EXPECT_TRUE(sameCells(m.cells(), table.cells));
        EXPECT_EQ(m.getDimentions().rows, table.people);
        const NameList numbers{"1", "2", "3"};
        EXPECT_EQ(m.names().objects, w == &n ? table.names.objects : numbers);
    }
    EXPECT_EQ(n.read.pdf->names().people, (std::vector<std::string>{"ann", "bob", "'=cy"}));
    EXPECT_EQ(u.read.pdf->names().people, (std::vector<std::string>{"person 1", "person 2", "person 3"}));
}

// An object a person did not sort is an empty cell, and reads back as one
// not sorted.
TEST(MatrixCsv, AnObjectNotSortedIsAnEmptyCell) {
    SortingTable table;
    table.people = 2;
    table.objects = 3;
    table.cells = {1, std::nan(""), 2, 1, 1, 1};
    const Written w = writtenAndRead([&](OutputFile& file) { writeSortingsCsv(file, table); });
    EXPECT_EQ(w.bytes, "\xEF\xBB\xBFperson,1,2,3\r\nperson 1,1,,2\r\nperson 2,1,1,1\r\n");
    ASSERT_TRUE(w.read.ok()) << w.read.refusal.message();
    EXPECT_TRUE(sameCells(w.read.pdf->cells(), table.cells));
}

}  // namespace
