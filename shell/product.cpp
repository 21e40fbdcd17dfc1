#include "shell/product.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/consensus/consensus.h"
#include "analysis/scaling/scaling.h"
#include "base/current_directory.h"
#include "base/interruption.h"
#include "base/output_file.h"
#include "matrix/people_per_pair_lines.h"
#include "shell/memory_refusal.h"

namespace {

// A name as the lines show it: up to a NUL byte, as "%s" would.
std::string quoted(const std::string& name) { return "'" + std::string(name.c_str()) + "'"; }

std::string matrixCalled(const ProductInput& input) { return "Matrix " + quoted(input.name); }

std::string cannot(const Product& product) { return " - cannot " + product.act + "\n"; }

// "a consensus", "an analysis".
std::string withArticle(const std::string& noun) {
    const bool vowel = !noun.empty() && std::strchr("aeiou", noun[0]) != nullptr;
    return (vowel ? "an " : "a ") + noun;
}

bool needsSortings(const Product& product) {
    return std::find(product.needs.begin(), product.needs.end(), need::sortings) != product.needs.end();
}

std::string sortingsWanted(const Product& product) {
    return " - " + withArticle(product.noun) + " needs the sortings of a PDF matrix\n";
}

std::string threeWanted(const Product& product) { return " - " + withArticle(product.noun) + " needs at least 3\n"; }

// The refusal line naming the first cell of the rectangular matrix that is
// not a finite number, or "". Where missing is allowed, a NaN (a cell
// without a value, an object not sorted) passes.
std::string finiteCellsOf(const Product& product, const ProductInput& input, bool missing = false) {
    const Matrix& m = input.matrix;
    const std::vector<double>& cells = m.cells();
    const std::size_t width = static_cast<std::size_t>(m.getDimentions().columns);
    for (std::size_t k = 0; k < cells.size(); ++k)
        if (!std::isfinite(cells[k]) && !(missing && std::isnan(cells[k])))
            return matrixCalled(input) + " has a value at row " + std::to_string(k / width + 1) + ", column " +
                   std::to_string(k % width + 1) + " that is not a finite number" + cannot(product);
    return "";
}

// A file's lines call it a picture or a file.
const char* kindOf(const std::string& extension) {
    const std::string picture = ".svg";
    const bool isPicture = extension.size() >= picture.size() &&
                           extension.compare(extension.size() - picture.size(), picture.size(), picture) == 0;
    return isPicture ? "picture" : "file";
}

std::string savedLine(const Product& product, const std::string& extension, const std::string& name,
                      const std::string& fileName) {
    std::string line = "Matrix " + quoted(name) + " has been saved to " + product.noun + " " + kindOf(extension) +
                       ": " + std::string(fileName.c_str()) + "\n";
    if (product.program && product.program->blankLineAfterSaved) line += "\n";
    return line;
}

std::string failedLine(const Product& product, const std::string& extension, const std::string& fileName) {
    if (product.program)
        return std::string("Failed to create ") + product.program->tag + " file - is your disk full?\n";
    return "Failed to create " + product.noun + " " + kindOf(extension) + " '" + std::string(fileName.c_str()) +
           "' - is your disk full?\n";
}

const char programNotes_c[] =
    "*** PLEASE NOTE THAT DISK FILES DO NOT SHOW UP IN MEMORY LISTINGS ***\n"
    "If you want to see what disk files you have, try 'dos dir/p/w'\n";

// Writes the made files in the row's order; how many were written.
int writeFiles(const Product& product, const std::string& name_p, const ProductOutput& made, std::FILE* out) {
    int written = 0;
    for (std::size_t k = 0; k < product.files.size() && k < made.files.size(); ++k) {
        const std::string& extension = product.files[k];
        const std::string fileName = name_p + extension;
        std::string reason;
        if (OutputFile::write(fileName.c_str(), made.files[k], &reason)) {
            std::fputs(savedLine(product, extension, name_p, fileName).c_str(), out);
            ++written;
        } else if (interrupted()) {
            // A file finished before Ctrl-C stays; the one under way is not made.
            break;
        } else {
            std::fputs(failedLine(product, extension, fileName).c_str(), out);
            std::fprintf(out, "Reason: %s\n", reason.c_str());
        }
    }
    return written;
}

// Fills the square table, a view of m's cells, lent: the clustering works
// on them in place and gives them back whole before it returns, so that
// its work needs no half-matrix of its own. Nothing else reads m meanwhile.
std::string squareTableOf(const Product& product, Matrix& m, ProductInput& input, bool missing) {
    const std::string refusal = finiteCellsOf(product, input, missing);
    if (!refusal.empty()) return refusal;
    input.table = m.squareTable();
    input.table.cells = TableCells::lentOf(m.cellsToLend());
    input.readsTable = true;
    return "";
}

// Fills the sortings, a view of m's cells.
std::string sortingTableOf(const Product& product, Matrix& m, ProductInput& input, bool missing) {
    SortingTable& table = input.sortings;
    const std::string refusal = finiteCellsOf(product, input, missing);
    if (!refusal.empty()) return refusal;
    const Dimentions size = m.getDimentions();
    table.cells = TableCells::viewOf(m.cells());
    table.people = size.rows;
    table.objects = size.columns;
    table.names = m.names();
    return "";
}

}  // namespace

std::string firstRefusal(const std::vector<Need>& needs, const Product& product, Matrix& m, ProductInput& input) {
    for (Need need : needs) {
        std::string refusal = need(product, m, input);
        if (!refusal.empty()) return refusal;
    }
    return "";
}

namespace need {

std::string square(const Product& product, Matrix& m, ProductInput& input) {
    return m.isSquare() ? "" : matrixCalled(input) + " is not square" + cannot(product);
}

std::string aggregate(const Product& product, Matrix& m, ProductInput& input) {
    if (m.isAggregated()) return "";
    const std::string line = matrixCalled(input) + " is not an aggregation of burton matrices";
    if (product.program) return line + " no " + product.program->tag + " file made\n";
    return line + cannot(product);
}

std::string valuedPairs(const Product& product, Matrix& m, ProductInput& input) {
    return m.hasCellWithoutValue() ? matrixCalled(input) + " has pairs without a value" + cannot(product) : "";
}

// Every cell is checked, not only those below the diagonal that the
// analyses read: a matrix holding an infinity or a NaN anywhere has lost
// its meaning.
std::string finiteCells(const Product& product, Matrix& m, ProductInput& input) {
    return squareTableOf(product, m, input, false);
}

std::string finiteOrMissingCells(const Product& product, Matrix& m, ProductInput& input) {
    return squareTableOf(product, m, input, true);
}

// Every cell off the diagonal holding one value leaves nothing to order,
// map or tree.
std::string variedCells(const Product& product, Matrix&, ProductInput& input) {
    const SquareTable& table = input.table;
    const int p = table.objects;
    if (p < 2) return "";
    // Over the cells with a value: one without (NaN) orders nothing.
    double first = std::nan("");
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) {
            const double v = table.at(r, c);
            if (r == c || v != v) continue;
            if (first != first) first = v;
            if (v != first) return "";
        }
    if (first != first) return matrixCalled(input) + " has no pair with a value" + cannot(product);
    return matrixCalled(input) + " has all its off-diagonal cells equal" + cannot(product);
}

// A map of objects that no pair joins would place them against each other
// at random.
std::string joinedObjects(const Product& product, Matrix&, ProductInput& input) {
    const std::optional<std::pair<int, int>> apart = unjoinedObjects(input.table);
    if (!apart) return "";
    auto object = [&](int i) {
        const std::string number = std::to_string(i + 1), label = input.table.label(i + 1);
        return "object " + number + (label == number ? "" : " (" + label + ")");
    };
    return matrixCalled(input) + " has no chain of pairs with a value from " + object(apart->first) + " to " +
           object(apart->second) + cannot(product);
}

std::string pdfData(const Product&, Matrix& m, ProductInput& input) {
    return m.hasPDFMatrixSanity().ok() ? "" : matrixCalled(input) + " is not in PDF format\n";
}

std::string sortings(const Product& product, Matrix& m, ProductInput& input) {
    return m.isAggregated() ? matrixCalled(input) + " is an aggregate" + sortingsWanted(product) : "";
}

// A NaN, unequal even to itself, would be a pile of its own.
std::string finiteSortings(const Product& product, Matrix& m, ProductInput& input) {
    return sortingTableOf(product, m, input, false);
}

std::string finiteOrUnsortedSortings(const Product& product, Matrix& m, ProductInput& input) {
    return sortingTableOf(product, m, input, true);
}

std::string pdfOrAggregate(const Product& product, Matrix& m, ProductInput& input) {
    return firstRefusal(m.isAggregated() ? std::vector<Need>{square, finiteOrMissingCells, variedCells}
                                         : std::vector<Need>{pdfData, finiteOrUnsortedSortings},
                        product, m, input);
}

std::string threeObjectsOfEither(const Product& product, Matrix&, ProductInput& input) {
    const int objects = input.readsTable ? input.table.objects : input.sortings.objects;
    if (objects >= 3) return "";
    return matrixCalled(input) + " has " + std::to_string(objects) + " objects - cannot " + product.act +
           " with fewer than 3\n";
}

std::string threeObjects(const Product& product, Matrix&, ProductInput& input) {
    const int objects = input.sortings.objects;
    if (objects >= 3) return "";
    return matrixCalled(input) + " has " + std::to_string(objects) + " objects" + threeWanted(product);
}

std::string threePeople(const Product& product, Matrix&, ProductInput& input) {
    const int people = input.sortings.people;
    if (people >= 3) return "";
    return matrixCalled(input) + " has " + std::to_string(people) + (people == 1 ? " person" : " people") +
           " - cannot " + product.act + " with fewer than 3\n";
}

std::string threePeopleSorted(const Product& product, Matrix&, ProductInput& input) {
    const int people = peopleCompared(input.sortings);
    if (people >= 3) return "";
    return matrixCalled(input) + " has " + std::to_string(people) +
           " people left once those who put every object in one pile or every object alone\nare left out" +
           threeWanted(product);
}

// Two people compared over fewer than 3 objects that both sorted have no
// pairs of objects to agree or disagree on.
std::string sharedObjects(const Product&, Matrix&, ProductInput& in) {
    const TooFewShared few = tooFewShared(in.sortings);
    if (few.first < 0) return "";
    const Names& names = in.sortings.names;
    return "Matrix '" + std::string(in.name.c_str()) + "': people " + names.personLabel(few.first + 1) + " and " +
           names.personLabel(few.second + 1) + " have " + std::to_string(few.shared) +
           (few.shared == 1 ? " object" : " objects") + " sorted in common - a consensus needs at least 3\n";
}

}  // namespace need

std::string setRefusal(const Product& product, const std::string& name) {
    if (product.program)
        return quoted(name) + " is a set a burton matrices - you can only generate " + product.program->article + " " +
               product.noun + " file\nif the matrix is a single matrix and is square\n";
    const std::string line = quoted(name) + " is a set of burton matrices";
    if (needsSortings(product)) return line + sortingsWanted(product);
    return line + " - sum it first to " + product.act + "\n";
}

namespace {

// The needs that fill the table an analysis reads: the work's size is
// checked against memory before the first of them.
bool fillsTable(Need need) {
    return need == need::finiteCells || need == need::finiteOrMissingCells || need == need::finiteSortings ||
           need == need::finiteOrUnsortedSortings;
}

void makeFrom(const Product& product, const char* word, const std::string& name_p, Matrix& m, std::FILE* out) {
    ProductInput input{name_p, m, SquareTable(), SortingTable()};
    bool sized = false;
    for (Need need : product.needs) {
        if (fillsTable(need) && !sized && product.memory) {
            sized = true;
            if (!fitsInMemory(out, name_p, word, product.memory(m))) return;
        }
        const std::string refusal = need(product, m, input);
        if (!refusal.empty()) {
            std::fputs(refusal.c_str(), out);
            return;
        }
    }
    if (!product.doing.empty()) {
        std::string line = product.doing + " matrix " + quoted(name_p);
        if (input.readsTable) line += std::string(", read as ") + readingText(m.isProximity());
        std::fputs((line + "\n").c_str(), out);
        // A large analysis takes a while: the line says what is being done.
        std::fflush(out);
    }
    const ProductOutput made = product.make(input);
    // Cut short by Ctrl-C: no report and no file.
    if (interrupted()) return;
    std::fputs(made.report.c_str(), out);
    // A sum of incomplete sortings says how its cells were made.
    if (input.readsTable) std::fputs(peoplePerPairLines(input.table).c_str(), out);
    const int written = writeFiles(product, name_p, made, out);
    if (interrupted()) {
        // A file finished before Ctrl-C stays and has said so; the one
        // under way is not made, and the shell says "Interrupted".
        if (static_cast<std::size_t>(written) < made.files.size()) return;
        // Every file was made: a Ctrl-C since then came too late to stop any.
        clearInterruption();
    }
    if (written == 0) return;
    std::string directory;
    if (currentDirectory(directory))
        std::fprintf(out, "You will find %s in this directory: %s\n", written == 1 ? "it" : "them", directory.c_str());
    if (product.program) std::fputs(programNotes_c, out);
}

}  // namespace

void makeProduct(const Product& product, const char* word, const std::string& name_p, MatrixPointer& entry,
                 std::FILE* out) {
    if (entry.which() == burtonMatrices_c) {
        std::fputs(setRefusal(product, name_p).c_str(), out);
        return;
    }
    // What was made up to a failed allocation is freed; a file under way
    // is not made.
    refuseOutOfMemory(out, name_p, word, [&] { makeFrom(product, word, name_p, *entry.matrix(), out); });
}
