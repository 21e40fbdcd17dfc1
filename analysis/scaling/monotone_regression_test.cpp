#include "analysis/scaling/monotone_regression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "analysis/scaling/tie_order.h"
#include "base/random_generator.h"

namespace {

using scaling::Pair;
using scaling::Pool;
using scaling::Workspace;

// Pool adjacent violators as written down: each distance pushed, then
// pooled with the pool before it for as long as that one's mean is no
// smaller.
std::vector<Pool> plainPools(const std::vector<Pair>& pairs) {
    std::vector<Pool> stack;
    for (const Pair& q : pairs) {
        Pool pool{q.d, 1};
        while (!stack.empty() && stack.back().sum * pool.length >= pool.sum * stack.back().length) {
            pool.sum += stack.back().sum;
            pool.length += stack.back().length;
            stack.pop_back();
        }
        stack.push_back(pool);
    }
    return stack;
}

// Each tie block mended by insertion within a budget of moves, else
// sorted outright, comparing every pair with the one before it as it lies.
void plainSort(const std::vector<std::size_t>& blockStart, std::vector<Pair>& pairs) {
    for (std::size_t k = 0; k + 1 < blockStart.size(); ++k) {
        Pair* s = pairs.data() + blockStart[k];
        Pair* e = pairs.data() + blockStart[k + 1];
        std::size_t budget = static_cast<std::size_t>(e - s) + 16;
        bool mended = true;
        for (Pair* at = s + 1; at < e && mended; ++at) {
            if (at->d >= (at - 1)->d) continue;
            const Pair moving = *at;
            Pair* hole = at;
            for (; hole > s && (hole - 1)->d > moving.d && budget > 0; --hole, --budget) *hole = *(hole - 1);
            *hole = moving;
            mended = budget > 0;
        }
        if (mended) continue;
        if (e - s < 256)
            std::sort(s, e, scaling::nearer);
        else
            std::stable_sort(s, e, scaling::nearer);
    }
}

bool sameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// Distances drawn from few values (so that some are equal) or any, in
// blocks of the given sizes, each shuffled a little or a lot, with a NaN
// where asked.
struct Case {
    const char* what;
    std::vector<std::size_t> blocks;
    int values;       // distinct distances, 0 for any
    double shuffled;  // share of pairs moved anywhere in their block
    long nanAt;       // -1 for none
};

std::vector<Pair> drawn(const Case& c, std::vector<std::size_t>& blockStart, Generator& g) {
    std::vector<Pair> pairs;
    blockStart = {0};
    for (std::size_t n : c.blocks) {
        const std::size_t from = pairs.size();
        for (std::size_t t = 0; t < n; ++t) {
            const double d = c.values > 0 ? std::floor(g.uniform() * c.values) / c.values : g.uniform();
            pairs.push_back({d, static_cast<int>(pairs.size()), 0});
        }
        std::sort(pairs.begin() + static_cast<long>(from), pairs.end(), scaling::nearer);
        for (std::size_t t = from; t < pairs.size(); ++t)
            if (g.uniform() < c.shuffled)
                std::swap(pairs[t], pairs[from + static_cast<std::size_t>(g.uniform() * static_cast<double>(n))]);
        blockStart.push_back(pairs.size());
    }
    if (c.nanAt >= 0) pairs[static_cast<std::size_t>(c.nanAt)].d = std::nan("");
    return pairs;
}

const Case cases[] = {
    {"nearly in order", {40, 300, 7, 120}, 0, 0.02, -1},
    {"out of order past mending", {40, 300, 7, 120}, 0, 0.6, -1},
    {"many equal distances", {60, 400, 1, 90}, 5, 0.3, -1},
    {"a NaN distance", {50, 50, 50}, 0, 0.1, 70},
    {"a NaN distance first in its block", {1, 30, 30}, 0, 0.1, 1},
};

// Round after round on one workspace, as a fit sorts its pairs, so that
// blocks out of order in one round are sorted another way in the next.
TEST(TieOrder, SortsAsPlainInsertionDoes) {
    Generator g(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w;
        for (int round = 0; round < 20; ++round) {
            scaling::Data data;
            std::vector<Pair> pairs = drawn(c, data.blockStart, g);
            w.pairs = pairs;
            scaling::sortBlocks(data, w);
            plainSort(data.blockStart, pairs);
            for (std::size_t t = 0; t < pairs.size(); ++t) ASSERT_EQ(w.pairs[t].a, pairs[t].a) << "pair " << t;
        }
    }
}

TEST(MonotoneRegression, PoolsAsPlainPoolingDoes) {
    Generator g(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 20; ++round) {
            scaling::Data data;
            Workspace w;
            w.pairs = drawn(c, data.blockStart, g);
            scaling::sortBlocks(data, w);
            scaling::monotoneRegression(w);
            const std::vector<Pool> expected = plainPools(w.pairs);
            ASSERT_EQ(static_cast<std::size_t>(w.top - w.first), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                ASSERT_TRUE(sameBits(w.first[k].sum, expected[k].sum)) << "pool " << k;
                ASSERT_EQ(w.first[k].length, expected[k].length) << "pool " << k;
            }
        }
    }
}

// A line fitted as a line and as a plane with every second coordinate 0
// gives the same distances to the bit, down to the smallest and up to the
// largest, where a distance is no longer its difference.
TEST(MonotoneRegression, LineDistancesAreThoseOfThePlane) {
    const std::vector<double> lines[] = {
        {0.0, 0.25, -1.5, 3.0, 0.1, 0.3},
        {0.0, 1e-160, 3e-160, -2e-155, 1e-200, 0.0},
        {0.0, 1e160, -3e160, 2e155, 7.0, -1e200},
    };
    const int p = 6;
    scaling::Data data;
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) data.initial.push_back({0.0, r, c});
    data.p = p;
    data.pairs = data.initial.size();
    data.blockStart = {0, 4, data.pairs};
    for (const std::vector<double>& x : lines) {
        std::vector<double> plane;
        for (double v : x) plane.insert(plane.end(), {v, 0.0});
        Workspace line, flat;
        line.pairs = flat.pairs = data.initial;
        const double s1 = scaling::evaluate(data, 1, x, line), s2 = scaling::evaluate(data, 2, plane, flat);
        EXPECT_TRUE(sameBits(s1, s2));
        for (std::size_t t = 0; t < data.pairs; ++t) EXPECT_TRUE(sameBits(line.pairs[t].d, flat.pairs[t].d));
    }
}

}  // namespace
