#include "hmi/controls/common/XalShapeEditing.h"

#include <algorithm>
#include <cstdlib>

#include "hmi/controls/common/XalHitTest.h"

namespace xal {

Point XalShapeEditing::HandlePoint(const Rect& r, int h) {
    const int mx = r.left + (r.right - r.left) / 2, my = r.top + (r.bottom - r.top) / 2;
    switch (h) {
        case 1: return {r.left, r.top};
        case 2: return {mx, r.top};
        case 3: return {r.right - 1, r.top};
        case 4: return {r.right - 1, my};
        case 5: return {r.right - 1, r.bottom - 1};
        case 6: return {mx, r.bottom - 1};
        case 7: return {r.left, r.bottom - 1};
        default: return {r.left, my};
    }
}

int XalShapeEditing::HandleAt(const Rect& r, Point p) {
    for (int h = 1; h <= 8; ++h)
        if (BoxHit(HandlePoint(r, h), p)) return h;
    return 0;
}

// While Shift is held the position keeps to the horizontal or the vertical
// through the last point.
Point XalShapeEditing::CreationShift(Point p) const {
    const Point last = m_shape.Points().back();
    if (std::abs(p.x - last.x) > std::abs(p.y - last.y))
        p.y = last.y;
    else
        p.x = last.x;
    return p;
}

// A corner handle dragged with Shift moves along the diagonal of the press
// rectangle through it, so that the rectangle keeps its proportions.
Point XalShapeEditing::ResizeShift(Point p) const {
    const int rw = m_press.Width(), rh = m_press.Height();
    if ((m_handle != 1 && m_handle != 3 && m_handle != 5 && m_handle != 7) || rw == 0 || rh == 0) return p;
    const bool right = m_handle == 3 || m_handle == 5, bottom = m_handle == 5 || m_handle == 7;
    const int cx = right ? m_press.right : m_press.left, cy = bottom ? m_press.bottom : m_press.top;
    const int dx = p.x - cx, dy = p.y - cy;
    // Outward in x is outward in y: the sign that keeps the corner on its
    // diagonal.
    const int sx = right ? 1 : -1, sy = bottom ? 1 : -1;
    if (std::abs(dx) > std::abs(dy)) {
        const int out = (dx * sx) >= 0 ? 1 : -1;
        p.y = cy + out * sy * static_cast<int>(static_cast<long long>(rh) * std::abs(dx) / rw);
    } else {
        const int out = (dy * sy) >= 0 ? 1 : -1;
        p.x = cx + out * sx * static_cast<int>(static_cast<long long>(rw) * std::abs(dy) / rh);
    }
    return p;
}

void XalShapeEditing::Grow(Point p, bool first) {
    Rect r = m_shape.Position();
    if (first) {
        r = {p.x, p.y, p.x, p.y};
    } else {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    m_shape.SetPosition(r);
    m_offset = {p.x - r.left, p.y - r.top};
    m_report(r);
}

bool XalShapeEditing::LeftDown(Point p, bool shift) {
    if (m_shape.Created()) {
        m_press = m_shape.Position();
        // A press off the handles lets go of the handle of the last drag:
        // a drag that starts on the shape's body moves it (the host's part)
        // and must not resize it as well.
        m_handle = HandleAt(m_press, p);
        return m_handle != 0;
    }
    const bool first = m_shape.Points().empty();
    if (!first) {
        if (shift) p = CreationShift(p);
        if (p == m_shape.Points().back()) return false;
    }
    m_shape.AddPoint(p);
    Grow(p, first);
    return false;
}

bool XalShapeEditing::MouseMove(Point p, bool shift, bool leftHeld) {
    if (!m_shape.Created()) {
        if (m_shape.Points().empty()) return false;
        if (shift) p = CreationShift(p);
        Grow(p, false);
        return true;
    }
    if (leftHeld && m_handle != 0) {
        if (shift) p = ResizeShift(p);
        MoveEdges(p);
        Rect r = m_shape.Position();
        if (r.Width() < 1 || r.Height() < 1) {
            ++r.right;
            ++r.bottom;
            m_shape.SetPosition(r);
        }
        m_report(r);
    }
    return true;
}

// Moves the low or the high edge of [low, high] to `v`; true when it went
// past the other edge, which then becomes the low or high one.
static bool MoveEdge(int& low, int& high, int v, bool lowEdge) {
    const int oldLow = low, oldHigh = high;
    if (lowEdge ? v > oldHigh : v < oldLow) {
        low = lowEdge ? oldHigh : v;
        high = lowEdge ? v : oldLow;
        return true;
    }
    (lowEdge ? low : high) = v;
    return false;
}

// Dragging a handle across the opposite edge flips the rectangle and hands
// the drag to the mirrored handle.
void XalShapeEditing::MoveEdges(Point p) {
    Rect r = m_shape.Position();
    int h = m_handle;
    const bool left = h == 1 || h == 7 || h == 8, right = h == 3 || h == 4 || h == 5;
    const bool top = h == 1 || h == 2 || h == 3, bottom = h == 5 || h == 6 || h == 7;
    if ((left || right) && MoveEdge(r.left, r.right, p.x, left)) {
        static constexpr int kAcross[9] = {0, 3, 0, 1, 8, 7, 0, 5, 4};
        h = kAcross[h];
    }
    if ((top || bottom) && MoveEdge(r.top, r.bottom, p.y, top)) {
        // The handle as it is after the horizontal move.
        static constexpr int kDown[9] = {0, 7, 6, 5, 4, 3, 2, 1, 8};
        h = kDown[h];
    }
    m_handle = h;
    m_shape.SetPosition(r);
}

bool XalShapeEditing::LeftDoubleClick() {
    if (m_shape.Created() || m_shape.Points().size() < 3) return false;
    m_report(m_shape.Complete());
    return true;
}

bool XalShapeEditing::RightDown() {
    if (m_shape.Created()) return true;
    if (m_shape.Points().empty()) return false;
    m_shape.RemoveLastPoint();
    if (!m_shape.Points().empty()) {
        m_report(m_shape.Position());
        return false;
    }
    m_shape.SetPosition({});
    m_report({});
    return true;
}

bool XalShapeEditing::VertexLeftDown(Point p, bool ctrl, int lineWidth) {
    m_selected.reset();
    const std::vector<Point>& points = m_shape.Points();
    for (size_t i = 0; i < points.size(); ++i) {
        const Point here = m_shape.ToDisplay(points[i]);
        if (BoxHit(here, p)) {
            m_selected = i;
            return true;
        }
        // With Ctrl: the segment from the previous vertex (the last one for
        // the first) gets a new vertex before this one.
        const Point previous = m_shape.ToDisplay(points[i == 0 ? points.size() - 1 : i - 1]);
        if (ctrl && HitSegment(p, previous, here, lineWidth, 5)) {
            m_shape.InsertPoint(i, m_shape.FromDisplay(p));
            m_selected = i;
            return false;
        }
    }
    return false;
}

bool XalShapeEditing::VertexMove(Point p, bool leftHeld) {
    if (!leftHeld || !m_selected || *m_selected >= m_shape.Points().size()) return false;
    m_shape.SetPoint(*m_selected, m_shape.FromDisplay(p));
    const Rect r = m_shape.RebuildExtent();
    m_shape.SetPosition(r);
    m_report(r);
    return true;
}

bool XalShapeEditing::VertexLeftUp() {
    m_report(m_shape.Position());
    return true;
}

bool XalShapeEditing::VertexRightDown(Point p, bool ctrl, bool alt) {
    if (!ctrl || !alt || m_shape.Points().size() < 4) return true;
    const std::vector<Point>& points = m_shape.Points();
    for (size_t i = 0; i < points.size(); ++i) {
        if (!BoxHit(m_shape.ToDisplay(points[i]), p)) continue;
        m_shape.RemovePoint(i);
        m_selected.reset();
        const Rect r = m_shape.RebuildExtent();
        m_shape.SetPosition(r);
        m_report(r);
        break;
    }
    return true;
}

}  // namespace xal
