#ifndef KORUVEX_BURTON_TEST_MATRICES_H
#define KORUVEX_BURTON_TEST_MATRICES_H

// Small builders and views shared by the tests of the measures, the
// aggregates and the export files.

#include <string>
#include <vector>

#include "matrix/matrix.h"
#include "text/number_format.h"

namespace testmatrices {

typedef std::vector<std::vector<double>> Cells;

// A matrix of the given rows of text, appended as the PDF input does.
inline Matrix pdf(const std::vector<const char*>& rows) {
    Matrix m;
    for (const char* text : rows) m.addRow(Row(text));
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
