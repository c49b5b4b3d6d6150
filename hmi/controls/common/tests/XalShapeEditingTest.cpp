#include <gtest/gtest.h>

#include "hmi/controls/common/XalShapeEditing.h"

using namespace xal;

namespace {

struct Editing {
    XalShapePoints shape;
    std::vector<Rect> reported;
    XalShapeEditing edit{shape, [this](const Rect& r) { reported.push_back(r); }};

    void Click(Point p, bool shift = false) {
        edit.LeftDown(p, shift);
        edit.LeftUp();
    }
    // A finished shape at (left, top) of the given size.
    void Finished(int left, int top, int width, int height) {
        shape.SetPoints(std::to_string(left) + "," + std::to_string(top) + ";" + std::to_string(left + width) +
                        "," + std::to_string(top + height) + ";" + std::to_string(left) + "," +
                        std::to_string(top + height));
    }
    Rect Drag(Point from, Point to, bool shift) {
        edit.LeftDown(from, false);
        edit.MouseMove(to, shift, true);
        edit.LeftUp();
        return shape.Position();
    }
};

}  // namespace

TEST(XalShapeEditing, TwoClicksAndADoubleClickCreateAThreePointShape) {
    Editing e;
    e.Click({10, 20});
    EXPECT_TRUE(e.edit.MouseMove({25, 35}, false, false));
    EXPECT_EQ(e.edit.MouseOffset(), (Point{15, 15}));
    e.Click({30, 40});
    e.Click({30, 40});  // the same position again is ignored
    EXPECT_FALSE(e.edit.LeftDoubleClick());  // two points are not a shape
    e.Click({50, 20});  // the double click's first press
    EXPECT_TRUE(e.edit.LeftDoubleClick());
    ASSERT_TRUE(e.shape.Created());
    EXPECT_EQ(e.shape.Points().size(), 3u);
    EXPECT_EQ(e.shape.GetPoints(), "10,20;30,40;50,20");
    EXPECT_EQ(e.reported.back(), (Rect{10, 20, 50, 40}));
}

TEST(XalShapeEditing, ShiftKeepsANewPointOnTheAxesOfTheLastOneAndRightClicksTakePointsBack) {
    Editing e;
    e.Click({10, 10});
    e.Click({40, 18}, true);  // mostly horizontal
    e.Click({44, 60}, true);  // mostly vertical
    EXPECT_EQ(e.shape.Points(), (std::vector<Point>{{10, 10}, {40, 10}, {40, 60}}));

    EXPECT_FALSE(e.edit.RightDown());
    EXPECT_FALSE(e.edit.RightDown());
    EXPECT_EQ(e.shape.Points().size(), 1u);
    EXPECT_TRUE(e.edit.RightDown());  // the only point: the rectangle empties
    EXPECT_TRUE(e.shape.Points().empty());
    EXPECT_EQ(e.reported.back(), Rect{});
}

TEST(XalShapeEditing, HandlesResizeAndShiftKeepsTheProportions) {
    struct Case {
        Point from, to;
        bool shift;
        Rect expected;
        int handleAfter;
    };
    // A 100 x 50 rectangle at (100, 100).
    const Case cases[] = {
        {{200, 150}, {240, 160}, true, {100, 100, 240, 170}, 5},   // handle 5: 40 right, 10 down → 20 down
        {{200, 150}, {210, 190}, true, {100, 100, 280, 190}, 5},   // mostly down: x follows
        {{100, 100}, {80, 60}, true, {20, 60, 200, 150}, 1},       // handle 1 outward keeps 2:1
        {{200, 150}, {240, 160}, false, {100, 100, 240, 160}, 5},  // no Shift: where the mouse is
        {{150, 100}, {170, 80}, true, {100, 80, 200, 150}, 2},     // a side handle ignores Shift
        {{100, 100}, {260, 170}, false, {200, 150, 260, 170}, 5},  // handle 1 across both edges
        {{200, 150}, {50, 150}, false, {50, 100, 100, 150}, 7},    // handle 5 across the left edge
    };
    for (const Case& c : cases) {
        Editing e;
        e.Finished(100, 100, 100, 50);
        EXPECT_EQ(e.Drag(c.from, c.to, c.shift), c.expected) << c.to.x << "," << c.to.y;
        EXPECT_EQ(e.edit.Handle(), c.handleAfter) << c.to.x << "," << c.to.y;
    }
    // A press beside every handle moves nothing.
    Editing e;
    e.Finished(100, 100, 100, 50);
    EXPECT_FALSE(e.edit.LeftDown({150, 125}, false));
    EXPECT_TRUE(e.edit.MouseMove({10, 10}, true, true));
    EXPECT_EQ(e.shape.Position(), (Rect{100, 100, 200, 150}));
}
