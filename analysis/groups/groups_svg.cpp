#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/clustering/tree_drawing.h"
#include "analysis/groups/group_tree_svg.h"
#include "analysis/groups/groups.h"
#include "analysis/svg/svg_text.h"
#include "base/number_format.h"

namespace {

// Twelve colours told apart on screen and paper, one per group.
const char* const groupColours_c[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf",
                                      "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#393b79", "#637939"};
const int colours_c = 12;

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

}  // namespace

std::string groupsSvg(const GroupsResult& r) {
    const int p = r.objects;
    const ScoredCut* suggested = r.suggestedCut();
    const TreeCut* cut = suggested ? &suggested->cut : nullptr;
    double widest = 0, widestBracket = 0;
    for (int k = 1; k <= p; ++k) widest = std::max(widest, labelWidthOf(r.label(k)));
    for (int g = 1; cut && g <= cut->k; ++g) widestBracket = std::max(widestBracket, labelWidthOf(bracketText(r, g)));
    const double left = 20;
    const GroupTreeFrame frame(r.tree, top_c, left, left + 12 + widest + 8);
    const double treeLeft = frame.treeLeft, treeWidth = GroupTreeFrame::treeWidth;
    const double width = frame.bracketX + 6 + widestBracket + 20;
    const double rowsBottom = top_c + GroupTreeFrame::rowHeight * p;
    const double height = rowsBottom + 70;
    std::string out = svgOpen(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    out += groupStyles(cut ? cut->k : 0);
    const std::string title = cut ? "Average linkage of 1 - s: " + std::to_string(cut->k) + " groups suggested"
                                  : std::string("Average linkage of 1 - s");
    out += svgText(treeLeft + treeWidth / 2, top_c - 24, title, "middle", "title");
    auto xOf = [&](double d) { return frame.xOf(d); };
    auto rowY = [&](int k) { return frame.rowY(k); };
    out += treeDrawing(r.tree, false, p, rowY, xOf, treeLeft, true);
    out += groupLeaves(
        frame, r.tree, cut, [&](int object) { return r.label(object); },
        [&](int g, double x, double y, const std::string& cssClass) {
            return svgLabel(x, y, bracketText(r, g), "start", false, cssClass.c_str());
        });
    if (cut) {
        const double x = xOf((cut->value + cut->nextValue) / 2);
        out += svgLine(x, top_c - 6, x, rowsBottom + 2, "cut");
        out += svgText(x, top_c - 8, "k = " + std::to_string(cut->k), "middle");
    }
    out += similarityAxis(frame, rowsBottom,
                          r.people > 0 ? "% of the people who sorted both objects who put them in one pile"
                                       : "similarity s, % of the range of the cells");
    out += "</svg>\n";
    return out;
}
