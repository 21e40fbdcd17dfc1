#include "analysis/stability/people_piles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

PeoplePiles::PeoplePiles(const SortingTable& sortings) : objects_m(sortings.objects) {
    const int p = sortings.objects;
    std::vector<int> order;
    for (int person = 0; person < sortings.people; ++person) {
        order.clear();
        for (int o = 0; o < p; ++o)
            if (std::isfinite(sortings.at(person, o))) order.push_back(o);
        complete_m = complete_m && static_cast<int>(order.size()) == p;
        sortedObjects_m.push_back(order);
        // By pile value, then object: each pile a run of ascending objects.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return sortings.at(person, a) < sortings.at(person, b); });
        std::vector<std::vector<int>> piles;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || sortings.at(person, order[k]) != sortings.at(person, order[k - 1])) piles.emplace_back();
            piles.back().push_back(order[k]);
        }
        std::sort(piles.begin(), piles.end());
        piles_m.push_back(std::move(piles));
    }
    if (complete_m) std::vector<std::vector<int>>().swap(sortedObjects_m);
}

StudySimilarity PeoplePiles::similarityOf(const std::vector<std::uint32_t>& weight, const NameList& names,
                                          std::vector<std::uint32_t>& together,
                                          std::vector<std::uint32_t>& sorted) const {
    const std::size_t n = static_cast<std::size_t>(objects_m);
    together.assign(n * n, 0);
    const std::uint32_t total = std::accumulate(weight.begin(), weight.end(), std::uint32_t(0));
    sorted.assign(n * n, complete_m ? total : 0);
    for (std::size_t person = 0; person < piles_m.size(); ++person) {
        const std::uint32_t w = weight[person];
        if (w == 0) continue;
        for (const std::vector<int>& pile : piles_m[person])
            for (std::size_t a = 1; a < pile.size(); ++a) {
                std::uint32_t* row = &together[static_cast<std::size_t>(pile[a]) * n];
                for (std::size_t b = 0; b < a; ++b) row[pile[b]] += w;
            }
        if (complete_m) continue;
        const std::vector<int>& own = sortedObjects_m[person];
        for (std::size_t a = 1; a < own.size(); ++a) {
            std::uint32_t* row = &sorted[static_cast<std::size_t>(own[a]) * n];
            for (std::size_t b = 0; b < a; ++b) row[own[b]] += w;
        }
    }
    return similarityOfCounts(objects_m, static_cast<int>(total), names, together, sorted);
}
