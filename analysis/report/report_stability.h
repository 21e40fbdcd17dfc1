#ifndef KORUVEX_ANALYSIS_REPORT_REPORT_STABILITY_H
#define KORUVEX_ANALYSIS_REPORT_REPORT_STABILITY_H

#include <string>

#include "matrix/sorting_table.h"

// What the page shows of how sure the groups are, made from the resampling
// of the people: each part is HTML ready for its section, or empty with
// missing saying why none could be made.
struct ReportStability {
    std::string missing;
    std::string groupStability;   // the groups section: each group's stability, the least stable objects
    std::string treeWithSupport;  // the groups section: the tree with each fusion's support
    std::string mapWithEllipses;  // the map section: the map with its ellipses (else the plain map)
    std::string sampleSize;       // the curve and the Spearman-Brown figures
    std::string seed;             // the seed of the resamples, as a sentence
};

// Stops early with Ctrl-C (interrupted()); the result is then thrown away.
ReportStability stabilityParts(const SortingTable& sortings);

#endif
