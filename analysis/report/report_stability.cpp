#include "analysis/report/report_stability.h"

ReportStability stabilityParts(const SortingTable&) {
    ReportStability parts;
    parts.missing =
        "The resampling of the people, which the stability of the groups, the support of the tree, the map's "
        "ellipses and the sample-size curve come from, is not part of this version of koruvex.";
    return parts;
}
