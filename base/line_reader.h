#ifndef KORUVEX_BASE_LINE_READER_H
#define KORUVEX_BASE_LINE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Lines of a text stream, each of any length and with its line feed;
// carriage returns are dropped, so DOS files read like any other, and so is
// a UTF-8 byte-order mark at the start of the stream. A NUL byte marks a
// stream that is no text (a file saved as UTF-16, say): a file ends there,
// so that an endless one such as /dev/zero is refused at once, while typed
// input only loses the rest of that line. A line too long for memory is
// refused: a file ends there and tooLong() tells why; typed, it reads as an
// empty line. A read that
// SIGINT interrupted ends the stream too (see base/interruption.h).
class LineReader {
public:
    enum class AtNul {
        endStream,  // a file: the first NUL ends it
        endLine,    // typed input: the line ends at a NUL, up to its line feed
    };

    explicit LineReader(std::FILE* file, AtNul atNul = AtNul::endStream) : file_m(file), atNul_m(atNul) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    // False at the end of the stream, on a read error, at a NUL byte of a
    // file, at a line too long for memory, or when interrupted.
    bool next(std::string& line);
    // True once a line held a NUL byte: the stream is no plain text.
    bool sawNul() const { return sawNul_m; }
    // True once a line outgrew the memory the process may have.
    bool tooLong() const { return tooLong_m; }
    bool failed() const { return std::ferror(file_m) != 0; }
    // The size of the file read, or 0 for a stream of no known size (a
    // pipe, a terminal): what a reader may make room for at once.
    std::uint64_t sizeHint() const;

    // Reads of a terminal: each line is waited for in a way that Ctrl-C
    // always ends (see waitForInput), so the stream must be unbuffered.
    void waitForEachLine() { waitForEachLine_m = true; }

private:
    // Room for one more byte; false when memory ran out.
    bool makeRoom(std::size_t length);

    std::FILE* file_m;
    AtNul atNul_m;
    char* buffer_m = nullptr;  // malloc'd: running out of it is no end of the program
    std::size_t capacity_m = 0;
    bool started_m = false;
    bool waitForEachLine_m = false;
    bool sawNul_m = false;
    bool tooLong_m = false;
};

#endif
