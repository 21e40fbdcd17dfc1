#include "matrix/cell_pool.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "matrix/address_sanitizer.h"
#include "matrix/row.h"

#ifdef KORUVEX_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace {

// Header at the start of every mapping; blocks follow it.
const std::size_t headerSize_c = 64;
// Made resident this far ahead of the blocks cut: large enough for the
// system to fill it with huge pages in one call. A small study stays
// within the first chunk, which starts with a smaller step.
const std::size_t residentStep_c = std::size_t(8) << 20;
const std::size_t firstResidentStep_c = std::size_t(2) << 20;
// Larger blocks get a mapping of their own.
const std::size_t largestChunkBlock_c = CellPool::chunkSize_c / 4;
const std::size_t pageRound_c = std::size_t(2) << 20;
#ifdef KORUVEX_ASAN
// A poisoned gap behind every block, so that running off a row's end is
// caught.
const std::size_t redZone_c = sizeof(RowElement);
#else
const std::size_t redZone_c = 0;
#endif

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Calls the new handler until it makes room, as operator new does; without
// one, fails as operator new fails.
void outOfMemory() {
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
}

}  // namespace

struct CellPool::Chunk {
    std::size_t size;       // bytes mapped, header included
    std::size_t used;       // bytes cut, header included
    std::size_t resident;   // bytes made resident, header included
    std::size_t live;       // bytes cut and not yet released
    Chunk* next;
    Chunk* prior;

    char* base() { return reinterpret_cast<char*>(this); }
};

CellPool::CellPool()
    : current_m(nullptr), chunks_m(nullptr), mappedBytes_m(0), chunkCount_m(0), populate_m(true) {}

CellPool::~CellPool() {
    while (chunks_m) unmapChunk(chunks_m);
}

CellPool& CellPool::instance() {
    static CellPool* pool = new CellPool;
    return *pool;
}

CellPool::Chunk* CellPool::chunkOf(const void* cells) {
    // Every mapping starts on a multiple of chunkSize_c and no block starts
    // beyond its first chunkSize_c bytes.
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(cells) & ~(chunkSize_c - 1));
}

CellPool::Chunk* CellPool::mapChunk(std::size_t size) {
    // Over-map, then trim to an aligned start.
    const std::size_t span = size + chunkSize_c;
    void* raw = MAP_FAILED;
    while ((raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                       0)) == MAP_FAILED)
        outOfMemory();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + chunkSize_c - 1) & ~(chunkSize_c - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::size_t tail = start + span - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    char* base = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(base, size, MADV_HUGEPAGE);
#endif
    POISON(base + headerSize_c, size - headerSize_c);
    Chunk* chunk = new (base) Chunk{size, headerSize_c, 0, 0, chunks_m, nullptr};
    if (chunks_m) chunks_m->prior = chunk;
    chunks_m = chunk;
    mappedBytes_m += size;
    ++chunkCount_m;
    return chunk;
}

void CellPool::unmapChunk(Chunk* chunk) {
    if (chunk->prior) chunk->prior->next = chunk->next;
    else chunks_m = chunk->next;
    if (chunk->next) chunk->next->prior = chunk->prior;
    if (chunk == current_m) current_m = nullptr;
    mappedBytes_m -= chunk->size;
    --chunkCount_m;
    UNPOISON(chunk->base(), chunk->size);
    munmap(chunk->base(), chunk->size);
}

void CellPool::makeResident(Chunk* chunk, std::size_t upTo) {
    if (!populate_m || upTo <= chunk->resident) return;
    const bool small = chunkCount_m == 1 && chunk->resident < 4 * residentStep_c;
    std::size_t end = roundUp(upTo, small ? firstResidentStep_c : residentStep_c);
    if (end > chunk->size) end = chunk->size;
    while (madvise(chunk->base() + chunk->resident, end - chunk->resident, MADV_POPULATE_WRITE) != 0) {
        if (errno == ENOMEM) {
            outOfMemory();
            continue;
        }
        // An older system: pages are made resident as they are touched.
        populate_m = false;
        return;
    }
    chunk->resident = end;
}

RowElement* CellPool::allocate(int32_t count) {
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(RowElement) + redZone_c;
    Chunk* chunk = nullptr;
    if (bytes > largestChunkBlock_c) {
        chunk = mapChunk(roundUp(headerSize_c + bytes, pageRound_c));
    } else {
        if (!current_m || current_m->size - current_m->used < bytes) {
            // The old chunk stays until its last block is released.
            Chunk* old = current_m;
            current_m = mapChunk(chunkSize_c);
            if (old && old->live == 0) unmapChunk(old);
        }
        chunk = current_m;
    }
    char* cells = chunk->base() + chunk->used;
    chunk->used += bytes;
    chunk->live += bytes;
    makeResident(chunk, chunk->used);
    UNPOISON(cells, bytes - redZone_c);
    return reinterpret_cast<RowElement*>(cells);
}

void CellPool::release(RowElement* cells, int32_t count) {
    if (!cells) return;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(RowElement) + redZone_c;
    Chunk* chunk = chunkOf(cells);
    char* start = reinterpret_cast<char*>(cells);
    POISON(start, bytes);
    chunk->live -= bytes;
    if (chunk == current_m) {
        // The last block cut can be cut again; an empty chunk starts over,
        // keeping its resident pages.
        if (start + bytes == chunk->base() + chunk->used) chunk->used -= bytes;
        if (chunk->live == 0) chunk->used = headerSize_c;
        return;
    }
    if (chunk->live == 0) unmapChunk(chunk);
}
