#include "measures/pile_sortings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/no_value.h"

namespace {

// Each individual's piles as the numbers of the piles of its objects.
std::vector<std::vector<uint32_t>> pilesOf(const PileSortings& s) {
    std::vector<std::vector<uint32_t>> out;
    for (int i = 0; i < s.individuals(); ++i)
        out.push_back(s.withIndex([&](auto index) {
            const auto* piles = s.piles<decltype(index)>(i);
            return std::vector<uint32_t>(piles, piles + s.objects());
        }));
    return out;
}

TEST(PileSortingsTest, EqualValuesShareAPileNumberedInTheOrderMet) {
    PileSortings s(5);
    const double values[] = {3, 0.5, 3, -0.0, 0};
    const double same[] = {2, 1, 2, 2, 2};
    s.add(values, same, 7);
    EXPECT_EQ(pilesOf(s), (std::vector<std::vector<uint32_t>>{{0, 1, 0, 2, 2}}));
    ASSERT_EQ(s.pileCount(0), 3);
    EXPECT_EQ(s.split(0), 7);
    // One table entry per distinct cell, shared by the piles that have it.
    EXPECT_EQ(s.cellValues(), (std::vector<double>{2, 1}));
    EXPECT_EQ(s.pileCells(0)[0], 0u);
    EXPECT_EQ(s.pileCells(0)[1], 1u);
    EXPECT_EQ(s.pileCells(0)[2], 0u);
}

TEST(PileSortingsTest, AnObjectNotSortedIsInNoPileAtEveryWidth) {
    const double none = notSorted_c;
    PileSortings s(300);
    std::vector<double> some(300, none), many(300), same(300, 1.0);
    some[1] = 4;
    some[7] = 4;
    for (int k = 0; k < 300; ++k) many[static_cast<std::size_t>(k)] = k < 255 ? k : none;
    s.add(some.data(), same.data(), 0);
    EXPECT_EQ(s.pileCount(0), 1);
    EXPECT_EQ(s.sortedCount(0), 2);
    // 255 piles and the mark of no pile fit one byte.
    s.add(many.data(), same.data(), 0);
    EXPECT_EQ(s.indexBytes(), 1);
    EXPECT_EQ(s.piles<uint8_t>(1)[299], PileSortings::noPile<uint8_t>());
    many[299] = 299;  // a 256th pile: two bytes, the marks kept
    s.add(many.data(), same.data(), 0);
    EXPECT_EQ(s.indexBytes(), 2);
    EXPECT_EQ(s.incomplete(), 3);
    const uint16_t* first = s.piles<uint16_t>(0);
    EXPECT_EQ(first[0], PileSortings::noPile<uint16_t>());
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[7], 0);
    EXPECT_EQ(s.piles<uint16_t>(1)[298], PileSortings::noPile<uint16_t>());
    EXPECT_EQ(s.piles<uint16_t>(2)[299], 255);
    EXPECT_TRUE(s.sortedAll(2) == false && s.sortedCount(2) == 256);
}

TEST(PileSortingsTest, PileNumbersWidenWhenAnIndividualNeedsIt) {
    const int p = 70000;
    PileSortings s(p);
    std::vector<double> few(p), alone(p), same(p, 1.0);
    for (int k = 0; k < p; ++k) {
        few[static_cast<std::size_t>(k)] = k % 3;
        alone[static_cast<std::size_t>(k)] = k < 300 ? k : 1.5 + k;
    }
    s.reserve(3);
    s.add(few.data(), same.data(), 0);
    EXPECT_EQ(s.indexBytes(), 1);
    s.add(alone.data(), same.data(), 0);
    EXPECT_EQ(s.indexBytes(), 4);
    s.add(few.data(), same.data(), 0);
    const std::vector<std::vector<uint32_t>> piles = pilesOf(s);
    for (int k = 0; k < p; ++k) {
        ASSERT_EQ(piles[0][static_cast<std::size_t>(k)], static_cast<uint32_t>(k % 3));
        ASSERT_EQ(piles[1][static_cast<std::size_t>(k)], static_cast<uint32_t>(k));
        ASSERT_EQ(piles[2][static_cast<std::size_t>(k)], static_cast<uint32_t>(k % 3));
    }
    // Every object alone in a pile of its own: still at most 8 bytes a value.
    EXPECT_LE(s.bytes(), static_cast<std::size_t>(p) * 3 * 8);
    // A few piles each: little more than a byte.
    PileSortings small(p);
    small.reserve(1);
    small.add(few.data(), same.data(), 0);
    EXPECT_LE(small.bytes(), static_cast<std::size_t>(p) + 64);
}

}  // namespace
