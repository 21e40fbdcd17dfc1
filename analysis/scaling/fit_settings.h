#ifndef KORUVEX_ANALYSIS_FIT_SETTINGS_H
#define KORUVEX_ANALYSIS_FIT_SETTINGS_H

#include <cstddef>
#include <cstdint>

// The settings of a scaling that more than one of its steps reads; each
// other setting lives beside its only user.
namespace scaling {

const int maxIterations_c = 1000;
// Up to this many pairs every start runs to the end; beyond it only the best
// of a short screen go on, and the figures beside the map stop sooner.
const std::size_t smallStudyPairs_c = 2000;
// The seed makes the random starts the same on every run and every machine.
const std::uint64_t seed_c = 0x6b6f72757665785full;

}  // namespace scaling

#endif
