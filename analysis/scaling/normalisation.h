#ifndef KORUVEX_ANALYSIS_NORMALISATION_H
#define KORUVEX_ANALYSIS_NORMALISATION_H

#include <vector>

namespace scaling {

// Centres the configuration, turns it to its principal axes (x along the
// larger spread, each axis pointing so that its most distant object lies on
// the positive side), centres each axis on the middle of its range and
// scales both by one factor so that the larger range is -1 to 1.
void normalise(std::vector<double>& points, int p, std::vector<double>& x, std::vector<double>& y);

// Groups of objects closer than a millionth of the map's width (2 after
// normalise()).
std::vector<std::vector<int>> coincident(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace scaling

#endif
