#include "analysis/scaling/line_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "analysis/scaling/fit_settings.h"
#include "analysis/scaling/fit_threads.h"
#include "analysis/scaling/guttman_steps.h"
#include "analysis/scaling/monotone_regression.h"
#include "analysis/scaling/pair_graph.h"
#include "analysis/scaling/polish.h"
#include "base/interruption.h"
#include "base/progress.h"

namespace scaling {

namespace {

const double tolerance_c = 1e-6;
// The smoothing narrows from twice the line's length to a thousandth of it
// in this many steps: fewer leave a start in a poorer valley more often.
const int smoothingSteps_c = 300;
const double widestSmoothing_c = 2.0;
const double narrowestSmoothing_c = 1e-3;

// The sign of t smoothed over a width of eps on either side of 0 (a
// triangular kernel): the derivative of a smoothed |t|. |t| / eps is
// |t / eps| to the bit, so one division serves.
double smoothedSign(double t, double eps) {
    if (std::fabs(t) >= eps) return t > 0 ? 1 : -1;
    const double r = t / eps;
    return r * (2 - std::fabs(r));
}

// Smoothed SMACOF steps on x: each fits the monotone regression to the
// distances and moves every object to the mean of its fitted values signed
// by the smoothed side its partners lie on.
void smooth(const Data& data, std::vector<double>& x, Workspace& w) {
    const std::size_t p = x.size();
    w.pairs = data.initial;
    for (int k = 0; k < smoothingSteps_c && !interrupted(); ++k) {
        evaluate(data, 1, x, w);
        const auto range = std::minmax_element(x.begin(), x.end());
        const double length = *range.second - *range.first;
        if (!(length > 0) || !(w.fittedSquares > 0)) return;
        const double eps = widestSmoothing_c * length *
                           std::pow(narrowestSmoothing_c, static_cast<double>(k) / (smoothingSteps_c - 1));
        const double norm = std::sqrt(static_cast<double>(data.pairs) / w.fittedSquares);
        w.next.assign(p, 0.0);
        const Pair* q = w.pairs.data();
        for (const Pool* pool = w.first; pool != w.top; ++pool) {
            const double fitted = norm * pool->sum / pool->length;
            for (const Pair* end = q + static_cast<std::size_t>(pool->length); q != end; ++q) {
                const double step = fitted * smoothedSign(x[q->a] - x[q->b], eps);
                w.next[q->a] += step;
                w.next[q->b] -= step;
            }
        }
        if (data.missing > 0)
            divideByWeights(data, 1, w.next);
        else
            for (double& v : w.next) v /= static_cast<double>(p);
        x.swap(w.next);
    }
}

// The fitted value of each pair of objects at x, as a p x p table (0 for a
// pair without a value); the sums of the squared residuals and of the
// squared distances.
void fittedTable(const Data& data, const std::vector<double>& x, Workspace& w, std::vector<double>& fitted,
                 double& residual, double& total) {
    const std::size_t p = static_cast<std::size_t>(data.p);
    w.pairs = data.initial;
    evaluate(data, 1, x, w);
    fitted.assign(p * p, 0.0);
    residual = total = 0;
    const Pair* q = w.pairs.data();
    for (const Pool* pool = w.first; pool != w.top; ++pool) {
        const double value = pool->sum / pool->length;
        for (const Pair* end = q + static_cast<std::size_t>(pool->length); q != end; ++q) {
            fitted[q->a * p + q->b] = fitted[q->b * p + q->a] = value;
            residual += (q->d - value) * (q->d - value);
            total += q->d * q->d;
        }
    }
}

// Exchanges the places of two objects wherever that lowers the squared
// residuals from the fitted values held; whether any was exchanged.
// Exchanging i and j keeps the set of distances, so stress-1 falls with
// the residuals: they change by 2 sum_k (|xi - xk| - |xj - xk|)(fik - fjk).
bool interchange(std::vector<double>& x, const std::vector<double>& fitted, double total) {
    const std::size_t p = x.size();
    bool moved = false;
    for (std::size_t i = 0; i < p; ++i) {
        const double* fi = &fitted[i * p];
        for (std::size_t j = i + 1; j < p; ++j) {
            const double* fj = &fitted[j * p];
            double change = 0;
            for (std::size_t k = 0; k < p; ++k)
                if (k != i && k != j) change += (std::fabs(x[i] - x[k]) - std::fabs(x[j] - x[k])) * (fi[k] - fj[k]);
            if (2 * change < -1e-12 * total) {
                std::swap(x[i], x[j]);
                moved = true;
            }
        }
    }
    return moved;
}

// As interchange() where pairs are left out: an exchange then changes the
// set of distances, so the sums of squared residuals and distances of
// both objects' pairs are taken before and after, and kept up to date.
bool interchangeWithGaps(std::vector<double>& x, const std::vector<double>& fitted, const std::vector<char>& valued,
                         double& residual, double& total) {
    const std::size_t p = x.size();
    bool moved = false;
    for (std::size_t i = 0; i < p; ++i) {
        const double* fi = &fitted[i * p];
        const char* vi = &valued[i * p];
        for (std::size_t j = i + 1; j < p; ++j) {
            const double* fj = &fitted[j * p];
            const char* vj = &valued[j * p];
            double residualChange = 0, totalChange = 0;
            for (std::size_t k = 0; k < p; ++k) {
                if (k == i || k == j || (!vi[k] && !vj[k])) continue;
                const double di = std::fabs(x[i] - x[k]), dj = std::fabs(x[j] - x[k]);
                if (vi[k] && vj[k]) {
                    residualChange += 2 * (di - dj) * (fi[k] - fj[k]);
                    continue;
                }
                // One of the two pairs has a value: it takes the other's distance.
                const double f = vi[k] ? fi[k] : fj[k];
                const double before = vi[k] ? di : dj, after = vi[k] ? dj : di;
                residualChange += (after - f) * (after - f) - (before - f) * (before - f);
                totalChange += after * after - before * before;
            }
            const double newTotal = total + totalChange;
            if (newTotal > 0 && (residual + residualChange) / newTotal < residual / total - 1e-12) {
                std::swap(x[i], x[j]);
                residual += residualChange;
                total = newTotal;
                moved = true;
            }
        }
    }
    return moved;
}

// The squared residuals and distances of object i's pairs with a value
// (vi, when pairs are left out, says which have one).
std::pair<double, double> sumsOf(const std::vector<double>& x, const double* fi, const char* vi, std::size_t i) {
    double residual = 0, total = 0;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (k != i && (!vi || vi[k])) {
            const double d = std::fabs(x[i] - x[k]);
            residual += (d - fi[k]) * (d - fi[k]);
            total += d * d;
        }
    return {residual, total};
}

// Where on the line object i, the others held, gives the lowest stress-1
// with the fitted values held: with i at t each residual of its pairs is
// t - (xk + sk fik), sk the side of t that xk lies on, so between two
// neighbours they are least at the mean of those values, and the sums
// change by one term as t passes an object. x[i] when no place is lower.
double bestPlace(const std::vector<double>& x, const double* fi, const char* vi, std::size_t i, double residual,
                 double total, std::vector<std::size_t>& others) {
    others.clear();
    for (std::size_t k = 0; k < x.size(); ++k)
        if (k != i && (!vi || vi[k])) others.push_back(k);
    std::sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    const std::pair<double, double> now = sumsOf(x, fi, vi, i);
    // Left of every object, where each sk is -1.
    double a = 0, b = 0, s1 = 0, s2 = 0;
    for (std::size_t k : others) {
        a += x[k] - fi[k];
        b += (x[k] - fi[k]) * (x[k] - fi[k]);
        s1 += x[k];
        s2 += x[k] * x[k];
    }
    const std::size_t n = others.size();
    const double count = static_cast<double>(n);
    double lowest = residual / total, place = x[i];
    for (std::size_t m = 0; m <= n; ++m) {
        // Between others[m - 1] and others[m].
        const double lo = m == 0 ? -HUGE_VAL : x[others[m - 1]], hi = m == n ? HUGE_VAL : x[others[m]];
        const double t = std::min(std::max(a / count, lo), hi);
        const double newTotal = total - now.second + (count * t * t - 2 * t * s1 + s2);
        if (newTotal > 0) {
            const double ratio = (residual - now.first + (count * t * t - 2 * t * a + b)) / newTotal;
            if (ratio < lowest * (1 - 1e-12)) {
                lowest = ratio;
                place = t;
            }
        }
        if (m == n) break;
        const std::size_t k = others[m];
        a += 2 * fi[k];
        b += (x[k] + fi[k]) * (x[k] + fi[k]) - (x[k] - fi[k]) * (x[k] - fi[k]);
    }
    return place;
}

// Moves each object in turn to its best place; whether any moved. Only
// the pairs with a value (valued, when pairs are left out) count.
bool relocate(std::vector<double>& x, const std::vector<double>& fitted, const std::vector<char>& valued,
              double& residual, double& total) {
    const std::size_t p = x.size();
    std::vector<std::size_t> others;
    bool moved = false;
    for (std::size_t i = 0; i < p; ++i) {
        const double* fi = &fitted[i * p];
        const char* vi = valued.empty() ? nullptr : &valued[i * p];
        const double place = bestPlace(x, fi, vi, i, residual, total, others);
        if (place == x[i]) continue;
        const std::pair<double, double> before = sumsOf(x, fi, vi, i);
        x[i] = place;
        const std::pair<double, double> after = sumsOf(x, fi, vi, i);
        residual += after.first - before.first;
        total += after.second - before.second;
        moved = true;
    }
    return moved;
}

// From a converged fit: exchanges and moves of objects, then SMACOF from
// the new order, for as long as stress-1 falls.
void improveOrder(const Data& data, Fit& fit, Workspace& w) {
    std::vector<double> fitted;
    for (int round = 0; round < maxIterations_c && !interrupted(); ++round) {
        Run run;
        run.points = fit.points;
        double residual = 0, total = 0;
        fittedTable(data, run.points, w, fitted, residual, total);
        if (!(total > 0)) return;
        const bool exchanged = data.missing > 0 ? interchangeWithGaps(run.points, fitted, data.valued, residual, total)
                                                : interchange(run.points, fitted, total);
        if (exchanged) fittedTable(data, run.points, w, fitted, residual, total);
        const bool moved = relocate(run.points, fitted, data.valued, residual, total);
        if (!exchanged && !moved) return;
        advance(data, 1, run, w, maxIterations_c, tolerance_c, false);
        fit.iterations += run.fit.iterations;
        if (!(run.fit.stress < fit.stress)) return;
        fit.stress = run.fit.stress;
        fit.points = std::move(run.fit.points);
    }
}

}  // namespace

Best bestLine(const Data& data, const std::vector<std::vector<double>>& starts, std::size_t threads, bool shown) {
    std::vector<Fit> fits(starts.size());
    std::optional<Progress> progress;
    if (shown) progress.emplace("Scaling in 1 dimensions: start", starts.size(), "", "best stress-1");
    eachOnThreads(starts.size(), threads, [&](std::size_t s, Workspace& w) {
        Run run;
        run.points = starts[s];
        smooth(data, run.points, w);
        advance(data, 1, run, w, maxIterations_c, tolerance_c, false);
        improveOrder(data, run.fit, w);
        fits[s] = std::move(run.fit);
        if (progress) progress->step(fits[s].stress);
    });
    std::size_t winner = 0;
    for (std::size_t s = 1; s < fits.size(); ++s)
        if (fits[s].stress < fits[winner].stress) winner = s;
    progress.reset();
    Best result;
    for (const Fit& fit : fits) result.totalIterations += fit.iterations;
    std::optional<Progress> polishing;
    if (shown) polishing.emplace("Scaling in 1 dimensions: polishing the best start", 0);
    Workspace w;
    polishFit(data, 1, fits[winner], w);
    result.fit = std::move(fits[winner]);
    result.start = static_cast<int>(winner);
    return result;
}

}  // namespace scaling
