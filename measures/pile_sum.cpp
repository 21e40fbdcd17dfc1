#include "measures/pile_sum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/exact_sum.h"

namespace {

// Lists individual i's objects pile by pile in members, each pile in object
// order, with where each of its k piles begins in start[0 ... k].
template <typename Index>
void groupByPile(const Index* piles, int p, int k, std::vector<uint32_t>& start, std::vector<uint32_t>& cursor,
                 std::vector<uint32_t>& members) {
    std::fill(start.begin(), start.begin() + k + 1, 0);
    for (int b = 0; b < p; ++b) ++start[static_cast<std::size_t>(piles[b]) + 1];
    for (int j = 0; j < k; ++j) start[static_cast<std::size_t>(j) + 1] += start[static_cast<std::size_t>(j)];
    std::copy(start.begin(), start.begin() + k, cursor.begin());
    for (int b = 0; b < p; ++b) members[cursor[piles[b]]++] = static_cast<uint32_t>(b);
}

// Whether pile j's cell reaches a cell of the matrix: a pile of one object
// has only its diagonal, which is 1 with diagonalOne.
bool pileReaches(uint32_t size, bool diagonalOne) { return size >= (diagonalOne ? 2u : 1u); }

// The terms that reach a cell of the sum.
template <typename Index>
SumRange termRange(const PileSortings& s, bool diagonalOne) {
    SumRange range;
    const int p = s.objects();
    std::vector<uint32_t> size(static_cast<std::size_t>(s.mostPiles()));
    for (int i = 0; i < s.individuals(); ++i) {
        const Index* piles = s.piles<Index>(i);
        const int k = s.pileCount(i);
        std::fill(size.begin(), size.begin() + k, 0);
        for (int b = 0; b < p; ++b) ++size[piles[b]];
        for (int j = 0; j < k; ++j)
            if (pileReaches(size[static_cast<std::size_t>(j)], diagonalOne))
                range.add(s.cellValues()[s.pileCells(i)[j]]);
        if (k >= 2) range.add(s.split(i));
    }
    return range;
}

// The sum where every term and every partial sum is exact in Acc: term
// turns a double into Acc, finish an Acc sum into the rounded double. An
// individual adds its split cell to every cell (once, in base) and the
// difference of each pile's cell from it to the pairs of the pile, so its
// work is the pairs that share a pile rather than all p^2.
template <typename Acc, typename Index, typename Term, typename Finish>
void sumByPiles(const PileSortings& s, bool diagonalOne, Term term, Finish finish,
                const std::function<void(int, const double*)>& takeRow) {
    const int p = s.objects();
    const int n = s.individuals();
    const std::size_t width = static_cast<std::size_t>(p);
    Acc base = 0;
    for (int i = 0; i < n; ++i)
        if (s.pileCount(i) >= 2) base += term(s.split(i));

    // Rows of the sum in bands that stay in cache while every individual
    // adds to them.
    const int band =
        std::max(1, static_cast<int>((std::size_t(1) << 18) / (sizeof(Acc) * std::max<std::size_t>(width, 1))));
    std::vector<Acc> acc(static_cast<std::size_t>(std::min(band, p)) * width);
    const std::size_t most = static_cast<std::size_t>(s.mostPiles());
    std::vector<uint32_t> start(most + 1), cursor(most), members(width);
    std::vector<Acc> difference(most);
    std::vector<double> row(width);
    for (int first = 0; first < p; first += band) {
        const int last = std::min(p, first + band);
        std::fill(acc.begin(), acc.end(), Acc(0));
        for (int i = 0; i < n; ++i) {
            const Index* piles = s.piles<Index>(i);
            const int k = s.pileCount(i);
            groupByPile(piles, p, k, start, cursor, members);
            const Acc split = k >= 2 ? term(s.split(i)) : Acc(0);
            for (int j = 0; j < k; ++j) {
                const uint32_t size = start[static_cast<std::size_t>(j) + 1] - start[static_cast<std::size_t>(j)];
                difference[static_cast<std::size_t>(j)] =
                    pileReaches(size, diagonalOne) ? term(s.cellValues()[s.pileCells(i)[j]]) - split : Acc(0);
            }
            for (int a = first; a < last; ++a) {
                const std::size_t j = piles[a];
                const Acc d = difference[j];
                if (d == Acc(0)) continue;
                Acc* cells = &acc[static_cast<std::size_t>(a - first) * width];
                for (uint32_t t = start[j]; t < start[j + 1]; ++t) cells[members[t]] += d;
            }
        }
        for (int a = first; a < last; ++a) {
            const Acc* cells = &acc[static_cast<std::size_t>(a - first) * width];
            for (std::size_t b = 0; b < width; ++b) row[b] = finish(base + cells[b]);
            // 1 in every matrix: N exactly.
            if (diagonalOne) row[static_cast<std::size_t>(a)] = static_cast<double>(n);
            takeRow(a, row.data());
        }
    }
}

// Any terms, infinities and NaN included: each cell an ExactSum of its N
// terms, a row at a time.
template <typename Index>
void sumEachTerm(const PileSortings& s, bool diagonalOne, const std::function<void(int, const double*)>& takeRow) {
    const int p = s.objects();
    const int n = s.individuals();
    std::vector<double> row(static_cast<std::size_t>(p));
    for (int a = 0; a < p; ++a) {
        std::vector<ExactSum> cells(static_cast<std::size_t>(p));
        for (int i = 0; i < n; ++i) {
            const Index* piles = s.piles<Index>(i);
            const Index own = piles[a];
            const double same = s.cellValues()[s.pileCells(i)[own]];
            const double split = s.split(i);
            for (int b = 0; b < p; ++b) cells[static_cast<std::size_t>(b)].add(piles[b] == own ? same : split);
        }
        for (int b = 0; b < p; ++b) row[static_cast<std::size_t>(b)] = cells[static_cast<std::size_t>(b)].value();
        if (diagonalOne) row[static_cast<std::size_t>(a)] = static_cast<double>(n);
        takeRow(a, row.data());
    }
}

}  // namespace

void sumPileSortings(const PileSortings& sortings, bool diagonalOne,
                     const std::function<void(int row, const double* cells)>& takeRow) {
    sortings.withIndex([&](auto index) {
        typedef decltype(index) Index;
        const SumRange range = termRange<Index>(sortings, diagonalOne);
        // A cell of the sum is its individuals' split cells and the
        // differences of pile cells from them: no partial sum goes beyond
        // that of 2N terms.
        const std::uint64_t terms = 2 * static_cast<std::uint64_t>(std::max(sortings.individuals(), 1));
        if (range.doublesExact(terms)) {
            // Whole numbers among others: every partial sum is a double.
            sumByPiles<double, Index>(
                sortings, diagonalOne, [](double x) { return x; }, [](double x) { return x; }, takeRow);
        } else if (range.fixedExact(terms)) {
            const FixedPoint fixed(range.largest(), terms);
            sumByPiles<FixedSum, Index>(
                sortings, diagonalOne, [&fixed](double x) { return fixed.of(x); },
                [&fixed](FixedSum t) { return fixed.value(t); }, takeRow);
        } else {
            sumEachTerm<Index>(sortings, diagonalOne, takeRow);
        }
        return 0;
    });
}
