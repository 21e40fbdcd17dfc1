#include "analysis/clustering/exact_mean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "analysis/test_data.h"
#include "base/random_generator.h"

namespace {

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A row's cells summed over a list of columns in any order give the exact
// mean of the same pairs, bit for bit: over more than one block, for cells
// of any sign and of magnitudes far apart, with pairs without a value, near
// the end of the double range and with one cell far below the others.
TEST(ExactMeans, RowSumsOverColumnsAreTheExactMeans) {
    const struct {
        const char* what;
        std::function<double(Generator&)> cell;
    } cases[] = {
        {"fractions", [](Generator& g) { return g.uniform(); }},
        {"signs and magnitudes",
         [](Generator& g) { return g.symmetric() * std::ldexp(1.0, static_cast<int>(g.next() % 40) - 20); }},
        {"pairs without a value", [](Generator& g) { return g.uniform() < 0.1 ? std::nan("") : g.uniform(); }},
        {"large", [](Generator& g) { return g.uniform() * 1e300; }},
        {"near the end of the range", [](Generator& g) { return g.uniform() * 1e307; }},
        {"one far below", [](Generator& g) { return g.uniform() < 1e-4 ? 1e-200 : g.uniform(); }},
    };
    const int p = 1100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Generator random(0x5eed);
        const std::vector<double> cells = analysistest::matrixOf(p, [&](int, int) { return c.cell(random); });
        for (bool proximity : {false, true}) {
            const ExactMeans means(cells, p, proximity);
            ASSERT_FALSE(means.doublesExact());
            for (int r : {0, 3, 700}) {
                std::vector<int> columns;
                for (int col = r + 1; col < p; ++col) columns.push_back(col);
                for (std::size_t k = columns.size(); k > 1; --k) std::swap(columns[k - 1], columns[random.next() % k]);
                for (std::size_t count : {std::size_t(1), std::size_t(9), std::size_t(1025), columns.size()}) {
                    if (count > columns.size()) continue;
                    FixedSum sum = 0;
                    std::uint64_t pairs = 0;
                    means.addCells(static_cast<std::size_t>(r), columns.data(), count, sum, pairs);
                    std::vector<int> sorted(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(count));
                    std::sort(sorted.begin(), sorted.end());
                    const double exact = means.mean({r}, sorted);
                    EXPECT_TRUE(sameDouble(means.meanOf(sum, pairs), exact))
                        << "row " << r << " count " << count << ": " << means.meanOf(sum, pairs) << " " << exact;
                }
            }
        }
    }
}

}  // namespace
