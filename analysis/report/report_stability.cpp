#include "analysis/report/report_stability.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/report/html_page.h"
#include "analysis/stability/stability.h"
#include "base/interruption.h"
#include "base/number_format.h"
#include "base/thread_pool.h"

namespace {

// The few least stable objects the page lists, as the stability report.
const std::size_t leastStable_c = 10;

std::string numberOr(double value, int decimals) { return std::isnan(value) ? "–" : fixedText(value, decimals); }

std::string peopleText(long n) { return std::to_string(n) + (n == 1 ? " person" : " people"); }

// Each group's stability and the least stable objects, in the stability
// report's numbers.
std::string groupStabilityOf(const StabilityResult& s) {
    const TreeCut* cut = s.cut();
    if (!cut) return paragraph("No cut of the tree is suggested, so no group or object has a stability.");
    HtmlTable groups({"Group", "Objects", "Stability"}, "Stability of the groups of the suggested cut", true);
    for (int g = 1; g <= cut->k; ++g) {
        const long size = std::count(cut->group.begin(), cut->group.end(), g);
        groups.rows.push_back({std::to_string(g), std::to_string(size),
                               fixedText(s.bootstrap.groupStability[static_cast<std::size_t>(g) - 1], 3)});
    }
    std::vector<int> order(static_cast<std::size_t>(s.objects));
    std::iota(order.begin(), order.end(), 0);
    const std::vector<double>& stability = s.bootstrap.objectStability;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return stability[a] < stability[b]; });
    order.resize(std::min(order.size(), leastStable_c));
    HtmlTable objects({"Object", "Group", "Stability", "Name"}, "The least stable objects", true);
    for (int o : order)
        objects.rows.push_back(
            {std::to_string(o + 1), std::to_string(cut->group[o]), fixedText(stability[o], 3), s.label(o + 1)});
    return htmlTable(groups) + htmlTable(objects);
}

std::string reachedText(int reached, const char* level, int people) {
    return std::string("Mean correlation ") + level + ": " +
           (reached == 0 ? "not reached with " + peopleText(people) : "reached with " + peopleText(reached)) + ".";
}

std::string neededText(long needed, const char* rho) {
    return needed > 0 ? peopleText(needed) + " needed for " + rho : std::string("no number of people reaches ") + rho;
}

// The sample-size curve as a table, with the Spearman-Brown figures.
std::string sampleSizeOf(const StabilityResult& s) {
    const SampleSize& size = s.sampleSize;
    if (size.curve.empty()) return paragraph("There are too few people for a curve of subsets.");
    HtmlTable curve(
        {"People", "Mean", "5%", "95%"},
        "Correlation of subsets of people with the whole study (" + std::to_string(size.subsets) + " subsets each)",
        true);
    for (const SampleSizePoint& p : size.curve)
        curve.rows.push_back({std::to_string(p.people), numberOr(p.mean, 3), numberOr(p.low, 3), numberOr(p.high, 3)});
    std::string out = htmlTable(curve);
    out +=
        paragraph(reachedText(size.reaches90, "0.90", s.people) + " " + reachedText(size.reaches95, "0.95", s.people));
    if (std::isnan(size.pairCorrelation))
        out += paragraph("No two people have a same-pile correlation, so Spearman-Brown projects nothing.");
    else
        out += paragraph("Spearman-Brown from the mean same-pile correlation of two people, " +
                         fixedText(size.pairCorrelation, 4) + ": the reliability of " + peopleText(s.people) + " is " +
                         fixedText(size.reliability, 3) + "; " + neededText(size.needed90, "0.90") + ", " +
                         neededText(size.needed95, "0.95") + ".");
    return out;
}

}  // namespace

ReportStability stabilityParts(const SortingTable& sortings) {
    ReportStability parts;
    // Any number of threads gives the same result.
    const StabilityResult s = stabilityOf(sortings, usableCores());
    if (interrupted()) return parts;
    parts.groupStability = groupStabilityOf(s);
    parts.treeWithSupport =
        inlineSvg(stabilitySvg(s), "fig-stability", "The tree with the support of each fusion",
                  "The tree of the groups, each fusion with its support: the share of resamples whose tree holds "
                  "a cluster of exactly its objects.");
    parts.mapWithEllipses =
        inlineSvg(ellipsesSvg(s), "fig-ellipses", "The map with each object's 95% ellipse",
                  "The map, each object with the 95% ellipse of its places in the maps of the resampled people.");
    parts.sampleSize = sampleSizeOf(s);
    parts.seed = "The people were resampled " + std::to_string(s.bootstrap.resamples) + " times from the seed " +
                 std::to_string(s.seed) + ".";
    return parts;
}
