#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/clustering/tree_drawing.h"
#include "analysis/groups/groups.h"
#include "analysis/svg/svg_text.h"
#include "base/number_format.h"

namespace {

// Twelve colours told apart on screen and paper, one per group.
const char* const groupColours_c[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf",
                                      "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#393b79", "#637939"};
const int colours_c = 12;

constexpr double rowHeight_c = labelFontSize_c + 4;
constexpr double treeWidth_c = 360;
constexpr double top_c = 50;

}  // namespace

std::string groupColour(int group) { return groupColours_c[(group - 1) % colours_c]; }

namespace {

std::string colourOf(int group) { return groupColour(group); }

// The classes g1, g2, ... that colour a group's leaves and bracket.
std::string groupStyles(int groups) {
    std::string out = "<style>\n";
    for (int g = 1; g <= groups; ++g) {
        const std::string c = colourOf(g);
        out += "text.g" + std::to_string(g) + " { fill: " + c + "; }\nline.g" + std::to_string(g) + ", rect.g" +
               std::to_string(g) + " { stroke: " + c + "; fill: " + c + "; stroke-width: 2; }\n";
    }
    out += "line.cut { stroke: #c0392b; stroke-width: 1.2; stroke-dasharray: 5 3; }\n</style>\n";
    return out;
}

// What a bracket says: the group's number and first name.
std::string bracketText(const GroupsResult& r, int group) {
    std::string text = std::to_string(group);
    if (r.pileNamed()) {
        const std::vector<GroupName>& names = r.piles.ofGroup[static_cast<std::size_t>(group) - 1];
        if (!names.empty()) text += " " + r.piles.names[static_cast<std::size_t>(names.front().name)].name;
    }
    return text;
}

// The farthest dissimilarity the tree reaches, its value axis's end.
double farthestOf(const Hierarchy& h) {
    double far = 0;
    for (const ClusterLevel& l : h.levels)
        for (const ClusterFormed& f : l.formed) far = std::max(far, std::max(l.value, f.span));
    return far > 0 ? far : 1;
}

// The leaves' colour bars and names, and each group's bracket.
std::string leavesAndBrackets(const GroupsResult& r, const TreeCut* cut, double left, double treeLeft,
                              double bracketX) {
    const std::vector<int>& order = r.tree.leafOrder;
    auto rowY = [&](std::size_t k) { return top_c + rowHeight_c * (static_cast<double>(k) + 0.5); };
    std::string out;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int group = cut ? cut->group[order[k] - 1] : 0;
        const std::string cssClass = group ? "label g" + std::to_string(group) : "label";
        if (group)
            out += "<rect x=\"" + svgNumber(left) + "\" y=\"" + svgNumber(rowY(k) - rowHeight_c / 2 + 1) +
                   "\" width=\"6\" height=\"" + svgNumber(rowHeight_c - 2) + "\" class=\"g" + std::to_string(group) +
                   "\"/>\n";
        out +=
            svgLabel(treeLeft - 6, rowY(k) + 0.35 * labelFontSize_c, r.label(order[k]), "end", false, cssClass.c_str());
    }
    if (!cut) return out;
    // Each group is a run of leaves: its bracket spans the run.
    for (std::size_t first = 0; first < order.size();) {
        const int group = cut->group[order[first] - 1];
        std::size_t last = first;
        while (last + 1 < order.size() && cut->group[order[last + 1] - 1] == group) ++last;
        const double y0 = rowY(first) - rowHeight_c / 2 + 2, y1 = rowY(last) + rowHeight_c / 2 - 2;
        const std::string g = "g" + std::to_string(group);
        out += svgLine(bracketX, y0, bracketX, y1, g.c_str()) + svgLine(bracketX - 4, y0, bracketX, y0, g.c_str()) +
               svgLine(bracketX - 4, y1, bracketX, y1, g.c_str());
        out += svgLabel(bracketX + 6, (y0 + y1) / 2 + 0.35 * labelFontSize_c, bracketText(r, group), "start", false,
                        ("label " + g).c_str());
        first = last + 1;
    }
    return out;
}

}  // namespace

std::string groupsSvg(const GroupsResult& r) {
    const int p = r.objects;
    const ScoredCut* suggested = r.suggestedCut();
    const TreeCut* cut = suggested ? &suggested->cut : nullptr;
    double widest = 0, widestBracket = 0;
    for (int k = 1; k <= p; ++k) widest = std::max(widest, labelWidthOf(r.label(k)));
    for (int g = 1; cut && g <= cut->k; ++g) widestBracket = std::max(widestBracket, labelWidthOf(bracketText(r, g)));
    const double left = 20, treeLeft = left + 12 + widest + 8, bracketX = treeLeft + treeWidth_c + 20;
    const double width = bracketX + 6 + widestBracket + 20;
    const double rowsBottom = top_c + rowHeight_c * p;
    const double height = rowsBottom + 70;
    std::string out = svgOpen(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    out += groupStyles(cut ? cut->k : 0);
    const std::string title = cut ? "Average linkage of 1 - s: " + std::to_string(cut->k) + " groups suggested"
                                  : std::string("Average linkage of 1 - s");
    out += svgText(treeLeft + treeWidth_c / 2, top_c - 24, title, "middle", "title");
    // Dissimilarities from the leaves (0) to the farthest fusion, a join at
    // 0 a little off the leaves.
    const double far = farthestOf(r.tree);
    auto xOf = [&](double d) { return treeLeft + (0.05 + 0.95 * std::max(0.0, d) / far) * treeWidth_c; };
    auto rowY = [&](int k) { return top_c + rowHeight_c * (k + 0.5); };
    out += treeDrawing(r.tree, false, p, rowY, xOf, treeLeft, true);
    out += leavesAndBrackets(r, cut, left, treeLeft, bracketX);
    if (cut) {
        const double x = xOf((cut->value + cut->nextValue) / 2);
        out += svgLine(x, top_c - 6, x, rowsBottom + 2, "cut");
        out += svgText(x, top_c - 8, "k = " + std::to_string(cut->k), "middle");
    }
    // The axis reads s, as a percentage: 100 at the leaves.
    const double axisY = rowsBottom + 8;
    out += svgLine(treeLeft, axisY, treeLeft + treeWidth_c, axisY, "axis");
    for (double t : roundTicks(100 * (1 - far), 100)) {
        const double x = xOf(1 - t / 100);
        out += svgLine(x, axisY, x, axisY + 5, "axis");
        out += svgText(x, axisY + 19, shortText(t, 4), "middle");
    }
    const std::string axis = r.people > 0 ? "% of the people who sorted both objects who put them in one pile"
                                          : "similarity s, % of the range of the cells";
    out += svgText(treeLeft + treeWidth_c / 2, axisY + 40, axis, "middle");
    out += "</svg>\n";
    return out;
}
