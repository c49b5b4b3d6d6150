#pragma once
// The link geometry's plain points and rectangles to and from Qt's.
#include <QPoint>
#include <QRect>

#include "workbench/linkview/Zam_LinkGeometry.h"

inline zam_link::Rect Zam_ToLinkRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QRect Zam_ToQRect(const zam_link::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline zam_link::Point Zam_ToLinkPoint(const QPoint& p) { return {p.x(), p.y()}; }
inline QPoint Zam_ToQPoint(const zam_link::Point& p) { return {p.x, p.y}; }

// The scroll position that brings the item's rectangle into the client
// rectangle (both in view pixels; `client` starts at the scroll position).
inline QPoint Zam_ScrollToShow(const QRect& item, const QRect& client) {
    const zam_link::Rect r = Zam_ToLinkRect(item);
    const zam_link::Rect c = Zam_ToLinkRect(client);
    return {zam_link::FollowScroll(r.left, r.right, c.left, c.right, client.left()),
            zam_link::FollowScroll(r.top, r.bottom, c.top, c.bottom, client.top())};
}
