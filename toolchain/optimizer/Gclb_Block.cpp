#include "toolchain/optimizer/Gclb_Block.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"

#include <iterator>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------- blocks

cls_gclb0bkb::cls_gclb0bkb(cls_gclb0ctx* ctx) : m_pDag(std::make_unique<cls_gclb0dag>(ctx)) {}

void cls_gclb0bkb::SetDag(std::unique_ptr<cls_gclb0dag> dag) {
    if (dag) m_pDag = std::move(dag);
}

void cls_gclb0bkb::FreeContents() {
    cls_gclb0nod::FreeContents();
    if (m_pDag) m_pDag->Clear();
    IN.clear(), EX.clear(), PROD.clear(), SUPP.clear();
}

bool cls_gclb0bkb::TradCiToDag(const GCLB_CodeList* list) {
    if (!list) {
        GCLB_OptTrace("gclb0bkb : TradCiToDag : lst_code is null");
        return false;
    }
    m_pDag->Clear();
    m_pDag->ListedCount() = 0;
    for (const auto& instruction : *list) m_pDag->AddInstruction(*instruction);
    return true;
}

void cls_gclb0bkb::OptimiseLocal(const GCLB_OptSwitches& switches) {
    if (!m_pDag->m_nodes.empty()) RunLocal(*m_pDag, switches);
}

void cls_gclb0bkb::ListCodeCi(GCLB_CodeList& list) {
    if (m_pDag->GetListedCount() <= 0) return;
    m_pDag->ListCodeCi(list);
    for (auto& n : m_pDag->m_nodes) n->SetIndic(0);
}

void cls_gclb0bkb::Dump() const {
    GCLB_OptTrace(GCLB_Format("BKB<%s> label<%ld> c_label<%ld> queue<%d> tete<%d>", Id().c_str(),
                              static_cast<long>(label), static_cast<long>(c_label), queue, tete));
    GCLB_NodeList nodes;
    for (auto& n : m_pDag->m_nodes) nodes.push_back(n.get());
    if (!nodes.empty()) GCLB_OptTrace("   inst< " + NodeIds(nodes) + ">");
    if (!Pred.empty()) GCLB_OptTrace("   Pred< " + NodeIds(Pred) + ">");
    if (!Succ.empty()) GCLB_OptTrace("   Succ< " + NodeIds(Succ) + ">");
}

// ---------------------------------------------------------------- flow graph

namespace {

bool EndsBlock(uint8_t code) {
    return code == CI_C1 || code == CI_C2 || code == CI_I1 || code == CI_I2;
}

// The blocks closed so far by their label and by the label they jump to,
// each list in graph order.
struct GraphIndex {
    std::unordered_map<int32_t, std::vector<cls_gclb0bkb*>> byLabel, byJump;
};

// Prepares the block's DAG and links the block by its labels and by the
// fall-through from the block before it.
void CloseBlock(GCLB_FlowGraph& graph, GCLB_FlowGraph::iterator it, GraphIndex& index) {
    cls_gclb0bkb* B = it->get();
    if (!B->GetDag()->m_nodes.empty()) B->GetDag()->Prepare();
    if (B->label >= 0) index.byLabel[B->label].push_back(B);
    if (B->c_label >= 0) index.byJump[B->c_label].push_back(B);
    // The blocks that jump here, then the blocks this one jumps to.
    if (B->label >= 0)
        if (auto from = index.byJump.find(B->label); from != index.byJump.end())
            for (cls_gclb0bkb* X : from->second) X->AddEdge(B);
    if (B->c_label >= 0)
        if (auto to = index.byLabel.find(B->c_label); to != index.byLabel.end())
            for (cls_gclb0bkb* X : to->second) B->AddEdge(X);
    if (it == graph.begin()) return;
    cls_gclb0bkb* A = std::prev(it)->get();
    if (A->queue != 0 && A->queue != CI_I1 && A->queue != CI_I2) A->AddEdge(B);
}

GCLB_FlowGraph::iterator NewBlock(cls_gclb0ctx& ctx, GCLB_FlowGraph& graph) {
    graph.push_back(std::make_unique<cls_gclb0bkb>(&ctx));
    return std::prev(graph.end());
}

// A label number of the label table (0xFFFF and -1 are none).
bool IsLabelNumber(int32_t n) { return (n & 0xFFFF) < 0xFFFF; }

}  // namespace

GCLB_FlowGraph BuildGraph(cls_gclb0ctx& ctx, const GCLB_CodeList& list) {
    GCLB_FlowGraph graph;
    GraphIndex index;
    auto current = NewBlock(ctx, graph);
    (*current)->queue = BKB_NO_JUMP;
    const cls_gclb0cin* previous = nullptr;
    for (const auto& instruction : list) {
        const cls_gclb0cin& I = *instruction;
        if (I._m_ucCodeCi == CI_L1 || !previous || EndsBlock(previous->_m_ucCodeCi)) {
            CloseBlock(graph, current, index);
            current = NewBlock(ctx, graph);
            (*current)->tete = I._m_ucCodeCi;
        }
        cls_gclb0bkb* B = current->get();
        switch (I._m_ucCodeCi) {
            case CI_C1:
            case CI_C2:
                B->c_label = I._m_lArg2;
                break;
            case CI_I1:
                B->c_label = I._m_lArg1;
                break;
            case CI_I2:
                B->c_label = BKB_EXIT;
                break;
            case CI_L1:
                B->label = I._m_lArg1;
                break;
            default:
                break;
        }
        B->queue = I._m_ucCodeCi;
        B->AddInstruction(I);
        previous = &I;
    }
    CloseBlock(graph, current, index);
    auto exit = NewBlock(ctx, graph);
    (*exit)->tete = CI_L1;
    (*exit)->label = BKB_EXIT;
    CloseBlock(graph, exit, index);
    return graph;
}

void optimise_local(GCLB_FlowGraph& graph, const GCLB_OptSwitches& switches) {
    for (auto& block : graph) {
        if (!block) {
            GCLB_OptTrace("gclb0gfc : optimise_local : this bloc is null");
            continue;
        }
        block->OptimiseLocal(switches);
    }
}

void ListCodeCi(GCLB_FlowGraph& graph, GCLB_CodeList& list) {
    for (auto& block : graph) {
        if (!block) {
            GCLB_OptTrace("gclb0gfc : ListCodeCi : this bloc is null");
            continue;
        }
        block->ListCodeCi(list);
    }
}

void FreeGraph(GCLB_FlowGraph& graph) {
    for (auto& block : graph)
        if (block) block->FreeContents();
    graph.clear();
}

namespace {

// Rule 1: a jump to the block that follows goes.
bool JumpToNext(GCLB_FlowGraph& graph, GCLB_FlowGraph::iterator it) {
    auto next = std::next(it);
    if (next == graph.end()) return false;
    cls_gclb0bkb* B = it->get();
    cls_gclb0bkb* N = next->get();
    if (N->label != B->c_label || !IsLabelNumber(N->label)) return false;
    B->DeleteNodesOfType(B->queue);
    B->queue = BKB_NO_JUMP;
    B->c_label = -1;
    return true;
}

// Rule 2: a block that holds only its label goes; its jumps lead on to the
// label of the block after it.
bool LabelOnly(GCLB_FlowGraph& graph, GCLB_FlowGraph::iterator it) {
    cls_gclb0bkb* B = it->get();
    if (B->tete != CI_L1 || B->GetListedCount() >= 2) return false;
    auto* first = static_cast<cls_gclb0bkb*>(B->GetFirstSucc());
    const int32_t b = B->label;
    const int32_t c = first ? first->label : -1;
    if (!IsLabelNumber(b) || !IsLabelNumber(c)) return false;
    const GCLB_NodeList preds = B->Pred;
    for (cls_gclb0nod* p : preds) {
        auto* P = static_cast<cls_gclb0bkb*>(p);
        if (P->c_label != b) continue;
        P->RetargetJumps(c);
        P->c_label = c;
        P->RemoveEdge(B);
        P->AddEdge(first);
    }
    auto next = std::next(it);
    B->Unlink(next == graph.end() ? nullptr : next->get());
    B->FreeContents();
    graph.erase(it);
    return true;
}

}  // namespace

void CleanJumps(GCLB_FlowGraph& graph) {
    // The rules are applied at the first block where one applies, the scan
    // starting again after each. A rule changes only its own block, and the
    // removal of a label-only block changes only the block before it (its
    // next block, its first successor): no block before that one can take a
    // rule it could not take before, so the scan goes on from there and the
    // clean-up grows with the number of blocks, not with its square.
    auto it = graph.begin();
    while (it != graph.end()) {
        if (JumpToNext(graph, it)) continue;  // the block may now hold only its label
        const bool first = it == graph.begin();
        const auto before = first ? graph.end() : std::prev(it);
        if (LabelOnly(graph, it)) {
            it = first ? graph.begin() : before;
            continue;
        }
        ++it;
    }
}
