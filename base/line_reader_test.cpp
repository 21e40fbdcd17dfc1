#include "base/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/interruption.h"
#include "tests/memory_limit.h"

namespace {

struct Read {
    std::vector<std::string> lines;
    bool sawNul;
};

Read readAll(const std::string& text, LineReader::AtNul atNul = LineReader::AtNul::endStream) {
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    Read result{{}, false};
    if (!file) return result;
    {
        LineReader reader(file, atNul);
        for (std::string line; reader.next(line);) result.lines.push_back(line);
        result.sawNul = reader.sawNul();
    }
    std::fclose(file);
    return result;
}

TEST(LineReaderTest, ByteOrderMarkAndCarriageReturnsAreNoText) {
    using Lines = std::vector<std::string>;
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
    const std::string text("1 2\n3\0 4\n5 6\n", 13);
    const Read file = readAll(text);
    EXPECT_EQ(file.lines, std::vector<std::string>{"1 2\n"});
    EXPECT_TRUE(file.sawNul);
    const Read typed = readAll(text, LineReader::AtNul::endLine);
    EXPECT_EQ(typed.lines, (std::vector<std::string>{"1 2\n", "3\n", "5 6\n"}));
    EXPECT_TRUE(typed.sawNul);
}

TEST(LineReaderTest, DevZeroIsRefusedAtItsFirstByte) {
    std::FILE* zero = std::fopen("/dev/zero", "r");
    if (!zero) GTEST_SKIP() << "no /dev/zero";
    LineReader reader(zero);
    std::string line;
    EXPECT_FALSE(reader.next(line));
    EXPECT_TRUE(reader.sawNul());
    std::fclose(zero);
}

TEST(LineReaderTest, AnInterruptedReadEndsTheStream) {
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

// Under a limit of memory the line is refused, and the process lives on.
TEST(LineReaderTest, ALineLongerThanMemoryIsRefused) {
    const LimitedRun run = runUnderMemoryLimit(rlim_t(256) << 20, [] {
        cookie_io_functions_t endless = {endlessDigits, nullptr, nullptr, nullptr};
        std::FILE* file = fopencookie(nullptr, "r", endless);
        if (!file) return false;
        LineReader reader(file);
        std::string line;
        const bool refused = !reader.next(line) && reader.tooLong() && !reader.next(line);
        // The memory went back: a large allocation succeeds again.
        std::vector<char> after(64 << 20, 'x');
        return refused && after.back() == 'x';
    });
    if (run == LimitedRun::unlimited) GTEST_SKIP() << "no memory limit can be set here";
    EXPECT_EQ(run, LimitedRun::passed);
}

}  // namespace
