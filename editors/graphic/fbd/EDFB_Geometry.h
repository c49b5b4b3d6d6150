#pragma once
// Points, sizes and rectangles of the FBD diagram, in diagram units or in
// device pixels. A rectangle holds its left and top edges but not its right
// and bottom edges, as the platform's point-in-rectangle test does.
#include <QPoint>
#include <QSize>
#include <algorithm>
#include <cstdint>

struct EDFB_SRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    // Whether the two rectangles share a non-empty area.
    bool Intersects(const EDFB_SRect& o) const {
        return std::max(left, o.left) < std::min(right, o.right) && std::max(top, o.top) < std::min(bottom, o.bottom);
    }
    EDFB_SRect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    EDFB_SRect United(const EDFB_SRect& o) const {
        if (o.IsEmpty()) return *this;
        if (IsEmpty()) return o;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    EDFB_SRect Moved(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const EDFB_SRect&) const = default;
};

// 32-bit colour references: red in the low byte, green, then blue.
using EDFB_Color = uint32_t;
constexpr EDFB_Color EDFB_RGB(int r, int g, int b) {
    return EDFB_Color(r & 0xFF) | (EDFB_Color(g & 0xFF) << 8) | (EDFB_Color(b & 0xFF) << 16);
}
