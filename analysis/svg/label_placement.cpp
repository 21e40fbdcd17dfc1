#include "analysis/svg/label_placement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double pointRadius_c = 3;
constexpr double gap_c = 2;  // between a point and its label
constexpr int rings_c = 30;  // beyond them a label gives up being free

// The boxes placed so far, by the square cells of the area they touch, so
// that a test looks only at boxes nearby.
class BoxGrid {
public:
    BoxGrid(const LabelBox& area, double cell) : area_m(area), cell_m(cell) {
        columns_m = std::max(1, static_cast<int>(std::ceil(area.width / cell)));
        rows_m = std::max(1, static_cast<int>(std::ceil(area.height / cell)));
        cells_m.resize(static_cast<std::size_t>(columns_m) * static_cast<std::size_t>(rows_m));
    }
    void add(const LabelBox& b) {
        const int id = static_cast<int>(boxes_m.size());
        boxes_m.push_back(b);
        stamp_m.push_back(0);
        forCells(b, [&](std::vector<int>& cell) { cell.push_back(id); });
    }
    // How many boxes b overlaps, stopping at limit.
    int overlaps(const LabelBox& b, int limit) {
        ++visit_m;
        int count = 0;
        forCells(b, [&](std::vector<int>& cell) {
            for (int id : cell) {
                if (count >= limit || stamp_m[id] == visit_m) continue;
                stamp_m[id] = visit_m;
                if (boxesOverlap(b, boxes_m[id])) ++count;
            }
        });
        return count;
    }

private:
    template <typename F>
    void forCells(const LabelBox& b, F f) {
        const auto clampTo = [](int v, int n) { return std::min(std::max(v, 0), n - 1); };
        const int c0 = clampTo(static_cast<int>(std::floor((b.left - area_m.left) / cell_m)), columns_m);
        const int c1 = clampTo(static_cast<int>(std::floor((b.right() - area_m.left) / cell_m)), columns_m);
        const int r0 = clampTo(static_cast<int>(std::floor((b.top - area_m.top) / cell_m)), rows_m);
        const int r1 = clampTo(static_cast<int>(std::floor((b.bottom() - area_m.top) / cell_m)), rows_m);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) f(cells_m[static_cast<std::size_t>(r) * columns_m + c]);
    }

    LabelBox area_m;
    double cell_m;
    int columns_m = 1, rows_m = 1;
    std::vector<std::vector<int>> cells_m;
    std::vector<LabelBox> boxes_m;
    std::vector<long> stamp_m;
    long visit_m = 0;
};

bool inside(const LabelBox& b, const LabelBox& area) {
    return b.left >= area.left && b.top >= area.top && b.right() <= area.right() && b.bottom() <= area.bottom();
}

// The places tried for a label of w x h beside the point (px, py), nearest
// first: the four corners and four sides just off the point, then rings
// one label height apart, each from the right going anticlockwise.
template <typename F>
bool forPlaces(double px, double py, double w, double h, F tryPlace) {
    const double off = pointRadius_c + gap_c;
    const double near[8][2] = {
        {px + off, py - off - h},   {px + off, py - h / 2}, {px - off - w, py - off - h}, {px - off - w, py - h / 2},
        {px - w / 2, py - off - h}, {px - w / 2, py + off}, {px + off, py + off},         {px - off - w, py + off},
    };
    for (const auto& n : near)
        if (tryPlace(LabelBox{n[0], n[1], w, h})) return true;
    const double pi = std::acos(-1.0);
    for (int k = 1; k <= rings_c; ++k) {
        const double radius = k * h;
        const int steps = 8 + 4 * k;
        for (int j = 0; j < steps; ++j) {
            const double angle = 2 * pi * j / steps;
            const double cx = px + std::cos(angle) * (radius + off + w / 2);
            const double cy = py - std::sin(angle) * (radius + off + h / 2);
            if (tryPlace(LabelBox{cx - w / 2, cy - h / 2, w, h})) return true;
        }
    }
    return false;
}

}  // namespace

bool boxesOverlap(const LabelBox& a, const LabelBox& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

std::vector<LabelBox> placeLabels(const std::vector<double>& x, const std::vector<double>& y,
                                  const std::vector<double>& widths, double height, const LabelBox& area) {
    const std::size_t n = x.size();
    double widest = 0;
    for (double w : widths) widest = std::max(widest, w);
    const double cell = std::max(4 * height, widest / 2);
    BoxGrid labels(area, cell), points(area, cell);
    for (std::size_t k = 0; k < n; ++k)
        points.add(LabelBox{x[k] - pointRadius_c, y[k] - pointRadius_c, 2 * pointRadius_c, 2 * pointRadius_c});
    std::vector<LabelBox> placed(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double w = widths[k];
        LabelBox chosen{x[k] + pointRadius_c + gap_c, y[k] - height / 2, w, height};
        bool found = forPlaces(x[k], y[k], w, height, [&](const LabelBox& b) {
            if (!inside(b, area) || labels.overlaps(b, 1) || points.overlaps(b, 1)) return false;
            chosen = b;
            return true;
        });
        if (!found)
            found = forPlaces(x[k], y[k], w, height, [&](const LabelBox& b) {
                if (!inside(b, area) || labels.overlaps(b, 1)) return false;
                chosen = b;
                return true;
            });
        if (!found) {
            int fewest = -1;
            forPlaces(x[k], y[k], w, height, [&](const LabelBox& b) {
                if (!inside(b, area)) return false;
                const int count = labels.overlaps(b, fewest < 0 ? static_cast<int>(n) : fewest);
                if (fewest < 0 || count < fewest) {
                    fewest = count;
                    chosen = b;
                }
                return false;
            });
        }
        placed[k] = chosen;
        labels.add(chosen);
    }
    return placed;
}

double mapSideFor(const std::vector<double>& widths, double height, double smallest) {
    double room = 0;
    for (double w : widths) room += (w + 2 * (pointRadius_c + gap_c)) * (height + 2 * gap_c);
    return std::max(smallest, std::ceil(std::sqrt(4 * room)));
}
