// Micro-benchmarks of the hot paths: the row parser, the four measures,
// aggregation, the number formatters and the matrix file writers.
// Counters are per cell: of the PDF matrix for the parser and the measures
// (a set is its sortings), of the set's N p x p matrices for the sum, per
// value written for the writers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "base/output_file.h"
#include "export/export.h"
#include "matrix/matrix.h"
#include "matrix/row.h"
#include "measures/aggregate_matrix.h"
#include "measures/burton_matrix_data.h"
#include "measures/dissimilarity.h"
#include "measures/measures.h"

namespace {

// A line of p random pile numbers, as a PDF file holds it.
std::string pdfLine(int p, std::mt19937_64& random) {
    std::string line;
    // Integer division, so p = 50 gives 2 + (0 to 12), or 2 to 14 piles. The + 1 keeps the divisor
    // above zero when p is below 4.
    int piles = 2 + static_cast<int>(random() % static_cast<uint64_t>(p / 4 + 1));
    for (int k = 0; k < p; ++k) {
        line += std::to_string(1 + random() % static_cast<uint64_t>(piles));
        line += ' ';
    }
    line += '\n';
    return line;
}

// The seed is fixed, so equal n and p give the same matrix on each call, and the benchmarks that
// share a size work on the same data.
std::unique_ptr<Matrix> pdfMatrix(int n, int p) {
    std::mt19937_64 random(42);
    std::unique_ptr<Matrix> m(new Matrix);
    for (int i = 0; i < n; ++i) m->addRow(Row(pdfLine(p, random).c_str()));
    return m;
}

// Call this after the timing loop, when state.iterations() holds the final count. The rate flag
// multiplies the cells by the iterations and divides by the measured time, and kInvert turns that
// into time per cell. With 1000 cells, 10 iterations and 20 microseconds in all, the counter is
// 20e-6 / 10000 = 2e-9 seconds, which the console shows with an n suffix.
void perCell(benchmark::State& state, double cellsPerIteration) {
    state.counters["ns_per_cell"] = benchmark::Counter(
        cellsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cellsPerIteration));
}

void BM_RowParse(benchmark::State& state) {
    std::mt19937_64 random(1);
    std::string line = pdfLine(static_cast<int>(state.range(0)), random);
    for (auto _ : state) {
        // The row is built and destroyed within the iteration, so its cleanup counts as part of
        // the parsing cost.
        Row row(line.c_str());
        benchmark::DoNotOptimize(row.rowLength());
    }
    perCell(state, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_RowParse)->Arg(50)->Arg(300);

// The measure is a template argument, so one body serves all four and each instantiation calls a
// function fixed at compile time.
template <std::unique_ptr<BurtonMatrixData> (*measure)(const Matrix&)>
void BM_Measure(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), p = static_cast<int>(state.range(1));
    std::unique_ptr<Matrix> pdf = pdfMatrix(n, p);
    for (auto _ : state) {
        std::unique_ptr<BurtonMatrixData> set = measure(*pdf);
        benchmark::DoNotOptimize(set.get());
        // Freeing the set is kept off the clock. Without the explicit reset, the destructor would
        // run at the end of the iteration with the timer going.
        state.PauseTiming();
        set.reset();
        state.ResumeTiming();
    }
    perCell(state, static_cast<double>(n) * p);
}
// Args are n, then p: 100 x 50 is 5000 sortings per iteration and 50 x 300 is 15000.
BENCHMARK_TEMPLATE(BM_Measure, &generateM1Matrices)->Args({100, 50})->Args({50, 300})->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Measure, &generateM2Matrices)->Args({100, 50})->Args({50, 300})->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Measure, &generateM3Matrices)->Args({100, 50})->Args({50, 300})->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Measure, &generateM4Matrices)->Args({100, 50})->Args({50, 300})->Unit(benchmark::kMillisecond);

void BM_Aggregate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), p = static_cast<int>(state.range(1));
    std::unique_ptr<Matrix> pdf = pdfMatrix(n, p);
    std::unique_ptr<BurtonMatrixData> set = generateM4Matrices(*pdf);
    for (auto _ : state) {
        // The constructor does the summing. The set is made once before the loop, so only the sum
        // and the release of its rows are timed.
        AggregateMatrix sum(set.get());
        benchmark::DoNotOptimize(sum.getDimentions());
    }
    perCell(state, static_cast<double>(n) * p * p);
}
BENCHMARK(BM_Aggregate)->Args({100, 50})->Args({50, 300})->Unit(benchmark::kMillisecond);

// Formatting alone, on the values of an M1 set (0 and 1) and of an M4 set.
std::vector<double> sampleValues(bool wholeNumbers) {
    // The fixed seed gives the formatter and the snprintf benchmarks identical values, which makes
    // their figures comparable.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values(4096);
    for (double& v : values) v = wholeNumbers ? static_cast<double>(random() % 2) : 1 + 6 * unit(random);
    return values;
}

void BM_FormatGeneral(benchmark::State& state) {
    std::vector<double> values = sampleValues(state.range(0) == 1);
    char out[numberTextSize_c];
    for (auto _ : state)
        for (double v : values) benchmark::DoNotOptimize(formatGeneral(out, v));
    perCell(state, static_cast<double>(values.size()));
}
BENCHMARK(BM_FormatGeneral)->ArgName("whole")->Arg(1)->Arg(0);

// The C library's %g on the same values, as a baseline for BM_FormatGeneral.
void BM_PrintfGeneral(benchmark::State& state) {
    std::vector<double> values = sampleValues(state.range(0) == 1);
    char out[numberTextSize_c];
    for (auto _ : state)
        for (double v : values) benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%g", v));
    perCell(state, static_cast<double>(values.size()));
}
BENCHMARK(BM_PrintfGeneral)->ArgName("whole")->Arg(1)->Arg(0);

void BM_FormatFixed2(benchmark::State& state) {
    std::vector<double> values = sampleValues(false);
    char out[numberTextSize_c];
    for (auto _ : state)
        for (double v : values) benchmark::DoNotOptimize(formatFixed2(out, v));
    perCell(state, static_cast<double>(values.size()));
}
BENCHMARK(BM_FormatFixed2);

// The writers, into /dev/null: OutputFile writes a device in place.
void BM_OutputFilePutGeneral(benchmark::State& state) {
    std::vector<double> values = sampleValues(state.range(0) == 1);
    for (auto _ : state) {
        OutputFile file;
        file.open("/dev/null");
        // Opening and closing are timed too, so 64 rows of 4096 values, 262144 in all, spread that
        // cost thinly. The 64.0 passed to perCell must match this row count; the newlines are not
        // counted.
        for (int row = 0; row < 64; ++row) {
            for (double v : values) file.putGeneral(v);
            file.put('\n');
        }
        benchmark::DoNotOptimize(file.close());
    }
    perCell(state, 64.0 * static_cast<double>(values.size()));
}
BENCHMARK(BM_OutputFilePutGeneral)->ArgName("whole")->Arg(1)->Arg(0);

void BM_SetFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), p = static_cast<int>(state.range(1));
    std::unique_ptr<Matrix> pdf = pdfMatrix(n, p);
    std::unique_ptr<BurtonMatrixData> set = state.range(2) == 1 ? generateM1Matrices(*pdf) : generateM4Matrices(*pdf);
    for (auto _ : state) benchmark::DoNotOptimize(set->save("/dev/null"));
    perCell(state, static_cast<double>(n) * p * p);
}
BENCHMARK(BM_SetFile)
    ->ArgNames({"N", "p", "measure"})
    ->Args({50, 300, 1})
    ->Args({50, 300, 4})
    ->Unit(benchmark::kMillisecond);

void BM_MatrixFile(benchmark::State& state) {
    const int p = static_cast<int>(state.range(0));
    std::unique_ptr<Matrix> pdf = pdfMatrix(20, p);
    std::unique_ptr<BurtonMatrixData> set = generateM4Matrices(*pdf);
    AggregateMatrix sum(set.get());
    for (auto _ : state) benchmark::DoNotOptimize(sum.save("/dev/null"));
    perCell(state, static_cast<double>(p) * p);
}
BENCHMARK(BM_MatrixFile)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the benchmarks that the macros above registered during static
// initialization.
BENCHMARK_MAIN();
