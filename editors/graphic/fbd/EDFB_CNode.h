#pragma once
// The graph node of the FBD diagram. The upstream list holds the nodes a
// node takes its value from, the downstream list those that take it from the
// node: an element's input connection points stand upstream, its output
// connection points downstream; a link's source upstream and its
// destination downstream. The neighbour lists are the shared chart node's
// (not owned); the two spare lists park connection points while a block's
// pins are rebuilt and are owned.
#include <vector>

#include "shared/views/Lyrsf_CNode.h"

class EDFB_CElt;

class EDFB_CNode : public Lyrsf_CNode {
public:
    using SpareList = std::vector<EDFB_CElt*>;

    EDFB_CNode() = default;
    // Deletes the connection points still parked in the spare lists.
    ~EDFB_CNode() override;

    int AddUpstream(EDFB_CNode* node) { return AddPrevious(node); }
    int AddDownstream(EDFB_CNode* node) { return AddNext(node); }
    void RemoveUpstream(EDFB_CNode* node) { RemovePrevious(node); }
    void RemoveDownstream(EDFB_CNode* node) { RemoveNext(node); }
    int HasUpstream(const EDFB_CNode* node) const { return HasPrevious(node); }
    int HasDownstream(const EDFB_CNode* node) const { return HasNext(node); }
    int IsUpstreamEmpty() const { return HasNoPrevious(); }
    int IsDownstreamEmpty() const { return HasNoNext(); }
    const NodeList& GetUpstreamList() const { return GetPreviousList(); }
    const NodeList& GetDownstreamList() const { return GetNextList(); }
    // The heads of the neighbour lists as elements (every node of an FBD
    // diagram is one), or none.
    EDFB_CElt* FirstUpstream() const;
    EDFB_CElt* FirstDownstream() const;

    // Puts the point at the head of the spare list unless it is there.
    int AddSpareInput(EDFB_CElt* point);
    int AddSpareOutput(EDFB_CElt* point);
    EDFB_CElt* FirstSpareInput() const { return m_spareInputs.empty() ? nullptr : m_spareInputs.front(); }
    EDFB_CElt* FirstSpareOutput() const { return m_spareOutputs.empty() ? nullptr : m_spareOutputs.front(); }
    // Takes the head out without deleting it: the caller owns it then.
    int DropFirstSpareInput();
    int DropFirstSpareOutput();
    // Moves every upstream (downstream) node into the spare input (output)
    // list, keeping their order ahead of what the spare list held.
    void ParkAllInputs();
    void ParkAllOutputs();
    const SpareList& GetSpareInputs() const { return m_spareInputs; }
    const SpareList& GetSpareOutputs() const { return m_spareOutputs; }

private:
    SpareList m_spareInputs;
    SpareList m_spareOutputs;
};
