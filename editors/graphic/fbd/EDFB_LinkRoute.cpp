/*
 * Computes and edits the polyline of a link as plain functions on the caller's point vector, with
 * no state kept between calls. Rerouting rebuilds a route of two or three points from its ends,
 * while a longer one keeps its middle and has each end drag its neighbour. The hit test and the
 * segment move build the same probe and walk the segments from the source, so a press that reports
 * a handle moves that same segment.
 */
#include "editors/graphic/fbd/EDFB_LinkRoute.h"

#include <cstdlib>

namespace {

// With x true this is the coordinate that stays constant along a vertical segment, so equal values
// mean points on one vertical.
int Coordinate(QPoint p, bool x) { return x ? p.x() : p.y(); }

// The probe of a press at (x, y), kept inside the diagram.
EDFB_SRect Probe(int x, int y) { return {std::max(x - 2, 0), std::max(y - 2, 0), x + 2, y + 2}; }

EDFB_SRect Grown(const EDFB_SRect& r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Halving the distance from the smaller coordinate gives the same point whichever end comes first:
// 10 and 15 yield 12 both ways.
QPoint Midpoint(QPoint a, QPoint b) {
    return {std::min(a.x(), b.x()) + std::abs(a.x() - b.x()) / 2,
            std::min(a.y(), b.y()) + std::abs(a.y() - b.y()) / 2};
}

// The point next to an end follows the end along the end segment's
// direction; points that come to lie on the end's vertical or horizontal
// are merged. `at(i)` indexes from the end (0 the end itself).
template <typename At, typename Erase>
void FollowEnd(QPoint end, std::size_t size, At at, Erase erase) {
    if (at(0) == end) return;
    const QPoint old = at(0);
    QPoint& p1 = at(1);
    if (p1.x() == old.x())
        p1.setX(end.x());
    else if (p1.y() == old.y())
        p1.setY(end.y());
    // With points (0,0), (50,0), (50,40), (100,40) and the end moved to (50,10), the neighbour
    // becomes (50,10), lies on the vertical through the end and is dropped.
    if (size > 2) {
        const QPoint p2 = at(2);
        const bool vertical = at(1).x() == end.x() && p2.x() == end.x();
        const bool horizontal = !vertical && at(1).y() == end.y() && p2.y() == end.y();
        if (vertical || horizontal) {
            // The farther point goes first, since erasing index 1 would shift it. p1 may dangle
            // after this, so the end is written through a new at(0).
            if (size > 3 && Coordinate(at(3), vertical) == Coordinate(end, vertical)) erase(2);
            erase(1);
        }
    }
    at(0) = end;
}

}  // namespace

EDFB_Route EDFB_RouteFresh(QPoint s, QPoint d, const EDFB_SRect& sourceOwner,
                           const EDFB_SRect& destinationOwner) {
    if (s.x() < d.x()) {
        if (s.y() == d.y()) return {s, d};
        // From (10,20) to (50,60) the turn is at x 30: (10,20), (30,20), (30,60), (50,60).
        const int mx = s.x() + (d.x() - s.x()) / 2;
        return {s, QPoint(mx, s.y()), QPoint(mx, d.y()), d};
    }
    if (s.x() > d.x()) {
        if (d.x() < sourceOwner.left) {
            // Along the top of the two elements, or along their bottom when
            // the top would leave the diagram.
            int y = std::min(sourceOwner.top, destinationOwner.top);
            if (y < 0) y = std::max(sourceOwner.bottom, destinationOwner.bottom);
            return {s, QPoint(s.x(), y), QPoint(d.x(), y), d};
        }
        // The destination lies left of the source point but not past its element's left side, so
        // the link crosses at half height.
        const int my = std::min(s.y(), d.y()) + std::abs(s.y() - d.y()) / 2;
        return {s, QPoint(s.x(), my), QPoint(d.x(), my), d};
    }
    return {s, d};
}

// The rail point must come in as the rail's top. With top 100 and height 50, another end at 200
// gives 150 and one at 120 gives 120; at 100 or above it the point stays and the result is false.
bool EDFB_AdjustToRail(QPoint& rail, int height, QPoint other) {
    if (other.y() > rail.y() + height) {
        rail.setY(rail.y() + height);
        return true;
    }
    if (other.y() > rail.y()) {
        rail.setY(other.y());
        return true;
    }
    return false;
}

// A two-point route is rebuilt even when its ends are in place; longer ones return early then. The
// keepShape return leaves the points unshifted and skips the corner step too.
void EDFB_Reroute(EDFB_Route& route, const EDFB_SRouteEnds& ends, bool keepShape) {
    if (route.size() < 2) return;
    const QPoint s = ends.source, d = ends.destination;
    if (route.size() > 2) {
        if (route.front() == s && route.back() == d) return;
        // Moved together with both of its elements.
        if (keepShape && !ends.railAdjusted && ends.differentOwners &&
            route.front() - route.back() == s - d)
            return;
    }
    if (route.size() <= 3) {
        route = EDFB_RouteFresh(s, d, ends.sourceOwner, ends.destinationOwner);
    } else {
        FollowEnd(
            s, route.size(), [&](std::size_t i) -> QPoint& { return route[i]; },
            [&](std::size_t i) { route.erase(route.begin() + static_cast<std::ptrdiff_t>(i)); });
        FollowEnd(
            d, route.size(), [&](std::size_t i) -> QPoint& { return route[route.size() - 1 - i]; },
            [&](std::size_t i) { route.erase(route.end() - 1 - static_cast<std::ptrdiff_t>(i)); });
    }
    // A corner's pins sit one unit inside the corner.
    if (ends.sourceIsCorner && route.size() >= 2) {
        // The unit is added to the end just set from ends.source, so it does not add up over
        // repeated reroutes. If it closes a one-unit first segment, the doubled point is dropped,
        // but two points always remain.
        QPoint& first = route.front();
        if (first.x() == route[1].x())
            first.ry() += 1;
        else
            first.rx() += 1;
        if (route.size() > 2 && route[0] == route[1]) route.erase(route.begin());
    }
    if (ends.destinationIsCorner && route.size() >= 2) {
        QPoint& last = route.back();
        const QPoint before = route[route.size() - 2];
        if (last.x() == before.x())
            last.ry() -= 1;
        else
            last.rx() -= 1;
        if (route.size() > 2 && route.back() == route[route.size() - 2]) route.pop_back();
    }
}

// The extra unit keeps the strip from having no area: (10,5) to (10,25) gives left 10, top 5,
// right 11, bottom 25.
EDFB_SRect EDFB_SegmentStrip(QPoint a, QPoint b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()),
            std::max(a.x(), b.x()) + (a.x() == b.x() ? 1 : 0),
            std::max(a.y(), b.y()) + (a.y() == b.y() ? 1 : 0)};
}

bool EDFB_RouteHitRect(const EDFB_Route& route, const EDFB_SRect& rect) {
    if (route.size() < 2) return false;
    const bool point = rect.IsEmpty();
    for (std::size_t i = 1; i < route.size(); ++i) {
        const EDFB_SRect strip = EDFB_SegmentStrip(route[i - 1], route[i]);
        if (point ? Grown(strip, 1).Contains(QPoint(rect.left, rect.top)) : strip.Intersects(rect))
            return true;
    }
    return false;
}

int EDFB_RouteHitCode(const EDFB_Route& route, int x, int y) {
    const EDFB_SRect probe = Probe(x, y);
    if (!EDFB_RouteHitRect(route, probe)) return EDFB_LINK_MISS;
    // A press at (100,50) probes 98 to 102 across, and 96 to 104 for handles. The wider area
    // counts once the narrow probe has touched the route.
    const EDFB_SRect grown = Grown(probe, 2);
    for (std::size_t i = 1; i < route.size(); ++i)
        if (grown.Contains(Midpoint(route[i - 1], route[i])))
            return route[i - 1].x() == route[i].x() ? EDFB_LINK_VERTICAL_HANDLE
                                                    : EDFB_LINK_HORIZONTAL_HANDLE;
    return EDFB_LINK_ON;
}

EDFB_SSegmentMove EDFB_MoveSegment(EDFB_Route& route, int x, int y, int newX, int newY) {
    EDFB_SSegmentMove result;
    EDFB_SRect probe = Probe(x, y);
    if (route.size() < 2 || !EDFB_RouteHitRect(route, probe)) return result;
    probe = Grown(probe, 2);
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const QPoint mid = Midpoint(route[i], route[i + 1]);
        if (!probe.Contains(mid)) continue;
        result.moved = true;
        result.grab = mid;
        std::size_t first = i, last = i + 1;
        // The end segments gain a point so that the ends stay on their
        // connection points.
        if (first == 0) {
            // Doubling the end leaves one copy in place while the other moves: (0,0), (100,0)
            // dragged to y 30 becomes (0,0), (0,30), (100,30), (100,0).
            route.insert(route.begin(), route.front());
            ++first;
            ++last;
        }
        if (last == route.size() - 1) route.push_back(route.back());
        const bool vertical = route[first].x() == route[last].x();
        if (vertical) {
            route[first].setX(newX);
            route[last].setX(newX);
            result.orientation = 0;
        } else {
            route[first].setY(newY);
            route[last].setY(newY);
            result.orientation = 1;
        }
        const int value = vertical ? newX : newY;
        // A moved point is erased when its outer neighbour is on the same line, and that neighbour
        // takes its place. The route's first and last points are never erased here.
        while (first > 0 && Coordinate(route[first - 1], vertical) == value) {
            route.erase(route.begin() + static_cast<std::ptrdiff_t>(first));
            --first;
            --last;
        }
        while (last + 1 < route.size() && Coordinate(route[last + 1], vertical) == value)
            route.erase(route.begin() + static_cast<std::ptrdiff_t>(last));
        break;
    }
    return result;
}
