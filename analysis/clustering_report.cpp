#include <algorithm>
#include <string>
#include <vector>

#include "analysis/clustering.h"
#include "analysis/number_text.h"
#include "analysis/svg_text.h"

namespace {

std::string valueText(double v) { return shortText(v, 6); }

// A span is shown where it reads otherwise than the value beside it (a
// span a last bit away stays in the CSV).
bool showsSpan(const ClusterFormed& f, double value) { return valueText(f.span) != valueText(value); }

std::string partText(int part) { return part > 0 ? std::to_string(part) : "C" + std::to_string(-part); }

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
std::string levelTable(const Hierarchy& h, std::size_t valueWidth) {
    std::string out = "C<k> is the k-th cluster formed; Left counts the clusters after the level.\n";
    out += "Level  " + padLeft("Value", valueWidth) + "  Left  Joined\n";
    for (std::size_t k = 0; k < h.levels.size(); ++k) {
        const ClusterLevel& l = h.levels[k];
        for (std::size_t f = 0; f < l.formed.size(); ++f) {
            if (f == 0)
                out += levelStart(k, l.value, valueWidth) + padLeft(std::to_string(l.clustersLeft), 4) + "  ";
            else
                out += std::string(5 + 2 + valueWidth + 2 + 4 + 2, ' ');
            out += "C" + std::to_string(l.formed[f].label) + " =";
            for (int part : l.formed[f].parts) out += " " + partText(part);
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

bool hasBand(const Hierarchy& h) {
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed)
            if (showsSpan(f, l.value)) return true;
    return false;
}

std::string methodReport(const Hierarchy& h, const char* title, int p) {
    const std::size_t valueWidth = valueWidthOf(h);
    std::string out =
        std::string(title) + "\n\n" + levelTable(h, valueWidth) + "\n" + treeText(h, p, valueWidth) + "\n";
    out += "Cophenetic correlation with the data: " +
           (h.copheneticDefined ? fixedText(h.copheneticCorrelation, 4) : std::string("undefined")) + "\n";
    return out;
}

}  // namespace

std::string clusterReport(const ClusteringResult& r) {
    std::string out = "Hierarchical clustering of " + std::to_string(r.objects) + " objects\n\n";
    out +=
        methodReport(r.connectedness, "Connectedness method (min): clusters joined at their nearest pair", r.objects);
    out += "\n";
    out += methodReport(r.diameter, "Diameter method (max): clusters joined at their farthest pair", r.objects);
    out += "\n";
    out += methodReport(r.average, "Average method (average): clusters joined at the mean of their pairs", r.objects);
    if (hasBand(r.diameter) || hasBand(r.average))
        out += "\nA span is the farthest linkage between the parts of a fusion that joined tied clusters.\n";
    const std::string warnings = separationWarnings(r.separation, r.names);
    if (!warnings.empty()) out += "\n" + warnings;
    return out;
}

std::string clusterCsv(const ClusteringResult& r) {
    std::string out = "method,level,value,span,members\n";
    for (const Hierarchy* h : {&r.connectedness, &r.diameter, &r.average})
        for (std::size_t k = 0; k < h->levels.size(); ++k)
            for (const ClusterFormed& f : h->levels[k].formed) {
                out += std::string(h->method) + "," + std::to_string(k + 1) + "," + exactText(h->levels[k].value) +
                       "," + exactText(f.span) + ",";
                for (std::size_t m = 0; m < f.members.size(); ++m) {
                    if (m) out += ' ';
                    out += std::to_string(f.members[m]);
                }
                out += "\n";
            }
    return out;
}

namespace {

// One dendrogram in the strip from top to top + height: leaves along the
// bottom in leaf order, each cluster a bar at its level's value across its
// parts (a shaded band up to its span where that lies farther), the value
// axis on the left in the matrix's own numbers.
std::string dendrogram(const Hierarchy& h, bool proximity, int p, double left, double width, double top, double height,
                       const char* title) {
    std::string out = svgText(left + width / 2, top - 14, title, "middle", "title");
    // Heights in the oriented values (smaller is more alike) go upward.
    auto oriented = [&](double v) { return proximity ? -v : v; };
    double lo = 0, hi = 1;
    bool none = true;
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed) {
            const double a = oriented(l.value), b = oriented(f.span);
            lo = none ? a : std::min(lo, a);
            hi = none ? b : std::max(hi, std::max(a, b));
            none = false;
        }
    const double plotBottom = top + height - 40;
    // Halves, so that a range across the whole double range stays finite;
    // a tree of one value stands in the middle.
    const double range = hi / 2 - lo / 2;
    auto yOf = [&](double v) {
        const double t = range > 0 ? (v / 2 - lo / 2) / range : 0.5;
        return plotBottom - (t + 0.08) / 1.08 * (height - 40);
    };
    const double step = p > 0 ? width / p : width;
    std::vector<double> leafX(p + 1, 0.0);
    for (std::size_t k = 0; k < h.leafOrder.size(); ++k) leafX[h.leafOrder[k]] = left + step * (k + 0.5);
    // Axis.
    out += svgLine(left - 10, yOf(range > 0 ? hi : lo) - (range > 0 ? 0 : 20), left - 10, plotBottom, "axis");
    for (double t : roundTicks(lo, hi)) {
        out += svgLine(left - 15, yOf(t), left - 10, yOf(t), "axis");
        out += svgText(left - 18, yOf(t) + 4, shortText(proximity ? -t : t, 4), "end");
    }
    // Clusters, by label: x the middle of their parts, y their value.
    std::vector<double> nodeX(1, 0.0), nodeY(1, 0.0);
    std::string path, bands;
    for (const ClusterLevel& l : h.levels) {
        const double y = yOf(oriented(l.value));
        for (const ClusterFormed& f : l.formed) {
            double minX = 0, maxX = 0;
            bool first = true;
            for (int part : f.parts) {
                const double x = part > 0 ? leafX[part] : nodeX[-part];
                const double fromY = part > 0 ? plotBottom : nodeY[-part];
                path += "M" + svgNumber(x) + " " + svgNumber(fromY) + " V" + svgNumber(y);
                minX = first ? x : std::min(minX, x);
                maxX = first ? x : std::max(maxX, x);
                first = false;
            }
            path += "M" + svgNumber(minX) + " " + svgNumber(y) + " H" + svgNumber(maxX);
            if (f.span != l.value) {
                const double spanY = yOf(oriented(f.span));
                bands += "<rect x=\"" + svgNumber(minX) + "\" y=\"" + svgNumber(spanY) + "\" width=\"" +
                         svgNumber(maxX - minX) + "\" height=\"" + svgNumber(y - spanY) +
                         "\" fill=\"#1a4f8b\" fill-opacity=\"0.2\" stroke=\"#1a4f8b\" stroke-width=\"0.6\"/>\n";
            }
            nodeX.push_back((minX + maxX) / 2);
            nodeY.push_back(y);
        }
    }
    out += bands;
    if (!path.empty()) out += "<path d=\"" + path + "\" class=\"tree\"/>\n";
    // Numbers under the leaves, turned upright where they would touch.
    const double digits = static_cast<double>(std::to_string(p).size());
    if (step >= 7 * digits + 3) {
        for (int object : h.leafOrder)
            out += svgText(leafX[object], plotBottom + 15, std::to_string(object), "middle", "label");
    } else if (step >= 8) {
        for (int object : h.leafOrder)
            out += svgTurnedText(leafX[object] + 4, plotBottom + 6, std::to_string(object), "end", "label");
    }
    return out;
}

}  // namespace

std::string clusterSvg(const ClusteringResult& r) {
    const int p = r.objects;
    const double plotWidth = std::max(500.0, std::min(16.0 * p, 4000.0));
    const int width = static_cast<int>(plotWidth) + 120, height = 3 * 380 + 20;
    std::string out = svgOpen(width, height);
    out += dendrogram(r.connectedness, r.proximity, p, 90, plotWidth, 40, 340, "Connectedness method (min)");
    out += dendrogram(r.diameter, r.proximity, p, 90, plotWidth, 40 + 380, 340, "Diameter method (max)");
    out += dendrogram(r.average, r.proximity, p, 90, plotWidth, 40 + 2 * 380, 340, "Average method (average)");
    out += "</svg>\n";
    return out;
}
