/*
 * Models chart elements that join one stem point to several branch points through a horizontal
 * bar. The base class holds the geometry, drawing, dragging and branch bookkeeping for both forms,
 * and Direction() mirrors it: a positive value puts the branches below the stem as successors, a
 * negative one above it as predecessors. Neighbours on the branch side live in m_branches, so the
 * derived classes route their replace, remove and lookup calls there, while the stem neighbour
 * stays in the ordinary node list. Much of the code relies on m_branches being sorted by x, and a
 * branch with a null element is a free connection point.
 */
#include "editors/sfc/model/Lyrsf_CDivConv.h"

#include <algorithm>
#include <cstdlib>

#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "editors/sfc/model/Lyrsf_CTextHelpers.h"
#include "editors/sfc/model/Lyrsf_Ostream.h"

namespace {

// The tolerance is a square: for x = 40 the values 38 to 42 match, and y is judged separately.
bool Around(Lyrsf_Point p, int32_t x, int32_t y) { return std::abs(p.x - x) <= 2 && std::abs(p.y - y) <= 2; }

bool InBox(Lyrsf_Point p, int32_t l, int32_t t, int32_t r, int32_t b) {
    return p.x >= l && p.x <= r && p.y >= t && p.y <= b;
}

// KIND_LINK passes whatever list is given, so the lists at the call sites name only the further
// kinds that are accepted.
bool OneOf(int32_t kind, std::initializer_list<int32_t> kinds) {
    return kind == Lyrsf_CElt::KIND_LINK || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Snapshot of a list that the loop body may grow.
Lyrsf_CEltList Copy(const Lyrsf_CEltList& list) { return list; }

}  // namespace

// ------------------------------------------------------------------ shared

bool Lyrsf_CBranchElt::HoldsAtBranch(const Lyrsf_CElt* e) const { return BranchOf(e) >= 0; }

// Null is turned away first because free branches hold null too; without that test a lookup of
// null would return the first free branch.
int32_t Lyrsf_CBranchElt::BranchOf(const Lyrsf_CElt* e) const {
    if (!e) return -1;
    for (size_t i = 0; i < m_branches.size(); ++i)
        if (m_branches[i].m_pElt == e) return int32_t(i);
    return -1;
}

// The position is the left end of the branch line, not the stem; the stem only stands in while
// there are no branches.
Lyrsf_Point Lyrsf_CBranchElt::GetPosition() const {
    return m_branches.empty() ? Lyrsf_Point{m_nX, m_nY}
                              : Lyrsf_Point{m_branches.front().m_nX, m_branches.front().m_nY};
}

void Lyrsf_CBranchElt::Offset(int32_t dx, int32_t dy) {
    m_nX += dx;
    m_nY += dy;
    for (Lyrsf_CPtCnt& b : m_branches) {
        b.m_nX += dx;
        b.m_nY += dy;
    }
}

// Agrees with the constructor values: 11 - 10 = 1 for a convergence and 1 + 10 = 11 for a
// divergence.
int32_t Lyrsf_CBranchElt::BranchLineY() const { return m_nY + 10 * Direction(); }

// With a negative Direction() the second y lies above the first, so the corners go through Normal
// instead of straight into a rectangle.
Lyrsf_Rect Lyrsf_CBranchElt::StemRect() const {
    return Lyrsf_Rect::Normal(m_nX - 2, m_nY - 2 * Direction(), m_nX + 2, m_nY + 6 * Direction());
}

Lyrsf_Rect Lyrsf_CBranchElt::BarRect() const {
    const int32_t first = m_branches.empty() ? m_nX : m_branches.front().m_nX;
    const int32_t last = m_branches.empty() ? m_nX : m_branches.back().m_nX;
    return Lyrsf_Rect::Normal(first - 2, m_nY + 4 * Direction(), last + 2, m_nY + 8 * Direction());
}

// An empty rectangle means a single point, which is how HitCode calls this, and is tested with
// Contains. A real rectangle hits as soon as it meets the stem, the bar or one of the branches.
int Lyrsf_CBranchElt::HitTest(const Lyrsf_Rect& rect) {
    std::vector<Lyrsf_Rect> parts{StemRect(), BarRect()};
    for (const Lyrsf_CPtCnt& b : m_branches)
        parts.push_back(Lyrsf_Rect::Normal(b.m_nX - 2, m_nY + 6 * Direction(), b.m_nX + 2,
                                           b.m_nY - 2 * Direction()));
    const bool point = rect.IsEmpty();
    for (const Lyrsf_Rect& r : parts) {
        if (point ? r.Contains({rect.left, rect.top}) : r.Intersects(rect)) return 1;
    }
    return 0;
}

// The order decides the result: the stem end and occupied branch ends count as handles even where
// they overlap the inside area. The inside area is the hit rectangle less 4 units at the left and
// right, so the outer ends of the bar still act as handles.
int32_t Lyrsf_CBranchElt::HitCode(int32_t x, int32_t y) {
    const Lyrsf_Point p{x, y};
    if (!HitTest({x, y, x, y})) return HIT_OUTSIDE;
    if (Around(p, m_nX, m_nY)) return HIT_HANDLE;
    for (const Lyrsf_CPtCnt& b : m_branches)
        if (b.m_pElt && Around(p, b.m_nX, b.m_nY)) return HIT_HANDLE;
    Lyrsf_Rect hit;
    if (GetHitRect(hit) && Lyrsf_Rect{hit.left + 4, hit.top, hit.right - 4, hit.bottom}.Contains(p))
        return HIT_INSIDE;
    return HIT_HANDLE;
}

void Lyrsf_CBranchElt::CollectAttachedLinks(Lyrsf_CEltList& list) {
    for (const Lyrsf_CPtCnt& b : m_branches)
        if (b.m_pElt && b.m_pElt->IsDegenerateLink(this)) list.push_back(b.m_pElt);
    // The branch side was covered by the loop above; this picks the list on the stem side, which
    // is the previous list for a divergence and the next list for a convergence.
    const auto& other = Direction() > 0 ? GetPreviousList() : GetNextList();
    for (Lyrsf_CNode* n : other)
        if (Of(n)->IsDegenerateLink(this)) list.push_back(Of(n));
}

// Key 39 searches towards higher x and 37 towards lower x, skipping free branches. The result is
// null when from sits on no branch, when nothing occupied lies further out, or for another key.
Lyrsf_CElt* Lyrsf_CBranchElt::GetSideNeighbour(int32_t key, Lyrsf_CElt* from) {
    const int32_t at = BranchOf(from);
    if (at < 0) return nullptr;
    if (key == 39) {
        for (size_t i = size_t(at) + 1; i < m_branches.size(); ++i)
            if (m_branches[i].m_pElt) return m_branches[i].m_pElt;
    } else if (key == 37) {
        for (int32_t i = at - 1; i >= 0; --i)
            if (m_branches[size_t(i)].m_pElt) return m_branches[size_t(i)].m_pElt;
    }
    return nullptr;
}

void Lyrsf_CBranchElt::RerouteLinks(Lyrsf_CCtx& context) {
    // The branch elements are gathered first so that the loop calling Reroute does not walk
    // m_branches itself, which a neighbour could change on the way.
    Lyrsf_CEltList attached;
    for (const Lyrsf_CPtCnt& b : m_branches)
        if (b.m_pElt) attached.push_back(b.m_pElt);
    for (Lyrsf_CElt* e : attached) e->Reroute(context);
    for (Lyrsf_CNode* n : GetPreviousList()) Of(n)->Reroute(context);
    for (Lyrsf_CNode* n : GetNextList()) Of(n)->Reroute(context);
}

// The two lists run in parallel: the clone of sources[i] is clones[i], so clones must be at least
// as long as sources. A neighbour outside the copied set maps to null, which leaves the clone's
// branch free or its stem unconnected.
void Lyrsf_CBranchElt::RelinkClone(const Lyrsf_CEltList& sources, const Lyrsf_CEltList& clones) {
    const auto at = [&](const Lyrsf_CElt* e) -> Lyrsf_CElt* {
        const auto it = std::find(sources.begin(), sources.end(), e);
        return it == sources.end() ? nullptr : clones[size_t(it - sources.begin())];
    };
    auto* clone = static_cast<Lyrsf_CBranchElt*>(at(this));
    if (!clone) return;
    if (Direction() > 0) {
        if (Lyrsf_CElt* p = at(FirstPrevious())) clone->AddPrevious(p);
    } else if (Lyrsf_CElt* n = at(FirstNext())) {
        clone->AddNext(n);
    }
    for (size_t i = 0; i < m_branches.size() && i < clone->m_branches.size(); ++i)
        clone->m_branches[i].m_pElt = at(m_branches[i].m_pElt);
}

void Lyrsf_CBranchElt::Draw(Lyrsf_CCtx& context) {
    if (!DrawsFigure() || m_branches.empty()) return;
    const int selected = context.IsSelected(this);
    const int32_t d = Direction();
    // The AND form has a double bar that sticks out 2 units past the outer branches, and its stem
    // stops at the nearer of the two lines, 5 units away instead of 6.
    const int32_t e = IsAnd() ? 2 : 0;
    const int32_t first = m_branches.front().m_nX;
    const int32_t last = m_branches.back().m_nX;
    for (const Lyrsf_CPtCnt& b : m_branches)
        context.DrawLine(b.m_nX, b.m_nY, b.m_nX, b.m_nY - 4 * d, selected);
    context.DrawLine(first - e, m_nY + 6 * d, last + e, m_nY + 6 * d, selected);
    if (IsAnd()) context.DrawLine(first - e, m_nY + 5 * d, last + e, m_nY + 5 * d, selected);
    context.DrawLine(m_nX, m_nY, m_nX, m_nY + (IsAnd() ? 5 : 6) * d, selected);
    if (selected && ShowsHandles(context)) {
        context.DrawHandle(m_nX, m_nY - d);
        context.DrawHandle(first - e, m_nY + 6 * d);
        context.DrawHandle(last + e, m_nY + 6 * d);
        for (const Lyrsf_CPtCnt& b : m_branches) {
            if (!b.m_pElt) continue;
            // The outermost branches of a divergence get no handle of their own; the two bar-end
            // handles drawn above serve that side.
            if (d > 0 && (b.m_nX == first || b.m_nX == last)) continue;
            context.DrawHandle(b.m_nX, b.m_nY);
        }
    }
}

// Returns the address of the branch slot, which points into m_branches and goes stale once a
// branch is inserted or erased. A null oldNode matches the first free branch, and null comes back
// if nothing matches.
Lyrsf_CNode** Lyrsf_CBranchElt::ReplaceAtBranch(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) {
    for (Lyrsf_CPtCnt& b : m_branches) {
        if (b.m_pElt == oldNode) {
            b.m_pElt = Of(newNode);
            return reinterpret_cast<Lyrsf_CNode**>(&b.m_pElt);
        }
    }
    return nullptr;
}

// Tells the neighbours on both sides to forget this element. It does not itself clear m_branches
// or the stem list, so they can still name the old neighbours afterwards.
void Lyrsf_CBranchElt::DetachAll() {
    const bool below = Direction() > 0;
    for (const Lyrsf_CPtCnt& b : m_branches) {
        if (!b.m_pElt) continue;
        if (below) b.m_pElt->RemovePrevious(this);
        else b.m_pElt->RemoveNext(this);
    }
    // The explicit NodeList makes a copy, so the loop stays valid even if the removals change the
    // live list.
    for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(below ? GetPreviousList() : GetNextList())) {
        if (below) n->RemoveNext(this);
        else n->RemovePrevious(this);
    }
}

namespace {
// Gives the centre of the 16-unit column holding x: 37 / 16 = 2, so 37 becomes 2 * 16 + 8 = 40.
// Integer division truncates towards zero, so -5 becomes 8.
int32_t Snap(int32_t x) { return (x / 16) * 16 + 8; }
}  // namespace

// An index past the end is accepted and ignored, as is a free branch; elements other than links
// are not rerouted.
void Lyrsf_CBranchElt::RerouteAt(size_t index, Lyrsf_CCtx& context) {
    if (index < m_branches.size() && m_branches[index].m_pElt &&
        m_branches[index].m_pElt->GetKind() == KIND_LINK)
        m_branches[index].m_pElt->Reroute(context);
}

// Moves an occupied branch to a new x and keeps the list sorted. With A at 8, B at 40 and C at 72,
// moving C to 104 first leaves a free end at 72, then adds C at 104; the point at 72 is now
// interior and free, so the loop below removes it.
void Lyrsf_CBranchElt::MoveBranchElement(size_t index, int32_t x, Lyrsf_CCtx& context) {
    Lyrsf_CElt* e = m_branches[index].m_pElt;
    const int32_t line = m_branches[index].m_nY;
    m_branches[index].m_pElt = nullptr;
    // An end point stays behind as a free point so the bar keeps its extent for now; an interior
    // point has no such role and goes at once. The erase must come before the search, since it
    // invalidates iterators.
    if (index != 0 && index + 1 != m_branches.size()) m_branches.erase(m_branches.begin() + long(index));
    auto it = std::find_if(m_branches.begin(), m_branches.end(), [&](const Lyrsf_CPtCnt& b) { return b.m_nX > x; });
    it = m_branches.insert(it, Lyrsf_CPtCnt(x, line, e));
    // No free point inside the bar.
    for (size_t i = 1; i + 1 < m_branches.size();) {
        if (!m_branches[i].m_pElt) m_branches.erase(m_branches.begin() + long(i));
        else ++i;
    }
    // The index has to be looked up again because the erasures may have shifted it. Should
    // BranchOf return -1, the cast makes it a huge index that RerouteAt ignores.
    RerouteAt(size_t(BranchOf(e)), context);
}

// The tests run in order of priority: the stem, then for a convergence an occupied branch, then a
// drop beyond the bar, then the bar ends, and last an occupied branch of a divergence. Changing
// the order changes which part reacts where handles overlap.
void Lyrsf_CBranchElt::DragHandle(int32_t x, int32_t y, int32_t toX, int32_t, Lyrsf_CCtx& context) {
    if (m_branches.size() < 2) return;
    const Lyrsf_Point press{x, y};
    const int32_t bar = m_nY + 6 * Direction();
    const auto aroundHeld = [&]() -> int32_t {
        for (size_t i = 0; i < m_branches.size(); ++i)
            if (m_branches[i].m_pElt && Around(press, m_branches[i].m_nX, m_branches[i].m_nY)) return int32_t(i);
        return -1;
    };
    const int32_t first = m_branches.front().m_nX;
    const int32_t last = m_branches.back().m_nX;
    if (Around(press, m_nX, m_nY)) {
        // The stem is kept between the outer branches. std::clamp requires first <= last, which
        // holds only while m_branches is sorted.
        m_nX = Snap(std::clamp(toX, first, last));
        if (Lyrsf_CElt* e = StemNeighbour(); e && e->GetKind() == KIND_LINK) e->Reroute(context);
        return;
    }
    if (Direction() < 0) {
        if (const int32_t at = aroundHeld(); at >= 0) {
            MoveBranchElement(size_t(at), Snap(toX), context);
            return;
        }
    }
    // A drop beyond the bar widens it. With a free last point at 56 and toX = 90, that point moves
    // to 88; if 56 is occupied, its element stays and a new free point is added at 88.
    if (toX < first || toX > last) {
        const bool left = toX < first;
        const size_t end = left ? 0 : m_branches.size() - 1;
        const int32_t sx = Snap(toX);
        if (m_branches[end].m_pElt) m_branches.insert(left ? m_branches.begin() : m_branches.end(),
                                                      Lyrsf_CPtCnt(sx, m_branches[end].m_nY));
        else m_branches[end].m_nX = sx;
        return;
    }
    // Pulls in the left end, but not past the stem. With points at 8 and 40 and the stem at 56,
    // toX = 60 gives l = 56, which is beyond the second point: an occupied end stops at 40 - 16 =
    // 24, while a free one is removed if more than two points exist, making 40 the new end.
    if (Around(press, first, bar)) {
        const int32_t l = std::min(Snap(toX), m_nX);
        Lyrsf_CPtCnt& f = m_branches.front();
        const int32_t second = m_branches[1].m_nX;
        if (l < second) {
            f.m_nX = l;
            RerouteAt(0, context);
        } else if (second - 16 >= f.m_nX) {
            if (f.m_pElt) {
                f.m_nX = second - 16;
                RerouteAt(0, context);
            } else if (m_branches.size() > 2) {
                m_branches.erase(m_branches.begin());
            } else {
                f.m_nX = m_branches.back().m_nX - 16;
            }
        }
        return;
    }
    // Mirror image of the left end: the stem is the lower limit, an occupied end stops 16 units
    // right of its neighbour, and a free end disappears unless only two points remain.
    if (Around(press, last, bar)) {
        const int32_t l = std::max(Snap(toX), m_nX);
        Lyrsf_CPtCnt& b = m_branches.back();
        const int32_t before = m_branches[m_branches.size() - 2].m_nX;
        if (l > before) {
            b.m_nX = l;
            RerouteAt(m_branches.size() - 1, context);
        } else if (before + 16 <= b.m_nX) {
            if (b.m_pElt) {
                b.m_nX = before + 16;
                RerouteAt(m_branches.size() - 1, context);
            } else if (m_branches.size() > 2) {
                m_branches.pop_back();
            } else {
                b.m_nX = m_branches.front().m_nX + 16;
            }
        }
        return;
    }
    if (Direction() > 0) {
        if (const int32_t at = aroundHeld(); at >= 0) MoveBranchElement(size_t(at), Snap(toX), context);
    }
}

// Only draws; the element itself is not changed. In XOR mode a second call with the same arguments
// wipes the first drawing, so the caller's mode is saved and put back. The stem preview is snapped
// to its column, whereas the other lines follow toX as it is.
void Lyrsf_CBranchElt::DrawDragFeedback(int32_t x, int32_t y, int32_t toX, int32_t, Lyrsf_CCtx& context) {
    if (m_branches.size() < 2) return;
    const int xorMode = context.IsXorMode();
    context.SetXorMode(1);
    const int32_t d = Direction();
    const int32_t first = m_branches.front().m_nX;
    const int32_t last = m_branches.back().m_nX;
    const int32_t line = m_branches.back().m_nY;
    if (Around({x, y}, m_nX, m_nY)) {
        const int32_t sx = Snap(std::clamp(toX, first, last));
        context.DrawLine(sx, m_nY, sx, m_nY + 6 * d, 0);
    } else if (toX < first || toX > last) {
        const int32_t end = toX < first ? first : last;
        context.DrawLine(end, m_nY + 6 * d, toX, m_nY + 6 * d, 0);
        if (IsAnd() && d < 0) context.DrawLine(end, m_nY - 7, toX, m_nY - 7, 0);
        context.DrawLine(toX, line, toX, line - 4 * d, 0);
    } else {
        context.DrawLine(toX, line, toX, line - 4 * d, 0);
    }
    context.SetXorMode(xorMode);
}

// Drops the branch pointers without notifying the elements they referred to.
void Lyrsf_CBranchElt::ResetBranches(int32_t x, int32_t y) {
    m_branches.clear();
    m_nX = x;
    m_nY = y;
}

// Frees each branch that holds node and removes points that are no longer needed. A list that
// starts with at least two points never falls below two, because an interior point implies three
// and an end is dropped only when n > 2.
void Lyrsf_CBranchElt::FreeBranches(const Lyrsf_CNode* node) {
    for (size_t i = 0; i < m_branches.size();) {
        if (m_branches[i].m_pElt != node) {
            ++i;
            continue;
        }
        m_branches[i].m_pElt = nullptr;
        const size_t n = m_branches.size();
        bool drop = false;
        // An outer point goes only if its neighbour still lies beyond the stem, so the bar keeps
        // covering it. With points at 8, 40 and 88, freeing 88 removes it when the stem is at 24,
        // but keeps it as a free end when the stem is at 56.
        if (i != 0 && i != n - 1) drop = true;
        else if (i == n - 1 && n > 2 && m_branches[i - 1].m_nX > m_nX) drop = true;
        else if (i == 0 && n > 2 && m_branches[1].m_nX < m_nX) drop = true;
        // After an erase the next branch has moved to index i, so i must not advance.
        if (drop) m_branches.erase(m_branches.begin() + long(i));
        else ++i;
    }
}

// Looks for a place on the bar where an element can dock, without changing m_branches. On a bar
// from 8 to 56, point.x = 50 gives 3 * 16 + 8 = 56, and point.x = 70 gives 72, clamped back to 56.
// When the result is 0, out is left untouched.
int Lyrsf_CBranchElt::FindFreeBranch(Lyrsf_Point point, Lyrsf_Point& out) const {
    if (m_branches.empty()) return 0;
    const int32_t first = m_branches.front().m_nX;
    const int32_t last = m_branches.back().m_nX;
    const int32_t line = m_branches.back().m_nY;
    const int32_t x = std::clamp((point.x / 16) * 16 + 8, std::min(first, last), std::max(first, last));
    bool any = false;
    bool freeOne = false;
    for (const Lyrsf_CPtCnt& b : m_branches) {
        if (b.m_nX != x) continue;
        any = true;
        if (!b.m_pElt) freeOne = true;
    }
    // A column with no branch point is as good as one with a free point, since AddPreviousAt and
    // AddNextAt insert a new branch where none exists.
    if (!any || freeOne) {
        out = {x, line};
        return 1;
    }
    const int32_t r = std::min(((point.x + 8) / 16) * 16, last);
    if (r == x) return 0;
    const int32_t l = std::max(((point.x - 8) / 16) * 16, first);
    if (l == x) return 0;
    for (const Lyrsf_CPtCnt& b : m_branches) {
        if (b.m_nX == l && !b.m_pElt) {
            out = {l, line};
            return 1;
        }
    }
    return 0;
}

// Walks the bar in steps of 8 including both ends: from 8 to 56 that is 8, 16, 24, 32, 40, 48 and
// 56. The points are returned by value, so callers may change the branches while using them.
std::vector<Lyrsf_Point> Lyrsf_CBranchElt::BranchSamples() const {
    std::vector<Lyrsf_Point> samples;
    if (m_branches.empty()) return samples;
    const int32_t line = m_branches.back().m_nY;
    for (int32_t x = m_branches.front().m_nX; x <= m_branches.back().m_nX; x += 8)
        samples.push_back({x, line});
    return samples;
}

// Only coordinates are copied, so each branch of the copy starts out free; RelinkClone or
// CopyWithLinks fills in the elements.
void Lyrsf_CBranchElt::CopyBranchesTo(Lyrsf_CBranchElt& copy) const {
    CopyBaseTo(copy);
    copy.m_nType = m_nType;
    copy.m_branches.clear();
    for (const Lyrsf_CPtCnt& b : m_branches) copy.m_branches.emplace_back(b.m_nX, b.m_nY);
}

// Widens the bar to the right by the smallest non-zero distance from the first branch. Points at
// 8, 40 and 104 give gaps of 32 and 96, so the new x is 104 + 32 = 136; if all points coincide, 48
// is used.
void Lyrsf_CBranchElt::AddBranchPoint(Lyrsf_CCtx& context) {
    if (m_branches.size() < 2) return;
    int32_t d = 0;
    for (size_t i = 1; i < m_branches.size(); ++i) {
        const int32_t gap = std::abs(m_branches[i].m_nX - m_branches.front().m_nX);
        if (gap > 0 && (d == 0 || gap < d)) d = gap;
    }
    if (d == 0) d = 48;
    Lyrsf_CPtCnt& last = m_branches.back();
    // A free last point is moved outwards instead of gaining a second free one beside it. After
    // emplace_back the reference last may dangle, which is why the code further down calls back()
    // again.
    if (last.m_pElt) m_branches.emplace_back(last.m_nX + d, last.m_nY);
    else last.m_nX += d;
    context.AutoConnectFirst(context.GetSelection());
    if (!context.IsSelected(this)) context.Selection().push_back(this);
    Draw(context);
    if (Lyrsf_CElt* e = m_branches.back().m_pElt) e->Draw(context);
}

// ------------------------------------------------------------------ convergence

Lyrsf_CConv::Lyrsf_CConv() {
    SetMaxPrevious(2);
    SetMaxNext(1);
    m_nWidth = 3;
    m_nHeight = 1;
    m_nX = 24;
    m_nY = 11;
    // The default points lie 16 units left and 32 units right of the stem and 10 units above it,
    // sorted by x as the searches expect.
    m_branches = {{8, 1}, {56, 1}};
}

// The connect form is a separate flag, so choosing it leaves the type held by the base class as it
// was. Setting another code later does not clear the flag.
void Lyrsf_CConv::SetTypeCode(int32_t code) {
    if (code == TYPE_CONNECT) m_bConnect = 1;
    else Lyrsf_CBranchElt::SetTypeCode(code);
}

Lyrsf_CNode** Lyrsf_CConv::ReplacePrevious(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) {
    return ReplaceAtBranch(newNode, oldNode);
}

void Lyrsf_CConv::RemovePrevious(Lyrsf_CNode* node) { FreeBranches(node); }

int Lyrsf_CConv::HasPrevious(const Lyrsf_CNode* node) const {
    return HoldsAtBranch(static_cast<const Lyrsf_CElt*>(node)) ? 1 : 0;
}

void Lyrsf_CConv::Detach() { DetachAll(); }

// Gives the shift that brings the stem onto the grid. A stem at (30, 14) yields 24 - 30 = -6 and
// 12 - 1 - 14 = -3, while the default position (24, 11) yields zero for both.
int32_t Lyrsf_CConv::GetSnapOffset(Lyrsf_Point& offset) const {
    offset.x = (m_nX / 16) * 16 + 8 - m_nX;
    offset.y = ((m_nY + 6) / 12) * 12 - 1 - m_nY;
    return 1;
}

// Restricts only the connect form. It may move if all its predecessors are selected, or if exactly
// one is not and its successor is missing or selected.
int Lyrsf_CConv::CanMoveWith(Lyrsf_CCtx& context) {
    if (!m_bConnect) return 1;
    int32_t loose = 0;
    for (const Lyrsf_CPtCnt& b : m_branches)
        if (b.m_pElt && !context.IsSelected(b.m_pElt)) ++loose;
    if (loose == 0) return 1;
    Lyrsf_CElt* next = FirstNext();
    return loose == 1 && (!next || context.IsSelected(next)) ? 1 : 0;
}

// The connect form has no place of its own and follows the connection point of its successor.
void Lyrsf_CConv::Reroute(Lyrsf_CCtx& context) {
    if (!m_bConnect) return;
    for (Lyrsf_CNode* n : GetNextList()) {
        Lyrsf_Point p;
        if (!Of(n)->GetConnectionPoint(this, p)) continue;
        // Neighbours are rerouted only after a real shift. Since RerouteLinks also calls the
        // successor, a call that comes back here with the point unchanged finds nothing to do and
        // the recursion ends.
        if (p.x != m_nX || p.y != m_nY) {
            Offset(p.x - m_nX, p.y - m_nY);
            RerouteLinks(context);
        }
    }
}

// Both sides must be recorded with the same point, or the two elements would disagree about the
// connection.
void Lyrsf_CConv::ConnectFrom(Lyrsf_Point point, Lyrsf_CCtx&, Lyrsf_CElt* element) {
    AddPreviousAt(element, point.x, point.y);
    element->AddNextAt(this, point.x, point.y);
}

// Key 38 selects the leftmost occupied input; any other key goes to the successor.
void Lyrsf_CConv::OnArrowKey(int32_t key, Lyrsf_CCtx& context) {
    Lyrsf_CElt* target = nullptr;
    if (key == 38) {
        for (const Lyrsf_CPtCnt& b : m_branches)
            if (b.m_pElt) { target = b.m_pElt; break; }
    } else {
        target = FirstNext();
    }
    if (target) context.SelectAndDraw(target);
}

// The connect form answers with its one point for whichever element asks, neighbour or not.
// Otherwise a successor gets the stem, a predecessor its own branch point, and a stranger 0.
int Lyrsf_CConv::GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const {
    if (m_bConnect || HasNext(neighbour)) {
        point = {m_nX, m_nY};
        return 1;
    }
    const int32_t at = BranchOf(neighbour);
    if (at < 0) return 0;
    point = {m_branches[size_t(at)].m_nX, m_branches[size_t(at)].m_nY};
    return 1;
}

void Lyrsf_CConv::GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx* context) const {
    if (m_bConnect && FirstNext()) {
        FirstNext()->GetExtent(rect, context);
        return;
    }
    const Lyrsf_Point first = GetPosition();
    const int32_t last = m_branches.empty() ? m_nX : m_branches.back().m_nX;
    rect = {first.x - 11, first.y + 1, last + 3, m_nY - 1};
}

// Adding an element twice has no effect. A free point at exactly x is reused; otherwise a new one
// is inserted before the first greater x, which keeps the list sorted. The passed y is ignored,
// because the line follows from the stem.
void Lyrsf_CConv::AddPreviousAt(Lyrsf_CElt* element, int32_t x, int32_t) {
    for (Lyrsf_CPtCnt& b : m_branches) {
        if (b.m_pElt == element) return;
    }
    for (Lyrsf_CPtCnt& b : m_branches) {
        if (!b.m_pElt && b.m_nX == x) {
            b.m_pElt = element;
            return;
        }
    }
    const int32_t line = m_bConnect ? m_nY : BranchLineY();
    auto it = std::find_if(m_branches.begin(), m_branches.end(),
                           [&](const Lyrsf_CPtCnt& b) { return b.m_nX > x; });
    m_branches.insert(it, Lyrsf_CPtCnt(x, line, element));
}

int Lyrsf_CConv::FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                                Lyrsf_CCtx& context) {
    // The stem takes a single successor, so an occupied one offers nothing. Which kinds may follow
    // depends on the AND or OR form.
    if (!HasNoNext()) return 0;
    if (IsAnd() ? !OneOf(kindBelow, {3, 5, 7}) : !OneOf(kindBelow, {2, 6, 8})) return 0;
    out = {m_nX, m_nY};
    return context.IsNear(out, point);
}

int Lyrsf_CConv::FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                               Lyrsf_CCtx& context) {
    if (m_branches.empty()) return 0;
    if (IsAnd() ? !OneOf(kindAbove, {2, 5}) : !OneOf(kindAbove, {3, 8})) return 0;
    const Lyrsf_CPtCnt& first = m_branches.front();
    const int32_t last = m_branches.back().m_nX;
    const int32_t r = context.GetSnapRadius();
    // The connect form has no height, so its zone is the snap radius around its line. Otherwise
    // the zone spans the figure: with the default points, x from 4 to 60 and y from -3 to 8.
    const bool inside = m_bConnect ? InBox(point, first.m_nX - 4, first.m_nY - r, last + 4, first.m_nY + r)
                                   : InBox(point, first.m_nX - 4, first.m_nY - 4, last + 4, m_nY - 3);
    return inside ? FindFreeInput(point, out) : 0;
}

// Runs in two passes: first the sample points along the bar whose free input lies at the sample's
// own x, then the points that are still free. The return value is 0 even when something was
// joined.
int Lyrsf_CConv::ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    const Lyrsf_CEltList others = Copy(elements);
    const auto tryAt = [&](Lyrsf_Point sample) {
        Lyrsf_Point out;
        Lyrsf_CElt* e = FindOffering(others, this, sample, GetKind(), true, out, context);
        if (!e) return;
        const bool direct = e->GetKind() == KIND_LINK;
        // For a neighbour straight above, a free left end is moved under it, so that no new point
        // is inserted beside an unused end.
        if (!direct && sample.x == out.x && m_branches.size() >= 2 && !m_branches[0].m_pElt &&
            m_branches[0].m_nX != sample.x && sample.x < m_branches[1].m_nX) {
            m_branches[0].m_nX = sample.x;
            // Keeps the usual spacing of an unused pair: with free points at 8 and 56 and a sample
            // at 24, the first moves to 24, and since 56 = 24 + 32 the second moves to 72, again
            // 48 apart.
            if (m_branches.size() == 2 && !m_branches[1].m_pElt && m_branches[1].m_nX == sample.x + 32)
                m_branches[1].m_nX = sample.x + 48;
        }
        JoinElements(e, out, this, sample, direct, out, context);
    };
    for (const Lyrsf_Point& sample : BranchSamples()) {
        Lyrsf_Point free;
        if (FindFreeInput(sample, free) && free.x == sample.x) tryAt(sample);
    }
    // The free points are copied out first, because joining an element can insert into m_branches
    // and invalidate a loop over it.
    std::vector<Lyrsf_Point> points;
    for (const Lyrsf_CPtCnt& b : m_branches)
        if (!b.m_pElt) points.push_back({b.m_nX, b.m_nY});
    for (const Lyrsf_Point& p : points) tryAt(p);
    return 0;
}

int Lyrsf_CConv::ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    if (!HasNoNext()) return 0;
    const Lyrsf_Point p{m_nX, m_nY};
    Lyrsf_Point out;
    Lyrsf_CElt* e = FindOffering(Copy(elements), this, p, GetKind(), false, out, context);
    if (!e) return 0;
    // The connect form may join a step directly; other pairs count as direct only if the neighbour
    // is a link.
    const bool direct = e->GetKind() == KIND_LINK || (m_bConnect && e->GetKind() == KIND_STEP);
    JoinElements(this, p, e, out, direct, out, context);
    return 1;
}

// The connect form collapses stem and branches onto the one point. Otherwise point is the corner
// of a grid cell and the stem ends up at (8, 11) inside it, so {16, 12} puts the stem at (24, 23).
void Lyrsf_CConv::MoveTo(Lyrsf_Point point) {
    if (m_bConnect) {
        m_nX = point.x;
        m_nY = point.y;
        for (Lyrsf_CPtCnt& b : m_branches) {
            b.m_nX = point.x;
            b.m_nY = point.y;
        }
        return;
    }
    Offset(point.x + 8 - m_nX, point.y + 11 - m_nY);
}

void Lyrsf_CConv::SetPosition(int32_t x, int32_t y) {
    // Moving to the origin first gives a known start, so the result does not depend on the old
    // position. Outside the connect form the stem is then at y = 11, and the final offset puts it
    // at y + 5 for OR or y + 6 for AND, with the first branch at x.
    MoveTo({0, 0});
    const Lyrsf_Point first = GetPosition();
    Offset(x - first.x, y + (IsAnd() ? 1 : 0) - 6);
}

int Lyrsf_CConv::GetHitRect(Lyrsf_Rect& rect) const {
    if (m_branches.empty()) return 0;
    rect = {m_branches.front().m_nX, m_branches.front().m_nY - 2, m_branches.back().m_nX, m_nY - 2};
    return 1;
}

int Lyrsf_CConv::GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx*) {
    if (m_branches.empty()) return 0;
    rect = {m_branches.front().m_nX, m_branches.front().m_nY, m_branches.back().m_nX, m_nY};
    return 1;
}

// Free branches are kept as null entries, so an index in the result equals the branch index.
std::vector<Lyrsf_CElt*> Lyrsf_CConv::NamePredecessors() const {
    std::vector<Lyrsf_CElt*> inputs;
    for (const Lyrsf_CPtCnt& b : m_branches) inputs.push_back(b.m_pElt);
    return inputs;
}

int Lyrsf_CConv::WritePredecessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) {
    return WriteJoined(this, NamePredecessors(), elements, stream, false, true);
}

// Writes the stem coordinate first and then one line for each branch. The connect form repeats the
// stem coordinate, so the number of lines still shows how many branches there are.
void Lyrsf_CConv::WriteInfo(const Lyrsf_CEltList&, CLyrsfCOstream& stream, Lyrsf_CStringList&,
                            Lyrsf_CStringList&) {
    stream.Write(m_bConnect ? "#info= ORCONVCONNECT\r\n" : IsAnd() ? "#info= ANDCONV\r\n"
                                                                    : "#info= ORCONV\r\n");
    stream.Write(lyrsf::Coord("COORD= %d %d\r\n", m_nX, m_nY));
    for (const Lyrsf_CPtCnt& b : m_branches)
        stream.Write(m_bConnect ? lyrsf::Coord("COORD= %d %d\r\n", m_nX, m_nY)
                                : lyrsf::Coord("COORD= %d %d\r\n", b.m_nX, b.m_nY));
    stream.Write("#end_info\r\n");
}

std::unique_ptr<Lyrsf_CElt> Lyrsf_CConv::Clone() const {
    auto copy = std::make_unique<Lyrsf_CConv>();
    CopyBranchesTo(*copy);
    // CopyBranchesTo knows only the base class, so the flag has to be carried over separately.
    copy->m_bConnect = m_bConnect;
    return copy;
}

// Appends without sorting, so points must arrive from left to right. Outside the connect form y is
// ignored and the line is derived from m_nY, so the stem has to be set before.
void Lyrsf_CConv::AppendInputPoint(int32_t x, int32_t y) {
    m_branches.emplace_back(x, m_bConnect ? y : BranchLineY());
}

// ------------------------------------------------------------------ divergence

Lyrsf_CDiv::Lyrsf_CDiv() {
    SetMaxPrevious(1);
    SetMaxNext(2);
    m_nWidth = 4;
    m_nHeight = 1;
    m_nX = 24;
    m_nY = 1;
    // Mirror of the convergence: the branch line lies 10 units below the stem at y = 1.
    m_branches = {{8, 11}, {56, 11}};
}

Lyrsf_CNode** Lyrsf_CDiv::ReplaceNext(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) {
    return ReplaceAtBranch(newNode, oldNode);
}

void Lyrsf_CDiv::RemoveNext(Lyrsf_CNode* node) { FreeBranches(node); }

// Successors are held in the branches, so the answer comes from there and not from the node list.
int Lyrsf_CDiv::HasNext(const Lyrsf_CNode* node) const {
    return HoldsAtBranch(static_cast<const Lyrsf_CElt*>(node)) ? 1 : 0;
}

void Lyrsf_CDiv::Detach() { DetachAll(); }

// Hands the search on to each occupied branch and adds nothing for the divergence itself.
void Lyrsf_CDiv::CollectDownward(int32_t kind, Lyrsf_CEltList& list) {
    for (const Lyrsf_CPtCnt& b : m_branches)
        if (b.m_pElt) b.m_pElt->CollectDownward(kind, list);
}

void Lyrsf_CDiv::OnArrowKey(int32_t key, Lyrsf_CCtx& context) {
    Lyrsf_CElt* target = nullptr;
    if (key == 38) {
        target = FirstPrevious();
    } else {
        for (const Lyrsf_CPtCnt& b : m_branches)
            if (b.m_pElt) { target = b.m_pElt; break; }
    }
    if (target) context.SelectAndDraw(target);
}

int Lyrsf_CDiv::GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const {
    if (Lyrsf_CNode::HasPrevious(neighbour)) {
        point = {m_nX, m_nY};
        return 1;
    }
    const int32_t at = BranchOf(neighbour);
    if (at < 0) return 0;
    point = {m_branches[size_t(at)].m_nX, m_branches[size_t(at)].m_nY};
    return 1;
}

void Lyrsf_CDiv::GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx*) const {
    const Lyrsf_Point first = GetPosition();
    const int32_t last = m_branches.empty() ? m_nX : m_branches.back().m_nX;
    rect = {first.x - 3, m_nY - 1, last + 3, first.y + 3};
}

// Unlike AddPreviousAt, a free point is reused only if both x and y match, and a new point goes
// before an existing one with the same x. Its y comes from the branch to its right, else from the
// last branch, else from the stem.
void Lyrsf_CDiv::AddNextAt(Lyrsf_CElt* element, int32_t x, int32_t y) {
    for (Lyrsf_CPtCnt& b : m_branches) {
        if (b.m_pElt == element) return;
    }
    for (Lyrsf_CPtCnt& b : m_branches) {
        if (!b.m_pElt && b.m_nX == x && b.m_nY == y) {
            b.m_pElt = element;
            return;
        }
    }
    auto it = std::find_if(m_branches.begin(), m_branches.end(),
                           [&](const Lyrsf_CPtCnt& b) { return b.m_nX >= x; });
    const int32_t line = it != m_branches.end() ? it->m_nY
                         : m_branches.empty()    ? BranchLineY()
                                                 : m_branches.back().m_nY;
    m_branches.insert(it, Lyrsf_CPtCnt(x, line, element));
}

int Lyrsf_CDiv::FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                               Lyrsf_CCtx&) {
    if (m_branches.empty()) return 0;
    if (IsAnd() ? !OneOf(kindBelow, {2, 6}) : !OneOf(kindBelow, {3, 7})) return 0;
    // The zone surrounds the branch line, from 4 units above it to 6 below at the standard height;
    // the default points give y from 7 to 17.
    if (!InBox(point, m_branches.front().m_nX - 4, m_nY + 6, m_branches.back().m_nX + 4, m_nY + 16))
        return 0;
    return FindFreeOutput(point, out);
}

int Lyrsf_CDiv::FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                              Lyrsf_CCtx& context) {
    if (!HasNoPrevious()) return 0;
    if (IsAnd() ? !OneOf(kindAbove, {3, 6, 8}) : !OneOf(kindAbove, {2, 5, 7})) return 0;
    out = {m_nX, m_nY};
    return context.IsNear(out, point);
}

int Lyrsf_CDiv::ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    if (!HasNoPrevious()) return 0;
    const Lyrsf_Point p{m_nX, m_nY};
    Lyrsf_Point out;
    Lyrsf_CElt* e = FindOffering(Copy(elements), this, p, GetKind(), true, out, context);
    if (!e) return 0;
    JoinElements(e, out, this, p, e->GetKind() == KIND_LINK, out, context);
    return 1;
}

// The existing free points are served before the samples along the bar, the reverse of the
// convergence, so a new branch is considered only afterwards. Like there, 0 is returned whatever
// was joined.
int Lyrsf_CDiv::ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) {
    const Lyrsf_CEltList others = Copy(elements);
    const auto tryAt = [&](Lyrsf_Point point) {
        Lyrsf_Point out;
        if (Lyrsf_CElt* e = FindOffering(others, this, point, GetKind(), false, out, context))
            JoinElements(this, point, e, out, e->GetKind() == KIND_LINK, out, context);
    };
    std::vector<Lyrsf_Point> points;
    for (const Lyrsf_CPtCnt& b : m_branches)
        if (!b.m_pElt) points.push_back({b.m_nX, b.m_nY});
    for (const Lyrsf_Point& p : points) tryAt(p);
    for (const Lyrsf_Point& sample : BranchSamples()) {
        Lyrsf_Point free;
        if (FindFreeOutput(sample, free) && free.x == sample.x) tryAt(sample);
    }
    return 0;
}

// The stem lands at (8, 1) within the cell whose corner is point.
void Lyrsf_CDiv::MoveTo(Lyrsf_Point point) { Offset(point.x + 8 - m_nX, point.y + 1 - m_nY); }

int Lyrsf_CDiv::GetHitRect(Lyrsf_Rect& rect) const {
    if (m_branches.empty()) return 0;
    rect = {m_branches.front().m_nX, m_nY + 2, m_branches.back().m_nX, m_branches.front().m_nY + 2};
    return 1;
}

int Lyrsf_CDiv::GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx*) {
    if (m_branches.empty()) return 0;
    rect = {m_branches.front().m_nX, m_nY, m_branches.back().m_nX, m_branches.front().m_nY};
    return 1;
}

std::vector<Lyrsf_CElt*> Lyrsf_CDiv::NameSuccessors() const {
    std::vector<Lyrsf_CElt*> outputs;
    for (const Lyrsf_CPtCnt& b : m_branches) outputs.push_back(b.m_pElt);
    return outputs;
}

int Lyrsf_CDiv::WriteSuccessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) {
    return WriteJoined(this, NameSuccessors(), elements, stream, true, true);
}

void Lyrsf_CDiv::WriteInfo(const Lyrsf_CEltList&, CLyrsfCOstream& stream, Lyrsf_CStringList&,
                           Lyrsf_CStringList&) {
    stream.Write(IsAnd() ? "#info= ANDDIV\r\n" : "#info= ORDIV\r\n");
    stream.Write(lyrsf::Coord("COORD= %d %d\r\n", m_nX, m_nY));
    for (const Lyrsf_CPtCnt& b : m_branches)
        stream.Write(lyrsf::Coord("COORD= %d %d\r\n", b.m_nX, b.m_nY));
    stream.Write("#end_info\r\n");
}

std::unique_ptr<Lyrsf_CElt> Lyrsf_CDiv::Clone() const {
    auto copy = std::make_unique<Lyrsf_CDiv>();
    CopyBranchesTo(*copy);
    return copy;
}

// The copy refers to the same neighbours as the original, but nothing here asks them to refer back
// to it; Reattach does that. Indexing by i works because CopyBranchesTo has just created the same
// number of branches.
std::unique_ptr<Lyrsf_CDiv> Lyrsf_CDiv::CopyWithLinks(const Lyrsf_CDiv& divergence) {
    auto copy = std::make_unique<Lyrsf_CDiv>();
    divergence.CopyBranchesTo(*copy);
    for (size_t i = 0; i < divergence.m_branches.size(); ++i)
        copy->m_branches[i].m_pElt = divergence.m_branches[i].m_pElt;
    for (Lyrsf_CNode* n : divergence.GetPreviousList()) copy->AddPrevious(n);
    return copy;
}

// Makes this element the only predecessor of each element below and the only successor of the one
// above, displacing whatever was registered there. Rerouting comes last, since links need the
// finished connections on both sides.
void Lyrsf_CDiv::Reattach(Lyrsf_CCtx& context) {
    for (const Lyrsf_CPtCnt& b : m_branches) {
        if (!b.m_pElt) continue;
        // A copy of the list is needed because the loop below removes entries from the live one.
        const Lyrsf_CNode::NodeList previous = b.m_pElt->GetPreviousList();
        for (Lyrsf_CNode* n : previous) b.m_pElt->RemovePrevious(n);
        b.m_pElt->AddPrevious(this);
    }
    for (Lyrsf_CNode* n : GetPreviousList()) {
        Lyrsf_CElt* above = Of(n);
        const Lyrsf_CNode::NodeList next = above->GetNextList();
        for (Lyrsf_CNode* m : next) above->RemoveNext(m);
        above->AddNext(this);
    }
    RerouteLinks(context);
}
