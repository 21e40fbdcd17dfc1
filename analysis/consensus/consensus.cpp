#include "analysis/consensus/consensus.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "analysis/clustering/clustering.h"
#include "matrix/square_table.h"

namespace {

// How many of the people who agree most with the others start the search.
const std::size_t peopleStarts_c = 20;

// The co-occurrence counts of the people's partitions (the M1 aggregate):
// how many put each pair of objects in one pile.
SquareTable coOccurrence(const std::vector<Partition>& people, int p, const std::vector<std::string>& names) {
    SquareTable table;
    table.objects = p;
    table.proximity = true;
    table.names = names;
    const std::size_t size = static_cast<std::size_t>(p);
    table.cells.assign(size * size, 0.0);
    std::vector<std::vector<int>> piles;
    for (const Partition& person : people) {
        piles.assign(static_cast<std::size_t>(person.groups), {});
        for (std::size_t o = 0; o < size; ++o)
            piles[static_cast<std::size_t>(person.group[o])].push_back(static_cast<int>(o));
        for (const std::vector<int>& pile : piles)
            for (int a : pile)
                for (int b : pile) table.cells[static_cast<std::size_t>(a) * size + static_cast<std::size_t>(b)] += 1;
    }
    return table;
}

// Every cut of the tree, the one with fewest groups first and the objects
// apart last: a search from a fine cut, whose merges often follow the
// tree's, then tends to run into the path of a coarser one.
std::vector<Partition> cuts(const Hierarchy& tree, int p) {
    std::vector<int> owner(static_cast<std::size_t>(p));
    std::iota(owner.begin(), owner.end(), 0);
    std::vector<Partition> result{canonical(owner)};
    for (const ClusterLevel& level : tree.levels) {
        for (const ClusterFormed& formed : level.formed)
            for (int m : formed.members) owner[static_cast<std::size_t>(m - 1)] = p + formed.label;
        result.push_back(canonical(owner));
    }
    std::reverse(result.begin(), result.end());
    return result;
}

}  // namespace

ConsensusRefusal refusal(const ConsensusResult& result) {
    if (result.objects < 3) return ConsensusRefusal::tooFewObjects;
    if (result.kept.size() < 3) return ConsensusRefusal::tooFewPeople;
    return ConsensusRefusal::none;
}

namespace {

Partition personOf(const SortingTable& table, int s, std::vector<double>& row) {
    row.resize(static_cast<std::size_t>(table.objects));
    for (int o = 0; o < table.objects; ++o) row[static_cast<std::size_t>(o)] = table.at(s, o);
    return partitionOf(row);
}

}  // namespace

int peopleCompared(const SortingTable& table) {
    int compared = 0;
    std::vector<double> row;
    for (int s = 0; s < table.people; ++s) {
        const int piles = personOf(table, s, row).groups;
        if (piles > 1 && piles < table.objects) ++compared;
    }
    return compared;
}

ConsensusResult consensus(const SortingTable& table) {
    ConsensusResult r;
    r.people = table.people;
    r.objects = table.objects;
    r.names = table.names;
    const std::size_t p = static_cast<std::size_t>(table.objects);
    std::vector<Partition> kept;
    std::vector<double> row;
    for (int s = 0; s < table.people; ++s) {
        Partition person = personOf(table, s, row);
        r.piles.push_back(person.groups);
        if (person.groups <= 1)
            r.everythingTogether.push_back(s);
        else if (static_cast<std::size_t>(person.groups) == p)
            r.everythingApart.push_back(s);
        else {
            r.kept.push_back(s);
            kept.push_back(std::move(person));
        }
    }
    if (refusal(r) != ConsensusRefusal::none) return r;

    const std::size_t n = kept.size();
    r.adjustedRand.assign(n * n, 1.0);
    r.correlation.assign(n * n, 1.0);
    std::vector<std::int64_t> together(n);
    for (std::size_t i = 0; i < n; ++i) together[i] = pairsTogether(kept[i]);
    AgreementCounter counter;
    PairCounts counts;
    counts.pairs = static_cast<std::int64_t>(p) * static_cast<std::int64_t>(p - 1) / 2;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            counts.first = together[i];
            counts.second = together[j];
            counts.both = counter.bothTogether(kept[i], kept[j]);
            const PairAgreement a = agreement(counts);
            r.adjustedRand[i * n + j] = r.adjustedRand[j * n + i] = a.adjustedRand;
            r.correlation[i * n + j] = r.correlation[j * n + i] = a.correlation;
        }
    r.meanAdjustedRand.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i) sum += r.adjustedRand[i * n + j];
        r.meanAdjustedRand[i] = sum / static_cast<double>(n - 1);
    }
    r.factor = minresOneFactor(r.correlation, static_cast<int>(n));

    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return r.meanAdjustedRand[a] > r.meanAdjustedRand[b]; });
    std::vector<Partition> starts;
    for (std::size_t k = 0; k < std::min(n, peopleStarts_c); ++k) starts.push_back(kept[order[k]]);
    r.startsFromPeople = static_cast<int>(starts.size());
    const ClusteringResult tree = cluster(coOccurrence(kept, table.objects, table.names.objects));
    for (Partition& cut : cuts(tree.average, table.objects)) starts.push_back(std::move(cut));
    r.startsFromTree = static_cast<int>(starts.size()) - r.startsFromPeople;
    r.partition = transferSearch(kept, starts);
    return r;
}
