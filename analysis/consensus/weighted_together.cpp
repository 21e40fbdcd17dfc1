#include "analysis/consensus/weighted_together.h"

#include <algorithm>
#include <cmath>

namespace {

// Centres lie this far apart, as a share of 1 / reach: a search recentred
// on the nearest reads its series at most half of it out.
const double step_c = 0.1;
// A ladder never grows past this many centres.
const std::size_t maxCentres_c = 4096;

}  // namespace

WeightedTogether::WeightedTogether(const std::vector<Partition>& people, const std::vector<double>& r,
                                   const std::vector<double>& h, double pairs, std::size_t terms, std::size_t made)
    : people_m(&people),
      r_m(r),
      h_m(h),
      terms_m(terms),
      p_m(people.empty() ? 0 : people[0].group.size()),
      left_m(std::max<std::size_t>(made, 1)) {
    for (double x = 0; x <= pairs && ladder_m.size() < maxCentres_c; x += step_c / reachAt(x)) ladder_m.push_back(x);
    made_m.resize(ladder_m.size());
    once_m.reset(new std::once_flag[ladder_m.size()]);
    chosen_m.assign(ladder_m.size(), 0);
}

double WeightedTogether::reachAt(double x) const {
    double reach = 0;
    for (std::size_t s = 0; s < r_m.size(); ++s) reach = std::max(reach, std::fabs(r_m[s]) / (x * r_m[s] + h_m[s]));
    return reach;
}

const WeightedTogether::Centre& WeightedTogether::nearest(double x) {
    std::size_t k = static_cast<std::size_t>(std::lower_bound(ladder_m.begin(), ladder_m.end(), x) - ladder_m.begin());
    if (k == ladder_m.size() || (k > 0 && x - ladder_m[k - 1] < ladder_m[k] - x)) --k;
    {
        std::lock_guard<std::mutex> lock(mutex_m);
        if (!chosen_m[k] && left_m > 0) {
            chosen_m[k] = 1;
            --left_m;
        }
        // Else the nearest chosen: there is one, since the first call chose.
        for (std::size_t d = 1; !chosen_m[k]; ++d) {
            if (k >= d && chosen_m[k - d])
                k -= d;
            else if (k + d < ladder_m.size() && chosen_m[k + d])
                k += d;
        }
    }
    std::call_once(once_m[k], [&] {
        made_m[k].reset(new Centre);
        made_m[k]->x = ladder_m[k];
        make(*made_m[k]);
    });
    return *made_m[k];
}

void WeightedTogether::make(Centre& centre) const {
    const std::size_t plane = p_m * p_m;
    centre.cells.assign(plane * terms_m, 0.0);
    centre.reach = 0;
    std::vector<std::vector<std::size_t>> piles;
    std::vector<double> c(terms_m);
    for (std::size_t s = 0; s < people_m->size(); ++s) {
        const Partition& person = (*people_m)[s];
        const double w = 1 / (centre.x * r_m[s] + h_m[s]);
        centre.reach = std::max(centre.reach, std::fabs(r_m[s]) * w);
        double term = w;
        for (std::size_t t = 0; t < terms_m; ++t) {
            c[t] = term;
            term *= r_m[s] * w;
        }
        piles.assign(static_cast<std::size_t>(person.groups), {});
        for (std::size_t o = 0; o < p_m; ++o)
            if (person.group[o] != unsortedGroup_c) piles[static_cast<std::size_t>(person.group[o])].push_back(o);
        for (const std::vector<std::size_t>& pile : piles)
            for (std::size_t a : pile)
                for (std::size_t t = 0; t < terms_m; ++t) {
                    double* row = centre.cells.data() + t * plane + a * p_m;
                    for (std::size_t b : pile) row[b] += c[t];
                }
    }
    // An object with itself is no pair.
    for (std::size_t t = 0; t < terms_m; ++t)
        for (std::size_t a = 0; a < p_m; ++a) centre.cells[t * plane + a * p_m + a] = 0;
}
