#ifndef KORUVEX_ANALYSIS_FIXED_POINT_SUM_H
#define KORUVEX_ANALYSIS_FIXED_POINT_SUM_H

#include <cstdint>

// Sums of many doubles that come out the same whatever the order of their
// terms: each term is held as a whole number of one unit, a power of two,
// in a 128-bit integer, so that adding is integer adding, exact and
// associative. The unit is chosen from the largest term and the most terms
// a sum may hold so that no sum overflows; a term with bits below the unit
// (one spanning more than about 100 bits beyond the largest sum, for sums
// of millions of terms) is rounded to the unit first, which still depends
// on the term alone.

__extension__ typedef __int128 FixedSum;

class FixedPoint {
public:
    // For sums of at most terms terms of magnitude at most largest.
    FixedPoint(double largest, std::uint64_t terms);

    // The value in units, rounded to the nearest unit when it has bits
    // below it.
    FixedSum of(double value) const;
    // The power of two a sum counts.
    double unit() const { return unit_m; }

    // sum / count, in units, rounded once to the nearest double.
    static double quotient(FixedSum sum, std::uint64_t count);

private:
    int exponent_m;
    double unit_m;
};

// The magnitudes and the bits of some values, which decide how their sums
// can be kept exactly.
class SumRange {
public:
    void add(double value);
    double largest() const { return largest_m; }
    // True when every sum of at most terms of the values, in any order, is
    // exact in double arithmetic: the values are whole numbers of the
    // lowest bit any of them has, and no sum can reach 2^53 of it (counts
    // of people, say).
    bool doublesExact(std::uint64_t terms) const;

private:
    double largest_m = 0;
    int lowest_m = 0;
    bool any_m = false;
};

#endif
