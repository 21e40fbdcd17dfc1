#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/scaling/scaling.h"
#include "analysis/svg/label_placement.h"
#include "analysis/svg/svg_text.h"
#include "base/csv_field.h"
#include "base/name_or_number.h"
#include "base/number_format.h"

namespace {

std::string line(const char* label, const std::string& value) {
    return label + std::string(32 - std::string(label).size(), ' ') + value + "\n";
}

// The character map: x from -1 to 1 across 73 columns between two bars, y
// at half the scale down the rows (a character is about twice as tall as
// wide), each object's number written from its point.
std::string characterMap(const ScalingResult& r) {
    const int width = 73, left = 5;
    const double perUnitX = (width - 1) / 2.0, perUnitY = perUnitX / 2;
    double extentY = 0;
    for (double v : r.y) extentY = std::max(extentY, std::fabs(v));
    const int rows = static_cast<int>(std::lround(2 * extentY * perUnitY)) + 1;
    std::vector<std::string> grid(rows, std::string(width, ' '));
    std::vector<int> hidden;
    const int zeroRow = static_cast<int>(std::lround(extentY * perUnitY));
    const int zeroColumn = static_cast<int>(std::lround(perUnitX));
    for (int row = 0; row < rows; ++row) grid[row][zeroColumn] = ':';
    for (int c = 0; c < width; ++c) grid[zeroRow][c] = c == zeroColumn ? '+' : '.';
    std::vector<std::vector<char>> taken(rows, std::vector<char>(width, 0));
    for (int i = 0; i < r.objects; ++i) {
        const std::string label = std::to_string(i + 1);
        const int n = static_cast<int>(label.size());
        const int column = static_cast<int>(std::lround((r.x[i] + 1) * perUnitX));
        const int row = static_cast<int>(std::lround((extentY - r.y[i]) * perUnitY));
        // From the point rightwards, else ending at it, else hidden.
        int placed = -1;
        for (int start : {column, column - n + 1}) {
            if (start < 0 || start + n > width) continue;
            bool free = true;
            for (int c = std::max(0, start - 1); c < std::min(width, start + n + 1) && free; ++c) free = !taken[row][c];
            if (free) {
                placed = start;
                break;
            }
        }
        if (placed < 0) {
            hidden.push_back(i + 1);
            continue;
        }
        for (int c = 0; c < n; ++c) {
            grid[row][placed + c] = label[c];
            taken[row][placed + c] = 1;
        }
    }
    std::string border = std::string(left, ' ') + "+" + std::string(width, '-') + "+\n";
    std::string out = border;
    for (int row = 0; row < rows; ++row) {
        std::string axis;
        if (row == 0)
            axis = fixedText(extentY, 1);
        else if (row == zeroRow)
            axis = "0.0";
        else if (row == rows - 1)
            axis = fixedText(-extentY, 1);
        out += padLeft(axis, left - 1) + " |" + grid[row] + "|\n";
    }
    out += border;
    std::string ticks(left + 1 + width + 1, ' ');
    const std::string low = "-1.0", mid = "0.0", high = "1.0";
    ticks.replace(left + 1 - 2, low.size(), low);
    ticks.replace(left + 1 + zeroColumn - 1, mid.size(), mid);
    ticks.replace(left + 1 + width - 3, high.size(), high);
    while (!ticks.empty() && ticks.back() == ' ') ticks.pop_back();
    out += ticks + "\n";
    if (!hidden.empty()) {
        std::string text = "Objects hidden by their neighbours on the map:";
        for (int h : hidden) {
            const std::string number = std::to_string(h);
            if (text.size() + 1 + number.size() > 80) {
                out += text + "\n";
                text = " ";
            } else {
                text += " ";
            }
            text += number;
        }
        out += text + "\n";
    }
    return out;
}

// What chance reaches, how tied the data are, and each reason the map may
// mean little.
std::string warnings(const ScalingResult& r) {
    if (r.permutedFits == 0) return "";
    std::string out = line("Stress-1 of permuted data", "mean " + fixedText(r.permutedMean, 4) + ", lowest " +
                                                            fixedText(r.permutedLowest, 4) + " (" +
                                                            std::to_string(r.permutedFits) + " fits)");
    out += line("Largest share of tied pairs", fixedText(100 * r.largestTieShare, 1) + "%");
    out += line("Distinct values", std::to_string(r.distinctValues));
    out += separationWarnings(r.separation, r.names);
    for (const std::vector<int>& group : r.coincident) {
        out += wrappedList("Warning: on one point of the map, these objects:", objectItems(group, r.names));
    }
    if (r.stress < 0.001)
        out += "Warning: stress-1 is below 0.001: the data may be too few or too coarse to fix the map\n";
    if (r.capped) out += "Warning: the best start stopped at the iteration cap before it converged\n";
    return out;
}

// The map in the square of side mapSize at (mapLeft, top).
std::string mapPicture(const ScalingResult& r, const std::vector<std::string>& labels,
                       const std::vector<double>& widths, double mapLeft, double top, double mapSize) {
    std::string out;
    // The map: -1 to 1 on both axes, one scale, a margin inside the frame
    // so that points on the edge keep room for their labels.
    out += svgText(mapLeft + mapSize / 2, 30, "Configuration (" + std::to_string(r.objects) + " objects)", "middle",
                   "title");
    const double inset = mapSize * 0.04, span = mapSize - 2 * inset;
    auto mx = [&](double x) { return mapLeft + inset + (x + 1) / 2 * span; };
    auto my = [&](double y) { return top + inset + (1 - y) / 2 * span; };
    out += "<rect x=\"" + svgNumber(mapLeft) + "\" y=\"" + svgNumber(top) + "\" width=\"" + svgNumber(mapSize) +
           "\" height=\"" + svgNumber(mapSize) + "\" class=\"axis\" fill=\"none\" stroke=\"#444444\"/>\n";
    out += svgLine(mx(0), top, mx(0), top + mapSize, "grid");
    out += svgLine(mapLeft, my(0), mapLeft + mapSize, my(0), "grid");
    for (double t : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        out += svgLine(mx(t), top + mapSize, mx(t), top + mapSize + 5, "axis");
        out += svgText(mx(t), top + mapSize + 19, fixedText(t, 1), "middle");
        out += svgLine(mapLeft - 5, my(t), mapLeft, my(t), "axis");
        out += svgText(mapLeft - 8, my(t) + 4, fixedText(t, 1), "end");
    }
    std::vector<double> px, py;
    for (int i = 0; i < r.objects; ++i) {
        px.push_back(mx(r.x[i]));
        py.push_back(my(r.y[i]));
    }
    const std::vector<LabelBox> boxes =
        placeLabels(px, py, widths, labelFontSize_c, LabelBox{mapLeft + 1, top + 1, mapSize - 2, mapSize - 2});
    // A label pushed away from its point is tied to it by a thin line.
    for (int i = 0; i < r.objects; ++i) {
        const LabelBox& b = boxes[i];
        const double nx = std::min(std::max(px[i], b.left), b.right());
        const double ny = std::min(std::max(py[i], b.top), b.bottom());
        if (std::hypot(nx - px[i], ny - py[i]) > labelFontSize_c) out += svgLine(px[i], py[i], nx, ny, "leader");
    }
    for (int i = 0; i < r.objects; ++i)
        out += "<circle cx=\"" + svgNumber(px[i]) + "\" cy=\"" + svgNumber(py[i]) + "\" r=\"3\" class=\"point\"/>\n";
    // The baseline of a label sits a fifth of its height above the bottom of
    // its box, below which only descenders reach.
    for (int i = 0; i < r.objects; ++i)
        out += svgLabel(boxes[i].left, boxes[i].bottom() - 0.2 * labelFontSize_c, labels[i], "start");
    return out;
}

// Where the Shepard diagram puts a datum (across, in quarters of the data,
// so that cells near the largest double still give finite positions) and a
// distance (up), in the square of side size at (left, top).
struct ShepardFrame {
    double left, top, size;
    double dataLo, dataHi;  // the data the ticks cover
    double xLo, xHi, yHi;

    double x(double v) const { return left + (v / 4 - xLo) / (xHi - xLo) * size; }
    double y(double v) const { return top + size - v / yHi * size; }
};

ShepardFrame shepardFrame(const ScalingResult& r, double left, double top, double size) {
    double dataLo = 0, dataHi = 1, distHi = 1;
    if (!r.shepard.empty()) {
        dataLo = dataHi = r.shepard[0].data;
        distHi = 0;
        for (const ShepardPoint& s : r.shepard) {
            dataLo = std::min(dataLo, s.data);
            dataHi = std::max(dataHi, s.data);
            distHi = std::max({distHi, s.distance, s.fitted});
        }
    }
    if (!(distHi > 0)) distHi = 1;
    double quarterLo = dataLo / 4, quarterHi = dataHi / 4;
    if (!(quarterHi > quarterLo)) {
        const double widen = std::max(0.25, std::fabs(quarterLo) * 0.1);
        quarterLo -= widen;
        quarterHi += widen;
        const double largest = std::numeric_limits<double>::max();
        dataLo = std::max(-largest, 4 * quarterLo);
        dataHi = std::min(largest, 4 * quarterHi);
    }
    const double pad = (quarterHi - quarterLo) * 0.03;
    const double xLo = quarterLo - pad, xHi = quarterHi + pad, yHi = distHi * 1.05;
    return {left, top, size, dataLo, dataHi, xLo, xHi, yHi};
}

// A dot for each pair and the monotone regression's step line.
std::string shepardPairs(const ScalingResult& r, const ShepardFrame& f) {
    auto sx = [&](double v) { return f.x(v); };
    auto sy = [&](double v) { return f.y(v); };
    std::string out;
    // One dot per occupied half pixel: a large study has far more pairs
    // than the picture has room for.
    std::set<std::pair<long, long>> seen;
    for (const ShepardPoint& s : r.shepard) {
        const long px = std::lround(sx(s.data) * 2), py = std::lround(sy(s.distance) * 2);
        if (!seen.insert({px, py}).second) continue;
        out +=
            "<circle cx=\"" + svgNumber(px / 2.0) + "\" cy=\"" + svgNumber(py / 2.0) + "\" r=\"2\" class=\"pair\"/>\n";
    }
    // The monotone regression as a step line through the fitted values in
    // data order, without the points a straight run passes through.
    std::string path;
    double lastX = 0, lastY = 0;
    bool first = true;
    for (const ShepardPoint& s : r.shepard) {
        const double x = std::round(sx(s.data) * 2) / 2, y = std::round(sy(s.fitted) * 2) / 2;
        if (first) {
            path = "M" + svgNumber(x) + " " + svgNumber(y);
            first = false;
        } else {
            if (x != lastX) path += " H" + svgNumber(x);
            if (y != lastY) path += " V" + svgNumber(y);
        }
        lastX = x;
        lastY = y;
    }
    if (!path.empty()) out += "<path d=\"" + path + "\" class=\"step\"/>\n";
    return out;
}

// The Shepard diagram in the square of side size at (shepLeft, top): data
// across, distances up.
std::string shepardDiagram(const ScalingResult& r, double shepLeft, double top, double size) {
    std::string out = svgText(shepLeft + size / 2, 30, "Shepard diagram (stress-1 " + fixedText(r.stress, 4) + ")",
                              "middle", "title");
    const ShepardFrame f = shepardFrame(r, shepLeft, top, size);
    auto sx = [&](double v) { return f.x(v); };
    auto sy = [&](double v) { return f.y(v); };
    out += "<path d=\"M" + svgNumber(shepLeft) + " " + svgNumber(top) + " V" + svgNumber(top + size) + " H" +
           svgNumber(shepLeft + size) + "\" class=\"axis\"/>\n";
    for (double t : roundTicks(f.dataLo, f.dataHi)) {
        out += svgLine(sx(t), top + size, sx(t), top + size + 5, "axis");
        out += svgText(sx(t), top + size + 19, shortText(t, 4), "middle");
    }
    for (double t : roundTicks(0, f.yHi)) {
        out += svgLine(shepLeft - 5, sy(t), shepLeft, sy(t), "axis");
        out += svgText(shepLeft - 8, sy(t) + 4, shortText(t, 4), "end");
    }
    out += svgText(shepLeft + size / 2, top + size + 42,
                   std::string("data (") + (r.proximity ? "proximities" : "dissimilarities") + ")", "middle");
    out += svgTurnedText(shepLeft - 45, top + size / 2, "distance", "middle");
    out += shepardPairs(r, f);
    return out;
}

}  // namespace

std::string scaleReport(const ScalingResult& r) {
    std::string out = "Nonmetric scaling of " + std::to_string(r.objects) + " objects in two dimensions\n";
    if (r.pairsLeftOut > 0) {
        const std::size_t all = static_cast<std::size_t>(r.objects) * (r.objects - 1) / 2;
        out += line("Pairs without a value",
                    std::to_string(r.pairsLeftOut) + " of " + std::to_string(all) + " (left out of the fit)");
    }
    out += line("Stress-1", fixedText(r.stress, 4));
    out += line("Coefficient of alienation", fixedText(r.alienation, 4));
    out += line("Iterations", std::to_string(r.iterations) + " (of the best start; " +
                                  std::to_string(r.totalIterations) + " in all)");
    std::string starts = std::to_string(r.starts);
    if (r.starts > 1) starts += " (the classical start and " + std::to_string(r.starts - 1) + " random ones)";
    out += line("Starts", starts);
    out += line("Best start",
                r.bestStart == 0 ? std::string("the classical one") : "random start " + std::to_string(r.bestStart));
    out += line("Stress-1 in one dimension", fixedText(r.stress1d, 4));
    out += line("Stress-1 in three dimensions", fixedText(r.stress3d, 4));
    out += warnings(r);
    // Names, where there are names, end the lines: they vary in length.
    const bool named = !r.names.empty();
    out += named ? "\nObject        x        y  Name\n" : "\nObject        x        y\n";
    for (int i = 0; i < r.objects; ++i)
        out += padLeft(std::to_string(i + 1), 6) + padLeft(fixedText(r.x[i], 4), 9) + padLeft(fixedText(r.y[i], 4), 9) +
               (named ? "  " + r.names[i] : std::string()) + "\n";
    out += "\n" + characterMap(r);
    return out;
}

std::string scaleCsv(const ScalingResult& r) {
    std::string out = "object,label,x,y\n";
    for (int i = 0; i < r.objects; ++i)
        out += std::to_string(i + 1) + "," + csvField(nameOrNumber(r.names, i + 1)) + "," + exactText(r.x[i]) + "," +
               exactText(r.y[i]) + "\n";
    return out;
}

std::string scaleSvg(const ScalingResult& r) {
    // The map grows with its labels; the Shepard diagram beside it keeps its
    // size.
    std::vector<std::string> labels;
    std::vector<double> widths;
    for (int i = 0; i < r.objects; ++i) {
        labels.push_back(nameOrNumber(r.names, i + 1));
        widths.push_back(labelWidthOf(labels.back()));
    }
    const double size = 400, top = 60, mapLeft = 60;
    const double mapSize = mapSideFor(widths, labelFontSize_c, size);
    const double shepLeft = mapLeft + mapSize + 120;
    std::string out =
        svgOpen(static_cast<int>(shepLeft + size + 40), static_cast<int>(top + std::max(mapSize, size) + 70));
    out += mapPicture(r, labels, widths, mapLeft, top, mapSize);
    out += shepardDiagram(r, shepLeft, top, size);
    out += "</svg>\n";
    return out;
}
