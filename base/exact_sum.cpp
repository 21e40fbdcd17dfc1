#include "base/exact_sum.h"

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

// The exponent of the unit of FixedPoint(largest, terms): every sum below
// 2^126 units (largest < 2^(ilogb + 1), terms <= 2^bits), and no unit below
// the least a double holds, as roundScaled needs.
int fixedExponent(double largest, std::uint64_t terms) {
    const int top = largest > 0 ? std::ilogb(largest) + 1 : 0;
    return std::max(-1074, top + bitsFor(terms) - 126);
}

int leadingZeros(UInt128 u) {
    const std::uint64_t hi = static_cast<std::uint64_t>(u >> 64), lo = static_cast<std::uint64_t>(u);
    return hi ? __builtin_clzll(hi) : 64 + __builtin_clzll(lo);
}

int highestBit(UInt128 u) {
    const uint64_t high = static_cast<uint64_t>(u >> 64);
    if (high != 0) return 127 - __builtin_clzll(high);
    return 63 - __builtin_clzll(static_cast<uint64_t>(u));
}

// u * 2^exponent, u > 0, rounded to 53 bits; sticky says that bits below u,
// all dropped, were not all zero.
double roundMagnitude(UInt128 u, int exponent, bool sticky) {
    const int top = highestBit(u);
    if (top < 53 && !sticky) return std::ldexp(static_cast<double>(static_cast<uint64_t>(u)), exponent);
    // Keep 53 bits; every result here is normal (u >= 2^53 and exponent >=
    // -1074, or sticky bits below a normal digit), so the rounding is the
    // only one.
    const int drop = top < 53 ? 0 : top - 52;
    UInt128 kept = u >> drop;
    const UInt128 rest = drop == 0 ? 0 : u & ((UInt128(1) << drop) - 1);
    const UInt128 half = drop == 0 ? 0 : UInt128(1) << (drop - 1);
    const bool above = rest > half || (rest == half && sticky);
    if (drop > 0 && (above || (rest == half && (kept & 1) != 0))) ++kept;
    return std::ldexp(static_cast<double>(static_cast<uint64_t>(kept)), exponent + drop);
}

}  // namespace

double roundScaled(Int128 value, int exponent) {
    if (value == 0) return 0.0;
    const bool negative = value < 0;
    const UInt128 u = negative ? UInt128(0) - static_cast<UInt128>(value) : static_cast<UInt128>(value);
    const double magnitude = roundMagnitude(u, exponent, false);
    return negative ? -magnitude : magnitude;
}

void SumRange::add(double value) {
    if (!std::isfinite(value)) {
        finite_m = false;
        return;
    }
    if (value == 0) return;
    const int low = lowestBit(value);
    lowest_m = any_m ? std::min(lowest_m, low) : low;
    largest_m = std::max(largest_m, std::fabs(value));
    any_m = true;
}

bool SumRange::doublesExact(std::uint64_t terms) const {
    return finite_m && (!any_m || std::ilogb(largest_m) + 1 + bitsFor(terms) <= DBL_MANT_DIG + lowest_m);
}

bool SumRange::fixedExact(std::uint64_t terms) const {
    return finite_m && (!any_m || lowest_m >= fixedExponent(largest_m, terms));
}

FixedPoint::FixedPoint(double largest, std::uint64_t terms)
    : exponent_m(fixedExponent(largest, terms)), unit_m(std::ldexp(1.0, exponent_m)) {}

FixedSum FixedPoint::of(double value) const {
    return static_cast<FixedSum>(std::nearbyint(std::ldexp(value, -exponent_m)));
}

double FixedPoint::quotient(FixedSum sum, std::uint64_t count) {
    if (sum == 0) return 0.0;
    const bool negative = sum < 0;
    UInt128 u = negative ? -static_cast<UInt128>(sum) : static_cast<UInt128>(sum);
    // The quotient to at least 62 bits, the remainder folded into its last
    // bit (rounding to odd): rounding that to 53 bits rounds the exact
    // quotient correctly.
    const int shift = std::max(0, leadingZeros(u) - 1);
    u <<= shift;
    UInt128 q = u;
    if (count != 1) {
        q = u / count;
        if (q * count != u) q |= 1;
    }
    // To 64 bits the same way, which the hardware converts correctly.
    const int drop = 64 - std::min(64, leadingZeros(q));
    std::uint64_t top = static_cast<std::uint64_t>(q >> drop);
    if (drop > 0 && (q & ((static_cast<UInt128>(1) << drop) - 1)) != 0) top |= 1;
    const double m = std::ldexp(static_cast<double>(top), drop - shift);
    return negative ? -m : m;
}

void ExactSum::add(double x) {
    if (!std::isfinite(x)) {
        special_m = hasSpecial_m ? special_m + x : x;
        hasSpecial_m = true;
        return;
    }
    if (x == 0.0) return;
    int e = 0;
    const double m = std::frexp(std::fabs(x), &e);
    // |x| = mantissa * 2^(e - 53), a bit position counted from 2^-1074.
    uint64_t mantissa = static_cast<uint64_t>(std::ldexp(m, 53));
    int position = e - 53 + 1074;
    if (position < 0) {
        // A subnormal: the bits shifted out are zeros.
        mantissa >>= -position;
        position = 0;
    }
    const UInt128 shifted = static_cast<UInt128>(mantissa) << (position % 32);
    const int first = position / 32;
    const int64_t sign = x < 0 ? -1 : 1;
    digits_m[static_cast<std::size_t>(first)] += sign * static_cast<int64_t>(shifted & 0xffffffffu);
    digits_m[static_cast<std::size_t>(first) + 1] += sign * static_cast<int64_t>((shifted >> 32) & 0xffffffffu);
    digits_m[static_cast<std::size_t>(first) + 2] += sign * static_cast<int64_t>(shifted >> 64);
    if (++terms_m == carryEvery_c) carry();
}

void ExactSum::add(const ExactSum& other) {
    if (other.hasSpecial_m) {
        special_m = hasSpecial_m ? special_m + other.special_m : other.special_m;
        hasSpecial_m = true;
    }
    ExactSum normal(other);
    normal.carry();
    carry();
    for (std::size_t k = 0; k < digits_m.size(); ++k) digits_m[k] += normal.digits_m[k];
    // Each digit now holds no more than two terms would have added.
    terms_m = 2;
}

int ExactSum::compare(const ExactSum& a, const ExactSum& b) {
    if (a.hasSpecial_m || b.hasSpecial_m) {
        const double x = a.value(), y = b.value();
        return x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;
    }
    ExactSum x(a), y(b);
    x.carry();
    y.carry();
    // Every digit but the top one is now in 0 ... 2^32 - 1 and the top one
    // carries the sign, so the digits compare from the top down.
    for (std::size_t k = x.digits_m.size(); k-- > 0;)
        if (x.digits_m[k] != y.digits_m[k]) return x.digits_m[k] < y.digits_m[k] ? -1 : 1;
    return 0;
}

void ExactSum::carry() {
    int64_t carried = 0;
    for (int64_t& digit : digits_m) {
        const int64_t d = digit + carried;
        digit = d & 0xffffffff;
        carried = (d - digit) / (int64_t(1) << 32);
    }
    // The sum of finite doubles times 2^31 stays below the top digit.
    digits_m.back() += carried * (int64_t(1) << 32);
    terms_m = 0;
}

double ExactSum::value() const {
    if (hasSpecial_m) return special_m;
    ExactSum normal(*this);
    normal.carry();
    // Now every digit but the top one is in 0 ... 2^32 - 1, and the sign of
    // the sum is the sign of the top one.
    const bool negative = normal.digits_m.back() < 0;
    if (negative) {
        // Two's complement across the digits: the magnitude.
        int64_t borrow = 0;
        for (int64_t& digit : normal.digits_m) {
            const int64_t d = -digit - borrow;
            digit = d & 0xffffffff;
            borrow = d < 0 ? (digit - d) / (int64_t(1) << 32) : 0;
        }
    }
    int top = digits_c - 1;
    while (top >= 0 && normal.digits_m[static_cast<std::size_t>(top)] == 0) --top;
    if (top < 0) return 0.0;
    // The top three digits (at most 96 bits) carry the 53 that are kept and
    // the rounding bit; below them only whether anything is left matters.
    const int low = top >= 2 ? top - 2 : 0;
    UInt128 u = 0;
    for (int k = top; k >= low; --k)
        u = (u << 32) | static_cast<uint64_t>(normal.digits_m[static_cast<std::size_t>(k)]);
    bool sticky = false;
    for (int k = 0; k < low; ++k) sticky = sticky || normal.digits_m[static_cast<std::size_t>(k)] != 0;
    const double magnitude = roundMagnitude(u, low * 32 - 1074, sticky);
    return negative ? -magnitude : magnitude;
}
