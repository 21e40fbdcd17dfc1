#include "shell/product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "measures/burton_matrix_data.h"
#include "measures/test_matrices.h"
#include "shell/koruvex.h"
#include "shell/verbs.h"
#include "tests/scratch_dir.h"
#include "tests/string_console.h"

namespace {

class ProductTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_m.entered());
        add("pdf", new Matrix(testmatrices::pdf({"1 1 2", "1 2 2"})));
        add("ragged", new Matrix(testmatrices::pdf({"1 1 2", "1 2"})));
        add("square", new Matrix(testmatrices::pdf({"1 2", "2 1"})));
        add("nan", new Matrix(testmatrices::pdf({"1 1 2", "1 nan 2"})));
        add("shared", new Matrix(testmatrices::pdf({"1 1 2 2 3 3 3", "1 1 2 2 nan nan nan", "nan nan 1 1 2 2 3"})));
        add("wide", new testmatrices::CellMatrix({"0 1 2", "1 0 3"}, true));
        auto* odd = new testmatrices::CellMatrix({"0 1", "1 0"}, true);
        RowIterator(*odd->getRow(2)).addToElement(1, std::nan(""));
        add("odd", odd);
        add("flat", new testmatrices::CellMatrix({"0 2 2", "2 0 2", "2 2 0"}, true));
        std::string set("set");
        ASSERT_TRUE(shell_m.registry().insert(set, MatrixPointer(std::make_unique<BurtonMatrixData>())));
    }

    void add(const char* name, Matrix* m) {
        std::string key(name);
        ASSERT_TRUE(shell_m.registry().insert(key, MatrixPointer(std::unique_ptr<Matrix>(m))));
    }

    std::string type(const std::string& line) {
        shell_m.handleLine(line);
        return io_m.printed();
    }

    WorkingScratchDir folder_m;
    StringConsole io_m;
    Koruvex shell_m{io_m.console()};
};

// Each family of products words each of its refusals for itself.
TEST_F(ProductTest, EveryRefusalNamesTheProduct) {
    const struct {
        const char* line;
        const char* printed;
    } cases[] = {
        {"set->mini",
         "'set' is a set a burton matrices - you can only generate a MINISSA file\n"
         "if the matrix is a single matrix and is square\n"},
        {"set->hcs",
         "'set' is a set a burton matrices - you can only generate a HICLUS file\n"
         "if the matrix is a single matrix and is square\n"},
        {"set->spss",
         "'set' is a set a burton matrices - you can only generate an SPSS file\n"
         "if the matrix is a single matrix and is square\n"},
        {"pdf->mini", "Matrix 'pdf' is not square - cannot generate MINISSA file\n"},
        {"square->hcs", "Matrix 'square' is not an aggregation of burton matrices no HCS file made\n"},
        {"set->scale", "'set' is a set of burton matrices - sum it first to scale it\n"},
        {"pdf->cluster", "Matrix 'pdf' is not square - cannot cluster it\n"},
        {"square->heatmap", "Matrix 'square' is not an aggregation of burton matrices - cannot draw its heat map\n"},
        {"odd->heatmap", "Matrix 'odd' has all its off-diagonal cells equal - cannot draw its heat map\n"},
        {"odd->cluster", "Matrix 'odd' has all its off-diagonal cells equal - cannot cluster it\n"},
        {"odd->scale", "Matrix 'odd' has no chain of pairs with a value from object 1 to object 2 - cannot scale it\n"},
        {"flat->heatmap", "Matrix 'flat' has all its off-diagonal cells equal - cannot draw its heat map\n"},
        {"set->csv", "'set' is a set of burton matrices - sum it first to write it as a CSV table\n"},
        {"wide->csv", "Matrix 'wide' is not square - cannot write it as a CSV table\n"},
        {"ragged->csv", "Matrix 'ragged' is not in PDF format\n"},
        {"set->consensus", "'set' is a set of burton matrices - a consensus needs the sortings of a PDF matrix\n"},
        {"wide->consensus", "Matrix 'wide' is an aggregate - a consensus needs the sortings of a PDF matrix\n"},
        {"ragged->consensus", "Matrix 'ragged' is not in PDF format\n"},
        // An object not sorted passes: the second person sorted two objects, each alone.
        {"nan->consensus",
         "Matrix 'nan' has 1 people left once those who put every object in one pile or every object alone\n"
         "are left out - a consensus needs at least 3\n"},
        {"square->consensus", "Matrix 'square' has 2 objects - a consensus needs at least 3\n"},
        {"shared->consensus",
         "Matrix 'shared': people 2 and 3 have 2 objects sorted in common - a consensus needs at least 3\n"},
        {"pdf->consensus",
         "Matrix 'pdf' has 2 people left once those who put every object in one pile or every object alone\n"
         "are left out - a consensus needs at least 3\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(type(c.line), c.printed) << c.line;
}

// A scaling leaves out the pairs without a value (NaN) and says how many;
// an infinity is still refused, and so are objects no pairs join.
TEST_F(ProductTest, ScaleLeavesOutPairsWithoutAValue) {
    auto withCells = [&](const char* name, std::vector<std::pair<int, int>> cells, double value) {
        auto* m = new testmatrices::CellMatrix({"0 1 2 3", "1 0 4 5", "2 4 0 6", "3 5 6 0"}, true);
        for (const auto& cell : cells) RowIterator(*m->getRow(cell.first)).addToElement(cell.second, value);
        add(name, m);
    };
    const double none = std::nan("");
    withCells("gaps", {{3, 1}, {1, 3}}, none);
    withCells("apart", {{3, 1}, {3, 2}, {4, 1}, {4, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}, none);
    withCells("infinite", {{3, 1}}, HUGE_VAL);
    auto* flat = new testmatrices::CellMatrix({"0 2 2", "2 0 2", "2 2 0"}, true);
    RowIterator(*flat->getRow(2)).addToElement(1, none);
    add("flatgaps", flat);
    const std::string printed = type("gaps->scale");
    EXPECT_EQ(printed.rfind("Scaling matrix 'gaps', read as dissimilarities (smaller means more alike)\n"
                            "Nonmetric scaling of 4 objects in two dimensions\n"
                            "Pairs without a value           1 of 6 (left out of the fit)\n",
                            0),
              0u)
        << printed;
    EXPECT_NE(printed.find("Matrix 'gaps' has been saved to scaling picture: gaps.scale.svg\n"), std::string::npos);
    EXPECT_EQ(type("apart->scale"),
              "Matrix 'apart' has no chain of pairs with a value from object 1 to object 3 - cannot scale it\n");
    EXPECT_EQ(type("flatgaps->scale"), "Matrix 'flatgaps' has all its off-diagonal cells equal - cannot scale it\n");
    EXPECT_EQ(type("infinite->scale"),
              "Matrix 'infinite' has a value at row 3, column 1 that is not a finite number - cannot scale it\n");
}

// The clustering works in the matrix's own cells and gives them back with
// the bits they had, halves alike or not, to every product after it.
TEST_F(ProductTest, ClusterGivesTheMatrixItsCellsBack) {
    auto* apart = new testmatrices::CellMatrix({"0 1 -0 3", "1 0 4 5", "0 7 0 6", "3 5 6 -0"}, true);
    apart->reverseReading();
    add("apart", apart);
    add("alike", new testmatrices::CellMatrix({"0 1 2 3", "1 0 4 5", "2 4 0 6", "3 5 6 0"}, true));
    for (std::string name : {"apart", "alike"}) {
        const Matrix& m = *shell_m.registry().lookup(name)->matrix();
        const std::vector<double> before = m.cells();
        const std::string printed = type(name + "->cluster");
        EXPECT_NE(printed.find("has been saved to clustering picture"), std::string::npos) << printed;
        ASSERT_EQ(m.cells().size(), before.size());
        EXPECT_EQ(std::memcmp(m.cells().data(), before.data(), before.size() * sizeof(double)), 0) << name;
    }
}

// A refused matrix makes nothing: an earlier file of a product's name keeps
// its content. (Some products take some of these matrices.)
TEST_F(ProductTest, ARefusalTouchesNoFile) {
    for (const Action& row : actions) {
        const Product* product = row.product();
        if (!product) continue;
        for (const char* name : {"pdf", "ragged", "square", "nan", "shared", "wide", "odd", "flat", "set"}) {
            for (const std::string& extension : product->files) folder_m.write(name + extension, "earlier");
            if (type(std::string(name) + "->" + row.actionName_p).find("has been saved") != std::string::npos) continue;
            for (const std::string& extension : product->files)
                EXPECT_EQ(folder_m.read(name + extension), "earlier") << row.actionName_p << " of " << name;
        }
    }
}

// A file that cannot be made is named by what it is; the others are still
// written.
TEST_F(ProductTest, AFileThatCannotBeMadeIsNamed) {
    add("study", new Matrix(testmatrices::pdf({"1 1 2 2", "1 2 2 3", "1 1 1 2", "2 2 1 1"})));
    type("study->m1");
    ASSERT_EQ(type("study.m1->sum"), "Aggregated 'study.m1' into matrix 'study.m1.agg'\n");
    std::filesystem::create_directory("study.m1.agg.heatmap.svg");
    EXPECT_EQ(type("study.m1.agg->heatmap"),
              "Drawing the heat map of matrix 'study.m1.agg', read as proximities (larger means more alike)\n"
              "Failed to create heat map picture 'study.m1.agg.heatmap.svg' - is your disk full?\n"
              "Reason: Is a directory\n");
    std::filesystem::create_directory("study.consensus.csv");
    const std::string printed = type("study->consensus");
    EXPECT_NE(printed.find("Matrix 'study' has been saved to consensus file: study.people.csv\n"
                           "Failed to create consensus file 'study.consensus.csv' - is your disk full?\n"
                           "Reason: Is a directory\n"
                           "Matrix 'study' has been saved to consensus picture: study.consensus.svg\n"
                           "You will find them in this directory: "),
              std::string::npos)
        << printed;
}

}  // namespace
