#include "analysis/scaling/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/scaling/best_fit.h"
#include "analysis/scaling/fit_threads.h"
#include "analysis/scaling/line_fit.h"
#include "analysis/scaling/monotone_regression.h"
#include "analysis/scaling/normalisation.h"
#include "analysis/scaling/pair_graph.h"
#include "analysis/scaling/permuted_baseline.h"
#include "analysis/scaling/ranked_pairs.h"
#include "analysis/scaling/starts.h"
#include "base/progress.h"

using namespace scaling;

namespace {

const int randomStarts_c = 20;      // in two dimensions
const int otherRandomStarts_c = 4;  // in one and in three (beside the best plane)
// In two dimensions: random starts on a line of objects crawl into valleys
// some percent apart, and 8 find the lowest where 4 may not; beyond
// largeStudyPairs_c each start costs so much that 4 go on.
const std::size_t keptStarts_c = 8;
const std::size_t largeKeptStarts_c = 4;
const std::size_t largeStudyPairs_c = 200000;
const std::size_t otherKeptStarts_c = 2;

// The result of one or two objects, which fit any configuration exactly.
ScalingResult trivial(const SquareTable& table, ScalingResult result) {
    const int p = table.objects;
    result.x.assign(p, 0.0);
    result.y.assign(p, 0.0);
    if (p == 2) {
        result.x[0] = -1;
        result.x[1] = 1;
        result.shepard.push_back({table.cells[2], 2.0, 2.0});
    }
    result.starts = 1;
    return result;
}

// The best plane, and the best stress-1 in one and three dimensions and of
// permuted data into result.
Best fitEveryDimension(const Data& data, const std::vector<double>& classical, std::size_t threads,
                       ScalingResult& result) {
    const int p = data.p;
    // The line needs nothing of the plane, and fewer of its starts go on:
    // it runs beside the plane on a few threads when there are more.
    Best two;
    const std::size_t besideThreads = threads >= 8 ? otherKeptStarts_c : 1;
    sideBySide(
        threads, besideThreads,
        [&](std::size_t mine) {
            const bool shown = mine == threads;
            result.stress1d =
                data.pairs <= lineSearchPairs_c
                    ? bestLine(data, startsFor(data, 1, classical, randomStarts_c), mine, shown).fit.stress
                    : bestFit(data, 1, startsFor(data, 1, classical, otherRandomStarts_c), otherKeptStarts_c,
                              Aim::figure, mine, shown)
                          .fit.stress;
        },
        [&](std::size_t mine) {
            two = bestFit(data, 2, startsFor(data, 2, classical, randomStarts_c),
                          data.pairs > largeStudyPairs_c ? largeKeptStarts_c : keptStarts_c, Aim::map, mine);
        });
    // In three dimensions the best plane, lifted by the classical third
    // axis, is a start too.
    std::vector<std::vector<double>> starts3 = startsFor(data, 3, classical, otherRandomStarts_c);
    std::vector<double> lifted(3 * static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        lifted[3 * i] = two.fit.points[2 * i];
        lifted[3 * i + 1] = two.fit.points[2 * i + 1];
        lifted[3 * i + 2] = classical[3 * i + 2];
    }
    starts3.push_back(std::move(lifted));
    sideBySide(
        threads, besideThreads,
        [&](std::size_t mine) {
            result.stress3d = bestFit(data, 3, starts3, otherKeptStarts_c, Aim::figure, mine).fit.stress;
        },
        [&](std::size_t mine) { permutedBaseline(data, result, mine); });
    return two;
}

// Guttman-Lingoes' coefficient of alienation of the distances in data
// order, from Guttman's rank images: the distances sorted.
double alienation(const std::vector<Pair>& pairs) {
    std::vector<double> sorted(pairs.size());
    for (std::size_t t = 0; t < pairs.size(); ++t) sorted[t] = pairs[t].d;
    std::sort(sorted.begin(), sorted.end());
    double cross = 0, squares = 0;
    for (std::size_t t = 0; t < pairs.size(); ++t) {
        cross += pairs[t].d * sorted[t];
        squares += sorted[t] * sorted[t];
    }
    const double mu = squares > 0 ? cross / squares : 1.0;
    return std::sqrt(std::max(0.0, 1 - mu * mu));
}

// The map from the best plane: normalised, and its stress-1, alienation
// and Shepard diagram computed afresh from the distances of the map.
void describeMap(const SquareTable& table, const Data& data, std::vector<double>& plane, ScalingResult& result) {
    const int p = data.p;
    normalise(plane, p, result.x, result.y);
    result.coincident = coincident(result.x, result.y);
    std::vector<double> points(2 * static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) {
        points[2 * i] = result.x[i];
        points[2 * i + 1] = result.y[i];
    }
    Workspace w;
    w.pairs = data.initial;
    evaluate(data, 2, points, w);
    const std::vector<double> fitted = fittedValues(w);
    result.stress = exactStress(w.pairs, fitted);
    result.alienation = alienation(w.pairs);
    result.shepard.reserve(data.pairs);
    for (std::size_t t = 0; t < data.pairs; ++t) {
        const Pair& q = w.pairs[t];
        result.shepard.push_back({table.at(q.a, q.b), q.d, fitted[t]});
    }
}

}  // namespace

ScalingResult scale(const SquareTable& table) {
    const int p = table.objects;
    ScalingResult result;
    result.objects = p;
    result.proximity = table.proximity;
    result.names = table.names;
    if (p < 3) return trivial(table, std::move(result));
    std::optional<Progress> progress(std::in_place, "Scaling: putting the pairs in order", 0);
    const Data data = fitData(table);
    const std::size_t threads = threadsFor(data);
    progress.emplace("Scaling: the classical start", 0);
    const std::vector<double> classical = classicalStart(data, threads);
    progress.reset();
    Best two = fitEveryDimension(data, classical, threads, result);
    result.iterations = two.fit.iterations;
    result.totalIterations = two.totalIterations;
    result.starts = randomStarts_c + 1;
    result.bestStart = two.start;
    result.capped = two.fit.capped;
    result.distinctValues = data.blockStart.size() - 1;
    result.pairsLeftOut = data.missing;
    std::size_t largest = 0;
    for (std::size_t b = 0; b + 1 < data.blockStart.size(); ++b)
        largest = std::max(largest, data.blockStart[b + 1] - data.blockStart[b]);
    result.largestTieShare = static_cast<double>(largest) / static_cast<double>(data.pairs);
    result.separation = findSeparation(table);
    describeMap(table, data, two.fit.points, result);
    return result;
}

const char* readingText(bool proximity) {
    return proximity ? "proximities (larger means more alike)" : "dissimilarities (smaller means more alike)";
}
