// Shape points of the display controls: text, normalising and mapping.
#include "hmi/controls/common/XalShapePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace xal {

// Taking a half off before rounding up sends exact halves down on both sides of zero: 2.5 gives 2,
// 2.6 gives 3 and -2.5 gives -3.
int Nearest(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

void XalShapePoints::SetPointsText(const std::string& text) {
    m_points.clear();
    size_t start = 0;
    // The bound includes size() because substr still accepts that position: after a closing ';'
    // the part is empty and the break ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (part.empty()) break;
        const size_t comma = part.find(',');
        Point p;
        p.x = std::atoi(part.substr(0, comma).c_str());
        p.y = comma == std::string::npos ? 0 : std::atoi(part.c_str() + comma + 1);
        m_points.push_back(p);
        start = end + 1;
    }
}

std::string XalShapePoints::GetPointsText(int dx, int dy) const {
    std::string text;
    for (const Point& p : m_points) {
        if (!text.empty()) text += ';';
        text += std::to_string(p.x + dx) + "," + std::to_string(p.y + dy);
    }
    return text;
}

// The reference keeps its place while the points become relative to it: 10,20;30,60 leaves the
// reference (10, 20, 30, 60) and the points 0,0;20,40. Without points the reference stays as it
// was.
Rect XalShapePoints::NormalisePoints() {
    if (m_points.empty()) return {};
    Rect b{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const Point& p : m_points) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    m_reference = b;
    for (Point& p : m_points) {
        p.x -= b.left;
        p.y -= b.top;
    }
    return b;
}

Rect XalShapePoints::SetPoints(const std::string& text) {
    SetPointsText(text);
    return Complete();
}

Rect XalShapePoints::Complete() {
    m_position = NormalisePoints();
    // With equal sizes Scale returns points unchanged, until MapInto records another rectangle.
    m_current = m_reference;
    m_created = true;
    return m_position;
}

Point XalShapePoints::Scale(Point p, bool first) const {
    const int w0 = m_reference.Width(), h0 = m_reference.Height();
    const int w = m_current.Width(), h = m_current.Height();
    if (w == w0 && h == h0) return p;
    if (w0 != 0 && h0 != 0) return {p.x * w / w0, p.y * h / h0};
    // A shape flat in one direction has no extent to divide by there, so that coordinate follows
    // the diagonal: a reference of 100 x 0 shown in 200 x 50 takes x 100 to (200, 50).
    if (w0 != 0) {
        const int x = p.x * w / w0;
        return {x, w == 0 ? 0 : x * h / w};
    }
    if (h0 != 0) {
        const int y = p.y * h / h0;
        return {h == 0 ? 0 : y * w / h, y};
    }
    return first ? Point{0, 0} : Point{w, h};
}

// Relies on m_current as the last MapInto, Complete or RebuildExtent left it. The margin is taken
// off before scaling and put back after, so it is never stretched.
Point XalShapePoints::ToDisplay(Point p) const {
    if (m_reference == m_current) return p;
    const int m = m_margin;
    p = {p.x - m, p.y - m};
    if (m_created && (m_current.Width() != m_reference.Width() || m_current.Height() != m_reference.Height())) {
        if (m_reference.Width() == 0 && m_reference.Height() == 0) p = {m_current.Width(), m_current.Height()};
        else p = Scale(p, false);
    }
    return {p.x + m, p.y + m};
}

// Divides by the current size where Scale divides by the reference. Both truncate, so a round trip
// can lose a pixel: with reference 100 and current 30, position 7 is stored as 23 and shown at 6.
Point XalShapePoints::ScaleBack(Point p) const {
    const int w0 = m_reference.Width(), h0 = m_reference.Height();
    const int w = m_current.Width(), h = m_current.Height();
    if (w != 0 && h != 0) return {p.x * w0 / w, p.y * h0 / h};
    if (w != 0) {
        const int x = p.x * w0 / w;
        return {x, w0 == 0 ? 0 : x * h0 / w0};
    }
    if (h != 0) {
        const int y = p.y * h0 / h;
        return {h0 == 0 ? 0 : y * w0 / h0, y};
    }
    return {w0, h0};
}

Point XalShapePoints::FromDisplay(Point p) const {
    const int m = m_margin;
    p = {p.x - m, p.y - m};
    if (m_created && (m_current.Width() != m_reference.Width() || m_current.Height() != m_reference.Height()))
        p = ScaleBack(p);
    return {p.x + m, p.y + m};
}

// Fewer than two points leave everything as it is. Otherwise the extent is measured first, since
// ToDisplay needs the old rectangles. m_position is only read here; the caller stores the result.
Rect XalShapePoints::RebuildExtent() {
    if (m_points.size() == 1) return m_position;
    if (m_points.empty()) return m_position;
    Rect b;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const Point d = ToDisplay(m_points[i]);
        if (i == 0) b = {d.x, d.y, d.x, d.y};
        b = {std::min(b.left, d.x), std::min(b.top, d.y), std::max(b.right, d.x), std::max(b.bottom, d.y)};
    }
    const int m = m_margin;
    for (Point& p : m_points) p = {p.x + m - b.left, p.y + m - b.top};
    b = {b.left + m_position.left, b.top + m_position.top, b.right + m_position.left, b.bottom + m_position.top};
    if (!(b == m_current)) {
        // The reference grows in proportion to the displayed extent: reference 50, current 100 and
        // a new extent of 120 give 121 / 101 * 50, cut to 59, plus 1 = 60. Adding 1 to the current
        // size keeps a flat one from dividing by zero.
        const double w = (b.right - b.left + 1.0) / (m_current.Width() + 1) * m_reference.Width();
        const double h = (b.bottom - b.top + 1.0) / (m_current.Height() + 1) * m_reference.Height();
        m_reference = {b.left, b.top, b.left + 1 + static_cast<int>(w), b.top + 1 + static_cast<int>(h)};
    } else {
        m_reference = b;
    }
    m_current = b;
    return {b.left - m, b.top - m, b.right + m, b.bottom + m};
}

std::vector<Point> XalShapePoints::MapInto(const Rect& d) {
    Point origin;
    if (m_created) {
        const double half = m_scaleWidth / 2.0;
        // The rectangle shrinks by half the scaling width on each side: width 5 in 0 to 100 gives
        // 2 to 97. If it is narrower than the line the edges cross, and the swaps keep the size
        // from going negative.
        Rect c{Nearest(d.left + half), Nearest(d.top + half), Nearest(d.right - half), Nearest(d.bottom - half)};
        if (c.left > c.right) std::swap(c.left, c.right);
        if (c.top > c.bottom) std::swap(c.top, c.bottom);
        m_current = c;
        origin = {d.left, d.top};
    } else {
        // While drawing, the points are still host coordinates, so they are only shifted, not
        // scaled.
        origin = {d.left - m_position.left, d.top - m_position.top};
    }
    std::vector<Point> mapped;
    mapped.reserve(m_points.size());
    for (size_t i = 0; i < m_points.size(); ++i) {
        Point p{m_points[i].x - m_margin, m_points[i].y - m_margin};
        if (m_created) p = Scale(p, i == 0);
        mapped.push_back({p.x + origin.x + m_margin, p.y + origin.y + m_margin});
    }
    return mapped;
}

}  // namespace xal
