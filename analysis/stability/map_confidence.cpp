#include "analysis/stability/map_confidence.h"

#include <cmath>
#include <cstddef>

#include "analysis/scaling/plane_from_start.h"
#include "analysis/scaling/scaling.h"
#include "analysis/stability/resample_streams.h"
#include "base/interruption.h"
#include "base/progress.h"
#include "base/thread_pool.h"

namespace {

// The square root of the chi-square quantile 0.95 on 2 degrees of freedom,
// -2 ln 0.05.
const double radius95_c = std::sqrt(-2 * std::log(0.05));
const double degreesPerRadian_c = 57.295779513082320876798;

struct Room {
    std::vector<std::uint32_t> together, sorted;
};

// Each object's ellipse from its fitted positions in the resamples used.
void ellipses(const std::vector<std::vector<double>>& fitted, MapConfidence& r) {
    const std::size_t p = r.x.size();
    for (std::size_t i = 0; i < p; ++i) {
        double mx = 0, my = 0, m = 0;
        for (const std::vector<double>& f : fitted)
            if (!f.empty()) {
                mx += f[2 * i];
                my += f[2 * i + 1];
                ++m;
            }
        mx /= m;
        my /= m;
        double a = 0, b = 0, c = 0;
        for (const std::vector<double>& f : fitted)
            if (!f.empty()) {
                const double dx = f[2 * i] - mx, dy = f[2 * i + 1] - my;
                a += dx * dx;
                b += dx * dy;
                c += dy * dy;
            }
        a /= m - 1;
        b /= m - 1;
        c /= m - 1;
        const double middle = (a + c) / 2, half = std::hypot((a - c) / 2, b);
        r.major.push_back(radius95_c * std::sqrt(middle + half));
        r.minor.push_back(radius95_c * std::sqrt(std::fmax(0.0, middle - half)));
        double angle = 0.5 * std::atan2(2 * b, a - c) * degreesPerRadian_c;
        if (angle <= -90) angle += 180;
        r.angle.push_back(angle);
    }
}

}  // namespace

void procrustesFit(const std::vector<double>& target, std::vector<double>& points) {
    const std::size_t p = points.size() / 2;
    double tx = 0, ty = 0, px = 0, py = 0;
    for (std::size_t i = 0; i < p; ++i) {
        tx += target[2 * i] / p;
        ty += target[2 * i + 1] / p;
        px += points[2 * i] / p;
        py += points[2 * i + 1] / p;
    }
    // a(j, k): the sum of points' axis j times target's axis k, centred.
    double a11 = 0, a12 = 0, a21 = 0, a22 = 0, squares = 0;
    for (std::size_t i = 0; i < p; ++i) {
        const double x = points[2 * i] - px, y = points[2 * i + 1] - py;
        const double u = target[2 * i] - tx, v = target[2 * i + 1] - ty;
        a11 += x * u;
        a12 += x * v;
        a21 += y * u;
        a22 += y * v;
        squares += x * x + y * y;
    }
    // The best rotation [c -s; s c] and the best reflection [c s; s -c]
    // each reach the length of a vector; the longer wins.
    const double rc = a11 + a22, rs = a21 - a12, fc = a11 - a22, fs = a12 + a21;
    const double rotation = std::hypot(rc, rs), reflection = std::hypot(fc, fs);
    const bool reflect = reflection > rotation;
    const double reach = reflect ? reflection : rotation;
    double r11 = 1, r12 = 0, r21 = 0, r22 = 1, scale = 0;
    if (reach > 0 && squares > 0) {
        const double c = (reflect ? fc : rc) / reach, s = (reflect ? fs : rs) / reach;
        r11 = c;
        r12 = reflect ? s : -s;
        r21 = s;
        r22 = reflect ? -c : c;
        scale = reach / squares;
    }
    for (std::size_t i = 0; i < p; ++i) {
        const double x = points[2 * i] - px, y = points[2 * i + 1] - py;
        points[2 * i] = tx + scale * (x * r11 + y * r21);
        points[2 * i + 1] = ty + scale * (x * r12 + y * r22);
    }
}

MapConfidence mapConfidence(const PeoplePiles& people, const StudySimilarity& whole, std::uint64_t seed, int maps,
                            std::size_t threads) {
    MapConfidence result;
    if (whole.objects < 3 || unjoinedObjects(whole.tree) || !whole.tree.variedPairs()) return result;
    const ScalingResult map = scale(whole.tree);
    if (interrupted()) return result;
    result.mapped = true;
    result.stress = map.stress;
    result.x = map.x;
    result.y = map.y;
    const std::size_t p = static_cast<std::size_t>(whole.objects);
    std::vector<double> start(2 * p);
    for (std::size_t i = 0; i < p; ++i) {
        start[2 * i] = map.x[i];
        start[2 * i + 1] = map.y[i];
    }
    std::vector<std::vector<double>> fitted(static_cast<std::size_t>(maps));
    Progress progress("Stability: map of resample", fitted.size());
    eachWithWorkspace<Room>(fitted.size(), threads, [&](std::size_t i, Room& room) {
        if (interrupted()) return;
        QuietProgress quiet;
        const StudySimilarity study =
            people.similarityOf(stability::resampleWeights(seed, i, people.people()), {}, room.together, room.sorted);
        if (!study.missingPairs || !unjoinedObjects(study.tree)) {
            fitted[i] = planeFromStart(study.tree, start);
            procrustesFit(start, fitted[i]);
        }
        progress.step();
    });
    if (interrupted()) return result;
    for (const std::vector<double>& f : fitted) result.maps += !f.empty();
    if (result.maps >= 2) ellipses(fitted, result);
    return result;
}
