#pragma once
// Drawing of the polygon display object onto a QPainter: the body filled
// with the odd-even rule and a border of a given width that lies wholly
// inside the shape (a pen of width 2w - 1 on the outline, clipped to the
// polygon itself), with an optional drop shadow 3 pixels away.
#include <optional>

#include <QColor>

#include "hmi/controls/common/XalShapePoints.h"

class QPainter;

namespace xal {

struct PolygonStyle {
    std::optional<QColor> fill;    // none: unfilled
    std::optional<QColor> border;  // none: the fill colour
    std::optional<QColor> shadow;  // with shadowPlacement 1 or 2
    int shadowPlacement = 0;       // 1 bottom right, 2 top left
    int borderWidth = 1;           // below 1 counts as 1
};

// Draws the shape's points mapped into `rect` (right and bottom exclusive).
// Fewer than two points draw nothing.
void PaintPolygon(QPainter& painter, XalShapePoints& shape, const Rect& rect, const PolygonStyle& style);

}  // namespace xal
