#ifndef KORUVEX_ANALYSIS_SCALING_H
#define KORUVEX_ANALYSIS_SCALING_H

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/scaling/joined_objects.h"
#include "analysis/scaling/scaling_result.h"
#include "matrix/square_table.h"

// Nonmetric (ordinal) multidimensional scaling of a square matrix.
//
// A caller (the shell's "scale") refuses what cannot be scaled (among it a
// table whose pairs with a value leave objects apart: unjoinedObjects()), then calls
// scale() with the matrix's cells, the way they read and its names, prints a line with
// readingText(), prints scaleReport(), and writes scaleCsv() and scaleSvg()
// to <name>.scale.csv and <name>.scale.svg through its whole-or-nothing file
// writer. Nothing here prints or touches a file.
//
// The data are the cells below the diagonal, cells[r * p + c] for r > c
// (0-based), the cells a MINISSA deck holds; the diagonal and the upper
// triangle are never read. With proximity false smaller numbers mean more
// alike (dissimilarities); with proximity true larger numbers do. Only the
// order of the cells matters, and every value is data: a dissimilarity of 0
// is the strongest agreement, not a missing value. Every cell read must be
// a finite number or a NaN, a pair without a value (the caller refuses
// anything else). Such a pair weighs nothing: the Guttman transforms, the
// monotone regression, stress-1, the Shepard diagram and the fits of
// permuted data are over the pairs with a value alone.
//
// The fit: SMACOF (Guttman transforms) alternating with Kruskal's monotone
// regression, primary treatment of ties (tied data may get unequal fitted
// distances). One classical (Torgerson) start on the ranks of the data and
// 20 random starts from a fixed seed (4 and the classical one in three
// dimensions, where the best plane lifted by the classical third axis is one
// more, and in one beyond 5000 pairs). On a line of up to 5000 pairs
// each start is first smoothed so that objects may pass each other, and
// after SMACOF the order of the objects is searched by exchanges and moves
// (see line_fit.h), as SMACOF alone stops far above the best line. In a
// study of up to 2000 pairs every start runs until a
// step improves stress-1 by less than 1e-6 (a step that makes it worse goes
// on, the best configuration seen is kept) or to 1000 iterations. In a
// larger one every start first runs 15 iterations with the secondary
// treatment of ties (tied data pooled whole: nothing to sort), and the 8
// best (4 beyond 200,000 pairs; 2 in one and three dimensions) go on with
// the primary one by relaxed steps, in two dimensions to the same end, in
// one and three until a step gains less than 0.1% of stress-1. The best of them (on equal stress the
// earlier start) is polished by limited-memory BFGS steps on stress-1 until
// a step gains less than 1e-9 of it (in one and three dimensions only
// beyond 2000 pairs). The starts are fitted side by side on up to eight
// threads (no more than the cores the process may use and the workspaces
// 640 MiB hold), the line beside the plane, each start alone, so two runs
// on the same cells give the same bits whatever the machine.
//
// Beside the fit: the stress-1 of 10 one-start fits of the same cells with
// their values shuffled among the pairs (a fixed seed), what chance alone
// reaches: beyond 2000 pairs each stops once a step gains less than 0.1% of
// stress-1, up to about 0.02 above where it would end, so the figure is an
// upper estimate of chance; how tied the data are; and what makes a map
// mean little.

ScalingResult scale(const SquareTable& table);

// The report printed after a scaling: how many pairs were left out
// without a value (when any were), stress-1, alienation, iterations and
// starts, the stress-1 in 1 and 3 dimensions, of permuted data, the ties,
// the warnings, the table of object, x and y,
// and a character map of the objects by number within 80 columns.
std::string scaleReport(const ScalingResult& result);

// The contents of <name>.scale.csv: "object,x,y", then one line per object.
std::string scaleCsv(const ScalingResult& result);

// The contents of <name>.scale.svg: the map and the Shepard diagram.
std::string scaleSvg(const ScalingResult& result);

// How the cells were read, for the line the caller prints with either
// operation.
const char* readingText(bool proximity);

#endif
