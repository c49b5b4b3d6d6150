#pragma once
// The vertices of a polygon or polyline display object: stored once in the
// scale in which the shape was drawn or restored (its reference extent) and
// mapped into the control's current rectangle for every drawing and hit
// test, so that resizing the control stretches the shape without touching
// the stored points.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace xal {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// To the nearest integer, halves going down: ceil(v - 0.5).
int Nearest(double v);

class XalShapePoints {
public:
    // `margin`: 0 for a polygon, half the line width for a polyline;
    // `scaleWidth`: the line width used for scaling (0 for a polygon).
    void SetShape(int margin, int scaleWidth) {
        m_margin = margin;
        m_scaleWidth = scaleWidth;
    }

    // "x,y;x,y;...": replaces the points. An empty entry ends the list, an
    // entry without a comma has y 0, a number is read as far as it goes.
    void SetPointsText(const std::string& text);
    std::string GetPointsText(int dx, int dy) const;
    // Moves the points to their bounding rectangle's corner, which becomes
    // the reference rectangle; gives that rectangle.
    Rect NormalisePoints();

    // The host's SetPoints: the new position rectangle; the shape is
    // complete from then on.
    Rect SetPoints(const std::string& text);
    // Completes a shape drawn point by point: normalised, complete from then
    // on; gives the new position rectangle.
    Rect Complete();
    // The host's GetPoints: in host coordinates, reference scale.
    std::string GetPoints() const { return GetPointsText(m_position.left, m_position.top); }

    // The points mapped into the destination rectangle, in drawing order.
    std::vector<Point> MapInto(const Rect& destination);

    // Between stored points and positions relative to the control's own
    // window (vertex editing in place).
    Point ToDisplay(Point p) const;
    Point FromDisplay(Point p) const;
    // After a vertex was moved, inserted or removed: the points moved to the
    // corner of their displayed extent, the reference and current
    // rectangles rebuilt; gives the new position rectangle.
    Rect RebuildExtent();

    void AddPoint(Point p) { m_points.push_back(p); }
    void InsertPoint(size_t before, Point p) { m_points.insert(m_points.begin() + static_cast<long>(before), p); }
    void RemovePoint(size_t at) { m_points.erase(m_points.begin() + static_cast<long>(at)); }
    void SetPoint(size_t at, Point p) { m_points[at] = p; }
    void RemoveLastPoint() {
        if (!m_points.empty()) m_points.pop_back();
    }
    const std::vector<Point>& Points() const { return m_points; }
    const Rect& Reference() const { return m_reference; }
    const Rect& Current() const { return m_current; }
    const Rect& Position() const { return m_position; }
    void SetPosition(const Rect& r) { m_position = r; }
    bool Created() const { return m_created; }

private:
    Point Scale(Point p, bool first) const;
    Point ScaleBack(Point p) const;

    std::vector<Point> m_points;
    Rect m_reference;
    Rect m_current;
    Rect m_position;
    bool m_created = false;
    int m_margin = 0;
    int m_scaleWidth = 0;
};

}  // namespace xal
