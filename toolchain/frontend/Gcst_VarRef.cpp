// Variable references of the ST compiler: subscripts of arrays and members
// of structures and instances, with the byte offset of the element
// computed in CI.
#include "toolchain/codegen/Gcsc_AccessPath.h"
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_Messages.h"

using namespace gclb;
using namespace gcst;

namespace {

// Returns 0 for DINT, the one type accepted as a subscript, a positive message number for a type
// that has its own refusal text, and -1 for any other. On -1 ParseSubscripts fails without a
// message, and ParseArrayIndex then reports message 2 if no error has been recorded yet.
int32_t IndexTypeRefusal(uint32_t type) {
    switch (type) {
    case T_DINT: return 0;
    case T_BOOL: return 48;
    case T_REAL: return 47;
    case T_STRING: return 49;
    case T_TIME: return 50;
    case T_SINT: return 51;
    case T_USINT: return 151;
    case T_INT: return 152;
    case T_UINT: return 153;
    case T_UDINT: return 154;
    case T_LINT: return 155;
    case T_ULINT: return 156;
    case T_DATE: return 173;
    case T_LREAL: return 172;
    default: return -1;
    }
}

// The structure whose members follow a base of this type symbol or symbol.
cls_gclb0smb* StructureOf(cls_gclb0smb* s) {
    // At most three symbols are tested, the given one and two steps beyond it, so a chain of type
    // symbols that loops cannot hang the search. An instance steps to its block type when it has
    // one; everything else steps to its type symbol.
    for (int depth = 0; s && depth < 3; ++depth) {
        if (s->GetObject() == OBJ_S) return s;
        s = s->GetObject() == OBJ_O && s->GetBlockType() ? s->GetBlockType() : s->GetTypeSymbol();
    }
    return nullptr;
}

// Both bounds belong to the dimension, so 2..5 has length 4 and -2..2 has length 5.
int32_t DimensionLength(const cls_gclb0smb* array, int d) {
    return array->GetHighBound(d) - array->GetLowBound(d) + 1;
}

// offset := offset + c, or c alone, as a DINT operand.
cls_gclb0smb* AddOffset(cls_gclb0smb* offset, int32_t c) {
    // A null offset means nothing has been selected yet. Even a first member at offset 0 yields
    // the constant 0 and not null, and ParseArrayIndex relies on that to tell a plain variable
    // from one already selected into.
    if (!offset) return DintConstant(c > 0 ? c : 0);
    if (c <= 0) return offset;
    // Constant offsets are folded here, so members at 8 and then 4 give the constant 12 and no add
    // instruction is written.
    if (offset->GetObject() == OBJ_C && offset->get_valeur())
        return DintConstant(std::stoll(*offset->get_valeur()) + c);
    // Only a reusable temporary may be overwritten; any other offset operand could be a variable
    // of the program, so the sum goes to a new DINT temporary.
    cls_gclb0smb* r = IsReusableTemp(offset) ? offset : NewTemp(T_DINT);
    A2(r, offset, "+", DintConstant(c));
    return r;
}

}  // namespace

namespace {

// The subscripts of an array, each dimension after the first made
// zero-based; the first keeps its own, whose lower bound the index
// temporary's line takes off.
std::vector<cls_gclb0smb*> ZeroBasedSubscripts(const cls_gclb0smb& array,
                                               const std::vector<cls_gclb0smb*>& subscripts) {
    gcsc0scc_CScc& g = Scc();
    // The work is done on a copy, so the caller's subscripts keep their declared values.
    std::vector<cls_gclb0smb*> zeroBased(subscripts);
    for (size_t d = 1; d < subscripts.size(); ++d) {
        const int32_t low = array.GetLowBound(static_cast<int>(d));
        if (!low) continue;
        cls_gclb0smb* s = subscripts[d];
        // With a second dimension 2..5, the constant subscript 4 becomes the constant 2 at once,
        // while a variable subscript needs a C assignment to a temporary, written before the
        // access that uses it.
        if (s->GetObject() == OBJ_C && s->get_valeur()) {
            zeroBased[d] = DintConstant(std::stoll(*s->get_valeur()) - low);
        } else {
            zeroBased[d] = NewTemp(T_DINT);
            // A negative lower bound is written as an addition: -3 gives " + 3". The negation is
            // done in 64 bits because the smallest 32-bit value has no 32-bit positive
            // counterpart.
            WriteCAssignment(*zeroBased[d], {g.OperandText(*s), low > 0 ? " - " : " + ",
                                             std::to_string(low > 0 ? int64_t(low) : -int64_t(low))});
        }
    }
    return zeroBased;
}

}  // namespace

// Renders a base and its chain of selections as C text in two passes: the first writes the
// subscript assignments and creates the temporaries, the second pushes the access path and
// collects the resulting pieces. An empty string means the access has no C form and NotInC has
// already been told; callers must test for it.
std::string gcst::CSelectionAccess(cls_gclb0smb& base, const CPath& path, CForm form) {
    cls_gclb0smb* open = KeywordSymbol(GCST_KW_LBRACKET);
    cls_gclb0smb* close = KeywordSymbol(GCST_KW_RBRACKET);
    cls_gclb0smb* dot = KeywordSymbol(GCST_KW_DOT);
    if (!open || !close || !dot) {
        NotInC(base.GetName());
        return {};
    }
    // The subscripts' lines and the index temporaries come first.
    std::vector<std::vector<cls_gclb0smb*>> subscripts;
    std::vector<cls_gclb0smb*> linear;
    for (const cls_gcst0exp::CSelection& selection : path) {
        if (!selection.array) continue;
        // The number of subscripts must equal the number of dimensions. Refusing an empty list
        // here is also what makes index[0] valid in the second pass.
        if (selection.subscripts.empty() ||
            static_cast<int32_t>(selection.subscripts.size()) != selection.array->GetCount()) {
            NotInC(selection.array->GetName());
            return {};
        }
        // This list and linear grow together, one entry for each array selection and none for a
        // member, which is why group advances only on arrays in the second pass.
        subscripts.push_back(ZeroBasedSubscripts(*selection.array, selection.subscripts));
        linear.push_back(NewTemp(T_DINT));
    }
    gcsc0scc_CScc& g = Scc();
    std::string text;
    for (const std::string& piece : OnOwnStack([&] {
             g.PathBase(base);
             // Tracks the symbol the next member is selected from: the base at first, then the
             // member or array handled last.
             cls_gclb0smb* of = &base;
             size_t group = 0;
             for (const cls_gcst0exp::CSelection& selection : path) {
                 if (!selection.array) {
                     g.PathPush(*dot);
                     if (selection.offset)
                         g.PathMemberSelect(*of, *selection.member, *selection.offset);
                     else
                         g.PathPush(*selection.member);
                     of = selection.member;
                     continue;
                 }
                 cls_gclb0smb& array = *selection.array;
                 const std::vector<cls_gclb0smb*>& index = subscripts[group];
                 cls_gclb0smb& t = *linear[group++];
                 g.PathPush(*open);
                 // The first subscript is passed unshifted together with its lower bound, whereas
                 // the later ones were made zero-based by ZeroBasedSubscripts. Shifting the first
                 // one there too would subtract its bound twice.
                 g.GenIndexStart(t, *index[0], std::to_string(array.GetLowBound(0)));
                 for (size_t d = 1; d < index.size(); ++d)
                     g.GenIndexNext(t, std::to_string(DimensionLength(&array, static_cast<int>(d))), *index[d]);
                 // An address steps over whole elements: a STRING's by its
                 // storage, any other by its C type.
                 cls_gclb0smb* element = array.GetTypeSymbol();
                 if (form != CForm::Typed && element)
                     g.PathElementSize(*element, DintConstant(array.GetElementSize()));
                 g.PathPush(*close);
                 of = &array;
             }
             if (form == CForm::Copy)
                 g.Path().ResolveForCopy(1);
             else
                 g.ResolveAccessPath(1);
         }))
        if (piece != GCSC_BEGIN_MARK) text += piece;
    return text;
}

std::string gcst::CArrayAccess(cls_gclb0smb& array, const std::vector<cls_gclb0smb*>& subscripts,
                               const Selections& members) {
    // The array serves both as the base and as the first selection; the members then follow in the
    // order they were read.
    CPath path{{nullptr, nullptr, &array, subscripts}};
    for (const auto& [member, offset] : members) path.push_back({member, offset, nullptr, {}});
    return CSelectionAccess(array, path, CForm::Typed);
}

// Parses one reference and returns 0 on success, 1 on failure. Along the way m_pSymbol holds the
// base, m_pSecond the byte offset within it (null if nothing is selected), and m_pElement the
// symbol that decides what the next bracket or dot means.
int cls_gcst0exp::ParseVariableRefRule(int kind, bool write) {
    (void)kind;
    (void)write;
    cls_gclb0smb* q = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || !q) return 1;
    const uint32_t object = q->GetObject();
    if (object != OBJ_V && object != OBJ_A && object != OBJ_O && object != OBJ_P) return 1;
    if (CMode() && q->GetDataClass() != DC_STEP && q->GetTypeSymbol() &&
        q->GetTypeSymbol()->GetName() == "_STEP_TYPE") {
        // Only a step's information record has a C form.
        gcst::Err(gcst_msg::STEP_NOT_DECLARED, q->GetName());
        return 1;
    }
    // All state of an earlier reference is cleared before the first selection, since
    // ParseArrayIndex and ParseMember add to these fields and test them for being empty.
    SetLine(CurrentLine());
    m_pSymbol = m_pElement = q;
    m_pType = q->GetTypeSymbol();
    m_pSecond = nullptr;
    m_pWholeMember = nullptr;
    m_cPath.clear();
    m_cIndexed = false;
    m_cElement.clear();
    m_cSubscripts.clear();
    m_cMembers.clear();
    m_cMembersOnly = true;
    m_lKind = 2;
    gcst0lex_Next();
    // An element or a field of a member of the function block being
    // compiled is read and written through the block's data, at the
    // member's offset plus the element's.
    if (!CMode() && (gcst0lex_Is(GCST_KW_LBRACKET) || (gcst0lex_Is(GCST_KW_DOT) && StructureOf(q)))) {
        cls_gclb0smb* offset = nullptr;
        // Only the base and the starting offset change. m_pElement stays the declared member, so
        // its bounds and fields are still found there.
        if (cls_gclb0smb* data = OwnBlockData(q, offset)) {
            m_pSymbol = data;
            m_pSecond = offset;
        }
    }
    // Each round consumes one bracket group or one member. The first token that continues neither
    // is left unread for the caller, and the reference ends successfully.
    for (;;) {
        if (gcst0lex_Is(GCST_KW_LBRACKET)) {
            // An array variable or member carries its bounds itself; a
            // variable or member of a named array type has them in its type.
            cls_gclb0smb* array = m_pElement->GetObject() == OBJ_A ? m_pElement : m_pElement->GetTypeSymbol();
            if (!array || array->GetObject() != OBJ_A) {
                gcst::Err(gcst_msg::UNEXPECTED_TOKEN, "[");
                return 1;
            }
            if (ParseArrayIndex(array)) return 1;
            continue;
        }
        if (gcst0lex_Is(GCST_KW_DOT) && StructureOf(m_pElement)) {
            if (ParseMember()) return 1;
            continue;
        }
        return 0;
    }
}

int cls_gcst0exp::ParseArrayIndex(cls_gclb0smb* array) {
    gcst0lex_Next();
    m_pWholeMember = nullptr;
    // Members may follow the first subscripts of an array variable only.
    if (!m_cSubscripts.empty() || m_pSecond || array != m_pSymbol || !m_cMembers.empty()) m_cMembersOnly = false;
    // Each bracket group collects its own subscripts; those of earlier groups remain in m_cPath.
    m_cSubscripts.clear();
    cls_gclb0smb* linear = nullptr;
    if (ParseSubscripts(array, 0, linear)) {
        if (Ctx().NoErrorYet()) gcst::Err(2, gcst0lex_GetText());
        return 1;
    }
    if (!gcst0lex_Is(GCST_KW_RBRACKET)) {
        gcst::Err(gcst_msg::END_EXPECTED, "]");
        return 1;
    }
    gcst0lex_Next();
    cls_gclb0smb* elementType = array->GetTypeSymbol();
    // An element of an array of arrays is an array whose own subscripts
    // follow: the access is rendered with them (SetCMember).
    m_cElement.clear();
    // Text is prepared at once only for an elementary, non-STRING element taken directly from the
    // base variable. Other accesses are left to the path gathered in m_cPath.
    if (CMode() && !m_pSecond && array == m_pSymbol && IsElementary(TypeOf(array)) && TypeOf(array) != T_STRING &&
        !(elementType && elementType->GetObject() == OBJ_A)) {
        m_cElement = CArrayAccess(*array, m_cSubscripts, {});
        if (m_cElement.empty()) return 1;
    }
    // The element's byte offset: the linear index times the element size.
    const int32_t scale = array->GetElementSize();
    // A linear index of 6 with elements of 4 bytes gives offset 24. With one-byte elements the
    // index is already the offset and no multiplication is written.
    cls_gclb0smb* scaled = linear;
    if (scale != 1) {
        scaled = IsReusableTemp(linear) ? linear : NewTemp(T_DINT);
        A2(scaled, linear, "*", DintConstant(scale));
    }
    // Offsets add up along the chain: an array member at offset 8 whose element lies at 24 gives
    // 32.
    if (m_pSecond) {
        cls_gclb0smb* sum = IsReusableTemp(m_pSecond) ? m_pSecond : NewTemp(T_DINT);
        A2(sum, m_pSecond, "+", scaled);
        scaled = sum;
    }
    if (CMode()) {
        m_cPath.push_back({nullptr, nullptr, array, m_cSubscripts});
        m_cIndexed = true;
    }
    m_pSecond = scaled;
    m_pType = elementType;
    // When the element is itself an array or a structure, its type becomes the current element, so
    // that a following bracket uses the inner bounds and a following dot finds the fields.
    m_pElement = elementType && elementType->GetObject() == OBJ_A ? elementType : array;
    if (m_pElement == array && elementType && elementType->GetObject() == OBJ_S) m_pElement = elementType;
    return 0;
}

// Handles one dimension and recurses for the next, handing back in linear the zero-based,
// row-major index of this dimension and those after it. For bounds 1..3, 2..5 and subscripts
// [2,4], the inner call gives 4 - 2 = 2 and the outer (2 - 1) * 4 + 2 = 6.
int cls_gcst0exp::ParseSubscripts(cls_gclb0smb* array, int dimension, cls_gclb0smb*& linear) {
    if (dimension >= array->GetCount()) {
        gcst::Err(101, gcst0lex_GetText());
        return 1;
    }
    // Saved before parsing, because the lexer has moved past the subscript by the time an error
    // may have to quote it.
    const std::string indexText = gcst0lex_GetText();
    // A subscript is a full expression and may contain references of its own, so it gets a
    // separate object and leaves the state of this reference alone.
    cls_gcst0exp index(m_pContext);
    if (index.ParseOrExp()) return 1;
    if (!IsVarOrConst(index.m_pSymbol)) {
        gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, OperandText(index.m_pSymbol));
        return 1;
    }
    if (index.m_pSymbol->GetObject() == OBJ_A) {
        gcst::Err(107, indexText);
        return 1;
    }
    int changed = 0;
    // Only literals are converted to DINT ahead of the type check; a variable of type INT is not,
    // and is refused with message 152.
    if (index.IsLiteral() && index.m_pSymbol->GetObject() == OBJ_C) ConvertOperand(T_DINT, &index, false, changed);
    const int32_t refusal = IndexTypeRefusal(TypeOf(index.m_pSymbol));
    if (refusal) {
        if (refusal > 0) gcst::Err(refusal, gcst0lex_GetText());
        return 1;
    }
    if (CMode()) {
        // The subscript's value is held by a symbol before the next one is read.
        cls_gclb0smb* value = CValueSymbol(index);
        if (!value) return 1;
        // Pushed before the recursion below, so the list is in dimension order.
        m_cSubscripts.push_back(value);
    }
    const int32_t low = array->GetLowBound(dimension);
    const int32_t high = array->GetHighBound(dimension);
    const bool constant = index.m_pSymbol->GetObject() == OBJ_C;
    // A constant is checked against both inclusive bounds during compilation. An error here does
    // not end the parse, so the remaining subscripts are still examined.
    if (constant && index.m_pSymbol->get_valeur()) {
        const long long v = std::stoll(*index.m_pSymbol->get_valeur());
        if (v < low || v > high) gcst::Err(86, indexText);
    }
    // The POU compiler asks for the checks for the time of one compile; the
    // structured-C pass has none.
    if (Ctx().GetArrayBoundCheck() && !Ctx().IsStructuredC() && !constant)
        Writer().PrintBoundCheck(low, high, index.m_pSymbol);
    cls_gclb0smb* later = nullptr;
    if (dimension + 1 < array->GetCount()) {
        if (!gcst0lex_Is(GCST_KW_COMMA)) {
            gcst::Err(101, gcst0lex_GetText());
            return 1;
        }
        gcst0lex_Next();
        if (ParseSubscripts(array, dimension + 1, later)) return 1;
    } else if (gcst0lex_Is(GCST_KW_COMMA)) {
        gcst::Err(101, gcst0lex_GetText());
        return 1;
    }
    // The stride is the product of the lengths of all later dimensions, held in 64 bits; it stays
    // 1 for the last dimension, which then needs no multiplication.
    int64_t k = 1;
    for (int d = dimension + 1; d < array->GetCount(); ++d) k *= DimensionLength(array, d);
    cls_gclb0smb* t = IsReusableTemp(index.m_pSymbol) ? index.m_pSymbol : NewTemp(T_DINT);
    // The subtraction puts its result in t, so the following steps can update t in place without
    // changing a variable used as the subscript.
    A2(t, index.m_pSymbol, "-", DintConstant(low));
    if (k > 1) A2(t, t, "*", DintConstant(k));
    if (later) A2(t, t, "+", later);
    linear = t;
    return 0;
}

int cls_gcst0exp::ParseMember() {
    cls_gclb0smb* structure = StructureOf(m_pElement);
    // The lexer looks the name up in this structure and returns the member's byte offset; a
    // negative value means failure.
    const int32_t c = gcst0lex_ReadMember(structure);
    if (c < 0) return 1;
    cls_gclb0smb* member = gcst0lex_GetSymbol();
    gcst0lex_Next();
    if (member && TypeOf(member) == T_CHILD) {
        gcst::Err(119, "");
        return 1;
    }
    m_pSecond = AddOffset(m_pSecond, c);
    if (CMode()) {
        // Set only while the last selection was a subscript, so a member after an index turns it
        // off again.
        m_cIndexed = false;
        m_cMembers.emplace_back(member, DintConstant(c));
        m_cPath.push_back({member, m_cMembers.back().second, nullptr, {}});
    }
    m_pElement = member;
    m_pType = member ? member->GetTypeSymbol() : nullptr;
    // Remembers an array member named without subscripts; ParseArrayIndex clears it as soon as a
    // bracket follows.
    m_pWholeMember = member && member->GetObject() == OBJ_A ? member : nullptr;
    return 0;
}
