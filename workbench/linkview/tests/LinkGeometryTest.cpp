// The routing of resource links and the placing of connection plugs.
#include <gtest/gtest.h>

#include "workbench/linkview/Zam_LinkGeometry.h"

namespace link_geometry_test {

using zam_link::Point;
using zam_link::Rect;

TEST(LinkGeometry, FacingSideByDirectionAndDiagonal) {
    const Rect box{0, 0, 100, 50};  // centre (50, 25), slope 0.5
    struct Case {
        Point toward;
        int side;
    } cases[] = {
        {{50, -10}, zam_link::kTop},   {{50, 90}, zam_link::kBottom}, {{50, 25}, zam_link::kRight},
        {{-10, 25}, zam_link::kLeft},  {{300, 25}, zam_link::kRight}, {{300, 60}, zam_link::kRight},
        // Exactly on the diagonal: top or bottom, not left or right.
        {{150, 75}, zam_link::kBottom}, {{-50, -25}, zam_link::kTop}, {{-50, 0}, zam_link::kLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zam_link::FacingSide(box, c.toward), c.side) << c.toward.x << "," << c.toward.y;
}

TEST(LinkGeometry, OppositeLinksBetweenNeighboursLieEightPixelsApart) {
    const Rect a{5, 5, 55, 115};   // centre (30, 60)
    const Rect b{60, 5, 110, 115};  // centre (85, 60)
    const auto there = zam_link::RouteLink(a, b, false, false, false, 1.0f);
    EXPECT_EQ(there.start, (Point{55, 56}));  // right side, 4 above the centre
    EXPECT_EQ(there.end, (Point{60, 56}));    // left side of the target, cy - 4
    EXPECT_EQ(there.firstBend, (Point{85, 56}));
    EXPECT_EQ(there.secondBend, (Point{30, 56}));
    const auto back = zam_link::RouteLink(b, a, false, false, false, 1.0f);
    EXPECT_EQ(back.start, (Point{60, 64}));
    EXPECT_EQ(back.end, (Point{55, 64}));

    // Collapsed boxes: the anchors sit in the caption strip.
    const auto collapsed = zam_link::RouteLink(a, b, true, true, false, 1.0f);
    EXPECT_EQ(collapsed.start, (Point{55, 11}));
    EXPECT_EQ(collapsed.end, (Point{60, 11}));
    // Stub mode: both ends on the right side whatever the boxes' places.
    const auto stub = zam_link::RouteLink(b, a, false, false, true, 1.0f);
    EXPECT_EQ(stub.start, (Point{110, 11}));
    EXPECT_EQ(stub.end, (Point{55, 19}));
    EXPECT_EQ(stub.secondBend, (Point{85, 19}));
}

TEST(LinkGeometry, StubPointsFollowTheZoom) {
    EXPECT_EQ(zam_link::StubPoint({100, 100}, zam_link::kRight, 1.75f), (Point{152, 100}));
    EXPECT_EQ(zam_link::StubPoint({100, 100}, zam_link::kTop, 1.75f), (Point{100, 48}));
    EXPECT_EQ(zam_link::StubPoint({100, 100}, zam_link::kLeft, 0.5f), (Point{85, 100}));
    EXPECT_EQ(zam_link::StubPoint({100, 100}, zam_link::kBottom, 1.0f), (Point{100, 130}));
}

TEST(LinkGeometry, ArrowPointsBackAgainstTheDirection) {
    struct Case {
        Point a, b;
        Point back1, back2;
    } cases[] = {
        {{0, 0}, {20, 0}, {5, -3}, {5, 3}},         // right, tip (10, 0)
        {{20, 0}, {0, 0}, {15, -3}, {15, 3}},       // left
        {{0, 20}, {0, 0}, {3, 15}, {-3, 15}},       // up, tip (0, 10)
        {{0, 0}, {0, 20}, {3, 5}, {-3, 5}},         // down
        {{0, 0}, {20, 20}, {8, 2}, {2, 8}},         // right and down, tip (10, 10)
    };
    for (const Case& c : cases) {
        const auto arrow = zam_link::ArrowOf(c.a, c.b);
        EXPECT_EQ(arrow.back1, c.back1);
        EXPECT_EQ(arrow.back2, c.back2);
    }
}

TEST(LinkGeometry, HitSegmentToleranceAndBounds) {
    EXPECT_TRUE(zam_link::HitSegment({50, 3}, {0, 0}, {100, 0}));
    EXPECT_FALSE(zam_link::HitSegment({50, 4}, {0, 0}, {100, 0}));
    EXPECT_TRUE(zam_link::HitSegment({103, 0}, {0, 0}, {100, 0}));
    EXPECT_FALSE(zam_link::HitSegment({104, 0}, {0, 0}, {100, 0}));
    EXPECT_TRUE(zam_link::HitSegment({50, 55}, {0, 0}, {100, 100}));
    EXPECT_FALSE(zam_link::HitSegment({50, 56}, {0, 0}, {100, 100}));

    EXPECT_EQ(zam_link::Bounds({{10, 20}, {30, 20}}), (Rect{10, 19, 30, 20}));
    EXPECT_EQ(zam_link::Bounds({{10, 20}, {30, 5}, {0, 9}}), (Rect{0, 5, 30, 20}));
}

TEST(LinkGeometry, PlugOffsetAndPlacement) {
    EXPECT_EQ(zam_link::ClampPlugOffset(500, 1.0f, 100), 84);
    EXPECT_EQ(zam_link::ClampPlugOffset(-7, 1.0f, 100), 0);
    EXPECT_EQ(zam_link::ClampPlugOffset(30, 2.0f, 230), 30);
    EXPECT_EQ(zam_link::ClampPlugOffset(500, 1.0f, -1), 500);  // no box

    const Rect box{5, 200, 235, 310};  // centre 255
    EXPECT_EQ(zam_link::PlacePlug(box, 140).orientation, 0);   // below the line: rises from its top
    EXPECT_EQ(zam_link::PlacePlug(box, 140).boxEnd, 200);
    EXPECT_EQ(zam_link::PlacePlug(box, 400).orientation, 1);
    EXPECT_EQ(zam_link::PlacePlug(box, 400).boxEnd, 310);
    // Ten pixels beyond both ends.
    EXPECT_EQ(zam_link::PlugRect(65, 310, 400), (Rect{65, 300, 81, 410}));
    EXPECT_EQ(zam_link::PlugRect(65, 200, 140), (Rect{65, 130, 81, 210}));
}

TEST(LinkGeometry, ScrollFollowsAnItemOutOfSight) {
    // Band [100, 500) at scroll 100.
    EXPECT_EQ(zam_link::FollowScroll(520, 600, 100, 500, 100), 200);  // sticks out after: moves by 100
    EXPECT_EQ(zam_link::FollowScroll(50, 90, 100, 500, 100), 50);     // before the band: its start
    EXPECT_EQ(zam_link::FollowScroll(50, 900, 100, 500, 100), 50);    // wider than the band: its start
    EXPECT_EQ(zam_link::FollowScroll(120, 200, 100, 500, 100), 100);  // inside: unchanged
}

}  // namespace link_geometry_test
