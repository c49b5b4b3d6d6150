// Route editing of a link: re-routing after its ends moved, moving one
// segment, hit codes, the negation at the destination end and what the
// drag action asks of it.
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "editors/graphic/fbd/EDFB_CPA.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
#include "editors/graphic/fbd/EDFB_LinkRoute.h"

namespace {

// The element that owns the connection point (or the rail itself).
const EDFB_CElt* OwnerOf(const EDFB_CElt* node, bool source) {
    // A pin stands between its link and its owner: an output pin, at the link's source, has the
    // owner upstream, an input pin has it downstream. The result is null for a pin without an
    // owner.
    if (!node || !EDFB_IsConnectKind(node->GetKind())) return node;
    return source ? node->FirstUpstream() : node->FirstDownstream();
}

EDFB_SRect BoxOf(const EDFB_CElt* element) { return element ? element->Box() : EDFB_SRect{}; }

// The TRUE (2) or FALSE (3) state of a monitored element, else 0.
int32_t StateOf(const EDFB_CElt* element) {
    const auto* monitor = dynamic_cast<const EDFB_CEltMonitor*>(element);
    const int32_t state = monitor ? monitor->GetState() : 0;
    // Any other monitor state counts as 0, as does an element that is no monitor.
    return state == EDFB_CEltMonitor::kTrue || state == EDFB_CEltMonitor::kFalse ? state : 0;
}

bool IsLeftRailOrVertical(const EDFB_CElt* node) {
    return node &&
           (node->GetKind() == EDFB_KIND_LEFT_RAIL || node->GetKind() == EDFB_KIND_VERTICAL);
}

// The contact's state while the contacts before it back to the rail are
// TRUE; the first that is not, or the variable or block that feeds the
// series, decides.
int32_t ContactChainState(const EDFB_CElt* contact) {
    // Walks from contact to contact against the flow. With A before B, both in series from the
    // rail, a TRUE B leads on to A, and a FALSE A makes the result FALSE and ends the loop.
    int32_t state = StateOf(contact);
    while (state == EDFB_CEltMonitor::kTrue) {
        const EDFB_CElt* in = contact->FirstInputPin();
        // Reaching the rail, or an input with nothing attached, leaves the TRUE found so far as
        // the result.
        if (!in || IsLeftRailOrVertical(in)) break;
        const EDFB_CElt* link = in->FirstUpstream();
        if (!link || link->GetKind() != EDFB_KIND_LINK) break;
        const EDFB_CElt* source = link->FirstUpstream();
        if (!source || IsLeftRailOrVertical(source)) break;
        const EDFB_CElt* owner = source->FirstUpstream();
        if (!owner) break;
        const int32_t kind = owner->GetKind();
        if (kind == EDFB_KIND_CONTACT) {
            state = StateOf(owner);
            contact = owner;
            continue;
        }
        if (kind == EDFB_KIND_VARIABLE) state = StateOf(owner);
        // A variable carries its state itself, but a block can have several outputs, so the state
        // is read from the output pin the link starts at.
        if (kind == EDFB_KIND_BLOCK || kind == EDFB_KIND_BLOCK1499) state = StateOf(source);
        break;
    }
    return state;
}

}  // namespace

void EDFB_CLnk::Reroute(bool keepShape) {
    EDFB_CElt* source = GetSource();
    EDFB_CElt* destination = GetDestination();
    // Nothing is routed until both ends are attached; a link still being drawn keeps its points.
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
        // The source is adjusted first, against the destination's point, and the destination
        // afterwards against the adjusted source, so the order of the two steps affects the
        // result.
        EDFB_AdjustToRail(ends.source, source->Height(), ends.destination);
        // A vertical as source shifts the start one unit to the right: an adjusted x of 40 becomes
        // 41.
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
    // False for a feedback link from a block's output to one of its own inputs.
    ends.differentOwners = sourceOwner != destinationOwner;
    ends.sourceIsCorner = sourceKind == EDFB_KIND_CORNER_OUTPUT;
    ends.destinationIsCorner = destinationKind == EDFB_KIND_CORNER_INPUT;
    EDFB_Reroute(m_points, ends, keepShape);
}

void EDFB_CLnk::InsertBendPoint(int x, int y, int newX, int newY, EDFBCtx&) {
    const EDFB_SSegmentMove move = EDFB_MoveSegment(m_points, x, y, newX, newY);
    // When no segment was moved, the grab point and orientation of the last successful move stay
    // as they are.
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
    // The press point comes in device coordinates, while the route is kept in diagram units.
    press = ctx.DeviceToUnits(press);
    const QPoint last = m_points.back();
    const QPoint before = m_points[m_points.size() - 2];
    // The zone covers the last 10 units, 2 to either side. For an end at (100, 50) it spans 90 to
    // 100 by 48 to 52 on a horizontal segment, and 98 to 102 by 40 to 50 on one coming from above.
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
    // One undo step: undone, the negation is toggled back.
    if (EDFB_IPointerHost* host = EDFB_IPointerHost::Of(ctx)) host->RecordStep(EDFB_CMD_NEGATE, {this}, {}, {});
}

bool EDFB_CLnk::KeepInMoveSet(const EDFBCtx& ctx) const {
    for (const EDFB_CElt* selected : ctx.GetSelection()) {
        // The link's own selection says nothing about its ends. One end that is selected, or tied
        // to a selected element, is enough.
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
    // Compares squares, 9 being 3 times 3: an offset of (2, 2) gives 8 and coincides, (3, 0) gives
    // 9 and does not.
    return d.x() * d.x() + d.y() * d.y() < 9;
}

bool EDFB_CLnk::NearestEnd(QPoint point, QPoint& end) const {
    if (m_points.size() < 2) return false;
    const auto distance = [&](QPoint p) {
        const QPoint d = p - point;
        return d.x() * d.x() + d.y() * d.y();
    };
    // At equal distance the first point wins.
    end =
        distance(m_points.back()) < distance(m_points.front()) ? m_points.back() : m_points.front();
    return true;
}

int32_t EDFB_CLnk::GetSourceKind() const {
    // The link's own kind serves as the answer for an end that is not attached.
    return GetSource() ? GetSource()->GetKind() : EDFB_KIND_LINK;
}

int32_t EDFB_CLnk::GetDestinationKind() const {
    return GetDestination() ? GetDestination()->GetKind() : EDFB_KIND_LINK;
}

bool EDFB_CLnk::GetEnds(QPoint& first, QPoint& last) const {
    if (m_points.size() < 2) return false;
    first = m_points.front();
    last = m_points.back();
    return true;
}

void EDFB_CLnk::StartRubberBand(QPoint a, QPoint b, QPoint c) {
    // The points are appended to whatever the route holds, so the link should have none yet.
    m_points.push_back(a);
    m_points.push_back(b);
    m_points.push_back(c);
}

void EDFB_CLnk::ReplaceLastPoint(QPoint point) {
    // Keeps the count steady during a drag: p, p, p becomes p, p, q and then p, p, r. A single
    // point is kept as the start, and the new one becomes the second.
    if (m_points.size() > 1) m_points.pop_back();
    m_points.push_back(point);
}

void EDFB_CLnk::Connect(EDFB_CElt* source, QPoint sourcePoint, EDFB_CElt* destination,
                        QPoint destinationPoint) {
    // Replaces all points gathered while dragging. Ends attached earlier are not released, so this
    // is meant for a link without ends.
    m_points = {sourcePoint, destinationPoint};
    if (source) {
        AddUpstream(source);
        source->AddDownstream(this);
    }
    if (destination) {
        AddDownstream(destination);
        destination->AddUpstream(this);
    }
}

bool EDFB_CLnk::SegmentsTouchRect(const EDFB_SRect& rect) const {
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        const QPoint a = m_points[i - 1], b = m_points[i];
        // The walk stops at the first diagonal segment; a touch on a segment before it has already
        // been reported.
        if (a.x() != b.x() && a.y() != b.y()) return false;
        // A vertical segment from (10, 5) to (10, 30) becomes the strip from 10 to 11 across and 5
        // to 30 down.
        const EDFB_SRect strip =
            a.x() == b.x()
                ? EDFB_SRect{a.x(), std::min(a.y(), b.y()), a.x() + 1, std::max(a.y(), b.y())}
                : EDFB_SRect{std::min(a.x(), b.x()), a.y(), std::max(a.x(), b.x()), a.y() + 1};
        if (strip.Intersects(rect)) return true;
    }
    return false;
}

int32_t EDFB_CLnk::ComputeMonitorState() const {
    // Corners pass the state of the link entering them on; a ring of
    // corners ends the walk.
    const EDFB_CLnk* link = this;
    // Each round looks at one link's source, and only a corner leads to another round; every other
    // source decides the result at once. After 1000 corners the answer is 0.
    for (int corners = 0; link && corners < 1000; ++corners) {
        const EDFB_CElt* source = link->GetSource();
        if (!source) return 0;
        if (source->GetKind() == EDFB_KIND_LEFT_RAIL) return EDFB_CEltMonitor::kTrue;
        if (source->GetKind() == EDFB_KIND_VERTICAL) return StateOf(source);
        const EDFB_CElt* owner = source->FirstUpstream();
        if (!owner) return 0;
        switch (owner->GetKind()) {
            case EDFB_KIND_VARIABLE:
                return StateOf(owner);
            case EDFB_KIND_CONTACT:
                return ContactChainState(owner);
            case EDFB_KIND_BLOCK:
            case EDFB_KIND_BLOCK1499:
                return StateOf(source);
            case EDFB_KIND_CORNER: {
                // The walk goes on with the link that enters the corner's first input pin. If
                // there is none, `link` becomes null, the loop ends and the result is 0.
                const EDFB_CElt* in = owner->FirstInputPin();
                const EDFB_CElt* entering = in ? in->FirstUpstream() : nullptr;
                link = entering && entering->GetKind() == EDFB_KIND_LINK
                           ? static_cast<const EDFB_CLnk*>(entering)
                           : nullptr;
                break;
            }
            default:
                return 0;
        }
    }
    return 0;
}
