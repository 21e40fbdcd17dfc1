#include "analysis/heatmap/heat_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/clustering/clustering.h"
#include "analysis/svg/svg_text.h"
#include "base/number_format.h"

namespace {

// ColorBrewer's "Blues", from least to most alike: one hue, so that
// darkness alone reads as likeness, and legible to colour-blind readers.
const unsigned char blues_c[][3] = {{247, 251, 255}, {222, 235, 247}, {198, 219, 239}, {158, 202, 225}, {107, 174, 214},
                                    {66, 146, 198},  {33, 113, 181},  {8, 81, 156},    {8, 48, 107}};
const int stops_c = sizeof blues_c / sizeof blues_c[0];

std::string hexColour(double r, double g, double b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(r)),
                  static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b)));
    return text;
}

// The colour at t, 0 least and 1 most alike.
std::string colourAt(double t) {
    t = std::max(0.0, std::min(1.0, t)) * (stops_c - 1);
    const int k = std::min(stops_c - 2, static_cast<int>(t));
    const double f = t - k;
    auto mix = [&](int c) { return blues_c[k][c] + (blues_c[k + 1][c] - blues_c[k][c]) * f; };
    return hexColour(mix(0), mix(1), mix(2));
}

// How the cells are shown: where each falls on the scale and its text.
struct Shading {
    bool percent = false;
    int people = 0;
    bool proximity = false;
    double lo = 0, hi = 0;  // the off-diagonal range, in the matrix's numbers

    // Halves, so that a range across the whole double range stays finite.
    double t(double v) const {
        if (percent) return v / people;
        const double range = hi / 2 - lo / 2;
        const double u = range > 0 ? (v / 2 - lo / 2) / range : 0.5;
        return proximity ? u : 1 - u;
    }
    std::string text(double v) const { return percent ? fixedText(100 * v / people, 0) : shortText(v, 3); }
};

Shading shadingOf(const SquareTable& table, int people) {
    Shading s;
    s.proximity = table.proximity;
    const int p = table.objects;
    bool counts = people > 0 && table.proximity;
    bool any = false;
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) {
            const double v = table.at(r, c);
            if (r == c) {
                counts = counts && v == people;
                continue;
            }
            counts = counts && v >= 0 && v <= people;
            s.lo = any ? std::min(s.lo, v) : v;
            s.hi = any ? std::max(s.hi, v) : v;
            any = true;
        }
    s.percent = counts;
    s.people = people;
    return s;
}

}  // namespace

std::vector<int> heatMapOrder(const SquareTable& table) { return averageLinkage(table).leafOrder; }

std::string heatMapSvg(const SquareTable& table, int people) {
    const int p = std::max(table.objects, 0);
    const std::vector<int> order = heatMapOrder(table);
    const Shading shading = shadingOf(table, people);
    const bool values = p <= valuesUpTo_c;
    // Cells large enough for their values up to valuesUpTo_c objects; beyond,
    // smaller, but never below what a name beside them needs.
    const double cell = values ? 28 : std::max(10.0, std::min(28.0, 1200.0 / p));
    const double font = std::min(11.0, cell - 1);
    const double charWidth = 0.62 * font;
    double widest = charWidth;
    for (int k = 1; k <= p; ++k) widest = std::max(widest, labelWidthOf(table.label(k), charWidth));
    const double labelRoom = widest + 10;
    const double left = 20 + labelRoom, top = 50 + labelRoom, side = cell * p;
    const double legendX = left + side + 30, legendHeight = std::max(120.0, std::min(side, 320.0));
    const std::string title = std::string(shading.percent ? "Percentage of the people who put two objects together"
                                                          : "Cells from least to most alike") +
                              ", in the order of the average-linkage tree";
    // The title in bold 15 px needs about 9 px a character.
    const int width = static_cast<int>(std::ceil(std::max(legendX + 16 + 110, 40 + 9.0 * title.size())));
    const int height = static_cast<int>(std::ceil(std::max(top + side, top + legendHeight + 30) + 20));

    std::string out = svgOpen(width, height);
    out += "<style>\ntext.name { font-size: " + svgNumber(font) +
           "px; }\n"
           "text.cell { font-size: 9px; }\n"
           "text.light { font-size: 9px; fill: #ffffff; }\n"
           "rect.diagonal { fill: #d9d9d9; }\n"
           "</style>\n";
    out += svgText(20, 24, title, "start", "title");

    // Rows and columns in tree order; in a row, neighbours of one colour
    // share a rectangle when no values are printed, to keep a large map small.
    for (int i = 0; i < p; ++i) {
        const int r = order[i] - 1;
        const double y = top + i * cell;
        for (int j = 0; j < p;) {
            const int c = order[j] - 1;
            if (r == c) {
                out += "<rect x=\"" + svgNumber(left + j * cell) + "\" y=\"" + svgNumber(y) + "\" width=\"" +
                       svgNumber(cell) + "\" height=\"" + svgNumber(cell) + "\" class=\"diagonal\"/>\n";
                ++j;
                continue;
            }
            const double v = table.at(r, c);
            const double t = shading.t(v);
            const std::string fill = colourAt(t);
            int run = 1;
            while (!values && j + run < p && order[j + run] - 1 != r &&
                   colourAt(shading.t(table.at(r, order[j + run] - 1))) == fill)
                ++run;
            out += "<rect x=\"" + svgNumber(left + j * cell) + "\" y=\"" + svgNumber(y) + "\" width=\"" +
                   svgNumber(cell * run) + "\" height=\"" + svgNumber(cell) + "\" fill=\"" + fill + "\"/>\n";
            if (values)
                out += svgText(left + (j + 0.5) * cell, y + cell / 2 + 3, shading.text(v), "middle",
                               t > 0.55 ? "light" : "cell");
            j += run;
        }
    }
    // Names: down the left of the rows, up above the columns.
    for (int i = 0; i < p; ++i) {
        const std::string name = table.label(order[i]);
        out += svgLabel(left - 5, top + (i + 0.5) * cell + font * 0.35, name, "end", false, "name");
        out += svgLabel(left + (i + 0.5) * cell + font * 0.35, top - 5, name, "start", true, "name");
    }

    // The legend: the scale upright, most alike at the top.
    out += "<defs><linearGradient id=\"scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
    for (int k = 0; k < stops_c; ++k)
        out += "<stop offset=\"" + svgNumber(static_cast<double>(k) / (stops_c - 1)) + "\" stop-color=\"" +
               hexColour(blues_c[k][0], blues_c[k][1], blues_c[k][2]) + "\"/>";
    out += "</linearGradient></defs>\n";
    out += "<rect x=\"" + svgNumber(legendX) + "\" y=\"" + svgNumber(top) + "\" width=\"16\" height=\"" +
           svgNumber(legendHeight) + "\" fill=\"url(#scale)\" stroke=\"#444444\" stroke-width=\"0.6\"/>\n";
    out += svgText(legendX, top - 8, "most alike", "start");
    out += svgText(legendX, top + legendHeight + 18, "least alike", "start");
    std::vector<double> ticks;
    if (shading.percent) {
        for (int k = 0; k <= 4; ++k) ticks.push_back(people * k / 4.0);
    } else {
        ticks = roundTicks(shading.lo, shading.hi);
    }
    for (double v : ticks) {
        const double t = shading.t(v);
        if (!(t >= -1e-9 && t <= 1 + 1e-9)) continue;
        const double y = top + legendHeight * (1 - t);
        out += svgLine(legendX + 16, y, legendX + 21, y, "axis");
        out += svgText(legendX + 24, y + 4, shading.percent ? shading.text(v) + " %" : shortText(v, 4), "start");
    }
    out += "</svg>\n";
    return out;
}
