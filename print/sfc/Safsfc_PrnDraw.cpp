/*
 * Multiplies chart units by the zoom, tests or cuts the resulting rows against the band, and only
 * then maps them through Device(), which puts the band's first row at the origin. Painter, zoom,
 * origin and band are shared state, to be set before a folio is drawn. With no painter, the
 * drawing methods return at once.
 */
#include "print/sfc/Safsfc_PrnDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/codepage/QtCodePage.h"

namespace {

// The point sizes of boxed texts, and the zoom above which the larger one.
constexpr int kBoxedTextPoints = 5, kSmallBoxedTextPoints = 3, kLargeTextZoom = 6;
const QColor kShadowColour(160, 160, 164);

}  // namespace

Lyrsf_CPrnDraw::Lyrsf_CPrnDraw(const QFont& face) : m_face(face) { SetPrintMode(1); }

void Lyrsf_CPrnDraw::SetZoom(int32_t x, int32_t y) { SetDrawScale(x, y); }

// The painter is borrowed: it must outlive the drawing calls, or be replaced by null.
void Lyrsf_CPrnDraw::SetPainter(QPainter* painter, const QPen& ink) {
    m_painter = painter;
    m_ink = ink;
}

// Sets the pen on every call, because the text methods change it; callers have already checked the
// painter.
void Lyrsf_CPrnDraw::Stroke(QPoint from, QPoint to) {
    m_painter->setPen(m_ink);
    m_painter->drawLine(from, to);
}

void Lyrsf_CPrnDraw::DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, int,
                             int shadow) {
    if (!m_painter) return;
    int32_t T = top * m_nScaleY, B = bottom * m_nScaleY;
    if (B < m_bandStart || T > m_bandEnd) return;
    // Must be decided before the cut below, which would hide that an edge lay outside. With band 0
    // to 600 and zoom 25, a box from row 20 to 28 spans 500 to 700: it is cut at 600 and gets no
    // bottom line.
    const bool topEdge = T >= m_bandStart, bottomEdge = B <= m_bandEnd;
    if (!topEdge) T = m_bandStart;
    if (!bottomEdge) B = m_bandEnd;
    const QPoint topLeft = Device(left * m_nScaleX, T), bottomRight = Device(right * m_nScaleX, B);
    const QRect box(topLeft, bottomRight);
    if (shadow) m_painter->fillRect(box.translated(m_shadow, m_shadow), kShadowColour);
    // Painted after the shadow, so that the shadow shows only to the right and below.
    m_painter->fillRect(box, Qt::white);
    const QPoint topRight(bottomRight.x(), topLeft.y()), bottomLeft(topLeft.x(), bottomRight.y());
    Stroke(topRight, bottomRight);
    if (bottomEdge) Stroke(bottomRight, bottomLeft);
    Stroke(bottomLeft, topLeft);
    if (topEdge) Stroke(topLeft, topRight);
}

void Lyrsf_CPrnDraw::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int) {
    if (!m_painter) return;
    int32_t Y1 = y1 * m_nScaleY, Y2 = y2 * m_nScaleY;
    // Wholly above or below the band: nothing; else cut at its edges.
    if ((Y1 < m_bandStart && Y2 < m_bandStart) || (Y1 > m_bandEnd && Y2 > m_bandEnd)) return;
    // The band's start must not exceed its end, as std::clamp requires.
    Y1 = std::clamp(Y1, m_bandStart, m_bandEnd);
    Y2 = std::clamp(Y2, m_bandStart, m_bandEnd);
    Stroke(Device(x1 * m_nScaleX, Y1), Device(x2 * m_nScaleX, Y2));
}

void Lyrsf_CPrnDraw::DrawJumpArrow(int32_t x, int32_t y, int, const std::string& text) {
    if (!m_painter) return;
    DrawBoxedText(text, {x + 3, y - 3, x + 26, y + 3}, ALIGN_LEFT);
    const int32_t Y = y * m_nScaleY;
    // The head is tested apart from the label, so one may appear without the other.
    if (Y < m_bandStart || Y + 3 * m_nScaleY > m_bandEnd) return;
    const QPoint p = Device(x * m_nScaleX, Y);
    const int32_t s = 5 * m_nScaleX;
    Stroke(p, {p.x() - s / 2, p.y() - s});
    Stroke(p, {p.x() + s / 2, p.y() - s});
}

void Lyrsf_CPrnDraw::DrawBoxedText(const std::string& text, const Lyrsf_Rect& box,
                                   int32_t alignment) {
    if (!m_painter || text.empty()) return;
    const int32_t top = box.top * m_nScaleY, bottom = box.bottom * m_nScaleY;
    if (top < m_bandStart || bottom > m_bandEnd) return;
    const QPoint topLeft = Device(box.left * m_nScaleX, top),
                 bottomRight = Device(box.right * m_nScaleX, bottom);
    QFont font(m_face);
    font.setPointSize(m_nScaleX > kLargeTextZoom ? kBoxedTextPoints : kSmallBoxedTextPoints);
    // Measured for the painter's device, since a point size gives different heights at different
    // resolutions.
    const QFontMetrics metrics(font, m_painter->device());
    // The text's top, so that it stands in the middle of the box.
    const int32_t y = topLeft.y() + (bottomRight.y() - topLeft.y() - metrics.height()) / 2 - 1;
    const QString shown = plat::codepage::ToQString(text);
    const int32_t width = bottomRight.x() - topLeft.x();
    const int32_t x = alignment == ALIGN_LEFT
                          ? topLeft.x() + 1
                          : topLeft.x() + width / 2 + 1 - metrics.horizontalAdvance(shown) / 2;
    // DrawTextLine() writes in the painter's current font, so the small font must not remain set.
    m_painter->save();
    m_painter->setFont(font);
    m_painter->setPen(Qt::black);
    // drawText() takes the baseline, hence the ascent added to the text's top.
    m_painter->drawText(x, y + metrics.ascent(), shown);
    m_painter->restore();
}

void Lyrsf_CPrnDraw::DrawTextLine(int32_t x, int32_t baseline, const std::string& text) {
    if (!m_painter) return;
    const QFontMetrics metrics = m_painter->fontMetrics();
    if (baseline - metrics.ascent() < m_bandStart || baseline + metrics.descent() > m_bandEnd)
        return;
    m_painter->setPen(Qt::black);
    const QPoint at = Device(x, baseline);
    m_painter->drawText(at.x(), at.y(), plat::codepage::ToQString(text));
}
