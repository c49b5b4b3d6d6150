// Hit tests and editing marks of the display controls.
#include "hmi/controls/common/XalHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QPainter>

namespace xal {

bool HitSegment(Point p, Point a, Point b, int lineWidth, int tolerance) {
    const int h = lineWidth / 2;
    const int reach = h + tolerance;
    if (p.x < std::min(a.x, b.x) - reach || p.x > std::max(a.x, b.x) + reach) return false;
    if (p.y < std::min(a.y, b.y) - reach || p.y > std::max(a.y, b.y) + reach) return false;
    // The box test above already decides an axis-parallel segment, and returning here keeps both
    // divisions below from a zero divisor.
    if (a.x == b.x || a.y == b.y) return true;
    const double u = static_cast<double>(b.y - a.y) / (b.x - a.x);
    const double t = a.y - u * a.x;
    const double slope = std::fabs(u);
    if (slope < 1) {
        // Half the width measured along y: slope 0.5 and h 2 give int(1.5 * 2) = 3 pixels either
        // side of c, plus the tolerance.
        const int v = static_cast<int>((slope + 1) * h);
        const int c = static_cast<int>(p.x * u + t);
        return c - v - tolerance <= p.y && p.y <= c + v + tolerance;
    }
    // Steep segments are measured along x instead: slope 2 and h 2 give int(3 * 2 / 2) = 3.
    const int v = static_cast<int>((slope + 1) * h / slope);
    const int c = static_cast<int>((p.y - t) / u);
    return c - v - tolerance <= p.x && p.x <= c + v + tolerance;
}

bool BoxHit(Point c, Point p) { return std::abs(p.x - c.x) <= 3 && std::abs(p.y - c.y) <= 3; }

void InvertBox(QPainter& painter, Point c) {
    painter.save();
    // XOR with white flips the colours, so a second identical box restores the pixels.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(c.x - 3, c.y - 3, 7, 7, Qt::white);
    painter.restore();
}

}  // namespace xal
