#ifndef KORUVEX_ANALYSIS_CONSENSUS_WEIGHTED_TOGETHER_H
#define KORUVEX_ANALYSIS_CONSENSUS_WEIGHTED_TOGETHER_H

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/consensus/partition_agreement.h"

// The pairs each person put together, weighted by the terms of the series
// of that person's weight 1 / (x r + h) around a centre x0 of the
// candidate's pairs together: for each pair of objects, the sum over the
// people who put both in one pile of r^t w0^(t+1). The centres are a fixed
// ladder from 0 up, one step a tenth of the series' reach apart, so that
// every search of one set of sortings shares them: a search's sums by group
// are then a sum over these rows, and a move's change of them one row.
class WeightedTogether {
public:
    struct Centre {
        double x = 0;      // the candidate's pairs together at the centre
        double reach = 0;  // the largest |r| w0: how fast the series fall off
        // Term t, objects a and b: t * p * p + a * p + b; 0 where a == b.
        std::vector<double> cells;
    };

    // r, h: each person's as the transfer search takes them; pairs: of
    // the objects; at most made centres are ever made.
    WeightedTogether(const std::vector<Partition>& people, const std::vector<double>& r, const std::vector<double>& h,
                     double pairs, std::size_t terms, std::size_t made);

    std::size_t terms() const { return terms_m; }
    // How many centres the ladder holds.
    std::size_t centres() const { return ladder_m.size(); }
    // The centre nearest x, made when first asked for, or once as many are
    // made as allowed, the nearest of those; it lives as long as this
    // object. Safe to call from several threads.
    const Centre& nearest(double x);

private:
    double reachAt(double x) const;
    void make(Centre& centre) const;

    const std::vector<Partition>* people_m;
    std::vector<double> r_m, h_m;
    std::size_t terms_m, p_m;
    std::vector<double> ladder_m;
    std::vector<std::unique_ptr<Centre>> made_m;
    std::unique_ptr<std::once_flag[]> once_m;
    std::mutex mutex_m;          // guards chosen_m and left_m
    std::vector<char> chosen_m;  // centres made or being made
    std::size_t left_m;          // how many more may be
};

#endif
