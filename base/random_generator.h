#ifndef KORUVEX_BASE_RANDOM_GENERATOR_H
#define KORUVEX_BASE_RANDOM_GENERATOR_H

#include <cmath>
#include <cstdint>

// splitmix64: a tiny generator whose output is the same everywhere, which no
// std:: distribution promises, so the random starts of a scaling (and the
// generated studies of the tests and benchmarks) are the same bits on every
// machine.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : state_m(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_m += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [-1, 1).
    double symmetric() { return static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0; }
    // Standard normal, by Box and Muller from two uniform draws.
    double normal() {
        const double u = 1 - uniform(), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    std::uint64_t state_m;
};

#endif
