// Shape points of the display controls: text, normalising and mapping.
#include "hmi/controls/common/XalShapePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace xal {

int Nearest(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

void XalShapePoints::SetPointsText(const std::string& text) {
    m_points.clear();
    size_t start = 0;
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
    m_current = m_reference;
    m_created = true;
    return m_position;
}

Point XalShapePoints::Scale(Point p, bool first) const {
    const int w0 = m_reference.Width(), h0 = m_reference.Height();
    const int w = m_current.Width(), h = m_current.Height();
    if (w == w0 && h == h0) return p;
    if (w0 != 0 && h0 != 0) return {p.x * w / w0, p.y * h / h0};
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

std::vector<Point> XalShapePoints::MapInto(const Rect& d) {
    Point origin;
    if (m_created) {
        const double half = m_scaleWidth / 2.0;
        Rect c{Nearest(d.left + half), Nearest(d.top + half), Nearest(d.right - half), Nearest(d.bottom - half)};
        if (c.left > c.right) std::swap(c.left, c.right);
        if (c.top > c.bottom) std::swap(c.top, c.bottom);
        m_current = c;
        origin = {d.left, d.top};
    } else {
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
