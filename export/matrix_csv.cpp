#include "export/matrix_csv.h"

#include <string>

#include "base/csv_field.h"
#include "base/interruption.h"
#include "base/number_format.h"
#include "base/output_file.h"
#include "matrix/no_value.h"

namespace {

const char byteOrderMark_c[] = "\xEF\xBB\xBF";
const char lineEnd_c[] = "\r\n";

void putCell(OutputFile& file, double value) {
    file.put(',');
    if (!hasValue(value)) return;
    char text[numberTextSize_c];
    file.put(text, formatRoundTrip(text, value));
}

// The first line: the corner, then the objects' names.
void putHeader(OutputFile& file, const char* corner, const NameList& names, int objects) {
    file.put(byteOrderMark_c);
    file.put(corner);
    for (int k = 1; k <= objects; ++k) {
        file.put(',');
        file.put(csvField(nameOrNumber(names, k)));
    }
    file.put(lineEnd_c);
}

}  // namespace

void writeSquareCsv(OutputFile& file, const SquareTable& table) {
    const int p = table.objects;
    putHeader(file, "", table.names, p);
    for (int r = 0; r < p; ++r) {
        // Ctrl-C: the file is not made (base/output_file.h).
        if (interrupted()) return;
        file.put(csvField(table.label(r + 1)));
        for (int c = 0; c < p; ++c) putCell(file, table.at(r, c));
        file.put(lineEnd_c);
    }
}

void writeSortingsCsv(OutputFile& file, const SortingTable& table) {
    putHeader(file, "person", table.names.objects, table.objects);
    const bool named = !table.names.people.empty();
    for (int person = 0; person < table.people; ++person) {
        if (interrupted()) return;
        file.put(csvField(named ? table.names.personLabel(person + 1) : "person " + std::to_string(person + 1)));
        for (int object = 0; object < table.objects; ++object) putCell(file, table.at(person, object));
        file.put(lineEnd_c);
    }
}

bool squareCsvKeepsReading(const SquareTable& table) {
    bool zero = true;
    for (int k = 0; k < table.objects; ++k)
        // An empty cell reads as 0 on the diagonal.
        if (hasValue(table.at(k, k)) && table.at(k, k) != 0) zero = false;
    return zero != table.proximity;
}
