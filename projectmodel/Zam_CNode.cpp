/*
 * Supplies the default behaviour of a node in the project tree. Questions about context (document,
 * project, locks) climb through m_pParent until a class overrides the method, and end in null or 0
 * at the root. Other calls go down through m_children and combine or pass on what the children
 * say. Nodes hold plain pointers in both directions and the child list does not own its entries,
 * so whoever deletes or moves a node must also keep the lists right. The order of the children
 * matters, since FindIndexChild derives a position from it.
 */
#include "projectmodel/Zam_CNode.h"

#include <algorithm>

#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_IDocument.h"

// Records the parent but does not enter the node in the parent's list; that takes a call to
// AddChildren.
Zam_CNode::Zam_CNode(Zam_CNode* parent) : m_pParent(parent) { m_children.reserve(10); }

Zam_CNode::~Zam_CNode() = default;

// Ignores null but does not look for duplicates, and leaves the parent of the added node alone.
// This is what lets one link hang under two nodes.
void Zam_CNode::AddChildren(Zam_CNode* node) {
    if (node) m_children.push_back(node);
}

// A plain node has no number to compare, so it only passes the question down; a match has to come
// from an override.
Zam_CProjectElement* Zam_CNode::FindResourceNb(int32_t number) {
    for (Zam_CNode* child : m_children)
        if (Zam_CProjectElement* found = child->FindResourceNb(number)) return found;
    return nullptr;
}

// A plain node matches nothing, so FindNode passes through it to its children.
int Zam_CNode::IsEqual(uint16_t, const std::string&) const { return 0; }

int Zam_CNode::IsLocked() { return IsLockedByPassword() || IsLockedByUser(); }

int Zam_CNode::IsLockedByPassword() { return m_pParent ? m_pParent->IsLockedByPassword() : 0; }

int Zam_CNode::IsLockedByUser() { return m_pParent ? m_pParent->IsLockedByUser() : 0; }

// A user lock on this node or a single refusing child is enough for 0. A node without children
// that is not locked by a user gives 1; a password lock is not considered.
int Zam_CNode::IsCanChangeDisposition() {
    if (IsLockedByUser()) return 0;
    for (Zam_CNode* child : m_children)
        if (child->IsCanChangeDisposition() != 1) return 0;
    return 1;
}

// Passes the question up with checkDragged 0, because the dragged element has been tested by then.
// The root answers 0, so permission can come only from an override further up.
int Zam_CNode::IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged) {
    if (!m_pParent || !dragged || IsLocked()) return 0;
    if (checkDragged && const_cast<Zam_CProjectElement*>(dragged)->IsLocked()) return 0;
    return m_pParent->IsCanDropElement(dragged, 0);
}

// Needs a parent that is both locked by password and read-only itself. As the root answers 0, a 1
// must start from an override in some ancestor.
int Zam_CNode::IsReadOnly(int inherit) {
    if (!inherit || !m_pParent) return 0;
    return (m_pParent->IsLockedByPassword() && m_pParent->IsReadOnly(1) == 1) ? 1 : 0;
}

// Looks at the locks of the descendants only; a lock that this node's own override reports does
// not count here.
int Zam_CNode::IsAnyChildReadOnly() {
    for (Zam_CNode* child : m_children)
        if (child->IsLockedByPassword() || child->IsLockedByUser() || child->IsAnyChildReadOnly()) return 1;
    return 0;
}

void Zam_CNode::DeclareDirty(int flag) {
    for (Zam_CNode* child : m_children) child->DeclareDirty(flag);
}

void Zam_CNode::ReflectAttributesToQesh() {
    for (Zam_CNode* child : m_children) child->ReflectAttributesToQesh();
}

void Zam_CNode::RetrieveAttributesFromQesh() {
    for (Zam_CNode* child : m_children) child->RetrieveAttributesFromQesh();
}

Zam_IDocument* Zam_CNode::GetDocument() { return m_pParent ? m_pParent->GetDocument() : nullptr; }
Ruk_CDataServer* Zam_CNode::GetDataServer() { return m_pParent ? m_pParent->GetDataServer() : nullptr; }
Zam_CProject* Zam_CNode::GetProject() { return m_pParent ? m_pParent->GetProject() : nullptr; }
Zam_CConfiguration* Zam_CNode::GetConfiguration() { return m_pParent ? m_pParent->GetConfiguration() : nullptr; }
Zam_CResource* Zam_CNode::GetResource() { return m_pParent ? m_pParent->GetResource() : nullptr; }
Zam_CTreeTitle* Zam_CNode::GetTitle() { return m_pParent ? m_pParent->GetTitle() : nullptr; }
Zam_CProgram* Zam_CNode::GetProgram() { return m_pParent ? m_pParent->GetProgram() : nullptr; }
Zam_CProtectedElement* Zam_CNode::GetProtectedElement() {
    return m_pParent ? m_pParent->GetProtectedElement() : nullptr;
}
// Starts the search at the parent, so this node is never its own protected parent, even when it is
// a protected element.
Zam_CProtectedElement* Zam_CNode::GetProtectedParent() {
    return m_pParent ? m_pParent->GetProtectedElement() : nullptr;
}

std::string Zam_CNode::GetClassNameA() { return std::string(); }

// The order of the tests sets the priority: a user lock gives 2, then a password lock gives 1 if
// the node is read-only and 4 if not, and only then does a read-only process or project give 1. A
// password-locked node in a read-only project can thus still answer 4.
int Zam_CNode::GetAccessibilityStatus(int process) {
    if (IsLockedByUser()) return 2;
    const bool readOnly = IsProcessReadOnly(process) || IsProjectReadOnly();
    if (IsLockedByPassword()) return IsReadOnly(1) ? 1 : 4;
    return readOnly ? 1 : 0;
}

void Zam_CNode::SelectConfigurations(std::vector<Zam_CConfiguration*>&) {}

int Zam_CNode::IsArchitectureViewTreeTitle() { return 1; }

int Zam_CNode::IsProjectViewTreeTitle() { return 1; }

void Zam_CNode::SendMessageA(int message, uint32_t wParam, Zam_CProjectElement* element, int allViews) {
    if (m_pParent) m_pParent->SendMessageA(message, wParam, element, allViews);
}

void Zam_CNode::SendTextMessage(int message, uint32_t wParam, const std::string& text, int allViews) {
    if (m_pParent) m_pParent->SendTextMessage(message, wParam, text, allViews);
}

// Takes out the first matching entry only. The pointer is compared and not followed, so a node may
// be passed from its own destructor.
void Zam_CNode::RemoveChildren(Zam_CNode* node) {
    auto it = std::find(m_children.begin(), m_children.end(), node);
    if (it != m_children.end()) m_children.erase(it);
}

void Zam_CNode::RemoveChildren(const std::unordered_set<const Zam_CNode*>& nodes) {
    if (nodes.empty()) return;
    std::erase_if(m_children, [&nodes](const Zam_CNode* child) { return nodes.count(child) != 0; });
}

// Both nodes are checked before anything is erased, so a refused call leaves the order intact.
// With children A B C D, moving D before B gives A D B C.
void Zam_CNode::MoveChildBefore(Zam_CNode* node, const Zam_CNode* next) {
    auto from = std::find(m_children.begin(), m_children.end(), node);
    if (from == m_children.end() || node == next ||
        std::find(m_children.begin(), m_children.end(), next) == m_children.end())
        return;
    m_children.erase(from);
    // The place of `next` is looked up again because the erase has invalidated earlier iterators.
    m_children.insert(std::find(m_children.begin(), m_children.end(), next), node);
}

// With children A, B (deleted) and C, C gets 2. Children that are not project elements count as
// visible. A node that is not in the list gets the position after the last visible child.
int Zam_CNode::FindIndexChild(const Zam_CNode* node) const {
    int index = 1;
    for (const Zam_CNode* child : m_children) {
        if (child == node) break;
        const auto* element = dynamic_cast<const Zam_CProjectElement*>(child);
        if (!element || !element->IsDeletedState()) ++index;
    }
    return index;
}

void Zam_CNode::GetEqualizedHierarchy(std::vector<Zam_CNode*>* list) {
    if (!list) return;
    list->push_back(this);
    for (Zam_CNode* child : m_children) child->GetEqualizedHierarchy(list);
}

// Tests this node before its children and stops at the first match in depth-first order.
Zam_CNode* Zam_CNode::FindNode(uint16_t type, const std::string& name) {
    if (IsEqual(type, name)) return this;
    for (Zam_CNode* child : m_children)
        if (Zam_CNode* found = child->FindNode(type, name)) return found;
    return nullptr;
}

int Zam_CNode::IsProcessReadOnly(int process) {
    Zam_IDocument* document = GetDocument();
    return (document && document->IsProcessReadOnly(process)) ? 1 : 0;
}

// Uses the project's password lock, not its IsReadOnly. A node outside a project gives 0.
int Zam_CNode::IsProjectReadOnly() {
    Zam_CProjectElement* project = FindAncestorOfType(ZAM_TYPE_PROJECT);
    return (project && project->IsLockedByPassword()) ? 1 : 0;
}

int Zam_CNode::IsResourceReadOnly() {
    Zam_CProjectElement* resource = FindAncestorOfType(ZAM_TYPE_RESOURCE);
    return (resource && resource->IsReadOnly(1)) ? 1 : 0;
}

int Zam_CNode::IsTargetVelmora3() {
    Zam_CProjectElement* configuration = FindAncestorOfType(ZAM_TYPE_CONFIGURATION);
    return configuration ? configuration->IsConfigurationVelmora3() : 0;
}

// The search includes this node, so an element of the wanted type finds itself. Plain nodes on the
// way up have no type and are passed over.
Zam_CProjectElement* Zam_CNode::FindAncestorOfType(uint16_t type) {
    for (Zam_CNode* node = this; node; node = node->m_pParent) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(node);
        if (element && element->GetType() == type) return element;
    }
    return nullptr;
}
