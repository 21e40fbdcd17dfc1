#include "analysis/scaling/tie_order.h"

#include <algorithm>
#include <cstddef>

namespace scaling {

namespace {

// Sorts one block by distance in linear expected time: the pairs are dealt
// into buckets by distance, and an insertion sort mends each bucket.
void bucketSort(Pair* s, Pair* e, Workspace& w) {
    const std::size_t n = static_cast<std::size_t>(e - s);
    double lo = s->d, hi = s->d;
    for (const Pair* q = s; q != e; ++q) {
        lo = std::min(lo, q->d);
        hi = std::max(hi, q->d);
    }
    if (!(hi > lo)) return;
    const std::size_t count = n / 2 + 1;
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
}

}  // namespace

void sortBlocks(const Data& data, Workspace& w) {
    for (std::size_t k = 0; k + 1 < data.blockStart.size(); ++k) {
        Pair* s = w.pairs.data() + data.blockStart[k];
        Pair* e = w.pairs.data() + data.blockStart[k + 1];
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
        if (sortedUpTo >= e) continue;
        if (e - s < 256)
            std::sort(s, e, nearer);
        else
            bucketSort(s, e, w);
    }
}

}  // namespace scaling
