#include "analysis/scaling/normalisation.h"

#include <algorithm>
#include <cmath>

namespace scaling {

void normalise(std::vector<double>& points, int p, std::vector<double>& x, std::vector<double>& y) {
    double mx = 0, my = 0;
    for (int i = 0; i < p; ++i) {
        mx += points[2 * i];
        my += points[2 * i + 1];
    }
    mx /= p;
    my /= p;
    double sxx = 0, syy = 0, sxy = 0;
    for (int i = 0; i < p; ++i) {
        const double a = points[2 * i] - mx, b = points[2 * i + 1] - my;
        sxx += a * a;
        syy += b * b;
        sxy += a * b;
    }
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    const double cs = std::cos(angle), sn = std::sin(angle);
    x.assign(p, 0.0);
    y.assign(p, 0.0);
    for (int i = 0; i < p; ++i) {
        const double a = points[2 * i] - mx, b = points[2 * i + 1] - my;
        x[i] = cs * a + sn * b;
        y[i] = -sn * a + cs * b;
    }
    auto orient = [p](std::vector<double>& axis) {
        int far = 0;
        for (int i = 1; i < p; ++i)
            if (std::fabs(axis[i]) > std::fabs(axis[far])) far = i;
        if (axis[far] < 0)
            for (double& v : axis) v = -v;
    };
    orient(x);
    orient(y);
    auto range = [](std::vector<double>& axis) {
        const auto mm = std::minmax_element(axis.begin(), axis.end());
        const double lo = *mm.first, hi = *mm.second, middle = 0.5 * (lo + hi);
        for (double& v : axis) v -= middle;
        return hi - lo;
    };
    const double larger = std::max(range(x), range(y));
    if (larger > 0) {
        for (double& v : x) v = v * 2 / larger;
        for (double& v : y) v = v * 2 / larger;
    }
    for (double& v : x)
        if (v == 0) v = 0;  // no negative zero in the output
    for (double& v : y)
        if (v == 0) v = 0;
}

std::vector<std::vector<int>> coincident(const std::vector<double>& x, const std::vector<double>& y) {
    const int p = static_cast<int>(x.size());
    const double near = 2e-6;
    std::vector<int> group(p, -1);
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < p; ++i) {
        if (group[i] >= 0) continue;
        std::vector<int> members{i};
        for (std::size_t m = 0; m < members.size(); ++m)
            for (int j = i + 1; j < p; ++j)
                if (group[j] < 0 && j != members[m] && std::hypot(x[members[m]] - x[j], y[members[m]] - y[j]) < near) {
                    group[j] = static_cast<int>(groups.size());
                    members.push_back(j);
                }
        group[i] = static_cast<int>(groups.size());
        if (members.size() > 1) {
            std::sort(members.begin(), members.end());
            groups.push_back(members);
        } else {
            group[i] = -2;
        }
    }
    return groups;
}

}  // namespace scaling
