#ifndef KORUVEX_MEASURES_TEST_MATRICES_H
#define KORUVEX_MEASURES_TEST_MATRICES_H

// Small builders and views shared by the tests of the measures, the
// aggregates and the export files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "matrix/matrix.h"

namespace testmatrices {

typedef std::vector<std::vector<double>> Cells;

// A matrix of the given rows of text, appended as the PDF input does, except
// that a token "nan" stands for a NaN cell: no text reads as one, but
// arithmetic on a matrix can make one (inf + -inf).
inline Matrix pdf(const std::vector<const char*>& rows) {
    Matrix m;
    for (const char* text : rows) {
        Row row(text);
        std::string line(text);
        int k = 1;
        for (std::size_t at = 0; (at = line.find_first_not_of(" \t", at)) != std::string::npos; ++k) {
            const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
            if (line.compare(at, end - at, "nan") == 0) RowIterator(row).addToElement(k, std::nan(""));
            at = end;
        }
        m.addRow(row);
    }
    return m;
}

// n random sortings of p objects (p >= 3) that every measure accepts, with
// ties, pile 0 (also as -0 and -0.5), fractional values, values that are
// apart but share a tally slot, rows of one pile, and rows that give M4 a
// split weight of 0 (each object alone) and of +inf (every value truncating
// to slot 1).
inline Matrix randomSortings(int n, int p, uint64_t seed) {
    static const char* const values[] = {"0", "-0", "-0.5", "1", "2", "3", "1.5", "1.25", "2.5", "2.75", "0.5"};
    std::mt19937_64 random(seed);
    Matrix m;
    for (int i = 0; i < n; ++i) {
        std::string row;
        for (int k = 1; k <= p; ++k) {
            switch (i % 7) {
                case 4: row += "2"; break;                                             // one pile
                case 5: row += std::to_string(k); break;                               // each alone
                case 6: row += k % 3 == 0 ? "1" : k % 3 == 1 ? "1.5" : "1.75"; break;  // one slot
                default: row += values[random() % (sizeof values / sizeof *values)]; break;
            }
            row += ' ';
        }
        m.addRow(Row(row.c_str()));
    }
    return m;
}

// Any cells, flagged as an aggregate or not, the way an export sees them.
class CellMatrix : public Matrix {
public:
    CellMatrix(const std::vector<const char*>& rows, bool aggregated) {
        for (const char* text : rows) addRow(Row(text));
        aggregated_m = aggregated;
    }
};

inline Cells cells(const Matrix& m) {
    Cells out;
    for (int r = 1; r <= m.getDimentions().rows; ++r) {
        out.emplace_back();
        for (RowIterator it(*m.getRow(r)); it.more(); it.next()) out.back().push_back(it.current()->getValue());
    }
    return out;
}

// The cells as a matrix text file writes them: "%g " each, a line a row.
inline std::string generalText(const Matrix& m) {
    std::string text;
    char number[numberTextSize_c];
    for (const std::vector<double>& row : cells(m)) {
        for (double v : row) {
            text.append(number, formatGeneral(number, v));
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

}  // namespace testmatrices

#endif
