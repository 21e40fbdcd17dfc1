#include "analysis/maths/fixed_point_sum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The number of bits of terms - 1: 2^bits >= terms.
int bitsFor(std::uint64_t terms) {
    int bits = 0;
    while (bits < 64 && (std::uint64_t(1) << bits) < terms) ++bits;
    return bits;
}

// The exponent of the lowest set bit of a nonzero finite value, from its
// bits: the mantissa's trailing zeros above the exponent of its last bit.
int lowestBit(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased != 0) mantissa |= std::uint64_t(1) << 52;
    return std::max(biased, 1) - 1075 + __builtin_ctzll(mantissa);
}

int leadingZeros(unsigned __int128 u) {
    const std::uint64_t hi = static_cast<std::uint64_t>(u >> 64), lo = static_cast<std::uint64_t>(u);
    return hi ? __builtin_clzll(hi) : 64 + __builtin_clzll(lo);
}

}  // namespace

FixedPoint::FixedPoint(double largest, std::uint64_t terms) {
    // Every sum below 2^126 units: largest < 2^(ilogb + 1), terms <= 2^bits.
    const int top = largest > 0 ? std::ilogb(largest) + 1 : 0;
    exponent_m = top + bitsFor(terms) - 126;
    unit_m = std::ldexp(1.0, exponent_m);
}

FixedSum FixedPoint::of(double value) const {
    return static_cast<FixedSum>(std::nearbyint(std::ldexp(value, -exponent_m)));
}

double FixedPoint::quotient(FixedSum sum, std::uint64_t count) {
    if (sum == 0) return 0.0;
    const bool negative = sum < 0;
    unsigned __int128 u = negative ? -static_cast<unsigned __int128>(sum) : static_cast<unsigned __int128>(sum);
    // The quotient to at least 62 bits, the remainder folded into its last
    // bit (rounding to odd): rounding that to 53 bits rounds the exact
    // quotient correctly.
    const int shift = std::max(0, leadingZeros(u) - 1);
    u <<= shift;
    unsigned __int128 q = u;
    if (count != 1) {
        q = u / count;
        if (q * count != u) q |= 1;
    }
    // To 64 bits the same way, which the hardware converts correctly.
    const int drop = 64 - std::min(64, leadingZeros(q));
    std::uint64_t top = static_cast<std::uint64_t>(q >> drop);
    if (drop > 0 && (q & ((static_cast<unsigned __int128>(1) << drop) - 1)) != 0) top |= 1;
    const double m = std::ldexp(static_cast<double>(top), drop - shift);
    return negative ? -m : m;
}

void SumRange::add(double value) {
    if (value == 0) return;
    const int low = lowestBit(value);
    lowest_m = any_m ? std::min(lowest_m, low) : low;
    largest_m = std::max(largest_m, std::fabs(value));
    any_m = true;
}

bool SumRange::doublesExact(std::uint64_t terms) const {
    return !any_m || std::ilogb(largest_m) + 1 + bitsFor(terms) <= DBL_MANT_DIG + lowest_m;
}
