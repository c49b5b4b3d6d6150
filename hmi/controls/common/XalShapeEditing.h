#pragma once
// Designer editing of a polygon or polyline: drawing a new shape point by
// point and resizing the finished one with its eight handles. Positions are
// host coordinates; every change of the position rectangle is reported to
// the host through `report`.
#include <cstddef>
#include <functional>
#include <optional>

#include "hmi/controls/common/XalShapePoints.h"

namespace xal {

class XalShapeEditing {
public:
    using Report = std::function<void(const Rect&)>;
    XalShapeEditing(XalShapePoints& shape, Report report) : m_shape(shape), m_report(std::move(report)) {}

    // Each gives true when the message is handled.
    bool LeftDown(Point p, bool shift);
    bool MouseMove(Point p, bool shift, bool leftHeld);
    bool LeftUp() { return m_shape.Created(); }
    bool LeftDoubleClick();
    bool RightDown();

    // Vertex editing in place (positions relative to the control's own
    // window): a press on a vertex's box selects it, with Ctrl a press on a
    // segment inserts a vertex there; a drag moves the selected vertex;
    // Ctrl+Alt and the right button remove a vertex of a shape of four or
    // more. `lineWidth` is the width the segments are hit with.
    bool VertexLeftDown(Point p, bool ctrl, int lineWidth);
    bool VertexMove(Point p, bool leftHeld);
    bool VertexLeftUp();
    bool VertexRightDown(Point p, bool ctrl, bool alt);
    std::optional<size_t> Selected() const { return m_selected; }

    // Handle 1 to 8 of `r` under `p`, clockwise from the top-left; 0 for none.
    static int HandleAt(const Rect& r, Point p);
    // The point of handle `h` (1 to 8) of `r`.
    static Point HandlePoint(const Rect& r, int h);
    int Handle() const { return m_handle; }
    // The last mouse position while drawing, relative to the position
    // rectangle's top-left.
    Point MouseOffset() const { return m_offset; }

private:
    Point CreationShift(Point p) const;
    Point ResizeShift(Point p) const;
    void Grow(Point p, bool first);
    void MoveEdges(Point p);

    XalShapePoints& m_shape;
    Report m_report;
    int m_handle = 0;
    Point m_offset;
    Rect m_press;
    std::optional<size_t> m_selected;
};

}  // namespace xal
