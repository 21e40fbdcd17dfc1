#include "export/export.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/current_directory.h"
#include "text/interruption.h"
#include "text/output_file.h"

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
        for (RowIterator it(*m.getRow(r + 1)); it.more() && c < r; it.next(), ++c)
            file.putFixed2(it.current()->value_m);
        file.put('\n');
    }
}

// The part the three exports share: refusals (square first), the file, and
// the lines that say where it went.
template <typename Body>
ErrorCode exportMatrix(const Matrix& m, const char* name_p, const Export& kind, std::FILE* out, Body body) {
    std::string fileName = std::string(name_p) + kind.extension;
    if (!m.isSquare()) return matrixNotSquare_c;
    if (!m.isAggregated()) return matrixNotAggregated_c;
    if (!OutputFile::write(fileName.c_str(), body)) {
        // After Ctrl-C the shell says so; the file is only not made.
        if (!interrupted()) std::fprintf(out, "%s", kind.failureMessage);
        return noError_c;
    }
    std::fprintf(out, kind.successMessage, name_p, fileName.c_str());
    std::string directory;
    if (currentDirectory(directory)) std::fprintf(out, "You will find it in this directory: %s\n", directory.c_str());
    std::fprintf(out, "*** PLEASE NOTE THAT DISK FILES DO NOT SHOW UP IN MEMORY LISTINGS ***\n");
    std::fprintf(out, "If you want to see what disk files you have, try 'dos dir/p/w'\n");
    return noError_c;
}

// The row of the export whose writer this is.
const Export& rowOf(ErrorCode (*writer)(const Matrix&, const char*, std::FILE*)) {
    for (const Export& kind : exports_c)
        if (kind.writer == writer) return kind;
    std::abort();
}

}  // namespace

ErrorCode saveAsMinissa(const Matrix& m, const char* name_p, std::FILE* out) {
    const int p = m.getDimentions().columns;
    return exportMatrix(m, name_p, rowOf(saveAsMinissa), out, [&](OutputFile& file) {
        file.put("RUN NAME       KORUVEX MINISSA\n");
        putCard(file, "N OF STIMULI   ", p, "\n");
        file.put("DIMENSIONS     2\n");
        file.put("PARAMETERS     DATA(0)\n");
        putCard(file, "INPUT FORMAT   (", p - 1, "F5.2)\n");
        file.put("COMMENT        KORUVEX\n");
        file.put("READ MATRIX\n");
        putLowerTriangle(file, m);
        file.put("PRINT DATA      YES\n");
        file.put("PLOT            ALL\n");
        file.put("COMPUTE\n");
        file.put("FINISH\n");
    });
}

ErrorCode saveAsHcs(const Matrix& m, const char* name_p, std::FILE* out) {
    const int p = m.getDimentions().columns;
    return exportMatrix(m, name_p, rowOf(saveAsHcs), out, [&](OutputFile& file) {
        file.put("RUN NAME       KORUVEX HICLUS\n");
        putCard(file, "N OF STIMULI   ", p, "\n");
        putCard(file, "INPUT FORMAT   (", p - 1, "F5.2)\n");
        file.put("READ MATRIX\n");
        putLowerTriangle(file, m);
        file.put("COMPUTE\n");
        file.put("FINISH\n");
    });
}

ErrorCode saveAsSpss(const Matrix& m, const char* name_p, std::FILE* out) {
    const int p = m.getDimentions().columns;
    return exportMatrix(m, name_p, rowOf(saveAsSpss), out, [&](OutputFile& file) {
        file.put("DATA LIST FREE / ");
        for (int i = 1; i <= p; ++i) putCard(file, "t", i, " ");
        file.put(" .\nBEGIN DATA.\n");
        for (int r = 1; r <= m.getDimentions().rows; ++r) {
            for (RowIterator it(*m.getRow(r)); it.more(); it.next()) file.putFixed2(it.current()->value_m);
            file.put('\n');
        }
        file.put("END DATA.\n");
    });
}

// Everything about one export is its row: the operation word, the file,
// the writer and every message.
const std::vector<Export> exports_c = {
    {"mini", ".mini", saveAsMinissa,
     "'%s' is a set a burton matrices - you can only generate a MINISSA file\n"
     "if the matrix is a single matrix and is square\n",
     "Matrix '%s' is not square - cannot generate MINISSA file\n",
     "Matrix '%s' is not an aggregation of burton matrices no MINISSA file made\n",
     "Failed to create MINISSA file - is your disk full?\n", "Matrix '%s' has been saved to MINISSA file: %s\n\n"},
    {"hcs", ".hcs", saveAsHcs,
     "'%s' is a set a burton matrices - you can only generate a HICLUS file\n"
     "if the matrix is a single matrix and is square\n",
     "Matrix '%s' is not square - cannot generate HCS file\n",
     "Matrix '%s' is not an aggregation of burton matrices no HCS file made\n",
     "Failed to create HCS file - is your disk full?\n", "Matrix '%s' has been saved to HICLUS file: %s\n"},
    {"spss", ".spss", saveAsSpss,
     "'%s' is a set a burton matrices - you can only generate an SPSS file\n"
     "if the matrix is a single matrix and is square\n",
     "Matrix '%s' is not square - cannot generate SPSS file\n",
     "Matrix '%s' is not an aggregation of burton matrices no SPSS file made\n",
     "Failed to create SPSS file - is your disk full?\n", "Matrix '%s' has been saved to SPSS file: %s\n"},
};

ErrorCode runExport(const Export& kind, const Matrix& m, const char* name_p, std::FILE* out) {
    ErrorCode result = kind.writer(m, name_p, out);
    if (result == matrixNotSquare_c)
        std::fprintf(out, kind.notSquareMessage, name_p);
    else if (result == matrixNotAggregated_c)
        std::fprintf(out, kind.notAggregatedMessage, name_p);
    return result;
}
