#ifndef KORUVEX_SHELL_MEMORY_REFUSAL_H
#define KORUVEX_SHELL_MEMORY_REFUSAL_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "matrix/matrix.h"

// Operations too large for the memory koruvex may use (base/usable_memory.h)
// are refused before they start, by what their size says they need at the
// least; one that runs out of memory all the same is stopped. Each says so
// in one line that names it as typed ('name->word'), and the session goes on.

// The bytes a sum of p objects needs: its cells.
std::uint64_t sumNeeds(int objects);

// The bytes each analysis needs beyond the matrix m it reads, at the
// least: the largest tables of its work.
std::uint64_t heatMapNeeds(const Matrix& m);
std::uint64_t clusterNeeds(const Matrix& m);
std::uint64_t scaleNeeds(const Matrix& m);
std::uint64_t consensusNeeds(const Matrix& m);

// True when needed bytes fit in what koruvex may use; else prints
// "'name->word' needs about ..., more than the ... koruvex may use - nothing made".
bool fitsInMemory(std::FILE* out, const std::string& name, const char* word, std::uint64_t needed);

// Runs work (runWithinMemory()); when memory ran out prints
// "'name->word' stopped: it ran out of the memory koruvex may use" and is
// false.
bool refuseOutOfMemory(std::FILE* out, const std::string& name, const char* word, const std::function<void()>& work);

#endif
