#ifndef KORUVEX_MATRIX_MATRIX_H
#define KORUVEX_MATRIX_MATRIX_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/status.h"
#include "matrix/names.h"
#include "matrix/people_per_pair.h"
#include "matrix/pile_labels.h"
#include "matrix/row.h"
#include "matrix/square_table.h"

class OutputFile;

// A pair of counts: a matrix's rows and columns.
struct Dimentions {
    Dimentions() : rows(0), columns(0) {}
    Dimentions(int r, int c) : rows(r), columns(c) {}
    int32_t rows;
    int32_t columns;
};

// The codes of the statuses of matrices and what is made of them.
enum ErrorCode {
    noError_c = 0,
    pdfMatrixNotRectangular_c = 1,
    pdfCategoryExceedsHighestValue_c = 2,
    matrixNotAggregated_c = 3,
    matrixNotSquare_c = 4,
    matrixFileNotWritten_c = 5,  // a matrix text file could not be made or written
    writingInterrupted_c = 6,    // Ctrl-C stopped a file: nothing to say, the shell says it
    categoryWithoutPile_c = 7,   // a category value a measure has no pile for
};

enum MatrixDescription { generic_c = 0, burtonM1_c = 1, burtonM2_c = 2, burtonM3_c = 3, burtonM4_c = 4 };

// The one matrix type: PDF data, a co-occurrence matrix, an aggregate or a
// dissimilarity matrix, as one value: its cells, side by side row after
// row, with what they are (kind, reading, people summed) and the names of
// its objects and people. Its rows are views of its cells. Rows are 1-based
// in every interface.
class Matrix {
public:
    Matrix();
    // rows x columns, the cells given row by row.
    Matrix(int rows, int columns, std::vector<double> cells);
    Matrix(const Matrix& copyFrom);
    Matrix& operator=(const Matrix&) = delete;
    virtual ~Matrix();

    // "%d X %d\n", every row with the given precision, then an empty line.
    virtual void show(int precision, std::FILE* out) const;

    // Appends a copy of r's cells; the column count becomes the longest
    // row's length. Rows handed out before may move.
    bool addRow(const Row& r);
    // Room for this many cells in all, made at once: a reader that knows
    // about how many rows come spares the copies of a growing block.
    void reserveCells(std::size_t cells) { cells_m.reserve(cells); }
    void addRow(std::unique_ptr<Row> r) { addRow(*r); }
    void setDescription(MatrixDescription description) { matrixDescription_m = description; }

    void operator+=(double value);
    void operator/=(double value);
    double findMax() const;

    // The row with 1-based number row, a view of its cells; null when there
    // is none. It stays valid until a row is added.
    const Row* getRow(int row) const {
        return row >= 1 && static_cast<std::size_t>(row) <= rows_m.size() ? &rows_m[row - 1] : nullptr;
    }
    // Every cell, row after row: for a p x p matrix the p x p table.
    const std::vector<double>& cells() const { return cells_m; }
    // The same, for work that changes them in place and gives them back bit
    // for bit before it returns (TableCells::lentOf).
    std::vector<double>& cellsToLend() { return cells_m; }
    Dimentions getDimentions() const { return dim_m; }
    MatrixDescription getDescription() const { return matrixDescription_m; }
    // Row and column of the last failure of hasPDFMatrixSanity; (0, 0)
    // until one.
    Dimentions getErrorLocation() const { return Dimentions(rowInError_m, columnInError_m); }
    bool isAggregated() const { return aggregated_m; }
    // p x p with every row p cells long: rows added to an aggregate later
    // may be shorter, and a file of its rows by position would not be one.
    bool isSquare() const;
    // Every row as long as the longest.
    bool isRectangular() const {
        return cells_m.size() == static_cast<std::size_t>(dim_m.rows) * static_cast<std::size_t>(dim_m.columns);
    }
    int getNumberOfAggregations() const { return numberOfAggregations_m; }
    // Of an aggregate of people of whom some did not sort every object: each
    // pair's n, the people with a value for it (people_per_pair.h). Empty for
    // every other matrix.
    const PeoplePerPair& pairCounts() const { return pairCounts_m; }
    // What an analysis of the matrix reads: a view of its cells, their
    // reading, its object names, and for an aggregate its people and each
    // pair's n. The view must not outlive the matrix's cells.
    SquareTable squareTable() const;
    // Whether some cell holds no value (no_value.h).
    bool hasCellWithoutValue() const;
    // Which way the cells point: true when larger means more alike. An
    // aggregate starts as proximities; turning it into dissimilarities or
    // dividing it by a negative value reverses it, adding keeps it. Only
    // the order of the cells is read this way (by scaling and clustering),
    // so a matrix that is not an aggregate carries it unused.
    bool isProximity() const { return proximity_m; }
    void reverseReading() { proximity_m = !proximity_m; }
    // The PDF check: ok, or pdfMatrixNotRectangular_c at the first row of
    // another length (its number and its length), or
    // pdfCategoryExceedsHighestValue_c at the first cell above the number
    // of columns. The caller words the message.
    Status hasPDFMatrixSanity();
    // The names of the objects and people, empty for a matrix without any.
    const Names& names() const { return names_m; }
    void setNames(Names names) { names_m = std::move(names); }
    // The texts of a PDF matrix's piles, empty without any.
    const PileLabels& pileLabels() const { return pileLabels_m; }
    void setPileLabels(PileLabels labels) { pileLabels_m = std::move(labels); }

    // Matrix text file: every cell with "%g " (". " without a value), one
    // line per row.
    Status save(const char* name) const;

protected:
    // The matrix becomes rows x columns of these cells, row by row.
    void setCells(int rows, int columns, std::vector<double> cells);

    std::vector<double> cells_m;
    std::vector<Row> rows_m;  // views of cells_m, top to bottom
    Dimentions dim_m;
    bool aggregated_m;
    bool proximity_m;
    int32_t numberOfAggregations_m;
    MatrixDescription matrixDescription_m;
    int32_t rowInError_m;
    int32_t columnInError_m;
    Names names_m;
    PileLabels pileLabels_m;
    PeoplePerPair pairCounts_m;

private:
    // Points every row at its cells, after cells_m moved.
    void pointRows();
    // The rows as matrix text.
    void writeRows(OutputFile& file) const;
};

// Writes the matrix text file called name through body: ok, or
// matrixFileNotWritten_c with the two failure lines of a matrix save, or
// writingInterrupted_c after Ctrl-C.
Status writeMatrixTextFile(const char* name, const std::function<void(OutputFile&)>& body);

#endif
