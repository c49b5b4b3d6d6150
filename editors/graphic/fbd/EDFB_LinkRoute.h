#pragma once
// The route of an FBD link: a polyline of horizontal and vertical segments
// from the source's link point (first) to the destination's (last). Routing
// a fresh link, following its ends when they move, moving one segment, and
// the hit tests on the segments, in diagram units.
#include <QPoint>
#include <vector>

#include "editors/graphic/fbd/EDFB_Geometry.h"

using EDFB_Route = std::vector<QPoint>;

// Hit codes of a link.
enum EDFB_ELinkHit : int {
    EDFB_LINK_MISS = 0,
    EDFB_LINK_ON = 13,
    EDFB_LINK_VERTICAL_HANDLE = 24,
    EDFB_LINK_HORIZONTAL_HANDLE = 25,
};

// What re-routing needs to know of the two ends.
struct EDFB_SRouteEnds {
    QPoint source;
    QPoint destination;
    // The rectangles of the elements that own the two connection points.
    EDFB_SRect sourceOwner;
    EDFB_SRect destinationOwner;
    // An end moved to stay within a rail's extent.
    bool railAdjusted = false;
    // The two ends belong to different elements.
    bool differentOwners = true;
    // The source is a corner's output, the destination a corner's input.
    bool sourceIsCorner = false;
    bool destinationIsCorner = false;
};

// The route of a link with at most three points: straight when the ends
// are level, else turning half-way (forward) or running above or below the
// elements (backward).
EDFB_Route EDFB_RouteFresh(QPoint s, QPoint d, const EDFB_SRect& sourceOwner,
                           const EDFB_SRect& destinationOwner);

// Follows moved ends. With `keepShape` a link moved together with both of
// its elements keeps its route.
void EDFB_Reroute(EDFB_Route& route, const EDFB_SRouteEnds& ends, bool keepShape);

// The link point at the side of a rail of height `height` at `rail`: level
// with the other end where the rail's extent allows, else the rail's lower
// end; true when it moved.
bool EDFB_AdjustToRail(QPoint& rail, int height, QPoint other);

// The segment strip of a and b: one unit wider for a vertical segment, one
// unit taller for a horizontal one.
EDFB_SRect EDFB_SegmentStrip(QPoint a, QPoint b);
// A point test for an empty rectangle (its top-left corner in a strip
// grown by one), else whether it intersects a strip.
bool EDFB_RouteHitRect(const EDFB_Route& route, const EDFB_SRect& rect);
// 0 off the link, 24 or 25 on the handle of a vertical or horizontal
// segment, 13 elsewhere on it.
int EDFB_RouteHitCode(const EDFB_Route& route, int x, int y);

// The result of moving a segment.
struct EDFB_SSegmentMove {
    bool moved = false;
    QPoint grab;          // midpoint of the segment before the move
    int orientation = 1;  // 0 a vertical segment moved sideways, 1 a horizontal one up or down
};
// Moves the segment whose midpoint lies at (x, y) to new x (vertical) or
// new y (horizontal); the end segments gain a point so the ends stay put,
// and collinear neighbours are merged.
EDFB_SSegmentMove EDFB_MoveSegment(EDFB_Route& route, int x, int y, int newX, int newY);
