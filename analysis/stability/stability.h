#ifndef KORUVEX_ANALYSIS_STABILITY_STABILITY_H
#define KORUVEX_ANALYSIS_STABILITY_STABILITY_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/groups/groups.h"
#include "analysis/stability/bootstrap_trees.h"
#include "analysis/stability/map_confidence.h"
#include "analysis/stability/sample_size.h"
#include "base/csv_table.h"
#include "matrix/sorting_table.h"

// A caller (the shell's "stability") refuses an aggregate and a study of
// fewer than 3 people or 3 objects, calls stabilityOf() on the people's
// sortings, prints stabilityReport() and writes supportCsv(), cardsCsv(),
// sampleSizeCsv(), stabilitySvg() and, where the study has a map,
// ellipsesSvg() to <name>.support.csv, <name>.cards.csv,
// <name>.samplesize.csv, <name>.stability.svg and <name>.ellipses.svg.
// Nothing here prints or touches a file; the work stops early, with Ctrl-C
// (interrupted()), and its result is then to be thrown away.
//
// How sure the groups of a study are: its tree and suggested cut as
// ->groups finds them (groups.h), the support of each cluster and the
// stability of each group and object over 1,000 resamples of the people
// (bootstrap_trees.h), how many people are enough (sample_size.h) and the
// map's confidence ellipses from 200 of the resamples (map_confidence.h).
// Every draw comes from one fixed seed, each resample and subset from a
// stream of its own, so the results are the same on any number of threads.

namespace stability {
const std::uint64_t seed_c = 20240527;
const int resamples_c = 1000;
const int subsets_c = 200;
const int maps_c = 200;
}  // namespace stability

struct StabilityResult {
    int objects = 0;
    int people = 0;
    NameList names;
    std::uint64_t seed = 0;
    GroupsResult groups;  // the tree and its cuts (no pile names)
    BootstrapResult bootstrap;
    SampleSize sampleSize;
    MapConfidence map;

    const TreeCut* cut() const { return groups.suggestedCut() ? &groups.suggestedCut()->cut : nullptr; }
    std::string label(int object) const { return nameOrNumber(names, object); }  // 1-based
};

// threads: how many the work may use (any number gives the same result).
StabilityResult stabilityOf(const SortingTable& sortings, std::size_t threads);

// The seed, the support of the tree's clusters, the stability of the
// groups, the ten least stable objects, the sample-size curve with its
// Spearman-Brown projection and the map's fit.
std::string stabilityReport(const StabilityResult& result);

// "level,value,members,labels,support": one row per cluster of the tree.
std::string supportCsv(const StabilityResult& result);
// "object,label,group,stability,x,y,major,minor,angle": one row per object,
// the same cells in the workbook's sheet as in the file.
CsvTable cardsTable(const StabilityResult& result);
std::string cardsCsv(const StabilityResult& result);
// "people,mean,low,high": one row per n of the curve.
std::string sampleSizeCsv(const StabilityResult& result);

// The tree with each fusion's support, the groups' stabilities and the
// sample-size curve with 0.90 and 0.95 marked.
std::string stabilitySvg(const StabilityResult& result);
// The map with each object's ellipse and name; empty without a map.
std::string ellipsesSvg(const StabilityResult& result);

#endif
