// Route editing of a link: re-routing after its ends moved, moving one
// segment, hit codes, the negation at the destination end and what the
// drag action asks of it.
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_LinkRoute.h"

namespace {

// The element that owns the connection point (or the rail itself).
const EDFB_CElt* OwnerOf(const EDFB_CElt* node, bool source) {
    if (!node || !EDFB_IsConnectKind(node->GetKind())) return node;
    return source ? node->FirstUpstream() : node->FirstDownstream();
}

EDFB_SRect BoxOf(const EDFB_CElt* element) { return element ? element->Box() : EDFB_SRect{}; }

}  // namespace

void EDFB_CLnk::Reroute(bool keepShape) {
    EDFB_CElt* source = GetSource();
    EDFB_CElt* destination = GetDestination();
    if (source == nullptr || destination == nullptr) return;
    EDFB_SRouteEnds ends;
    ends.source = m_points.empty() ? QPoint() : m_points.front();
    ends.destination = m_points.empty() ? QPoint() : m_points.back();
    source->GetConnectionPoint(this, ends.source);
    destination->GetConnectionPoint(this, ends.destination);
    // A link made without a route starts as the straight line between its
    // ends and is routed from there.
    if (m_points.size() < 2) m_points = {ends.source, ends.destination};
    const int32_t sourceKind = source->GetKind();
    const int32_t destinationKind = destination->GetKind();
    if (sourceKind == EDFB_KIND_LEFT_RAIL || sourceKind == EDFB_KIND_VERTICAL) {
        ends.railAdjusted = true;
        EDFB_AdjustToRail(ends.source, source->Height(), ends.destination);
        if (sourceKind == EDFB_KIND_VERTICAL) ends.source.rx() += 1;
    }
    if (destinationKind == EDFB_KIND_RIGHT_RAIL || destinationKind == EDFB_KIND_VERTICAL) {
        ends.railAdjusted = true;
        EDFB_AdjustToRail(ends.destination, destination->Height(), ends.source);
    }
    const EDFB_CElt* sourceOwner = OwnerOf(source, true);
    const EDFB_CElt* destinationOwner = OwnerOf(destination, false);
    ends.sourceOwner = BoxOf(sourceOwner);
    ends.destinationOwner = BoxOf(destinationOwner);
    ends.differentOwners = sourceOwner != destinationOwner;
    ends.sourceIsCorner = sourceKind == EDFB_KIND_CORNER_OUTPUT;
    ends.destinationIsCorner = destinationKind == EDFB_KIND_CORNER_INPUT;
    EDFB_Reroute(m_points, ends, keepShape);
}

void EDFB_CLnk::InsertBendPoint(int x, int y, int newX, int newY, EDFBCtx&) {
    const EDFB_SSegmentMove move = EDFB_MoveSegment(m_points, x, y, newX, newY);
    if (!move.moved) return;
    m_grab = move.grab;
    m_nGrabOrientation = move.orientation;
}

int EDFB_CLnk::HitCode(int x, int y) const { return EDFB_RouteHitCode(m_points, x, y); }

void EDFB_CLnk::Edit(EDFBCtx& ctx, int) {
    if (m_points.size() < 2) return;
    if (ctx.GetView() && ctx.GetView()->IsReadOnly()) return;
    QPoint press;
    ctx.GetPressPoint(press);
    press = ctx.DeviceToUnits(press);
    const QPoint last = m_points.back();
    const QPoint before = m_points[m_points.size() - 2];
    EDFB_SRect zone;
    if (last.y() == before.y())
        zone = {last.x() - 10, last.y() - 2, last.x(), last.y() + 2};
    else if (before.y() < last.y())
        zone = {last.x() - 2, last.y() - 10, last.x() + 2, last.y()};
    else
        zone = {last.x() - 2, last.y(), last.x() + 2, last.y() + 10};
    if (!zone.Contains(press)) return;
    m_bNegated = m_bNegated ? 0 : 1;
    ctx.InvalidateView();
    ctx.SetModified();
}

bool EDFB_CLnk::KeepInMoveSet(const EDFBCtx& ctx) const {
    for (const EDFB_CElt* selected : ctx.GetSelection()) {
        if (selected == this) continue;
        for (Lyrsf_CNode* node : GetUpstreamList())
            if (node == selected || Of(node)->HasPrevious(selected)) return true;
        for (Lyrsf_CNode* node : GetDownstreamList())
            if (node == selected || Of(node)->HasNext(selected)) return true;
    }
    return false;
}

bool EDFB_CLnk::EndsCoincide() const {
    if (m_points.size() < 2) return false;
    const QPoint d = m_points.front() - m_points.back();
    return d.x() * d.x() + d.y() * d.y() < 9;
}

bool EDFB_CLnk::NearestEnd(QPoint point, QPoint& end) const {
    if (m_points.size() < 2) return false;
    const auto distance = [&](QPoint p) {
        const QPoint d = p - point;
        return d.x() * d.x() + d.y() * d.y();
    };
    end =
        distance(m_points.back()) < distance(m_points.front()) ? m_points.back() : m_points.front();
    return true;
}

int32_t EDFB_CLnk::GetSourceKind() const {
    return GetSource() ? GetSource()->GetKind() : EDFB_KIND_LINK;
}

int32_t EDFB_CLnk::GetDestinationKind() const {
    return GetDestination() ? GetDestination()->GetKind() : EDFB_KIND_LINK;
}
