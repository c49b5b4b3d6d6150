#pragma once
// The node of a chart graph: its limits and its links to the nodes directly
// above (predecessors) and below (successors). The links are plain pointers
// kept in both directions by the callers; a node never owns its neighbours.
#include <cstdint>
#include <vector>

class Lyrsf_CNode {
public:
    using NodeList = std::vector<Lyrsf_CNode*>;
    // No limit on a list.
    static constexpr int32_t kUnlimited = -1;

    Lyrsf_CNode() = default;
    virtual ~Lyrsf_CNode() = default;
    Lyrsf_CNode(const Lyrsf_CNode&) = delete;
    Lyrsf_CNode& operator=(const Lyrsf_CNode&) = delete;

    // Puts `newNode` where `oldNode` stands; the slot that changed, or null
    // when `oldNode` is not linked (nothing changes then).
    virtual Lyrsf_CNode** ReplacePrevious(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode);
    virtual Lyrsf_CNode** ReplaceNext(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode);
    // Every neighbour forgets this node; the node's own lists stay.
    virtual void Detach();
    virtual void RemovePrevious(Lyrsf_CNode* node);
    virtual void RemoveNext(Lyrsf_CNode* node);
    virtual int HasNext(const Lyrsf_CNode* node) const;
    virtual int HasPrevious(const Lyrsf_CNode* node) const;

    int SetMaxPrevious(int32_t count) { m_nMaxPrevious = count; return 1; }
    int SetMaxNext(int32_t count) { m_nMaxNext = count; return 1; }
    int32_t GetMaxPrevious() const { return m_nMaxPrevious; }
    int32_t GetMaxNext() const { return m_nMaxNext; }
    // Appends unless already linked: 1 when appended. Limits are the
    // caller's to test first.
    int AddPrevious(Lyrsf_CNode* node);
    int AddNext(Lyrsf_CNode* node);
    int IsPreviousFull() const { return int32_t(m_previous.size()) == m_nMaxPrevious ? 1 : 0; }
    int IsNextFull() const { return int32_t(m_next.size()) == m_nMaxNext ? 1 : 0; }
    int HasNoPrevious() const { return m_previous.empty() ? 1 : 0; }
    int HasNoNext() const { return m_next.empty() ? 1 : 0; }
    const NodeList& GetPreviousList() const { return m_previous; }
    const NodeList& GetNextList() const { return m_next; }
    Lyrsf_CNode* GetFirstPrevious() const { return m_previous.empty() ? nullptr : m_previous.front(); }
    Lyrsf_CNode* GetFirstNext() const { return m_next.empty() ? nullptr : m_next.front(); }

private:
    int32_t m_nMaxNext = 1;
    int32_t m_nMaxPrevious = 1;
    NodeList m_previous;
    NodeList m_next;
};
