// Times each stage of an analysis inside one process, on a PDF file:
// reading, the measures, the sums, dissimilarities, the set file, the
// display of a set and the export files. Prints one "key value" line per
// figure on standard output, for the benchmark driver to read; the
// program's own messages go to /dev/null. A set is its sortings, so making
// one is timed per PDF value; a sum, a set file and a display per cell of
// the set's N p x p matrices.
//
//   koruvex_stages FILE [DIRECTORY]
//
// Files are written into DIRECTORY (default: the current one).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/output_file.h"
#include "export/export.h"
#include "matrix/matrix.h"
#include "matrix/row.h"
#include "measures/aggregate_matrix.h"
#include "measures/burton_matrix_data.h"
#include "measures/dissimilarity.h"
#include "measures/measures.h"

namespace {

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long peakBytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

void put(const char* key, double value) { std::printf("%s %.6g\n", key, value); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: koruvex_stages FILE [DIRECTORY]\n");
        return 2;
    }
    // The messages of the writers and displays timed below.
    std::FILE* quiet = std::fopen("/dev/null", "w");
    if (quiet == nullptr) {
        std::fprintf(stderr, "koruvex_stages: cannot open /dev/null\n");
        return 2;
    }
    if (argc == 3 && chdir(argv[2]) != 0) {
        std::fprintf(stderr, "koruvex_stages: cannot enter %s\n", argv[2]);
        return 2;
    }

    Matrix pdf;
    long values = 0;
    double readTime = seconds([&] {
        std::ifstream in(argv[1]);
        std::string line;
        while (std::getline(in, line)) {
            auto row = std::make_unique<Row>(line.c_str());
            values += row->rowLength();
            pdf.addRow(std::move(row));
        }
    });
    if (!pdf.hasPDFMatrixSanity().ok()) {
        std::fprintf(stderr, "koruvex_stages: %s is not PDF data\n", argv[1]);
        return 1;
    }
    const double n = pdf.getDimentions().rows;
    const double p = pdf.getDimentions().columns;
    const double cells = n * p * p;
    put("individuals", n);
    put("objects", p);
    put("set_cells", cells);
    put("read_ns_per_value", readTime * 1e9 / values);

    const double pdfValues = n * p;
    long before = residentBytes();
    std::unique_ptr<BurtonMatrixData> m1;
    double m1Time = seconds([&] { m1 = generateM1Matrices(pdf); });
    long after = residentBytes();
    put("m1_ns_per_value", m1Time * 1e9 / pdfValues);
    put("m1_set_bytes_per_value", (after - before) / pdfValues);

    std::unique_ptr<AggregateMatrix> m1agg;
    double aggTime = seconds([&] { m1agg.reset(new AggregateMatrix(m1.get())); });
    put("m1_sum_ns_per_cell", aggTime * 1e9 / cells);

    bool saved = true;
    double saveTime = seconds([&] {
        saved = m1->save("stages.m1").ok();
        ;
    });
    put("m1_set_file_ns_per_value", saveTime * 1e9 / cells);
    if (!saved) std::fprintf(stderr, "koruvex_stages: the set file could not be written\n");
    double showTime = seconds([&] {
        m1->show(quiet);
        ;
    });
    put("m1_show_ns_per_cell", showTime * 1e9 / cells);

    std::unique_ptr<BurtonMatrixData> m4;
    double m4Time = seconds([&] { m4 = generateM4Matrices(pdf); });
    put("m4_ns_per_value", m4Time * 1e9 / pdfValues);
    std::unique_ptr<AggregateMatrix> m4agg;
    double agg4Time = seconds([&] { m4agg.reset(new AggregateMatrix(m4.get())); });
    put("m4_sum_ns_per_cell", agg4Time * 1e9 / cells);
    double save4Time = seconds([&] {
        m4->save("stages.m4");
        ;
    });
    put("m4_set_file_ns_per_value", save4Time * 1e9 / cells);
    std::remove("stages.m1");
    std::remove("stages.m4");

    double dissimTime = seconds([&] {
        convertToDissimilarityMatrix(*m1agg);
        convertToDissimilarityMatrix(*m4agg);
    });
    put("dissim_ms", dissimTime * 1e3);
    double exportTime = seconds([&] {
        OutputFile::write("stages.m4.agg.mini", [&](OutputFile& file) { writeMinissa(file, *m4agg); });
        OutputFile::write("stages.m4.agg.hcs", [&](OutputFile& file) { writeHcs(file, *m4agg); });
        OutputFile::write("stages.m4.agg.spss", [&](OutputFile& file) { writeSpss(file, *m4agg); });
        m4agg->save("stages.m4.agg");
    });
    put("export_ms", exportTime * 1e3);

    std::unique_ptr<BurtonMatrixData> m2, m3;
    double m2Time = seconds([&] { m2 = generateM2Matrices(pdf); });
    put("m2_ns_per_value", m2Time * 1e9 / pdfValues);
    double m3Time = seconds([&] { m3 = generateM3Matrices(pdf); });
    put("m3_ns_per_value", m3Time * 1e9 / pdfValues);
    std::unique_ptr<AggregateMatrix> m3agg;
    double agg3Time = seconds([&] { m3agg.reset(new AggregateMatrix(m3.get())); });
    put("m3_sum_ns_per_cell", agg3Time * 1e9 / cells);

    put("peak_rss_bytes", static_cast<double>(peakBytes()));
    std::fclose(quiet);
    return 0;
}
