#include "analysis/clustering/exact_mean.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// A block of 2^splitBits_c cells at most is summed in doubles.
const int splitBits_c = 10;

// Two doubles as the compiler's vectors, and their bits.
typedef double Pair __attribute__((vector_size(16)));
typedef long long PairBits __attribute__((vector_size(16)));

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
    // See splitSum: every part's sum a block at a time within 2^1023, the
    // parts' grids normal and on the unit's.
    split_m = range.fixedExact(terms) && top <= 1000 && top >= -900 && terms < std::uint64_t(1) << 40;
    high_m = std::ldexp(1.0, top + splitBits_c);
    middle_m = std::ldexp(1.0, top + 2 * splitBits_c - DBL_MANT_DIG);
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

// Each cell x below 2^top splits exactly into three parts (Rump, Ogita
// and Oishi's extraction): x rounded to the grid of high_m = 2^(top + b)
// (b = splitBits_c), whose multiples of 2^(top + b - 53) no 2^b of sum
// beyond 2^(top + b); the rest, below 2^(top + b - 53), rounded likewise
// to the grid of middle_m, 2^(top + 2b - 53); and the rest of that, below
// 2^(top + 2b - 106), on the unit's grid as the cell is. Sums of 2^b of
// each stay within 53 bits of their grid, so are exact in doubles, and
// each is then added as a fixed-point number.
FixedSum ExactMeans::splitSum(const double* row, const int* columns, std::size_t count, std::uint64_t& valued) const {
    const double high = high_m, middle = middle_m;
    const std::size_t block = std::size_t(1) << splitBits_c;
    FixedSum sum = 0;
    auto add = [&](double v) {
        if (v != 0) sum += fixed(v);
    };
    const Pair zero = {}, up = zero + high, down = zero + middle;
    for (std::size_t from = 0; from < count; from += block) {
        const std::size_t to = std::min(count, from + block);
        // Four cells at a time in two pairs, so that the additions overlap
        // and each adds two cells.
        Pair h[2] = {zero, zero}, m[2] = {zero, zero}, l[2] = {zero, zero};
        PairBits none = {};
        auto split = [&](Pair x, int lane) {
            if (missing_m) {
                const PairBits has = x == x;
                none += has + 1;
                x = (Pair)((PairBits)x & has);
            }
            const Pair q = (up + x) - up, rest = x - q;
            const Pair r = (down + rest) - down;
            h[lane] += q;
            m[lane] += r;
            l[lane] += rest - r;
        };
        std::size_t k = from;
        for (; k + 4 <= to; k += 4) {
            split(Pair{row[columns[k]], row[columns[k + 1]]}, 0);
            split(Pair{row[columns[k + 2]], row[columns[k + 3]]}, 1);
        }
        for (; k < to; ++k) split(Pair{row[columns[k]], 0.0}, 0);
        valued -= static_cast<std::uint64_t>(none[0] + none[1]);
        for (int lane = 0; lane < 2; ++lane)
            for (int e = 0; e < 2; ++e) {
                add(h[lane][e]);
                add(m[lane][e]);
                add(l[lane][e]);
            }
    }
    return sum;
}

void ExactMeans::addCells(std::size_t r, const int* columns, std::size_t count, FixedSum& sum,
                          std::uint64_t& pairs) const {
    const double* row = &cells_m[r * n_m];
    FixedSum s = 0;
    std::uint64_t valued = count;
    if (split_m) {
        s = splitSum(row, columns, count, valued);
    } else if (missing_m) {
        for (std::size_t k = 0; k < count; ++k) {
            const double v = row[columns[k]];
            if (v == v)
                s += fixed(v);
            else
                --valued;
        }
    } else {
        for (std::size_t k = 0; k < count; ++k) s += fixed(row[columns[k]]);
    }
    sum += s;
    pairs += valued;
}

double ExactMeans::meanOf(FixedSum sum, std::uint64_t count) const {
    if (count == 0) return std::nan("");
    if (proximity_m) sum = -sum;
    return FixedPoint::quotient(sum, count) * (fixed_m.unit() / unit_m);
}
