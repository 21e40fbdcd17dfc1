#include "analysis/groups/group_tree_svg.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/number_format.h"

GroupTreeFrame::GroupTreeFrame(const Hierarchy& tree, double top_p, double left_p, double treeLeft_p)
    : top(top_p), left(left_p), treeLeft(treeLeft_p), bracketX(treeLeft_p + treeWidth + 20) {
    double farthest = 0;
    for (const ClusterLevel& l : tree.levels)
        for (const ClusterFormed& f : l.formed) farthest = std::max(farthest, std::max(l.value, f.span));
    far = farthest > 0 ? farthest : 1;
}

std::string groupLeaves(const GroupTreeFrame& frame, const Hierarchy& tree, const TreeCut* cut,
                        const std::function<std::string(int object)>& label, const BracketLabel& bracketLabel) {
    const std::vector<int>& order = tree.leafOrder;
    const double rowHeight = GroupTreeFrame::rowHeight;
    std::string out;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const double y = frame.rowY(static_cast<int>(k));
        const int group = cut ? cut->group[order[k] - 1] : 0;
        const std::string g = "g" + std::to_string(group);
        if (group)
            out += "<rect x=\"" + svgNumber(frame.left) + "\" y=\"" + svgNumber(y - rowHeight / 2 + 1) +
                   "\" width=\"6\" height=\"" + svgNumber(rowHeight - 2) + "\" class=\"" + g + "\"/>\n";
        out += svgLabel(frame.treeLeft - 6, y + 0.35 * labelFontSize_c, label(order[k]), "end", false,
                        group ? ("label " + g).c_str() : "label");
    }
    if (!cut) return out;
    // Each group is a run of leaves: its bracket spans the run.
    const double x = frame.bracketX;
    for (std::size_t first = 0; first < order.size();) {
        const int group = cut->group[order[first] - 1];
        std::size_t last = first;
        while (last + 1 < order.size() && cut->group[order[last + 1] - 1] == group) ++last;
        const double y0 = frame.rowY(static_cast<int>(first)) - rowHeight / 2 + 2,
                     y1 = frame.rowY(static_cast<int>(last)) + rowHeight / 2 - 2;
        const std::string g = "g" + std::to_string(group);
        out += svgLine(x, y0, x, y1, g.c_str()) + svgLine(x - 4, y0, x, y0, g.c_str()) +
               svgLine(x - 4, y1, x, y1, g.c_str());
        out += bracketLabel(group, x + 6, (y0 + y1) / 2 + 0.35 * labelFontSize_c, "label " + g);
        first = last + 1;
    }
    return out;
}

std::string similarityAxis(const GroupTreeFrame& frame, double rowsBottom, const std::string& caption) {
    const double axisY = rowsBottom + 8, width = GroupTreeFrame::treeWidth;
    std::string out = svgLine(frame.treeLeft, axisY, frame.treeLeft + width, axisY, "axis");
    for (double t : roundTicks(100 * (1 - frame.far), 100)) {
        const double x = frame.xOf(1 - t / 100);
        out += svgLine(x, axisY, x, axisY + 5, "axis");
        out += svgText(x, axisY + 19, shortText(t, 4), "middle");
    }
    return out + svgText(frame.treeLeft + width / 2, axisY + 40, caption, "middle");
}
