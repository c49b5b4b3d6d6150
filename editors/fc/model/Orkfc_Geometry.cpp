/*
 * Answers bounding-box, point and rectangle queries for a hit region. Rectangles are looked at
 * first, and the polygon counts only from three points on. The rectangle query has no exact
 * polygon clipping: it scans the overlap of the two boxes pixel by pixel through the point test,
 * so its cost grows with that area.
 */
#include "editors/fc/model/Orkfc_Geometry.h"

Orkfc_Rect Orkfc_Region::Box() const {
    Orkfc_Rect box;
    for (const auto& r : rects_) box = box.United(r);
    if (polygon_.size() >= 3) {
        Orkfc_Rect p{polygon_[0].x, polygon_[0].y, polygon_[0].x, polygon_[0].y};
        for (const auto& pt : polygon_) {
            p.left = std::min(p.left, pt.x);
            p.top = std::min(p.top, pt.y);
            p.right = std::max(p.right, pt.x);
            p.bottom = std::max(p.bottom, pt.y);
        }
        box = box.United(p);
    }
    return box;
}

bool Orkfc_Region::Contains(Orkfc_Point p) const {
    for (const auto& r : rects_)
        if (r.Contains(p)) return true;
    if (polygon_.size() < 3) return false;
    // Winding number of the pixel centre.
    double px = p.x + 0.5, py = p.y + 0.5;
    int winding = 0;
    for (size_t i = 0; i < polygon_.size(); ++i) {
        const auto& a = polygon_[i];
        const auto& b = polygon_[(i + 1) % polygon_.size()];
        // A downward edge to the right of the centre adds 1, an upward one takes 1 off. For centre
        // (2.5, 2.5) the edge (10,0)-(10,10) gives 75 and counts.
        double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        if (a.y <= py) {
            if (b.y > py && cross > 0) ++winding;
        } else if (b.y <= py && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

bool Orkfc_Region::Meets(const Orkfc_Rect& r) const {
    for (const auto& own : rects_)
        if (own.Intersects(r)) return true;
    if (polygon_.size() < 3 || !Box().Intersects(r)) return false;
    for (int32_t y = std::max(r.top, Box().top); y < std::min(r.bottom, Box().bottom); ++y)
        for (int32_t x = std::max(r.left, Box().left); x < std::min(r.right, Box().right); ++x)
            if (Contains({x, y})) return true;
    return false;
}
