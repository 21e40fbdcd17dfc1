#include "analysis/scaling/tie_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace scaling {

namespace {

// Blocks of this many pairs and more that mending leaves out of order are
// sorted by bucketSort(), smaller ones as by std::sort.
const std::ptrdiff_t bucketSortFrom_c = 256;
const std::size_t fewBuckets_c = 4096;

std::size_t bucketsFor(std::size_t n) { return n <= fewBuckets_c ? 2 * n + 1 : n / 2 + 1; }

// Sorts one block by distance in linear expected time: the pairs are dealt
// into buckets by distance, and an insertion sort mends each bucket. A
// block of up to fewBuckets_c pairs gets twice as many buckets as pairs,
// so that few share one; a larger one, half as many, to save memory. With
// whole set, a block holding a NaN is left as it is and false returned.
bool bucketSort(Pair* s, Pair* e, Workspace& w, bool whole = false) {
    const std::size_t n = static_cast<std::size_t>(e - s);
    double lo = s->d, hi = s->d;
    bool nan = false;
    for (const Pair* q = s; q != e; ++q) {
        lo = std::min(lo, q->d);
        hi = std::max(hi, q->d);
        nan = nan || q->d != q->d;
    }
    if (whole && nan) return false;
    if (!(hi > lo)) return true;
    const std::size_t count = bucketsFor(n);
    const double perUnit = static_cast<double>(count - 1) / (hi - lo);
    auto bucketOf = [&](double d) { return std::min(count - 1, static_cast<std::size_t>((d - lo) * perUnit)); };
    w.buckets.assign(count + 1, 0);
    for (const Pair* q = s; q != e; ++q) ++w.buckets[bucketOf(q->d) + 1];
    for (std::size_t b = 1; b <= count; ++b) w.buckets[b] += w.buckets[b - 1];
    w.spill.resize(n);
    for (const Pair* q = s; q != e; ++q) w.spill[w.buckets[bucketOf(q->d)]++] = *q;
    // Buckets are ordered, so only neighbours within one bucket can be out
    // of order.
    double last = w.spill[0].d;  // as in sortBlocks()
    for (std::size_t t = 1; t < n; ++t) {
        if (w.spill[t].d >= last) {
            last = w.spill[t].d;
            continue;
        }
        const Pair moving = w.spill[t];
        std::size_t hole = t;
        while (hole > 0 && w.spill[hole - 1].d > moving.d) {
            w.spill[hole] = w.spill[hole - 1];
            --hole;
        }
        w.spill[hole] = moving;
    }
    std::copy(w.spill.begin(), w.spill.end(), s);
    return true;
}

// A small block mending left out of order has always been sorted by
// std::sort, whose order of equal distances is its own. Where no two are
// equal (nor NaN) the order by distance is the only one, and the bucket
// sort finds it sooner: it sorts the block and returns true then, and
// otherwise leaves the block as it was.
bool sortedUniquely(Pair* s, Pair* e, Workspace& w) {
    w.saved.assign(s, e);
    if (bucketSort(s, e, w, true) &&
        std::adjacent_find(s, e, [](const Pair& x, const Pair& y) { return x.d == y.d; }) == e)
        return true;
    std::copy(w.saved.begin(), w.saved.end(), s);
    return false;
}

}  // namespace

std::size_t sortBytes(std::size_t n) {
    // A copy of the block and of a small one, and room for a bucket a pair
    // beyond the half that a large block gets.
    const std::size_t room = n * (sizeof(Pair) + sizeof(std::uint32_t)) + bucketSortFrom_c * sizeof(Pair);
    return n <= fewBuckets_c ? room + (2 * n + 2) * sizeof(std::uint32_t) : room;
}

void sortBlocks(const Data& data, Workspace& w) {
    w.unmended.resize(data.blockStart.size());
    for (std::size_t k = 0; k + 1 < data.blockStart.size(); ++k) {
        Pair* s = w.pairs.data() + data.blockStart[k];
        Pair* e = w.pairs.data() + data.blockStart[k + 1];
        // Mending and the bucket sort both keep equal distances in the order
        // they came, so a large block ends the same by either (NaNs
        // aside). One that could not be mended last time is sorted outright
        // this time, and mended again the next.
        if (e - s >= bucketSortFrom_c && w.unmended[k]) {
            w.unmended[k] = 0;
            if (bucketSort(s, e, w, true)) continue;
        }
        std::size_t budget = static_cast<std::size_t>(e - s) + 16;
        Pair* sortedUpTo = s + 1;
        // The greatest distance so far, which an insertion leaves last, is
        // held rather than read back from the pair just moved. (Where a NaN
        // upsets that, the insertions the two tests disagree on move
        // nothing.)
        double last = s->d;
        for (; sortedUpTo < e; ++sortedUpTo) {
            if (sortedUpTo->d >= last) {
                last = sortedUpTo->d;
                continue;
            }
            const Pair moving = *sortedUpTo;
            Pair* hole = sortedUpTo;
            while (hole > s && (hole - 1)->d > moving.d && budget > 0) {
                *hole = *(hole - 1);
                --hole;
                --budget;
            }
            *hole = moving;
            if (budget == 0) break;
        }
        w.unmended[k] = sortedUpTo < e;
        if (sortedUpTo >= e) continue;
        if (e - s < bucketSortFrom_c) {
            if (!sortedUniquely(s, e, w)) std::sort(s, e, nearer);
        } else
            bucketSort(s, e, w);
    }
}

}  // namespace scaling
