#include "analysis/scaling/ranked_pairs.h"

#include <algorithm>
#include <cmath>

namespace scaling {

Data prepare(const SquareTable& table) {
    const int p = table.objects;
    Data data;
    data.p = p;
    const std::size_t all = static_cast<std::size_t>(p) * (p - 1) / 2;
    std::vector<double> delta;  // oriented: smaller is more alike
    delta.reserve(all);
    for (int r = 1; r < p; ++r)
        for (int c = 0; c < r; ++c) delta.push_back(table.proximity ? -table.at(r, c) : table.at(r, c));
    std::vector<std::size_t> order;
    order.reserve(all);
    for (std::size_t k = 0; k < all; ++k)
        if (!std::isnan(delta[k])) order.push_back(k);
    data.pairs = order.size();
    data.missing = all - data.pairs;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return delta[a] < delta[b]; });
    data.initial.resize(data.pairs);
    for (std::size_t t = 0; t < data.pairs; ++t) {
        const std::size_t k = order[t];
        // Pair k is (r, c) with k = r(r-1)/2 + c.
        std::size_t r = static_cast<std::size_t>((1 + std::sqrt(1.0 + 8.0 * static_cast<double>(k))) / 2);
        while (r * (r - 1) / 2 > k) --r;
        while ((r + 1) * r / 2 <= k) ++r;
        data.initial[t] = {0.0, static_cast<int>(r), static_cast<int>(k - r * (r - 1) / 2)};
        if (t == 0 || delta[k] != delta[order[t - 1]]) data.blockStart.push_back(t);
    }
    data.blockStart.push_back(data.pairs);
    for (std::size_t b = 0; b + 1 < data.blockStart.size(); ++b)
        data.largestBlock = std::max(data.largestBlock, data.blockStart[b + 1] - data.blockStart[b]);
    if (data.missing > 0) {
        const std::size_t n = static_cast<std::size_t>(p);
        data.valued.assign(n * n, 0);
        for (const Pair& q : data.initial) data.valued[q.a * n + q.b] = data.valued[q.b * n + q.a] = 1;
    }
    return data;
}

}  // namespace scaling
