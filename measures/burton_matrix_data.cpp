#include "measures/burton_matrix_data.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/interruption.h"
#include "base/number_format.h"
#include "base/output_file.h"
#include "matrix/no_value.h"
#include "measures/pile_sum.h"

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
std::size_t fileCell(char* out, double value) { return formatFileCell(out, value); }

// A cell on the console: "%-5.3g ".
std::size_t consoleCell(char* out, double value) { return formatConsoleCell(out, value, 3); }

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

// The texts of one individual's matrix. Its cells take a few distinct
// values (one per pile, the split value, M4's diagonal), so each is
// formatted once: a pile's text is that of its cell in the set's table of
// pile cells, made when first needed and kept for every individual.
class MatrixTexts {
public:
    MatrixTexts(CellFormat format, const PileSortings& sortings, bool diagonalOne)
        : format_m(format),
          sortings_m(sortings),
          diagonalOne_m(diagonalOne),
          one_m(cellText(format, 1.0)),
          none_m(cellText(format, notSorted_c)),
          cellText_m(sortings.cellValues().size()),
          cellMade_m(sortings.cellValues().size(), false),
          pileText_m(static_cast<std::size_t>(sortings.mostPiles())) {}

    // Prepares the texts of individual i's matrix (0-based).
    void prepare(int i) {
        complete_m = sortings_m.sortedAll(i);
        const double split = sortings_m.split(i);
        // Consecutive individuals often split with the same value.
        if (!splitMade_m || std::memcmp(&split, &splitValue_m, sizeof split) != 0) {
            split_m = cellText(format_m, split);
            splitValue_m = split;
            splitMade_m = true;
        }
        const uint32_t* cells = sortings_m.pileCells(i);
        for (int j = 0; j < sortings_m.pileCount(i); ++j) {
            const std::size_t cell = cells[j];
            if (!cellMade_m[cell]) {
                cellText_m[cell] = cellText(format_m, sortings_m.cellValues()[cell]);
                cellMade_m[cell] = true;
            }
            pileText_m[static_cast<std::size_t>(j)] = cellText_m[cell];
        }
    }

    // Writes row a (0-based) of the prepared matrix, whose objects lie in
    // piles, at out, which has room for p + 1 cells, and returns the end of
    // its text.
    template <typename Index>
    char* writeRow(char* out, const Index* piles, int a) const {
        const Index rowPile = piles[a];
        const int p = sortings_m.objects();
        const Index none = PileSortings::noPile<Index>();
        if (rowPile == none) {
            for (int b = 0; b < p; ++b) out = put(out, none_m);
            return out;
        }
        if (!complete_m) {
            // Objects not sorted among the others: a choice of three.
            const CellText& same = pileText_m[rowPile];
            for (int b = 0; b < p; ++b)
                out = put(out, b == a && diagonalOne_m ? one_m
                               : piles[b] == rowPile   ? same
                               : piles[b] == none      ? none_m
                                                       : split_m);
            return out;
        }
        const CellText& same = pileText_m[rowPile];
        out = putCells(out, piles, a, rowPile, same, split_m);
        out = put(out, diagonalOne_m ? one_m : same);
        return putCells(out, piles + a + 1, sortings_m.objects() - a - 1, rowPile, same, split_m);
    }

private:
    static char* put(char* out, const CellText& cell) {
        std::memcpy(out, &cell.low, sizeof cell.low);
        std::memcpy(out + sizeof cell.low, &cell.high, sizeof cell.high);
        return out + cell.length;
    }

    // The cells of count objects: same where the object is in rowPile,
    // split elsewhere. Which one follows the data, so it is chosen by a
    // mask rather than a branch that would be mispredicted.
    template <typename Index>
    static char* putCells(char* out, const Index* piles, int count, Index rowPile, const CellText& same,
                          const CellText& split) {
        // Locals, since the stores through out could alias the texts.
        const uint64_t splitLow = split.low, splitHigh = split.high, splitLength = split.length;
        const uint64_t lowDiff = same.low ^ splitLow, highDiff = same.high ^ splitHigh;
        const uint64_t lengthDiff = same.length ^ splitLength;
        for (int b = 0; b < count; ++b) {
            const uint64_t mask = 0 - static_cast<uint64_t>(piles[b] == rowPile);
            const uint64_t low = splitLow ^ (lowDiff & mask), high = splitHigh ^ (highDiff & mask);
            std::memcpy(out, &low, sizeof low);
            std::memcpy(out + sizeof low, &high, sizeof high);
            out += splitLength ^ (lengthDiff & mask);
        }
        return out;
    }

    CellFormat format_m;
    const PileSortings& sortings_m;
    bool diagonalOne_m;
    CellText one_m;
    CellText none_m;
    bool complete_m = true;
    CellText split_m{};
    double splitValue_m = 0.0;
    bool splitMade_m = false;
    std::vector<CellText> cellText_m;
    std::vector<bool> cellMade_m;
    std::vector<CellText> pileText_m;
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

BurtonMatrixData::BurtonMatrixData(MatrixDescription measure, PileSortings sortings)
    : measure_m(measure),
      numberOfMatrices_m(sortings.individuals()),
      objects_m(sortings.objects()),
      sortings_m(std::move(sortings)),
      madeNumber_m(0) {}

BurtonMatrixData::~BurtonMatrixData() = default;

Matrix* BurtonMatrixData::getMatrix(int i) const {
    if (i < 1 || i > numberOfMatrices_m) return nullptr;
    if (madeNumber_m == i) return made_pm.get();
    const int p = objects_m;
    if (!made_pm) {
        // Made once, p rows of p cells; later matrices overwrite the cells.
        made_pm.reset(new Matrix(p, p, std::vector<double>(static_cast<std::size_t>(p) * static_cast<std::size_t>(p))));
        made_pm->setDescription(measure_m);
    }
    sortings_m.withIndex([&](auto index) {
        const auto* piles = sortings_m.piles<decltype(index)>(i - 1);
        const uint32_t* cells = sortings_m.pileCells(i - 1);
        const double split = sortings_m.split(i - 1);
        const auto none = PileSortings::noPile<decltype(index)>();
        for (int a = 0; a < p; ++a) {
            const bool sorted = piles[a] != none;
            const double same = sorted ? sortings_m.cellValues()[cells[piles[a]]] : notSorted_c;
            int b = 0;
            for (RowIterator it(*made_pm->getRow(a + 1)); it.more(); it.next(), ++b) {
                double cell = !sorted || piles[b] == none ? notSorted_c : piles[b] == piles[a] ? same : split;
                if (a == b && sorted && measure_m == burtonM4_c) cell = 1.0;
                it.current()->value_m = cell;
            }
        }
        return 0;
    });
    madeNumber_m = i;
    return made_pm.get();
}

template <typename Writer>
void BurtonMatrixData::writeMatrices(Writer& writer) const {
    sortings_m.withIndex([&](auto index) {
        writeMatricesIndexed<decltype(index)>(writer);
        return 0;
    });
}

template <typename Index, typename Writer>
void BurtonMatrixData::writeMatricesIndexed(Writer& writer) const {
    const int p = objects_m;
    MatrixTexts texts(writer.cellFormat(), sortings_m, measure_m == burtonM4_c);
    TextBuffer text(p);
    for (int i = 1; i <= numberOfMatrices_m; ++i) {
        texts.prepare(i - 1);
        const Index* piles = sortings_m.piles<Index>(i - 1);
        writer.beginMatrix(i, p, text);
        for (int a = 0; a < p; ++a) {
            char* end = texts.writeRow(text.end(), piles, a);
            *end++ = '\n';
            text.setEnd(end);
            if (text.full()) writer.flush(text);
            // Ctrl-C: a show stops within a buffer, a file is failed anyway.
            if (interrupted()) return;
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

Status BurtonMatrixData::save(const char* name) const {
    return writeMatrixTextFile(name, [this](OutputFile& file) {
        FileWriter writer(file, numberOfMatrices_m);
        writeMatrices(writer);
    });
}

void BurtonMatrixData::sumOfMatrices(const std::function<void(int row, const double* cells)>& takeRow,
                                     std::vector<int32_t>& counts) const {
    sumPileSortings(sortings_m, measure_m == burtonM4_c, takeRow, counts);
}
