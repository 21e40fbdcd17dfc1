#include "analysis/clustering/exact_mean.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The most pairs of objects one sum of two clusters can hold.
std::uint64_t mostTerms(std::size_t n) {
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(n / 2) * ((n + 1) / 2));
}

// The range of the cells with a value; missing tells whether any has none.
// It reads below the diagonal, before anything works there.
// What SumRange::add would gather term by term, from the bits of each cell
// in one tight pass: the largest magnitude and the lowest set bit, then
// handed to it as the two terms that hold them.
SumRange rangeOf(const std::vector<double>& cells, std::size_t n, bool& missing) {
    const std::uint64_t magnitude = ~(std::uint64_t(1) << 63), infinity = std::uint64_t(0x7ff) << 52;
    std::uint64_t largest = 0;
    int lowest = 1 << 20;
    bool finite = true;
    for (std::size_t r = 1; r < n; ++r) {
        const double* row = &cells[r * n];
        for (std::size_t c = 0; c < r; ++c) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &row[c], sizeof bits);
            bits &= magnitude;
            if (bits == 0) continue;
            if (bits >= infinity) {
                if (bits > infinity)
                    missing = true;
                else
                    finite = false;
                continue;
            }
            largest = std::max(largest, bits);
            const int biased = static_cast<int>(bits >> 52);
            const std::uint64_t mantissa =
                (bits & ((std::uint64_t(1) << 52) - 1)) | (biased ? std::uint64_t(1) << 52 : 0);
            lowest = std::min(lowest, std::max(biased, 1) - 1075 + __builtin_ctzll(mantissa));
        }
    }
    SumRange range;
    if (!finite) range.add(HUGE_VAL);
    if (largest == 0) return range;
    double top = 0;
    std::memcpy(&top, &largest, sizeof top);
    range.add(top);
    range.add(std::ldexp(1.0, lowest));
    return range;
}

}  // namespace

ExactMeans::ExactMeans(const std::vector<double>& cells, std::size_t n, bool proximity)
    : cells_m(cells), n_m(n), proximity_m(proximity), fixed_m(0, 1) {
    const SumRange range = rangeOf(cells, n, missing_m);
    const std::uint64_t terms = mostTerms(n);
    doublesExact_m = range.doublesExact(terms);
    if (doublesExact_m) return;
    fixed_m = FixedPoint(range.largest(), terms);
    unitExponent_m = std::ilogb(fixed_m.unit());
    // Sums of up to 2^50 terms below 2 units never overflow; units of
    // a power of two change no bit of a normal number.
    const int top = std::ilogb(range.largest()) + 1;
    if (top > 900) unit_m = std::ldexp(1.0, top - 1);
    // A sum made by at most n - 1 merges, each adding two sums and rounding
    // once, is off by at most (n - 1) u times the sum of its terms' sizes;
    // the division rounds once more, the exact mean once, and the fixed
    // point rounds each term to its unit.
    const double largest = range.largest() / unit_m;
    const double u = DBL_EPSILON / 2;
    bound_m = (static_cast<double>(n) + 4) * u * largest * 1.01 + fixed_m.unit() / unit_m + DBL_TRUE_MIN * 4;
}

// FixedPoint::of, from the bits of a term without bits below the unit (as
// most are): its integer significand shifted.
FixedSum ExactMeans::fixed(double value) const {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t significand = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased != 0) significand |= std::uint64_t(1) << 52;
    const int shift = std::max(biased, 1) - 1075 - unitExponent_m;
    if (shift < 0 || biased == 0x7ff) return fixed_m.of(value);
    const FixedSum magnitude = static_cast<FixedSum>(significand) << shift;
    return (bits >> 63) != 0 ? -magnitude : magnitude;
}

double ExactMeans::mean(const std::vector<int>& a, const std::vector<int>& b) const {
    FixedSum sum = 0;
    const std::size_t n = n_m;
    std::uint64_t count = static_cast<std::uint64_t>(a.size()) * static_cast<std::uint64_t>(b.size());
    // Each pair's cell lies above the diagonal, in the row of its smaller
    // object: the members of one cluster read along the rows of the
    // other's smaller members, from the first column past the row.
    auto across = [&](const std::vector<int>& rows, const std::vector<int>& columns) {
        auto from = columns.begin();
        for (int r : rows) {
            while (from != columns.end() && *from < r) ++from;
            const double* row = &cells_m[static_cast<std::size_t>(r) * n];
            for (auto c = from; c != columns.end(); ++c) sum += fixed(row[*c]);
        }
    };
    // The same over the pairs with a value, counted.
    auto acrossValued = [&](const std::vector<int>& rows, const std::vector<int>& columns) {
        auto from = columns.begin();
        for (int r : rows) {
            while (from != columns.end() && *from < r) ++from;
            const double* row = &cells_m[static_cast<std::size_t>(r) * n];
            for (auto c = from; c != columns.end(); ++c) {
                if (row[*c] == row[*c])
                    sum += fixed(row[*c]);
                else
                    --count;
            }
        }
    };
    if (missing_m) {
        acrossValued(a, b);
        acrossValued(b, a);
    } else {
        across(a, b);
        across(b, a);
    }
    return meanOf(sum, count);
}

void ExactMeans::addRow(std::size_t r, const int* join, const std::vector<int>& slotOf, std::vector<FixedSum>& sums,
                        std::vector<std::uint64_t>& counts) const {
    const double* row = &cells_m[r * n_m];
    for (std::size_t c = r + 1; c < n_m; ++c) {
        const int to = slotOf[static_cast<std::size_t>(join[c])];
        if (to < 0 || row[c] != row[c]) continue;
        sums[static_cast<std::size_t>(to)] += fixed(row[c]);
        ++counts[static_cast<std::size_t>(to)];
    }
}

double ExactMeans::meanOf(FixedSum sum, std::uint64_t count) const {
    if (count == 0) return std::nan("");
    if (proximity_m) sum = -sum;
    return FixedPoint::quotient(sum, count) * (fixed_m.unit() / unit_m);
}
