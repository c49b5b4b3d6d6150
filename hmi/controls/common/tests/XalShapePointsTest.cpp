/*
 * Checks how points text is parsed into points relative to the shape's own top-left corner and
 * written back in absolute positions, and how those points are stretched into a target rectangle
 * without being changed.
 */
#include <gtest/gtest.h>

#include "hmi/controls/common/XalShapePoints.h"

using namespace xal;

TEST(XalShapePoints, PointsTextRoundTripsThroughTheReferenceExtent) {
    XalShapePoints shape;
    EXPECT_EQ(shape.SetPoints("10,20;30,40;50,20"), (Rect{10, 20, 50, 40}));
    EXPECT_EQ(shape.Points(), (std::vector<Point>{{0, 0}, {20, 20}, {40, 0}}));
    EXPECT_EQ(shape.GetPoints(), "10,20;30,40;50,20");

    const struct {
        const char* text;
        std::vector<Point> points;
    } cases[] = {
        {"10,20;;30,40", {{10, 20}}},
        {"15", {{15, 0}}},
        {" -3,x;4,  7", {{-3, 0}, {4, 7}}},
        {"", {}},
    };
    // One shape serves all the cases, so each text must replace the points of the one before; the
    // empty text must leave none.
    for (const auto& c : cases) {
        shape.SetPointsText(c.text);
        EXPECT_EQ(shape.Points(), c.points) << c.text;
    }
}

TEST(XalShapePoints, DrawingStretchesTheStoredPoints) {
    // A polygon of extent 40 x 20 drawn into 80 x 40.
    XalShapePoints polygon;
    // Both factors are 2 (80 / 40 and 40 / 20), so (20, 20) lands at (100 + 40, 200 + 40).
    polygon.SetPoints("0,0;20,20;40,0");
    const std::vector<Point> mapped = polygon.MapInto({100, 200, 180, 240});
    EXPECT_EQ(mapped[1], (Point{140, 240}));
    EXPECT_EQ(polygon.GetPoints(), "0,0;20,20;40,0");

    // Polylines: the current rectangle lies half the width inside, halves
    // going down.
    const struct {
        int width;
        Rect current;
    } widths[] = {{4, {2, 2, 98, 48}}, {3, {1, 1, 98, 48}}};
    for (const auto& w : widths) {
        XalShapePoints line;
        line.SetShape(w.width / 2, w.width);
        line.SetPoints("0,0;10,10");
        line.MapInto({0, 0, 100, 50});
        EXPECT_EQ(line.Current(), w.current) << w.width;
    }

    // All points equal: the first at the top-left, the others bottom-right.
    XalShapePoints dot;
    dot.SetPoints("5,5;5,5;5,5");
    EXPECT_EQ(dot.MapInto({0, 0, 30, 20}), (std::vector<Point>{{0, 0}, {30, 20}, {30, 20}}));
    // Halves go down, not towards zero, which is why -2.5 gives -3.
    EXPECT_EQ(Nearest(2.5), 2);
    EXPECT_EQ(Nearest(-2.5), -3);
}
