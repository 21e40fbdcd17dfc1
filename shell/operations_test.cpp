#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "measures/test_matrices.h"
#include "shell/koruvex.h"
#include "tests/scratch_dir.h"
#include "tests/string_console.h"

namespace {

using testmatrices::Cells;
using testmatrices::cells;

// A shell whose registry starts with the given PDF matrices, run in a
// folder of its own so that the files it writes can be checked.
class OperationsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_m.entered());
        char buffer[4096];
        // Read after the folder is entered: the export messages name the current directory, and
        // here_m is what they are compared with.
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        here_m = buffer;
    }

    void add(const char* name, const std::vector<const char*>& rows) {
        std::string key(name);
        std::unique_ptr<Matrix> m(new Matrix(testmatrices::pdf(rows)));
        // The key goes in as given, so tests write it in lower case, the form in which prompt
        // names are looked up. A failed ASSERT here leaves only this helper, not the test.
        ASSERT_TRUE(shell_m.registry().insert(key, MatrixPointer(std::move(m))));
    }

    // What the lines print, one after the other.
    std::string type(const std::vector<const char*>& lines) {
        for (const char* line : lines) shell_m.handleLine(line);
        // printed() hands over only what came since its last call, so lines typed for set-up, with
        // the result dropped, do not show up in the next comparison.
        return io_m.printed();
    }

    MatrixPointer* entry(const char* name) {
        std::string key(name);
        return shell_m.registry().lookup(key);
    }

    bool fileExists(const char* name) { return access(name, F_OK) == 0; }

    // Declared before shell_m, which is built on its console: members are made in this order and
    // destroyed in reverse.
    StringConsole io_m;
    Koruvex shell_m{io_m.console()};
    WorkingScratchDir folder_m;
    std::string here_m;
};

TEST_F(OperationsTest, MeasuresMakeDerivedSets) {
    add("data", {"1 1 2 3 3", "1 1 1 2 2"});
    EXPECT_EQ(type({"data->m1", "Data->M3", "DATA->m2", "data->m4"}),
              "Generated Burton matrix set: data.m1\nGenerated Burton matrix set: data.m3\n"
              "Generated Burton matrix set: data.m2\nGenerated Burton matrix set: data.m4\n");
    for (int k = 1; k <= 4; ++k) {
        std::string name = "data.m" + std::to_string(k);
        MatrixPointer* set = entry(name.c_str());
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->which(), burtonMatrices_c);
        // One matrix for each of the two people; the cast below needs the descriptions of M1 to M4
        // to have the values 1 to 4.
        EXPECT_EQ(set->bmd()->getNumberOfMatrices(), 2);
        EXPECT_EQ(set->bmd()->getMatrix(1)->getDescription(), static_cast<MatrixDescription>(k));
    }
    EXPECT_EQ(shell_m.registry().getTotal(), 5u);
}

TEST_F(OperationsTest, TakenDerivedNameComputesNothing) {
    add("data", {"1 2"});
    type({"data->m1"});
    BurtonMatrixData* first = entry("data.m1")->bmd();
    EXPECT_EQ(type({"data->m1"}), "Matrix 'data.m1' already exists - remove it first to make it again\n");
    EXPECT_EQ(entry("data.m1")->bmd(), first);
    EXPECT_EQ(shell_m.registry().getTotal(), 2u);

    type({"data.m1->sum"});
    Matrix* aggregate = entry("data.m1.agg")->matrix();
    EXPECT_EQ(type({"data.m1->sum"}), "Matrix 'data.m1.agg' already exists - remove it first to make it again\n");
    EXPECT_EQ(entry("data.m1.agg")->matrix(), aggregate);
    EXPECT_EQ(shell_m.registry().getTotal(), 3u);
}

TEST_F(OperationsTest, MeasureRefusalsInOrder) {
    add("set", {"1 2"});
    type({"set->m1"});
    add("ragged", {"1 2 1", "1 2", "nan 1 1"});
    add("toolarge", {"1 2 4", "-1 1 1"});
    add("negative", {"1 1 1", "2 -1 1", "nan 1 1"});
    add("negative.m2", {"1"});
    add("notanumber", {"1 1 1", "1 nan -1"});
    EXPECT_EQ(type({"set.m1->m2", "ragged->m1", "toolarge->m2", "negative->m2", "negative->m4", "negative->m1",
                    "notanumber->m1", "notanumber->m3"}),
              "Matrix 'set.m1' is already a set of burton co-occurrences\n"
              "Matrix 'ragged' is not in PDF format\n"
              "Matrix 'toolarge' is not in PDF format\n"
              "Matrix 'negative' has a category value at row 2, column 2 that cannot be used by measure M2\n"
              "Matrix 'negative' has a category value at row 2, column 2 that cannot be used by measure M4\n"
              "Generated Burton matrix set: negative.m1\n"
              "Generated Burton matrix set: notanumber.m1\n"
              "Matrix 'notanumber' has a category value at row 2, column 3 that cannot be used by measure M3\n");
    EXPECT_EQ(shell_m.registry().getTotal(), 9u);
    // -1 has no slot under M2 to M4 but M1 only compares values.
    add("minusone", {"1 -1 1"});
    EXPECT_EQ(type({"minusone->m1"}), "Generated Burton matrix set: minusone.m1\n");
}

TEST_F(OperationsTest, SumRefusalsInOrder) {
    add("data", {"1 2"});
    add("empty", {});
    type({"empty->m2"});
    // The name the sum would take is made in advance, so the message shows that an empty set is
    // refused before the name is looked at.
    add("empty.m2.agg", {"1"});
    EXPECT_EQ(type({"data->sum", "empty.m2->sum"}),
              "Matrix 'data' is not a set of burton matrices so cannot aggregate them\n"
              "Matrix 'empty.m2' holds no matrices so cannot aggregate them\n");
    EXPECT_EQ(shell_m.registry().getTotal(), 4u);
}

TEST_F(OperationsTest, SumMakesAggregate) {
    add("data", {"1 1 2 3 3", "1 1 1 2 2"});
    EXPECT_EQ(type({"data->m2", "data.m2->sum"}),
              "Generated Burton matrix set: data.m2\nAggregated 'data.m2' into matrix 'data.m2.agg'\n");
    MatrixPointer* aggregate = entry("data.m2.agg");
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->which(), matrix_c);
    EXPECT_TRUE(aggregate->matrix()->isAggregated());
    EXPECT_EQ(aggregate->matrix()->getNumberOfAggregations(), 2);
    // Row 3 under M2, where two objects in one pile score the size of the pile: person 1 has
    // object 3 alone (1), person 2 has it with objects 1 and 2 (3). So it scores 0 + 3 = 3 with
    // each of those, 1 + 3 = 4 with itself and 0 with the rest.
    EXPECT_EQ(cells(*aggregate->matrix())[2], (std::vector<double>{3, 3, 4, 0, 0}));
    // Derived entries are independent of their source.
    type({"remove data.m2", "remove data"});
    EXPECT_EQ(cells(*entry("data.m2.agg")->matrix())[2], (std::vector<double>{3, 3, 4, 0, 0}));
}

TEST_F(OperationsTest, Dissimilarities) {
    add("data", {"1 1 2 3 3", "1 1 1 2 2"});
    add("square", {"1 2", "2 1"});
    type({"data->m1", "data.m1->sum"});
    EXPECT_EQ(type({"data.m1->dissim", "data->dissim", "data.m1.agg->dissim", "square->dissim"}),
              "'data.m1' is a set of burton matrices - you need a single matrix to apply\n"
              "the dissimilarity operation, which inverts a proximity matrix\n"
              "'data' is not a square matrix. To apply the dissimilarity operation to\n"
              "the matrix, it must be square and have been aggregated from burton\nmatrices\n"
              "The proximity matrix 'data.m1.agg' has been converted to a dissimilarity matrix\n"
              "The proximity matrix 'square' has been converted to a dissimilarity matrix\n");
    // Cells are taken from the largest, 2: the row was 1 1 2 0 0 and becomes 1 1 0 2 2. The second
    // conversion below takes them from 2 again and restores it.
    EXPECT_EQ(cells(*entry("data.m1.agg")->matrix())[2], (std::vector<double>{1, 1, 0, 2, 2}));
    EXPECT_EQ(cells(*entry("square")->matrix()), (Cells{{1, 0}, {0, 1}}));
    type({"data.m1.agg->dissim"});
    EXPECT_EQ(cells(*entry("data.m1.agg")->matrix())[2], (std::vector<double>{1, 1, 2, 0, 0}));
}

TEST_F(OperationsTest, ArithmeticOnSingleMatricesOnly) {
    add("data", {"1 2"});
    type({"data->m1"});
    const char* refusal = "You can only add values to single matrices, not whole\nburton matric sets\n";
    EXPECT_EQ(type({"data.m1 + 1", "data.m1 / 2"}), std::string(refusal) + refusal);
    EXPECT_EQ(type({"data + 1", "data / 4"}), "");
    // Both lines changed data itself: (1 + 1) / 4 = 0.5 and (2 + 1) / 4 = 0.75.
    EXPECT_EQ(cells(*entry("data")->matrix()), (Cells{{0.5, 0.75}}));
}

// What one export format is expected to print and write: the word typed, the file's extension, the
// refusals in the order they are provoked, and the start of the success text.
struct ExportWords {
    const char* operation;
    const char* extension;
    const char* set;
    const char* notSquare;
    const char* notAggregated;
    const char* saved;
};

TEST_F(OperationsTest, ExportsRefuseSetsAndWriteAggregates) {
    const ExportWords words[] = {
        {"hcs", ".hcs",
         "'data.m1' is a set a burton matrices - you can only generate a HICLUS file\n"
         "if the matrix is a single matrix and is square\n",
         "Matrix 'data' is not square - cannot generate HCS file\n",
         "Matrix 'square' is not an aggregation of burton matrices no HCS file made\n",
         "Matrix 'data.m1.agg' has been saved to HICLUS file: data.m1.agg.hcs\n"},
        {"mini", ".mini",
         "'data.m1' is a set a burton matrices - you can only generate a MINISSA file\n"
         "if the matrix is a single matrix and is square\n",
         "Matrix 'data' is not square - cannot generate MINISSA file\n",
         "Matrix 'square' is not an aggregation of burton matrices no MINISSA file made\n",
         "Matrix 'data.m1.agg' has been saved to MINISSA file: data.m1.agg.mini\n\n"},
        {"spss", ".spss",
         "'data.m1' is a set a burton matrices - you can only generate an SPSS file\n"
         "if the matrix is a single matrix and is square\n",
         "Matrix 'data' is not square - cannot generate SPSS file\n",
         "Matrix 'square' is not an aggregation of burton matrices no SPSS file made\n",
         "Matrix 'data.m1.agg' has been saved to SPSS file: data.m1.agg.spss\n"},
    };
    add("data", {"1 1 2", "1 2 2"});
    add("square", {"1 2", "2 1"});
    type({"data->m1", "data.m1->sum"});
    for (const ExportWords& w : words) {
        std::string op = std::string("->") + w.operation;
        // data.m1 is a set, data is 2 by 3, and square was never aggregated, so each entry meets a
        // different refusal. The joined strings live until type() has returned, so their c_str()
        // pointers hold.
        EXPECT_EQ(type({("data.m1" + op).c_str(), ("data" + op).c_str(), ("square" + op).c_str()}),
                  std::string(w.set) + w.notSquare + w.notAggregated);
        for (const char* name : {"data.m1", "data", "square"})
            EXPECT_FALSE(fileExists((std::string(name) + w.extension).c_str()));
        EXPECT_EQ(type({("data.m1.agg" + op).c_str()}),
                  std::string(w.saved) + "You will find it in this directory: " + here_m +
                      "\n*** PLEASE NOTE THAT DISK FILES DO NOT SHOW UP IN MEMORY LISTINGS ***\n"
                      "If you want to see what disk files you have, try 'dos dir/p/w'\n");
        EXPECT_TRUE(fileExists((std::string("data.m1.agg") + w.extension).c_str()));
    }
}

// Every cell is checked, in reading order, not only those below the
// diagonal that the analyses read; the clustering reads a NaN as a pair
// without a value and names the infinity.
TEST_F(OperationsTest, AnalysesNameTheFirstCellThatIsNotAFiniteNumber) {
    std::unique_ptr<Matrix> m(new testmatrices::CellMatrix({"0 1 2", "1 0 3", "2 3 0"}, true));
    auto setCell = [&](int row, int column, double value) {
        int c = 1;
        for (RowIterator it(*m->getRow(row)); it.more(); it.next(), ++c)
            if (c == column) it.current()->value_m = value;
    };
    setCell(3, 1, HUGE_VAL);
    setCell(2, 3, std::nan(""));
    std::string key("odd");
    ASSERT_TRUE(shell_m.registry().insert(key, MatrixPointer(std::move(m))));
    // A scaling leaves a NaN out as a pair without a value.
    EXPECT_EQ(type({"odd->scale", "odd->cluster"}),
              "Matrix 'odd' has a value at row 3, column 1 that is not a finite number - cannot scale it\n"
              "Matrix 'odd' has a value at row 3, column 1 that is not a finite number - cannot cluster it\n");
    for (const char* file : {"odd.scale.csv", "odd.scale.svg", "odd.cluster.csv", "odd.cluster.svg"})
        EXPECT_FALSE(fileExists(file));
}

}  // namespace

namespace {

// What show prints for m without its names.
std::string shownWithoutNames(const Matrix& m) {
    Matrix plain(m);
    plain.setNames(Names());
    StringConsole io;
    plain.show(3, io.out());
    return io.printed();
}

// A named PDF matrix keeps its names through the measures, the sum, the
// conversion, the arithmetic and typed replications; show lists them and a
// saved file stays numbers only.
TEST(NamesTest, TravelFromTheSortingsToTheAggregateAndShow) {
    WorkingScratchDir folder;
    ASSERT_TRUE(folder.entered());

    // Answers waiting for the input line below, which adds the sorting 3 3 1 to study.
    StringConsole io("1\n3\nstudy\n3 3 1\nq\n");
    Koruvex shell(io.console());
    // The last e is a literal of its own, since a hex escape would otherwise take it in as one
    // more digit.
    const std::vector<std::string> objects = {
        "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
        "e",
        "tea, hot", "coffee"};
    {
        std::unique_ptr<Matrix> study(new Matrix(testmatrices::pdf({"1 1 2", "1 2 2"})));
        study->setNames(Names{objects, {"ann", "bob"}});
        std::string key("study");
        ASSERT_TRUE(shell.registry().insert(key, MatrixPointer(std::move(study))));
    }
    // The order matters: the sum needs the set, the later lines need the aggregate, and input
    // comes last, after both were made from two people.
    for (const char* line :
         {"study->m1", "study.m1->sum", "study.m1.agg->dissim", "study.m1.agg + 1", "study.m1.agg / -2", "input"})
        shell.handleLine(line);
    io.printed();
    auto entry = [&](const char* name) {
        std::string key(name);
        return shell.registry().lookup(key);
    };
    ASSERT_TRUE(entry("study.m1") && entry("study.m1.agg"));

    const Names& setNames = entry("study.m1")->bmd()->names();
    EXPECT_EQ(setNames.objects, objects);
    EXPECT_EQ(setNames.people, (std::vector<std::string>{"ann", "bob"}));
    const Matrix& aggregate = *entry("study.m1.agg")->matrix();
    EXPECT_EQ(aggregate.names().objects, objects);
    // The sum runs over the people, so the aggregate has rows and columns for objects only.
    EXPECT_TRUE(aggregate.names().people.empty());
    // The replication typed on is person 3, named by its number.
    const Matrix& study = *entry("study")->matrix();
    EXPECT_EQ(study.names().people, (std::vector<std::string>{"ann", "bob", "3"}));

    const std::string objectLines = "Objects:\n  1 " + objects[0] + "\n  2 tea, hot\n  3 coffee\n";
    shell.handleLine("show study.m1.agg");
    EXPECT_EQ(io.printed(), shownWithoutNames(aggregate) + objectLines);
    shell.handleLine("show study");
    EXPECT_EQ(io.printed(), shownWithoutNames(study) + objectLines);
    shell.handleLine("show study.m1");
    const std::string set = io.printed();
    EXPECT_EQ(set.substr(0, 6), "3 X 3\n");
    EXPECT_EQ(set.substr(set.size() - objectLines.size()), objectLines);
    // find gives the first place of the heading, so the list appears once, after all the matrices
    // of the set.
    EXPECT_EQ(set.find("Objects:"), set.size() - objectLines.size());

    shell.handleLine("study->save");
    EXPECT_EQ(folder.read("study"), "1 1 2 \n1 2 2 \n3 3 1 \n");
}

}  // namespace
