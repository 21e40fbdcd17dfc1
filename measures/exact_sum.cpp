#include "measures/exact_sum.h"

#include <cmath>

namespace {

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
