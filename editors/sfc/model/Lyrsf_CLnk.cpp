/*
 * Keeps a link as a list of points and derives its route, hit areas, joins, text and drawing from
 * that list. The first point belongs to the previous element and the last to the next one, and a
 * join is recorded both here and in the neighbour. Partners are found by kind and nearness, with
 * links answering the same FindOutputNear and FindInputNear questions they put to other elements.
 * When a neighbour, target or segment has changed, RecomputeRoute pulls the ends back to the
 * connection points, through RouteDefault for short routes and AdjustEnd for longer ones. Jumps
 * branch off in many of these steps.
 */
#include "editors/sfc/model/Lyrsf_CLnk.h"

#include <algorithm>
#include <cstdlib>

#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CTextHelpers.h"
#include "editors/sfc/model/Lyrsf_Ostream.h"

namespace {

bool In(int32_t kind, std::initializer_list<int32_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Kinds a free end accepts below, by the kind at the link's start.
bool EndAccepts(int32_t startKind, int32_t kind) {
    switch (startKind) {
    case Lyrsf_CElt::KIND_STEP: return In(kind, {3, 4, 5, 7});
    case Lyrsf_CElt::KIND_TRANSITION: return In(kind, {2, 4, 5, 7});
    case Lyrsf_CElt::KIND_AND_DIV: return kind == 2;
    case Lyrsf_CElt::KIND_OR_DIV: return kind == 3;
    case Lyrsf_CElt::KIND_AND_CONV: return kind == 3;
    case Lyrsf_CElt::KIND_OR_CONV: return kind == 2;
    // KIND_LINK lands here, which is what GetKindAbove returns for a chain with nothing but links
    // above it. FindOutputNear then falls back to the free start of the link.
    default: return false;
    }
}

// Kinds a free start accepts above, by the kind at the link's end.
bool StartAccepts(int32_t endKind, int32_t kind) {
    switch (endKind) {
    case Lyrsf_CElt::KIND_STEP: return In(kind, {3, 6, 8});
    case Lyrsf_CElt::KIND_TRANSITION: return In(kind, {2, 5, 7});
    case Lyrsf_CElt::KIND_OR_DIV: return kind == 2;
    case Lyrsf_CElt::KIND_AND_DIV: return kind == 3;
    case Lyrsf_CElt::KIND_OR_CONV: return kind == 3;
    case Lyrsf_CElt::KIND_AND_CONV: return kind == 2;
    // KIND_LINK from a chain with a free lower end lands here too, and FindInputNear goes on to
    // try the link's free points.
    default: return false;
    }
}

// Tests a square, not a distance: an offset of (4, 4) still counts as near, (5, 0) does not.
bool Near4(Lyrsf_Point a, Lyrsf_Point b) { return std::abs(a.x - b.x) <= 4 && std::abs(a.y - b.y) <= 4; }

// Halves the difference from the smaller coordinate, so the direction of the segment does not
// change the rounding: 10 and 15 give 12 either way.
Lyrsf_Point Mid(Lyrsf_Point a, Lyrsf_Point b) {
    return {std::min(a.x, b.x) + std::abs(a.x - b.x) / 2, std::min(a.y, b.y) + std::abs(a.y - b.y) / 2};
}

}  // namespace

// Both elements must be non-null, unlike in Connect. Each join needs its two halves, the neighbour
// stored here and this link stored in the neighbour, because GetConnectionPoint and the route code
// look it up from both sides.
Lyrsf_CLnk::Lyrsf_CLnk(Lyrsf_CElt* start, Lyrsf_Point sp, Lyrsf_CElt* end, Lyrsf_Point ep) {
    AddPrevious(start);
    AddNext(end);
    start->AddNextAt(this, sp.x, sp.y);
    end->AddPreviousAt(this, ep.x, ep.y);
    // The end point is stored twice, which makes a three-point route with its corner on the end.
    // RecomputeRoute hands a route this short to RouteDefault, which places the corner.
    m_points = {sp, ep, ep};
}

// Returns 1 on every path, so the result does not tell whether a target was chosen.
int Lyrsf_CLnk::ChooseJumpTarget(Lyrsf_CCtx& context) {
    if (!IsJump()) return 1;
    Lyrsf_ICtxHost& host = context.Host();
    Lyrsf_Point at;
    context.DeviceToLogical(at);
    std::vector<std::string> names;
    // steps and names grow in step, so one index finds the element behind a name. If two steps
    // share a name, the first in the list is joined.
    Lyrsf_CEltList steps;
    if (context.GetElementList()) {
        for (Lyrsf_CElt* e : *context.GetElementList()) {
            if (e->GetKind() != KIND_STEP) continue;
            steps.push_back(e);
            names.push_back(e->GetName());
        }
    }
    // An empty answer skips the loop and leaves the present target joined; the focus still goes
    // back to the view.
    const std::string chosen = host.ChooseJumpTarget(names);
    for (size_t i = 0; !chosen.empty() && i < steps.size(); ++i) {
        if (names[i] != chosen) continue;
        // The old target is released on both sides before the new join, otherwise the jump would
        // keep it as its first next element.
        if (Lyrsf_CElt* old = FirstNext()) {
            RemoveNext(old);
            old->RemovePrevious(this);
        }
        steps[i]->ConnectFrom(at, context, this);
        RecomputeRoute(context);
        host.SetDocumentModified();
        Draw(context);
        break;
    }
    host.SetFocusToView();
    return 1;
}

// For a jump the answer depends only on whether somebody asks: 1 without an asker, 0 with one.
// Other links are degenerate when their ends lie less than 3 units apart, compared as squares:
// offsets (2, 2) give 8 and count, (3, 0) gives 9 and does not. The 64-bit differences keep the
// squares from overflowing.
int Lyrsf_CLnk::IsDegenerateLink(const Lyrsf_CElt* asker) const {
    if (IsJump()) return asker ? 0 : 1;
    if (m_points.size() < 2) return 0;
    const int64_t dx = int64_t(m_points.front().x) - m_points.back().x;
    const int64_t dy = int64_t(m_points.front().y) - m_points.back().y;
    return dx * dx + dy * dy < 9 ? 1 : 0;
}

// Passes the question through to the element at the opposite end, with this link as the new
// origin. It returns null when that end is free or when the asker is not the first neighbour on
// either side.
Lyrsf_CElt* Lyrsf_CLnk::GetSideNeighbour(int32_t key, Lyrsf_CElt* from) {
    if (from && from == FirstNext() && FirstPrevious()) return FirstPrevious()->GetSideNeighbour(key, this);
    if (from && from == FirstPrevious() && FirstNext()) return FirstNext()->GetSideNeighbour(key, this);
    return nullptr;
}

std::vector<Lyrsf_Rect> Lyrsf_CLnk::SegmentRects() const {
    std::vector<Lyrsf_Rect> rects;
    for (size_t i = 1; i < m_points.size(); ++i) {
        Lyrsf_Rect r = Lyrsf_Rect::Normal(m_points[i - 1].x, m_points[i - 1].y, m_points[i].x,
                                          m_points[i].y);
        // A horizontal or vertical segment has no height or width of its own, so each side is
        // widened to at least 1. A segment from (10, 20) to (10, 50) becomes 10..11 by 20..50.
        r.right = std::max(r.right, r.left + 1);
        r.bottom = std::max(r.bottom, r.top + 1);
        rects.push_back(r);
    }
    return rects;
}

int Lyrsf_CLnk::HitTest(const Lyrsf_Rect& rect) {
    if (m_points.size() < 2) return 0;
    // An empty rectangle stands for a single point, its top left corner, and is tested with
    // Contains in place of Intersects.
    const bool point = rect.IsEmpty();
    const Lyrsf_Point p{rect.left, rect.top};
    if (IsJump()) {
        const Lyrsf_Point last = m_points.back();
        // The arrow and name of a jump react as well, in a box 42 wide and 6 high at the last
        // point.
        const Lyrsf_Rect label{last.x - 3, last.y, last.x + 39, last.y + 6};
        if (point ? label.Contains(p) : label.Intersects(rect)) return 1;
    }
    for (const Lyrsf_Rect& r : SegmentRects())
        if (point ? r.Contains(p) : r.Intersects(rect)) return 1;
    return 0;
}

int32_t Lyrsf_CLnk::HitCode(int32_t x, int32_t y) {
    // Widens the click to a 4 by 4 square cut off at zero, so thin lines are easier to hit. At x =
    // 1 it spans 0 to 3.
    const Lyrsf_Rect press{std::max(0, x - 2), std::max(0, y - 2), std::max(0, x + 2), std::max(0, y + 2)};
    if (!HitTest(press)) return HIT_OUTSIDE;
    if (m_points.size() < 2) return HIT_INSIDE;
    for (size_t i = 1; i < m_points.size(); ++i) {
        // A press near a segment's middle is told apart by direction: equal x gives HIT_HANDLE,
        // otherwise HIT_SEGMENT. The first matching segment decides.
        if (!Near4(Mid(m_points[i - 1], m_points[i]), {x, y})) continue;
        return m_points[i - 1].x == m_points[i].x ? HIT_HANDLE : HIT_SEGMENT;
    }
    return HIT_INSIDE;
}

int32_t Lyrsf_CLnk::GetKindBelow() const {
    // A chain of links answers the kind at its far end (walked, not recursed).
    const Lyrsf_CElt* e = this;
    while (e->GetKind() == KIND_LINK) {
        if (e->HasNoNext()) return KIND_LINK;
        e = e->FirstNext();
        // Coming back to this link means the chain is a ring; without the test the walk would not
        // end.
        if (e == this) return KIND_LINK;
    }
    return e->GetKindBelow();
}

int32_t Lyrsf_CLnk::GetKindAbove() const {
    const Lyrsf_CElt* e = this;
    while (e->GetKind() == KIND_LINK) {
        if (e->HasNoPrevious()) return KIND_LINK;
        e = e->FirstPrevious();
        if (e == this) return KIND_LINK;
    }
    return e->GetKindAbove();
}

// An element found among the previous ones gets the first point even if it is also a next one. On
// 0 the point is left as it was.
int Lyrsf_CLnk::GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const {
    if (m_points.empty()) return 0;
    if (HasPrevious(neighbour)) {
        point = m_points.front();
        return 1;
    }
    if (HasNext(neighbour)) {
        point = m_points.back();
        return 1;
    }
    return 0;
}

// Offers a point of this link as an output for something of kindBelow. out may be written even
// when the result is 0, so callers use it only after a nonzero result.
int Lyrsf_CLnk::FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                               Lyrsf_CCtx& context) {
    if (m_points.size() < 2) return 0;
    const bool startFree = HasNoPrevious();
    if (HasNoNext()) {
        const int32_t above = GetKindAbove();
        if (EndAccepts(above, kindBelow)) {
            out = m_points.back();
            if (context.IsNear(out, point)) return 1;
            if (above == KIND_STEP) return 0;
        }
        // With an attached start there is no second point to offer. A free start is offered
        // without a check of kindBelow.
        if (!startFree) return 0;
        out = m_points.front();
        return context.IsNear(out, point);
    }
    // The end is taken, but the chain below it consists of links with a free far end, so its
    // direction is still open and the start may serve as an output.
    if (GetKindBelow() == KIND_LINK && startFree) {
        out = m_points.front();
        return context.IsNear(out, point);
    }
    return 0;
}

// Mirror of FindOutputNear for a connection from above; out is likewise meaningful only after a
// nonzero result.
int Lyrsf_CLnk::FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                              Lyrsf_CCtx& context) {
    if (m_points.size() < 2) return 0;
    const bool endFree = HasNoNext();
    if (HasNoPrevious()) {
        // A free jump offers just its start, since its last point carries the arrow.
        if (IsJump()) {
            if (!In(kindAbove, {3, 4, 6, 8})) return 0;
            out = m_points.front();
            return context.IsNear(out, point);
        }
        const int32_t below = GetKindBelow();
        if (StartAccepts(below, kindAbove)) {
            out = m_points.front();
            if (context.IsNear(out, point)) return 1;
            if (below == KIND_STEP) return 0;
        }
        if (!endFree) return 0;
        // Both ends are free here, so either may become the input. The last point is tried first
        // and wins if both are near.
        out = m_points.back();
        if (context.IsNear(out, point)) return 1;
        out = m_points.front();
        return context.IsNear(out, point);
    }
    if (GetKindAbove() == KIND_LINK && endFree) {
        out = m_points.back();
        return context.IsNear(out, point);
    }
    return 0;
}

int Lyrsf_CLnk::ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    if (!HasNoPrevious() || m_points.size() < 2) return 0;
    // A link with a free end asks as KIND_LINK; otherwise the kind at the far end of the chain
    // below decides which outputs fit.
    const int32_t kind = HasNoNext() ? KIND_LINK : GetKindBelow();
    for (Lyrsf_CElt* e : elements) {
        Lyrsf_Point out;
        if (e == this || !e->FindOutputNear(m_points.front(), out, kind, context)) continue;
        // The partner's exact point is passed to both sides, not the link's own, which may be a
        // little off. The search stops at the first partner, so list order decides between near
        // ones.
        e->AddNextAt(this, out.x, out.y);
        AddPreviousAt(e, out.x, out.y);
        return 1;
    }
    return 0;
}

int Lyrsf_CLnk::ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    // Jumps are kept out because they get their target through ChooseJumpTarget.
    if (IsJump() || !HasNoNext() || m_points.size() < 2) return 0;
    const int32_t kind = HasNoPrevious() ? KIND_LINK : GetKindAbove();
    for (Lyrsf_CElt* e : elements) {
        Lyrsf_Point out;
        if (e == this || !e->FindInputNear(m_points.back(), out, kind, context)) continue;
        e->AddPreviousAt(this, out.x, out.y);
        AddNextAt(e, out.x, out.y);
        return 1;
    }
    return 0;
}

// Moves one end to p and slides the neighbouring corner along, so the first segment keeps its
// direction. Needs at least three points, as it reads m_points[2]; RecomputeRoute calls it with
// more than three.
bool Lyrsf_CLnk::AdjustEnd(Lyrsf_Point p, bool atStart) {
    // Work on the start; the end is the same on the reversed points.
    if (!atStart) std::reverse(m_points.begin(), m_points.end());
    Lyrsf_Point& f = m_points[0];
    if (!(f == p)) {
        Lyrsf_Point& s = m_points[1];
        if (s.x == f.x) s.x = p.x;
        else if (s.y == f.y) s.y = p.y;
        const Lyrsf_Point t = m_points[2];
        const bool vertical = p.x == s.x && s.x == t.x;
        const bool horizontal = p.y == s.y && s.y == t.y;
        if (vertical || horizontal) {
            // Decided before the erase, which shifts the indexes. Moving the start of (0,0) (0,10)
            // (20,10) (20,30) to (20,0) slides the corner to (20,10); all points now share x = 20,
            // both corners go, and (20,0) (20,30) is left.
            const bool dropT = m_points.size() > 3 &&
                               (vertical ? m_points[3].x == t.x : m_points[3].y == t.y);
            m_points.erase(m_points.begin() + 1);
            if (dropT && m_points.size() > 2) m_points.erase(m_points.begin() + 1);
        }
        m_points[0] = p;
    }
    if (!atStart) std::reverse(m_points.begin(), m_points.end());
    return true;
}

void Lyrsf_CLnk::RecomputeRoute(Lyrsf_CCtx& context) {
    if (m_points.size() < 2) return;
    Lyrsf_CElt* prev = FirstPrevious();
    Lyrsf_CElt* next = FirstNext();
    if (IsJump()) {
        Lyrsf_Point p;
        // A jump follows only its previous element. Its last point, where the arrow sits, stays,
        // and a new corner at (p.x, last.y) joins the two.
        if (!prev || !prev->GetConnectionPoint(this, p) || m_points.front() == p) return;
        const Lyrsf_Point last = m_points.back();
        m_points = {p, {p.x, last.y}, last};
        return;
    }
    if (!prev && !next) return;
    if (m_points.size() <= 3) {
        RouteDefault(context);
    } else {
        Lyrsf_Point p;
        if (prev && prev->GetConnectionPoint(this, p)) AdjustEnd(p, true);
        // Adjusting the start may have dropped points, so the size is checked again before the
        // other end is touched.
        if (m_points.size() > 3 && next && next->GetConnectionPoint(this, p)) AdjustEnd(p, false);
    }
    // A corner that fell onto an end would leave a zero-length segment, as RouteDefault produces
    // when both ends share an x. Two points remain in any case.
    if (m_points.size() > 2 && m_points[0] == m_points[1]) m_points.erase(m_points.begin());
    const size_t n = m_points.size();
    if (n > 2 && m_points[n - 1] == m_points[n - 2]) m_points.pop_back();
}

void Lyrsf_CLnk::RouteDefault(Lyrsf_CCtx& context) {
    if (m_points.size() < 2) return;
    Lyrsf_CElt* prev = FirstPrevious();
    Lyrsf_CElt* next = FirstNext();
    Lyrsf_Point s = m_points.front();
    Lyrsf_Point r = m_points.back();
    // With a free end, or a neighbour that does not supply a point, the present end point stays in
    // use.
    if (prev) prev->GetConnectionPoint(this, s);
    if (next) next->GetConnectionPoint(this, r);
    if (prev && next && m_points.size() > 2 && m_points.front() == s && m_points.back() == r) {
        // A route already made of orthogonal segments between the two
        // connection points stays.
        bool orthogonal = true;
        for (size_t i = 1; i < m_points.size(); ++i)
            if (m_points[i].x != m_points[i - 1].x && m_points[i].y != m_points[i - 1].y)
                orthogonal = false;
        if (orthogonal) return;
    }
    // Going down, the route runs sideways first and then drops: (10,10) to (30,50) gets its corner
    // at (30,10).
    if (r.y >= s.y) {
        m_points = {s, {r.x, s.y}, r};
        return;
    }
    Lyrsf_Rect a{s.x, s.y, s.x, s.y};
    Lyrsf_Rect b{r.x, r.y, r.x, r.y};
    if (prev) prev->GetExtent(a, &context);
    if (next) next->GetExtent(b, &context);
    // Going up, the route runs along the left edge of whichever element reaches further left:
    // edges 20 and 12 give 12. With a single neighbour both arms of the min yield that neighbour's
    // edge.
    const int32_t m = std::min(prev ? a.left : b.left, next ? b.left : a.left);
    m_points = {s, {m, s.y}, {m, r.y}, r};
}

void Lyrsf_CLnk::DragHandle(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) {
    const Lyrsf_Rect press{std::max(0, x - 2), std::max(0, y - 2), std::max(0, x + 2), std::max(0, y + 2)};
    if (!HitTest(press)) return;
    toX = std::max(0, toX);
    toY = std::max(0, toY);
    for (size_t i = 1; i < m_points.size(); ++i) {
        if (m_points[i - 1] == m_points[i] || !Near4(Mid(m_points[i - 1], m_points[i]), {x, y}))
            continue;
        size_t a = i - 1;
        size_t b = i;
        // An end must stay on its element, so it is doubled and the copy moves. Dragging (10,10)
        // (10,50) to x = 30 gives (10,10) (30,10) (30,50) (10,50).
        if (a == 0) {
            m_points.insert(m_points.begin(), m_points.front());
            ++a;
            ++b;
        }
        if (b == m_points.size() - 1) m_points.push_back(m_points.back());
        const bool vertical = m_points[a].x == m_points[b].x;
        if (vertical) m_points[a].x = m_points[b].x = toX;
        else m_points[a].y = m_points[b].y = toY;
        // No two consecutive segments on one line.
        for (size_t k = 1; k + 1 < m_points.size();) {
            const Lyrsf_Point& p = m_points[k - 1];
            const Lyrsf_Point& q = m_points[k];
            const Lyrsf_Point& r = m_points[k + 1];
            if ((p.x == q.x && q.x == r.x) || (p.y == q.y && q.y == r.y)) {
                if (k == 1 || k + 2 == m_points.size()) {
                    ++k;  // the ends stay where their elements are
                    continue;
                }
                // k is not advanced, because the next point has moved into this place and needs
                // the same test.
                m_points.erase(m_points.begin() + long(k));
            } else {
                ++k;
            }
        }
        // Ties the ends to the neighbours again and removes zero-length end segments left by the
        // doubling.
        RecomputeRoute(context);
        return;
    }
}

void Lyrsf_CLnk::DrawDragFeedback(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) {
    const int xorMode = context.IsXorMode();
    // In XOR mode, drawing the same line twice cancels it, so the preview can be removed again
    // without a repaint. The caller's mode is put back at the end.
    context.SetXorMode(1);
    for (size_t i = 1; i < m_points.size(); ++i) {
        const Lyrsf_Point a = m_points[i - 1];
        const Lyrsf_Point b = m_points[i];
        if (!Near4(Mid(a, b), {x, y})) continue;
        // A vertical segment takes just toX and a horizontal one just toY, matching the sideways
        // move in DragHandle.
        if (a.x == b.x) context.DrawLine(toX, a.y, toX, b.y, 0);
        else context.DrawLine(a.x, toY, b.x, toY, 0);
    }
    context.SetXorMode(xorMode);
}

void Lyrsf_CLnk::MoveTo(Lyrsf_Point point) {
    // Applies to an unattached jump alone; its whole route collapses onto the point.
    if (!IsJump() || !HasNoPrevious()) return;
    for (Lyrsf_Point& p : m_points) p = point;
}

void Lyrsf_CLnk::SetPosition(int32_t x, int32_t y) {
    if (!IsJump()) return;
    Lyrsf_Point c;
    if (FirstPrevious() && FirstPrevious()->GetConnectionPoint(this, c)) {
        // An attached jump ignores x and y and hangs 6 below its connection point: (20,30) gives
        // (20,30) (20,36) (20,36).
        m_points = {c, {c.x, c.y + 6}, {c.x, c.y + 6}};
        return;
    }
    for (Lyrsf_Point& p : m_points) p = {x, y};
}

// Appends to the points already there, so it yields exactly three only on an empty link.
void Lyrsf_CLnk::SetThreePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    m_points.push_back({x1, y1});
    m_points.push_back({x2, y2});
    m_points.push_back({x3, y3});
}

void Lyrsf_CLnk::MoveLastPoint(int32_t x, int32_t y) {
    // The first point is never replaced: with one point the new one is appended, and from then on
    // each call moves that second point.
    if (m_points.size() >= 2) m_points.pop_back();
    m_points.push_back({x, y});
}

int Lyrsf_CLnk::GetEnds(Lyrsf_Point& first, Lyrsf_Point& last) const {
    if (m_points.size() < 2) return 0;
    first = m_points.front();
    last = m_points.back();
    return 1;
}

void Lyrsf_CLnk::Connect(Lyrsf_CElt* start, Lyrsf_Point sp, Lyrsf_CElt* end, Lyrsf_Point ep) {
    // Starts as a straight two-point line, which the next RecomputeRoute squares off. Either
    // element may be null and leaves that end free.
    m_points = {sp, ep};
    if (start) {
        AddPrevious(start);
        start->AddNextAt(this, sp.x, sp.y);
    }
    if (end) {
        AddNext(end);
        end->AddPreviousAt(this, ep.x, ep.y);
    }
}

int Lyrsf_CLnk::AttachStartAt(int32_t kind, Lyrsf_CCtx& context, const Lyrsf_CEltList* candidates) {
    if (!candidates) candidates = context.GetElementList();
    if (m_points.empty() || !candidates) return 0;
    const Lyrsf_Point first = m_points.front();
    for (Lyrsf_CElt* e : *candidates) {
        Lyrsf_Point out;
        if (e == this || e->GetKind() != kind || !e->FindOutputNear(first, out, KIND_LINK, context))
            continue;
        AddPrevious(e);
        // The join is recorded at the link's own first point; the partner's point in out served
        // only for the nearness test.
        e->AddNextAt(this, first.x, first.y);
        return 1;
    }
    return 0;
}

int Lyrsf_CLnk::AttachEndAt(int32_t kind, Lyrsf_CCtx& context, const Lyrsf_CEltList* candidates) {
    if (!candidates) candidates = context.GetElementList();
    if (m_points.empty() || !candidates) return 0;
    const Lyrsf_Point last = m_points.back();
    for (Lyrsf_CElt* e : *candidates) {
        Lyrsf_Point out;
        if (e == this || e->GetKind() != kind || !e->FindInputNear(last, out, KIND_LINK, context))
            continue;
        AddNext(e);
        // As in AttachStartAt, the link's own point is passed on, not the partner's.
        e->AddPreviousAt(this, last.x, last.y);
        return 1;
    }
    return 0;
}

// The selection is searched before the chart, so a selected element wins over others near the same
// point. element is left unchanged when nothing is found.
int Lyrsf_CLnk::FindEndTarget(Lyrsf_CElt*& element, Lyrsf_Point point, Lyrsf_CCtx& context) {
    const auto search = [&](const Lyrsf_CEltList& list) {
        for (Lyrsf_CElt* e : list) {
            Lyrsf_Point out;
            if (e == this) continue;
            if (e->FindInputNear(point, out, KIND_LINK, context) ||
                e->FindOutputNear(point, out, KIND_LINK, context)) {
                element = e;
                return true;
            }
        }
        return false;
    };
    if (search(context.GetSelection())) return 1;
    return context.GetElementList() && search(*context.GetElementList()) ? 1 : 0;
}

void Lyrsf_CLnk::WriteInfo(const Lyrsf_CEltList&, CLyrsfCOstream& stream, Lyrsf_CStringList&,
                           Lyrsf_CStringList&) {
    stream.Write(IsJump() ? "#info= JUMP\r\n" : "#info= LINK\r\n");
    for (const Lyrsf_Point& p : m_points) stream.Write(lyrsf::Coord("COORD= %d %d\r\n", p.x, p.y));
    // A jump writes one more coordinate, the point where it joins its target, after its own
    // points.
    Lyrsf_Point c;
    if (IsJump() && !m_points.empty() && FirstNext() && FirstNext()->GetConnectionPoint(this, c))
        stream.Write(lyrsf::Coord("COORD= %d %d\r\n", c.x, c.y));
    // A free end writes no line. Names follow the kind for steps and transitions alone, giving the
    // keyword, the kind number and then the name.
    const auto end = [&](const char* keyword, Lyrsf_CElt* e) {
        if (!e) return;
        const int32_t kind = e->GetKind();
        stream.Write(std::string(keyword) + " " + std::to_string(kind));
        if (kind == KIND_STEP || kind == KIND_TRANSITION) stream.Write(" " + e->GetName());
        stream.Write("\r\n");
    };
    end("FROM=", FirstPrevious());
    end("TO=", FirstNext());
    stream.Write("#end_info\r\n");
}

// Unlike HitTest, this looks at the line only and leaves out the label box of a jump.
int Lyrsf_CLnk::IntersectsRect(const Lyrsf_Rect& rect) {
    if (m_points.size() < 2) {
        // No segment to test.
        return 0;
    }
    for (const Lyrsf_Rect& r : SegmentRects())
        if (r.Intersects(rect)) return 1;
    return 0;
}

Lyrsf_Point Lyrsf_CLnk::GetPosition() const {
    if (m_points.empty()) return {0, 0};
    if (IsJump()) return m_points.front();
    // Takes the smallest x and y separately, so the result need not lie on the route: (10,50)
    // (30,50) (30,20) gives (10,20).
    Lyrsf_Point p = m_points.front();
    for (const Lyrsf_Point& q : m_points) {
        p.x = std::min(p.x, q.x);
        p.y = std::min(p.y, q.y);
    }
    return p;
}

int Lyrsf_CLnk::GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx*) {
    if (!IsJump() || m_points.empty()) return 0;
    const Lyrsf_Point f = m_points.front();
    rect = {f.x - 3, f.y, f.x + 3, f.y + 6};
    return 1;
}

void Lyrsf_CLnk::GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx*) const {
    rect = {};
    if (m_points.empty()) return;
    // Starts from the first point and not from the empty rectangle, so the origin does not enter
    // the extent.
    rect = {m_points.front().x, m_points.front().y, m_points.front().x, m_points.front().y};
    for (const Lyrsf_Point& p : m_points) rect = rect.Union({p.x, p.y, p.x, p.y});
}

void Lyrsf_CLnk::Offset(int32_t dx, int32_t dy) {
    for (Lyrsf_Point& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
}

// Neighbours are not copied, so the copy has the same route and type but must be joined anew.
std::unique_ptr<Lyrsf_CElt> Lyrsf_CLnk::Clone() const {
    auto copy = std::make_unique<Lyrsf_CLnk>();
    copy->m_nType = m_nType;
    copy->m_points = m_points;
    return copy;
}

void Lyrsf_CLnk::Draw(Lyrsf_CCtx& context) {
    if (m_points.size() < 2) return;
    const int selected = context.IsSelected(this);
    for (size_t i = 1; i < m_points.size(); ++i)
        context.DrawSegment(m_points[i - 1].x, m_points[i - 1].y, m_points[i].x, m_points[i].y, selected);
    // Handles appear only when this link is the whole selection, and zero-length segments get
    // none, in line with DragHandle, which skips them.
    if (selected && context.GetSelection().size() == 1) {
        for (size_t i = 1; i < m_points.size(); ++i) {
            if (m_points[i - 1] == m_points[i]) continue;
            const Lyrsf_Point m = Mid(m_points[i - 1], m_points[i]);
            context.DrawHandle(m.x, m.y);
        }
    }
    if (IsJump()) {
        std::string label;
        CLyrsfStringOstream s(&label);
        // Without an element list there are no names to look up, and the arrow is drawn with an
        // empty label.
        if (context.GetElementList()) WriteSuccessorNames(*context.GetElementList(), s);
        const Lyrsf_Point last = m_points.back();
        context.DrawSegment(last.x, last.y, last.x, last.y + 3, selected);
        context.DrawJumpArrow(last.x, last.y + 3, selected, lyrsf::TrimRight(label));
    }
}
