#include "analysis/svg/label_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int overlapping(const std::vector<LabelBox>& boxes) {
    int count = 0;
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = 0; b < boxes.size(); ++b)
            if (a != b && boxesOverlap(boxes[a], boxes[b])) {
                ++count;
                break;
            }
    return count;
}

// Objects nobody ever told apart fall on one point; their labels ring it.
// Where there is no room at all, every label still lies inside the area.
TEST(PlaceLabels, CrowdedPointsGetLabelsInsideTheArea) {
    struct Case {
        int points;
        double x, y, width, areaSide;
        bool roomy;
    };
    const Case cases[] = {
        {30, 200, 200, 70, 400, true},  // in the middle
        {20, 398, 2, 90, 400, true},    // in a corner
        {60, 50, 50, 95, 100, false},   // more labels than room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const LabelBox inside{0, 0, c.areaSide, c.areaSide};
        const std::vector<double> x(c.points, c.x), y(c.points, c.y), w(c.points, c.width);
        const std::vector<LabelBox> boxes = placeLabels(x, y, w, 11, inside);
        ASSERT_EQ(boxes.size(), static_cast<std::size_t>(c.points));
        for (const LabelBox& b : boxes) {
            EXPECT_GE(b.left, inside.left);
            EXPECT_GE(b.top, inside.top);
            EXPECT_LE(b.right(), inside.right());
            EXPECT_LE(b.bottom(), inside.bottom());
        }
        if (c.roomy) {
            EXPECT_EQ(overlapping(boxes), 0);
        }
    }
}

TEST(PlaceLabels, AMapGrowsWithItsLabels) {
    EXPECT_EQ(mapSideFor(std::vector<double>(16, 60), 11, 400), 400);
    const double side = mapSideFor(std::vector<double>(1000, 90), 11, 400);
    EXPECT_GT(side * side, 4 * 1000 * 90 * 11);
}

}  // namespace
