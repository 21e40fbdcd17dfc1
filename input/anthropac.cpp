#include "input/anthropac.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/characters.h"
#include "base/decimal.h"
#include "input/handle_input.h"

namespace {

const char sortingPrompt_c[] =
    "Enter an ANTHROPAC sorting ('q' quits, RETURN ends the sorting): "
    "Eg: This sorting:  1 4 5; 3 2; 6; \n"
    " means objects 1,4 and 5 are in group 1, objects 3 and 2 are\n"
    " in group 2 and object 6 is in group 3\n"
    " When you have entered a full sorting, press return\n"
    " Please note that internally, anthropac input files are\n"
    " automatically converted to PDF files\n";

static_assert(HandleInput::maxPdfSize_c == 4096, "the refusal message names the limit");

bool endsNumber(char c) { return c == ';' || isWhiteSpace(c); }

bool isBlankText(const std::string& text) {
    for (char c : text)
        if (!isWhiteSpace(c)) return false;
    return true;
}

// Lines are gathered until the text ends in an empty line; each gathered
// text is one sorting. False when a sorting was refused.
bool readAnthropacFile(LineReader& reader, HandleInput& handler) {
    bool allUsed = true;
    std::string lineBuffer;
    std::string res;
    auto handOver = [&]() {
        // Extra empty lines between or after sortings hold no sorting.
        if (!isBlankText(res) && !handler.getAnthropacMatrixFromString(res)) allUsed = false;
        res.clear();
    };
    while (reader.next(lineBuffer)) {
        res += lineBuffer;
        if (twoNewlinesInARow(res)) handOver();
    }
    if (!res.empty()) handOver();
    return allUsed;
}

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

bool HandleInput::makePdfRowFromAnthropacRow(const std::string& orig_p, std::string& pdf_p, std::FILE* out) {
    // Entry j is the group of object j, the table as long as the largest
    // object number met needs. Group numbers and counts are wide enough for
    // any text that fits in memory.
    std::vector<int64_t> pdfInts_p;
    int64_t groupId = 1;
    std::size_t elementCount = 0;
    std::size_t pos = 0;
    while (pos < orig_p.size()) {
        char c = orig_p[pos];
        if (isDecimalDigit(c)) {
            ++elementCount;
            int value = readDigits(orig_p, pos);
            // Whatever is glued to the digits belongs to the number.
            while (pos < orig_p.size() && !endsNumber(orig_p[pos])) ++pos;
            if (value > maxPdfSize_c) {
                std::fprintf(out, "Object number %d is larger than 4096 - sorting not used\n", value);
                pdf_p.clear();
                return false;
            }
            if (static_cast<std::size_t>(value) >= pdfInts_p.size()) pdfInts_p.resize(value + 1, 0);
            pdfInts_p[value] = groupId;
        } else if (c == ';') {
            ++groupId;
            ++pos;
        } else {
            // White space separates; any other character (a comma, a sign,
            // a letter, a full stop) cannot start an element and is passed.
            ++pos;
        }
    }
    pdf_p.clear();
    pdf_p.reserve(elementCount * 2);
    char tmp[32];
    for (std::size_t i = 1; i <= elementCount; ++i) {
        // Cells past the table's end belong to objects never named.
        int64_t group = i < pdfInts_p.size() ? pdfInts_p[i] : 0;
        int n = std::snprintf(tmp, sizeof tmp, "%lld ", static_cast<long long>(group));
        pdf_p.append(tmp, static_cast<std::size_t>(n));
    }
    return true;
}

bool HandleInput::getAnthropacMatrixFromString(const std::string& str) {
    if (str.empty()) return true;
    std::string pdfRow_p;
    if (!makePdfRowFromAnthropacRow(str, pdfRow_p, out_m)) return false;
    appendRow(pdfRow_p);
    return true;
}

void HandleInput::getAnthropacMatrixUserInput(Console& console) {
    std::string rowstr_p;
    for (;;) {
        std::fprintf(out_m, "%s", sortingPrompt_c);
        // The end of input ends the sortings as a q line would.
        if (!getBigStr(console, rowstr_p) || isQuit(rowstr_p)) return;
        // Unlike a string handed over, an empty typed line is a sorting:
        // it appends a row of no cells.
        std::string pdfRow_p;
        if (makePdfRowFromAnthropacRow(rowstr_p, pdfRow_p, out_m)) appendRow(pdfRow_p);
    }
}

bool twoNewlinesInARow(const std::string& str) {
    std::size_t n = str.size();
    return n >= 2 && str[n - 1] == '\n' && str[n - 2] == '\n';
}
