#include "analysis/workbook/workbook.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/stability/stability.h"
#include "analysis/workbook/people_table.h"
#include "analysis/workbook/workbook_xlsx.h"
#include "base/interruption.h"
#include "base/output_file_temporary.h"
#include "tests/scratch_dir.h"

namespace {

const double notSorted_c = std::nan("");

SortingTable tableOf(const std::vector<std::vector<double>>& rows, std::vector<std::string> objects = {},
                     std::vector<std::string> people = {}) {
    SortingTable t;
    t.people = static_cast<int>(rows.size());
    t.objects = static_cast<int>(rows[0].size());
    for (const std::vector<double>& row : rows)
        for (double v : row) t.cells.push_back(v);
    t.names.objects = std::move(objects);
    t.names.people = std::move(people);
    return t;
}

std::vector<std::string> sheetNames(const Workbook& book) {
    std::vector<std::string> names;
    for (const Sheet& sheet : book.sheets) names.push_back(sheet.name);
    return names;
}

const Sheet& sheetCalled(const Workbook& book, const std::string& name) {
    for (const Sheet& sheet : book.sheets)
        if (sheet.name == name) return sheet;
    static const Sheet none;
    ADD_FAILURE() << "no sheet " << name;
    return none;
}

double number(const CsvCell& cell) {
    EXPECT_TRUE(cell.number) << cell.text;
    return cell.text.empty() ? notSorted_c : std::strtod(cell.text.c_str(), nullptr);
}

const std::vector<std::vector<double>> fourPeople_c = {
    {1, 1, 2, 2, 3}, {1, 1, 1, 2, 2}, {1, 2, 2, 3, 3}, {1, 1, 2, 2, 2}};

TEST(WorkbookTest, CountsAndSimilarityHoldEveryPairOverThePeopleWhoSortedBoth) {
    // Objects 0 and 4 are never sorted by the same person; the others by
    // two to four people.
    std::vector<std::vector<double>> rows = fourPeople_c;
    rows[0][4] = rows[1][4] = notSorted_c;
    rows[2][0] = rows[3][0] = notSorted_c;
    rows[3][2] = notSorted_c;
    const SortingTable t = tableOf(rows, {"A", "B", "C", "D", "E"});
    const Workbook book = workbookOfSortings(t, PileLabels(), 2);
    const Sheet& counts = sheetCalled(book, "Counts");
    const Sheet& similarity = sheetCalled(book, "Similarity");
    ASSERT_EQ(counts.rows, 10u);
    ASSERT_EQ(similarity.rows, 5u);
    EXPECT_EQ(similarity.header, (std::vector<std::string>{"", "A", "B", "C", "D", "E"}));
    std::size_t k = 0;
    for (int a = 0; a < 5; ++a) {
        const std::vector<CsvCell> simRow = similarity.row(static_cast<std::size_t>(a));
        EXPECT_EQ(simRow[0].text, std::string(1, static_cast<char>('A' + a)));
        EXPECT_FALSE(simRow[0].number);
        EXPECT_EQ(number(simRow[static_cast<std::size_t>(a) + 1]), 100);
        for (int b = a + 1; b < 5; ++b, ++k) {
            int sorted = 0, together = 0;
            for (const std::vector<double>& row : rows)
                if (!std::isnan(row[a]) && !std::isnan(row[b])) {
                    ++sorted;
                    together += row[a] == row[b];
                }
            const std::vector<CsvCell> row = counts.row(k);
            ASSERT_EQ(row.size(), 6u);
            EXPECT_EQ(number(row[0]), a + 1);
            EXPECT_EQ(row[1].text, simRow[0].text);
            EXPECT_EQ(number(row[2]), b + 1);
            EXPECT_EQ(number(row[4]), together) << a << "," << b;
            EXPECT_EQ(number(row[5]), sorted) << a << "," << b;
            const double percent = number(simRow[static_cast<std::size_t>(b) + 1]);
            if (sorted == 0)
                EXPECT_TRUE(std::isnan(percent));
            else
                EXPECT_EQ(percent, 100.0 * together / sorted);
            const CsvCell mirror = similarity.row(static_cast<std::size_t>(b))[static_cast<std::size_t>(a) + 1];
            EXPECT_EQ(mirror.text, simRow[static_cast<std::size_t>(b) + 1].text) << "symmetric";
        }
    }
    // A row asked for on its own is the same pair.
    EXPECT_EQ(number(counts.row(7)[0]), 3);
    EXPECT_EQ(number(counts.row(7)[2]), 4);
}

TEST(WorkbookTest, SheetsThatDoNotApplyAreLeftOutAndThoseThatCannotBeMadeSaySo) {
    const SortingTable t = tableOf(fourPeople_c);
    EXPECT_EQ(sheetNames(workbookOfSortings(t, PileLabels(), 2)),
              (std::vector<std::string>{"Similarity", "Counts", "Groups", "Cards", "People"}));

    PileLabelTable labels;
    labels.texts = {"fruit"};
    labels.people = {{{0, 0}}};
    EXPECT_EQ(sheetNames(workbookOfSortings(t, PileLabels(labels), 2)),
              (std::vector<std::string>{"Similarity", "Counts", "Groups", "Pile names", "Cards", "People"}));

    // Two people left once those with one pile are left out.
    const SortingTable fewer = tableOf({{1, 1, 2, 2, 3}, {1, 1, 1, 1, 1}, {1, 2, 2, 3, 3}, {1, 1, 1, 1, 1}});
    const Workbook few = workbookOfSortings(fewer, PileLabels(), 2);
    const Sheet& people = sheetCalled(few, "People");
    EXPECT_EQ(people.rows, 0u);
    EXPECT_NE(people.note.find("Only 2 people are left"), std::string::npos) << people.note;

    const Workbook two = workbookOfSortings(tableOf({{1, 1, 2, 2, 3}, {1, 2, 2, 3, 3}}), PileLabels(), 2);
    EXPECT_EQ(sheetCalled(two, "Cards").note, "The study has 2 people: the stability of the groups needs at least 3");

    SquareTable square;
    square.objects = 3;
    square.cells = {0, 1, 2, 1, 0, 3, 2, 3, 0};
    EXPECT_EQ(sheetNames(workbookOfTable(square, 0)), (std::vector<std::string>{"Similarity", "Groups"}));
}

// The sheet's cells as the lines of a CSV file.
std::string csvOfSheet(const Sheet& sheet) {
    CsvTable table;
    table.header = sheet.header;
    for (std::size_t k = 0; k < sheet.rows; ++k) table.rows.push_back(sheet.row(k));
    return csvText(table);
}

TEST(WorkbookTest, TheCardsSheetHoldsTheStabilityFilesCells) {
    // A name a spreadsheet would take for a formula stays text.
    const SortingTable t = tableOf(fourPeople_c, {"=A", "B", "C", "D", "E"});
    const Workbook book = workbookOfSortings(t, PileLabels(), 3);
    const Sheet& cards = sheetCalled(book, "Cards");
    EXPECT_EQ(csvOfSheet(cards), cardsCsv(stabilityOf(t, 1)));
    ASSERT_EQ(cards.rows, 5u);
    const std::vector<CsvCell> first = cards.row(0);
    EXPECT_FALSE(first[1].number);
    EXPECT_EQ(first[1].text, "=A");
    for (std::size_t c : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) EXPECT_TRUE(first[c].number) << c;
}

TEST(WorkbookTest, AnAggregateReadsAsTheHeatMapReadsIt) {
    struct Case {
        const char* what;
        bool proximity;
        int people;
        bool percent;
        double low, high, firstPair;  // the scale and the cell of objects 1 and 2
    } cases[] = {
        {"an M1 sum: percentages of the people", true, 4, true, 0, 100, 25},
        {"proximities of no count", true, 0, false, 1, 3, 1},
        {"dissimilarities: the least alike the largest", false, 0, false, 3, 1, 1},
        {"an M1 sum read as dissimilarities", false, 4, false, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SquareTable square;
        square.objects = 3;
        square.proximity = c.proximity;
        square.cells = {4, 1, 2, 1, 4, 3, 2, 3, 4};
        const Sheet sheet = workbookOfTable(square, c.people).sheets[0];
        EXPECT_EQ(sheet.scale.percent, c.percent) << c.what;
        EXPECT_EQ(sheet.scale.low, c.low) << c.what;
        EXPECT_EQ(sheet.scale.high, c.high) << c.what;
        EXPECT_EQ(number(sheet.row(0)[2]), c.firstPair) << c.what;
        EXPECT_EQ(sheet.row(0)[0].text, "1") << c.what;
    }
    // An object nobody sorted has no value even on the diagonal: the rest
    // are still counts of the people.
    const double m = notSorted_c;
    SquareTable unsorted{4, {4, 1, 3, m, 1, 4, 2, m, 3, 2, 4, m, m, m, m, m}, true, {}};
    const Sheet sheet = workbookOfTable(unsorted, 4).sheets[0];
    EXPECT_TRUE(sheet.scale.percent);
    EXPECT_EQ(number(sheet.row(0)[2]), 25);
    EXPECT_EQ(sheet.row(3)[4].text, "");
}

TEST(WorkbookTest, PeopleKeepTheirNamesAndTheFileItsNumbers) {
    // A name the file cannot tell from one that got an apostrophe.
    const SortingTable t =
        tableOf({{1, 1, 2, 2}, {1, 2, 2, 1}, {1, 1, 1, 2}, {1, 1, 1, 1}}, {}, {"'=x", "=x", "Ann, the first", "Bob"});
    const ConsensusResult result = consensus(t);
    const CsvTable table = peopleTable(result);
    EXPECT_EQ(table.header, (std::vector<std::string>{"person", "label", "piles", "sorted", "mean_ari", "competence"}));
    ASSERT_EQ(table.rows.size(), 4u);
    const char* names[] = {"'=x", "=x", "Ann, the first", "Bob"};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(table.rows[r][1].text, names[r]);
        EXPECT_FALSE(table.rows[r][1].number);
        for (std::size_t c : {0u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(table.rows[r][c].number) << r << "," << c;
    }
    // Bob, with one pile, is left out: no agreement, no competence.
    EXPECT_EQ(table.rows[3][4].text, "");
    const std::string csv = peopleCsv(result);
    const std::string second = csv.substr(csv.find("\n2,") + 1);
    EXPECT_EQ(second.substr(0, second.find('\n')),
              "2,'=x,2," + table.rows[1][3].text + "," + table.rows[1][4].text + "," + table.rows[1][5].text);
}

TEST(WorkbookXlsxTest, TheFileIsMadeAsBytesAndLeavesNothingBehind) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const Workbook book = workbookOfSortings(tableOf(fourPeople_c), PileLabels(), 2);
    const XlsxBytes made = xlsxOf(book, dir.file("study.xlsx"));
    EXPECT_EQ(made.error, 0);
    EXPECT_EQ(made.bytes.substr(0, 2), "PK");
    EXPECT_EQ(xlsxOf(book, dir.file("study.xlsx")).bytes, made.bytes) << "the same bytes again";
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));
    // Where the system makes no unnamed file, the named one goes too.
    OutputFileTemporary::useNamedTemporaries(true);
    EXPECT_EQ(xlsxOf(book, dir.file("study.xlsx")).bytes, made.bytes);
    OutputFileTemporary::useNamedTemporaries(false);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));
    const XlsxBytes nowhere = xlsxOf(book, dir.file("no/such/folder/study.xlsx"));
    EXPECT_EQ(nowhere.error, ENOENT);
    EXPECT_TRUE(nowhere.bytes.empty());
    // Ctrl-C while the rows are written: no bytes, and still nothing left.
    interrupt();
    const XlsxBytes stopped = xlsxOf(book, dir.file("study.xlsx"));
    clearInterruption();
    EXPECT_EQ(stopped.error, EINTR);
    EXPECT_TRUE(stopped.bytes.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));
}

}  // namespace
