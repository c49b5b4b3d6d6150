/*
 * Edits the two link lists of a graph node through small helpers that search by pointer identity.
 * An add, remove or replace changes one list on one node, so a caller links two nodes with AddNext
 * on the upper one and AddPrevious on the lower. Detach is the exception and edits the neighbours'
 * lists instead.
 */
#include "shared/views/Lyrsf_CNode.h"

#include <algorithm>

namespace {

Lyrsf_CNode** Replace(Lyrsf_CNode::NodeList& list, Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) {
    const auto it = std::find(list.begin(), list.end(), oldNode);
    if (it == list.end()) return nullptr;
    *it = newNode;
    // The result points into the vector's own storage, so it holds until that list next grows or
    // erases.
    return &*it;
}

void RemoveFirst(Lyrsf_CNode::NodeList& list, Lyrsf_CNode* node) {
    const auto it = std::find(list.begin(), list.end(), node);
    if (it != list.end()) list.erase(it);
}

int Append(Lyrsf_CNode::NodeList& list, Lyrsf_CNode* node) {
    if (std::find(list.begin(), list.end(), node) != list.end()) return 0;
    list.push_back(node);
    return 1;
}

int Holds(const Lyrsf_CNode::NodeList& list, const Lyrsf_CNode* node) {
    return std::find(list.begin(), list.end(), node) != list.end() ? 1 : 0;
}

}  // namespace

Lyrsf_CNode** Lyrsf_CNode::ReplacePrevious(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) {
    return Replace(m_previous, newNode, oldNode);
}

Lyrsf_CNode** Lyrsf_CNode::ReplaceNext(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) {
    return Replace(m_next, newNode, oldNode);
}

// The neighbours' lists shrink here while the loops run over this node's own lists, so the
// iterators stay valid; that relies on the node not being linked to itself.
void Lyrsf_CNode::Detach() {
    for (Lyrsf_CNode* next : m_next) next->RemovePrevious(this);
    for (Lyrsf_CNode* previous : m_previous) previous->RemoveNext(this);
}

void Lyrsf_CNode::RemovePrevious(Lyrsf_CNode* node) { RemoveFirst(m_previous, node); }
void Lyrsf_CNode::RemoveNext(Lyrsf_CNode* node) { RemoveFirst(m_next, node); }
int Lyrsf_CNode::HasNext(const Lyrsf_CNode* node) const { return Holds(m_next, node); }
int Lyrsf_CNode::HasPrevious(const Lyrsf_CNode* node) const { return Holds(m_previous, node); }
int Lyrsf_CNode::AddPrevious(Lyrsf_CNode* node) { return Append(m_previous, node); }
int Lyrsf_CNode::AddNext(Lyrsf_CNode* node) { return Append(m_next, node); }
