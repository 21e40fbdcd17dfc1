#include "burton/burton_matrix_data.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>

#include "burton/measures.h"
#include "text/interruption.h"
#include "text/number_format.h"
#include "text/output_file.h"
#include "text/progress.h"

namespace {

// A cell's text in a slot of fixed size, held as two words, so that
// writing a cell is two stores. "%g " and "%-5.3g " never need more than
// 14 characters.
struct CellText {
    uint64_t low;
    uint64_t high;
    uint64_t length;
};
const std::size_t cellRoom_c = 2 * sizeof(uint64_t);

typedef std::size_t (*CellFormat)(char* out, double value);

// A cell of a matrix text file: "%g ".
std::size_t fileCell(char* out, double value) {
    std::size_t n = formatGeneral(out, value);
    out[n++] = ' ';
    return n;
}

// A cell on the console: "%-5.3g ".
std::size_t consoleCell(char* out, double value) { return formatShowCell(out, value, 3); }

CellText cellText(CellFormat format, double value) {
    char text[numberTextSize_c + 1];
    // Every byte of the slot defined, also those beyond the text, which the
    // next cell overwrites.
    std::memset(text, 0, cellRoom_c);
    CellText cell;
    cell.length = std::min(format(text, value), cellRoom_c);
    std::memcpy(&cell.low, text, sizeof cell.low);
    std::memcpy(&cell.high, text + sizeof cell.low, sizeof cell.high);
    return cell;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The texts of one individual's matrix. Its cells take a few distinct
// values (one per pile, the split value, M4's diagonal), so each is
// formatted once: pile values are kept by tally slot, checked against the
// value before they are used again.
class MatrixTexts {
public:
    MatrixTexts(CellFormat format, int p, bool diagonalOne)
        : format_m(format),
          p_m(p),
          diagonalOne_m(diagonalOne),
          one_m(cellText(format, 1.0)),
          object_m(static_cast<std::size_t>(p)),
          slotText_m(static_cast<std::size_t>(p) + 1, cellText(format, 0.0)),
          slotValue_m(static_cast<std::size_t>(p) + 1, 0.0) {}

    // Prepares the texts of an individual's matrix. A slot's text is that of
    // its value, so it serves every individual whose value is the same.
    void prepare(const double* values, const double* same, double split) {
        values_m = values;
        split_m = cellText(format_m, split);
        for (int a = 0; a < p_m; ++a) {
            const int t = pileSlot(values[a], p_m);
            if (t < 0) {
                object_m[static_cast<std::size_t>(a)] = cellText(format_m, same[a]);
                continue;
            }
            const std::size_t slot = static_cast<std::size_t>(t);
            if (!sameBits(slotValue_m[slot], same[a])) {
                slotText_m[slot] = cellText(format_m, same[a]);
                slotValue_m[slot] = same[a];
            }
            object_m[static_cast<std::size_t>(a)] = slotText_m[slot];
        }
    }

    // Writes row a (0-based) of the prepared matrix at out, which has room
    // for p + 1 cells, and returns the end of its text.
    char* writeRow(char* out, int a) const {
        const double rowValue = values_m[a];
        const CellText& same = object_m[static_cast<std::size_t>(a)];
        out = putCells(out, values_m, a, rowValue, same, split_m);
        out = put(out, diagonalOne_m ? one_m : (rowValue == rowValue ? same : split_m));
        return putCells(out, values_m + a + 1, p_m - a - 1, rowValue, same, split_m);
    }

private:
    static char* put(char* out, const CellText& cell) {
        std::memcpy(out, &cell.low, sizeof cell.low);
        std::memcpy(out + sizeof cell.low, &cell.high, sizeof cell.high);
        return out + cell.length;
    }

    // The cells of count objects: same where the object's value is
    // rowValue, split elsewhere. Which one follows the data, so it is chosen
    // by a mask rather than a branch that would be mispredicted.
    static char* putCells(char* out, const double* values, int count, double rowValue, const CellText& same,
                          const CellText& split) {
        // Locals, since the stores through out could alias the texts.
        const uint64_t splitLow = split.low, splitHigh = split.high, splitLength = split.length;
        const uint64_t lowDiff = same.low ^ splitLow, highDiff = same.high ^ splitHigh;
        const uint64_t lengthDiff = same.length ^ splitLength;
        for (int b = 0; b < count; ++b) {
            const uint64_t mask = 0 - static_cast<uint64_t>(values[b] == rowValue);
            const uint64_t low = splitLow ^ (lowDiff & mask), high = splitHigh ^ (highDiff & mask);
            std::memcpy(out, &low, sizeof low);
            std::memcpy(out + sizeof low, &high, sizeof high);
            out += splitLength ^ (lengthDiff & mask);
        }
        return out;
    }

    CellFormat format_m;
    int p_m;
    bool diagonalOne_m;
    CellText one_m;
    CellText split_m;
    const double* values_m = nullptr;
    std::vector<CellText> object_m;
    std::vector<CellText> slotText_m;
    std::vector<double> slotValue_m;
};

// Text gathered before it is handed on in large pieces: room for the flush
// mark, a header and a whole row beyond it, each cell copied whole.
class TextBuffer {
public:
    explicit TextBuffer(int p) : text_m(new char[flushAt_c + (static_cast<std::size_t>(p) + 2) * cellRoom_c + 64]) {}
    static const std::size_t flushAt_c = 1 << 16;

    char* end() { return text_m.get() + used_m; }
    void setEnd(char* end) { used_m = static_cast<std::size_t>(end - text_m.get()); }
    bool full() const { return used_m >= flushAt_c; }
    const char* data() const { return text_m.get(); }
    std::size_t size() const { return used_m; }
    void clear() { used_m = 0; }

private:
    std::unique_ptr<char[]> text_m;
    std::size_t used_m = 0;
};

// show: "p X p", the rows, an empty line, and one more empty line after
// every matrix, onto a stream.
class ConsoleWriter {
public:
    explicit ConsoleWriter(std::FILE* out) : out_m(out) {}
    CellFormat cellFormat() const { return consoleCell; }
    void beginMatrix(int, int p, TextBuffer& text) {
        char* end = text.end();
        end += std::snprintf(end, 64, "%d X %d\n", p, p);
        text.setEnd(end);
    }
    void endMatrix(int, TextBuffer& text) {
        char* end = text.end();
        *end++ = '\n';
        *end++ = '\n';
        text.setEnd(end);
    }
    void flush(TextBuffer& text) {
        std::fwrite(text.data(), 1, text.size(), out_m);
        text.clear();
    }

private:
    std::FILE* out_m;
};

// save: the rows of each matrix, one empty line between matrices.
class FileWriter {
public:
    FileWriter(OutputFile& file, int n) : file_m(file), n_m(n) {}
    CellFormat cellFormat() const { return fileCell; }
    void beginMatrix(int, int, TextBuffer&) {}
    void endMatrix(int i, TextBuffer& text) {
        if (i == n_m) return;
        char* end = text.end();
        *end++ = '\n';
        text.setEnd(end);
    }
    void flush(TextBuffer& text) {
        file_m.put(text.data(), text.size());
        text.clear();
    }

private:
    OutputFile& file_m;
    int n_m;
};

}  // namespace

BurtonMatrixData::BurtonMatrixData() : measure_m(generic_c), numberOfMatrices_m(0), objects_m(0), madeNumber_m(0) {}

BurtonMatrixData::BurtonMatrixData(MatrixDescription measure, int p, std::vector<double> values,
                                   std::vector<double> samePile, std::vector<double> split)
    : measure_m(measure),
      numberOfMatrices_m(static_cast<int32_t>(split.size())),
      objects_m(p),
      categoryValues_m(std::move(values)),
      samePile_m(std::move(samePile)),
      split_m(std::move(split)),
      madeNumber_m(0) {
    assert(categoryValues_m.size() == split_m.size() * static_cast<std::size_t>(p));
    assert(samePile_m.size() == categoryValues_m.size());
}

BurtonMatrixData::~BurtonMatrixData() = default;

BurtonMatrixData::Sorting BurtonMatrixData::sorting(int i) const {
    const std::size_t first = static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(objects_m);
    return Sorting{categoryValues_m.data() + first, samePile_m.data() + first,
                   split_m[static_cast<std::size_t>(i - 1)]};
}

Matrix* BurtonMatrixData::getMatrix(int i) const {
    if (i < 1 || i > numberOfMatrices_m) return nullptr;
    if (madeNumber_m == i) return made_pm.get();
    const int p = objects_m;
    if (!made_pm) {
        // Made once, p rows of p cells; later matrices overwrite the cells.
        made_pm.reset(new Matrix);
        made_pm->reserveRows(p);
        for (int r = 0; r < p; ++r) {
            std::unique_ptr<Row> row(new Row);
            row->reserve(p);
            for (int c = 0; c < p; ++c) row->addItem(0.0);
            made_pm->addRow(std::move(row));
        }
        made_pm->setDescription(measure_m);
    }
    const Sorting s = sorting(i);
    for (int a = 0; a < p; ++a) {
        const double rowValue = s.values[a];
        int b = 0;
        for (RowIterator it(*made_pm->getRow(a + 1)); it.more(); it.next(), ++b) {
            double cell = s.values[b] == rowValue ? s.same[a] : s.split;
            if (a == b && measure_m == burtonM4_c) cell = 1.0;
            it.current()->value_m = cell;
        }
    }
    madeNumber_m = i;
    return made_pm.get();
}

template <typename Writer>
void BurtonMatrixData::writeMatrices(Writer& writer) const {
    const int p = objects_m;
    MatrixTexts texts(writer.cellFormat(), p, measure_m == burtonM4_c);
    TextBuffer text(p);
    for (int i = 1; i <= numberOfMatrices_m; ++i) {
        const Sorting s = sorting(i);
        texts.prepare(s.values, s.same, s.split);
        writer.beginMatrix(i, p, text);
        for (int a = 0; a < p; ++a) {
            char* end = texts.writeRow(text.end(), a);
            *end++ = '\n';
            text.setEnd(end);
            if (text.full()) writer.flush(text);
        }
        writer.endMatrix(i, text);
        if (text.full()) writer.flush(text);
    }
    writer.flush(text);
}

void BurtonMatrixData::show(std::FILE* out) const {
    ConsoleWriter writer(out);
    writeMatrices(writer);
}

bool BurtonMatrixData::save(const char* name, std::FILE* out) const {
    return writeMatrixTextFile(
        name,
        [this](OutputFile& file) {
            FileWriter writer(file, numberOfMatrices_m);
            writeMatrices(writer);
        },
        out);
}

namespace {

// Adds one individual's row of cells to a row of the sum: the cell rule of
// the measures, written so that it vectorises.
void addRowCells(double* sum, const double* values, int p, double rowValue, double same, double split) {
    for (int b = 0; b < p; ++b) sum[b] += values[b] == rowValue ? same : split;
}

}  // namespace

std::vector<double> BurtonMatrixData::sumOfMatrices() const {
    const int p = objects_m;
    const std::size_t width = static_cast<std::size_t>(p);
    std::vector<double> sum(width * width, 0.0);
    // The rows of the sum in bands that stay in cache while every
    // individual adds to them; each cell still receives the individuals in
    // order.
    const int band = std::max(1, (1 << 15) / std::max(p, 1));
    Progress progress("Summing: row", width);
    for (int first = 0; first < p && progress.at(static_cast<std::size_t>(first)); first += band) {
        const int last = std::min(p, first + band);
        for (int i = 1; i <= numberOfMatrices_m && !interrupted(); ++i) {
            const Sorting s = sorting(i);
            for (int a = first; a < last; ++a)
                addRowCells(&sum[static_cast<std::size_t>(a) * width], s.values, p, s.values[a], s.same[a], s.split);
        }
    }
    // M4's diagonal is 1 in every matrix: 0.0 plus N ones is N exactly.
    if (measure_m == burtonM4_c)
        for (int a = 0; a < p; ++a)
            sum[static_cast<std::size_t>(a) * (width + 1)] = static_cast<double>(numberOfMatrices_m);
    return sum;
}
