#ifndef KORUVEX_BASE_CSV_TABLE_H
#define KORUVEX_BASE_CSV_TABLE_H

#include <string>
#include <vector>

// A table handed on both as a CSV file and as a sheet of a workbook, so
// that both hold the same cells: a header row, then rows of cells, each a
// number, kept as the text the file shows (empty for no value), or a text.
struct CsvCell {
    std::string text;
    bool number = false;
};

inline CsvCell numberCell(std::string text) { return {std::move(text), true}; }
inline CsvCell textCell(std::string text) { return {std::move(text), false}; }

struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<CsvCell>> rows;
};

// The table as CSV lines: numbers as they are, texts through csvField().
std::string csvText(const CsvTable& table);

#endif
