#ifndef KORUVEX_BASE_HUGE_PAGES_H
#define KORUVEX_BASE_HUGE_PAGES_H

#include <cstddef>
#include <vector>

// Asks the system to back the pages of [start, start + bytes) not yet
// touched with huge pages where it can: a square matrix walked down its
// columns (as the agglomerative methods do) then takes far fewer
// translation misses, and its first touch far fewer page faults. Only
// advice: where the system has none, nothing changes.
void adviseHugePages(void* start, std::size_t bytes);

// The room for count values of a large vector taken before any is written,
// with that advice, so that the values written next land on huge pages.
template <typename T>
void reserveOnHugePages(std::vector<T>& values, std::size_t count) {
    values.reserve(count);
    if (values.empty()) adviseHugePages(values.data(), values.capacity() * sizeof(T));
}

#endif
