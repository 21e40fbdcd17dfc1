#include "analysis/consensus/consensus_partition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "analysis/consensus/subset_search.h"
#include "analysis/consensus/visited_partitions.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "base/thread_pool.h"

namespace {

// Starts are searched side by side on up to this many threads.
const unsigned maxThreads_c = 8;
// The band counts of every search together stay below this many cells (12
// bytes each, 384 MiB in all). Narrower bands bound the gains more tightly:
// on sortings with no common structure, doubling the bands from 8 to 16
// halves the objects walked at each step.
const std::size_t maxCounts_c = std::size_t(1) << 25;
// At most this many bands of people.
const std::size_t maxBands_c = 32;

// The transfer search over the sortings of N people. A person's adjusted
// Rand index with the candidate is (T - C q) / (C r + h) in T, the pairs
// both put together, and C, the candidate's pairs together (q = S / M,
// r = 1/2 - q, h = S / 2 for the person's own S pairs together out of M):
// linear in T with slope w = 1 / (C r + h) > 0. A move of object o from
// group g to group k changes C by size(k) - size(g) + 1, the same for
// everyone, and each person's T by the objects of o's pile in k less those
// in g.
//
// The exact gain of moving o costs a walk over o's pile in every sorting.
// Most moves are far from the best, so each step first bounds every gain
// from counts kept up to date move by move: for bands of people of similar
// S, how many objects of each group the band's people put with each
// object, and the same weighted by how far each person's S lies above the
// band's lowest. A weight is convex in S, so between its tangent and its
// chord over the band, which bounds the gain to the second order of the
// band's width; only objects whose bound reaches the best exact gain so far
// are walked.
class Search {
public:
    // countCells: how many band counts this search may keep.
    Search(const std::vector<Partition>& people, std::size_t countCells)
        : n_m(people.size()), p_m(people.empty() ? 0 : people[0].group.size()) {
        pairs_m = static_cast<double>(p_m) * static_cast<double>(p_m - 1) / 2;
        q_m.resize(n_m);
        r_m.resize(n_m);
        h_m.resize(n_m);
        pile_m.resize(n_m * p_m);
        members_m.resize(n_m * p_m);
        pileBase_m.resize(n_m + 1, 0);
        people_m = &people;
        std::vector<double> together(n_m);
        for (std::size_t s = 0; s < n_m; ++s) {
            const Partition& person = people[s];
            together[s] = static_cast<double>(pairsTogether(person));
            q_m[s] = together[s] / pairs_m;
            r_m[s] = 0.5 - q_m[s];
            h_m[s] = together[s] / 2;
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
        // Bands of people by S, as many as the counts' memory allows.
        const std::size_t cells = p_m * p_m;
        bands_m = std::min<std::size_t>({maxBands_c, n_m, cells > 0 ? countCells / cells : 0});
        if (bands_m > 0) {
            std::vector<std::size_t> order(n_m);
            for (std::size_t s = 0; s < n_m; ++s) order[s] = s;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return together[a] < together[b]; });
            band_m.resize(n_m);
            bandEnds_m.assign(2 * bands_m, 0);
            for (std::size_t k = 0; k < n_m; ++k) {
                const std::size_t b = k * bands_m / n_m;
                band_m[order[k]] = b;
                if (k == 0 || (k - 1) * bands_m / n_m != b) bandEnds_m[2 * b] = order[k];
                bandEnds_m[2 * b + 1] = order[k];
            }
            counts_m.assign(cells * bands_m, 0);
            moments_m.assign(cells * bands_m, 0.0);
            withTotal_m.assign(cells, 0);
            pileChange_m.assign(p_m * bands_m, 0);
            momentChange_m.assign(p_m * bands_m, 0.0);
            spread_m.resize(n_m);
            for (std::size_t s = 0; s < n_m; ++s) spread_m[s] = together[s] - together[bandEnds_m[2 * band_m[s]]];
        }
        count_m.assign(p_m, 0);
        gain_m.assign(p_m, 0.0);
        groupWeights_m.assign(p_m, nullptr);
        slot_m.assign(2 * p_m + 1, -1);
        slotBySize_m.assign(p_m + 1, -1);
        first_m.assign(p_m, p_m);
        upper_m.resize(p_m);
        leavingBound_m.resize(p_m + 1);
    }

    // Searches from start; false when its path reached a partition already
    // visited.
    bool run(const Partition& start, Visited& visited, long long& moves) {
        group_m = start.group;
        // A start that another path went through is not counted at all.
        if (interrupted() || !visited.firstVisit(fingerprint(group_m, renumber_m))) return false;
        size_m.assign(p_m, 0);
        for (int g : group_m) ++size_m[static_cast<std::size_t>(g)];
        together_m.assign(n_m, 0);
        AgreementCounter counter;
        for (std::size_t s = 0; s < n_m; ++s) together_m[s] = counter.bothTogether(start, (*people_m)[s]);
        candidateTogether_m = pairsTogether(start);
        countPiles();
        countPairs();
        for (;;) {
            Move move;
            if (!bestMove(move)) return true;
            apply(move);
            ++moves;
            if (interrupted() || !visited.firstVisit(fingerprint(group_m, renumber_m))) return false;
        }
    }

    // The sum over the people of their adjusted Rand index to the current
    // candidate.
    double total() const {
        const double x = static_cast<double>(candidateTogether_m);
        double sum = 0;
        for (std::size_t s = 0; s < n_m; ++s)
            sum += (static_cast<double>(together_m[s]) - x * q_m[s]) / (x * r_m[s] + h_m[s]);
        return sum;
    }
    const std::vector<int>& group() const { return group_m; }

private:
    struct Move {
        std::size_t object = 0;
        int target = -1;  // -1: a new group
        double gain = 0;
        std::size_t key = 0;
    };

    struct Slot {
        double base = 0;  // the sum of the people's index when T stays and C changes
        // For each band, the weight of its lowest S and two slopes in S: the
        // tangent there and the chord to its highest S. A weight is convex
        // in S, so between them lies every weight of the band.
        std::vector<double> low, tangent, chord;
        // When no chord rises, no band's part can exceed its count times the
        // highest low weight: a cheap first bound.
        double lowMost = 0;
        bool chordsFall = true;
        std::vector<double> weights;  // of each person; made when an object is walked
    };

    // How many objects of each group of the candidate each pile holds, kept
    // in the pile's own range of members_m: a pile has no more groups than
    // objects. A walk then visits a pile's groups, not its objects.
    void countPiles() {
        pileGroup_m.assign(n_m * p_m, 0);
        pileCount_m.assign(n_m * p_m, 0);
        pileGroups_m.assign(pileBase_m[n_m], 0);
        for (std::size_t s = 0; s < n_m; ++s) {
            const std::size_t* start = pileStart_m.data() + pileBase_m[s];
            const int* member = members_m.data() + s * p_m;
            const std::size_t piles = pileBase_m[s + 1] - pileBase_m[s] - 1;
            for (std::size_t b = 0; b < piles; ++b) {
                int* group = pileGroup_m.data() + s * p_m + start[b];
                int* count = pileCount_m.data() + s * p_m + start[b];
                std::size_t used = 0;
                for (std::size_t i = start[b]; i < start[b + 1]; ++i) {
                    const int k = group_m[static_cast<std::size_t>(member[i])];
                    int& seen = count_m[static_cast<std::size_t>(k)];
                    if (seen == 0) group[used++] = k;
                    ++seen;
                }
                for (std::size_t j = 0; j < used; ++j) {
                    count[j] = count_m[static_cast<std::size_t>(group[j])];
                    count_m[static_cast<std::size_t>(group[j])] = 0;
                }
                pileGroups_m[pileBase_m[s] + b] = used;
            }
        }
    }

    // Moves one object of pile b of person s from group `from` to `to`.
    void movePile(std::size_t s, std::size_t b, int from, int to) {
        const std::size_t at = s * p_m + pileStart_m[pileBase_m[s] + b];
        int* group = pileGroup_m.data() + at;
        int* count = pileCount_m.data() + at;
        std::size_t& used = pileGroups_m[pileBase_m[s] + b];
        for (std::size_t j = 0; j < used; ++j)
            if (group[j] == from) {
                if (--count[j] == 0) {
                    --used;
                    group[j] = group[used];
                    count[j] = count[used];
                }
                break;
            }
        for (std::size_t j = 0; j < used; ++j)
            if (group[j] == to) {
                ++count[j];
                return;
            }
        group[used] = to;
        count[used] = 1;
        ++used;
    }

    // Counts each pair of objects a sorting puts together in the band
    // counts, under the other object's group; object by object, so that
    // the writes stay within one object's counts.
    void countPairs() {
        if (bands_m == 0) return;
        std::fill(counts_m.begin(), counts_m.end(), 0);
        std::fill(moments_m.begin(), moments_m.end(), 0.0);
        std::fill(withTotal_m.begin(), withTotal_m.end(), 0);
        for (std::size_t o = 0; o < p_m; ++o) {
            int* count = counts_m.data() + countAt(o, 0, 0);
            double* moment = moments_m.data() + countAt(o, 0, 0);
            int* with = withTotal_m.data() + o * p_m;
            for (std::size_t s = 0; s < n_m; ++s) {
                const std::size_t b = static_cast<std::size_t>(pile_m[s * p_m + o]);
                const std::size_t* start = pileStart_m.data() + pileBase_m[s];
                const int* member = members_m.data() + s * p_m;
                const std::size_t band = band_m[s];
                const double spread = spread_m[s];
                for (std::size_t i = start[b]; i < start[b + 1]; ++i) {
                    const std::size_t m = static_cast<std::size_t>(member[i]);
                    if (m == o) continue;
                    const std::size_t group = static_cast<std::size_t>(group_m[m]);
                    ++count[group * bands_m + band];
                    moment[group * bands_m + band] += spread;
                    ++with[group];
                }
            }
        }
    }

    std::size_t countAt(std::size_t object, std::size_t group, std::size_t band) const {
        return (object * p_m + group) * bands_m + band;
    }

    double weight(std::size_t s, double x) const { return 1.0 / (x * r_m[s] + h_m[s]); }

    // The slot for a change of the candidate's pairs by delta, made when
    // first asked for in this step.
    int slotOf(std::int64_t delta) {
        int& slot = slot_m[static_cast<std::size_t>(delta + static_cast<std::int64_t>(p_m))];
        if (slot >= 0) return slot;
        slot = static_cast<int>(slotsUsed_m);
        usedSlots_m.push_back(static_cast<std::size_t>(delta + static_cast<std::int64_t>(p_m)));
        if (slots_m.size() <= slotsUsed_m) slots_m.emplace_back();
        Slot& made = slots_m[slotsUsed_m++];
        made.weights.clear();
        const double x = static_cast<double>(candidateTogether_m + delta);
        made.base = 0;
        for (std::size_t s = 0; s < n_m; ++s)
            made.base += (static_cast<double>(together_m[s]) - x * q_m[s]) * weight(s, x);
        made.low.resize(bands_m);
        made.tangent.resize(bands_m);
        made.chord.resize(bands_m);
        for (std::size_t b = 0; b < bands_m; ++b) {
            const std::size_t lowest = bandEnds_m[2 * b], highest = bandEnds_m[2 * b + 1];
            const double low = weight(lowest, x), high = weight(highest, x);
            const double width = spread_m[highest];
            made.low[b] = low;
            made.tangent[b] = -(0.5 - x / pairs_m) * low * low;
            made.chord[b] = width > 0 ? (high - low) / width : made.tangent[b];
            made.lowMost = b == 0 ? low : std::max(made.lowMost, low);
            if (made.chord[b] > 0) made.chordsFall = false;
        }
        slotDelta_m.resize(slotsUsed_m);
        slotDelta_m[static_cast<std::size_t>(slot)] = delta;
        return slot;
    }

    const std::vector<double>& weightsOf(int slot) {
        Slot& s = slots_m[static_cast<std::size_t>(slot)];
        if (s.weights.empty()) {
            const double x = static_cast<double>(candidateTogether_m + slotDelta_m[static_cast<std::size_t>(slot)]);
            s.weights.resize(n_m);
            for (std::size_t person = 0; person < n_m; ++person) s.weights[person] = weight(person, x);
        }
        return s.weights;
    }

    // Better by gain, then by lower object, then by lower key.
    static bool better(const Move& m, const Move& than) {
        if (m.gain != than.gain) return m.gain > than.gain;
        if (m.object != than.object) return m.object < than.object;
        return m.key < than.key;
    }

    // The exact gain of every move of object o, the best of them into best.
    void walk(std::size_t o, double current, double threshold, Move& best, bool& found) {
        const int g = group_m[o];
        const std::int64_t ng = size_m[static_cast<std::size_t>(g)];
        apartFromGroup_m.clear();
        // Each target's weights looked up once, not once a person.
        for (int k : used_m) {
            const std::size_t kk = static_cast<std::size_t>(k);
            groupWeights_m[kk] = weightsOf(slotBySize_m[static_cast<std::size_t>(size_m[kk])]).data();
        }
        for (std::size_t s = 0; s < n_m; ++s) {
            const std::size_t b = static_cast<std::size_t>(pile_m[s * p_m + o]);
            const std::size_t at = s * p_m + pileStart_m[pileBase_m[s] + b];
            const int* group = pileGroup_m.data() + at;
            const int* count = pileCount_m.data() + at;
            const std::size_t used = pileGroups_m[pileBase_m[s] + b];
            for (std::size_t j = 0; j < used; ++j) {
                const int k = group[j];
                if (k == g) {
                    // Less the object itself.
                    if (count[j] > 1) apartFromGroup_m.emplace_back(s, count[j] - 1);
                } else {
                    gain_m[static_cast<std::size_t>(k)] += count[j] * groupWeights_m[static_cast<std::size_t>(k)][s];
                }
            }
        }
        // What leaving group g costs, for a target of each size.
        auto leaving = [&](int slot) {
            double sum = 0;
            const std::vector<double>& w = weightsOf(slot);
            for (const auto& e : apartFromGroup_m) sum += e.second * w[e.first];
            return sum;
        };
        std::vector<double> leavingAt(slotsUsed_m, 0.0);
        std::vector<char> known(slotsUsed_m, 0);
        auto consider = [&](int target, std::size_t key, int slot) {
            const std::size_t sl = static_cast<std::size_t>(slot);
            if (!known[sl]) {
                leavingAt[sl] = leaving(slot);
                known[sl] = 1;
            }
            const double gain = slots_m[sl].base - leavingAt[sl] +
                                (target >= 0 ? gain_m[static_cast<std::size_t>(target)] : 0.0) - current;
            if (target >= 0) gain_m[static_cast<std::size_t>(target)] = 0;
            if (gain <= threshold) return;
            const Move m{o, target, gain, key};
            if (!found || better(m, best)) {
                best = m;
                found = true;
            }
        };
        for (int k : used_m)
            if (k != g)
                consider(k, first_m[static_cast<std::size_t>(k)], slotBySize_m[size_m[static_cast<std::size_t>(k)]]);
        if (ng > 1) consider(-1, p_m, slotBySize_m[0]);
    }

    // Sets slotBySize_m for the targets of an object in a group of ng.
    void slotsFor(std::int64_t ng) {
        for (std::size_t d : sizes_m) slotBySize_m[d] = slotOf(static_cast<std::int64_t>(d) - ng + 1);
    }

    // The bound on the gain of every move of o: the part of leaving o's
    // group and changing C once for each size of target, then the objects
    // of each target that someone put with o.
    double upperBound(std::size_t o, double current) {
        const int g = group_m[o];
        const std::int64_t ng = size_m[static_cast<std::size_t>(g)];
        const int* own = counts_m.data() + countAt(o, static_cast<std::size_t>(g), 0);
        const double* ownMoment = moments_m.data() + countAt(o, static_cast<std::size_t>(g), 0);
        for (std::size_t d : sizes_m) {
            const Slot& sl = slots_m[static_cast<std::size_t>(slotBySize_m[d])];
            double sum = sl.base - current;
            for (std::size_t b = 0; b < bands_m; ++b) sum -= own[b] * sl.low[b] + ownMoment[b] * sl.tangent[b];
            leavingBound_m[d] = sum;
        }
        double most = ng > 1 ? leavingBound_m[0] : -HUGE_VAL;
        for (int k : used_m) {
            const std::size_t kk = static_cast<std::size_t>(k);
            if (k == g) continue;
            const std::size_t d = static_cast<std::size_t>(size_m[kk]);
            double sum = leavingBound_m[d];
            const int together = withTotal_m[o * p_m + kk];
            if (together > 0) {
                const Slot& sl = slots_m[static_cast<std::size_t>(slotBySize_m[d])];
                if (sl.chordsFall && sum + together * sl.lowMost < most) continue;
                const int* with = counts_m.data() + countAt(o, kk, 0);
                const double* withMoment = moments_m.data() + countAt(o, kk, 0);
                for (std::size_t b = 0; b < bands_m; ++b) sum += with[b] * sl.low[b] + withMoment[b] * sl.chord[b];
            }
            most = std::max(most, sum);
        }
        return most;
    }

    bool bestMove(Move& best) {
        const double current = total();
        slotsUsed_m = 0;
        used_m.clear();
        std::fill(first_m.begin(), first_m.end(), p_m);
        for (std::size_t o = p_m; o-- > 0;) first_m[static_cast<std::size_t>(group_m[o])] = o;
        sizes_m.clear();
        for (std::size_t g = 0; g < p_m; ++g)
            if (size_m[g] > 0) {
                used_m.push_back(static_cast<int>(g));
                sizes_m.push_back(static_cast<std::size_t>(size_m[g]));
            }
        std::sort(sizes_m.begin(), sizes_m.end());
        sizes_m.erase(std::unique(sizes_m.begin(), sizes_m.end()), sizes_m.end());
        sizes_m.insert(sizes_m.begin(), 0);

        const double scale = static_cast<double>(std::max<std::size_t>(n_m, 1));
        const double threshold = 1e-12 * scale;
        // Rounding in a bound, far above that of the sums it bounds.
        const double slack = 1e-9 * scale;
        bool found = false;
        if (bands_m == 0) {
            for (std::size_t o = 0; o < p_m; ++o) {
                slotsFor(size_m[static_cast<std::size_t>(group_m[o])]);
                walk(o, current, threshold, best, found);
            }
        } else {
            order_m.resize(p_m);
            for (std::size_t o = 0; o < p_m; ++o) {
                slotsFor(size_m[static_cast<std::size_t>(group_m[o])]);
                upper_m[o] = upperBound(o, current);
                order_m[o] = o;
            }
            std::stable_sort(order_m.begin(), order_m.end(),
                             [&](std::size_t a, std::size_t b) { return upper_m[a] > upper_m[b]; });
            for (std::size_t o : order_m) {
                if (upper_m[o] + slack <= threshold || (found && upper_m[o] + slack < best.gain)) break;
                slotsFor(size_m[static_cast<std::size_t>(group_m[o])]);
                walk(o, current, threshold, best, found);
            }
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
                if (bands_m > 0) {
                    // Gathered by object first: the band counts are too large
                    // for the cache, and most objects recur in many people's
                    // piles.
                    const std::size_t at = m * bands_m + band_m[s];
                    if (pileChange_m[at]++ == 0 && momentChange_m[at] == 0) changedAt_m.push_back(at);
                    momentChange_m[at] += spread_m[s];
                }
            }
            together_m[s] += change;
            movePile(s, b, from, to);
        }
        for (std::size_t at : changedAt_m) {
            const std::size_t m = at / bands_m, b = at % bands_m;
            const int count = pileChange_m[at];
            const double moment = momentChange_m[at];
            counts_m[countAt(m, static_cast<std::size_t>(from), b)] -= count;
            counts_m[countAt(m, static_cast<std::size_t>(to), b)] += count;
            moments_m[countAt(m, static_cast<std::size_t>(from), b)] -= moment;
            moments_m[countAt(m, static_cast<std::size_t>(to), b)] += moment;
            withTotal_m[m * p_m + static_cast<std::size_t>(from)] -= count;
            withTotal_m[m * p_m + static_cast<std::size_t>(to)] += count;
            pileChange_m[at] = 0;
            momentChange_m[at] = 0;
        }
        changedAt_m.clear();
        candidateTogether_m += size_m[static_cast<std::size_t>(to)] - (size_m[static_cast<std::size_t>(from)] - 1);
        --size_m[static_cast<std::size_t>(from)];
        ++size_m[static_cast<std::size_t>(to)];
        group_m[o] = to;
    }

    std::size_t n_m, p_m;
    double pairs_m = 0;
    const std::vector<Partition>* people_m = nullptr;
    std::vector<double> q_m, r_m, h_m;
    std::vector<int> pile_m;               // person s, object o: s * p + o
    std::vector<int> members_m;            // each person's objects, pile by pile
    std::vector<std::size_t> pileBase_m;   // where a person's pile starts begin
    std::vector<std::size_t> pileStart_m;  // where each pile begins in members_m
    std::size_t bands_m = 0;
    std::vector<std::size_t> band_m;       // of each person
    std::vector<std::size_t> bandEnds_m;   // the people of lowest and highest S of each band
    std::vector<int> counts_m;             // object, group, band: countAt
    std::vector<int> withTotal_m;          // object, group: the counts over every band
    std::vector<double> moments_m;         // as counts_m, each person weighted by spread_m
    std::vector<double> spread_m;          // a person's S less the lowest S of their band
    std::vector<int> group_m, size_m;      // the candidate
    std::vector<std::int64_t> together_m;  // pairs each person and the candidate put together
    std::int64_t candidateTogether_m = 0;
    // Scratch of a step.
    std::vector<int> count_m, used_m;
    // Each pile's groups and their counts, in the pile's range of members_m.
    std::vector<int> pileGroup_m, pileCount_m;
    std::vector<std::size_t> pileGroups_m;  // how many groups each pile holds: pileBase_m
    std::vector<double> gain_m, upper_m, leavingBound_m;
    std::vector<const double*> groupWeights_m;  // of each target of the object walked
    std::vector<int> pileChange_m;              // object, band: a move's change of the band counts
    std::vector<double> momentChange_m;         // the same for the moments
    std::vector<std::size_t> changedAt_m;       // the cells of both that a move changed
    std::vector<int> slot_m, slotBySize_m, renumber_m;
    std::vector<std::size_t> usedSlots_m, sizes_m, first_m, order_m;
    std::vector<std::int64_t> slotDelta_m;
    std::vector<Slot> slots_m;
    std::size_t slotsUsed_m = 0;
    std::vector<std::pair<std::size_t, int>> apartFromGroup_m;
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
    const std::size_t threads = threadsAllowed(std::min<std::size_t>(starts.size(), maxThreads_c));
    // Each start's end point, when its path was not cut short.
    std::vector<Partition> ends(starts.size());
    std::vector<char> finished(starts.size(), 0);
    std::vector<double> means(starts.size(), 0.0);
    std::vector<long long> moves(threads, 0);
    Visited visited;
    std::atomic<std::size_t> next(0);
    Progress progress("Consensus partition: start", starts.size());
    auto searchFrom = [&](auto& search, std::size_t t) {
        for (std::size_t k; (k = next.fetch_add(1)) < starts.size();) {
            if (search.run(starts[k], visited, moves[t])) {
                finished[k] = 1;
                ends[k] = canonical(search.group());
                means[k] = meanAdjustedRand(ends[k], people);
            }
            if (!progress.step()) break;
        }
    };
    const bool everyoneSortedAll = std::all_of(people.begin(), people.end(), [](const Partition& person) {
        return objectsSorted(person) == static_cast<int>(person.group.size());
    });
    onThreads(threads, [&](std::size_t t) {
        if (everyoneSortedAll) {
            Search search(people, maxCounts_c / threads);
            searchFrom(search, t);
        } else {
            SubsetSearch search(people);
            searchFrom(search, t);
        }
    });
    // Which path reaches an end point first depends on the threads, but
    // the end points do not, nor does this choice among them.
    bool any = false;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        if (!finished[k]) continue;
        ++best.startsSearched;
        if (!any || means[k] > best.meanAdjustedRand ||
            (means[k] == best.meanAdjustedRand && ends[k].group < best.partition.group)) {
            best.partition = ends[k];
            best.meanAdjustedRand = means[k];
            any = true;
        }
    }
    for (long long m : moves) best.moves += m;
    return best;
}
