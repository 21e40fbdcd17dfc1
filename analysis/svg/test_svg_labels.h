#ifndef KORUVEX_ANALYSIS_TEST_SVG_LABELS_H
#define KORUVEX_ANALYSIS_TEST_SVG_LABELS_H

#include <regex>
#include <string>
#include <vector>

#include "analysis/svg/label_placement.h"
#include "analysis/svg/svg_text.h"

namespace analysistest {

// A label of a picture as it was written, read back from the SVG text.
struct SvgLabel {
    std::string shown;  // the text drawn, unescaped
    std::string title;  // the whole name, where it was shortened
    LabelBox box;       // 0.6 of the font size per character wide, one font size high
};

inline std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        const std::string entity = text.substr(i, end - i + 1);
        out += entity == "&amp;"    ? "&"
               : entity == "&lt;"   ? "<"
               : entity == "&gt;"   ? ">"
               : entity == "&quot;" ? "\""
                                    : "'";
        i = end;
    }
    return out;
}

// Every text of class "label" in svg, in order, boxed by its anchor and
// its turn.
inline std::vector<SvgLabel> labelsOf(const std::string& svg) {
    static const std::regex element(
        "<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" text-anchor=\"(start|middle|end)\" class=\"label\""
        "( transform=\"rotate\\(-90 [-0-9.]+ [-0-9.]+\\)\")?>(<title>([^<]*)</title>)?([^<]*)</text>");
    std::vector<SvgLabel> labels;
    for (std::sregex_iterator m(svg.begin(), svg.end(), element), end; m != end; ++m) {
        SvgLabel l;
        l.shown = unescaped((*m)[7]);
        l.title = unescaped((*m)[6]);
        const double x = std::stod((*m)[1]), y = std::stod((*m)[2]);
        const double length = static_cast<double>(characterCount(l.shown)) * labelCharWidth_c;
        const std::string anchor = (*m)[3];
        const double before = anchor == "start" ? 0 : anchor == "middle" ? length / 2 : length;
        if ((*m)[4].matched)  // reads upwards from (x, y)
            l.box = LabelBox{x - 0.8 * labelFontSize_c, y - length + before, labelFontSize_c, length};
        else
            l.box = LabelBox{x - before, y - 0.8 * labelFontSize_c, length, labelFontSize_c};
        labels.push_back(l);
    }
    return labels;
}

// How many of the labels overlap another (more than touching it).
inline int overlapping(const std::vector<SvgLabel>& labels) {
    const auto overlap = [](const LabelBox& a, const LabelBox& b) {
        const double eps = 1e-6;
        return a.left + a.width > b.left + eps && b.left + b.width > a.left + eps && a.top + a.height > b.top + eps &&
               b.top + b.height > a.top + eps;
    };
    int count = 0;
    for (std::size_t a = 0; a < labels.size(); ++a)
        for (std::size_t b = 0; b < labels.size(); ++b)
            if (a != b && overlap(labels[a].box, labels[b].box)) {
                ++count;
                break;
            }
    return count;
}

}  // namespace analysistest

#endif
