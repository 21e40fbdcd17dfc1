/*
 * Runs the consensus analysis on one matrix in memory and prints its report, then writes two
 * tables and a picture next to each other. Unsuitable matrices are refused one test at a time,
 * each with its own message, before any file is created. sortingsOf copies the matrix into the
 * plain table the analysis takes, and the result of that analysis feeds the report and all three
 * files.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/consensus.h"
#include "shell/koruvex.h"
#include "text/current_directory.h"
#include "text/output_file.h"

namespace {

// The people's sortings of a PDF matrix, one row per person. False, with
// the 1-based place of the first such cell, when a cell is not a finite
// number: a NaN is unequal even to itself and would make piles of its own.
bool sortingsOf(const Matrix& m, SortingTable& table, Dimentions& place) {
    const Dimentions size = m.getDimentions();
    table.people = size.rows;
    table.objects = size.columns;
    table.cells.clear();
    // Each factor is widened before the multiplication, so the product is not computed in int.
    table.cells.reserve(static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns));
    for (int r = 1; r <= size.rows; ++r) {
        // Counted by hand beside the iterator, only to report the column of a bad cell.
        int c = 1;
        for (RowIterator it(*m.getRow(r)); it.more(); it.next(), ++c) {
            const double value = it.current()->value_m;
            if (!std::isfinite(value)) {
                place = Dimentions(r, c);
                return false;
            }
            // Cells are stored row after row: with 4 objects, person 2's value for object 3 lands
            // at index 6.
            table.cells.push_back(value);
        }
    }
    // Reached only when every cell passed. After a false return the table is partly filled and
    // without names, so it must not be used.
    table.names = m.names();
    return true;
}

}  // namespace

void Koruvex::applyConsensus(std::string& name_p, MatrixPointer& entry) {
    const char* name = name_p.c_str();
    // Comes first because the later tests work on the single matrix that entry.matrix() gives.
    if (entry.which() == burtonMatrices_c) {
        std::fprintf(out_m, "'%s' is a set of burton matrices - a consensus needs the sortings of a PDF matrix\n",
                     name);
        return;
    }
    Matrix& m = *entry.matrix();
    if (m.isAggregated()) {
        std::fprintf(out_m, "Matrix '%s' is an aggregate - a consensus needs the sortings of a PDF matrix\n", name);
        return;
    }
    if (m.hasPDFMatrixSanity() != noError_c) {
        std::fprintf(out_m, "Matrix '%s' is not in PDF format\n", name);
        return;
    }
    SortingTable table;
    Dimentions place;
    if (!sortingsOf(m, table, place)) {
        std::fprintf(out_m,
                     "Matrix '%s' has a value at row %d, column %d that is not a finite number - cannot find a "
                     "consensus\n",
                     name, place.rows, place.columns);
        return;
    }
    // Only the objects can be counted here. How many people remain is known after the analysis has
    // left some out.
    if (table.objects < 3) {
        std::fprintf(out_m, "Matrix '%s' has %d objects - a consensus needs at least 3\n", name, table.objects);
        return;
    }
    std::fprintf(out_m, "Finding the consensus of the sortings in matrix '%s'\n", name);
    // Shows the line before the computation starts, even when the output is buffered.
    std::fflush(out_m);
    const ConsensusResult result = consensus(table);
    // The count that matters is result.kept, not the rows of the matrix: 4 people of whom 2 made a
    // single pile leave 2, too few.
    if (refusal(result) == ConsensusRefusal::tooFewPeople) {
        std::fprintf(out_m,
                     "Matrix '%s' has %d people left once those who put every object in one pile or every object "
                     "alone are left out - a consensus needs at least 3\n",
                     name, static_cast<int>(result.kept.size()));
        return;
    }
    std::fputs(consensusReport(result).c_str(), out_m);

    // text is held by value, since the strings the functions return would otherwise be gone before
    // the loop. All three are built before the first file is opened.
    const struct {
        const char* extension;
        std::string text;
        const char* success;  // takes the name and the file name
        const char* failure;  // takes the file name
    } files[] = {
        {".people.csv", peopleCsv(result), "Matrix '%s' has been saved to consensus file: %s\n",
         "Failed to create consensus file '%s' - is your disk full?\n"},
        {".consensus.csv", consensusCsv(result), "Matrix '%s' has been saved to consensus file: %s\n",
         "Failed to create consensus file '%s' - is your disk full?\n"},
        {".consensus.svg", consensusSvg(result), "Matrix '%s' has been saved to consensus picture: %s\n",
         "Failed to create consensus picture '%s' - is your disk full?\n"},
    };
    int written = 0;
    // A failed file does not stop the others. For a matrix data the names are data.people.csv,
    // data.consensus.csv and data.consensus.svg.
    for (const auto& file : files) {
        const std::string fileName = name_p + file.extension;
        if (OutputFile::write(fileName.c_str(), [&](OutputFile& out) { out.put(file.text); })) {
            std::fprintf(out_m, file.success, name, fileName.c_str());
            ++written;
        } else {
            std::fprintf(out_m, file.failure, fileName.c_str());
        }
    }
    std::string directory;
    // Nothing is said when no file was written; one file gives "it", two or three give "them".
    if (written > 0 && currentDirectory(directory))
        std::fprintf(out_m, "You will find %s in this directory: %s\n", written == 1 ? "it" : "them",
                     directory.c_str());
}
