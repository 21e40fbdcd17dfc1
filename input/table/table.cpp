#include "input/table/table.h"

#include <sys/stat.h>

#include <cstdio>
#include <functional>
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

// A refusal of the table, its message the line given.
Status refused(std::string line) { return Status::error(tableRefused_c, std::move(line)); }

const std::size_t leftOutNamed_c = 5;

std::string ofPeople(std::size_t some, int people) {
    return std::to_string(some) + " of " + std::to_string(people) + (people == 1 ? " person" : " people");
}

// The first five of a list of people, and how many more.
std::string namedFew(std::size_t count, const std::function<std::string(std::size_t)>& named) {
    std::string text;
    for (std::size_t i = 0; i < count && i < leftOutNamed_c; ++i) text += (i > 0 ? ", " : "") + named(i);
    if (count > leftOutNamed_c) text += " and " + std::to_string(count - leftOutNamed_c) + " more";
    return text;
}

std::string leftOutLine(const std::vector<TableSortings::LeftOut>& leftOut, int people) {
    return "Left out " + ofPeople(leftOut.size(), people) + ": " +
           namedFew(leftOut.size(),
                    [&](std::size_t i) { return "'" + leftOut[i].person + "' (" + leftOut[i].reason + ")"; }) +
           "\n";
}

std::string partialLine(const TableSortings::Result& built, int people, int objects) {
    if (built.partial == 0) return "";
    return ofPeople(static_cast<std::size_t>(built.partial), people) + " sorted only some of the " +
           std::to_string(objects) + " objects (between " + std::to_string(built.leastSorted) + " and " +
           std::to_string(built.mostSorted) + " each)\n";
}

// A column that puts every object in one pile, or each alone, may be a code
// or a constant rather than a sorting; some people do sort so.
std::string warningLine(const std::vector<std::string>& columns, int people, const char* what) {
    if (columns.empty()) return "";
    const bool one = columns.size() == 1;
    return "Warning: " + ofPeople(columns.size(), people) + (one ? " puts " : " put ") + what + ": " +
           namedFew(columns.size(), [&](std::size_t i) { return "'" + columns[i] + "'"; }) + "\n";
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
    void readAcross(TextIds& objectNames);
    void readSortings();
    void readLongRows();
    void finishSortings(TableRead& read);
    bool again();
    bool faulted(TableRead& read) const;

    const std::string& file_m;
    TableText& text_m;
    HeaderReading header_m;
    std::vector<std::string> headerCells_m;
    // Objects-down: the person of each column, -1 for a column left out.
    std::vector<int> columnPerson_m;
    std::string columnsLeftOut_m;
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
        if (!faulted(read)) read.refusal = refused("The file called '" + file_m + "' is empty\n");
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
            if (!faulted(read)) read.refusal = refused(refusal_m);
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
        case TextFault::readError:
            read.refusal = refused("The file called '" + file_m + "' could not be read\n");
            break;
        case TextFault::nulByte:
            read.refusal =
                refused("The file called '" + file_m + "' holds NUL bytes (line " + line + "): it is not text\n");
            break;
        case TextFault::invalidUtf8:
            read.refusal = refused("The file called '" + file_m + "' is not UTF-8 text (line " + line + ")\n");
            break;
        case TextFault::openQuote:
            read.refusal =
                refused("The table in '" + file_m + "' has a quote on line " + line + " that never closes\n");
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
        if (!faulted(read)) read.refusal = refused(refusal_m);
        return;
    }
    TableRows rows(text_m, headerCells_m.size());
    while (rows.next()) square.readRow(square.take(rows.name()), rows.cells());
    if (faulted(read)) return;
    if (shape == Shape::square) {
        read.layout = TableRead::Layout::square;
        const int p = square.objects();
        const int blanked = square.blankedNames();
        if (std::string why; !square.finish(file_m, read.square, why)) {
            read.refusal = refused(why);
            return;
        }
        if (p < 2) read.refusal = refused("The table in '" + file_m + "' has fewer than two objects\n");
        read.blankedNames = blankedNamesLine(blanked);
        return;
    }
    if (!square.allNumbers()) return;
    if (shape == Shape::rowMissing)
        read.refusal = refused("The table in '" + file_m + "' has no row for '" + square.name(missing) +
                               "', which its first line names\n");
    else
        read.refusal =
            refused("The table in '" + file_m + "' has a row '" + extra + "', which its first line does not name\n");
}

// The first line of a wide table: people across (each column a person's
// sorting, but for columns that describe the people) or objects across.
void TableReader::readAcross(TextIds& objectNames) {
    const std::vector<std::string>& header = headerCells_m;
    columnPerson_m.assign(header.size(), -1);
    for (std::size_t j = 1; j < header.size(); ++j) {
        if (header_m.guess == LayoutGuess::objectsDown) {
            if (namesNoSorting(header[j]))
                columnsLeftOut_m += "Left out the column '" + blankControls(header[j]) + "' (not a sorting)\n";
            else
                columnPerson_m[j] = sortings_m.addPerson(header[j]);
        }
        if (header_m.guess != LayoutGuess::peopleDown) continue;
        bool isNew;
        objectNames.id(header[j], isNew);
        if (!isNew && refusal_m.empty())
            refusal_m = "The table in '" + file_m + "' names the object '" + blankControls(header[j]) + "' twice\n";
        sortings_m.addObject(header[j]);
    }
}

void TableReader::readSortings() {
    TextIds objectNames;
    readAcross(objectNames);
    if (!refusal_m.empty() || header_m.guess == LayoutGuess::none) return;
    TableRows rows(text_m, headerCells_m.size());
    const std::size_t width = headerCells_m.size();
    // People-down: the row that first named each person.
    TextIds personNames;
    std::vector<long> rowOfPerson;
    for (long number = 2; rows.next(); ++number) {
        const std::vector<std::string_view>& cells = rows.cells();
        bool isNew;
        if (header_m.guess == LayoutGuess::objectsDown) {
            objectNames.id(cells[0], isNew);
            if (!isNew) {
                refusal_m = "The table in '" + file_m + "' names the object '" + blankControls(cells[0]) + "' twice\n";
                return;
            }
            const int object = sortings_m.addObject(cells[0]);
            for (std::size_t j = 1; j < width; ++j)
                if (!cells[j].empty() && columnPerson_m[j] >= 0) sortings_m.place(columnPerson_m[j], object, cells[j]);
            continue;
        }
        // A person on two rows is likely a table of one row per card placed
        // whose header was not recognised.
        if (!cells[0].empty()) {
            const int id = personNames.id(cells[0], isNew);
            if (!isNew) {
                refusal_m = "'" + blankControls(cells[0]) + "' is on rows " +
                            std::to_string(rowOfPerson[static_cast<std::size_t>(id)]) + " and " +
                            std::to_string(number) + ": is this one row per card placed?\n";
                return;
            }
            rowOfPerson.push_back(number);
        }
        const int person = sortings_m.addPerson(cells[0]);
        for (std::size_t j = 1; j < width; ++j)
            if (!cells[j].empty()) sortings_m.place(person, static_cast<int>(j) - 1, cells[j]);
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
    read.columnsLeftOut = columnsLeftOut_m;
    if (!refusal_m.empty()) {
        read.refusal = refused(refusal_m);
        return;
    }
    switch (header_m.guess) {
        case LayoutGuess::none:
            if (header_m.pileMissing)
                read.refusal =
                    refused("The first line of '" + file_m +
                            "' has person and card columns but no pile column: looked for " + pileWords() + "\n");
            else
                read.refusal = refused("The first line of '" + file_m + "' fits no table layout: looked for " +
                                       layoutWordsNote_c + "\n");
            return;
        case LayoutGuess::longRows: read.layout = TableRead::Layout::longRows; break;
        case LayoutGuess::objectsDown: read.layout = TableRead::Layout::objectsDown; break;
        case LayoutGuess::peopleDown: read.layout = TableRead::Layout::peopleDown; break;
    }
    if (sortings_m.objects() < 2) {
        read.refusal = refused("The table in '" + file_m + "' has fewer than two objects\n");
        return;
    }
    if (sortings_m.people() == 0) {
        read.refusal = refused("The table in '" + file_m + "' holds no sortings\n");
        return;
    }
    TableSortings::Result built = sortings_m.build();
    if (!built.leftOut.empty()) read.leftOut = leftOutLine(built.leftOut, sortings_m.people());
    const int kept = built.pdf->getDimentions().rows;
    if (kept == 0) {
        read.refusal = refused("No sorting in '" + file_m + "' can be used: every person was left out\n");
        return;
    }
    read.partial = partialLine(built, kept, sortings_m.objects());
    if (header_m.guess == LayoutGuess::objectsDown)
        read.warnings = warningLine(built.onePile, kept, "every object in one pile") +
                        warningLine(built.pilesAlone, kept, "each object in a pile of its own");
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
        read.refusal = refused("The file called '" + file + "' does not exist\n");
        return read;
    }
    try {
        TableText text(stream.get());
        TableReader(file, text).read(read);
    } catch (const std::bad_alloc&) {
        read = TableRead();
        read.refusal = refused("The table in '" + file + "' needs more memory than koruvex may have\n");
    }
    if (interrupted()) read.interrupted = true;
    if (!read.ok()) {
        read.pdf.reset();
        read.square = SquareTable();
        read.blankedNames.clear();
        read.partial.clear();
        read.warnings.clear();
        return read;
    }
    read.device = st.st_dev;
    read.inode = st.st_ino;
    return read;
}
