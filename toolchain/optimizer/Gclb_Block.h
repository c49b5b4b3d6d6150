#pragma once
// Basic blocks (cls_gclb0bkb) and the flow graph of a CI list: the list cut
// into blocks at labels and after jumps, the blocks linked by their labels
// and by fall-through, each with its expression DAG; the jump clean-up; the
// list written back from the blocks. Each block also carries the four
// data-flow bit sets of global analyses (Gclb_BlockSets.cpp).
//
// Takes: a CI list and the compile context of its POU (symbol and label
// tables). Leaves: a flow graph that lives for one step of one optimizer
// pass, and the new instructions written back from it.
#include "toolchain/optimizer/Gclb_Dag.h"
#include "toolchain/optimizer/Gclb_Fold.h"

#include <list>
#include <memory>
#include <vector>

// `label` of the exit block and `c_label` of a block that returns.
inline constexpr int32_t BKB_EXIT = 0xFFFF;
// `queue` of the entry block and of a block whose final jump was removed.
inline constexpr uint8_t BKB_NO_JUMP = 0xFF;

// Set numbers and set actions.
enum : int { SET_IN = 1, SET_EX = 2, SET_PROD = 3, SET_SUPP = 4 };
enum : int { SET_CLEAR = 5, SET_SET = 6, SET_TEST = 7 };

class cls_gclb0bkb : public cls_gclb0nod {
public:
    explicit cls_gclb0bkb(cls_gclb0ctx* ctx);

    std::vector<uint16_t> IN, EX, PROD, SUPP;
    int32_t label = -1;
    int32_t c_label = -1;
    uint8_t queue = 0;
    uint8_t tete = 0;
    uint8_t indic = 0;

    void Dump() const override;
    void FreeContents() override;
    uint8_t GetIndic() const override { return indic; }
    void SetIndic(uint8_t v) override { indic = v; }

    cls_gclb0dag* GetDag() const { return m_pDag.get(); }
    // Null keeps the old DAG.
    void SetDag(std::unique_ptr<cls_gclb0dag> dag);

    void AddInstruction(const cls_gclb0cin& instruction) { m_pDag->AddInstruction(instruction); }
    // Empties the DAG and adds every instruction of the list; false for null.
    bool TradCiToDag(const GCLB_CodeList* list);
    void ClearDag() { m_pDag->Clear(); }
    void DeleteNodesOfType(uint8_t type) { m_pDag->DeleteNodesOfType(type); }
    void RetargetJumps(int32_t c) { m_pDag->RetargetJumps(c); }
    void OptimiseLocal(const GCLB_OptSwitches& switches);
    // Appends the block's code written back from its DAG.
    void ListCodeCi(GCLB_CodeList& list);
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_pDag->m_nodes.size()); }
    int32_t GetListedCount() const { return m_pDag->GetListedCount(); }

    // ---- data-flow sets
    void SizeSets(int32_t n, uint16_t fill);
    int32_t GetSetBits() const { return 16 * static_cast<int32_t>(IN.size()); }
    int action_ens(int32_t bit, int action, int set);
    int SetCompare(const std::vector<uint16_t>& words, int ref) const;
    void MeetPredecessors();
    void JoinSuccessors();
    void TransfertFunc(int y, int x);
    void InitOneSet(uint16_t value, int set);
    void CopySet(int dest, int source);
    void RestoreSet(std::vector<uint16_t>& words, int set) const;
    void PrintSets() const;

private:
    std::vector<uint16_t>* Set(int set);
    const std::vector<uint16_t>* Set(int set) const;

    std::unique_ptr<cls_gclb0dag> m_pDag;
};

using GCLB_FlowGraph = std::list<std::unique_ptr<cls_gclb0bkb>>;

// Cuts the list into blocks (with their DAGs) between an empty entry block
// and an empty exit block, linked into a flow graph.
GCLB_FlowGraph BuildGraph(cls_gclb0ctx& ctx, const GCLB_CodeList& list);
// The local optimisation of every block.
void optimise_local(GCLB_FlowGraph& graph, const GCLB_OptSwitches& switches);
// Appends every block's code, in graph order.
void ListCodeCi(GCLB_FlowGraph& graph, GCLB_CodeList& list);
// Removes jumps to the next block and blocks that hold only their label.
void CleanJumps(GCLB_FlowGraph& graph);
// Frees every block and empties the graph.
void FreeGraph(GCLB_FlowGraph& graph);

// ---- fact tables of the copies and expressions available in a block
// Position of the copy x := y in the copy table, -1 when absent.
int32_t index_couple(const GCLB_CodeList* table, const cls_gclb0cin& copy);
// Copy production of an instruction in a block.
void ProduceCopies(cls_gclb0ctx& ctx, const GCLB_CodeList& table, cls_gclb0bkb& block,
                   const cls_gclb0cin& I);
// Position of the expression in the expression table, -1 when absent.
int32_t index_exp(const GCLB_CodeList& table, const cls_gclb0cin& I);
// Expression production of an instruction in a block.
void CalculCoeff(const GCLB_CodeList& table, cls_gclb0bkb& block, const cls_gclb0cin& I);

// The availability walk over a flow graph (action case 1): each block not
// yet visited gets, after every evaluation of the followed expression of
// the table, a copy of the expression's value into the walk's temporary.
class GCLB_CAvailability : public cls_gclb0gra {
public:
    GCLB_CAvailability(cls_gclb0ctx& ctx, const GCLB_CodeList& table, int32_t expression,
                       int32_t temporary)
        : m_ctx(ctx), m_table(table), m_expression(expression), m_temporary(temporary) {}

    int ActionGo(GCLB_Cursor& cursor) override;
    void ActionBack(GCLB_Cursor& cursor) override;

private:
    cls_gclb0ctx& m_ctx;
    const GCLB_CodeList& m_table;
    int32_t m_expression;
    int32_t m_temporary;
};
