/*
 * Turns presses, moves and releases of the mouse into marks, drags and zoom changes on the view's
 * items. The rubber band sets the marks that a later drag reads to move several items together. A
 * drag shifts items in small steps and, on release, records the change before the items write it
 * to the model. Zooming sets the view's factor first, then rescales the items and scrolls. An
 * action ends by setting the view's current action to null, yet some go on using their members
 * afterwards, so the action object must survive that call.
 */
#include "workbench/archview/Zam_CPointerActions.h"

#include <QPainter>
#include <QPen>
#include <vector>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CGraphConnect.h"

// The handlers compare the result for equality with the left button flag. Left button plus Shift
// gives 1 | 4 = 5, so such a move does not count as a plain drag. Other buttons and modifiers are
// dropped.
unsigned Zam_MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) flags |= ZAM_MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= ZAM_MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= ZAM_MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= ZAM_MK_CONTROL;
    return flags;
}

namespace {

// Records an undoable change through the document: it marks itself
// modified (but for box moves), so that Save writes the change.
void Record(Zam_CViewArchitecture* view, uint16_t kind,
            const std::vector<Zam_CProjectElement*>& elements, intptr_t first, intptr_t second) {
    if (view->GetDocument()) view->GetDocument()->RecordCommand(kind, elements, first, second);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rubber-band selection

int Zam_CSelect::OnLButtonDown(unsigned, int x, int y) {
    // The anchor is kept in view pixels, so it stays on the same spot of the drawing if the view
    // scrolls. The empty rectangle marks a press that has not become a drag yet.
    m_Anchor = m_pView->ClientToView({x, y});
    m_Current = m_Anchor;
    m_Rect = QRect();
    m_pView->viewport()->grabMouse();
    return 1;
}

int Zam_CSelect::OnMouseMove(unsigned flags, int x, int y) {
    if (flags != ZAM_MK_LBUTTON) return 0;
    // The moving corner stays inside the client area (2 pixels in from the
    // left and top edges).
    const QSize client = m_pView->ClientSize();
    // The grabbed mouse also reports points outside the viewport. With a client width of 400, x =
    // 450 becomes 400 and x = -5 becomes 2.
    const int cx = x > client.width() ? client.width() : (x <= 0 ? 2 : x);
    const int cy = y > client.height() ? client.height() : (y <= 0 ? 2 : y);
    m_Current = m_pView->ClientToView({cx, cy});
    const QRect previous = m_Rect;
    // Dragging up or left puts the current point before the anchor; normalizing swaps the edges.
    // The repaint joins the old and new bands, with 2 pixels to spare for the outline.
    m_Rect = QRect(m_Anchor, m_Current).normalized();
    m_pView->RedrawRect(previous.united(m_Rect).adjusted(-2, -2, 2, 2));
    return 1;
}

void Zam_CSelect::DrawFeedback(QPainter& painter) {
    if (m_Rect.isEmpty()) return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_Rect);
    painter.restore();
}

void Zam_CSelect::EraseFeedback() {
    const QRect previous = m_Rect;
    m_Rect = QRect();
    if (!previous.isEmpty()) m_pView->RedrawRect(previous.adjusted(-2, -2, 2, 2));
}

int Zam_CSelect::OnLButtonUp(unsigned, int, int) {
    // Copied first, because EraseFeedback empties the member. After a click without a drag the
    // rectangle is empty, but SelectInRect still runs and clears the view's command element list.
    const QRect rect = m_Rect;
    if (rect.isEmpty())
        m_Rect = QRect();
    else
        EraseFeedback();
    m_pView->viewport()->releaseMouse();
    SelectInRect(rect);
    m_pView->SetCurrentAction(nullptr);
    return 1;
}

// Boxes take precedence: network lines and connections are tried only in a hardware view, and only
// when no box was taken. An item counts as taken when it reports a mark and has an element.
void Zam_CSelect::SelectInRect(const QRect& rect) {
    auto& elements = m_pView->GetCommandElements();
    elements.clear();
    const auto take = [&](const std::vector<Zam_CGraphItem*>& items) {
        bool taken = false;
        for (size_t i = 1; i < items.size(); ++i) {
            Zam_CGraphItem* item = items[i];
            if (!item) continue;
            const bool before = item->IsMarked();
            if (item->SelectInRect(rect) && item->GetElement()) {
                // Inserting at the front reverses the item order: boxes A, B and C end up listed
                // as C, B, A.
                elements.insert(elements.begin(), item->GetElement());
                taken = true;
            }
            if (before != static_cast<bool>(item->IsMarked())) item->Redraw();
        }
        return taken;
    };
    if (!take(m_pView->GetItems()) && m_pView->GetViewKind() == ZAM_VIEW_HARDWARE) {
        // The helper skips entry 0, so a null goes in front to have the first line item examined
        // too.
        std::vector<Zam_CGraphItem*> lines{nullptr};
        for (Zam_CGraphItem* line : m_pView->GetLineItems()) lines.push_back(line);
        take(lines);
    }
}

// ---------------------------------------------------------------------------
// Move

void Zam_CMove::Begin(Zam_CGraphItem* item, const QPoint& viewPoint) {
    // The starting corner serves later to tell whether the item moved at all and to put it back. A
    // null item is accepted; the following moves and the release then change nothing.
    m_pItem = item;
    m_Last = viewPoint;
    m_Current = viewPoint;
    m_Origin = item ? item->GetRect().topLeft() : QPoint();
}

int Zam_CMove::OnLButtonDown(unsigned, int, int) { return 1; }

int Zam_CMove::OnMouseMove(unsigned flags, int x, int y) {
    m_Current = m_pView->ClientToView({x, y});
    // While the view scrolls on its own the ticks place the item.
    if (!m_pItem || flags != ZAM_MK_LBUTTON || m_pView->IsAutoScrollActive()) return 1;
    // Each event moves the item by the step since the last one: from (100, 50) to (104, 47) is (4,
    // -3). Without advancing m_Last the same step would be applied again.
    const QPoint offset = m_Current - m_Last;
    m_pItem->MoveBy(offset);
    m_Last = m_Current;
    if (m_pItem->IsMarked()) m_pView->MoveMarkedItems(m_pItem, offset);
    return 1;
}

// Clearing m_pItem at the start keeps AutoScrollStep from moving the item while the release is
// handled. Whether it moved is judged by its corner against the one saved in Begin, so a drag that
// returns to its start records nothing.
int Zam_CMove::OnLButtonUp(unsigned, int, int) {
    Zam_CGraphItem* item = m_pItem;
    m_pItem = nullptr;
    m_pView->SetCurrentAction(nullptr);
    if (!item) return 1;
    Zam_CProjectElement* element = item->GetElement();
    const bool moved = item->GetRect().topLeft() != m_Origin;
    switch (item->GetItemKind()) {
        case ZAM_ITEM_CONFIGURATION: {
            std::vector<Zam_CProjectElement*> elements;
            // All marked boxes go into one command, so they are recorded as a single change.
            if (item->IsMarked()) {
                for (size_t i = 1; i < m_pView->GetItems().size(); ++i)
                    if (Zam_CGraphItem* other = m_pView->GetItems()[i]; other && other->IsMarked())
                        elements.push_back(other->GetElement());
            } else {
                elements.push_back(element);
            }
            auto* configuration = dynamic_cast<Zam_CConfiguration*>(element);
            if (moved && m_pView->ConnectionsOverlap()) {
                // Two plugs of a network would touch: the boxes go back.
                const QPoint back = m_Origin - item->GetRect().topLeft();
                // The way back is worked out before the first box moves, since GetRect changes
                // with it; the other marked boxes need the same offset. No command is recorded.
                item->MoveBy(back);
                if (item->IsMarked()) m_pView->MoveMarkedItems(item, back);
            } else if (moved && configuration) {
                const float zoom = m_pView->GetZoom();
                const QPoint at = item->GetRect().topLeft();
                // The distance is in view pixels, measured from the layout position truncated to a
                // whole number. For x = 100.6 at zoom 1.75, a box now at 210 gives 210 - 100 *
                // 1.75 = 35.
                const auto dx = static_cast<intptr_t>(
                    at.x() - static_cast<int>(configuration->GetGraphLayout().x) * zoom);
                const auto dy = static_cast<intptr_t>(
                    at.y() - zoom * static_cast<int>(configuration->GetGraphLayout().y));
                Record(m_pView, ZAM_CMD_MOVE_CONFIGURATIONS, elements, dx, dy);
            }
            break;
        }
        case ZAM_ITEM_NETWORK:
            if (moved) Record(m_pView, ZAM_CMD_MOVE_NETWORK, {element}, item->GetRect().top(), 0);
            break;
        case ZAM_ITEM_CONNECTION:
            // A plug slides along its box: it stores its new place itself.
            if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(item)) plug->StoreMove();
            break;
        case ZAM_ITEM_RESOURCE:
            if (moved) {
                // This command carries the corner the box had before the drag, converted by
                // ViewToDocument, whereas the network command above carries the new top in view
                // pixels.
                const QPoint origin = m_pView->ViewToDocument(m_Origin);
                Record(m_pView, ZAM_CMD_MOVE_RESOURCE_GRAPH, {element}, origin.x(), origin.y());
            }
            break;
        default:
            break;
    }
    // Must follow the recording: the distances above compare the dragged rectangle with the layout
    // still in the model, and EndMove writes the new place there.
    item->EndMove();
    if (item->IsMarked())
        for (size_t i = 1; i < m_pView->GetItems().size(); ++i)
            if (Zam_CGraphItem* other = m_pView->GetItems()[i];
                other && other != item && other->IsMarked())
                other->EndMove();
    m_pView->UpdateExtent(true, {});
    m_pView->RedrawRect();
    return 1;
}

void Zam_CMove::AutoScrollStep() {
    if (!m_pItem || !m_pView->IsAutoScrollActive()) return;
    const QPoint step = m_pView->GetAutoScrollStep();
    const QSize client = m_pView->ClientSize();
    const QPoint corner = m_pView->ViewToClient(m_pItem->GetRect().topLeft());
    QPoint placed = corner;
    // An axis without a scroll step keeps its corner. Scrolling right in a client 400 wide puts
    // the left edge at 380, so a corner at 350 gives an offset of 30.
    if (step.x() != 0) placed.setX(step.x() > 0 ? client.width() - 20 : 0);
    if (step.y() != 0) placed.setY(step.y() > 0 ? client.height() - 20 : 0);
    const QPoint offset = placed - corner;
    m_pItem->MoveBy(offset);
    if (m_pItem->IsMarked()) m_pView->MoveMarkedItems(m_pItem, offset);
    // The pointer's next move carries the item on from its corner.
    m_Last = m_pItem->GetRect().topLeft();
}

// The offset runs from the present corner to the one saved in Begin, so all drag and scroll steps
// of the item are undone in one move before EndMove closes it. No command is recorded.
void Zam_CMove::Cancel() {
    if (m_pItem) {
        m_pItem->MoveBy(m_Origin - m_pItem->GetRect().topLeft());
        m_pItem->EndMove();
    }
    m_pItem = nullptr;
    m_pView->SetCurrentAction(nullptr);
}

// ---------------------------------------------------------------------------
// Zoom

bool Zam_CZoom::ZoomIn() {
    // The steps 0.5, 1.75 and 3.0 are exact in binary floating point, so these comparisons are
    // reliable. Any factor below 1.75 goes to 1.75; from 3.0 on nothing changes.
    float zoom = m_pView->GetZoom();
    if (zoom < 1.75f)
        zoom = 1.75f;
    else if (zoom < 3.0f)
        zoom = 3.0f;
    else
        return false;
    m_pView->SetZoomFactor(zoom);
    ShowZoomPercent();
    return true;
}

bool Zam_CZoom::ZoomOut() {
    float zoom = m_pView->GetZoom();
    if (zoom <= 1.75f)
        zoom = 0.5f;
    else if (zoom <= 3.0f)
        zoom = 1.75f;
    else
        return false;
    // At 0.5 the first branch picks 0.5 again; reporting no change lets the callers skip the
    // scrolling.
    if (zoom == m_pView->GetZoom()) return false;
    m_pView->SetZoomFactor(zoom);
    ShowZoomPercent();
    return true;
}

void Zam_CZoom::ShowZoomPercent() { m_pView->NotifyZoomChanged(); }

void Zam_CZoom::Zoom(int mode, int percent) {
    m_nMode = mode;
    const QSize client = m_pView->ClientSize();
    const QPoint scroll = m_pView->GetScrollPosition();
    const float old = m_pView->GetZoom();
    // The centre is taken in document units with the old factor, before any zoom step. Scrolled to
    // 1000 in a client 400 wide at zoom 3.0 it is 1200 / 3 = 400; at 1.75 CenterOn then scrolls to
    // 700 - 200 = 500.
    const int cx = static_cast<int>((scroll.x() + client.width() / 2) / old);
    const int cy = static_cast<int>((scroll.y() + client.height() / 2) / old);
    if (mode == kOutAtCentre) {
        if (ZoomOut()) CenterOn(cx, cy);
        m_pView->SetCurrentAction(nullptr);
    } else if (mode == kPercent) {
        // A percentage of zero or less leaves the zoom as it is, but the action still ends.
        if (percent > 0) {
            m_pView->SetZoomFactor(static_cast<float>(percent) * 0.01f);
            CenterOn(cx, cy);
        }
        m_pView->SetCurrentAction(nullptr);
    } else {
        // The zoom tool waits, current, for its click; the option bar's
        // zoom box stays out of reach meanwhile.
        m_pView->EnableOptionBar(false);
    }
}

int Zam_CZoom::OnLButtonDown(unsigned, int x, int y) {
    // The marker stays in client pixels and is converted only when painted, so the frame keeps to
    // the pointer.
    m_Marker = {x, y};
    m_pView->viewport()->grabMouse();
    m_pView->RedrawRect();
    return 1;
}

int Zam_CZoom::OnMouseMove(unsigned flags, int x, int y) {
    if (flags != ZAM_MK_LBUTTON || m_nMode != kTool) return 1;
    m_Marker = {x, y};
    m_pView->RedrawRect();
    return 1;
}

void Zam_CZoom::DrawFeedback(QPainter& painter) {
    // A negative x means that no button is down: the marker starts at -1 and returns to it on
    // release.
    if (m_nMode != kTool || m_Marker.x() < 0) return;
    const QPoint at = m_pView->ClientToView(m_Marker);
    painter.save();
    // White combined by exclusive or inverts the pixels below, which keeps the frame visible on
    // light and dark ground. The handlers repaint the whole view whenever the marker changes, so
    // no old frame remains.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(QRect(at - QPoint(30, 20), at + QPoint(30, 20)));
    painter.restore();
}

int Zam_CZoom::OnLButtonUp(unsigned, int x, int y) {
    m_pView->viewport()->releaseMouse();
    m_Marker = {-1, -1};
    const float zoom = m_pView->GetZoom();
    // The point already includes the scroll position, so dividing by the factor gives document
    // units. This must use the factor from before the step: x = 350 at 1.75 is document 200, which
    // lies at 600 once the zoom is 3.0.
    const int dx = static_cast<int>(x / zoom);
    const int dy = static_cast<int>(y / zoom);
    const bool changed = m_nMode == kOutAtCentre ? ZoomOut() : ZoomIn();
    if (changed) CenterOn(dx, dy);
    // Lifts the lock that Zoom put on the option bar, also when the factor did not change.
    m_pView->EnableOptionBar(true);
    m_pView->SetCurrentAction(nullptr);
    m_pView->RedrawRect();
    return 1;
}

void Zam_CZoom::ApplyItemZoom() {
    for (size_t i = 1; i < m_pView->GetItems().size(); ++i)
        if (Zam_CGraphItem* item = m_pView->GetItems()[i]) item->ApplyZoom();
    for (Zam_CGraphItem* line : m_pView->GetLineItems())
        if (line) line->ApplyZoom();
    // Comes last, once the items have taken the new factor into their sizes.
    m_pView->UpdateExtent(false, {-1, -1});
}

void Zam_CZoom::CenterOn(int documentX, int documentY) {
    // Has to run before the box rectangle is read below, which would otherwise still be at the old
    // zoom.
    ApplyItemZoom();
    const float zoom = m_pView->GetZoom();
    const QSize client = m_pView->ClientSize();
    QPoint target(static_cast<int>(documentX * zoom - client.width() / 2),
                  static_cast<int>(documentY * zoom - client.height() / 2));
    if (m_nMode == kPercent) {
        // The caption of the selected box (a plug's: its configuration's)
        // stays in sight; without a selection the current resource box's,
        // the one the user touched last (a rubber band selects none).
        Zam_CGraphItem* box =
            m_pView->GetDocument() ? m_pView->GetDocument()->GetSelectedItem() : nullptr;
        if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(box)) box = plug->GetBox();
        // A selection that leads to no box counts as none. A box of another view is dropped
        // further down, as its coordinates mean nothing here; with no box left the view scrolls to
        // its origin.
        if (!dynamic_cast<Zam_CBoxItem*>(box)) box = nullptr;
        if (!box) box = Zam_GetCurrentResourceBox();
        if (box && box->GetView() != m_pView) box = nullptr;
        if (box) {
            const QRect rect = box->GetRect();
            const QRect strip(rect.left(), rect.top(), rect.width(), 18);
            // The whole strip must fit. With target (500, 300), a client of 400 by 300 and a box
            // at (450, 320), the strip starts left of the window, so the target becomes (450,
            // 320). A box wider than the client never fits and is shown from its corner.
            if (!QRect(target, client).contains(strip)) target = rect.topLeft();
        } else {
            target = {0, 0};
        }
    }
    m_pView->RedrawRect();
    m_pView->ScrollToPosition(target);
    if (Zam_CDocArchitecture* document = m_pView->GetDocument()) document->RefreshOtherViews(m_pView);
}
