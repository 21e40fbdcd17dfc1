#include "analysis/consensus/subset_search.h"

#include <algorithm>
#include <cmath>

#include "base/interruption.h"

SubsetSearch::SubsetSearch(const std::vector<Partition>& people)
    : n_m(people.size()), p_m(people.empty() ? 0 : people[0].group.size()) {
    q_m.resize(n_m);
    r_m.resize(n_m);
    h_m.resize(n_m);
    pile_m.resize(n_m * p_m);
    pileIndex_m.assign(n_m + 1, 0);
    std::vector<std::size_t> sorters(p_m, 0);
    for (std::size_t s = 0; s < n_m; ++s) {
        const Partition& person = people[s];
        const double sorted = objectsSorted(person);
        const double together = static_cast<double>(pairsTogether(person));
        q_m[s] = together / (sorted * (sorted - 1) / 2);
        r_m[s] = 0.5 - q_m[s];
        h_m[s] = together / 2;
        pileIndex_m[s + 1] = pileIndex_m[s] + static_cast<std::size_t>(person.groups);
        for (std::size_t o = 0; o < p_m; ++o) {
            pile_m[s * p_m + o] = person.group[o];
            if (person.group[o] != unsortedGroup_c) ++sorters[o];
        }
    }
    // Each pile's room for its groups: as many as its objects.
    pileAt_m.assign(pileIndex_m[n_m] + 1, 0);
    for (std::size_t s = 0; s < n_m; ++s)
        for (std::size_t o = 0; o < p_m; ++o)
            if (pile_m[s * p_m + o] != unsortedGroup_c)
                ++pileAt_m[pileIndex_m[s] + static_cast<std::size_t>(pile_m[s * p_m + o]) + 1];
    for (std::size_t b = 0; b + 1 < pileAt_m.size(); ++b) pileAt_m[b + 1] += pileAt_m[b];
    pileGroup_m.assign(pileAt_m.back(), 0);
    pileCount_m.assign(pileAt_m.back(), 0);
    sorterStart_m.assign(p_m + 1, 0);
    for (std::size_t o = 0; o < p_m; ++o) sorterStart_m[o + 1] = sorterStart_m[o] + sorters[o];
    sorters_m.resize(sorterStart_m[p_m]);
    std::vector<std::size_t> fill(sorterStart_m.begin(), sorterStart_m.end() - 1);
    for (std::size_t s = 0; s < n_m; ++s)
        for (std::size_t o = 0; o < p_m; ++o)
            if (pile_m[s * p_m + o] != unsortedGroup_c) sorters_m[fill[o]++] = s;
    inPile_m.assign(p_m, 0);
    marked_m.assign(p_m, 0);
    gain_m.assign(p_m, 0.0);
    alone_m.assign(p_m, 0.0);
    bound_m.assign(p_m, 0.0);
    targetStart_m.assign(p_m, 0);
    targetEnd_m.assign(p_m, 0);
}

double SubsetSearch::index(std::size_t s, double together, double candidate) const {
    return (together - candidate * q_m[s]) / (candidate * r_m[s] + h_m[s]);
}

std::size_t SubsetSearch::findIn(std::size_t pile, int k) const {
    const std::size_t at = pileAt_m[pile];
    for (std::size_t j = 0; j < pileUsed_m[pile]; ++j)
        if (pileGroup_m[at + j] == k) return at + j;
    return static_cast<std::size_t>(-1);
}

void SubsetSearch::start(const Partition& start) {
    group_m = start.group;
    size_m.assign(p_m, 0);
    for (int g : group_m) ++size_m[static_cast<std::size_t>(g)];
    seen_m.assign(n_m * p_m, 0);
    pileUsed_m.assign(pileIndex_m[n_m], 0);
    together_m.assign(n_m, 0);
    candidate_m.assign(n_m, 0);
    for (std::size_t s = 0; s < n_m; ++s)
        for (std::size_t o = 0; o < p_m; ++o) {
            const int b = pile_m[s * p_m + o];
            if (b == unsortedGroup_c) continue;
            const int k = group_m[o];
            candidate_m[s] += seen_m[s * p_m + static_cast<std::size_t>(k)]++;
            enterPile(s, pileIndex_m[s] + static_cast<std::size_t>(b), k);
        }
}

void SubsetSearch::enterPile(std::size_t s, std::size_t pile, int k) {
    const std::size_t at = findIn(pile, k);
    if (at == static_cast<std::size_t>(-1)) {
        const std::size_t end = pileAt_m[pile] + pileUsed_m[pile]++;
        pileGroup_m[end] = k;
        pileCount_m[end] = 1;
    } else {
        together_m[s] += pileCount_m[at]++;
    }
}

bool SubsetSearch::run(const Partition& from, Visited& visited, long long& moves) {
    start(from);
    std::vector<int> renumber;
    if (interrupted() || !visited.firstVisit(fingerprint(group_m, renumber))) return false;
    for (;;) {
        Move move;
        if (!bestMove(move)) return true;
        apply(move);
        ++moves;
        if (interrupted() || !visited.firstVisit(fingerprint(group_m, renumber))) return false;
    }
}

// A bound on every move of o, from the people who put o with an object of
// the target: a person's index falls as the candidate's pairs grow with
// their own pairs together fixed (its slope in C is -(q h + T r) / w^2 and
// T <= S), so a target that none of o's pile holds is no better for them
// than a new group. The new group's gain is exact.
void SubsetSearch::boundsOf(std::size_t o) {
    const int g = group_m[o];
    double alone = 0;
    touched_m.clear();
    for (std::size_t i = sorterStart_m[o]; i < sorterStart_m[o + 1]; ++i) {
        const std::size_t s = sorters_m[i];
        const std::size_t pile = pileIndex_m[s] + static_cast<std::size_t>(pile_m[s * p_m + o]);
        const std::size_t at = pileAt_m[pile];
        const int* seen = seen_m.data() + s * p_m;
        const double t = static_cast<double>(together_m[s]), c = static_cast<double>(candidate_m[s]);
        const double before = index(s, t, c);
        const double leftT = t - (pileCount_m[findIn(pile, g)] - 1);
        const double leftC = c - (seen[g] - 1);
        const double left = index(s, leftT, leftC);
        alone += left - before;
        for (std::size_t j = 0; j < pileUsed_m[pile]; ++j) {
            const int k = pileGroup_m[at + j];
            if (k == g) continue;
            const std::size_t kk = static_cast<std::size_t>(k);
            if (!marked_m[kk]) {
                marked_m[kk] = 1;
                touched_m.push_back(k);
                gain_m[kk] = 0;
            }
            gain_m[kk] += index(s, leftT + pileCount_m[at + j], leftC + seen[k]) - left;
        }
    }
    alone_m[o] = alone;
    targetStart_m[o] = targets_m.size();
    const bool untouched = touched_m.size() + 1 < used_m.size();
    double most = size_m[static_cast<std::size_t>(g)] > 1 || untouched ? alone : -HUGE_VAL;
    for (int k : touched_m) {
        const std::size_t kk = static_cast<std::size_t>(k);
        targets_m.push_back({k, alone + gain_m[kk]});
        most = std::max(most, alone + gain_m[kk]);
        marked_m[kk] = 0;
    }
    targetEnd_m[o] = targets_m.size();
    bound_m[o] = most;
}

// The exact gain of each move of o into want_m's targets, into gain_m.
void SubsetSearch::gainsOf(std::size_t o) {
    const int g = group_m[o];
    for (int k : want_m) gain_m[static_cast<std::size_t>(k)] = 0;
    for (std::size_t i = sorterStart_m[o]; i < sorterStart_m[o + 1]; ++i) {
        const std::size_t s = sorters_m[i];
        const std::size_t pile = pileIndex_m[s] + static_cast<std::size_t>(pile_m[s * p_m + o]);
        const std::size_t at = pileAt_m[pile];
        for (std::size_t j = 0; j < pileUsed_m[pile]; ++j)
            inPile_m[static_cast<std::size_t>(pileGroup_m[at + j])] = pileCount_m[at + j];
        const int* seen = seen_m.data() + s * p_m;
        const double t = static_cast<double>(together_m[s]), c = static_cast<double>(candidate_m[s]);
        const double before = index(s, t, c);
        // Leaving g: the pairs o made with the rest of g, in the pile and in all.
        const double leftT = t - (inPile_m[static_cast<std::size_t>(g)] - 1);
        const double leftC = c - (seen[g] - 1);
        for (int k : want_m) {
            const std::size_t kk = static_cast<std::size_t>(k);
            gain_m[kk] += index(s, leftT + inPile_m[kk], leftC + seen[k]) - before;
        }
        for (std::size_t j = 0; j < pileUsed_m[pile]; ++j) inPile_m[static_cast<std::size_t>(pileGroup_m[at + j])] = 0;
    }
}

bool SubsetSearch::bestMove(Move& best) {
    used_m.clear();
    first_m.assign(p_m, p_m);
    for (std::size_t o = p_m; o-- > 0;) first_m[static_cast<std::size_t>(group_m[o])] = o;
    for (std::size_t g = 0; g < p_m; ++g)
        if (size_m[g] > 0) used_m.push_back(static_cast<int>(g));
    const double scale = static_cast<double>(std::max<std::size_t>(n_m, 1));
    const double threshold = 1e-12 * scale;
    // Rounding in a bound, far above that of the sums it bounds.
    const double slack = 1e-9 * scale;
    bool found = false;
    auto consider = [&](std::size_t o, int target, std::size_t key, double gain) {
        if (gain <= threshold) return;
        const Move move{o, target, gain, key};
        if (!found || betterMove(move, best)) best = move;
        found = true;
    };
    targets_m.clear();
    heap_m.clear();
    for (std::size_t o = 0; o < p_m; ++o) {
        if (sorterStart_m[o] == sorterStart_m[o + 1]) continue;
        boundsOf(o);
        if (bound_m[o] + slack > threshold) heap_m.push_back({bound_m[o], o});
    }
    // Best first, until no bound reaches the best gain found.
    std::make_heap(heap_m.begin(), heap_m.end());
    while (!heap_m.empty()) {
        std::pop_heap(heap_m.begin(), heap_m.end());
        const std::size_t o = heap_m.back().second;
        heap_m.pop_back();
        const double cut = found ? best.gain : threshold;
        if (bound_m[o] + slack < cut) break;
        const int g = group_m[o];
        want_m.clear();
        // Every target may gain as much as a new group: all are walked.
        if (alone_m[o] + slack >= cut) {
            for (int k : used_m)
                if (k != g) want_m.push_back(k);
        } else {
            for (std::size_t j = targetStart_m[o]; j < targetEnd_m[o]; ++j)
                if (targets_m[j].second + slack >= cut) want_m.push_back(targets_m[j].first);
        }
        gainsOf(o);
        for (int k : want_m) consider(o, k, first_m[static_cast<std::size_t>(k)], gain_m[static_cast<std::size_t>(k)]);
        if (size_m[static_cast<std::size_t>(g)] > 1) consider(o, -1, p_m, alone_m[o]);
    }
    return found;
}

void SubsetSearch::apply(const Move& move) {
    const std::size_t o = move.object;
    const int from = group_m[o];
    int to = move.target;
    if (to < 0) to = static_cast<int>(std::find(size_m.begin(), size_m.end(), 0) - size_m.begin());
    for (std::size_t i = sorterStart_m[o]; i < sorterStart_m[o + 1]; ++i) {
        const std::size_t s = sorters_m[i];
        const std::size_t pile = pileIndex_m[s] + static_cast<std::size_t>(pile_m[s * p_m + o]);
        int* seen = seen_m.data() + s * p_m;
        candidate_m[s] += seen[to] - (seen[from] - 1);
        --seen[from];
        ++seen[to];
        const std::size_t at = findIn(pile, from);
        together_m[s] -= pileCount_m[at] - 1;
        if (--pileCount_m[at] == 0) {
            const std::size_t last = pileAt_m[pile] + --pileUsed_m[pile];
            pileGroup_m[at] = pileGroup_m[last];
            pileCount_m[at] = pileCount_m[last];
        }
        enterPile(s, pile, to);
    }
    --size_m[static_cast<std::size_t>(from)];
    ++size_m[static_cast<std::size_t>(to)];
    group_m[o] = to;
}
