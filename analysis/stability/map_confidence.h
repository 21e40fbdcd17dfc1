#ifndef KORUVEX_ANALYSIS_STABILITY_MAP_CONFIDENCE_H
#define KORUVEX_ANALYSIS_STABILITY_MAP_CONFIDENCE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/groups/study_similarity.h"
#include "analysis/stability/people_piles.h"

// How firmly the map places each object. The study's map is its nonmetric
// scaling in two dimensions (that of the M1 sum, as scale() makes it); the
// first resamples of the people are each scaled from that map as their one
// start, fitted to it by Procrustes (rotation, reflection, translation and
// one scale), and each object's 95% ellipse is drawn from the covariance
// of its fitted positions: semi-axes the square root of the chi-square
// quantile on 2 degrees of freedom (2.448) times the square roots of the
// covariance's eigenvalues.

struct MapConfidence {
    // The study's pairs with a value join every object and are not all
    // one value: there is a map.
    bool mapped = false;
    double stress = 0;  // the map's stress-1
    int maps = 0;       // resamples scaled (those whose pairs join every object)
    std::vector<double> x, y;
    // Per object: the ellipse's semi-axes and the major axis's angle from
    // x, counter-clockwise in degrees (-90, 90].
    std::vector<double> major, minor, angle;
};

// Stops early, with Ctrl-C (the caller throws the result away).
MapConfidence mapConfidence(const PeoplePiles& people, const StudySimilarity& whole, std::uint64_t seed, int maps,
                            std::size_t threads);

// points (x, y of each object in turn) moved onto target in the same layout
// by the rotation or reflection, translation and scale that leave the least
// sum of squares between them.
void procrustesFit(const std::vector<double>& target, std::vector<double>& points);

#endif
