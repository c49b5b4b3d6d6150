/*
 * Draws the boxes and lines of an architecture view and turns pointer, key and model events into
 * selection, moving, sizing, tree drags, zooming and commands. The view owns the items in m_items,
 * which start at slot 1, and DeleteItem lets go of an item before freeing it. One pointer action
 * at a time is held in m_pCurrentAction; sizing and tree drags are tracked apart from it. Points
 * come as client points in the viewport, as view points made by ClientToView, and as document
 * points, which are view points divided by m_fZoom. OnInitialUpdate follows construction: it reads
 * the zoom and joins the project's views.
 */
#include "workbench/archview/Zam_CViewArchitecture.h"

#include "workbench/archview/Zam_CLayerSplitterWnd.h"
#include "workbench/requests/Zam_ArchHookMenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QToolTip>
#include <algorithm>
#include <limits>
#include <climits>
#include <cstdlib>

#include "iowiring/Hux_CMdiChildWnd.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CDisplayBpm.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CPointerActions.h"
#include "workbench/archview/Zam_TreeDrag.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_COptionBar.h"
#include "workbench/shell/Zam_CPopupButton.h"

namespace {

// "&Open": the document opens the element selected in a tree.
constexpr int kOpenCommand = 907;
constexpr int kSelectAllCommand = 908;
constexpr int kEscapeCommand = 763;
// The library button's command: the document's dependencies command.
constexpr int kLibraryButtonCommand = 564;
// The project's libraries changed (the dependencies were edited).
constexpr int kLibrariesChangedMessage = 1031;

// The program's pictures of the library indicators.
constexpr uint32_t kLibraryMarkBitmap = 1;
constexpr uint32_t kLibraryBitmap = 2;
constexpr uint32_t kLibraryHoverBitmap = 3;
constexpr uint32_t kLibraryPressedBitmap = 4;
constexpr uint32_t kLibraryProblemBitmap = 24;

}  // namespace

Zam_CViewArchitecture::Zam_CViewArchitecture(Zam_CDocArchitecture& document, uint16_t kind,
                                             QWidget* parent)
    : QGraphicsView(parent), m_pDocument(&document), m_nViewKind(kind) {
    setScene(&m_Scene);
    // A scene smaller than the viewport would otherwise be centred, and positions would shift with
    // the window's size.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps Qt from scrolling by itself when the transformation or the size changes; the scroll
    // position is set through ScrollToPosition.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // The boxes and lines are painted in drawForeground and are not scene items, so Qt cannot work
    // out which areas they touch.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setMouseTracking(true);
    // Moves without a pressed button must arrive too, for the sizing cursors and the caption tool
    // tips.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    m_Scene.setSceneRect(0, 0, m_Extent.width(), m_Extent.height());
    m_pZoomAction = std::make_unique<Zam_CZoom>(this);
    m_pSelectAction = std::make_unique<Zam_CSelect>(this);
    m_pMoveAction = std::make_unique<Zam_CMove>(this);
    // Paired with RemoveView in the destructor. The view keeps a plain pointer to the document,
    // which therefore has to outlive it.
    m_pDocument->AddView(this);
    // The label edit waits for the double click interval, so a double click can stop the timer and
    // open the element instead.
    m_LabelEditTimer.setSingleShot(true);
    connect(&m_LabelEditTimer, &QTimer::timeout, this, [this] { BeginSelectedLabelEdit(); });
}

Zam_CViewArchitecture::~Zam_CViewArchitecture() {
    // An edit left open is dropped.
    delete m_pLabelEditor.data();
    // With the editor and its box cleared here, DeleteAllItems finds no edit to end.
    m_pLabelEditor = nullptr;
    m_pLabelBox = nullptr;
    // A zoom tool still waiting for its click gives the option bar back.
    if (m_pCurrentAction && m_pCurrentAction == m_pZoomAction.get()) EnableOptionBar(true);
    m_pCurrentAction = nullptr;
    // Needs the document, because ForgetSelection asks it for the selected item; the view signs
    // off only afterwards.
    DeleteAllItems();
    m_pDocument->RemoveView(this);
}

void Zam_CViewArchitecture::OnInitialUpdate() {
    m_Extent = {1000, 600};
    m_Scene.setSceneRect(0, 0, m_Extent.width(), m_Extent.height());
    ScrollToPosition({0, 0});
    UpdateLibraryIndicators();
    CZamApp* app = Zam_GetApp();
    // Without an application the file name is empty and the zoom is 1.0.
    m_fZoom = Zam_ReadLayoutZoom(app ? app->GetProfileFile() : std::string());
    NotifyZoomChanged();
    m_bInitialised = true;
    if (Zam_CProject* project = m_pDocument->GetProject()) {
        // The flag is set just while AddView runs, so that filling the view from the model can be
        // told apart from later changes.
        m_bFillingFromModel = true;
        project->AddView(this);
        m_bFillingFromModel = false;
    }
    // An empty QSize is -1 by -1, and growOnly skips the new measurement, so this call just adds
    // the margin: 1000 by 600 becomes 1800 by 1200.
    UpdateExtent(true, {});
}

// ---------------------------------------------------------------------------
// Announcements of the project model

void Zam_CViewArchitecture::OnProjectMessage(int message, uint32_t wParam,
                                             Zam_CProjectElement* element) {
    // The handlers run before the splitter is told below, so the boxes have changed by the time
    // the lower panes are asked to follow.
    switch (message) {
        case ZAM_MSG_ELEMENT_DELETED:
            OnElementRemoved(wParam, element);
            break;
        case ZAM_MSG_ELEMENT_ADDED:
            OnElementAdded(wParam, element);
            break;
        // The names cross over here: a changed element goes to OnElementMoved, and a renamed one
        // to OnElementChanged.
        case ZAM_MSG_ELEMENT_CHANGED:
            OnElementMoved(wParam, element);
            break;
        case ZAM_MSG_ELEMENT_RENAMED:
            OnElementChanged(wParam, element);
            break;
        // State messages change how elements look and not where they are, so they do not lead to
        // an update of the lower panes.
        case ZAM_MSG_RESOURCE_STATE:
        case ZAM_MSG_ELEMENT_VSC_STATUS:
            OnElementStateChanged(wParam, element);
            break;
        case kLibrariesChangedMessage:
            UpdateLibraryIndicators();
            break;
        default:
            break;
    }
    // The programs and distribution panes below show where the programs
    // are: they follow every change of the architecture.
    if (message == ZAM_MSG_ELEMENT_DELETED || message == ZAM_MSG_ELEMENT_ADDED ||
        message == ZAM_MSG_ELEMENT_CHANGED || message == ZAM_MSG_ELEMENT_RENAMED)
        if (Zam_CLayerSplitterWnd* splitter = Zam_FindLayerSplitter(this))
            splitter->PlanLowerPanesUpdate(message == ZAM_MSG_ELEMENT_DELETED);
}

void Zam_CViewArchitecture::OnProjectText(int message, uint32_t wParam, const std::string& text) {
    (void)wParam;
    // Reports go to the output of the main frame that holds the view; in another window the text
    // is dropped.
    if (message != ZAM_MSG_ELEMENT_REPORT) return;
    if (auto* frame = dynamic_cast<Zam_CMainFrame*>(window()))
        frame->OnOutputLine(0, QString::fromStdString(text));
}

int Zam_CViewArchitecture::OnElementRemoved(uint32_t, Zam_CProjectElement*) {
    RedrawRect();
    return 1;
}
int Zam_CViewArchitecture::OnElementAdded(uint32_t, Zam_CProjectElement*) {
    RedrawRect();
    return 1;
}
// Does nothing by itself; a view that shows positions overrides it. The same holds for the next
// handler and names.
int Zam_CViewArchitecture::OnElementMoved(uint32_t, Zam_CProjectElement*) { return 1; }
int Zam_CViewArchitecture::OnElementChanged(uint32_t, Zam_CProjectElement*) { return 1; }
int Zam_CViewArchitecture::OnElementStateChanged(uint32_t, Zam_CProjectElement*) {
    // The selected item is the document's and may be null, so it is tested before use.
    if (Zam_CGraphItem* item = m_pDocument->GetSelectedItem()) item->Redraw();
    RedrawRect();
    Zam_RefreshContentStates();
    return 1;
}

// ---------------------------------------------------------------------------
// Coordinates

QPoint Zam_CViewArchitecture::GetScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint Zam_CViewArchitecture::ViewToDocument(const QPoint& view) const {
    // At a zoom of 0.5 the view point 100 is the document point 200. The cast cuts towards zero,
    // and m_fZoom must not be 0, which Zam_ReadLayoutZoom sees to for the stored value.
    return {static_cast<int>(view.x() / m_fZoom), static_cast<int>(view.y() / m_fZoom)};
}

QSize Zam_CViewArchitecture::ClientSize() const { return viewport()->size(); }

void Zam_CViewArchitecture::ScrollToPosition(const QPoint& view) {
    // Negative targets become 0 here; the scroll bar itself limits the upper end.
    horizontalScrollBar()->setValue(std::max(0, view.x()));
    verticalScrollBar()->setValue(std::max(0, view.y()));
}

// ---------------------------------------------------------------------------
// Items

void Zam_CViewArchitecture::AddItem(Zam_CGraphItem* item) {
    if (!item) return;
    // From here on the view owns the item and frees it in DeleteItem or DeleteAllItems.
    m_items.push_back(item);
    m_pLastCreatedItem = item;
}

void Zam_CViewArchitecture::DeleteItem(Zam_CGraphItem* item) {
    // The search begins after slot 0, which means m_items must hold at least that one entry. An
    // item that is not in the list is left untouched and not freed.
    const auto found = std::find(m_items.begin() + 1, m_items.end(), item);
    if (found == m_items.end()) return;
    m_items.erase(found);
    // The pointers to the item, a label edit in it, a move of it and the selection are given up
    // before the delete; one left behind would be used by the next pointer event.
    if (m_pLastCreatedItem == item) m_pLastCreatedItem = nullptr;
    if (m_pPressedBox == item) m_pPressedBox = nullptr;
    if (m_pSizingBox == item) m_pSizingBox = nullptr;
    if (m_pLabelBox == item) EndLabelEdit(false);
    if (m_pMoveAction && m_pMoveAction->GetMovedItem() == item) m_pMoveAction->Cancel();
    ForgetSelection(item);
    delete item;
    RedrawRect();
}

void Zam_CViewArchitecture::DeleteAllItems() {
    if (m_pLabelBox) EndLabelEdit(false);
    for (size_t i = 1; i < m_items.size(); ++i) {
        // The selection is kept in the document, which would otherwise hold on to a freed item.
        ForgetSelection(m_items[i]);
        delete m_items[i];
    }
    // Keeps slot 0, on which the searches that begin at 1 depend.
    m_items.resize(1);
    m_pLastCreatedItem = nullptr;
    m_pPressedBox = nullptr;
    m_pSizingBox = nullptr;
}

int32_t Zam_CViewArchitecture::FindItemIndex(const Zam_CProjectElement* element) const {
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->GetElement() == element) return static_cast<int32_t>(i);
    // Stands for not found, so the result must be tested before it serves as an index.
    return INT32_MAX;
}

Zam_CGraphItem* Zam_CViewArchitecture::FindBox(Zam_CProjectElement* element) const {
    if (!element) return nullptr;
    // An element inside a resource leads to that resource's box, and one without a resource to its
    // configuration's box. An element that has a resource is not looked up by its configuration,
    // so a view with configuration boxes has to be asked with the configuration itself.
    Zam_CProjectElement* key = element->GetResource();
    if (!key) key = element->GetConfiguration();
    if (!key) return nullptr;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->GetElement() == key) return m_items[i];
    return nullptr;
}

Zam_CGraphItem* Zam_CViewArchitecture::ItemAtPoint(const QPoint& client) const {
    const QPoint point = ClientToView(client);
    // The selected item lies on top; then the last drawn first.
    if (Zam_CGraphItem* selected = m_pDocument->GetSelectedItem())
        if (selected->GetView() == this && selected->HitTest(point)) return selected;
    // Counts from the last slot down to 1 without passing below 0: with four slots it visits 3, 2
    // and 1.
    for (size_t i = m_items.size(); i-- > 1;)
        if (m_items[i] && m_items[i]->HitTest(point)) return m_items[i];
    // Lines come after the boxes, so a box lying over a line gets the click.
    for (Zam_CGraphItem* line : GetLineItems())
        if (line && line->HitTest(point)) return line;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Selection

void Zam_CViewArchitecture::ActivateAndSelect(Zam_CGraphItem* item) {
    // The view becomes the active one before the selection changes, so the document selects with
    // the right view active.
    m_pDocument->OnViewActivated(this);
    m_pDocument->SelectItem(item);
}

void Zam_CViewArchitecture::ForgetSelection(Zam_CGraphItem* item) {
    // The selection stays when it is some other item, for instance one in another view of the same
    // document.
    if (item && m_pDocument->GetSelectedItem() == item) m_pDocument->ForgetSelectedItem();
}

void Zam_CViewArchitecture::MoveMarkedItems(Zam_CGraphItem* moved, const QPoint& offset) {
    // The item passed as moved is left out, so it does not get the offset from here.
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i] != moved && m_items[i]->IsMarked()) m_items[i]->MoveBy(offset);
}

void Zam_CViewArchitecture::AddCommandElement(Zam_CGraphItem* item) {
    // The latest element goes to the front, so the list runs against the order of the calls. Items
    // without an element are skipped.
    if (item && item->GetElement())
        m_commandElements.insert(m_commandElements.begin(), item->GetElement());
}

void Zam_CViewArchitecture::CollectCommandElements() {
    Zam_CProjectElement* element = m_pDocument->GetSelectedElement();
    if (!element) return;
    // A title inside a resource stands for the resource as a whole, so the command works on the
    // resource.
    if (element->GetType() == ZAM_TYPE_TITLE && element->GetResource())
        element = element->GetResource();
    m_commandElements.push_back(element);
}

// ---------------------------------------------------------------------------
// Extent and drawing

int Zam_CViewArchitecture::GetSelectionWidth() const {
    // A view without items answers with this value and not with 0, which means that there are
    // items but none of them counts.
    if (m_items.size() <= 1) return -100000;
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    for (size_t i = 1; i < m_items.size(); ++i) {
        const Zam_CGraphItem* item = m_items[i];
        if (!item) continue;
        // Resource boxes count when marked, configuration boxes when marked or selected.
        const bool marked = item->GetItemKind() == ZAM_ITEM_RESOURCE && item->IsMarked();
        const bool selected =
            item->GetItemKind() == ZAM_ITEM_CONFIGURATION && (item->IsSelected() || item->IsMarked());
        if (!marked && !selected) continue;
        const QRect rect = item->GetRect();
        left = std::min(left, rect.left());
        right = std::max(right, rect.right() + 1);
    }
    // The start values stay crossed when nothing counted, which gives 0. Boxes over 100 to 199 and
    // 300 to 449 give 450 - 100 = 350, the gap included.
    return right < left ? 0 : right - left;
}

QSize Zam_CViewArchitecture::GetContentExtent(bool recomputeX, bool recomputeY) const {
    // An axis that is not measured again starts from the present extent, so its result cannot be
    // smaller than that.
    int cx = recomputeX ? 0 : m_Extent.width();
    int cy = recomputeY ? 0 : m_Extent.height();
    const auto take = [&](const Zam_CGraphItem* item) {
        if (!item) return;
        const QRect rect = item->GetRect();
        if (rect.isNull()) return;
        // QRect::right() is the last pixel inside, so the edge lies one further; the same goes for
        // bottom().
        cx = std::max(cx, rect.right() + 1);
        cy = std::max(cy, rect.bottom() + 1);
    };
    for (size_t i = 1; i < m_items.size(); ++i) take(m_items[i]);
    for (const Zam_CGraphItem* line : GetLineItems())
        if (line && line->GetItemKind() != ZAM_ITEM_NETWORK) take(line);
    return {cx, cy};
}

void Zam_CViewArchitecture::UpdateExtent(bool growOnly, QSize size) {
    // The axes are decided separately: a larger requested size is taken over, and otherwise the
    // content is measured unless growOnly is set. Content ending at 900 by 500, measured on both
    // axes, leads to an extent of 1700 by 1100 with the margin.
    bool recomputeX = false;
    bool recomputeY = false;
    if (size.width() > m_Extent.width())
        m_Extent.setWidth(size.width());
    else if (!growOnly)
        recomputeX = true;
    if (size.height() > m_Extent.height())
        m_Extent.setHeight(size.height());
    else if (!growOnly)
        recomputeY = true;
    if (recomputeX || recomputeY) {
        const QSize content = GetContentExtent(recomputeX, recomputeY);
        if (recomputeX) m_Extent.setWidth(content.width());
        if (recomputeY) m_Extent.setHeight(content.height());
    }
    // The margin lets the user place new elements right of and below the
    // last ones.
    m_Extent += QSize(800, 600);
    // The scene rectangle sets the scroll range, so it has to follow each change of the extent.
    m_Scene.setSceneRect(0, 0, m_Extent.width(), m_Extent.height());
}

void Zam_CViewArchitecture::RelayoutItems(bool move) {
    // Painting waits until the boxes have their places, and one redraw at the end shows them
    // together.
    setUpdatesEnabled(false);
    Zam_CGraphItem* selected = nullptr;
    for (size_t i = 1; i < m_items.size(); ++i) {
        Zam_CGraphItem* item = m_items[i];
        if (!item) continue;
        if (item->IsSelected()) selected = item;
        // Follows the order of drawForeground: items with a layout state, then the rest, and the
        // selected one last.
        if (item->GetLayoutState() != 0 && item != selected) item->UpdatePosition(move);
    }
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i] != selected && m_items[i]->GetLayoutState() == 0)
            m_items[i]->UpdatePosition(move);
    if (selected) selected->UpdatePosition(move);
    setUpdatesEnabled(true);
    RedrawRect();
}

void Zam_CViewArchitecture::RedrawRect(const QRect& view) {
    // A null rectangle asks for the whole viewport; another one is in view coordinates and is
    // moved to client coordinates first.
    if (view.isNull())
        viewport()->update();
    else
        viewport()->update(QRect(ViewToClient(view.topLeft()), view.size()));
}

void Zam_CViewArchitecture::NotifyZoomChanged() {
    const int percent = static_cast<int>(m_fZoom * 100.0f);
    if (auto* frame = dynamic_cast<Zam_CMainFrame*>(window()))
        if (Zam_COptionBar* bar = frame->GetOptionBar()) bar->SelectZoomText(percent);
    // The signal goes out even when the view is not inside a main frame and there is no option bar
    // to set.
    emit zoomChanged(percent);
}

void Zam_CViewArchitecture::EnableOptionBar(bool enable) {
    // The bar that was disabled is the one enabled again, even once the
    // view has left its frame.
    if (enable) {
        if (m_pDisabledOptionBar) m_pDisabledOptionBar->setEnabled(true);
        m_pDisabledOptionBar = nullptr;
        return;
    }
    if (auto* frame = dynamic_cast<Zam_CMainFrame*>(window()))
        if (Zam_COptionBar* bar = frame->GetOptionBar()) {
            bar->setEnabled(false);
            m_pDisabledOptionBar = bar;
        }
}

void Zam_CViewArchitecture::SetStatusText(const std::string& text) {
    if (auto* frame = dynamic_cast<Zam_CMainFrame*>(window())) frame->SetStatusText(1, text);
}

void Zam_CViewArchitecture::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, Qt::white);
}

void Zam_CViewArchitecture::drawForeground(QPainter* painter, const QRectF& rect) {
    // The clip is rounded outwards to whole pixels, so items on its border are still drawn.
    const QRect clip = rect.toAlignedRect();
    // Items with a layout state first, then the others; the selected item
    // last, on top.
    Zam_CGraphItem* selected = nullptr;
    for (size_t i = 1; i < m_items.size(); ++i) {
        Zam_CGraphItem* item = m_items[i];
        if (!item) continue;
        if (item->IsSelected()) {
            selected = item;
            continue;
        }
        if (item->GetLayoutState() != 0) item->Draw(*painter, clip);
    }
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i] != selected && m_items[i]->GetLayoutState() == 0)
            m_items[i]->Draw(*painter, clip);
    if (selected) selected->Draw(*painter, clip);
    // The feedback of a running tool lies over the items, and the frame of the active view over
    // both.
    if (m_pCurrentAction) m_pCurrentAction->DrawFeedback(*painter);
    DrawActiveFrame(*painter, m_pDocument->GetActiveView() == this);
}

// ---------------------------------------------------------------------------
// Pointer and keys

void Zam_CViewArchitecture::mousePressEvent(QMouseEvent* event) {
    const QPoint client = event->position().toPoint();
    const unsigned flags = Zam_MouseFlags(event->buttons(), event->modifiers());
    // A press starts afresh; OnTreePressed sets the box again when a tree item is hit.
    m_pPressedBox = nullptr;
    if (event->button() == Qt::RightButton) {
        // A right click on a label must not open an edit a moment later.
        m_LabelEditTimer.stop();
        if (m_pCurrentAction) m_pCurrentAction->OnRButtonDown(flags, client.x(), client.y());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    int edges = 0;
    // While an action runs, the press belongs to it and borders are not looked at.
    Zam_CBoxItem* sized = m_pCurrentAction ? nullptr : SizingBoxAt(ClientToView(client), edges);
    // Where editing is not allowed, a press on the border counts as an ordinary press on the box.
    if (sized && (!Zam_IsEditingAllowed() || m_pDocument->IsReadOnly())) sized = nullptr;
    // The order matters: a running action comes first, then a sizing border, then the item, and
    // the free background last.
    if (m_pCurrentAction) {
        m_pCurrentAction->OnLButtonDown(flags, client.x(), client.y());
    } else if (sized) {
        // The border sizes the box.
        ActivateAndSelect(sized);
        m_pSizingBox = sized;
        m_nSizingEdges = edges;
        // The press point and the box's rectangle stay fixed during sizing; SizeBoxTo works from
        // them.
        m_SizingPress = ClientToView(client);
        m_SizingRect = sized->BoxRect();
    } else if (Zam_CGraphItem* item = ItemAtPoint(client)) {
        // Has to be read before ActivateAndSelect, which selects the item and would make the
        // answer true for a first click as well.
        m_bPressOnSelectedBox = m_pDocument->GetSelectedItem() == item && m_pDocument->GetActiveView() == this;
        ActivateAndSelect(item);
        OnItemPressed(item, event);
        // The flag holds only for the call just made, where OnTreePressed may read it.
        m_bPressOnSelectedBox = false;
    } else {
        m_pDocument->OnViewActivated(this);
        // A press on the free background ends the selection and hands the pointer to the select
        // tool.
        m_pDocument->DeselectItem();
        m_pCurrentAction = m_pSelectAction.get();
        m_pCurrentAction->OnLButtonDown(flags, client.x(), client.y());
    }
    event->accept();
}

bool Zam_CViewArchitecture::OnItemPressed(Zam_CGraphItem* item, QMouseEvent* event) {
    auto* box = dynamic_cast<Zam_CBoxItem*>(item);
    if (!box) return false;
    const QPoint view = ClientToView(event->position().toPoint());
    // The tree inside the box handles its own presses; the rest of the box acts as the caption.
    if (box->TreeRect().contains(view)) {
        OnTreePressed(box, view, event->modifiers() & Qt::ControlModifier);
        return true;
    }
    // The caption moves the box.
    box->GetTree().SelectItem(nullptr);
    box->Redraw();
    // A single resource view offers no place to move the box to, so the press only selects there.
    if (!IsSingleResourceView()) BeginBoxMove(box, view);
    return true;
}

void Zam_CViewArchitecture::BeginBoxMove(Zam_CGraphItem* box, const QPoint& viewPoint) {
    // No move begins in a read-only document or while another action runs.
    if (!box || m_pDocument->IsReadOnly() || m_pCurrentAction) return;
    m_pCurrentAction = m_pMoveAction.get();
    auto* resourceBox = dynamic_cast<Zam_CDlg1499Resource*>(box);
    if (!resourceBox || !resourceBox->IsMaximized()) m_pMoveAction->Begin(box, viewPoint);
}

Zam_CTreeCtrl::Item* Zam_CViewArchitecture::FindTreeItem(int32_t resourceNumber,
                                                         const Zam_CProjectElement* element) const {
    // The first resource box with the number settles the result: when its tree does not hold the
    // element, no further box is searched.
    for (size_t i = 1; i < m_items.size(); ++i)
        if (auto* box = dynamic_cast<Zam_CDlg1499Resource*>(m_items[i]);
            box && box->GetResource()->GetResourceNumber() == resourceNumber)
            return box->GetTree().FindItem(element);
    return nullptr;
}

Zam_CBoxItem* Zam_CViewArchitecture::SizingBoxAt(const QPoint& view, int& edges) const {
    // Set first, so edges is 0 whenever the result is null.
    edges = 0;
    // The box drawn on top at the point.
    auto* box = dynamic_cast<Zam_CBoxItem*>(ItemAtPoint(ViewToClient(view)));
    if (!box) return nullptr;
    edges = box->SizingEdgesAt(view);
    return edges ? box : nullptr;
}

void Zam_CViewArchitecture::SizeBoxTo(const QPoint& view) {
    // Measured from the press and not from the last move, so steps cut off at a limit do not add
    // up and the edge meets the pointer again on the way back.
    const QPoint delta = view - m_SizingPress;
    const QSize minimum = m_pSizingBox->MinimumTrackSize();
    QRect rect = m_SizingRect;
    // The left edge stays between 0 and the place that leaves the minimum width. A box over 100 to
    // 299 with a minimum of 80 lets it go up to 299 + 1 - 80 = 220.
    if (m_nSizingEdges & Zam_CBoxItem::kEdgeLeft)
        rect.setLeft(std::clamp(rect.left() + delta.x(), 0, rect.right() + 1 - minimum.width()));
    // The left edge is fixed here: at 100 with a minimum width of 80, the right edge stops at 179.
    // The bottom follows the same rule.
    if (m_nSizingEdges & Zam_CBoxItem::kEdgeRight)
        rect.setRight(std::max(rect.right() + delta.x(), rect.left() + minimum.width() - 1));
    if (m_nSizingEdges & Zam_CBoxItem::kEdgeTop)
        rect.setTop(std::clamp(rect.top() + delta.y(), 0, rect.bottom() + 1 - minimum.height()));
    if (m_nSizingEdges & Zam_CBoxItem::kEdgeBottom)
        rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + minimum.height() - 1));
    m_pSizingBox->SizeTo(rect);
}

void Zam_CViewArchitecture::OnTreePressed(Zam_CBoxItem* box, const QPoint& view, bool control) {
    (void)control;
    Zam_CTreeCtrl& tree = box->GetTree();
    if (!tree.IsEnabled()) return;
    // The tree measures from its own corner, so the box's place is taken off.
    const QPoint local = view - box->TreeRect().topLeft();
    Zam_CTreeCtrl::Item* item = tree.ItemAt(local);
    // A press on the text of an item that was already selected, in a box that was already
    // selected, asks for a label edit. It must be worked out before SelectItem changes the tree's
    // selection.
    const bool again = item && m_bPressOnSelectedBox && tree.GetSelectedItem() == item &&
                       tree.TextRect(item).contains(local);
    m_LabelEditTimer.stop();
    // The button opens or closes the branch and leaves the tree's selection as it is.
    if (item && tree.IsOnButton(item, local)) {
        tree.Expand(item, !item->expanded);
    } else {
        if (again) m_LabelEditTimer.start(QApplication::doubleClickInterval());
        tree.SelectItem(item);
        if (item) {
            // Remembers the press so that mouseMoveEvent can turn it into a tree drag once the
            // pointer has gone far enough.
            m_pPressedBox = box;
            m_PressPoint = view;
        }
    }
    box->Redraw();
}

void Zam_CViewArchitecture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint client = event->position().toPoint();
    const bool copy = event->modifiers() & Qt::ControlModifier;
    m_LastMousePoint = ClientToView(client);
    // While a box is sized, moves go nowhere else, and a move without the left button changes
    // nothing.
    if (m_pSizingBox) {
        if (event->buttons() & Qt::LeftButton) SizeBoxTo(m_LastMousePoint);
        event->accept();
        return;
    }
    // Cursor and tool tip of the borders and captions matter only while the pointer just hovers.
    if (!m_pCurrentAction && !Zam_IsTreeDragging() && !(event->buttons() & Qt::LeftButton)) {
        // Over a sizing border the cursor tells which way it sizes; over
        // the caption buttons of a resource box their tool tip shows.
        int edges = 0;
        SizingBoxAt(m_LastMousePoint, edges);
        const bool horizontal = edges & (Zam_CBoxItem::kEdgeLeft | Zam_CBoxItem::kEdgeRight);
        const bool vertical = edges & (Zam_CBoxItem::kEdgeTop | Zam_CBoxItem::kEdgeBottom);
        // Upper left and lower right lie on the falling diagonal; the other two corners take the
        // rising cursor.
        const bool falling = edges == (Zam_CBoxItem::kEdgeLeft | Zam_CBoxItem::kEdgeTop) ||
                             edges == (Zam_CBoxItem::kEdgeRight | Zam_CBoxItem::kEdgeBottom);
        if (horizontal && vertical)
            viewport()->setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else if (horizontal || vertical)
            viewport()->setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else
            viewport()->unsetCursor();
        auto* box = dynamic_cast<Zam_CDlgResource*>(ItemAtPoint(client));
        const std::string tip = box ? box->CaptionToolTip(m_LastMousePoint) : std::string();
        // Compared with the last text, so the tool tip is set on a change and not on each move.
        if (tip != m_strCaptionTip) {
            m_strCaptionTip = tip;
            if (tip.empty())
                QToolTip::hideText();
            else
                QToolTip::showText(event->globalPosition().toPoint(), QString::fromStdString(tip),
                                   viewport());
        }
    }
    // Runs before the action gets the move, so scrolling begins as soon as the pointer leaves the
    // viewport.
    if (m_pCurrentAction || Zam_IsTreeDragging()) CheckAutoScroll(client);
    if (m_pCurrentAction) {
        m_pCurrentAction->OnMouseMove(Zam_MouseFlags(event->buttons(), event->modifiers()),
                                      client.x(), client.y());
        // The action may have ended itself in OnMouseMove, so the pointer is tested again before
        // its cursor is asked for.
        viewport()->setCursor(m_pCurrentAction ? m_pCurrentAction->GetCursor()
                                               : QCursor(Qt::ArrowCursor));
    } else if (m_pPressedBox && (event->buttons() & Qt::LeftButton) &&
               (m_LastMousePoint - m_PressPoint).manhattanLength() >=
                   QApplication::startDragDistance()) {
        // The pressed tree item leaves its place: a tree drag begins (and no
        // label edit after it).
        m_LabelEditTimer.stop();
        Zam_CTreeCtrl& tree = m_pPressedBox->GetTree();
        Zam_CTreeCtrl::Item* item = tree.GetSelectedItem();
        // Resource and configuration trees have separate drags, told apart by the tree's kind.
        if (tree.GetTreeKind() == ZAM_ITEM_RESOURCE)
            Zam_BeginResourceTreeDrag(copy, &tree, item);
        else
            Zam_BeginConfigTreeDrag(copy, &tree, item);
        // Cleared so that the next move does not begin the drag a second time.
        m_pPressedBox = nullptr;
    }
    // Not an else branch: a drag begun a few lines above already gets its target from this same
    // move.
    if (Zam_IsTreeDragging()) {
        // The pointer may be over another view of the document.
        Zam_CViewArchitecture* under = ViewUnder(event->globalPosition().toPoint());
        const QPoint at = under->viewport()->mapFromGlobal(event->globalPosition().toPoint());
        Zam_DragTreeElementOver(copy, under, at);
        viewport()->setCursor(Zam_GetDragCursor());
    }
    event->accept();
}

void Zam_CViewArchitecture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pPressedBox = nullptr;
    const QPoint client = event->position().toPoint();
    const QPoint view = ClientToView(client);
    // The pointer is copied and the member cleared before EndSizing, so nothing called from there
    // finds the sizing still going on.
    if (Zam_CBoxItem* sized = m_pSizingBox) {
        SizeBoxTo(view);
        m_pSizingBox = nullptr;
        sized->EndSizing();
        // Measures the content anew, as the box may now end further out or further in.
        UpdateExtent(false, {-1, -1});
        viewport()->unsetCursor();
        event->accept();
        return;
    }
    if (!m_pCurrentAction && Zam_IsTreeDragging()) {
        Zam_CViewArchitecture* under = ViewUnder(event->globalPosition().toPoint());
        const QPoint at = under->viewport()->mapFromGlobal(event->globalPosition().toPoint());
        // The element is dropped before the drag ends, since the drop still needs what is being
        // dragged. The target may be another view, but the drag ends in this one.
        Zam_DropTreeElement(event->modifiers() & Qt::ControlModifier, under, at);
        Zam_EndTreeDrag(this, client);
    }
    // The release passes view coordinates, while OnLButtonDown and OnMouseMove pass client
    // coordinates.
    if (Zam_CPA* action = m_pCurrentAction)
        action->OnLButtonUp(Zam_MouseFlags(event->buttons(), event->modifiers()), view.x(),
                            view.y());
    // Without this the view would go on scrolling after the button is up.
    if (m_nAutoScrollTimer) killTimer(m_nAutoScrollTimer);
    m_nAutoScrollTimer = 0;
    m_bAutoScrolled = false;
    viewport()->unsetCursor();
    event->accept();
}

Zam_CViewArchitecture* Zam_CViewArchitecture::ViewUnder(const QPoint& global) {
    // This view comes first, which spares the widget search for the usual case.
    if (viewport()->rect().contains(viewport()->mapFromGlobal(global))) return this;
    QWidget* widget = QApplication::widgetAt(global);
    for (; widget; widget = widget->parentWidget())
        if (auto* view = dynamic_cast<Zam_CViewArchitecture*>(widget);
            view && view->GetDocument() == m_pDocument)
            return view;
    // The fallback is this view, so callers can use the result without a null test. Views of
    // another document do not count as targets.
    return this;
}

void Zam_CViewArchitecture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The first click of the pair may have started the wait for a label edit; the double click
    // takes its place.
    m_LabelEditTimer.stop();
    const QPoint client = event->position().toPoint();
    auto* box = dynamic_cast<Zam_CBoxItem*>(ItemAtPoint(client));
    auto* resourceBox = dynamic_cast<Zam_CDlgResource*>(box);
    // Tree, then caption, then the virtual OnDoubleClick for the rest, so derived views decide
    // just about places not covered here.
    if (box && box->TreeRect().contains(ClientToView(client))) {
        // A double click on a tree item opens its element.
        if (box->GetTree().GetSelectedData()) m_pDocument->OnCommand(kOpenCommand);
    } else if (resourceBox && resourceBox->CaptionRect().contains(ClientToView(client))) {
        resourceBox->OnCaptionDoubleClick();
    } else {
        OnDoubleClick(client);
    }
    event->accept();
}

void Zam_CViewArchitecture::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control && Zam_IsTreeDragging()) {
        // Key events carry no position, so the last mouse point is used. Letting go of Ctrl turns
        // the copy back into a move.
        Zam_DragTreeElementOver(false, this, ViewToClient(m_LastMousePoint));
        viewport()->setCursor(Zam_GetDragCursor());
    }
    QGraphicsView::keyReleaseEvent(event);
}

void Zam_CViewArchitecture::keyPressEvent(QKeyEvent* event) {
    // Ctrl switches a tree drag between moving and copying.
    if (event->key() == Qt::Key_Control && Zam_IsTreeDragging()) {
        Zam_DragTreeElementOver(true, this, ViewToClient(m_LastMousePoint));
        viewport()->setCursor(Zam_GetDragCursor());
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        // Delete, Ctrl+A and Escape go through OnViewCommand, which is virtual, so derived views
        // can act differently on them.
        OnViewCommand(ZAM_CMD_EDIT_DELETE);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        OnViewCommand(kSelectAllCommand);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Ends the tool or drag first; the command after it also cancels a pending cut in the
        // project.
        CancelPointerAction();
        // The Escape accelerator: a pending cut is cancelled, a tree drag ends.
        OnViewCommand(kEscapeCommand);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnterKey();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        BeginSelectedLabelEdit();
        event->accept();
        return;
    }
    // Ctrl during a drag and keys without a branch here arrive at the base class, which scrolls on
    // the arrow keys.
    QGraphicsView::keyPressEvent(event);
}

void Zam_CViewArchitecture::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    // The document learns which of its views has the focus.
    m_pDocument->SetFocusView(this);
}

void Zam_CViewArchitecture::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint client = event->pos();
    auto* box = dynamic_cast<Zam_CBoxItem*>(ItemAtPoint(client));
    // In a single resource view a click beside the box still means that box.
    if (!box && IsSingleResourceView()) box = Zam_GetCurrentResourceBox();
    if (box) {
        box->SelectInView();
        const QPoint view = ClientToView(client);
        if (box->TreeRect().contains(view)) {
            EndLabelEdit(true);
            Zam_CTreeCtrl::Item* item = box->GetTree().ItemAt(view - box->TreeRect().topLeft());
            // Off the items a resource tree gives the box's own menu.
            if (!item && box->GetItemKind() == ZAM_ITEM_RESOURCE) box->GetTree().SelectItem(nullptr);
            box->TrackElementMenu(event->globalPos(), item ? item->element : nullptr);
        } else {
            // Off the tree the menu is about the box itself, so no tree item may stay selected.
            box->GetTree().SelectItem(nullptr);
            box->Redraw();
            std::unique_ptr<QMenu> menu = box->MakeBoxMenu();
            Zam_AppendArchHookEntries(menu.get(),
                                      box->GetItemKind() == ZAM_ITEM_CONFIGURATION
                                          ? Zam_EArchHookMenu::Configuration
                                          : Zam_EArchHookMenu::Resource,
                                      *m_pDocument);
            ShowMenu(std::move(menu), event->globalPos());
        }
    } else {
        ShowBackgroundMenu(event->globalPos());
    }
    event->accept();
}

void Zam_CViewArchitecture::ShowBackgroundMenu(const QPoint& globalPoint) {
    // "Pop link".
    static const std::vector<std::pair<int, const char*>> kEntries = {
        {57637, "Paste"},
        {860, "Insert Resource"},
        {801, "Edit Project Description"},
        {865, "Rename Project"},
        {7122, "Find / Replace in POUs"},
        {0, nullptr},
        {990, "Check-in Project"},
        {994, "View Project History"},
    };
    // The entry with the number 0 becomes a separator in Zam_MakeCommandMenu.
    std::unique_ptr<QMenu> menu = Zam_MakeCommandMenu(*m_pDocument, kEntries);
    Zam_AppendArchHookEntries(menu.get(), Zam_EArchHookMenu::Resource, *m_pDocument);
    ShowMenu(std::move(menu), globalPoint);
}

QAction* Zam_AddCommandEntry(QMenu& menu, Zam_CDocArchitecture& document, int id, const QString& text) {
    // The menu shows the text without its mnemonic and accelerator.
    QAction* action = menu.addAction(QString(text).remove('&').section('\t', 0, 0));
    // Keeps the command number on the action, so an entry can be found again without its text.
    action->setData(id);
    // The main frame's commands (the debug commands: Start, Stop, Save
    // Code, Clean, Show current step; Enter password) follow its state as
    // its menus and tool bars do.
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    if (frame && !CZamApp::IsDocumentCommand(id)) {
        // The states may be old by the time a menu opens, so they are renewed before
        // IsCommandEnabled is asked.
        frame->UpdateCommandStates();
        action->setEnabled(frame->IsCommandEnabled(id));
        // Holds just the number and looks the frame up again when triggered, so a frame that has
        // gone in the meantime is not used.
        QObject::connect(action, &QAction::triggered, [id] {
            if (Zam_CMainFrame* now = Zam_GetMainFrame()) now->RouteCommand(id);
        });
        return action;
    }
    action->setEnabled(document.IsCommandEnabled(id));
    Zam_CDocArchitecture* target = &document;
    // The document is held by address, so a menu must not be triggered after its document is gone.
    QObject::connect(action, &QAction::triggered, [target, id] { target->OnCommand(id); });
    return action;
}

std::unique_ptr<QMenu> Zam_MakeCommandMenu(
    Zam_CDocArchitecture& document, const std::vector<std::pair<int, const char*>>& entries) {
    auto menu = std::make_unique<QMenu>();
    for (const auto& entry : entries) {
        if (!entry.first)
            menu->addSeparator();
        else
            Zam_AddCommandEntry(*menu, document, entry.first, QString::fromUtf8(entry.second));
    }
    return menu;
}

void Zam_CViewArchitecture::ShowMenu(std::unique_ptr<QMenu> menu, const QPoint& globalPoint) {
    // popup returns at once, so the menu has to live on in m_pLastMenu. An earlier menu is hidden
    // before the assignment frees it.
    if (m_pLastMenu) m_pLastMenu->hide();
    m_pLastMenu = std::move(menu);
    if (m_pLastMenu) m_pLastMenu->popup(globalPoint);
}

void Zam_CViewArchitecture::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The room for the boxes has changed with the viewport, so they are placed before the corner
    // pictures.
    UpdateAllPositions(false);
    PlaceCornerPictures();
}

void Zam_CViewArchitecture::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    // The pictures belong to the corners of the viewport and not to the document, so a scroll must
    // not carry them along.
    PlaceCornerPictures();
    viewport()->update();
    // The distribution list below follows a horizontal scroll.
    if (dx)
        if (Zam_CLayerSplitterWnd* splitter = Zam_FindLayerSplitter(this)) splitter->FollowArchitectureScroll();
}

// ---------------------------------------------------------------------------
// Pictures in the corners

void Zam_CViewArchitecture::UpdateLibraryIndicators() {
    Zam_CDisplayBpm::InitBitmapResources();
    Zam_CProjectStructure* structure = m_pDocument->GetProjectStructure();
    const QRect client = viewport()->rect();
    // The mark is made once. When Create fails, the local pointer frees the window and the next
    // call tries again.
    if (structure && structure->IsALibrary() && !m_pLibraryPicture) {
        auto picture = std::make_unique<Zam_CDisplayBpm>();
        if (picture->Create(viewport(), client.left(), client.top(), client.right() + 1,
                            client.bottom() + 1, kLibraryMarkBitmap, Zam_CDisplayBpm::BottomRight))
            m_pLibraryPicture = std::move(picture);
    }
    int anyProblem = 0;
    // UseALibrary also fills anyProblem, which picks the picture of the button below.
    if (structure && structure->UseALibrary(anyProblem)) {
        // The button stays over later calls; just its pictures and its place are renewed.
        if (!m_pLibraryButton) {
            m_pLibraryButton = std::make_unique<Zam_CPopupButton>();
            m_pLibraryButton->Create(viewport(), client, kLibraryButtonCommand,
                                     Zam_CPopupButton::BottomRight);
            connect(m_pLibraryButton.get(), &Zam_CPopupButton::command, this,
                    [this](int command) { m_pDocument->OnCommand(command); });
        }
        m_pLibraryButton->SetBitmaps(anyProblem ? kLibraryProblemBitmap : kLibraryBitmap,
                                     kLibraryHoverBitmap, kLibraryPressedBitmap);
        m_pLibraryButton->SizeToBitmap();
        m_pLibraryButton->SetTargetRect(client.left(), client.top(), client.right() + 1,
                                        client.bottom() + 1);
    } else if (m_pLibraryButton) {
        // The place is read before the button goes, because the area it covered still has to be
        // repainted.
        const QRect place = m_pLibraryButton->geometry();
        m_pLibraryButton.reset();
        viewport()->update(place);
    }
}

int Zam_CViewArchitecture::ShowPicture(const std::string& file) {
    // An empty name takes the picture away and counts as success.
    if (file.empty()) {
        m_pPicture.reset();
        return 1;
    }
    // Holds a new window until the file has been read; on failure it is freed on return. A window
    // that existed before stays in place when loading fails.
    std::unique_ptr<Zam_CDisplayBpm> made;
    Zam_CDisplayBpm* picture = m_pPicture.get();
    if (!picture) {
        const QRect client = viewport()->rect();
        made = std::make_unique<Zam_CDisplayBpm>();
        if (!made->Create(viewport(), client.left(), client.top(), client.right() + 1,
                          client.bottom() + 1, 0, Zam_CDisplayBpm::BottomLeft))
            return 0;
        picture = made.get();
    }
    // A window made here for a file that cannot be read goes again.
    if (!picture->LoadFile(file)) return 0;
    if (made) m_pPicture = std::move(made);
    return 1;
}

void Zam_CViewArchitecture::PlaceCornerPictures() {
    const QRect client = viewport()->rect();
    // SetTargetRect gets the edges just past the last pixel, like the Create calls above.
    const int right = client.right() + 1, bottom = client.bottom() + 1;
    if (m_pLibraryPicture)
        m_pLibraryPicture->SetTargetRect(client.left(), client.top(), right, bottom);
    if (m_pLibraryButton)
        m_pLibraryButton->SetTargetRect(client.left(), client.top(), right, bottom);
    if (m_pPicture) m_pPicture->SetTargetRect(client.left(), client.top(), right, bottom);
}

bool Zam_CViewArchitecture::BeginSelectedLabelEdit() {
    auto* box = dynamic_cast<Zam_CBoxItem*>(m_pDocument->GetSelectedItem());
    // The selection is shared through the document, so the box may lie in another view. An open
    // editor also stops a second edit.
    if (!box || box->GetView() != this || m_pLabelEditor) return false;
    Zam_CTreeCtrl::Item* item = box->GetTree().GetSelectedItem();
    return item && BeginLabelEdit(box, item);
}

void Zam_CViewArchitecture::OnEnterKey() {
    auto* box = dynamic_cast<Zam_CBoxItem*>(m_pDocument->GetSelectedItem());
    // Opens the selected tree element, as a double click does; without one the key has no effect.
    if (box && box->GetView() == this && box->GetTree().GetSelectedData())
        m_pDocument->OnCommand(kOpenCommand);
}

// Returns whether the command was handled, so a caller can pass an unknown one on.
bool Zam_CViewArchitecture::OnViewCommand(int commandId) {
    switch (commandId) {
        case ZAM_CMD_EDIT_DELETE:
            DeleteSelectedElements();
            return true;
        case kSelectAllCommand:
            SelectAll();
            return true;
        case kEscapeCommand:
            if (Zam_CProject* project = m_pDocument->GetProject()) {
                // Cancelling changes how elements are shown, so the content states are refreshed
                // after it.
                project->CancelInplace();
                Zam_RefreshContentStates();
            }
            if (Zam_IsTreeDragging()) Zam_EndTreeDrag(this, {});
            return true;
        default:
            return false;
    }
}

void Zam_CViewArchitecture::OpenDictionary() {
    CZamApp* app = Zam_GetApp();
    if (!app) return;
    // The dictionary and the I/O wiring window are not open together: the
    // wiring window's changes are offered for saving (Cancel keeps it and
    // opens nothing) and the window closes.
    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app);
    if (Hux_CMdiChildWnd* window = wiring.GetFrame()) {
        // Leaves before anything has been closed or saved.
        if (window->AskForSave() == plat::usermsg::IDCANCEL) return;
        wiring.CloseAllDocuments();
    }
    // The dictionary reads the project's database: a modified project is
    // written first.
    Zam_CProject* project = m_pDocument->GetProject();
    // A read-only project is not written, even when it counts as modified.
    if (m_pDocument->IsModified() && (!project || !project->IsProjectReadOnly())) m_pDocument->SaveProjectDocument(0);
    Zam_ShowDictionaryScope(*app);
}

void Zam_CViewArchitecture::DeleteSelectedElements() {
    if (m_commandElements.empty()) CollectCommandElements();
    // One element that may not be changed stops the whole deletion, so a selection is not deleted
    // in part.
    for (Zam_CProjectElement* element : m_commandElements)
        if (!element->IsCanChangeDisposition()) {
            plat::usermsg::MessageBox(Zam_LockedElementMessage(element), "Velmora",
                                      plat::usermsg::MB_OK);
            // Both ways out empty the list, so the elements are not used again by the next
            // command.
            m_commandElements.clear();
            return;
        }
    // The document's delete command works on its selection.
    m_pDocument->OnCommand(ZAM_CMD_EDIT_DELETE);
    m_commandElements.clear();
}

void Zam_CViewArchitecture::CheckAutoScroll(const QPoint& client) {
    const QSize size = ClientSize();
    QPoint step;
    // A pointer at -5 asks for 100 pixels to the left; in a viewport 400 wide, 401 asks for 100 to
    // the right and 400 does not scroll yet.
    if (client.x() < 0) step.setX(-100);
    if (client.x() > size.width()) step.setX(100);
    if (client.y() < 0) step.setY(-100);
    if (client.y() > size.height()) step.setY(100);
    // Stored on each call, so a running timer takes a new direction with its next tick.
    m_AutoScrollStep = step;
    if (m_nAutoScrollTimer) {
        // The pointer is back inside, so the timer stops; otherwise it goes on with the new step.
        if (step.isNull()) {
            killTimer(m_nAutoScrollTimer);
            m_nAutoScrollTimer = 0;
            m_bAutoScrolled = false;
        }
    } else if (!step.isNull()) {
        // A tick each 200 ms goes on scrolling while the pointer rests outside and sends no more
        // moves.
        m_nAutoScrollTimer = startTimer(200);
        m_bAutoScrolled = true;
    }
}

void Zam_CViewArchitecture::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nAutoScrollTimer)
        AutoScrollTick();
    else
        QGraphicsView::timerEvent(event);
}

void Zam_CViewArchitecture::AutoScrollTick() {
    const QPoint scroll = GetScrollPosition();
    const QSize size = ClientSize();
    QPoint step = m_AutoScrollStep;
    // Each axis stops at its own end: with an extent of 1800 and a viewport of 600, no step to the
    // right is made from 1200 on, while the other axis may still scroll.
    if ((step.x() > 0 && scroll.x() + size.width() >= m_Extent.width()) ||
        (step.x() < 0 && scroll.x() <= 0))
        step.setX(0);
    if ((step.y() > 0 && scroll.y() + size.height() >= m_Extent.height()) ||
        (step.y() < 0 && scroll.y() <= 0))
        step.setY(0);
    m_bAutoScrolled = !step.isNull();
    // The timer keeps running, so scrolling starts again when the pointer asks for a direction
    // that is still free.
    if (!m_bAutoScrolled) return;
    // The feedback belongs to the old scroll position and has to go before the content moves.
    if (m_pCurrentAction) m_pCurrentAction->EraseFeedback();
    ScrollToPosition(scroll + step);
    // The pointer rests while the content moves under it, so the move tool must be told of the
    // step itself.
    if (m_pCurrentAction == m_pMoveAction.get()) m_pMoveAction->AutoScrollStep();
    RedrawRect();
    m_pDocument->RefreshOtherViews(this);
}

void Zam_CViewArchitecture::OnActivateView(bool activate) {
    if (activate) m_pDocument->OnViewActivated(this);
}

void Zam_CViewArchitecture::CancelPointerAction() {
    // Comes first, since a tree drag runs without a current action.
    if (Zam_IsTreeDragging()) Zam_EndTreeDrag(this, {});
    // Leaving the zoom tool means giving back the mouse, the cursor and the option bar.
    if (m_pCurrentAction == m_pZoomAction.get()) {
        viewport()->releaseMouse();
        m_pCurrentAction = nullptr;
        viewport()->unsetCursor();
        EnableOptionBar(true);
    } else if (m_pCurrentAction == m_pMoveAction.get()) {
        m_pMoveAction->Cancel();
    }
}

void Zam_CViewArchitecture::ZoomToPercent(int percent) {
    // A zoom does not interrupt a move or a selection in progress; the request is dropped.
    if (m_pCurrentAction) return;
    m_pCurrentAction = m_pZoomAction.get();
    m_pZoomAction->Zoom(Zam_CZoom::kPercent, percent);
    // The view takes the focus so that its keys, Escape among them, arrive here.
    setFocus();
}

void Zam_CViewArchitecture::ZoomCommand(int mode) {
    if (m_pCurrentAction) return;
    m_pCurrentAction = m_pZoomAction.get();
    m_pZoomAction->Zoom(mode, 0);
    setFocus();
}

float Zam_ReadLayoutZoom(const std::string& profileFile) {
    if (profileFile.empty()) return 1.0f;
    std::string text = plat::profile::GetString(profileFile, "Layout", "Zoom", "1.0");
    // Only the first ten characters of the setting count.
    if (text.size() > 10) text.resize(10);
    const float zoom = std::strtof(text.c_str(), nullptr);
    // strtof gives 0 for text without a number, so "abc", "0" and "-2" all lead to 1.0, while
    // "0.75" is taken as it is. ViewToDocument divides by the result and needs it above 0.
    return zoom > 0.0f ? zoom : 1.0f;
}

// ---------------------------------------------------------------------------
// Zoom steps of the option bar's zoom box

int Zam_ZoomStepIn(int percent) {
    // Gives the next step strictly above the value: 100 and 120 both lead to 150. From 300 on the
    // result is 0, which means there is no further step.
    if (percent < 50) return 50;
    if (percent < 75) return 75;
    if (percent < 100) return 100;
    if (percent < 150) return 150;
    if (percent < 200) return 200;
    if (percent < 300) return 300;
    return 0;
}

int Zam_ZoomStepOut(int percent) {
    // The mirror of the steps above: 120 leads to 100, 100 to 75, and 500 to 300. At 50 or less
    // the result is 0.
    if (percent > 300) return 300;
    if (percent > 200) return 200;
    if (percent > 150) return 150;
    if (percent > 100) return 100;
    if (percent > 75) return 75;
    if (percent > 50) return 50;
    return 0;
}
