// Polygon drawing of the display controls.
#include "hmi/controls/common/XalPolygonPaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace xal {

namespace {

QPolygon ToPolygon(const std::vector<Point>& points) {
    QPolygon polygon;
    for (const Point& p : points) polygon << QPoint(p.x, p.y);
    return polygon;
}

// A pixel-exact outline: square caps and miter joins, no antialiasing.
QPen SolidPen(const QColor& colour, int width) {
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(false);
    return pen;
}

}  // namespace

void PaintPolygon(QPainter& painter, XalShapePoints& shape, const Rect& rect, const PolygonStyle& style) {
    if (shape.Points().size() < 2) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The exclusive right and bottom edges become the last pixels inside: 0 to 100 turns into 0 to
    // 99. Reversed edges are swapped so that the insets below shrink the body.
    Rect body{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    if (body.left > body.right) std::swap(body.left, body.right);
    if (body.top > body.bottom) std::swap(body.top, body.bottom);

    // The shadow, unless the fill or the shadow has no colour.
    if (style.fill && style.shadow && (style.shadowPlacement == 1 || style.shadowPlacement == 2)) {
        // Body and shadow share the rectangle, each giving up 3 pixels on opposite sides, so
        // neither leaves it. With placement 1 and edges 0 to 99, the body gets 0 to 96 and the
        // shadow 3 to 99. The shadow is drawn first, so that the body covers it, and before the
        // clip is set.
        Rect shadow = body;
        if (style.shadowPlacement == 1) {
            shadow.left += 3;
            shadow.top += 3;
            body.right -= 3;
            body.bottom -= 3;
        } else {
            shadow.right -= 3;
            shadow.bottom -= 3;
            body.left += 3;
            body.top += 3;
        }
        painter.setPen(SolidPen(*style.shadow, 1));
        painter.setBrush(*style.shadow);
        painter.drawPolygon(ToPolygon(shape.MapInto(shadow)), Qt::OddEvenFill);
    }

    const int width = style.borderWidth < 1 ? 1 : style.borderWidth;
    if (width > 1) {
        // Clip to the polygon's own area: the wide pen shows only inside.
        const Rect grown{body.left, body.top, body.right + 1, body.bottom + 1};
        QPainterPath clip;
        clip.setFillRule(Qt::OddEvenFill);
        clip.addPolygon(ToPolygon(shape.MapInto(grown)));
        clip.closeSubpath();
        painter.setClipPath(clip);
    }
    const std::optional<QColor> border = style.border ? style.border : style.fill;
    // The pen is centred on the outline: a border of 3 uses a pen of 5, of which the 2 outer
    // pixels are clipped away. With neither border nor fill colour there is no pen.
    painter.setPen(border ? SolidPen(*border, width > 1 ? 2 * width - 1 : 1) : QPen(Qt::NoPen));
    painter.setBrush(style.fill ? QBrush(*style.fill) : QBrush(Qt::NoBrush));
    painter.drawPolygon(ToPolygon(shape.MapInto(body)), Qt::OddEvenFill);
    // This also removes the clip, which would otherwise limit what the caller draws next.
    painter.restore();
}

}  // namespace xal
