/*
 * Turns what the view and the edit actions ask for into changes of one shared element list, and
 * keeps three things in step with that list: the selection (a list plus a set for lookups), the
 * element index and the view's scroll sizes. Structural edits change the list first, then tell the
 * index, then record undo where asked, then recompute the extents and mark the document modified.
 * Placing runs through a collision test on redraw rectangles before anything is inserted. Without
 * an element list the edits do nothing, and without a view the calls to it are skipped. Junction
 * dots are computed separately from the routes of the links.
 */
#include "editors/graphic/fbd/EDFBCtx.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "editors/graphic/fbd/EDFB_CLnk.h"

EDFBCtx::EDFBCtx(EDFB_IView* view, EDFB_SSettings settings) : m_pView(view), m_settings(settings) {
    // At 100 percent this gives the scale factors 3 and 5, which replace the initial values 4 and
    // 4. The view's ShowZoom is called from here, so the view must already be able to take calls
    // while the context is being built.
    SetZoom(100);
    // Holds until the first UpdateExtents, which takes the limit from the settings instead.
    m_nWidthLimit = 100 * m_nCellWidth;
    m_nTextSize = 10;
    m_nTextDivisor = 10;
    m_bHintShown = 1;
    m_nCommentMinimumWidth = m_settings.showVariableCommentsMinimumWidth;
}

// Both factors are divisors in the device to unit conversions and must not be 0. The drawing base
// gets the same pair, so that what is drawn and what the pointer hits agree.
void EDFBCtx::SetScale(int32_t kx, int32_t ky) {
    m_kx = kx;
    m_ky = ky;
    EDFB_CDraw::SetScale(kx, ky);
}

EDFB_SRect EDFBCtx::DeviceRectToUnits(const EDFB_SRect& r) const {
    return {r.left / m_kx, r.top / m_ky, r.right / m_kx, r.bottom / m_ky};
}

QPoint EDFBCtx::DeviceToCell(QPoint p) const {
    // Works in tenths of a cell and adds 5 to round to the nearest cell, where UnitsToCell
    // truncates. With factor 3 and cell width 16, pixel 120 is 40 units: 400 / 16 = 25 tenths, (25
    // + 5) / 10 = cell 3, while UnitsToCell answers 2.
    return {((10 * p.x() / m_kx) / m_nCellWidth + 5) / 10, ((10 * p.y() / m_ky) / m_nCellHeight + 5) / 10};
}

EDFB_SRect EDFBCtx::UnitsRectToDevice(const EDFB_SRect& r) const {
    return {r.left * m_kx, r.top * m_ky, r.right * m_kx, r.bottom * m_ky};
}

void EDFBCtx::PrepareDC(EDFB_CPainter* painter) {
    // The painter the view gives is already moved by minus the scroll
    // position.
    SetDC(painter);
}

QPoint EDFBCtx::GetMouseUnits() {
    QPoint p;
    // The limit is kept in units and the pointer position in device pixels, hence the factor.
    GetCurrentClamped(p, m_nWidthLimit * m_kx);
    return DeviceToUnits(p);
}

QPoint EDFBCtx::GetMouseCell() { return UnitsToCell(GetMouseUnits()); }

// ---- zoom and extents ----

void EDFBCtx::SetZoom(int percent) {
    // The lower bound keeps both scale factors above 0: 50 percent gives 1 and 2, 300 percent
    // gives 13 and 18. The integer divisions make the scale move in steps, so neighbouring
    // percentages can share one scale.
    m_nZoom = std::clamp(percent, 50, 300);
    if (m_pView) m_pView->ShowZoom(m_nZoom);
    SetScale((12 * m_nZoom - 350) / 250, (16 * m_nZoom - 300) / 250);
}

int EDFBCtx::ZoomOut() {
    if (m_nZoom <= 50) return 0;
    // The last step may be shorter than 20: from 60 it goes to 50, and the next call answers 0.
    SetZoom(std::max(50, m_nZoom - 20));
    return 1;
}

// The answer is the rightmost and lowest coordinate measured from the diagram's origin, not the
// width and height of the group itself. Links are passed over, so a list of links alone gives 0 by
// 0.
QSize EDFBCtx::GetElementsExtent(const EDFB_CEltList& list) {
    int right = 0, bottom = 0;
    for (const EDFB_CElt* e : list) {
        if (e->GetKind() == EDFB_KIND_LINK) continue;
        EDFB_SRect r;
        e->GetExtent(r);
        if (r.IsEmpty()) continue;
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    return {right, bottom};
}

// (-1, -1) stands for "nothing to measure", which is the case for an empty list and for one that
// holds only links. NormalizePositions depends on that value to leave such lists alone.
QPoint EDFBCtx::GetElementsOrigin(const EDFB_CEltList& list) {
    bool any = false;
    int left = 0, top = 0;
    for (const EDFB_CElt* e : list) {
        if (e->GetKind() == EDFB_KIND_LINK) continue;
        EDFB_SRect r;
        e->GetExtent(r);
        left = any ? std::min(left, r.left) : r.left;
        top = any ? std::min(top, r.top) : r.top;
        any = true;
    }
    return any ? QPoint(left, top) : QPoint(-1, -1);
}

void EDFBCtx::UpdateExtents() {
    m_nWidthLimit = m_settings.maximumHorizontalScrollingDistance * m_nCellWidth;
    // Used for a diagram without elements, which so gets 200 by 200 units with the margin, the
    // width still subject to the limit.
    QSize extent(100, 100);
    if (m_pElements && !m_pElements->empty())
        extent = IsIndexKept() ? ElementIndex().Extent() : GetElementsExtent(*m_pElements);
    // The width is capped by the scrolling limit, the height is not: a diagram can grow downwards
    // freely.
    const int width = std::min(extent.width() + 100, m_nWidthLimit);
    const int height = extent.height() + 100;
    if (m_pView) {
        m_pView->SetScrollSizes(SizeToDevice(QSize(width, height)));
        // Read again after the new sizes are set, because m_scroll is added to every recorded
        // pointer position and has to match what the view shows.
        m_scroll = m_pView->GetScrollPosition();
    }
}

void EDFBCtx::CenterOnCell(int cx, int cy) {
    UpdateExtents();
    QSize client;
    if (m_pView) client = m_pView->GetClientSize();
    // Half the window in whole cells. With factor 3 and cell width 16 a cell is 48 pixels wide; a
    // client width of 960 holds 20 cells, so half is 10. Centering on cell 25 then scrolls to cell
    // 15, pixel 720, and centering on cell 5 gives a negative target that becomes 0.
    const QPoint half(client.width() / (m_kx * m_nCellWidth) / 2, client.height() / (m_ky * m_nCellHeight) / 2);
    QPoint target = CellToDevice(QPoint(cx - half.x(), cy - half.y()));
    target = QPoint(std::max(0, target.x()), std::max(0, target.y()));
    if (m_pView) m_pView->ScrollTo(target);
    m_scroll = target;
    if (m_bDebugMode && m_pView) m_pView->RefreshMonitoring();
}

// ---- selection ----

void EDFBCtx::RedrawElement(EDFB_CElt& element) {
    if (GetDC() != nullptr) element.Draw(*this, 0);
}

void EDFBCtx::ClearSelection() {
    if (m_selection.empty()) return;
    if (m_selection.size() == 1) {
        // A single selected element is drawn once more with the hot flag set while it still counts
        // as selected; the loop below then draws it as unselected.
        SetHotFlag(1);
        RedrawElement(*m_selection.front());
        SetHotFlag(0);
    }
    // The list and the set are both emptied before the redraw, so that an element asking
    // IsSelected while it draws gets 0.
    const EDFB_CEltList was = std::move(m_selection);
    m_selection.clear();
    m_selected.clear();
    for (EDFB_CElt* e : was) RedrawElement(*e);
    InvalidateView();
}

// Duplicates in the list are taken once, in the order of their first appearance. The list must not
// be the context's own selection, because ClearSelection empties that before the loop reads it.
void EDFBCtx::SelectList(const EDFB_CEltList& list) {
    ClearSelection();
    for (EDFB_CElt* e : list)
        if (m_selected.insert(e).second) m_selection.push_back(e);
}

void EDFBCtx::SelectAll() {
    ClearSelection();
    if (m_pElements) m_selection = *m_pElements;
    SelectionChanged();
}

void EDFBCtx::SelectAt(QPoint units) {
    ClearSelection();
    SelectHit(units, 0);
}

// Adds each element under the point, links included, not just the topmost one. With toggle, an
// element that was already selected is taken out; without it, it stays selected.
void EDFBCtx::SelectHit(QPoint units, int toggle) {
    if (m_pElements == nullptr) return;
    const EDFB_SRect point{units.x(), units.y(), units.x(), units.y()};
    for (EDFB_CElt* e : Candidates(*m_pElements, point)) {
        if (!e->IsInside(point)) continue;
        if (m_selected.insert(e).second) {
            m_selection.push_back(e);
        } else if (toggle) {
            m_selection.erase(std::find(m_selection.begin(), m_selection.end(), e));
            m_selected.erase(e);
        }
    }
}

// An element that was not selected before is not added: the selection is then empty.
void EDFBCtx::KeepOnly(EDFB_CElt* element) {
    const bool had = IsSelected(element);
    m_selection.clear();
    if (had) m_selection.push_back(element);
    SelectionChanged();
}

// Hands out the live list. Elements added or removed through the reference do not reach
// m_selected, which IsSelected reads.
EDFB_CEltList& EDFBCtx::FilterSelection() {
    std::erase_if(m_selection, [&](EDFB_CElt* e) { return e->IsSelectable(*this) == 0; });
    SelectionChanged();
    return m_selection;
}

int EDFBCtx::IsSelected(const EDFB_CElt* element) const { return m_selected.count(element) != 0 ? 1 : 0; }

// Rebuilds the set from the list. Code that assigns or filters m_selection as a whole has to call
// this afterwards, or IsSelected answers for the old selection.
void EDFBCtx::SelectionChanged() { m_selected = std::unordered_set<const EDFB_CElt*>(m_selection.begin(), m_selection.end()); }

// Tests the rectangle spanned from the press point to the current position, and answers the first
// hit in list order. Normalizing is needed because the pointer may have moved up or left of the
// press point.
EDFB_CElt* EDFBCtx::HitElement() {
    if (m_pElements == nullptr) return nullptr;
    QPoint press, current;
    int event = 0;
    GetPressPoint(press);
    GetCurrent(event, current);
    const EDFB_SRect rect =
        DeviceRectToUnits(EDFB_SRect{press.x(), press.y(), current.x(), current.y()}.Normalized());
    for (EDFB_CElt* e : Candidates(*m_pElements, rect))
        if (e->IsInside(rect)) return e;
    return nullptr;
}

int EDFBCtx::IsElementAt(QPoint units) const {
    if (m_pElements == nullptr) return 0;
    const EDFB_SRect point{units.x(), units.y(), units.x(), units.y()};
    for (const EDFB_CElt* e : Candidates(*m_pElements, point))
        if (e->GetKind() != EDFB_KIND_LINK && e->IsInside(point)) return 1;
    return 0;
}

// Appends to the output without clearing it, and scans the given list directly, without the index.
void EDFBCtx::FindElementsInRect(const EDFB_SRect& rect, const EDFB_CEltList& list, EDFB_CEltList& out) const {
    for (EDFB_CElt* e : list) {
        EDFB_SRect r;
        e->GetRedrawRect(r, this);
        if (r.Intersects(rect)) out.push_back(e);
    }
}

// The exclusion goes by equal rectangle, not by identity: each element whose redraw rectangle
// equals the excluded one is left out.
void EDFBCtx::FindOtherElementsInRect(const EDFB_SRect& rect, const EDFB_SRect& exclude, EDFB_CEltList& out) const {
    if (m_pElements == nullptr) return;
    for (EDFB_CElt* e : *m_pElements) {
        EDFB_SRect r;
        e->GetRedrawRect(r, this);
        if (r.Intersects(rect) && !(r == exclude)) out.push_back(e);
    }
}

void EDFBCtx::DoubleClickSelection() {
    if (m_selection.size() == 1) m_selection.front()->OnDoubleClick(*this);
}

void EDFBCtx::OpenDefinitionOfSelection() {
    if (m_selection.size() == 1) m_selection.front()->OpenDefinition(*this);
}

void EDFBCtx::ApplyVariableSelection(Gwi_CInterface* selector) {
    if (m_selection.size() == 1) m_selection.front()->ApplyVariableSelection(*this, selector);
}

// ---- the element index ----

EDFB_CEltIndex& EDFBCtx::ElementIndex() const {
    // Made to follow the present list on each access, so callers should fetch the index here and
    // not use m_index directly for lookups.
    if (m_pElements)
        m_index.Follow(*m_pElements);
    else
        m_index.Forget();
    return m_index;
}

EDFB_CEltList EDFBCtx::Candidates(const EDFB_CEltList& list, const EDFB_SRect& area) const {
    // The diagram is recognised by the address of the list, so a copy with the same elements comes
    // back whole. As the result may be the full list, callers still have to test each element
    // themselves.
    if (!IsIndexKept() || &list != m_pElements) return list;
    return ElementIndex().Meeting(area);
}

bool EDFBCtx::MayHoldKind(int32_t kind) const {
    // Without a kept index the answer is yes, without counting: a yes means "look", only a no is
    // definite.
    return !IsIndexKept() || m_pElements == nullptr || ElementIndex().CountOf(kind) != 0;
}

// ---- structural edits ----

void EDFBCtx::SetModified() {
    if (m_pView) m_pView->SetModified();
}

void EDFBCtx::AddElement(EDFB_CElt* element, int record, int group) {
    if (m_pElements == nullptr) return;
    m_pElements->push_back(element);
    m_index.Appended({element});
    if (record && m_pView) m_pView->RecordUndo(1, {element}, group, {});
    UpdateExtents();
    SetModified();
}

// The list must not be the diagram's own, since appending while iterating over it would invalidate
// the iterators.
void EDFBCtx::AddElements(const EDFB_CEltList& list, int record) {
    if (m_pElements == nullptr) return;
    for (EDFB_CElt* e : list) m_pElements->push_back(e);
    m_index.Appended(list);
    if (record && m_pView && !list.empty()) m_pView->RecordUndo(1, list, 0, {});
    UpdateExtents();
    SetModified();
}

void EDFBCtx::InsertElements(const EDFB_CEltList& list, int record) {
    if (m_pElements == nullptr) return;
    // Connecting comes before adding, so new elements are matched against those already in the
    // diagram and not against each other.
    for (EDFB_CElt* e : list) e->AutoConnect(*m_pElements, *this);
    AddElements(list, record);
}

EDFB_CEltList EDFBCtx::DeleteSelection() {
    EDFB_CEltList removed;
    if (m_pElements == nullptr) return removed;
    // The selection is emptied before the elements leave, so it never points at objects the
    // diagram has given up.
    const EDFB_CEltList selected = std::move(m_selection);
    m_selection.clear();
    m_selected.clear();
    TakeOutOfDiagram(selected, removed);
    // The record takes the removed list and not the selected one, as links that went along have to
    // come back with an undo.
    if (m_pView && !removed.empty()) m_pView->RecordUndo(2, removed, 0, {});
    UpdateExtents();
    InvalidateView();
    SetModified();
    return removed;
}

void EDFBCtx::TakeOutOfDiagram(const EDFB_CEltList& elements, EDFB_CEltList& taken) {
    if (m_pElements == nullptr) return;
    // The caller's list may already hold entries. If it has 3 on entry, only those from position 3
    // on are reported to the index as removed.
    const size_t first = taken.size();
    {
        // Where each element stands is known to the index.
        EDFB_CEltMove move(*m_pElements, taken,
                           [this](const EDFB_CElt* e) { return ElementIndex().PositionIn(*m_pElements, e); });
        for (EDFB_CElt* e : elements) e->TransferConnected(move);
    }
    // Told after the move has ended, because the position lookups during the move still go through
    // the index.
    m_index.Removed(EDFB_CEltList(taken.begin() + static_cast<std::ptrdiff_t>(first), taken.end()));
}

void EDFBCtx::PutBackIntoDiagram(const EDFB_CEltList& elements) {
    if (m_pElements == nullptr) return;
    // A link between two returning elements can be offered once from each side; the check keeps it
    // from entering twice. The index is told after each single append because the next check reads
    // it.
    const EDFB_CElt::Enter enter = [this](EDFB_CElt* e) {
        if (HoldsElement(e)) return;
        m_pElements->push_back(e);
        m_index.Appended({e});
    };
    for (EDFB_CElt* e : elements) e->RegisterWithLinks(enter);
    // The links that joined their ends again took new routes.
    NoteChanged(elements);
}

bool EDFBCtx::HoldsElement(const EDFB_CElt* element) const {
    return m_pElements != nullptr && ElementIndex().PositionIn(*m_pElements, element) != EDFB_CEltMove::npos;
}

void EDFBCtx::MoveElements(const EDFB_CEltList& list, int dx, int dy) {
    for (EDFB_CElt* e : list) {
        e->MoveBy(dx, dy);
        m_index.Changed(e);
    }
}

void EDFBCtx::NormalizePositions(const EDFB_CEltList& list) {
    // Shifts the group so that its upper left corner lies at 0, 0: an origin of (48, 24) moves
    // each element by (-48, -24).
    const QPoint origin = GetElementsOrigin(list);
    if (origin == QPoint(-1, -1)) return;
    MoveElements(list, -origin.x(), -origin.y());
}

// Works in three passes. All clones have to exist before any is remapped, because RemapAfterCopy
// is given the originals and the copies as parallel lists. The copies appended to the output
// belong to the caller.
void EDFBCtx::CopyElements(EDFB_CEltList& out, const EDFB_CEltList& list) {
    EDFB_CEltList aligned;
    aligned.reserve(list.size());
    // A clone that could not be made keeps its place as null; skipping it would shift the copies
    // against their originals.
    for (const EDFB_CElt* e : list) aligned.push_back(e->Clone(0));
    for (EDFB_CElt* copy : aligned)
        if (copy) copy->RemapAfterCopy(list, aligned);
    for (EDFB_CElt* copy : aligned) {
        if (copy == nullptr) continue;
        // A link whose ends were not both copied has nothing to join.
        if (copy->GetKind() == EDFB_KIND_LINK && (copy->FirstUpstream() == nullptr || copy->FirstDownstream() == nullptr)) {
            delete copy;
            continue;
        }
        out.push_back(copy);
    }
}

EDFB_SRect EDFBCtx::ElementsRect(const EDFB_CEltList& list) const {
    EDFB_SRect all;
    bool any = false;
    for (const EDFB_CElt* e : list) {
        if (e->GetKind() == EDFB_KIND_LINK) continue;
        EDFB_SRect r;
        e->GetRedrawRect(r, this);
        // The first rectangle is taken as it is, so that the default rectangle does not count as a
        // member of the group.
        all = any ? EDFB_SRect{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                               std::max(all.bottom, r.bottom)}
                  : r;
        any = true;
    }
    return all;
}

namespace {

// One unit more on each side whose coordinate is not 0.
EDFB_SRect Grown(EDFB_SRect r) {
    // For example {0, 12, 32, 24} becomes {0, 11, 33, 25}: an edge at the diagram's border is not
    // pushed to -1.
    if (r.left != 0) --r.left;
    if (r.top != 0) --r.top;
    if (r.right != 0) ++r.right;
    if (r.bottom != 0) ++r.bottom;
    return r;
}

// The list's elements and the links attached to their pins or to them.
std::unordered_set<const EDFB_CElt*> OwnObjects(const EDFB_CEltList& list) {
    std::unordered_set<const EDFB_CElt*> own(list.begin(), list.end());
    for (const EDFB_CElt* e : list) {
        // The element itself is among the nodes, since links may be attached to it directly and
        // not only through its pins.
        std::vector<const Lyrsf_CNode*> nodes{e};
        for (const EDFB_CElt* pin : e->InputPins()) nodes.push_back(pin);
        for (const EDFB_CElt* pin : e->OutputPins()) nodes.push_back(pin);
        for (const Lyrsf_CNode* node : nodes) {
            for (Lyrsf_CNode* n : node->GetPreviousList())
                if (EDFB_CElt::Of(n)->GetKind() == EDFB_KIND_LINK) own.insert(EDFB_CElt::Of(n));
            for (Lyrsf_CNode* n : node->GetNextList())
                if (EDFB_CElt::Of(n)->GetKind() == EDFB_KIND_LINK) own.insert(EDFB_CElt::Of(n));
        }
    }
    return own;
}

// These kinds stay in the diagram even if the name input leaves the name empty. Other kinds, such
// as a block, are dropped in that case.
bool IsAlwaysInserted(int32_t kind) {
    return kind == EDFB_KIND_VARIABLE || kind == EDFB_KIND_CONTACT || kind == EDFB_KIND_COMMENT ||
           kind == EDFB_KIND_RETURN || EDFB_IsRailKind(kind);
}

}  // namespace

int EDFBCtx::PlaceElements(EDFB_CEltList& list, int insert, int askNames) {
    if (m_pElements == nullptr) return 0;
    const EDFB_SRect all = ElementsRect(list);
    // There is no lower bound to check, as the diagram's height is unlimited. Nothing has been
    // changed when this answers 0.
    if (all.right > m_nWidthLimit || all.left < 0 || all.top < 0) return 0;
    // Elements being placed and the links attached to them must not count as obstacles to their
    // own placement.
    const std::unordered_set<const EDFB_CElt*> own = OwnObjects(list);
    EDFB_CEltList met;
    // Encloses the grown rectangle of each element in the list, so this first selection misses no
    // obstacle for the pairwise test below. Links of other elements stay in as obstacles.
    const EDFB_SRect area = Grown(all);
    for (EDFB_CElt* e : Candidates(*m_pElements, area)) {
        if (own.count(e) != 0) continue;
        EDFB_SRect r;
        e->GetRedrawRect(r, this);
        if (r.Intersects(area)) met.push_back(e);
    }
    // Elements never overlap, nor touch.
    for (const EDFB_CElt* e : list) {
        if (e->GetKind() == EDFB_KIND_LINK) continue;
        EDFB_SRect r;
        e->GetRedrawRect(r, this);
        const EDFB_SRect grown = Grown(r);
        for (const EDFB_CElt* other : met) {
            EDFB_SRect o;
            other->GetRedrawRect(o, this);
            if (grown.Intersects(o)) return 0;
        }
    }
    if (!insert) {
        // No undo record is made on this path; that is left to the caller.
        InsertElements(list, 0);
    } else {
        EDFB_CEltList copies;
        CopyElements(copies, list);
        // Happens when the list held nothing but links whose ends were not copied along.
        if (copies.empty()) return 0;
        EDFB_CElt* first = copies.front();
        bool inputRan = false;
        // Only the first copy is offered for input, and before it is inserted, so that it can
        // still be thrown away.
        if (askNames && (first->GetKind() == EDFB_KIND_COMMENT || m_settings.autoInput || m_settings.secondInput)) {
            const QSize before(first->Width(), first->Height());
            first->Edit(*this, 0);
            inputRan = true;
            if (first->GetKind() == EDFB_KIND_BLOCK) {
                EDFB_SRect r;
                first->GetRedrawRect(r, this);
                EDFB_CEltList overlapping;
                // The input may have changed the size of a block, which makes the earlier
                // collision test outdated. The copy is not in the diagram yet and cannot find
                // itself here.
                FindElementsInRect(r, *m_pElements, overlapping);
                if (!overlapping.empty()) {
                    // Only the size goes back; what was entered stays. Pins and links follow the
                    // size and are laid out again in that order.
                    first->SetSize(before);
                    first->LayoutPins();
                    first->UpdateLinks(*this);
                }
            }
        }
        ClearSelection();
        m_selection = copies;
        SelectionChanged();
        if (!inputRan || IsAlwaysInserted(first->GetKind()) || !first->GetName().empty()) {
            InsertElements(copies, 1);
            // A separate pass, so that links are routed when all copies are in the diagram.
            for (EDFB_CElt* copy : copies) copy->UpdateLinks(*this);
        } else {
            // The selection holds these copies since a few lines above and must let go of them
            // before they are deleted.
            m_selection.clear();
            m_selected.clear();
            for (EDFB_CElt* copy : copies) delete copy;
        }
    }
    UpdateExtents();
    InvalidateView();
    // Tells that the place was free, also when the name input led to the copies being dropped.
    return 1;
}

int EDFBCtx::ReplaceElements(EDFB_CEltList& list) {
    if (m_pElements == nullptr) return 0;
    // One pass over the diagram takes them all out; the others keep their
    // order.
    const std::unordered_set<const EDFB_CElt*> moved(list.begin(), list.end());
    // Has to come first, because PlaceElements appends the elements and would otherwise leave them
    // in the list twice.
    std::erase_if(*m_pElements, [&](const EDFB_CElt* e) { return moved.count(e) != 0; });
    m_index.Removed(list);
    if (PlaceElements(list, 0, 0)) return 1;
    // On failure the elements return at the end of the list, not at their former places, and keep
    // the coordinates the caller gave them.
    for (EDFB_CElt* e : list) m_pElements->push_back(e);
    m_index.Appended(list);
    return 0;
}

void EDFBCtx::NoteChanged(const EDFB_CEltList& elements) {
    for (const EDFB_CElt* e : OwnObjects(elements)) m_index.Changed(e);
}

// ---- other services ----

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Whether p lies strictly inside the horizontal or vertical segment a..b.
bool StrictlyInside(QPoint p, QPoint a, QPoint b) {
    if (a.y() == b.y() && p.y() == a.y()) return p.x() > std::min(a.x(), b.x()) && p.x() < std::max(a.x(), b.x());
    if (a.x() == b.x() && p.x() == a.x()) return p.y() > std::min(a.y(), b.y()) && p.y() < std::max(a.y(), b.y());
    return false;
}

struct JunctionPass {
    struct Route {
        EDFB_CLnk* link;
        std::vector<QPoint> points;  // walked from the shared end
    };
    // Dotted points, per link; a point is dotted once among the links that
    // share an end.
    using Key = std::pair<int, int>;
    static Key KeyOf(QPoint p) { return {p.x(), p.y()}; }
    std::set<std::pair<const EDFB_CLnk*, Key>> dropped;
    std::set<std::pair<Key, Key>> dotted;  // shared end, dot

    bool IsDropped(const EDFB_CLnk* link, QPoint start) const { return dropped.count({link, KeyOf(start)}) != 0; }
    void Dot(EDFB_CLnk* link, QPoint end, QPoint at) {
        // Noted even when another link already carries the dot, so that Segments does not test
        // this point of the link again.
        dropped.insert({link, KeyOf(at)});
        if (!dotted.insert({KeyOf(end), KeyOf(at)}).second) return;
        link->AddJunction(at);
    }

    // Two routes walked together from their common end.
    void Walk(const Route& a, const Route& b) {
        const std::vector<QPoint>& A = a.points;
        const std::vector<QPoint>& B = b.points;
        if (A.empty() || B.size() <= 2 || A.front() != B.front()) return;
        const QPoint end = A.front();
        size_t k = 0;
        while (k < A.size() && k < B.size() && A[k] == B[k]) ++k;
        if (k < A.size() && k < B.size()) {
            // The fronts are equal, so k is at least 1 and A[k - 1] exists.
            const QPoint p = A[k - 1], na = A[k], nb = B[k];
            const bool sameSide = na.y() == nb.y() ? Sign(na.x() - p.x()) == Sign(nb.x() - p.x())
                                                   : Sign(na.y() - p.y()) == Sign(nb.y() - p.y());
            // The routes leave in different directions, so they part at the last common point
            // itself.
            if (!sameSide) {
                Dot(a.link, end, p);
            } else if (StrictlyInside(na, p, nb)) {
                Dot(a.link, end, na);
            } else {
                Dot(b.link, end, nb);
            }
        } else if (k == A.size() && A.size() < B.size()) {
            Dot(b.link, end, A.back());
        } else if (k == B.size() && B.size() < A.size()) {
            Dot(a.link, end, B.back());
        }
    }

    // The segments left: a start point on another route sharing the end.
    void Segments(const std::vector<Route>& routes) {
        for (const Route& l : routes) {
            for (size_t i = 0; i + 1 < l.points.size(); ++i) {
                const QPoint s = l.points[i];
                if (IsDropped(l.link, s)) continue;
                for (const Route& m : routes) {
                    if (m.link == l.link || m.points.empty() || l.points.front() != m.points.front()) continue;
                    bool dot = false;
                    const QPoint next = l.points[i + 1];
                    for (size_t j = 0; j + 1 < m.points.size() && !dot; ++j)
                        dot = m.points[j] == s && next.x() != m.points[j + 1].x() && next.y() != m.points[j + 1].y();
                    for (size_t j = 0; j + 1 < m.points.size() && !dot; ++j)
                        dot = StrictlyInside(s, m.points[j], m.points[j + 1]);
                    if (dot) Dot(l.link, l.points.front(), s);
                }
            }
        }
    }
};

}  // namespace

void EDFBCtx::ComputeJunctions() {
    if (m_pElements != nullptr) ComputeJunctions(*m_pElements);
}

void EDFBCtx::ComputeJunctions(const std::vector<EDFB_CElt*>& elements) {
    std::vector<JunctionPass::Route> forward, backward;
    for (EDFB_CElt* e : elements) {
        auto* link = dynamic_cast<EDFB_CLnk*>(e);
        if (link == nullptr) continue;
        // Comes before the length test, so that a link with too few points loses its old dots too.
        link->ClearJunctions();
        if (link->Points().size() < 2) continue;
        forward.push_back({link, link->Points()});
        // Reversed, so that links sharing their far end also begin at a common point and the same
        // walk serves both directions.
        backward.push_back({link, {link->Points().rbegin(), link->Points().rend()}});
    }
    // Only links that share an end can part: each group is walked alone.
    for (std::vector<JunctionPass::Route>* routes : {&forward, &backward}) {
        std::map<JunctionPass::Key, std::vector<JunctionPass::Route>> groups;
        for (const JunctionPass::Route& r : *routes) groups[JunctionPass::KeyOf(r.points.front())].push_back(r);
        // One pass per direction: dots remembered for the forward routes do not hold back those of
        // the reversed ones.
        JunctionPass pass;
        for (auto& [end, group] : groups) {
            if (group.size() < 2) continue;
            for (size_t i = 0; i < group.size(); ++i)
                for (size_t j = i + 1; j < group.size(); ++j) {
                    pass.Walk(group[i], group[j]);
                    pass.Walk(group[j], group[i]);
                }
            // Must follow all walks of the group, because it leaves out the points they have
            // already noted.
            pass.Segments(group);
        }
    }
}

void EDFBCtx::DrawAreaSeparators(const std::vector<int>& visibleAreaWidths) {
    EDFB_CPainter* painter = GetDC();
    if (painter == nullptr) return;
    // Uses the same margin of 100 units below the lowest element as the scroll height.
    const int bottom = (GetElementsExtent(m_pElements ? *m_pElements : EDFB_CEltList{}).height() + 100) * m_ky;
    int sum = 0;
    for (int width : visibleAreaWidths) {
        sum += width;
        // The widths add up in units, and the line takes the last pixel of its area: widths 100
        // and 50 at factor 3 give x = 299 and 449.
        const int x = sum * m_kx - 1;
        painter->Line({x, 0}, {x, bottom}, GetLineColor());
    }
}

void EDFBCtx::SetTextSize(int size) {
    m_nTextSize = size;
    // With the divisor 10, a text size of 10 gives the font size 72, which GetFontPoints reports
    // as 7.
    SetFontSize(size * 72 / m_nTextDivisor);
}

void EDFBCtx::SetAutoScrollTimer(int on) {
    if (on) {
        // Repeated calls with on set do not restart a running timer, so its interval is not
        // stretched by frequent calls.
        if (!m_bAutoScroll && m_pView) m_pView->StartTimer(1, 200);
        m_bAutoScroll = true;
        return;
    }
    if (m_pView) {
        m_pView->KillTimer(1);
        m_pView->InvalidateView();
    }
    m_bAutoScroll = false;
}

void EDFBCtx::ShowHint(const std::string& text) {
    if (m_pView) m_pView->ShowHint(text);
}

void EDFBCtx::StartHintTimer() {
    if (m_pView) m_pView->StartTimer(997, 3000);
}

std::string EDFBCtx::GetTypeName(int32_t reference) const { return m_pView ? m_pView->GetTypeName(reference) : ""; }

int EDFBCtx::IsDefinedWord(const EDFB_CElt& element) const {
    // The value of the word is not needed here, hence the null output.
    return m_pView && m_pView->GetDefinedWord(element.GetName(), nullptr) ? 1 : 0;
}

void EDFBCtx::InvalidateView() {
    if (m_pView) m_pView->InvalidateView();
}
