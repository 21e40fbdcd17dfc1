#include "analysis/scaling/plane_from_start.h"

#include "analysis/scaling/best_fit.h"
#include "analysis/scaling/pair_graph.h"

std::vector<double> planeFromStart(const SquareTable& table, const std::vector<double>& start) {
    if (table.objects < 3) return start;
    const scaling::Data data = scaling::fitData(table);
    return scaling::bestFit(data, 2, {start}, 1, scaling::Aim::map, 1, false).fit.points;
}
