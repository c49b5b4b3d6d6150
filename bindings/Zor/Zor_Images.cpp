/*
 * Draws the editor's pictures in code as horizontal strips of square cells and cuts a strip into
 * separate pixmaps on request. Each strip starts filled with one grey, which Zor_ImageList later
 * turns transparent. A cell's position is its image index, so cells nothing is drawn in must stay
 * in place to keep the later indices right.
 */
#include "bindings/Zor/Zor_Images.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Opaque grey as ARGB. The fill and the comparison in Zor_ImageList must use this same value, and
// no picture may use it as a colour of its own.
constexpr QRgb kMask = 0xFFC0C0C0;

// All measures are fractions of `r`, so the mark scales with its cell: a 20 pixel cell gets a pen
// 2.5 wide.
void Check(QPainter& p, QRectF r, QColor colour) {
    p.setPen(QPen(colour, r.width() / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.8);
    path.lineTo(r.left() + r.width() * 0.85, r.top() + r.height() * 0.2);
    p.drawPath(path);
}

void Cross(QPainter& p, QRectF r, QColor colour) {
    p.setPen(QPen(colour, r.width() / 8, Qt::SolidLine, Qt::RoundCap));
    const QRectF in =
        r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    p.drawLine(in.topLeft(), in.bottomRight());
    p.drawLine(in.topRight(), in.bottomLeft());
}

// Puts a dot in the lower right corner, over a mark already drawn. In a 20 pixel cell it is 6 wide
// and starts 7 from the right and bottom edges. The brush is cleared at the end because Check
// strokes a path, which a brush left set would fill.
void ParameterMark(QPainter& p, QRectF r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 200));
    p.drawEllipse(QRectF(r.right() - r.width() * 0.35, r.bottom() - r.height() * 0.35,
                         r.width() * 0.3, r.height() * 0.3));
    p.setBrush(Qt::NoBrush);
}

// Cell 1 is left as plain background and so becomes a fully transparent image.
QImage MatrixStrip() {
    QImage strip(16 * 4, 16, QImage::Format_ARGB32);
    strip.fill(kMask);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // 0: the row header mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(5, 4), QPointF(11, 8), QPointF(5, 12)}));
    // 2 and 3: a link inside a configuration, between two configurations.
    p.setBrush(QColor(0, 150, 60));
    p.drawEllipse(QRectF(32 + 3, 3, 10, 10));
    p.setBrush(QColor(30, 90, 210));
    p.drawRect(QRectF(48 + 3, 3, 10, 10));
    return strip;
}

QImage ListStrip() {
    QImage strip(24 * 10, 24, QImage::Format_ARGB32);
    strip.fill(kMask);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves a margin of 2 pixels round each picture: cell 5 covers 120 to 144 in the strip and
    // its drawing area runs from 122 to 142. Cells 3 and 4 stay blank.
    auto cell = [](int k) { return QRectF(24 * k + 2, 2, 20, 20); };
    // 0: new, 1: edit, 2: delete.
    p.setPen(QPen(QColor(0, 130, 0), 3));
    p.drawLine(cell(0).center() - QPointF(7, 0), cell(0).center() + QPointF(7, 0));
    p.drawLine(cell(0).center() - QPointF(0, 7), cell(0).center() + QPointF(0, 7));
    p.setPen(QPen(QColor(150, 90, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(cell(1).bottomLeft() + QPointF(3, -3), cell(1).topRight() + QPointF(-3, 3));
    Cross(p, cell(2), QColor(200, 0, 0));
    // 5 to 8: the states of a binding.
    Check(p, cell(5), QColor(0, 150, 0));
    Check(p, cell(6), QColor(0, 150, 0));
    ParameterMark(p, cell(6));
    Cross(p, cell(7), QColor(210, 0, 0));
    Cross(p, cell(8), QColor(210, 0, 0));
    ParameterMark(p, cell(8));
    // 9: an external group in error: a warning sign.
    QPainterPath sign;
    sign.moveTo(cell(9).center().x(), cell(9).top());
    sign.lineTo(cell(9).bottomRight());
    sign.lineTo(cell(9).bottomLeft());
    sign.closeSubpath();
    p.setPen(QPen(QColor(120, 60, 0), 1));
    p.setBrush(QColor(250, 200, 0));
    p.drawPath(sign);
    p.setPen(QPen(QColor(120, 60, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(cell(9).center() - QPointF(0, 3), cell(9).center() + QPointF(0, 4));
    p.drawPoint(cell(9).center() + QPointF(0, 8));
    p.setBrush(Qt::NoBrush);
    return strip;
}

QImage CaptionRightStrip() {
    QImage strip(24 * 2, 24, QImage::Format_ARGB32);
    strip.fill(kMask);
    QPainter p(&strip);
    // 0: the matrix.
    p.setPen(QPen(QColor(50, 50, 50), 1));
    // Four lines each way, at 4, 9, 14 and 19, enclose three by three squares.
    for (int i = 0; i <= 3; ++i) {
        p.drawLine(4 + i * 5, 4, 4 + i * 5, 19);
        p.drawLine(4, 4 + i * 5, 19, 4 + i * 5);
    }
    // 1: help.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(30, 60, 180));
    p.drawText(QRect(24, 0, 24, 24), Qt::AlignCenter, "?");
    return strip;
}

}  // namespace

QImage Zor_Bitmap(int number) {
    switch (number) {
        case ZOR_BMP_LIST:
            return ListStrip();
        case ZOR_BMP_MATRIX:
            return MatrixStrip();
        case ZOR_BMP_CAPTION_RIGHT:
            return CaptionRightStrip();
        default:
            return {};
    }
}

// An unknown number gives a null image of height 0, hence an empty list; the test of `side` also
// keeps the loop from stepping by 0 for ever. A 240 by 24 strip gives ten images, the last from x
// = 216.
std::vector<QPixmap> Zor_ImageList(int number) {
    // The pixel loop reads whole QRgb values, which needs a 32 bit format.
    const QImage strip = Zor_Bitmap(number).convertToFormat(QImage::Format_ARGB32);
    std::vector<QPixmap> images;
    const int side = strip.height();
    for (int x = 0; side > 0 && x + side <= strip.width(); x += side) {
        QImage image = strip.copy(x, 0, side, side);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Only an exact match is cleared; edge pixels that antialiasing blended with the grey
            // stay opaque.
            for (int c = 0; c < side; ++c)
                if (line[c] == kMask) line[c] = qRgba(0, 0, 0, 0);
        }
        images.push_back(QPixmap::fromImage(image));
    }
    return images;
}
