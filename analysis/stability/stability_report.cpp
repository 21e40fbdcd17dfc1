#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/stability/stability.h"
#include "base/csv_field.h"
#include "base/csv_table.h"
#include "base/number_format.h"

namespace {

// The objects a cluster's line names before it only counts the rest.
const std::size_t namesShown_c = 5;
// The least stable objects listed.
const std::size_t leastStable_c = 10;
// Hennig's reading of a group's stability.
const double dissolves_c = 0.5, stable_c = 0.75;

std::string numberOr(double value, int decimals, const char* none = "-") {
    return std::isnan(value) ? std::string(none) : fixedText(value, decimals);
}

std::string csvNumber(double value) { return std::isnan(value) ? std::string() : exactText(value); }

std::string peopleText(long n) { return std::to_string(n) + (n == 1 ? " person" : " people"); }

// "Invoices; Receipts" or, for a large cluster, its first names and a count.
std::string clusterText(const StabilityResult& r, const std::vector<int>& members) {
    std::string text;
    for (std::size_t m = 0; m < members.size() && m < namesShown_c; ++m) text += (m ? "; " : "") + r.label(members[m]);
    if (members.size() > namesShown_c) text += "; ... (" + std::to_string(members.size()) + " objects)";
    return text;
}

std::string supportLines(const StabilityResult& r) {
    const Hierarchy& tree = r.groups.tree;
    std::string out =
        "\nSupport of the clusters of the tree: the share of resamples whose tree holds a cluster of exactly\n"
        "those objects\n";
    if (tree.levels.empty()) return out + "The tree joins nothing\n";
    out += "  Level   1 - s  Support  Objects\n";
    std::size_t c = 0;
    for (std::size_t level = 0; level < tree.levels.size(); ++level)
        for (const ClusterFormed& f : tree.levels[level].formed)
            out += padLeft(std::to_string(level + 1), 7) + padLeft(fixedText(tree.levels[level].value, 3), 8) +
                   padLeft(fixedText(r.bootstrap.support[c++], 3), 9) + "  " + clusterText(r, f.members) + "\n";
    return out;
}

std::string readingOf(double stability) {
    if (stability < dissolves_c) return "  dissolves";
    if (stability > stable_c) return "  stable";
    return "";
}

std::string groupLines(const StabilityResult& r) {
    const TreeCut* cut = r.cut();
    if (!cut) return "\nNo cut of the tree is suggested: no group or object stability\n";
    std::string out = "\nStability of the " + std::to_string(cut->k) +
                      " groups of the suggested cut: the mean over the resamples of each\n"
                      "group's largest Jaccard similarity with a group of the resample's cut into " +
                      std::to_string(cut->k) + "\n(Hennig: below 0.5 a group dissolves, above 0.75 it is stable)\n";
    out += "  Group  Objects  Stability\n";
    for (int g = 1; g <= cut->k; ++g) {
        const long size = std::count(cut->group.begin(), cut->group.end(), g);
        const double s = r.bootstrap.groupStability[static_cast<std::size_t>(g) - 1];
        out += padLeft(std::to_string(g), 7) + padLeft(std::to_string(size), 9) + padLeft(fixedText(s, 3), 11) +
               readingOf(s) + "\n";
    }
    const int others = r.bootstrap.resamples - r.bootstrap.exactCuts;
    if (others > 0)
        out += std::to_string(others) + " of the " + std::to_string(r.bootstrap.resamples) +
               " resample trees have no level of exactly " + std::to_string(cut->k) +
               " clusters:\neach is cut at its last level that leaves more\n";
    std::vector<int> order(static_cast<std::size_t>(r.objects));
    std::iota(order.begin(), order.end(), 0);
    const std::vector<double>& stability = r.bootstrap.objectStability;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return stability[a] < stability[b]; });
    order.resize(std::min(order.size(), leastStable_c));
    out += "\nThe " + std::to_string(order.size()) +
           " least stable objects: the share of resamples in which each lies in the group that best\n"
           "matches its own\n  Object  Group  Stability  Name\n";
    for (int o : order)
        out += padLeft(std::to_string(o + 1), 8) + padLeft(std::to_string(cut->group[o]), 7) +
               padLeft(fixedText(stability[o], 3), 11) + "  " + r.label(o + 1) + "\n";
    return out;
}

std::string reachedText(int reached, double level, int people) {
    const std::string what = "Mean correlation " + fixedText(level, 2) + ": ";
    if (reached == 0) return what + "not reached with " + peopleText(people) + "\n";
    return what + "reached with " + peopleText(reached) + "\n";
}

std::string neededText(long needed, double rho) {
    return needed > 0 ? peopleText(needed) + " needed for " + fixedText(rho, 2)
                      : "no number of people reaches " + fixedText(rho, 2);
}

std::string sampleSizeLines(const StabilityResult& r) {
    const SampleSize& s = r.sampleSize;
    std::string out = "\nHow many people are enough: " + std::to_string(s.subsets) +
                      " subsets of n people drawn without replacement, each the Pearson\n"
                      "correlation over the pairs of its similarities with the whole study's (Tullis and Wood)\n";
    out += "  People   Mean     5%    95%\n";
    for (const SampleSizePoint& p : s.curve)
        out += padLeft(std::to_string(p.people), 8) + padLeft(numberOr(p.mean, 3), 7) + padLeft(numberOr(p.low, 3), 7) +
               padLeft(numberOr(p.high, 3), 7) + "\n";
    out += reachedText(s.reaches90, 0.90, r.people) + reachedText(s.reaches95, 0.95, r.people);
    out += "Spearman-Brown, from the mean same-pile correlation of two people r = ";
    if (std::isnan(s.pairCorrelation)) return out + "- (no two people have one)\n";
    out += fixedText(s.pairCorrelation, 4) + ":\n  reliability of " + peopleText(r.people) + " " +
           fixedText(s.reliability, 3) + "; " + neededText(s.needed90, 0.90) + ", " + neededText(s.needed95, 0.95) +
           "\n";
    return out;
}

std::string mapLines(const StabilityResult& r) {
    const MapConfidence& m = r.map;
    if (!m.mapped) return "\nNo map: the study's pairs with a value do not join every object, or are all alike\n";
    std::string out = "\nThe map: nonmetric scaling of the study in two dimensions, stress-1 " +
                      fixedText(m.stress, 4) + "\n" + std::to_string(m.maps) +
                      " resamples scaled from it as their start and fitted to it by Procrustes;\n"
                      "each object's 95% ellipse drawn from the covariance of its positions\n";
    if (m.maps < 2) out += "Too few resamples could be scaled to draw an ellipse\n";
    return out;
}

}  // namespace

std::string stabilityReport(const StabilityResult& r) {
    std::string out = "Stability of " + std::to_string(r.objects) + " objects sorted by " + peopleText(r.people) + "\n";
    out += "Seed " + std::to_string(r.seed) + ": " + std::to_string(r.bootstrap.resamples) +
           " resamples of the people, drawn with replacement\n"
           "Each resample's tree: average linkage of 1 - s, as groups builds it, cut into the suggested k\n";
    const TreeCut* cut = r.cut();
    if (cut)
        out += "Suggested cut: " + std::to_string(cut->k) +
               " groups, the largest mean silhouette width (the smaller k on a tie)\n";
    out += supportLines(r) + groupLines(r) + sampleSizeLines(r) + mapLines(r);
    return out;
}

std::string supportCsv(const StabilityResult& r) {
    std::string out = "level,value,members,labels,support\n";
    const Hierarchy& tree = r.groups.tree;
    std::size_t c = 0;
    for (std::size_t level = 0; level < tree.levels.size(); ++level)
        for (const ClusterFormed& f : tree.levels[level].formed) {
            std::string members, labels;
            for (std::size_t m = 0; m < f.members.size(); ++m) {
                members += (m ? " " : "") + std::to_string(f.members[m]);
                labels += (m ? "; " : "") + r.label(f.members[m]);
            }
            out += std::to_string(level + 1) + "," + exactText(tree.levels[level].value) + "," + members + "," +
                   csvField(labels) + "," + fixedText(r.bootstrap.support[c++], 3) + "\n";
        }
    return out;
}

CsvTable cardsTable(const StabilityResult& r) {
    CsvTable table;
    table.header = {"object", "label", "group", "stability", "x", "y", "major", "minor", "angle"};
    const TreeCut* cut = r.cut();
    const MapConfidence& m = r.map;
    const bool ellipses = !m.major.empty();
    for (int o = 0; o < r.objects; ++o) {
        std::vector<CsvCell> row{numberCell(std::to_string(o + 1)), textCell(r.label(o + 1))};
        row.push_back(numberCell(cut ? std::to_string(cut->group[o]) : ""));
        row.push_back(numberCell(cut ? fixedText(r.bootstrap.objectStability[o], 3) : ""));
        row.push_back(numberCell(m.mapped ? exactText(m.x[o]) : ""));
        row.push_back(numberCell(m.mapped ? exactText(m.y[o]) : ""));
        for (const std::vector<double>* column : {&m.major, &m.minor, &m.angle})
            row.push_back(numberCell(ellipses ? csvNumber((*column)[o]) : ""));
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string cardsCsv(const StabilityResult& r) { return csvText(cardsTable(r)); }

std::string sampleSizeCsv(const StabilityResult& r) {
    std::string out = "people,mean,low,high\n";
    for (const SampleSizePoint& p : r.sampleSize.curve)
        out += std::to_string(p.people) + "," + csvNumber(p.mean) + "," + csvNumber(p.low) + "," + csvNumber(p.high) +
               "\n";
    return out;
}
