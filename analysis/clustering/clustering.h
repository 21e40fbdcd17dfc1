#ifndef KORUVEX_ANALYSIS_CLUSTERING_H
#define KORUVEX_ANALYSIS_CLUSTERING_H

#include <functional>
#include <string>
#include <vector>

#include "analysis/clustering/hierarchy.h"
#include "analysis/maths/separation.h"
#include "matrix/square_table.h"

// A caller (the shell's "cluster") calls cluster() with the matrix's cells
// and the way they read, prints a line with readingText() (scaling.h),
// prints clusterReport(), and writes clusterCsv() and clusterSvg() to
// <name>.cluster.csv and <name>.cluster.svg through its whole-or-nothing
// file writer. Nothing here prints or touches a file.
//
// Johnson's hierarchical clustering schemes of a square matrix, by the
// connectedness method (the distance between two clusters is the smallest
// of their pairs, single linkage) and by the diameter method (the largest,
// complete linkage), and average linkage (the mean of their pairs).
//
// The data are the cells below the diagonal, cells[r * p + c] for r > c
// (0-based), the cells a HICLUS deck holds; the diagonal is never read, and
// the upper triangle makes no difference. With proximity false smaller numbers mean more
// alike; with proximity true larger numbers do. Every cell read must be a
// finite number or NaN, a pair without a value (the caller refuses
// anything else).
//
// At each level the clusters at the level's value from one another are
// joined, and so, transitively, are clusters tied with them at that value:
// a level may form several clusters, and a cluster of more than two parts.
// The result therefore never depends on the order of the objects. Such a
// fusion has a span (Fernandez and Gomez's multidendrograms): the farthest
// linkage over every pair of the parts it joined, tied or not, which for
// the diameter and the average methods may lie beyond the level's value.
// A pair of objects' cophenetic value is still the value of the level
// that first joins it.
//
// Every linkage is taken over the pairs with a value between two clusters
// (the mean: over those pairs). Two clusters with no such pair are never
// joined: the hierarchy then ends in several trees.

struct ClusteringResult {
    int objects = 0;
    bool proximity = false;
    NameList names;           // of the objects, shared with the table; empty when they have none
    Hierarchy connectedness;  // "min"
    Hierarchy diameter;       // "max"
    Hierarchy average;        // "average"
    Separation separation;    // objects and blocks the data do not place
};

// Cells lent (TableCells::lentOf) are worked on in place, below the
// diagonal, and given back bit for bit before it returns, interrupted,
// refused for memory or not: the work then needs no half-matrix of its own.
ClusteringResult cluster(const SquareTable& table);

// The average method alone (what orders the heat map); lent cells as
// cluster() takes them.
Hierarchy averageLinkage(const SquareTable& table);
// The diameter method alone (what the benchmarks time beside their peers);
// lent cells as cluster() takes them.
Hierarchy completeLinkage(const SquareTable& table);

// The report printed after a clustering: for each method its levels (value,
// the clusters joined, the clusters left), the tree as text and the
// cophenetic correlation.
std::string clusterReport(const ClusteringResult& result);

// The contents of <name>.cluster.csv: "method,level,value,span,members",
// then one line per cluster formed: connectedness, diameter, average.
std::string clusterCsv(const ClusteringResult& result);
// The same handed to put a line at a time, so that no copy of the whole
// file (its members grow as p log p and more) is held.
void clusterCsv(const ClusteringResult& result, const std::function<void(const std::string&)>& put);

// The contents of <name>.cluster.svg: the three dendrograms with a value
// axis, a fusion whose span differs from its value drawn as a band.
std::string clusterSvg(const ClusteringResult& result);

#endif
