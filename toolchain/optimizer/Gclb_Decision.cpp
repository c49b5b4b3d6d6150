/*
 * Translates a decision graph into copies, jumps and labels that leave its truth value in the
 * symbols of the root's `result`. Translate walks the graph twice, first to hand out labels and
 * then to write code, because a jump may name a child whose code comes later. The kind of a node,
 * read from the shape of its children, decides what it writes and whether the walk goes below it.
 * The root's `etiquette` stands for the end of the graph, not its entry, and finished paths jump
 * there.
 */
#include "toolchain/optimizer/Gclb_Decision.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/optimizer/Gclb_Operators.h"

#include <algorithm>

// ---------------------------------------------------------------- nodes

cls_gclb0nbd* cls_gclb0nbd::Child(size_t i) const {
    return i < Succ.size() ? static_cast<cls_gclb0nbd*>(Succ[i]) : nullptr;
}

bool cls_gclb0nbd::IsTrue() const { return m_pCtx && objet == m_pCtx->GetCstTrue(); }

// Only the first and last children count. Kinds 8 and 9 are leaves, 8 for TRUE. Kinds 1 and 2 have
// two leaves, 1 when the first is TRUE. With one leaf, 5 and 3 have it first, 6 and 4 have it
// last, the higher number meaning TRUE. Kind 7 has none. A single child leaves `b` null and gives
// 0.
int cls_gclb0nbd::GetDecisionKind() const {
    if (!HasSucc()) return IsTrue() ? 8 : 9;
    const cls_gclb0nbd* a = Child(0);
    const cls_gclb0nbd* b = Succ.size() >= 2 ? Child(Succ.size() - 1) : nullptr;
    if (!a || !b) return 0;
    const bool aEnd = !a->HasSucc(), bEnd = !b->HasSucc();
    if (aEnd && bEnd) return a->IsTrue() ? 1 : 2;
    if (aEnd) return a->IsTrue() ? 5 : 3;
    if (bEnd) return b->IsTrue() ? 6 : 4;
    return 7;
}

bool cls_gclb0nbd::IsTerminal() const {
    const int kind = GetDecisionKind();
    if (kind < 1 || kind > 9) {
        GCLB_OptTrace(GCLB_Format("gclb0nbd : IsTerminal : type (%ld) of node not managed",
                                  static_cast<long>(kind)));
        return false;
    }
    return kind == 1 || kind == 2 || kind == 8 || kind == 9;
}

int32_t cls_gclb0nbd::temps_noeud() const {
    const int kind = GetDecisionKind();
    if (kind < 1 || kind > 9)
        GCLB_OptTrace(GCLB_Format("gclb0nbd : temps_noeud : type <%d> not managed", kind));
    return 0;
}

namespace {
std::unique_ptr<cls_gclb0cin> Instruction(cls_gclb0ctx* ctx, uint8_t code, int32_t a1,
                                          int32_t a2 = -1, int32_t oper = -1) {
    auto ci = std::make_unique<cls_gclb0cin>(ctx);
    ci->_m_ucCodeCi = code;
    ci->_m_lArg1 = a1;
    ci->_m_lArg2 = a2;
    ci->_m_lOper = oper;
    return ci;
}
}  // namespace

// Starts at 1 because GenCode has already written the first result, from which the others are
// copied; it must therefore run after that write.
void cls_gclb0nbd::GenResults(GCLB_CodeList& list) const {
    for (size_t i = 1; i < result.size(); ++i)
        list.push_back(Instruction(m_pCtx, CI_A3, result[i], result.front()));
}

void cls_gclb0nbd::GenLabel(GCLB_CodeList& list) const {
    list.push_back(Instruction(m_pCtx, CI_L1, etiquette));
}

void cls_gclb0nbd::GenCode(const cls_gclb0nbd& root, GCLB_CodeList& list) const {
    const int32_t v = root.result.empty() ? -1 : root.result.front();
    const int32_t end = root.etiquette;
    switch (GetDecisionKind()) {
        case 1:
            // The first child is the side for a false `objet`: with TRUE there, the value of the
            // graph is the negation of `objet`.
            list.push_back(Instruction(m_pCtx, CI_A1, v, objet, GCLB_OperatorNumber(GCLB_OP_NOT)));
            root.GenResults(list);
            list.push_back(Instruction(m_pCtx, CI_I1, end));
            break;
        case 2:
        case 8:
        case 9:
            list.push_back(Instruction(m_pCtx, CI_A3, v, objet));
            root.GenResults(list);
            list.push_back(Instruction(m_pCtx, CI_I1, end));
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: {
            const cls_gclb0nbd* first = Child(0);
            const cls_gclb0nbd* second = Child(Succ.size() - 1);
            // The last child is the jump target, so it needs its label by now; the BDD_LABEL walk
            // gives it one.
            list.push_back(Instruction(m_pCtx, CI_C1, objet, second->etiquette));
            // A first child already written lies elsewhere in the code and has to be reached by a
            // jump. One not yet written gets no jump, as its code is to follow directly.
            if (first->etiquette >= 0 && first->traduit)
                list.push_back(Instruction(m_pCtx, CI_I1, first->etiquette));
            break;
        }
        default:
            break;
    }
}

void cls_gclb0nbd::Dump() const {
    GCLB_OptTrace(GCLB_Format("NBD<%s> etiquette<%ld> objet<%ld> traduit<%d>", Id().c_str(),
                              static_cast<long>(etiquette), static_cast<long>(objet), traduit));
    std::vector<int64_t> values(result.begin(), result.end());
    std::string text;
    LstToStr(values, text, LST_DECIMAL);
    if (!text.empty()) GCLB_OptTrace("   result< " + text + ">");
    if (!Pred.empty()) GCLB_OptTrace("   Pred< " + NodeIds(Pred) + ">");
    if (!Succ.empty()) GCLB_OptTrace("   Succ< " + NodeIds(Succ) + ">");
}

void cls_gclb0nbd::FreeContents() {
    cls_gclb0nod::FreeContents();
    result.clear();
}

// ---------------------------------------------------------------- record

cls_gclb0nbd* cls_gclb0bdd::NewNode() {
    auto node = std::make_unique<cls_gclb0nbd>(m_pCtx);
    cls_gclb0nbd* raw = node.get();
    m_nodes.push_back(std::move(node));
    return raw;
}

cls_gclb0nbd* cls_gclb0bdd::Root() const {
    for (const auto& n : m_nodes)
        if (!n->HasPred()) return static_cast<cls_gclb0nbd*>(n.get());
    return nullptr;
}

namespace {
struct CodeData {
    cls_gclb0nbd* root;
    GCLB_CodeList* list;
};

int32_t NewLabel(cls_gclb0ctx* ctx) {
    cls_gclb0tsy* labels = ctx ? ctx->GetLabelTable() : nullptr;
    return labels ? labels->AddLabel(nullptr) : -1;
}
}  // namespace

// For a root that tests x with the leaves FALSE and TRUE (kind 2), the label walk stops at once
// and the code is a copy of x into the first result, a jump to the end label, and that label.
bool cls_gclb0bdd::Translate(GCLB_CodeList& list) {
    cls_gclb0nbd* root = Root();
    if (!root) return false;
    root->etiquette = NewLabel(m_pCtx);
    GCLB_Cursor cursor;
    cursor.current = cursor.start = root;
    cursor.action = BDD_LABEL;
    // The root's own children need their labels too.
    if (ActionGo(cursor) == 0) Traverse(cursor);

    CodeData data{root, &list};
    cursor.current = root;
    cursor.data = &data;
    cursor.action = BDD_CODE;
    if (ActionGo(cursor) == 0) Traverse(cursor);
    list.push_back(Instruction(m_pCtx, CI_L1, root->etiquette));
    return true;
}

int cls_gclb0bdd::ActionGo(GCLB_Cursor& cursor) {
    auto* n = static_cast<cls_gclb0nbd*>(cursor.current);
    switch (cursor.action) {
        case BDD_LABEL: {
            if (n->IsTerminal()) return 1;
            auto* second = static_cast<cls_gclb0nbd*>(n->Succ.back());
            auto* first = static_cast<cls_gclb0nbd*>(n->Succ.front());
            if (second->etiquette < 0) second->etiquette = NewLabel(m_pCtx);
            // The first child follows its parent's code, so it needs a label only when another
            // parent may have to jump to it.
            if (first->etiquette < 0 && first->GetPredCount() >= 2)
                first->etiquette = NewLabel(m_pCtx);
            return 0;
        }
        case BDD_COUNT: {
            auto* count = static_cast<Count*>(cursor.data);
            // The sum covers the path down to this node; ActionBack takes the same amount off
            // again, so sibling paths do not add up.
            count->total += n->temps_noeud();
            const int kind = n->GetDecisionKind();
            if (kind == 1 || kind == 2 || kind == 8 || kind == 9) {
                ++count->paths;
                count->longest = std::max(count->longest, count->total);
            }
            return 0;
        }
        case BDD_CODE: {
            auto* data = static_cast<CodeData*>(cursor.data);
            // A node shared by several parents is written at the first arrival only; the flag also
            // tells GenCode that a jump is needed to reach it.
            if (n->traduit) return 1;
            n->traduit = 1;
            // The root is left out because its label marks the end: written here, it would send
            // finished paths back to the start.
            if (n->etiquette >= 0 && n != data->root) n->GenLabel(*data->list);
            n->GenCode(*data->root, *data->list);
            const int kind = n->GetDecisionKind();
            // The leaves under kinds 1 and 2 are already covered by the code just written;
            // visiting them would assign the result a second time.
            return !n->HasSucc() || kind == 1 || kind == 2 ? 1 : 0;
        }
        default:
            GCLB_OptTrace(GCLB_Format("gclb0bdd : ActionGo : case not managed %d", cursor.action));
            return 1;
    }
}

void cls_gclb0bdd::ActionBack(GCLB_Cursor& cursor) {
    switch (cursor.action) {
        case BDD_LABEL:
        case BDD_CODE:
            break;
        case BDD_COUNT:
            static_cast<Count*>(cursor.data)->total -=
                static_cast<cls_gclb0nbd*>(cursor.current)->temps_noeud();
            break;
        default:
            GCLB_OptTrace(
                GCLB_Format("gclb0bdd : ActionBack : case not managed %d", cursor.action));
    }
}
