#include "input/pdf_rows.h"

#include <cstdio>
#include <string>

namespace {

const char rowPrompt_c[] = "Enter a row ('q' quits): ";

// Every line is one row; an empty line is a row of no cells.
bool readPdfFile(LineReader& reader, HandleInput& handler) {
    std::string buffer;
    while (reader.next(buffer)) handler.getPDFMatrixFromString(buffer);
    return true;
}

const char pdfRectangle_c[] =
    "The entered PDF matrix is not rectangular. It appears to be\n"
    "a %d X %d matrix, but row %d contains %d elements instead of %d\n";
const char pdfValue_c[] =
    "The entered PDF matrix contains a cell value (category value)\n"
    "that is too large. The incorrect value is at row %d, column %d\n"
    "NB: Maximum object value (p) is %d\n";

}  // namespace

const InputFormat pdfRows_c = {
    "You may select to enter your PDF data either from a file, or by hand\n"
    "Please select your input type from the items below:\n\n"
    "\t1. Read PDF data from a file\n"
    "\t2. Manually enter a _new_ PDF matrix\n"
    "\t3. Manually add new PDF data to an existing matrix\n"
    "\t   (NB: You must read in from a file first\n",
    "Please enter the name of the file to read the PDF matrix from> ",
    "returning to the koruvex prompt\n",
    "A Matrix called '%s' already exists in memory\n"
    "koruvex has given the PDF matrix being read in a new name: %s\n",
    "Matrix file %s is not in PDF format - file not read into memory\n",
    "Please enter a name for the PDF matrix you are about to enter\ninput name> ",
    "Please enter the data for the PDF matrix, one line at a time\n"
    "To finish entering data, enter a line with 'q' on its own\n\n",
    pdfRectangle_c,
    pdfValue_c,
    "You may only add replications to a PDF matrix\n",
    pdfRectangle_c,
    pdfValue_c,
    &HandleInput::getPDFMatrixUserInput,
    readPdfFile,
};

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

void HandleInput::getPDFMatrixFromString(const std::string& str) {
    if (str.empty()) return;
    appendRow(str);
}
