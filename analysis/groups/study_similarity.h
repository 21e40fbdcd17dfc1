#ifndef KORUVEX_ANALYSIS_GROUPS_STUDY_SIMILARITY_H
#define KORUVEX_ANALYSIS_GROUPS_STUDY_SIMILARITY_H

#include <cstdint>
#include <vector>

#include "matrix/names.h"
#include "matrix/sorting_table.h"
#include "matrix/square_table.h"

// How alike each pair of objects is, s in [0, 1], and the table the tree
// is built from, which orders the pairs as s does.
//
// Of the people's sortings, s is the share of the people who sorted both
// objects (a cell that is not a finite number is not sorted) that put them
// in one pile; a pair nobody sorted both objects of has no value (NaN). The
// tree's table is then the co-occurrence counts when every pair was sorted
// by the same people, as a sum of M1 matrices holds them, else s itself.
//
// Of a square table, its cells below the diagonal read as they read
// (proximities or dissimilarities), scaled by the smallest and the largest
// to s from 0 (least alike) to 1; a cell that is not a finite number has no
// value. The tree's table is the table itself.
struct StudySimilarity {
    int objects = 0;
    int people = 0;  // of the sortings; 0 for a square table
    NameList names;
    std::vector<double> s;  // p x p, row-major, symmetric; 1 on the diagonal
    bool missingPairs = false;
    // Of the sortings, for a pair a > b at [a * p + b] (0 elsewhere): how
    // many people sorted both objects, and how many of them put the two in
    // one pile. Empty for a square table.
    std::vector<std::uint32_t> sortedBoth, together;
    SquareTable tree;
    // A value of the tree's table as the dissimilarity 1 - s it stands for:
    // treeScale * value + treeOffset.
    double treeScale = 1, treeOffset = 0;

    double at(int a, int b) const {
        return s[static_cast<std::size_t>(a) * static_cast<std::size_t>(objects) + static_cast<std::size_t>(b)];
    }
    // The dissimilarity of the tree's value v.
    double dissimilarityOf(double v) const { return treeScale * v + treeOffset; }
};

// Stops early, with Ctrl-C, at a person (the caller throws the result away).
StudySimilarity similarityOfSortings(const SortingTable& sortings);

// The table must hold at least two cells of different values below the
// diagonal.
StudySimilarity similarityOfTable(const SquareTable& table);

#endif
