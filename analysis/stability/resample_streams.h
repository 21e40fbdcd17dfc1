#ifndef KORUVEX_ANALYSIS_STABILITY_RESAMPLE_STREAMS_H
#define KORUVEX_ANALYSIS_STABILITY_RESAMPLE_STREAMS_H

#include <cstdint>
#include <vector>

#include "base/exact_sum.h"
#include "base/random_generator.h"

// The random draws of a stability analysis. Each resample and each subset
// has a stream of its own, made from the seed, what it is for and its
// index alone, so that any thread may draw it in any order and the
// results never depend on how many threads there are.
namespace stability {

// What a stream is for: the resamples of the people (their trees and
// maps) or the subsets of the sample-size curve.
enum class Purpose : std::uint64_t { resample = 1, subset = 2 };

inline Generator streamOf(std::uint64_t seed, Purpose purpose, std::uint64_t index) {
    // A splitmix step of the mixed triple, so that neighbouring indices
    // start far apart in the generator's sequence.
    Generator mix(seed ^ (static_cast<std::uint64_t>(purpose) * 0xd1b54a32d192ed03ull) ^
                  (index * 0x9e3779b97f4a7c15ull));
    return Generator(mix.next());
}

// Uniform in [0, n), without the bias of a remainder.
inline std::uint32_t below(Generator& g, std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<UInt128>(g.next()) * n) >> 64);
}

// How many times each of people is drawn when people are drawn with
// replacement.
inline std::vector<std::uint32_t> resampleWeights(std::uint64_t seed, std::uint64_t index, int people) {
    Generator g = streamOf(seed, Purpose::resample, index);
    std::vector<std::uint32_t> weight(static_cast<std::size_t>(people), 0);
    for (int k = 0; k < people; ++k) ++weight[below(g, static_cast<std::uint32_t>(people))];
    return weight;
}

}  // namespace stability

#endif
