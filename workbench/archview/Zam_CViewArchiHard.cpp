#include "workbench/archview/Zam_CViewArchiHard.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphNetwork.h"
#include "workbench/archview/Zam_CPointerActions.h"
#include "workbench/archview/Zam_TreeDrag.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_Strings.h"

namespace {

constexpr uint32_t kIdsLastConfiguration = 313;
constexpr int kDeleteCommand = 816;
constexpr int kConfigurationProperties = 941;
constexpr int kHideBitmaps = 7094;

Zam_CViewArchiHard::ConnectionFactory& Factory() {
    static Zam_CViewArchiHard::ConnectionFactory factory;
    return factory;
}

}  // namespace

void Zam_CViewArchiHard::SetConnectionFactory(ConnectionFactory factory) {
    Factory() = std::move(factory);
}

namespace {

Zam_CViewArchiHard::ConnectActionFactory& ActionFactory() {
    static Zam_CViewArchiHard::ConnectActionFactory factory;
    return factory;
}

}  // namespace

void Zam_CViewArchiHard::SetConnectActionFactory(ConnectActionFactory factory) {
    ActionFactory() = std::move(factory);
}

void Zam_CViewArchiHard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_pCurrentAction && ActionFactory()) {
        const QPoint client = event->position().toPoint();
        const QPoint view = ClientToView(client);
        auto* box = dynamic_cast<Zam_CDlgConfig*>(ItemAtPoint(client));
        CZamApp* app = Zam_GetApp();
        const bool editing = !(app && app->IsWorkbenchLocked()) && !m_pDocument->IsReadOnly();
        if (box && !box->IsSelected() && !box->TreeRect().contains(view) && editing) {
            setFocus(Qt::MouseFocusReason);
            m_pDocument->OnViewActivated(this);
            m_pConnectAction.reset(ActionFactory()(box, view.x() - box->GetRect().left(), this));
            m_pCurrentAction = m_pConnectAction.get();
            event->accept();
            return;
        }
    }
    Zam_CViewArchitecture::mousePressEvent(event);
}

void Zam_CViewArchiHard::mouseReleaseEvent(QMouseEvent* event) {
    // The connect action does its work on the release, then goes.
    Zam_CViewArchitecture::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pConnectAction) return;
    if (m_pCurrentAction == m_pConnectAction.get()) m_pCurrentAction = nullptr;
    m_pConnectAction.reset();
    RedrawRect();
}

Zam_CViewArchiHard::Zam_CViewArchiHard(Zam_CDocArchitecture& document, QWidget* parent)
    : Zam_CViewArchitecture(document, ZAM_VIEW_HARDWARE, parent) {
    // A new view takes the main frame's choice.
    if (CZamApp* app = Zam_GetApp())
        if (Zam_CMainFrame* frame = app->GetMainFrame()) m_bShowBitmaps = frame->GetShowBitmaps();
}

void Zam_CViewArchiHard::ToggleBitmaps() {
    m_bShowBitmaps = !m_bShowBitmaps;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (auto* box = dynamic_cast<Zam_CDlgConfig*>(m_items[i])) box->ShowPictureOrTree();
}

bool Zam_CViewArchiHard::OnViewCommand(int commandId) {
    if (commandId != kHideBitmaps) return Zam_CViewArchitecture::OnViewCommand(commandId);
    ToggleBitmaps();
    return true;
}

Zam_CViewArchiHard::~Zam_CViewArchiHard() {
    if (m_pCurrentAction == m_pConnectAction.get()) m_pCurrentAction = nullptr;
    m_pConnectAction.reset();
    // Connections first: they point at boxes and lines.
    for (size_t i = m_lines.size(); i-- > 1;)
        if (m_lines[i] && m_lines[i]->GetItemKind() == ZAM_ITEM_CONNECTION) {
            delete m_lines[i];
            m_lines[i] = nullptr;
        }
    for (size_t i = 1; i < m_lines.size(); ++i) delete m_lines[i];
    m_lines.resize(1);
}

std::vector<Zam_CGraphItem*> Zam_CViewArchiHard::GetLineItems() const {
    return std::vector<Zam_CGraphItem*>(m_lines.begin() + 1, m_lines.end());
}

Zam_CDlgConfig* Zam_CViewArchiHard::FindConfigurationBox(
    const Zam_CProjectElement* configuration) const {
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->GetElement() == configuration)
            return dynamic_cast<Zam_CDlgConfig*>(m_items[i]);
    return nullptr;
}

Zam_CGraphNetwork* Zam_CViewArchiHard::FindNetworkLine(const Zam_CProjectElement* network) const {
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i] && m_lines[i]->GetElement() == network)
            return dynamic_cast<Zam_CGraphNetwork*>(m_lines[i]);
    return nullptr;
}

void Zam_CViewArchiHard::AddConfigurationBox(Zam_CConfiguration* configuration) {
    if (FindConfigurationBox(configuration)) return;
    AddItem(new Zam_CDlgConfig(configuration, this));
    UpdateExtent(false, {-1, -1});
    RedrawRect();
}

void Zam_CViewArchiHard::AddLine(Zam_CGraphItem* line) {
    m_lines.push_back(line);
    m_pLastCreatedItem = line;
    line->Redraw();
}

void Zam_CViewArchiHard::RemoveLine(const Zam_CProjectElement* element) {
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i] && m_lines[i]->GetElement() == element) {
            Zam_CGraphItem* line = m_lines[i];
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            if (m_pLastCreatedItem == line) m_pLastCreatedItem = nullptr;
            delete line;
            return;
        }
}

int Zam_CViewArchiHard::OnElementAdded(uint32_t kind, Zam_CProjectElement* element) {
    switch (kind) {
        case ZAM_TYPE_CONFIGURATION:
            if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(element))
                AddConfigurationBox(configuration);
            break;
        case ZAM_TYPE_RESOURCE:
            if (auto* resource = dynamic_cast<Zam_CResource*>(element))
                if (Zam_CDlgConfig* box = FindConfigurationBox(resource->GetConfiguration())) {
                    box->GetConfigTree().AddResourceItem(resource);
                    box->Redraw();
                }
            break;
        case ZAM_TYPE_NETWORK:
            if (auto* network = dynamic_cast<Zam_CNetwork*>(element);
                network && !FindNetworkLine(network)) {
                AddLine(new Zam_CGraphNetwork(network, this));
                UpdateExtent(true, {});
            }
            break;
        case ZAM_TYPE_CONNECTION:
            if (auto* connection = dynamic_cast<Zam_CConnection*>(element)) {
                Zam_CGraphItem* plug =
                    Factory() ? Factory()(connection, this) : new Zam_CGraphPlug(connection, this);
                if (plug) AddLine(plug);
            }
            break;
        default:
            break;
    }
    return Zam_CViewArchitecture::OnElementAdded(kind, element);
}

int Zam_CViewArchiHard::OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) {
    switch (kind) {
        case ZAM_TYPE_CONFIGURATION:
            if (Zam_CDlgConfig* box = FindConfigurationBox(element)) {
                // Its plugs go first.
                for (size_t i = m_lines.size(); i-- > 1;)
                    if (auto* plug = dynamic_cast<Zam_CGraphPlug*>(m_lines[i]);
                        plug && plug->GetConnection()->GetConfigurationEnd() == element)
                        RemoveLine(plug->GetElement());
                DeleteItem(box);
                UpdateExtent(false, {0, 0});
            }
            break;
        case ZAM_TYPE_RESOURCE:
            for (size_t i = 1; i < m_items.size(); ++i)
                if (auto* box = dynamic_cast<Zam_CDlgConfig*>(m_items[i])) {
                    box->GetConfigTree().RemoveElement(element);
                    box->Redraw();
                }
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

int Zam_CViewArchiHard::OnElementMoved(uint32_t kind, Zam_CProjectElement* element) {
    (void)kind, (void)element;
    // A resource may have changed configuration, a box or a line its place.
    for (size_t i = 1; i < m_items.size(); ++i)
        if (auto* box = dynamic_cast<Zam_CDlgConfig*>(m_items[i])) {
            box->FillTree();
            box->ApplyZoom();
        }
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i]) m_lines[i]->ApplyZoom();
    RedrawRect();
    return 1;
}

int Zam_CViewArchiHard::OnElementChanged(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_CONFIGURATION) {
        if (Zam_CDlgConfig* box = FindConfigurationBox(element)) box->UpdateTitle();
    } else if (kind == ZAM_TYPE_RESOURCE) {
        if (auto* resource = dynamic_cast<Zam_CResource*>(element))
            if (Zam_CDlgConfig* box = FindConfigurationBox(resource->GetConfiguration())) {
                box->GetConfigTree().UpdateResourceItem(resource);
                box->Redraw();
            }
    }
    RedrawRect();
    return 1;
}

int Zam_CViewArchiHard::OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) {
    (void)kind;
    if (auto* resource = dynamic_cast<Zam_CResource*>(element))
        if (Zam_CDlgConfig* box = FindConfigurationBox(resource->GetConfiguration())) {
            box->GetConfigTree().UpdateResourceItem(resource);
            box->Redraw();
        }
    return 1;
}

void Zam_CViewArchiHard::SelectAll() {
    m_commandElements.clear();
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i]) {
            m_items[i]->SetMarked(1);
            AddCommandElement(m_items[i]);
        }
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i]) {
            m_lines[i]->SetMarked(1);
            AddCommandElement(m_lines[i]);
        }
    RedrawRect();
}

bool Zam_CViewArchiHard::ConnectionsOverlap() const {
    // The plugs of each network, by their left edge.
    std::vector<std::pair<const Zam_CProjectElement*, int>> plugs;
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i] && m_lines[i]->GetItemKind() == ZAM_ITEM_CONNECTION)
            if (auto* connection = dynamic_cast<Zam_CConnection*>(m_lines[i]->GetElement()))
                plugs.emplace_back(connection->GetNetworkEnd(), m_lines[i]->GetRect().left());
    for (size_t a = 0; a < plugs.size(); ++a)
        for (size_t b = a + 1; b < plugs.size(); ++b)
            if (plugs[a].first == plugs[b].first &&
                std::abs(plugs[a].second - plugs[b].second) < 16)
                return true;
    return false;
}

void Zam_CViewArchiHard::DeleteSelectedElements() {
    if (m_commandElements.empty()) CollectCommandElements();
    if (m_commandElements.empty()) return;
    size_t configurations = 0;
    Zam_CProjectElement* locked = nullptr;
    for (Zam_CProjectElement* element : m_commandElements) {
        if (element->GetType() == ZAM_TYPE_CONFIGURATION) ++configurations;
        if (!locked && !element->IsCanChangeDisposition()) locked = element;
    }
    size_t boxes = 0;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i] && m_items[i]->GetItemKind() == ZAM_ITEM_CONFIGURATION) ++boxes;
    if (locked) {
        plat::usermsg::MessageBox(Zam_LockedElementMessage(locked), "Velmora",
                                  plat::usermsg::MB_OK);
    } else if (configurations == boxes &&
               (m_commandElements.size() > 1 ||
                m_commandElements.front()->GetType() == ZAM_TYPE_CONFIGURATION)) {
        // A project keeps at least one configuration.
        std::string text = Zam_GetAppString(kIdsLastConfiguration);
        if (text.empty())
            text =
                "Unable to delete configuration.\nA project must contain at least one "
                "configuration!";
        plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK);
    } else {
        m_pDocument->OnCommand(kDeleteCommand);
    }
    m_commandElements.clear();
}

bool Zam_CViewArchiHard::OnItemPressed(Zam_CGraphItem* item, QMouseEvent* event) {
    if (item->GetItemKind() != ZAM_ITEM_NETWORK)
        return Zam_CViewArchitecture::OnItemPressed(item, event);
    if (m_pDocument->IsReadOnly() || m_pCurrentAction) return true;
    m_pMoveAction->Begin(item, ClientToView(event->position().toPoint()));
    m_pCurrentAction = m_pMoveAction.get();
    return true;
}

void Zam_CViewArchiHard::OnDoubleClick(const QPoint& client) {
    auto* box = dynamic_cast<Zam_CDlgConfig*>(ItemAtPoint(client));
    if (box && box->CaptionRect().contains(ClientToView(client)))
        m_pDocument->OnCommand(kConfigurationProperties);
}

void Zam_CViewArchiHard::drawForeground(QPainter* painter, const QRectF& rect) {
    const QRect clip = rect.toAlignedRect();
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i] && m_lines[i]->GetItemKind() == ZAM_ITEM_NETWORK)
            m_lines[i]->Draw(*painter, clip);
    for (size_t i = 1; i < m_lines.size(); ++i)
        if (m_lines[i] && m_lines[i]->GetItemKind() != ZAM_ITEM_NETWORK)
            m_lines[i]->Draw(*painter, clip);
    Zam_CViewArchitecture::drawForeground(painter, rect);
}

// ---------------------------------------------------------------------------
// Plain plug

Zam_CGraphPlug::Zam_CGraphPlug(Zam_CConnection* connection, Zam_CViewArchiHard* view)
    : Zam_CGraphItem(view), m_pHardView(view) {
    m_nItemKind = ZAM_ITEM_CONNECTION;
    m_pElement = connection;
}

Zam_CConnection* Zam_CGraphPlug::GetConnection() const {
    return static_cast<Zam_CConnection*>(m_pElement);
}

QRect Zam_CGraphPlug::GetRect() const {
    Zam_CDlgConfig* box = m_pHardView->FindConfigurationBox(GetConnection()->GetConfigurationEnd());
    Zam_CGraphNetwork* line = m_pHardView->FindNetworkLine(GetConnection()->GetNetworkEnd());
    if (!box || !line) return {};
    const QRect rect = box->GetRect();
    const int offset = static_cast<int>(m_pView->GetZoom() * GetConnection()->GetIndex());
    const int x = rect.left() + std::clamp(offset, 0, std::max(0, rect.width() - 16));
    const int lineY = line->GetTop();
    if (rect.center().y() < lineY)
        return QRect(QPoint(x, rect.bottom() + 1), QPoint(x + 15, lineY + 2));
    return QRect(QPoint(x, lineY + 6), QPoint(x + 15, rect.top() - 1));
}

void Zam_CGraphPlug::Redraw() { m_pView->RedrawRect(GetRect().adjusted(-2, -2, 2, 2)); }

int Zam_CGraphPlug::HitTest(const QPoint& point) const {
    return GetRect().adjusted(0, -10, 0, 10).contains(point);
}

void Zam_CGraphPlug::Draw(QPainter& painter, const QRect& clip) {
    const QRect rect = GetRect();
    if (rect.isEmpty() || !rect.intersects(clip)) return;
    const QColor line(128, 128, 128);
    const QColor fill = GetConnection()->IsValid() ? (m_bSelected ? line : QColor(192, 192, 192))
                                                   : QColor(255, 0, 0);
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(fill);
    // Block against the box, stem, head on the network band.
    const bool hanging =
        rect.top() < m_pHardView->FindNetworkLine(GetConnection()->GetNetworkEnd())->GetTop();
    const QRect block = hanging ? QRect(rect.left(), rect.top(), 13, 5)
                                : QRect(rect.left(), rect.bottom() - 4, 13, 5);
    const QRect head = hanging ? QRect(rect.left() + 2, rect.bottom() - 5, 13, 6)
                               : QRect(rect.left() + 2, rect.top(), 13, 6);
    const QRect stem(rect.left() + 3, std::min(block.bottom(), head.bottom()), 6,
                     std::abs(head.top() - block.top()) - 5);
    painter.drawRect(stem);
    painter.drawRect(block);
    painter.drawRect(head);
    painter.restore();
}
