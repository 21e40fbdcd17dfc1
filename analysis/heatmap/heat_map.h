#ifndef KORUVEX_ANALYSIS_HEAT_MAP_H
#define KORUVEX_ANALYSIS_HEAT_MAP_H

#include <string>
#include <vector>

#include "matrix/square_table.h"

// The heat map of a square matrix, written by the shell's "heatmap" to
// <name>.heatmap.svg: every cell coloured on one sequential scale from least
// to most alike (the way table.proximity says the cells read), rows and
// columns in the leaf order of the average-linkage tree, the objects' names
// (or numbers) on both axes and a legend; up to valuesUpTo_c objects each
// cell also shows its value, and above imageAbove_c objects the cells are
// one embedded image, a pixel each, in 254 shades of the scale (the names
// and the legend stay text), so that the file stays small. The diagonal,
// which no analysis reads, is grey. Every cell must be a finite number or
// NaN, a pair without a value (matrix/no_value.h): such a pair is drawn
// grey and hatched (in an image a grey of its own), with a dash for its
// value, and the legend then says what it means. Empty when interrupted
// (base/interruption.h).
//
// people > 0 says the cells count how many of that many people put two
// objects together (an M1 aggregate still read as proximities): they are
// then shown as percentages of the people, on a scale from 0 to 100 %, as
// long as every cell is such a count and the diagonal holds all of them.
// In a sum over the people who sorted both objects of each pair (cells
// S x N / n, table.counts holding n) that is 100 S / n: of those n.
std::string heatMapSvg(const SquareTable& table, int people);

// Whether the heat map shows the cells of table as percentages of people,
// as above (what else reads an M1 sum as the heat map does asks the same).
bool readsAsPercent(const SquareTable& table, int people);

// The leaf order the heat map draws its rows and columns in (1-based): the
// average-linkage tree's, over the pairs with a value (the trees that stay
// apart side by side).
std::vector<int> heatMapOrder(const SquareTable& table);

const int valuesUpTo_c = 40;
const int imageAbove_c = 300;

#endif
