// Line and arrow-head drawing of the display controls.
#include "hmi/controls/common/XalLinePaint.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace xal {

namespace {

// The unit the arrow heads are measured in. It follows the line width but stays at least 3, so a
// filled head on a one-pixel line is still 3 * 3 = 9 pixels long.
int HeadUnit(int width) { return std::max(width, 3); }

Point Round(PointF p) { return {Nearest(p.x), Nearest(p.y)}; }

}  // namespace

double Distance(Point p, Point q) { return std::hypot(double(p.x - q.x), double(p.y - q.y)); }

// Equal points have no direction, so Q comes back as it is; this also keeps dx and dy from both
// being zero below. A d greater than the distance lands beyond Q, a negative one behind P. Only
// the offset is rounded, so the result is a whole pixel.
Point PointToward(Point p, Point q, double d) {
    if (p == q || Distance(p, q) == d) return q;
    const double dx = q.x - p.x, dy = q.y - p.y;
    PointF offset;
    if (dy == 0) {
        offset = {dx > 0 ? d : -d, 0};
    } else if (dx == 0) {
        offset = {0, dy > 0 ? d : -d};
    } else {
        // atan gives only the slope, with the cosine positive, so the two sign tests restore the
        // direction. From (0, 0) toward (3, 4) with d = 10 the offset is (6, 8), turned by dy > 0
        // and turned back by a > 0; toward (-3, 4) it starts as (6, -8) and is turned once to (-6,
        // 8).
        const double a = std::atan(dy / dx);
        offset = {d * std::cos(a), d * std::sin(a)};
        if (dy > 0) offset = {-offset.x, -offset.y};
        if (a > 0) offset = {-offset.x, -offset.y};
    }
    return {p.x + Nearest(offset.x), p.y + Nearest(offset.y)};
}

// The sides stand at right angles to the line from P1 to q, where q is P2 when t is 0 and the
// rounded base point otherwise.
OnLine PointOnLine(Point p1, Point p2, double t, double w) {
    OnLine r;
    Point q = p2;
    r.base = {double(p1.x), double(p1.y)};
    if (t != 0) {
        // The point is measured once from each end, and the base is the mean of the two rounded
        // results, so neither end is favoured.
        const Point q1 = PointToward(p1, p2, t);
        const Point q2 = PointToward(p2, p1, Distance(p1, p2) - t);
        r.base = {(q1.x + q2.x) / 2.0, (q1.y + q2.y) / 2.0};
        q = Round(r.base);
    }
    const PointF m = r.base;
    // Without a usable half width both sides fall on q. The callers that pass w = 0 read only the
    // base.
    if (w < 1) {
        r.side1 = r.side2 = q;
    } else if (p1.y == q.y) {
        r.side1 = Round({m.x, m.y - w});
        r.side2 = Round({m.x, m.y + w});
    } else if (p1.x == q.x) {
        r.side1 = Round({m.x - w, m.y});
        r.side2 = Round({m.x + w, m.y});
    } else {
        // k is the slope of the perpendicular, and a is chosen so that a step of (a, a * k) has
        // length w. For a direction of (8, 6) and w = 5, k is -4/3, a is 3 and b is -4. Here side1
        // has the greater x, while in the vertical case above it has the smaller one, so callers
        // must not take side1 for a fixed side of the line.
        const double k = -double(p1.x - p2.x) / double(p1.y - p2.y);
        const double a = std::sqrt(w * w / (k * k + 1));
        const double b = a * k;
        r.side1 = Round({m.x + a, m.y + b});
        r.side2 = Round({m.x - a, m.y - b});
    }
    return r;
}

// The one-pixel pen in the fill colour covers the outline as well, so a polygon collapsed to a
// line still shows.
void LinePainter::FillPolygon(const std::vector<Point>& points) {
    QPolygon polygon;
    for (const Point& p : points) polygon << QPoint(p.x, p.y);
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setPen(QPen(m_colour, 1));
    m_painter.setBrush(m_colour);
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
    m_painter.restore();
}

void LinePainter::FillThickLine(Point p1, Point p2, double r) {
    // Lines narrower than 2 pixels become a flat polygon that shows only through its outline pen.
    if (r < 1) return FillPolygon({p1, p1, p2, p2});
    const OnLine c = PointOnLine(p1, p2, 0, r);
    const OnLine d = PointOnLine(p1, p2, Distance(p1, p2), r);
    Point c1 = c.side1, c2 = c.side2;
    // The four corners must go round the outline, or the polygon crosses itself. When both ends
    // list their sides in the same order, the start's pair is swapped: from (0, 0) to (10, 0) with
    // r = 2 the corners run (10, -2), (10, 2), (0, 2), (0, -2).
    if ((d.side1.x < d.side2.x) == (c1.x < c2.x) && (d.side1.y < d.side2.y) == (c1.y < c2.y)) std::swap(c1, c2);
    FillPolygon({d.side1, d.side2, c1, c2});
}

void LinePainter::FillEllipse(int left, int top, int right, int bottom) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setPen(QPen(m_colour, 1));
    m_painter.setBrush(m_colour);
    // The one-pixel outline covers the rectangle's width plus one pixel.
    m_painter.drawEllipse(QRect(left, top, std::max(right - left - 1, 0), std::max(bottom - top - 1, 0)));
    m_painter.restore();
}

// The box is 2r pixels wide, to match a line of that width: for a centre of 10, r = 2 covers
// pixels 9 to 12 and r = 1.5 covers 9 to 11.
void LinePainter::FillDot(PointF c, double r) {
    FillEllipse(int(std::ceil(c.x - r + 0.5)), int(std::ceil(c.y - r + 0.5)), int(std::ceil(c.x + r + 0.5)),
                int(std::ceil(c.y + r + 0.5)));
}

void LinePainter::StrokeLine(Point p1, Point p2, int width) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // A one-pixel line leaves out its end pixel, as the platform draws lines:
    // without a cap the painter stops before it.
    m_painter.setPen(QPen(m_colour, std::max(width, 1), Qt::SolidLine, width <= 1 ? Qt::FlatCap : Qt::SquareCap));
    m_painter.drawLine(p1.x, p1.y, p2.x, p2.y);
    m_painter.restore();
}

void LinePainter::DrawDots(Point p1, Point p2, double r, double length) {
    const bool arrow = m_dots == DotShape::kLineArrow;
    // The first dot is centred r after P1, so it begins at the line's start, and the centres are
    // four widths apart: 2, 18, 34 for a width of 4. The width must be positive, since pos would
    // not advance with 0.
    for (double pos = r; pos < length; pos += 4.0 * m_width) {
        const PointF c = PointOnLine(p1, p2, pos, 0).base;
        if (!arrow) {
            if (m_width < 2) StrokeLine(Round({c.x - r, c.y - r}), Round({c.x + r, c.y + r}), 1);
            else FillDot(c, r);
            continue;
        }
        // The box starts one pixel before that of FillDot and ends at the same place: a centre of
        // 10 with r = 2 gives 8 to 13 instead of 9 to 13.
        const Point from{int(std::ceil(c.x - r - 0.5)), int(std::ceil(c.y - r - 0.5))};
        const Point to{int(std::ceil(c.x + r + 0.5)), int(std::ceil(c.y + r + 0.5))};
        if (m_width < 2) StrokeLine(from, to, 1);
        else FillEllipse(from.x, from.y, to.x, to.y);
    }
    // A thick line also gets a dot on P2 itself, wherever the regular spacing stopped, so its end
    // is marked.
    if (m_width <= 1) return;
    if (arrow)
        FillEllipse(int(p2.x - r), int(p2.y - r), int(p2.x + r), int(p2.y + r));
    else
        FillDot({double(p2.x), double(p2.y)}, r);
}

void LinePainter::DrawSegment(Point p1, Point p2) {
    const double r = m_width / 2.0;
    const double length = Distance(p1, p2);
    switch (m_style) {
        case LineStyle::kDashed: {
            if (m_width < 2) {
                m_painter.save();
                m_painter.setPen(QPen(m_colour, 1, Qt::DashLine));
                m_painter.drawLine(p1.x, p1.y, p2.x, p2.y);
                m_painter.restore();
                return;
            }
            // Dashes of 18 pixels with gaps of 8, measured from P1.
            double pos = 0;
            Point s = p1;
            // A length of 60 gives dashes at 0 to 18, 26 to 44 and 52 to 60, the last cut off at
            // P2. Each position is taken from P1 anew, so rounding errors do not add up along the
            // line. A segment of no length draws nothing.
            while (pos < length) {
                pos += 18;
                if (pos >= length) {
                    FillThickLine(s, p2, r);
                    break;
                }
                FillThickLine(s, Round(PointOnLine(p1, p2, pos, 0).base), r);
                pos += 8;
                s = Round(PointOnLine(p1, p2, pos, 0).base);
            }
            return;
        }
        case LineStyle::kDotted: DrawDots(p1, p2, r, length); return;
        case LineStyle::kSolid: FillThickLine(p1, p2, r); return;
    }
}

void LinePainter::DrawHead(bool first, HeadKind kind, Point a, Point b) {
    const double u = HeadUnit(m_width);
    const double length = Distance(a, b);
    // Head measures count back from the tip, while PointOnLine counts from A. For a head at B on a
    // segment of 100, a measure of 9 becomes 91.
    auto at = [&](double t) { return first ? t : length - t; };
    const Point tip = first ? a : b;
    switch (kind) {
        case HeadKind::kNone: return;
        case HeadKind::kFilled: {
            const OnLine sides = PointOnLine(a, b, at(3 * u), 1.5 * u);
            return FillPolygon({tip, sides.side1, sides.side2});
        }
        case HeadKind::kNotched: {
            const OnLine sides = PointOnLine(a, b, at(3 * u), 1.5 * u);
            const Point notch = Round(PointOnLine(a, b, at(2 * u), 0).base);
            return FillPolygon({tip, sides.side1, notch, sides.side2});
        }
        // The open head is two strokes that meet half a unit behind the tip, the same point to
        // which ShortenForHead draws the line back. The lengths in the two methods must change
        // together.
        default: {
            const Point openTip = Round(PointOnLine(a, b, at(0.5 * u), 0).base);
            const OnLine sides = PointOnLine(a, b, at(3 * u), 1.25 * u);
            StrokeLine(openTip, sides.side1, m_width);
            StrokeLine(openTip, sides.side2, m_width);
            return;
        }
    }
}

void LinePainter::DrawPolyline(const std::vector<Point>& points, HeadKind kind, int place) {
    if (points.size() < 2) return;
    size_t next = 1;
    Point p1 = points[0], p2 = points[next];
    while (p2 == p1 && next + 1 < points.size()) p2 = points[++next];
    const double r = m_width / 2.0;
    const bool solid = m_style == LineStyle::kSolid;
    // The inner segments, each with the join at its start.
    Point prev = p1, last = p2;
    bool inner = false;
    // Drawing lags one step behind: a segment is drawn only once a further point shows that it is
    // not the last. For A, B, C, D the loop draws just B to C with the join at B; the two end
    // segments wait until the heads have shortened them.
    for (size_t i = next + 1; i < points.size(); ++i) {
        if (points[i] == last) continue;
        if (inner) {
            DrawSegment(prev, last);
            if (solid) FillDot({double(prev.x), double(prev.y)}, r);
        }
        prev = last;
        last = points[i];
        inner = true;
    }
    if (place == 0 || place == 2) {
        DrawHead(true, kind, p1, p2);
        ShortenForHead(true, kind, m_width, p1, p2);
    }
    if (place == 1 || place == 2) {
        DrawHead(false, kind, prev, last);
        ShortenForHead(false, kind, m_width, prev, last);
    }
    // With a single segment, prev is still the unshortened first point, which gave the second head
    // its direction, while p1 and last carry the shortening from either end.
    if (!inner) {
        DrawSegment(p1, last);
        return;
    }
    DrawSegment(p1, p2);
    DrawSegment(prev, last);
    if (solid) FillDot({double(prev.x), double(prev.y)}, r);
}

// The line stops where the head's body takes over, so a thick line does not show beside the tip. A
// filled head on a line of width 4 takes off 3 * 4 = 12 pixels; without a head the points stay as
// they are.
void LinePainter::ShortenForHead(bool first, HeadKind kind, int width, Point& a, Point& b) {
    const double u = HeadUnit(width);
    double d = 0;
    switch (kind) {
        case HeadKind::kFilled: d = 3 * u; break;
        case HeadKind::kNotched: d = 2 * u; break;
        case HeadKind::kOpen: d = 0.5 * u; break;
        default: return;
    }
    if (first) a = PointToward(a, b, d);
    else b = PointToward(a, b, Distance(a, b) - d);
}

}  // namespace xal
