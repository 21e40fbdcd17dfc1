#include "shell/product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "measures/burton_matrix_data.h"
#include "measures/test_matrices.h"
#include "shell/koruvex.h"
#include "tests/scratch_dir.h"
#include "tests/string_console.h"

namespace {

std::string formatted(const char* format, const std::string& name, int row = 0, int column = 0) {
    std::vector<char> text(std::string(format).size() + name.size() + 64);
    std::snprintf(text.data(), text.size(), format, name.c_str(), row, column);
    return text.data();
}

// Every product, on a matrix of each kind it may refuse: the first need
// in its row that the matrix does not meet is the one message printed, and
// an earlier file of the product's name keeps its content.
TEST(ProductTest, RefusesByTheFirstUnmetNeedAndTouchesNoFile) {
    WorkingScratchDir folder;
    ASSERT_TRUE(folder.entered());

    StringConsole io;
    Koruvex shell(io.console());
    auto add = [&](const char* name, Matrix* m) {
        std::string key(name);
        ASSERT_TRUE(shell.registry().insert(key, MatrixPointer(std::unique_ptr<Matrix>(m))));
    };
    add("pdf", new Matrix(testmatrices::pdf({"1 1 2", "1 2 2"})));
    add("ragged", new Matrix(testmatrices::pdf({"1 1 2", "1 2"})));
    add("square", new Matrix(testmatrices::pdf({"1 2", "2 1"})));
    add("wide", new testmatrices::CellMatrix({"0 1 2", "1 0 3"}, true));
    auto* odd = new testmatrices::CellMatrix({"0 1", "1 0"}, true);
    RowIterator(*odd->getRow(2)).addToElement(1, std::nan(""));
    add("odd", odd);
    add("flat", new testmatrices::CellMatrix({"0 2 2", "2 0 2", "2 2 0"}, true));
    std::string set("set");
    ASSERT_TRUE(shell.registry().insert(set, MatrixPointer(std::make_unique<BurtonMatrixData>())));

    // What each matrix is: square, aggregate, finite, PDF data, not all
    // one value off the diagonal; sortings (not an aggregate), finite
    // sortings, 3 objects, 3 people with more than one pile and fewer than
    // the objects (the counts of the last two are 2 where they fall short).
    const struct {
        const char* name;
        bool meets[9];
    } kinds[] = {
        {"pdf", {false, false, true, true, true, true, true, true, false}},
        {"ragged", {false, false, true, false, true, true, true, true, false}},
        {"square", {true, false, true, true, true, true, true, false, false}},
        {"wide", {false, true, true, false, true, false, true, true, false}},
        {"odd", {true, true, false, false, true, false, false, false, false}},
        {"flat", {true, true, true, false, false, false, true, true, false}},
    };
    for (const Product& product : products_c) {
        for (const auto& kind : kinds) {
            std::string expected;
            for (const Refusal& refusal : product.refusals) {
                if (kind.meets[static_cast<int>(refusal.need)]) continue;
                expected = formatted(refusal.message, kind.name, 2, 1);
                break;
            }
            if (expected.empty()) continue;  // the product takes it
            for (const ProductFile& file : product.files)
                folder.write(kind.name + std::string(file.extension), "earlier");
            shell.handleLine(std::string(kind.name) + "->" + product.word);
            EXPECT_EQ(io.printed(), expected) << product.word << " of " << kind.name;
            for (const ProductFile& file : product.files)
                EXPECT_EQ(folder.read(kind.name + std::string(file.extension)), "earlier") << product.word;
        }
        shell.handleLine(std::string("set->") + product.word);
        EXPECT_EQ(io.printed(), formatted(product.setMessage, "set"));
    }
}

}  // namespace
