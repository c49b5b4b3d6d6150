/*
 * Keeps a single resource box in step with the project model. The base view turns the model's
 * announcements into the OnElement operations; the announcement of the document's current resource
 * makes the box, and later ones change the box's tree, title or existence. The handlers look the
 * box up again through GetBox instead of storing a pointer, so nothing is left dangling once the
 * box is deleted.
 */
#include "workbench/archview/Zam_CViewSingleRes.h"
#include "platform/codepage/CodePage.h"

#include <algorithm>
#include <iterator>

#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"

namespace {

// Rename project, PLC definition import, insert resource, internal binding
// list, build, rebuild and clean project, compact database, project
// description, dependencies, show/hide links.
constexpr int kDisabledCommands[] = {865, 716, 832, 843, 888, 987, 797, 925, 801, 718, 949};

}  // namespace

bool Zam_CViewSingleRes::IsCommandDisabled(int commandId) {
    return std::find(std::begin(kDisabledCommands), std::end(kDisabledCommands), commandId) !=
           std::end(kDisabledCommands);
}

Zam_CViewSingleRes::Zam_CViewSingleRes(Zam_CDocArchitecture& document, QWidget* parent)
    : Zam_CViewArchitecture(document, ZAM_VIEW_LINK, parent) {}

void Zam_CViewSingleRes::OnInitialUpdate() {
    // Must run first: the announcements made in here create the box that the loop below selects.
    Zam_CViewArchitecture::OnInitialUpdate();
    m_Extent = {10, 10};
    m_Scene.setSceneRect(0, 0, 10, 10);
    // Done before the loop, so a view that got no box leaves the document without a selected item.
    m_pDocument->ForgetSelectedItem();
    for (Zam_CGraphItem* item : m_items)
        if (item) {
            m_pDocument->OnViewActivated(this);
            m_pDocument->SelectItem(item);
            break;
        }
}

Zam_CDlgResource* Zam_CViewSingleRes::GetBox() const {
    for (size_t i = 1; i < m_items.size(); ++i)
        if (auto* box = dynamic_cast<Zam_CDlgResource*>(m_items[i])) return box;
    return nullptr;
}

// Keeps the rule of one box: a repeated announcement changes nothing.
void Zam_CViewSingleRes::AddSingleResourceBox(Zam_CResource* resource) {
    if (GetBox()) return;
    auto* box = new Zam_CDlgResource(resource, this);
    AddItem(box);
    box->Maximize();
}

int Zam_CViewSingleRes::OnElementAdded(uint32_t kind, Zam_CProjectElement* element) {
    auto* single = dynamic_cast<Zam_CDocSingleRes*>(m_pDocument);
    if (kind == ZAM_TYPE_RESOURCE) {
        auto* resource = dynamic_cast<Zam_CResource*>(element);
        if (resource && single && single->GetCurrentResource() == resource)
            AddSingleResourceBox(resource);
    } else if (kind == ZAM_TYPE_TITLE || kind == ZAM_TYPE_VARIABLE_GROUP ||
               kind == ZAM_TYPE_PROGRAM) {
        // The model announces elements of all resources, so those of another one are dropped here,
        // as is an element that arrives before the box exists.
        if (Zam_CDlgResource* box = GetBox(); box && element->GetResource() == box->GetResource()) {
            box->GetResourceTree().InsertElement(element);
            box->Redraw();
        }
    }
    return Zam_CViewArchitecture::OnElementAdded(kind, element);
}

int Zam_CViewSingleRes::OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) {
    if (kind == ZAM_TYPE_TITLE || kind == ZAM_TYPE_VARIABLE_GROUP || kind == ZAM_TYPE_PROGRAM) {
        if (Zam_CDlgResource* box = GetBox()) {
            box->GetResourceTree().RemoveElement(element);
            box->Redraw();
        }
    } else if (kind == ZAM_TYPE_RESOURCE) {
        // Only the box's own resource removes it; the removal of another resource leaves the view
        // as it is.
        if (Zam_CDlgResource* box = GetBox(); box && box->GetElement() == element) DeleteItem(box);
    }
    return Zam_CViewArchitecture::OnElementRemoved(kind, element);
}

int Zam_CViewSingleRes::OnElementMoved(uint32_t kind, Zam_CProjectElement* element) {
    Zam_CDlgResource* box = GetBox();
    if (!box) return 1;
    // A moved title only has its expand state matched, while a moved program has the whole tree
    // filled again.
    if (kind == ZAM_TYPE_TITLE)
        box->GetResourceTree().SyncExpandState(element);
    else if (kind == ZAM_TYPE_PROGRAM)
        box->FillTree();
    box->Redraw();
    return 1;
}

int Zam_CViewSingleRes::OnElementChanged(uint32_t kind, Zam_CProjectElement* element) {
    if (Zam_CDlgResource* box = GetBox()) {
        if (element == box->GetElement())
            box->UpdateTitle();
        else if (kind == ZAM_TYPE_PROGRAM || kind == ZAM_TYPE_VARIABLE_GROUP)
            box->GetResourceTree().UpdateElementText(element);
        box->Redraw();
    }
    return 1;
}

int Zam_CViewSingleRes::OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) {
    (void)kind;
    if (auto* resource = dynamic_cast<Zam_CResource*>(element)) OnResourceChanged(resource);
    return 1;
}

void Zam_CViewSingleRes::OnResourceChanged(Zam_CResource* resource) {
    Zam_CDlgResource* box = GetBox();
    Zam_CProject* project = m_pDocument->GetProject();
    if (!box || box->GetResource() != resource || !project) return;
    box->UpdateTitle();
    m_pDocument->SetDocumentTitle(plat::codepage::ToUtf8(project->GetName() + " (* " + project->GetSingleLineComment() +
                                                         " *) " + box->GetWindowText()));
}

void Zam_CViewSingleRes::resizeEvent(QResizeEvent* event) {
    Zam_CViewArchitecture::resizeEvent(event);
    // The box is fitted again after the base class has handled the new size. A resize can come
    // before the box exists, hence the test.
    if (Zam_CDlgResource* box = GetBox()) box->Maximize();
}
