#include "analysis/consensus/consensus_partition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "analysis/consensus/subset_search.h"
#include "analysis/consensus/transfer_move.h"
#include "analysis/consensus/visited_partitions.h"
#include "analysis/consensus/weighted_together.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "base/thread_pool.h"

namespace {

// Starts are searched side by side on up to this many threads.
const unsigned maxThreads_c = 8;
// The series of every search together stay below this many doubles (256
// MiB in all).
const std::size_t maxSeries_c = std::size_t(1) << 25;
// A ladder of weighted pairs is shared where this many of its centres fit
// beside the searches' own series.
const std::size_t minCentres_c = 4;
// At most this many terms of each weight's series.
const std::size_t maxTerms_c = 3;
// The series are centred afresh where a step would read them this far out
// (|x - x0| times the largest |r| w0): their remainder is then at most
// 0.2^3 / 0.8, 1% of the counts they weigh.
const double recentreAt_c = 0.2;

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
// from sums kept up to date move by move. Around a centre x0, each weight
// is a geometric series, w(x) = w0 sum_t (-(x - x0) r w0)^t, so the
// weighted count of the objects of group k that people put with o is
// sum_t (-(x - x0))^t G_t(o, k), G_t summing r^t w0^(t+1) over the people
// and those objects; the terms left out weigh at most G_0 times
// rho^T / (1 - rho), rho = |x - x0| max |r| w0. Objects are taken best
// first, by a rough bound from their leading target, then by the full one,
// and walked until no bound reaches the best exact gain so far. With a
// shared ladder of centres, G_t is summed from its rows of weighted pairs
// and a move of o changes every object's G_t by o's row.
class Search {
public:
    // seriesCells: how many doubles of series this search may keep.
    Search(const std::vector<Partition>& people, std::size_t seriesCells, WeightedTogether* ladder)
        : n_m(people.size()), p_m(people.empty() ? 0 : people[0].group.size()), ladder_m(ladder) {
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
        // Terms of the series, as many as their memory allows.
        const std::size_t cells = p_m * p_m;
        terms_m = ladder_m ? ladder_m->terms() : std::min<std::size_t>(maxTerms_c, cells > 0 ? seriesCells / cells : 0);
        if (terms_m > 0) series_m.assign(cells * terms_m, 0.0);
        if (terms_m > 0 && !ladder_m) {
            coefficient_m.assign(n_m * terms_m, 0.0);
            change_m.assign(p_m * terms_m, 0.0);
        }
        count_m.assign(p_m, 0);
        gain_m.assign(p_m, 0.0);
        groupWeights_m.assign(p_m, nullptr);
        slot_m.assign(2 * p_m + 1, -1);
        slotBySize_m.assign(p_m + 1, -1);
        first_m.assign(p_m, p_m);
        top_m.assign(p_m, -1);
        otherFirst_m.assign(p_m, 0.0);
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
        countSeries();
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
    using Move = TransferMove;

    struct Bound {
        double bound = 0;
        std::size_t object = 0;
        bool full = false;  // the full bound, not the rough one
    };
    static bool boundBelow(const Bound& a, const Bound& b) { return a.bound < b.bound; }

    struct Slot {
        double base = 0;  // the sum of the people's index when T stays and C changes
        // (-(x - x0))^t for each term, and the remainder's share of G_0.
        std::vector<double> power;
        double remainder = 0;
        double widest = 0;            // the most a weight exceeds its centre's, as a ratio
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

    // Moves one object of pile b of person s from group `from` to `to`;
    // returns the change of the pairs the person and the candidate put
    // together.
    std::int64_t movePile(std::size_t s, std::size_t b, int from, int to) {
        const std::size_t at = s * p_m + pileStart_m[pileBase_m[s] + b];
        int* group = pileGroup_m.data() + at;
        int* count = pileCount_m.data() + at;
        std::size_t& used = pileGroups_m[pileBase_m[s] + b];
        std::int64_t change = 0;
        for (std::size_t j = 0; j < used; ++j)
            if (group[j] == from) {
                change = 1 - count[j];
                if (--count[j] == 0) {
                    --used;
                    group[j] = group[used];
                    count[j] = count[used];
                }
                break;
            }
        for (std::size_t j = 0; j < used; ++j)
            if (group[j] == to) {
                return change + count[j]++;
            }
        group[used] = to;
        count[used] = 1;
        ++used;
        return change;
    }

    // The series centred on the candidate's pairs together: for each object
    // and group, the coefficients summed over the people and the objects
    // of the group that each put with the object, read from the piles'
    // groups.
    void countSeries() {
        if (terms_m == 0) return;
        if (ladder_m) {
            sumRows(ladder_m->nearest(static_cast<double>(candidateTogether_m)));
            return;
        }
        centre_m = static_cast<double>(candidateTogether_m);
        reach_m = 0;
        for (std::size_t s = 0; s < n_m; ++s) {
            const double w = weight(s, centre_m);
            double c = w;
            for (std::size_t t = 0; t < terms_m; ++t) {
                coefficient_m[s * terms_m + t] = c;
                c *= r_m[s] * w;
            }
            reach_m = std::max(reach_m, std::fabs(r_m[s]) * w);
        }
        std::fill(series_m.begin(), series_m.end(), 0.0);
        const std::size_t plane = p_m * p_m;
        for (std::size_t o = 0; o < p_m; ++o) {
            double* row = series_m.data() + o * p_m;
            const std::size_t own = static_cast<std::size_t>(group_m[o]);
            for (std::size_t s = 0; s < n_m; ++s) {
                const std::size_t pile = pileBase_m[s] + static_cast<std::size_t>(pile_m[s * p_m + o]);
                const std::size_t at = s * p_m + pileStart_m[pile];
                const double* c = coefficient_m.data() + s * terms_m;
                for (std::size_t j = 0; j < pileGroups_m[pile]; ++j) {
                    const std::size_t k = static_cast<std::size_t>(pileGroup_m[at + j]);
                    // The object itself is no pair.
                    const double count = pileCount_m[at + j] - (k == own ? 1 : 0);
                    double* cell = row + k;
                    for (std::size_t t = 0; t < terms_m; ++t) cell[t * plane] += count * c[t];
                }
            }
        }
        for (std::size_t o = 0; o < p_m; ++o) rankTargets(o);
    }

    // The series of a centre of the ladder: each object's row of weighted
    // pairs summed by group.
    void sumRows(const WeightedTogether::Centre& centre) {
        centreRows_m = &centre;
        centre_m = centre.x;
        reach_m = centre.reach;
        std::fill(series_m.begin(), series_m.end(), 0.0);
        const std::size_t plane = p_m * p_m;
        for (std::size_t t = 0; t < terms_m; ++t)
            for (std::size_t o = 0; o < p_m; ++o) {
                double* row = series_m.data() + t * plane + o * p_m;
                const double* pairs = centre.cells.data() + t * plane + o * p_m;
                for (std::size_t m = 0; m < p_m; ++m) row[group_m[m]] += pairs[m];
            }
        for (std::size_t o = 0; o < p_m; ++o) rankTargets(o);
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
        made.power.resize(terms_m);
        double power = 1;
        for (std::size_t t = 0; t < terms_m; ++t) {
            made.power[t] = power;
            power *= centre_m - x;
        }
        const double rho = std::fabs(x - centre_m) * reach_m;
        // Beyond the series' reach no bound: finite, so that no count of 0
        // makes it a NaN.
        made.remainder = rho < 1 ? std::pow(rho, static_cast<double>(terms_m)) / (1 - rho) : 1e300;
        made.widest = rho < 1 ? 1 / (1 - rho) : 1e300;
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
    static bool better(const Move& m, const Move& than) { return betterMove(m, than); }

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

    // The part of the bound of a move of o to a target of each size that
    // does not depend on the target: leaving o's group and changing C.
    void leavingBounds(std::size_t o, double current) {
        const std::size_t plane = p_m * p_m;
        const double* own = series_m.data() + o * p_m + static_cast<std::size_t>(group_m[o]);
        for (std::size_t d : sizes_m) {
            const Slot& sl = slots_m[static_cast<std::size_t>(slotBySize_m[d])];
            double leaving = 0;
            for (std::size_t t = 0; t < terms_m; ++t) leaving += own[t * plane] * sl.power[t];
            leavingBound_m[d] = sl.base - current - leaving + sl.remainder * own[0];
        }
    }

    // A bound on the gain of every move of o from its leading target's
    // first term and a bound on every other target's: no weight exceeds
    // its centre's by more than 1 / (1 - rho).
    double roughBound(std::size_t o, double current) {
        leavingBounds(o, current);
        const double* row = series_m.data() + o * p_m;
        double most = size_m[static_cast<std::size_t>(group_m[o])] > 1 ? leavingBound_m[0] : -HUGE_VAL;
        const int top = top_m[o];
        if (top >= 0) {
            const std::size_t d = static_cast<std::size_t>(size_m[static_cast<std::size_t>(top)]);
            const Slot& sl = slots_m[static_cast<std::size_t>(slotBySize_m[d])];
            most = std::max(most, leavingBound_m[d] + row[top] * sl.widest);
        }
        const double other = std::max(otherFirst_m[o], 0.0);
        for (std::size_t d : sizes_m) {
            if (d == 0) continue;
            const Slot& sl = slots_m[static_cast<std::size_t>(slotBySize_m[d])];
            most = std::max(most, leavingBound_m[d] + other * sl.widest);
        }
        return most;
    }

    // The leading target of o, the other group whose first term is
    // highest, and the highest first term of the rest.
    void rankTargets(std::size_t o) {
        const double* row = series_m.data() + o * p_m;
        const int own = group_m[o];
        int top = -1;
        double topValue = -HUGE_VAL, other = -HUGE_VAL;
        for (std::size_t k = 0; k < p_m; ++k) {
            if (static_cast<int>(k) == own) continue;
            if (row[k] > topValue) {
                other = std::max(other, topValue);
                topValue = row[k];
                top = static_cast<int>(k);
            } else {
                other = std::max(other, row[k]);
            }
        }
        top_m[o] = top;
        otherFirst_m[o] = other;
    }

    // After the first term of o's count in group k grew: o's ranking stays
    // a bound, a little high where counts fell.
    void grew(std::size_t o, int k) {
        if (k == group_m[o] || k == top_m[o]) return;
        const double* row = series_m.data() + o * p_m;
        if (top_m[o] < 0 || row[k] > row[top_m[o]]) {
            if (top_m[o] >= 0) otherFirst_m[o] = std::max(otherFirst_m[o], row[top_m[o]]);
            top_m[o] = k;
        } else {
            otherFirst_m[o] = std::max(otherFirst_m[o], row[k]);
        }
    }

    // The bound on the gain of every move of o: the part of leaving o's
    // group and changing C once for each size of target, then the objects
    // of each target that someone put with o, each with the remainder of
    // its series.
    double upperBound(std::size_t o, double current) {
        const int g = group_m[o];
        const std::int64_t ng = size_m[static_cast<std::size_t>(g)];
        const std::size_t plane = p_m * p_m;
        const double* row = series_m.data() + o * p_m;
        leavingBounds(o, current);
        double most = ng > 1 ? leavingBound_m[0] : -HUGE_VAL;
        for (int k : used_m) {
            if (k == g) continue;
            const std::size_t kk = static_cast<std::size_t>(k);
            const std::size_t d = static_cast<std::size_t>(size_m[kk]);
            const Slot& sl = slots_m[static_cast<std::size_t>(slotBySize_m[d])];
            const double* with = row + kk;
            // No weight exceeds its centre's by more than 1 / (1 - rho): a
            // bound from the first plane alone, which most targets fail.
            if (leavingBound_m[d] + with[0] * sl.widest < most) continue;
            double sum = leavingBound_m[d] + sl.remainder * with[0];
            for (std::size_t t = 0; t < terms_m; ++t) sum += with[t * plane] * sl.power[t];
            most = std::max(most, sum);
        }
        return most;
    }

    // Centres the series afresh where this step would read them too far
    // from their centre.
    void recentreIfFar() {
        std::int64_t largest = 0;
        for (std::size_t g : sizes_m) largest = std::max(largest, static_cast<std::int64_t>(g));
        const double far =
            std::fabs(static_cast<double>(candidateTogether_m) - centre_m) + static_cast<double>(largest);
        if (far * reach_m <= recentreAt_c) return;
        // Already on the nearest centre: its series still bound every gain.
        if (ladder_m && &ladder_m->nearest(static_cast<double>(candidateTogether_m)) == centreRows_m) return;
        countSeries();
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
        if (terms_m == 0) {
            for (std::size_t o = 0; o < p_m; ++o) {
                slotsFor(size_m[static_cast<std::size_t>(group_m[o])]);
                walk(o, current, threshold, best, found);
            }
        } else {
            recentreIfFar();
            // Best first: an object's rough bound, then its full one, then
            // its walk, until no bound reaches the best gain found.
            heap_m.clear();
            for (std::size_t o = 0; o < p_m; ++o) {
                slotsFor(size_m[static_cast<std::size_t>(group_m[o])]);
                const double bound = roughBound(o, current);
                if (bound + slack > threshold) heap_m.push_back({bound, o, false});
            }
            std::make_heap(heap_m.begin(), heap_m.end(), boundBelow);
            while (!heap_m.empty()) {
                const Bound top = heap_m.front();
                if (found && top.bound + slack < best.gain) break;
                std::pop_heap(heap_m.begin(), heap_m.end(), boundBelow);
                heap_m.pop_back();
                slotsFor(size_m[static_cast<std::size_t>(group_m[top.object])]);
                if (top.full) {
                    walk(top.object, current, threshold, best, found);
                    continue;
                }
                const double bound = upperBound(top.object, current);
                if (bound + slack <= threshold || (found && bound + slack < best.gain)) continue;
                heap_m.push_back({bound, top.object, true});
                std::push_heap(heap_m.begin(), heap_m.end(), boundBelow);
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
            if (terms_m > 0 && !ladder_m)
                for (std::size_t i = start[b]; i < start[b + 1]; ++i) {
                    const std::size_t m = static_cast<std::size_t>(member[i]);
                    if (m == o) continue;
                    // Gathered by object first: the series are too large for
                    // the cache, and most objects recur in many people's piles.
                    double* sum = change_m.data() + m * terms_m;
                    if (sum[0] == 0) changed_m.push_back(m);
                    const double* c = coefficient_m.data() + s * terms_m;
                    for (std::size_t t = 0; t < terms_m; ++t) sum[t] += c[t];
                }
            together_m[s] += movePile(s, b, from, to);
        }
        if (terms_m > 0 && ladder_m) {
            // o's row of weighted pairs leaves one group of every row and
            // joins another.
            const std::size_t plane = p_m * p_m;
            for (std::size_t t = 0; t < terms_m; ++t) {
                const double* pairs = centreRows_m->cells.data() + t * plane + o * p_m;
                double* series = series_m.data() + t * plane;
                for (std::size_t m = 0; m < p_m; ++m) {
                    series[m * p_m + static_cast<std::size_t>(from)] -= pairs[m];
                    series[m * p_m + static_cast<std::size_t>(to)] += pairs[m];
                }
            }
            for (std::size_t m = 0; m < p_m; ++m)
                if (m != o) grew(m, to);
        }
        for (std::size_t m : changed_m) {
            double* sum = change_m.data() + m * terms_m;
            double* out = series_m.data() + m * p_m + static_cast<std::size_t>(from);
            double* in = series_m.data() + m * p_m + static_cast<std::size_t>(to);
            for (std::size_t t = 0; t < terms_m; ++t) {
                out[t * p_m * p_m] -= sum[t];
                in[t * p_m * p_m] += sum[t];
                sum[t] = 0;
            }
            if (m != o) grew(m, to);
        }
        changed_m.clear();
        candidateTogether_m += size_m[static_cast<std::size_t>(to)] - (size_m[static_cast<std::size_t>(from)] - 1);
        --size_m[static_cast<std::size_t>(from)];
        ++size_m[static_cast<std::size_t>(to)];
        group_m[o] = to;
        if (terms_m > 0) rankTargets(o);
    }

    std::size_t n_m, p_m;
    WeightedTogether* ladder_m;  // shared by the searches, or none: series of their own
    const WeightedTogether::Centre* centreRows_m = nullptr;
    double pairs_m = 0;
    const std::vector<Partition>* people_m = nullptr;
    std::vector<double> q_m, r_m, h_m;
    std::vector<int> pile_m;               // person s, object o: s * p + o
    std::vector<int> members_m;            // each person's objects, pile by pile
    std::vector<std::size_t> pileBase_m;   // where a person's pile starts begin
    std::vector<std::size_t> pileStart_m;  // where each pile begins in members_m
    std::size_t terms_m = 0;               // of each series; none when they do not fit
    double centre_m = 0;                   // x0: the candidate's pairs together
    double reach_m = 0;                    // the largest |r| w0
    std::vector<double> coefficient_m;     // person s, term t: r^t w0^(t+1)
    std::vector<double> series_m;          // term, object, group: G_t, a plane a term
    std::vector<int> group_m, size_m;      // the candidate
    std::vector<std::int64_t> together_m;  // pairs each person and the candidate put together
    std::int64_t candidateTogether_m = 0;
    // Scratch of a step.
    std::vector<int> count_m, used_m;
    // Each pile's groups and their counts, in the pile's range of members_m.
    std::vector<int> pileGroup_m, pileCount_m;
    std::vector<std::size_t> pileGroups_m;  // how many groups each pile holds: pileBase_m
    std::vector<double> gain_m, leavingBound_m;
    std::vector<int> top_m;            // each object's leading target
    std::vector<double> otherFirst_m;  // a bound on the first term of its other targets
    std::vector<Bound> heap_m;
    std::vector<const double*> groupWeights_m;  // of each target of the object walked
    std::vector<double> change_m;               // object, term: a move's change of the series
    std::vector<std::size_t> changed_m;         // the objects whose change is not 0
    std::vector<int> slot_m, slotBySize_m, renumber_m;
    std::vector<std::size_t> usedSlots_m, sizes_m, first_m;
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
    // One ladder of weighted pairs for every search where it fits beside
    // their series; else each search keeps series of its own.
    std::unique_ptr<WeightedTogether> ladder;
    if (everyoneSortedAll) {
        const std::size_t p = people[0].group.size();
        const double pairs = static_cast<double>(p) * static_cast<double>(p - 1) / 2;
        std::vector<double> r(people.size()), h(people.size());
        for (std::size_t s = 0; s < people.size(); ++s) {
            const double together = static_cast<double>(pairsTogether(people[s]));
            r[s] = 0.5 - together / pairs;
            h[s] = together / 2;
        }
        const std::size_t units = maxSeries_c / (maxTerms_c * p * p);
        if (units >= threads + minCentres_c)
            ladder.reset(new WeightedTogether(people, r, h, pairs, maxTerms_c, units - threads));
    }
    onThreads(threads, [&](std::size_t t) {
        if (everyoneSortedAll) {
            Search search(people, maxSeries_c / threads, ladder.get());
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
