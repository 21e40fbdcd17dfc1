#ifndef KORUVEX_BASE_EXACT_SUM_H
#define KORUVEX_BASE_EXACT_SUM_H

#include <array>
#include <cstdint>

// Sums of doubles taken exactly and rounded once, to the nearest double
// (ties to even): the result does not depend on the order of the terms, and
// equal sums are equal. Three ways, from the cheapest: plain doubles where
// SumRange shows that no sum can be inexact, a FixedPoint 128-bit integer
// where the terms span few enough bits, and ExactSum for any terms at all.

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
// A sum in the units of a FixedPoint.
typedef Int128 FixedSum;

// value * 2^exponent rounded to the nearest double, for exponent >= -1074;
// too large a value gives an infinity of its sign.
double roundScaled(Int128 value, int exponent);

// The magnitudes and the bits of some terms, which decide how their sums
// can be kept exactly.
class SumRange {
public:
    void add(double value);
    bool finite() const { return finite_m; }
    double largest() const { return largest_m; }
    // True when every sum of at most terms of the values, in any order, is
    // exact in double arithmetic: the values are whole numbers of the
    // lowest bit any of them has, and no sum can reach 2^53 of it (counts
    // of people, say).
    bool doublesExact(std::uint64_t terms) const;
    // True when every such sum is exact in FixedPoint(largest(), terms).
    bool fixedExact(std::uint64_t terms) const;

private:
    double largest_m = 0;
    int lowest_m = 0;
    bool any_m = false;
    bool finite_m = true;
};

// Sums held as a whole number of one unit, a power of two, in a 128-bit
// integer, so that adding is integer adding, exact and associative. The
// unit is chosen from the largest term and the most terms a sum may hold
// so that no sum overflows; a term with bits below the unit (one spanning
// more than about 100 bits beyond the largest sum, see SumRange::fixedExact)
// is rounded to the unit first, which still depends on the term alone.
class FixedPoint {
public:
    // For sums of at most terms terms of magnitude at most largest.
    FixedPoint(double largest, std::uint64_t terms);

    // The value in units, rounded to the nearest unit when it has bits
    // below it.
    FixedSum of(double value) const;
    // The power of two a sum counts.
    double unit() const { return unit_m; }
    // A sum rounded once to the nearest double.
    double value(FixedSum sum) const { return roundScaled(sum, exponent_m); }

    // sum / count, in units, rounded once to the nearest double.
    static double quotient(FixedSum sum, std::uint64_t count);

private:
    int exponent_m;
    double unit_m;
};

// Any number of terms of any magnitude, held as a fixed-point integer wide
// enough for the whole double range. Infinities and NaN are carried apart
// and win, as they would in a running sum; a NaN's payload is whichever the
// running sum of the non-finite terms gives.
class ExactSum {
public:
    void add(double x);
    // Adds every term of other.
    void add(const ExactSum& other);
    double value() const;

    // Exact comparisons of the sums, not of their rounded values; a sum
    // that holds an infinity or a NaN compares by its value().
    friend bool operator==(const ExactSum& a, const ExactSum& b) { return compare(a, b) == 0; }
    friend bool operator<(const ExactSum& a, const ExactSum& b) { return compare(a, b) < 0; }

private:
    // Digits of 32 bits from 2^-1074 up, each in a 64-bit word, so a word
    // takes 2^31 terms before it must hand its carry on.
    static const int digits_c = 68;
    static const int64_t carryEvery_c = int64_t(1) << 30;
    void carry();
    // -1, 0 or 1 as a is below, equal to or above b; 2 when unordered (a
    // NaN).
    static int compare(const ExactSum& a, const ExactSum& b);

    std::array<int64_t, digits_c> digits_m{};
    int64_t terms_m = 0;
    double special_m = 0.0;
    bool hasSpecial_m = false;
};

#endif
