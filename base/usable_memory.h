#ifndef KORUVEX_BASE_USABLE_MEMORY_H
#define KORUVEX_BASE_USABLE_MEMORY_H

#include <cstdint>

// How many more bytes this process may take now: the least of
// - its address-space limit (RLIMIT_AS) less the address space it holds,
// - its data limit (RLIMIT_DATA) less its data and stack,
// - for its control group and each one above it (cgroup v2), memory.max
//   less memory.current,
// - the physical memory the system has available (MemAvailable), without
//   swap: work that must swap to fit would not end in any useful time.
// UINT64_MAX when none of them can be read.
std::uint64_t usableMemory();

#endif
