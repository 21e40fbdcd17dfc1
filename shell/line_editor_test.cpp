// The line editor seen from outside: koruvex on a pseudo-terminal, typed at
// key by key.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/console.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A bound on every wait, so that a broken editor fails the test instead of
// hanging it; never a measure of speed.
const std::chrono::seconds patience_c(60);

class TerminalSession {
public:
    // Starts koruvex in work with HOME set to home, on a dumb terminal
    // without any inputrc.
    TerminalSession(const fs::path& home, const fs::path& work) {
        master_m = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_m < 0 || grantpt(master_m) != 0 || unlockpt(master_m) != 0) return;
        const std::string slaveName = ptsname(master_m);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        ioctl(master_m, TIOCSWINSZ, &size);

        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry(*e);
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("TERM=", 0) != 0 && entry.rfind("INPUTRC=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("HOME=" + home.string());
        env.push_back("TERM=dumb");
        env.push_back("INPUTRC=/dev/null");
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        const std::string dir = work.string();
        char program[] = KORUVEX_PROGRAM;
        char* argv[] = {program, nullptr};

        child_m = fork();
        if (child_m == 0) {
            setsid();
            int slave = open(slaveName.c_str(), O_RDWR);
            if (slave < 0) _exit(126);
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            if (slave > 2) close(slave);
            close(master_m);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execve(program, argv, envp.data());
            _exit(127);
        }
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

    // Reads until the output holds text count times in all.
    bool waitFor(const std::string& text, int count = 1) {
        const auto deadline = std::chrono::steady_clock::now() + patience_c;
        while (occurrences(text) < count) {
            if (!readSome(deadline)) return false;
        }
        return true;
    }

    // Waits for the prompt and for the editor to take the terminal out of
    // line mode: keys typed before that would be seen by the terminal's own
    // line discipline first.
    bool waitForPrompt(int count) {
        if (!waitFor("koruvex> ", count)) return false;
        const auto deadline = std::chrono::steady_clock::now() + patience_c;
        termios mode{};
        while (tcgetattr(master_m, &mode) == 0 && (mode.c_lflag & ICANON) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            usleep(10000);
        }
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

    int occurrences(const std::string& text) const {
        int count = 0;
        for (std::size_t at = output_m.find(text); at != std::string::npos; at = output_m.find(text, at + 1))
            ++count;
        return count;
    }

private:
    // False at the end of the output or when the deadline has passed.
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{master_m, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(master_m, buffer, sizeof buffer);
        if (n <= 0) return false;  // EIO once the program has closed the terminal
        output_m.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int master_m = -1;
    pid_t child_m = -1;
    bool reaped_m = false;
    std::string output_m;
};

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Console::hasLineEditor()) GTEST_SKIP() << "built without a line editor";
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

    std::string history() const {
        std::ifstream in(home_m / ".koruvex_history", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path scratch_m, home_m, work_m;
};

TEST_F(TerminalTest, TabCompletesAKeywordAndTheLineGoesIntoTheHistory) {
    TerminalSession session(home_m, work_m);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForPrompt(1)) << session.output();
    session.type("he\t\n");
    ASSERT_TRUE(session.waitFor("(but you already know that)")) << session.output();
    ASSERT_TRUE(session.waitForPrompt(2)) << session.output();
    session.type("exit\n");
    EXPECT_EQ(session.finish(), 0) << session.output();
    // The prompt is printed by the shell; the editor only redraws it.
    EXPECT_EQ(session.occurrences("koruvex> koruvex> "), 0) << session.output();
    // Only the completed word can have put "help" into the history.
    const std::string saved = history();
    EXPECT_NE(saved.find("help"), std::string::npos) << saved;
    EXPECT_NE(saved.find("exit"), std::string::npos) << saved;
}

TEST_F(TerminalTest, TheHistoryOfOneSessionIsRecalledInTheNext) {
    {
        TerminalSession first(home_m, work_m);
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.waitForPrompt(1)) << first.output();
        first.type("show earlier\n");
        ASSERT_TRUE(first.waitForPrompt(2)) << first.output();
        first.type("exit\n");
        ASSERT_EQ(first.finish(), 0) << first.output();
    }
    TerminalSession second(home_m, work_m);
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.waitForPrompt(1)) << second.output();
    // Ctrl-P twice: back past "exit" to "show earlier".
    second.type("\x10\x10\n");
    EXPECT_TRUE(second.waitFor("Could not find a matrix called 'earlier'")) << second.output();
    ASSERT_TRUE(second.waitForPrompt(2)) << second.output();
    second.type("\x04");
    EXPECT_EQ(second.finish(), 0) << second.output();
}

TEST_F(TerminalTest, AHistoryThatCannotBeKeptIsIgnoredSilently) {
    const fs::path nowhere = home_m / "missing";
    TerminalSession session(nowhere, work_m);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitForPrompt(1)) << session.output();
    session.type("list\n");
    ASSERT_TRUE(session.waitForPrompt(2)) << session.output();
    session.type("exit\n");
    EXPECT_EQ(session.finish(), 0) << session.output();
    EXPECT_EQ(session.output().find("istory"), std::string::npos) << session.output();
    EXPECT_EQ(session.output().find("No such"), std::string::npos) << session.output();
    EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace
