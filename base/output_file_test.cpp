#include "base/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "base/interruption.h"
#include "base/output_file_temporary.h"
#include "base/protected_files.h"
#include "tests/scratch_dir.h"

namespace {

// Each case runs twice: with the unnamed temporary files of this system,
// and with the named ones that stand in where there are none.
class OutputFileTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        OutputFileTemporary::useNamedTemporaries(GetParam());
    }
    void TearDown() override { OutputFileTemporary::useNamedTemporaries(false); }

    bool written(const std::string& name, const std::string& content) {
        OutputFile file;
        if (!file.open(dir.file(name).c_str())) return false;
        file.put(content);
        return file.close();
    }

    mode_t modeOf(const std::string& name) {
        struct stat st;
        return stat(dir.file(name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    ScratchDir dir;
};

TEST_P(OutputFileTest, WritesWhatWasPutAndNothingElse) {
    OutputFile file;
    ASSERT_TRUE(file.open(dir.file("out").c_str()));
    file.put("ab", 1);
    file.put("c");
    file.put(std::string("d\n"));
    file.put('e');
    file.putGeneral(1.0 / 3);
    file.putGeneral(-1e-5);
    file.putFixed2(3.14159);
    file.putFixed2(12.5);
    EXPECT_TRUE(file.close());
    EXPECT_EQ(dir.read("out"), "acd\ne0.333333 -1e-05  3.14 12.50");
    EXPECT_EQ(dir.names(), std::set<std::string>{"out"});
    EXPECT_FALSE(file.close());  // nothing open any more
}

TEST_P(OutputFileTest, LargeContentIsWrittenWhole) {
    std::string content;
    for (int i = 0; i < 100000; ++i) content += std::to_string(i) + ' ';
    EXPECT_TRUE(written("big", content));
    EXPECT_EQ(dir.read("big"), content);
}

TEST_P(OutputFileTest, ReplacesAnEarlierFile) {
    dir.write("data", "a much longer earlier content\nover two lines\n");
    EXPECT_TRUE(written("data", "new\n"));
    EXPECT_EQ(dir.read("data"), "new\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{"data"});
}

TEST_P(OutputFileTest, MissingDirectoryFailsToOpen) {
    OutputFile file;
    EXPECT_FALSE(file.open(dir.file("missing/data").c_str()));
    EXPECT_FALSE(file.close());
    EXPECT_TRUE(dir.names().empty());
    dir.write("plain", "x");  // a file where a directory should be
    EXPECT_FALSE(file.open(dir.file("plain/data").c_str()));
    EXPECT_FALSE(file.open(dir.file("").c_str()));  // the directory itself
    EXPECT_FALSE(file.open(""));
    EXPECT_EQ(dir.read("plain"), "x");
}

TEST_P(OutputFileTest, FullDeviceIsReportedByCloseAndStaysADevice) {
    struct stat before;
    if (stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode)) GTEST_SKIP() << "no /dev/full";
    OutputFile file;
    ASSERT_TRUE(file.open("/dev/full"));
    file.put("1 2 3 \n");
    EXPECT_FALSE(file.close());
    struct stat after;
    ASSERT_EQ(stat("/dev/full", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

// Files may grow to limit bytes while it lives; a longer write fails with
// EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_m);
        oldHandler_m = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lower = saved_m;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_m);
        std::signal(SIGXFSZ, oldHandler_m);
    }

private:
    struct rlimit saved_m;
    void (*oldHandler_m)(int);
};

TEST_P(OutputFileTest, FailedWriteLeavesTheEarlierFileAndNoTemporary) {
    dir.write("data", "earlier\n");
    const std::string longText(200000, '7');
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(written("data", longText));                  // fails inside put
        EXPECT_FALSE(written("data", longText.substr(0, 5000)));  // fails on close
        EXPECT_FALSE(written("new", longText));
    }
    EXPECT_EQ(dir.read("data"), "earlier\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{"data"});
}

TEST_P(OutputFileTest, AbandonedFileLeavesNothing) {
    dir.write("data", "earlier\n");
    {
        OutputFile file;
        ASSERT_TRUE(file.open(dir.file("data").c_str()));
        file.put("half");
        OutputFile other;
        ASSERT_TRUE(other.open(dir.file("new").c_str()));
    }
    EXPECT_EQ(dir.read("data"), "earlier\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{"data"});
}

TEST_P(OutputFileTest, PermissionsAreThoseFopenGives) {
    const mode_t savedMask = umask(027);
    EXPECT_TRUE(written("new", "x"));
    EXPECT_EQ(modeOf("new"), 0640u);
    umask(0);
    EXPECT_TRUE(written("open", "x"));
    EXPECT_EQ(modeOf("open"), 0666u);
    umask(savedMask);

    dir.write("kept", "old");
    ASSERT_EQ(chmod(dir.file("kept").c_str(), 0604), 0);
    EXPECT_TRUE(written("kept", "new"));
    EXPECT_EQ(modeOf("kept"), 0604u);
    EXPECT_EQ(dir.read("kept"), "new");

    // A read-only file is written exactly when fopen could write it (root can).
    dir.write("readonly", "old");
    ASSERT_EQ(chmod(dir.file("readonly").c_str(), 0444), 0);
    std::FILE* probe = std::fopen(dir.file("readonly").c_str(), "a");
    const bool fopenCan = probe != nullptr;
    if (probe) std::fclose(probe);
    EXPECT_EQ(written("readonly", "new"), fopenCan);
    EXPECT_EQ(dir.read("readonly"), fopenCan ? "new" : "old");
}

TEST_P(OutputFileTest, LinksAreWrittenThroughAndKept) {
    dir.write("real", "old");
    ASSERT_EQ(symlink(dir.file("real").c_str(), dir.file("link").c_str()), 0);
    EXPECT_TRUE(written("link", "via link"));
    struct stat st;
    ASSERT_EQ(lstat(dir.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.read("real"), "via link");

    ASSERT_EQ(link(dir.file("real").c_str(), dir.file("second").c_str()), 0);
    EXPECT_TRUE(written("second", "both names"));
    EXPECT_EQ(dir.read("real"), "both names");
}

TEST_P(OutputFileTest, NameNearTheLengthLimitCanBeWritten) {
    const std::string name(250, 'n');
    EXPECT_TRUE(written(name, "long name\n"));
    EXPECT_EQ(dir.read(name), "long name\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{name});
}

// A file written in place (a second name, or a folder that may not be
// written) must not be cut short by a failed write: its earlier content
// stays byte for byte.
TEST_P(OutputFileTest, AFailedWriteInPlaceLeavesTheEarlierFileWhole) {
    std::string earlier;
    for (int i = 0; earlier.size() < 20000; ++i) earlier += std::to_string(i) + ' ';
    const std::string longer(30000, '8');
    dir.write("linked", earlier);
    ASSERT_EQ(link(dir.file("linked").c_str(), dir.file("other name").c_str()), 0);
    {
        FileSizeLimit limit(8192);
        EXPECT_FALSE(written("linked", longer));
    }
    EXPECT_EQ(dir.read("linked"), earlier);
    // Within the limit it is replaced, and a shorter content leaves no tail.
    EXPECT_TRUE(written("linked", "short\n"));
    EXPECT_EQ(dir.read("other name"), "short\n");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"linked", "other name"}));
}

TEST_P(OutputFileTest, AFailedWriteInAFolderThatMayNotBeWrittenKeepsTheFile) {
    std::string earlier;
    for (int i = 0; earlier.size() < 20000; ++i) earlier += std::to_string(i) + ' ';
    dir.write("picture.svg", earlier);
    // The folder is no one's to write; the file is everyone's. Root may
    // write anything, so the writing is done by nobody, in a child.
    ASSERT_EQ(chmod(dir.file("picture.svg").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.file("").c_str(), 0555), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        if (access(dir.file("").c_str(), W_OK) == 0) _exit(77);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool failed = !OutputFile::write(dir.file("picture.svg").c_str(),
                                               [](OutputFile& file) { file.put(std::string(30000, '9')); });
        // Within the limit it is written in place.
        const bool replaced =
            OutputFile::write(dir.file("picture.svg").c_str(), [](OutputFile& file) { file.put("<svg/>\n"); });
        _exit(failed && replaced ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(dir.file("").c_str(), 0700);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot write as a user without the folder";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.read("picture.svg"), "<svg/>\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{"picture.svg"});
}

TEST_P(OutputFileTest, AFifoThatNobodyReadsFailsAtOnce) {
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    EXPECT_FALSE(written("fifo", "1 2 3 \n"));
    // With a reader it is written through and stays a FIFO.
    const int reader = open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(written("fifo", "1 2 3 \n"));
    char got[16] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "1 2 3 \n");
    close(reader);
    struct stat st;
    ASSERT_EQ(lstat(dir.file("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Ctrl-C while a file is made: the file is left as it was, in place or not.
TEST_P(OutputFileTest, AnInterruptedWriteLeavesTheEarlierFile) {
    dir.write("data", "earlier\n");
    dir.write("linked", "earlier\n");
    ASSERT_EQ(link(dir.file("linked").c_str(), dir.file("second").c_str()), 0);
    for (const char* name : {"data", "linked", "new"}) {
        OutputFile file;
        ASSERT_TRUE(file.open(dir.file(name).c_str()));
        file.put(std::string(100000, '5'));
        interrupt();
        EXPECT_FALSE(file.close()) << name;
        clearInterruption();
    }
    EXPECT_EQ(dir.read("data"), "earlier\n");
    EXPECT_EQ(dir.read("linked"), "earlier\n");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"data", "linked", "second"}));
}

// The system's reason for each failure, for the line the shell adds.
TEST_P(OutputFileTest, AFailureSaysWhy) {
    dir.write("table", "a,b\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("table").c_str(), &st), 0);
    ProtectedFiles read;
    read.add(st.st_dev, st.st_ino);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    struct Case {
        std::string name;
        std::size_t size;
        std::string reason;
    } cases[] = {
        {dir.file("table"), 1, "It is a file read in this session"},
        {dir.file("missing/data"), 1, std::strerror(ENOENT)},
        {dir.file("big"), 20000, std::strerror(EFBIG)},
        {dir.file("fifo"), 1, "Nothing reads from the FIFO"},
        {"/dev/full", 1, std::strerror(ENOSPC)},
    };
    FileSizeLimit limit(8192);
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(OutputFile::write(
            c.name.c_str(), [&c](OutputFile& file) { file.put(std::string(c.size, 'x')); }, &reason));
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    EXPECT_EQ(dir.read("table"), "a,b\n");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"fifo", "table"}));
}

// A signal that ends the program while files are made leaves no trace of
// them: the earlier file as it was and nothing beside it.
TEST_P(OutputFileTest, ASignalLeavesNoTemporaryBehind) {
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        dir.write("data", "earlier\n");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            OutputFile replacing, fresh;
            if (!replacing.open(dir.file("data").c_str()) || !fresh.open(dir.file("new").c_str())) _exit(1);
            // Past the buffer, so that the content is in files.
            replacing.put(std::string(300000, '1'));
            fresh.put(std::string(300000, '2'));
            if (write(ready[1], "", 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char byte;
        const bool wasReady = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(wasReady);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        EXPECT_EQ(dir.read("data"), "earlier\n") << strsignal(signal);
        EXPECT_EQ(dir.names(), std::set<std::string>{"data"}) << strsignal(signal);
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "named" : "unnamed"; });

}  // namespace
