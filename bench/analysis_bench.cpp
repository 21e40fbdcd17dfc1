// The scaling and the clustering on generated pile-sort studies, timed
// through the library: the figures beside R's vegan and SciPy come from
// bench/run_analysis_bench.py.
//
//   koruvex_analysis_bench study P SEED FILE   writes a study's M1 dissimilarities
//   koruvex_analysis_bench scale FILE [OUT]    times scale(), then writes its report,
//                                              table and picture to OUT.*
//   koruvex_analysis_bench cluster FILE        times cluster()
//   koruvex_analysis_bench average FILE        prints the average tree's level values
//   koruvex_analysis_bench linkage METHOD N CELLS [LEVELS]
//                                              times average or complete linkage of
//                                              the N objects whose cells above the
//                                              diagonal CELLS holds (koruvex_squaregen),
//                                              and writes the level values to LEVELS
//
// A study: P objects at random places of a hidden unit square, 50 people,
// each sorting them into 3 to 12 piles around random centres of their own,
// seeing every place with some noise and now and then putting an object in
// a pile at random. The aggregate is the M1 sum (how many people put i and
// j together) and the dissimilarity 50 minus that count.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/scaling/scaling.h"
#include "base/huge_pages.h"
#include "base/random_generator.h"

namespace {

const int people_c = 50;

std::vector<double> study(int p, std::uint64_t seed) {
    Generator random(seed);
    std::vector<double> x(p), y(p);
    for (int i = 0; i < p; ++i) {
        x[i] = random.uniform();
        y[i] = random.uniform();
    }
    std::vector<int> count(static_cast<std::size_t>(p) * p, 0);
    std::vector<int> pile(p);
    for (int person = 0; person < people_c; ++person) {
        const int piles = 3 + static_cast<int>(random.next() % 10);
        std::vector<double> cx(piles), cy(piles);
        for (int k = 0; k < piles; ++k) {
            cx[k] = random.uniform();
            cy[k] = random.uniform();
        }
        for (int i = 0; i < p; ++i) {
            if (random.uniform() < 0.05) {
                pile[i] = static_cast<int>(random.next() % piles);
                continue;
            }
            const double sx = x[i] + 0.08 * random.normal(), sy = y[i] + 0.08 * random.normal();
            int best = 0;
            double bestDistance = 1e300;
            for (int k = 0; k < piles; ++k) {
                const double d = (sx - cx[k]) * (sx - cx[k]) + (sy - cy[k]) * (sy - cy[k]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            pile[i] = best;
        }
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                if (pile[i] == pile[j]) ++count[static_cast<std::size_t>(i) * p + j];
    }
    std::vector<double> d(count.size());
    for (std::size_t k = 0; k < count.size(); ++k) d[k] = people_c - count[k];
    return d;
}

bool readMatrix(const char* name, int& p, std::vector<double>& cells) {
    std::ifstream in(name);
    cells.clear();
    p = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        for (double v; s >> v;) cells.push_back(v);
        ++p;
    }
    return p > 0 && cells.size() == static_cast<std::size_t>(p) * p;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The full table of the cells above the diagonal, written as native doubles
// row after row, mirrored, with a 0 diagonal.
bool readCondensed(const char* name, int p, std::vector<double>& cells) {
    std::FILE* in = std::fopen(name, "rb");
    if (!in || p < 2) return false;
    const std::size_t n = static_cast<std::size_t>(p);
    reserveOnHugePages(cells, n * n);
    cells.assign(n * n, 0.0);
    std::vector<double> row(n);
    bool whole = true;
    for (std::size_t i = 0; i + 1 < n && whole; ++i) {
        const std::size_t count = n - i - 1;
        whole = std::fread(row.data(), sizeof(double), count, in) == count;
        for (std::size_t k = 0; k < count; ++k) cells[i * n + i + 1 + k] = cells[(i + 1 + k) * n + i] = row[k];
    }
    std::fclose(in);
    return whole;
}

int linkage(int argc, char** argv) {
    const bool average = std::strcmp(argv[2], "average") == 0;
    const int p = std::atoi(argv[3]);
    std::vector<double> cells;
    if ((!average && std::strcmp(argv[2], "complete") != 0) || !readCondensed(argv[4], p, cells)) return 2;
    // Lent, as the shell lends a matrix's: the linkage works in them.
    const SquareTable table{p, TableCells::lentOf(cells), false, {}};
    const auto start = std::chrono::steady_clock::now();
    const Hierarchy tree = average ? averageLinkage(table) : completeLinkage(table);
    const double s = seconds(start);
    if (argc == 6) {
        std::FILE* out = std::fopen(argv[5], "w");
        if (!out) return 1;
        for (const ClusterLevel& l : tree.levels) std::fprintf(out, "%.17g\n", l.value);
        if (std::fclose(out) != 0) return 1;
    }
    std::printf("objects=%d seconds=%.4f levels=%zu\n", p, s, tree.levels.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "study") == 0) {
        const int p = std::atoi(argv[2]);
        const std::vector<double> d = study(p, std::strtoull(argv[3], nullptr, 10));
        std::FILE* out = std::fopen(argv[4], "w");
        if (!out) return 1;
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                std::fprintf(out, j + 1 < p ? "%g " : "%g\n", d[static_cast<std::size_t>(i) * p + j]);
        return std::fclose(out) == 0 ? 0 : 1;
    }
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "linkage") == 0) return linkage(argc, argv);
    int p = 0;
    std::vector<double> cells;
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "scale") == 0 && readMatrix(argv[2], p, cells)) {
        const auto start = std::chrono::steady_clock::now();
        const ScalingResult r = scale({p, cells, false, {}});
        const double s = seconds(start);
        if (argc == 4) {
            const std::string base = argv[3];
            std::ofstream(base + ".report.txt") << scaleReport(r);
            std::ofstream(base + ".scale.csv") << scaleCsv(r);
            std::ofstream(base + ".scale.svg") << scaleSvg(r);
        }
        std::printf("objects=%d seconds=%.4f stress=%.7f iterations=%d starts=%d stress1d=%.5f stress3d=%.5f\n", p, s,
                    r.stress, r.totalIterations, r.starts, r.stress1d, r.stress3d);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "cluster") == 0 && readMatrix(argv[2], p, cells)) {
        const auto start = std::chrono::steady_clock::now();
        const ClusteringResult r = cluster({p, TableCells::lentOf(cells), false, {}});
        const double s = seconds(start);
        std::printf("objects=%d seconds=%.4f levels_min=%zu levels_max=%zu levels_average=%zu\n", p, s,
                    r.connectedness.levels.size(), r.diameter.levels.size(), r.average.levels.size());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "average") == 0 && readMatrix(argv[2], p, cells)) {
        for (const ClusterLevel& l : cluster({p, TableCells::lentOf(cells), false, {}}).average.levels)
            std::printf("%.17g\n", l.value);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: koruvex_analysis_bench study P SEED FILE | scale FILE [OUT] | cluster FILE | average FILE | "
                 "linkage average|complete N CELLS [LEVELS]\n");
    return 2;
}
