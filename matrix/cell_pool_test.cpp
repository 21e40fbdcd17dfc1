/*
 * Tests of the pool that rows take their cells from. Most cases build a CellPool of their own, so
 * chunk counts and mapped bytes start at zero; the last goes through real rows and the shared
 * instance. They compare addresses, counts and stored values to pin down when a block is reused
 * and when a mapping goes back.
 */
#include "matrix/cell_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "matrix/row.h"

namespace {

// Builds each element in place, since allocate hands out uninitialised room.
void fill(RowElement* cells, int32_t count, double value) {
    for (int32_t i = 0; i < count; ++i) new (&cells[i]) RowElement(value + i);
}

bool holds(const RowElement* cells, int32_t count, double value) {
    for (int32_t i = 0; i < count; ++i)
        if (cells[i].value_m != value + i) return false;
    return true;
}

TEST(CellPoolTest, BlocksDoNotOverlapAndKeepTheirCells) {
    CellPool pool;
    std::vector<RowElement*> blocks;
    for (int i = 0; i < 100; ++i) {
        blocks.push_back(pool.allocate(300));
        // Block i holds i * 1000 to i * 1000 + 299, so no two blocks share a value and an overlap
        // would show.
        fill(blocks.back(), 300, i * 1000.0);
    }
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(holds(blocks[i], 300, i * 1000.0)) << "block " << i;
    for (RowElement* b : blocks) pool.release(b, 300);
}

TEST(CellPoolTest, ADroppedLastBlockIsReused) {
    CellPool pool;
    RowElement* kept = pool.allocate(10);
    RowElement* dropped = pool.allocate(40);
    pool.release(dropped, 40);
    EXPECT_EQ(pool.allocate(40), dropped);
    // An emptied chunk starts over at its beginning.
    pool.release(dropped, 40);
    pool.release(kept, 10);
    EXPECT_EQ(pool.allocate(10), kept);
    EXPECT_EQ(pool.chunkCount(), 1u);
}

TEST(CellPoolTest, ChunksGoBackWhenTheirBlocksAreReleased) {
    CellPool pool;
    // Enough blocks for several chunks, as a large Burton set needs.
    const int32_t count = 100000;  // 3.2 MB each
    // At 3.2 MB a block, 20 fit in a 64 MiB chunk, so the loop ends with the 61st, the first block
    // of the fourth chunk.
    std::vector<RowElement*> blocks;
    while (pool.chunkCount() < 4) blocks.push_back(pool.allocate(count));
    const std::size_t mapped = pool.mappedBytes();
    EXPECT_EQ(mapped, 4 * CellPool::chunkSize_c);
    RowElement* newest = pool.allocate(8);
    for (RowElement* b : blocks) pool.release(b, count);
    // Only the chunk being cut from stays.
    EXPECT_EQ(pool.chunkCount(), 1u);
    EXPECT_EQ(pool.mappedBytes(), CellPool::chunkSize_c);
    fill(newest, 8, 1);
    EXPECT_TRUE(holds(newest, 8, 1));
    pool.release(newest, 8);
}

TEST(CellPoolTest, HugeBlockHasAMappingOfItsOwn) {
    CellPool pool;
    RowElement* small = pool.allocate(5);
    // The cells alone fill 64 MiB, so with the header the mapping is rounded up to 66 MiB.
    const int32_t count = static_cast<int32_t>(CellPool::chunkSize_c / sizeof(RowElement));  // 64 MiB
    RowElement* huge = pool.allocate(count);
    EXPECT_EQ(pool.chunkCount(), 2u);
    new (&huge[0]) RowElement(1.5);
    new (&huge[count - 1]) RowElement(2.5);
    EXPECT_EQ(huge[0].value_m, 1.5);
    EXPECT_EQ(huge[count - 1].value_m, 2.5);
    pool.release(huge, count);
    EXPECT_EQ(pool.chunkCount(), 1u);
    // The chunk of small blocks stays where it was.
    RowElement* next = pool.allocate(5);
    // The huge mapping never became the current chunk, so this block is cut behind small.
    EXPECT_GT(next, small);
    EXPECT_EQ(pool.chunkCount(), 1u);
}

TEST(CellPoolTest, RowsOfManyBlocksGiveEveryBlockBack) {
    // The instance is shared by the whole program, so the test measures against what was already
    // mapped.
    const std::size_t before = CellPool::instance().mappedBytes();
    {
        std::vector<Row> rows(2000);
        for (Row& row : rows)
            for (int k = 0; k < 5000; ++k) row.addItem(k);  // grows block by block
        EXPECT_GT(CellPool::instance().mappedBytes(), before);
        EXPECT_EQ(rows.back().rowLength(), 5000);
        int k = 0;
        for (RowIterator it(rows.back()); it.more(); it.next(), ++k) EXPECT_EQ(it.current()->getValue(), k);
    }
    // 320 MB of cells: all but the chunk being cut from went back.
    EXPECT_LE(CellPool::instance().mappedBytes(), before + CellPool::chunkSize_c);
}

}  // namespace
