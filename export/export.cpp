#include "export/export.h"

#include <string>

#include "base/output_file.h"

namespace {

// A card holding one number between fixed texts.
void putCard(OutputFile& file, const char* before, int value, const char* after) {
    file.put(before);
    file.put(std::to_string(value));
    file.put(after);
}

// Rows 2 ... p, each with its cells left of the diagonal.
void putLowerTriangle(OutputFile& file, const Matrix& m) {
    const int rows = m.getDimentions().rows;
    for (int r = 1; r < rows; ++r) {
        int c = 0;
        // Row r + 1 has r cells before its diagonal, so c < r stops there: p = 3 gives lines of 1
        // and 2 cells, p = 1 no line.
        for (RowIterator it(*m.getRow(r + 1)); it.more() && c < r; it.next(), ++c)
            file.putFixed2(it.current()->value_m);
        file.put('\n');
    }
}

}  // namespace

void writeMinissa(OutputFile& file, const Matrix& m) {
    const int p = m.getDimentions().columns;
    file.put("RUN NAME       KORUVEX MINISSA\n");
    putCard(file, "N OF STIMULI   ", p, "\n");
    file.put("DIMENSIONS     2\n");
    file.put("PARAMETERS     DATA(0)\n");
    // The longest line of the triangle, that of row p, has p - 1 cells: p = 3 gives (2F5.2).
    putCard(file, "INPUT FORMAT   (", p - 1, "F5.2)\n");
    file.put("COMMENT        KORUVEX\n");
    file.put("READ MATRIX\n");
    putLowerTriangle(file, m);
    file.put("PRINT DATA      YES\n");
    file.put("PLOT            ALL\n");
    file.put("COMPUTE\n");
    file.put("FINISH\n");
}

void writeHcs(OutputFile& file, const Matrix& m) {
    const int p = m.getDimentions().columns;
    file.put("RUN NAME       KORUVEX HICLUS\n");
    putCard(file, "N OF STIMULI   ", p, "\n");
    putCard(file, "INPUT FORMAT   (", p - 1, "F5.2)\n");
    file.put("READ MATRIX\n");
    putLowerTriangle(file, m);
    file.put("COMPUTE\n");
    file.put("FINISH\n");
}

void writeSpss(OutputFile& file, const Matrix& m) {
    const int p = m.getDimentions().columns;
    file.put("DATA LIST FREE / ");
    for (int i = 1; i <= p; ++i) putCard(file, "t", i, " ");
    // Each name already ends in a space, so two stand before the dot.
    file.put(" .\nBEGIN DATA.\n");
    for (int r = 1; r <= m.getDimentions().rows; ++r) {
        for (RowIterator it(*m.getRow(r)); it.more(); it.next()) file.putFixed2(it.current()->value_m);
        file.put('\n');
    }
    file.put("END DATA.\n");
}
