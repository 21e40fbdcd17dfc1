#include "text/line_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "text/interruption.h"

namespace {

struct Read {
    std::vector<std::string> lines;
    bool sawNul;
};

Read readAll(const std::string& text, LineReader::AtNul atNul = LineReader::AtNul::endStream) {
    // The size is passed separately, so NUL bytes inside the text reach the reader.
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    Read result{{}, false};
    if (!file) return result;
    {
        // The inner scope ends the reader before its stream is closed; the reader frees its buffer
        // but never closes the file.
        LineReader reader(file, atNul);
        for (std::string line; reader.next(line);) result.lines.push_back(line);
        result.sawNul = reader.sawNul();
    }
    std::fclose(file);
    return result;
}

TEST(LineReaderTest, ByteOrderMarkAndCarriageReturnsAreNoText) {
    using Lines = std::vector<std::string>;
    // A mark alone still yields one empty line, because bytes were read before the end; two of its
    // three bytes are kept as text.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"\xef\xbb\xbf"
         "1 2 3\r\n4 5 6\n",
         {"1 2 3\n", "4 5 6\n"}},
        {"\xef\xbb\xbf", {""}},
        {"\xef\xbb\xbf\n1\n", {"\n", "1\n"}},
        // Only at the start of the stream.
        {"1\n\xef\xbb\xbf"
         "2\n",
         {"1\n",
          "\xef\xbb\xbf"
          "2\n"}},
        {"\xef\xbb"
         "1\n",
         {"\xef\xbb"
          "1\n"}},
        {"last without line end", {"last without line end"}},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.text).lines, c.lines) << c.text;
}

TEST(LineReaderTest, ANulByteEndsAFileButOnlyItsLineWhenTyped) {
    // The length is given because a plain literal would end at the NUL: 4 + 5 + 4 = 13 bytes.
    const std::string text("1 2\n3\0 4\n5 6\n", 13);
    const Read file = readAll(text);
    EXPECT_EQ(file.lines, std::vector<std::string>{"1 2\n"});
    EXPECT_TRUE(file.sawNul);
    const Read typed = readAll(text, LineReader::AtNul::endLine);
    // The line feed after the dropped " 4" still ends the line, hence "3\n".
    EXPECT_EQ(typed.lines, (std::vector<std::string>{"1 2\n", "3\n", "5 6\n"}));
    EXPECT_TRUE(typed.sawNul);
}

TEST(LineReaderTest, DevZeroIsRefusedAtItsFirstByte) {
    std::FILE* zero = std::fopen("/dev/zero", "r");
    if (!zero) GTEST_SKIP() << "no /dev/zero";
    // The default mode matters: with endLine the reader would drop zeros forever, looking for a
    // line feed.
    LineReader reader(zero);
    std::string line;
    EXPECT_FALSE(reader.next(line));
    EXPECT_TRUE(reader.sawNul());
    std::fclose(zero);
}

TEST(LineReaderTest, AnInterruptedReadEndsTheStream) {
    // The flag is already up when next() is called, so it returns before reading a byte. It must
    // be cleared again, or later reads in this process would fail too.
    interrupt();
    const Read read = readAll("1 2\n");
    clearInterruption();
    EXPECT_TRUE(read.lines.empty());
}

// An endless line of digits, as a file without line ends would be.
ssize_t endlessDigits(void*, char* buffer, size_t size) {
    std::memset(buffer, '1', size);
    return static_cast<ssize_t>(size);
}

#if defined(__SANITIZE_ADDRESS__)
#define KORUVEX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORUVEX_UNDER_ASAN 1
#endif
#endif

// Under a limit of memory the line is refused, and the process lives on.
TEST(LineReaderTest, ALineLongerThanMemoryIsRefused) {
#if defined(KORUVEX_UNDER_ASAN)
    GTEST_SKIP() << "AddressSanitizer reserves more than the limit allows";
#endif
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 256 MiB more than the child has mapped now.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        if (!(statm >> pages)) _exit(77);
        const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        struct rlimit memory = {limit, limit};
        if (setrlimit(RLIMIT_AS, &memory) != 0) _exit(77);
        cookie_io_functions_t endless = {endlessDigits, nullptr, nullptr, nullptr};
        std::FILE* file = fopencookie(nullptr, "r", endless);
        if (!file) _exit(77);
        LineReader reader(file);
        std::string line;
        const bool refused = !reader.next(line) && reader.tooLong() && !reader.next(line);
        // The memory went back: a large allocation succeeds again.
        std::vector<char> after(64 << 20, 'x');
        _exit(refused && after.back() == 'x' ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no memory limit can be set here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
