#include <gtest/gtest.h>

#include <string>

#include "shell/commands.h"
#include "shell/koruvex.h"
#include "shell/out_of_memory.h"
#include "tests/memory_limit.h"
#include "tests/scratch_dir.h"
#include "tests/string_console.h"

namespace {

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

}  // namespace
