#include "matrix/matrix.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "base/interruption.h"
#include "base/output_file.h"

Matrix::Matrix()
    : aggregated_m(false),
      proximity_m(false),
      numberOfAggregations_m(0),
      matrixDescription_m(generic_c),
      myName_pm(nullptr),
      rowInError_m(0),
      columnInError_m(0) {}

Matrix::Matrix(const Matrix& copyFrom)
    : dim_m(copyFrom.dim_m),
      aggregated_m(copyFrom.aggregated_m),
      proximity_m(copyFrom.proximity_m),
      numberOfAggregations_m(copyFrom.numberOfAggregations_m),
      matrixDescription_m(copyFrom.matrixDescription_m),
      myName_pm(nullptr),
      rowInError_m(copyFrom.rowInError_m),
      columnInError_m(copyFrom.columnInError_m),
      names_m(copyFrom.names_m) {
    rows_ppm.reserve(copyFrom.rows_ppm.size());
    for (const auto& row : copyFrom.rows_ppm) rows_ppm.emplace_back(row ? new Row(*row) : nullptr);
}

Matrix::~Matrix() = default;

bool Matrix::addRow(const Row& r) {
    addRow(std::make_unique<Row>(r));
    return true;
}

void Matrix::addRow(std::unique_ptr<Row> r) {
    const int length = r->rowLength();
    rows_ppm.push_back(std::move(r));
    if (dim_m.rows == 0 || length > dim_m.columns) dim_m.columns = length;
    ++dim_m.rows;
    // A person added to a matrix with people's names (a replication typed
    // on) is named by number, so that the list stays one name per row.
    std::vector<std::string>& people = names_m.people;
    if (!people.empty())
        while (people.size() < static_cast<std::size_t>(dim_m.rows))
            people.push_back(std::to_string(people.size() + 1));
}

void Matrix::show(int precision, std::FILE* out) const {
    std::fprintf(out, "%d X %d\n", dim_m.rows, dim_m.columns);
    // One buffer for the rows, written out in large pieces: a printf per
    // cell dominates showing a large matrix.
    const std::size_t flushAt = 1 << 16;
    std::string text;
    for (const auto& row : rows_ppm) {
        row->appendShow(text, precision);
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

namespace {

template <typename Change>
void changeEveryCell(const std::vector<std::unique_ptr<Row>>& rows, Change change) {
    for (const auto& row : rows)
        for (RowIterator it(*row); it.more(); it.next()) it.current()->value_m = change(it.current()->value_m);
}

}  // namespace

void Matrix::operator+=(double value) {
    changeEveryCell(rows_ppm, [value](double v) { return v + value; });
}

void Matrix::operator-=(double value) {
    changeEveryCell(rows_ppm, [value](double v) { return v - value; });
}

void Matrix::operator/=(double value) {
    changeEveryCell(rows_ppm, [value](double v) { return v / value; });
    // A negative divisor turns the order of the cells around.
    if (value < 0) reverseReading();
}

void Matrix::scale(double value) {
    changeEveryCell(rows_ppm, [value](double v) { return v * value; });
}

bool Matrix::isSquare() const {
    if (dim_m.rows != dim_m.columns) return false;
    for (const auto& row : rows_ppm)
        if (row->rowLength() != dim_m.columns) return false;
    return true;
}

double Matrix::findMax() const {
    double max = -1e308;
    for (const auto& row : rows_ppm)
        for (RowIterator it(*row); it.more(); it.next())
            if (it.current()->value_m > max) max = it.current()->value_m;
    return max;
}

double Matrix::getElement(Dimentions d) const {
    const Row* row = getRow(d.rows);
    if (!row) return DBL_MAX;
    RowIterator it(*row);
    return it.getElement(d.columns);
}

ErrorCode Matrix::hasPDFMatrixSanity() {
    for (int r = 1; r <= dim_m.rows; ++r) {
        int length = getRow(r)->rowLength();
        if (length != dim_m.columns) {
            rowInError_m = r;
            columnInError_m = length;
            return pdfMatrixNotRectangular_c;
        }
    }
    const double highest = static_cast<double>(dim_m.columns);
    for (int r = 1; r <= dim_m.rows; ++r) {
        int c = 1;
        for (RowIterator it(*getRow(r)); it.more(); it.next(), ++c) {
            if (it.current()->value_m > highest) {
                rowInError_m = r;
                columnInError_m = c;
                return pdfCategoryExceedsHighestValue_c;
            }
        }
    }
    return noError_c;
}

void Matrix::writeRows(OutputFile& file) const {
    for (const auto& row : rows_ppm) {
        for (RowIterator it(*row); it.more(); it.next()) file.putGeneral(it.current()->value_m);
        file.put('\n');
    }
}

bool writeMatrixTextFile(const char* name, const std::function<void(OutputFile&)>& body, std::FILE* out) {
    const bool written = OutputFile::write(name, body);
    // After Ctrl-C the shell says so; the file is only not made.
    if (!written && !interrupted()) {
        std::fprintf(out, "Failed to create matrix file on disk called '%s'\n", name);
        std::fprintf(out, "It is possibe that you have run out of disk space\n");
    }
    return written;
}

bool Matrix::save(const char* name, std::FILE* out) const {
    return writeMatrixTextFile(
        name, [this](OutputFile& file) { writeRows(file); }, out);
}
