#ifndef KORUVEX_ANALYSIS_SCALING_PLANE_FROM_START_H
#define KORUVEX_ANALYSIS_SCALING_PLANE_FROM_START_H

#include <vector>

#include "matrix/square_table.h"

// One fit in two dimensions from a given configuration, as the map's fit
// runs each start (SMACOF with the monotone regression, then the polish),
// on the calling thread and without a progress line: for the many small
// fits of a larger job, such as the resamples of a study refitted from its
// own map. The table is read as scale() reads it and its pairs with a
// value must join every object (unjoinedObjects()); start holds x, y of
// each object in turn. Returns the fitted configuration in the same
// layout, not normalised.
std::vector<double> planeFromStart(const SquareTable& table, const std::vector<double>& start);

#endif
