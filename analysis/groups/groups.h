#ifndef KORUVEX_ANALYSIS_GROUPS_GROUPS_H
#define KORUVEX_ANALYSIS_GROUPS_GROUPS_H

#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/groups/cut_scores.h"
#include "analysis/groups/pile_names.h"
#include "analysis/groups/study_similarity.h"
#include "analysis/groups/tree_cuts.h"
#include "base/csv_table.h"
#include "matrix/pile_labels.h"
#include "matrix/sorting_table.h"
#include "matrix/square_table.h"

// A caller (the shell's "groups") calls groupsOfSortings() for a PDF
// matrix or groupsOfTable() for an aggregate (at least 3 objects, its
// cells not all one value), prints groupsReport() and writes groupsCsv(),
// groupsSvg() and, where pilesCsv() is not empty, that to <name>.groups.csv,
// <name>.groups.svg and <name>.piles.csv. Nothing here prints or touches a
// file; the work stops early, with Ctrl-C (interrupted()), and its result
// is then to be thrown away.
//
// Which groups the study holds: the average-linkage tree of 1 - s (see
// study_similarity.h), its cuts into 2 to 12 groups, each judged by its mean
// silhouette width and its agreement, the cut of the largest mean
// silhouette width (the smaller k on a tie), and the names the people gave
// the piles that go with each of its groups.

struct ScoredCut {
    TreeCut cut;
    Silhouette silhouette;
    double agreement = 0;                // %, NaN when no pair within groups has a value
    std::vector<double> groupAgreement;  // the same within each group (index group - 1)
};

struct GroupsResult {
    int objects = 0;
    int people = 0;  // 0 for a square table
    NameList names;
    int pairsWithoutValue = 0;
    Hierarchy tree;
    int highestK = 0;  // the range of cuts looked at: 2 to highestK
    std::vector<ScoredCut> cuts;
    std::vector<int> skipped;
    int suggested = -1;  // into cuts; -1 when no cut has a silhouette width
    // Of the sortings with pile texts, for the suggested cut.
    bool pileTexts = false;
    PileNames piles;

    const ScoredCut* suggestedCut() const {
        return suggested >= 0 ? &cuts[static_cast<std::size_t>(suggested)] : nullptr;
    }
    bool pileNamed() const { return !piles.names.empty(); }
    std::string label(int object) const { return nameOrNumber(names, object); }  // 1-based
};

GroupsResult groupsOfSortings(const SortingTable& sortings, const PileLabels& labels);
GroupsResult groupsOfTable(const SquareTable& table);

// The cuts with their scores, the suggestion and its groups with their
// objects, agreement and names.
std::string groupsReport(const GroupsResult& result);

// "object,label,group,k2,k3,...": the group in the suggested cut, then in
// each cut the tree holds; the table and its CSV text.
CsvTable groupsTable(const GroupsResult& result);
std::string groupsCsv(const GroupsResult& result);

// "name,spellings,people,cards,agreement,group,top_cards", one row per
// pile name; no header and no row (the text empty) when no pile has a name.
CsvTable pilesTable(const GroupsResult& result);
std::string pilesCsv(const GroupsResult& result);

// The tree, its leaves coloured by group of the suggested cut, each group's
// first name beside its bracket, the suggested cut as a line.
std::string groupsSvg(const GroupsResult& result);

#endif
