#include "analysis/consensus/partition_agreement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

Partition partitionOf(const std::vector<double>& values) {
    Partition partition;
    partition.group.resize(values.size());
    std::map<double, int> groupOf;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (std::isnan(values[k])) {
            partition.group[k] = unsortedGroup_c;
            continue;
        }
        auto found = groupOf.emplace(values[k], partition.groups);
        if (found.second) ++partition.groups;
        partition.group[k] = found.first->second;
    }
    return partition;
}

std::int64_t pairsTogether(const Partition& partition) {
    std::vector<std::int64_t> size(static_cast<std::size_t>(partition.groups), 0);
    std::int64_t together = 0;
    for (int g : partition.group)
        if (g != unsortedGroup_c) together += size[static_cast<std::size_t>(g)]++;
    return together;
}

int objectsSorted(const Partition& partition) {
    return static_cast<int>(partition.group.size()) -
           static_cast<int>(std::count(partition.group.begin(), partition.group.end(), unsortedGroup_c));
}

double adjustedRandIndex(const PairCounts& c) {
    // The pair confusion counts; long double keeps the products exact well
    // past the sizes of real studies.
    const long double bothTogether = c.both, onlyFirst = c.first - c.both, onlySecond = c.second - c.both;
    const long double bothApart = c.pairs - c.first - c.second + c.both;
    if (onlyFirst == 0 && onlySecond == 0) return 1.0;
    const long double numerator = 2 * (bothTogether * bothApart - onlyFirst * onlySecond);
    const long double denominator =
        (bothTogether + onlyFirst) * (onlyFirst + bothApart) + (bothTogether + onlySecond) * (onlySecond + bothApart);
    return static_cast<double>(numerator / denominator);
}

double indicatorCorrelation(const PairCounts& c) {
    const long double m = c.pairs, a = c.first, b = c.second;
    const long double spread = a * (m - a) * b * (m - b);
    if (!(spread > 0)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>((m * c.both - a * b) / std::sqrt(spread));
}

std::int64_t AgreementCounter::bothTogether(const Partition& a, const Partition& b) {
    const std::size_t cells = static_cast<std::size_t>(a.groups) * static_cast<std::size_t>(b.groups);
    if (table_m.size() < cells) table_m.assign(cells, 0);
    const std::size_t p = a.group.size();
    std::int64_t both = 0;
    // Each object adds the objects already in its cell of the table, then
    // the table is emptied the same way, so its size never costs time.
    const std::size_t columns = static_cast<std::size_t>(b.groups);
    for (std::size_t k = 0; k < p; ++k)
        if (a.group[k] != unsortedGroup_c && b.group[k] != unsortedGroup_c)
            both += table_m[static_cast<std::size_t>(a.group[k]) * columns + static_cast<std::size_t>(b.group[k])]++;
    for (std::size_t k = 0; k < p; ++k)
        if (a.group[k] != unsortedGroup_c && b.group[k] != unsortedGroup_c)
            table_m[static_cast<std::size_t>(a.group[k]) * columns + static_cast<std::size_t>(b.group[k])] = 0;
    return both;
}

PairCounts AgreementCounter::count(const Partition& a, const Partition& b) {
    PairCounts counts;
    counts.both = bothTogether(a, b);
    if (rows_m.size() < static_cast<std::size_t>(a.groups)) rows_m.assign(static_cast<std::size_t>(a.groups), 0);
    if (columns_m.size() < static_cast<std::size_t>(b.groups)) columns_m.assign(static_cast<std::size_t>(b.groups), 0);
    // Each sorting's pairs together among the objects both sorted.
    std::int64_t common = 0;
    for (std::size_t k = 0; k < a.group.size(); ++k) {
        const int x = a.group[k], y = b.group[k];
        if (x == unsortedGroup_c || y == unsortedGroup_c) continue;
        ++common;
        counts.first += rows_m[static_cast<std::size_t>(x)]++;
        counts.second += columns_m[static_cast<std::size_t>(y)]++;
    }
    std::fill(rows_m.begin(), rows_m.end(), 0);
    std::fill(columns_m.begin(), columns_m.end(), 0);
    counts.pairs = common * (common > 0 ? common - 1 : 0) / 2;
    return counts;
}

PairAgreement agreement(const PairCounts& counts) {
    return PairAgreement{adjustedRandIndex(counts), indicatorCorrelation(counts)};
}

PairAgreement AgreementCounter::compare(const Partition& a, const Partition& b) { return agreement(count(a, b)); }

double adjustedRandIndex(const Partition& a, const Partition& b) {
    return AgreementCounter().compare(a, b).adjustedRand;
}
