// The architecture document's undo and redo: changes are recorded on the
// stack of the active view's kind (hardware or link), and an undo or a redo
// puts back the version-control statuses kept with the commands it moved.
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/archview/Zam_TreeDrag.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

// Kinds whose elements are marked locally modified, with the containers
// whose statuses the command keeps.
bool KeepsStatuses(uint16_t kind) {
    switch (kind) {
        case ZAM_CMD_RENAME:
        case ZAM_CMD_MOVE:
        case ZAM_CMD_MOVE_PROGRAM:
        case 8:
        case ZAM_CMD_DESCRIPTOR:
        case ZAM_CMD_RESOURCE_NUMBER:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The containers of an element: for a configuration the project; for a
// resource its configuration and the project; for a variable group or a
// program its parents below the section title, its resource, its
// configuration and the project.
void Zam_AppendContainers(Zam_CProjectElement* element, std::vector<Zam_CProjectElement*>& containers) {
    Zam_CProject* project = element->GetProject();
    switch (element->GetType()) {
        case ZAM_TYPE_CONFIGURATION:
            break;
        case ZAM_TYPE_RESOURCE:
            if (element->GetConfiguration()) containers.push_back(element->GetConfiguration());
            break;
        case ZAM_TYPE_VARIABLE_GROUP:
        case ZAM_TYPE_PROGRAM: {
            for (Zam_CNode* parent = element->GetParent(); parent; parent = parent->GetParent()) {
                auto* parentElement = dynamic_cast<Zam_CProjectElement*>(parent);
                if (!parentElement || parentElement->GetType() == ZAM_TYPE_TITLE ||
                    parentElement->GetType() == ZAM_TYPE_RESOURCE)
                    break;
                containers.push_back(parentElement);
            }
            if (element->GetResource()) containers.push_back(element->GetResource());
            if (element->GetConfiguration()) containers.push_back(element->GetConfiguration());
            break;
        }
        default:
            return;
    }
    if (project) containers.push_back(project);
}

bool Zam_CDocArchitecture::IsTreeDragInProgress() const { return m_bTreeDrag || Zam_IsTreeDragging(); }

uint16_t Zam_CDocArchitecture::GetCommandViewKind() const {
    return m_pActiveView ? m_pActiveView->GetViewKind() : m_nCommandViewKind;
}

void Zam_CDocArchitecture::RecordCommand(uint16_t kind, const std::vector<Zam_CProjectElement*>& elements,
                                         intptr_t first, intptr_t second) {
    if (!m_pProject) return;
    const uint16_t view = GetCommandViewKind();
    const bool keepStatuses = KeepsStatuses(kind);
    std::vector<Zam_CProjectElement*> containers;
    if (keepStatuses) {
        for (Zam_CProjectElement* element : elements) Zam_AppendContainers(element, containers);
        containers.insert(containers.end(), elements.begin(), elements.end());
    }
    m_pProject->AddCommand(view, kind, elements, first, second, keepStatuses ? &containers : nullptr);
    if (keepStatuses) {
        for (Zam_CProjectElement* element : elements) {
            Zam_CProjectElement* marked = element;
            // A program moved marks its new parent (its resource under a
            // section title).
            if (kind == ZAM_CMD_MOVE && element->GetType() == ZAM_TYPE_PROGRAM) {
                auto* parent = dynamic_cast<Zam_CProjectElement*>(element->GetParent());
                marked = !parent || parent->GetType() == ZAM_TYPE_TITLE ? element->GetResource() : parent;
            }
            if (marked) marked->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
        }
    }
    if (kind == ZAM_CMD_MOVE_RESOURCE_GRAPH || kind == ZAM_CMD_MOVE_CONFIGURATIONS) return;
    SetModifiedFlag(1);
    RedrawAllViews();
}

bool Zam_CDocArchitecture::CanUndo() {
    if (!m_pProject || m_bClosed || IsTreeDragInProgress() || IsReadOnly()) return false;
    return (GetCommandViewKind() == 1 ? m_pProject->CanUndoLink() : m_pProject->CanUndoHard()) != 0;
}

bool Zam_CDocArchitecture::CanRedo() {
    if (!m_pProject || m_bClosed || IsTreeDragInProgress() || IsReadOnly()) return false;
    return (GetCommandViewKind() == 1 ? m_pProject->CanRedoLink() : m_pProject->CanRedoHard()) != 0;
}

void Zam_CDocArchitecture::PutBackCommandStatuses(uint16_t view, bool undone) {
    Zam_CUndoRedo& lists = view == 0 ? m_pProject->GetHardwareUndo() : m_pProject->GetLinkUndo();
    // The commands just moved are the last ones of the other list; a group
    // arrives there with its opening marker last.
    const auto& moved = undone ? lists.GetRedoList() : lists.GetUndoList();
    const uint16_t opener = undone ? ZAM_CMD_GROUP_BEGIN : ZAM_CMD_GROUP_END;
    const uint16_t closer = undone ? ZAM_CMD_GROUP_END : ZAM_CMD_GROUP_BEGIN;
    bool group = false;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const uint16_t kind = (*it)->GetKind();
        if (it == moved.rbegin() && kind == opener) {
            group = true;
            continue;
        }
        if (group && kind == closer) break;
        (*it)->ExchangeSnapshotStatus();
        if (!group) break;
    }
}

void Zam_CDocArchitecture::OnUndo() {
    if (!CanUndo()) return;
    // The dictionary may show what the command takes away or brings back.
    if (!SaveAndCloseDictionary()) return;
    const uint16_t view = GetCommandViewKind();
    m_pProject->Undo(view, 1);
    PutBackCommandStatuses(view, true);
    SetModifiedFlag(1);
    ShowProjectName();  // the undone command may have been the project's rename
    RedrawAllViews();
}

void Zam_CDocArchitecture::OnRedo() {
    if (!CanRedo()) return;
    if (!SaveAndCloseDictionary()) return;
    const uint16_t view = GetCommandViewKind();
    m_pProject->Redo(view);
    PutBackCommandStatuses(view, false);
    SetModifiedFlag(1);
    ShowProjectName();
    RedrawAllViews();
}
