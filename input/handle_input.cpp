#include "input/handle_input.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/characters.h"
#include "input/anthropac_sortings.h"

namespace {

const char rowPrompt_c[] = "Enter a row ('q' quits): ";
const char sortingPrompt_c[] =
    "Enter an ANTHROPAC sorting ('q' quits, RETURN ends the sorting): "
    "Eg: This sorting:  1 4 5; 3 2; 6; \n"
    " means objects 1,4 and 5 are in group 1, objects 3 and 2 are\n"
    " in group 2 and object 6 is in group 3\n"
    " When you have entered a full sorting, press return\n"
    " Please note that internally, anthropac input files are\n"
    " automatically converted to PDF files\n";

static_assert(HandleInput::maxPdfSize_c == 4096, "the refusal message names the limit");

}  // namespace

// The class has no destructor that frees this matrix, so the caller must take it over even if no
// row follows.
HandleInput::HandleInput(std::FILE* out) : internalMatrix_pm(new Matrix), out_m(out) {}

HandleInput::HandleInput(Matrix* matrix_p, std::FILE* out) : internalMatrix_pm(matrix_p), out_m(out) {}

bool HandleInput::getBigStr(Console& console, std::string& input, const char* prompt) {
    return console.readLine(input, prompt);
}

bool HandleInput::isQuit(const std::string& line) {
    for (char c : line) {
        if (isWhiteSpace(c)) continue;
        return c == 'q' || c == 'Q';
    }
    return false;
}

void HandleInput::appendRow(const std::string& text) { internalMatrix_pm->addRow(std::make_unique<Row>(text.c_str())); }

void HandleInput::getPDFMatrixUserInput(Console& console) {
    std::string rowstr_p;
    for (;;) {
        std::fprintf(out_m, "%s", rowPrompt_c);
        // The end of input ends the rows as a q line would.
        if (!getBigStr(console, rowstr_p, rowPrompt_c) || isQuit(rowstr_p)) return;
        // A slip in one row costs that row alone: it is refused as typed, and
        // the rows before and after it are kept.
        const Row row(rowstr_p.c_str());
        const int rows = internalMatrix_pm->getDimentions().rows;
        const bool joining = typedCells_m >= 0;
        const int cells = joining ? typedCells_m : rows > 0 ? internalMatrix_pm->getRow(1)->rowLength() : -1;
        if (cells >= 0 && row.rowLength() != cells) {
            std::fprintf(out_m, "Row %d has %d cell%s, not %d as %s - it is left out\n", rowsBefore_m + rows + 1,
                         row.rowLength(), row.rowLength() == 1 ? "" : "s", cells,
                         joining ? "the matrix's rows" : "the first row");
            continue;
        }
        internalMatrix_pm->addRow(row);
    }
}

void HandleInput::expectRowsLike(const std::string& first, std::uint64_t fileBytes) {
    if (fileBytes == 0 || first.empty()) return;
    const std::uint64_t cells = static_cast<std::uint64_t>(Row(first.c_str()).rowLength());
    // Rows as long as the first, a tenth more for rows a little longer; a
    // row's text takes at least two bytes a cell, which bounds any guess.
    const std::uint64_t rows = fileBytes / (first.size() + 1) + 1;
    const std::uint64_t guess = std::min(rows * cells + rows * cells / 10, fileBytes / 2 + cells);
    internalMatrix_pm->reserveCells(internalMatrix_pm->cells().size() + static_cast<std::size_t>(guess));
}

void HandleInput::getPDFMatrixFromString(const std::string& str) {
    if (str.empty()) return;
    appendRow(str);
}

bool HandleInput::getAnthropacMatrixFromFile(LineReader& reader) {
    std::vector<Row> rows;
    if (!readAnthropacSortings(reader, out_m, rows)) return false;
    for (const Row& row : rows) internalMatrix_pm->addRow(row);
    return true;
}

void HandleInput::getAnthropacMatrixUserInput(Console& console) {
    // Added to a matrix, the sortings are of its objects; a new matrix's
    // rows are as long as the largest object typed.
    const int highest = objects_m > 0 ? objects_m : maxPdfSize_c;
    int p = objects_m;
    std::vector<AnthropacSorting> kept;
    std::string rowstr_p;
    for (int number = 1;; ++number) {
        std::fprintf(out_m, "%s", sortingPrompt_c);
        // The end of input ends the sortings as a q line would.
        if (!getBigStr(console, rowstr_p) || isQuit(rowstr_p)) break;
        AnthropacSorting sorting = readAnthropacSorting(rowstr_p, highest);
        if (!sorting.ok()) {
            std::fputs(faultLine(sorting.fault, number, 0, objects_m).c_str(), out_m);
            continue;
        }
        if (objects_m == 0) p = std::max(p, sorting.largestObject());
        kept.push_back(std::move(sorting));
    }
    for (const AnthropacSorting& sorting : kept) internalMatrix_pm->addRow(anthropacRow(sorting, p));
}
