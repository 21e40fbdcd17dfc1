#ifndef KORUVEX_MEASURES_EXACT_SUM_H
#define KORUVEX_MEASURES_EXACT_SUM_H

#include <array>
#include <cstdint>

// Sums of doubles taken exactly and rounded once, to the nearest double
// (ties to even): the result does not depend on the order of the terms.

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// value * 2^exponent rounded to the nearest double, for exponent >= -1074;
// too large a value gives an infinity of its sign.
double roundScaled(Int128 value, int exponent);

// Any number of finite terms of any magnitude, held as a fixed-point
// integer wide enough for the whole double range. Infinities and NaN are
// carried apart and win, as they would in a running sum; a NaN's payload is
// whichever the running sum of the non-finite terms gives.
class ExactSum {
public:
    void add(double x);
    double value() const;

private:
    // Digits of 32 bits from 2^-1074 up, each in a 64-bit word, so a word
    // takes 2^31 terms before it must hand its carry on.
    static const int digits_c = 68;
    static const int64_t carryEvery_c = int64_t(1) << 30;
    void carry();

    std::array<int64_t, digits_c> digits_m{};
    int64_t terms_m = 0;
    double special_m = 0.0;
    bool hasSpecial_m = false;
};

#endif
