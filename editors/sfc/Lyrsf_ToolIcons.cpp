#include "editors/sfc/Lyrsf_ToolIcons.h"

#include <QPainter>

#include "editors/graphic/Vek_ToolIcons.h"

namespace {

const QColor kChartInk(0, 0, 0);
const QColor kChartFace(255, 255, 224);
const QColor kChartMark(192, 0, 0);
const QColor kChartArrow(0, 128, 0);

void Ink(QPainter& p, qreal width = 1) {
    p.setPen(QPen(kChartInk, width, Qt::SolidLine, Qt::FlatCap));
}

// A step box with its links above and below; an initial step is framed twice.
void StepBox(QPainter& p, bool initial) {
    Ink(p);
    p.drawLine(8, 0, 8, 3);
    p.drawLine(8, 12, 8, 15);
    p.setBrush(kChartFace);
    p.drawRect(3, 3, 10, 9);
    if (initial) p.drawRect(5, 5, 6, 5);
}

// A divergence or convergence: one branch on one side of the bar (single
// for OR, double for AND), two on the other.
void Branches(QPainter& p, bool both, bool converge) {
    Ink(p);
    const int bar = converge ? 10 : 5;
    const int one = converge ? 15 : 0;  // the end of the single branch
    const int two = converge ? 0 : 15;  // the ends of the two branches
    const int twoFrom = converge ? bar - (both ? 2 : 0) : bar + (both ? 2 : 0);
    p.drawLine(8, one, 8, bar);
    p.drawLine(3, twoFrom, 3, two);
    p.drawLine(13, twoFrom, 13, two);
    p.drawLine(1, bar, 15, bar);
    if (both) p.drawLine(1, twoFrom, 15, twoFrom);
}

// An action block list: a framed box with an arrow or a mark in it.
void ActionBlock(QPainter& p) {
    Ink(p);
    p.setBrush(kChartFace);
    p.drawRect(1, 3, 13, 10);
    p.drawLine(1, 6, 14, 6);
}

void Arrow(QPainter& p, bool up) {
    p.setPen(Qt::NoPen);
    p.setBrush(kChartArrow);
    const QPoint head[] = {{4, up ? 11 : 7}, {12, up ? 11 : 7}, {8, up ? 7 : 12}};
    p.drawPolygon(head, 3);
}

void DrawChartTool(QPainter& p, int command) {
    switch (command) {
        case 768:
            Vek_DrawPointer(p);
            break;
        case 758:
            StepBox(p, true);
            break;
        case 759:
            StepBox(p, false);
            break;
        case 760:  // transition: the link crossed by its bar
            Ink(p);
            p.drawLine(8, 0, 8, 15);
            Ink(p, 3);
            p.drawLine(3, 8, 13, 8);
            break;
        case 762:
            Branches(p, false, false);
            break;
        case 764:
            Branches(p, false, true);
            break;
        case 753:
            Branches(p, true, false);
            break;
        case 765:
            Branches(p, true, true);
            break;
        case 755: {  // link: a link with a bend
            Ink(p);
            const QPoint wire[] = {{3, 1}, {3, 8}, {12, 8}, {12, 14}};
            p.drawPolyline(wire, 4);
            break;
        }
        case 756: {  // jump: a link ending on the arrow head
            Ink(p);
            p.drawLine(8, 0, 8, 8);
            p.setBrush(kChartInk);
            const QPoint head[] = {{3, 8}, {13, 8}, {8, 15}};
            p.drawPolygon(head, 3);
            break;
        }
        case 754:  // zoom: a magnifying glass
            Ink(p, 2);
            p.setBrush(Qt::white);
            p.drawEllipse(2, 2, 8, 8);
            p.drawLine(9, 9, 14, 14);
            break;
        case 814:  // add an action block
            ActionBlock(p);
            Ink(p, 2);
            p.setPen(QPen(kChartArrow, 2));
            p.drawLine(8, 7, 8, 12);
            p.drawLine(5, 9, 11, 9);
            break;
        case 834:
        case 836:
            ActionBlock(p);
            Arrow(p, command == 834);
            break;
        case 871:  // delete an action block
            ActionBlock(p);
            p.setPen(QPen(kChartMark, 2));
            p.drawLine(5, 7, 11, 12);
            p.drawLine(11, 7, 5, 12);
            break;
        default:
            break;
    }
}

bool IsChartTool(int command) {
    switch (command) {
        case 768:
        case 758:
        case 759:
        case 760:
        case 762:
        case 764:
        case 753:
        case 765:
        case 755:
        case 756:
        case 754:
        case 814:
        case 834:
        case 836:
        case 871:
            return true;
        default:
            return false;
    }
}

}  // namespace

QIcon Lyrsf_ChartToolIcon(int command) {
    if (!IsChartTool(command)) return {};
    return Vek_DrawnIcon([command](QPainter& p) { DrawChartTool(p, command); });
}
