#ifndef KORUVEX_INPUT_TABLE_TABLE_FIELDS_H
#define KORUVEX_INPUT_TABLE_TABLE_FIELDS_H

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The fields of a delimited text table (comma, semicolon or tab separated)
// as a stream of rows. Quoting follows RFC 4180 (libcsv does the parsing);
// around it: a UTF-8 byte-order mark is skipped, carriage returns are
// dropped, a line break inside a quoted field becomes a blank, blanks around
// a field are trimmed and rows whose fields are all empty are skipped.
// Bytes that are no UTF-8 text, and NUL bytes, stop the reading.

// Why a table's text could not be read.
enum class FieldsFault { none, readError, nulByte, invalidUtf8 };

struct FieldsResult {
    FieldsFault fault = FieldsFault::none;
    // The line (1-based) where the fault was met.
    long line = 0;
    char delimiter = ',';
    // Rows handed over, the first line included.
    long rows = 0;
};

// Gets every row in order: its fields (valid only during the call), its
// number among the rows handed over, from 1, and the table's delimiter.
// Returns false to stop reading.
using RowSink = std::function<bool(const std::vector<std::string_view>& fields, long row, char delimiter)>;

// Reads file to its end (or until sink says stop). The delimiter is the one
// of comma, semicolon and tab that the first line holds most often outside
// quotes; a tie goes to the comma, then the semicolon.
FieldsResult readTableFields(std::FILE* file, const RowSink& sink);

// The delimiter that line (the text of a table's first line, or the start
// of it) holds most often outside quotes.
char detectDelimiter(std::string_view line);

#endif
