#ifndef KORUVEX_ANALYSIS_CLUSTERING_H
#define KORUVEX_ANALYSIS_CLUSTERING_H

#include <functional>
#include <string>
#include <vector>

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
// (0-based), the cells a HICLUS deck holds; the diagonal and the upper
// triangle are never read. With proximity false smaller numbers mean more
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

struct ClusterFormed {
    int label = 0;  // clusters are numbered from 1 in the order they form
    // What was joined, in ascending order of smallest member: an object k
    // as k (1-based), an earlier cluster with label c as -c.
    std::vector<int> parts;
    std::vector<int> members;  // the objects, 1-based, ascending
    // The farthest linkage between two of its parts, in the matrix's own
    // numbers (largest for dissimilarities, smallest for proximities); the
    // level's value when no parts lie farther apart than that.
    double span = 0;
};

struct ClusterLevel {
    double value = 0;  // in the matrix's own numbers
    std::vector<ClusterFormed> formed;
    int clustersLeft = 0;  // objects and clusters after this level
};

struct Hierarchy {
    const char* method = "";  // "min" (connectedness), "max" (diameter) or "average"
    std::vector<ClusterLevel> levels;
    // The objects (1-based) in an order in which every cluster is a run,
    // so that no branches of the tree cross.
    std::vector<int> leafOrder;
    // Where no pair with a value joins what is left: the trees and lone
    // objects that stay apart, as the parts of a cluster are (an object k
    // as k, a cluster c as -c), in the order of their smallest members.
    // Empty when everything is joined.
    std::vector<int> apart;
    // Pearson's correlation between the data and the values at which each
    // pair is first joined, over the pairs with a value; undefined (and 0) when either holds one value
    // only, as when one level joins everything.
    double copheneticCorrelation = 0;
    bool copheneticDefined = false;
};

struct ClusteringResult {
    int objects = 0;
    bool proximity = false;
    NameList names;           // of the objects, shared with the table; empty when they have none
    Hierarchy connectedness;  // "min"
    Hierarchy diameter;       // "max"
    Hierarchy average;        // "average"
    Separation separation;    // objects and blocks the data do not place
};

ClusteringResult cluster(const SquareTable& table);

// The average method alone (what orders the heat map).
Hierarchy averageLinkage(const SquareTable& table);
// The diameter method alone (what the benchmarks time beside their peers).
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
