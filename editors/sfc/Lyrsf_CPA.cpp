/*
 * Turns mouse presses, moves and releases on the chart into edits: selecting, dragging, extending,
 * linking, pasting, zooming and placing new elements. A press sets the tool's cursor and start
 * state, a move updates what the feedback shows, and a release hides the feedback and makes the
 * change through the context. Moving and inserting happen only after the context has accepted the
 * new positions or a link end was found. Ghosts are the real elements, shifted for the drawing and
 * shifted back. The tools share the context's snap radius, exclusive-or mode and selection, so
 * whatever changes these for a moment must put them back.
 */
#include "editors/sfc/Lyrsf_CPA.h"

#include <QPainter>
#include <algorithm>

#include "editors/sfc/model/Lyrsf_CDivConv.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "editors/sfc/model/Lyrsf_CUndoRedo.h"

namespace {

constexpr int32_t kCellW = Lyrsf_CCtx::CELL_WIDTH;
constexpr int32_t kCellH = Lyrsf_CCtx::CELL_HEIGHT;

int Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// With half 0 this is the empty rectangle of the point itself; a half of 4 around (10, 20) gives
// (6, 16) to (14, 24).
Lyrsf_Rect PointRect(Lyrsf_Point p, int32_t half = 0) { return {p.x - half, p.y - half, p.x + half, p.y + half}; }

bool IsBox(const Lyrsf_CElt* e) {
    return e && (e->GetKind() == Lyrsf_CElt::KIND_STEP || e->GetKind() == Lyrsf_CElt::KIND_TRANSITION);
}

// The single selection when it is a step or transition and leads the selection.
Lyrsf_CElt* LeadingBox(const Lyrsf_CCtx& context) {
    Lyrsf_CElt* single = context.GetSingleSelection();
    const Lyrsf_CEltList& selection = context.GetSelection();
    // The test on the front element matters because the in-place edit is started and ended on this
    // element; any other selection gives null and no edit.
    return IsBox(single) && !selection.empty() && selection.front() == single ? single : nullptr;
}

// Ghosts are painted with the exclusive-or raster operation.
void PaintGhost(Lyrsf_CCtx& context, QPainter& painter, const Lyrsf_CEltList& list, Lyrsf_Point d,
                void (*draw)(Lyrsf_CCtx&, const Lyrsf_CEltList&, Lyrsf_Point)) {
    painter.save();
    // The save and restore around the draw keep the exclusive-or mode from leaking into whatever
    // is painted next.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    draw(context, list, d);
    painter.restore();
}

}  // namespace

// ---- the base --------------------------------------------------------------------------

int Lyrsf_CPA::OnLButtonDown(Lyrsf_CCtx&) {
    // Shows the cursor without comparing, unlike SetCursor. Tools therefore write their id
    // straight into m_nCursor before calling this; SetCursor would skip the view when the id had
    // not changed.
    m_view.ShowCursor(m_nCursor);
    return 1;
}

void Lyrsf_CPA::SetCursor(int id) {
    if (id == m_nCursor) return;
    m_nCursor = id;
    m_view.ShowCursor(id);
}

// Scrolls by one cell per axis towards the pointer when it is outside the visible part, and
// answers 1; inside it does nothing and answers 0. The distance does not matter, only its sign.
int Lyrsf_CPA::AutoScroll(Lyrsf_CCtx& context) {
    const Lyrsf_Point size = context.Host().GetClientSize();
    const Lyrsf_Point o = context.CellToDevice(context.GetScrollOrigin());
    const QPoint p = context.GetCurrentPoint();
    const int32_t left = o.x, top = o.y, right = o.x + size.x, bottom = o.y + size.y;
    if (p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom) return 0;
    // The right and bottom edges are exclusive, hence the + 1: with right at 400, a pointer at 400
    // gives 1 and scrolls, where a plain difference would give 0. At the left edge, 5 pixels
    // outside gives -5, which Sign turns into -1.
    const int32_t dx = p.x() < left ? p.x() - left : (p.x() >= right ? p.x() - right + 1 : 0);
    const int32_t dy = p.y() < top ? p.y() - top : (p.y() >= bottom ? p.y() - bottom + 1 : 0);
    context.ScrollByCells(Sign(dx), Sign(dy), 0);
    return 1;
}

void Lyrsf_CPA::Cancel(Lyrsf_CCtx& context) {
    if (IsCancelled()) return;
    SetCursor(CURSOR_IDLE);
    EraseFeedback(context);
}

// Moves the elements themselves by d, draws them and moves them back by the same amount. Nothing
// may leave between the two offsets, or the elements would stay displaced and the context in
// exclusive-or mode.
void Lyrsf_CPA::DrawGhost(Lyrsf_CCtx& context, const Lyrsf_CEltList& list, Lyrsf_Point d) {
    context.OffsetElements(list, d.x, d.y);
    context.SetXorMode(1);
    for (Lyrsf_CElt* e : list) e->Draw(context);
    context.SetXorMode(0);
    context.OffsetElements(list, -d.x, -d.y);
}

// Lets the user pick a step by name. Null has two meanings: an empty answer sets `cancelled`,
// while a name that matches no step leaves it false. When two steps share a name, the first in the
// chart's list is taken.
Lyrsf_CElt* Lyrsf_CPA::ChooseStep(Lyrsf_CCtx& context, bool& cancelled) {
    std::vector<std::string> names;
    Lyrsf_CEltList steps;
    if (context.GetElementList())
        for (Lyrsf_CElt* e : *context.GetElementList())
            if (e->GetKind() == Lyrsf_CElt::KIND_STEP) {
                // Both lists grow together, so an index into the names is also the index of its
                // step.
                steps.push_back(e);
                names.push_back(e->GetName());
            }
    const std::string chosen = context.Host().ChooseJumpTarget(names);
    cancelled = chosen.empty();
    for (size_t i = 0; !cancelled && i < steps.size(); ++i)
        if (names[i] == chosen) return steps[i];
    return nullptr;
}

// The point handed over carries no input: the position comes from the context's current mouse
// state. For a stored device point use LogicalOf.
Lyrsf_Point Lyrsf_CPA::Logical(Lyrsf_CCtx& context) {
    Lyrsf_Point p;
    context.DeviceToLogical(p);
    return p;
}

// The whole way from the press to the pointer, not the step since the last move, so callers
// replace their displacement with it instead of adding to it.
Lyrsf_Point Lyrsf_CPA::FromPress(Lyrsf_CCtx& context) {
    const Lyrsf_Point p = Logical(context);
    const Lyrsf_Point press = LogicalOf(context, context.GetPressPoint());
    return {p.x - press.x, p.y - press.y};
}

Lyrsf_Point Lyrsf_CPA::LogicalOf(const Lyrsf_CCtx& context, QPoint device) {
    Lyrsf_Point p{device.x(), device.y()};
    context.ScaleDown(p);
    return p;
}

// Going through the cell and back drops the position inside the cell, so every pointer position in
// one cell gives the same corner.
Lyrsf_Point Lyrsf_CPA::SnappedCorner(Lyrsf_CCtx& context) {
    Lyrsf_Point c;
    context.DeviceToCell(c);
    context.CellToLogical(c);
    return c;
}

// ---- select ----------------------------------------------------------------------------

int Lyrsf_CPAChoise::OnMouseMove(Lyrsf_CCtx& context) {
    if (!context.IsLeftDown()) {
        int cursor = CURSOR_IDLE;
        if (Lyrsf_CElt* single = context.GetSingleSelection()) {
            const Lyrsf_Point p = Logical(context);
            const int32_t code = single->HitCode(p.x, p.y);
            cursor = code == Lyrsf_CElt::HIT_SEGMENT ? 521 : (code == Lyrsf_CElt::HIT_HANDLE ? 522 : CURSOR_IDLE);
        }
        // Goes to the view directly, so m_nCursor keeps the tool's own state while the pointer
        // only hovers over a segment or handle.
        m_view.ShowCursor(cursor);
        return 1;
    }
    AutoScroll(context);
    // Normalized, because a drag up or to the left would otherwise give a rectangle of negative
    // size.
    m_band = QRect(context.GetPressPoint(), context.GetCurrentPoint()).normalized();
    ShowFeedback();
    return 1;
}

int Lyrsf_CPAChoise::OnLButtonDown(Lyrsf_CCtx& context) {
    // A press ends an in-place edit of the selected box before the selection can change.
    if (Lyrsf_CElt* lead = LeadingBox(context)) lead->EndEdit(context);
    m_nCursor = CURSOR_IDLE;
    Lyrsf_CPA::OnLButtonDown(context);
    m_band = QRect();
    // With no selection, or with a modifier held, the answer is the same 1 as for a press beside
    // the selection. Otherwise a single element answers with its own hit code, and a multiple
    // selection with 10 when the press falls on it.
    if (!context.HasSelection() || m_view.GetModifiers() != 0) return 1;
    const Lyrsf_Point p = Logical(context);
    if (Lyrsf_CElt* single = context.GetSingleSelection()) return single->HitCode(p.x, p.y);
    return context.IsSelectionHit(PointRect(p)) ? 10 : 1;
}

int Lyrsf_CPAChoise::OnLButtonUp(Lyrsf_CCtx& context) {
    int event = 0;
    QPoint previous;
    // The second corner is the point of the event before the release. A press at (120, 80) with a
    // previous point of (40, 90) gives the rectangle (40, 80) to (120, 90) before scaling.
    context.GetPreviousEvent(event, previous);
    const QPoint press = context.GetPressPoint();
    m_bShown = false;
    m_band = QRect();
    // A click without a move gives the empty rectangle of the press point.
    Lyrsf_Rect r{std::min(press.x(), previous.x()), std::min(press.y(), previous.y()),
                 std::max(press.x(), previous.x()), std::max(press.y(), previous.y())};
    context.ScaleDownRect(r);
    if (m_view.GetModifiers() != 0)
        context.SelectAt(r, 0);
    else
        context.SelectOnly(r);
    context.UpdateViews();
    m_view.RepaintFeedback();
    return 1;
}

int Lyrsf_CPAChoise::OnDblClk(Lyrsf_CCtx& context) {
    const Lyrsf_Rect r = PointRect(Logical(context));
    const int modifiers = m_view.GetModifiers();
    // Bit 2 is tested first and wins when both bits are set: modifiers 3 selects with 1, modifiers
    // 1 with 0. A value with neither bit replaces the selection, whereas the button release takes
    // any nonzero modifier as an addition.
    if (modifiers & 2)
        context.SelectAt(r, 1);
    else if (modifiers & 1)
        context.SelectAt(r, 0);
    else
        context.SelectOnly(r);
    context.UpdateViews();
    return 1;
}

void Lyrsf_CPAChoise::PaintFeedback(Lyrsf_CCtx&, QPainter& painter) {
    // The band is null from the press until the first move, so a plain click paints no rectangle.
    if (!m_bShown || m_band.isNull()) return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_band);
    painter.restore();
}

// ---- drag ------------------------------------------------------------------------------

int Lyrsf_CPADrag::OnLButtonDown(Lyrsf_CCtx& context) {
    // Cursor 526 also serves as the mark of a click: the move handler replaces it by 514 once the
    // drag is under way, and the release opens the in-place edit only if it still stands.
    m_nCursor = 526;
    m_displacement = {0, 0};
    ShowFeedback();
    return Lyrsf_CPA::OnLButtonDown(context);
}

int Lyrsf_CPADrag::OnMouseMove(Lyrsf_CCtx& context) {
    int event = 0;
    QPoint previous;
    context.GetPreviousEvent(event, previous);
    // The move that directly follows the press keeps 526, so a slight shake of the mouse still
    // counts as a click. The next move finds a move as the previous event and switches to 514.
    if (m_nCursor == 526 && event != Lyrsf_CMse::kLeftDown) SetCursor(514);
    if (IsCancelled()) return 0;
    if (!context.IsLeftDown()) return 1;
    AutoScroll(context);
    m_displacement = FromPress(context);
    ShowFeedback();
    return 1;
}

int Lyrsf_CPADrag::OnLButtonUp(Lyrsf_CCtx& context) {
    if (IsCancelled()) return 0;
    if (m_nCursor == 526) {
        if (Lyrsf_CElt* lead = LeadingBox(context)) lead->BeginEdit(context);
    }
    m_bShown = false;
    // Whole cells, truncated toward zero.
    const Lyrsf_Point from = FromPress(context);
    // A drag of 1.9 cells moves one cell and a drag of -0.9 cells none, although the ghost
    // followed the pointer without snapping.
    const Lyrsf_Point d{from.x / kCellW * kCellW, from.y / kCellH * kCellH};
    // A click, or a drag back to where it started, moves nothing: the chart
    // stays as it was, unmodified.
    if (d.x == 0 && d.y == 0) {
        context.UpdateViews();
        m_view.RepaintFeedback();
        return 1;
    }
    // A copy, because the selection is emptied before the move is tried and is filled again from
    // this list in both outcomes.
    Lyrsf_CEltList moved = context.GetSelection();
    context.OffsetElements(moved, d.x, d.y);
    context.Selection().clear();
    // The elements already stand at their new place when the context is asked; if it refuses, the
    // else branch must take back exactly the same offset.
    if (context.MoveElements(moved)) {
        context.Selection() = moved;
        int32_t left = INT32_MAX, top = INT32_MAX;
        for (Lyrsf_CElt* e : moved) {
            left = std::min(left, e->GetPosition().x);
            top = std::min(top, e->GetPosition().y);
        }
        // Elements dropped left of or above the origin push the whole chart back by whole cells,
        // rounded up, so the elements keep their places relative to each other. With left at -1
        // the shift is one cell, at exactly -kCellW also one, at -kCellW - 1 two.
        if ((left < 0 || top < 0) && context.GetElementList()) {
            const int32_t sx = left < 0 ? (-left + kCellW - 1) / kCellW * kCellW : 0;
            const int32_t sy = top < 0 ? (-top + kCellH - 1) / kCellH * kCellH : 0;
            context.OffsetElements(*context.GetElementList(), sx, sy);
        }
        // Links are rerouted after the possible shift, since their routes depend on the final
        // positions.
        for (Lyrsf_CElt* e : moved) e->RerouteLinks(context);
        if (context.GetElementList()) {
            const Lyrsf_Point extent = context.GetElementsExtent(*context.GetElementList());
            context.ExtendExtent({extent.x / kCellW, extent.y / kCellH});
        }
        if (d.x != 0 || d.y != 0) {
            if (Lyrsf_CUndoRedo* undo = context.Host().GetUndoRedo()) {
                // The undo entry carries the opposite of the snapped drag: two cells to the right
                // are stored as two cells to the left.
                const Lyrsf_Point back{-d.x, -d.y};
                undo->Add(&context, Lyrsf_CCommand::KIND_MOVE, moved, &back);
                m_view.SetUndoFlag();
            }
        }
        context.UpdateViews();
    } else {
        context.OffsetElements(moved, -d.x, -d.y);
        context.Selection() = moved;
        context.Host().Beep();
        context.UpdateViews();
    }
    m_view.RepaintFeedback();
    return 1;
}

void Lyrsf_CPADrag::PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) {
    if (!m_bShown) return;
    PaintGhost(context, painter, context.GetSelection(), m_displacement, &Lyrsf_CPA::DrawGhost);
}

// ---- extend ----------------------------------------------------------------------------

int Lyrsf_CPAExtend::OnLButtonDown(Lyrsf_CCtx& context) {
    m_nCursor = 520;
    // The press is kept in logical coordinates, because the release hands both it and the end
    // point to the element in that form.
    m_press = LogicalOf(context, context.GetPressPoint());
    m_to = m_press;
    return Lyrsf_CPA::OnLButtonDown(context);
}

int Lyrsf_CPAExtend::OnMouseMove(Lyrsf_CCtx& context) {
    if (!context.IsLeftDown()) return 1;
    if (IsCancelled() || !context.HasSelection()) return 0;
    m_to = Logical(context);
    ShowFeedback();
    return 1;
}

int Lyrsf_CPAExtend::OnLButtonUp(Lyrsf_CCtx& context) {
    if (IsCancelled() || !context.HasSelection()) return 0;
    m_bShown = false;
    int event = 0;
    QPoint previous;
    context.GetPreviousEvent(event, previous);
    // The end is the previous event's point, as in the selection's release, not the position of
    // the release itself.
    const Lyrsf_Point to = LogicalOf(context, previous);
    context.GetSelection().front()->DragHandle(m_press.x, m_press.y, to.x, to.y, context);
    context.AutoConnectFirst(context.GetSelection());
    context.Host().SetDocumentModified();
    context.UpdateViews();
    m_view.RepaintFeedback();
    // The other tools' releases answer 1 when they have done their work; this one answers 10.
    return 10;
}

void Lyrsf_CPAExtend::PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) {
    if (!m_bShown || !context.HasSelection()) return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    context.SetXorMode(1);
    context.GetSelection().front()->DrawDragFeedback(m_press.x, m_press.y, m_to.x, m_to.y, context);
    context.SetXorMode(0);
    painter.restore();
}

// ---- link ------------------------------------------------------------------------------

Lyrsf_CPALink::~Lyrsf_CPALink() = default;

void Lyrsf_CPALink::DropLink() { m_pLink.reset(); }

// Looks for an element that can take the other end of the link: `output` false when the link began
// at an output and needs an input, true for the opposite case. Null without a chart or a start
// element.
Lyrsf_CElt* Lyrsf_CPALink::FindAt(Lyrsf_CCtx& context, Lyrsf_Point point, bool output, Lyrsf_Point& found) const {
    if (!context.GetElementList() || !m_pStart) return nullptr;
    return Lyrsf_CElt::FindOffering(*context.GetElementList(), m_pStart, point, m_pStart->GetKind(), output, found,
                                    context);
}

// Collects the hits of the widest rectangle once, then searches them with half sizes 0, 2 and 4. A
// target right under the point therefore wins over one that is merely near.
Lyrsf_CElt* Lyrsf_CPALink::FindJumpTarget(Lyrsf_CCtx& context, Lyrsf_Point point) {
    Lyrsf_CEltList near;
    context.CollectChartHits(near, PointRect(point, 4));
    for (int32_t half : {0, 2, 4}) {
        Lyrsf_CEltList hits;
        Lyrsf_CCtx::CollectHits(near, hits, PointRect(point, half));
        for (Lyrsf_CElt* e : hits)
            if (e->IsJumpTarget()) return e;
    }
    return nullptr;
}

int Lyrsf_CPALink::OnLButtonDown(Lyrsf_CCtx& context) {
    Lyrsf_CPA::OnLButtonDown(context);
    SetCursor(506);
    m_pStart = nullptr;
    m_bJumpAllowed = 0;
    m_nStartMode = 0;
    m_pLink = std::make_unique<Lyrsf_CLnk>();
    Lyrsf_Point p = Logical(context);
    Lyrsf_CElt* start = nullptr;
    if (m_pLink->FindEndTarget(start, p, context) && start) {
        Lyrsf_Point out;
        // The input is tried first, so a press near both an input and an output counts as the
        // input (mode 2, the link is drawn backwards). Mode 1 starts at an output.
        if (start->FindInputNear(p, out, Lyrsf_CElt::KIND_LINK, context)) {
            m_nStartMode = 2;
            p = out;
            m_pStart = start;
        } else if (start->FindOutputNear(p, out, Lyrsf_CElt::KIND_LINK, context)) {
            m_nStartMode = 1;
            const int32_t kind = start->GetKind();
            // Only a link from the output of one of these kinds may end as a jump; for other kinds
            // a release on empty chart inserts nothing.
            m_bJumpAllowed = kind == Lyrsf_CElt::KIND_TRANSITION || kind == Lyrsf_CElt::KIND_AND_DIV ||
                             kind == Lyrsf_CElt::KIND_OR_CONV;
            p = out;
            m_pStart = start;
        }
    }
    // Without a start the link is still drawn as a ghost, but the release then just discards it.
    if (!m_pStart) SetCursor(519);
    // The three points start out equal, at the snapped start if one was found; the moves then pull
    // the last one along.
    m_pLink->SetThreePoints(p.x, p.y, p.x, p.y, p.x, p.y);
    ShowFeedback();
    return 1;
}

int Lyrsf_CPALink::OnMouseMove(Lyrsf_CCtx& context) {
    if (!context.IsLeftDown() || !m_pLink) return 1;
    if (IsCancelled()) return 0;
    const Lyrsf_Point p = Logical(context);
    m_pLink->MoveLastPoint(p.x, p.y);
    if (m_pStart) {
        // The snap radius belongs to the context and is used by others too, so it is saved and put
        // back after the search. Do not return in between. The release searches with 3 instead of
        // 1 and so accepts ends a little farther away than the ones that change the cursor here.
        const int32_t radius = context.GetSnapRadius();
        context.SetSnapRadius(1);
        Lyrsf_Point found;
        int cursor = 506;
        if (m_nStartMode == 1) {
            if (FindAt(context, p, false, found))
                cursor = 518;
            else if (m_bJumpAllowed && FindJumpTarget(context, p))
                cursor = 518;
        } else if (FindAt(context, p, true, found)) {
            cursor = 518;
        }
        context.SetSnapRadius(radius);
        SetCursor(cursor);
    }
    AutoScroll(context);
    ShowFeedback();
    return 1;
}

// Puts a connected link into the chart. `chartSize` must be the length of the chart's list before
// the link was connected; measured later, the added convergence would go unnoticed. The caller
// gives up ownership of the link first, and the context must have an element list.
void Lyrsf_CPA::InsertLink(Lyrsf_CCtx& context, Lyrsf_CLnk* link, size_t chartSize) {
    // A target step that had an element above it took a connect-form
    // convergence for the link (appended to the chart): the undo takes both.
    Lyrsf_CEltList& chart = *context.GetElementList();
    // The convergence was appended, so it sits exactly at the old length: with 12 elements before
    // connecting, it is chart[12].
    Lyrsf_CElt* conv = chart.size() > chartSize ? chart[chartSize] : nullptr;
    Lyrsf_CEltList list{link};
    context.InsertElements(list, conv ? 0 : 1);
    if (conv) {
        if (Lyrsf_CUndoRedo* undo = context.Host().GetUndoRedo())
            undo->Add(&context, Lyrsf_CCommand::KIND_INSERT_LINK, {link, conv});
    }
    m_view.SetUndoFlag();
}

// Releasing the pointer hands the link to the chart, so the DropLink at the end of the button
// release finds nothing left to delete.
void Lyrsf_CPALink::Insert(Lyrsf_CCtx& context, size_t chartSize) {
    Lyrsf_CLnk* link = m_pLink.release();
    InsertLink(context, link, chartSize);
    link->RecomputeRoute(context);
}

int Lyrsf_CPALink::OnLButtonUp(Lyrsf_CCtx& context) {
    if (IsCancelled()) {
        SetCursor(506);
        return 0;
    }
    SetCursor(506);
    m_bShown = false;
    const Lyrsf_Point p = Logical(context);
    if (m_pStart && m_pLink && context.GetElementList()) {
        const size_t chartSize = context.GetElementList()->size();
        const int32_t radius = context.GetSnapRadius();
        context.SetSnapRadius(3);
        Lyrsf_Point found;
        Lyrsf_Point first, last;
        if (m_nStartMode == 1) {
            // The ends are tried in order: an element with a free input at the point, then a jump
            // target near it, and last the user's choice of a step by name. The last two need
            // m_bJumpAllowed.
            if (Lyrsf_CElt* end = FindAt(context, p, false, found)) {
                m_pLink->GetEnds(first, last);
                m_pLink->Connect(m_pStart, first, end, found);
                Insert(context, chartSize);
            } else if (m_bJumpAllowed) {
                if (Lyrsf_CElt* target = FindJumpTarget(context, p)) {
                    m_pStart->ConnectOutputs({m_pLink.get()}, context);
                    target->ConnectFrom(p, context, m_pLink.get());
                    Insert(context, chartSize);
                } else {
                    bool cancelled = false;
                    if (Lyrsf_CElt* step = ChooseStep(context, cancelled)) {
                        m_pLink->SetTypeCode(Lyrsf_CLnk::TYPE_JUMP);
                        Lyrsf_Point at = step->GetPosition();
                        at.x += 3;
                        step->ConnectFrom(at, context, m_pLink.get());
                        m_pStart->ConnectOutputs({m_pLink.get()}, context);
                        m_pLink->SetPosition(at.x, at.y);
                        Insert(context, chartSize);
                    }
                    // The choice took the focus away from the chart, so it is given back whether
                    // or not a step was chosen.
                    context.SetFocusToView();
                }
            }
        } else if (m_nStartMode == 2) {
            if (Lyrsf_CElt* top = FindAt(context, p, true, found)) {
                m_pLink->GetEnds(first, last);
                // The arguments are swapped against mode 1: the element found supplies the output
                // and the pressed one the input, so a link drawn upwards is connected in the same
                // direction as one drawn downwards.
                m_pLink->Connect(top, found, m_pStart, first);
                Insert(context, chartSize);
            }
        }
        context.SetSnapRadius(radius);
    }
    // Deletes a link that found no end; after an insertion the pointer is already null.
    DropLink();
    context.UpdateViews();
    m_view.RepaintFeedback();
    return 1;
}

void Lyrsf_CPALink::PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) {
    if (!m_bShown || !m_pLink) return;
    PaintGhost(context, painter, {m_pLink.get()}, {0, 0}, &Lyrsf_CPA::DrawGhost);
}

// ---- paste -----------------------------------------------------------------------------

Lyrsf_CPAPaste::~Lyrsf_CPAPaste() {
    for (Lyrsf_CElt* e : m_list) delete e;
}

// Takes over the elements and deletes those held before. The caller's list ends up empty, so the
// elements have one owner.
void Lyrsf_CPAPaste::SetElements(Lyrsf_CEltList& list) {
    for (Lyrsf_CElt* e : m_list) delete e;
    m_list = std::move(list);
    list.clear();
}

int Lyrsf_CPAPaste::OnLButtonDown(Lyrsf_CCtx& context) {
    m_nCursor = 512;
    Lyrsf_CPA::OnLButtonDown(context);
    // Undoes where an earlier paste left the list, so that the offset that follows puts it at the
    // pointer.
    context.NormalizePositions(m_list);
    const Lyrsf_Point p = Logical(context);
    context.OffsetElements(m_list, p.x, p.y);
    ShowFeedback();
    return 1;
}

int Lyrsf_CPAPaste::OnMouseMove(Lyrsf_CCtx& context) {
    if (IsCancelled()) return 0;
    if (!context.IsLeftDown()) return 1;
    int event = 0;
    QPoint previous;
    context.GetPreviousEvent(event, previous);
    const Lyrsf_Point p = Logical(context);
    const Lyrsf_Point q = LogicalOf(context, previous);
    // Here the list itself travels with the mouse, step by step, which is why its ghost is painted
    // with no displacement. A skipped step would leave it behind the pointer.
    context.OffsetElements(m_list, p.x - q.x, p.y - q.y);
    AutoScroll(context);
    ShowFeedback();
    return 1;
}

int Lyrsf_CPAPaste::OnLButtonUp(Lyrsf_CCtx& context) {
    if (IsCancelled()) return 0;
    m_bShown = false;
    const Lyrsf_Point p = Logical(context);
    const Lyrsf_Point c = SnappedCorner(context);
    // Where the list followed the mouse it stood at the previous point.
    int event = 0;
    QPoint previous;
    context.GetPreviousEvent(event, previous);
    const Lyrsf_Point q = LogicalOf(context, previous);
    context.OffsetElements(m_list, p.x - q.x, p.y - q.y);
    // Together the two offsets go from the previous point to the cell corner: with q (100, 50), p
    // (104, 52) and c (90, 40) they are (4, 2) and (-14, -12).
    context.OffsetElements(m_list, c.x - p.x, c.y - p.y);
    Lyrsf_CEltList copies;
    // The chart gets clones; the tool keeps its own list and can paste it again at the next press.
    context.CloneForPaste(copies, m_list);
    // Here, then one cell right, left, up and down of here.
    const Lyrsf_Point tries[] = {{0, 0}, {kCellW, 0}, {-kCellW, 0}, {0, -kCellH}, {0, kCellH}};
    Lyrsf_Point at{0, 0};
    bool placed = false;
    for (const Lyrsf_Point& t : tries) {
        // Each try is relative to the last one: going from one cell right to one cell left moves
        // the copies by two cells, not one.
        context.OffsetElements(copies, t.x - at.x, t.y - at.y);
        at = t;
        if (context.CanPlaceElements(copies)) {
            placed = true;
            break;
        }
    }
    if (placed) {
        context.ResolveActionNames(copies);
        context.InsertElements(copies, 1);
        context.SelectList(copies);
        for (Lyrsf_CElt* e : m_list) e->EndEdit(context);
        m_view.SetUndoFlag();
    } else {
        // No place was free, and the chart never took the copies, so they are deleted here.
        for (Lyrsf_CElt* e : copies) delete e;
    }
    context.UpdateViews();
    m_view.RepaintFeedback();
    return 1;
}

void Lyrsf_CPAPaste::PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) {
    if (!m_bShown) return;
    PaintGhost(context, painter, m_list, {0, 0}, &Lyrsf_CPA::DrawGhost);
}

// ---- zoom ------------------------------------------------------------------------------

int Lyrsf_CPAZoom::OnLButtonDown(Lyrsf_CCtx& context) {
    m_nCursor = 513;
    m_centre = context.GetCurrentPoint();
    ShowFeedback();
    return Lyrsf_CPA::OnLButtonDown(context);
}

int Lyrsf_CPAZoom::OnMouseMove(Lyrsf_CCtx& context) {
    if (!context.IsLeftDown() && !context.IsRightDown()) return 1;
    // The cancelled state stops only the left button's zooming in; a move with the right button
    // down goes on.
    if (IsCancelled() && !context.IsRightDown()) return 0;
    AutoScroll(context);
    m_centre = context.GetCurrentPoint();
    ShowFeedback();
    return 1;
}

int Lyrsf_CPAZoom::OnLButtonUp(Lyrsf_CCtx& context) {
    if (IsCancelled()) {
        SetCursor(513);
        return 0;
    }
    m_bShown = false;
    const QPoint p = context.GetCurrentPoint();
    // The cell under the pointer must be found before the zoom changes, because the same device
    // point means another cell afterwards.
    const Lyrsf_Point cell = context.DeviceToNearestCell({p.x(), p.y()});
    // Steps of 20 up to 300: 290 becomes 300, and at 300 a click only centres.
    context.SetZoom(std::min(300, context.GetZoom() + 20));
    context.CenterOn(cell.x, cell.y);
    context.UpdateViews();
    m_view.RepaintFeedback();
    return 1;
}

int Lyrsf_CPAZoom::OnRButtonDown(Lyrsf_CCtx& context) {
    m_centre = context.GetCurrentPoint();
    ShowFeedback();
    return 1;
}

int Lyrsf_CPAZoom::OnRButtonUp(Lyrsf_CCtx& context) {
    m_bShown = false;
    // Uses the point kept by the right press and the moves after it, which is the centre of the
    // frame last shown.
    const Lyrsf_Point cell = context.DeviceToNearestCell({m_centre.x(), m_centre.y()});
    context.ZoomOutAround(cell.x, cell.y);
    context.UpdateViews();
    m_view.RepaintFeedback();
    return 1;
}

void Lyrsf_CPAZoom::PaintFeedback(Lyrsf_CCtx&, QPainter& painter) {
    if (!m_bShown) return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White under exclusive-or inverts what lies below, so the frame stays visible on light and
    // dark parts alike.
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(m_centre.x() - 30, m_centre.y() - 20), QPoint(m_centre.x() + 30, m_centre.y() + 20)));
    painter.restore();
}

// ---- placing ---------------------------------------------------------------------------

void Lyrsf_CPAS::SetTemplate(Lyrsf_CEltList& list, int cursor) {
    m_nToolCursor = cursor;
    m_view.ShowCursor(cursor);
    // The first element becomes the template and the others are deleted. An empty list changes the
    // cursor but keeps the template already there.
    if (!list.empty()) {
        m_pTemplate.reset(list.front());
        for (size_t i = 1; i < list.size(); ++i) delete list[i];
    }
    list.clear();
}

// Gives the caller the template itself and keeps a clone, so the tool stays ready. Null when there
// is no template.
Lyrsf_CElt* Lyrsf_CPAS::TakeTemplate() {
    Lyrsf_CElt* taken = m_pTemplate.release();
    if (taken) m_pTemplate = taken->Clone();
    return taken;
}

Lyrsf_CElt* Lyrsf_CPAS::GetTemplate(Lyrsf_CCtx& context) const {
    if (!m_pTemplate) context.Host().ShowMessage("Error Elt not initialized");
    return m_pTemplate.get();
}

int Lyrsf_CPAS::OnLButtonDown(Lyrsf_CCtx& context) {
    Lyrsf_CElt* t = GetTemplate(context);
    if (!t) return 1;
    const Lyrsf_Point p = Logical(context);
    // The template stands at the press point and the moves only change the displacement, so the
    // ghost appears at the sum of the two.
    t->SetPosition(p.x, p.y);
    m_displacement = {0, 0};
    m_nCursor = m_nToolCursor;
    ShowFeedback();
    return Lyrsf_CPA::OnLButtonDown(context);
}

int Lyrsf_CPAS::OnMouseMove(Lyrsf_CCtx& context) {
    if (!context.IsLeftDown()) return 1;
    if (IsCancelled()) return 0;
    AutoScroll(context);
    m_displacement = FromPress(context);
    ShowFeedback();
    return 1;
}

// The common start of a release: false when the tool is cancelled or has no template, else the
// template stands on the cell corner, ready for the placing test. Both ways restore the tool's
// cursor for the next press.
bool Lyrsf_CPAS::BeginRelease(Lyrsf_CCtx& context, Lyrsf_Point& corner) {
    if (IsCancelled() || !m_pTemplate) {
        SetCursor(m_nToolCursor);
        return false;
    }
    corner = SnappedCorner(context);
    m_bShown = false;
    m_pTemplate->SetPosition(corner.x, corner.y);
    SetCursor(m_nToolCursor);
    m_view.RepaintFeedback();
    return true;
}

// Inserts a clone, so the template stays with the tool and can be placed again.
void Lyrsf_CPAS::InsertCopy(Lyrsf_CCtx& context, Lyrsf_CElt* element) {
    Lyrsf_CEltList copy;
    context.CloneElements(copy, {element});
    context.InsertElements(copy, 1);
    m_view.SetUndoFlag();
    context.UpdateViews();
}

int Lyrsf_CPAS::OnLButtonUp(Lyrsf_CCtx& context) {
    Lyrsf_Point corner;
    if (!BeginRelease(context, corner)) return 0;
    if (!context.CanPlaceElements({m_pTemplate.get()})) return 0;
    InsertCopy(context, m_pTemplate.get());
    Lyrsf_Point cell;
    context.DeviceToCell(cell);
    context.EnsureCellVisible(cell);
    return 1;
}

void Lyrsf_CPAS::PaintFeedback(Lyrsf_CCtx& context, QPainter& painter) {
    if (!m_bShown || !m_pTemplate) return;
    PaintGhost(context, painter, {m_pTemplate.get()}, m_displacement, &Lyrsf_CPA::DrawGhost);
}

void Lyrsf_CPABranch::SetTemplate(Lyrsf_CEltList& list, int cursor) {
    Lyrsf_CPAS::SetTemplate(list, cursor);
    // Cleared before the early return, so no alternative of an earlier template can survive.
    m_pAlternative.reset();
    if (!m_pTemplate) return;
    m_pAlternative = m_pTemplate->Clone();
    if (m_bConvergence) {
        if (auto* conv = dynamic_cast<Lyrsf_CConv*>(m_pAlternative.get())) conv->AlignToFirstBranch();
    } else if (auto* div = dynamic_cast<Lyrsf_CDiv*>(m_pAlternative.get())) {
        div->AlignInput();
    }
}

int Lyrsf_CPABranch::OnLButtonUp(Lyrsf_CCtx& context) {
    Lyrsf_Point corner;
    if (!BeginRelease(context, corner)) return 0;
    // The template is tried first, though not in the leftmost column (corner.x 0). There, or where
    // it does not fit, the alternative aligned to the other branch position gets its chance.
    if (corner.x != 0 && context.CanPlaceElements({m_pTemplate.get()})) {
        InsertCopy(context, m_pTemplate.get());
        Lyrsf_Point cell;
        context.DeviceToCell(cell);
        context.EnsureCellVisible(cell);
        return 1;
    }
    if (!m_pAlternative) return 0;
    m_pAlternative->SetPosition(corner.x, corner.y);
    if (m_bConvergence) {
        Lyrsf_Point offset{0, 0};
        m_pAlternative->GetSnapOffset(offset);
        m_pAlternative->Offset(offset.x, offset.y);
    }
    if (!context.CanPlaceElements({m_pAlternative.get()})) return 0;
    InsertCopy(context, m_pAlternative.get());
    return 1;
}

Lyrsf_CPAJmp::Lyrsf_CPAJmp(Lyrsf_IPAView& view) : Lyrsf_CPAS(view) { NewTemplate(); }

void Lyrsf_CPAJmp::NewTemplate() {
    auto jump = std::make_unique<Lyrsf_CLnk>();
    jump->SetTypeCode(Lyrsf_CLnk::TYPE_JUMP);
    jump->AddZeroPoints();
    m_pTemplate = std::move(jump);
}

int Lyrsf_CPAJmp::OnLButtonUp(Lyrsf_CCtx& context) {
    if (IsCancelled() || !m_pTemplate) {
        SetCursor(m_nToolCursor);
        return 0;
    }
    m_bShown = false;
    SetCursor(m_nToolCursor);
    m_view.RepaintFeedback();
    const Lyrsf_Point corner = SnappedCorner(context);
    // A jump hangs from the middle of the cell's top edge (q), where the output above is looked
    // for; m, the centre of the cell, is where it is finally placed.
    const Lyrsf_Point q{corner.x + kCellW / 2, corner.y};
    const Lyrsf_Point m{corner.x + kCellW / 2, corner.y + kCellH / 2};
    auto* jump = static_cast<Lyrsf_CLnk*>(m_pTemplate.get());
    jump->SetPosition(q.x, q.y);
    if (!context.CanPlaceElements({jump})) return 0;
    Lyrsf_CElt* start = nullptr;
    if (jump->FindEndTarget(start, q, context) && start) {
        Lyrsf_Point out;
        if (start->FindOutputNear(q, out, Lyrsf_CElt::KIND_LINK, context)) {
            const int32_t kind = start->GetKind();
            // These kinds cannot lead into a jump, so the release ends without asking for a step.
            // An element without an output at this point is no obstacle: the jump is then inserted
            // with nothing before it.
            if (kind == Lyrsf_CElt::KIND_STEP || kind == Lyrsf_CElt::KIND_OR_DIV || kind == Lyrsf_CElt::KIND_AND_CONV)
                return 0;
        } else {
            start = nullptr;
        }
    }
    bool cancelled = false;
    Lyrsf_CElt* target = ChooseStep(context, cancelled);
    if (cancelled) return 0;
    if (!target) {
        context.SetFocusToView();
        return 0;
    }
    // Measured before ConnectFrom, which may append a convergence to the chart; InsertLink
    // recognises it by this number.
    const size_t chartSize = context.GetElementList()->size();
    jump->SetTypeCode(Lyrsf_CLnk::TYPE_JUMP);
    Lyrsf_Point at = target->GetPosition();
    at.x += 3;
    target->ConnectFrom(at, context, jump);
    jump->SetPosition(m.x, m.y);
    if (start) {
        jump->AddPreviousAt(start, m.x, m.y);
        start->AddNextAt(jump, m.x, m.y);
    }
    jump->RecomputeRoute(context);
    // Unlike the other placing tools, the template itself goes into the chart, because the target
    // and the start already refer to it. NewTemplate then makes a fresh one for the next press.
    m_pTemplate.release();
    InsertLink(context, jump, chartSize);
    context.UpdateViews();
    NewTemplate();
    return 1;
}
