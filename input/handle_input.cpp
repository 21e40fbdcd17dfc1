#include "input/handle_input.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "input/scan.h"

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

bool endsNumber(char c) { return c == ';' || isWhiteSpace(c); }

}  // namespace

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
        appendRow(rowstr_p);
    }
}

void HandleInput::getPDFMatrixFromString(const std::string& str) {
    if (str.empty()) return;
    appendRow(str);
}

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
            int value = readDecimal(orig_p, pos);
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
