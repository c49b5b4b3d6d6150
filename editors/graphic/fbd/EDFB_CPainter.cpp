/*
 * Carries the diagram's drawing calls to one of three ends: strokes and fills on a QPainter, a
 * region of the pixels that would be touched, or a list of records. The Qt painter sets the pen,
 * brush and font in the calls that need them and switches the brush off after a filled shape. The
 * area painter reduces shapes to bounding boxes and merges them into one growing region. Both
 * measure texts through the same font helpers, so a change there moves drawn texts and repaint
 * areas alike. The recording painter uses fixed character sizes, which keeps its results
 * independent of the installed fonts.
 */
#include "editors/graphic/fbd/EDFB_CPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "platform/codepage/QtCodePage.h"
#include "shared/views/ColorRef.h"

namespace {

QRect ToQRect(const EDFB_SRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

QPolygon ToPolygon(const std::vector<QPoint>& points) {
    QPolygon polygon;
    for (const QPoint& p : points) polygon << p;
    return polygon;
}

// Tenths of 72 give 7.2 points. Qt needs a point size above zero, so zero or negative tenths fall
// back to 1 point.
QFont ToQFont(const EDFB_SFont& font) {
    QFont f(QString::fromStdString(font.face));
    f.setPointSizeF(font.tenths / 10.0 > 0 ? font.tenths / 10.0 : 1.0);
    f.setBold(font.bold != 0);
    return f;
}

// The width is the advance of the whole string, the height that of the font, whatever the text
// holds. No paint device goes into the metrics, so the result does not follow the resolution of a
// printer being drawn on.
QSize MeasureText(const std::string& text, const EDFB_SFont& font) {
    const QFontMetrics metrics(ToQFont(font));
    return QSize(metrics.horizontalAdvance(plat::codepage::ToQString(text)), metrics.height());
}

int QtAlign(int align) {
    switch (align) {
    case EDFB_ALIGN_CENTER:
        return Qt::AlignHCenter;
    case EDFB_ALIGN_RIGHT:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

}  // namespace

EDFB_CQPainter::EDFB_CQPainter(QPainter& painter, EDFB_SRect clip, int fontDpi)
    : m_painter(painter), m_clip(clip), m_nFontDpi(fontDpi) {}

// Switches to a pixel size only when a font resolution was given and the device reports a
// different one; otherwise the point size stays and Qt scales it for the device. At 7.2 points and
// 96 dots to the inch, 7.2 * 96 / 72 + 0.5 is 10.1, cut to 10 pixels. The lower bound of 1 is
// there because Qt rejects a pixel size of zero.
QFont EDFB_CQPainter::DrawnFont(const EDFB_SFont& font) const {
    QFont f = ToQFont(font);
    const QPaintDevice* device = m_painter.device();
    if (m_nFontDpi > 0 && device && device->logicalDpiY() != m_nFontDpi)
        f.setPixelSize(std::max(1, static_cast<int>(f.pointSizeF() * m_nFontDpi / 72 + 0.5)));
    return f;
}

void EDFB_CQPainter::Line(QPoint from, QPoint to, EDFB_Color color) {
    m_painter.setPen(QPen(ColorFromRef(color), 1));
    m_painter.drawLine(from, to);
}

void EDFB_CQPainter::Polyline(const std::vector<QPoint>& points, EDFB_Color color) {
    m_painter.setPen(QPen(ColorFromRef(color), 1));
    m_painter.drawPolyline(ToPolygon(points));
}

// With no pen only the inside is painted. NoPen stays set on the QPainter afterwards, so whatever
// strokes next has to set its own pen, as the calls here do.
void EDFB_CQPainter::FillPolygon(const std::vector<QPoint>& points, EDFB_Color fill) {
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ColorFromRef(fill));
    m_painter.drawPolygon(ToPolygon(points));
    // Takes the fill away again, so that a later shape on the same QPainter does not inherit it.
    m_painter.setBrush(Qt::NoBrush);
}

// Qt joins the last point to the first here, so callers need not repeat the first point; Polyline
// leaves the shape open.
void EDFB_CQPainter::Polygon(const std::vector<QPoint>& points, EDFB_Color pen, EDFB_Color fill) {
    m_painter.setPen(QPen(ColorFromRef(pen), 1));
    m_painter.setBrush(ColorFromRef(fill));
    m_painter.drawPolygon(ToPolygon(points));
    m_painter.setBrush(Qt::NoBrush);
}

void EDFB_CQPainter::FillRect(const EDFB_SRect& rect, EDFB_Color fill) {
    m_painter.fillRect(ToQRect(rect), ColorFromRef(fill));
}

void EDFB_CQPainter::Rectangle(const EDFB_SRect& rect, EDFB_Color pen, EDFB_Color fill) {
    m_painter.setPen(QPen(ColorFromRef(pen), 1));
    m_painter.setBrush(ColorFromRef(fill));
    // A one pixel pen makes Qt's outline cover one column and one row more than the size passed.
    // With left 10 and a Width() of 20 the outline takes columns 10 to 29, where the full width
    // would reach column 30.
    m_painter.drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    m_painter.setBrush(Qt::NoBrush);
}

void EDFB_CQPainter::FillEllipse(const EDFB_SRect& box, EDFB_Color fill) {
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ColorFromRef(fill));
    m_painter.drawEllipse(ToQRect(box));
    m_painter.setBrush(Qt::NoBrush);
}

void EDFB_CQPainter::Ellipse(const EDFB_SRect& box, EDFB_Color pen, EDFB_Color fill) {
    m_painter.setPen(QPen(ColorFromRef(pen), 1));
    m_painter.setBrush(ColorFromRef(fill));
    // Shrunk by one pixel for the outline, as in Rectangle. FillEllipse has no pen and passes the
    // full box.
    m_painter.drawEllipse(box.left, box.top, box.Width() - 1, box.Height() - 1);
    m_painter.setBrush(Qt::NoBrush);
}

void EDFB_CQPainter::Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color color, int align) {
    const QFont f = ToQFont(font);
    m_painter.setFont(DrawnFont(font));
    m_painter.setPen(ColorFromRef(color));
    const QString s = plat::codepage::ToQString(text);
    // The placing uses the font at its point size, the same basis as TextExtent, and not the
    // pixel-sized font that DrawnFont may have set.
    const QFontMetrics metrics(f);
    int x = at.x();
    if (align == EDFB_ALIGN_CENTER) x -= metrics.horizontalAdvance(s) / 2;
    // drawText expects the baseline, so the ascent is added to the top: a top of 100 and an ascent
    // of 9 put the baseline at 109.
    m_painter.drawText(QPoint(x, at.y() + metrics.ascent()), s);
}

void EDFB_CQPainter::TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font,
                                EDFB_Color color, int align, bool wordBreak) {
    m_painter.setFont(DrawnFont(font));
    m_painter.setPen(ColorFromRef(color));
    int flags = QtAlign(align) | Qt::AlignTop;
    // Breaking wraps the lines at the rectangle's width. Without it, TextDontClip lets a long line
    // run past the edges instead of being cut off.
    if (wordBreak) flags |= Qt::TextWordWrap;
    else flags |= Qt::TextDontClip;
    m_painter.drawText(ToQRect(rect), flags, plat::codepage::ToQString(text));
}

QSize EDFB_CQPainter::TextExtent(const std::string& text, const EDFB_SFont& font) {
    return MeasureText(text, font);
}

// ---- areas ----

void EDFB_CAreaPainter::AddRect(const EDFB_SRect& rect) {
    // One pixel round it for the pen and the frames' offset strokes.
    m_area += QRect(QPoint(std::min(rect.left, rect.right) - 1, std::min(rect.top, rect.bottom) - 1),
                    QPoint(std::max(rect.left, rect.right) + 1, std::max(rect.top, rect.bottom) + 1));
}

// Adds one bounding box for all points, so a diagonal line claims its whole box. The box starts
// from the first point, hence the early return on an empty list. A line from (10, 5) to (30, 5)
// becomes columns 9 to 31 and rows 4 to 6 once AddRect has put its margin round it.
void EDFB_CAreaPainter::AddPoints(const std::vector<QPoint>& points) {
    if (points.empty()) return;
    EDFB_SRect box{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
    for (const QPoint& p : points) {
        box.left = std::min(box.left, p.x());
        box.top = std::min(box.top, p.y());
        box.right = std::max(box.right, p.x());
        box.bottom = std::max(box.bottom, p.y());
    }
    AddRect(box);
}

void EDFB_CAreaPainter::Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color, int align) {
    const QSize size = TextExtent(text, font);
    // Has to place the text as the Qt painter does, or the repainted area misses it. Centred on
    // 100 with a width of 50, it spans 75 to 125.
    const int x = align == EDFB_ALIGN_CENTER ? at.x() - size.width() / 2 : at.x();
    AddRect({x, at.y(), x + size.width(), at.y() + size.height()});
}

void EDFB_CAreaPainter::TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font,
                                   EDFB_Color, int align, bool wordBreak) {
    AddRect(rect);
    // A text may run out of its rectangle: it is not clipped.
    int flags = QtAlign(align) | Qt::AlignTop;
    if (wordBreak) flags |= Qt::TextWordWrap;
    const QRect drawn =
        QFontMetrics(ToQFont(font)).boundingRect(ToQRect(rect), flags, plat::codepage::ToQString(text));
    // QRect::right() and bottom() name the last pixel inside, so one is added to get the outer
    // edge.
    AddRect({drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1});
}

QSize EDFB_CAreaPainter::TextExtent(const std::string& text, const EDFB_SFont& font) {
    return MeasureText(text, font);
}

// ---- recording ----

void EDFB_CRecordPainter::Line(QPoint from, QPoint to, EDFB_Color color) {
    // The single colour of lines and texts is stored in pen; fields a call does not set keep their
    // defaults.
    Op op;
    op.what = "line";
    op.points = {from, to};
    op.pen = color;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::Polyline(const std::vector<QPoint>& points, EDFB_Color color) {
    Op op;
    op.what = "polyline";
    op.points = points;
    op.pen = color;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::FillPolygon(const std::vector<QPoint>& points, EDFB_Color fill) {
    Op op;
    op.what = "fillpolygon";
    op.points = points;
    op.fill = fill;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::Polygon(const std::vector<QPoint>& points, EDFB_Color pen, EDFB_Color fill) {
    Op op;
    op.what = "polygon";
    op.points = points;
    op.pen = pen;
    op.fill = fill;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::FillRect(const EDFB_SRect& rect, EDFB_Color fill) {
    Op op;
    op.what = "fillrect";
    op.rect = rect;
    op.fill = fill;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::Rectangle(const EDFB_SRect& rect, EDFB_Color pen, EDFB_Color fill) {
    Op op;
    // The kind is "rect", not the method's name, and OpsOf finds it only under that word.
    op.what = "rect";
    op.rect = rect;
    op.pen = pen;
    op.fill = fill;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::FillEllipse(const EDFB_SRect& box, EDFB_Color fill) {
    Op op;
    op.what = "fillellipse";
    op.rect = box;
    op.fill = fill;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::Ellipse(const EDFB_SRect& box, EDFB_Color pen, EDFB_Color fill) {
    Op op;
    op.what = "ellipse";
    op.rect = box;
    op.pen = pen;
    op.fill = fill;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color color,
                               int align) {
    Op op;
    op.what = "text";
    // The anchor goes into points and is not shifted for the alignment; TextInRect fills rect
    // instead.
    op.points = {at};
    op.text = text;
    op.font = font;
    op.pen = color;
    op.align = align;
    m_ops.push_back(op);
}

void EDFB_CRecordPainter::TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font,
                                     EDFB_Color color, int align, bool wordBreak) {
    Op op;
    op.what = "textrect";
    op.rect = rect;
    op.text = text;
    op.font = font;
    op.pen = color;
    op.align = align;
    op.wordBreak = wordBreak;
    m_ops.push_back(op);
}

// Counts the bytes of the string, not decoded characters: "abc" measures 18 by 12.
QSize EDFB_CRecordPainter::TextExtent(const std::string& text, const EDFB_SFont&) {
    return QSize(int(text.size()) * kCharWidth, kCharHeight);
}

// Compares the kind exactly and returns copies, so the result outlives Clear(); an unknown kind
// gives an empty list.
std::vector<EDFB_CRecordPainter::Op> EDFB_CRecordPainter::OpsOf(const std::string& what) const {
    std::vector<Op> out;
    for (const Op& op : m_ops)
        if (op.what == what) out.push_back(op);
    return out;
}

std::vector<std::string> EDFB_CRecordPainter::Texts() const {
    std::vector<std::string> out;
    for (const Op& op : m_ops)
        if (op.what == "text" || op.what == "textrect") out.push_back(op.text);
    return out;
}
