#ifndef KORUVEX_TEXT_LINE_READER_H
#define KORUVEX_TEXT_LINE_READER_H

#include <cstddef>
#include <cstdio>
#include <string>

// Lines of a text stream, each of any length and with its line feed;
// carriage returns are dropped, so DOS files read like any other. A line too
// long for memory is no end of input: it goes to the new handler, as an
// allocation of new would.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_m(file) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    // False at the end of the stream or on a read error.
    bool next(std::string& line);
    // True once a line held a NUL byte: the stream is no plain text.
    bool sawNul() const { return sawNul_m; }
    bool failed() const { return std::ferror(file_m) != 0; }

private:
    std::FILE* file_m;
    char* buffer_m = nullptr;
    std::size_t capacity_m = 0;
    bool sawNul_m = false;
};

#endif
