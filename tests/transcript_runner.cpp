// Runs transcript cases, each a folder holding what is typed, the files the
// program starts with, and what it must print, return and leave behind.
//
//   stdin     text fed on standard input, which is then closed (may be absent)
//   stdin.sh  instead of stdin: a shell script, run in the scratch folder
//             after setup, whose output is fed (for input too big to keep)
//   stdout    expected standard output, byte for byte, with the folder the
//             program runs in written as <work>
//   stderr    expected standard error (checked only when present)
//   status    expected exit status (0 when absent)
//   args      command-line arguments, one per line (may be absent)
//   program   "koruvex" (the default) or "partcmp"
//   setup     shell commands run in the scratch folder before the program
//   in/       files copied into the scratch folder first
//   out/      files expected afterwards; every other file must be one that was
//             there when the program started (from in/ or setup), unchanged
//
// A report of a sanitizer on standard error fails the case whatever the
// exit status. With --via, the program is started through COMMAND (split at
// blanks), a checker such as valgrind.
//
// With --rewrite, the case's expected stdout, stderr, status and out/ are
// written from what the program did instead of being compared, for review
// with git diff. Files are written only where they differ: stderr and status
// where they exist or are not empty (or 0), out/ with the files it lists and
// every file the program made or changed.
//
// Usage: transcript_runner [--via COMMAND] [--rewrite] KORUVEX PARTCMP CASE_DIR...

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const int timeoutSeconds_c = 120;

bool readFile(const fs::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    content = text.str();
    return true;
}

std::string readOr(const fs::path& path, const std::string& fallback) {
    std::string content;
    return readFile(path, content) ? content : fallback;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Makes control characters and trailing blanks visible.
std::string visible(const std::string& line) {
    std::string out;
    for (unsigned char c : line) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out + "$";
}

// Empty when equal; otherwise says where the texts first differ.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    if (expected == actual) return "";
    std::size_t lineNo = 1, start = 0, i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
        if (expected[i] == '\n') {
            ++lineNo;
            start = i + 1;
        }
        ++i;
    }
    auto lineAt = [start](const std::string& s) {
        if (start > s.size()) return std::string("<end of output>");
        std::size_t end = s.find('\n', start);
        std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (start == s.size()) return std::string("<end of output>");
        return visible(line) + (end == std::string::npos ? " (no line end)" : "");
    };
    std::ostringstream msg;
    msg << "first difference at line " << lineNo << "\n  expected: " << lineAt(expected)
        << "\n  actual:   " << lineAt(actual) << "\n";
    return msg.str();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void collectFiles(const fs::path& root, std::map<std::string, std::string>& files) {
    if (!fs::exists(root)) return;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_symlink() || !it->is_regular_file()) continue;
        std::string content;
        readFile(it->path(), content);
        files[fs::relative(it->path(), root).string()] = content;
    }
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

int runProgram(const std::vector<std::string>& via, const std::string& program, const std::vector<std::string>& args,
               const fs::path& work, const fs::path& stdinPath, const fs::path& outPath, const fs::path& errPath,
               bool& timedOut) {
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return -1;
    }
    if (pid == 0) {
        int in = open(stdinPath.c_str(), O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(work.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (const std::string& w : via) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        setenv("HOME", work.c_str(), 1);  // no history or settings of the user's
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    for (int waited = 0;; ++waited) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (waited >= timeoutSeconds_c * 20) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            timedOut = true;
            return -1;
        }
        usleep(50000);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out.flush());
}

// Writes `content` to `path` unless it holds it already; true when it wrote.
bool rewriteFile(const fs::path& path, const std::string& content, std::ostringstream& failures) {
    std::string old;
    if (readFile(path, old) && old == content) return false;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (!writeFile(path, content)) failures << "cannot write " << path.string() << "\n";
    return true;
}

struct Programs {
    std::vector<std::string> via;
    std::string koruvex, partcmp;
};

// Runs one case; returns 0 when it passed (or was rewritten), 1 when it
// failed, 2 when it could not be run.
// What one run of a case left: its output, its status and the files of
// its folder before and after.
struct CaseRun {
    std::string out, err;
    int status = 0;
    std::map<std::string, std::string> before, expected, actual;
};

// Copies the case's input files and runs its setup into work, and makes
// its standard input; false, with a line on standard error, on failure.
bool prepareCase(const fs::path& caseDir, const fs::path& scratch, const fs::path& work, fs::path& stdinPath) {
    fs::create_directory(work);
    if (fs::exists(caseDir / "in")) fs::copy(caseDir / "in", work, fs::copy_options::recursive);
    if (fs::exists(caseDir / "setup")) {
        std::string command =
            "cd '" + work.string() + "' && /bin/sh '" + fs::absolute(caseDir / "setup").string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "setup failed\n";
            return false;
        }
    }
    stdinPath = caseDir / "stdin";
    if (fs::exists(caseDir / "stdin.sh")) {
        stdinPath = scratch / "stdin";
        std::string command = "cd '" + work.string() + "' && /bin/sh '" + fs::absolute(caseDir / "stdin.sh").string() +
                              "' > '" + stdinPath.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "stdin.sh failed\n";
            return false;
        }
    }
    if (!fs::exists(stdinPath)) stdinPath = "/dev/null";
    return true;
}

// What the program did becomes what the case expects.
void rewriteCase(const fs::path& caseDir, const CaseRun& run, std::ostringstream& failures) {
    bool changed = false;
    changed |= rewriteFile(caseDir / "stdout", run.out, failures);
    if (fs::exists(caseDir / "stderr") || !run.err.empty())
        changed |= rewriteFile(caseDir / "stderr", run.err, failures);
    if (fs::exists(caseDir / "status") || run.status != 0)
        changed |= rewriteFile(caseDir / "status", std::to_string(run.status) + "\n", failures);
    for (const auto& [name, content] : run.expected) {
        if (run.actual.count(name)) continue;
        std::error_code ignored;
        fs::remove(caseDir / "out" / name, ignored);
        changed = true;
    }
    for (const auto& [name, content] : run.actual) {
        auto old = run.before.find(name);
        if (run.expected.count(name) || old == run.before.end() || old->second != content)
            changed |= rewriteFile(caseDir / "out" / name, content, failures);
    }
    if (changed && failures.str().empty()) std::cout << "rewrote " << caseDir.string() << "\n";
}

// Every way the run differs from what the case expects, into failures.
void compareCase(const fs::path& caseDir, const CaseRun& run, std::ostringstream& failures) {
    std::string diff = firstDifference(readOr(caseDir / "stdout", ""), run.out);
    if (!diff.empty()) failures << "standard output: " << diff;
    std::string expectedErr;
    if (readFile(caseDir / "stderr", expectedErr)) {
        diff = firstDifference(expectedErr, run.err);
        if (!diff.empty()) failures << "standard error: " << diff;
    }
    const int expectedStatus = std::atoi(readOr(caseDir / "status", "0").c_str());
    if (run.status != expectedStatus)
        failures << "exit status: expected " << expectedStatus << ", actual " << run.status << "\n";
    for (const auto& [name, content] : run.actual) {
        auto it = run.expected.find(name);
        if (it == run.expected.end()) {
            auto old = run.before.find(name);
            if (old == run.before.end())
                failures << "unexpected file: " << name << "\n";
            else if (old->second != content)
                failures << "input file changed: " << name << "\n";
            continue;
        }
        diff = firstDifference(it->second, content);
        if (!diff.empty()) failures << "file " << name << ": " << diff;
    }
    for (const auto& [name, content] : run.expected)
        if (!run.actual.count(name)) failures << "missing file: " << name << "\n";
}

int runCase(const Programs& programs, const fs::path& caseDir, bool rewrite) {
    const std::string which = readOr(caseDir / "program", "koruvex\n");
    const std::string program =
        fs::absolute(which.rfind("partcmp", 0) == 0 ? programs.partcmp : programs.koruvex).string();

    char pattern[] = "/tmp/koruvex-transcript-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path scratch = pattern;
    const fs::path work = scratch / "work";
    auto cleanUp = [&scratch] {
        std::error_code ignored;
        fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(scratch, ignored);
    };
    fs::path stdinPath;
    if (!prepareCase(caseDir, scratch, work, stdinPath)) {
        cleanUp();
        return 2;
    }
    // What the program starts with: files it leaves as they were need not
    // be listed in out/ (generated input, too big to keep, among them).
    CaseRun run;
    collectFiles(work, run.before);
    std::vector<std::string> args = splitLines(readOr(caseDir / "args", ""));
    bool timedOut = false;
    run.status = runProgram(programs.via, program, args, work, fs::absolute(stdinPath), scratch / "stdout",
                            scratch / "stderr", timedOut);

    std::ostringstream failures;
    if (timedOut) failures << "the program did not end within " << timeoutSeconds_c << " seconds\n";
    // The folder the program ran in differs from run to run; expected output
    // names it "<work>".
    run.out = replaceAll(readOr(scratch / "stdout", ""), fs::canonical(work).string(), "<work>");
    run.err = readOr(scratch / "stderr", "");
    if (run.err.find("Sanitizer") != std::string::npos || run.err.find("runtime error:") != std::string::npos)
        failures << "a sanitizer reported an error on standard error\n";
    collectFiles(caseDir / "out", run.expected);
    collectFiles(work, run.actual);

    if (rewrite && failures.str().empty())
        rewriteCase(caseDir, run, failures);
    else if (!rewrite)
        compareCase(caseDir, run, failures);

    std::string report = failures.str();
    if (!report.empty()) {
        std::cout << "FAILED " << caseDir.string() << (rewrite ? " (not rewritten)" : "") << "\n" << report;
        if (!run.err.empty() && !fs::exists(caseDir / "stderr")) std::cout << "standard error was:\n" << run.err;
    }
    cleanUp();
    return report.empty() ? 0 : 1;
}

// True for a folder that is one case, not a folder of cases.
bool isCase(const fs::path& dir) {
    for (const char* file : {"stdout", "program", "stdin", "stdin.sh", "args"})
        if (fs::exists(dir / file)) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Programs programs;
    bool rewrite = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--via" && i + 1 < argc)
            programs.via = splitWords(argv[++i]);
        else if (arg == "--rewrite")
            rewrite = true;
        else
            rest.push_back(arg);
    }
    if (rest.size() < 3) {
        std::cerr << "usage: transcript_runner [--via COMMAND] [--rewrite] KORUVEX PARTCMP CASE_DIR...\n";
        return 2;
    }
    programs.koruvex = rest[0];
    programs.partcmp = rest[1];
    int worst = 0;
    for (std::size_t i = 2; i < rest.size(); ++i) {
        // A folder of cases (a group, or all of them) runs each case in it.
        std::vector<fs::path> cases;
        const fs::path dir = rest[i];
        if (isCase(dir) || !fs::is_directory(dir)) {
            cases.push_back(dir);
        } else {
            for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
                if (it->is_directory() && isCase(it->path())) {
                    cases.push_back(it->path());
                    it.disable_recursion_pending();
                }
            std::sort(cases.begin(), cases.end());
        }
        for (const fs::path& c : cases) worst = std::max(worst, runCase(programs, c, rewrite));
    }
    return worst;
}
