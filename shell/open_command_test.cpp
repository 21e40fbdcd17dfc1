#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/koruvex.h"
#include "shell/out_of_memory.h"
#include "tests/memory_limit.h"
#include "tests/scratch_dir.h"
#include "tests/string_console.h"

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

// With memory running out inside open (a field of 64 MiB, a million
// people), each table is refused in one line and the session goes on,
// though running out elsewhere still ends the program.
TEST(OpenCommand, MemoryRunningOutWhileATableIsReadIsARefusal) {
    ScratchDir dir;
    dir.write("field.csv", "user,card,pile\nann,a," + std::string(64 << 20, 'x') + "\nann,b,y\n");
    std::string people = "participant,a,b,c\n";
    for (int i = 0; i < 1000000; ++i) people += "person " + std::to_string(i) + ",1,2,1\n";
    dir.write("people.csv", people);
    std::string().swap(people);
    const std::string field = dir.file("field.csv"), million = dir.file("people.csv");
    const LimitedRun run = runUnderMemoryLimit(rlim_t(48) << 20, [&] {
        installOutOfMemoryHandler();
        StringConsole io("open " + field + "\nopen " + million + "\nlist\nexit\n");
        Koruvex shell(io.console());
        const int status = shell.start();
        const std::string printed = io.printed();
        const std::string expected = "koruvex> The table in '" + field +
                                     "' needs more memory than koruvex may have\n"
                                     "koruvex> The table in '" +
                                     million +
                                     "' needs more memory than koruvex may have\n"
                                     "koruvex> koruvex> ";
        return status == 0 && printed.find(expected) != std::string::npos;
    });
    if (run == LimitedRun::unlimited) GTEST_SKIP() << "no memory limit can be set here";
    EXPECT_EQ(run, LimitedRun::passed);
}

// A complete study gives the same bytes whichever way it comes: read as it
// is, and with each person's rows mentioning one more card without a pile
// (a card not sorted, until the person's own row of it places it). Every
// output of the analyses of the two is the same.
TEST(OpenCommand, ACompleteStudyReadsTheSameThroughCardsNotYetSorted) {
    const char* people[] = {"ann", "bob", "cy", "dee", "eve", "fay"};
    const char* cards[] = {"apple", "pear", "plum", "leek", "kale", "cake", "fudge"};
    const int piles[6][7] = {{1, 1, 1, 2, 2, 3, 3}, {1, 1, 2, 3, 3, 4, 4}, {1, 1, 1, 2, 2, 2, 3},
                             {1, 2, 2, 3, 3, 1, 1}, {1, 1, 1, 1, 2, 3, 3}, {1, 1, 2, 2, 2, 3, 3}};
    std::string complete = "participant,card,category\n", mentioned = complete;
    for (int p = 0; p < 6; ++p) {
        // The card without a pile comes first: the person sorts it later.
        mentioned += std::string(people[p]) + "," + cards[p] + ",\n";
        for (int c = 0; c < 7; ++c) {
            const std::string row =
                std::string(people[p]) + "," + cards[c] + ",pile " + std::to_string(piles[p][c]) + "\n";
            complete += row;
            mentioned += row;
        }
    }
    const std::string session =
        "open study.csv\nshow study\nstudy->m1\nstudy.m1->sum\nshow study.m1.agg\nstudy.m1.agg->scale\n"
        "study.m1.agg->cluster\nstudy.m1.agg->heatmap\nstudy->consensus\nstudy->groups\nexit\nn\n";
    std::string printed[2];
    std::vector<std::string> files[2];
    for (int way = 0; way < 2; ++way) {
        WorkingScratchDir dir;
        ASSERT_TRUE(dir.entered());
        dir.write("study.csv", way == 0 ? complete : mentioned);
        StringConsole io(session);
        Koruvex shell(io.console());
        shell.start();
        // The lines that name the folder name it as the same one.
        std::string text = io.printed(), folder = dir.file("");
        folder.pop_back();
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "<work>");
        printed[way] = text;
        for (const std::string& name : dir.names())
            if (name != "study.csv") files[way].push_back(name + "\n" + dir.read(name));
    }
    EXPECT_EQ(printed[1], printed[0]);
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[0].size(), 10u);
}

}  // namespace
