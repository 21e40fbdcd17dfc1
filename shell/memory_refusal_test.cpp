#include "shell/memory_refusal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shell/koruvex.h"
#include "tests/memory_limit.h"
#include "tests/scratch_dir.h"
#include "tests/string_console.h"

namespace {

// Under a memory limit far below what they need, a sum, the analyses of a
// 3000-object sum and a consensus of 3000 objects are each refused in one
// line before they start: nothing is made and the session goes on.
TEST(MemoryRefusalTest, OperationsTooLargeForTheMemoryLeftAreRefusedBeforeTheyStart) {
    WorkingScratchDir folder;
    ASSERT_TRUE(folder.entered());
    StringConsole io;
    Koruvex shell(io.console());
    {
        std::string rows[3];
        for (int object = 0; object < 3000; ++object)
            for (int person = 0; person < 3; ++person)
                rows[person] += std::to_string(1 + (object * (person + 2)) % 7) + " ";
        std::unique_ptr<Matrix> data(new Matrix);
        for (const std::string& row : rows) data->addRow(Row(row.c_str()));
        std::string name = "data";
        ASSERT_TRUE(shell.registry().insert(name, MatrixPointer(std::move(data))));
    }
    shell.handleLine("data->m1");
    shell.handleLine("data->m2");
    shell.handleLine("data.m1->sum");
    io.printed();
    const LimitedRun run = runUnderMemoryLimit(rlim_t(24) << 20, [&] {
        const char* const lines[] = {"data.m2->sum", "data.m1.agg->heatmap", "data.m1.agg->cluster",
                                     "data.m1.agg->scale", "data->consensus"};
        bool refused = true;
        for (const char* line : lines) {
            shell.handleLine(line);
            const std::string printed = io.printed();
            const std::string start = "'" + std::string(line) + "' needs about ";
            const std::string end = " koruvex may use - nothing made\n";
            const bool one = printed.rfind(start, 0) == 0 && printed.size() > start.size() + end.size() &&
                             printed.compare(printed.size() - end.size(), end.size(), end) == 0 &&
                             printed.find('\n') == printed.size() - 1;
            if (!one) std::fprintf(stderr, "%s printed: %s\n", line, printed.c_str());
            refused = refused && one;
        }
        shell.handleLine("list");
        return refused && io.printed() == "data\ndata.m1\ndata.m1.agg\ndata.m2\n" && folder.names().empty();
    });
    if (run == LimitedRun::unlimited) GTEST_SKIP() << "no memory limit can be set here";
    EXPECT_EQ(run, LimitedRun::passed);
}

// Memory that runs out inside an operation all the same stops it with one
// line.
TEST(MemoryRefusalTest, AnOperationThatRunsOutOfMemoryStopsWithOneLine) {
    StringConsole io;
    bool after = false;
    EXPECT_FALSE(refuseOutOfMemory(io.out(), "data", "m1", [&] {
        std::vector<int> held(1000);
        throw std::bad_alloc();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(io.printed(), "'data->m1' stopped: it ran out of the memory koruvex may use\n");
    EXPECT_TRUE(refuseOutOfMemory(io.out(), "data", "m1", [] {}));
    EXPECT_EQ(io.printed(), "");
}

}  // namespace
