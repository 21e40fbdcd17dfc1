#include "measures/scaled_sum.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A 256-bit magnitude in eight 32-bit digits, lowest first.
typedef std::array<uint64_t, 8> Wide;

// Extra bits below the sum's lowest, so that the quotient by n (< 2^31)
// keeps at least 65 bits and rounding it once is exact.
const int fraction_c = 96;

int highestBit(const Wide& w) {
    for (int k = 7; k >= 0; --k)
        if (w[static_cast<std::size_t>(k)] != 0) return k * 32 + 63 - __builtin_clzll(w[static_cast<std::size_t>(k)]);
    return -1;
}

// w >> shift as a 128-bit value (the caller keeps it below 2^125); true
// in sticky when a bit dropped was set.
UInt128 shiftDown(const Wide& w, int shift, bool& sticky) {
    UInt128 low = 0, high = 0;
    for (int k = 3; k >= 0; --k) {
        low = (low << 32) | w[static_cast<std::size_t>(k)];
        high = (high << 32) | w[static_cast<std::size_t>(k + 4)];
    }
    if (shift == 0) return low;
    if (shift < 128) {
        if ((low & ((UInt128(1) << shift) - 1)) != 0) sticky = true;
        return (low >> shift) | (high << (128 - shift));
    }
    if (low != 0) sticky = true;
    if (shift == 128) return high;
    if (shift >= 256) {
        if (high != 0) sticky = true;
        return 0;
    }
    if ((high & ((UInt128(1) << (shift - 128)) - 1)) != 0) sticky = true;
    return high >> (shift - 128);
}

}  // namespace

double scaleToAll(Int128 sum, int exponent, int32_t people, int32_t n) {
    if (sum == 0) return 0.0;
    const bool negative = sum < 0;
    UInt128 magnitude = negative ? UInt128(0) - static_cast<UInt128>(sum) : static_cast<UInt128>(sum);
    // magnitude * people * 2^fraction_c, digit by digit.
    Wide wide{};
    uint64_t carry = 0;
    for (int k = 0; k < 4; ++k) {
        const uint64_t product = static_cast<uint64_t>(magnitude & 0xffffffffu) * static_cast<uint64_t>(people) + carry;
        wide[static_cast<std::size_t>(k + fraction_c / 32)] = product & 0xffffffffu;
        carry = product >> 32;
        magnitude >>= 32;
    }
    wide[static_cast<std::size_t>(4 + fraction_c / 32)] = carry;
    // Divided by n from the top digit down.
    uint64_t remainder = 0;
    for (int k = 7; k >= 0; --k) {
        const uint64_t part = (remainder << 32) | wide[static_cast<std::size_t>(k)];
        wide[static_cast<std::size_t>(k)] = part / static_cast<uint64_t>(n);
        remainder = part % static_cast<uint64_t>(n);
    }
    bool sticky = remainder != 0;
    // At most 125 bits, the rest folded into a sticky lowest bit, which lies
    // far below the 53 bits kept.
    int shift = std::max(0, highestBit(wide) - 124);
    int scale = exponent - fraction_c;
    if (scale + shift < -1074) shift = -1074 - scale;
    UInt128 quotient = shiftDown(wide, shift, sticky);
    if (sticky) quotient |= 1;
    const double value = roundScaled(static_cast<Int128>(quotient), scale + shift);
    return negative ? -value : value;
}

double scaleToAll(double sum, int32_t people, int32_t n) {
    if (sum == 0.0 || !std::isfinite(sum)) return sum * people / n;
    int e = 0;
    const double fraction = std::frexp(sum, &e);
    const Int128 mantissa = static_cast<Int128>(static_cast<int64_t>(std::ldexp(fraction, 53)));
    return scaleToAll(mantissa, e - 53, people, n);
}
