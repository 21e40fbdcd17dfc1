// The row parser, and what the matrix model, the measures and the export
// files make of the rows it gives. Each line of the input is one row, as a
// line of a PDF file is.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/output_file.h"
#include "export/export.h"
#include "fuzz/asan_options.h"
#include "fuzz/fuzz_console.h"
#include "fuzz/fuzz_scratch.h"
#include "matrix/matrix.h"
#include "measures/aggregate_matrix.h"
#include "measures/burton_matrix_data.h"
#include "measures/dissimilarity.h"
#include "measures/measures.h"

namespace {

// One export file, as the shell writes it for a square aggregate.
void writeExport(void (*write)(OutputFile&, const Matrix&), const Matrix& m, const std::string& name) {
    OutputFile::write(name.c_str(), [&](OutputFile& file) { write(file, m); });
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a token: its longest prefix of the decimal grammar (sign,
// digits with an optional point, an exponent with at least one digit), cut
// out and converted alone; 0 when there is none.
double decimalValue(const std::string& token) {
    std::size_t at = 0;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
    std::size_t digits = 0;
    while (at < token.size() && isDigit(token[at])) ++at, ++digits;
    if (at < token.size() && token[at] == '.') {
        ++at;
        while (at < token.size() && isDigit(token[at])) ++at, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = at;
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        std::size_t e = at + 1;
        if (e < token.size() && (token[e] == '+' || token[e] == '-')) ++e;
        if (e < token.size() && isDigit(token[e])) {
            while (e < token.size() && isDigit(token[e])) ++e;
            end = e;
        }
    }
    return std::strtod(token.substr(0, end).c_str(), nullptr);
}

// What a row of this text must hold: every white-space separated token,
// converted on its own.
std::vector<double> tokenValues(const char* text) {
    std::vector<double> values;
    std::string token;
    for (const char* p = text;; ++p) {
        if (*p == '\0' || isBlank(*p)) {
            // "." and "NA" in any case: an object not sorted.
            const bool notSorted = token == "." || (token.size() == 2 && (token[0] == 'n' || token[0] == 'N') &&
                                                    (token[1] == 'a' || token[1] == 'A'));
            if (!token.empty()) values.push_back(notSorted ? std::nan("") : decimalValue(token));
            token.clear();
            if (*p == '\0') break;
        } else {
            token += *p;
        }
    }
    return values;
}

bool same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

void checkRow(const Row& row, const std::vector<double>& values) {
    const int n = row.rowLength();
    check(n == static_cast<int>(values.size()));
    RowIterator walk(row);
    for (int k = 0; k < n; ++k, walk.next()) {
        check(walk.more());
        check(same(walk.current()->getValue(), values[static_cast<std::size_t>(k)]));
    }
    check(!walk.more());
    // Look-ups by position, twice over on one iterator.
    RowIterator lookups(row);
    for (int pass = 0; pass < 2; ++pass) {
        check(lookups.getElement(0) == DBL_MAX && lookups.getElement(n + 1) == DBL_MAX);
        for (int k = 1; k <= n; ++k) check(same(lookups.getElement(k), values[static_cast<std::size_t>(k - 1)]));
    }
    check(lookups.addToElement(n + 1, 1.0) == DBL_MAX && lookups.addToElement(-1, 1.0) == DBL_MAX);
}

// A cursor is a position: a row grown under it walks on to the new cell.
void checkGrowth(const Row& row, const std::vector<double>& values) {
    const int n = row.rowLength();
    Row grown(row);
    RowIterator cursor(grown);
    for (int k = 0; k < n / 2; ++k) cursor.next();
    grown.addItem(-1.5);
    for (int k = n / 2; k < n; ++k, cursor.next())
        check(cursor.more() && same(cursor.current()->getValue(), values[static_cast<std::size_t>(k)]));
    check(cursor.more() && cursor.current()->getValue() == -1.5 && cursor.getElement(n + 1) == -1.5);
    cursor.next();
    check(!cursor.more());
}

// True when the p x p matrix m is symmetric; its cells are copied into one
// buffer kept from input to input, since allocating costs more than the
// comparing.
bool symmetric(const Matrix& m, int p) {
    static std::vector<double> cells;
    cells.clear();
    for (int r = 1; r <= p; ++r) {
        if (m.getRow(r)->rowLength() != p) return false;
        for (RowIterator it(*m.getRow(r)); it.more(); it.next()) cells.push_back(it.current()->getValue());
    }
    const std::size_t n = static_cast<std::size_t>(p);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            if (!same(cells[a * n + b], cells[b * n + a])) return false;
    return true;
}

// Measure methodId, its sum and the dissimilarities, on a matrix that
// passed the PDF check; every file and the display too when files is set.
void analyse(const Matrix& data, int methodId, bool files, std::FILE* out) {
    const FuzzScratch& scratch = FuzzScratch::instance();
    const Dimentions d = data.getDimentions();
    typedef std::unique_ptr<BurtonMatrixData> (*Measure)(const Matrix& pdf);
    const Measure measures[] = {generateM1Matrices, generateM2Matrices, generateM3Matrices, generateM4Matrices};
    const Status usable = findUnusableCategory(data, methodId);
    if (!usable.ok()) {
        const Location at = usable.location();
        check(at.row >= 1 && at.row <= d.rows && at.column >= 1 && at.column <= d.columns);
        return;
    }
    std::unique_ptr<BurtonMatrixData> set = measures[methodId - 1](data);
    check(set->getNumberOfMatrices() == d.rows);
    for (int i = 1; i <= d.rows; ++i) {
        const Matrix& m = *set->getMatrix(i);
        check(m.getDimentions().rows == d.columns && m.getDimentions().columns == d.columns);
        check(m.getDescription() == static_cast<MatrixDescription>(methodId));
        check(symmetric(m, d.columns));
    }
    if (files) {
        std::fputs(set->save(scratch.path("data.set").c_str()).message().c_str(), out);
        set->show(out);
    }
    if (d.rows == 0) return;
    AggregateMatrix aggregate(set.get());
    check(aggregate.isAggregated() && aggregate.getNumberOfAggregations() == d.rows);
    if (!files) {
        convertToDissimilarityMatrix(aggregate);
        return;
    }
    std::fputs(aggregate.save(scratch.path("data.agg").c_str()).message().c_str(), out);
    writeExport(writeMinissa, aggregate, scratch.path("data.agg.mini"));
    convertToDissimilarityMatrix(aggregate);
    writeExport(writeHcs, aggregate, scratch.path("data.agg.hcs"));
    aggregate /= 3;
    writeExport(writeSpss, aggregate, scratch.path("data.agg.spss"));
}

// The scratch folder, where every file the target writes is a link to
// /dev/null: the writers' text is made and written in full, without the
// cost of making a file for each of them (the session target writes real
// files).
const FuzzScratch& devNullFiles() {
    static const FuzzScratch& scratch = []() -> const FuzzScratch& {
        FuzzScratch& s = FuzzScratch::instance();
        for (const char* name :
             {"data", "data.set", "data.agg", "data.agg.mini", "data.agg.hcs", "data.agg.spss", "copy.spss"})
            s.linkToDevNull(name);
        return s;
    }();
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    if (size > 1024) return -1;
    const FuzzScratch& scratch = devNullFiles();
    std::FILE* out = FuzzConsole::discarded();

    Matrix matrix;
    int longest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const Row row(line.c_str());
        const std::vector<double> values = tokenValues(line.c_str());
        checkRow(row, values);
        checkRow(Row(row), values);
        checkGrowth(row, values);
        matrix.addRow(row);
        if (row.rowLength() > longest) longest = row.rowLength();
    }
    const Dimentions d = matrix.getDimentions();
    check(d.columns == longest);

    const Status sanity = matrix.hasPDFMatrixSanity();
    const Location error = sanity.location();
    const Dimentions kept = matrix.getErrorLocation();
    check(sanity.ok() || (kept.rows == error.row && kept.columns == error.column));
    if (sanity.code() == pdfMatrixNotRectangular_c) {
        check(error.row >= 1 && error.row <= d.rows && error.column == matrix.getRow(error.row)->rowLength());
    } else if (sanity.code() == pdfCategoryExceedsHighestValue_c) {
        check(error.row >= 1 && error.row <= d.rows && error.column >= 1 && error.column <= d.columns);
        check(RowIterator(*matrix.getRow(error.row)).getElement(error.column) > d.columns);
    } else {
        check(sanity.ok());
        // Each individual's set is p x p, and each set and aggregate costs
        // about as much again as a dozen cells: keep the work of one input
        // small, and the files (a number formatted costs more than computed)
        // smaller. One measure per input, chosen by its length, so that a
        // byte more or less reaches another.
        const int64_t work = static_cast<int64_t>(d.rows) * (static_cast<int64_t>(d.columns) * d.columns + 12);
        if (work <= 600) analyse(matrix, 1 + static_cast<int>(size % 4), work <= 200, out);
    }

    matrix.show(3, out);
    std::fputs(matrix.save(scratch.path("data").c_str()).message().c_str(), out);
    Matrix copy(matrix);
    copy += 0.5;
    copy /= -3;
    copy /= 1e-300;
    copy += -1;
    copy.findMax();
    convertToDissimilarityMatrix(copy);
    if (copy.isSquare() && copy.isAggregated()) writeExport(writeSpss, copy, scratch.path("copy.spss"));
    return 0;
}
