#include "text/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <set>
#include <string>

#include "tests/scratch_dir.h"

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // Opens, puts and closes in one go. False may come from open() or from close(), so tests that
    // need to know which one call them directly.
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

    // The test framework builds a new fixture for each test, so no test sees another's files.
    ScratchDir dir;
};

TEST_F(OutputFileTest, WritesWhatWasPutAndNothingElse) {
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
    // Two blanks stand before 3.14: putGeneral ends with one and putFixed2 begins with one. Of
    // "ab" only the first character was asked for.
    EXPECT_EQ(dir.read("out"), "acd\ne0.333333 -1e-05  3.14 12.50");
    EXPECT_EQ(dir.names(), std::set<std::string>{"out"});
    EXPECT_FALSE(file.close());  // nothing open any more
}

TEST_F(OutputFileTest, LargeContentIsWrittenWhole) {
    std::string content;
    // Comes to 588890 bytes in a single put, more than OutputFile's whole buffer, so the text goes
    // to fwrite directly.
    for (int i = 0; i < 100000; ++i) content += std::to_string(i) + ' ';
    EXPECT_TRUE(written("big", content));
    EXPECT_EQ(dir.read("big"), content);
}

TEST_F(OutputFileTest, ReplacesAnEarlierFile) {
    dir.write("data", "a much longer earlier content\nover two lines\n");
    EXPECT_TRUE(written("data", "new\n"));
    EXPECT_EQ(dir.read("data"), "new\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{"data"});
}

TEST_F(OutputFileTest, MissingDirectoryFailsToOpen) {
    OutputFile file;
    // The missing target alone is no error, as a new file looks the same; open() fails when the
    // temporary file cannot be made beside it.
    EXPECT_FALSE(file.open(dir.file("missing/data").c_str()));
    EXPECT_FALSE(file.close());
    EXPECT_TRUE(dir.names().empty());
    dir.write("plain", "x");  // a file where a directory should be
    EXPECT_FALSE(file.open(dir.file("plain/data").c_str()));
    EXPECT_FALSE(file.open(dir.file("").c_str()));  // the directory itself
    EXPECT_FALSE(file.open(""));
    EXPECT_EQ(dir.read("plain"), "x");
}

TEST_F(OutputFileTest, FullDeviceIsReportedByCloseAndStaysADevice) {
    struct stat before;
    if (stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode)) GTEST_SKIP() << "no /dev/full";
    OutputFile file;
    ASSERT_TRUE(file.open("/dev/full"));
    // These few bytes stay buffered, so the device's refusal first shows when close() writes them
    // out.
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
        // SIGXFSZ would end the process by default. It is ignored before the limit is lowered and
        // restored after the limit is raised again, so no write meets one without the other.
        oldHandler_m = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lower = saved_m;
        // Lowers the soft limit alone; an ordinary process could not raise the hard one again.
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

TEST_F(OutputFileTest, FailedWriteLeavesTheEarlierFileAndNoTemporary) {
    dir.write("data", "earlier\n");
    // At 200000 bytes this exceeds the buffer and is written inside put, while the 5000 bytes
    // below fit and wait for close().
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

TEST_F(OutputFileTest, AbandonedFileLeavesNothing) {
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

TEST_F(OutputFileTest, PermissionsAreThoseFopenGives) {
    // 0666 less 027 is 0640. The mask belongs to the whole process, so the checks up to its
    // restoring are EXPECTs, which do not leave the test early.
    const mode_t savedMask = umask(027);
    EXPECT_TRUE(written("new", "x"));
    EXPECT_EQ(modeOf("new"), 0640u);
    umask(0);
    EXPECT_TRUE(written("open", "x"));
    EXPECT_EQ(modeOf("open"), 0666u);
    umask(savedMask);

    dir.write("kept", "old");
    // 0604 is neither the temporary file's 0600 nor a usual default, so finding it again shows
    // that it was copied.
    ASSERT_EQ(chmod(dir.file("kept").c_str(), 0604), 0);
    EXPECT_TRUE(written("kept", "new"));
    EXPECT_EQ(modeOf("kept"), 0604u);
    EXPECT_EQ(dir.read("kept"), "new");

    // A read-only file is written exactly when fopen could write it (root can).
    dir.write("readonly", "old");
    ASSERT_EQ(chmod(dir.file("readonly").c_str(), 0444), 0);
    // Append mode asks for write access without cutting the file short.
    std::FILE* probe = std::fopen(dir.file("readonly").c_str(), "a");
    const bool fopenCan = probe != nullptr;
    if (probe) std::fclose(probe);
    EXPECT_EQ(written("readonly", "new"), fopenCan);
    EXPECT_EQ(dir.read("readonly"), fopenCan ? "new" : "old");
}

TEST_F(OutputFileTest, LinksAreWrittenThroughAndKept) {
    dir.write("real", "old");
    ASSERT_EQ(symlink(dir.file("real").c_str(), dir.file("link").c_str()), 0);
    EXPECT_TRUE(written("link", "via link"));
    struct stat st;
    ASSERT_EQ(lstat(dir.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.read("real"), "via link");

    // With two names the file has to be written in place: a rename would give "second" a new file
    // and leave "real" with the old content.
    ASSERT_EQ(link(dir.file("real").c_str(), dir.file("second").c_str()), 0);
    EXPECT_TRUE(written("second", "both names"));
    EXPECT_EQ(dir.read("real"), "both names");
}

TEST_F(OutputFileTest, NameNearTheLengthLimitCanBeWritten) {
    // With the ten characters of ".tmpXXXXXX" the name would have 260, past the usual limit of
    // 255, so open() has to fall back to its shorter temporary name.
    const std::string name(250, 'n');
    EXPECT_TRUE(written(name, "long name\n"));
    EXPECT_EQ(dir.read(name), "long name\n");
    EXPECT_EQ(dir.names(), std::set<std::string>{name});
}

}  // namespace
