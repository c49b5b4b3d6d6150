/*
 * Shows resources as boxes and the links between them as routed lines, and opens the binding-list
 * editors for them. The base view handles the boxes, their trees and maximizing; the view derived
 * from it adds the links, the drawing of new ones and the editor commands. Announcements of the
 * model find their box by walking up the element's parents, then change its tree, while a resource
 * link gets an item only when both its boxes exist. A link being drawn is held in m_pDrawingLink
 * as the current pointer action, apart from the finished ones in m_links. The editors work on the
 * database, so changes are saved before one starts and the links are loaded again after it has
 * run.
 */
#include "workbench/linkview/Zam_CViewArchiLink.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CPointerActions.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/linkview/Zam_CSetPointLink.h"
#include "workbench/linkview/Zam_CView1499ArchiHard.h"
#include "workbench/linkview/Zam_LinkQt.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_COptionBar.h"
#include "workbench/shell/Zam_TextEditor.h"

namespace {

using namespace zam_linkview;

// The first resource box of an empty view (the next one kBoxGap apart).
const QRect kFirstResourceBox(5, 5, 50, 110);
// Where the model puts a resource read without a stored layout.
constexpr float kLoadPoint = 1.0f;

// Null is accepted, so entries of m_items can be passed in unchecked.
bool IsResourceBox(const Zam_CGraphItem* item) {
    return item && item->GetItemKind() == ZAM_ITEM_RESOURCE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Zam_CView1499ArchiLink

Zam_CView1499ArchiLink::Zam_CView1499ArchiLink(Zam_CDocArchitecture& document, QWidget* parent)
    : Zam_CViewArchitecture(document, ZAM_VIEW_LINK, parent) {}

Zam_CView1499ArchiLink::~Zam_CView1499ArchiLink() = default;

void Zam_CView1499ArchiLink::OnInitialUpdate() {
    Zam_CViewArchitecture::OnInitialUpdate();
    for (size_t i = 1; i < m_items.size(); ++i)
        if (m_items[i]) m_items[i]->Redraw();
}

Zam_CGraphItem* Zam_CView1499ArchiLink::LastResourceBox() const {
    // This is the last box in array order, which need not be the rightmost one on the screen once
    // boxes have been moved.
    for (size_t i = m_items.size(); i-- > 1;)
        if (IsResourceBox(m_items[i])) return m_items[i];
    return nullptr;
}

void Zam_CView1499ArchiLink::OnResourceAdded(Zam_CResource* resource) {
    const Zam_CGraphItem* last = LastResourceBox();
    // The new box copies the size of the last one. After the first box at 5 with a width of 50,
    // the second starts at 55 plus kBoxGap.
    const QRect rect =
        last ? last->GetRect().translated(last->GetRect().width() + kBoxGap, 0) : kFirstResourceBox;
    auto* box = new Zam_CDlg1499Resource(resource, this);
    m_pLastCreatedItem = box;
    AddItem(box);
    box->SetRect(rect);
    UpdateExtent(true, QSize(rect.left() + rect.width(), rect.top() + rect.height()));
    EnsureVisible(box);
}

void Zam_CView1499ArchiLink::RemoveBox(Zam_CGraphItem* box) {
    if (!box) return;
    // With a box maximized, ToggleMaximize restores it whatever is selected. Without this step
    // m_pMaximizedBox would point to a deleted box and the scroll bars would stay disabled.
    if (box == m_pMaximizedBox) ToggleMaximize();
    DeleteItem(box);
}

void Zam_CView1499ArchiLink::OnResourceRemoved(Zam_CResource* resource) {
    RemoveBox(FindBox(resource));
}

void Zam_CView1499ArchiLink::OnResourceChanged(Zam_CResource* resource) {
    if (auto* box = dynamic_cast<Zam_CBoxItem*>(FindBox(resource))) {
        EnsureVisible(box);
        box->UpdateTitle();
    }
    m_pDocument->RedrawAllViews();
}

Zam_CGraphItem* Zam_CView1499ArchiLink::BoxOfElement(Zam_CProjectElement* element) const {
    // The walk starts at the element itself, so a resource gives its own box and a program the box
    // of the resource around it. An element with no resource above it gives null.
    for (Zam_CNode* node = element; node; node = node->GetParent())
        if (auto* resource = dynamic_cast<Zam_CResource*>(node)) return FindBox(resource);
    return nullptr;
}

namespace {

// The user's programs and variable groups open a collapsed box when they
// come, go or are renamed, so that the change shows. The section titles
// come and go with their resource and leave its box as it is.
bool OpensItsBox(uint32_t kind) { return kind == ZAM_TYPE_PROGRAM || kind == ZAM_TYPE_VARIABLE_GROUP; }

}  // namespace

int Zam_CView1499ArchiLink::OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_RESOURCE) {
        if (auto* resource = dynamic_cast<Zam_CResource*>(element)) OnResourceRemoved(resource);
        UpdateExtent(false, QSize(0, 0));
    } else if (kind >= ZAM_TYPE_TITLE && kind <= ZAM_TYPE_PROGRAM) {
        // The box is found through the element's parents, so the element must still be attached to
        // them when its removal is announced.
        if (auto* box = dynamic_cast<Zam_CDlg1499Resource*>(BoxOfElement(element))) {
            EnsureVisible(box);
            box->GetResourceTree().RemoveElement(element);
            if (OpensItsBox(kind)) box->AutoExpand();
        }
    }
    return Zam_CViewArchitecture::OnElementRemoved(kind, element);
}

int Zam_CView1499ArchiLink::OnElementAdded(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_RESOURCE) {
        if (auto* resource = dynamic_cast<Zam_CResource*>(element)) OnResourceAdded(resource);
    } else if (kind >= ZAM_TYPE_TITLE && kind <= ZAM_TYPE_PROGRAM) {
        // The element's branch goes into the tree where the model has it
        // (an open adds every element in turn).
        if (auto* box = dynamic_cast<Zam_CDlg1499Resource*>(BoxOfElement(element))) {
            box->GetResourceTree().InsertBranch(element);
            // Not while the view is filled from the model.
            if (OpensItsBox(kind) && !IsFillingFromModel()) box->AutoExpand();
        }
    }
    return Zam_CViewArchitecture::OnElementAdded(kind, element);
}

int Zam_CView1499ArchiLink::OnElementMoved(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_RESOURCE) {
        if (Zam_CGraphItem* box = FindBox(element)) box->UpdatePosition(false);
    } else if (kind == ZAM_TYPE_TITLE || kind == ZAM_TYPE_PROGRAM) {
        if (auto* box = dynamic_cast<Zam_CBoxItem*>(BoxOfElement(element))) {
            EnsureVisible(box);
            box->FillTree();
        }
    }
    return Zam_CViewArchitecture::OnElementMoved(kind, element);
}

int Zam_CView1499ArchiLink::OnElementChanged(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_PROJECT) UpdateTitles();
    if (kind == ZAM_TYPE_RESOURCE)
        if (auto* resource = dynamic_cast<Zam_CResource*>(element)) OnResourceChanged(resource);
    if (kind == ZAM_TYPE_VARIABLE_GROUP || kind == ZAM_TYPE_PROGRAM)
        if (auto* box = dynamic_cast<Zam_CBoxItem*>(BoxOfElement(element))) {
            EnsureVisible(box);
            box->FillTree();
            if (auto* resourceBox = dynamic_cast<Zam_CDlg1499Resource*>(box); resourceBox && OpensItsBox(kind))
                resourceBox->AutoExpand();
        }
    return Zam_CViewArchitecture::OnElementChanged(kind, element);
}

int Zam_CView1499ArchiLink::OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) {
    // Boxes here belong to resources, so for another kind of element no title changes and just the
    // redraw follows.
    if (auto* box = dynamic_cast<Zam_CBoxItem*>(FindBox(element))) box->UpdateTitle();
    m_pDocument->RedrawAllViews();
    return Zam_CViewArchitecture::OnElementStateChanged(kind, element);
}

void Zam_CView1499ArchiLink::UpdateTitles() {
    if (Zam_CArchiFrame* frame = Zam_FrameOfView(this))
        frame->setWindowTitle(
            QString::fromStdString(Zam_MakeFrameTitle(m_pDocument->GetTitle(), kLinkTitleText)));
}

void Zam_CView1499ArchiLink::DrawActiveFrame(QPainter& painter, bool active) {
    Zam_DrawActiveFrame(*this, painter, active);
}

void Zam_CView1499ArchiLink::OnEnterKey() {
    Zam_CGraphItem* selected = m_pDocument->GetSelectedItem();
    if (selected && selected->GetItemKind() == 0) OpenBindingList();
}

void Zam_CView1499ArchiLink::ToggleMaximize() {
    // While a box is maximized this call restores it without looking at the selection. Otherwise
    // it maximizes the selected box.
    if (m_pMaximizedBox) {
        m_pMaximizedBox->Restore();
        m_pMaximizedBox = nullptr;
        EnableScrolling(true);
        RedrawRect();
        return;
    }
    // The selection belongs to the document, which its views share, so the box must also be
    // checked to be one of this view.
    auto* box = dynamic_cast<Zam_CDlg1499Resource*>(m_pDocument->GetSelectedItem());
    // A resource found on the target only is not maximized.
    if (!box || box->GetView() != this || !box->IsDefined()) return;
    m_pMaximizedBox = box;
    box->Maximize();
    // Together with the m_pMaximizedBox test in EnsureVisible this keeps the view from scrolling
    // away from the maximized box.
    EnableScrolling(false);
}

void Zam_CView1499ArchiLink::EnableScrolling(bool enable) {
    horizontalScrollBar()->setEnabled(enable);
    verticalScrollBar()->setEnabled(enable);
    // The zoom box of the option bar follows: a maximized box has no zoom.
    if (Zam_CMainFrame* frame = Zam_GetMainFrame())
        if (Zam_COptionBar* options = frame->GetOptionBar())
            if (QComboBox* zoom = options->GetZoomBox()) zoom->setEnabled(enable);
}

void Zam_CView1499ArchiLink::EnsureVisible(Zam_CGraphItem* box) {
    if (!box || m_pMaximizedBox || m_pDocument->GetActiveView() != this) return;
    const QRect r = box->GetRect();
    const QRect c(GetScrollPosition(), ClientSize());
    if (c.contains(r)) return;
    ScrollToPosition(Zam_ScrollToShow(r, c));
}

// ---------------------------------------------------------------------------
// Zam_CViewArchiLink

Zam_CViewArchiLink::Zam_CViewArchiLink(Zam_CDocArchitecture& document, QWidget* parent)
    : Zam_CView1499ArchiLink(document, parent) {}

Zam_CViewArchiLink::~Zam_CViewArchiLink() {
    // Comes first because it reaches the source box through the drawn link to release its button,
    // so the boxes must still exist.
    EndLinkDrawing();
    for (Zam_CSetPointLink* link : m_links) {
        ForgetSelection(link);
        delete link;
    }
    m_links.clear();
}

void Zam_CViewArchiLink::OnInitialUpdate() {
    Zam_CView1499ArchiLink::OnInitialUpdate();
    // Needs the boxes in place, so it follows the base class call.
    SpreadUnplacedBoxes();
}

void Zam_CViewArchiLink::SpreadUnplacedBoxes() {
    // Boxes are first sorted by their stored layout, then each unplaced one that covers a placed
    // one moves right of them all. A handled box joins the placed ones, so of two unplaced boxes
    // on the same spot the first stays and the second moves.
    std::vector<Zam_CDlgResource*> unplaced;
    std::vector<QRect> placed;
    for (size_t i = 1; i < m_items.size(); ++i) {
        auto* box = dynamic_cast<Zam_CDlgResource*>(m_items[i]);
        if (!box || !box->GetResource()) continue;
        const Zam_CGraphResource& layout = box->GetResource()->GetGraphResource();
        int display = 0;
        float y = 0, x = 0, width = 0, height = 0, restoreWidth = 0, restoreHeight = 0;
        layout.Read(display, y, x, width, height, restoreWidth, restoreHeight);
        // Both coordinates must match, so a box stored at x 1 and y 5 counts as placed. The value
        // 1.0 is exact in a float, so comparing with == is enough.
        if (x == kLoadPoint && y == kLoadPoint)
            unplaced.push_back(box);
        else
            placed.push_back(box->GetRect());
    }
    for (Zam_CDlgResource* box : unplaced) {
        const QRect rect = box->GetRect();
        const bool covers = std::any_of(placed.begin(), placed.end(),
                                        [&](const QRect& other) { return other.intersects(rect); });
        if (covers) {
            int right = 0;
            for (const QRect& other : placed) right = std::max(right, other.left() + other.width());
            Zam_CGraphResource& layout = box->GetResource()->GetGraphResource();
            int display = 0;
            float y = 0, x = 0, width = 0, height = 0, restoreWidth = 0, restoreHeight = 0;
            // The whole layout is read so that Save can write the other values back unchanged;
            // just x differs. In both calls y comes before x.
            layout.Read(display, y, x, width, height, restoreWidth, restoreHeight);
            // Box rectangles are in zoomed pixels and the layout is not, hence the division. A sum
            // of 331 at zoom 2 gives 165.5, and the inner cast stores 165.
            x = static_cast<float>(static_cast<int>((right + kBoxGap) / GetZoom()));
            layout.Save(display, y, x, width, height, restoreWidth, restoreHeight, 0);
            // Brings the box to its new stored place, so that the rectangle added to placed below
            // is the moved one.
            box->UpdatePosition(true);
        }
        placed.push_back(box->GetRect());
    }
    UpdateExtent(false, QSize(0, 0));
    // Links run from box to box, so they are redrawn once the last box has its place.
    RedrawAllLinks();
}

void Zam_CViewArchiLink::OnResourceAdded(Zam_CResource* resource) {
    auto* box = new Zam_CDlgResource(resource, this);
    m_pLastCreatedItem = box;
    AddItem(box);
    // Comes before the extent is taken, because the box's rectangle is read from here on.
    box->ApplyZoom();
    UpdateExtent(true, QSize(box->GetRect().right(), box->GetRect().bottom()));
    EnsureVisible(box);
}

void Zam_CViewArchiLink::OnResourceRemoved(Zam_CResource* resource) {
    Zam_CGraphItem* box = FindBox(resource);
    if (!box) return;
    // A link being drawn from the box ends with it.
    if (m_pDrawingLink && m_pDrawingLink->GetSourceBox() == box) EndLinkDrawing();
    // The next mouse release would otherwise call HitTest on a deleted box.
    if (m_pMaximizeBox == box) m_pMaximizeBox = nullptr;
    // The links of the box go with it.
    for (Zam_CSetPointLink* link : std::vector<Zam_CSetPointLink*>(m_links))
        if (link->GetSourceBox() == box || link->GetTargetBox() == box) DeleteLinkItem(link);
    // The box goes last: the drawn link and the finished links above still refer to it while they
    // are taken down.
    RemoveBox(box);
}

int Zam_CViewArchiLink::OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_RESOURCE_LINK) {
        if (Zam_CSetPointLink* link = FindLinkItem(element)) DeleteLinkItem(link);
    }
    const int result = Zam_CView1499ArchiLink::OnElementRemoved(kind, element);
    // Runs for each kind of element, since the base class may have removed a box or changed a tree
    // that links are routed around.
    RedrawAllLinks();
    return result;
}

int Zam_CViewArchiLink::OnElementAdded(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_RESOURCE_LINK)
        if (auto* link = dynamic_cast<Zam_CResourceLink*>(element)) AddLinkItem(link);
    return Zam_CView1499ArchiLink::OnElementAdded(kind, element);
}

Zam_CSetPointLink* Zam_CViewArchiLink::AddLinkItem(Zam_CResourceLink* link) {
    Zam_CGraphItem* source = FindBox(link->GetStartResource());
    Zam_CGraphItem* target = FindBox(link->GetDestinationResource());
    // Both boxes have to exist already, so resources must be announced before their links. A link
    // that already has an item is skipped, which keeps a repeated announcement from drawing it
    // twice.
    if (!source || !target || FindLinkItem(link)) return nullptr;
    auto* item = new Zam_CSetPointLink(source, this);
    m_links.push_back(item);
    zam_binding::LinkState state;
    Zam_CProjectStructure* structure = m_pDocument->GetProjectStructure();
    // Without a project structure or data server the state keeps its defaults, and the link is
    // still added.
    if (Ruk_CDataServer* server = structure ? structure->GetDataServer() : nullptr) {
        // Kind and mismatch are read from the data server at the moment the link is added. A later
        // change in the database shows only when the links are loaded again, as ReloadLinks does.
        const zam_binding::Catalogue catalogue = zam_binding::ReadCatalogue(*server);
        state =
            zam_binding::ReadLinkState(*server, catalogue, link->GetStartResource()->GetReference(),
                                       link->GetDestinationResource()->GetReference());
    }
    // The kind and the mark are set before Attach, so the link already has them when its target
    // makes it complete.
    item->SetKind(state.kind);
    item->SetMismatchMark(state.mismatch ? 1 : 0);
    item->Attach(target);
    item->SetElement(link);
    return item;
}

Zam_CSetPointLink* Zam_CViewArchiLink::FindLinkItem(const Zam_CProjectElement* element) const {
    for (Zam_CSetPointLink* link : m_links)
        if (link->GetElement() == element) return link;
    return nullptr;
}

Zam_CSetPointLink* Zam_CViewArchiLink::LinkAt(const QPoint& view) const {
    // The boxes may have moved since the links were last drawn.
    for (Zam_CSetPointLink* link : m_links) {
        link->Refresh();
        if (link->HitTest(view)) return link;
    }
    return nullptr;
}

void Zam_CViewArchiLink::DeleteLinkItem(Zam_CSetPointLink* link) {
    // Erasing invalidates iterators into m_links, so a loop that deletes links has to walk a copy,
    // as OnResourceRemoved does. The link leaves the array before it is deleted, so no redraw can
    // meet a dead pointer.
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    delete link;
}

void Zam_CViewArchiLink::RedrawAllLinks() {
    for (Zam_CSetPointLink* link : m_links) link->Redraw();
}

void Zam_CViewArchiLink::RerouteOtherLinks(Zam_CGraphItem* box) {
    // Just the source is compared: links that end at the box are rerouted too, and those that
    // start at it are left to the caller.
    for (Zam_CSetPointLink* link : m_links)
        if (link->GetSourceBox() != box) link->Reroute();
}

Zam_CGraphItem* Zam_CViewArchiLink::ItemAtPoint(const QPoint& client) const {
    // Boxes win over links here, the reverse of the hardware view, where lines are asked first.
    if (Zam_CGraphItem* box = Zam_CView1499ArchiLink::ItemAtPoint(client)) return box;
    return LinkAt(ClientToView(client));
}

void Zam_CViewArchiLink::OnDoubleClick(const QPoint& client) {
    if (Zam_CView1499ArchiLink::ItemAtPoint(client)) return;
    // The link under the pointer just decides whether the editor opens. OpenBindingList takes its
    // resources from the document's selection.
    if (LinkAt(ClientToView(client))) OpenBindingList();
}

void Zam_CViewArchiLink::SelectAll() {
    m_commandElements.clear();
    for (size_t i = 1; i < m_items.size(); ++i) {
        if (!m_items[i]) continue;
        m_items[i]->SetMarked(1);
        // Inserting at the front reverses the order: boxes A, B, C end up as C, B, A. Links are
        // marked below but do not enter this list.
        m_commandElements.insert(m_commandElements.begin(), m_items[i]->GetElement());
    }
    for (Zam_CSetPointLink* link : m_links)
        if (!link->IsStubMode()) link->SetMarked(1);
    RedrawRect();
}

void Zam_CViewArchiLink::BeginLinkDrawing(Zam_CGraphItem* sourceBox) {
    if (m_pCurrentAction || !sourceBox) return;
    // With no action current, a link left over from before is not in use and can be deleted.
    delete m_pDrawingLink;
    m_pDrawingLink = new Zam_CSetPointLink(sourceBox, this);
    SetCurrentAction(m_pDrawingLink);
}

void Zam_CViewArchiLink::EndLinkDrawing() {
    // May be called at any time; the destructor does so without knowing whether a link is being
    // drawn.
    if (!m_pDrawingLink) return;
    // The source box is reached through the link, so its button is released before the link is
    // deleted.
    if (auto* box = dynamic_cast<Zam_CDlgResource*>(m_pDrawingLink->GetSourceBox()))
        box->SetDataLinkPressed(0);
    // The pointer action is let go first, or m_pCurrentAction would point to the deleted link.
    if (m_pCurrentAction == m_pDrawingLink) SetCurrentAction(nullptr);
    delete m_pDrawingLink;
    m_pDrawingLink = nullptr;
    RedrawRect();
}

bool Zam_CViewArchiLink::OnItemPressed(Zam_CGraphItem* item, QMouseEvent* event) {
    auto* box = dynamic_cast<Zam_CDlgResource*>(item);
    const QPoint view = ClientToView(event->position().toPoint());
    // Whatever is not a press on a caption button falls back to kCaptionMove: an item of another
    // type, a press below the caption, or a view of a single resource. The base class then handles
    // it.
    const int part = box && !IsSingleResourceView() && box->CaptionRect().contains(view)
                         ? box->CaptionPartAt(view)
                         : Zam_CDlgResource::kCaptionMove;
    if (part == Zam_CDlgResource::kCaptionMove)
        return Zam_CView1499ArchiLink::OnItemPressed(item, event);
    // The maximize button acts when it is released over the box.
    if (part == Zam_CDlgResource::kCaptionMaximize) {
        if (!m_pCurrentAction) m_pMaximizeBox = box;
        box->GetTree().SelectItem(nullptr);
        box->Redraw();
        return true;
    }
    // The data-link button: a read-only project takes no new link.
    if (!m_pCurrentAction && box->ShowsDataLinkButton() && Zam_IsEditingAllowed() &&
        !m_pDocument->IsReadOnly()) {
        // EndLinkDrawing sets this back to 0, whether the drawing ends by a release, by the
        // removal of the box or by the view's end.
        box->SetDataLinkPressed(1);
        BeginLinkDrawing(box);
    }
    box->GetTree().SelectItem(nullptr);
    box->Redraw();
    // Reports the press as handled even when no link was started, so in a read-only project a
    // press on the button does not reach the base class.
    return true;
}

void Zam_CViewArchiLink::drawBackground(QPainter* painter, const QRectF& rect) {
    Zam_CView1499ArchiLink::drawBackground(painter, rect);
    const QRect clip = rect.toAlignedRect();
    for (Zam_CSetPointLink* link : m_links) link->Draw(*painter, clip);
}

void Zam_CViewArchiLink::mouseReleaseEvent(QMouseEvent* event) {
    // The base class gets the release first, while the drawn link still exists as the current
    // action. EndLinkDrawing deletes it afterwards.
    Zam_CView1499ArchiLink::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // A link being drawn ends with the button.
    if (m_pDrawingLink) EndLinkDrawing();
    if (Zam_CGraphItem* box = m_pMaximizeBox) {
        // Cleared whatever follows, so a release outside the box cancels the press.
        m_pMaximizeBox = nullptr;
        // ToggleMaximize works on the selection, not on this box. The release therefore counts
        // only when a maximized box is to be restored or the pressed box is the selected one.
        if (box->HitTest(ClientToView(event->position().toPoint())) &&
            (m_pMaximizedBox || m_pDocument->GetSelectedItem() == box))
            ToggleMaximize();
    }
}

// ---- binding-list editors

bool Zam_CViewArchiLink::PrepareEditor() {
    // Both editor commands ask this before SaveBeforeEditor, so nothing is written for an editor
    // that cannot start.
    if (!m_BindingEditor.IsLoaded()) {
        plat::usermsg::MessageBox(Zam_CBindingEditor::MissingText(), "Velmora",
                                  plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool Zam_CViewArchiLink::SaveBeforeEditor() {
    // The editor works on the database and the links are read back from it
    // when it closes: the dictionary's changes and the project's are
    // written first, or what was drawn since the last save would be lost.
    if (!m_pDocument->SaveAndCloseDictionary()) return false;
    // A read-only project is not saved, yet the result is still true and the editor opens. Just a
    // failure to save and close the dictionary stops it.
    Zam_CProject* project = m_pDocument->GetProject();
    if (m_pDocument->IsModified() && (!project || !project->IsProjectReadOnly())) m_pDocument->SaveProjectDocument(0);
    return true;
}

void Zam_CViewArchiLink::ReloadLinks() {
    Zam_CProject* project = m_pDocument->GetProject();
    if (!project) return;
    // The old links go before the stored ones are read, or each would be there twice. Pointers to
    // link elements taken before this call must not be used after it.
    project->DeleteAllLinks();
    project->LoadResourceLinks();
    project->RefreshAllLinks(nullptr);
}

void Zam_CViewArchiLink::OpenBindingList() {
    if (!PrepareEditor()) return;
    Zam_CProjectStructure* structure = m_pDocument->GetProjectStructure();
    if (Zam_CProject* project = m_pDocument->GetProject())
        Zam_CBindingEditor::WriteBindingColour(plat::paths::DirName(project->GetProjectFolder()),
                                               project->GetName(),
                                               Zam_GetLinkColour(zam_binding::kIec61499));
    if (!SaveBeforeEditor()) return;
    // The returns all lie above this line. Qt stacks override cursors, so a return between here
    // and the restore would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string first;
    std::string second;
    // The selection decides what the editor is given: a link passes the folders of both its
    // resources, a resource box just the first, and anything else leaves both empty.
    Zam_CGraphItem* selected = m_pDocument->GetSelectedItem();
    if (auto* link = dynamic_cast<Zam_CSetPointLink*>(selected)) {
        if (auto* element = dynamic_cast<Zam_CResourceLink*>(link->GetElement())) {
            element->GetStartResource()->GetDir(first);
            element->GetDestinationResource()->GetDir(second);
        }
    } else if (selected && selected->GetItemKind() == ZAM_ITEM_RESOURCE) {
        if (auto* resource = dynamic_cast<Zam_CResource*>(selected->GetElement()))
            resource->GetDir(first);
    }
    const std::string database = structure ? structure->GetMDBFullName() : std::string();
    const bool ran = m_BindingEditor.StartInternal(static_cast<QWidget*>(this), database, first, second,
                                                   structure ? structure->GetDataServer() : nullptr,
                                                   Zam_IsEditingAllowed() ? 0 : 1);
    QApplication::restoreOverrideCursor();
    // The model's links are replaced only when the editor ran; otherwise they stay as they are.
    if (ran) ReloadLinks();
}

void Zam_CViewArchiLink::ExternalBindingList() {
    if (!PrepareEditor()) return;
    Zam_CGraphItem* selected = m_pDocument->GetSelectedItem();
    // Unlike OpenBindingList, this editor needs a selected resource and does nothing without one.
    if (!selected || selected->GetItemKind() != ZAM_ITEM_RESOURCE) return;
    auto* resource = dynamic_cast<Zam_CResource*>(selected->GetElement());
    // The resource is tested first, so without one nothing is saved.
    if (!resource || !SaveBeforeEditor()) return;
    // Two things make the editor read-only: editing being off altogether, or the selected element
    // being read-only by itself.
    int readOnly = Zam_IsEditingAllowed() ? 0 : 1;
    if (m_pDocument->IsSelectedElementReadOnly()) readOnly = 1;
    std::string folder;
    resource->GetDir(folder);
    Zam_CProjectStructure* structure = m_pDocument->GetProjectStructure();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = m_BindingEditor.StartExternal(
        static_cast<QWidget*>(this), structure ? structure->GetMDBFullName() : std::string(), resource->GetReference(),
        folder, structure ? structure->GetDataServer() : nullptr, readOnly);
    QApplication::restoreOverrideCursor();
    if (ran) ReloadLinks();
}

std::string Zam_CViewArchiLink::SourceFileOfSelection() const {
    auto* box = dynamic_cast<Zam_CDlg1499Resource*>(m_pDocument->GetSelectedItem());
    auto* program = box ? dynamic_cast<Zam_CProgram*>(box->GetCurrentProgram()) : nullptr;
    // The cast alone is not enough, because an object of this class may have another type. An
    // empty result tells ViewSource and IsCommandEnabled that there is no source to show.
    if (!program || program->GetType() != ZAM_TYPE_PROGRAM) return {};
    std::string folder;
    program->GetDir(folder);
    // Program P1 in folder D gives D/P1.STF. Whether the file exists is not checked here.
    return plat::paths::Join(folder, program->GetName() + ".STF");
}

void Zam_CViewArchiLink::ViewSource() {
    const std::string file = SourceFileOfSelection();
    if (!file.empty()) zam_frame::OpenInTextEditor(file);
}

void Zam_CViewArchiLink::StopBindingEditor() { m_BindingEditor.StopEditors(); }

int Zam_CViewArchiLink::OnDebugModeChanged() {
    CZamApp* app = Zam_GetApp();
    // Without an application object the debug state is passed as 0.
    return m_BindingEditor.DebugChange(app ? app->GetDebugState() : 0) ? 1 : 0;
}

bool Zam_CViewArchiLink::IsCommandEnabled(int commandId) const {
    // Lists the same commands as OnCommand. A command added to one has to be added to the other,
    // or it stays disabled or does nothing.
    switch (commandId) {
        case ZAM_CMD_INTERNAL_BINDING_LIST:
        case ZAM_CMD_SELECT_ALL:
            return true;
        case ZAM_CMD_TOGGLE_OUTPUT:
            return Zam_GetMainFrame() != nullptr;
        case ZAM_CMD_VIEW_SOURCE:
            return !SourceFileOfSelection().empty();
        case ZAM_CMD_EXTERNAL_BINDING_LIST: {
            Zam_CProjectElement* element = m_pDocument->GetSelectedElement();
            Zam_CProjectStructure* structure = m_pDocument->GetProjectStructure();
            // An element inside a resource is enough to enable the command, except in a library.
            return element && element->GetResource() && !(structure && structure->IsALibrary());
        }
        case ZAM_CMD_MAXIMIZE: {
            // A maximized box can be restored whatever is selected, so the command stays enabled.
            if (m_pMaximizedBox) return true;
            auto* box = dynamic_cast<Zam_CDlg1499Resource*>(m_pDocument->GetSelectedItem());
            return box && box->IsDefined();
        }
        default:
            return false;
    }
}

bool Zam_CViewArchiLink::OnCommand(int commandId) {
    // The result tells whether the id is known here, not whether the command did anything: a
    // cancelled editor still gives true. IsCommandEnabled is not asked, so each command checks its
    // own conditions.
    switch (commandId) {
        case ZAM_CMD_INTERNAL_BINDING_LIST:
            OpenBindingList();
            return true;
        case ZAM_CMD_EXTERNAL_BINDING_LIST:
            ExternalBindingList();
            return true;
        case ZAM_CMD_SELECT_ALL:
            SelectAll();
            return true;
        case ZAM_CMD_MAXIMIZE:
            ToggleMaximize();
            return true;
        case ZAM_CMD_VIEW_SOURCE:
            ViewSource();
            return true;
        case ZAM_CMD_TOGGLE_OUTPUT:
            // The output bar shown or hidden, as the main frame's own command.
            if (Zam_CMainFrame* frame = Zam_GetMainFrame())
                frame->GetCommandAction(ZAM_CMD_SHOW_OUTPUT)->trigger();
            return true;
        default:
            return false;
    }
}
