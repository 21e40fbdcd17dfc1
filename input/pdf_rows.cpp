#include "input/pdf_rows.h"

#include <cstdio>
#include <string>

namespace {

// Every line is one row; an empty line is a row of no cells.
bool readPdfFile(LineReader& reader, HandleInput& handler) {
    std::string buffer;
    for (bool first = true; reader.next(buffer); first = false) {
        if (first) handler.expectRowsLike(buffer, reader.sizeHint());
        handler.getPDFMatrixFromString(buffer);
    }
    return true;
}

// The five %d stand for rows, columns, the row at fault, its cell count and the expected count.
// Code that formats with this text depends on that number and order.
const char pdfRectangle_c[] =
    "The entered PDF matrix is not rectangular. It appears to be\n"
    "a %d X %d matrix, but row %d contains %d elements instead of %d\n";
const char pdfValue_c[] =
    "The entered PDF matrix contains a cell value (category value)\n"
    "that is too large. The incorrect value is at row %d, column %d\n"
    "NB: Maximum object value (p) is %d\n";

}  // namespace

// The initialisers are positional and must follow the member order of InputFormat; two swapped
// texts would still compile. The rectangle and value texts appear twice because this format words
// them alike for a new matrix and for added rows.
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
