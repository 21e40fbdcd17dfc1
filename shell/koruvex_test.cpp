#include "shell/koruvex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/interruption.h"
#include "shell/verbs.h"
#include "tests/memory_limit.h"
#include "tests/scratch_dir.h"
#include "tests/string_console.h"

namespace {

// Shared by the whole program, so a test must clear it first or lines from an earlier one would
// count.
std::vector<std::string> commandLines;

// Takes the place of the system's command runner: it keeps the line and returns 0, so "do rm -r *"
// below starts no process.
int recordCommandLine(const char* line) {
    commandLines.push_back(line);
    return 0;
}

const char* const needArrow_c =
    "If a matrix is being operated on, you must write '->'\nafter it's name, followed by the operation\n";
const char* const divideByZero_c = "You cannot divide matrices through by zero\n";

class KoruvexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "Data" goes in with a capital but is listed as "data". "li" is also a prefix of list,
        // which lets a name clash with a command.
        for (const char* name : {"Data", "data.m1.agg", "li"}) {
            std::unique_ptr<Matrix> m(new Matrix);
            m->addRow(Row("1 2"));
            std::string buffer = name;
            ASSERT_TRUE(shell.registry().insert(buffer, MatrixPointer(std::move(m))));
        }
        std::string set = "set";
        ASSERT_TRUE(shell.registry().insert(set, MatrixPointer(std::make_unique<BurtonMatrixData>())));
    }

    // Needs io.printed() to give only the text added since its last call: the cases share one io,
    // yet each expects just its own output.
    std::string printed(const std::string& line) {
        shell.handleLine(line);
        return io.printed();
    }

    // Must stay declared before shell, which keeps a reference to the console: members are
    // destroyed in reverse order, so the console outlives it.
    StringConsole io{"", recordCommandLine};
    Koruvex shell{io.console()};
};

TEST_F(KoruvexTest, GrammarMessages) {
    struct Case {
        const char* line;
        std::string expected;
    };
    const Case cases[] = {
        // Nothing for a line without a word.
        {"", ""},
        {" \t\v\f\r", ""},
        {"+ 3", ""},
        {"->m1", ""},
        {"? data", ""},
        // A word that is neither keyword nor name: the rest of the line as typed.
        {"helpme", "Unrecognised matrix name or action 'helpme'\n"},
        {"  Dat  ->M1 ", "Unrecognised matrix name or action 'Dat  ->M1 '\n"},
        {"data2->m1", "Unrecognised matrix name or action 'data2->m1'\n"},
        {"shows", "Unrecognised matrix name or action 'shows'\n"},
        {"dos.exe dir", "Unrecognised matrix name or action 'dos.exe dir'\n"},
        // Division by zero is refused before anything else is looked at.
        {"data / 0", divideByZero_c},
        {"DATA/0.0", divideByZero_c},
        {"data / abc", divideByZero_c},
        {"data /", divideByZero_c},
        {"data / -0", divideByZero_c},
        {"set / 0", divideByZero_c},
        {"data->", "You must supply an operation after '->'\n"},
        {"data ->  \t", "You must supply an operation after '->'\n"},
        {"data->m5", "Operation 'm5' not recognised\n"},
        {"Data->SUMx extra", "Operation 'SUMx' not recognised\n"},
        {"data->m1,", "Operation 'm1,' not recognised\n"},
        {"data.m1.agg -> Bogus", "Operation 'Bogus' not recognised\n"},
        {"data", needArrow_c},
        {"data   ", needArrow_c},
        {"data- >m1", needArrow_c},
        {"data - 2", needArrow_c},
        {"data * 2", needArrow_c},
        {"data = 1", needArrow_c},
        {"data>m1", needArrow_c},
        {"data$->m1", needArrow_c},
        {"set", needArrow_c},
        // A keyword prefix is a command even when a matrix has that name.
        {"li->m1", "data\ndata.m1.agg\nli\nset\n"},
    };
    // The lines share one session, so no case may change a matrix that a later one names. The
    // checks after the loop catch a line that ended the session or changed the number of entries.
    for (const Case& c : cases) EXPECT_EQ(printed(c.line), c.expected) << "line: '" << c.line << "'";
    EXPECT_FALSE(shell.finished());
    EXPECT_EQ(shell.registry().getTotal(), 4u);
}

TEST_F(KoruvexTest, HelpNamesEveryCommandWithHelpLines) {
    const std::string help = printed("help");
    for (const Action& row : actions) {
        if (!row.isCommand() || *row.command()->help == '\0') continue;
        EXPECT_NE(help.find(std::string("\n") + row.actionName_p + " "), std::string::npos) << row.actionName_p;
    }
}

TEST_F(KoruvexTest, LoneSRunsShowThenSaveall) {
    WorkingScratchDir dir;
    // Saving writes into the current directory, so the test must stop here if the scratch one was
    // not entered.
    ASSERT_TRUE(dir.entered());
    const std::string saves =
        "Saved 'data' to disk (Hint: to see listing, try 'dos dir')\n"
        "Saved 'data.m1.agg' to disk (Hint: to see listing, try 'dos dir')\n"
        "Saved 'li' to disk (Hint: to see listing, try 'dos dir')\n"
        "Saved 'set' to disk (Hint: to see listing, try 'dos dir')\n";
    const std::string noName = "Error: You did not enter the name of a matrix to show\n";
    // show without a name only complains; it does not keep saveall from running.
    EXPECT_EQ(printed("s"), noName + saves);
    // The argument reaches both commands: show prints li, and saveall still saves all four
    // entries.
    EXPECT_EQ(printed("S LI"), "1 X 2\n1     2     \n\n" + saves);
    EXPECT_EQ(printed("sa"), saves);
    EXPECT_EQ(printed("SAVE all"), saves);
    EXPECT_EQ(printed("sh"), noName);
    // After four rounds of saving the file still holds one row, so a save replaces the old
    // contents instead of adding to them.
    EXPECT_EQ(dir.read("data"), "1 2 \n");
    EXPECT_EQ(dir.read("set"), "");
}

TEST_F(KoruvexTest, DosHandsOverTheRestOfTheLineAsTyped) {
    commandLines.clear();
    // Blanks before the argument are dropped and those after it are kept: "  DOS Dir  " hands over
    // "Dir  ", its case unchanged.
    for (const char* line : {"dos dir/w", "  DOS Dir  ", "d", "do rm -r *"}) EXPECT_EQ(printed(line), "") << line;
    EXPECT_EQ(commandLines, (std::vector<std::string>{"dir/w", "Dir  ", "", "rm -r *"}));
}

TEST(KoruvexExitTest, ExitWithAnEmptyRegistryEndsAtOnce) {
    // With nothing in memory no question is asked, and text after the word, even "->m1", makes no
    // difference.
    for (const char* line : {"exit", "E", "eXiT now", "e->m1"}) {
        StringConsole io;
        Koruvex shell(io.console());
        shell.handleLine(line);
        EXPECT_EQ(io.printed(), "") << line;
        EXPECT_TRUE(shell.finished()) << line;
        EXPECT_EQ(shell.exitStatus(), 0) << line;
    }
}

TEST(KoruvexExitTest, ReplyNoSaysGoodbyeAndSavesNothing) {
    WorkingScratchDir dir;
    ASSERT_TRUE(dir.entered());
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {{"exit", "  no\n"}, {"EXIT now", "N\n"}, {"e", "nope\n"}, {"ex->m1", "\tn\n"}};
    for (const auto& c : cases) {
        const char* line = c.line;
        StringConsole io(c.reply);
        Koruvex shell(io.console());
        std::string name = "data";
        // One matrix, even without rows, is enough to make exit ask.
        shell.registry().insert(name, MatrixPointer(std::make_unique<Matrix>()));
        shell.handleLine(line);
        EXPECT_EQ(io.printed(), "Would you like to save all data into files before you exit [y/n]? Goodbye\n") << line;
        EXPECT_TRUE(shell.finished());
        EXPECT_EQ(shell.exitStatus(), 0);
    }
    // Looked at once after all four sessions: an empty directory shows that none of them saved.
    EXPECT_EQ(dir.names(), std::set<std::string>{});
}

// Typed lines, where "^C" stands for Ctrl-C pressed while that read waits.
class InterruptedLines : public LineSource {
public:
    explicit InterruptedLines(std::vector<std::string> lines) : lines_m(std::move(lines)) {}
    bool readLine(std::string& line, const char*, Completion) override {
        line.clear();
        // Past the last line the script acts as the end of input, so a session that asks for more
        // than expected ends instead of hanging.
        if (next_m >= lines_m.size()) return false;
        line = lines_m[next_m++];
        if (line != "^C") return true;
        // Has to precede the false return: without the interruption, start would take it for the
        // end of input and run exit.
        interrupt();
        return false;
    }

private:
    std::vector<std::string> lines_m;
    std::size_t next_m = 0;
};

// Ctrl-C inside a dialogue or at the exit question leaves it: nothing is
// made or changed, and the session goes on.
TEST(KoruvexInterruptionTest, CtrlCLeavesDialoguesWithNothingChanged) {
    // Three dialogues and one exit question are each left by ^C. Then list and show reveal whether
    // data kept its single row and whether new was made, and the last exit is answered n.
    InterruptedLines typed({"input", "1", "3",  "data", "3 1",    "^C",  // rows onto a matrix
                            "input", "2", "2",  "new",  "1 2; 3", "^C",  // a new matrix
                            "input", "1", "^C", "exit", "^C",     "list", "show data", "exit", "n"});
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    int status = -1;
    {
        Console console(typed, out, [](const char*) { return 0; });
        Koruvex shell(console);
        std::string name = "data";
        std::unique_ptr<Matrix> m(new Matrix);
        m->addRow(Row("1 2"));
        shell.registry().insert(name, MatrixPointer(std::move(m)));
        status = shell.start();
    }
    // The stream brings text and size up to date on a flush or close, so they are read only after
    // this; the buffer is then the caller's to free.
    std::fclose(out);
    const std::string printed(text, size);
    std::free(text);
    // The interruption state outlives the session, so it is cleared for the tests that follow.
    clearInterruption();
    EXPECT_EQ(status, 0);
    std::size_t interruptions = 0;
    for (std::size_t at = printed.find("Interrupted\n"); at != std::string::npos;
         at = printed.find("Interrupted\n", at + 1))
        ++interruptions;
    EXPECT_EQ(interruptions, 4u) << printed;
    EXPECT_NE(printed.find("koruvex> data\nkoruvex> 1 X 2\n1     2     \n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Goodbye\n"), std::string::npos) << printed;
}

// /dev/zero named as a PDF file, with little memory to spare: refused at
// its first byte, and the session goes on.
TEST(KoruvexInterruptionTest, AnEndlessFileIsRefusedUnderAMemoryLimit) {
    // 64 << 20 is 67,108,864 bytes. The file has no end, so reading it whole before checking its
    // format would run into this limit.
    const LimitedRun run = runUnderMemoryLimit(rlim_t(64) << 20, [] {
        StringConsole io("input\n1\n1\n/dev/zero\nlist\nexit\n");
        Koruvex shell(io.console());
        const int status = shell.start();
        // Two prompts in a row show that list printed nothing between them: the refused file left
        // no matrix in memory.
        const bool refused =
            io.printed().find(
                "Matrix file /dev/zero is not in PDF format - file not read into memory\nkoruvex> koruvex> ") !=
            std::string::npos;
        return refused && status == 0;
    });
    if (run == LimitedRun::unlimited) GTEST_SKIP() << "no memory limit can be set here";
    EXPECT_EQ(run, LimitedRun::passed);
}

}  // namespace
