#ifndef KORUVEX_MEASURES_SCALED_SUM_H
#define KORUVEX_MEASURES_SCALED_SUM_H

#include <cstdint>

#include "base/exact_sum.h"

// A sum over the n of N people who have a value, scaled to all N: the exact
// value sum * 2^exponent * N / n, rounded once to the nearest double (ties
// to even). 0 < n <= N; sum is exact, as the sums of pile_sum.cpp are.
double scaleToAll(Int128 sum, int exponent, int32_t people, int32_t n);

// The same for a sum held exactly in a double.
double scaleToAll(double sum, int32_t people, int32_t n);

#endif
