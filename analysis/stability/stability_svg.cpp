#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/clustering/tree_drawing.h"
#include "analysis/groups/group_tree_svg.h"
#include "analysis/stability/stability.h"
#include "analysis/svg/svg_text.h"
#include "base/number_format.h"

namespace {

constexpr double top_c = 60;
constexpr double curveSize_c = 360;

// The classes g1, g2, ... of a group's leaves, bracket and ellipses.
std::string styles(int groups) {
    std::string out = "<style>\n";
    for (int g = 1; g <= groups; ++g) {
        const std::string c = groupColour(g), n = std::to_string(g);
        out += "text.g" + n + " { fill: " + c + "; }\nline.g" + n + ", rect.g" + n + " { stroke: " + c +
               "; fill: " + c + "; stroke-width: 2; }\nellipse.g" + n + " { stroke: " + c + "; fill: " + c +
               "; }\ncircle.g" + n + " { fill: " + c + "; }\n";
    }
    out +=
        "text.support { font-size: 9px; fill: #555555; paint-order: stroke; stroke: #ffffff; stroke-width: 2px; }\n"
        "ellipse { fill-opacity: 0.12; stroke-width: 0.8; stroke-opacity: 0.7; }\n"
        "line.level { stroke: #c0392b; stroke-width: 1; stroke-dasharray: 5 3; }\n"
        "path.band { fill: #1a4f8b; fill-opacity: 0.18; stroke: none; }\n"
        "path.mean { stroke: #1a4f8b; stroke-width: 1.5; fill: none; }\n</style>\n";
    return out;
}

// Each fusion's support as a percentage, left of its joining line at the
// middle of its parts.
template <typename Row, typename X>
std::string supportLabels(const StabilityResult& r, Row rowY, X xOf) {
    const Hierarchy& h = r.groups.tree;
    std::vector<double> leaf(static_cast<std::size_t>(r.objects) + 1, 0.0), node(1, 0.0);
    for (std::size_t k = 0; k < h.leafOrder.size(); ++k) leaf[h.leafOrder[k]] = rowY(static_cast<int>(k));
    std::string out;
    std::size_t c = 0;
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed) {
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            for (int part : f.parts) {
                const double at = part > 0 ? leaf[part] : node[-part];
                lo = std::min(lo, at);
                hi = std::max(hi, at);
            }
            node.push_back((lo + hi) / 2);
            const long percent = std::lround(100 * r.bootstrap.support[c++]);
            out += svgText(xOf(l.value) - 2, (lo + hi) / 2 - 2, std::to_string(percent), "end", "support");
        }
    return out;
}

// The curve of the mean correlation with its 5% to 95% band, in the square
// at (left, top), and the levels 0.90 and 0.95.
std::string sampleSizeCurve(const StabilityResult& r, double left, double top) {
    const SampleSize& s = r.sampleSize;
    const double size = curveSize_c;
    std::string out = svgText(left + size / 2, top - 24, "How many people are enough", "middle", "title");
    const double lo = std::min(0.0, [&] {
        double m = 0;
        for (const SampleSizePoint& p : s.curve)
            if (!std::isnan(p.low)) m = std::min(m, p.low);
        return m;
    }());
    const double first = 2, last = std::max(3, r.people - 1);
    auto xOf = [&](double n) { return left + (n - first) / (last - first) * size; };
    auto yOf = [&](double v) { return top + size - (v - lo) / (1 - lo) * size; };
    out += "<path d=\"M" + svgNumber(left) + " " + svgNumber(top) + " V" + svgNumber(top + size) + " H" +
           svgNumber(left + size) + "\" class=\"axis\"/>\n";
    for (double t : roundTicks(lo, 1)) {
        out += svgLine(left - 5, yOf(t), left, yOf(t), "axis");
        out += svgText(left - 8, yOf(t) + 4, shortText(t, 3), "end");
    }
    for (double t : roundTicks(first, last)) {
        if (t < first || t != std::floor(t)) continue;
        out += svgLine(xOf(t), top + size, xOf(t), top + size + 5, "axis");
        out += svgText(xOf(t), top + size + 19, shortText(t, 6), "middle");
    }
    std::string band, upper, mean;
    for (const SampleSizePoint& p : s.curve) {
        if (std::isnan(p.mean)) continue;
        const std::string at = svgNumber(xOf(p.people));
        band += (band.empty() ? "M" : " L") + at + " " + svgNumber(yOf(p.low));
        upper = " L" + at + " " + svgNumber(yOf(p.high)) + upper;
        mean += (mean.empty() ? "M" : " L") + at + " " + svgNumber(yOf(p.mean));
    }
    if (!band.empty())
        out += "<path d=\"" + band + upper + " Z\" class=\"band\"/>\n<path d=\"" + mean + "\" class=\"mean\"/>\n";
    for (double level : {0.90, 0.95}) {
        out += svgLine(left, yOf(level), left + size, yOf(level), "level");
        const int reached = level < 0.925 ? s.reaches90 : s.reaches95;
        const std::string text =
            fixedText(level, 2) + (reached ? ": " + std::to_string(reached) + " people" : ": not reached");
        // At the left, where the curve is still low.
        out += svgText(left + 4, yOf(level) + (level < 0.925 ? 13 : -4), text, "start");
        if (reached)
            out += "<circle cx=\"" + svgNumber(xOf(reached)) + "\" cy=\"" + svgNumber(yOf(level)) +
                   "\" r=\"3.5\" fill=\"#c0392b\"/>\n";
    }
    out += svgText(left + size / 2, top + size + 42, "people in the subset", "middle");
    out += svgTurnedText(left - 45, top + size / 2, "correlation with the whole study", "middle");
    return out;
}

}  // namespace

std::string stabilitySvg(const StabilityResult& r) {
    const int p = r.objects;
    const TreeCut* cut = r.cut();
    double widest = 0;
    for (int k = 1; k <= p; ++k) widest = std::max(widest, labelWidthOf(r.label(k)));
    const GroupTreeFrame frame(r.groups.tree, top_c, 20, 20 + 12 + widest + 8);
    const double treeLeft = frame.treeLeft, treeWidth = GroupTreeFrame::treeWidth;
    const double curveLeft = frame.bracketX + 6 + labelWidthOf("12  stability 0.00") + 90;
    const double width = curveLeft + curveSize_c + 30;
    const double rowsBottom = top_c + GroupTreeFrame::rowHeight * p;
    const double height = std::max(rowsBottom + 70, top_c + curveSize_c + 70);
    std::string out = svgOpen(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    out += styles(cut ? cut->k : 0);
    out += svgText(treeLeft + treeWidth / 2, top_c - 24,
                   "Support of each fusion, % of " + std::to_string(r.bootstrap.resamples) + " resamples", "middle",
                   "title");
    auto xOf = [&](double d) { return frame.xOf(d); };
    auto rowY = [&](int k) { return frame.rowY(k); };
    out += treeDrawing(r.groups.tree, false, p, rowY, xOf, treeLeft, true);
    out += supportLabels(r, rowY, xOf);
    // Each group's bracket with its number and stability.
    out += groupLeaves(
        frame, r.groups.tree, cut, [&](int object) { return r.label(object); },
        [&](int g, double x, double y, const std::string& cssClass) {
            const double s = r.bootstrap.groupStability[static_cast<std::size_t>(g) - 1];
            return svgText(x, y, std::to_string(g) + "  stability " + fixedText(s, 2), "start", cssClass.c_str());
        });
    out += similarityAxis(frame, rowsBottom, "% of the people who sorted both objects who put them in one pile");
    out += sampleSizeCurve(r, curveLeft, top_c);
    out += "</svg>\n";
    return out;
}
