#include "editors/graphic/Vek_ToolIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kToolInk(0, 0, 0);
const QColor kToolWire(0, 0, 160);
const QColor kToolFace(255, 255, 224);
const QColor kToolMark(192, 0, 0);

void Pen(QPainter& p, const QColor& colour, qreal width = 1) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
}

// A block: a framed box with two inputs and one output.
void BlockBox(QPainter& p, bool events) {
    Pen(p, kToolWire);
    p.drawLine(0, 8, 3, 8);
    p.drawLine(0, 12, 3, 12);
    p.drawLine(12, 10, 15, 10);
    Pen(p, kToolInk);
    p.setBrush(kToolFace);
    p.drawRect(3, events ? 1 : 4, 9, events ? 13 : 10);
    if (events) {
        // The event part above the data part.
        p.drawLine(3, 5, 12, 5);
        p.drawLine(5, 5, 5, 7);
        p.drawLine(10, 5, 10, 7);
        Pen(p, kToolMark);
        p.drawLine(0, 3, 3, 3);
    }
}

// A contact's two bars (crossed for another type) between wires.
void ContactBars(QPainter& p, bool crossed) {
    Pen(p, kToolWire);
    p.drawLine(0, 8, 5, 8);
    p.drawLine(11, 8, 15, 8);
    Pen(p, kToolInk, 2);
    p.drawLine(5, 3, 5, 13);
    p.drawLine(11, 3, 11, 13);
    if (crossed) {
        Pen(p, kToolMark);
        p.drawLine(4, 13, 12, 3);
    }
}

// A power rail: a thick bar at `x` with wires leaving on `towards`'s side.
void Rail(QPainter& p, int x, int towards) {
    Pen(p, kToolWire);
    p.drawLine(x, 4, x + towards * 8, 4);
    p.drawLine(x, 11, x + towards * 8, 11);
    Pen(p, kToolInk, 3);
    p.drawLine(x, 1, x, 14);
}

void DrawFbdTool(QPainter& p, int command) {
    switch (command) {
        case 765:  // select
            Vek_DrawPointer(p);
            break;
        case 769:  // variable: a name box with its pin
            Pen(p, kToolInk);
            p.setBrush(kToolFace);
            p.drawRect(1, 4, 10, 7);
            Pen(p, kToolWire);
            p.drawLine(11, 8, 15, 8);
            Pen(p, kToolInk);
            p.drawLine(3, 7, 9, 7);
            p.drawLine(3, 9, 7, 9);
            break;
        case 767:
            BlockBox(p, false);
            break;
        case 895:
            BlockBox(p, true);
            break;
        case 761:  // link: a wire with a bend between two pins
        case 853: {
            Pen(p, kToolWire);
            const QPoint wire[] = {{1, 4}, {7, 4}, {7, 12}, {command == 853 ? 10 : 14, 12}};
            p.drawPolyline(wire, 4);
            p.setBrush(kToolWire);
            p.drawRect(0, 3, 2, 2);
            if (command == 853) {
                // A negated link ends on the negation circle.
                Pen(p, kToolMark);
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(10, 10, 4, 4);
            } else {
                p.drawRect(13, 11, 2, 2);
            }
            break;
        }
        case 826:  // corner: two wires meeting at a dot
            Pen(p, kToolWire);
            p.drawLine(1, 4, 10, 4);
            p.drawLine(10, 4, 10, 14);
            p.setBrush(kToolInk);
            Pen(p, kToolInk);
            p.drawEllipse(8, 2, 4, 4);
            break;
        case 854: {  // jump: a wire into the double arrow head
            Pen(p, kToolWire);
            p.drawLine(0, 8, 6, 8);
            Pen(p, kToolInk, 1.5);
            const QPoint first[] = {{6, 4}, {10, 8}, {6, 12}};
            const QPoint second[] = {{10, 4}, {14, 8}, {10, 12}};
            p.drawPolyline(first, 3);
            p.drawPolyline(second, 3);
            break;
        }
        case 855: {  // label: a tag whose point leaves to the right
            Pen(p, kToolInk);
            p.setBrush(kToolFace);
            const QPoint tag[] = {{1, 4}, {10, 4}, {14, 8}, {10, 12}, {1, 12}};
            p.drawPolygon(tag, 5);
            p.drawLine(3, 8, 8, 8);
            break;
        }
        case 785: {  // return: a wire turning back into an arrow
            Pen(p, kToolWire);
            p.drawLine(0, 4, 12, 4);
            p.drawLine(12, 4, 12, 11);
            p.drawLine(12, 11, 5, 11);
            Pen(p, kToolInk);
            p.setBrush(kToolInk);
            const QPoint head[] = {{2, 11}, {6, 7}, {6, 15}};
            p.drawPolygon(head, 3);
            break;
        }
        case 823:
            Rail(p, 3, 1);
            break;
        case 824:
            Rail(p, 12, -1);
            break;
        case 825:  // vertical connection: a bar joining wires on both sides
            Pen(p, kToolWire);
            p.drawLine(0, 4, 7, 4);
            p.drawLine(0, 11, 7, 11);
            p.drawLine(8, 7, 15, 7);
            Pen(p, kToolInk, 2);
            p.drawLine(8, 1, 8, 14);
            break;
        case 817:
            ContactBars(p, false);
            break;
        case 889:
            ContactBars(p, true);
            break;
        case 822:  // coil: the two arcs between wires
            Pen(p, kToolWire);
            p.drawLine(0, 8, 4, 8);
            p.drawLine(12, 8, 15, 8);
            Pen(p, kToolInk, 1.5);
            p.drawArc(QRectF(4, 2, 6, 12), 100 * 16, 160 * 16);
            p.drawArc(QRectF(6, 2, 6, 12), -80 * 16, 160 * 16);
            break;
        case 760: {  // comment: a sheet with a folded corner and lines of text
            Pen(p, kToolInk);
            p.setBrush(kToolFace);
            const QPoint sheet[] = {{2, 1}, {10, 1}, {14, 5}, {14, 14}, {2, 14}};
            p.drawPolygon(sheet, 5);
            p.drawLine(10, 1, 10, 5);
            p.drawLine(10, 5, 14, 5);
            Pen(p, kToolWire);
            for (int y : {7, 9, 11}) p.drawLine(4, y, 12, y);
            break;
        }
        case 841: {  // execution order: a block with its number
            Pen(p, kToolInk);
            p.setBrush(kToolFace);
            p.drawRect(1, 1, 13, 13);
            QFont font;
            font.setPixelSize(10);
            font.setBold(true);
            p.setFont(font);
            Pen(p, kToolMark);
            p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("1"));
            break;
        }
        default:
            break;
    }
}

bool IsFbdTool(int command) {
    switch (command) {
        case 765:
        case 769:
        case 767:
        case 895:
        case 761:
        case 853:
        case 826:
        case 854:
        case 855:
        case 785:
        case 823:
        case 824:
        case 825:
        case 817:
        case 889:
        case 822:
        case 760:
        case 841:
            return true;
        default:
            return false;
    }
}

}  // namespace

QIcon Vek_DrawnIcon(const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return QIcon(pixmap);
}

void Vek_DrawPointer(QPainter& p) {
    const QPoint arrow[] = {{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
}

QIcon Vek_FbdToolIcon(int command) {
    if (!IsFbdTool(command)) return {};
    return Vek_DrawnIcon([command](QPainter& p) { DrawFbdTool(p, command); });
}
