#include "input/anthropac.h"

#include "input/handle_input.h"

namespace {

bool readAnthropacFile(LineReader& reader, HandleInput& handler) { return handler.getAnthropacMatrixFromFile(reader); }

}  // namespace

const InputFormat anthropac_c = {
    "You may select to enter your ANTHROPAC data either from a file, or by hand\n"
    "Please select your input type from the items below:\n\n"
    "\t1. Read ANTHROPAC data from a file\n"
    "\t2. Manually enter a _new_ ANTHROPAC matrix\n"
    "\t3. Manually add new ANTHROPAC data to an existing matrix\n"
    "\t   (NB: You must read in from a file first\n",
    "Please enter the name of the file to read the ANTHROPAC matrix from> ",
    "",
    "A Matrix called '%s' already exists in memory\n"
    "koruvex has given the ANTHROPAC matrix being read in a new name: %s\n",
    "Matrix file %s was not successfully converted to PDF format - file not read\ninto memory\n",
    "Please enter a name for the ANTHROPAC matrix you are about to enter\ninput name> ",
    "Please enter the data for the ANTHROPAC matrix, one line at a time\n"
    "To finish entering data, enter a line with 'q' on its own\n\n",
    "The PDF matrix created from ANTHROPAC input is not rectangular. It appears to be\n"
    "a %d X %d matrix, but row %d contains %d elements instead of %d\n",
    "The PDF matrix created from ANTHROPAC input has a cell value(category value)\n"
    "that is too large. The incorrect value is at row %d, column %d\n"
    "NB: Maximum object value (p) is %d\n",
    "You may only add replications to a PDF matrix (converted from ANTHROPAC\n",
    "The PDF matrix created from ANTHROPAC input is not rectangular.\nIt appears to be\n"
    "a %d X %d matrix, but row %d contains %d elements instead of %d\n",
    "The PDF matrix created from ANTHROPAC input contains a cell value (category value)\n"
    "that is too large. The incorrect value is at row %d, column %d\n"
    "NB: Maximum object value (p) is %d\n",
    &HandleInput::getAnthropacMatrixUserInput,
    readAnthropacFile,
};
