/*
 * Carries a tree drag from its start to the drop. Begin checks the item and fills the shared
 * g_drag; Zam_DragTreeElementOver refreshes the hit tree and the drop node as the pointer moves;
 * the cursor and the drop both put these to Zam_CanDropTreeElement. Zam_DropTreeElement records a
 * project command for reorders and resource moves, and uses copy or cut followed by paste for the
 * rest. Its paths end in Zam_EndTreeDrag, which resets g_drag.
 */
#include "workbench/archview/Zam_TreeDrag.h"

#include <algorithm>
#include <cctype>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/views/Zam_DocText.h"

namespace usermsg = plat::usermsg;

namespace {

constexpr uint32_t kIdsLockedByOther = 409;
constexpr uint32_t kIdsReselectInstances = 61226;

// The application's string wins; the English texts here are the fallback when it comes back empty.
std::string Text(uint32_t id) {
    std::string text = Zam_GetAppString(id);
    if (!text.empty()) return text;
    switch (id) {
        case kIdsLockedByOther:
            return "Some other user locks the %s or some foreign element.\n\nRetry this operation "
                   "later.";
        case kIdsReselectInstances:
            return "After saving the latest change, you will need to reselect the function block "
                   "instances in your "
                   "IEC 61499 programs.";
        default:
            return {};
    }
}

// During a drag exactly one of resourceTree and configTree is set, and that tells which kind of
// drag it is. The pointers are borrowed, which is why Zam_TreeDestroyed must be told when a tree
// goes away.
struct DragState {
    Zam_CTreeCtrl* resourceTree = nullptr;
    Zam_CTreeCtrl* configTree = nullptr;
    Zam_CProjectElement* element = nullptr;
    bool dragging = false;
    Zam_CViewArchitecture* windowUnder = nullptr;
    Zam_CTreeCtrl* hitTree = nullptr;
    Zam_CProjectElement* dropNode = nullptr;
    bool copy = false;
};
DragState g_drag;
Zam_BuildRunningCheck g_buildRunning = nullptr;

bool Begin(bool copy, Zam_CTreeCtrl* tree, Zam_CTreeCtrl::Item* item, bool resourceTree) {
    if (!tree || !item || !item->element) return false;
    // Nothing moves while a build, a download or debugging runs.
    if (CZamApp* app = Zam_GetApp(); app && app->IsBusy(1)) return false;
    const uint16_t type = item->element->GetType();
    if (resourceTree ? (type != ZAM_TYPE_PROGRAM && type != ZAM_TYPE_VARIABLE_GROUP)
                     : type != ZAM_TYPE_RESOURCE)
        return false;
    // A resource that moves takes its programs' files along: no editor and
    // no dictionary may have them open.
    if (!resourceTree && Zam_IsEditorOrDictionaryOpen(0)) {
        Zam_ShowOpenDocumentsRefusal(Zam_GetDocString(ZAM_IDS_DOCUMENT_OPEN), Zam_DocCaption());
        return false;
    }
    // Starting from a fresh state drops the hit tree and drop node of an earlier drag.
    g_drag = DragState{};
    (resourceTree ? g_drag.resourceTree : g_drag.configTree) = tree;
    if (resourceTree)
        if (auto* box = dynamic_cast<Zam_CDlgResource*>(tree->GetBox()))
            Zam_SetCurrentResourceBox(box);
    g_drag.element = item->element;
    g_drag.dragging = true;
    g_drag.copy = copy;
    return true;
}

// The box whose tree area holds the client point, or none.
Zam_CBoxItem* BoxAt(Zam_CViewArchitecture* view, const QPoint& client) {
    auto* box = dynamic_cast<Zam_CBoxItem*>(view->ItemAtPoint(client));
    return box && box->TreeRect().contains(view->ClientToView(client)) ? box : nullptr;
}

// The view where the drag began, not the one under the pointer: moves are recorded in its document
// and under its view kind.
Zam_CViewArchitecture* SourceView() {
    Zam_CTreeCtrl* tree = g_drag.resourceTree ? g_drag.resourceTree : g_drag.configTree;
    return tree && tree->GetBox() ? tree->GetBox()->GetView() : nullptr;
}

template <class T>
T* Ancestor(Zam_CNode* node) {
    // The search begins with the node itself, so a configuration passed in is its own result; a
    // null node gives null.
    for (; node; node = node->GetParent())
        if (auto* found = dynamic_cast<T*>(node)) return found;
    return nullptr;
}

// The meaning of first and second depends on the command kind; callers pass element pointers cast
// to integers, or 0 for none.
void RecordMove(Zam_CViewArchitecture* view, uint16_t kind, Zam_CProjectElement* element,
                intptr_t first, intptr_t second) {
    Zam_CDocArchitecture* document = view->GetDocument();
    document->GetProject()->AddCommand(view->GetViewKind(), kind, {element}, first, second,
                                       nullptr);
    document->SetModifiedFlag(1);
}

}  // namespace

void Zam_SetBuildRunningCheck(Zam_BuildRunningCheck check) { g_buildRunning = check; }

std::string Zam_LockedElementMessage(Zam_CProjectElement* element) {
    std::string kind = element->GetClassNameA();
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (!element->GetName().empty()) kind += " " + element->GetName();
    std::string text = Text(kIdsLockedByOther);
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, kind);
    return text;
}

bool Zam_BeginResourceTreeDrag(bool copy, Zam_CTreeCtrl* tree, Zam_CTreeCtrl::Item* item) {
    return Begin(copy, tree, item, true);
}

bool Zam_BeginConfigTreeDrag(bool copy, Zam_CTreeCtrl* tree, Zam_CTreeCtrl::Item* item) {
    return Begin(copy, tree, item, false);
}

bool Zam_IsTreeDragging() { return g_drag.dragging; }
bool Zam_IsTreeDragCopy() { return g_drag.copy; }
Zam_CProjectElement* Zam_GetDraggedElement() { return g_drag.element; }
Zam_CProjectElement* Zam_GetDropNode() { return g_drag.dropNode; }

void Zam_DragTreeElementOver(bool copy, Zam_CViewArchitecture* view, const QPoint& client) {
    if (!g_drag.dragging) return;
    g_drag.windowUnder = view;
    // Cleared first, so that a null view or a point outside the trees leaves no target, and
    // Zam_GetDragCursor shows the forbidden cursor.
    g_drag.hitTree = nullptr;
    g_drag.dropNode = nullptr;
    if (Zam_CBoxItem* box = view ? BoxAt(view, client) : nullptr) {
        Zam_CTreeCtrl& tree = box->GetTree();
        g_drag.hitTree = &tree;
        const QPoint local = view->ClientToView(client) - box->TreeRect().topLeft();
        if (Zam_CTreeCtrl::Item* item = tree.ItemAt(local)) {
            tree.SelectItem(item);
            g_drag.dropNode = item->element;
            box->Redraw();
        } else if (tree.GetTreeKind() == ZAM_ITEM_CONFIGURATION) {
            g_drag.dropNode = box->GetElement();
        }
    }
    g_drag.copy = copy;
}

bool Zam_CanDropTreeElement(bool copy, Zam_CTreeCtrl* tree, Zam_CProjectElement* node) {
    Zam_CProjectElement* dragged = g_drag.element;
    if (!tree || !node || !dragged || node == dragged) return false;
    // Until a check is installed, no build counts as running.
    if (g_buildRunning && g_buildRunning()) return false;
    if (tree->GetTreeKind() == ZAM_ITEM_RESOURCE && !g_drag.resourceTree) return false;
    if (tree->GetTreeKind() == ZAM_ITEM_CONFIGURATION && !g_drag.configTree) return false;
    auto* program = dynamic_cast<Zam_CProgram*>(dragged);
    auto* targetProgram = dynamic_cast<Zam_CProgram*>(node);
    // The POU group is -1 on a program that acts as a group; its members hold that program's
    // reference, and 0 means no group. A group therefore cannot be moved onto an ordinary program,
    // though a copy passes this test.
    if (!copy && program && targetProgram && program->GetPOUGroup() == -1 &&
        targetProgram->GetPOUGroup() != -1)
        return false;
    return node->IsCanDropElement(dragged, 0) != 0;
}

QCursor Zam_GetDragCursor(bool copy, Zam_CTreeCtrl* tree, Zam_CProjectElement* node) {
    if (!g_drag.dragging) return QCursor(Qt::ArrowCursor);
    if (!Zam_CanDropTreeElement(copy, tree, node)) return QCursor(Qt::ForbiddenCursor);
    return QCursor(copy ? Qt::DragCopyCursor : Qt::ArrowCursor);
}

QCursor Zam_GetDragCursor() {
    return Zam_GetDragCursor(g_drag.copy, g_drag.hitTree, g_drag.dropNode);
}

void Zam_DropTreeElement(bool copy, Zam_CViewArchitecture* view, const QPoint& client) {
    Zam_CProjectElement* dragged = g_drag.element;
    Zam_CProject* project = dragged ? Ancestor<Zam_CProject>(dragged) : nullptr;
    // This also covers a call with no drag under way, as the dragged element is then null.
    if (!project) return Zam_EndTreeDrag(view, client);
    if (!dragged->IsCanChangeDisposition()) {
        usermsg::MessageBox(Zam_LockedElementMessage(dragged), "Velmora", usermsg::MB_OK);
        return Zam_EndTreeDrag(view, client);
    }
    // The target is worked out again at the drop point with the final copy flag, so the result
    // does not depend on the last pointer move. Past the next check the view is not null, since a
    // null view leaves no hit tree.
    Zam_DragTreeElementOver(copy, view, client);
    Zam_CProjectElement* target = g_drag.dropNode;
    if (!Zam_CanDropTreeElement(copy, g_drag.hitTree, target)) return Zam_EndTreeDrag(view, client);
    // A program moved onto the programs section leaves its program group
    // (only at the drop: pointing at the section changes nothing).
    if (auto* moved = dynamic_cast<Zam_CProgram*>(dragged);
        !copy && moved && target->GetSectionNumber() == ZAM_SECTION_PROGRAMS &&
        moved->GetPOUGroup() != -1)
        moved->SetPOUGroup(0);
    if (dragged->GetType() == ZAM_TYPE_RESOURCE) {
        // The drop may have hit a resource inside the tree; the move needs the configuration that
        // holds it.
        target = Ancestor<Zam_CConfiguration>(target);
        if (!target) return Zam_EndTreeDrag(view, client);
    } else if (!target->GetResource()) {
        return Zam_EndTreeDrag(view, client);
    }
    Zam_CViewArchitecture* source = SourceView();
    if (!source || !source->GetDocument()->GetProject()) return Zam_EndTreeDrag(view, client);
    Zam_CDocArchitecture* document = source->GetDocument();

    auto* program = dynamic_cast<Zam_CProgram*>(dragged);
    if (!copy && program && program->GetParent() == target->GetParent()) {
        // A move within the same level only reorders.
        auto* targetProgram = dynamic_cast<Zam_CProgram*>(target);
        // An ordinary program dropped on a group program of the same level joins that group. The
        // command gets the group and its last child program: with children A and B it gets B, with
        // no children 0.
        if (program->GetPOUGroup() != -1 && targetProgram && targetProgram->GetPOUGroup() == -1) {
            const auto children = Zam_ChildrenOfType<Zam_CProgram>(*target, ZAM_TYPE_PROGRAM);
            RecordMove(source, ZAM_CMD_MOVE, program, reinterpret_cast<intptr_t>(target),
                       children.empty() ? 0 : reinterpret_cast<intptr_t>(children.back()));
            program->SetPOUGroup(target->GetReference());
        } else {
            // Otherwise the command gets the shared parent and the sibling that was dropped on.
            RecordMove(source, ZAM_CMD_MOVE, program,
                       reinterpret_cast<intptr_t>(program->GetParent()),
                       reinterpret_cast<intptr_t>(target));
        }
        return Zam_EndTreeDrag(view, client);
    }
    if (!copy && dragged->GetType() == ZAM_TYPE_VARIABLE_GROUP &&
        dragged->GetParent() == target->GetParent()) {
        RecordMove(source, ZAM_CMD_MOVE_PROGRAM, dragged,
                   reinterpret_cast<intptr_t>(dragged->GetParent()),
                   reinterpret_cast<intptr_t>(target));
        return Zam_EndTreeDrag(view, client);
    }

    const std::vector<Zam_CProjectElement*> list{dragged};
    if (copy) {
        project->EditCopy(list);
        // A program that is not nested in another one, copied onto a program, is pasted under the
        // tree title above the target instead of under the target program. Without such a title
        // the target stays.
        if (program && dynamic_cast<Zam_CProgram*>(target) &&
            !dynamic_cast<Zam_CProgram*>(program->GetParent()))
            if (auto* title = Ancestor<Zam_CTreeTitle>(target->GetParent())) target = title;
    } else if (dragged->GetType() == ZAM_TYPE_RESOURCE) {
        project->AddCommand(ZAM_VIEW_HARDWARE, ZAM_CMD_MOVE, list,
                            reinterpret_cast<intptr_t>(target), 0, nullptr);
        document->SetModifiedFlag(1);
        return Zam_EndTreeDrag(view, client);
    } else {
        if (program) {
            if (program->GetIEC61499Kind() != 0 && program->GetSection() == ZAM_SECTION_PROGRAMS)
                usermsg::MessageBox(Text(kIdsReselectInstances), "Velmora", usermsg::MB_OK);
            Zam_CResource* from = dragged->GetResource();
            Zam_CResource* to = target->GetResource();
            // A move inside one resource is marked while the program is still in its old place,
            // before EditCut takes it out. IEC 61499 programs do not get the flag, but the search
            // through the children runs for them too.
            if (from && to && from->GetResourceNumber() == to->GetResourceNumber()) {
                if (program->GetIEC61499Kind() == 0) program->SetSameResourceMoveFlag(1);
                program->FindChildDragDropSameRes(program);
            }
        }
        project->EditCut(list);
    }
    // The paste position is in document coordinates of the view under the pointer, while the
    // modified flag below goes to the source view's document.
    const QPoint point = view->ViewToDocument(view->ClientToView(client));
    project->EditPaste(Zam_SPoint{point.x(), point.y()}, target->GetResource(), target);
    document->SetModifiedFlag(1);
    Zam_EndTreeDrag(view, client);
}

void Zam_EndTreeDrag(Zam_CViewArchitecture* view, const QPoint& client) {
    (void)client;
    // Read before the reset, so a second call, or one without a drag, redraws nothing.
    const bool was = g_drag.dragging;
    g_drag = DragState{};
    if (was && view) view->RedrawRect();
}

void Zam_TreeDestroyed(const Zam_CTreeCtrl* tree) {
    // The tree is only compared by address, never used, so this may be called while it is being
    // destroyed. Losing just the tree under the pointer also ends the drag.
    if (g_drag.resourceTree == tree || g_drag.configTree == tree || g_drag.hitTree == tree)
        g_drag = DragState{};
}
