#include "analysis/stability/sample_size.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <optional>

#include "analysis/consensus/partition_agreement.h"
#include "analysis/stability/resample_streams.h"
#include "analysis/stability/subset_correlation.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "base/thread_pool.h"

namespace {

const double noValue_c = std::numeric_limits<double>::quiet_NaN();

// The q-th quantile of sorted values, linear between order statistics.
double quantileOf(const std::vector<double>& sorted, double q) {
    const double h = (static_cast<double>(sorted.size()) - 1) * q;
    const std::size_t lo = static_cast<std::size_t>(std::floor(h));
    if (lo + 1 >= sorted.size()) return sorted.back();
    return sorted[lo] + (h - static_cast<double>(lo)) * (sorted[lo + 1] - sorted[lo]);
}

SampleSizePoint summaryOf(int people, std::vector<double> r) {
    r.erase(std::remove_if(r.begin(), r.end(), [](double v) { return std::isnan(v); }), r.end());
    SampleSizePoint point;
    point.people = people;
    if (r.empty()) {
        point.mean = point.low = point.high = noValue_c;
        return point;
    }
    std::sort(r.begin(), r.end());
    point.mean = std::accumulate(r.begin(), r.end(), 0.0) / static_cast<double>(r.size());
    point.low = quantileOf(r, 0.05);
    point.high = quantileOf(r, 0.95);
    return point;
}

// n of the people, drawn without replacement (the first n of a shuffle).
std::vector<int> subsetOf(Generator& g, int people, int n) {
    std::vector<int> all(static_cast<std::size_t>(people));
    std::iota(all.begin(), all.end(), 0);
    for (int k = 0; k < n; ++k)
        std::swap(all[static_cast<std::size_t>(k)],
                  all[k + stability::below(g, static_cast<std::uint32_t>(people - k))]);
    all.resize(static_cast<std::size_t>(n));
    return all;
}

// The mean correlation of two people's same-pile indicators, over the
// pairs of people that have one.
double meanPairCorrelation(const std::vector<Partition>& partitions, const PairsTogether* together,
                           std::int64_t pairs) {
    double sum = 0;
    long count = 0;
    AgreementCounter counter;
    for (std::size_t j = 0; j < partitions.size(); ++j)
        for (std::size_t k = 0; k < j; ++k) {
            double r = 0;
            if (together) {
                const int uj = static_cast<int>(j), uk = static_cast<int>(k);
                r = indicatorCorrelation(
                    {pairs, together->both(uj, uj), together->both(uk, uk), together->both(uj, uk)});
            } else {
                r = counter.compare(partitions[j], partitions[k]).correlation;
            }
            if (std::isnan(r)) continue;
            sum += r;
            ++count;
        }
    return count ? sum / static_cast<double>(count) : noValue_c;
}

}  // namespace

std::vector<int> curvePeople(int people, int most) {
    std::vector<int> ns;
    const int last = people - 1;
    if (last < 2) return ns;
    if (last - 1 <= most) {
        for (int n = 2; n <= last; ++n) ns.push_back(n);
        return ns;
    }
    for (int j = 0; j < most; ++j) {
        const int n = 2 + static_cast<int>(std::lround(static_cast<double>(last - 2) * j / (most - 1)));
        if (ns.empty() || n != ns.back()) ns.push_back(n);
    }
    return ns;
}

double reliabilityOf(double r, int n) { return n * r / (1 + (n - 1) * r); }

long peopleNeeded(double r, double rho) {
    if (!(r > 0)) return 0;
    const double people = rho * (1 - r) / (r * (1 - rho));
    // A hair below a whole number is that number, not the next.
    return static_cast<long>(std::ceil(people * (1 - 1e-12)));
}

SampleSize sampleSize(const SortingTable& sortings, const PeoplePiles& people, const StudySimilarity& whole,
                      std::uint64_t seed, int subsets, std::size_t threads) {
    SampleSize result;
    result.subsets = subsets;
    const int n = sortings.people;
    std::vector<Partition> partitions;
    std::vector<double> row(static_cast<std::size_t>(sortings.objects));
    for (int j = 0; j < n; ++j) {
        for (int o = 0; o < sortings.objects; ++o) row[static_cast<std::size_t>(o)] = sortings.at(j, o);
        partitions.push_back(partitionOf(row));
    }
    std::optional<PairsTogether> together;
    if (people.complete()) together.emplace(partitions, sortings.objects, threads);
    const std::int64_t pairs = static_cast<std::int64_t>(sortings.objects) * (sortings.objects - 1) / 2;
    result.pairCorrelation = meanPairCorrelation(partitions, together ? &*together : nullptr, pairs);
    result.reliability = reliabilityOf(result.pairCorrelation, n);
    result.needed90 = peopleNeeded(result.pairCorrelation, 0.90);
    result.needed95 = peopleNeeded(result.pairCorrelation, 0.95);

    const std::vector<int> ns = curvePeople(n, 40);
    const std::size_t per = static_cast<std::size_t>(subsets);
    std::vector<double> r(ns.size() * per, noValue_c);
    Progress progress("Stability: subsets of people", r.size());
    eachOnThreads(r.size(), threads, [&](std::size_t task) {
        if (interrupted()) return;
        Generator g = stability::streamOf(seed, stability::Purpose::subset, task);
        const std::vector<int> subset = subsetOf(g, n, ns[task / per]);
        r[task] = together ? together->correlationOf(subset) : subsetCorrelation(people, whole, subset);
        progress.step();
    });
    if (interrupted()) return result;
    for (std::size_t k = 0; k < ns.size(); ++k) {
        result.curve.push_back(summaryOf(ns[k], std::vector<double>(r.begin() + k * per, r.begin() + (k + 1) * per)));
        const double mean = result.curve.back().mean;
        if (result.reaches90 == 0 && mean >= 0.90) result.reaches90 = ns[k];
        if (result.reaches95 == 0 && mean >= 0.95) result.reaches95 = ns[k];
    }
    return result;
}
