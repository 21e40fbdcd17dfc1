#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/clustering/tree_drawing.h"
#include "analysis/svg/svg_text.h"
#include "base/csv_field.h"
#include "base/name_or_number.h"
#include "base/number_format.h"

namespace {

// The most objects whose tree is drawn as text.
const int textTreeObjects_c = 200;

std::string valueText(double v) { return shortText(v, 6); }

// A span is shown where it reads otherwise than the value beside it (a
// span a last bit away stays in the CSV).
bool showsSpan(const ClusterFormed& f, double value) { return valueText(f.span) != valueText(value); }

// A part of a cluster: an object by number, followed by its name where
// there are names, or an earlier cluster as C<label>.
std::string partText(int part, const std::vector<std::string>& names) {
    if (part < 0) return "C" + std::to_string(-part);
    return names.empty() ? std::to_string(part) : std::to_string(part) + " " + nameOrNumber(names, part);
}

// The width of the value column: the widest value, and room for its title.
std::size_t valueWidthOf(const Hierarchy& h) {
    std::size_t width = 5;
    for (const ClusterLevel& l : h.levels) width = std::max(width, valueText(l.value).size());
    return width;
}

// The level number and value that begin level k's first line.
std::string levelStart(std::size_t k, double value, std::size_t valueWidth) {
    return padLeft(std::to_string(k + 1), 5) + "  " + padLeft(valueText(value), valueWidth) + "  ";
}

// The levels as a table: level, value, clusters left, and each cluster
// formed as its label and the parts it joined.
std::string levelTable(const Hierarchy& h, std::size_t valueWidth, const std::vector<std::string>& names) {
    std::string out = "C<k> is the k-th cluster formed; Left counts the clusters after the level.\n";
    out += "Level  " + padLeft("Value", valueWidth) + "  Left  Joined\n";
    for (std::size_t k = 0; k < h.levels.size(); ++k) {
        const ClusterLevel& l = h.levels[k];
        for (std::size_t f = 0; f < l.formed.size(); ++f) {
            if (f == 0)
                out += levelStart(k, l.value, valueWidth) + padLeft(std::to_string(l.clustersLeft), 4) + "  ";
            else
                out += std::string(5 + 2 + valueWidth + 2 + 4 + 2, ' ');
            // Names may hold blanks: with names the parts are apart by "; ".
            out += "C" + std::to_string(l.formed[f].label) + " =";
            const std::vector<int>& parts = l.formed[f].parts;
            for (std::size_t k = 0; k < parts.size(); ++k)
                out += (k && !names.empty() ? "; " : " ") + partText(parts[k], names);
            if (showsSpan(l.formed[f], l.value)) out += "  (span " + valueText(l.formed[f].span) + ")";
            out += "\n";
        }
    }
    return out;
}

// The tree as a line printer drew it: the objects in leaf order along the
// top (numbers written downwards), then one row per level, an X under each
// object already in a cluster and between neighbours in the same cluster.
std::string treeText(const Hierarchy& h, int p, std::size_t valueWidth) {
    const std::string indent(5 + 2 + valueWidth + 2, ' ');
    const std::size_t digits = std::to_string(p).size();
    std::string out;
    for (std::size_t d = 0; d < digits; ++d) {
        std::string row = d + 1 == digits ? "Level  " + padLeft("Value", valueWidth) + "  " : indent;
        for (int object : h.leafOrder) {
            const std::string number = padLeft(std::to_string(object), digits);
            row += number[d];
            row += ' ';
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += row + "\n";
    }
    std::vector<int> position(p + 1, 0);
    for (std::size_t k = 0; k < h.leafOrder.size(); ++k) position[h.leafOrder[k]] = static_cast<int>(k);
    std::vector<int> clusterAt(h.leafOrder.size(), 0);  // by position; 0 while alone
    for (std::size_t k = 0; k < h.levels.size(); ++k) {
        const ClusterLevel& l = h.levels[k];
        for (const ClusterFormed& f : l.formed)
            for (int m : f.members) clusterAt[position[m]] = f.label;
        std::string row = levelStart(k, l.value, valueWidth);
        for (std::size_t q = 0; q < clusterAt.size(); ++q) {
            row += clusterAt[q] ? 'X' : '.';
            if (q + 1 < clusterAt.size()) row += clusterAt[q] && clusterAt[q] == clusterAt[q + 1] ? 'X' : ' ';
        }
        out += row + "\n";
    }
    return out;
}

// The trees and lone objects no pair with a value joins, after the levels.
std::string apartLines(const Hierarchy& h, const std::vector<std::string>& names) {
    if (h.apart.empty()) return "";
    std::vector<std::string> items;
    for (std::size_t k = 0; k < h.apart.size(); ++k)
        items.push_back(partText(h.apart[k], names) + (!names.empty() && k + 1 < h.apart.size() ? ";" : ""));
    return wrappedList("Left apart, with no pair with a value between them:", items);
}

bool hasBand(const Hierarchy& h) {
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed)
            if (showsSpan(f, l.value)) return true;
    return false;
}

std::string methodReport(const Hierarchy& h, const char* title, int p, const std::vector<std::string>& names) {
    const std::size_t valueWidth = valueWidthOf(h);
    // The text tree takes a line per level, each as wide as the objects.
    const std::string tree = p <= textTreeObjects_c
                                 ? treeText(h, p, valueWidth)
                                 : "The tree as text is left out above " + std::to_string(textTreeObjects_c) +
                                       " objects: the levels are in the .cluster.csv file.\n";
    std::string out =
        std::string(title) + "\n\n" + levelTable(h, valueWidth, names) + apartLines(h, names) + "\n" + tree + "\n";
    out += "Cophenetic correlation with the data: " +
           (h.copheneticDefined ? fixedText(h.copheneticCorrelation, 4) : std::string("undefined")) + "\n";
    return out;
}

}  // namespace

std::string clusterReport(const ClusteringResult& r) {
    std::string out = "Hierarchical clustering of " + std::to_string(r.objects) + " objects\n\n";
    out += methodReport(r.connectedness, "Connectedness method (min): clusters joined at their nearest pair", r.objects,
                        r.names);
    out += "\n";
    out +=
        methodReport(r.diameter, "Diameter method (max): clusters joined at their farthest pair", r.objects, r.names);
    out += "\n";
    out += methodReport(r.average, "Average method (average): clusters joined at the mean of their pairs", r.objects,
                        r.names);
    if (hasBand(r.diameter) || hasBand(r.average))
        out += "\nA span is the farthest linkage between the parts of a fusion that joined tied clusters.\n";
    const std::string warnings = separationWarnings(r.separation, r.names);
    if (!warnings.empty()) out += "\n" + warnings;
    return out;
}

namespace {

// One line of the CSV: the fields before the members as they are, then the
// members and their labels.
std::string csvRow(const std::string& lead, const std::vector<int>& members, const std::vector<std::string>& names) {
    std::string out = lead, labels;
    for (std::size_t m = 0; m < members.size(); ++m) {
        if (m) {
            out += ' ';
            labels += "; ";
        }
        out += std::to_string(members[m]);
        labels += nameOrNumber(names, members[m]);
    }
    return out + "," + csvField(labels) + "\n";
}

}  // namespace

void clusterCsv(const ClusteringResult& r, const std::function<void(const std::string&)>& put) {
    put("method,level,value,span,members,labels\n");
    for (const Hierarchy* h : {&r.connectedness, &r.diameter, &r.average}) {
        std::vector<const ClusterFormed*> byLabel(1, nullptr);
        for (std::size_t k = 0; k < h->levels.size(); ++k)
            for (const ClusterFormed& f : h->levels[k].formed) {
                put(csvRow(std::string(h->method) + "," + std::to_string(k + 1) + "," + exactText(h->levels[k].value) +
                               "," + exactText(f.span) + ",",
                           f.members, r.names));
                byLabel.push_back(&f);
            }
        // What stays apart: a level "apart", without a value or a span.
        for (int part : h->apart)
            put(csvRow(std::string(h->method) + ",apart,,,",
                       part > 0 ? std::vector<int>{part} : byLabel[-part]->members, r.names));
    }
}

std::string clusterCsv(const ClusteringResult& r) {
    std::string out;
    clusterCsv(r, [&](const std::string& text) { out += text; });
    return out;
}

namespace {

// One tree of the picture and its title.
struct Panel {
    const Hierarchy* hierarchy;
    const char* title;
};

// Where a value stands along the value axis of a tree, as a fraction from
// the leaves (0) to the farthest value or span (1); values are oriented so
// that smaller is more alike, and the first level stands a little off the
// leaves.
struct ValueScale {
    double lo = 0, hi = 1, range = 0;
    double fraction(double oriented) const {
        // Halves, so that a range across the whole double range stays
        // finite; a tree of one value stands in the middle.
        const double t = range > 0 ? (oriented / 2 - lo / 2) / range : 0.5;
        return (t + 0.08) / 1.08;
    }
};

ValueScale valueScaleOf(const Hierarchy& h, bool proximity) {
    auto oriented = [&](double v) { return proximity ? -v : v; };
    ValueScale s;
    bool none = true;
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed) {
            const double a = oriented(l.value), b = oriented(f.span);
            s.lo = none ? a : std::min(s.lo, a);
            s.hi = none ? b : std::max(s.hi, std::max(a, b));
            none = false;
        }
    s.range = s.hi / 2 - s.lo / 2;
    return s;
}

std::string axisTitle(bool proximity) {
    return std::string("value (") + (proximity ? "proximities" : "dissimilarities") + ")";
}

// Leaves along the bottom, numbered, the values rising: for matrices
// without names. A leaf column is at least one label height wide, so
// numbers turned upright never touch.
constexpr double columnWidth_c = labelFontSize_c + 1;

std::string columnsDendrogram(const Panel& panel, bool proximity, int p, double left, double width, double top,
                              double height) {
    const Hierarchy& h = *panel.hierarchy;
    std::string out = svgText(left + width / 2, top - 14, panel.title, "middle", "title");
    const ValueScale s = valueScaleOf(h, proximity);
    const double plotBottom = top + height - 40;
    auto yOf = [&](double oriented) { return plotBottom - s.fraction(oriented) * (height - 40); };
    const double step = p > 0 ? width / p : width;
    const double axisTop = yOf(s.range > 0 ? s.hi : s.lo) - (s.range > 0 ? 0 : 20);
    out += svgLine(left - 10, axisTop, left - 10, plotBottom, "axis");
    for (double t : roundTicks(s.lo, s.hi)) {
        out += svgLine(left - 15, yOf(t), left - 10, yOf(t), "axis");
        out += svgText(left - 18, yOf(t) + 4, shortText(proximity ? -t : t, 4), "end");
    }
    out += svgTurnedText(left - 70, (axisTop + plotBottom) / 2, axisTitle(proximity), "middle");
    out += treeDrawing(
        h, proximity, p, [&](int k) { return left + step * (k + 0.5); }, yOf, plotBottom, false);
    // Numbers under the leaves, turned upright where they would touch.
    const double digits = static_cast<double>(std::to_string(p).size());
    const bool upright = step >= labelCharWidth_c * digits + 3;
    for (std::size_t k = 0; k < h.leafOrder.size(); ++k) {
        const double x = left + step * (k + 0.5);
        const std::string number = std::to_string(h.leafOrder[k]);
        out += upright ? svgLabel(x, plotBottom + 15, number, "middle")
                       : svgLabel(x + 0.4 * labelFontSize_c, plotBottom + 6, number, "end", true);
    }
    return out;
}

// Leaves down the left, one row each with its name, the values growing to
// the right: for matrices with names, which need the room of a line.
constexpr double rowHeight_c = labelFontSize_c + 4;
constexpr double treeWidth_c = 360;

std::string rowsDendrogram(const Panel& panel, bool proximity, int p, const std::vector<std::string>& names,
                           double left, double labelWidth, double top) {
    const Hierarchy& h = *panel.hierarchy;
    const double treeLeft = left + labelWidth;
    std::string out = svgText(treeLeft + treeWidth_c / 2, top - 14, panel.title, "middle", "title");
    const ValueScale s = valueScaleOf(h, proximity);
    auto xOf = [&](double oriented) { return treeLeft + s.fraction(oriented) * treeWidth_c; };
    auto rowY = [&](int k) { return top + rowHeight_c * (k + 0.5); };
    out += treeDrawing(h, proximity, p, rowY, xOf, treeLeft, true);
    for (std::size_t k = 0; k < h.leafOrder.size(); ++k)
        out += svgLabel(treeLeft - 6, rowY(static_cast<int>(k)) + 0.35 * labelFontSize_c,
                        nameOrNumber(names, h.leafOrder[k]), "end");
    const double axisY = top + rowHeight_c * p + 8;
    out += svgLine(treeLeft, axisY, s.range > 0 ? xOf(s.hi) : xOf(s.lo) + 20, axisY, "axis");
    for (double t : roundTicks(s.lo, s.hi)) {
        out += svgLine(xOf(t), axisY, xOf(t), axisY + 5, "axis");
        out += svgText(xOf(t), axisY + 19, shortText(proximity ? -t : t, 4), "middle");
    }
    out += svgText(treeLeft + treeWidth_c / 2, axisY + 40, axisTitle(proximity), "middle");
    return out;
}

bool drawsBand(const Hierarchy& h) {
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed)
            if (f.span != l.value) return true;
    return false;
}

// Room for the legend of the bands, below the trees.
constexpr double legendHeight_c = 30;

// What a band means, at the foot of a picture height high.
std::string bandLegend(double height) {
    const double y = height - legendHeight_c + 8;
    return "<g class=\"legend\">\n<rect x=\"20\" y=\"" + svgNumber(y) +
           "\" width=\"24\" height=\"10\" fill=\"#1a4f8b\" fill-opacity=\"0.2\" stroke=\"#1a4f8b\" "
           "stroke-width=\"0.6\"/>\n" +
           svgText(52, y + 9,
                   "Band: clusters tied at a value, joined at once; it reaches their farthest linkage (span)",
                   "start") +
           "</g>\n";
}

}  // namespace

std::string clusterSvg(const ClusteringResult& r) {
    const int p = r.objects;
    const std::vector<Panel> panels = {{&r.connectedness, "Connectedness method (min)"},
                                       {&r.diameter, "Diameter method (max)"},
                                       {&r.average, "Average method (average)"}};
    const int count = static_cast<int>(panels.size());
    const bool banded = drawsBand(r.connectedness) || drawsBand(r.diameter) || drawsBand(r.average);
    const int legend = banded ? static_cast<int>(legendHeight_c) : 0;
    std::string out;
    int height = 0;
    if (r.names.empty()) {
        // One tree above the other.
        const double plotWidth = std::max(500.0, columnWidth_c * p);
        height = count * 380 + 20 + legend;
        out = svgOpen(static_cast<int>(plotWidth) + 120, height);
        for (int k = 0; k < count; ++k)
            out += columnsDendrogram(panels[k], r.proximity, p, 90, plotWidth, 40 + 380 * k, 340);
    } else {
        // The trees side by side, each beside its own column of names.
        double widest = 0;
        for (const std::string& name : r.names) widest = std::max(widest, labelWidthOf(name));
        const double labelWidth = widest + 16, panelWidth = labelWidth + treeWidth_c + 50;
        height = static_cast<int>(std::ceil(50 + rowHeight_c * p + 70)) + legend;
        out = svgOpen(static_cast<int>(std::ceil(20 + count * panelWidth)), height);
        for (int k = 0; k < count; ++k)
            out += rowsDendrogram(panels[k], r.proximity, p, r.names, 20 + panelWidth * k, labelWidth, 50);
    }
    if (banded) out += bandLegend(height);
    out += "</svg>\n";
    return out;
}
