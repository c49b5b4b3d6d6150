/*
 * Turns a block's instructions into a graph whose nodes share operands, and writes the graph back
 * as instructions in list order. AddInstruction finds the operand nodes first, then tries to
 * absorb the instruction by renaming an earlier node, and only otherwise appends a new one. The
 * lookup goes through m_givers, which maps a value to the nodes that give it, sorted by the order
 * key m_lOrder; an indexed node should change its value through Rename so that the index follows.
 * Instructions are built from the operands' current val_init, so a renamed node shows its new name
 * in its readers too. ListCodeCi marks what it has handled with indic 2 and passes over such nodes
 * on a later call.
 */
#include "toolchain/optimizer/Gclb_Dag.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/optimizer/Gclb_Operators.h"
#include "shared/checks/LIT_Literals.h"

#include <algorithm>

using namespace gclb;

namespace {

bool IsStdOperatorCode(uint8_t code) {
    return (code >= 13 && code <= 17) || code == 43 || code == 44;
}

// Codes whose node gives its value to the symbol in val_init.
bool AssignsCode(uint8_t code) {
    // CI_A6 stays out because its val_init is a value it reads, not one it gives. The test needs
    // CI_A1 to CI_A5 to be consecutive.
    return (code >= CI_A1 && code <= CI_A5) || IsStdOperatorCode(code);
}

// Operators whose operands may be swapped.
bool IsSymmetric(int32_t oper) {
    // Equality and inequality belong here, but the ordering comparisons do not: a < b is not b <
    // a.
    const uint32_t d = GCLB_OperatorDescriptor(oper);
    return d == GCLB_OP_ADD || d == GCLB_OP_MUL || d == GCLB_OP_OR || d == GCLB_OP_XOR ||
           d == GCLB_OP_AND || d == GCLB_OP_EQ || d == GCLB_OP_NE;
}

std::string SymbolName(cls_gclb0tsy* table, int32_t n) {
    const cls_gclb0smb* s = table && n >= 0 ? table->GetAt(n) : nullptr;
    return s ? s->GetName() : std::string();
}

}  // namespace

// ================================================================ nodes

cls_gclb0ndg::cls_gclb0ndg(cls_gclb0ctx* ctx)
    : fb(std::make_unique<cls_gclb0bdd>(ctx)), m_pCtx(ctx) {}

cls_gclb0smb* cls_gclb0ndg::Symbol() const {
    // The val_init of a label or number leaf is no symbol number, so it must not be looked up in
    // the symbol table.
    if (m_leafKind != GCLB_LeafKind::Symbol || val_init < 0 || !m_pCtx || !m_pCtx->GetSymbolTable())
        return nullptr;
    return m_pCtx->GetSymbolTable()->GetAt(val_init);
}

bool cls_gclb0ndg::IsTmpNode() const {
    if (val_init == -1 || type == CI_LINEMARK) return false;
    const cls_gclb0smb* s = Symbol();
    // A constant is never taken for a temporary, even when its name has the form of one.
    return s && s->GetObject() != OBJ_C && cls_gclb0tmp::IsTmpName(s->GetName());
}

// Renaming may not reach across such a node: StableBetween and UntouchedBetween both stop at it. A
// node that is not listed writes no code and so blocks nothing.
bool cls_gclb0ndg::IsBarrier() const {
    if (!m_lListable) return false;
    return m_pKept || type == CI_A4 || IsStdOperatorCode(type);
}

// Unlike Gives, this leaves out leaves: a leaf stands for a value that was there before, not for a
// write.
bool cls_gclb0ndg::Assigns() const {
    return m_lListable && !m_pKept && !IsLeaf() && AssignsCode(type);
}

bool cls_gclb0ndg::Reads(int32_t value) const {
    if (!m_lListable) return false;
    auto reads = [&](const cls_gclb0ndg* operand) {
        // An inner node counts here as well as a leaf, under the name it bears now, so a renamed
        // operand is seen as a read of its new symbol.
        return operand && operand->m_leafKind == GCLB_LeafKind::Symbol &&
               operand->val_init == value;
    };
    if (reads(Left()) || reads(Right())) return true;
    // The stored value of an element assignment and the checked index.
    return !IsLeaf() && (type == CI_A6 || type == CI_BOUNDCHK) && val_init == value;
}

void cls_gclb0ndg::PutValInit(int32_t value) {
    if (value < 0) {
        GCLB_OptTrace(GCLB_Format("gclb0ndg, PutValInit : parameter (valeur initial) negative %ld",
                                  static_cast<long>(value)));
        Dump();
        return;
    }
    // The index of the owning graph is not updated here; Rename does both.
    val_init = value;
}

void cls_gclb0ndg::ecrire_etiq(int32_t oper) {
    if (oper < 0) {
        GCLB_OptTrace(GCLB_Format("gclb0ndg, ecrire_etiq : parameter (operator) negative %ld",
                                  static_cast<long>(oper)));
        return;
    }
    etiquette = oper;
}

void cls_gclb0ndg::ecrire_regis(int16_t value) {
    if (value < 0 || value > 255) {
        GCLB_OptTrace(
            GCLB_Format("gclb0ndg, ecrire_regis : parameter (register) overflow %d", value));
        return;
    }
    regis = static_cast<uint8_t>(value);
}

// The first name in identif goes before val_init. A negative result is traced but still returned,
// so the caller has to be ready for it.
int32_t cls_gclb0ndg::FirstIdent(const char* operation) const {
    const int32_t ident = identif.empty() ? val_init : identif.front();
    if (ident < 0)
        GCLB_OptTrace(GCLB_Format("%s : ident < 0 (%ld) type %d etiq %ld", operation,
                                  static_cast<long>(ident), type, static_cast<long>(etiquette)));
    return ident;
}

int32_t cls_gclb0ndg::GetFirstIdent() const { return FirstIdent("cls_gclb0ndg : GetFirstIdent"); }

int32_t cls_gclb0ndg::GetValue() const { return FirstIdent("cls_gclb0ndg : GetValue"); }

int32_t cls_gclb0ndg::GetFirstIdentNonVt() const {
    cls_gclb0tsy* table = m_pCtx ? m_pCtx->GetSymbolTable() : nullptr;
    std::vector<int32_t> idents = identif;
    // With no names attached, val_init is the only candidate. If all candidates are temporaries or
    // unknown symbols the result is -1.
    if (idents.empty()) idents.push_back(val_init);
    for (int32_t ident : idents) {
        const cls_gclb0smb* s = table && ident >= 0 ? table->GetAt(ident) : nullptr;
        if (s && !cls_gclb0tmp::IsTmpName(s->GetName())) return ident;
    }
    GCLB_OptTrace(GCLB_Format("cls_gclb0ndg::GetFirstIdentNonVt : ident < 0 (%ld) type %d etiq %ld",
                              -1L, type, static_cast<long>(etiquette)));
    return -1;
}

void cls_gclb0ndg::AddIdent(int32_t ident) {
    if (ident < 0) {
        GCLB_OptTrace(
            GCLB_Format("gclb0ndg : AddIdent : addition to a NDG (%s) a negatif identicateur (%ld)",
                        Id().c_str(), static_cast<long>(ident)));
        return;
    }
    identif.push_back(ident);
}

void cls_gclb0ndg::ListOtherAffect(GCLB_CodeList& list) const {
    // The first name is the source of the copies and must already hold the value. Names 5, 8, 9
    // give the copies 8 = 5 and 9 = 5; one name or none gives no copy.
    for (size_t i = 1; i < identif.size(); ++i) {
        auto copy = std::make_unique<cls_gclb0cin>(m_pCtx);
        copy->_m_ucCodeCi = CI_A3;
        copy->_m_lArg1 = identif[i];
        copy->_m_lArg2 = identif.front();
        list.push_back(std::move(copy));
    }
}

void cls_gclb0ndg::AddListIdent(const std::vector<int32_t>* list) {
    if (!list) {
        GCLB_OptTrace("gclb0ndg : AddListIdent : ident is NULL");
        return;
    }
    // The list must not be this node's own identif, since AddIdent may move its storage while the
    // loop runs. Negative entries are traced and left out, the others still go in.
    for (int32_t ident : *list) AddIdent(ident);
}

bool cls_gclb0ndg::GetListIdent(std::vector<int32_t>* list) const {
    if (!list) {
        GCLB_OptTrace("gclb0ndg : GetListIdent : lst is NULL");
        return false;
    }
    // Emptied before the checks, so a false result past this point comes with an empty list.
    list->clear();
    if (!IsLeaf() && !AssignsCode(type)) {
        GCLB_OptTrace(GCLB_Format("gclb0ndg : GetListIdent : node is affectation type(%d)", type));
        return false;
    }
    if (!identif.empty()) {
        *list = identif;
        return true;
    }
    if (val_init < 0) {
        GCLB_OptTrace(
            GCLB_Format("gclb0ndg : GetListIdent : identif is empty or val_init (%ld) is negative ",
                        static_cast<long>(val_init)));
        return false;
    }
    list->push_back(val_init);
    return true;
}

bool cls_gclb0ndg::AffectVTs() {
    // Only an assigning node with neither val_init nor names needs a temporary; the others count
    // as done and return true.
    if (IsLeaf() || !AssignsCode(type) || val_init >= 0 || !identif.empty()) return true;
    // A node without an expression type gets no temporary, because NewTmpOfType needs a symbol
    // type; the call then fails with a trace.
    const uint32_t valueType = TypExp ? cls_gclb0cin::TradTypeCiToSmb(TypExp) : 0;
    cls_gclb0smb* s = nullptr;
    const int32_t tmp = valueType && m_pCtx
                            ? cls_gclb0tmp::NewTmpOfType(*m_pCtx, valueType, OBJ_V, false, s, false)
                            : -1;
    if (tmp < 0) {
        GCLB_OptTrace(GCLB_Format("cls_gclb0ndg::AffectVTs <%s>", Id().c_str()));
        return false;
    }
    val_init = tmp;
    return true;
}

void cls_gclb0ndg::DelAllVtWithoutFirst() {
    if (identif.empty()) {
        GCLB_OptTrace(GCLB_Format("cls_gclb0ndg::DelAllVtWithoutFirst <%s>", Id().c_str()));
        return;
    }
    cls_gclb0tsy* table = m_pCtx ? m_pCtx->GetSymbolTable() : nullptr;
    auto isTmp = [&](int32_t ident) {
        const cls_gclb0smb* s = table ? table->GetAt(ident) : nullptr;
        return s && s->GetObject() != OBJ_C && cls_gclb0tmp::IsTmpName(s->GetName());
    };
    // The first name stays even when it is a temporary, as ListOtherAffect copies from it. With
    // t1, x, t2 the names t1 and x remain. Starting at begin() + 1 needs the test for an empty
    // list above.
    identif.erase(std::remove_if(identif.begin() + 1, identif.end(), isTmp), identif.end());
}

void cls_gclb0ndg::ecrire_ident(const std::vector<int32_t>* list) {
    if (!list) {
        GCLB_OptTrace("gclb0ndg, ecrire_ident : parameter (list identifier) null");
        return;
    }
    identif = *list;
}

void cls_gclb0ndg::ecrire_fb(std::unique_ptr<cls_gclb0bdd> record) {
    if (!record) {
        GCLB_OptTrace("gclb0ndg, ecrire_fb : parameter (list fb) null");
        return;
    }
    // The node takes ownership and frees its former record. A null argument leaves the former
    // record in place.
    fb = std::move(record);
}

void cls_gclb0ndg::Reset() {
    identif.clear();
    m_lListable = 0;
    SetLeft(nullptr);
    SetRight(nullptr);
    Pred.clear();
    // The test still works here because the reset leaves val_init and type alone. It has also made
    // sure that Symbol() is not null.
    if (IsTmpNode()) {
        cls_gclb0smb* s = Symbol();
        s->SetUsed(s->GetUsed() & ~USED_NOT);
    }
}

void cls_gclb0ndg::FreeContents() {
    cls_gclb0nod::FreeContents();
    identif.clear();
    Diff.clear();
    // The record is null from here on, which is why Dump and ListCodeCi test fb before they use
    // it.
    fb.reset();
    m_pKept.reset();
}

// Hands the node's symbol to TakeTemp if it is a variable with storage STO_T. Labels, numbers,
// constants and symbol tables of another class pass through without effect.
void cls_gclb0ndg::KeepTmp() const {
    if (val_init < 0 || m_leafKind != GCLB_LeafKind::Symbol) return;
    cls_gclb0smb* s = Symbol();
    if (!s) {
        GCLB_OptTrace(GCLB_Format("Error : %03d : input parameters are NULL", 580));
        return;
    }
    if (s->GetStorage() != STO_T || s->GetObject() != OBJ_V) return;
    if (auto* table = dynamic_cast<cls_gctr0tsy*>(m_pCtx->GetSymbolTable())) table->TakeTemp(s);
}

namespace {

// Reads an integer constant's value text; false (with the overflow trace)
// when it has no value in 64 bits.
bool IntegerValue(const std::string& text, uint32_t type, uint64_t& bits) {
    LIT_CIntegerLiteral reader;
    int negative = 0;
    if (reader.ParseValue(text, &bits, &negative)) return true;
    const bool wide = type == T_LINT || type == T_ULINT;
    GCLB_OptTrace(GCLB_Format("Error : %03d : Overflow condition occurred", wide ? 583 : 582));
    return false;
}

}  // namespace

// Returns 0 when the node is a constant leaf and 1 when it is not. A 0 does not mean that the
// value could be read: the caller must also look at value.known, which stays false without text or
// for a type not handled below.
int cls_gclb0ndg::noeud_cte(GCLB_ConstValue& value) const {
    if (HasSucc() || val_init < 0) return 1;
    const cls_gclb0smb* s = Symbol();
    if (!s || s->GetObject() != OBJ_C) return 1;
    value = GCLB_ConstValue{};
    value.type = s->GetType();
    const std::string* text = s->get_valeur();
    if (value.type == T_BOOL) {
        // TRUE and FALSE are told by their symbols, others by their words.
        int flag = 0;
        if (m_pCtx && val_init == m_pCtx->GetCstTrue())
            flag = 1, value.known = true;
        else if (m_pCtx && val_init == m_pCtx->GetCstFalse())
            flag = 0, value.known = true;
        else if (text && LIT_CBoolWords().GetBoolValue(*text, flag))
            value.known = true;
        value.bits = static_cast<uint64_t>(flag);
        return 0;
    }
    if (!text) return 0;
    if (IsIntegerTypeCode(value.type) || value.type == T_TIME || value.type == T_DATE) {
        value.known = IntegerValue(*text, value.type, value.bits);
    } else if (value.type == T_REAL) {
        value.known = GCLB_ParseRealText(*text, value.real);
    } else if (value.type == T_LREAL) {
        value.known = GCLB_ParseLRealText(*text, value.lreal);
    } else if (value.type == T_STRING) {
        value.known = LIT_CStringLiteral().Decode(*text, value.text) == 17;
    }
    return 0;
}

// The reverse of BuildNode and AddInstruction: each code puts its arguments back where those took
// them from, so a change of layout has to be made in all three. An unknown code gives null, which
// ListCodeNode leaves out.
std::unique_ptr<cls_gclb0cin> cls_gclb0ndg::recupere_code() const {
    if (m_pKept) return std::make_unique<cls_gclb0cin>(*m_pKept);
    auto ci = std::make_unique<cls_gclb0cin>(m_pCtx);
    ci->_m_ucCodeCi = type;
    // Operands are named by what they are called at the time of writing. After t = a + b has been
    // renamed to x, a reader built with t is written with x. A missing operand becomes -1.
    auto v = [](const cls_gclb0ndg* n) { return n ? n->val_init : -1; };
    const int32_t l = v(Left()), r = v(Right());
    switch (type) {
        case CI_A1:
            ci->_m_lArg1 = val_init, ci->_m_lArg2 = l, ci->_m_lOper = etiquette;
            break;
        case CI_A2:
            ci->_m_lArg1 = val_init, ci->_m_lArg2 = l, ci->_m_lArg3 = r, ci->_m_lOper = etiquette;
            break;
        case CI_A3:
        case CI_A4:
            ci->_m_lArg1 = val_init, ci->_m_lArg2 = l;
            break;
        case CI_A5:
            ci->_m_lArg1 = val_init, ci->_m_lArg2 = l, ci->_m_lArg3 = r;
            break;
        case CI_A6:
            // Here val_init goes into the third argument, because it is the value stored; the two
            // operands fill the first and second.
            ci->_m_lArg1 = l, ci->_m_lArg2 = r, ci->_m_lArg3 = val_init;
            break;
        case CI_C1:
        case CI_C2:
            ci->_m_lArg1 = l, ci->_m_lArg2 = r;
            break;
        case CI_I1:
        case CI_P1:
        case CI_L1:
            ci->_m_lArg1 = l;
            break;
        case CI_I2:
        case CI_PUSHCSTK:
        case CI_POPCSTK:
            break;
        case CI_LINEMARK:
            ci->_m_lArg1 = val_init, ci->_m_lArg2 = l, ci->_m_lOper = etiquette;
            break;
        case CI_BOUNDCHK:
            ci->_m_lArg1 = l, ci->_m_lArg2 = r, ci->_m_lArg3 = val_init, ci->_m_lOper = etiquette;
            break;
        default:
            if (IsStdOperatorCode(type)) {
                ci->_m_lArg1 = val_init, ci->_m_lArg2 = l, ci->_m_lArg3 = r,
                ci->_m_lOper = etiquette;
                break;
            }
            GCLB_OptTrace(GCLB_Format("Error : %03d : code symbol CI (%lx) undefined", 581,
                                      static_cast<unsigned long>(type)));
            return nullptr;
    }
    return ci;
}

bool cls_gclb0ndg::IsListable() const {
    const bool operandFree = type == CI_I2 || type == CI_PUSHCSTK || type == CI_POPCSTK;
    // The operand count keeps leaves out of the code. Codes that take no operands, and kept
    // instructions, have none either and so are let through by name.
    return m_lListable == 1 && (GetOperandCount() >= 1 || operandFree || m_pKept);
}

void cls_gclb0ndg::ListCodeNode(GCLB_CodeList& list) {
    if (IsListable()) {
        if (auto ci = recupere_code()) list.push_back(std::move(ci));
    }
    // Set even when nothing was written, so the node counts as dealt with either way.
    indic = 2;
}

void cls_gclb0ndg::Dump() const {
    cls_gclb0tsy* operators = m_pCtx ? m_pCtx->GetCiOperatorTable() : nullptr;
    cls_gclb0tsy* symbols = m_pCtx ? m_pCtx->GetSymbolTable() : nullptr;
    const bool noOperator = etiquette < 0 || type == CI_A4 || type == CI_I1 || type == CI_L1;
    GCLB_OptTrace(
        GCLB_Format("NDG<%s> etiquette<%s> val_init<%s> type<%d> indic<%d> regis<%d> TypExp<%d>",
                    Id().c_str(), noOperator ? "" : SymbolName(operators, etiquette).c_str(),
                    SymbolName(symbols, val_init).c_str(), type, indic, regis, TypExp));
    auto names = [&](const std::vector<int32_t>& list) {
        std::string text;
        for (int32_t n : list) text += SymbolName(symbols, n) + " ";
        return text;
    };
    if (type != CI_C1 && type != CI_C2 && !identif.empty())
        GCLB_OptTrace("   identif< " + names(identif) + ">");
    if (!Diff.empty()) GCLB_OptTrace("   Diff< " + names(Diff) + ">");
    if (fb && !fb->IsEmpty()) {
        GCLB_NodeList nodes;
        for (auto& n : fb->m_nodes) nodes.push_back(n.get());
        GCLB_OptTrace("   fb< " + NodeIds(nodes) + ">");
    }
    if (!Pred.empty()) GCLB_OptTrace("   Pred< " + NodeIds(Pred) + ">");
    if (!Succ.empty()) GCLB_OptTrace("   Succ< " + NodeIds(Succ) + ">");
}

// ================================================================ the DAG

// Keys of appended nodes lie this far apart, so that nodes inserted between
// them get keys of their own without renumbering.
constexpr int64_t kOrderGap = int64_t{1} << 20;

// Decides which nodes may stand in m_givers. Label and number leaves are kept out, otherwise a
// label numbered 7 could be found as the value of symbol 7.
bool cls_gclb0dag::Gives(const cls_gclb0ndg& n) {
    if (n.val_init < 0 || n.m_leafKind != GCLB_LeafKind::Symbol || n.m_pKept) return false;
    return n.IsLeaf() || AssignsCode(n.type);
}

void cls_gclb0dag::Index(cls_gclb0ndg* n) {
    if (!Gives(*n)) return;
    std::vector<cls_gclb0ndg*>& givers = m_givers[n->val_init];
    // The list stays sorted by order key, so its last entry is the node latest in the graph.
    // m_lOrder must be final before this call.
    auto at = std::upper_bound(givers.begin(), givers.end(), n->m_lOrder,
                               [](int64_t order, const cls_gclb0ndg* g) { return order < g->m_lOrder; });
    givers.insert(at, n);
}

void cls_gclb0dag::Unindex(cls_gclb0ndg* n) {
    // Found by the present val_init, so this has to run before the value changes. A node that is
    // not indexed leaves the index as it was.
    auto found = m_givers.find(n->val_init);
    if (found == m_givers.end()) return;
    std::vector<cls_gclb0ndg*>& givers = found->second;
    // Mostly the latest.
    for (auto it = givers.rbegin(); it != givers.rend(); ++it) {
        if (*it != n) continue;
        // The base of a reverse iterator points one element further on; stepping once first makes
        // it point at the element found.
        givers.erase(std::next(it).base());
        break;
    }
    if (givers.empty()) m_givers.erase(found);
}

// The old entry must go while val_init still leads to it, and the new one can only be made after
// the change. A node outside this graph merely gets the new value.
void cls_gclb0dag::Rename(cls_gclb0ndg& node, int32_t value) {
    if (node.m_pOwner == this) Unindex(&node);
    node.val_init = value;
    if (node.m_pOwner == this) Index(&node);
}

void cls_gclb0dag::Clear() {
    // The index holds plain pointers into the node list, so it is emptied before the nodes go.
    m_givers.clear();
    cls_gclb0gra::Clear();
}

cls_gclb0ndg* cls_gclb0dag::Append(std::unique_ptr<cls_gclb0ndg> node) {
    cls_gclb0ndg* raw = node.get();
    m_nodes.push_back(std::move(node));
    raw->m_pOwner = this;
    raw->m_self = std::prev(m_nodes.end());
    raw->m_lOrder = m_lNextOrder;
    m_lNextOrder += kOrderGap;
    // Index reads the order key and the node's value, type and operands, so all of them must be
    // set before the node is appended.
    Index(raw);
    return raw;
}

int64_t cls_gclb0dag::OrderBefore(Nodes::iterator position) {
    auto keyAt = [&](Nodes::iterator it) {
        auto* n = At(it);
        return n->m_pOwner == this ? n->m_lOrder : m_lNextOrder;
    };
    const int64_t high = position == m_nodes.end() ? m_lNextOrder : keyAt(position);
    const int64_t low = position == m_nodes.begin() ? high - kOrderGap : keyAt(std::prev(position));
    // Takes the middle of the neighbouring keys. Between 0 and 1048576 the new node gets 524288,
    // and the next one at the same position 786432. Before the first node the lower bound is taken
    // one gap below it.
    if (high - low >= 2) return low + (high - low) / 2;
    // No room left between the two: the keys are laid out afresh, in order,
    // so the lists of the index stay sorted.
    int64_t order = 0;
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it, order += kOrderGap) {
        // A double gap is left in front of the position, so the repeated call finds room and ends
        // there. For the second of three nodes the keys become 0, 2097152 and 3145728, and the new
        // key is 1048576.
        if (it == position) order += kOrderGap;
        At(it)->m_lOrder = order;
    }
    if (position == m_nodes.end()) order += kOrderGap;
    m_lNextOrder = order;
    return OrderBefore(position);
}

// Null means that no node of the graph gives the value yet. Each entry is tested again, so one
// whose val_init was changed directly is passed over.
cls_gclb0ndg* cls_gclb0dag::LatestNode(int32_t value) const {
    auto found = m_givers.find(value);
    if (found == m_givers.end()) return nullptr;
    const std::vector<cls_gclb0ndg*>& givers = found->second;
    for (auto it = givers.rbegin(); it != givers.rend(); ++it)
        if ((*it)->val_init == value && Gives(**it)) return *it;
    return nullptr;
}

cls_gclb0ndg* cls_gclb0dag::FreshLeaf(int32_t value, GCLB_LeafKind kind) {
    auto leaf = std::make_unique<cls_gclb0ndg>(m_pCtx);
    leaf->val_init = value;
    leaf->type = CI_A3;
    // The kind must be set before Append, since it decides whether the leaf enters the index.
    leaf->m_leafKind = kind;
    return Append(std::move(leaf));
}

cls_gclb0ndg* cls_gclb0dag::Leaf(int32_t value) {
    // Negative numbers are no symbols, so they are not looked up and each gets a leaf of its own.
    // Other values reuse the node that gave them last, which lets ReuseMatching compare operands
    // by pointer.
    if (value < 0) return FreshLeaf(value, GCLB_LeafKind::Number);
    if (cls_gclb0ndg* n = LatestNode(value)) return n;
    return FreshLeaf(value);
}

cls_gclb0ndg* cls_gclb0dag::LeafBefore(int32_t value, Nodes::iterator position) {
    if (cls_gclb0ndg* n = LatestNode(value)) return n;
    auto leaf = std::make_unique<cls_gclb0ndg>(m_pCtx);
    leaf->val_init = value;
    leaf->type = CI_A3;
    cls_gclb0ndg* raw = leaf.get();
    // The key is worked out before the insertion; afterwards the node before position would be the
    // new leaf itself. Key and owner both have to be in place before Index.
    raw->m_lOrder = OrderBefore(position);
    raw->m_self = m_nodes.insert(position, std::move(leaf));
    raw->m_pOwner = this;
    Index(raw);
    return raw;
}

cls_gclb0ndg* cls_gclb0dag::LabelLeaf(int32_t label) {
    // Labels are not in the index, so the list is searched from its end.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        auto* n = static_cast<cls_gclb0ndg*>(it->get());
        if (n->m_leafKind == GCLB_LeafKind::Label && n->val_init == label && n->IsLeaf()) return n;
    }
    return FreshLeaf(label, GCLB_LeafKind::Label);
}

template <class F>
bool cls_gclb0dag::NoneBetween(const cls_gclb0nod* from, const cls_gclb0nod* to, F&& bad) const {
    // Both ends are left out of the check. An owned node is reached at once through m_self,
    // another one by searching. If from is missing, or to does not come after it, the answer is
    // false, which makes the callers refuse the change.
    Nodes::const_iterator it = m_nodes.begin();
    auto* own = static_cast<const cls_gclb0ndg*>(from);
    if (own && own->m_pOwner == this)
        it = own->m_self;
    else
        while (it != m_nodes.end() && it->get() != from) ++it;
    if (it == m_nodes.end()) return false;
    for (++it; it != m_nodes.end() && it->get() != to; ++it)
        if (bad(*static_cast<const cls_gclb0ndg*>(it->get()))) return false;
    // `to` null stands for the end of the list.
    return to == nullptr || it != m_nodes.end();
}

bool cls_gclb0dag::StableBetween(int32_t value, const cls_gclb0nod* from,
                                 const cls_gclb0nod* to) const {
    const cls_gclb0smb* s =
        m_pCtx && m_pCtx->GetSymbolTable() ? m_pCtx->GetSymbolTable()->GetAt(value) : nullptr;
    // A constant has the same value everywhere, so neither barriers nor the position of the two
    // nodes matter.
    if (s && s->GetObject() == OBJ_C) return true;
    return NoneBetween(from, to, [&](const cls_gclb0ndg& n) {
        return n.IsBarrier() || (n.Assigns() && n.val_init == value);
    });
}

bool cls_gclb0dag::UntouchedBetween(int32_t value, const cls_gclb0nod* from,
                                    const cls_gclb0nod* to) const {
    // Stricter than StableBetween: reads count too. If a symbol is to take its value earlier, a
    // read in between would see the new value instead of the old. Constants get no exception.
    return NoneBetween(from, to, [&](const cls_gclb0ndg& n) {
        return n.IsBarrier() || n.Reads(value) || (n.Assigns() && n.val_init == value);
    });
}

// Turns t = a + b, x = t into x = a + b, and the copy is then not added. It works only if the
// latest node giving t is a computation, not a leaf.
bool cls_gclb0dag::RenameOnCopy(const cls_gclb0cin& I) {
    cls_gclb0ndg* computed = LatestNode(I._m_lArg2);
    if (!computed || computed->IsLeaf() || !computed->IsTmpNode() || !computed->Assigns())
        return false;
    // The temporary is read here for the first time, and nothing after its
    // computation touches the copy's destination.
    if (computed->HasPred() || I._m_lArg1 < 0 || !UntouchedBetween(I._m_lArg1, computed, nullptr))
        return false;
    Rename(*computed, I._m_lArg1);
    return true;
}

bool cls_gclb0dag::ReuseMatching(const cls_gclb0cin& I, cls_gclb0ndg* left, cls_gclb0ndg* right) {
    const uint8_t code = I._m_ucCodeCi;
    // Each kind of matching has its own switch: CopyMatching for CI_A1, OperationMatching for
    // CI_A2. Other codes are never merged.
    if (!((code == CI_A1 && CopyMatching()) || (code == CI_A2 && OperationMatching()))) return false;
    cls_gclb0tsy* table = m_pCtx ? m_pCtx->GetSymbolTable() : nullptr;
    const cls_gclb0smb* destination = table && I._m_lArg1 >= 0 ? table->GetAt(I._m_lArg1) : nullptr;
    if (!destination) return false;
    auto sameOperands = [&](const cls_gclb0ndg& m) {
        if (code == CI_A1) return m.Left() == left;
        // Comparing pointers is enough, because equal operands lead to the same node as long as no
        // later node gives the value. For a symmetric operator a + b also matches b + a.
        return (m.Left() == left && m.Right() == right) ||
               (IsSymmetric(I._m_lOper) && m.Left() == right && m.Right() == left);
    };
    auto stableOperand = [&](const cls_gclb0ndg& m, const cls_gclb0ndg* operand) {
        return !operand || StableBetween(operand->val_init, &m, nullptr);
    };
    // The latest match decides. If it fails one of the conditions below, the search ends and older
    // ones are not tried. In t = a + b, z = t * c, x = a + b the first node becomes x, z reads x,
    // and the third instruction is dropped.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        auto& m = *static_cast<cls_gclb0ndg*>(it->get());
        if (m.type != code || m.etiquette != I._m_lOper || !m.Assigns() || !sameOperands(m))
            continue;
        // Only a temporary already read gives its value away: it is not
        // read again. The value must be the same here as there, and nothing
        // in between may touch the destination that now takes it earlier.
        const cls_gclb0smb* s = m.Symbol();
        // The order of these tests matters: IsTmpNode makes sure that s is not null before its
        // type is read.
        if (!m.IsTmpNode() || !m.HasPred() || s->GetType() != destination->GetType()) return false;
        if (!stableOperand(m, m.Left()) || !stableOperand(m, m.Right())) return false;
        if (!UntouchedBetween(I._m_lArg1, &m, nullptr)) return false;
        Rename(m, I._m_lArg1);
        return true;
    }
    return false;
}

void cls_gclb0dag::BuildNode(cls_gclb0ndg& N, const cls_gclb0cin& I) {
    N.type = I._m_ucCodeCi;
    const uint8_t code = I._m_ucCodeCi;
    uint8_t types[4] = {};
    if (code >= CI_A1 && code <= CI_A6) {
        // The types are worked out on a copy, so the caller's instruction stays untouched. For
        // codes outside CI_A1 to CI_A6 they stay 0.
        cls_gclb0cin typed(m_pCtx);
        typed._m_ucCodeCi = code;
        typed._m_lArg1 = I._m_lArg1, typed._m_lArg2 = I._m_lArg2, typed._m_lArg3 = I._m_lArg3;
        typed.TrtCodeCi();
        for (int n = 1; n <= 3; ++n) types[n] = typed.GetTypeArg(n);
    }
    // Stands for no operator; the cases that have one replace it.
    N.etiquette = -1;
    switch (code) {
        case CI_A1:
        case CI_A2:
            N.val_init = I._m_lArg1, N.etiquette = I._m_lOper, N.TypExp = types[1];
            break;
        case CI_A3:
        case CI_A4:
        case CI_A5:
            N.val_init = I._m_lArg1, N.TypExp = types[1];
            break;
        case CI_A6:
            // The type follows the value stored, which is the third argument here, not the first.
            N.val_init = I._m_lArg3, N.TypExp = types[3];
            break;
        case CI_LINEMARK:
            N.val_init = I._m_lArg1, N.etiquette = I._m_lOper;
            break;
        case CI_BOUNDCHK:
            N.val_init = I._m_lArg3, N.etiquette = I._m_lOper;
            break;
        default:
            if (IsStdOperatorCode(code))
                N.val_init = I._m_lArg1, N.etiquette = I._m_lOper, N.TypExp = types[3];
            break;
    }
}

// Operands are looked up before the new node exists, so in x = x + y the operand is the former x.
// It also puts operands ahead of their reader in the list.
void cls_gclb0dag::AddInstruction(const cls_gclb0cin& I) {
    const uint8_t code = I._m_ucCodeCi;
    cls_gclb0ndg* a = nullptr;
    cls_gclb0ndg* b = nullptr;
    bool known = true;
    switch (code) {
        case CI_A1:
        case CI_A3:
            a = Leaf(I._m_lArg2);
            break;
        case CI_A2:
        case CI_A5:
            a = Leaf(I._m_lArg2), b = Leaf(I._m_lArg3);
            break;
        case CI_A6:
            a = Leaf(I._m_lArg1), b = Leaf(I._m_lArg2);
            break;
        case CI_C1:
        case CI_C2:
            a = Leaf(I._m_lArg1), b = FreshLeaf(I._m_lArg2, GCLB_LeafKind::Label);
            break;
        case CI_A4:
            a = FreshLeaf(I._m_lArg2);
            break;
        case CI_I1:
        case CI_L1:
            a = LabelLeaf(I._m_lArg1);
            break;
        case CI_P1:
            a = Leaf(I._m_lArg1);
            break;
        case CI_LINEMARK:
            a = FreshLeaf(I._m_lArg2, GCLB_LeafKind::Number);
            // The leaf takes the type of its instruction instead of CI_A3. DeleteNodesOfType
            // therefore has to tell leaves from instructions by more than their type.
            a->type = CI_LINEMARK;
            break;
        case CI_BOUNDCHK:
            a = FreshLeaf(I._m_lArg1, GCLB_LeafKind::Number),
            b = FreshLeaf(I._m_lArg2, GCLB_LeafKind::Number);
            a->type = b->type = CI_BOUNDCHK;
            break;
        case CI_I2:
        case CI_PUSHCSTK:
        case CI_POPCSTK:
            break;
        default:
            if (IsStdOperatorCode(code)) {
                a = Leaf(I._m_lArg2), b = Leaf(I._m_lArg3);
                break;
            }
            GCLB_OptTrace(GCLB_Format("Error : %03d : code symbol CI (%lx) undefined", 1386,
                                      static_cast<unsigned long>(code)));
            known = false;
    }
    // Leaf has already run, but when the renaming succeeds it had found the computing node and
    // added no leaf, so nothing is left over.
    if (code == CI_A3 && RenameOnCopy(I)) return;
    if (known && ReuseMatching(I, a, b)) return;

    auto node = std::make_unique<cls_gclb0ndg>(m_pCtx);
    // Counts instructions, not leaves; DeleteNodesOfType takes them off again.
    ++ListedCount();
    if (!known) {
        // Written back as it came; it may touch any variable.
        node->type = code;
        node->m_pKept = std::make_unique<cls_gclb0cin>(I);
        Append(std::move(node));
        return;
    }
    BuildNode(*node, I);
    // Operands come before Append, because Index asks whether the node is a leaf.
    if (a) node->SetLeft(a);
    if (b) node->SetRight(b);
    Append(std::move(node));
}

void cls_gclb0dag::Prepare() {
    for (auto& p : m_nodes) {
        auto* n = static_cast<cls_gclb0ndg*>(p.get());
        if (n->type >= CI_A1 && n->type <= CI_A6 && !n->IsLeaf()) n->KeepTmp();
    }
    for (auto& p : m_nodes) {
        auto* n = static_cast<cls_gclb0ndg*>(p.get());
        if (n->type >= CI_A1 && n->type <= CI_A6 && !n->IsLeaf())
            n->regis = static_cast<uint8_t>(n->Pred.size() % 256);
    }
}

void cls_gclb0dag::ListCodeCi(GCLB_CodeList& list) {
    for (auto& p : m_nodes) {
        auto* n = static_cast<cls_gclb0ndg*>(p.get());
        if (n->indic == 2) continue;
        // A filled record replaces the node's own instruction: its translation is written first,
        // then the copies to the other names, which read the first name.
        if (n->fb && !n->fb->IsEmpty()) {
            n->fb->Translate(list);
            n->ListOtherAffect(list);
            n->indic = 2;
            continue;
        }
        n->ListCodeNode(list);
    }
}

// When collecting, the answer is 1 for a node that was taken and 0 for one passed over because of
// its code or because it writes nothing.
int cls_gclb0dag::ActionGo(GCLB_Cursor& cursor) {
    auto* walk = static_cast<GCLB_DagWalk*>(cursor.data);
    auto* node = static_cast<cls_gclb0ndg*>(cursor.current);
    switch (cursor.action) {
        case DAG_COLLECT_1:
        case DAG_COLLECT_2:
        case DAG_COLLECT_MARK: {
            if (!walk || !node) return 1;
            if (node->type < CI_A1 || node->type > CI_A6 || !node->IsListable()) return 0;
            walk->nodes.push_back(node);
            return 1;
        }
        case DAG_COUNT_REGISTERS: {
            if (!node || !node->HasSucc()) return 0;
            // A value needs the most registers any successor needs, one
            // more for each further successor that needs as many.
            std::vector<int> needs;
            for (cls_gclb0nod* s : node->Succ) {
                auto* d = static_cast<cls_gclb0ndg*>(s);
                needs.push_back(d->HasSucc() ? d->regis : 1);
            }
            // Largest need first, then each place adds its index. Needs 2, 2, 1 give max(2, 3, 3)
            // = 3, while 3, 1 gives max(3, 2) = 3. Two leaves need 1 each, so their reader needs
            // 2.
            std::sort(needs.rbegin(), needs.rend());
            int registers = 0;
            for (size_t i = 0; i < needs.size(); ++i)
                registers = std::max(registers, needs[i] + static_cast<int>(i));
            node->regis = static_cast<uint8_t>(registers % 256);
            return 0;
        }
        default:
            GCLB_OptTrace(GCLB_Format("gclb0dag : ActionGo : case not managed %d", cursor.action));
            return 1;
    }
}

void cls_gclb0dag::ActionBack(GCLB_Cursor& cursor) {
    auto* walk = static_cast<GCLB_DagWalk*>(cursor.data);
    switch (cursor.action) {
        case DAG_COLLECT_1:
        case DAG_COUNT_REGISTERS:
            // Everything happens on the way down.
            break;
        case DAG_COLLECT_2:
            // On the way back a node may be met that was already collected on the way down, so it
            // is added only if the list lacks it.
            if (walk) AppendOnce(walk->nodes, cursor.current);
            break;
        case DAG_COLLECT_MARK:
            // The node where the walk began is left unmarked.
            if (walk && cursor.current && cursor.current != cursor.start)
                cursor.current->SetIndic(walk->mark);
            break;
        default:
            GCLB_OptTrace(GCLB_Format("gclb0dag : ActionBack : case not managed %d", cursor.action));
    }
}

void cls_gclb0dag::DeleteNodesOfType(uint8_t t) {
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        auto* n = static_cast<cls_gclb0ndg*>(it->get());
        // Leaves share type codes with instructions, so they are passed over here and stay in the
        // list even if their reader goes.
        if (n->type != t || n->IsLeaf()) {
            ++it;
            continue;
        }
        // The index entry must go while val_init can still be read and before the pointer dies.
        // Detach then cuts the links to the neighbours, and only after that is the node erased.
        Unindex(n);
        n->Detach();
        n->FreeContents();
        it = m_nodes.erase(it);
        --ListedCount();
    }
}

void cls_gclb0dag::RetargetJumps(int32_t label) {
    for (auto& p : m_nodes) {
        auto* n = static_cast<cls_gclb0ndg*>(p.get());
        // Labels are not in m_givers, so val_init may be written without Rename. The label is the
        // second operand of a conditional jump but the first of CI_I1, and all of these jumps get
        // the same new label.
        if ((n->type == CI_C1 || n->type == CI_C2) && n->Right()) n->Right()->val_init = label;
        if (n->type == CI_I1 && n->Left()) n->Left()->val_init = label;
    }
}
