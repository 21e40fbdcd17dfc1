// The line editor on a pseudo-terminal, typed at key by key: koruvex itself,
// and the editor's kinds of completion read one by one in a child process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/interruption.h"
#include "base/random_generator.h"
#include "shell/completion.h"
#include "shell/koruvex.h"
#include "terminal/line_editor.h"

namespace {

namespace fs = std::filesystem;

// A bound on every wait, so that a broken editor fails the test instead of
// hanging it; never a measure of speed.
const std::chrono::seconds patience_c(60);

// A child process whose standard streams are a pseudo-terminal, on a dumb
// terminal without any inputrc, with HOME set to home and work as its
// current directory. body runs in the child; its result is the exit status.
class TerminalSession {
public:
    TerminalSession(const fs::path& home, const fs::path& work, const std::function<int()>& body) {
        master_m = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_m < 0 || grantpt(master_m) != 0 || unlockpt(master_m) != 0) return;
        const std::string slaveName = ptsname(master_m);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        ioctl(master_m, TIOCSWINSZ, &size);

        child_m = fork();
        if (child_m != 0) return;
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);
        if (slave < 0) _exit(126);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        close(master_m);
        if (chdir(work.c_str()) != 0) _exit(126);
        setenv("HOME", home.c_str(), 1);
        setenv("TERM", "dumb", 1);
        setenv("INPUTRC", "/dev/null", 1);
        int status = body();
        std::fflush(stdout);
        _exit(status);
    }

    ~TerminalSession() {
        if (child_m > 0 && !reaped_m) {
            kill(child_m, SIGKILL);
            waitpid(child_m, nullptr, 0);
        }
        if (master_m >= 0) close(master_m);
    }

    bool started() const { return child_m > 0; }
    const std::string& output() const { return output_m; }

    void type(const std::string& keys) {
        ssize_t written = write(master_m, keys.data(), keys.size());
        ASSERT_EQ(written, static_cast<ssize_t>(keys.size()));
    }

    // Waits until prompt has been printed count times in all and the editor
    // has taken the terminal out of line mode: keys typed before that would
    // meet the terminal's own line discipline first.
    bool waitForPrompt(const std::string& prompt, int count) {
        const auto deadline = std::chrono::steady_clock::now() + patience_c;
        if (!waitFor(prompt, count)) return false;
        termios mode{};
        while (tcgetattr(master_m, &mode) == 0 && (mode.c_lflag & ICANON) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            usleep(10000);
        }
        return true;
    }

    // Waits until text has been printed count times in all.
    bool waitFor(const std::string& text, int count = 1) {
        const auto deadline = std::chrono::steady_clock::now() + patience_c;
        while (occurrences(text) < count)
            if (!readSome(deadline)) return false;
        return true;
    }

    // Reads to the end of the output and returns the exit status, or -1.
    int finish() {
        const auto deadline = std::chrono::steady_clock::now() + patience_c;
        while (readSome(deadline)) {
        }
        int status = 0;
        while (waitpid(child_m, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            usleep(10000);
        }
        reaped_m = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int occurrences(const std::string& text) const {
        int count = 0;
        for (std::size_t at = output_m.find(text); at != std::string::npos; at = output_m.find(text, at + 1)) ++count;
        return count;
    }

    // False at the end of the output or when the deadline has passed.
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{master_m, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(master_m, buffer, sizeof buffer);
        if (n <= 0) return false;  // EIO once the child has closed the terminal
        output_m.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int master_m = -1;
    pid_t child_m = -1;
    bool reaped_m = false;
    std::string output_m;
};

// One line to type at a prompt of the given kind.
struct Typed {
    const char* prompt;
    Completion completion;
    const char* keys;
};

// The child's work: koruvex itself, on the terminal; 127 when it cannot start.
int runKoruvex() {
    char program[] = KORUVEX_PROGRAM;
    char* argv[] = {program, nullptr};
    execv(program, argv);
    return 127;
}

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LineEditor::available()) GTEST_SKIP() << "built without a line editor";
        const int probe = posix_openpt(O_RDWR | O_NOCTTY);
        if (probe < 0) GTEST_SKIP() << "no pseudo-terminal can be opened here";
        close(probe);
        char pattern[] = "/tmp/koruvex_terminal_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_m = pattern;
        home_m = scratch_m / "home";
        work_m = scratch_m / "work";
        fs::create_directories(home_m);
        fs::create_directories(work_m);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!scratch_m.empty()) fs::remove_all(scratch_m, ignored);
    }

    // PDF rows in study.txt: people sortings of objects into up to 8 piles
    // at random.
    void writeStudy(int people, int objects, std::uint64_t seed) const {
        std::ofstream study(work_m / "study.txt");
        Generator random(seed);
        for (int person = 0; person < people; ++person) {
            for (int object = 0; object < objects; ++object) study << 1 + random.next() % 8 << ' ';
            study << '\n';
        }
    }

    std::string history() const {
        std::ifstream in(home_m / ".koruvex_history", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs koruvex, typing each of keys at the next prompt; the exit
    // status, or -1 when a prompt or the end never came.
    int run(const fs::path& home, const std::vector<std::string>& keys) {
        TerminalSession session(home, work_m, runKoruvex);
        int status = -1;
        bool prompted = session.started();
        for (std::size_t i = 0; prompted && i < keys.size(); ++i) {
            prompted = session.waitForPrompt("koruvex> ", static_cast<int>(i) + 1);
            if (prompted) session.type(keys[i]);
        }
        if (prompted) status = session.finish();
        output_m = session.output();
        return status;
    }

    // Reads one line per entry of lines through the editor in a child
    // process, which prints each prompt first and each line read in
    // brackets after it.
    int read(const std::vector<Typed>& lines) {
        TerminalSession session(home_m, work_m, [&lines] {
            LineEditor editor(stdin, stdout);
            editor.setCompleter(shellCompleter([] {
                                    return std::vector<std::string>{"my data", "sorts.txt", "ann's piles"};
                                }),
                                promptWordBreaks_c);
            std::string line;
            for (const Typed& typed : lines) {
                std::printf("%s", typed.prompt);
                if (!editor.readLine(line, typed.prompt, typed.completion)) return 1;
                std::printf("[%s]\n", line.c_str());
            }
            return 0;
        });
        int status = -1;
        bool prompted = session.started();
        for (std::size_t i = 0; prompted && i < lines.size(); ++i) {
            std::string prompt(lines[i].prompt);
            prompted = session.waitForPrompt(prompt.substr(prompt.rfind('\n') + 1), 1);
            if (prompted) session.type(lines[i].keys);
        }
        if (prompted) status = session.finish();
        output_m = session.output();
        return status;
    }

    bool printed(const std::string& text) const { return output_m.find(text) != std::string::npos; }

    fs::path scratch_m, home_m, work_m;
    std::string output_m;
};

TEST_F(TerminalTest, TabCompletesAKeywordAndTheLineGoesIntoTheHistory) {
    ASSERT_EQ(run(home_m, {"he\t\n", "exit\n"}), 0) << output_m;
    EXPECT_TRUE(printed("(but you already know that)")) << output_m;
    // The prompt is printed by the shell; the editor only redraws it.
    EXPECT_FALSE(printed("koruvex> koruvex> ")) << output_m;
    // Only the completed word can have put "help" into the history.
    const std::string saved = history();
    EXPECT_NE(saved.find("help"), std::string::npos) << saved;
    EXPECT_NE(saved.find("exit"), std::string::npos) << saved;
}

TEST_F(TerminalTest, TheHistoryOfOneSessionIsRecalledInTheNext) {
    ASSERT_EQ(run(home_m, {"show earlier\n", "exit\n"}), 0) << output_m;
    // Ctrl-P twice goes back past "exit" to "show earlier"; Ctrl-D ends.
    ASSERT_EQ(run(home_m, {"\x10\x10\n", "\x04"}), 0) << output_m;
    EXPECT_TRUE(printed("Could not find a matrix called 'earlier'")) << output_m;
}

TEST_F(TerminalTest, AHistoryThatCannotBeKeptIsIgnoredSilently) {
    const fs::path nowhere = home_m / "missing";
    ASSERT_EQ(run(nowhere, {"list\n", "exit\n"}), 0) << output_m;
    EXPECT_FALSE(printed("istory")) << output_m;
    EXPECT_FALSE(printed("No such")) << output_m;
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(TerminalTest, EachKindOfPromptCompletesItsOwnWords) {
    fs::create_directories(work_m / "dir one");
    std::ofstream(work_m / "dir one" / "piles file.txt") << "1 2\n";
    ASSERT_EQ(read({
                  {"Enter a row ('q' quits): ", Completion::none, "1\t2\n"},
                  {"\nEnter choice [1,2,3,exit]> ", Completion::none, "2\n"},
                  {"enter name> ", Completion::names, "SOR\t\n"},
                  {"from> ", Completion::files, "di\tpi\t\n"},
                  {"koruvex> ", Completion::commands, "show my\t\n"},
              }),
              0)
        << output_m;
    // Tab is typed as it is where nothing is completed.
    EXPECT_TRUE(printed("[1\t2]")) << output_m;
    EXPECT_TRUE(printed("\n[2]")) << output_m;
    EXPECT_FALSE(printed("> Enter choice")) << output_m;
    EXPECT_TRUE(printed("\n[sorts.txt]")) << output_m;
    // A file name is the whole line, blanks included, and gets no blank after it.
    EXPECT_TRUE(printed("\n[dir one/piles file.txt]")) << output_m;
    EXPECT_TRUE(printed("\n[show my data]")) << output_m;
    // Only the prompt's lines are kept.
    EXPECT_EQ(history().find("sorts.txt"), std::string::npos) << history();
}

// An apostrophe is a character like any other in a name and a file name:
// nothing quotes or escapes it.
TEST_F(TerminalTest, NamesAndFileNamesWithAnApostropheComplete) {
    fs::create_directories(work_m / "o'dir");
    std::ofstream(work_m / "o'dir" / "ann's file.txt") << "1 2\n";
    std::ofstream(work_m / "it's") << "1 2\n";
    ASSERT_EQ(read({
                  {"enter name> ", Completion::names, "ann\t\n"},
                  {"from> ", Completion::files, "o\tan\t\n"},
                  {"koruvex> ", Completion::commands, "show ann's\t\n"},
                  {"koruvex> ", Completion::commands, "open o'\tann\t\n"},
                  {"koruvex> ", Completion::commands, "dos cat it\t\n"},
              }),
              0)
        << output_m;
    EXPECT_TRUE(printed("\n[ann's piles]")) << output_m;
    EXPECT_TRUE(printed("\n[o'dir/ann's file.txt]")) << output_m;
    EXPECT_TRUE(printed("\n[show ann's piles]")) << output_m;
    EXPECT_TRUE(printed("\n[open o'dir/ann's file.txt ]")) << output_m;
    EXPECT_TRUE(printed("\n[dos cat it's ]")) << output_m;
}

// Ctrl-C, typed as a key, in the middle of a scaling long enough that it
// cannot have ended: the prompt comes back with the matrices as they were
// and no file of the scaling made.
TEST_F(TerminalTest, CtrlCStopsALongScaleAndKeepsTheSession) {
    writeStudy(40, 700, 12345);
    TerminalSession session(home_m, work_m, runKoruvex);
    ASSERT_TRUE(session.started());
    const char* const lines[] = {"input\n1\n1\nstudy.txt\n", "study.txt->m1\n", "study.txt.m1->sum\n",
                                 "study.txt.m1.agg->scale\n"};
    int prompts = 0;
    for (const char* line : lines) {
        ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts)) << session.output();
        session.type(line);
    }
    ASSERT_TRUE(session.waitFor("Scaling matrix 'study.txt.m1.agg'")) << session.output();
    session.type("\x03");
    ASSERT_TRUE(session.waitFor("Interrupted\r\n")) << session.output();
    ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts)) << session.output();
    session.type("list\n");
    ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts)) << session.output();
    session.type("exit\nn\n");
    EXPECT_EQ(session.finish(), 0) << session.output();
    const std::string& out = session.output();
    EXPECT_NE(out.find("list\r\nstudy.txt\r\nstudy.txt.m1\r\nstudy.txt.m1.agg\r\nkoruvex> "), std::string::npos) << out;
    EXPECT_EQ(out.find("Stress"), std::string::npos) << out;
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(work_m)) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>{"study.txt"});
}

// Ctrl-C while a stability analysis works through its resamples: their line is
// shown, not hidden by the trees built on the workers, and no file is made.
TEST_F(TerminalTest, CtrlCStopsTheStabilityOfAStudy) {
    writeStudy(150, 400, 54321);
    TerminalSession session(home_m, work_m, runKoruvex);
    ASSERT_TRUE(session.started());
    int prompts = 0;
    for (const char* line : {"input\n1\n1\nstudy.txt\n", "study.txt->stability\n"}) {
        ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts)) << session.output();
        session.type(line);
    }
    ASSERT_TRUE(session.waitFor("Stability: ")) << session.output();
    session.type("\x03");
    ASSERT_TRUE(session.waitFor("Interrupted\r\n")) << session.output();
    ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts)) << session.output();
    session.type("exit\nn\n");
    EXPECT_EQ(session.finish(), 0) << session.output();
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(work_m)) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>{"study.txt"});
}

// Ctrl-C typed while show prints a large set and a large sum, and while
// the heat map of 3000 objects is drawn. The test reads nothing between
// the first line of a show and the Ctrl-C, so what follows that line is
// what the terminal held and what was under way: far less than the whole.
// The heat map is made of nothing: no file, and the session goes on.
TEST_F(TerminalTest, CtrlCStopsShowAndTheHeatMap) {
    writeStudy(40, 3000, 2024);
    TerminalSession session(home_m, work_m, runKoruvex);
    ASSERT_TRUE(session.started());
    int prompts = 0;
    for (const char* line : {"input\n1\n1\nstudy.txt\n", "study.txt->m1\n", "study.txt.m1->sum\n"}) {
        ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts)) << session.output();
        session.type(line);
    }
    // The whole set would be 720 MB, the sum 60 MB.
    for (const char* name : {"study.txt.m1", "study.txt.m1.agg"}) {
        ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts)) << session.output();
        session.type(std::string("show ") + name + "\n");
        ASSERT_TRUE(session.waitFor("3000 X 3000\r\n", prompts - 3)) << name;
        const std::size_t shown = session.output().size();
        session.type("\x03");
        ASSERT_TRUE(session.waitFor("Interrupted\r\n", prompts - 3)) << name;
        EXPECT_LT(session.output().size() - shown, std::size_t(4) << 20) << name;
    }
    ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts));
    session.type("study.txt.m1.agg->heatmap\n");
    ASSERT_TRUE(session.waitFor("Drawing the heat map of matrix 'study.txt.m1.agg'")) << session.output();
    session.type("\x03");
    ASSERT_TRUE(session.waitFor("Interrupted\r\n", 3)) << session.output().substr(session.output().size() - 2000);
    ASSERT_TRUE(session.waitForPrompt("koruvex> ", ++prompts));
    session.type("exit\nn\n");
    EXPECT_EQ(session.finish(), 0);
    const std::string& out = session.output();
    EXPECT_EQ(out.find("heat map picture"), std::string::npos) << out.substr(out.size() - 2000);
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(work_m)) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>{"study.txt"});
}

// Ctrl-C at the prompt and in a dialogue, with the line editor and with
// plain reading of the terminal: the line typed so far is not run, typed
// rows are not kept, and the session goes on.
TEST_F(TerminalTest, CtrlCDropsTheLineAndLeavesTheDialogue) {
    for (const bool plain : {false, true}) {
        TerminalSession session(home_m, work_m, [plain] {
            if (!plain) {
                char program[] = KORUVEX_PROGRAM;
                char* argv[] = {program, nullptr};
                execv(program, argv);
                return 127;
            }
            catchInterruptions();
            StreamLineSource in(stdin);
            Console console(in, stdout, [](const char*) { return 0; });
            Koruvex shell(console);
            return shell.start();
        });
        ASSERT_TRUE(session.started());
        // Plain reading leaves the terminal in line mode.
        auto prompted = [&](int count) {
            return plain ? session.waitFor("koruvex> ", count) : session.waitForPrompt("koruvex> ", count);
        };
        ASSERT_TRUE(prompted(1)) << session.output();
        session.type("help");
        ASSERT_TRUE(session.waitFor("help")) << session.output();
        session.type("\x03");
        ASSERT_TRUE(prompted(2)) << session.output();
        session.type("input\n1\n2\ntyped\n1 2\n");
        ASSERT_TRUE(session.waitFor("Enter a row ('q' quits): ", 2)) << session.output();
        session.type("\x03");
        ASSERT_TRUE(session.waitFor("Interrupted")) << session.output();
        ASSERT_TRUE(prompted(3)) << session.output();
        session.type("list\n");
        ASSERT_TRUE(prompted(4)) << session.output();
        session.type("exit\n");
        EXPECT_EQ(session.finish(), 0) << session.output();
        const std::string& out = session.output();
        EXPECT_EQ(out.find("(but you already know that)"), std::string::npos) << out;
        // Nothing was made, so exit asks nothing.
        EXPECT_EQ(out.find("typed\r\n"
                           "koruvex> "),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("Would you like"), std::string::npos) << out;
    }
}

}  // namespace
