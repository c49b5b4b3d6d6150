/*
 * Works out where a link between two boxes runs and where a connection plug sits, in whole pixels
 * and without state, so a result depends on the arguments alone. RouteLink picks a side for both
 * ends with FacingSide, sets the anchors there and pushes a stub point outward from each with
 * StubPoint. The finished Route feeds HitRoute and RouteBounds. The plug functions stand apart:
 * PlacePlug yields the box end that PlugRect takes.
 */
#include "workbench/linkview/Zam_LinkGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zam_link {

Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

namespace {

// Offsets of an anchor from the centre and half-sizes of the box.
struct Frame {
    Point c;
    int hw;
    int hh;
};
// Both halves truncate, so an odd width puts the right anchors one pixel inside: 5 to 56 gives
// centre 30 and half 25, hence 55.
Frame FrameOf(const Rect& r) { return {Centre(r), r.Width() / 2, r.Height() / 2}; }

}  // namespace

int FacingSide(const Rect& box, Point toward) {
    const Point c = Centre(box);
    const int dx = toward.x - c.x;
    const int dy = toward.y - c.y;
    // Handled before the slope, which divides by dx. A point on the centre itself counts as right.
    if (dx == 0) return dy < 0 ? kTop : dy > 0 ? kBottom : kRight;
    if (dy == 0) return dx < 0 ? kLeft : kRight;
    const double width = box.Width();
    // A box without width: every slope counts as steep.
    const double m = width != 0 ? static_cast<double>(box.Height()) / width : HUGE_VAL;
    const double s = std::fabs(static_cast<double>(dy) / dx);
    // The box's diagonal is the limit: a 100 x 50 box has slope 0.5, so a point 40 across and 10
    // down (0.25) faces right.
    if (s < m) return dx < 0 ? kLeft : kRight;
    return dy < 0 ? kTop : kBottom;
}

// The 4-pixel shifts pair with those of TargetAnchor: a link leaving on the right at centre - 4
// enters on the left at centre - 4, while the opposite link uses + 4, so the two do not cover each
// other. Collapsed boxes use 6 and 14 below the top to the same end. Change both functions
// together.
Point SourceAnchor(const Rect& box, int side, bool collapsed, bool stubMode) {
    const auto [c, hw, hh] = FrameOf(box);
    if (stubMode) return {c.x + hw, c.y + 6 - hh};
    switch (side) {
    case kTop: return {c.x - 4, c.y - hh};
    case kBottom: return {c.x + 4, c.y + hh};
    case kLeft: return {c.x - hw, collapsed ? c.y + 14 - hh : c.y + 4};
    default: return {c.x + hw, collapsed ? c.y + 6 - hh : c.y - 4};
    }
}

Point TargetAnchor(const Rect& box, int side, bool collapsed, bool stubMode) {
    const auto [c, hw, hh] = FrameOf(box);
    if (stubMode) return {c.x + hw, c.y + 14 - hh};
    switch (side) {
    case kTop: return {c.x + 4, c.y - hh};
    case kBottom: return {c.x - 4, c.y + hh};
    case kLeft: return {c.x - hw, collapsed ? c.y + 6 - hh : c.y - 4};
    default: return {c.x + hw, collapsed ? c.y + 14 - hh : c.y + 4};
    }
}

Point StubPoint(Point anchor, int side, float zoom) {
    const int d = static_cast<int>(30 * zoom);
    switch (side) {
    case kTop: return {anchor.x, anchor.y - d};
    case kBottom: return {anchor.x, anchor.y + d};
    case kLeft: return {anchor.x - d, anchor.y};
    default: return {anchor.x + d, anchor.y};
    }
}

Route RouteLink(const Rect& source, const Rect& target, bool sourceCollapsed, bool targetCollapsed, bool stubMode,
                float zoom) {
    // Stub mode has to force the side as well as the anchor, because StubPoint takes its direction
    // from the side.
    const int sourceSide = stubMode ? kRight : FacingSide(source, Centre(target));
    const int targetSide = stubMode ? kRight : FacingSide(target, Centre(source));
    Route route;
    route.start = SourceAnchor(source, sourceSide, sourceCollapsed, stubMode);
    route.end = TargetAnchor(target, targetSide, targetCollapsed, stubMode);
    route.firstBend = StubPoint(route.start, sourceSide, zoom);
    route.secondBend = StubPoint(route.end, targetSide, zoom);
    return route;
}

Arrow ArrowOf(Point a, Point b) {
    Arrow arrow;
    arrow.tip = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    arrow.back1 = arrow.tip;
    arrow.back2 = arrow.tip;
    if (b.x > a.x) {
        arrow.back1 = {arrow.tip.x - 5, arrow.tip.y - 3};
        arrow.back2 = {arrow.tip.x - 5, arrow.tip.y + 3};
    } else if (b.x < a.x) {
        arrow.back1 = {arrow.tip.x + 5, arrow.tip.y - 3};
        arrow.back2 = {arrow.tip.x + 5, arrow.tip.y + 3};
    }
    // The vertical offsets add to the horizontal ones: from (0, 0) to (20, 20) back1 is first (5,
    // 7), then (8, 2).
    if (b.y < a.y) {
        arrow.back1.x += 3, arrow.back1.y += 5;
        arrow.back2.x -= 3, arrow.back2.y += 5;
    } else if (b.y > a.y) {
        arrow.back1.x += 3, arrow.back1.y -= 5;
        arrow.back2.x -= 3, arrow.back2.y -= 5;
    }
    return arrow;
}

bool HitSegment(Point p, Point a, Point b) {
    if (p.x < std::min(a.x, b.x) - 3 || p.x > std::max(a.x, b.x) + 3) return false;
    if (p.y < std::min(a.y, b.y) - 3 || p.y > std::max(a.y, b.y) + 3) return false;
    // For a level or upright segment the widened box is the whole test; an upright one would also
    // divide by zero below.
    if (a.x == b.x || a.y == b.y) return true;
    const double slope = static_cast<double>(b.y - a.y) / (b.x - a.x);
    const int y = static_cast<int>(a.y + slope * (p.x - a.x));
    return std::abs(p.y - y) <= 5;
}

bool HitRoute(Point p, const Route& route) {
    return HitSegment(p, route.start, route.firstBend) || HitSegment(p, route.firstBend, route.secondBend) ||
           HitSegment(p, route.secondBend, route.end);
}

Rect Bounds(const std::vector<Point>& points) {
    if (points.empty()) return {};
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    if (r.top == r.bottom) r.top -= 1;
    return r;
}

Rect RouteBounds(const Route& route) { return Bounds(std::vector<Point>{route.start, route.firstBend, route.secondBend, route.end}); }

int FollowScroll(int itemStart, int itemEnd, int bandStart, int bandEnd, int scroll) {
    // An item exactly as long as the band goes to its start too. 520 to 600 in the band 100 to 500
    // at scroll 100 sticks out by 100, giving 200.
    if (itemEnd - itemStart < bandEnd - bandStart && itemStart >= bandStart)
        return itemEnd > bandEnd ? scroll + (itemEnd - bandEnd) : scroll;
    return itemStart;
}

int ClampPlugOffset(int offset, float zoom, int boxWidth) {
    if (boxWidth >= 0 && static_cast<int>(zoom * offset) > boxWidth - kPlugWidth)
        offset = static_cast<int>(boxWidth / zoom) - kPlugWidth;
    // Also catches a box narrower than the plug: width 10 at zoom 1.0 gives 10 - 16 = -6, hence 0.
    return std::max(offset, 0);
}

PlugPlacement PlacePlug(const Rect& box, int lineY) {
    const int centre = (box.top + box.bottom) / 2;
    // A line exactly at the centre height counts as below, so the plug hangs from the bottom edge.
    if (centre > lineY) return {box.top, 0};
    return {box.bottom, 1};
}

Rect PlugRect(int plugLeft, int boxEnd, int lineY) {
    return {plugLeft, std::min(boxEnd, lineY) - 10, plugLeft + kPlugWidth, std::max(boxEnd, lineY) + 10};
}

}  // namespace zam_link
