// The route of an FBD link: fresh routes forward and backward, following
// moved ends, corner ends, moving a segment and the hit codes.
#include <gtest/gtest.h>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltComment.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_LinkRoute.h"

namespace {

using R = EDFB_Route;

// Coordinates are whole units with y growing downwards, so a "higher" top is the smaller y. The
// rows differ in where the destination lies: right of the source end, left of the whole source
// element, under the source, or straight below the source end.
TEST(FbdLinkRoute, FreshRoutesTurnHalfWayOrRunAlongTheElements) {
    struct Case {
        // Goes to SCOPED_TRACE, so a failing row is reported by its text.
        const char* what;
        QPoint s, d;
        // Corners given as left, top, right, bottom. The element boxes matter for the backward
        // routes: tops of 5 and 18 give a run at y = 5, but with a top of -2 that run would be
        // negative, so it goes along the larger bottom, 25.
        EDFB_SRect source, destination;
        R expected;
    } cases[] = {
        {"level forward", {10, 5}, {15, 5}, {0, 0, 10, 10}, {15, 0, 25, 10}, {{10, 5}, {15, 5}}},
        {"forward turns at the integer midpoint",
         {10, 5},
         {15, 9},
         {0, 0, 10, 10},
         {15, 5, 25, 15},
         {{10, 5}, {12, 5}, {12, 9}, {15, 9}}},
        {"backward left of the source along the higher top",
         {30, 10},
         {5, 20},
         {20, 5, 30, 15},
         {5, 18, 15, 25},
         {{30, 10}, {30, 5}, {5, 5}, {5, 20}}},
        {"backward above the diagram runs along the lower bottom",
         {30, 10},
         {5, 20},
         {20, -2, 30, 15},
         {5, 18, 15, 25},
         {{30, 10}, {30, 25}, {5, 25}, {5, 20}}},
        {"backward within the source turns half-way down",
         {30, 10},
         {25, 20},
         {20, 5, 30, 15},
         {25, 18, 35, 25},
         {{30, 10}, {30, 15}, {25, 15}, {25, 20}}},
        {"vertical", {10, 5}, {10, 9}, {0, 0, 10, 10}, {10, 9, 20, 19}, {{10, 5}, {10, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Worked midpoint: from x = 10 to 15 the turn is at 10 + 5 / 2 = 12 in integer division.
        // Under the source the turn is in y instead, at 10 + 10 / 2 = 15.
        EXPECT_EQ(EDFB_RouteFresh(c.s, c.d, c.source, c.destination), c.expected);
    }
}

TEST(FbdLinkRoute, RerouteFollowsMovedEndsAndKeepsTheShapeOfWhatMovedTogether) {
    const R route{{10, 5}, {12, 5}, {12, 9}, {15, 9}};
    EDFB_SRouteEnds ends;
    ends.source = {10, 5};
    ends.destination = {15, 9};
    // EDFB_Reroute changes the route in place, so each step works on its own copy of the original.
    R same = route;
    EDFB_Reroute(same, ends, false);
    EXPECT_EQ(same, route);

    // Both elements moved 10 units right, the route did not: with keep
    // shape it stays, else its ends follow their segments' directions.
    ends.source = {20, 5};
    ends.destination = {25, 9};
    R kept = route;
    EDFB_Reroute(kept, ends, true);
    EXPECT_EQ(kept, route);
    R followed = route;
    EDFB_Reroute(followed, ends, false);
    // Only the end points take the new x. The vertical at x = 12 stays, so the link now runs back
    // from 20 to 12 before it goes on to 25.
    EXPECT_EQ(followed, (R{{20, 5}, {12, 5}, {12, 9}, {25, 9}}));

    // The source moves down level with the destination: the points that
    // became collinear go and the link is straight.
    ends.source = {10, 9};
    ends.destination = {15, 9};
    R level = route;
    EDFB_Reroute(level, ends, false);
    // The first segment is horizontal, so its far point follows the source to (12, 9). That is
    // where the third point already lies, and with everything on y = 9 only the two ends remain.
    EXPECT_EQ(level, (R{{10, 9}, {15, 9}}));

    // Two points are routed afresh.
    R fresh{{0, 0}, {1, 1}};
    EDFB_Reroute(fresh, ends, false);
    // The ends still come from the previous step; the old points (0, 0) and (1, 1) leave no trace
    // in the result.
    EXPECT_EQ(fresh, (R{{10, 9}, {15, 9}}));
}

TEST(FbdLinkRoute, CornerEndsSitOneUnitInsideAndDropAZeroLengthSegment) {
    EDFB_SRouteEnds ends;
    ends.sourceIsCorner = true;
    ends.source = {10, 5};
    ends.destination = {20, 5};
    R straight{{0, 0}, {1, 1}};
    EDFB_Reroute(straight, ends, false);
    // The shift goes along the link's first segment: it leaves to the right, so x = 10 becomes 11.
    EXPECT_EQ(straight, (R{{11, 5}, {20, 5}}));

    ends.destination = {20, 9};
    R turning{{10, 3}, {10, 6}, {20, 6}, {20, 9}};
    EDFB_Reroute(turning, ends, false);
    // Here the first segment runs down, so the source (10, 5) shifts to (10, 6). The next point is
    // there already, and four points become three.
    EXPECT_EQ(turning, (R{{10, 6}, {20, 6}, {20, 9}}));

    // A new struct, so that the source's corner flag set above does not carry over.
    EDFB_SRouteEnds into;
    into.destinationIsCorner = true;
    into.source = {0, 5};
    into.destination = {10, 5};
    R end{{0, 0}, {1, 1}};
    EDFB_Reroute(end, into, false);
    // At the destination the shift goes back towards the source: 10 becomes 9.
    EXPECT_EQ(end, (R{{0, 5}, {9, 5}}));
}

// The rail starts at the point's y and is 20 high, so it spans y = 10 to 30. The end is brought
// level with the other point, its x staying at 2: 16 is taken as it is and 45 is held at 30.
TEST(FbdLinkRoute, RailEndStaysWithinTheRail) {
    QPoint top{2, 10};
    EXPECT_TRUE(EDFB_AdjustToRail(top, 20, {30, 16}));
    EXPECT_EQ(top, QPoint(2, 16));
    QPoint below{2, 10};
    EXPECT_TRUE(EDFB_AdjustToRail(below, 20, {30, 45}));
    EXPECT_EQ(below, QPoint(2, 30));
    QPoint above{2, 10};
    // Above the rail's top there is no clamping: the call answers false and leaves the point
    // alone.
    EXPECT_FALSE(EDFB_AdjustToRail(above, 20, {30, 4}));
    EXPECT_EQ(above, QPoint(2, 10));
}

TEST(FbdLinkRoute, MovingASegmentKeepsTheEndsAndMergesCollinearPoints) {
    const R route{{0, 5}, {20, 5}, {20, 25}, {40, 25}};
    struct Case {
        const char* what;
        QPoint press, to;
        R expected;
        // In each row the press is at the middle of its segment, and the grab point is expected
        // there.
        QPoint grab;
        // 0 for a vertical segment, which moves only in x, and 1 for a horizontal one, which moves
        // only in y.
        int orientation;
    } cases[] = {
        {"middle vertical sideways",
         {20, 15},
         {30, 15},
         {{0, 5}, {30, 5}, {30, 25}, {40, 25}},
         {20, 15},
         0},
        {"first segment gains a point at the source",
         {10, 5},
         {10, 8},
         {{0, 5}, {0, 8}, {20, 8}, {20, 25}, {40, 25}},
         {10, 5},
         1},
        {"last segment gains a point at the destination",
         {30, 25},
         {30, 20},
         {{0, 5}, {20, 5}, {20, 20}, {40, 20}, {40, 25}},
         {30, 25},
         1},
        {"onto the destination's vertical merges",
         {20, 15},
         {40, 15},
         {{0, 5}, {40, 5}, {40, 25}},
         {20, 15},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R moved = route;
        const EDFB_SSegmentMove result =
            EDFB_MoveSegment(moved, c.press.x(), c.press.y(), c.to.x(), c.to.y());
        EXPECT_TRUE(result.moved);
        // An end segment cannot take its pin along, so a point is added: moved from y = 5 to 8,
        // the first segment starts at (0, 8) and a short vertical joins it to (0, 5). In the last
        // row the vertical lands on x = 40, the final horizontal shrinks to nothing and three
        // points are left.
        EXPECT_EQ(moved, c.expected);
        EXPECT_EQ(result.grab, c.grab);
        EXPECT_EQ(result.orientation, c.orientation);
    }
    R missed = route;
    // A press that hits no segment reports no move and must leave the route untouched.
    EXPECT_FALSE(EDFB_MoveSegment(missed, 60, 60, 70, 70).moved);
    EXPECT_EQ(missed, route);
}

TEST(FbdLinkRoute, HitCodesOffOnAndAtTheHandles) {
    const R route{{0, 5}, {20, 5}, {20, 25}, {40, 25}};
    EXPECT_EQ(EDFB_RouteHitCode(route, 50, 50), EDFB_LINK_MISS);
    // The handles sit at the segment middles: the vertical from y = 5 to 25 has its handle at 15.
    // The point (20, 8) below is on the same segment but away from the handle, so it gives the
    // plain code.
    EXPECT_EQ(EDFB_RouteHitCode(route, 20, 15), EDFB_LINK_VERTICAL_HANDLE);
    EXPECT_EQ(EDFB_RouteHitCode(route, 10, 5), EDFB_LINK_HORIZONTAL_HANDLE);
    EXPECT_EQ(EDFB_RouteHitCode(route, 20, 8), EDFB_LINK_ON);
    // A point test takes the strips grown by one unit: the destination
    // end itself lies outside the last strip but inside the grown one.
    EXPECT_TRUE(EDFB_RouteHitRect(route, {40, 25, 40, 25}));
    EXPECT_FALSE(EDFB_RouteHitRect(route, {41, 25, 41, 25}));
    // A single point has no segment, so even a rectangle around it is no hit.
    EXPECT_FALSE(EDFB_RouteHitRect(R{{3, 3}}, {0, 0, 10, 10}));
}

// Two variables and the link from A's output to B's input.
struct LinkedPair {
    EDFB_CEltVariable a{1, "A", 0, 0, 25, 5};
    EDFB_CEltVariable b{2, "B", 60, 20, 25, 5};
    // Declared after both variables because it is built from their pins.
    EDFB_CLnk* link = new EDFB_CLnk(a.FirstOutputPin(), b.InputPins().at(0));
    // The destructor's body runs before the members go, so the link is deleted while its pins
    // still exist.
    ~LinkedPair() { delete link; }
    QPoint Start() {
        QPoint p;
        a.FirstOutputPin()->GetConnectionPoint(link, p);
        return p;
    }
    // Read from the pin at each call, so it gives the new place after B has moved.
    QPoint End() {
        QPoint p;
        b.InputPins().at(0)->GetConnectionPoint(link, p);
        return p;
    }
};

TEST(FbdLink, RoutedBetweenItsPinsAndFollowsAMovedEnd) {
    LinkedPair pair;
    pair.link->Reroute(false);
    const QPoint s = pair.Start(), d = pair.End();
    // The four-point shape expected below needs a destination to the right and on another level.
    ASSERT_LT(s.x(), d.x());
    ASSERT_NE(s.y(), d.y());
    const int mx = s.x() + (d.x() - s.x()) / 2;
    // With the ends at (28, 2) and (57, 22) the turn is at 28 + 29 / 2 = 42.
    EXPECT_EQ(pair.link->Points(), (R{s, {mx, s.y()}, {mx, d.y()}, d}));

    // B moves up level with A: the link becomes straight.
    pair.b.MoveBy(0, s.y() - d.y());
    pair.link->Reroute(false);
    // The end is asked for again, since d still holds the place before the move.
    EXPECT_EQ(pair.link->Points(), (R{s, pair.End()}));
}

TEST(FbdLink, NegationTogglesOnlyInTheLastTenUnits) {
    LinkedPair pair;
    pair.link->Reroute(false);
    EDFBCtx ctx;
    const QPoint d = pair.End();
    struct Case {
        int dx;
        int negated;
    } cases[] = {{-5, 1}, {-10, 1}, {-11, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Edit toggles, so without this reset a row would start from the result of the one before.
        pair.link->SetNegated(0);
        // Edit takes the place of the press from the context, which records it in device
        // coordinates.
        ctx.RecordButtonDown(ctx.UnitsToDevice(QPoint(d.x() + c.dx, d.y())));
        pair.link->Edit(ctx, 1);
        EXPECT_EQ(pair.link->IsNegated(), c.negated);
    }
}

TEST(FbdLink, DrawnAsARubberBandThenConnected) {
    LinkedPair pair;
    EDFB_CLnk drawn;
    drawn.StartRubberBand({5, 5}, {5, 5}, {5, 5});
    drawn.ReplaceLastPoint({30, 5});
    // Only the last point follows the mouse; the first two stay where the band began.
    EXPECT_EQ(drawn.Points(), (R{{5, 5}, {5, 5}, {30, 5}}));
    QPoint first, last;
    ASSERT_TRUE(drawn.GetEnds(first, last));
    EXPECT_EQ(last, QPoint(30, 5));

    EDFB_CElt* in = pair.b.InputPins().at(0);
    pair.link->Connect(pair.a.FirstOutputPin(), {28, 2}, in, {57, 22});
    // Connect takes the two given points as they are; nothing is routed here, so the line is a
    // diagonal.
    EXPECT_EQ(pair.link->Points(), (R{{28, 2}, {57, 22}}));
    EXPECT_TRUE(in->HasUpstream(pair.link));
    EXPECT_EQ(in->GetUpstreamList().size(), 1u);  // listed once although attached twice

    // Strips one unit thick: a rectangle just below a horizontal segment
    // misses it, one on it touches; a diagonal answers no.
    EDFB_CLnk strip;
    strip.Points() = {{0, 5}, {20, 5}, {20, 25}};
    EXPECT_TRUE(strip.SegmentsTouchRect({10, 5, 12, 7}));
    EXPECT_FALSE(strip.SegmentsTouchRect({10, 6, 12, 8}));
    EXPECT_TRUE(strip.SegmentsTouchRect({20, 10, 22, 12}));
    strip.Points() = {{0, 5}, {20, 25}};
    // The rectangle covers the whole diagonal and still does not touch it.
    EXPECT_FALSE(strip.SegmentsTouchRect({0, 0, 30, 30}));
}

TEST(FbdLink, LiveStateComesFromTheRailTheContactSeriesOrThroughACorner) {
    EDFB_CEltPowerRail rail(EDFB_KIND_LEFT_RAIL, 1, 0, 0, 2, 20);
    EDFB_CEltContact a(1, 2, 10, 5, 4, 6, "A");
    EDFB_CEltContact b(1, 3, 20, 5, 4, 6, "B");
    EDFB_CEltCoil coil(5, 4, 30, 5, 6, 8, "C");
    EDFB_CLnk fromRail(&rail, a.FirstInputPin());
    EDFB_CLnk ab(a.FirstOutputPin(), b.FirstInputPin());
    EDFB_CLnk toCoil(b.FirstOutputPin(), coil.FirstInputPin());
    const int32_t T = EDFB_CEltMonitor::kTrue, F = EDFB_CEltMonitor::kFalse;
    struct Case {
        // The last row shows that a state of 0 at the first contact comes out as 0, not as F,
        // though the second contact is T.
        int32_t a, b, coilLink;
    } cases[] = {{T, T, T}, {F, T, F}, {T, F, F}, {0, T, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        a.SetState(c.a);
        b.SetState(c.b);
        // The state is found by going upstream from the coil's link: through contact B and the
        // link ab to contact A, and from there to the rail.
        EXPECT_EQ(toCoil.ComputeMonitorState(), c.coilLink);
    }
    // The rail counts as live without any state having been set on it.
    EXPECT_EQ(fromRail.ComputeMonitorState(), T);

    EDFB_CEltVariable in(5, "In", 0, 40, 25, 5), out(6, "Out", 60, 40, 25, 5);
    EDFB_CEltCorner corner(7, 40, 42);
    EDFB_CLnk toCorner(in.FirstOutputPin(), corner.FirstInputPin());
    EDFB_CLnk fromCorner(corner.FirstOutputPin(), out.FirstInputPin());
    in.SetState(F);
    // The corner is given no state of its own: the value comes from the variable In through the
    // link into the corner.
    EXPECT_EQ(fromCorner.ComputeMonitorState(), F);
    // The rail lists its link itself: the links leave their ends before
    // they go.
    for (EDFB_CLnk* l : {&fromRail, &ab, &toCoil, &toCorner, &fromCorner}) l->Detach();
}

TEST(FbdLink, MovesWithTheSelectionOnlyWithAnEndOwner) {
    LinkedPair pair;
    pair.link->Reroute(false);
    EDFBCtx ctx;
    ctx.SelectList({pair.link});
    EXPECT_FALSE(pair.link->KeepInMoveSet(ctx));
    ctx.SelectList({pair.link, &pair.b});
    // One end's owner is enough: A is not selected.
    EXPECT_TRUE(pair.link->KeepInMoveSet(ctx));
    // The link's ends are the pins, not the variables that own them, so the kinds are those of an
    // output and an input.
    EXPECT_EQ(pair.link->GetSourceKind(), EDFB_KIND_OUTPUT);
    EXPECT_EQ(pair.link->GetDestinationKind(), EDFB_KIND_INPUT);
    EXPECT_FALSE(pair.link->EndsCoincide());
}

}  // namespace
