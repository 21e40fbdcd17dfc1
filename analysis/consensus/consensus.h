#ifndef KORUVEX_ANALYSIS_CONSENSUS_H
#define KORUVEX_ANALYSIS_CONSENSUS_H

#include <string>
#include <utility>
#include <vector>

#include "analysis/consensus/consensus_partition.h"
#include "analysis/consensus/minres_factoring.h"
#include "analysis/consensus/partition_agreement.h"
#include "matrix/sorting_table.h"

// A caller (the shell's "consensus") refuses a study of fewer than 3
// objects or fewer than 3 peopleCompared(), calls consensus() on the
// people's sortings, and prints
// consensusReport() and writes peopleCsv(), consensusCsv() and
// consensusSvg() to <name>.people.csv, <name>.consensus.csv and
// <name>.consensus.svg. Nothing here prints or touches a file.
//
// Do the people share one way of sorting? People who put every object in
// one pile, or every object alone, say nothing about which objects go
// together and are left out of the rest. Between the others: each pair's
// adjusted Rand index and the correlation of their same-pile indicators;
// cultural consensus analysis of those correlations (one factor by minimum
// residual: each person's loading is their competence, and a first
// eigenvalue at least three times the second says the people share one
// model); and the consensus partition, from the 20 people who agree most
// with the rest and from every cut of the average-linkage tree of their
// co-occurrence counts.
//
// A person may have sorted only some of the objects (a NaN in the table):
// the one pile or every object alone are then of the objects they sorted,
// two people are compared over the objects both sorted, and the consensus
// partition is scored against each person over the objects they sorted.

enum class ConsensusRefusal { none, tooFewObjects, tooFewPeople, tooFewShared };

// Two people compared who sorted fewer than 3 objects in common (0-based
// people of the matrix; first < 0 when there are none).
struct TooFewShared {
    int first = -1, second = -1;
    int shared = 0;
};

// Below this many people who sorted both of a pair, its sum says little.
const int fewSorters_c = 5;

struct ConsensusResult {
    int people = 0;
    int objects = 0;
    Names names;
    std::vector<int> piles;               // of every person of the matrix
    std::vector<int> sorted;              // objects each person sorted
    std::vector<int> everythingTogether;  // people (0-based) with one pile
    std::vector<int> everythingApart;     // people with every object alone
    std::vector<int> kept;                // the others, 0-based, in order
    // Between the people kept (indices into kept): n x n, row-major.
    std::vector<double> adjustedRand;
    std::vector<double> correlation;
    std::vector<double> meanAdjustedRand;  // of each person kept to the others
    // Pairs of people kept whose correlation over the objects both sorted
    // has no value (one put them all in one pile or each alone): taken as 0.
    int uncorrelated = 0;
    TooFewShared tooFewShared;
    // Of the pairs of objects, over the people kept: how many people
    // sorted both, fewest and most; the pairs that fewer than
    // fewSorters_c sorted and the first of those that nobody did (0-based
    // object pairs).
    bool everyoneSortedAll = true;
    int pairFewest = 0, pairMost = 0;
    long long pairsFewSorters = 0, pairsUnsorted = 0;
    std::vector<std::pair<int, int>> firstUnsorted;
    OneFactor factor;  // loadings of the people kept
    int startsFromPeople = 0;
    int startsFromTree = 0;
    ConsensusPartition partition;
};

ConsensusResult consensus(const SortingTable& table);

// Whether the study can be analysed: at least 3 objects and, after the
// people left out, at least 3 people, no two of them sharing fewer than 3
// objects sorted.
ConsensusRefusal refusal(const ConsensusResult& result);

// The people who are not left out: who use more than one pile and fewer
// piles than the objects they sorted.
int peopleCompared(const SortingTable& table);

// The first two people compared, in the order of the matrix, who sorted
// fewer than 3 objects in common.
TooFewShared tooFewShared(const SortingTable& table);

// The report: the study, the agreement between people, the consensus
// analysis and the consensus partition.
std::string consensusReport(const ConsensusResult& result);

// "person,label,piles,sorted,mean_ari,competence", one row per person of
// the matrix; the last two empty for the people left out.
std::string peopleCsv(const ConsensusResult& result);

// "object,label,group", one row per object.
std::string consensusCsv(const ConsensusResult& result);

// The eigenvalues as a scree and the competences as sorted bars.
std::string consensusSvg(const ConsensusResult& result);

#endif
