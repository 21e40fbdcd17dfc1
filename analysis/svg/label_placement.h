#ifndef KORUVEX_ANALYSIS_LABEL_PLACEMENT_H
#define KORUVEX_ANALYSIS_LABEL_PLACEMENT_H

#include <vector>

// Where the labels of the points of a map go, so that no label covers
// another or a point where the map has room.

// A rectangle in picture pixels, y downwards.
struct LabelBox {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// True when a and b share more than an edge.
bool boxesOverlap(const LabelBox& a, const LabelBox& b);

// The points: at (x[k], y[k]), labelled by a box widths[k] wide and height
// high. Each label takes the first free place inside area, looking from
// above right of its point outwards in rings; labels are placed in the
// order of the points. Where no place is free of labels and points, one
// free of labels; where none is, the place that covers the fewest labels.
// The boxes come back in the order of the points.
std::vector<LabelBox> placeLabels(const std::vector<double>& x, const std::vector<double>& y,
                                  const std::vector<double>& widths, double height, const LabelBox& area);

// The side of a square map on which labels of these widths and height take
// about a quarter of the room, and never less than smallest.
double mapSideFor(const std::vector<double>& widths, double height, double smallest);

#endif
