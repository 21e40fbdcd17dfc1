#include "input/table.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "input/input_file.h"
#include "input/table_fields.h"
#include "input/table_layout.h"
#include "input/table_sortings.h"
#include "input/table_square.h"

namespace {

const std::size_t leftOutNamed_c = 5;

// Names the first leftOutNamed_c people and counts the rest: with 7 left out of 20, the line
// begins "Left out 7 of 20 people: ", names five and ends with " and 2 more".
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

// Follows the rows of a table as they come, for every layout its first line
// leaves open, and keeps the first reason to refuse it.
class TableReader {
public:
    explicit TableReader(const std::string& file) : file_m(file) {}

    // Takes the header when number is 1 and a data row otherwise. The result is false only when a
    // refusal is noted and no square is possible any more, so that further rows could change
    // nothing.
    bool row(const std::vector<std::string_view>& fields, long number, char delimiter) {
        if (number == 1) {
            delimiter_m = delimiter;
            header_m = readHeader(fields);
            width_m = static_cast<std::size_t>(header_m.width);
            // Header fields beyond the width are dropped here. The width must not exceed the
            // number of fields, or the copied range would run past their end.
            cells_m.assign(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(width_m));
            if (header_m.guess != LayoutGuess::longRows) {
                // The first header cell stands above the column of row names and is not a name
                // itself; with a width of 0 there is no such cell to skip.
                std::vector<std::string_view> names(cells_m.begin() + (width_m > 0 ? 1 : 0), cells_m.end());
                square_m.emplace(names, delimiter_m);
                // Names are registered in column order before any data row, because the place
                // calls below take column j to be index j - 1.
                for (std::string_view name : names) {
                    if (header_m.guess == LayoutGuess::objectsDown) sortings_m.addPerson(name);
                    if (header_m.guess == LayoutGuess::peopleDown) sortings_m.addObject(name);
                }
            }
            return true;
        }
        // Short rows are filled up with empty cells and long ones cut, so every index below
        // width_m is valid whatever the row holds.
        cells_m.assign(width_m, std::string_view());
        for (std::size_t i = 0; i < width_m && i < fields.size(); ++i) cells_m[i] = fields[i];
        // The square is offered the row even after the sorting side has refused, since a complete
        // square makes that refusal irrelevant. Whether it is still possible is asked again
        // afterwards, as this row may have ruled it out.
        if (square_m && square_m->possible()) square_m->offer(cells_m);
        const bool squareOpen = square_m && square_m->possible();
        if (!refusal_m.empty()) return squareOpen;
        switch (header_m.guess) {
            case LayoutGuess::longRows: longRow(number); break;
            case LayoutGuess::objectsDown: {
                bool isNew;
                objectNames_m.id(cells_m[0], isNew);
                if (!isNew) {
                    refusal_m =
                        "The table in '" + file_m + "' names the object '" + std::string(cells_m[0]) + "' twice\n";
                    break;
                }
                const int object = sortings_m.addObject(cells_m[0]);
                // Column j belongs to person j - 1, so a pile in column 3 is placed for person 2,
                // counted from 0. An empty cell places nothing.
                for (std::size_t j = 1; j < width_m; ++j)
                    if (!cells_m[j].empty()) sortings_m.place(static_cast<int>(j) - 1, object, cells_m[j]);
                break;
            }
            case LayoutGuess::peopleDown: {
                const int person = sortings_m.addPerson(cells_m[0]);
                for (std::size_t j = 1; j < width_m; ++j)
                    if (!cells_m[j].empty()) sortings_m.place(person, static_cast<int>(j) - 1, cells_m[j]);
                break;
            }
            case LayoutGuess::none: break;
        }
        return refusal_m.empty() || squareOpen;
    }

    void finish(long rows, TableRead& read) {
        if (rows == 0) {
            read.refusal = "The file called '" + file_m + "' is empty\n";
            return;
        }
        // This test comes before refusal_m is looked at: a fault met while reading the rows as
        // sortings, such as an object named twice, does not count against a table that is a
        // complete square.
        if (header_m.guess != LayoutGuess::longRows && square_m && square_m->complete()) {
            read.layout = TableRead::Layout::square;
            if (!square_m->finish(file_m, read.square, read.refusal)) return;
            if (read.square.objects < 2) read.refusal = "The table in '" + file_m + "' has fewer than two objects\n";
            return;
        }
        if (!refusal_m.empty()) {
            read.refusal = refusal_m;
            return;
        }
        switch (header_m.guess) {
            // A header that fits no sorting layout may still head a square table, so this refusal
            // is given only once the square has failed as well.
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
        // Set before the check for rows, so the people left out are named even when nobody remains
        // and the read is refused.
        if (!built.leftOut.empty()) read.leftOut = leftOutLine(built.leftOut, sortings_m.people());
        if (built.pdf->getDimentions().rows == 0) {
            read.refusal = "No sorting in '" + file_m + "' can be used: every person was left out\n";
            return;
        }
        read.pdf = std::move(built.pdf);
    }

private:
    void longRow(long number) {
        const LongColumns& c = header_m.columns;
        const std::string_view person = cells_m[static_cast<std::size_t>(c.person)];
        const std::string_view card = cells_m[static_cast<std::size_t>(c.cardKey())];
        const std::string_view pile = cells_m[static_cast<std::size_t>(c.pileKey())];
        if (person.empty() || card.empty()) {
            refusal_m = "Row " + std::to_string(number) + " of '" + file_m + "' names no " +
                        (person.empty() ? "person" : "card") + "\n";
            return;
        }
        const int who = sortings_m.personByKey(person);
        const int object = sortings_m.objectByKey(card, cells_m[static_cast<std::size_t>(c.cardName())]);
        // A row without a pile places nothing: the card stays unsorted
        // unless another row places it.
        if (!pile.empty()) sortings_m.place(who, object, pile, cells_m[static_cast<std::size_t>(c.pileName())]);
    }

    // Held by reference, so the string given to the constructor must outlive the reader.
    const std::string& file_m;
    char delimiter_m = ',';
    HeaderReading header_m;
    std::size_t width_m = 0;
    // Views of the current row's text, not copies; they are replaced on each call of row.
    std::vector<std::string_view> cells_m;
    std::optional<TableSquare> square_m;
    TableSortings sortings_m;
    TextIds objectNames_m;
    std::string refusal_m;
};

}  // namespace

const char* TableRead::layoutText() const {
    switch (layout) {
        case Layout::longRows: return "one row per card placed";
        case Layout::objectsDown: return "objects down, people across";
        case Layout::peopleDown: return "people down, objects across";
        case Layout::square: return square.proximity ? "proximities" : "dissimilarities";
    }
    // Each named layout returns above, so only a value outside the enumeration gets here.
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
    // Stored before any row is read, so the file's identity is known even when its contents are
    // refused.
    read.device = st.st_dev;
    read.inode = st.st_ino;
    TableReader reader(file);
    const FieldsResult fields =
        readTableFields(stream.get(), [&reader](const std::vector<std::string_view>& row, long number, char delimiter) {
            return reader.row(row, number, delimiter);
        });
    // A fault of the file itself outranks anything the reader noted: finish is not called, and the
    // message tells of the fault alone.
    switch (fields.fault) {
        case FieldsFault::none: break;
        case FieldsFault::readError: read.refusal = "The file called '" + file + "' could not be read\n"; return read;
        case FieldsFault::nulByte:
            read.refusal = "The file called '" + file + "' holds NUL bytes (line " + std::to_string(fields.line) +
                           "): it is not text\n";
            return read;
        case FieldsFault::invalidUtf8:
            read.refusal =
                "The file called '" + file + "' is not UTF-8 text (line " + std::to_string(fields.line) + ")\n";
            return read;
    }
    reader.finish(fields.rows, read);
    // Keeps the rule that a refused read carries no matrix, whichever way finish ended.
    if (!read.ok()) read.pdf.reset();
    return read;
}
