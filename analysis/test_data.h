#ifndef KORUVEX_ANALYSIS_TEST_DATA_H
#define KORUVEX_ANALYSIS_TEST_DATA_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace analysistest {

// A square matrix (p x p, row-major, zero diagonal) from a fixture of
// analysis/testdata/ holding its lower triangle, one row per line from row
// 2 on; each value v becomes offset - v when flip is set.
inline std::vector<double> lowerTriangle(const std::string& name, int& p, bool flip = false, double offset = 0) {
    std::ifstream in(std::string(KORUVEX_ANALYSIS_TESTDATA) + "/" + name);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::vector<double> row;
        for (double v; s >> v;) row.push_back(flip ? offset - v : v);
        if (!row.empty()) rows.push_back(row);
    }
    p = static_cast<int>(rows.size()) + 1;
    std::vector<double> m(static_cast<std::size_t>(p) * p, 0.0);
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) m[r * p + c] = m[c * p + r] = rows[r - 1][c];
    return m;
}

// A matrix from a function of the pair (r > c), mirrored.
template <typename F>
std::vector<double> matrixOf(int p, F f) {
    std::vector<double> m(static_cast<std::size_t>(p) * p, 0.0);
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) m[r * p + c] = m[c * p + r] = f(r, c);
    return m;
}

}  // namespace analysistest

#endif
