#include "analysis/scaling/polish.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/scaling/fit_settings.h"
#include "analysis/scaling/monotone_regression.h"
#include "base/interruption.h"

namespace scaling {

namespace {

// The winner is polished until a step gains less than this share of its
// stress (or to the iteration cap).
const double polishTolerance_c = 1e-9;

// Squared stress-1 of points and its gradient, the fitted values held at
// the regression of these distances (their optimum, so the gradient of the
// whole is this one).
template <int Dims>
double squaredStress(const Data& data, const std::vector<double>& points, Workspace& w, std::vector<double>& gradient) {
    w.pairs = data.initial;
    evaluate(data, Dims, points, w);
    double residual = 0, total = 0;
    const Pair* q = w.pairs.data();
    for (const Pool* pool = w.first; pool != w.top; ++pool) {
        const double fitted = pool->sum / pool->length;
        for (const Pair* end = q + static_cast<std::size_t>(pool->length); q != end; ++q) {
            residual += (q->d - fitted) * (q->d - fitted);
            total += q->d * q->d;
        }
    }
    gradient.assign(points.size(), 0.0);
    if (!(total > 0)) return 0;
    const double f = residual / total;
    // The fitted values at norm 1, as they are.
    addAlongPairs<Dims>(
        w, points, 1.0, [&](double d, double fitted) { return 2 * ((d - fitted) / d - f) / total; }, gradient);
    return f;
}

double dot(const std::vector<double>& u, const std::vector<double>& v) {
    double s = 0;
    for (std::size_t i = 0; i < u.size(); ++i) s += u[i] * v[i];
    return s;
}

// The last few steps of a limited-memory BFGS descent and how the gradient
// changed along them, which stand in for the inverse Hessian.
struct Memory {
    static const std::size_t size = 7;
    std::vector<std::vector<double>> s, y;
    std::vector<double> rho;

    // The two-loop recursion: -H g, with the first step scaled to a small
    // share of the configuration.
    std::vector<double> direction(const std::vector<double>& x, const std::vector<double>& g) const {
        std::vector<double> direction = g;
        std::vector<double> alpha(s.size());
        for (std::size_t k = s.size(); k-- > 0;) {
            alpha[k] = rho[k] * dot(s[k], direction);
            for (std::size_t i = 0; i < x.size(); ++i) direction[i] -= alpha[k] * y[k][i];
        }
        const double gamma = s.empty() ? 1e-3 * std::sqrt(dot(x, x) / std::max(dot(g, g), 1e-300)) /
                                             std::max(1.0, std::sqrt(static_cast<double>(x.size())))
                                       : dot(s.back(), y.back()) / dot(y.back(), y.back());
        for (double& v : direction) v *= gamma;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double beta = rho[k] * dot(y[k], direction);
            for (std::size_t i = 0; i < x.size(); ++i) direction[i] += (alpha[k] - beta) * s[k][i];
        }
        for (double& v : direction) v = -v;
        return direction;
    }

    // The step from x to trial, where the gradient went from g to gTrial;
    // a step without positive curvature is not remembered.
    void remember(const std::vector<double>& x, const std::vector<double>& trial, const std::vector<double>& g,
                  const std::vector<double>& gTrial) {
        std::vector<double> step(x.size()), change(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            step[i] = trial[i] - x[i];
            change[i] = gTrial[i] - g[i];
        }
        const double curvature = dot(step, change);
        if (!(curvature > 1e-300)) return;
        if (s.size() == size) {
            s.erase(s.begin());
            y.erase(y.begin());
            rho.erase(rho.begin());
        }
        s.push_back(std::move(step));
        y.push_back(std::move(change));
        rho.push_back(1 / curvature);
    }

    void clear() {
        s.clear();
        y.clear();
        rho.clear();
    }
};

// Backtracks from x along direction to a sufficient decrease of f, leaving
// the point, its squared stress-1 and gradient in trial, fTrial and gTrial;
// false when none is found.
template <int Dims>
bool lineSearch(const Data& data, Workspace& w, const std::vector<double>& x, double f,
                const std::vector<double>& direction, double slope, std::vector<double>& trial, double& fTrial,
                std::vector<double>& gTrial) {
    double t = 1;
    fTrial = f;
    for (int halvings = 0; halvings < 30; ++halvings, t *= 0.5) {
        trial = x;
        for (std::size_t i = 0; i < x.size(); ++i) trial[i] += t * direction[i];
        fTrial = squaredStress<Dims>(data, trial, w, gTrial);
        if (fTrial <= f + 1e-4 * t * slope) return true;
    }
    return false;
}

// Takes a converged fit on to the bottom of its valley: SMACOF crawls along
// a narrow one (objects nearly on a line), so the winner goes on by
// limited-memory BFGS steps on the squared stress-1, each step accepted only
// when it lowers it, until one gains less than polishTolerance_c of it or
// the iteration cap. The fit's stress-1 is its square root.
template <int Dims>
void polishOf(const Data& data, Fit& fit, Workspace& w) {
    std::vector<double> x = fit.points, g, trial, gTrial;
    double f = squaredStress<Dims>(data, x, w, g);
    Memory memory;
    int steps = 0;
    bool converged = false;
    for (; steps < maxIterations_c && f > 0 && !interrupted(); ++steps) {
        const std::vector<double> direction = memory.direction(x, g);
        const double slope = dot(direction, g);
        if (!(slope < 0)) {
            // Not a way down: start the memory afresh along the gradient.
            if (memory.s.empty()) break;
            memory.clear();
            --steps;
            continue;
        }
        double fTrial = f;
        const bool accepted = lineSearch<Dims>(data, w, x, f, direction, slope, trial, fTrial, gTrial);
        if (!accepted || !(fTrial < f)) break;
        memory.remember(x, trial, g, gTrial);
        const double gain = f - fTrial;
        x.swap(trial);
        g.swap(gTrial);
        f = fTrial;
        // Stress-1 gains about half the share that its square does.
        if (gain < 2 * polishTolerance_c * f) {
            converged = true;
            break;
        }
    }
    const double stress = std::sqrt(f);
    if (stress < fit.stress) {
        fit.stress = stress;
        fit.points = x;
    }
    fit.iterations += steps;
    fit.capped = !converged && steps >= maxIterations_c;
}

}  // namespace

void polishFit(const Data& data, int dims, Fit& fit, Workspace& w) {
    if (dims == 1)
        polishOf<1>(data, fit, w);
    else if (dims == 2)
        polishOf<2>(data, fit, w);
    else
        polishOf<3>(data, fit, w);
}

}  // namespace scaling
