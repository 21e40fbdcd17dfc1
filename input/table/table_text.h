#ifndef KORUVEX_INPUT_TABLE_TABLE_TEXT_H
#define KORUVEX_INPUT_TABLE_TABLE_TEXT_H

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

// The rows of a delimited text table (comma, semicolon or tab separated),
// one at a time. Quoting follows RFC 4180: a line that holds a quote goes
// through libcsv, every other line is split where it stands. Around that: a
// UTF-8 byte-order mark is skipped, a carriage return ends a line as a line
// feed does (and a pair of them ends one line), a line break inside a
// quoted field becomes a blank, blanks around a field are trimmed and rows
// whose fields are all empty are skipped. Bytes that are no UTF-8 text, NUL
// bytes, a quote that never closes and Ctrl-C stop the reading.

// Why a table's text could not be read.
enum class TextFault { none, readError, nulByte, invalidUtf8, openQuote, interrupted };

class TableText {
public:
    // Reads file, which the caller keeps open; a file that cannot seek is
    // kept aside as it is read, so that rewind() can start it again.
    explicit TableText(std::FILE* file);
    ~TableText();
    TableText(const TableText&) = delete;
    TableText& operator=(const TableText&) = delete;

    // The next row that holds something: its fields, valid until the next
    // call. False at the end of the text or at a fault.
    bool next(std::vector<std::string_view>& fields);
    // Rows handed over so far, from 1.
    long rows() const { return rows_m; }
    // The one of comma, semicolon and tab that the first line holds most
    // often outside quotes (a tie goes to the comma, then the semicolon);
    // known once the first row has been handed over.
    char delimiter() const { return delimiter_m; }

    TextFault fault() const { return fault_m; }
    // The line (1-based) of the fault; for a quote that never closes, the
    // line where it opens.
    long faultLine() const { return faultLine_m; }

    // Starts again at the first row. False when the text cannot be read
    // again (a file that cannot seek, read only in part).
    bool rewind();

private:
    struct Csv;

    void reset();
    bool fill();
    std::size_t check(char* text, std::size_t length);
    bool decideDelimiter();
    bool splitLine(const char* begin, const char* end, std::vector<std::string_view>& fields);
    bool csvRow(std::vector<std::string_view>& fields);
    void stop(TextFault fault, long line);

    std::FILE* file_m;
    std::FILE* spool_m = nullptr;  // what a file that cannot seek has given
    std::FILE* source_m;
    bool seekable_m;
    std::unique_ptr<Csv> csv_m;

    std::vector<char> buffer_m;
    std::size_t begin_m = 0, end_m = 0;  // the text checked and not yet split
    bool atEnd_m = false;                // nothing more comes after end_m
    bool fileEnded_m = false;            // the file itself has been read to its end
    bool atStart_m = true;               // a byte-order mark may come
    bool delimiterKnown_m = false;
    char delimiter_m = ',';
    // The check's state across reads.
    Utf8Check utf8_m;
    bool afterCarriageReturn_m = false;
    long checkedLines_m = 1;                // the line the check is on
    long lines_m = 1;                       // the line the next row starts on
    TextFault pending_m = TextFault::none;  // met by the check, reported once reached
    long pendingLine_m = 0;

    TextFault fault_m = TextFault::none;
    long faultLine_m = 0;
    long rows_m = 0;
};

// The delimiter that line (the text of a table's first line, or the start
// of it) holds most often outside quotes.
char detectDelimiter(std::string_view line);

#endif
