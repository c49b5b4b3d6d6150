/*
 * Keeps a link as a list of route points and ties it to its two ends in both directions: the link
 * lists its source and destination, and each of them lists the link. The Transfer methods take the
 * link off its neighbours' lists but leave its own lists alone, which is how RegisterWithLinks can
 * later tie it in again. Hit tests, the redraw rectangle and drawing all work on the route points.
 */
#include "editors/graphic/fbd/EDFB_CLnk.h"

#include <algorithm>

#include "editors/graphic/fbd/EDFBCtx.h"

EDFB_CLnk::EDFB_CLnk() { m_nKind = EDFB_KIND_LINK; }

EDFB_CLnk::EDFB_CLnk(EDFB_CElt* source, EDFB_CElt* destination) : EDFB_CLnk() {
    if (source) {
        AddUpstream(source);
        source->AddDownstream(this);
    }
    if (destination) {
        AddDownstream(destination);
        destination->AddUpstream(this);
    }
}

EDFB_CLnk::EDFB_CLnk(EDFB_CElt* source, int sx, int sy, EDFB_CElt* destination, int ex, int ey)
    : EDFB_CLnk(source, destination) {
    m_points = {QPoint(sx, sy), QPoint(ex, ey)};
}

int32_t EDFB_CLnk::GetDrawState() const {
    if (!m_bMonitored) return 0;
    return ComputeMonitorState();
}

int EDFB_CLnk::GetExtent(EDFB_SRect& rect) const {
    // An empty rectangle, so that a link adds nothing to the diagram's size; the area to paint
    // comes from GetRedrawRect.
    rect = {};
    return 1;
}

int EDFB_CLnk::GetRedrawRect(EDFB_SRect& rect, const EDFBCtx*) const {
    if (m_points.empty()) {
        rect = {};
        return 1;
    }
    int l = m_points.front().x(), r = l, t = m_points.front().y(), b = t;
    for (const QPoint& p : m_points) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    // The margin gives a straight line some thickness: the points (10, 20) and (50, 20) yield 9 to
    // 52 across and 19 to 22 down.
    rect = {l - 1, t - 1, r + 2, b + 2};
    return 1;
}

int EDFB_CLnk::IsInside(const EDFB_SRect& rect) const {
    if (m_points.empty()) return 0;
    // An empty rectangle stands for a point, its left top corner, and asks for a hit. Any other
    // has to hold every route point, and with them all the segments between.
    if (rect.IsEmpty()) return HitTest(rect.left, rect.top) != 0 ? 1 : 0;
    for (const QPoint& p : m_points)
        if (p.x() < rect.left || p.x() > rect.right || p.y() < rect.top || p.y() > rect.bottom) return 0;
    return 1;
}

int EDFB_CLnk::HitTest(int x, int y) const {
    for (size_t i = 1; i < m_points.size(); ++i) {
        const QPoint a = m_points[i - 1];
        const QPoint b = m_points[i];
        // A segment from (10, 20) to (10, 60) is hit within the box from (9, 19) to (12, 62). For
        // a diagonal segment the whole box around it would count.
        const EDFB_SRect seg{std::min(a.x(), b.x()) - 1, std::min(a.y(), b.y()) - 1, std::max(a.x(), b.x()) + 2,
                             std::max(a.y(), b.y()) + 2};
        if (seg.Contains(QPoint(x, y))) return EDFB_ZONE_INSIDE;
    }
    return EDFB_ZONE_OUTSIDE;
}

void EDFB_CLnk::GetPosition(QPoint& point) const { point = m_points.empty() ? QPoint() : m_points.front(); }

void EDFB_CLnk::MoveBy(int dx, int dy) {
    for (QPoint& p : m_points) p += QPoint(dx, dy);
}

EDFB_CElt* EDFB_CLnk::Clone(int) const {
    // The copy has no ends yet; RemapAfterCopy attaches them once the neighbours have copies too.
    // Junction dots and the monitored mark are not taken over.
    auto* copy = new EDFB_CLnk;
    copy->m_points = m_points;
    copy->m_bNegated = m_bNegated;
    return copy;
}

void EDFB_CLnk::RemapAfterCopy(const EDFB_CEltList& oldList, const EDFB_CEltList& newList) {
    // This is the copy: its ends are still those of the source link.
    const int index = IndexInList(newList, this);
    if (index < 0 || index >= int(oldList.size())) return;
    // Relies on both lists running in parallel, the copy standing at the same index as its
    // original.
    const EDFB_CElt* original = oldList[size_t(index)];
    auto copyOfEnd = [&](EDFB_CElt* end) -> EDFB_CElt* {
        if (end == nullptr) return nullptr;
        if (EDFB_CElt* same = FindCopyOf(end, oldList, newList)) return same;
        // A pin: the matching pin of the owner's copy.
        EDFB_CElt* owner = EDFB_IsInputKind(end->GetKind()) ? end->FirstDownstream() : end->FirstUpstream();
        EDFB_CElt* ownerCopy = owner ? FindCopyOf(owner, oldList, newList) : nullptr;
        if (ownerCopy == nullptr) return nullptr;
        const bool input = EDFB_IsInputKind(end->GetKind());
        const EDFB_CEltList pins = input ? owner->InputPins() : owner->OutputPins();
        const EDFB_CEltList copies = input ? ownerCopy->InputPins() : ownerCopy->OutputPins();
        // Pins are paired by position: the owner's third input pin leads to the third input pin of
        // the owner's copy.
        const int at = IndexInList(pins, end);
        return at >= 0 && at < int(copies.size()) ? copies[size_t(at)] : nullptr;
    };
    EDFB_CElt* source = copyOfEnd(original->FirstUpstream());
    EDFB_CElt* destination = copyOfEnd(original->FirstDownstream());
    // Both ends or none: when one neighbour was not copied, the link stays unattached and no list
    // has been touched.
    if (source == nullptr || destination == nullptr) return;
    // The copied element's pins may list the original link: swap it for us.
    source->RemoveDownstream(const_cast<EDFB_CElt*>(original));
    destination->RemoveUpstream(const_cast<EDFB_CElt*>(original));
    AddUpstream(source);
    source->AddDownstream(this);
    AddDownstream(destination);
    destination->AddUpstream(this);
}

void EDFB_CLnk::Reroute() { Reroute(false); }

void EDFB_CLnk::AddJunction(QPoint point) {
    if (std::find(m_junctions.begin(), m_junctions.end(), point) == m_junctions.end()) m_junctions.push_back(point);
    m_bJunctionsPending = 1;
}

void EDFB_CLnk::OnNodeMoved(EDFBCtx&) { Reroute(); }

int EDFB_CLnk::Draw(EDFBCtx& ctx, int) {
    const int selected = ctx.IsSelected(this);
    const int32_t state = ctx.IsDebugMode() ? GetDrawState() : 0;
    // A monitored state other than 0 takes precedence over the selection colour.
    const EDFB_Color code = state != 0 ? EDFB_Color(state) : EDFB_Color(selected);
    for (size_t i = 1; i < m_points.size(); ++i)
        ctx.DrawSegment(m_points[i - 1].x(), m_points[i - 1].y(), m_points[i].x(), m_points[i].y(), code);
    // The only selected link of a diagram that may be changed shows a
    // handle in the middle of each segment, by which the segment moves.
    const bool handles =
        selected && ctx.GetSelection().size() == 1 && !(ctx.GetView() && ctx.GetView()->IsReadOnly());
    if (handles)
        for (size_t i = 1; i < m_points.size(); ++i) {
            const QPoint a = m_points[i - 1], b = m_points[i];
            ctx.DrawHandle(std::min(a.x(), b.x()) + std::abs(b.x() - a.x()) / 2,
                           std::min(a.y(), b.y()) + std::abs(b.y() - a.y()) / 2);
        }
    // A negated link ends in a circle whose right side touches its last
    // point; beside a vertical last segment, 2 units right and 2 back.
    if (m_bNegated && m_points.size() >= 2) {
        QPoint at = m_points.back();
        const QPoint before = m_points[m_points.size() - 2];
        // Coming from above, a link that ends at (100, 80) gets its circle at (102, 78); coming
        // from below, at (102, 82).
        if (before.x() == at.x()) at += QPoint(2, before.y() < at.y() ? -2 : 2);
        ctx.DrawCircle(at, static_cast<int>(code), 4, 0, 0, 0);
    }
    for (const QPoint& dot : m_junctions) ctx.DrawDot(dot.x(), dot.y(), code);
    m_bJunctionsPending = 0;
    return 1;
}

void EDFB_CLnk::TransferConnected(EDFB_CEltMove& move) {
    // Only the neighbours forget the link. Its own lists still name them, and RegisterWithLinks
    // reads them from there.
    move.Take(this);
    if (EDFB_CElt* s = GetSource()) s->RemoveDownstream(this);
    if (EDFB_CElt* d = GetDestination()) d->RemoveUpstream(this);
}

void EDFB_CLnk::TransferDownstream(EDFB_CEltMove& move) {
    // The source keeps the link in its list; only the destination, on the far side, lets go of it.
    move.Take(this);
    if (EDFB_CElt* d = GetDestination()) d->RemoveUpstream(this);
}

void EDFB_CLnk::TransferUpstream(EDFB_CEltMove& move) {
    // The mirror case: the destination keeps the link and the source lets go.
    move.Take(this);
    if (EDFB_CElt* s = GetSource()) s->RemoveDownstream(this);
}

void EDFB_CLnk::RegisterWithLinks(const Enter& enter) {
    enter(this);
    if (EDFB_CElt* s = GetSource()) s->AddDownstream(this);
    if (EDFB_CElt* d = GetDestination()) d->AddUpstream(this);
    // Comes last, when both ends list the link again, because the ends may have moved in the
    // meantime.
    Reroute();
}
