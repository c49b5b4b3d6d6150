/*
 * Shows one flow chart and turns mouse, keyboard and menu input into changes of the chart that the
 * document holds. A press picks the gesture by the frame's current tool, moves update its outline,
 * and the release commits or refuses it. The chart has unscaled coordinates, which ToChart and
 * ToPixels convert at the view's zoom. The selection belongs to the view, but the moving set to
 * the chart, so gestures must keep the two in step. In debug mode a variable reader's changes mark
 * the active items.
 */
#include "editors/fc/Orkfc_CView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <climits>
#include <cstdlib>
#include <QPainter>
#include <algorithm>
#include <unordered_set>

#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditCtrl.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CMainFrame.h"
#include "editors/fc/Orkfc_Dlgs.h"
#include "controls/Nak/Nak_CEDLdCtrl.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "editors/fc/qtpaint/Orkfc_CQtPainter.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_Geometry.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "platform/usermsg/UserMessages.h"

namespace um = plat::usermsg;

namespace {

// Declared ahead because DrawOutlines needs it before its definition further down.
int32_t CurrentTool();

// Decides which items offer level-2 code: it gates the commands 805 and 806, their context menu
// entries and ShowSelectedCode. The item must not be null.
bool HasCode(const Orkfc_CItem* item) {
    return item->Is(Orkfc_Kind::step) || item->Is(Orkfc_Kind::io) || item->Is(Orkfc_Kind::test);
}

}  // namespace

Orkfc_CView::Orkfc_CView(Orkfc_CEditorDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    if (Orkfc_CApp* app = Orkfc_CApp::Get(); app && !app->m_strProfileName.empty()) {
        // The limit also keeps a zoom of 0 from the profile out of ToChart, which divides by it.
        m_nZoom = std::clamp(plat::profile::GetInt(app->m_strProfileName, "Layout", "Zoom", 100), 50, 300);
        m_bGrid = plat::profile::GetInt(app->m_strProfileName, "Layout", "ShowGrid", 0) != 0;
    }
    // Moves must arrive without a pressed button too: the cursor shape follows the item under the
    // pointer, and pasted items follow the pointer until a click.
    setMouseTracking(true);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { AutoScroll(); });
    m_pEdit = new Orkfc_CEditCtrl(this);
    m_pEdit->SetLockTest([] { return Orkfc_IsEditingLocked(); });
    // The end of the edit is the place where m_bInPlace is cleared, however the edit was ended;
    // the keyboard then works on the chart again.
    connect(m_pEdit, &Orkfc_CEditCtrl::editEnded, this, [this] {
        m_bInPlace = false;
        setFocus();
    });
    // The hidden LD control that draws the rungs of LD items' previews.
    m_pPreviewLd = new CEDLdCtrl(this);
    m_pPreviewLd->hide();
}

Orkfc_CView::~Orkfc_CView() = default;

void Orkfc_CView::SetZoom(int percent) {
    m_nZoom = percent;
    // Must come before the scrolling below, since the scroll bars would otherwise limit the new
    // positions to the old zoom's ranges.
    UpdateChartSize();
    // The selection's middle comes to the middle of the area.
    QAbstractScrollArea* area = ScrollArea();
    if (area && !m_selection.empty()) {
        const QRect b = GetSelectionBounds();
        const QPoint middle = ToPixels(b.left(), b.top(), b.right(), b.bottom()).center();
        const QSize seen = area->viewport()->size();
        // With the middle at pixel 800 and 600 pixels seen, the area scrolls to 500. A middle at
        // 200 would give -100, which becomes 0.
        area->horizontalScrollBar()->setValue(std::max(0, middle.x() - seen.width() / 2));
        area->verticalScrollBar()->setValue(std::max(0, middle.y() - seen.height() / 2));
    }
    update();
}

QAbstractScrollArea* Orkfc_CView::ScrollArea() const {
    // A scroll area's widget is a child of its viewport, so the area is the grandparent. Without
    // one the result is null, and callers then leave out the scrolling.
    return parentWidget() ? qobject_cast<QAbstractScrollArea*>(parentWidget()->parentWidget()) : nullptr;
}

QRect Orkfc_CView::GetSelectionBounds() const {
    QRect bounds;
    for (const Orkfc_CItem* item : m_selection) {
        // Links are left out, so a selection of nothing but links counts as empty here and gives
        // the small rectangle at the origin.
        if (item->Is(Orkfc_Kind::link)) continue;
        const Orkfc_Rect& r = item->ItemRect();
        bounds |= QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    }
    if (bounds.isNull()) bounds = QRect(QPoint(0, 0), QPoint(1, 1));
    // Twenty chart units are added below in either case, so the middle used by SetZoom lies a
    // little under that of the items.
    bounds.setBottom(bounds.bottom() + 20);
    return bounds;
}

void Orkfc_CView::ScrollItemIntoView(const Orkfc_CItem* item) {
    QAbstractScrollArea* area = ScrollArea();
    if (!area || !item) return;
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    const Orkfc_Rect& r = item->ItemRect();
    QRect box = ToPixels(r.left, r.top, r.right, r.bottom);
    const QRect seen(QPoint(h->value(), v->value()), area->viewport()->size());
    // An item that is seen in full causes no scrolling. Otherwise the box grows by 10 pixels, so
    // that the item does not end up right at the edge.
    if (!seen.contains(box)) {
        box.adjust(-10, -10, 10, 10);
        int dx = 0, dy = 0;
        // With a viewport 600 pixels wide and not scrolled, an item ending at 650 grows to 660 and
        // scrolls by 61, as the last seen pixel is 599. For an item too large to fit, the right
        // and bottom sides win.
        if (box.right() > seen.right()) dx = box.right() - seen.right();
        else if (box.left() < seen.left()) dx = box.left() - seen.left();
        if (box.bottom() > seen.bottom()) dy = box.bottom() - seen.bottom();
        else if (box.top() < seen.top()) dy = box.top() - seen.top();
        h->setValue(h->value() + dx);
        v->setValue(v->value() + dy);
    }
    update();
}

void Orkfc_CView::SelectAlone(Orkfc_CItem* item) {
    // The item must not be null: it would be put in the selection, whose entries are used without
    // a test elsewhere. The chart's moving set is left as it is.
    m_selection.assign(1, item);
    ScrollItemIntoView(item);
}

void Orkfc_CView::ShowGrid(bool show) {
    m_bGrid = show;
    update();
}

void Orkfc_CView::UpdateChartSize() {
    const Orkfc_CDoc& chart = m_pDocument->GetChart();
    // A chart 1200 units wide needs 900 pixels at 75 percent. The view grows beyond that to fill a
    // larger viewport, so background and grid have no bare margin.
    setMinimumSize(chart.ChartWidth() * m_nZoom / 100, chart.ChartHeight() * m_nZoom / 100);
    // The area takes the new size now, so that its scroll ranges are those
    // of this zoom when the selection is brought into view.
    if (QAbstractScrollArea* area = ScrollArea()) resize(area->viewport()->size().expandedTo(minimumSize()));
}

QPoint Orkfc_CView::ToChart(const QPoint& pixel) const {
    // Both conversions cut fractions off, so a round trip can lose a unit: at 75 percent, chart
    // 133 is pixel 99, and pixel 99 is chart 132.
    return QPoint(pixel.x() * 100 / m_nZoom, pixel.y() * 100 / m_nZoom);
}

QRect Orkfc_CView::ToPixels(int left, int top, int right, int bottom) const {
    // The right and bottom values lie just outside the box, while QRect's corner points are
    // inside, hence the -1. At 150 percent, 10 to 50 becomes 15 to 74, which is 60 pixels wide.
    return QRect(QPoint(left * m_nZoom / 100, top * m_nZoom / 100),
                 QPoint(right * m_nZoom / 100 - 1, bottom * m_nZoom / 100 - 1));
}

bool Orkfc_CView::SelectItemAt(int x, int y) {
    // Cleared before the search, so a point on free space leaves nothing selected and gives false.
    // The moving set is not touched.
    m_selection.clear();
    if (Orkfc_CItem* item = m_pDocument->GetChart().ItemFromPoint(x, y)) m_selection.push_back(item);
    update();
    return !m_selection.empty();
}

void Orkfc_CView::Select(Orkfc_CItem* item, bool select) {
    if (!item) return;
    // An item is held once at most, which lets deselecting erase a single entry. Selecting an item
    // again still brings it into view.
    auto at = std::find(m_selection.begin(), m_selection.end(), item);
    if (select && at == m_selection.end()) m_selection.push_back(item);
    if (!select && at != m_selection.end()) m_selection.erase(at);
    if (select) ScrollItemIntoView(item);
    update();
}

void Orkfc_CView::ClearSelection() {
    m_selection.clear();
    update();
}

Orkfc_C2ndView* Orkfc_CView::ShowSelectedCode() {
    Orkfc_CChildFrame* frame = m_pDocument->GetFrame();
    if (!frame) return nullptr;
    // With several items selected, the first one in the order of selection that has code is shown.
    for (Orkfc_CItem* item : m_selection)
        if (HasCode(item)) return frame->ShowCodeInPane(item);
    return nullptr;
}

void Orkfc_CView::EditCommentInPlace(Orkfc_CComment* comment) {
    const Orkfc_Rect& r = comment->ItemRect();
    m_bInPlace = true;
    Orkfc_CEditorDoc* document = m_pDocument;
    // The edit's callback keeps plain pointers to the comment and the document, so both must live
    // until the edit ends. Text left unchanged does not mark the document as modified.
    m_pEdit->StartEdit(ToPixels(r.left, r.top, r.right, r.bottom), comment->GetName(),
                       [comment, document](const std::string& text) {
                           if (text == comment->GetName()) return;
                           comment->SetName(text, true);
                           document->SetModifiedFlag(true);
                       });
}

void Orkfc_CView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    Orkfc_CApp* app = Orkfc_CApp::Get();
    const CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    // A copy is taken so that the view can also paint without a main frame, with the default
    // options.
    const CMainFrame::Options options = frame ? frame->GetOptions() : CMainFrame::Options();
    const uint32_t back = options.chartBackground;
    painter.fillRect(rect(), QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
    if (m_bGrid) {
        // A dot at every chart point whose coordinates are multiples of 10,
        // each scaled on its own (a step of 7.5 pixels must not drift).
        painter.setPen(QColor(160, 160, 160));
        const QRect area = event->rect();
        const auto pixel = [this](int chart) { return Orkfc_MulDiv(chart, m_nZoom, 100); };
        // Rounds down to the grid point at or before the repainted area: at 75 percent, pixel 37
        // is chart 49 and the first column is 40, drawn at pixel 30.
        const int firstX = std::max(0, area.left() * 100 / m_nZoom / 10 * 10);
        const int firstY = std::max(0, area.top() * 100 / m_nZoom / 10 * 10);
        for (int x = firstX; pixel(x) <= area.right(); x += 10)
            for (int y = firstY; pixel(y) <= area.bottom(); y += 10) painter.drawPoint(pixel(x), pixel(y));
    }
    Orkfc_CQtPainter surface(painter, m_pPreviewLd);
    Orkfc_DrawContext dc;
    dc.painter = &surface;
    dc.zoom = m_nZoom;
    // Without the focus the items are drawn with no highlight allowed, though the selection itself
    // is still passed on.
    dc.highlightAllowed = hasFocus();
    dc.editingLocked = Orkfc_IsEditingLocked();
    dc.itemColor = options.itemColor;
    dc.shadowColor = options.shadowColor;
    dc.shadowOffset = {options.shadowX, options.shadowY};
    dc.codeFontHeight = options.fontSize;
    surface.SetCodeFace(options.fontFace);
    for (Orkfc_CItem* item : m_selection) dc.selection.push_back(item);
    const QRect area = event->rect();
    const QPoint topLeft = ToChart(area.topLeft());
    // One pixel more turns Qt's inclusive corner into an outer edge, and the extra chart unit
    // below makes up for the fraction ToChart cuts off. Without them, items at the rim of the
    // repainted area could be left out.
    const QPoint bottomRight = ToChart(area.bottomRight() + QPoint(1, 1));
    m_pDocument->GetChart().DrawItems(dc, {topLeft.x(), topLeft.y(), bottomRight.x() + 1, bottomRight.y() + 1});
    // Drawn last so that the outlines lie over the items.
    if (m_bOutlineShown) DrawOutlines(painter, dc);
}

void Orkfc_CView::DrawOutlines(QPainter& painter, Orkfc_DrawContext& dc) {
    // Grey one-pixel outlines, drawn over the chart on each repaint.
    const QColor grey(128, 128, 128);
    painter.setPen(QPen(grey, 1));
    painter.setBrush(Qt::NoBrush);
    // The same grey is set on both surfaces: the shapes here go straight to the QPainter, while
    // the items draw their outlines through the context's painter. Without the empty brush the
    // outlines would be filled.
    dc.painter->SetPen(0x00808080, 1);
    dc.painter->SetNoBrush();
    const int32_t tool = CurrentTool();
    auto pixel = [this](const QPoint& chart) { return QPoint(chart.x() * m_nZoom / 100, chart.y() * m_nZoom / 100); };
    if (m_bRubberBand) {
        // The pointer may be above or left of the press point, so the corners are put in order
        // first.
        painter.drawRect(QRect(pixel(m_band.topLeft()), pixel(m_band.bottomRight())).normalized());
    } else if (m_bLinking) {
        painter.drawLine(pixel(m_pressPoint), pixel(m_lastPoint));
    } else if (tool == CMainFrame::kToolSelect && (m_bDragging || m_bPasting)) {
        for (Orkfc_CItem* item : m_pDocument->GetChart().DragSet())
            if (!item->Is(Orkfc_Kind::link)) item->DrawTrackOutline(dc);
    } else if (m_bDragging) {
        // The box tools: the new item's shape centred on the pointer.
        const int32_t w = m_pDocument->AverageCharWidth(), h = m_pDocument->FontHeight();
        QSize size;
        switch (tool) {
            // The sizes follow the font: with characters 7 wide and 16 high, this is 71 by 22
            // chart units, drawn as 106 by 33 pixels at 150 percent.
            case CMainFrame::kToolAction: size = QSize(10 * w + 1, h + 6); break;
            case CMainFrame::kToolTest: size = QSize(12 * w, h + 6); break;
            case CMainFrame::kToolConnector: size = QSize(30, 30); break;
            case CMainFrame::kToolIoAction: size = QSize(8 * w, h + 4); break;
            case CMainFrame::kToolComment: size = QSize(14 * w, 2 * h); break;
            case CMainFrame::kToolSubProgram: size = QSize(12 * w + 4, h + 4); break;
            // The flow tool gets here when its press found no usable source: m_bDragging is set,
            // but there is no link to draw.
            default: return;
        }
        const QSize scaled(size.width() * m_nZoom / 100, size.height() * m_nZoom / 100);
        const QPoint c = pixel(m_lastPoint);
        const QRect r(QPoint(c.x() - scaled.width() / 2, c.y() - scaled.height() / 2), scaled);
        const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        switch (tool) {
            case CMainFrame::kToolTest: {
                // Half the height gives the slanted ends of the hexagon, whose side points lie at
                // mid height.
                const int g = r.height() / 2;
                painter.drawPolygon(QPolygon({{l + g, t}, {rt - g, t}, {rt, t + g}, {rt - g, b}, {l + g, b}, {l, t + g}}));
                break;
            }
            case CMainFrame::kToolConnector: painter.drawEllipse(r); break;
            case CMainFrame::kToolIoAction:
                painter.drawPolygon(QPolygon({{l + 6, t}, {rt - 6, t}, {rt, b}, {l, b}}));
                break;
            case CMainFrame::kToolComment: {
                // The folded corner is 10 chart units, so 15 pixels at 150 percent. The second
                // polyline draws the fold itself.
                const int e = 10 * m_nZoom / 100;
                painter.drawPolyline(QPolygon({{l, t}, {rt - e, t}, {rt, t + e}, {rt, b}, {l, b}, {l, t}}));
                painter.drawPolyline(QPolygon({{rt - e, t}, {rt - e, t + e}, {rt, t + e}}));
                break;
            }
            case CMainFrame::kToolSubProgram:
                painter.drawRect(r);
                painter.drawLine(l + 6, t, l + 6, b);
                painter.drawLine(rt - 6, t, rt - 6, b);
                break;
            default: painter.drawRect(r); break;
        }
    }
}

// ---- the mouse ----------------------------------------------------------------------------

bool Orkfc_CView::IsReadOnly() const { return m_pDocument->CheckReadOnly(); }

namespace {

int32_t CurrentTool() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    // The tool is kept by the main frame and so is the same for all views. Without a frame, a view
    // acts as with the selection tool.
    return frame ? frame->GetTool() : CMainFrame::kToolSelect;
}

void SetTool(int32_t tool) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr) frame->SetTool(tool);
}

}  // namespace

namespace {

bool IsBoxTool(int32_t tool) {
    // These tools show an outline from the press on and insert at the release. The three structure
    // tools insert at the press already, and the flow tool draws a link instead.
    return tool == CMainFrame::kToolAction || tool == CMainFrame::kToolTest || tool == CMainFrame::kToolConnector ||
           tool == CMainFrame::kToolIoAction || tool == CMainFrame::kToolComment ||
           tool == CMainFrame::kToolSubProgram;
}

// The link under a point when it takes an insertion; nullptr otherwise.
Orkfc_CLink* InsertableLink(Orkfc_CItem* hit) {
    auto* link = hit && hit->Is(Orkfc_Kind::link) ? static_cast<Orkfc_CLink*>(hit) : nullptr;
    // The kind is tested before the cast, and a null item is allowed. A null result means to
    // InsertWithTool that there is no link to insert into, and to DropPaste that the items are
    // placed freely.
    return link && link->IsLeftToRight() ? link : nullptr;
}

bool InList(const OrkfcItemList& list, const Orkfc_CItem* item) {
    // Compares pointers, so it finds the very same item and not an equal one.
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void Orkfc_CView::ClearSelectionAndMovingSet() {
    m_selection.clear();
    // The moving set is the chart's and not the view's. Left filled, it would carry items along
    // with the next move that are no longer selected.
    m_pDocument->GetChart().DragSet().clear();
}

void Orkfc_CView::StartMovingSetOutline() {
    // The outlines start from the items' present places; without this they would appear where an
    // earlier move left them.
    for (Orkfc_CItem* item : m_pDocument->GetChart().DragSet()) item->ResetTrackRect();
    m_bOutlineShown = true;
    update();
}

void Orkfc_CView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Set even while pasting, because the release drops the pasted items and ignores a button it
    // has not seen go down.
    m_bButtonDown = true;
    if (m_bPasting) return;
    const QPoint p = ToChart(event->position().toPoint());
    setFocus();
    // In a read-only document a click still selects, but starts no gesture.
    if (IsReadOnly()) {
        SelectItemAt(p.x(), p.y());
        return;
    }
    // -1 stands for no handle: with it, FollowPointer moves the whole set and resizes nothing.
    m_nHandle = -1;
    // A click while a comment is edited in place stores its text first.
    if (m_bInPlace) m_pEdit->EndEdit();
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* item = chart.ItemFromPoint(p.x(), p.y());
    m_bCancelled = m_bOutlineShown = false;
    m_pressPoint = m_lastPoint = p;
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int32_t tool = CurrentTool();
    switch (tool) {
        case CMainFrame::kToolSelect: {
            const bool selected = item && InList(OrkfcItemList(m_selection.begin(), m_selection.end()), item);
            if (item && !selected) {
                // Selecting takes the item and what hangs below it into the
                // moving set; the move starts with the next press.
                if (!adding) ClearSelectionAndMovingSet();
                m_selection.push_back(item);
                chart.CollectBlock(item);
                update();
            } else if (item && adding) {
                // The moving set is built anew from the items that remain, because what hangs
                // below the removed item may also belong to one of them.
                m_selection.erase(std::find(m_selection.begin(), m_selection.end(), item));
                chart.DragSet().clear();
                chart.CollectBlocks(m_selection);
                update();
            } else if (item) {
                if (!InList(chart.DragSet(), item)) chart.DragSet().push_back(item);
                if (m_selection.size() == 1) {
                    // Of a single item, handles 0 to 7 resize it and 8 moves it with all that
                    // CollectBlock gathers; a negative answer starts nothing. With several items
                    // selected no handle is asked for, and the whole set moves.
                    m_nHandle = item->HitHandle(p.x(), p.y());
                    if (m_nHandle < 0) break;
                    if (m_nHandle == 8) chart.CollectBlock(item);
                }
                m_bDragging = true;
                StartMovingSetOutline();
            } else {
                ClearSelectionAndMovingSet();
                m_bRubberBand = true;
                m_band = QRect(p, p);
                m_bOutlineShown = true;
                update();
            }
            break;
        }
        case CMainFrame::kToolIfThenElse:
        case CMainFrame::kToolDoWhile:
        case CMainFrame::kToolWhileDo:
            // These need no outline, so they are inserted at the press, and the release has
            // nothing left to do for them.
            if (!InsertWithTool(tool, p)) QApplication::beep();
            break;
        case CMainFrame::kToolFlow: {
            m_bDragging = true;
            if (!item || item->Is(Orkfc_Kind::connector) || item->Is(Orkfc_Kind::comment) ||
                item->Is(Orkfc_Kind::link))
                break;
            // A test has two outputs. A press inside its box takes the normal one, a press
            // elsewhere on the item the side one; no link starts when that output is taken. Other
            // items have a single output, and the chart's end has none.
            if (item->Is(Orkfc_Kind::test)) {
                auto* test = static_cast<Orkfc_CTest*>(item);
                const bool normalUsed = test->GetNext() != nullptr;
                if (normalUsed && test->SideLink()) break;
                const Orkfc_Rect& box = test->ItemRect();
                m_bTestNormalOutput = box.Contains({p.x(), p.y()});
                if (m_bTestNormalOutput ? normalUsed : test->SideLink() != nullptr) break;
            } else if (item == chart.End() || item->GetNext()) {
                break;
            }
            m_pLinkSource = item;
            // This flag, not m_bDragging, tells the release that a link was really begun.
            m_bLinking = true;
            m_bOutlineShown = true;
            update();
            break;
        }
        case CMainFrame::kToolParallel: break;
        default:
            m_bDragging = true;
            m_bOutlineShown = true;
            update();
            break;
    }
}

void Orkfc_CView::ResizeTrack(const QPoint& p) {
    if (m_selection.size() != 1) return;
    Orkfc_CItem* item = m_selection.front();
    const Orkfc_Rect old = item->TrackRect();
    Orkfc_Rect t = old;
    const int32_t x = std::max(p.x(), 0), y = std::max(p.y(), 0);
    const int32_t d = m_pDocument->FontHeight() + 4;
    // Handles 0 to 3 are the corners, clockwise from the top left; 4 to 7 are the top, right,
    // bottom and left sides. A corner therefore sets two of these flags and a side one.
    const bool left = m_nHandle == 0 || m_nHandle == 3 || m_nHandle == 7;
    const bool right = m_nHandle == 1 || m_nHandle == 2 || m_nHandle == 5;
    const bool top = m_nHandle == 0 || m_nHandle == 1 || m_nHandle == 4;
    const bool bottom = m_nHandle == 2 || m_nHandle == 3 || m_nHandle == 6;
    // A side that would pass the opposite one keeps its old place. In height at least the font's
    // height plus 4 must remain.
    if (left && x <= old.right) t.left = x;
    if (right && x >= old.left) t.right = x;
    if (top && y <= old.bottom - d) t.top = y;
    if (bottom && y >= old.top + d) t.bottom = y;
    // An item in the flow keeps its centre: one side's change goes to the
    // other side too.
    if ((t.left != old.left || t.right != old.right) && (item->GetNext() || item->GetPrevious())) {
        // For a box from 100 to 180 whose left side goes to 90, the doubled centre is 280, so the
        // right side goes to 190. Working with the doubled centre avoids a lost half.
        const int32_t twiceCentre = old.left + old.right;
        if (t.left != old.left)
            t.right = twiceCentre - t.left;
        else
            t.left = twiceCentre - t.right;
    }
    item->SetTrackRect(t);
}

void Orkfc_CView::FollowPointer(const QPoint& p) {
    if (m_nHandle >= 0 && m_nHandle < 8) {
        ResizeTrack(p);
        return;
    }
    // The outlines stand off their items by the pointer's way from where
    // the move began.
    const int dx = p.x() - m_pressPoint.x(), dy = p.y() - m_pressPoint.y();
    for (Orkfc_CItem* item : m_pDocument->GetChart().DragSet()) {
        // Reset on each move because dx and dy are the whole way since the press; added to the
        // last outline, they would pile up.
        item->ResetTrackRect();
        Orkfc_Rect t = item->TrackRect();
        t.left += dx, t.right += dx, t.top += dy, t.bottom += dy;
        item->SetTrackRect(t);
    }
}

void Orkfc_CView::mouseMoveEvent(QMouseEvent* event) {
    // Done before the tests for a button, since the cursor shape also changes when nothing is
    // pressed.
    UpdateCursor(event->position().toPoint());
    if (!m_bButtonDown && !m_bPasting) return;
    const QPoint pixel = event->position().toPoint();
    const QPoint p = ToChart(pixel);
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->GetStatusBarEx()->SetPaneText(2, QString("pos=%1,%2").arg(std::max(p.x(), 0)).arg(std::max(p.y(), 0)));
    if (!(event->buttons() & Qt::LeftButton) && !m_bPasting) return;
    // Outside the visible part the view scrolls towards the pointer.
    if (!VisibleArea().contains(pixel)) {
        if (!m_scrollTimer.isActive()) m_scrollTimer.start(50);
        m_bOutlineShown = false;
        update();
        return;
    }
    m_scrollTimer.stop();
    if (CurrentTool() == CMainFrame::kToolSelect) {
        if (m_bDragging || m_bPasting)
            FollowPointer(p);
        else if (m_bRubberBand)
            m_band = QRect(m_pressPoint, p);
    }
    m_lastPoint = p;
    m_bOutlineShown = m_bDragging || m_bPasting || m_bRubberBand || m_bLinking;
    update();
}

void Orkfc_CView::mouseReleaseEvent(QMouseEvent* event) {
    // A release without its press is ignored. That is also the case after Esc, where OnCancel has
    // cleared m_bButtonDown.
    if (!m_bButtonDown || event->button() != Qt::LeftButton) return;
    m_bButtonDown = false;
    if (IsReadOnly()) return;
    m_scrollTimer.stop();
    const QPoint p = ToChart(event->position().toPoint());
    Orkfc_CItem* hit = m_pDocument->GetChart().ItemFromPoint(p.x(), p.y());
    const int32_t tool = CurrentTool();
    bool pasteGoesOn = false;
    if (tool == CMainFrame::kToolSelect) {
        if (!m_bDragging) {
            if (m_bRubberBand) {
                m_bOutlineShown = false;
                if (!m_bCancelled) SelectInRect(QRect(m_pressPoint, p).normalized());
            }
        } else {
            // The drop goes where the button was let go.
            FollowPointer(p);
            // DropPaste gives false when the place is refused. The flags then stay set below, and
            // the items go on following the pointer until another click or Esc.
            if (m_bPasting)
                pasteGoesOn = !DropPaste(p);
            else
                DropMove();
        }
    } else if (tool == CMainFrame::kToolFlow) {
        m_bOutlineShown = false;
        if (m_bLinking) DropLink(p);
    } else if (IsBoxTool(tool) && m_bDragging) {
        m_bOutlineShown = false;
        // Reached with a free press point or not: the place of the release counts, so the user may
        // press anywhere and drag to the target.
        if (!m_bCancelled && !InsertWithTool(tool, p)) QApplication::beep();
    }
    (void)hit;
    if (!pasteGoesOn) m_bDragging = m_bPasting = false;
    m_bRubberBand = m_bLinking = false;
    m_pLinkSource = nullptr;
    update();
}

void Orkfc_CView::SelectInRect(const QRect& band) {
    ClearSelectionAndMovingSet();
    // Every item the band meets, with what hangs below each, in one walk.
    const Orkfc_Rect area{band.left(), band.top(), band.right() + 1, band.bottom() + 1};
    for (Orkfc_CItem* item : m_pDocument->GetChart().Items())
        if (item->Region().Meets(area)) m_selection.push_back(item);
    m_pDocument->GetChart().CollectBlocks(m_selection);
    update();
}

bool Orkfc_CView::InsertWithTool(int32_t tool, const QPoint& p) {
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* hit = chart.ItemFromPoint(p.x(), p.y());
    Orkfc_CLink* link = InsertableLink(hit);
    // Items and structures go into a link that takes an insertion or onto
    // free space; connectors and comments onto free space only.
    const bool onFreePlace = !hit || link;
    Orkfc_CItem* inserted = nullptr;
    switch (tool) {
        case CMainFrame::kToolAction: inserted = onFreePlace ? chart.InsertStep(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolTest: inserted = onFreePlace ? chart.InsertTest(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolIoAction: inserted = onFreePlace ? chart.InsertIo(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolSubProgram:
            inserted = onFreePlace ? chart.InsertSubProg(link, p.x(), p.y()) : nullptr;
            break;
        case CMainFrame::kToolIfThenElse:
            inserted = onFreePlace ? chart.InsertIfThenElse(link, p.x(), p.y()) : nullptr;
            break;
        case CMainFrame::kToolDoWhile: inserted = onFreePlace ? chart.InsertDoWhile(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolWhileDo: inserted = onFreePlace ? chart.InsertWhileDo(link, p.x(), p.y()) : nullptr; break;
        case CMainFrame::kToolConnector: inserted = hit ? nullptr : chart.InsertConnector(p.x(), p.y()); break;
        case CMainFrame::kToolComment: inserted = hit ? nullptr : chart.InsertComment(p.x(), p.y()); break;
        default: break;
    }
    // Nothing has been changed in the view or the document so far, so a refusal leaves selection
    // and modified flag alone; the callers beep.
    if (!inserted) return false;
    // The new item does not go into the moving set here; the next press on it adds it.
    ClearSelectionAndMovingSet();
    m_selection.assign(1, inserted);
    m_pDocument->SetModifiedFlag(true);
    chart.UpdateExtent();
    update();
    return true;
}

bool Orkfc_CView::DropMove() {
    m_nHandle = -1;
    m_bOutlineShown = false;
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    // True here only means that no further try is needed: a cancelled move or an empty set has
    // nothing to place. False is kept for a refused place.
    if (m_bCancelled || chart.DragSet().empty()) return true;
    // A place out of the chart or on another item is refused.
    if (chart.HasCollisions()) {
        QApplication::beep();
        // A pasted set stays on the pointer, so its outline must stay visible; a refused move
        // ends, and its items remain where they were.
        if (m_bPasting) m_bOutlineShown = true;
        return false;
    }
    // The snapshot must be taken before the items are placed, or undo would bring back the new
    // places. When a paste is dropped, no snapshot is taken here.
    if (!m_bPasting) chart.PushUndoSnapshot();
    chart.PlaceDragSetAtTracks();
    chart.RemoveDanglingLinks();
    chart.UpdateExtent();
    m_pDocument->SetModifiedFlag(true);
    update();
    return true;
}

void Orkfc_CView::DropLink(const QPoint& p) {
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* target = chart.ItemFromPoint(p.x(), p.y());
    Orkfc_CItem* source = m_pLinkSource;
    if (m_bCancelled || !target || !source || target == source) return;
    // Back to the source's own predecessor: refused.
    Orkfc_CItem* incoming = source->GetPrevious();
    // If A already leads to B by a link, a link from B back to A is refused with a beep.
    if (incoming && incoming->Is(Orkfc_Kind::link) && static_cast<Orkfc_CLink*>(incoming)->Source() == target) {
        QApplication::beep();
        return;
    }
    const bool targetKind = target->Is(Orkfc_Kind::step) || target->Is(Orkfc_Kind::connector) ||
                            target->Is(Orkfc_Kind::io) || target->Is(Orkfc_Kind::link) ||
                            target->Is(Orkfc_Kind::test) || target->Is(Orkfc_Kind::subProg) ||
                            target->Is(Orkfc_Kind::converge) || target == chart.End();
    if (!targetKind) return;
    auto* test = source->Is(Orkfc_Kind::test) ? static_cast<Orkfc_CTest*>(source) : nullptr;
    // 1 is the side output of a test; the normal output of a test and the single output of other
    // items are 0.
    const int32_t exitSide = test && !m_bTestNormalOutput ? 1 : 0;
    if (target->Is(Orkfc_Kind::link)) {
        auto* link = static_cast<Orkfc_CLink*>(target);
        if (!link->IsLeftToRight()) {
            um::MessageBox("Link does not accept insertion", "Orkfc", um::MB_OK);
            return;
        }
        chart.JoinOnLink(source, link, p.x(), p.y(), exitSide);
    } else if (target->Is(Orkfc_Kind::converge)) {
        auto* point = static_cast<Orkfc_CConverge*>(target);
        // Read before AddLink, because the new link can change the predecessor. The choice of the
        // incoming side below needs the state from before.
        const bool hadPredecessor = point->GetPrevious() != nullptr;
        // A converging point takes two incoming links; with both present the drop is ignored, and
        // no undo step is made.
        if (hadPredecessor && point->SecondIncoming()) return;
        chart.PushUndoSnapshot();
        Orkfc_CLink* link = chart.AddLink(source, point, exitSide);
        // A link from a side output becomes the second incoming one even when the point has no
        // predecessor yet; a link from a normal output does so only when the first place was
        // taken.
        if (!point->SecondIncoming() && (exitSide == 1 || hadPredecessor)) point->SetSecondIncoming(link);
        if (test && exitSide == 1) test->SetSideLink(link);
        link->Route();
    } else {
        // Other targets have one input, so a second link to them is ignored. The snapshot follows
        // this test, so a refused drop leaves no empty undo step.
        if (target->GetPrevious()) return;
        chart.PushUndoSnapshot();
        Orkfc_CLink* link = chart.AddLink(source, target, exitSide);
        if (test && exitSide == 1) test->SetSideLink(link);
        link->Route();
    }
    m_pDocument->SetModifiedFlag(true);
    chart.RemoveDanglingLinks();
    update();
}

void Orkfc_CView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = ToChart(event->position().toPoint());
    // The double click replaces any selection with the item hit, so front() below is valid; on
    // free space it ends here.
    if (!SelectItemAt(p.x(), p.y())) return;
    // Ctrl is passed on as the same flag that OnEditLevel2 uses for a separate pane.
    const uint32_t flags = (event->modifiers() & Qt::ControlModifier) ? ORKFC_MK_CONTROL : 0;
    m_selection.front()->Edit(this, flags, p.x(), p.y());
}

void Orkfc_CView::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The keys give the same command numbers as the menus, so both go through OnCommand. 0 means
    // that the key is not the chart's.
    int command = 0;
    if (event->matches(QKeySequence::Copy)) command = 57634;
    else if (event->matches(QKeySequence::Cut)) command = 57635;
    else if (event->matches(QKeySequence::Paste)) command = 57637;
    else if (event->matches(QKeySequence::Undo)) command = 57643;
    else if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y)) command = 57644;
    else if (event->key() == Qt::Key_Delete) command = 846;
    else if (ctrl && event->key() == Qt::Key_G) command = 854;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) command = ctrl ? 806 : 805;
    else if (event->key() == Qt::Key_Escape) command = 873;
    else if (!ctrl && event->key() == Qt::Key_Down) command = 869;
    else if (!ctrl && event->key() == Qt::Key_Up) command = 870;
    else if (!ctrl && event->key() == Qt::Key_Right) command = 871;
    else if (!ctrl && event->key() == Qt::Key_Left) command = 872;
    // OnCommand also gives true when a command could do nothing, so such a key is used up and does
    // not reach the parent widget.
    if (command && OnCommand(command)) return;
    QWidget::keyPressEvent(event);
}

QRect Orkfc_CView::VisibleArea() const {
    const QRect visible = visibleRegion().boundingRect();
    // With no visible region, as when the view is hidden, the whole view counts, so the pointer is
    // not taken to be outside everywhere.
    return visible.isEmpty() ? rect() : visible;
}

void Orkfc_CView::AutoScroll() {
    QAbstractScrollArea* area = ScrollArea();
    // The pointer is asked for directly because no mouse events come while it rests outside the
    // view.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const QRect visible = VisibleArea();
    if (!area || visible.contains(pointer)) {
        m_scrollTimer.stop();
        return;
    }
    // The timer ticks every 50 ms, so 10 pixels a tick scroll about 200 pixels a second. Both
    // directions can move in the same tick.
    constexpr int kMargin = 10;
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    if (pointer.x() < visible.left()) h->setValue(h->value() - kMargin);
    if (pointer.x() > visible.right()) h->setValue(h->value() + kMargin);
    if (pointer.y() < visible.top()) v->setValue(v->value() - kMargin);
    if (pointer.y() > visible.bottom()) v->setValue(v->value() + kMargin);
}

void Orkfc_CView::UpdateCursor(const QPoint& pixel) {
    if (m_bPasting) return;
    const int32_t tool = CurrentTool();
    // Insertion tools show no special cursor in a read-only document, where they can do nothing.
    // The selection tool keeps its cursors, as selecting still works.
    if (tool != CMainFrame::kToolSelect && tool != CMainFrame::kToolParallel && IsReadOnly()) {
        unsetCursor();
        return;
    }
    const QPoint p = ToChart(pixel);
    Orkfc_CItem* item = m_pDocument->GetChart().ItemFromPoint(p.x(), p.y());
    const bool onLink = item && item->Is(Orkfc_Kind::link);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (tool) {
        case CMainFrame::kToolAction:
        case CMainFrame::kToolTest:
        case CMainFrame::kToolConnector:
        case CMainFrame::kToolIoAction:
        case CMainFrame::kToolSubProgram: shape = m_bDragging ? Qt::ClosedHandCursor : Qt::CrossCursor; break;
        case CMainFrame::kToolIfThenElse:
        case CMainFrame::kToolDoWhile:
        case CMainFrame::kToolWhileDo: shape = onLink ? Qt::CrossCursor : Qt::ArrowCursor; break;
        case CMainFrame::kToolFlow: shape = Qt::PointingHandCursor; break;
        case CMainFrame::kToolComment: shape = item ? Qt::ArrowCursor : Qt::IBeamCursor; break;
        default:
            if (item && std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end()) {
                shape = Qt::SizeAllCursor;
                // The breaks inside leave this inner switch only. Where the item names no special
                // cursor, the move cursor set above stays.
                if (m_selection.size() == 1) switch (item->HandleCursor(p.x(), p.y())) {
                        case Orkfc_Cursor::sizeNwse: shape = Qt::SizeFDiagCursor; break;
                        case Orkfc_Cursor::sizeNesw: shape = Qt::SizeBDiagCursor; break;
                        case Orkfc_Cursor::sizeNs: shape = Qt::SizeVerCursor; break;
                        case Orkfc_Cursor::sizeWe: shape = Qt::SizeHorCursor; break;
                        case Orkfc_Cursor::arrow: shape = Qt::ArrowCursor; break;
                        default: break;
                    }
            }
            break;
    }
    setCursor(shape);
}

void Orkfc_CView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_bPasting) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ChartContextMenu"));
    auto add = [&](const char* text, int id) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(id);
        // The browser command 908 belongs to the frame and is offered here in any state; the view
        // answers for the others.
        action->setEnabled(id == 908 || IsCommandEnabled(id));
    };
    add("&Undo\tCtrl+Z", 57643);
    add("Redo", 57644);
    menu.addSeparator();
    add("Cu&t\tCtrl+X", 57635);
    add("&Copy\tCtrl+C", 57634);
    add("&Paste\tCtrl+V", 57637);
    add("&Delete\tDel", 846);
    menu.addSeparator();
    add("&Browser\tCtrl+B", 908);
    if (m_selection.size() == 1 && HasCode(m_selection.front())) {
        menu.addSeparator();
        add("Edit level 2\tEnter", 805);
        add("Edit level 2 in separate window\tCtrl+Enter", 806);
    }
    QAction* chosen = menu.exec(event->globalPos());
    // Null when the menu was closed without a choice.
    if (!chosen) return;
    const int id = chosen->data().toInt();
    if (id == 908) {
        Orkfc_CApp* app = Orkfc_CApp::Get();
        if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr) frame->GetCommandAction(908)->trigger();
        return;
    }
    OnCommand(id);
}

// ---- editing commands ------------------------------------------------------------------------

void Orkfc_CView::OnCopy() {
    if (IsReadOnly() || m_selection.empty()) return;
    m_pDocument->PutClipboardText(m_pDocument->GetChart().CopyText(m_selection, false));
}

void Orkfc_CView::OnCut() {
    if (IsReadOnly() || m_selection.empty()) return;
    // The text must be taken while the items are still in the chart; afterwards their pointers can
    // no longer be used.
    m_pDocument->PutClipboardText(m_pDocument->GetChart().CopyText(m_selection, true));
    DeleteSelection();
}

void Orkfc_CView::OnPaste() {
    if (IsReadOnly() || m_bPasting) return;
    // The moving outlines and the drop of pasted items work with the selection tool alone, so it
    // is set first.
    SetTool(CMainFrame::kToolSelect);
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    // PasteFromClipboard does not say which items it added, so they are found as those absent from
    // this set.
    const std::unordered_set<const Orkfc_CItem*> before(chart.Items().begin(), chart.Items().end());
    if (!m_pDocument->PasteFromClipboard()) return;
    ClearSelectionAndMovingSet();
    for (Orkfc_CItem* item : chart.Items())
        if (!before.count(item)) {
            m_selection.push_back(item);
            chart.DragSet().push_back(item);
        }
    if (m_selection.empty()) return;
    m_pPasteHead = chart.GetSinglePastedItem();
    m_pDocument->SetModifiedFlag(true);
    // The pointer goes to the chain's head (or the first pasted item), and
    // the items follow it until a click drops them.
    const Orkfc_CItem* anchor = m_pPasteHead ? m_pPasteHead : chart.DragSet().front();
    const Orkfc_Rect& r = anchor->ItemRect();
    const QPoint pixel = ToPixels(r.left, r.top, r.right, r.bottom).topLeft();
    // Taken from the pixel and not from the item, so that the first mouse event at that pixel
    // gives no offset. At 75 percent, an item at 133 has its pixel at 99, which reads back as 132.
    m_pressPoint = m_lastPoint = ToChart(pixel);
    m_nHandle = -1;
    m_bCancelled = false;
    QCursor::setPos(mapToGlobal(pixel));
    // Both are needed: m_bPasting lets the items follow without a button, and m_bDragging leads
    // the release to DropPaste.
    m_bPasting = m_bDragging = true;
    StartMovingSetOutline();
}

bool Orkfc_CView::DropPaste(const QPoint& p) {
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CLink* link = InsertableLink(chart.ItemFromPoint(p.x(), p.y()));
    // The pasted items are already in the chart, so the link under the pointer may be one of them;
    // a chain cannot be inserted into itself.
    if (link && InList(chart.DragSet(), link)) link = nullptr;
    // A single chain dropped on a link is inserted into it. All else is placed as a move, where a
    // collision keeps the paste going.
    if (m_pPasteHead && link) {
        chart.InsertPastedChain(m_pPasteHead, link, p.x(), p.y());
    } else if (!DropMove()) {
        return false;
    }
    m_bOutlineShown = false;
    m_pPasteHead = nullptr;
    chart.RemoveDanglingLinks();
    chart.UpdateExtent();
    update();
    return true;
}

void Orkfc_CView::DeleteSelection() {
    if (IsReadOnly()) return;
    // Copied and cleared first, so that the selection never holds pointers to items that are being
    // deleted.
    const std::vector<Orkfc_CItem*> chosen = m_selection;
    m_selection.clear();
    // The flag is false while a paste is being cancelled, since OnCancel removes the pasted items
    // through here.
    m_pDocument->GetChart().DeleteItems(chosen, !m_bPasting);
    m_pDocument->SetModifiedFlag(true);
    update();
}

void Orkfc_CView::OnChangeYesNo() {
    if (IsReadOnly() || m_selection.size() != 1 || !m_selection.front()->Is(Orkfc_Kind::test)) return;
    static_cast<Orkfc_CTest*>(m_selection.front())->ToggleYesDown();
    m_pDocument->SetModifiedFlag(true);
    update();
}

void Orkfc_CView::OnEditLevel2(bool separatePane) {
    if (m_selection.size() != 1 || !HasCode(m_selection.front())) return;
    Orkfc_CItem* item = m_selection.front();
    item->Edit(this, separatePane ? ORKFC_MK_CONTROL : 0, item->ItemRect().left, item->ItemRect().top);
}

bool Orkfc_CView::GoToItem(int32_t number, bool editCode) {
    // Numbers of zero or less are not looked up. When nothing is found, the selection stays as it
    // was.
    Orkfc_CItem* item = number > 0 ? m_pDocument->GetChart().FindItemById(number, -1) : nullptr;
    if (!item) return false;
    SelectAlone(item);
    update();
    if (editCode) item->Edit(this, 0, item->ItemRect().left, item->ItemRect().top);
    return true;
}

// Down the successor, Up and Left the predecessor, Right the target of a
// test's side branch; only from a single selected item, which is replaced.
void Orkfc_CView::SelectNeighbour(int command) {
    if (m_bPasting || m_selection.size() != 1) return;
    Orkfc_CItem* item = m_selection.front();
    Orkfc_CItem* next = nullptr;
    if (command == 869) next = item->GetNext();
    if (command == 870 || command == 872) next = item->GetPrevious();
    // Right goes past the side link straight to the item it leads to.
    if (command == 871 && item->Is(Orkfc_Kind::test))
        if (Orkfc_CLink* side = static_cast<Orkfc_CTest*>(item)->SideLink()) next = side->Target();
    // Where there is no neighbour, the present selection is kept.
    if (!next) return;
    SelectAlone(next);
    update();
}

void Orkfc_CView::OnCancel() {
    SetTool(CMainFrame::kToolSelect);
    m_bCancelled = true;
    if (m_bInPlace) m_pEdit->EndEdit();
    if (m_bDragging || m_bRubberBand || m_bLinking) {
        m_scrollTimer.stop();
        m_bOutlineShown = false;
        m_nHandle = -1;
        if (m_bPasting) {
            // Esc drops nothing: the pasted items go again.
            Orkfc_CDoc& chart = m_pDocument->GetChart();
            // The order counts: the moving set is emptied before its items are deleted, and
            // m_bPasting stays set until DeleteSelection has passed it on.
            chart.DragSet().clear();
            DeleteSelection();
            ClearSelectionAndMovingSet();
            m_bPasting = false;
            m_pPasteHead = nullptr;
        }
        // With m_bButtonDown cleared, the release that still follows is ignored and commits
        // nothing.
        m_bButtonDown = m_bDragging = m_bRubberBand = m_bLinking = false;
        m_pLinkSource = nullptr;
    }
    update();
}

bool Orkfc_CView::IsCommandEnabled(int id) const {
    const bool writable = !m_pDocument->CheckReadOnly();
    const bool one = m_selection.size() == 1;
    switch (id) {
        // Copying also needs a writable document, as OnCopy tests the same.
        case 57634:
        case 57635: return !m_bPasting && writable && !m_selection.empty();
        case 57637: {
            // Only the chart's own clipboard text can be pasted here.
            std::string text;
            return !m_bPasting && writable &&
                   plat::codepage::FromQString(QApplication::clipboard()->text(), text) &&
                   Orkfc_CEditorDoc::IsChartClipboardText(text);
        }
        // The chart's begin and end cannot be deleted when selected alone, but they do not block
        // deleting a larger selection.
        case 846: {
            Orkfc_CDoc& chart = m_pDocument->GetChart();
            return !m_bPasting && writable &&
                   (m_selection.size() > 1 ||
                    (one && m_selection.front() != chart.Begin() && m_selection.front() != chart.End()));
        }
        case 899: return !m_bPasting && writable && one && m_selection.front()->Is(Orkfc_Kind::test);
        // Code can be opened in a read-only document too, so the writable state is not asked for.
        case 805:
        case 806: return !m_bPasting && one && HasCode(m_selection.front());
        case 57643: return writable && m_pDocument->GetChart().CanUndo();
        case 57644: return writable && m_pDocument->GetChart().CanRedo();
        default: return true;
    }
}

bool Orkfc_CView::OnCommand(int id) {
    switch (id) {
        case 57634: OnCopy(); return true;
        case 57635: OnCut(); return true;
        case 57637: OnPaste(); return true;
        case 846:
            // DeleteSelection tests only for read-only, so the rules for begin, end and a running
            // paste must be applied here.
            if (IsCommandEnabled(846)) DeleteSelection();
            return true;
        case 899: OnChangeYesNo(); return true;
        case 805: OnEditLevel2(false); return true;
        case 806: OnEditLevel2(true); return true;
        case 873: OnCancel(); return true;
        case 869:
        case 870:
        case 871:
        case 872: SelectNeighbour(id); return true;
        case 57643:
        case 57644:
            if (!IsCommandEnabled(id)) return true;
            // Undo and redo can replace the chart's items, which would leave the selection with
            // pointers to items that are gone. Every view of the document is then updated, as they
            // share the chart.
            m_selection.clear();
            id == 57643 ? m_pDocument->GetChart().Undo() : m_pDocument->GetChart().Redo();
            m_pDocument->SetModifiedFlag(true);
            m_pDocument->UpdateAllViews();
            return true;
        case 854: {
            // Read before the dialog opens, while the keys that gave the command are still down.
            // With Ctrl held, the chosen item's code is opened as well.
            const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
            Orkfc_CGotoDlg dialog(m_pDocument->GetChart().Items(), this);
            if (dialog.exec() == QDialog::Accepted && !dialog.m_strChosen.empty())
                GoToItem(dialog.GetChosenNumber(), ctrl);
            return true;
        }
        default: return false;
    }
}

// ---- debug display -------------------------------------------------------------------------

std::vector<std::string> Orkfc_CView::GetDebugVariables() const {
    // In a POU named Main, test 12 gives "__Orkfc_T12@Main" and step 7 "__Orkfc_S7@Main". Kinds
    // without a prefix have no variable. OnValueChanged takes these names apart again, so the two
    // must change together.
    const std::string suffix = "@" + m_pDocument->m_strPOUName;
    std::vector<std::string> names{"__ORKFCBEGIN" + suffix, "__ORKFCEND" + suffix};
    for (const Orkfc_CItem* item : m_pDocument->GetChart().Items()) {
        const char* prefix = item->Is(Orkfc_Kind::test) ? "__Orkfc_T"
                             : item->Is(Orkfc_Kind::step) || item->Is(Orkfc_Kind::io) || item->Is(Orkfc_Kind::subProg)
                                 ? "__Orkfc_S"
                                 : nullptr;
        if (prefix) names.push_back(prefix + std::to_string(item->Number()) + suffix);
    }
    return names;
}

bool Orkfc_CView::OnValueChanged(const std::string& variable, const std::string& value) {
    // Without an '@' the whole name is kept. In "__Orkfc_T12" the letter is at index 8 and the
    // number starts at 9, so a name needs more than 9 characters to name an item.
    const std::string name = variable.substr(0, variable.find('@'));
    // Every value other than TRUE, in upper or lower case, switches the item's mark off.
    const bool on = plat::text::EqualsNoCase(value, "TRUE");
    Orkfc_CDoc& chart = m_pDocument->GetChart();
    Orkfc_CItem* item = nullptr;
    if (plat::text::EqualsNoCase(name, "__ORKFCBEGIN"))
        item = chart.Begin();
    else if (plat::text::EqualsNoCase(name, "__ORKFCEND"))
        item = chart.End();
    else if (name.rfind("__Orkfc_", 0) == 0 && name.size() > 9 && (name[8] == 'S' || name[8] == 'T'))
        item = chart.FindItemById(std::atoi(name.c_str() + 9), -1);
    if (!item) return false;
    item->SetDebugActive(on);
    update();
    return true;
}

void Orkfc_CView::OnDebugDisplay(int debugMode) {
    if (!debugMode) {
        // The timer is stopped before the reader goes. The items' marks are then cleared by hand,
        // as no more values arrive to do it.
        if (m_pLinkTimer) m_pLinkTimer->stop();
        if (m_pReader) m_pReader->RemoveAllVar();
        m_pReader.reset();
        for (Orkfc_CItem* item : m_pDocument->GetChart().Items()) item->SetDebugActive(false);
        update();
        return;
    }
    if (m_pReader) {
        // A second call while debugging keeps the reader but empties its list, so that the
        // variables are not entered twice.
        m_pReader->RemoveAllVar();
    } else {
        m_pReader = std::make_unique<Wib_CReadVar>();
        Orkfc_CApp* app = Orkfc_CApp::Get();
        m_pReader->InitRead(this, (app ? app->m_strProjectFolder : std::string()) + "/", nullptr);
    }
    const std::string resource = m_pDocument->GetResourceRow() ? m_pDocument->GetResourceRow()->m_Name : "";
    for (const std::string& name : GetDebugVariables())
        m_pReader->AddVarInList(name, resource, m_pDocument->GetConfigurationName(), "",
                                m_pDocument->m_nResourceNumber, 0);
    // Opened before the program runs on the target, the items are linked
    // as soon as it does.
    if (!m_pLinkTimer) {
        m_pLinkTimer = new QTimer(this);
        // Four tries a second. The timer is made once and kept for later debug sessions, and the
        // test for the reader covers the time without one.
        m_pLinkTimer->setInterval(250);
        connect(m_pLinkTimer, &QTimer::timeout, this, [this] {
            if (m_pReader) m_pReader->LinkPending();
        });
    }
    m_pLinkTimer->start();
}

void Orkfc_CView::OnReadVarMessage(int32_t message, const std::string&) {
    if (message < WIB_MSG_READVAR_CHANGED || message > WIB_MSG_READVAR_CHANGED_LAST) return;
    // Queued, so the changes are read from the event loop and not inside the reader's own call. Qt
    // drops the call if the view is destroyed before it runs.
    QMetaObject::invokeMethod(this, [this] { TakeValueChanges(); }, Qt::QueuedConnection);
}

void Orkfc_CView::TakeValueChanges() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    // Debugging may have ended between the message and this queued call, so reader and debug mode
    // are tested again.
    if (!m_pReader || !app || !app->m_nDebugMode) return;
    // The reader gives the oldest change each time, and an empty name when
    // none is left.
    for (;;) {
        // Declared inside the loop so that each round starts with an empty name; a name left from
        // the round before would keep the loop from ending.
        std::string name, value, pou, physical;
        m_pReader->GetVarChange(name, value, pou, physical);
        if (name.empty()) break;
        OnValueChanged(name, value);
    }
}
