#include "matrix/matrix.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "base/interruption.h"
#include "base/output_file.h"
#include "matrix/no_value.h"

Matrix::Matrix()
    : aggregated_m(false),
      proximity_m(false),
      numberOfAggregations_m(0),
      matrixDescription_m(generic_c),
      rowInError_m(0),
      columnInError_m(0) {}

Matrix::Matrix(int rows, int columns, std::vector<double> cells) : Matrix() {
    setCells(rows, columns, std::move(cells));
}

Matrix::Matrix(const Matrix& copyFrom)
    : cells_m(copyFrom.cells_m),
      rows_m(),
      dim_m(copyFrom.dim_m),
      aggregated_m(copyFrom.aggregated_m),
      proximity_m(copyFrom.proximity_m),
      numberOfAggregations_m(copyFrom.numberOfAggregations_m),
      matrixDescription_m(copyFrom.matrixDescription_m),
      rowInError_m(copyFrom.rowInError_m),
      columnInError_m(copyFrom.columnInError_m),
      names_m(copyFrom.names_m),
      pileLabels_m(copyFrom.pileLabels_m),
      pairCounts_m(copyFrom.pairCounts_m) {
    rows_m.reserve(copyFrom.rows_m.size());
    for (const Row& row : copyFrom.rows_m) rows_m.push_back(Row(nullptr, row.size()));
    pointRows();
}

Matrix::~Matrix() = default;

void Matrix::setCells(int rows, int columns, std::vector<double> cells) {
    cells_m = std::move(cells);
    rows_m.clear();
    rows_m.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) rows_m.push_back(Row(nullptr, static_cast<std::size_t>(columns)));
    pointRows();
    dim_m = Dimentions(rows, columns);
}

void Matrix::pointRows() {
    std::size_t start = 0;
    for (Row& row : rows_m) {
        // A row without cells stays a view of no cells.
        row.view_m = row.length_m == 0 ? nullptr : cells_m.data() + start;
        start += row.length_m;
    }
}

bool Matrix::addRow(const Row& r) {
    const std::size_t length = r.size();
    // The row may be one of this matrix's own, which growing would move.
    const std::vector<double> own = r.view_m && r.view_m >= cells_m.data() && r.view_m < cells_m.data() + cells_m.size()
                                        ? std::vector<double>(r.cells(), r.cells() + length)
                                        : std::vector<double>();
    const double* from = own.empty() ? r.cells() : own.data();
    const double* before = cells_m.data();
    cells_m.insert(cells_m.end(), from, from + length);
    rows_m.push_back(Row(nullptr, length));
    if (cells_m.data() != before)
        pointRows();
    else if (length > 0)
        rows_m.back().view_m = cells_m.data() + cells_m.size() - length;
    const int columns = static_cast<int>(length);
    if (dim_m.rows == 0 || columns > dim_m.columns) dim_m.columns = columns;
    ++dim_m.rows;
    // A person added to a matrix with people's names (a replication typed
    // on) is named by number, so that the list stays one name per row.
    NameList& people = names_m.people;
    if (!people.empty())
        while (people.size() < static_cast<std::size_t>(dim_m.rows))
            people.push_back(std::to_string(people.size() + 1));
    return true;
}

void Matrix::show(int precision, std::FILE* out) const {
    std::fprintf(out, "%d X %d\n", dim_m.rows, dim_m.columns);
    // One buffer for the rows, written out in large pieces: a printf per
    // cell dominates showing a large matrix.
    const std::size_t flushAt = 1 << 16;
    std::string text;
    for (const Row& row : rows_m) {
        row.appendShow(text, precision);
        if (text.size() >= flushAt) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
            // Ctrl-C stops the rest of a large matrix.
            if (interrupted()) return;
        }
    }
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), out);
}

void Matrix::operator+=(double value) {
    for (double& v : cells_m) v = v + value;
}

void Matrix::operator/=(double value) {
    for (double& v : cells_m) v = v / value;
    // A negative divisor turns the order of the cells around.
    if (value < 0) reverseReading();
}

bool Matrix::isSquare() const { return dim_m.rows == dim_m.columns && isRectangular(); }

SquareTable Matrix::squareTable() const {
    SquareTable table;
    table.objects = dim_m.rows;
    table.cells = TableCells::viewOf(cells_m);
    table.proximity = proximity_m;
    table.names = names_m.objects;
    table.people = numberOfAggregations_m;
    table.counts = pairCounts_m;
    return table;
}

bool Matrix::hasCellWithoutValue() const {
    for (double v : cells_m)
        if (!hasValue(v)) return true;
    return false;
}

double Matrix::findMax() const {
    double max = -1e308;
    for (double v : cells_m)
        if (v > max) max = v;
    return max;
}

Status Matrix::hasPDFMatrixSanity() {
    for (int r = 1; r <= dim_m.rows; ++r) {
        const int length = getRow(r)->rowLength();
        if (length != dim_m.columns) {
            rowInError_m = r;
            columnInError_m = length;
            return Status::error(pdfMatrixNotRectangular_c, std::string(), Location{r, length});
        }
    }
    // Rectangular: the cells lie row by row, dim_m.columns each.
    const double highest = static_cast<double>(dim_m.columns);
    for (std::size_t k = 0; k < cells_m.size(); ++k) {
        if (cells_m[k] > highest) {
            const std::size_t width = static_cast<std::size_t>(dim_m.columns);
            rowInError_m = static_cast<int32_t>(k / width) + 1;
            columnInError_m = static_cast<int32_t>(k % width) + 1;
            return Status::error(pdfCategoryExceedsHighestValue_c, std::string(),
                                 Location{rowInError_m, columnInError_m});
        }
    }
    return Status();
}

void Matrix::writeRows(OutputFile& file) const {
    for (const Row& row : rows_m) {
        const double* cells = row.cells();
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (hasValue(cells[k]))
                file.putGeneral(cells[k]);
            else
                file.put(". ", 2);
        }
        file.put('\n');
    }
}

Status writeMatrixTextFile(const char* name, const std::function<void(OutputFile&)>& body) {
    std::string reason;
    if (OutputFile::write(name, body, &reason)) return Status();
    // After Ctrl-C the shell says so; the file is only not made.
    if (interrupted()) return Status::error(writingInterrupted_c);
    return Status::error(matrixFileNotWritten_c,
                         std::string("Failed to create matrix file on disk called '") + name +
                             "'\nIt is possibe that you have run out of disk space\nReason: " + reason + "\n");
}

Status Matrix::save(const char* name) const {
    return writeMatrixTextFile(name, [this](OutputFile& file) { writeRows(file); });
}
