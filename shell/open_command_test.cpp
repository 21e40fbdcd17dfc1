/*
 * Checks over a table of paths the name that matrixNameForFile derives from a file's path.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/commands.h"

namespace {

// Folder and last extension go, and a run of other characters becomes one dot; +++ leaves no
// letter or digit, hence table.
TEST(OpenCommand, MatrixIsNamedAfterTheFileSoThatThePromptReachesIt) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"data/My Cards-2024.csv", "my.cards.2024"},
        {"sorts.CSV", "sorts"},
        {"a/b.c/study.v2.tsv", "study.v2"},
        {"Crème brûlée.csv", "cr.me.br.l.e"},
        {"--x__y--.txt", ".x.y."},
        {"cards", "cards"},
        {".hidden", ".hidden"},
        {"dir/.csv", ".csv"},
        {"+++.csv", "table"},
        {"日本.csv", "table"},
        {"...csv", "table"},
        {"a/-..tsv", "table"},
        {"dir/", "table"},
    };
    for (const auto& c : cases) EXPECT_EQ(matrixNameForFile(c.file), c.name) << c.file;
}

}  // namespace
