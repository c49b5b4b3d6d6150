#pragma once
// A link between two connection points or rails (element kind 1): its
// source stands in its upstream list and its destination in its downstream
// list; the route runs from the source's attach point to the destination's.
#include <vector>

#include "editors/graphic/fbd/EDFB_CElt.h"

class EDFB_CLnk : public EDFB_CElt {
public:
    EDFB_CLnk();
    // Attaches both ends; no route points.
    EDFB_CLnk(EDFB_CElt* source, EDFB_CElt* destination);
    // Attaches both ends; the route is the two attach points.
    EDFB_CLnk(EDFB_CElt* source, int sx, int sy, EDFB_CElt* destination, int ex, int ey);

    EDFB_CElt* GetSource() const { return FirstUpstream(); }
    EDFB_CElt* GetDestination() const { return FirstDownstream(); }
    std::vector<QPoint>& Points() { return m_points; }
    const std::vector<QPoint>& Points() const { return m_points; }
    void AddPoint(QPoint point) { m_points.push_back(point); }
    int IsNegated() const { return m_bNegated; }
    void SetNegated(int negated) { m_bNegated = negated; }
    // Set by the monitored elements before they draw the link while
    // debugging: the link then takes its colour from its source.
    int IsMonitored() const { return m_bMonitored; }
    void SetMonitored(int monitored) { m_bMonitored = monitored; }
    // Junction dots: points where this link parts from another that shares
    // its first (or last) route point; drawn with the link.
    void AddJunction(QPoint point);
    void ClearJunctions() { m_junctions.clear(); }
    const std::vector<QPoint>& GetJunctions() const { return m_junctions; }
    // The colour state the link draws in: its source's monitored state
    // while marked, else 0.
    int32_t GetDrawState() const;

    int32_t GetKind() const override { return EDFB_KIND_LINK; }
    int GetExtent(EDFB_SRect& rect) const override;
    int GetRedrawRect(EDFB_SRect& rect, const EDFBCtx* ctx = nullptr) const override;
    int IsInside(const EDFB_SRect& rect) const override;
    int HitTest(int x, int y) const override;
    void GetPosition(QPoint& point) const override;
    void MoveBy(int dx, int dy) override;
    EDFB_CElt* Clone(int keepLinks) const override;
    void RemapAfterCopy(const EDFB_CEltList& oldList, const EDFB_CEltList& newList) override;
    int AutoConnect(EDFB_CEltList&, EDFBCtx&) override { return 1; }
    void OnNodeMoved(EDFBCtx& ctx) override;
    int Draw(EDFBCtx& ctx, int pass) override;
    using EDFB_CElt::TransferConnected;
    using EDFB_CElt::TransferDownstream;
    using EDFB_CElt::TransferUpstream;
    void TransferConnected(EDFB_CEltMove& move) override;
    void TransferDownstream(EDFB_CEltMove& move) override;
    void TransferUpstream(EDFB_CEltMove& move) override;
    using EDFB_CElt::RegisterWithLinks;
    void RegisterWithLinks(const Enter& enter) override;
    void RelinkDownstream(const Enter& enter) override { RegisterWithLinks(enter); }
    void RelinkUpstream(const Enter& enter) override { RegisterWithLinks(enter); }
    // Puts the route's ends on the attach points of source and destination,
    // keeping every segment horizontal or vertical.
    void Reroute();

    // ---- route editing (EDFB_CLnkEdit.cpp) ----
    // Follows moved ends; with keepShape a link moved together with both of
    // its elements keeps its route.
    void Reroute(bool keepShape);
    // Moves the segment whose midpoint lies at (x, y) to the new x
    // (vertical segment) or y (horizontal one); the undo of a segment move
    // calls it too.
    void InsertBendPoint(int x, int y, int newX, int newY, EDFBCtx& ctx) override;
    // 0 off the link, 24 or 25 on a segment's handle, 13 elsewhere on it.
    int HitCode(int x, int y) const;
    QPoint GetGrabPoint() const { return m_grab; }
    int GetGrabOrientation() const { return m_nGrabOrientation; }
    // Toggles the negation when the press point lies on the last 10 units
    // before the destination.
    void Edit(EDFBCtx& ctx, int recordUndo) override;
    // Whether another selected element owns one of the link's ends, so that
    // the link moves with the selection.
    bool KeepInMoveSet(const EDFBCtx& ctx) const;
    // The ends lie less than 3 units apart.
    bool EndsCoincide() const;
    // The end (first or last point) nearest to the point; false with fewer
    // than two points.
    bool NearestEnd(QPoint point, QPoint& end) const;
    int32_t GetSourceKind() const;
    int32_t GetDestinationKind() const;
    // The debug state of the value the link carries: 2 TRUE, 3 FALSE, else
    // 0. A left rail gives TRUE; a series of contacts is TRUE only while
    // every contact back to the rail is.
    int32_t ComputeMonitorState() const;
    // The first and last route points; false with fewer than two.
    bool GetEnds(QPoint& first, QPoint& last) const;
    // The link-drawing action's start: the press point three times.
    void StartRubberBand(QPoint a, QPoint b, QPoint c);
    // Drops the last point (when there is more than one) and appends this.
    void ReplaceLastPoint(QPoint point);
    // The route becomes the two points between source and destination,
    // which both list the link.
    void Connect(EDFB_CElt* source, QPoint sourcePoint, EDFB_CElt* destination,
                 QPoint destinationPoint);
    // Whether a segment's strip (one unit thick) meets the rectangle; false
    // for a route with a diagonal segment.
    bool SegmentsTouchRect(const EDFB_SRect& rect) const;

private:
    std::vector<QPoint> m_points;
    std::vector<QPoint> m_junctions;
    int m_bJunctionsPending = 0;
    int m_bNegated = 0;
    int m_bMonitored = 0;
    QPoint m_grab;
    int m_nGrabOrientation = 1;
};
