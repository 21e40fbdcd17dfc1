#include "analysis/stability/subset_correlation.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "base/exact_sum.h"
#include "base/thread_pool.h"

double subsetCorrelation(const PeoplePiles& people, const StudySimilarity& whole, const std::vector<int>& subset) {
    std::vector<std::uint32_t> weight(static_cast<std::size_t>(people.people()), 0), together, sorted;
    for (int person : subset) weight[static_cast<std::size_t>(person)] = 1;
    const StudySimilarity own = people.similarityOf(weight, {}, together, sorted);
    const int p = people.objects();
    // Two passes, the second over centred values.
    double n = 0, sx = 0, sy = 0;
    for (int a = 1; a < p; ++a)
        for (int b = 0; b < a; ++b) {
            const double x = own.at(a, b), y = whole.at(a, b);
            if (std::isnan(x) || std::isnan(y)) continue;
            ++n;
            sx += x;
            sy += y;
        }
    if (n < 2) return std::numeric_limits<double>::quiet_NaN();
    const double mx = sx / n, my = sy / n;
    double xx = 0, yy = 0, xy = 0;
    for (int a = 1; a < p; ++a)
        for (int b = 0; b < a; ++b) {
            const double x = own.at(a, b), y = whole.at(a, b);
            if (std::isnan(x) || std::isnan(y)) continue;
            xx += (x - mx) * (x - mx);
            yy += (y - my) * (y - my);
            xy += (x - mx) * (y - my);
        }
    if (!(xx > 0 && yy > 0)) return std::numeric_limits<double>::quiet_NaN();
    return xy / std::sqrt(xx * yy);
}

PairsTogether::PairsTogether(const std::vector<Partition>& people, int objects, std::size_t threads)
    : people_m(static_cast<int>(people.size())),
      pairs_m(static_cast<std::int64_t>(objects) * (objects - 1) / 2),
      both_m(people.size() * people.size(), 0),
      row_m(people.size(), 0) {
    const std::size_t n = people.size();
    eachWithWorkspace<AgreementCounter>(n, threads, [&](std::size_t j, AgreementCounter& counter) {
        both_m[j * n + j] = pairsTogether(people[j]);
        for (std::size_t k = 0; k < j; ++k) both_m[j * n + k] = counter.bothTogether(people[j], people[k]);
    });
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = 0; k < j; ++k) both_m[k * n + j] = both_m[j * n + k];
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t k = 0; k < n; ++k) row_m[j] += both_m[j * n + k];
        sum_m += both_m[j * n + j];
        squares_m += row_m[j];
    }
}

double PairsTogether::correlationOf(const std::vector<int>& subset) const {
    const std::size_t n = static_cast<std::size_t>(people_m);
    std::int64_t sum = 0, squares = 0, cross = 0;
    for (int j : subset) {
        const std::size_t uj = static_cast<std::size_t>(j);
        sum += both_m[uj * n + uj];
        cross += row_m[uj];
        for (int k : subset) squares += both_m[uj * n + static_cast<std::size_t>(k)];
    }
    const Int128 pairs = pairs_m;
    const Int128 numerator = pairs * cross - static_cast<Int128>(sum) * sum_m;
    const Int128 xx = pairs * squares - static_cast<Int128>(sum) * sum;
    const Int128 yy = pairs * squares_m - static_cast<Int128>(sum_m) * sum_m;
    if (xx <= 0 || yy <= 0) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(numerator) / std::sqrt(static_cast<double>(xx) * static_cast<double>(yy));
}
