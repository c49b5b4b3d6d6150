#pragma once
// Line drawing of the display controls: segments of a width in a style
// (solid, dashed, dotted) and arrow heads, each thick line, dash, dot and
// head filled as a polygon or ellipse so that the result does not depend
// on the painter's pen joins. Geometry in double precision, rounded to
// the nearest pixel with halves going down.
#include <QColor>

#include "hmi/controls/common/XalShapePoints.h"

class QPainter;

namespace xal {

enum class LineStyle { kSolid, kDashed, kDotted };
enum class HeadKind { kNone = 0, kOpen = 1, kFilled = 2, kNotched = 3 };
// The dots of the dotted style. The line arrow's reach half a pixel further
// up and to the left than the polyline's (its thin dots are lines between
// the same corners), and its last dot is the truncated box of the end point.
enum class DotShape { kPolyline, kLineArrow };

struct PointF {
    double x = 0;
    double y = 0;
};

double Distance(Point p, Point q);
// The point at distance d from P toward Q.
Point PointToward(Point p, Point q, double d);
// The base point at distance t along P1 -> P2 and the two points at
// distance w on both sides of it.
struct OnLine {
    PointF base;
    Point side1, side2;
};
OnLine PointOnLine(Point p1, Point p2, double t, double w);

class LinePainter {
public:
    LinePainter(QPainter& painter, QColor colour, int width, LineStyle style, DotShape dots = DotShape::kPolyline)
        : m_painter(painter), m_colour(colour), m_width(width), m_style(style), m_dots(dots) {}

    void FillThickLine(Point p1, Point p2, double r);
    void FillDot(PointF c, double r);
    void StrokeLine(Point p1, Point p2, int width);
    void DrawSegment(Point p1, Point p2);
    // The head at A (first) or at B of the segment A -> B.
    void DrawHead(bool first, HeadKind kind, Point a, Point b);
    // Moves A (first) or B back under the head.
    static void ShortenForHead(bool first, HeadKind kind, int width, Point& a, Point& b);

    // A chain of segments: a circular join at every inner vertex in the
    // solid style, and heads of `kind` at the first (place 0), the last (1)
    // or both ends (2), the end segments shortened under them. Repeated
    // points count once.
    void DrawPolyline(const std::vector<Point>& points, HeadKind kind, int place);

private:
    void FillPolygon(const std::vector<Point>& points);
    // A filled ellipse in the box from (left, top) to (right, bottom), the
    // right and bottom edges excluded.
    void FillEllipse(int left, int top, int right, int bottom);
    void DrawDots(Point p1, Point p2, double r, double length);
    QPainter& m_painter;
    QColor m_colour;
    int m_width;
    LineStyle m_style;
    DotShape m_dots;
};

}  // namespace xal
