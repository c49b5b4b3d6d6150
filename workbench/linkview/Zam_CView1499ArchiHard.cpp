/*
 * Shows configurations as boxes and networks and connections as lines in one scrolling view, and
 * keeps both in step with the project model. Lines are kept in m_lines, whose index 0 is a
 * placeholder, so searches start at 1 and an index of 0 can mean not found. The model's
 * announcements arrive in the On... handlers, which change the matching box or line and then pass
 * the call on to the base class. Mouse input takes another path: a press records
 * m_pConnectionStart and may install a connect action, and the release ends in EndConnection,
 * which asks the document for the connection and adds no line itself. Connections hold raw
 * pointers to their box and network line, so these pointers are cleared, moved or removed before
 * the item they name is deleted.
 */
#include "workbench/linkview/Zam_CView1499ArchiHard.h"
#include "workbench/requests/Zam_ArchHookMenus.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphNetwork.h"
#include "workbench/archview/Zam_CPointerActions.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/linkview/Zam_CSetPointLink.h"
#include "workbench/linkview/Zam_LinkQt.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/shell/Zam_CMainFrame.h"

namespace {

using namespace zam_linkview;

// The first configuration box of an empty view (the next ones kBoxGap apart).
const QRect kFirstConfigurationBox(5, 5, 230, 110);

}  // namespace

Zam_CView1499ArchiHard::Zam_CView1499ArchiHard(Zam_CDocArchitecture& document, QWidget* parent)
    : Zam_CViewArchitecture(document, ZAM_VIEW_HARDWARE, parent) {
    if (Zam_CMainFrame* frame = Zam_GetMainFrame())
        m_bShowBitmaps = frame->GetShowBitmaps() ? 1 : 0;
}

Zam_CView1499ArchiHard::~Zam_CView1499ArchiHard() {
    delete m_pConnectAction;
    m_pConnectAction = nullptr;
    // Connections first: they point to the lines.
    for (int pass = 0; pass < 2; ++pass)
        for (Zam_CGraphItem*& line : m_lines)
            if (line && (line->GetItemKind() == ZAM_ITEM_CONNECTION) == (pass == 0)) {
                // The selection lets go of the line while the object still exists, so it is never
                // left naming a deleted item.
                ForgetSelection(line);
                delete line;
                // The second pass walks the same array and calls GetItemKind on each entry that is
                // not null, so a deleted connection must be null by then.
                line = nullptr;
            }
}

void Zam_CView1499ArchiHard::OnInitialUpdate() {
    // Leaves just the placeholder at index 0. Entries beyond it would be dropped without being
    // deleted, so no lines may exist yet. It stands before the base class call so that lines
    // arriving during that call are kept.
    m_lines.resize(1);
    Zam_CViewArchitecture::OnInitialUpdate();
}

// ---- lines

Zam_CGraphNetwork* Zam_CView1499ArchiHard::AddNetworkLine(Zam_CNetwork* network, bool place) {
    // A placed line lies at the next network position of this view; the
    // position stored for the ordinary hardware view stays as it is.
    const float stored = network->GetGraphLayout().position;
    // The next position is lent to the network's layout while the line is constructed and taken
    // back right after. The first placed line gets 140, the second 165. RemoveLine does not lower
    // the counter, so a removed network leaves its place unused.
    if (place) {
        network->GetGraphLayout().position = static_cast<float>(m_nNextNetworkPosition);
        m_nNextNetworkPosition += kNetworkSpacing;
    }
    auto* line = new Zam_CGraphNetwork(network, this);
    if (place) network->GetGraphLayout().position = stored;
    m_lines.push_back(line);
    m_pLastCreatedItem = line;
    line->Redraw();
    // The new line shows: scrolled to it when outside the visible band.
    const int y = line->GetTop();
    // Both bounds are strict: with top at 100 and a client height of 400, a line at 101 to 499
    // counts as visible and nothing scrolls.
    const int top = GetScrollPosition().y();
    if (!(y > top && y < top + ClientSize().height())) {
        verticalScrollBar()->setValue(y - ClientSize().height() + 100);
    }
    return line;
}

Zam_CGraphConnect* Zam_CView1499ArchiHard::AddConnectionLine(Zam_CConnection* connection) {
    // Either end may be null, when there is no connection or when its box or line is not found.
    // The item is created and appended all the same, so code that compares GetBox or GetLine has
    // to allow for null.
    Zam_CGraphItem* box = connection ? FindBox(connection->GetConfigurationEnd()) : nullptr;
    Zam_CGraphItem* line = connection ? FindNetworkLine(connection->GetNetworkEnd()) : nullptr;
    auto* item = new Zam_CGraphConnect(connection, box, line, this);
    m_lines.push_back(item);
    item->Redraw();
    return item;
}

size_t Zam_CView1499ArchiHard::FindLine(const Zam_CProjectElement* element) const {
    // With lines {null, N1, C1} a search for C1's element gives 2. Null would match a line without
    // an element, so FindNetworkLine tests for it before calling.
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i] && m_lines[i]->GetElement() == element) return i;
    return 0;
}

Zam_CGraphNetwork* Zam_CView1499ArchiHard::FindNetworkLine(
    const Zam_CProjectElement* network) const {
    const size_t index = network ? FindLine(network) : 0;
    // The cast also gives null when the element found belongs to a connection instead of a
    // network.
    return index ? dynamic_cast<Zam_CGraphNetwork*>(m_lines[index]) : nullptr;
}

void Zam_CView1499ArchiHard::ReplaceNetworkLine(Zam_CProjectElement* element) {
    const size_t index = FindLine(element);
    auto* network = dynamic_cast<Zam_CNetwork*>(element);
    if (!index || !network) return;
    // The line is made again at the network's stored position.
    Zam_CGraphItem* old = m_lines[index];
    // Read before the old line is deleted. The new line can take over the selection only after
    // ForgetSelection has released the old one.
    const bool selected = old->IsSelected();
    auto* line = new Zam_CGraphNetwork(network, this);
    // The new line takes the old one's slot, so its place in the drawing and hit-test order stays
    // the same.
    m_lines[index] = line;
    for (Zam_CGraphItem* other : m_lines)
        if (auto* connection = dynamic_cast<Zam_CGraphConnect*>(other);
            connection && connection->GetLine() == old)
            connection->SetLine(line);
    // A mouse release that comes later would otherwise hand the deleted line to EndConnection,
    // which calls GetItemKind on it.
    if (m_pConnectionStart == old) m_pConnectionStart = nullptr;
    ForgetSelection(old);
    delete old;
    if (selected) m_pDocument->SelectItem(line);
    line->Redraw();
}

void Zam_CView1499ArchiHard::RemoveLine(const Zam_CProjectElement* element) {
    const size_t index = FindLine(element);
    if (!index) return;
    Zam_CGraphItem* line = m_lines[index];
    // Erasing shifts the later entries down by one, so a caller that loops over m_lines by index
    // has to run from the end, as OnElementRemoved does.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    // Connections of a network line that goes lose their line.
    for (Zam_CGraphItem* other : m_lines)
        if (auto* connection = dynamic_cast<Zam_CGraphConnect*>(other);
            connection && connection->GetLine() == line)
            connection->SetLine(nullptr);
    if (m_pConnectionStart == line) m_pConnectionStart = nullptr;
    ForgetSelection(line);
    delete line;
}

// ---- boxes

void Zam_CView1499ArchiHard::AddConfigurationBox(Zam_CConfiguration* configuration) {
    // Boxes whose name is not smaller move one place right to make room;
    // the first one with a smaller name is the new box's left neighbour.
    size_t index = m_items.size();
    Zam_CGraphItem* neighbour = nullptr;
    // Runs from the right end so that index stops at the leftmost box that moved. With boxes A, C,
    // D at 1 to 3 and a new B, first D and then C move right, index ends at 2 and A becomes the
    // neighbour. A box with an equal name moves too, so the new one goes before it.
    for (size_t i = m_items.size(); i-- > 1;) {
        auto* box = dynamic_cast<Zam_CBoxItem*>(m_items[i]);
        if (!box || box->GetItemKind() != ZAM_ITEM_CONFIGURATION) continue;
        if (box->GetElement()->GetName() < configuration->GetName()) {
            neighbour = box;
            break;
        }
        const QRect rect = box->GetRect();
        box->SetRect(rect.translated(rect.width() + kBoxGap, 0));
        index = i;
    }
    // The neighbour did not move, so the new box takes its size and the place right of it. Without
    // a neighbour each configuration box has moved right and the fixed first rectangle is used.
    const QRect rect =
        neighbour ? neighbour->GetRect().translated(neighbour->GetRect().width() + kBoxGap, 0)
                  : kFirstConfigurationBox;
    auto* box = new Zam_CDlg1499Config(configuration, this, 0);
    m_pLastCreatedItem = box;
    // Inserting at index keeps m_items in name order. The search above depends on that order,
    // since it stops at the first smaller name.
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), box);
    box->SetRect(rect);
    UpdateExtent(false, QSize(0, 0));
    EnsureVisible(box);
}

bool Zam_CView1499ArchiHard::ConnectionsOverlap() const {
    // The left edge of each connection's rectangle is taken as the plug's place on its network,
    // and the first one found too close ends the search.
    for (Zam_CGraphItem* line : m_lines)
        if (line && line->GetItemKind() == ZAM_ITEM_CONNECTION)
            if (auto* connection = dynamic_cast<Zam_CConnection*>(line->GetElement());
                connection && Zam_PlugTooClose(m_lines, connection->GetNetworkEnd(),
                                               line->GetRect().left(), line))
                return true;
    return false;
}

Zam_CGraphItem* Zam_CView1499ArchiHard::ConfigurationBoxAt(const QPoint& view) const {
    // Where boxes overlap, the first in m_items order wins. The point is in view coordinates, so
    // client points go through ClientToView first.
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->GetItemKind() == ZAM_ITEM_CONFIGURATION &&
            m_items[i]->GetRect().contains(view))
            return m_items[i];
    return nullptr;
}

void Zam_CView1499ArchiHard::EnsureVisible(Zam_CGraphItem* item) {
    // Several views may follow the same announcement; just the active one scrolls, and the others
    // keep their place.
    if (!item || m_pDocument->GetActiveView() != this) return;
    const QRect r = item->GetRect();
    const QRect c(GetScrollPosition(), ClientSize());
    if (c.contains(r)) return;
    ScrollToPosition(Zam_ScrollToShow(r, c));
}

// ---- announcements of the model

int Zam_CView1499ArchiHard::OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) {
    switch (kind) {
        case ZAM_TYPE_CONFIGURATION: {
            const int32_t index = FindItemIndex(element);
            // An index at or past the end of m_items means that this view has no box for the
            // element.
            if (index < static_cast<int32_t>(m_items.size())) {
                // Connections of the box go with it.
                Zam_CGraphItem* box = m_items[static_cast<size_t>(index)];
                // Runs downwards because RemoveLine erases entries. With {null, N, C1, C2} and
                // both connections on the box, C2 at 3 goes first and C1 is still found at 2.
                for (size_t i = m_lines.size(); i-- > 1;)
                    if (auto* connection = dynamic_cast<Zam_CGraphConnect*>(m_lines[i]);
                        connection && connection->GetBox() == box)
                        RemoveLine(connection->GetElement());
                // The box is about to be deleted, and EndConnection would use this pointer at the
                // next release.
                if (m_pConnectionStart == box) m_pConnectionStart = nullptr;
                DeleteItem(box);
            }
            UpdateExtent(false, QSize(0, 0));
            break;
        }
        case ZAM_TYPE_RESOURCE:
            if (auto* box = dynamic_cast<Zam_CBoxItem*>(
                    FindBox(dynamic_cast<Zam_CProjectElement*>(element->GetParent()))))
                box->FillTree();
            // This goes beyond the view: it deletes a folder on disk.
            RemoveGeneration3Application(element);
            break;
        case ZAM_TYPE_NETWORK:
        case ZAM_TYPE_CONNECTION:
            RemoveLine(element);
            break;
        default:
            break;
    }
    return Zam_CViewArchitecture::OnElementRemoved(kind, element);
}

void Zam_CView1499ArchiHard::RemoveGeneration3Application(const Zam_CProjectElement* resource) {
    // The resource's application for generation-3 targets goes with it
    // (the next build of the resource writes it again).
    Zam_CProject* project = m_pDocument->GetProject();
    // With an empty project folder the path built below would no longer start at the project, so
    // nothing may be deleted then.
    if (!project || project->GetProjectFolder().empty()) return;
    // The build names it "VMO3/Apl/<NAME>": found whatever the case.
    const std::string applications = plat::paths::Join(plat::paths::Join(project->GetProjectFolder(), "VMO3"), "Apl");
    // The deletion runs only when the name can be joined to the path, an entry is found and that
    // entry is a directory. For resource R1 with a folder spelled r1 on disk, the spelling found
    // is the one deleted.
    if (const auto named = plat::paths::JoinName(applications, resource->GetName()))
        if (const auto folder = plat::paths::FindNoCase(*named); folder && plat::paths::IsDirectory(*folder))
            Zam_CProject::DeleteDir(*folder, 1, 1);
}

int Zam_CView1499ArchiHard::OnElementAdded(uint32_t kind, Zam_CProjectElement* element) {
    switch (kind) {
        case ZAM_TYPE_CONFIGURATION:
            if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(element))
                AddConfigurationBox(configuration);
            break;
        case ZAM_TYPE_RESOURCE:
            // The resource's item goes into its configuration's tree.
            if (auto* box = dynamic_cast<Zam_CDlg1499Config*>(FindBox(element->GetConfiguration())))
                if (auto* resource = dynamic_cast<Zam_CResource*>(element);
                    resource && !resource->IsDeletedState()) {
                    box->GetConfigTree().AddResourceItem(resource);
                    box->GetConfigTree().UpdateResourceItem(resource);
                }
            break;
        case ZAM_TYPE_NETWORK:
            // An announced network takes the view's next free position, not its stored one. The
            // stored position counts once the network is moved, through ReplaceNetworkLine.
            if (auto* network = dynamic_cast<Zam_CNetwork*>(element)) AddNetworkLine(network, true);
            break;
        case ZAM_TYPE_CONNECTION:
            if (auto* connection = dynamic_cast<Zam_CConnection*>(element))
                AddConnectionLine(connection);
            break;
        default:
            break;
    }
    return Zam_CViewArchitecture::OnElementAdded(kind, element);
}

int Zam_CView1499ArchiHard::OnElementMoved(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_CONFIGURATION) {
        if (Zam_CGraphItem* box = FindBox(element)) box->UpdatePosition(true);
        UpdateExtent(false, QSize(0, 0));
    }
    if (kind == ZAM_TYPE_NETWORK) ReplaceNetworkLine(element);
    if (kind == ZAM_TYPE_CONNECTION) {
        // The model names the connection, or (undoing a move) one of its
        // ends: every plug of that element takes its stored offset.
        for (Zam_CGraphItem* line : m_lines)
            if (auto* plug = dynamic_cast<Zam_CGraphConnect*>(line)) {
                auto* connection = dynamic_cast<Zam_CConnection*>(plug->GetElement());
                if (connection && (connection == element || connection->GetFirstEnd() == element ||
                                   connection->GetSecondEnd() == element))
                    plug->UpdateFromModel();
            }
    }
    RedrawRect();
    return Zam_CViewArchitecture::OnElementMoved(kind, element);
}

int Zam_CView1499ArchiHard::OnElementChanged(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_PROJECT) UpdateTitles();
    if (kind == ZAM_TYPE_CONFIGURATION || kind == ZAM_TYPE_RESOURCE) {
        // A resource's item lies in its configuration's box.
        if (auto* box = dynamic_cast<Zam_CBoxItem*>(FindBox(element->GetConfiguration()))) {
            if (kind == ZAM_TYPE_CONFIGURATION) box->UpdateTitle();
            box->FillTree();
        }
        m_pDocument->RedrawAllViews();
    }
    return Zam_CViewArchitecture::OnElementChanged(kind, element);
}

int Zam_CView1499ArchiHard::OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) {
    // For an element that is not a resource the cast gives null and just the base class call
    // remains.
    if (auto* resource = dynamic_cast<Zam_CResource*>(element))
        if (auto* box = dynamic_cast<Zam_CDlg1499Config*>(FindBox(resource->GetConfiguration()))) {
            box->GetConfigTree().UpdateResourceImage(resource);
            box->GetConfigTree().UpdateResourceItem(resource);
            box->Redraw();
        }
    return Zam_CViewArchitecture::OnElementStateChanged(kind, element);
}

void Zam_CView1499ArchiHard::UpdateTitles() {
    if (Zam_CArchiFrame* frame = Zam_FrameOfView(this))
        frame->setWindowTitle(QString::fromStdString(
            Zam_MakeFrameTitle(m_pDocument->GetTitle(), kHardwareTitleText)));
}

void Zam_CView1499ArchiHard::OnDoubleClick(const QPoint&) {
    // The point is ignored: the command applies to whatever the document has selected, and without
    // a selection nothing happens.
    if (m_pDocument->GetSelectedItem()) m_pDocument->OnCommand(kPropertiesCommand);
}

void Zam_CView1499ArchiHard::ShowBackgroundMenu(const QPoint& globalPoint) {
    // Each entry pairs a command id with its menu text. The ampersand marks the mnemonic letter,
    // and the tab sets off the shortcut text.
    static const std::vector<std::pair<int, const char*>> kEntries = {
        {755, "Insert Configuration"},
        {59394, "Insert Network"},
        {979, "Start"},
        {980, "Sto&p"},
        {973, "S&ave Code on target"},
        {0, nullptr},
        {57635, "Cu&t\tCtrl+X"},
        {57634, "&Copy\tCtrl+C"},
        {57637, "&Paste\tCtrl+V"},
        {816, "&Delete\tDEL"},
        {0, nullptr},
        {792, "&Variables"},
        {956, "&Edit Description"},
        {801, "Edit &Project Description\tCtrl+K"},
        {911, "Properties"},
        {0, nullptr},
        {7122, "Find / Replace in POUs\tCtrl+F"},
        {0, nullptr},
        {990, "Check-in Project"},
        {994, "View Project History"},
    };
    std::unique_ptr<QMenu> menu = Zam_MakeCommandMenu(*m_pDocument, kEntries);
    Zam_AppendArchHookEntries(menu.get(), Zam_EArchHookMenu::ConfigurationResource, *m_pDocument);
    // The menu is given away here, so the hook entries have to be appended before this call and
    // the pointer must not be used after it.
    ShowMenu(std::move(menu), globalPoint);
}

void Zam_CView1499ArchiHard::DrawActiveFrame(QPainter& painter, bool active) {
    Zam_DrawActiveFrame(*this, painter, active);
}

void Zam_DrawActiveFrame(Zam_CViewArchitecture& view, QPainter& painter, bool active) {
    Zam_CDocArchitecture* document = view.GetDocument();
    if (!document || document->GetHardwareViews().size() + document->GetLinkViews().size() < 2)
        return;
    // An inactive view draws the same frame in the window colour, which covers the frame left from
    // when it was active.
    const QColor colour = active ? Zam_ToQColor(Zam_GetDiagramColours().GetBackColor(1))
                                 : view.palette().color(QPalette::Window);
    painter.save();
    // The painter may carry the view's scroll and zoom. Without the reset the frame would move
    // with the contents instead of staying at the viewport's edge.
    painter.resetTransform();
    painter.setPen(QPen(colour, 2));
    // A 2-pixel pen is centred on the outline, so the rectangle starts at 1 and is 2 smaller. A
    // 300 by 200 viewport gives 298 by 198, and the pen reaches exactly from edge to edge.
    painter.drawRect(QRect(QPoint(1, 1), view.viewport()->size() - QSize(2, 2)));
    painter.restore();
}

// ---- drawing and pointer

void Zam_CView1499ArchiHard::drawBackground(QPainter* painter, const QRectF& rect) {
    Zam_CViewArchitecture::drawBackground(painter, rect);
    // Rounds outwards to whole pixels, so a partly exposed pixel at the edge is still inside the
    // clip.
    const QRect clip = rect.toAlignedRect();
    // Network lines below their connections.
    for (int pass = 0; pass < 2; ++pass)
        for (Zam_CGraphItem* line : m_lines)
            if (line && (line->GetItemKind() == ZAM_ITEM_CONNECTION) == (pass == 1))
                line->Draw(*painter, clip);
}

Zam_CGraphItem* Zam_CView1499ArchiHard::LineAt(const QPoint& view) const {
    Zam_CGraphItem* network = nullptr;
    for (size_t i = 1; i < m_lines.size(); ++i) {
        Zam_CGraphItem* line = m_lines[i];
        if (!line || !line->HitTest(view)) continue;
        // A connection is returned at once while a network is just remembered. With {null, N1, C1}
        // both hit, N1 is noted first and C1 is still the answer.
        if (line->GetItemKind() == ZAM_ITEM_CONNECTION) return line;
        if (!network) network = line;
    }
    return network;
}

Zam_CGraphItem* Zam_CView1499ArchiHard::ItemAtPoint(const QPoint& client) const {
    // Lines are asked before boxes, so a line lying over a box wins. LineAt takes view
    // coordinates, the base class client ones.
    if (Zam_CGraphItem* line = LineAt(ClientToView(client))) return line;
    return Zam_CViewArchitecture::ItemAtPoint(client);
}

void Zam_CView1499ArchiHard::BeginConnectionFromBox(Zam_CGraphItem* box, int pressX) {
    if (m_pCurrentAction || !box) return;
    // Without editing the release on the box still selects it.
    m_pConnectionStart = box;
    if (!Zam_IsEditingAllowed() || m_pDocument->IsReadOnly()) return;
    // No action is current at this point, so an action left over from before is not in use when it
    // is deleted.
    delete m_pConnectAction;
    m_pConnectAction = new Zam_CGraphConnect(box, this);
    m_pConnectAction->SetPressOffset(pressX);
    SetCurrentAction(m_pConnectAction);
}

void Zam_CView1499ArchiHard::mousePressEvent(QMouseEvent* event) {
    // A left press falls into one of four cases: an unselected line is selected and becomes the
    // start, a selected line begins a move, the border of an unselected configuration box begins a
    // connection, and everything else goes to the base class. A start still waiting for its
    // release is not replaced.
    if (event->button() == Qt::LeftButton && !m_pCurrentAction && !m_pConnectionStart) {
        const QPoint client = event->position().toPoint();
        const QPoint view = ClientToView(client);
        Zam_CGraphItem* line = LineAt(view);
        if (line && !line->IsSelected()) {
            m_pConnectionStart = line;
            ActivateAndSelect(line);
            // A connection line cannot start another connection. It stays recorded as the start
            // all the same, so the release still passes through EndConnection.
            if (Zam_IsEditingAllowed() && line->GetItemKind() != ZAM_ITEM_CONNECTION) {
                delete m_pConnectAction;
                m_pConnectAction = new Zam_CGraphConnect(line, this);
                SetCurrentAction(m_pConnectAction);
            }
            event->accept();
            return;
        }
        if (line && GetMoveAction()) {
            SetCurrentAction(GetMoveAction());
            GetMoveAction()->Begin(line, view);
            event->accept();
            return;
        }
        // The caption or border of a box not yet selected starts a
        // connection; its tree keeps its own clicks.
        auto* box = dynamic_cast<Zam_CBoxItem*>(Zam_CViewArchitecture::ItemAtPoint(client));
        if (box && box->GetItemKind() == ZAM_ITEM_CONFIGURATION && !box->IsSelected() &&
            !box->TreeRect().contains(view)) {
            setFocus(Qt::MouseFocusReason);
            m_pDocument->OnViewActivated(this);
            // The offset is counted from the box's left edge: a press at view x 130 on a box
            // starting at 100 passes 30.
            BeginConnectionFromBox(box, view.x() - box->GetRect().left());
            event->accept();
            return;
        }
    }
    Zam_CViewArchitecture::mousePressEvent(event);
}

void Zam_CView1499ArchiHard::mouseReleaseEvent(QMouseEvent* event) {
    // The base class gets the release while the connect action still exists; EndConnection deletes
    // it afterwards.
    Zam_CViewArchitecture::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pConnectionStart)
        EndConnection(event->position().toPoint());
}

void Zam_CView1499ArchiHard::EndConnection(const QPoint& client) {
    // The start and the offset are copied before the members are cleared, because the action that
    // knows the offset is deleted below. The document is then called with no connection pending.
    Zam_CGraphItem* start = m_pConnectionStart;
    m_pConnectionStart = nullptr;
    const int offset = m_pConnectAction ? m_pConnectAction->GetOffset() : 0;
    // The current action has to be let go before the object is deleted, or m_pCurrentAction would
    // point to freed memory.
    if (m_pCurrentAction == m_pConnectAction) SetCurrentAction(nullptr);
    delete m_pConnectAction;
    m_pConnectAction = nullptr;
    RedrawRect();
    const QPoint view = ClientToView(client);
    Zam_CGraphItem* at = ItemAtPoint(client);
    if (start->GetItemKind() == ZAM_ITEM_NETWORK) {
        // ItemAtPoint answers with a line where one lies over the box, so the box under the point
        // is looked up separately.
        Zam_CGraphItem* box = ConfigurationBoxAt(view);
        if (!box) {
            if (at == start) ActivateAndSelect(start);
            return;
        }
        if (Zam_IsEditingAllowed())
            m_pDocument->ConnectConfigurationToNetwork(start, box,
                                                       view.x() - box->GetRect().left());
    } else if (start->GetItemKind() == ZAM_ITEM_CONFIGURATION) {
        if (!at || at->GetItemKind() != ZAM_ITEM_NETWORK) {
            // The box drawn on top of others there counts too.
            if (at == start || ConfigurationBoxAt(view) == start) ActivateAndSelect(start);
            return;
        }
        // The release is over the network here, so the plug's place on the box comes from the
        // connect action. In the other direction it is measured at the release.
        if (Zam_IsEditingAllowed()) m_pDocument->ConnectConfigurationToNetwork(start, at, offset);
    } else if (at == start) {
        ActivateAndSelect(start);
    }
}
