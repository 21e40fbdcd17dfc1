#include "input/table/table.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "base/interruption.h"
#include "input/input_file.h"
#include "input/table/table_layout.h"
#include "input/table/table_names.h"
#include "input/table/table_sortings.h"
#include "input/table/table_square.h"
#include "input/table/table_text.h"
#include "input/table/text_ids.h"

namespace {

const std::size_t leftOutNamed_c = 5;

std::string leftOutLine(const std::vector<TableSortings::LeftOut>& leftOut, int people) {
    std::string line = "Left out " + std::to_string(leftOut.size()) + " of " + std::to_string(people) +
                       (people == 1 ? " person: " : " people: ");
    for (std::size_t i = 0; i < leftOut.size() && i < leftOutNamed_c; ++i) {
        if (i > 0) line += ", ";
        line += "'" + leftOut[i].person + "' (" + leftOut[i].reason + ")";
    }
    if (leftOut.size() > leftOutNamed_c) line += " and " + std::to_string(leftOut.size() - leftOutNamed_c) + " more";
    return line + "\n";
}

// The rows of a table after the first line, each cut to the first line's width.
class TableRows {
public:
    TableRows(TableText& text, std::size_t width) : text_m(text), width_m(width) {}
    bool next() {
        if (!text_m.next(cells_m)) return false;
        cells_m.resize(width_m);
        return true;
    }
    const std::vector<std::string_view>& cells() const { return cells_m; }
    std::string_view name() const { return cells_m.empty() ? std::string_view() : cells_m[0]; }

private:
    TableText& text_m;
    std::size_t width_m;
    std::vector<std::string_view> cells_m;
};

// What the first column says of a table whose first line names objects
// across: whether its rows are those objects.
enum class Shape { sortings, square, rowMissing, rowExtra };

class TableReader {
public:
    TableReader(const std::string& file, TableText& text) : file_m(file), text_m(text) {}

    void read(TableRead& read);

private:
    bool firstLine();
    Shape firstColumn(TableSquare& square, std::string& extra);
    void readSquare(TableSquare& square, Shape shape, const std::string& extra, TableRead& read);
    void readSortings();
    void readLongRows();
    void finishSortings(TableRead& read);
    bool again();
    bool faulted(TableRead& read) const;

    const std::string& file_m;
    TableText& text_m;
    HeaderReading header_m;
    std::vector<std::string> headerCells_m;
    TableSortings sortings_m;
    std::string refusal_m;
};

bool TableReader::firstLine() {
    std::vector<std::string_view> fields;
    if (!text_m.next(fields)) return false;
    header_m = readHeader(fields);
    headerCells_m.assign(fields.begin(), fields.begin() + header_m.width);
    return true;
}

// Starts the text again after its first line.
bool TableReader::again() {
    std::vector<std::string_view> fields;
    if (!text_m.rewind()) {
        refusal_m = "The file called '" + file_m + "' could not be read\n";
        return false;
    }
    return text_m.next(fields);
}

void TableReader::read(TableRead& read) {
    if (!firstLine()) {
        if (!faulted(read)) read.refusal = "The file called '" + file_m + "' is empty\n";
        return;
    }
    if (header_m.guess == LayoutGuess::longRows) {
        readLongRows();
    } else {
        const std::vector<std::string_view> names(headerCells_m.begin() + (header_m.width > 0 ? 1 : 0),
                                                  headerCells_m.end());
        TableSquare square(names, text_m.delimiter());
        std::string extra;
        const Shape shape = firstColumn(square, extra);
        if (faulted(read)) return;
        if (shape != Shape::sortings) {
            readSquare(square, shape, extra, read);
            if (read.layout == TableRead::Layout::square || !read.ok() || faulted(read)) return;
        }
        if (!again()) {
            if (!faulted(read)) read.refusal = refusal_m;
            return;
        }
        readSortings();
    }
    if (faulted(read)) return;
    finishSortings(read);
}

bool TableReader::faulted(TableRead& read) const {
    const std::string line = std::to_string(text_m.faultLine());
    switch (text_m.fault()) {
        case TextFault::none: return false;
        case TextFault::interrupted: read.interrupted = true; break;
        case TextFault::readError: read.refusal = "The file called '" + file_m + "' could not be read\n"; break;
        case TextFault::nulByte:
            read.refusal = "The file called '" + file_m + "' holds NUL bytes (line " + line + "): it is not text\n";
            break;
        case TextFault::invalidUtf8:
            read.refusal = "The file called '" + file_m + "' is not UTF-8 text (line " + line + ")\n";
            break;
        case TextFault::openQuote:
            read.refusal = "The table in '" + file_m + "' has a quote on line " + line + " that never closes\n";
            break;
    }
    return true;
}

// Reads the first column, which decides the layout before any cell is read.
Shape TableReader::firstColumn(TableSquare& square, std::string& extra) {
    TableRows rows(text_m, headerCells_m.size());
    int inHeader = 0, outside = 0;
    while (rows.next()) {
        if (square.take(rows.name()) >= 0) {
            ++inHeader;
            continue;
        }
        // A row named twice, or a second row the first line does not name:
        // the rows are no table of the first line's names.
        if (square.names(rows.name()) || ++outside > 1) return Shape::sortings;
        extra = blankControls(rows.name());
    }
    if (text_m.fault() != TextFault::none || inHeader == 0) return Shape::sortings;
    const int p = square.objects();
    if (inHeader == p) return outside == 0 ? Shape::square : Shape::rowExtra;
    return inHeader == p - 1 && outside == 0 ? Shape::rowMissing : Shape::sortings;
}

// A table whose first column repeats its first line, or nearly: its cells
// are read straight into the square. A table one row off whose every cell
// is a number is refused; with a cell that is no number it holds sortings.
void TableReader::readSquare(TableSquare& square, Shape shape, const std::string& extra, TableRead& read) {
    const int missing = square.firstWithoutRow();
    square.forgetRows();
    if (!again()) {
        if (!faulted(read)) read.refusal = refusal_m;
        return;
    }
    TableRows rows(text_m, headerCells_m.size());
    while (rows.next()) square.readRow(square.take(rows.name()), rows.cells());
    if (faulted(read)) return;
    if (shape == Shape::square) {
        read.layout = TableRead::Layout::square;
        const int p = square.objects();
        const int blanked = square.blankedNames();
        if (!square.finish(file_m, read.square, read.refusal)) return;
        if (p < 2) read.refusal = "The table in '" + file_m + "' has fewer than two objects\n";
        read.blankedNames = blankedNamesLine(blanked);
        return;
    }
    if (!square.allNumbers()) return;
    if (shape == Shape::rowMissing)
        read.refusal =
            "The table in '" + file_m + "' has no row for '" + square.name(missing) + "', which its first line names\n";
    else
        read.refusal = "The table in '" + file_m + "' has a row '" + extra + "', which its first line does not name\n";
}

void TableReader::readSortings() {
    const std::vector<std::string>& header = headerCells_m;
    TextIds objectNames;
    for (std::size_t j = 1; j < header.size(); ++j) {
        if (header_m.guess == LayoutGuess::objectsDown) sortings_m.addPerson(header[j]);
        if (header_m.guess != LayoutGuess::peopleDown) continue;
        bool isNew;
        objectNames.id(header[j], isNew);
        if (!isNew && refusal_m.empty())
            refusal_m = "The table in '" + file_m + "' names the object '" + blankControls(header[j]) + "' twice\n";
        sortings_m.addObject(header[j]);
    }
    if (!refusal_m.empty() || header_m.guess == LayoutGuess::none) return;
    TableRows rows(text_m, header.size());
    const std::size_t width = header.size();
    while (rows.next()) {
        const std::vector<std::string_view>& cells = rows.cells();
        if (header_m.guess == LayoutGuess::objectsDown) {
            bool isNew;
            objectNames.id(cells[0], isNew);
            if (!isNew) {
                refusal_m = "The table in '" + file_m + "' names the object '" + blankControls(cells[0]) + "' twice\n";
                return;
            }
            const int object = sortings_m.addObject(cells[0]);
            for (std::size_t j = 1; j < width; ++j)
                if (!cells[j].empty()) sortings_m.place(static_cast<int>(j) - 1, object, cells[j]);
        } else {
            const int person = sortings_m.addPerson(cells[0]);
            for (std::size_t j = 1; j < width; ++j)
                if (!cells[j].empty()) sortings_m.place(person, static_cast<int>(j) - 1, cells[j]);
        }
    }
}

void TableReader::readLongRows() {
    const LongColumns& c = header_m.columns;
    TableRows rows(text_m, headerCells_m.size());
    for (long number = 2; rows.next(); ++number) {
        const std::vector<std::string_view>& cells = rows.cells();
        const std::string_view person = cells[static_cast<std::size_t>(c.person)];
        const std::string_view card = cells[static_cast<std::size_t>(c.cardKey())];
        const std::string_view pile = cells[static_cast<std::size_t>(c.pileKey())];
        if (person.empty() || card.empty()) {
            refusal_m = "Row " + std::to_string(number) + " of '" + file_m + "' names no " +
                        (person.empty() ? "person" : "card") + "\n";
            return;
        }
        const int who = sortings_m.personByKey(person);
        const int object = sortings_m.objectByKey(card, cells[static_cast<std::size_t>(c.cardName())]);
        // A row without a pile places nothing: the card stays unsorted
        // unless another row places it.
        if (!pile.empty()) sortings_m.place(who, object, pile, cells[static_cast<std::size_t>(c.pileName())]);
    }
}

void TableReader::finishSortings(TableRead& read) {
    if (!refusal_m.empty()) {
        read.refusal = refusal_m;
        return;
    }
    switch (header_m.guess) {
        case LayoutGuess::none:
            read.refusal =
                "The first line of '" + file_m + "' fits no table layout: looked for " + layoutWordsNote_c + "\n";
            return;
        case LayoutGuess::longRows: read.layout = TableRead::Layout::longRows; break;
        case LayoutGuess::objectsDown: read.layout = TableRead::Layout::objectsDown; break;
        case LayoutGuess::peopleDown: read.layout = TableRead::Layout::peopleDown; break;
    }
    if (sortings_m.objects() < 2) {
        read.refusal = "The table in '" + file_m + "' has fewer than two objects\n";
        return;
    }
    if (sortings_m.people() == 0) {
        read.refusal = "The table in '" + file_m + "' holds no sortings\n";
        return;
    }
    TableSortings::Result built = sortings_m.build();
    if (!built.leftOut.empty()) read.leftOut = leftOutLine(built.leftOut, sortings_m.people());
    if (built.pdf->getDimentions().rows == 0) {
        read.refusal = "No sorting in '" + file_m + "' can be used: every person was left out\n";
        return;
    }
    read.blankedNames = blankedNamesLine(built.blankedNames);
    read.pdf = std::move(built.pdf);
}

}  // namespace

const char* TableRead::layoutText() const {
    switch (layout) {
        case Layout::longRows: return "one row per card placed";
        case Layout::objectsDown: return "objects down, people across";
        case Layout::peopleDown: return "people down, objects across";
        case Layout::square: return square.proximity ? "proximities" : "dissimilarities";
    }
    return "";
}

TableRead readTable(const std::string& file) {
    TableRead read;
    struct stat st;
    FilePtr stream = openForReading(file, st);
    if (!stream) {
        read.refusal = "The file called '" + file + "' does not exist\n";
        return read;
    }
    try {
        TableText text(stream.get());
        TableReader(file, text).read(read);
    } catch (const std::bad_alloc&) {
        read = TableRead();
        read.refusal = "The table in '" + file + "' needs more memory than koruvex may have\n";
    }
    if (interrupted()) read.interrupted = true;
    if (!read.ok()) {
        read.pdf.reset();
        read.square = SquareTable();
        read.blankedNames.clear();
        return read;
    }
    read.device = st.st_dev;
    read.inode = st.st_ino;
    return read;
}
