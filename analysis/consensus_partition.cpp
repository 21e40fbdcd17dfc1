#include "analysis/consensus_partition.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace {

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// A partition's fingerprint, the same however its groups are numbered.
std::uint64_t fingerprint(const std::vector<int>& group, std::vector<int>& renumber) {
    renumber.assign(group.size(), -1);
    int next = 0;
    std::uint64_t hash = 0x9e3779b97f4a7c15ull;
    for (int g : group) {
        int& label = renumber[static_cast<std::size_t>(g)];
        if (label < 0) label = next++;
        hash = mix(hash ^ (static_cast<std::uint64_t>(label) + 0x632be59bd9b4e019ull));
    }
    return hash;
}

// The transfer search over the sortings of N people. A person's adjusted
// Rand index with the candidate is (T - C q) / (C r + h) in T, the pairs
// both put together, and C, the candidate's pairs together (q = S / M,
// r = 1/2 - q, h = S / 2 for the person's own S pairs together out of M):
// linear in T with slope w = 1 / (C r + h). A move of object o from group
// g to group k changes C by size(k) - size(g) + 1, the same for everyone,
// and each person's T by the objects of o's pile in k less those in g.
class Search {
public:
    explicit Search(const std::vector<Partition>& people)
        : n_m(people.size()), p_m(people.empty() ? 0 : people[0].group.size()) {
        const double pairs = static_cast<double>(p_m) * static_cast<double>(p_m - 1) / 2;
        q_m.resize(n_m);
        r_m.resize(n_m);
        h_m.resize(n_m);
        pile_m.resize(n_m * p_m);
        members_m.resize(n_m * p_m);
        pileBase_m.resize(n_m + 1, 0);
        people_m = &people;
        for (std::size_t s = 0; s < n_m; ++s) {
            const Partition& person = people[s];
            const double together = static_cast<double>(pairsTogether(person));
            q_m[s] = together / pairs;
            r_m[s] = 0.5 - q_m[s];
            h_m[s] = together / 2;
            pileBase_m[s + 1] = pileBase_m[s] + static_cast<std::size_t>(person.groups) + 1;
        }
        pileStart_m.assign(pileBase_m[n_m], 0);
        for (std::size_t s = 0; s < n_m; ++s) {
            const Partition& person = people[s];
            std::size_t* start = pileStart_m.data() + pileBase_m[s];
            for (std::size_t o = 0; o < p_m; ++o) {
                pile_m[s * p_m + o] = person.group[o];
                ++start[person.group[o] + 1];
            }
            for (int b = 0; b < person.groups; ++b) start[b + 1] += start[b];
            std::vector<std::size_t> fill(start, start + person.groups);
            for (std::size_t o = 0; o < p_m; ++o)
                members_m[s * p_m + fill[static_cast<std::size_t>(person.group[o])]++] = static_cast<int>(o);
        }
        count_m.assign(p_m, 0);
        gain_m.assign(p_m, 0.0);
        slot_m.assign(2 * p_m + 1, -1);
        slotBySize_m.assign(p_m + 1, -1);
    }

    // Searches from start; false when its path reached a partition already
    // visited.
    bool run(const Partition& start, std::unordered_set<std::uint64_t>& visited, long long& moves) {
        group_m = start.group;
        size_m.assign(p_m, 0);
        for (int g : group_m) ++size_m[static_cast<std::size_t>(g)];
        together_m.assign(n_m, 0);
        AgreementCounter counter;
        for (std::size_t s = 0; s < n_m; ++s) together_m[s] = counter.bothTogether(start, (*people_m)[s]);
        candidateTogether_m = pairsTogether(start);
        for (;;) {
            if (!visited.insert(fingerprint(group_m, renumber_m)).second) return false;
            Move move;
            if (!bestMove(move)) return true;
            apply(move);
            ++moves;
        }
    }

    // The sum over the people of their adjusted Rand index to the current
    // candidate.
    double total() const { return totalAt(candidateTogether_m); }
    const std::vector<int>& group() const { return group_m; }

private:
    struct Move {
        std::size_t object = 0;
        int target = -1;  // -1: a new group
        double gain = 0;
        std::size_t key = 0;
    };

    double totalAt(std::int64_t c) const {
        const double x = static_cast<double>(c);
        double sum = 0;
        for (std::size_t s = 0; s < n_m; ++s)
            sum += (static_cast<double>(together_m[s]) - x * q_m[s]) / (x * r_m[s] + h_m[s]);
        return sum;
    }

    // The slot of the weights and the base for a change of the candidate's
    // pairs by delta, made when first asked for in this step.
    int slotOf(std::int64_t delta) {
        int& slot = slot_m[static_cast<std::size_t>(delta + static_cast<std::int64_t>(p_m))];
        if (slot >= 0) return slot;
        slot = static_cast<int>(base_m.size());
        usedSlots_m.push_back(static_cast<std::size_t>(delta + static_cast<std::int64_t>(p_m)));
        const double x = static_cast<double>(candidateTogether_m + delta);
        weights_m.resize(base_m.size() + 1);
        std::vector<double>& w = weights_m.back();
        w.resize(n_m);
        double base = 0;
        for (std::size_t s = 0; s < n_m; ++s) {
            w[s] = 1.0 / (x * r_m[s] + h_m[s]);
            base += (static_cast<double>(together_m[s]) - x * q_m[s]) * w[s];
        }
        base_m.push_back(base);
        return slot;
    }

    bool bestMove(Move& best) {
        const double current = total();
        base_m.clear();
        weights_m.clear();
        // Groups in use, and each one's first object, which orders ties.
        std::vector<int> used;
        std::vector<std::size_t> first(p_m, p_m);
        for (std::size_t o = p_m; o-- > 0;) first[static_cast<std::size_t>(group_m[o])] = o;
        std::vector<std::size_t> sizes;
        for (std::size_t g = 0; g < p_m; ++g)
            if (size_m[g] > 0) {
                used.push_back(static_cast<int>(g));
                sizes.push_back(static_cast<std::size_t>(size_m[g]));
            }
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        sizes.insert(sizes.begin(), 0);

        bool found = false;
        const double threshold = 1e-12 * static_cast<double>(std::max<std::size_t>(n_m, 1));
        std::vector<std::pair<std::size_t, int>> apartFromGroup;  // person, objects of the pile in o's group
        std::vector<int> touched;
        std::vector<double> groupTerm(slot_m.size(), 0.0);
        std::vector<char> groupTermKnown(slot_m.size(), 0);
        for (std::size_t o = 0; o < p_m; ++o) {
            const int g = group_m[o];
            const std::int64_t ng = size_m[static_cast<std::size_t>(g)];
            for (std::size_t d : sizes)
                slotBySize_m[d] = slotOf(static_cast<std::int64_t>(d) - ng + 1);
            apartFromGroup.clear();
            for (std::size_t s = 0; s < n_m; ++s) {
                const std::size_t b = static_cast<std::size_t>(pile_m[s * p_m + o]);
                const std::size_t* start = pileStart_m.data() + pileBase_m[s];
                const int* member = members_m.data() + s * p_m;
                for (std::size_t i = start[b]; i < start[b + 1]; ++i) {
                    const int k = group_m[static_cast<std::size_t>(member[i])];
                    if (count_m[static_cast<std::size_t>(k)]++ == 0) touched.push_back(k);
                }
                // The object itself was counted in its own group.
                const int inGroup = --count_m[static_cast<std::size_t>(g)];
                if (inGroup > 0) apartFromGroup.emplace_back(s, inGroup);
                for (int k : touched) {
                    const std::size_t kk = static_cast<std::size_t>(k);
                    if (k != g && count_m[kk] > 0)
                        gain_m[kk] += count_m[kk] * weights_m[static_cast<std::size_t>(
                                                        slotBySize_m[static_cast<std::size_t>(size_m[kk])])][s];
                    count_m[kk] = 0;
                }
                touched.clear();
            }
            // What leaving group g costs at each size of the target.
            auto leaving = [&](int slot) {
                const std::size_t sl = static_cast<std::size_t>(slot);
                if (!groupTermKnown[sl]) {
                    double sum = 0;
                    const std::vector<double>& w = weights_m[sl];
                    for (const auto& e : apartFromGroup) sum += e.second * w[e.first];
                    groupTerm[sl] = sum;
                    groupTermKnown[sl] = 1;
                }
                return groupTerm[sl];
            };
            auto consider = [&](int target, std::size_t key, double gain) {
                if (gain <= threshold) return;
                if (!found || gain > best.gain || (gain == best.gain && key < best.key && o == best.object)) {
                    best.object = o;
                    best.target = target;
                    best.gain = gain;
                    best.key = key;
                    found = true;
                }
            };
            for (int k : used) {
                const std::size_t kk = static_cast<std::size_t>(k);
                if (k == g) continue;
                const int slot = slotBySize_m[static_cast<std::size_t>(size_m[kk])];
                consider(k, first[kk], base_m[static_cast<std::size_t>(slot)] - leaving(slot) + gain_m[kk] - current);
                gain_m[kk] = 0;
            }
            if (ng > 1) {
                const int slot = slotBySize_m[0];
                consider(-1, p_m, base_m[static_cast<std::size_t>(slot)] - leaving(slot) - current);
            }
            for (std::size_t d : sizes) groupTermKnown[static_cast<std::size_t>(slotBySize_m[d])] = 0;
        }
        for (std::size_t u : usedSlots_m) slot_m[u] = -1;
        usedSlots_m.clear();
        return found;
    }

    void apply(const Move& move) {
        const std::size_t o = move.object;
        const int from = group_m[o];
        int to = move.target;
        if (to < 0)
            for (std::size_t g = 0; g < p_m; ++g)
                if (size_m[g] == 0) {
                    to = static_cast<int>(g);
                    break;
                }
        for (std::size_t s = 0; s < n_m; ++s) {
            const std::size_t b = static_cast<std::size_t>(pile_m[s * p_m + o]);
            const std::size_t* start = pileStart_m.data() + pileBase_m[s];
            const int* member = members_m.data() + s * p_m;
            std::int64_t change = 0;
            for (std::size_t i = start[b]; i < start[b + 1]; ++i) {
                const std::size_t m = static_cast<std::size_t>(member[i]);
                if (m == o) continue;
                if (group_m[m] == to) ++change;
                if (group_m[m] == from) --change;
            }
            together_m[s] += change;
        }
        candidateTogether_m += size_m[static_cast<std::size_t>(to)] - (size_m[static_cast<std::size_t>(from)] - 1);
        --size_m[static_cast<std::size_t>(from)];
        ++size_m[static_cast<std::size_t>(to)];
        group_m[o] = to;
    }

    std::size_t n_m, p_m;
    const std::vector<Partition>* people_m = nullptr;
    std::vector<double> q_m, r_m, h_m;
    std::vector<int> pile_m;                // person s, object o: s * p + o
    std::vector<int> members_m;             // each person's objects, pile by pile
    std::vector<std::size_t> pileBase_m;    // where a person's pile starts begin
    std::vector<std::size_t> pileStart_m;   // where each pile begins in members_m
    std::vector<int> group_m, size_m;       // the candidate
    std::vector<std::int64_t> together_m;   // pairs each person and the candidate put together
    std::int64_t candidateTogether_m = 0;
    // Scratch of a step.
    std::vector<int> count_m;
    std::vector<double> gain_m;
    std::vector<int> slot_m, slotBySize_m, renumber_m;
    std::vector<std::size_t> usedSlots_m;
    std::vector<double> base_m;
    std::vector<std::vector<double>> weights_m;
};

}  // namespace

Partition canonical(const std::vector<int>& group) {
    Partition partition;
    partition.group.resize(group.size());
    std::vector<int> renumber;
    int most = -1;
    for (int g : group) most = std::max(most, g);
    renumber.assign(static_cast<std::size_t>(most + 1), -1);
    for (std::size_t o = 0; o < group.size(); ++o) {
        int& label = renumber[static_cast<std::size_t>(group[o])];
        if (label < 0) label = partition.groups++;
        partition.group[o] = label;
    }
    return partition;
}

double meanAdjustedRand(const Partition& candidate, const std::vector<Partition>& people) {
    AgreementCounter counter;
    double sum = 0;
    for (const Partition& person : people) sum += counter.compare(candidate, person).adjustedRand;
    return people.empty() ? 0 : sum / static_cast<double>(people.size());
}

ConsensusPartition transferSearch(const std::vector<Partition>& people, const std::vector<Partition>& starts) {
    ConsensusPartition best;
    if (people.empty() || starts.empty()) return best;
    Search search(people);
    std::unordered_set<std::uint64_t> visited;
    double bestTotal = 0;
    bool any = false;
    const double margin = 1e-12 * static_cast<double>(people.size());
    for (const Partition& start : starts) {
        if (!search.run(start, visited, best.moves)) continue;
        ++best.startsSearched;
        const double total = search.total();
        if (!any || total > bestTotal + margin) {
            bestTotal = total;
            best.partition = canonical(search.group());
            any = true;
        }
    }
    best.meanAdjustedRand = meanAdjustedRand(best.partition, people);
    return best;
}
