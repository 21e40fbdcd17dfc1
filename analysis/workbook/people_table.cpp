#include "analysis/workbook/people_table.h"

#include <csv.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

struct Reading {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
};

void field(void* text, std::size_t length, void* data) {
    static_cast<Reading*>(data)->row.emplace_back(static_cast<const char*>(text), length);
}

void rowEnd(int, void* data) {
    Reading& reading = *static_cast<Reading*>(data);
    reading.rows.push_back(std::move(reading.row));
    reading.row.clear();
}

std::vector<std::vector<std::string>> fieldsOf(const std::string& csv) {
    Reading reading;
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_APPEND_NULL) != 0) throw std::bad_alloc();
    csv_parse(&parser, csv.data(), csv.size(), field, rowEnd, &reading);
    csv_fini(&parser, field, rowEnd, &reading);
    csv_free(&parser);
    return reading.rows;
}

CsvCell cellOf(const std::string& text) {
    if (text.empty()) return numberCell("");
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value) ? numberCell(text) : textCell(text);
}

}  // namespace

CsvTable peopleTable(const ConsensusResult& result) {
    const std::vector<std::vector<std::string>> rows = fieldsOf(peopleCsv(result));
    CsvTable table;
    if (rows.empty()) return table;
    table.header = rows[0];
    std::size_t label = table.header.size();
    for (std::size_t c = 0; c < table.header.size(); ++c)
        if (table.header[c] == "label") label = c;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::vector<CsvCell> cells;
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            cells.push_back(c == label ? textCell(result.names.personLabel(static_cast<int>(r))) : cellOf(rows[r][c]));
        table.rows.push_back(std::move(cells));
    }
    return table;
}
