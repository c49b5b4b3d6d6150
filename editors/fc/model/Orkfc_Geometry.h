#pragma once
// Points, rectangles and hit regions of the flow-chart model, in chart units
// (x to the right, y downward).
#include <algorithm>
#include <cstdint>
#include <vector>

struct Orkfc_Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Orkfc_Point&) const = default;
};

struct Orkfc_Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Orkfc_Rect&) const = default;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Left and top inclusive, right and bottom exclusive.
    bool Contains(Orkfc_Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Orkfc_Rect Grown(int32_t d) const { return {left - d, top - d, right + d, bottom + d}; }
    Orkfc_Rect Moved(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Orkfc_Rect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    // True when the two non-empty rectangles share an area.
    bool Intersects(const Orkfc_Rect& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    Orkfc_Rect United(const Orkfc_Rect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
};

// The grid rule: the remainder of truncating division by 10 is taken off,
// so 47 gives 40 and -15 gives -10.
inline int32_t Orkfc_Snap(int32_t v) { return v - v % 10; }

// value * numerator / denominator rounded half away from zero, as the
// platform's multiply-divide rounds.
inline int32_t Orkfc_MulDiv(int32_t value, int32_t numerator, int32_t denominator) {
    if (denominator == 0) return -1;
    int64_t p = int64_t(value) * numerator;
    int64_t d = denominator;
    bool negative = (p < 0) != (d < 0);
    int64_t ap = p < 0 ? -p : p;
    int64_t ad = d < 0 ? -d : d;
    int64_t q = (ap + ad / 2) / ad;
    return int32_t(negative ? -q : q);
}

// A hit region: a union of rectangles, or a polygon (winding fill).
class Orkfc_Region {
public:
    void Clear() {
        rects_.clear();
        polygon_.clear();
    }
    void AddRect(const Orkfc_Rect& r) {
        if (!r.IsEmpty()) rects_.push_back(r);
    }
    void SetPolygon(std::vector<Orkfc_Point> points) {
        Clear();
        polygon_ = std::move(points);
    }
    bool IsEmpty() const { return rects_.empty() && polygon_.size() < 3; }
    Orkfc_Rect Box() const;
    bool Contains(Orkfc_Point p) const;
    // True when the region shares an area with the rectangle.
    bool Meets(const Orkfc_Rect& r) const;

private:
    std::vector<Orkfc_Rect> rects_;
    std::vector<Orkfc_Point> polygon_;
};
