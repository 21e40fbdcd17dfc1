#include "analysis/clustering/cluster_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/test_data.h"
#include "base/random_generator.h"

namespace {

// The value of the first level whose fusions hold both objects, for each
// pair i < j at i * p + j; NaN where none does.
std::vector<double> firstJoins(const Hierarchy& h, int p) {
    std::vector<double> y(static_cast<std::size_t>(p) * p, std::numeric_limits<double>::quiet_NaN());
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed)
            for (int a : f.members)
                for (int b : f.members) {
                    double& v = y[static_cast<std::size_t>(a - 1) * p + b - 1];
                    if (a < b && std::isnan(v)) v = l.value;
                }
    return y;
}

// Pearson's correlation over the pairs with a value, the means first and
// then the centred sums.
double twoPassCorrelation(const std::vector<double>& d, const std::vector<double>& y, int p) {
    double sx = 0, sy = 0, pairs = 0;
    auto each = [&](auto visit) {
        for (int i = 0; i < p; ++i)
            for (int j = i + 1; j < p; ++j) {
                const std::size_t at = static_cast<std::size_t>(i) * p + j;
                if (!std::isnan(d[at])) visit(d[at], y[at]);
            }
    };
    each([&](double x, double v) {
        sx += x;
        sy += v;
        pairs += 1;
    });
    const double mx = sx / pairs, my = sy / pairs;
    double sxx = 0, syy = 0, sxy = 0;
    each([&](double x, double v) {
        sxx += (x - mx) * (x - mx);
        syy += (v - my) * (v - my);
        sxy += (x - mx) * (v - my);
    });
    return sxy / std::sqrt(sxx * syy);
}

// The correlation gathered in one pass over the pairs, by the fusion that
// first joins each, is that of two plain passes over the pairs, for every
// method, on tables that give wide and deep trees, ties, pairs without a
// value and cells far from zero.
TEST(ClusterLevels, CopheneticCorrelationIsThatOfTwoPassesOverThePairs) {
    const struct {
        const char* what;
        bool proximity;
        std::function<double(Generator&, const std::vector<double>&, int, int)> cell;
    } cases[] = {
        {"untied", false, [](Generator& g, const std::vector<double>&, int, int) { return g.uniform(); }},
        {"tied", false,
         [](Generator& g, const std::vector<double>&, int, int) { return static_cast<double>(g.next() % 4); }},
        {"pairs without a value", false,
         [](Generator& g, const std::vector<double>&, int, int) {
             return g.uniform() < 0.15 ? std::nan("") : g.uniform();
         }},
        {"proximities", true, [](Generator& g, const std::vector<double>&, int, int) { return g.uniform() * 40; }},
        {"far from zero", false, [](Generator& g, const std::vector<double>&, int, int) { return 1e6 + g.uniform(); }},
        {"on a line", false,
         [](Generator&, const std::vector<double>& at, int r, int c) { return std::fabs(at[r] - at[c]); }},
    };
    for (const auto& c : cases)
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.what << " seed " << seed);
            Generator random(seed * 6151);
            const int p = 40 + static_cast<int>(seed) * 45;
            std::vector<double> at(static_cast<std::size_t>(p));
            for (double& v : at) v = std::exp(4 * random.uniform());
            const std::vector<double> d =
                analysistest::matrixOf(p, [&](int r, int col) { return c.cell(random, at, r, col); });
            const ClusteringResult r = cluster({p, d, c.proximity, {}});
            for (const Hierarchy* h : {&r.connectedness, &r.diameter, &r.average}) {
                // Undefined where one level joins everything (the
                // connectedness method on ties).
                ASSERT_EQ(h->copheneticDefined, h->levels.size() > 1) << h->method;
                if (h->levels.size() == 1) continue;
                EXPECT_NEAR(h->copheneticCorrelation, twoPassCorrelation(d, firstJoins(*h, p), p), 1e-12) << h->method;
            }
        }
}

}  // namespace
