#ifndef KORUVEX_ANALYSIS_CLUSTERING_TREE_DRAWING_H
#define KORUVEX_ANALYSIS_CLUSTERING_TREE_DRAWING_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/clustering/clustering.h"
#include "analysis/svg/svg_text.h"

// The tree: one path, and a shaded band from the value to the span of
// each fusion whose span lies farther. leafAt gives the place of a leaf
// along the leaves by its position in leaf order, valueAt that of an
// oriented value along the value axis, leafValue where the leaves stand on
// it; valueAcross says the values run along x.
template <typename Leaf, typename Value>
std::string treeDrawing(const Hierarchy& h, bool proximity, int p, Leaf leafAt, Value valueAt, double leafValue,
                        bool valueAcross) {
    std::vector<double> leaf(p + 1, 0.0);
    for (std::size_t k = 0; k < h.leafOrder.size(); ++k) leaf[h.leafOrder[k]] = leafAt(static_cast<int>(k));
    auto oriented = [&](double v) { return proximity ? -v : v; };
    const auto point = [&](double along, double value) {
        return valueAcross ? svgNumber(value) + " " + svgNumber(along) : svgNumber(along) + " " + svgNumber(value);
    };
    const char* toValue = valueAcross ? " H" : " V";
    const char* alongLeaves = valueAcross ? " V" : " H";
    // Clusters, by label: along the leaves the middle of their parts, along
    // the values their level's value.
    std::vector<double> nodeLeaf(1, 0.0), nodeValue(1, 0.0);
    std::string path, bands;
    for (const ClusterLevel& l : h.levels) {
        const double v = valueAt(oriented(l.value));
        for (const ClusterFormed& f : l.formed) {
            double lo = 0, hi = 0;
            bool first = true;
            for (int part : f.parts) {
                const double at = part > 0 ? leaf[part] : nodeLeaf[-part];
                const double from = part > 0 ? leafValue : nodeValue[-part];
                path += "M" + point(at, from) + toValue + svgNumber(v);
                lo = first ? at : std::min(lo, at);
                hi = first ? at : std::max(hi, at);
                first = false;
            }
            path += "M" + point(lo, v) + alongLeaves + svgNumber(hi);
            if (f.span != l.value) {
                const double span = valueAt(oriented(f.span));
                const double from = std::min(v, span), length = std::fabs(v - span);
                const double x = valueAcross ? from : lo, y = valueAcross ? lo : from;
                const double width = valueAcross ? length : hi - lo, height = valueAcross ? hi - lo : length;
                bands += "<rect x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" width=\"" + svgNumber(width) +
                         "\" height=\"" + svgNumber(height) +
                         "\" fill=\"#1a4f8b\" fill-opacity=\"0.2\" stroke=\"#1a4f8b\" stroke-width=\"0.6\"/>\n";
            }
            nodeLeaf.push_back((lo + hi) / 2);
            nodeValue.push_back(v);
        }
    }
    return bands + (path.empty() ? std::string() : "<path d=\"" + path + "\" class=\"tree\"/>\n");
}

#endif
