/*
 * Converts between cells, logical units and device units for one chart view, and edits the element
 * list and the selection of that view. SetZoom derives the scale factors that the conversions,
 * scrolling and mouse handlers share. Insertion connects, names and draws elements before
 * appending them; deletion takes them out together with links that lose an end and hands the
 * result to undo. The element list is set from outside and may be null, so it is tested before
 * use. The selection points at the same elements, so detaching prunes it as well. Window and
 * document effects go through the host pointer, which is never null.
 */
#include "editors/sfc/model/Lyrsf_CCtx.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "editors/sfc/model/Lyrsf_CUndoRedo.h"

namespace {

// Plain links do not count for rectangles, collisions or normalizing; a link of type 1 is treated
// there like any other element.
bool IsPlainLink(const Lyrsf_CElt* e) {
    return e->GetKind() == Lyrsf_CElt::KIND_LINK && e->GetType() != 1;
}

}  // namespace

// The host must be in place before SetZoom, which notifies it, and SetZoom must run before the
// shadow divisor, which reads the new horizontal scale. Zoom 50 gives the scales 1 and 2, so the
// divisor starts at 1 * 100 / 50 = 2.
Lyrsf_CCtx::Lyrsf_CCtx(Lyrsf_ICtxHost* host) : m_pHost(host ? host : &m_noHost) {
    m_selection.reserve(10);
    SetZoom(50);
    SetShadowDivisor(m_nScaleX * 100 / 50);
    SetExtent({0, 0});
}

// ------------------------------------------------------------------ mouse

void Lyrsf_CCtx::OnMouseMove(QPoint p) {
    // The viewport origin is negative or zero, so subtracting it adds the scroll offset. Scrolled
    // by 2 columns at scale 1, the origin is -32 and a window x of 10 is recorded as 42.
    const Lyrsf_Point o = GetViewportOrigin();
    Lyrsf_CMse::OnMouseMove(p + QPoint(-o.x, -o.y));
}
void Lyrsf_CCtx::OnLButtonDown(QPoint p) {
    const Lyrsf_Point o = GetViewportOrigin();
    Lyrsf_CMse::OnLButtonDown(p + QPoint(-o.x, -o.y));
}
void Lyrsf_CCtx::OnLButtonUp(QPoint p) {
    const Lyrsf_Point o = GetViewportOrigin();
    Lyrsf_CMse::OnLButtonUp(p + QPoint(-o.x, -o.y));
}
void Lyrsf_CCtx::OnRButtonDown(QPoint p) {
    const Lyrsf_Point o = GetViewportOrigin();
    Lyrsf_CMse::OnRButtonDown(p + QPoint(-o.x, -o.y));
}
void Lyrsf_CCtx::OnRButtonUp(QPoint p) {
    const Lyrsf_Point o = GetViewportOrigin();
    Lyrsf_CMse::OnRButtonUp(p + QPoint(-o.x, -o.y));
}

// ------------------------------------------------------------------ coordinates

void Lyrsf_CCtx::SetScale(int32_t x, int32_t y) {
    m_nScaleX = x;
    m_nScaleY = y;
    SetDrawScale(x, y);
}

// The argument is output only: the value comes from the recorded mouse point, which the handlers
// above have already shifted by the scroll offset.
void Lyrsf_CCtx::DeviceToLogical(Lyrsf_Point& out) {
    const QPoint p = GetCurrentPoint();
    out = {p.x() / m_nScaleX, p.y() / m_nScaleY};
}

void Lyrsf_CCtx::DeviceToCell(Lyrsf_Point& out) {
    DeviceToLogical(out);
    LogicalToCell(out);
}

// Integer division drops the remainder, so scaling down and up again need not restore a rectangle:
// 5 at scale 2 becomes 2, then 4.
void Lyrsf_CCtx::ScaleDownRect(Lyrsf_Rect& r) const {
    r = {r.left / m_nScaleX, r.top / m_nScaleY, r.right / m_nScaleX, r.bottom / m_nScaleY};
}

void Lyrsf_CCtx::ScaleUpRect(Lyrsf_Rect& r) const {
    r = {r.left * m_nScaleX, r.top * m_nScaleY, r.right * m_nScaleX, r.bottom * m_nScaleY};
}

// Works in tenths of a cell to round without floating point. With scale 1 and cell width 16, x =
// 24 gives 15 tenths, (15 + 5) / 10 = cell 2, while x = 23 gives 14 tenths and cell 1.
Lyrsf_Point Lyrsf_CCtx::DeviceToNearestCell(Lyrsf_Point p) const {
    return {((p.x * 10 / m_nScaleX / m_nCellW) + 5) / 10, ((p.y * 10 / m_nScaleY / m_nCellH) + 5) / 10};
}

Lyrsf_Point Lyrsf_CCtx::GetViewportOrigin() const {
    return {-m_origin.x * m_nCellW * m_nScaleX, -m_origin.y * m_nCellH * m_nScaleY};
}

// Scales first and shifts second, because the viewport origin is already in device units. Logical
// x 48 at scale 1, scrolled by 2 columns, lands at 48 - 32 = 16.
Lyrsf_Rect Lyrsf_CCtx::LogicalToWindow(const Lyrsf_Rect& rect) const {
    Lyrsf_Rect r = rect;
    ScaleUpRect(r);
    const Lyrsf_Point o = GetViewportOrigin();
    return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

void Lyrsf_CCtx::PrepareDC(Lyrsf_IPainter* painter) { SetDC(painter); }

// ------------------------------------------------------------------ zoom and scrolling

void Lyrsf_CCtx::SetZoom(int32_t percent) {
    // The lower bound also protects the divisions by the scale: at zoom 50 the factors are 1 and
    // 2, and anything much lower would bring them to zero.
    m_nZoom = std::clamp(percent, 50, 300);
    m_pHost->ZoomChanged(m_nZoom);
    // Set after the host was notified, so during ZoomChanged the old scale still holds. Integer
    // results: zoom 100 gives 850 / 250 = 3 and 1300 / 250 = 5; zoom 300 gives 13 and 18.
    SetScale((12 * m_nZoom - 350) / 250, (16 * m_nZoom - 300) / 250);
}

// Steps by 20 but stops at 50, so 60 goes to 50. Returns 0 when the zoom was already at the
// minimum and nothing changed.
int Lyrsf_CCtx::ZoomOut() {
    if (m_nZoom <= 50) return 0;
    SetZoom(std::max(50, m_nZoom - 20));
    return 1;
}

// Relies on SetZoom to clamp, and recentres even when the zoom could not shrink any further. Zoom
// comes first because CenterOn counts the visible cells at the new scale.
void Lyrsf_CCtx::ZoomOutAround(int32_t cellX, int32_t cellY) {
    SetZoom(m_nZoom - 20);
    CenterOn(cellX, cellY);
}

// Places the cell half a client area from the origin, within the limits of ScrollByCells. Only the
// origin and the scroll bars change; the window contents are not scrolled, so repainting is left
// to the caller.
void Lyrsf_CCtx::CenterOn(int32_t cellX, int32_t cellY) {
    const Lyrsf_Point visible = DeviceToNearestCell(m_pHost->GetClientSize());
    ScrollToCell(cellX - visible.x / 2, cellY - visible.y / 2, 1);
}

void Lyrsf_CCtx::SetExtent(Lyrsf_Point size) {
    m_extent = size;
    UpdateScrollBars();
}

// The extent only grows here; a smaller size leaves it alone and skips the scroll bar update. Each
// axis is taken separately, so (10, 4) extended by (6, 9) becomes (10, 9).
void Lyrsf_CCtx::ExtendExtent(Lyrsf_Point size) {
    const Lyrsf_Point grown{std::max(m_extent.x, size.x), std::max(m_extent.y, size.y)};
    if (grown == m_extent) return;
    SetExtent(grown);
}

void Lyrsf_CCtx::UpdateScrollBars() {
    m_pHost->UpdateScrollBars(m_extent.x, m_extent.y, m_origin.x, m_origin.y);
}

// Cuts the step so that the origin stays between 0 and the extent on both axes: at column 3 a dx
// of -5 becomes -3. Returns 0 when nothing is left to move.
int Lyrsf_CCtx::ScrollByCells(int32_t dx, int32_t dy, int originOnly) {
    if (m_origin.x + dx < 0) dx = -m_origin.x;
    if (m_origin.y + dy < 0) dy = -m_origin.y;
    if (m_origin.x + dx > m_extent.x) dx = m_extent.x - m_origin.x;
    if (m_origin.y + dy > m_extent.y) dy = m_extent.y - m_origin.y;
    if (dx == 0 && dy == 0) return 0;
    m_origin.x += dx;
    m_origin.y += dy;
    UpdateScrollBars();
    // The contents move against the origin, hence the minus signs. The origin is updated
    // beforehand because the host repaints at once and the mouse and drawing offsets are derived
    // from it.
    if (!originOnly) m_pHost->ScrollWindow(-dx * m_nCellW * m_nScaleX, -dy * m_nCellH * m_nScaleY);
    return 1;
}

// Returns 1 even when the clamped target equals the present origin, so the result does not tell
// whether anything moved.
int Lyrsf_CCtx::ScrollToCell(int32_t x, int32_t y, int originOnly) {
    ScrollByCells(x - m_origin.x, y - m_origin.y, originOnly);
    return 1;
}

// At least one cell per axis, even for the client size of zero that a context without a view
// reports.
Lyrsf_Point Lyrsf_CCtx::GetVisibleCells() const {
    const Lyrsf_Point client = m_pHost->GetClientSize();
    return {std::max(1, client.x / m_nScaleX / m_nCellW), std::max(1, client.y / m_nScaleY / m_nCellH)};
}

void Lyrsf_CCtx::EnsureCellVisible(Lyrsf_Point cell) {
    const Lyrsf_Point v = GetVisibleCells();
    int32_t dx = 0;
    int32_t dy = 0;
    // A cell in the last three columns is given a margin. With origin 0 and 10 visible columns,
    // cell 9 yields 9 - 10 + 3 = 2, which leaves it three columns before the new right edge. Rows
    // work the same way with a margin of two.
    if (cell.x > m_origin.x + v.x) dx = cell.x - (m_origin.x + v.x);
    else if (cell.x > m_origin.x + v.x - 3) dx = cell.x - (m_origin.x + v.x) + 3;
    if (cell.y > m_origin.y + v.y) dy = cell.y - (m_origin.y + v.y);
    else if (cell.y > m_origin.y + v.y - 2) dy = cell.y - (m_origin.y + v.y) + 2;
    if (dx != 0 || dy != 0) ScrollByCells(dx, dy, 0);
}

// ------------------------------------------------------------------ selection

Lyrsf_CElt* Lyrsf_CCtx::GetSingleSelection() const {
    // A lone element counts whatever its kind. In a larger selection links are ignored, so a step
    // selected with its attached links is still the single selection, while two links alone give
    // null.
    if (m_selection.size() == 1) return m_selection.front();
    Lyrsf_CElt* only = nullptr;
    for (Lyrsf_CElt* e : m_selection) {
        if (e->GetKind() == Lyrsf_CElt::KIND_LINK) continue;
        if (only) return nullptr;
        only = e;
    }
    return only;
}

// With `keep` set, hit elements are added and selected ones stay; without it, each hit toggles.
// Nothing is drawn here.
void Lyrsf_CCtx::SelectAt(const Lyrsf_Rect& rect, int keep) {
    if (!m_pElements) return;
    Lyrsf_CEltList add;
    Lyrsf_CEltList drop;
    for (Lyrsf_CElt* e : *m_pElements) {
        if (!e->HitTest(rect)) continue;
        if (!IsSelected(e)) {
            m_selection.push_back(e);
            e->CollectAttachedLinks(add);
        } else if (!keep) {
            e->CollectAttachedLinks(drop);
            Lyrsf_ListRemove(m_selection, e);
        }
    }
    // Links follow their elements only after the hit loop, so that the final state of all
    // neighbours is known before a link is dropped.
    for (Lyrsf_CElt* link : add)
        if (!IsSelected(link)) m_selection.push_back(link);
    // A link leaves only when no element at either end is still selected. If a link joins two
    // selected elements and one is toggled off, the link stays with the other.
    for (Lyrsf_CElt* link : drop) {
        if (!IsSelected(link)) continue;
        int still = 0;
        for (Lyrsf_CNode* n : link->GetPreviousList()) still += IsSelected(Lyrsf_CElt::Of(n));
        for (Lyrsf_CNode* n : link->GetNextList()) still += IsSelected(Lyrsf_CElt::Of(n));
        if (still == 0) Lyrsf_ListRemove(m_selection, link);
    }
}

void Lyrsf_CCtx::SelectOnly(const Lyrsf_Rect& rect) {
    ClearSelection();
    SelectAt(rect, 1);
}

// The list must not be the selection itself, since that is emptied before the copy. Links are
// taken as listed; none are added.
void Lyrsf_CCtx::SelectList(const Lyrsf_CEltList& list) {
    ClearSelection();
    m_selection.insert(m_selection.end(), list.begin(), list.end());
}

// A single selected element first ends its name edit and is drawn in erase mode while still
// selected. The list is then copied and emptied before redrawing, so that IsSelected already
// answers 0 for the elements being drawn.
void Lyrsf_CCtx::ClearSelection() {
    if (m_selection.empty()) return;
    if (m_selection.size() == 1) {
        if (m_pEdited == m_selection.front()) m_selection.front()->EndEdit(*this);
        SetEraseMode(1);
        m_selection.front()->Draw(*this);
        SetEraseMode(0);
    }
    const Lyrsf_CEltList was = m_selection;
    m_selection.clear();
    for (Lyrsf_CElt* e : was) e->Draw(*this);
}

int Lyrsf_CCtx::IsSelectionHit(const Lyrsf_Rect& rect) {
    for (Lyrsf_CElt* e : m_selection)
        if (e->HitTest(rect)) return 1;
    return 0;
}

// The old selection is erased before the list is replaced and redrawn after it, so each pass sees
// the matching selection state. The new element comes last and ends up on top.
void Lyrsf_CCtx::SelectAndDraw(Lyrsf_CElt* element) {
    const Lyrsf_CEltList was = m_selection;
    SetEraseMode(1);
    for (Lyrsf_CElt* e : was) e->Draw(*this);
    SetEraseMode(0);
    m_selection.assign(1, element);
    for (Lyrsf_CElt* e : was) e->Draw(*this);
    element->Draw(*this);
}

// ------------------------------------------------------------------ hits

int Lyrsf_CCtx::CollectHits(const Lyrsf_CEltList& list, Lyrsf_CEltList& out, const Lyrsf_Rect& rect) {
    // Hits are appended, and the result counts everything in `out`, including entries that were
    // there before the call. `out` must be a different list, because growing the one being walked
    // would invalidate the loop.
    for (Lyrsf_CElt* e : list)
        if (e->HitTest(rect)) out.push_back(e);
    return int(out.size());
}

int Lyrsf_CCtx::CollectChartHits(Lyrsf_CEltList& out, const Lyrsf_Rect& rect) {
    return m_pElements ? CollectHits(*m_pElements, out, rect) : int(out.size());
}

// ------------------------------------------------------------------ insertion

int Lyrsf_CCtx::InsertElements(Lyrsf_CEltList& list, int recordUndo) {
    if (m_pElements) {
        // Connecting comes before adding, so new elements look for partners in the chart as it
        // was, not among themselves. The loop walks a copy and stays valid even if connecting
        // changes the list.
        for (Lyrsf_CElt* e : Lyrsf_CEltList(list)) e->AutoConnect(*m_pElements, *this);
    }
    AddElements(list, recordUndo);
    return 1;
}

// The list may be the selection itself, as in a move; clearing it then would lose the elements, so
// only a different list empties the selection. It must not be the chart's own list, which is
// appended to below.
void Lyrsf_CCtx::AddElements(Lyrsf_CEltList& list, int recordUndo) {
    if (&list != &m_selection) m_selection.clear();
    if (!m_pElements) return;
    // Steps and transitions share one running number, the higher of both. With S4 and T7 as the
    // highest names, i is 5 and j is 8, so the next unnamed element gets 8 and the one after it 9,
    // whatever their kinds.
    int32_t i = HighestNumber(Lyrsf_CElt::KIND_STEP, *m_pElements) + 1;
    int32_t j = HighestNumber(Lyrsf_CElt::KIND_TRANSITION, *m_pElements) + 1;
    const bool gen3 = m_pHost->IsGeneration3() != 0;
    for (Lyrsf_CElt* e : list) {
        const int32_t kind = e->GetKind();
        if (kind == Lyrsf_CElt::KIND_STEP || kind == Lyrsf_CElt::KIND_TRANSITION) {
            e->NotifyInserted(1);
            if (e->GetName().empty()) {
                char name[32];
                const char* format = kind == Lyrsf_CElt::KIND_STEP ? (gen3 ? "GS%d" : "S%d")
                                                                   : (gen3 ? "GT%d" : "T%d");
                std::snprintf(name, sizeof name, format, std::max(i, j));
                e->SetName(name);
                ++i;
                ++j;
            }
        }
        e->Draw(*this);
    }
    m_pElements->insert(m_pElements->end(), list.begin(), list.end());
    m_pHost->SetDocumentModified();
    Lyrsf_Point extent = GetElementsExtent(list);
    // The elements report logical units, whereas the scroll extent is kept in cells.
    ExtendExtent({extent.x / m_nCellW, extent.y / m_nCellH});
    if (recordUndo) {
        if (Lyrsf_CUndoRedo* undo = m_pHost->GetUndoRedo()) undo->Add(this, Lyrsf_CCommand::KIND_INSERT, list);
        m_pHost->SetViewModified();
    }
}

// The bare variant: it only appends, without connecting, naming, drawing, growing the extent or
// recording undo.
void Lyrsf_CCtx::AddElement(Lyrsf_CElt* element) {
    m_selection.clear();
    m_pHost->SetDocumentModified();
    if (m_pElements) m_pElements->push_back(element);
}

void Lyrsf_CCtx::AutoConnectFirst(const Lyrsf_CEltList& list) {
    if (!list.empty() && m_pElements) list.front()->AutoConnect(*m_pElements, *this);
}

// Unites the rectangles of everything but plain links. Returns 0 and leaves `out` untouched when
// no element has one.
int Lyrsf_CCtx::GetElementsRect(const Lyrsf_CEltList& list, Lyrsf_Rect& out) {
    bool any = false;
    for (Lyrsf_CElt* e : list) {
        if (IsPlainLink(e)) continue;
        Lyrsf_Rect r;
        if (!e->GetRect(r, this)) continue;
        out = any ? out.Union(r) : r;
        any = true;
    }
    return any ? 1 : 0;
}

Lyrsf_Point Lyrsf_CCtx::GetElementsExtent(const Lyrsf_CEltList& list) {
    Lyrsf_Point p{0, 0};
    for (Lyrsf_CElt* e : list) {
        if (e->GetKind() == Lyrsf_CElt::KIND_LINK) continue;
        Lyrsf_Rect r;
        e->GetExtent(r, this);
        p.x = std::max(p.x, r.right);
        p.y = std::max(p.y, r.bottom);
    }
    return p;
}

// The top left counterpart of GetElementsExtent, again without links of either type. (-1, -1) says
// that there was nothing to measure.
Lyrsf_Point Lyrsf_CCtx::GetElementsOrigin(const Lyrsf_CEltList& list) {
    Lyrsf_Point p{INT32_MAX, INT32_MAX};
    bool any = false;
    for (Lyrsf_CElt* e : list) {
        if (e->GetKind() == Lyrsf_CElt::KIND_LINK) continue;
        Lyrsf_Rect r;
        e->GetExtent(r, this);
        p.x = std::min(p.x, r.left);
        p.y = std::min(p.y, r.top);
        any = true;
    }
    return any ? p : Lyrsf_Point{-1, -1};
}

// Elements of the list must be out of the chart already, or they would collide with themselves. A
// list without any rectangle, such as plain links alone, gets 0 here; CanStayAt turns that case
// into 1.
int Lyrsf_CCtx::CanPlaceElements(const Lyrsf_CEltList& list) {
    Lyrsf_Rect R;
    if (!GetElementsRect(list, R)) return 0;
    Lyrsf_Rect G = R;
    if (G.left != 0) --G.left;
    if (G.top != 0) --G.top;
    if (G.right != 0) ++G.right;
    if (G.bottom != 0) ++G.bottom;
    std::vector<Lyrsf_Rect> obstacles;
    if (m_pElements) {
        for (Lyrsf_CElt* e : *m_pElements) {
            Lyrsf_Rect r;
            const bool hasRect = e->GetRect(r, this) != 0;
            if (e->GetKind() == Lyrsf_CElt::KIND_LINK && static_cast<Lyrsf_CLnk*>(e)->GetPoints().size() < 2) {
                m_pHost->ShowMessage("link : only 1 position");
                continue;
            }
            const bool touches = e->GetKind() == Lyrsf_CElt::KIND_LINK ? e->IntersectsRect(G) != 0
                                                                       : hasRect && r.Intersects(G);
            // Whatever overlaps a listed element must also overlap their united rectangle R, so
            // only those chart elements are kept for the pairwise test below.
            if (!touches || IsPlainLink(e) || !hasRect || !r.Intersects(R)) continue;
            obstacles.push_back(r);
        }
    }
    for (Lyrsf_CElt* e : list) {
        if (IsPlainLink(e)) continue;
        Lyrsf_Rect r;
        if (!e->GetRect(r, this)) continue;
        for (const Lyrsf_Rect& o : obstacles)
            if (r.Intersects(o)) return 0;
    }
    return 1;
}

int Lyrsf_CCtx::CanStayAt(const Lyrsf_CEltList& list) {
    Lyrsf_Rect R;
    if (!GetElementsRect(list, R)) return 1;
    return CanPlaceElements(list);
}

// Takes the elements out so that they do not block their own new place, then tests it. On success
// they are connected anew without an undo record. On failure they go back to the end of the list,
// with their coordinates unchanged and their former place in the order lost.
int Lyrsf_CCtx::MoveElements(Lyrsf_CEltList& list) {
    if (!m_pElements) return 0;
    for (Lyrsf_CElt* e : list) Lyrsf_ListRemove(*m_pElements, e);
    if (CanStayAt(list)) {
        InsertElements(list, 0);
        return 1;
    }
    m_pElements->insert(m_pElements->end(), list.begin(), list.end());
    return 0;
}

void Lyrsf_CCtx::OffsetElements(const Lyrsf_CEltList& list, int32_t dx, int32_t dy) {
    for (Lyrsf_CElt* e : list) e->Offset(dx, dy);
}

// Shifts the group so that its smallest x and y become 0: (3, 5) and (7, 2) move to (0, 3) and (4,
// 0). Plain links do not influence the offset but are shifted along. A list with nothing else is
// left alone.
void Lyrsf_CCtx::NormalizePositions(const Lyrsf_CEltList& list) {
    int32_t x = INT32_MAX;
    int32_t y = INT32_MAX;
    for (Lyrsf_CElt* e : list) {
        if (IsPlainLink(e)) continue;
        const Lyrsf_Point p = e->GetPosition();
        x = std::min(x, p.x);
        y = std::min(y, p.y);
    }
    if (x == INT32_MAX) return;
    OffsetElements(list, -x, -y);
}

// Reads the digits at the end of each name: "S12" counts as 12, while "Init" and "S2a" count as 0.
// Only the first nine of those digits are used, so callers can add one without overflow.
int32_t Lyrsf_CCtx::HighestNumber(int32_t kind, const Lyrsf_CEltList& list) {
    int32_t highest = 0;
    for (Lyrsf_CElt* e : list) {
        if (e->GetKind() != kind) continue;
        const std::string name = e->GetName();
        size_t start = name.size();
        while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
        const std::string digits = name.substr(start);
        // Decimal conversion of at most nine digits stays in range.
        const int32_t value = digits.empty() ? 0 : int32_t(std::strtol(digits.substr(0, 9).c_str(), nullptr, 10));
        highest = std::max(highest, value);
    }
    return highest;
}

int Lyrsf_CCtx::DeleteSelection() {
    if (m_pHost->IsEditBoxEnabled()) m_pHost->HideEditBox();
    // The edited element is dropped without EndEdit, so no pending name is applied to an element
    // about to be deleted.
    m_pEdited = nullptr;
    m_pHost->SetDocumentModified();
    // A copy, because DetachElements prunes the selection and also changes the list it is given.
    // Undo is recorded afterwards, when the list holds the extra links and `positions` matches it
    // entry by entry.
    Lyrsf_CEltList detached = m_selection;
    std::vector<size_t> positions;
    DetachElements(detached, &positions);
    if (Lyrsf_CUndoRedo* undo = m_pHost->GetUndoRedo())
        undo->Add(this, Lyrsf_CCommand::KIND_DELETE, detached, nullptr, &positions);
    m_pHost->SetViewModified();
    // Elements that refused to leave are still selected at this point; they stay in the chart but
    // lose their selection.
    m_selection.clear();
    UpdateViews();
    return 1;
}

// A link needs at least one next and one previous neighbour in the chart. One with several ends
// survives until a whole side is gone.
int Lyrsf_CCtx::HasLostAnEnd(const Lyrsf_CElt* link) const {
    bool next = false;
    bool previous = false;
    for (Lyrsf_CNode* n : link->GetNextList()) next = next || InChart(Lyrsf_CElt::Of(n));
    for (Lyrsf_CNode* n : link->GetPreviousList()) previous = previous || InChart(Lyrsf_CElt::Of(n));
    return next && previous ? 0 : 1;
}

bool Lyrsf_CCtx::InChart(const Lyrsf_CElt* e) const {
    if (m_pChartSet) return m_pChartSet->count(e) != 0;
    return m_pElements && Lyrsf_ListHas(*m_pElements, e);
}

// The list is rewritten to what really left: refusing elements and duplicates are dropped,
// orphaned links and convergences are appended. It must not be the selection itself, which is
// pruned by the same list near the end.
void Lyrsf_CCtx::DetachElements(Lyrsf_CEltList& list, std::vector<size_t>* positions) {
    if (!m_pElements) return;
    const Lyrsf_CEltList before = positions ? *m_pElements : Lyrsf_CEltList();
    Lyrsf_CEltList& chart = *m_pElements;
    // Every question "still in the chart?" is answered from one set, so that
    // taking k elements out of a chart of n stays linear in n + k.
    std::unordered_set<const Lyrsf_CElt*> inChart(chart.begin(), chart.end());
    m_pChartSet = &inChart;
    std::unordered_set<const Lyrsf_CElt*> taken;
    for (auto it = list.begin(); it != list.end();) {
        Lyrsf_CElt* e = *it;
        if (!e->CanMoveWith(*this) || !taken.insert(e).second) {
            it = list.erase(it);
            continue;
        }
        inChart.erase(e);
        m_pHost->ElementDetached(e);
        ++it;
    }
    // Links that lost an end go with the elements; a convergence that goes
    // with its step can leave more links without an end, which go too.
    const auto takeLinksWithoutEnd = [&] {
        for (Lyrsf_CElt* e : chart) {
            if (e->GetKind() == Lyrsf_CElt::KIND_LINK && inChart.count(e) && HasLostAnEnd(e)) {
                inChart.erase(e);
                list.push_back(e);
            }
        }
    };
    takeLinksWithoutEnd();
    // Runs backwards by index because convergences are appended meanwhile; the growing list
    // neither disturbs the index nor gets its new entries visited.
    for (size_t k = list.size(); k-- > 0;) {
        Lyrsf_CElt* e = list[k];
        if (e->GetKind() == Lyrsf_CElt::KIND_STEP) {
            Lyrsf_CElt* above = e->FirstPrevious();
            if (above && above->GetKind() == Lyrsf_CElt::KIND_OR_CONV && InChart(above)) {
                inChart.erase(above);
                list.push_back(above);
                above->Detach();
            }
        } else if (e->GetKind() == Lyrsf_CElt::KIND_LINK) {
            UnlinkFromChart(e);
        }
    }
    // Everything before this mark has been handled. The second search finds links orphaned by the
    // convergences just removed, and only those still need unlinking.
    const size_t walked = list.size();
    takeLinksWithoutEnd();
    for (size_t k = walked; k < list.size(); ++k) UnlinkFromChart(list[k]);
    chart.erase(std::remove_if(chart.begin(), chart.end(), [&](Lyrsf_CElt* e) { return !inChart.count(e); }),
                chart.end());
    // Must be reset before returning, since the set is a local and InChart would otherwise read a
    // dead object.
    m_pChartSet = nullptr;

    const std::unordered_set<const Lyrsf_CElt*> gone(list.begin(), list.end());
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [&](Lyrsf_CElt* e) { return gone.count(e) != 0; }),
                      m_selection.end());
    if (positions) {
        std::unordered_map<const Lyrsf_CElt*, size_t> place;
        for (size_t i = 0; i < before.size(); ++i) place.emplace(before[i], i);
        positions->clear();
        for (Lyrsf_CElt* e : list) {
            // An element that was not in the chart gets the old chart size, meaning the end, so
            // both lists keep equal length.
            const auto it = place.find(e);
            positions->push_back(it == place.end() ? before.size() : it->second);
        }
    }
}

// Only neighbours still in the chart forget the link. The loops walk copies, so they stay valid if
// a removal also alters the link's own lists.
void Lyrsf_CCtx::UnlinkFromChart(Lyrsf_CElt* link) {
    for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetNextList()))
        if (InChart(Lyrsf_CElt::Of(n))) n->RemovePrevious(link);
    for (Lyrsf_CNode* n : Lyrsf_CNode::NodeList(link->GetPreviousList()))
        if (InChart(Lyrsf_CElt::Of(n))) n->RemoveNext(link);
}

int Lyrsf_CCtx::IsNear(Lyrsf_Point a, Lyrsf_Point b, int32_t* squared) const {
    // Charts are large enough for the square of a distance to leave 32 bits.
    const int64_t dx = int64_t(a.x) - b.x;
    const int64_t dy = int64_t(a.y) - b.y;
    const int64_t d = dx * dx + dy * dy;
    if (squared) *squared = int32_t(std::min<int64_t>(d, INT32_MAX));
    // The radius is compared with the squared distance. With the default of 17, an offset of (4,
    // 0) gives 16 and is near, while (4, 1) gives 17 and is not.
    return d < m_nSnapRadius ? 1 : 0;
}

// ------------------------------------------------------------------ cloning

void Lyrsf_CCtx::CloneElements(Lyrsf_CEltList& out, const Lyrsf_CEltList& list) {
    // `out` may already hold elements, so the new clones start at this index, in the order of the
    // source list. Relinking waits until every clone exists, because an element may refer to a
    // later one. `out` and `list` must be different lists.
    const size_t first = out.size();
    for (Lyrsf_CElt* e : list) out.push_back(e->Clone().release());
    const Lyrsf_CEltList clones(out.begin() + long(first), out.end());
    for (Lyrsf_CElt* e : list) e->RelinkClone(list, clones);
}

void Lyrsf_CCtx::CloneForPaste(Lyrsf_CEltList& out, const Lyrsf_CEltList& list) {
    Lyrsf_CStringList names;
    CollectNames(names);
    const size_t first = out.size();
    CloneElements(out, list);
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t kind = list[i]->GetKind();
        if (kind != Lyrsf_CElt::KIND_STEP && kind != Lyrsf_CElt::KIND_TRANSITION) continue;
        const std::string name = list[i]->GetName();
        // A name already used in the chart is not passed on. Each name given is recorded, so two
        // sources with the same name cannot both hand it to their clones.
        if (names.Has(name)) continue;
        out[first + i]->SetName(name);
        names.push_back(name);
    }
}

void Lyrsf_CCtx::CollectNames(Lyrsf_CStringList& names) const {
    if (!m_pElements) return;
    for (Lyrsf_CElt* e : *m_pElements) {
        const int32_t kind = e->GetKind();
        if (kind == Lyrsf_CElt::KIND_STEP || kind == Lyrsf_CElt::KIND_TRANSITION) names.push_back(e->GetName());
    }
}

// The chart's names are gathered first, then the steps of the list are renumbered against them.
// The steps should not be in the chart yet, or their own names would count as used.
void Lyrsf_CCtx::ResolveActionNames(const Lyrsf_CEltList& list) {
    Lyrsf_CStringList used;
    if (m_pElements) {
        for (Lyrsf_CElt* e : *m_pElements)
            if (e->GetKind() == Lyrsf_CElt::KIND_STEP) static_cast<Lyrsf_CStep*>(e)->CollectActionNames(used);
    }
    for (Lyrsf_CElt* e : list)
        if (e->GetKind() == Lyrsf_CElt::KIND_STEP) static_cast<Lyrsf_CStep*>(e)->RenumberActionNames(used);
}
