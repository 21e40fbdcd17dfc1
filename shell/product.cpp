#include "shell/product.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/consensus/consensus.h"
#include "analysis/scaling/scaling.h"
#include "base/current_directory.h"
#include "base/interruption.h"
#include "base/output_file.h"
#include "shell/memory_refusal.h"

namespace {

// Every cell of m, row by row, into cells. False, with the 1-based place
// of the first such cell, when a cell is not a finite number.
bool finiteCells(const Matrix& m, std::vector<double>& cells, Dimentions& place) {
    const Dimentions size = m.getDimentions();
    cells.clear();
    cells.reserve(static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns));
    for (int r = 1; r <= size.rows; ++r) {
        int c = 1;
        for (RowIterator it(*m.getRow(r)); it.more(); it.next(), ++c) {
            const double value = it.current()->value_m;
            if (!std::isfinite(value)) {
                place = Dimentions(r, c);
                return false;
            }
            cells.push_back(value);
        }
    }
    return true;
}

// The cells of the square matrix m into table. Every cell is checked, not
// only those below the diagonal that the analyses read: a matrix holding
// an infinity or a NaN anywhere has lost its meaning.
bool fillTable(const Matrix& m, SquareTable& table, Dimentions& place) {
    if (!finiteCells(m, table.cells, place)) return false;
    table.objects = m.getDimentions().rows;
    table.proximity = m.isProximity();
    table.names = m.names().objects;
    return true;
}

// False when the table has two objects or more and every cell off its
// diagonal holds one value: nothing to order, map or tree.
bool variedCells(const SquareTable& table) {
    const int p = table.objects;
    if (p < 2) return true;
    const double first = table.at(0, 1);
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c)
            if (r != c && table.at(r, c) != first) return true;
    return false;
}

// The rows of m as the people's sortings, with the matrix's names. Every
// cell must be finite: a NaN, unequal even to itself, would be a pile of
// its own.
bool fillSortings(const Matrix& m, SortingTable& table, Dimentions& place) {
    if (!finiteCells(m, table.cells, place)) return false;
    const Dimentions size = m.getDimentions();
    table.people = size.rows;
    table.objects = size.columns;
    table.names = m.names();
    return true;
}

// True when m meets the need; place is the cell a finiteCells refusal names.
bool meets(Need need, Matrix& m, ProductInput& input, Dimentions& place) {
    switch (need) {
        case Need::square: return m.isSquare();
        case Need::aggregate: return m.isAggregated();
        case Need::finiteCells: return fillTable(m, input.table, place);
        case Need::variedCells: return variedCells(input.table);
        case Need::pdfData: return m.hasPDFMatrixSanity() == noError_c;
        case Need::sortings: return !m.isAggregated();
        case Need::finiteSortings: return fillSortings(m, input.sortings, place);
        case Need::threeObjects: place.rows = input.sortings.objects; return place.rows >= 3;
        case Need::threePeopleSorted: place.rows = peopleCompared(input.sortings); return place.rows >= 3;
    }
    return false;
}

}  // namespace

namespace {

// The needs that copy the matrix's cells: the work's size is checked
// against memory before the first of them.
bool copiesCells(Need need) { return need == Need::finiteCells || need == Need::finiteSortings; }

void makeFrom(const Product& product, const std::string& name_p, Matrix& m, std::FILE* out) {
    ProductInput input{name_p, m, SquareTable(), SortingTable()};
    bool sized = false;
    for (const Refusal& refusal : product.refusals) {
        if (copiesCells(refusal.need) && !sized) {
            sized = true;
            if (!fitsInMemory(out, name_p, product.word, productNeeds(product.word, m))) return;
        }
        Dimentions place;
        if (!meets(refusal.need, m, input, place)) {
            std::fprintf(out, refusal.message, name_p.c_str(), place.rows, place.columns);
            return;
        }
    }
    if (product.startMessage) {
        std::fprintf(out, product.startMessage, name_p.c_str(), readingText(m.isProximity()));
        // A large analysis takes a while: the line says what is being done.
        std::fflush(out);
    }
    const ProductOutput made = product.make(input);
    // Cut short by Ctrl-C: no report and no file.
    if (interrupted()) return;
    std::fputs(made.report.c_str(), out);

    int written = 0;
    for (std::size_t k = 0; k < product.files.size() && k < made.files.size(); ++k) {
        const ProductFile& file = product.files[k];
        const std::string fileName = name_p + file.extension;
        if (OutputFile::write(fileName.c_str(), made.files[k])) {
            std::fprintf(out, file.success, name_p.c_str(), fileName.c_str());
            ++written;
        } else if (interrupted()) {
            // A file finished before Ctrl-C stays and has said so; the one
            // under way is not made, and the shell says "Interrupted".
            return;
        } else {
            std::fprintf(out, file.failure, fileName.c_str());
        }
    }
    // Every file was made: a Ctrl-C since then came too late to stop any.
    clearInterruption();
    if (written == 0) return;
    std::string directory;
    if (currentDirectory(directory))
        std::fprintf(out, "You will find %s in this directory: %s\n", written == 1 ? "it" : "them", directory.c_str());
    if (product.notes) std::fputs(product.notes, out);
}

}  // namespace

void makeProduct(const Product& product, const std::string& name_p, MatrixPointer& entry, std::FILE* out) {
    if (entry.which() == burtonMatrices_c) {
        std::fprintf(out, product.setMessage, name_p.c_str());
        return;
    }
    // What was made up to a failed allocation is freed; a file under way
    // is not made.
    refuseOutOfMemory(out, name_p, product.word, [&] { makeFrom(product, name_p, *entry.matrix(), out); });
}
