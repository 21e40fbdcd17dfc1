#include "analysis/consensus/consensus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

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
            if (person.group[o] != unsortedGroup_c)
                piles[static_cast<std::size_t>(person.group[o])].push_back(static_cast<int>(o));
        for (const std::vector<int>& pile : piles)
            for (int a : pile)
                for (int b : pile) table.cells[static_cast<std::size_t>(a) * size + static_cast<std::size_t>(b)] += 1;
    }
    return table;
}

// One bit a column for each row: bit c of row r is set when keep(r, c).
class BitRows {
public:
    template <typename Keep>
    BitRows(std::size_t rows, std::size_t columns, Keep keep) : words_m((columns + 63) / 64), bits_m(rows * words_m) {
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < columns; ++c)
                if (keep(r, c)) bits_m[r * words_m + c / 64] |= std::uint64_t(1) << (c % 64);
    }
    // The columns set in both rows.
    int common(std::size_t a, std::size_t b) const {
        int count = 0;
        for (std::size_t w = 0; w < words_m; ++w)
            count += __builtin_popcountll(bits_m[a * words_m + w] & bits_m[b * words_m + w]);
        return count;
    }

private:
    std::size_t words_m;
    std::vector<std::uint64_t> bits_m;
};

// Where some people sorted only some of the objects, each pair's count
// over the people who sorted both, scaled to all of them (none when nobody
// did), and what the report says of those people.
void scaleToEveryone(SquareTable& table, const std::vector<Partition>& people, ConsensusResult& r) {
    const std::size_t p = static_cast<std::size_t>(table.objects), n = people.size();
    const BitRows sorters(p, n, [&](std::size_t o, std::size_t s) { return people[s].group[o] != unsortedGroup_c; });
    const std::size_t listed = 5;
    bool first = true;
    for (std::size_t a = 0; a < p; ++a)
        for (std::size_t b = 0; b < p; ++b) {
            const int both = sorters.common(a, b);
            double& cell = table.cells[a * p + b];
            cell = both > 0 ? cell * static_cast<double>(n) / both : 0.0;
            if (b <= a) continue;
            r.pairFewest = first ? both : std::min(r.pairFewest, both);
            r.pairMost = first ? both : std::max(r.pairMost, both);
            first = false;
            if (both < fewSorters_c) ++r.pairsFewSorters;
            if (both > 0) continue;
            ++r.pairsUnsorted;
            if (r.firstUnsorted.size() < listed) r.firstUnsorted.emplace_back(static_cast<int>(a), static_cast<int>(b));
        }
}

// A start from a person's sorting: each object they did not sort alone.
Partition completed(const Partition& person) {
    std::vector<int> group(person.group);
    int next = person.groups;
    for (int& g : group)
        if (g == unsortedGroup_c) g = next++;
    return canonical(group);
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
    if (result.tooFewShared.first >= 0) return ConsensusRefusal::tooFewShared;
    return ConsensusRefusal::none;
}

namespace {

Partition personOf(const SortingTable& table, int s, std::vector<double>& row) {
    row.resize(static_cast<std::size_t>(table.objects));
    for (int o = 0; o < table.objects; ++o) row[static_cast<std::size_t>(o)] = table.at(s, o);
    return partitionOf(row);
}

bool compared(const Partition& person) { return person.groups > 1 && person.groups < objectsSorted(person); }

// The people compared, in the order of the matrix, and the first two of
// them who sorted fewer than 3 objects in common.
TooFewShared fewestShared(const std::vector<int>& who, const std::vector<Partition>& people) {
    TooFewShared few;
    if (people.empty()) return few;
    const std::size_t p = people[0].group.size();
    const bool everyone = std::all_of(people.begin(), people.end(),
                                      [&](const Partition& s) { return objectsSorted(s) == static_cast<int>(p); });
    if (everyone) return few;
    const BitRows sorted(people.size(), p,
                         [&](std::size_t s, std::size_t o) { return people[s].group[o] != unsortedGroup_c; });
    for (std::size_t i = 0; i < people.size(); ++i)
        for (std::size_t j = i + 1; j < people.size(); ++j) {
            const int shared = sorted.common(i, j);
            if (shared < 3) return TooFewShared{who[i], who[j], shared};
        }
    return few;
}

}  // namespace

int peopleCompared(const SortingTable& table) {
    int count = 0;
    std::vector<double> row;
    for (int s = 0; s < table.people; ++s)
        if (compared(personOf(table, s, row))) ++count;
    return count;
}

TooFewShared tooFewShared(const SortingTable& table) {
    std::vector<int> who;
    std::vector<Partition> people;
    std::vector<double> row;
    for (int s = 0; s < table.people; ++s) {
        Partition person = personOf(table, s, row);
        if (!compared(person)) continue;
        who.push_back(s);
        people.push_back(std::move(person));
    }
    return fewestShared(who, people);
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
        r.sorted.push_back(objectsSorted(person));
        if (r.sorted.back() < table.objects) r.everyoneSortedAll = false;
        if (person.groups <= 1)
            r.everythingTogether.push_back(s);
        else if (person.groups == r.sorted.back())
            r.everythingApart.push_back(s);
        else {
            r.kept.push_back(s);
            kept.push_back(std::move(person));
        }
    }
    if (r.objects >= 3) r.tooFewShared = fewestShared(r.kept, kept);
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
            if (r.everyoneSortedAll) {
                counts.first = together[i];
                counts.second = together[j];
                counts.both = counter.bothTogether(kept[i], kept[j]);
            }
            PairAgreement a = agreement(r.everyoneSortedAll ? counts : counter.count(kept[i], kept[j]));
            if (std::isnan(a.correlation)) {
                a.correlation = 0;
                ++r.uncorrelated;
            }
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
    for (std::size_t k = 0; k < std::min(n, peopleStarts_c); ++k) starts.push_back(completed(kept[order[k]]));
    r.startsFromPeople = static_cast<int>(starts.size());
    SquareTable sums = coOccurrence(kept, table.objects, table.names.objects);
    if (!r.everyoneSortedAll) scaleToEveryone(sums, kept, r);
    // Lent, so that the tree is made in the sums' own room.
    std::vector<double> cells = std::move(sums.cells).release();
    sums.cells = TableCells::lentOf(cells);
    const ClusteringResult tree = cluster(sums);
    for (Partition& cut : cuts(tree.average, table.objects)) starts.push_back(std::move(cut));
    r.startsFromTree = static_cast<int>(starts.size()) - r.startsFromPeople;
    r.partition = transferSearch(kept, starts);
    return r;
}
