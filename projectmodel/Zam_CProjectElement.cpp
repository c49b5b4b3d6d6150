/*
 * Implements the behaviour shared by the nodes of the project tree: searching, change tracking,
 * version-control status, ordered insertion and name checks. Most operations are recursive walks
 * that act on the element and then pass the call to its children. Deletion and display run on
 * m_nState: deleting only marks elements and tells the observers, Add and AddChild put them back
 * to pending, AddAllType announces the pending ones type by type, and RemoveDeleteItem finally
 * frees what is still marked. A change to an element enters through SetDirtyFlag, which lets
 * SetVSCStatus carry the "locally modified" status up towards the project.
 */
#include "projectmodel/Zam_CProjectElement.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "projectmodel/Zam_IProjectObserver.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"

namespace {

// Guards g_loader; both functions that touch the loader take it first.
std::mutex g_loaderMutex;
Zam_StringLoader g_loader;

using plat::text::EqualsNoCase;

}  // namespace

void Zam_SetStringLoader(Zam_StringLoader loader) {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    g_loader = std::move(loader);
}

// The loader is copied under the lock and called after the lock is released. std::mutex is not
// recursive, so a loader that itself asked for a string or installed another loader would deadlock
// if it ran inside the locked block. With no loader installed the built-in text is returned.
std::string Zam_LoadString(uint32_t id) {
    Zam_StringLoader loader;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        loader = g_loader;
    }
    return loader ? loader(id) : Zam_DefaultString(id);
}

Zam_CProjectElement::Zam_CProjectElement(Zam_CNode* parent, int32_t reference, const std::string& name,
                                         const std::string& singleLineComment, const std::string& description,
                                         uint16_t type)
    : Zam_CNode(parent) {
    CommonConstruct(reference, name, singleLineComment, description, type);
}

Zam_CProjectElement::Zam_CProjectElement(Zam_CNode* parent, int32_t reference, uint32_t stringId, uint16_t type)
    : Zam_CNode(parent) {
    std::string name = Zam_LoadString(stringId);
    const size_t lineFeed = name.find('\n');
    // A line feed at position 0 does not cut, since that would leave an empty name:
    // "Program\nHint" becomes "Program", while "\nHint" is kept whole.
    if (lineFeed != std::string::npos && lineFeed != 0) name.resize(lineFeed);
    CommonConstruct(reference, name, std::string(), std::string(), type);
}

Zam_CProjectElement::Zam_CProjectElement(const Zam_CProjectElement& other) : Zam_CNode(other.m_pParent) {
    // CommonConstruct resets the flags, state, source and status, so the copies of those fields
    // have to come after it. The reference is taken over as well, so until it is changed a search
    // by reference and type can match either element.
    CommonConstruct(other.m_lReference, other.m_strName, other.m_strSingleLineComment, other.m_strDescription,
                    other.m_nType);
    m_bStored = other.m_bStored;
    m_bModified = other.m_bModified;
    m_bPositionModified = other.m_bPositionModified;
    m_bExpanded = other.m_bExpanded;
    m_pSourceElement = other.m_pSourceElement;
    m_lSourceReference = other.m_lSourceReference;
    m_nVSCStatus = other.m_nVSCStatus;
    m_nState = other.m_nState;
}

Zam_CProjectElement::~Zam_CProjectElement() {
    std::vector<Zam_CNode*> children;
    // The list is emptied before the first child is destroyed, so the loop runs over a local
    // vector that nothing reached through m_children can alter.
    children.swap(m_children);
    for (Zam_CNode* child : children) delete child;
}

// Gives every field a start value, so all constructors leave the same baseline: m_bStored is 1,
// nothing is marked modified, the state is CONSTRUCTED and the element is not under version
// control. Create later clears m_bStored for an element made by the user's action.
void Zam_CProjectElement::CommonConstruct(int32_t reference, const std::string& name,
                                          const std::string& singleLineComment, const std::string& description,
                                          uint16_t type) {
    m_nType = type;
    m_bStored = 1;
    m_nState = ZAM_STATE_CONSTRUCTED;
    m_lReference = reference;
    m_strName = name;
    m_strSingleLineComment = singleLineComment;
    m_strDescription = description;
    m_bModified = 0;
    m_bPositionModified = 0;
    m_strFolderName.clear();
    m_bExpanded = 0;
    m_pSourceElement = nullptr;
    m_lSourceReference = 0;
    m_strSourcePath.clear();
    m_nVSCStatus = ZAM_VSC_NONE;
}

// Null both for an element without a parent and for one whose parent node is not a project
// element.
Zam_CProjectElement* Zam_CProjectElement::ParentElement() const {
    return dynamic_cast<Zam_CProjectElement*>(m_pParent);
}

// The name is compared exactly, case included, unlike the FindElement searches, which ignore case.
int Zam_CProjectElement::IsEqual(uint16_t type, const std::string& name) const {
    return (type == m_nType && name == m_strName) ? 1 : 0;
}

std::string Zam_CProjectElement::GetClassNameA() {
    switch (m_nType) {
        case ZAM_TYPE_CONFIGURATION: return Zam_LoadString(306);
        case ZAM_TYPE_RESOURCE: return Zam_LoadString(444);
        case ZAM_TYPE_RESOURCE_LINK: return Zam_LoadString(254);
        case ZAM_TYPE_VARIABLE_GROUP: return Zam_LoadString(445);
        case ZAM_TYPE_PROGRAM: return "POU";
        case ZAM_TYPE_NETWORK: return Zam_LoadString(312);
        case ZAM_TYPE_CONNECTION: return Zam_LoadString(443);
        default: return std::string();
    }
}

std::optional<std::string> Zam_JoinName(const std::string& folder, const std::string& name, const std::string& kind,
                                        std::string_view suffix) {
    std::optional<std::string> path = plat::paths::JoinName(folder, name, suffix);
    if (!path)
        plat::usermsg::MessageBox(ERR_FormatText(Zam_LoadString(ZAM_STR_UNUSABLE_NAME), {kind, name}), "Velmora",
                                  plat::usermsg::MB_OK | plat::usermsg::MB_ICONWARNING);
    return path;
}

std::optional<std::string> Zam_CProjectElement::JoinName(const std::string& folder, std::string_view suffix) {
    return JoinName(folder, m_strName, suffix);
}

std::optional<std::string> Zam_CProjectElement::JoinName(const std::string& folder, const std::string& name,
                                                         std::string_view suffix) {
    return Zam_JoinName(folder, name, GetClassNameA(), suffix);
}

// The base never ends a FindChild walk; a visitor class overrides this to look at the elements and
// to stop a level.
bool Zam_CProjectElement::OnFindChild(unsigned, Zam_CProjectElement*) { return false; }

// Does nothing for an element already shown or waiting to be shown. Otherwise it only marks the
// element; the observers hear of it when AddAllType is run for its type.
void Zam_CProjectElement::Add() {
    if (m_nState == ZAM_STATE_PENDING_ALL_VIEWS || m_nState == ZAM_STATE_SHOWN) return;
    m_nState = ZAM_STATE_PENDING_ALL_VIEWS;
    Zam_ForEachElement(m_children, [](Zam_CProjectElement* e) { e->AddChild(); });
}

// Revives only what went away together with an ancestor. Say one of two children is deleted (state
// 2) and then their parent: the other child gets state 3. Add on the parent turns that one into 8,
// while the first keeps 2 and stays deleted, and the walk does not go below it.
void Zam_CProjectElement::AddChild() {
    if (m_nState != ZAM_STATE_DELETED_WITH_ANCESTOR) return;
    m_nState = ZAM_STATE_PENDING_ALL_VIEWS;
    Zam_ForEachElement(m_children, [](Zam_CProjectElement* e) { e->AddChild(); });
}

// One call announces one type, so the caller decides the order in which types appear. Setting
// SHOWN afterwards keeps a second call from announcing the same element twice.
void Zam_CProjectElement::AddAllType(uint16_t type) {
    if (m_nType == type && m_nState == ZAM_STATE_PENDING_ALL_VIEWS) {
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, m_nType, this, 1);
        m_nState = ZAM_STATE_SHOWN;
    }
    Zam_ForEachElement(m_children, [type](Zam_CProjectElement* e) { e->AddAllType(type); });
}

void Zam_CProjectElement::Create() {
    m_bStored = 0;
    m_nState = ZAM_STATE_SHOWN;
    SendMessageA(ZAM_MSG_ELEMENT_ADDED, m_nType, this, 1);
}

// Frees nothing. An element that is already deleted keeps its state, so a child deleted on its own
// is not overwritten with DELETED_WITH_ANCESTOR, the distinction AddChild depends on. The children
// are handled before the own message is sent, so observers hear of the deepest elements first.
void Zam_CProjectElement::MarkDeleted(int16_t state) {
    if (IsDeletedState()) return;
    m_nState = state;
    Zam_ForEachElement(m_children, [](Zam_CProjectElement* e) { e->DeleteChild(); });
    SendMessageA(ZAM_MSG_ELEMENT_DELETED, m_nType, this, 1);
}

void Zam_CProjectElement::Delete() { MarkDeleted(ZAM_STATE_DELETED); }

void Zam_CProjectElement::DeleteChild() { MarkDeleted(ZAM_STATE_DELETED_WITH_ANCESTOR); }

// The base versions of the save, remove and rename hooks are empty, so the typed walks below have
// no effect on a class that does not override them.
void Zam_CProjectElement::SaveElement(Zam_CProject*, bool, bool) {}

void Zam_CProjectElement::RemoveElement(Zam_CProject*, bool, bool) {}

void Zam_CProjectElement::RenameElement(Zam_CProject*) {}

void Zam_CProjectElement::Clean(Zam_CProject* project) {
    Zam_ForEachElement(m_children, [project](Zam_CProjectElement* e) { e->Clean(project); });
}

void Zam_CProjectElement::SetInPlaceState(bool) {}

// Builds the path from the top down by recursion. The topmost element gives "." and its own name
// is not part of the path, so "Cpu" under "Plant" under the root is joined as ".", then "Plant",
// then "Cpu". It calls the join of plat::paths directly, so an unusable name yields an empty
// string without a message box; callers must test for empty before using the result.
std::string Zam_CProjectElement::GetAbsoluteDirectory() {
    Zam_CProjectElement* parent = ParentElement();
    if (!parent) return ".";
    // "" when a name on the way cannot be a folder name.
    const std::string folder = parent->GetAbsoluteDirectory();
    if (folder.empty()) return std::string();
    return plat::paths::JoinName(folder, m_strName).value_or(std::string());
}

// Starts at the element itself, so a title answers with its own section. The result is -1 when no
// title lies on the way to the root.
int Zam_CProjectElement::GetTypeSection() {
    for (Zam_CNode* node = this; node; node = node->GetParent()) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(node);
        if (element && element->m_nType == ZAM_TYPE_TITLE) return element->GetSectionNumber();
    }
    return -1;
}

Zam_CProjectElement* Zam_CProjectElement::GetToplevelSource() {
    Zam_CProjectElement* element = this;
    // A copy of a copy chain never loops back; the bound only guards a
    // corrupted chain.
    for (size_t guard = 0; element->m_pSourceElement && guard < 100000; ++guard) element = element->m_pSourceElement;
    return element;
}

namespace {

// Depth first over the descendants in child order; the first element the
// predicate accepts.
template <typename P>
Zam_CProjectElement* FindDescendant(const std::vector<Zam_CNode*>& children, P pred) {
    for (Zam_CNode* child : children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (element && pred(element)) return element;
        // A node that is not a project element is still searched below, whereas the walks built on
        // Zam_ForEachElement skip such a node with its whole subtree. The state is not looked at,
        // so deleted elements are found too.
        if (Zam_CProjectElement* found = FindDescendant(child->GetChildren(), pred)) return found;
    }
    return nullptr;
}

}  // namespace

Zam_CProjectElement* Zam_CProjectElement::FindTitleType(int section) {
    return FindDescendant(m_children, [section](Zam_CProjectElement* e) {
        return e->GetType() == ZAM_TYPE_TITLE && e->GetSectionNumber() == section;
    });
}

Zam_CProjectElement* Zam_CProjectElement::FindElement(int32_t reference, uint16_t type) {
    return FindDescendant(m_children, [&](Zam_CProjectElement* e) {
        return e->GetType() == type && e->GetReference() == reference;
    });
}

Zam_CProjectElement* Zam_CProjectElement::FindElement(const std::string& name, uint16_t type) {
    return FindDescendant(m_children, [&](Zam_CProjectElement* e) {
        return e->GetType() == type && EqualsNoCase(e->GetName(), name);
    });
}

Zam_CProjectElement* Zam_CProjectElement::FindElement(const std::string& name) {
    return FindDescendant(m_children, [&](Zam_CProjectElement* e) { return EqualsNoCase(e->GetName(), name); });
}

// n counts from 1 and is shared by the whole recursion. With n = 3 and two matches in the first
// subtree, n comes back as 1 and the next match is returned. A matching element is counted but not
// entered, so elements of the same type nested in it are not counted. When nothing is found, n
// stays reduced by the number of matches passed.
Zam_CProjectElement* Zam_CProjectElement::FindElementByIndex(int& n, uint16_t type) {
    for (Zam_CNode* child : m_children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (!element) continue;
        if (element->m_nType == type) {
            if (--n == 0) return element;
        } else if (Zam_CProjectElement* found = element->FindElementByIndex(n, type)) {
            return found;
        }
    }
    return nullptr;
}

// Searches the configurations directly below this element. Resource numbers may repeat between
// configurations, so when checkName is set and the name differs, the search goes on with the next
// configuration instead of giving up.
Zam_CProjectElement* Zam_CProjectElement::FindResourceA(const std::string& name, int32_t number, int checkName) {
    for (Zam_CNode* child : m_children) {
        auto* configuration = dynamic_cast<Zam_CProjectElement*>(child);
        if (!configuration || configuration->m_nType != ZAM_TYPE_CONFIGURATION) continue;
        Zam_CProjectElement* resource = configuration->FindResourceNb(number);
        if (resource && (!checkName || EqualsNoCase(resource->GetName(), name))) return resource;
    }
    return nullptr;
}

// Looks at direct children only, so it must be called on the element that holds the resources.
Zam_CProjectElement* Zam_CProjectElement::FindResourceA(const std::string& name) {
    for (Zam_CNode* child : m_children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (element && element->m_nType == ZAM_TYPE_RESOURCE && EqualsNoCase(element->m_strName, name))
            return element;
    }
    return nullptr;
}

// Appends in tree order and does not clear the list first, which lets one list collect the results
// of several calls. Deleted elements are included.
void Zam_CProjectElement::FindAllElementsOfType(uint16_t type, std::vector<Zam_CProjectElement*>* list) {
    if (!list) return;
    Zam_ForEachElement(m_children, [type, list](Zam_CProjectElement* e) {
        if (e->m_nType == type) list->push_back(e);
        e->FindAllElementsOfType(type, list);
    });
}

void Zam_CProjectElement::FindChild(unsigned code, Zam_CProjectElement* visitor) {
    if (!visitor) return;
    for (Zam_CNode* child : m_children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (!element) continue;
        // The accepted element is not entered and its later siblings are skipped, but the caller
        // one level up carries on with its own next child.
        if (visitor->OnFindChild(code, element)) return;
        element->FindChild(code, visitor);
    }
}

// A null pointer leaves that field alone, while an empty string clears it. The name is stored
// unchecked, so it has to be validated beforehand, for instance with IsValidName.
void Zam_CProjectElement::Modify(const std::string* name, const std::string* singleLineComment) {
    if (name) m_strName = *name;
    if (singleLineComment) m_strSingleLineComment = *singleLineComment;
    SetDirtyFlag(1);
    SendMessageA(ZAM_MSG_ELEMENT_RENAMED, m_nType, this, 1);
}

void Zam_CProjectElement::ModifyDescriptor(const std::string* description) {
    if (description) m_strDescription = *description;
    SetDirtyFlag(1);
}

void Zam_CProjectElement::ModifyExpand(int expanded) {
    if (expanded == m_bExpanded) return;
    m_bExpanded = expanded;
    SendMessageA(ZAM_MSG_ELEMENT_CHANGED, 4, this, 1);
}

void Zam_CProjectElement::Save(uint16_t type, Zam_CProject* project) {
    if (m_nType == type) {
        SaveElement(project, true, true);
        // Only programs can hold elements of their own type, so for the other types the walk ends
        // at the first match on each branch.
        if (type != ZAM_TYPE_PROGRAM) return;
    }
    // Connections are not looked for below a network, which cuts the walk short there.
    if (type == ZAM_TYPE_CONNECTION && m_nType == ZAM_TYPE_NETWORK) return;
    Zam_ForEachElement(m_children, [type, project](Zam_CProjectElement* e) { e->Save(type, project); });
}

// The typed walks divide the tree by state: this one handles elements that are not deleted, while
// RemoveEltInProject and RenameDelElt handle deleted ones. All three go on below an element they
// passed over.
void Zam_CProjectElement::SaveEltInProject(Zam_CProject* project, uint16_t type, bool a, bool b) {
    if (m_nType == type && !IsDeletedState()) SaveElement(project, a, b);
    Zam_ForEachElement(m_children, [&](Zam_CProjectElement* e) { e->SaveEltInProject(project, type, a, b); });
}

void Zam_CProjectElement::RemoveEltInProject(Zam_CProject* project, uint16_t type, bool a, bool b) {
    if (m_nType == type && IsDeletedState()) RemoveElement(project, a, b);
    Zam_ForEachElement(m_children, [&](Zam_CProjectElement* e) { e->RemoveEltInProject(project, type, a, b); });
}

void Zam_CProjectElement::RenameDelElt(Zam_CProject* project, uint16_t type) {
    if (m_nType == type && IsDeletedState()) RenameElement(project);
    Zam_ForEachElement(m_children, [&](Zam_CProjectElement* e) { e->RenameDelElt(project, type); });
}

int Zam_CProjectElement::VerifyEltInProject(uint16_t type) {
    Zam_ForEachElement(m_children, [type](Zam_CProjectElement* e) { e->VerifyEltInProject(type); });
    return 1;
}

void Zam_CProjectElement::SetDirtyFlag(int flag) {
    m_bModified = flag;
    SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
}

// Sets the status and spreads it: children sends it downwards, parents reports a local
// modification upwards. Take an unchanged program in a section title of an unchanged resource and
// configuration. SetDirtyFlag calls this with 1, 0, 1: the program becomes locally modified, then
// the resource, then the configuration, and finally the project is called.
void Zam_CProjectElement::SetVSCStatus(uint16_t status, int children, int parents) {
    // An element not under version control only ever enters it as "unchanged".
    if (m_nVSCStatus != ZAM_VSC_NONE || status == ZAM_VSC_UNCHANGED) m_nVSCStatus = status;
    m_bModified = 1;
    if (children) SetFollowingChildrenVSCStatus(status);

    switch (m_nType) {
        case ZAM_TYPE_PROJECT:
            SendMessageA(ZAM_MSG_ELEMENT_VSC_STATUS, 0, this, 1);
            break;
        case ZAM_TYPE_CONFIGURATION:
            if (parents) {
                if (Zam_CProjectElement* project = ParentElement() ? ParentElement()->FindAncestorOfType(ZAM_TYPE_PROJECT) : nullptr)
                    project->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, children, parents);
            }
            SendMessageA(ZAM_MSG_ELEMENT_VSC_STATUS, m_nType, this, 1);
            break;
        case ZAM_TYPE_RESOURCE:
            if (parents) {
                Zam_CProjectElement* configuration =
                    ParentElement() ? ParentElement()->FindAncestorOfType(ZAM_TYPE_CONFIGURATION) : nullptr;
                // The climb goes on only from an unchanged configuration. One already marked as
                // modified needs no second mark, and one outside version control would not take
                // it.
                if (configuration && configuration->m_nVSCStatus == ZAM_VSC_UNCHANGED)
                    configuration->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, children, parents);
            }
            SendMessageA(ZAM_MSG_ELEMENT_VSC_STATUS, m_nType, this, 1);
            break;
        case ZAM_TYPE_VARIABLE_GROUP:
        case ZAM_TYPE_PROGRAM: {
            Zam_CProjectElement* parent = ParentElement();
            if (parent && parent->m_nType == ZAM_TYPE_TITLE) {
                Zam_CProjectElement* resource = parent->FindAncestorOfType(ZAM_TYPE_RESOURCE);
                // The own status is tested after the assignment above, so a program or variable
                // group outside version control, which stays at NONE, does not mark its resource
                // as modified.
                if (parents && resource && m_nVSCStatus == ZAM_VSC_LOCALLY_MODIFIED &&
                    resource->m_nVSCStatus == ZAM_VSC_UNCHANGED)
                    resource->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, children, parents);
            } else if (parent && parent->m_nType == ZAM_TYPE_PROGRAM && parents) {
                // A nested program passes the change to the program around it whatever that one's
                // status is; the outermost program then decides about the resource.
                parent->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, children, parents);
            }
            SendMessageA(ZAM_MSG_ELEMENT_VSC_STATUS, m_nType, this, 1);
            break;
        }
        default:
            break;
    }
}

// Each type hands the status to one child type. Titles get no status of their own: a resource
// calls this function on them directly, and they pass it on to their programs.
void Zam_CProjectElement::SetFollowingChildrenVSCStatus(uint16_t status) {
    uint16_t childType;
    switch (m_nType) {
        case ZAM_TYPE_PROJECT: childType = ZAM_TYPE_CONFIGURATION; break;
        case ZAM_TYPE_CONFIGURATION: childType = ZAM_TYPE_RESOURCE; break;
        case ZAM_TYPE_TITLE:
        case ZAM_TYPE_PROGRAM: childType = ZAM_TYPE_PROGRAM; break;
        case ZAM_TYPE_RESOURCE:
            // Only the program, function and function block sections.
            Zam_ForEachElement(m_children, [status](Zam_CProjectElement* e) {
                const int section = e->GetSectionNumber();
                if (e->m_nType == ZAM_TYPE_TITLE && section >= 1 && section <= 3)
                    e->SetFollowingChildrenVSCStatus(status);
            });
            return;
        default: return;
    }
    Zam_ForEachElement(m_children, [status, childType](Zam_CProjectElement* e) {
        // parents is 0 here because the walk comes from above; with 1, each child would climb back
        // and mark the ancestors as locally modified.
        if (e->m_nType == childType) e->SetVSCStatus(status, 1, 0);
    });
}

// Flags `from` and the direct children after it. With four children and the second given, the last
// three are flagged; null flags all of them, and an element that is not a child flags none. The
// flags are set directly, so neither the version-control status nor the observers are involved.
void Zam_CProjectElement::SetFollowingChildrenDirty(Zam_CProjectElement* from, int position) {
    bool reached = (from == nullptr);
    Zam_ForEachElement(m_children, [&](Zam_CProjectElement* e) {
        if (e == from) reached = true;
        if (!reached) return;
        if (position)
            e->m_bPositionModified = 1;
        else
            e->m_bModified = 1;
    });
}

namespace {

// Titles belong here although SetFollowingChildrenVSCStatus gives them no status, because the
// programs hang below them. A type missing from this test hides its whole subtree from
// AnyVscChild.
bool IsVscWalkType(uint16_t type) {
    return type == ZAM_TYPE_CONFIGURATION || type == ZAM_TYPE_RESOURCE || type == ZAM_TYPE_TITLE ||
           type == ZAM_TYPE_PROGRAM;
}

template <typename P>
bool AnyVscChild(const std::vector<Zam_CNode*>& children, P pred) {
    for (Zam_CNode* child : children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (!element || !IsVscWalkType(element->GetType())) continue;
        if (pred(element) || AnyVscChild(element->GetChildren(), pred)) return true;
    }
    return false;
}

}  // namespace

int Zam_CProjectElement::IsAnyChildVSCLocallyModified() {
    return AnyVscChild(m_children,
                       [](Zam_CProjectElement* e) { return e->GetVSCStatus() == ZAM_VSC_LOCALLY_MODIFIED; })
               ? 1
               : 0;
}

int Zam_CProjectElement::IsAnyChildUnderVSC() {
    return AnyVscChild(m_children, [](Zam_CProjectElement* e) { return e->GetVSCStatus() != ZAM_VSC_NONE; }) ? 1
                                                                                                               : 0;
}

// Counts configurations, resources and programs below the element, not titles or the element
// itself. A resource whose title holds two programs, one of them with a nested program, gives 3;
// the configuration around it gives 1 + 3 = 4. Deleted elements count as well.
int Zam_CProjectElement::GetChildCount() {
    int count = 0;
    auto countType = [&count](const std::vector<Zam_CNode*>& children, uint16_t type) {
        Zam_ForEachElement(children, [&count, type](Zam_CProjectElement* e) {
            if (e->m_nType == type) count += 1 + e->GetChildCount();
        });
    };
    switch (m_nType) {
        case ZAM_TYPE_PROJECT: countType(m_children, ZAM_TYPE_CONFIGURATION); break;
        case ZAM_TYPE_CONFIGURATION: countType(m_children, ZAM_TYPE_RESOURCE); break;
        case ZAM_TYPE_RESOURCE:
            Zam_ForEachElement(m_children, [&count](Zam_CProjectElement* e) {
                if (e->m_nType == ZAM_TYPE_TITLE) count += e->GetChildCount();
            });
            break;
        case ZAM_TYPE_TITLE:
        case ZAM_TYPE_PROGRAM: countType(m_children, ZAM_TYPE_PROGRAM); break;
        default: break;
    }
    return count;
}

// First half of filling a single view: marks everything that is not deleted, and RefreshAllType
// must then be called for each type to be announced. A type left out stays in PENDING_ONE_VIEW.
void Zam_CProjectElement::AddChildInView() {
    if (IsDeletedState()) return;
    m_nState = ZAM_STATE_PENDING_ONE_VIEW;
    Zam_ForEachElement(m_children, [](Zam_CProjectElement* e) { e->AddChildInView(); });
}

void Zam_CProjectElement::RefreshAllType(uint16_t type, Zam_IProjectObserver* view) {
    if (m_nType == type && m_nState == ZAM_STATE_PENDING_ONE_VIEW) {
        // Calls the given view directly instead of SendMessageA, so the other observers do not
        // receive the element a second time. With a null view the state still moves on to SHOWN.
        if (view) view->OnProjectMessage(ZAM_MSG_ELEMENT_ADDED, m_nType, this);
        m_nState = ZAM_STATE_SHOWN;
    }
    Zam_ForEachElement(m_children, [type, view](Zam_CProjectElement* e) { e->RefreshAllType(type, view); });
}

// Announces again what is not deleted, without reading or changing the pending states.
void Zam_CProjectElement::RefreshAllChild() {
    if (!IsDeletedState()) SendMessageA(ZAM_MSG_ELEMENT_ADDED, m_nType, this, 1);
    Zam_ForEachElement(m_children, [](Zam_CProjectElement* e) { e->RefreshAllChild(); });
}

// A link can hang under two resources, so the walk may reach it twice. `from` is the element the
// walk came through, and comparing it with m_pParent lets the link be announced only under its
// real parent.
void Zam_CProjectElement::RefreshAllLinks(Zam_CProjectElement* from) {
    if (m_nType == ZAM_TYPE_RESOURCE_LINK && !IsDeletedState() && m_pParent == from)
        SendMessageA(ZAM_MSG_ELEMENT_ADDED, ZAM_TYPE_RESOURCE_LINK, this, 1);
    Zam_ForEachElement(m_children, [this](Zam_CProjectElement* e) { e->RefreshAllLinks(this); });
}

void Zam_CProjectElement::RemoveDeleteItem() {
    std::vector<Zam_CNode*> kept;
    std::vector<Zam_CNode*> removed;
    kept.reserve(m_children.size());
    for (Zam_CNode* child : m_children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        // Only DELETED is tested. Elements in DELETED_WITH_ANCESTOR are freed by the destructor of
        // the ancestor they were deleted with.
        if (element && element->m_nState == ZAM_STATE_DELETED)
            removed.push_back(child);
        else
            kept.push_back(child);
    }
    // The list is replaced before anything is destroyed, so m_children never holds a freed
    // pointer. Pointers kept elsewhere to a removed element or its descendants are invalid from
    // here on.
    m_children.swap(kept);
    for (Zam_CNode* child : removed) delete child;
    Zam_ForEachElement(m_children, [](Zam_CProjectElement* e) { e->RemoveDeleteItem(); });
}

// Answers 1 or 0: whether at least one direct child is not deleted.
int Zam_CProjectElement::GetChild() {
    for (Zam_CNode* child : m_children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (element && !element->IsDeletedState()) return 1;
    }
    return 0;
}

// The element joins the child list, whose members the destructor deletes, but its m_pParent is not
// set here. Order 0 always goes to the very front, so of two such programs the one added last
// comes first.
void Zam_CProjectElement::AddChildSort(Zam_CProjectElement* program) {
    if (!program) return;
    const int32_t order = program->GetOrderingNumber();
    if (m_children.empty() || order == 0) {
        m_children.insert(m_children.begin(), program);
        return;
    }
    // The children are kept in ordering order: the first child of a higher
    // order is found from the end, where a load in order adds at once.
    auto insertAt = m_children.end();
    // With orders 1, 2, 2, 5 and a new 2, the scan passes 5, stops at the last 2 and inserts
    // between them, so equal orders keep the order in which they were added. A node that is not an
    // element is stepped over and never becomes the insertion point itself.
    for (auto it = m_children.end(); it != m_children.begin();) {
        --it;
        auto* element = dynamic_cast<Zam_CProjectElement*>(*it);
        if (!element) continue;
        if (element->GetOrderingNumber() <= order) break;
        insertAt = it;
    }
    m_children.insert(insertAt, program);
}

void Zam_CProjectElement::AddChildrenSort(const std::vector<Zam_CProjectElement*>& programs) {
    // Children that are elements in order already take the programs as one
    // after the other would: a program of order 0 in front of those before
    // it, any other after the last child of an order not above its own.
    const Zam_CProjectElement* previous = nullptr;
    for (Zam_CNode* child : m_children) {
        const auto* element = dynamic_cast<const Zam_CProjectElement*>(child);
        if (!element || (previous && previous->GetOrderingNumber() > element->GetOrderingNumber())) {
            // One sort would move children that are out of order or are not elements, so in that
            // case the programs are inserted singly and the existing sequence is kept.
            for (Zam_CProjectElement* program : programs) AddChildSort(program);
            return;
        }
        previous = element;
    }
    std::vector<Zam_CNode*> first;
    // Collected backwards, because adding order 0 programs one by one puts each in front of the
    // one before.
    for (auto it = programs.rbegin(); it != programs.rend(); ++it)
        if (*it && (*it)->GetOrderingNumber() == 0) first.push_back(*it);
    for (Zam_CProjectElement* program : programs)
        if (program && program->GetOrderingNumber() != 0) m_children.push_back(program);
    // The new programs stand behind the old children, and a stable sort keeps them there among
    // equal orders. Children 1, 4 with programs 3, 1 become 1, 4, 3, 1 and then 1, 1, 3, 4, the
    // old 1 first. The static_cast relies on the loop above having found every child to be an
    // element.
    std::stable_sort(m_children.begin(), m_children.end(), [](const Zam_CNode* a, const Zam_CNode* b) {
        return static_cast<const Zam_CProjectElement*>(a)->GetOrderingNumber() <
               static_cast<const Zam_CProjectElement*>(b)->GetOrderingNumber();
    });
    m_children.insert(m_children.begin(), first.begin(), first.end());
}

// The returned code tells ControlCell in IsValidName which check to apply. When IsTargetVelmora3
// answers nonzero, resources and programs have codes of their own: a program checked without the
// database gives 14, a configuration 13.
int Zam_CProjectElement::GetNameControlCode(int withDatabase) {
    if (IsTargetVelmora3()) {
        if (m_nType == ZAM_TYPE_RESOURCE || m_nType == ZAM_TYPE_PROGRAM) return withDatabase ? 12 : 14;
        return withDatabase ? 11 : 13;
    }
    return withDatabase ? 6 : 2;
}

bool Zam_CProjectElement::IsValidName(const std::string& name, int withDatabase, Ruk_CDataServer* server) {
    DCR_CCtrInterface checker;
    if (withDatabase && server) checker.SetDataServer(server);
    // ControlCell works on local strings, so the caller's name stays as it is and the message text
    // is dropped; only a result of 0 counts as valid.
    std::string value = name;
    std::string message;
    return checker.ControlCell(value, std::string(), GetNameControlCode(withDatabase), message) == 0;
}

// Shortens a name until IsValidName accepts it without the database, giving up "CopyOf" prefixes
// before real characters. If "CopyOfCopyOfMotor" is refused, "CopyOfMotor" is tried, then "Motor",
// then "Moto". Each round removes at least one character, so the loop ends.
void Zam_CProjectElement::ShrinkName(std::string& name) {
    static const std::string kCopyOf = "CopyOf";
    std::string candidate = name;
    while (!candidate.empty() && !IsValidName(candidate, 0, nullptr)) {
        const size_t at = candidate.find(kCopyOf);
        if (at == std::string::npos)
            candidate.pop_back();
        else
            candidate.erase(at, kCopyOf.size());
    }
    // When no shortened form is valid the name is left untouched, so a caller cannot take the
    // result as valid without checking it.
    if (!candidate.empty()) name = candidate;
}
