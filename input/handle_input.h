#ifndef KORUVEX_INPUT_HANDLE_INPUT_H
#define KORUVEX_INPUT_HANDLE_INPUT_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/console.h"
#include "base/line_reader.h"
#include "input/anthropac_sortings.h"
#include "matrix/matrix.h"

// Feeds rows of text (PDF rows, or ANTHROPAC sortings converted to PDF rows)
// into one matrix. It never owns the matrix. Its messages and prompts go to
// out. The formats' files (pdf_rows.h, anthropac.h) hand it their rows.
class HandleInput {
public:
    // Object numbers above this are refused.
    static const int maxPdfSize_c = largestObjectNumber_c;

    // Rows go into a new, empty matrix that the caller takes with getMatrix.
    explicit HandleInput(std::FILE* out);
    // Rows are appended to matrix_p.
    HandleInput(Matrix* matrix_p, std::FILE* out);

    Matrix* getMatrix() const { return internalMatrix_pm; }

    // One typed line, of any length; false at the end of input. prompt is
    // the text already printed on the current line.
    static bool getBigStr(Console& console, std::string& input, const char* prompt = "");

    // True when the first non-blank character of line is q or Q: the line
    // that ends typed input, whatever follows.
    static bool isQuit(const std::string& line);

    // Typed PDF rows until a line starting with q (or the end of input). A
    // row of another count of cells than the first (or than cells, when
    // set by typedRowsJoin) is refused with a line and typing goes on.
    void getPDFMatrixUserInput(Console& console);
    // Typed rows are to join a matrix of rowsBefore rows of cells cells
    // each: they must have as many, and are numbered on from its rows.
    void typedRowsJoin(int rowsBefore, int cells) {
        rowsBefore_m = rowsBefore;
        typedCells_m = cells;
    }
    // Appends the row in str; an empty string appends nothing.
    void getPDFMatrixFromString(const std::string& str);
    // Rows like first, as many as a file of fileBytes holds of them, are to
    // come: room for their cells is made at once (0 bytes: none known).
    void expectRowsLike(const std::string& first, std::uint64_t fileBytes);

    // Typed rows are for a matrix of p objects, the one they will be added
    // to; 0 (the default) lets the rows typed decide.
    void setObjectCount(int p) { objects_m = p; }

    // Every sorting of a file, one row each, as long as the largest object
    // the file names. False, with a line for each sorting that cannot be
    // used, when any cannot: then no row is made.
    bool getAnthropacMatrixFromFile(LineReader& reader);
    // Typed sortings, one per line, until a line starting with q (or the
    // end of input). A sorting that cannot be used is refused at once and
    // input goes on.
    void getAnthropacMatrixUserInput(Console& console);

private:
    // Appends the row written in text.
    void appendRow(const std::string& text);

    Matrix* internalMatrix_pm;
    std::FILE* out_m;
    int objects_m = 0;
    int rowsBefore_m = 0;
    int typedCells_m = -1;  // -1: as many as the first row typed
};

#endif
