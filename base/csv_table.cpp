#include "base/csv_table.h"

#include "base/csv_field.h"

namespace {

void appendLine(std::string& out, const std::vector<CsvCell>& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0) out += ',';
        out += cells[k].number ? cells[k].text : csvField(cells[k].text);
    }
    out += '\n';
}

}  // namespace

std::string csvText(const CsvTable& table) {
    std::string out;
    std::vector<CsvCell> header;
    for (const std::string& name : table.header) header.push_back(textCell(name));
    appendLine(out, header);
    for (const std::vector<CsvCell>& row : table.rows) appendLine(out, row);
    return out;
}
