#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/stability/stability.h"
#include "analysis/svg/label_placement.h"
#include "analysis/svg/svg_text.h"
#include "base/number_format.h"

namespace {

// How far the picture reaches from the middle: the map's -1 to 1 and every
// ellipse whole.
double extentOf(const MapConfidence& m) {
    double extent = 1;
    for (std::size_t i = 0; i < m.x.size(); ++i) {
        const double reach = m.major.empty() || std::isnan(m.major[i]) ? 0 : m.major[i];
        extent = std::max({extent, std::fabs(m.x[i]) + reach, std::fabs(m.y[i]) + reach});
    }
    return extent;
}

std::string groupClass(const StabilityResult& r, int object) {
    const TreeCut* cut = r.cut();
    return cut ? "g" + std::to_string(cut->group[object]) : std::string();
}

std::string ellipseStyles(int groups) {
    std::string out = "<style>\n";
    for (int g = 1; g <= groups; ++g) {
        const std::string c = groupColour(g), n = std::to_string(g);
        out += "text.g" + n + " { fill: " + c + "; }\nellipse.g" + n + " { stroke: " + c + "; fill: " + c +
               "; }\ncircle.g" + n + " { fill: " + c + "; }\n";
    }
    return out +
           "ellipse { fill: #1a4f8b; stroke: #1a4f8b; fill-opacity: 0.10; stroke-width: 0.8; stroke-opacity: 0.6; }\n"
           "</style>\n";
}

}  // namespace

std::string ellipsesSvg(const StabilityResult& r) {
    const MapConfidence& m = r.map;
    if (!m.mapped) return "";
    const int p = r.objects;
    std::vector<std::string> labels;
    std::vector<double> widths;
    for (int i = 0; i < p; ++i) {
        labels.push_back(r.label(i + 1));
        widths.push_back(labelWidthOf(labels.back()));
    }
    const double top = 60, mapLeft = 60;
    const double mapSize = mapSideFor(widths, labelFontSize_c, 500);
    const TreeCut* cut = r.cut();
    std::string out = svgOpen(static_cast<int>(mapLeft + mapSize + 40), static_cast<int>(top + mapSize + 70));
    out += ellipseStyles(cut ? cut->k : 0);
    out += svgText(mapLeft + mapSize / 2, 30,
                   "The map with 95% ellipses from " + std::to_string(m.maps) + " resamples (stress-1 " +
                       fixedText(m.stress, 4) + ")",
                   "middle", "title");
    const double extent = extentOf(m);
    const double inset = mapSize * 0.04, span = mapSize - 2 * inset, unit = span / (2 * extent);
    auto mx = [&](double x) { return mapLeft + inset + (x + extent) * unit; };
    auto my = [&](double y) { return top + inset + (extent - y) * unit; };
    out += "<rect x=\"" + svgNumber(mapLeft) + "\" y=\"" + svgNumber(top) + "\" width=\"" + svgNumber(mapSize) +
           "\" height=\"" + svgNumber(mapSize) + "\" fill=\"none\" stroke=\"#444444\"/>\n";
    out +=
        svgLine(mx(0), top, mx(0), top + mapSize, "grid") + svgLine(mapLeft, my(0), mapLeft + mapSize, my(0), "grid");
    for (double t : roundTicks(-extent, extent)) {
        out += svgLine(mx(t), top + mapSize, mx(t), top + mapSize + 5, "axis");
        out += svgText(mx(t), top + mapSize + 19, shortText(t, 3), "middle");
        out += svgLine(mapLeft - 5, my(t), mapLeft, my(t), "axis");
        out += svgText(mapLeft - 8, my(t) + 4, shortText(t, 3), "end");
    }
    std::vector<double> px, py;
    for (int i = 0; i < p; ++i) {
        px.push_back(mx(m.x[i]));
        py.push_back(my(m.y[i]));
    }
    // The ellipses first, under every point and name; the picture's y runs
    // down, so an angle counter-clockwise on the map turns the other way.
    for (int i = 0; i < p && !m.major.empty(); ++i) {
        if (std::isnan(m.major[i])) continue;
        const std::string cx = svgNumber(px[i]), cy = svgNumber(py[i]), g = groupClass(r, i);
        out += "<ellipse cx=\"" + cx + "\" cy=\"" + cy + "\" rx=\"" + svgNumber(m.major[i] * unit) + "\" ry=\"" +
               svgNumber(m.minor[i] * unit) + "\" transform=\"rotate(" + svgNumber(-m.angle[i]) + " " + cx + " " + cy +
               ")\"" + (g.empty() ? "" : " class=\"" + g + "\"") + "/>\n";
    }
    const std::vector<LabelBox> boxes =
        placeLabels(px, py, widths, labelFontSize_c, LabelBox{mapLeft + 1, top + 1, mapSize - 2, mapSize - 2});
    for (int i = 0; i < p; ++i) {
        const LabelBox& b = boxes[i];
        const double nx = std::min(std::max(px[i], b.left), b.right());
        const double ny = std::min(std::max(py[i], b.top), b.bottom());
        if (std::hypot(nx - px[i], ny - py[i]) > labelFontSize_c) out += svgLine(px[i], py[i], nx, ny, "leader");
    }
    for (int i = 0; i < p; ++i) {
        const std::string g = groupClass(r, i);
        out += "<circle cx=\"" + svgNumber(px[i]) + "\" cy=\"" + svgNumber(py[i]) + "\" r=\"3\" class=\"" +
               (g.empty() ? std::string("point") : g) + "\"/>\n";
    }
    for (int i = 0; i < p; ++i) {
        const std::string g = groupClass(r, i);
        out += svgLabel(boxes[i].left, boxes[i].bottom() - 0.2 * labelFontSize_c, labels[i], "start", false,
                        g.empty() ? "label" : ("label " + g).c_str());
    }
    out += "</svg>\n";
    return out;
}
