#include "analysis/scaling/best_fit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "analysis/scaling/fit_settings.h"
#include "analysis/scaling/fit_threads.h"
#include "analysis/scaling/polish.h"
#include "base/progress.h"

namespace scaling {

namespace {

const double tolerance_c = 1e-6;
// Beyond a small study every start runs this many iterations; only the
// best few go on, as a start this far behind has never been seen to catch
// up.
const int screenIterations_c = 15;
// The fits in one and three dimensions give a figure beside the map; beyond
// a small study they stop at this share of stress-1 before their polish.
const double figureTolerance_c = 1e-3;

}  // namespace

Best bestFit(const Data& data, int dims, const std::vector<std::vector<double>>& starts, std::size_t kept, Aim aim,
             std::size_t threads, bool shown) {
    // A small study is cheap enough to run every start to the end. In a
    // larger one the screen treats ties as secondary, which needs no sorting
    // and takes a random start as far on its way.
    const bool small = data.pairs <= smallStudyPairs_c;
    std::vector<Run> runs(starts.size());
    for (std::size_t s = 0; s < starts.size(); ++s) runs[s].points = starts[s];
    const std::string what = "Scaling in " + std::to_string(dims) + " dimensions: ";
    std::optional<Progress> screening;
    if (shown) screening.emplace(what + "screening start", runs.size());
    eachOnThreads(runs.size(), threads, [&](std::size_t s, Workspace& w) {
        advance(data, dims, runs[s], w, screenIterations_c, tolerance_c, false,
                small ? Ties::primary : Ties::secondary);
        if (screening) screening->step();
    });
    screening.reset();
    std::vector<std::size_t> rank(runs.size());
    for (std::size_t s = 0; s < rank.size(); ++s) rank[s] = s;
    std::stable_sort(rank.begin(), rank.end(),
                     [&](std::size_t a, std::size_t b) { return runs[a].fit.stress < runs[b].fit.stress; });
    if (!small) {
        rank.resize(std::min(rank.size(), kept));
        // The kept go on from where they stand, under the primary treatment.
        for (std::size_t s : rank) {
            runs[s].done = false;
            runs[s].fit.points.clear();
        }
    }
    const bool quick = aim == Aim::figure && !small;
    // One line of progress at a time: a fit run beside another shows none.
    std::optional<Progress> progress;
    if (shown) progress.emplace(what + "start", rank.size(), "", "best stress-1");
    eachOnThreads(rank.size(), threads, [&](std::size_t i, Workspace& w) {
        advance(data, dims, runs[rank[i]], w, maxIterations_c, quick ? figureTolerance_c : tolerance_c, quick,
                Ties::primary, !small);
        if (progress) progress->step(runs[rank[i]].fit.stress);
    });
    std::size_t winner = rank[0];
    for (std::size_t s : rank)
        if (runs[s].fit.stress < runs[winner].fit.stress ||
            (runs[s].fit.stress == runs[winner].fit.stress && s < winner))
            winner = s;
    progress.reset();
    Run& best = runs[winner];
    if (aim == Aim::map || quick) {
        std::optional<Progress> polishing;
        if (shown) polishing.emplace(what + "polishing the best start", 0);
        Workspace w;
        polishFit(data, dims, best.fit, w);
    }
    Best result;
    for (const Run& run : runs) result.totalIterations += run.fit.iterations;
    result.fit = std::move(best.fit);
    result.start = static_cast<int>(winner);
    return result;
}

}  // namespace scaling
