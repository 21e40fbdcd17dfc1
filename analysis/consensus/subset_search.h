#ifndef KORUVEX_ANALYSIS_CONSENSUS_SUBSET_SEARCH_H
#define KORUVEX_ANALYSIS_CONSENSUS_SUBSET_SEARCH_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/consensus/partition_agreement.h"
#include "analysis/consensus/transfer_move.h"
#include "analysis/consensus/visited_partitions.h"

// The transfer search over people who each sorted some of the objects:
// each person's adjusted Rand index with the candidate is taken over the
// objects that person sorted, so a move of object o changes only the
// indices of the people who sorted o, each by the candidate's groups as
// that person sees them. Every gain is exact; moves are chosen as the
// search over complete sortings chooses them (the best gain, then the
// lowest object, then the target with the lowest first object, a new group
// last).
class SubsetSearch {
public:
    explicit SubsetSearch(const std::vector<Partition>& people);

    // Searches from start (a partition of every object); false when its
    // path reached a partition already visited.
    bool run(const Partition& start, Visited& visited, long long& moves);
    const std::vector<int>& group() const { return group_m; }

private:
    using Move = TransferMove;

    void start(const Partition& start);
    double index(std::size_t s, double together, double candidate) const;
    void boundsOf(std::size_t o);
    void gainsOf(std::size_t o);
    bool bestMove(Move& best);
    void apply(const Move& move);
    // Where person s's count of group k in pile b is kept, or npos.
    std::size_t findIn(std::size_t pile, int k) const;
    // Counts an object of group k into person s's pile, with the pairs it
    // joins there.
    void enterPile(std::size_t s, std::size_t pile, int k);

    std::size_t n_m, p_m;
    std::vector<double> q_m, r_m, h_m;   // of each person, as in the complete search
    std::vector<int> pile_m;             // person s, object o: s * p + o; unsortedGroup_c
    std::vector<std::size_t> sorters_m;  // who sorted each object: sorterStart_m
    std::vector<std::size_t> sorterStart_m;
    std::vector<std::size_t> pileIndex_m;  // person s, pile b: pileIndex_m[s] + b
    // Each pile's groups of the candidate and their counts, at most as
    // many as its objects: from pileAt_m of the pile, pileUsed_m of them.
    std::vector<std::size_t> pileAt_m, pileUsed_m;
    std::vector<int> pileGroup_m, pileCount_m;
    std::vector<int> group_m, size_m;       // the candidate
    std::vector<int> seen_m;                // person s, group k: objects of k that s sorted
    std::vector<std::int64_t> together_m;   // T of each person
    std::vector<std::int64_t> candidate_m;  // C of each person, over the objects they sorted
    // Scratch of a step.
    std::vector<int> used_m, inPile_m, touched_m, want_m;
    std::vector<char> marked_m;
    std::vector<std::size_t> first_m, targetStart_m, targetEnd_m;
    std::vector<double> gain_m;                     // of each target group
    std::vector<double> alone_m, bound_m;           // of each object: a new group's gain, the best bound
    std::vector<std::pair<int, double>> targets_m;  // each object's targets in its piles, with their bounds
    std::vector<std::pair<double, std::size_t>> heap_m;
};

#endif
