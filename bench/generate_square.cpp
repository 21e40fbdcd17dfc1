// Writes a square table of random real dissimilarities, as `open` reads
// one, and optionally the same cells for a linkage peer:
//
//   koruvex_squaregen N SEED TABLE [CELLS]
//
// TABLE: a header ",o1,...,oN", then one row per object, "oi" and its N
// cells; the table is symmetric with a 0 diagonal, every other cell drawn
// uniform from [0, 1) and written as the shortest text that reads back as
// the same double (about 18 bytes a cell), so no two pairs tie. CELLS: the
// cells above the diagonal as native doubles, row after row (the condensed
// order of SciPy and fastcluster). The same arguments always give the same
// files.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/random_generator.h"

namespace {

bool writeTable(const char* name, long n, const std::vector<double>& upper) {
    std::FILE* out = std::fopen(name, "wb");
    if (!out) return false;
    std::string line;
    for (long j = 0; j < n; ++j) line += ",o" + std::to_string(j + 1);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    char number[32];
    for (long i = 0; i < n; ++i) {
        line = "o" + std::to_string(i + 1);
        for (long j = 0; j < n; ++j) {
            line += ',';
            if (i == j) {
                line += '0';
                continue;
            }
            const long a = i < j ? i : j, b = i < j ? j : i;
            // Row a of the condensed cells starts after the a rows above it.
            const double v = upper[static_cast<std::size_t>(a * n - a * (a + 1) / 2 + (b - a - 1))];
            const auto made = std::to_chars(number, number + sizeof number, v);
            line.append(number, made.ptr);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0;
}

bool writeCells(const char* name, const std::vector<double>& upper) {
    std::FILE* out = std::fopen(name, "wb");
    if (!out) return false;
    const bool whole = std::fwrite(upper.data(), sizeof(double), upper.size(), out) == upper.size();
    return std::fclose(out) == 0 && whole;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc >= 4 ? std::strtol(argv[1], nullptr, 10) : 0;
    if ((argc != 4 && argc != 5) || n < 2 || n > 100000) {
        std::fprintf(stderr, "usage: koruvex_squaregen N SEED TABLE [CELLS]\n");
        return 2;
    }
    Generator random(std::strtoull(argv[2], nullptr, 10));
    std::vector<double> upper(static_cast<std::size_t>(n) * (n - 1) / 2);
    // Never 0, which the diagonal holds.
    for (double& v : upper) do
            v = random.uniform();
        while (v == 0);
    if (!writeTable(argv[3], n, upper)) {
        std::perror(argv[3]);
        return 1;
    }
    if (argc == 5 && !writeCells(argv[4], upper)) {
        std::perror(argv[4]);
        return 1;
    }
    return 0;
}
