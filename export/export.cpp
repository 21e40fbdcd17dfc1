#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "matrix/matrix.h"
#include "text/output_file.h"

namespace {

// What tells the three export files apart besides their content.
struct ExportFile {
    const char* extension;
    const char* failureMessage;
    const char* successMessage;  // takes the matrix name and the file name
};

const ExportFile minissa_c = {".mini", "Failed to create MINISSA file - is your disk full?\n",
                              "Matrix '%s' has been saved to MINISSA file: %s\n\n"};
const ExportFile hiclus_c = {".hcs", "Failed to create HCS file - is your disk full?\n",
                             "Matrix '%s' has been saved to HICLUS file: %s\n"};
const ExportFile spss_c = {".spss", "Failed to create SPSS file - is your disk full?\n",
                           "Matrix '%s' has been saved to SPSS file: %s\n"};

// The current directory, or false when it cannot be had; the buffer grows
// until the path fits.
bool currentDirectory(std::string& path) {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(&buffer[0], buffer.size()) != nullptr) {
            path.assign(buffer.c_str());
            return true;
        }
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
}

// A card holding one number between fixed texts.
void putCard(OutputFile& file, const char* before, int value, const char* after) {
    file.put(before);
    file.put(std::to_string(value));
    file.put(after);
}

// Rows 2 ... p, each with its cells left of the diagonal.
void putLowerTriangle(OutputFile& file, const std::vector<std::unique_ptr<Row>>& rows) {
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::size_t c = 0;
        for (RowIterator it(*rows[r]); it.more() && c < r; it.next(), ++c) file.putFixed2(it.current()->value_m);
        file.put('\n');
    }
}

// The part the three exports share: refusals (square first), the file, and
// the lines that say where it went.
template <typename Body>
ErrorCode exportMatrix(const char* name_p, const ExportFile& kind, bool square, bool aggregated, Body body) {
    std::string fileName = std::string(name_p) + kind.extension;
    if (!square) return matrixNotSquare_c;
    if (!aggregated) return matrixNotAggregated_c;
    if (!OutputFile::write(fileName.c_str(), body)) {
        std::printf("%s", kind.failureMessage);
        return noError_c;
    }
    std::printf(kind.successMessage, name_p, fileName.c_str());
    std::string directory;
    if (currentDirectory(directory)) std::printf("You will find it in this directory: %s\n", directory.c_str());
    std::printf("*** PLEASE NOTE THAT DISK FILES DO NOT SHOW UP IN MEMORY LISTINGS ***\n");
    std::printf("If you want to see what disk files you have, try 'dos dir/p/w'\n");
    return noError_c;
}

}  // namespace

ErrorCode Matrix::saveAsMinissa(const char* name_p) const {
    const int p = dim_m.columns;
    return exportMatrix(name_p, minissa_c, dim_m.rows == dim_m.columns, aggregated_m, [&](OutputFile& file) {
        file.put("RUN NAME       KORUVEX MINISSA\n");
        putCard(file, "N OF STIMULI   ", p, "\n");
        file.put("DIMENSIONS     2\n");
        file.put("PARAMETERS     DATA(0)\n");
        putCard(file, "INPUT FORMAT   (", p - 1, "F5.2)\n");
        file.put("COMMENT        KORUVEX\n");
        file.put("READ MATRIX\n");
        putLowerTriangle(file, rows_ppm);
        file.put("PRINT DATA      YES\n");
        file.put("PLOT            ALL\n");
        file.put("COMPUTE\n");
        file.put("FINISH\n");
    });
}

ErrorCode Matrix::saveAsHcs(const char* name_p) const {
    const int p = dim_m.columns;
    return exportMatrix(name_p, hiclus_c, dim_m.rows == dim_m.columns, aggregated_m, [&](OutputFile& file) {
        file.put("RUN NAME       KORUVEX HICLUS\n");
        putCard(file, "N OF STIMULI   ", p, "\n");
        putCard(file, "INPUT FORMAT   (", p - 1, "F5.2)\n");
        file.put("READ MATRIX\n");
        putLowerTriangle(file, rows_ppm);
        file.put("COMPUTE\n");
        file.put("FINISH\n");
    });
}

ErrorCode Matrix::saveAsSpss(const char* name_p) const {
    const int p = dim_m.columns;
    return exportMatrix(name_p, spss_c, dim_m.rows == dim_m.columns, aggregated_m, [&](OutputFile& file) {
        file.put("DATA LIST FREE / ");
        for (int i = 1; i <= p; ++i) putCard(file, "t", i, " ");
        file.put(" .\nBEGIN DATA.\n");
        for (const auto& row : rows_ppm) {
            for (RowIterator it(*row); it.more(); it.next()) file.putFixed2(it.current()->value_m);
            file.put('\n');
        }
        file.put("END DATA.\n");
    });
}
