#ifndef KORUVEX_ANALYSIS_SCALING_RESULT_H
#define KORUVEX_ANALYSIS_SCALING_RESULT_H

#include <cstddef>
#include <vector>

#include "analysis/maths/separation.h"
#include "matrix/names.h"

// What a scaling finds (analysis/scaling/scaling.h makes it).

// One pair of objects in the Shepard diagram.
struct ShepardPoint {
    double data;      // the cell, in the matrix's own numbers
    double distance;  // in the final configuration
    double fitted;    // the monotone regression's value for this pair
};

struct ScalingResult {
    int objects = 0;
    bool proximity = false;
    NameList names;  // of the objects, shared with the table; empty when they have none
    // The configuration in two dimensions, objects in order: centred,
    // rotated to principal axes (x the axis of the larger spread), each axis
    // centred on the middle of its range and both scaled by one factor so
    // that the larger range runs from -1 to 1.
    std::vector<double> x, y;
    // Kruskal's stress-1 and Guttman-Lingoes' coefficient of alienation,
    // both computed afresh from the distances of x, y.
    double stress = 0;
    double alienation = 0;
    int iterations = 0;       // of the start that won
    int totalIterations = 0;  // of every start in two dimensions
    int starts = 0;           // in two dimensions, the classical one included
    int bestStart = 0;        // 0 for the classical start, k for random start k
    // The best stress-1 found in one and in three dimensions.
    double stress1d = 0;
    double stress3d = 0;
    bool capped = false;  // the best start stopped at the iteration cap
    // Stress-1 of the permuted data: the mean and the lowest of the fits.
    int permutedFits = 0;
    double permutedMean = 0;
    double permutedLowest = 0;
    double largestTieShare = 0;  // the largest share of the pairs tied at one value
    std::size_t distinctValues = 0;
    std::size_t pairsLeftOut = 0;  // without a value
    Separation separation;
    std::vector<std::vector<int>> coincident;  // objects (0-based) on one point of the map, by group
    // Every pair with a value, ordered by the data from most to least alike, ties by
    // distance; the fitted values in this order are the step line of the
    // monotone regression.
    std::vector<ShepardPoint> shepard;
};

#endif
