#include "analysis/scaling/guttman_steps.h"

#include <cmath>
#include <cstddef>

#include "analysis/scaling/fit_settings.h"
#include "analysis/scaling/pair_graph.h"
#include "base/interruption.h"

namespace scaling {

namespace {

const double relaxation_c = 1.9;

// One Guttman transform without its last step: next = B(points) points
// times perObject, with the fitted values scaled by norm.
template <int Dims>
void guttman(const Workspace& w, double norm, double perObject, const std::vector<double>& points,
             std::vector<double>& next) {
    next.assign(points.size(), 0.0);
    addAlongPairs<Dims>(
        w, points, norm, [](double d, double fitted) { return fitted / d; }, next);
    for (double& v : next) v *= perObject;
}

}  // namespace

void advance(const Data& data, int dims, Run& run, Workspace& w, int cap, double tolerance, bool relative, Ties ties,
             bool relaxed) {
    if (!w.dealt) w.pairs = data.initial;
    w.dealt = false;
    double current = evaluate(data, dims, run.points, w, ties);
    if (run.fit.points.empty()) {
        run.fit.points = run.points;
        run.fit.stress = current;
    }
    while (!run.done && run.fit.iterations < cap && !interrupted()) {
        if (current <= 0 || w.fittedSquares <= 0) {
            run.done = true;
            break;
        }
        const double norm = std::sqrt(static_cast<double>(data.pairs) / w.fittedSquares);
        // B(X) X / p; V+ B(X) X when pairs are left out.
        const double perObject = data.missing > 0 ? 1.0 : 1.0 / data.p;
        if (dims == 1)
            guttman<1>(w, norm, perObject, run.points, w.next);
        else if (dims == 2)
            guttman<2>(w, norm, perObject, run.points, w.next);
        else
            guttman<3>(w, norm, perObject, run.points, w.next);
        if (data.missing > 0) divideByWeights(data, dims, w.next);
        if (relaxed)
            for (std::size_t i = 0; i < run.points.size(); ++i)
                w.next[i] = run.points[i] + relaxation_c * (w.next[i] - run.points[i]);
        run.points.swap(w.next);
        const double next = evaluate(data, dims, run.points, w, ties);
        ++run.fit.iterations;
        // Stress-1 may rise for a step while the transform reorders the
        // points (it does in one dimension); the best configuration seen is
        // kept, and the fit ends once a step gains less than the tolerance.
        const double gain = current - next;
        current = next;
        if (next < run.fit.stress) {
            run.fit.stress = next;
            run.fit.points = run.points;
        }
        if (gain >= 0 && gain < (relative ? tolerance * next : tolerance)) run.done = true;
    }
    run.fit.capped = !run.done && run.fit.iterations >= maxIterations_c;
    if (run.fit.iterations >= maxIterations_c) run.done = true;
}

}  // namespace scaling
