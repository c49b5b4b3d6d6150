/*
 * Keeps a node's connection points in two spare lists and answers the heads of its neighbour lists
 * as elements. Points enter a spare list at its head, one by one or by parking a whole side, and
 * leave from the head; a point dropped out is no longer deleted by the destructor.
 */
#include "editors/graphic/fbd/EDFB_CNode.h"

#include <algorithm>

#include "editors/graphic/fbd/EDFB_CElt.h"

namespace {

int PutAtHead(EDFB_CNode::SpareList& list, EDFB_CElt* point) {
    if (std::find(list.begin(), list.end(), point) != list.end()) return 0;
    list.insert(list.begin(), point);
    return 1;
}

}  // namespace

EDFB_CNode::~EDFB_CNode() {
    for (auto it = m_spareInputs.rbegin(); it != m_spareInputs.rend(); ++it) delete *it;
    for (auto it = m_spareOutputs.rbegin(); it != m_spareOutputs.rend(); ++it) delete *it;
}

EDFB_CElt* EDFB_CNode::FirstUpstream() const { return static_cast<EDFB_CElt*>(GetFirstPrevious()); }
EDFB_CElt* EDFB_CNode::FirstDownstream() const { return static_cast<EDFB_CElt*>(GetFirstNext()); }

int EDFB_CNode::AddSpareInput(EDFB_CElt* point) { return PutAtHead(m_spareInputs, point); }
int EDFB_CNode::AddSpareOutput(EDFB_CElt* point) { return PutAtHead(m_spareOutputs, point); }

int EDFB_CNode::DropFirstSpareInput() {
    if (m_spareInputs.empty()) return 0;
    m_spareInputs.erase(m_spareInputs.begin());
    return 1;
}

int EDFB_CNode::DropFirstSpareOutput() {
    if (m_spareOutputs.empty()) return 0;
    m_spareOutputs.erase(m_spareOutputs.begin());
    return 1;
}

void EDFB_CNode::ParkAllInputs() {
    // The walk runs backwards over a copy, since RemovePrevious changes the node's own list and
    // each insert goes to the head: A and B parked ahead of a spare S give B S, then A B S.
    const NodeList nodes = GetUpstreamList();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        RemovePrevious(*it);
        m_spareInputs.insert(m_spareInputs.begin(), static_cast<EDFB_CElt*>(*it));
    }
}

void EDFB_CNode::ParkAllOutputs() {
    const NodeList nodes = GetDownstreamList();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        RemoveNext(*it);
        m_spareOutputs.insert(m_spareOutputs.begin(), static_cast<EDFB_CElt*>(*it));
    }
}
