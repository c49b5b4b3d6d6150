/*
 * Carries out the chart's drawing calls on a QPainter, converting its colours, rectangles, points
 * and UTF-8 texts to Qt's types. Pen and brush set here stay in force for the shapes that follow,
 * while the 3D frame and the text calls put back the pen they found. The painter is held by the
 * caller and must outlive this object.
 */
#include "editors/fc/Orkfc_CQtPainter.h"

#include <QFontMetrics>
#include <QPolygon>

namespace {

QPolygon ToPolygon(const std::vector<Orkfc_Point>& points) {
    QPolygon polygon;
    for (const Orkfc_Point& p : points) polygon << QPoint(p.x, p.y);
    return polygon;
}

}  // namespace

Orkfc_CQtPainter::Orkfc_CQtPainter(QPainter& painter) : m_painter(painter) {}

QColor Orkfc_CQtPainter::ToColor(Orkfc_Color color) {
    // Red is in the lowest byte: 0x00FFF8F0 gives red 240, green 248 and blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The text measures follow the font the painter has at the moment of the call, so the font must be
// set before measuring.
int32_t Orkfc_CQtPainter::FontHeight() const { return m_painter.fontMetrics().height(); }
int32_t Orkfc_CQtPainter::AverageCharWidth() const { return m_painter.fontMetrics().averageCharWidth(); }
int32_t Orkfc_CQtPainter::TextWidth(const std::string& text) const {
    return m_painter.fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

void Orkfc_CQtPainter::SetPen(Orkfc_Color color, int32_t width, bool dotted) {
    // A width of zero or less draws shapes without an outline.
    if (width <= 0) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    // Qt takes width 0 as a cosmetic pen, which stays one device pixel wide under any
    // transformation of the painter.
    QPen pen(ToColor(color), width == 1 ? 0 : width);
    if (dotted) pen.setStyle(Qt::DotLine);
    m_painter.setPen(pen);
}

void Orkfc_CQtPainter::SetBrush(Orkfc_Color color) { m_painter.setBrush(ToColor(color)); }
void Orkfc_CQtPainter::SetNoBrush() { m_painter.setBrush(Qt::NoBrush); }
void Orkfc_CQtPainter::Rectangle(const Orkfc_Rect& r) { m_painter.drawRect(ToRect(r)); }

void Orkfc_CQtPainter::RoundRect(const Orkfc_Rect& r, int32_t cornerWidth, int32_t cornerHeight) {
    // The corner sizes are full widths and heights, but Qt wants radii: 10 becomes 5.0, and an odd
    // 5 keeps its half as 2.5.
    m_painter.drawRoundedRect(ToRect(r), cornerWidth / 2.0, cornerHeight / 2.0);
}

void Orkfc_CQtPainter::Ellipse(const Orkfc_Rect& r) { m_painter.drawEllipse(ToRect(r)); }
void Orkfc_CQtPainter::Polygon(const std::vector<Orkfc_Point>& points) { m_painter.drawPolygon(ToPolygon(points)); }
void Orkfc_CQtPainter::Polyline(const std::vector<Orkfc_Point>& points) {
    // Unlike Polygon, this does not join the last point to the first and fills nothing.
    m_painter.drawPolyline(ToPolygon(points));
}
void Orkfc_CQtPainter::FillRect(const Orkfc_Rect& r, Orkfc_Color color) {
    m_painter.fillRect(ToRect(r), ToColor(color));
}

void Orkfc_CQtPainter::Draw3dRect(const Orkfc_Rect& r, Orkfc_Color topLeft, Orkfc_Color bottomRight) {
    const QPen saved = m_painter.pen();
    // The right and bottom edges lie outside the rectangle: with 0 to 10, the lines run at 0 and
    // 9. The second colour is drawn last and so takes the two corners both colours share.
    const int right = r.right - 1, bottom = r.bottom - 1;
    m_painter.setPen(ToColor(topLeft));
    m_painter.drawLine(r.left, r.top, right, r.top);
    m_painter.drawLine(r.left, r.top, r.left, bottom);
    m_painter.setPen(ToColor(bottomRight));
    m_painter.drawLine(right, r.top, right, bottom);
    m_painter.drawLine(r.left, bottom, right, bottom);
    m_painter.setPen(saved);
}

void Orkfc_CQtPainter::DrawTextLine(const std::string& text, const Orkfc_Rect& r, Orkfc_Align align,
                                    Orkfc_Color textColor, bool transparent, Orkfc_Color background) {
    const QRect rect = ToRect(r);
    if (!transparent) m_painter.fillRect(rect, ToColor(background));
    // Kept apart from the save below, which already records the text's pen; restore only takes the
    // clip away, and the last line gives back the caller's pen.
    const QPen saved = m_painter.pen();
    m_painter.setPen(ToColor(textColor));
    const int flags = Qt::AlignTop | Qt::TextSingleLine |
                      (align == Orkfc_Align::left ? Qt::AlignLeft
                       : align == Orkfc_Align::right ? Qt::AlignRight
                                                     : Qt::AlignHCenter);
    m_painter.save();
    m_painter.setClipRect(rect);
    m_painter.drawText(rect, flags, QString::fromStdString(text));
    m_painter.restore();
    m_painter.setPen(saved);
}

void Orkfc_CQtPainter::DrawWrappedText(const std::string& text, const Orkfc_Rect& r, Orkfc_Color textColor) {
    const QRect rect = ToRect(r);
    // Saved before the pen changes, so that restore gives back both pen and clip. Text that does
    // not fit is cut at the rectangle.
    m_painter.save();
    m_painter.setPen(ToColor(textColor));
    m_painter.setClipRect(rect);
    m_painter.drawText(rect, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs,
                       QString::fromStdString(text));
    m_painter.restore();
}
