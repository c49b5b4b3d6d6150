/*
 * Draws the chart model's primitives on a QPainter that all the methods share, so each one sets
 * the pen it needs before it draws an outline or text. The ellipse and picture methods put the
 * brush back to none afterwards. Texts come in as 8-bit strings and are converted to QString
 * before they are measured or drawn.
 */
#include "editors/sfc/Lyrsf_CQtPainter.h"

#include "platform/codepage/QtCodePage.h"

#include <QFontMetrics>

namespace {

// Right and bottom are exclusive in the model's rectangle but inclusive in a QRect made from two
// corners: left 10 and right 20 give columns 10 to 19.
QRect RectOf(const Lyrsf_Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

void Lyrsf_CQtPainter::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    m_painter.setPen(ColourOf(colour));
    m_painter.drawLine(x1, y1, x2, y2);
}

void Lyrsf_CQtPainter::FillRect(const Lyrsf_Rect& rect, uint32_t colour) {
    if (!rect.IsEmpty()) m_painter.fillRect(RectOf(rect), ColourOf(colour));
}

void Lyrsf_CQtPainter::FrameRect(const Lyrsf_Rect& rect, uint32_t colour) {
    if (rect.IsEmpty()) return;
    m_painter.setPen(ColourOf(colour));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(RectOf(rect));
}

void Lyrsf_CQtPainter::Ellipse(const Lyrsf_Rect& rect, uint32_t colour) {
    m_painter.setPen(ColourOf(colour));
    m_painter.setBrush(ColourOf(colour));
    m_painter.drawEllipse(RectOf(rect));
    m_painter.setBrush(Qt::NoBrush);
}

void Lyrsf_CQtPainter::Text(int32_t x, int32_t y, const std::string& text, bool centred) {
    const QString s = plat::codepage::ToQString(text);
    const int width = m_painter.fontMetrics().horizontalAdvance(s);
    m_painter.setPen(Qt::black);
    m_painter.drawText(centred ? x - width / 2 : x, y, s);
}

int32_t Lyrsf_CQtPainter::TextWidth(const std::string& text) {
    return m_painter.fontMetrics().horizontalAdvance(plat::codepage::ToQString(text));
}

// The height is handed back negated: a font 16 units high gives -16.
int32_t Lyrsf_CQtPainter::FontCellHeight() { return -m_painter.fontMetrics().height(); }

void Lyrsf_CQtPainter::Picture(const std::string& name, const Lyrsf_Rect& rect) {
    // The breakpoint marks: a red disc for an activation or transition
    // breakpoint, a ring for a deactivation breakpoint.
    const QColor red(200, 0, 0);
    m_painter.setPen(red);
    m_painter.setBrush(name.find("DEACT") != std::string::npos ? QBrush(Qt::NoBrush) : QBrush(red));
    m_painter.drawEllipse(RectOf(rect));
    m_painter.setBrush(Qt::NoBrush);
}
