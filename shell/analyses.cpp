#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/clustering.h"
#include "analysis/scaling.h"
#include "shell/koruvex.h"
#include "text/current_directory.h"
#include "text/interruption.h"
#include "text/output_file.h"

namespace {

// What an analysis gives: the report to print and the contents of its two
// files.
struct AnalysisOutput {
    std::string report;
    std::string table;
    std::string picture;
};

// One operation that analyses an aggregate: the accepted matrices are those
// the exports accept, refused in the same order, and every message it
// prints is its row.
struct Analysis {
    const char* extension;  // the files are the matrix name plus this, plus ".csv" and ".svg"
    const char* setMessage;
    const char* notSquareMessage;
    const char* notAggregatedMessage;
    const char* notFiniteMessage;     // takes the name, the row and the column
    const char* readingMessage;       // takes the name and how the cells read
    const char* tableSuccessMessage;  // takes the name and the file name
    const char* tableFailureMessage;  // takes the file name
    const char* pictureSuccessMessage;
    const char* pictureFailureMessage;
    AnalysisOutput (*run)(const SquareTable& table);
};

const Analysis scaling_c = {
    ".scale",
    "'%s' is a set of burton matrices - sum it first to scale it\n",
    "Matrix '%s' is not square - cannot scale it\n",
    "Matrix '%s' is not an aggregation of burton matrices - cannot scale it\n",
    "Matrix '%s' has a value at row %d, column %d that is not a finite number - cannot scale it\n",
    "Scaling matrix '%s', read as %s\n",
    "Matrix '%s' has been saved to scaling file: %s\n",
    "Failed to create scaling file '%s' - is your disk full?\n",
    "Matrix '%s' has been saved to scaling picture: %s\n",
    "Failed to create scaling picture '%s' - is your disk full?\n",
    [](const SquareTable& table) {
        const ScalingResult result = scale(table);
        return AnalysisOutput{scaleReport(result), scaleCsv(result), scaleSvg(result)};
    },
};

const Analysis clustering_c = {
    ".cluster",
    "'%s' is a set of burton matrices - sum it first to cluster it\n",
    "Matrix '%s' is not square - cannot cluster it\n",
    "Matrix '%s' is not an aggregation of burton matrices - cannot cluster it\n",
    "Matrix '%s' has a value at row %d, column %d that is not a finite number - cannot cluster it\n",
    "Clustering matrix '%s', read as %s\n",
    "Matrix '%s' has been saved to clustering file: %s\n",
    "Failed to create clustering file '%s' - is your disk full?\n",
    "Matrix '%s' has been saved to clustering picture: %s\n",
    "Failed to create clustering picture '%s' - is your disk full?\n",
    [](const SquareTable& table) {
        const ClusteringResult result = cluster(table);
        return AnalysisOutput{clusterReport(result), clusterCsv(result), clusterSvg(result)};
    },
};

// The cells of the square matrix m, row by row. Every cell is checked, not
// only those below the diagonal that the analyses read: a matrix holding an
// infinity or a NaN anywhere has lost its meaning. False, with the 1-based
// place of the first such cell, when a cell is not a finite number.
bool finiteCells(const Matrix& m, std::vector<double>& cells, Dimentions& place) {
    const int p = m.getDimentions().rows;
    cells.clear();
    cells.reserve(static_cast<std::size_t>(p) * static_cast<std::size_t>(p));
    for (int r = 1; r <= p; ++r) {
        int c = 1;
        for (RowIterator it(*m.getRow(r)); it.more(); it.next(), ++c) {
            const double value = it.current()->value_m;
            if (!std::isfinite(value)) {
                place = Dimentions(r, c);
                return false;
            }
            cells.push_back(value);
        }
    }
    return true;
}

// Writes text as the file called name; true when it was written whole.
bool writeWhole(const std::string& name, const std::string& text) {
    return OutputFile::write(name.c_str(), [&](OutputFile& file) { file.put(text); });
}

void analyse(const Analysis& kind, const std::string& name_p, MatrixPointer& entry, std::FILE* out) {
    if (entry.which() == burtonMatrices_c) {
        std::fprintf(out, kind.setMessage, name_p.c_str());
        return;
    }
    const Matrix& m = *entry.matrix();
    if (!m.isSquare()) {
        std::fprintf(out, kind.notSquareMessage, name_p.c_str());
        return;
    }
    if (!m.isAggregated()) {
        std::fprintf(out, kind.notAggregatedMessage, name_p.c_str());
        return;
    }
    SquareTable table;
    std::vector<double>& cells = table.cells;
    Dimentions place;
    if (!finiteCells(m, cells, place)) {
        std::fprintf(out, kind.notFiniteMessage, name_p.c_str(), place.rows, place.columns);
        return;
    }
    std::fprintf(out, kind.readingMessage, name_p.c_str(), readingText(m.isProximity()));
    // A large scaling takes a while: the line says what is being done.
    std::fflush(out);
    table.objects = m.getDimentions().rows;
    table.proximity = m.isProximity();
    table.names = m.names().objects;
    const AnalysisOutput result = kind.run(table);
    // Cut short by Ctrl-C: no report and no file.
    if (interrupted()) return;
    std::fputs(result.report.c_str(), out);

    const std::string base = name_p + kind.extension;
    int written = 0;
    const struct {
        const char* extension;
        const std::string& text;
        const char* success;  // takes the name and the file name
        const char* failure;  // takes the file name
    } files[] = {{".csv", result.table, kind.tableSuccessMessage, kind.tableFailureMessage},
                 {".svg", result.picture, kind.pictureSuccessMessage, kind.pictureFailureMessage}};
    for (const auto& file : files) {
        const std::string fileName = base + file.extension;
        if (writeWhole(fileName, file.text)) {
            std::fprintf(out, file.success, name_p.c_str(), fileName.c_str());
            ++written;
        } else if (interrupted()) {
            // A file finished before Ctrl-C stays; the one under way is not made.
            break;
        } else {
            std::fprintf(out, file.failure, fileName.c_str());
        }
    }
    std::string directory;
    if (written > 0 && currentDirectory(directory))
        std::fprintf(out, "You will find %s in this directory: %s\n", written == 1 ? "it" : "them", directory.c_str());
}

}  // namespace

void Koruvex::applyScale(std::string& name_p, MatrixPointer& entry) { analyse(scaling_c, name_p, entry, out_m); }

void Koruvex::applyCluster(std::string& name_p, MatrixPointer& entry) { analyse(clustering_c, name_p, entry, out_m); }
