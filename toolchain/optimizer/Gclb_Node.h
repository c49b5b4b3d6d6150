#pragma once
// The node family of the CI optimizer: the node base cls_gclb0nod with its
// links, the graph list cls_gclb0gra that owns nodes and walks them depth
// first, and the list-to-text helper of the trace dumps.
//
// Takes: nothing. Leaves: nodes linked by successor and predecessor lists
// (flow graph, decision graph) or by their two operands (expression DAG).
// Every trace line of the optimizer goes through GCLB_OptTrace ("SMB :").
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0nod;

using GCLB_NodeList = std::vector<cls_gclb0nod*>;

// One trace line of the optimizer: "SMB :" and the text.
void GCLB_OptTrace(const std::string& text);
// printf-style text into a std::string.
std::string GCLB_Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The node base. A node never owns the nodes it links to: the graph list
// that holds a node owns it.
class cls_gclb0nod {
public:
    cls_gclb0nod() = default;
    virtual ~cls_gclb0nod() = default;
    cls_gclb0nod(const cls_gclb0nod&) = delete;
    cls_gclb0nod& operator=(const cls_gclb0nod&) = delete;

    // ---- links
    GCLB_NodeList Succ;
    GCLB_NodeList Pred;

    // Edge this -> y (nothing for null).
    void AddEdge(cls_gclb0nod* y);
    // Removes every occurrence of y from Succ and of this from y's Pred.
    void RemoveEdge(cls_gclb0nod* y);
    // Operands: setting one adds this node to the operand's Pred; setting
    // null removes the first occurrence of this node from the old one's Pred.
    void SetLeft(cls_gclb0nod* q) { SetOperand(m_pLeft, q); }
    void SetRight(cls_gclb0nod* q) { SetOperand(m_pRight, q); }
    cls_gclb0nod* GetLeft() const { return m_pLeft; }
    cls_gclb0nod* GetRight() const { return m_pRight; }
    // Every predecessor leads to `replacement` instead (or nowhere for null);
    // this node leaves its successors' Pred; Pred and Succ are emptied.
    void Unlink(cls_gclb0nod* replacement);
    // Unlink without replacement, then Reset.
    void Detach();

    // ---- queries
    int32_t GetSuccCount() const { return static_cast<int32_t>(Succ.size()); }
    int32_t GetPredCount() const { return static_cast<int32_t>(Pred.size()); }
    cls_gclb0nod* GetFirstSucc() const { return Succ.empty() ? nullptr : Succ.front(); }
    // The last successor; with fewer than two a trace line and null.
    cls_gclb0nod* GetSecondSucc() const;
    cls_gclb0nod* GetFirstPred() const { return Pred.empty() ? nullptr : Pred.front(); }
    bool HasPred() const { return !Pred.empty(); }
    bool HasSucc() const { return !Succ.empty(); }
    bool IsLeaf() const { return !m_pLeft && !m_pRight; }
    int GetOperandCount() const { return (m_pLeft ? 1 : 0) + (m_pRight ? 1 : 0); }

    // ---- operations the node kinds share
    virtual void Dump() const;
    // Empties the owned lists and contents.
    virtual void FreeContents();
    void ClearSucc() { Succ.clear(); }
    virtual void Reset() {}
    virtual uint8_t GetIndic() const { return 0; }
    virtual void SetIndic(uint8_t) {}

    // The identity written in dumps.
    std::string Id() const;

private:
    void SetOperand(cls_gclb0nod*& slot, cls_gclb0nod* q);

    cls_gclb0nod* m_pLeft = nullptr;
    cls_gclb0nod* m_pRight = nullptr;
};

// Appends the node unless the list holds it; true when appended.
bool AppendOnce(GCLB_NodeList& list, cls_gclb0nod* node);

// A traversal cursor.
struct GCLB_Cursor {
    cls_gclb0nod* current = nullptr;
    cls_gclb0nod* start = nullptr;
    void* data = nullptr;
    uint8_t action = 0;
};

// Action cases of the base list.
enum : uint8_t {
    GRA_COLLECT_PREORDER =
        1,  // ActionGo collects, stops at known nodes and nodes without successors
    GRA_COLLECT_POSTORDER = 2,  // ActionBack collects
};

// The graph list: owns its nodes, in order.
class cls_gclb0gra {
public:
    using Nodes = std::list<std::unique_ptr<cls_gclb0nod>>;

    cls_gclb0gra() = default;
    virtual ~cls_gclb0gra();
    cls_gclb0gra(const cls_gclb0gra&) = delete;
    cls_gclb0gra& operator=(const cls_gclb0gra&) = delete;

    Nodes m_nodes;
    // Fields the derived lists use (the DAG: error count, spare, copy
    // matching, operation matching, instruction-node count).
    int32_t m_lFields[5] = {};

    // Depth-first walk of the Succ links from the cursor's current node.
    void Traverse(GCLB_Cursor& cursor);
    // Non-zero stops the descent below the cursor's current node.
    virtual int ActionGo(GCLB_Cursor& cursor);
    virtual void ActionBack(GCLB_Cursor& cursor);

    // Frees and deletes every node.
    virtual void Clear();
    bool Contains(const cls_gclb0nod* node) const;
    Nodes::iterator Find(const cls_gclb0nod* node);
};

// Writes the values into `text` (emptied first), "%ld " (choice 2) or
// "%lx " (choice 3) each, as long as the text stays within 254 characters.
enum : int { LST_DECIMAL = 2, LST_HEX = 3 };
void LstToStr(const std::vector<int64_t>& values, std::string& text, int choice);
// The identities of nodes in hexadecimal.
std::string NodeIds(const GCLB_NodeList& nodes);
