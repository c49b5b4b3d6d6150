#pragma once
// The geometry of the lines drawn between the boxes of the architecture
// views, as plain functions on view pixels: the routing of a resource link
// (sides, anchors, stub points, arrows, hit test, bounds) and the placing of
// a connection plug along its configuration box.
#include <cstdint>
#include <vector>

namespace zam_link {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // `inner` lies wholly inside this rectangle.
    bool ContainsRect(const Rect& inner) const {
        return inner.left >= left && inner.right <= right && inner.top >= top && inner.bottom <= bottom;
    }
    bool Intersects(const Rect& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The centre of a rectangle (halves truncated).
Point Centre(const Rect& r);

// Sides of a box.
enum Side : int { kTop = 1, kRight = 2, kBottom = 3, kLeft = 4 };

// The side of `box` that faces the point.
int FacingSide(const Rect& box, Point toward);

// Where a link leaves its source box and enters its target box on a side.
// `collapsed`: the box shows only its caption strip. In stub mode both ends
// sit on the right side, in the caption strip.
Point SourceAnchor(const Rect& box, int side, bool collapsed, bool stubMode);
Point TargetAnchor(const Rect& box, int side, bool collapsed, bool stubMode);

// The point 30 x zoom pixels (truncated) outward from an anchor on `side`.
Point StubPoint(Point anchor, int side, float zoom);

// A routed link: start anchor, the two stub points, end anchor.
struct Route {
    Point start;
    Point firstBend;
    Point secondBend;
    Point end;
};
Route RouteLink(const Rect& source, const Rect& target, bool sourceCollapsed, bool targetCollapsed, bool stubMode,
                float zoom);

// The arrow drawn in the middle of segment a -> b: its tip and the two back
// points the strokes run to.
struct Arrow {
    Point tip;
    Point back1;
    Point back2;
};
Arrow ArrowOf(Point a, Point b);

// The point lies near the segment a - b.
bool HitSegment(Point p, Point a, Point b);
// The point lies near the polyline start, bends..., end.
bool HitRoute(Point p, const Route& route);

// The smallest rectangle holding the points; a flat one is lowered by 1 at
// its top.
Rect Bounds(const std::vector<Point>& points);
Rect RouteBounds(const Route& route);

// The scroll position along one axis that brings an item [itemStart,
// itemEnd] into the visible band [bandStart, bandEnd] at `scroll`: its start
// edge, unless the item is narrower than the band and does not stick out
// before it (then the band moves only by what sticks out after it).
int FollowScroll(int itemStart, int itemEnd, int bandStart, int bandEnd, int scroll);

// ---- connection plug (a configuration attached to a network line)

constexpr int kPlugWidth = 16;

// The stored offset (pixels at zoom 1.0) limited to the box: the plug's
// left side stays between the box's left edge and 16 pixels before its right
// edge. `boxWidth` < 0: no box.
int ClampPlugOffset(int offset, float zoom, int boxWidth);

// The plug's vertical placement against a line at document y `lineY`: the
// box edge it leaves from and whether it hangs below the box (orientation 1)
// or rises from its top (0).
struct PlugPlacement {
    int boxEnd = 0;
    int orientation = 1;
};
PlugPlacement PlacePlug(const Rect& box, int lineY);

// The plug's rectangle: 16 pixels wide from `plugLeft`, from the box end to
// the line, both orders, 10 pixels more at top and bottom.
Rect PlugRect(int plugLeft, int boxEnd, int lineY);

}  // namespace zam_link
