#include "analysis/groups/study_similarity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/progress.h"

namespace {

const double noValue_c = std::numeric_limits<double>::quiet_NaN();

}  // namespace

StudySimilarity similarityOfSortings(const SortingTable& sortings) {
    const int p = sortings.objects;
    const std::size_t n = static_cast<std::size_t>(p);
    StudySimilarity result;
    result.objects = p;
    result.people = sortings.people;
    result.names = sortings.names.objects;
    // Below the diagonal: how many people sorted both, and put them together.
    std::vector<std::uint32_t> sorted(n * n, 0), together(n * n, 0);
    std::vector<double> row(n);
    Progress progress("Groups: person", static_cast<std::size_t>(sortings.people));
    for (int person = 0; person < sortings.people && progress.at(static_cast<std::size_t>(person)); ++person) {
        for (std::size_t o = 0; o < n; ++o) row[o] = sortings.at(person, static_cast<int>(o));
        for (std::size_t a = 1; a < n; ++a) {
            if (!std::isfinite(row[a])) continue;
            for (std::size_t b = 0; b < a; ++b) {
                if (!std::isfinite(row[b])) continue;
                ++sorted[a * n + b];
                together[a * n + b] += row[a] == row[b];
            }
        }
    }
    result.s.assign(n * n, 1.0);
    bool evenly = true;
    for (std::size_t a = 1; a < n; ++a)
        for (std::size_t b = 0; b < a; ++b) {
            const std::uint32_t people = sorted[a * n + b];
            const double s = people ? static_cast<double>(together[a * n + b]) / people : noValue_c;
            result.s[a * n + b] = result.s[b * n + a] = s;
            result.missingPairs = result.missingPairs || people == 0;
            evenly = evenly && people == sorted[n];
        }
    result.tree.objects = p;
    result.tree.proximity = true;
    result.tree.names = result.names;
    if (evenly && p >= 2) {
        // Whole counts, as the M1 sum holds them: its tree exactly.
        std::vector<double> counts(n * n, 0.0);
        for (std::size_t a = 1; a < n; ++a)
            for (std::size_t b = 0; b < a; ++b) counts[a * n + b] = counts[b * n + a] = together[a * n + b];
        result.tree.cells = std::move(counts);
        const double people = sorted[n];
        result.treeScale = -1 / people;
        result.treeOffset = 1;
    } else {
        result.tree.cells = result.s;
        result.treeScale = -1;
        result.treeOffset = 1;
    }
    result.sortedBoth = std::move(sorted);
    result.together = std::move(together);
    return result;
}

StudySimilarity similarityOfTable(const SquareTable& table) {
    const int p = table.objects;
    const std::size_t n = static_cast<std::size_t>(p);
    StudySimilarity result;
    result.objects = p;
    result.names = table.names;
    result.tree = table;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (std::size_t a = 1; a < n; ++a)
        for (std::size_t b = 0; b < a; ++b) {
            const double v = table.cells[a * n + b];
            if (!std::isfinite(v)) continue;
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
        }
    // Halves, so that a range across the whole double range stays finite.
    const double range = hi / 2 - lo / 2;
    result.s.assign(n * n, 1.0);
    for (std::size_t a = 1; a < n; ++a)
        for (std::size_t b = 0; b < a; ++b) {
            const double v = table.cells[a * n + b];
            double s = noValue_c;
            if (std::isfinite(v)) s = table.proximity ? (v / 2 - lo / 2) / range : (hi / 2 - v / 2) / range;
            result.missingPairs = result.missingPairs || !std::isfinite(v);
            result.s[a * n + b] = result.s[b * n + a] = s;
        }
    // d = 1 - s: for proximities (hi - v) / (hi - lo), else (v - lo) / (hi - lo).
    const double unit = 1 / (2 * range);
    result.treeScale = table.proximity ? -unit : unit;
    result.treeOffset = table.proximity ? hi * unit : -lo * unit;
    return result;
}
