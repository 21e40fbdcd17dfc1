#include "analysis/scaling/permuted_baseline.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "analysis/scaling/fit_settings.h"
#include "analysis/scaling/fit_threads.h"
#include "analysis/scaling/guttman_steps.h"
#include "base/progress.h"
#include "base/random_generator.h"

namespace scaling {

namespace {

const int permutedFits_c = 10;
// A fit of permuted data ends once a step gains less than this share of
// its stress. It shows the level chance reaches, not its last decimals:
// beyond a small study such a fit would crawl on for hundreds of steps that
// gain another 0.5-5% of stress, costing more than the fit of the data.
const double smallPermutedTolerance_c = 1e-4;
const double permutedTolerance_c = 1e-3;

}  // namespace

void permutedBaseline(const Data& data, ScalingResult& result, std::size_t threads) {
    std::vector<double> stress(permutedFits_c, 0.0);
    Progress progress("Scaling: fit of permuted data", stress.size());
    eachOnThreads(stress.size(), threads, [&](std::size_t f, Workspace& w) {
        // Dealt in the workspace itself: no copy of the data per fit.
        w.pairs = data.initial;
        Generator generator(seed_c ^ (0x9e3779b9ull * (f + 1)));
        for (std::size_t t = data.pairs; t > 1; --t) std::swap(w.pairs[t - 1], w.pairs[generator.next() % t]);
        w.dealt = true;
        Run run;
        run.points.resize(2 * static_cast<std::size_t>(data.p));
        for (double& x : run.points) x = generator.symmetric();
        advance(data, 2, run, w, maxIterations_c,
                data.pairs > smallStudyPairs_c ? permutedTolerance_c : smallPermutedTolerance_c, true);
        stress[f] = run.fit.stress;
        progress.step();
    });
    result.permutedFits = permutedFits_c;
    result.permutedMean = std::accumulate(stress.begin(), stress.end(), 0.0) / permutedFits_c;
    result.permutedLowest = *std::min_element(stress.begin(), stress.end());
}

}  // namespace scaling
