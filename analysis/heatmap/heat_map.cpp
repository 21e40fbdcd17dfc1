#include "analysis/heatmap/heat_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/svg/svg_image.h"
#include "analysis/svg/svg_text.h"
#include "base/interruption.h"
#include "base/number_format.h"
#include "matrix/no_value.h"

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

// The colour at t, 0 least and 1 most alike, in 0 ... 255 a channel.
void mixAt(double t, double rgb[3]) {
    t = std::max(0.0, std::min(1.0, t)) * (stops_c - 1);
    const int k = std::min(stops_c - 2, static_cast<int>(t));
    const double f = t - k;
    for (int c = 0; c < 3; ++c) rgb[c] = blues_c[k][c] + (blues_c[k + 1][c] - blues_c[k][c]) * f;
}

std::string colourAt(double t) {
    double rgb[3];
    mixAt(t, rgb);
    return hexColour(rgb[0], rgb[1], rgb[2]);
}

// A pair without a value: grey under dark hatching in the cells drawn one
// by one, a plain grey of its own (unlike the diagonal's) in an image, and
// a dash where values are printed.
const char noValueFill_c[] = "url(#novalue)";
const char noValueDash_c[] = "\u2013";
const Colour noValueGrey_c = {0xa6, 0xa6, 0xa6};

// How the cells are shown: where each falls on the scale and its text.
struct Shading {
    bool percent = false;
    int people = 0;
    bool proximity = false;
    bool gaps = false;      // some pair off the diagonal has no value
    double lo = 0, hi = 0;  // the off-diagonal range of the cells with a value, in the matrix's numbers

    // Halves, so that a range across the whole double range stays finite.
    double t(double v) const {
        if (percent) return v / people;
        const double range = hi / 2 - lo / 2;
        const double u = range > 0 ? (v / 2 - lo / 2) / range : 0.5;
        return proximity ? u : 1 - u;
    }
    // A cell of a sum over the people who sorted both objects is S x N / n:
    // as a share of N it is S / n, of those n.
    std::string text(double v) const {
        if (!hasValue(v)) return noValueDash_c;
        return percent ? fixedText(100 * v / people, 0) : shortText(v, 3);
    }
    std::string fill(double v) const { return hasValue(v) ? colourAt(t(v)) : noValueFill_c; }
};

Shading shadingOf(const SquareTable& table, int people) {
    Shading s;
    s.proximity = table.proximity;
    const int p = table.objects;
    bool any = false;
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) {
            const double v = table.at(r, c);
            if (r == c) continue;
            if (!hasValue(v)) {
                s.gaps = true;
                continue;
            }
            s.lo = any ? std::min(s.lo, v) : v;
            s.hi = any ? std::max(s.hi, v) : v;
            any = true;
        }
    s.percent = readsAsPercent(table, people);
    s.people = people;
    return s;
}

// Where the parts of the picture go.
struct Layout {
    int p = 0;
    bool values = false;
    double cell = 0, font = 0, left = 0, top = 0, side = 0, legendX = 0, legendHeight = 0;
};

Layout layoutOf(const SquareTable& table) {
    Layout l;
    l.p = std::max(table.objects, 0);
    l.values = l.p <= valuesUpTo_c;
    // Cells large enough for their values up to valuesUpTo_c objects; beyond,
    // smaller, but never below what a name beside them needs.
    l.cell = l.values ? 28 : std::max(10.0, std::min(28.0, 1200.0 / l.p));
    l.font = std::min(11.0, l.cell - 1);
    const double charWidth = 0.62 * l.font;
    double widest = charWidth;
    for (int k = 1; k <= l.p; ++k) widest = std::max(widest, labelWidthOf(table.label(k), charWidth));
    const double labelRoom = widest + 10;
    l.left = 20 + labelRoom;
    l.top = 50 + labelRoom;
    l.side = l.cell * l.p;
    l.legendX = l.left + l.side + 30;
    l.legendHeight = std::max(120.0, std::min(l.side, 320.0));
    return l;
}

// Rows and columns in tree order; in a row, neighbours of one colour share
// a rectangle when no values are printed, to keep a large map small. False
// when interrupted.
bool appendCellRects(std::string& out, const SquareTable& table, const std::vector<int>& order, const Shading& shading,
                     const Layout& l) {
    const int p = l.p;
    const double cell = l.cell;
    for (int i = 0; i < p; ++i) {
        if (interrupted()) return false;
        const int r = order[i] - 1;
        const double y = l.top + i * cell;
        for (int j = 0; j < p;) {
            const int c = order[j] - 1;
            if (r == c) {
                out += "<rect x=\"" + svgNumber(l.left + j * cell) + "\" y=\"" + svgNumber(y) + "\" width=\"" +
                       svgNumber(cell) + "\" height=\"" + svgNumber(cell) + "\" class=\"diagonal\"/>\n";
                ++j;
                continue;
            }
            const double v = table.at(r, c);
            const double t = hasValue(v) ? shading.t(v) : 0;
            const std::string fill = shading.fill(v);
            int run = 1;
            while (!l.values && j + run < p && order[j + run] - 1 != r &&
                   shading.fill(table.at(r, order[j + run] - 1)) == fill)
                ++run;
            out += "<rect x=\"" + svgNumber(l.left + j * cell) + "\" y=\"" + svgNumber(y) + "\" width=\"" +
                   svgNumber(cell * run) + "\" height=\"" + svgNumber(cell) + "\" fill=\"" + fill + "\"/>\n";
            if (l.values)
                out += svgText(l.left + (j + 0.5) * cell, y + cell / 2 + 3, shading.text(v), "middle",
                               t > 0.55 ? "light" : "cell");
            j += run;
        }
    }
    return true;
}

// The shades an image of the cells uses: this many steps of the scale,
// finer than the eye tells apart (one fewer where some pair has no value,
// to leave room for its grey), then the diagonal's grey and a transparent
// pixel.
const int shades_c = 254;
const unsigned char noValue_c = shades_c - 1, grey_c = shades_c, clear_c = shades_c + 1;

int shadesOf(const Shading& shading) { return shading.gaps ? shades_c - 1 : shades_c; }

unsigned char shadeOf(const Shading& shading, double v) {
    if (!hasValue(v)) return noValue_c;
    const double t = std::max(0.0, std::min(1.0, shading.t(v)));
    return static_cast<unsigned char>(std::lround(t * (shadesOf(shading) - 1)));
}

// True when every cell has the shade of its mirror image across the
// diagonal (as every sum has).
bool mirrored(const SquareTable& table, const Shading& shading) {
    for (int r = 1; r < table.objects; ++r) {
        if (interrupted()) return false;
        for (int c = 0; c < r; ++c)
            if (shadeOf(shading, table.at(r, c)) != shadeOf(shading, table.at(c, r))) return false;
    }
    return true;
}

// The cells as one image, a pixel each, in the shades of the scale. A
// mirrored matrix is drawn as its lower half and the diagonal, the rest
// transparent, and that half again turned over the diagonal: half the
// pixels to store. False when interrupted.
bool appendCellImage(std::string& out, const SquareTable& table, const std::vector<int>& order, const Shading& shading,
                     const Layout& l) {
    std::vector<Colour> palette;
    const int shades = shadesOf(shading);
    for (int k = 0; k < shades; ++k) {
        double rgb[3];
        mixAt(static_cast<double>(k) / (shades - 1), rgb);
        palette.push_back({static_cast<unsigned char>(std::lround(rgb[0])),
                           static_cast<unsigned char>(std::lround(rgb[1])),
                           static_cast<unsigned char>(std::lround(rgb[2]))});
    }
    if (shading.gaps) palette.push_back(noValueGrey_c);
    palette.push_back({0xd9, 0xd9, 0xd9});
    palette.push_back({0xff, 0xff, 0xff, 0});
    const bool half = mirrored(table, shading);
    if (interrupted()) return false;
    const int p = l.p;
    const std::string image = svgIndexedImage(
        l.left, l.top, l.side, l.side, p, p, palette,
        [&](int i, unsigned char* shades) {
            if (interrupted()) return false;
            const int r = order[i] - 1;
            for (int j = 0; j < p; ++j) {
                const int c = order[j] - 1;
                shades[j] = r == c ? grey_c : half && j > i ? clear_c : shadeOf(shading, table.at(r, c));
            }
            return true;
        },
        "cells");
    if (image.empty()) return false;
    out += image;
    // (x, y) to (left + y - top, top + x - left).
    if (half)
        out += "<use href=\"#cells\" transform=\"matrix(0 1 1 0 " + svgNumber(l.left - l.top) + " " +
               svgNumber(l.top - l.left) + ")\"/>\n";
    return true;
}

// Names: down the left of the rows, up above the columns.
void appendNames(std::string& out, const SquareTable& table, const std::vector<int>& order, const Layout& l) {
    for (int i = 0; i < l.p; ++i) {
        const std::string name = table.label(order[i]);
        out += svgLabel(l.left - 5, l.top + (i + 0.5) * l.cell + l.font * 0.35, name, "end", false, "name");
        out += svgLabel(l.left + (i + 0.5) * l.cell + l.font * 0.35, l.top - 5, name, "start", true, "name");
    }
}

// Below the scale, for a map with pairs without a value: how far down its
// key is and what it says.
const double noValueKeyGap_c = 32;
const char noValueKey_c[] = "no value: nobody sorted both";

// The legend: the scale upright, most alike at the top.
void appendLegend(std::string& out, const Shading& shading, int people, const Layout& l) {
    out += "<defs><linearGradient id=\"scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
    for (int k = 0; k < stops_c; ++k)
        out += "<stop offset=\"" + svgNumber(static_cast<double>(k) / (stops_c - 1)) + "\" stop-color=\"" +
               hexColour(blues_c[k][0], blues_c[k][1], blues_c[k][2]) + "\"/>";
    out += "</linearGradient></defs>\n";
    out += "<rect x=\"" + svgNumber(l.legendX) + "\" y=\"" + svgNumber(l.top) + "\" width=\"16\" height=\"" +
           svgNumber(l.legendHeight) + "\" fill=\"url(#scale)\" stroke=\"#444444\" stroke-width=\"0.6\"/>\n";
    out += svgText(l.legendX, l.top - 8, "most alike", "start");
    out += svgText(l.legendX, l.top + l.legendHeight + 18, "least alike", "start");
    std::vector<double> ticks;
    if (shading.percent) {
        for (int k = 0; k <= 4; ++k) ticks.push_back(people * k / 4.0);
    } else {
        ticks = roundTicks(shading.lo, shading.hi);
    }
    for (double v : ticks) {
        const double t = shading.t(v);
        if (!(t >= -1e-9 && t <= 1 + 1e-9)) continue;
        const double y = l.top + l.legendHeight * (1 - t);
        out += svgLine(l.legendX + 16, y, l.legendX + 21, y, "axis");
        out += svgText(l.legendX + 24, y + 4, shading.percent ? shading.text(v) + " %" : shortText(v, 4), "start");
    }
    if (!shading.gaps) return;
    // A cell as the map draws a pair without a value, and what it means.
    const double y = l.top + l.legendHeight + noValueKeyGap_c;
    out += "<rect x=\"" + svgNumber(l.legendX) + "\" y=\"" + svgNumber(y) + "\" width=\"16\" height=\"16\" fill=\"" +
           (l.p > imageAbove_c ? hexColour(noValueGrey_c.r, noValueGrey_c.g, noValueGrey_c.b) : noValueFill_c) +
           "\" stroke=\"#444444\" stroke-width=\"0.6\"/>\n";
    if (l.values) out += svgText(l.legendX + 8, y + 11, noValueDash_c, "middle", "cell");
    out += svgText(l.legendX + 24, y + 12, noValueKey_c, "start");
}

// The hatching of a pair without a value.
std::string noValuePattern() {
    return "<defs><pattern id=\"novalue\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
           "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"" +
           hexColour(noValueGrey_c.r, noValueGrey_c.g, noValueGrey_c.b) +
           "\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#595959\" stroke-width=\"2\"/></pattern></defs>\n";
}

}  // namespace

std::vector<int> heatMapOrder(const SquareTable& table) { return averageLinkage(table).leafOrder; }

bool readsAsPercent(const SquareTable& table, int people) {
    if (people <= 0 || !table.proximity) return false;
    for (int r = 0; r < table.objects; ++r)
        for (int c = 0; c < table.objects; ++c) {
            const double v = table.at(r, c);
            // An object that nobody sorted has no value even on the diagonal.
            if (!hasValue(v)) continue;
            if (r == c ? v != people : !(v >= 0 && v <= people)) return false;
        }
    return true;
}

std::string heatMapSvg(const SquareTable& table, int people) {
    const std::vector<int> order = heatMapOrder(table);
    // The tree is cut short by Ctrl-C: its order is not whole.
    if (interrupted()) return "";
    const Shading shading = shadingOf(table, people);
    const Layout l = layoutOf(table);
    // Where some people did not sort every object, each pair is a share of
    // those who sorted both.
    const char* whose = table.counts.empty() ? "Percentage of the people who put two objects together"
                                             : "Percentage of the people who sorted both objects who put them together";
    const std::string title = std::string(shading.percent ? whose : "Cells from least to most alike") +
                              ", in the order of the average-linkage tree";
    // The title in bold 15 px needs about 9 px a character; the legend's
    // text in 12 px about 7.
    const double legendWidth = shading.gaps ? 24 + 7.0 * (sizeof noValueKey_c - 1) : 16 + 110;
    const int width = static_cast<int>(std::ceil(std::max(l.legendX + legendWidth, 40 + 9.0 * title.size())));
    const double legendBottom = l.top + l.legendHeight + (shading.gaps ? noValueKeyGap_c + 16 : 30);
    const int height = static_cast<int>(std::ceil(std::max(l.top + l.side, legendBottom) + 20));

    std::string out = svgOpen(width, height);
    out += "<style>\ntext.name { font-size: " + svgNumber(l.font) +
           "px; }\n"
           "text.cell { font-size: 9px; }\n"
           "text.light { font-size: 9px; fill: #ffffff; }\n"
           "rect.diagonal { fill: #d9d9d9; }\n"
           "</style>\n";
    out += svgText(20, 24, title, "start", "title");
    if (shading.gaps && l.p <= imageAbove_c) out += noValuePattern();
    const bool drawn = l.p > imageAbove_c ? appendCellImage(out, table, order, shading, l)
                                          : appendCellRects(out, table, order, shading, l);
    if (!drawn) return "";
    appendNames(out, table, order, l);
    appendLegend(out, shading, people, l);
    out += "</svg>\n";
    return out;
}
