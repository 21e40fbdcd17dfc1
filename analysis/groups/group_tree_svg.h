#ifndef KORUVEX_ANALYSIS_GROUPS_GROUP_TREE_SVG_H
#define KORUVEX_ANALYSIS_GROUPS_GROUP_TREE_SVG_H

#include <algorithm>
#include <functional>
#include <string>

#include "analysis/clustering/clustering.h"
#include "analysis/groups/tree_cuts.h"
#include "analysis/svg/svg_text.h"

// The tree of the groups as the pictures of the groups and of their
// stability draw it: a row per leaf from the top, the names right-aligned
// before the tree, the tree across treeWidth_c with its dissimilarities
// from 0 (a join at 0 a little off the leaves) to the farthest fusion,
// and each group's bracket beyond it.
struct GroupTreeFrame {
    static constexpr double rowHeight = labelFontSize_c + 4;
    static constexpr double treeWidth = 360;

    double top = 0;       // of the first row
    double left = 0;      // of the leaves' colour bars
    double treeLeft = 0;  // where the leaves stand
    double bracketX = 0;  // of the brackets' lines
    double far = 1;       // the farthest dissimilarity, at the axis's end

    GroupTreeFrame(const Hierarchy& tree, double top, double left, double treeLeft);
    double rowY(int k) const { return top + rowHeight * (k + 0.5); }
    double xOf(double d) const { return treeLeft + (0.05 + 0.95 * std::max(0.0, d) / far) * treeWidth; }
};

// What a group's bracket says: the text element at (x, y) for group g with
// its class ("label g3").
using BracketLabel = std::function<std::string(int g, double x, double y, const std::string& cssClass)>;

// The leaves' colour bars (class g1, g2, ... by their group of cut) and
// names (label(object), 1-based), and, with a cut, each group's bracket
// over its run of leaves.
std::string groupLeaves(const GroupTreeFrame& frame, const Hierarchy& tree, const TreeCut* cut,
                        const std::function<std::string(int object)>& label, const BracketLabel& bracketLabel);

// The value axis below the rows, read as the percentage s of 1 - s: 100 at
// the leaves; caption under it.
std::string similarityAxis(const GroupTreeFrame& frame, double rowsBottom, const std::string& caption);

#endif
