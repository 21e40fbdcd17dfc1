#include "analysis/maths/separation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/clustering/clustering.h"
#include "analysis/test_data.h"

namespace {

using analysistest::matrixOf;

// For M1 proximities the least-alike value is the smallest: 0, nobody put
// the pair together.
TEST(Separation, FindsIsolatedObjectsAndBlocks) {
    // Objects 1-3 and 5-6 sorted together, object 4 never with another.
    const int group[] = {0, 0, 0, 1, 2, 2};
    const std::vector<double> m1 =
        matrixOf(6, [&](int r, int c) { return group[r] == group[c] && group[r] != 1 ? 3.0 + r + c : 0.0; });
    const Separation s = findSeparation({6, m1, true, {}});
    EXPECT_EQ(s.isolated, std::vector<int>{3});
    EXPECT_EQ(s.blocks, (std::vector<std::vector<int>>{{0, 1, 2}, {4, 5}}));
    // Names may hold blanks, so "; " tells them apart.
    EXPECT_EQ(separationWarnings(s, {"a", "b b", "c", "red pepper", "e", "f"}),
              "Warning: at the least-alike value to every other object, this object: red pepper\n"
              "Warning: these 2 blocks are at the least-alike value to each other:\n"
              "  block 1: a; b b; c\n"
              "  block 2: e; f\n");
    // The cluster report says the same at its end.
    const std::string report = clusterReport(cluster({6, m1, true, {}}));
    EXPECT_NE(report.find("\n\nWarning: at the least-alike value to every other object, this object: 4\n"),
              std::string::npos);
    // A pair without a value does not set the least-alike value, even as
    // the first cell; it is not known to be at that value, so it never
    // separates its objects.
    std::vector<double> gaps = m1;
    gaps[1 * 6 + 0] = gaps[0 * 6 + 1] = std::nan("");
    const Separation g = findSeparation({6, gaps, true, {}});
    EXPECT_EQ(g.isolated, std::vector<int>{3});
    EXPECT_EQ(g.blocks, (std::vector<std::vector<int>>{{0, 1, 2}, {4, 5}}));
    gaps[3 * 6 + 2] = gaps[2 * 6 + 3] = std::nan("");
    const Separation joined = findSeparation({6, gaps, true, {}});
    EXPECT_TRUE(joined.isolated.empty());
    EXPECT_EQ(joined.blocks, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5}}));
    // One block, all pairs tied, or too few objects: nothing to say.
    for (const SquareTable& quiet : {SquareTable{4, matrixOf(4, [](int r, int c) { return 1.0 + r * c; }), false, {}},
                                     SquareTable{4, matrixOf(4, [](int, int) { return 2.0; }), false, {}},
                                     SquareTable{2, {0, 5, 5, 0}, false, {}}}) {
        const Separation none = findSeparation(quiet);
        EXPECT_TRUE(none.isolated.empty() && none.blocks.empty());
    }
}

TEST(Separation, LongListsWrapWithin80Columns) {
    std::vector<std::string> items;
    for (int i = 1; i <= 60; ++i) items.push_back(std::to_string(i));
    const std::string text = wrappedList("Warning: these objects:", items);
    std::size_t start = 0, lines = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        EXPECT_LE(end - start, 80u);
        if (lines > 0) {
            EXPECT_EQ(text.compare(start, 2, "  "), 0);
        }
    }
    EXPECT_GT(lines, 1u);
    EXPECT_NE(text.find(" 60\n"), std::string::npos);
}

}  // namespace
