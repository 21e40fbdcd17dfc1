#ifndef KORUVEX_ANALYSIS_CONSENSUS_H
#define KORUVEX_ANALYSIS_CONSENSUS_H

#include <string>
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

enum class ConsensusRefusal { none, tooFewObjects, tooFewPeople };

struct ConsensusResult {
    int people = 0;
    int objects = 0;
    Names names;
    std::vector<int> piles;               // of every person of the matrix
    std::vector<int> everythingTogether;  // people (0-based) with one pile
    std::vector<int> everythingApart;     // people with every object alone
    std::vector<int> kept;                // the others, 0-based, in order
    // Between the people kept (indices into kept): n x n, row-major.
    std::vector<double> adjustedRand;
    std::vector<double> correlation;
    std::vector<double> meanAdjustedRand;  // of each person kept to the others
    OneFactor factor;                      // loadings of the people kept
    int startsFromPeople = 0;
    int startsFromTree = 0;
    ConsensusPartition partition;
};

ConsensusResult consensus(const SortingTable& table);

// Whether the study can be analysed: at least 3 objects and, after the
// people left out, at least 3 people.
ConsensusRefusal refusal(const ConsensusResult& result);

// The people who are not left out: who use more than one pile and fewer
// piles than there are objects.
int peopleCompared(const SortingTable& table);

// The report: the study, the agreement between people, the consensus
// analysis and the consensus partition.
std::string consensusReport(const ConsensusResult& result);

// "person,label,piles,mean_ari,competence", one row per person of the
// matrix; the last two empty for the people left out.
std::string peopleCsv(const ConsensusResult& result);

// "object,label,group", one row per object.
std::string consensusCsv(const ConsensusResult& result);

// The eigenvalues as a scree and the competences as sorted bars.
std::string consensusSvg(const ConsensusResult& result);

#endif
