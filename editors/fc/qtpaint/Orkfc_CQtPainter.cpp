/*
 * Carries out the chart's drawing calls on a QPainter that it holds by reference, so that painter
 * must outlive this object. Rectangles arrive with exclusive right and bottom edges and pass
 * through ToRect, and colours through ToColor. Pen, brush and font stay set on the painter between
 * calls, while the text and ladder methods put back the state they change. Code fonts are kept on
 * a stack, so each SelectCodeFont needs a later RestoreFont.
 */
#include "editors/fc/qtpaint/Orkfc_CQtPainter.h"

#include <QFontMetrics>
#include <algorithm>
#include <QPolygon>

#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "platform/codepage/QtCodePage.h"

namespace {

QPolygon ToPolygon(const std::vector<Orkfc_Point>& points) {
    QPolygon polygon;
    for (const Orkfc_Point& p : points) polygon << QPoint(p.x, p.y);
    return polygon;
}

}  // namespace

Orkfc_CQtPainter::Orkfc_CQtPainter(QPainter& painter, CEDLdCtrl* ladder) : m_painter(painter), m_pLadder(ladder) {}

void Orkfc_CQtPainter::SelectCodeFont(int32_t height) {
    m_savedFonts.push_back(m_painter.font());
    QFont code(QString::fromStdString(m_strCodeFace));
    // Qt accepts only pixel sizes above zero, so small or negative heights become 1.
    code.setPixelSize(std::max(height, 1));
    code.setWeight(QFont::Normal);
    m_painter.setFont(code);
}

void Orkfc_CQtPainter::RestoreFont() {
    // A call without a matching SelectCodeFont leaves the font alone.
    if (m_savedFonts.empty()) return;
    m_painter.setFont(m_savedFonts.back());
    m_savedFonts.pop_back();
}

// Returns false before touching the painter when there is no control, no area or the code does not
// load, so the caller can still draw something else there.
bool Orkfc_CQtPainter::DrawLadderCode(const std::string& code, const Orkfc_Rect& r, int32_t zoom,
                                      Orkfc_Color background) {
    if (!m_pLadder || r.Width() <= 0 || r.Height() <= 0 || !m_pLadder->GetProg().LoadSourceText(code)) return false;
    // Cells of 60 by 40 at the zoom, names only, no grid; the selection
    // and the background take the item's face.
    const uint32_t w = static_cast<uint32_t>(60 * zoom / 100), h = static_cast<uint32_t>(40 * zoom / 100);
    // Cell width goes in the upper 16 bits and height in the lower: zoom 50 gives 30 by 20, packed
    // as 0x001E0014.
    m_pLadder->zoom((w << 16) | (h & 0xFFFF), 2);
    m_pLadder->SetModeInfo(3);
    m_pLadder->SetGridType(nak_grid::kHidden);
    m_pLadder->SetBackgroundColor(background);
    m_pLadder->SetDrawColor(nak_colour::kSelection, background);
    m_painter.save();
    // Intersecting keeps a clip the caller has already set. The clip comes before the translate
    // because r is in the caller's coordinates, while PaintArea draws from 0,0.
    m_painter.setClipRect(ToRect(r), Qt::IntersectClip);
    m_painter.translate(r.left, r.top);
    m_pLadder->PaintArea(m_painter, QRect(0, 0, r.Width(), r.Height()));
    m_painter.restore();
    return true;
}

// Red sits in the lowest byte, unlike Qt's own packed RGB: 0xFF8000 becomes red 0, green 128, blue
// 255.
QColor Orkfc_CQtPainter::ToColor(Orkfc_Color color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The metrics follow the font currently selected, so measure after SelectCodeFont when sizing code
// text.
int32_t Orkfc_CQtPainter::FontHeight() const { return m_painter.fontMetrics().height(); }
int32_t Orkfc_CQtPainter::AverageCharWidth() const { return m_painter.fontMetrics().averageCharWidth(); }
int32_t Orkfc_CQtPainter::TextWidth(const std::string& text) const {
    // Uses the same code page conversion as the drawing methods, so the measured text is the drawn
    // text.
    return m_painter.fontMetrics().horizontalAdvance(plat::codepage::ToQString(text));
}

void Orkfc_CQtPainter::SetPen(Orkfc_Color color, int32_t width, bool dotted) {
    if (width <= 0) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    // Width 0 is Qt's cosmetic pen, which stays one pixel wide under any painter scaling.
    QPen pen(ToColor(color), width == 1 ? 0 : width);
    if (dotted) pen.setStyle(Qt::DotLine);
    m_painter.setPen(pen);
}

void Orkfc_CQtPainter::SetBrush(Orkfc_Color color) { m_painter.setBrush(ToColor(color)); }
void Orkfc_CQtPainter::SetNoBrush() { m_painter.setBrush(Qt::NoBrush); }
void Orkfc_CQtPainter::Rectangle(const Orkfc_Rect& r) { m_painter.drawRect(ToRect(r)); }

void Orkfc_CQtPainter::RoundRect(const Orkfc_Rect& r, int32_t cornerWidth, int32_t cornerHeight) {
    // Qt expects corner radii while the arguments are full corner sizes, so 10 becomes 5.0.
    m_painter.drawRoundedRect(ToRect(r), cornerWidth / 2.0, cornerHeight / 2.0);
}

void Orkfc_CQtPainter::Ellipse(const Orkfc_Rect& r) { m_painter.drawEllipse(ToRect(r)); }
void Orkfc_CQtPainter::Polygon(const std::vector<Orkfc_Point>& points) { m_painter.drawPolygon(ToPolygon(points)); }
void Orkfc_CQtPainter::Polyline(const std::vector<Orkfc_Point>& points) {
    m_painter.drawPolyline(ToPolygon(points));
}
void Orkfc_CQtPainter::FillRect(const Orkfc_Rect& r, Orkfc_Color color) {
    m_painter.fillRect(ToRect(r), ToColor(color));
}

void Orkfc_CQtPainter::Draw3dRect(const Orkfc_Rect& r, Orkfc_Color topLeft, Orkfc_Color bottomRight) {
    const QPen saved = m_painter.pen();
    // The last column and row inside the rectangle: a right edge of 10 draws at 9. The second
    // colour is drawn later and so owns the top-right and bottom-left corner pixels.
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
    // The fill must precede the text, or it would cover it.
    if (!transparent) m_painter.fillRect(rect, ToColor(background));
    const QPen saved = m_painter.pen();
    m_painter.setPen(ToColor(textColor));
    const int flags = Qt::AlignTop | Qt::TextSingleLine |
                      (align == Orkfc_Align::left ? Qt::AlignLeft
                       : align == Orkfc_Align::right ? Qt::AlignRight
                                                     : Qt::AlignHCenter);
    m_painter.save();
    // This replaces the current clip rather than narrowing it; the restore below brings the old
    // one back.
    m_painter.setClipRect(rect);
    m_painter.drawText(rect, flags, plat::codepage::ToQString(text));
    m_painter.restore();
    m_painter.setPen(saved);
}

// Paints no background, so whatever is already there shows behind the text. Lines that do not fit
// the height are cut by the clip.
void Orkfc_CQtPainter::DrawWrappedText(const std::string& text, const Orkfc_Rect& r, Orkfc_Color textColor) {
    const QRect rect = ToRect(r);
    m_painter.save();
    m_painter.setPen(ToColor(textColor));
    m_painter.setClipRect(rect);
    m_painter.drawText(rect, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs,
                       plat::codepage::ToQString(text));
    m_painter.restore();
}
