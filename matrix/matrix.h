#ifndef KORUVEX_MATRIX_MATRIX_H
#define KORUVEX_MATRIX_MATRIX_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "matrix/names.h"
#include "matrix/row.h"

class OutputFile;

// A pair of counts: a size, or a 1-based cell location.
struct Dimentions {
    Dimentions() : rows(0), columns(0) {}
    Dimentions(int r, int c) : rows(r), columns(c) {}
    int32_t rows;
    int32_t columns;
};

enum ErrorCode {
    noError_c = 0,
    pdfMatrixNotRectangular_c = 1,
    pdfCategoryExceedsHighestValue_c = 2,
    matrixNotAggregated_c = 3,
    matrixNotSquare_c = 4
};

enum MatrixDescription { generic_c = 0, burtonM1_c = 1, burtonM2_c = 2, burtonM3_c = 3, burtonM4_c = 4 };

// The one matrix type: PDF data, a co-occurrence matrix, an aggregate or a
// dissimilarity matrix. Rows are 1-based in every interface.
class Matrix {
public:
    Matrix();
    Matrix(const Matrix& copyFrom);
    Matrix& operator=(const Matrix&) = delete;
    virtual ~Matrix();

    // "%d X %d\n", every row with the given precision, then an empty line.
    virtual void show(int precision, std::FILE* out) const;

    // Appends a copy of r; the column count becomes the longest row's length.
    bool addRow(const Row& r);
    // The same, taking the row itself.
    void addRow(std::unique_ptr<Row> r);
    void reserveRows(int rows) { rows_ppm.reserve(static_cast<std::size_t>(rows)); }
    void setDescription(MatrixDescription description) { matrixDescription_m = description; }

    void operator+=(double value);
    void operator-=(double value);
    void operator/=(double value);
    void scale(double value);
    double findMax() const;

    // DBL_MAX when there is no such cell.
    double getElement(Dimentions d) const;
    // The row with 1-based number row, still owned by the matrix; null when
    // there is none.
    Row* getRow(int row) const {
        return row >= 1 && static_cast<std::size_t>(row) <= rows_ppm.size() ? rows_ppm[row - 1].get() : nullptr;
    }
    Dimentions getDimentions() const { return dim_m; }
    MatrixDescription getDescription() const { return matrixDescription_m; }
    Dimentions getErrorLocation() const { return Dimentions(rowInError_m, columnInError_m); }
    bool isAggregated() const { return aggregated_m; }
    // p x p with every row p cells long: rows added to an aggregate later
    // may be shorter, and a file of its rows by position would not be one.
    bool isSquare() const;
    int getNumberOfAggregations() const { return numberOfAggregations_m; }
    // Which way the cells point: true when larger means more alike. An
    // aggregate starts as proximities; turning it into dissimilarities or
    // dividing it by a negative value reverses it, adding keeps it. Only
    // the order of the cells is read this way (by scaling and clustering),
    // so a matrix that is not an aggregate carries it unused.
    bool isProximity() const { return proximity_m; }
    void reverseReading() { proximity_m = !proximity_m; }
    ErrorCode hasPDFMatrixSanity();
    // The names of the objects and people, empty for a matrix without any.
    const Names& names() const { return names_m; }
    void setNames(Names names) { names_m = std::move(names); }

    // Matrix text file: every cell with "%g ", one line per row. True when
    // the whole file was written; otherwise prints the two failure lines.
    bool save(const char* name, std::FILE* out) const;

    // Writes the rows as matrix text; shared by the single-matrix and the
    // Burton set writers.
    void writeRows(OutputFile& file) const;

protected:
    std::vector<std::unique_ptr<Row>> rows_ppm;
    Dimentions dim_m;
    bool aggregated_m;
    bool proximity_m;
    int32_t numberOfAggregations_m;
    MatrixDescription matrixDescription_m;
    const char* myName_pm;
    int32_t rowInError_m;
    int32_t columnInError_m;
    Names names_m;
};

// Writes the matrix text file called name through body. When the file
// cannot be created or written, prints the two failure lines of a matrix
// save on out and returns false.
bool writeMatrixTextFile(const char* name, const std::function<void(OutputFile&)>& body, std::FILE* out);

#endif
