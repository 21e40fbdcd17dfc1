#include "measures/pile_sum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/exact_sum.h"
#include "matrix/no_value.h"
#include "measures/scaled_sum.h"

namespace {

// Lists individual i's sorted objects pile by pile in members, each pile
// in object order, with where each of its k piles begins in start[0 ...
// k]. sorted lists the count objects it sorted, in order, or is null when it
// sorted all p.
template <typename Index>
void groupByPile(const Index* piles, const uint32_t* sorted, int count, int k, std::vector<uint32_t>& start,
                 std::vector<uint32_t>& cursor, std::vector<uint32_t>& members) {
    std::fill(start.begin(), start.begin() + k + 1, 0);
    if (sorted)
        for (int t = 0; t < count; ++t) ++start[static_cast<std::size_t>(piles[sorted[t]]) + 1];
    else
        for (int b = 0; b < count; ++b) ++start[static_cast<std::size_t>(piles[b]) + 1];
    for (int j = 0; j < k; ++j) start[static_cast<std::size_t>(j) + 1] += start[static_cast<std::size_t>(j)];
    std::copy(start.begin(), start.begin() + k, cursor.begin());
    if (sorted)
        for (int t = 0; t < count; ++t) members[cursor[piles[sorted[t]]]++] = sorted[t];
    else
        for (int b = 0; b < count; ++b) members[cursor[piles[b]]++] = static_cast<uint32_t>(b);
}

// The objects each individual who did not sort them all sorted, in order,
// one list after another: first[i] to first[i + 1] for individual i (empty
// for one who sorted all). Made once, so that the rows of the sum, taken in
// bands, do not test every object of every individual again.
template <typename Index>
void listSorted(const PileSortings& s, std::vector<uint32_t>& objects, std::vector<std::size_t>& first) {
    first.assign(static_cast<std::size_t>(s.individuals()) + 1, 0);
    for (int i = 0; i < s.individuals(); ++i) {
        if (!s.sortedAll(i)) {
            const Index* piles = s.piles<Index>(i);
            for (int b = 0; b < s.objects(); ++b)
                if (piles[b] != PileSortings::noPile<Index>()) objects.push_back(static_cast<uint32_t>(b));
        }
        first[static_cast<std::size_t>(i) + 1] = objects.size();
    }
}

// The bits set in x, without the library call that the builtin is on
// processors not known to count them.
inline int bitsSet(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// Each pair's n: the individuals who sorted both objects. Those who sorted
// every object count for every pair; the others are bits of each object's
// set of them, and a pair's share is the count of the bits both sets hold.
template <typename Index>
std::vector<int32_t> pairCounts(const PileSortings& s) {
    const int p = s.objects();
    const std::size_t width = static_cast<std::size_t>(p);
    std::vector<int> incomplete;
    for (int i = 0; i < s.individuals(); ++i)
        if (!s.sortedAll(i)) incomplete.push_back(i);
    const std::size_t words = (incomplete.size() + 63) / 64;
    std::vector<uint64_t> sortedBy(width * words);
    for (std::size_t t = 0; t < incomplete.size(); ++t) {
        const Index* piles = s.piles<Index>(incomplete[t]);
        for (std::size_t a = 0; a < width; ++a)
            if (piles[a] != PileSortings::noPile<Index>()) sortedBy[a * words + t / 64] |= uint64_t(1) << (t % 64);
    }
    const int32_t complete = static_cast<int32_t>(s.individuals() - static_cast<int>(incomplete.size()));
    std::vector<int32_t> counts(width * width);
    for (std::size_t a = 0; a < width; ++a) {
        for (std::size_t b = a; b < width; ++b) {
            int32_t both = complete;
            for (std::size_t w = 0; w < words; ++w) both += bitsSet(sortedBy[a * words + w] & sortedBy[b * words + w]);
            counts[a * width + b] = both;
            counts[b * width + a] = both;
        }
    }
    return counts;
}

// Whether pile j's cell reaches a cell of the matrix: a pile of one object
// has only its diagonal, which is 1 with diagonalOne.
bool pileReaches(uint32_t size, bool diagonalOne) { return size >= (diagonalOne ? 2u : 1u); }

template <typename Index>
SumRange termRange(const PileSortings& s, bool diagonalOne) {
    SumRange range;
    const int p = s.objects();
    std::vector<uint32_t> size(static_cast<std::size_t>(s.mostPiles()));
    for (int i = 0; i < s.individuals(); ++i) {
        const Index* piles = s.piles<Index>(i);
        const int k = s.pileCount(i);
        std::fill(size.begin(), size.begin() + k, 0);
        for (int b = 0; b < p; ++b)
            if (piles[b] != PileSortings::noPile<Index>()) ++size[piles[b]];
        for (int j = 0; j < k; ++j)
            if (pileReaches(size[static_cast<std::size_t>(j)], diagonalOne))
                range.add(s.cellValues()[s.pileCells(i)[j]]);
        if (k >= 2) range.add(s.split(i));
    }
    return range;
}

// The cells of row a of the sum from the exact sums of its pairs: S where
// the pair's n is every individual, S x N / n (scale) where it is fewer,
// and no value where it is none. With diagonalOne the diagonal is N.
template <typename Acc, typename Finish, typename Scale>
void finishRow(const Acc* sums, int a, int n, const std::vector<int32_t>& counts, bool diagonalOne, Finish finish,
               Scale scale, std::vector<double>& row) {
    const std::size_t width = row.size();
    const int32_t* count = counts.empty() ? nullptr : &counts[static_cast<std::size_t>(a) * width];
    for (std::size_t b = 0; b < width; ++b) {
        const int32_t pair = count ? count[b] : n;
        row[b] = pair == n ? finish(sums[b]) : pair == 0 ? notSorted_c : scale(sums[b], pair);
    }
    // 1 in every matrix with a value there: N exactly.
    if (diagonalOne) {
        const int32_t own = count ? count[a] : n;
        row[static_cast<std::size_t>(a)] = own == 0 ? notSorted_c : static_cast<double>(n);
    }
}

// The sum where every term and every partial sum is exact in Acc: term
// turns a double into Acc, finish an Acc sum into the rounded double, scale
// an Acc sum of n individuals into the rounded S x N / n. An individual
// adds its split cell to every cell of the objects it sorted (for one who
// sorted them all, once, in base) and the difference of each pile's cell
// from it to the pairs of the pile, so its work is the pairs that share a
// pile rather than all p^2.
template <typename Acc, typename Index, typename Term, typename Finish, typename Scale>
void sumByPiles(const PileSortings& s, bool diagonalOne, const std::vector<int32_t>& counts, Term term, Finish finish,
                Scale scale, const std::function<void(int, const double*)>& takeRow) {
    const int p = s.objects();
    const int n = s.individuals();
    const std::size_t width = static_cast<std::size_t>(p);
    Acc base = 0;
    for (int i = 0; i < n; ++i)
        if (s.pileCount(i) >= 2 && s.sortedAll(i)) base += term(s.split(i));

    // Rows of the sum in bands that stay in cache while every individual
    // adds to them.
    const int band =
        std::max(1, static_cast<int>((std::size_t(1) << 18) / (sizeof(Acc) * std::max<std::size_t>(width, 1))));
    std::vector<Acc> acc(static_cast<std::size_t>(std::min(band, p)) * width);
    const std::size_t most = static_cast<std::size_t>(s.mostPiles());
    std::vector<uint32_t> start(most + 1), cursor(most), members(width);
    std::vector<uint32_t> sortedObjects;
    std::vector<std::size_t> firstSorted;
    listSorted<Index>(s, sortedObjects, firstSorted);
    std::vector<Acc> difference(most);
    std::vector<double> row(width);
    const Index none = PileSortings::noPile<Index>();
    for (int first = 0; first < p; first += band) {
        const int last = std::min(p, first + band);
        std::fill(acc.begin(), acc.end(), base);
        for (int i = 0; i < n; ++i) {
            const Index* piles = s.piles<Index>(i);
            const int k = s.pileCount(i);
            const bool all = s.sortedAll(i);
            groupByPile(piles, all ? nullptr : sortedObjects.data() + firstSorted[static_cast<std::size_t>(i)],
                        all ? p : s.sortedCount(i), k, start, cursor, members);
            const Acc split = k >= 2 ? term(s.split(i)) : Acc(0);
            for (int j = 0; j < k; ++j) {
                const uint32_t size = start[static_cast<std::size_t>(j) + 1] - start[static_cast<std::size_t>(j)];
                difference[static_cast<std::size_t>(j)] =
                    pileReaches(size, diagonalOne) ? term(s.cellValues()[s.pileCells(i)[j]]) - split : Acc(0);
            }
            const bool splitHere = split != Acc(0) && !all;
            for (int a = first; a < last; ++a) {
                const Index j = piles[a];
                if (j == none) continue;
                Acc* cells = &acc[static_cast<std::size_t>(a - first) * width];
                if (splitHere)
                    for (uint32_t t = 0; t < start[static_cast<std::size_t>(k)]; ++t) cells[members[t]] += split;
                const Acc d = difference[j];
                if (d == Acc(0)) continue;
                for (uint32_t t = start[j]; t < start[static_cast<std::size_t>(j) + 1]; ++t) cells[members[t]] += d;
            }
        }
        for (int a = first; a < last; ++a) {
            finishRow(&acc[static_cast<std::size_t>(a - first) * width], a, n, counts, diagonalOne, finish, scale, row);
            takeRow(a, row.data());
        }
    }
}

// Any terms, infinities and NaN included: each cell an ExactSum of the
// terms of the individuals who sorted both objects, a row at a time. Such
// a sum is rounded before it is scaled to all N: the four measures never
// come here.
template <typename Index>
void sumEachTerm(const PileSortings& s, bool diagonalOne, const std::vector<int32_t>& counts,
                 const std::function<void(int, const double*)>& takeRow) {
    const int p = s.objects();
    const int n = s.individuals();
    const Index none = PileSortings::noPile<Index>();
    std::vector<double> row(static_cast<std::size_t>(p));
    std::vector<double> sums(static_cast<std::size_t>(p));
    for (int a = 0; a < p; ++a) {
        std::vector<ExactSum> cells(static_cast<std::size_t>(p));
        for (int i = 0; i < n; ++i) {
            const Index* piles = s.piles<Index>(i);
            const Index own = piles[a];
            if (own == none) continue;
            const double same = s.cellValues()[s.pileCells(i)[own]];
            const double split = s.split(i);
            for (int b = 0; b < p; ++b)
                if (piles[b] != none) cells[static_cast<std::size_t>(b)].add(piles[b] == own ? same : split);
        }
        for (int b = 0; b < p; ++b) sums[static_cast<std::size_t>(b)] = cells[static_cast<std::size_t>(b)].value();
        finishRow(
            sums.data(), a, n, counts, diagonalOne, [](double x) { return x; },
            [n](double x, int32_t pair) { return scaleToAll(x, n, pair); }, row);
        takeRow(a, row.data());
    }
}

}  // namespace

void sumPileSortings(const PileSortings& sortings, bool diagonalOne,
                     const std::function<void(int row, const double* cells)>& takeRow, std::vector<int32_t>& counts) {
    counts.clear();
    sortings.withIndex([&](auto index) {
        typedef decltype(index) Index;
        if (sortings.incomplete() > 0) counts = pairCounts<Index>(sortings);
        const SumRange range = termRange<Index>(sortings, diagonalOne);
        // A cell of the sum is its individuals' split cells and the
        // differences of pile cells from them: no partial sum goes beyond
        // that of 2N terms.
        const std::uint64_t terms = 2 * static_cast<std::uint64_t>(std::max(sortings.individuals(), 1));
        const int32_t n = sortings.individuals();
        if (range.doublesExact(terms)) {
            // Whole numbers among others: every partial sum is a double.
            sumByPiles<double, Index>(
                sortings, diagonalOne, counts, [](double x) { return x; }, [](double x) { return x; },
                [n](double x, int32_t pair) { return scaleToAll(x, n, pair); }, takeRow);
        } else if (range.fixedExact(terms)) {
            const FixedPoint fixed(range.largest(), terms);
            const int exponent = std::ilogb(fixed.unit());
            sumByPiles<FixedSum, Index>(
                sortings, diagonalOne, counts, [&fixed](double x) { return fixed.of(x); },
                [&fixed](FixedSum t) { return fixed.value(t); },
                [exponent, n](FixedSum t, int32_t pair) { return scaleToAll(t, exponent, n, pair); }, takeRow);
        } else {
            sumEachTerm<Index>(sortings, diagonalOne, counts, takeRow);
        }
        return 0;
    });
}
