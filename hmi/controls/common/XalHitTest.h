#pragma once
// Hit tests and the marks of designer editing shared by the controls: the
// thick-segment test, the 7 x 7 boxes of handles and vertices.
#include "hmi/controls/common/XalShapePoints.h"

class QPainter;

namespace xal {

// Whether `p` lies on the segment A-B of the line width `lineWidth`, within
// `tolerance` pixels.
bool HitSegment(Point p, Point a, Point b, int lineWidth, int tolerance);

// The box of a handle or vertex around `c`: hit within 3 pixels each way,
// drawn by inverting the 7 x 7 pixels from (c.x - 3, c.y - 3).
bool BoxHit(Point c, Point p);
void InvertBox(QPainter& painter, Point c);

}  // namespace xal
