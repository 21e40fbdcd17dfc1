#ifndef KORUVEX_MATRIX_CELL_POOL_H
#define KORUVEX_MATRIX_CELL_POOL_H

#include <cstddef>
#include <cstdint>

struct RowElement;

// Where the cells of rows live. A Burton set of a large study holds
// hundreds of millions of cells, and on a virtual machine every fresh page
// of memory costs far more than the cells written into it. So cells are cut
// from large regions (chunks) that are made resident several megabytes at a
// time, with huge pages where the system offers them, instead of coming
// from the general heap a few kilobytes at a time.
//
// Blocks are cut from the current chunk in order. A released block is
// reused only when it was the last one cut (a row that is built and dropped
// at once); a chunk goes back to the system when all its blocks have been
// released, so removing a set gives its memory back. Blocks too large for a
// chunk get a mapping of their own. Not thread-safe: the program has one
// thread.
class CellPool {
public:
    CellPool();
    CellPool(const CellPool&) = delete;
    CellPool& operator=(const CellPool&) = delete;
    // Unmaps every chunk, released or not.
    ~CellPool();

    // The pool of every row; never destroyed.
    static CellPool& instance();

    // Room for count elements (count >= 1), uninitialised. Out of memory is
    // handled as operator new handles it (the new handler).
    RowElement* allocate(int32_t count);
    // Gives back a block from allocate with the same count.
    void release(RowElement* cells, int32_t count);

    // Bytes mapped from the system, and the number of mappings.
    std::size_t mappedBytes() const { return mappedBytes_m; }
    std::size_t chunkCount() const { return chunkCount_m; }

    static constexpr std::size_t chunkSize_c = std::size_t(64) << 20;

private:
    struct Chunk;

    Chunk* mapChunk(std::size_t size);
    void unmapChunk(Chunk* chunk);
    void makeResident(Chunk* chunk, std::size_t upTo);
    static Chunk* chunkOf(const void* cells);

    Chunk* current_m;
    Chunk* chunks_m;  // every mapping, linked
    std::size_t mappedBytes_m;
    std::size_t chunkCount_m;
    bool populate_m;  // false once the system has refused to populate
};

#endif
