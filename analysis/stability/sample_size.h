#ifndef KORUVEX_ANALYSIS_STABILITY_SAMPLE_SIZE_H
#define KORUVEX_ANALYSIS_STABILITY_SAMPLE_SIZE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/groups/study_similarity.h"
#include "analysis/stability/people_piles.h"
#include "matrix/sorting_table.h"

// How many people are enough. For n people, subsets of n drawn without
// replacement each give their similarities s, which are correlated
// (Pearson, over the pairs with a value in both) with the whole study's;
// Tullis and Wood ask for the smallest n whose mean correlation reaches
// 0.90 or 0.95. Beside it the Spearman-Brown projection from r, the mean
// correlation of two people's same-pile indicators (pairs of people
// without one, such as a person with one pile, left out): N people are as
// reliable as N r / (1 + (N - 1) r), and rho needs rho (1 - r) / (r (1 -
// rho)) people, rounded up.

struct SampleSizePoint {
    int people = 0;
    // Over the subsets whose correlation is defined (NaN when none is):
    // the mean and the 5th and 95th percentiles (linear between order
    // statistics, as R's default quantile and NumPy's).
    double mean = 0, low = 0, high = 0;
};

struct SampleSize {
    int subsets = 0;  // per n
    std::vector<SampleSizePoint> curve;
    // The smallest n of the curve whose mean reaches 0.90 and 0.95; 0 when
    // none does.
    int reaches90 = 0, reaches95 = 0;
    double pairCorrelation = 0;  // r; NaN when no pair of people has one
    double reliability = 0;      // of all N people
    // People needed for 0.90 and 0.95; 0 when no number is (r <= 0).
    long needed90 = 0, needed95 = 0;
};

// The n of the curve: every n from 2 to N - 1, or where there are more
// than most of them, most spread evenly over that range, both ends among
// them.
std::vector<int> curvePeople(int people, int most);

// Stops early, with Ctrl-C (the caller throws the result away).
SampleSize sampleSize(const SortingTable& sortings, const PeoplePiles& people, const StudySimilarity& whole,
                      std::uint64_t seed, int subsets, std::size_t threads);

// Spearman-Brown: the reliability of n people of mean correlation r, and
// the people reliability rho needs (0 when r <= 0).
double reliabilityOf(double r, int n);
long peopleNeeded(double r, double rho);

#endif
