// Operators and operands of IL lines, and the lines nested in a deferred
// operation.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/frontend/Gcil_Messages.h"
#include "toolchain/frontend/Iec_Calls.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace gclb;

namespace {

// Arrays, instances and functions fail this test, so the operand parser handles each of them
// separately.
bool IsOperandKind(const cls_gclb0smb* s) {
    const uint32_t kind = s->GetObject();
    return kind == OBJ_C || kind == OBJ_V || kind == OBJ_P;
}

// Type 0 means no type at all and is refused before the table of elementary types is asked.
bool HasElementaryType(const cls_gclb0smb* s) { return s->GetType() != 0 && FindElementaryType(s->GetType()); }

// The structure that holds the members of an instance's block.
cls_gclb0smb* BlockStructureOf(const cls_gclb0smb* instance) {
    // The structure is either the block type itself or the type symbol one step behind it; the
    // loop looks at those two and gives nullptr when neither is a structure.
    const cls_gclb0smb* s = instance->GetBlockType();
    for (int depth = 0; s && depth < 2; ++depth) {
        if (s->GetObject() == OBJ_S) return const_cast<cls_gclb0smb*>(s);
        s = s->GetTypeSymbol();
    }
    return nullptr;
}

}  // namespace

cls_gcil0opd::Member cls_gcil0opd::FindMember(const std::string& word) const {
    // "INST.NAME": a member of an instance of the symbol table.
    const size_t dot = word.find('.');
    cls_gclb0tsy* symbols = Lex().GetSymbolTable();
    // An empty Member stands for every kind of miss, so callers need to test only its member
    // pointer.
    if (dot == std::string::npos || !symbols) return {};
    cls_gclb0smb* instance = symbols->FindByName(word.substr(0, dot));
    if (!instance || instance->GetObject() != OBJ_O) return {};
    cls_gclb0smb* structure = BlockStructureOf(instance);
    int32_t offset = 0;
    // The word is split at its first dot: "T1.Q" looks up the instance "T1" and then the field
    // "Q", whose byte offset comes back through the last argument.
    cls_gclb0smb* member = structure ? structure->FindField(word.substr(dot + 1), offset) : nullptr;
    if (!member) return {};
    return {instance, member, offset};
}

int cls_gcil0opd::ParseMemberOperand(int read) {
    const std::string word = Lex().GetText();
    const Member m = FindMember(word);
    // The scanner has not moved and no message was posted, so the word is still the current token
    // when the caller sees the failure.
    if (!m.member) return 1;
    // The word is taken: a refused member is not an unknown word as well.
    Lex().Next();
    if (!HasElementaryType(m.member)) return Report(GCIL_MSG_NOT_ELEMENTARY, word);
    // CI lines take symbols as operands, so the byte offset is turned into a DINT constant symbol
    // first.
    cls_gclb0smb* offset = cls_gclb0tmp::ConstantOfType(*Ctx(), T_DINT, false, std::to_string(m.offset));
    if (read) {
        // Read into a temporary, as an element, once its access allows it.
        if (m.member->GetPrimitive() == ACC_W) return Report(GCIL_MSG_WRITE_ONLY, word);
        cls_gclb0smb* t = NewTemp(m.member->GetType());
        Ci().PrintInsA1(CI_A5, t, m.instance, offset);
        m_pSymbol = t;
    } else {
        // Nothing is emitted for a write: the caller needs the member for its type, and the
        // instance with the offset as the place to store to.
        m_pSymbol = m.member;
        m_pSecond = offset;
        m_pHolder = m.instance;
    }
    m_pType = m_pSymbol->GetTypeSymbol();
    return 0;
}

// This form takes exactly one index, and the scanner must stand on "[" when it is called. On
// failure it stays at the token that was refused, so the caller decides what else to skip.
int cls_gcil0sym::ParseElementOffset(const cls_gclb0smb& array, cls_gclb0smb*& offset) {
    if (GCIL_IlCode(Lex()) != GCIL_OPEN_BRACKET_CODE) return Report(GCIL_MSG_BRACKET_EXPECTED, TokenText());
    Lex().Next();
    cls_gclb0smb* index = Token();
    if (!index || !IsOperandKind(index) || index->GetType() != T_DINT) return Report(GCIL_MSG_DINT_FOLLOWS, "[");
    if (index->GetPrimitive() == ACC_W) return Report(GCIL_MSG_WRITE_ONLY, TextOf(index));
    Lex().Next();
    if (GCIL_IlCode(Lex()) != GCIL_CLOSE_BRACKET_CODE) return Report(GCIL_MSG_BRACKET_NOT_CLOSED, TokenText());
    Lex().Next();
    const cls_gclb0smb* element = array.GetTypeSymbol();
    return ElementOffset(array, {index}, element ? element->GetSize() : 0, offset);
}

// For bounds [1..3, 0..4], a size of 2 and the constant indexes 2 and 3, the sum goes from 2 - 1 =
// 1 to 1 * 5 + 3 = 8, and the offset is the constant 16. With a variable i in place of the 2, the
// CI lines compute i - 1, times 5, plus 3, times 2.
int cls_gcil0sym::ElementOffset(const cls_gclb0smb& array, const std::vector<cls_gclb0smb*>& indexes,
                                int64_t size, cls_gclb0smb*& offset) {
    const auto constant = [&](int64_t value) {
        return cls_gclb0tmp::ConstantOfType(*Ctx(), T_DINT, false, std::to_string(value));
    };
    // The linear index, dimension by dimension: each index less its lower
    // bound, the sum so far times the length of the dimension it meets.
    // Constant indexes give a constant offset.
    cls_gclb0tsy* operators = Ctx()->GetCiOperatorTable();
    const auto op = [&](const char* name) { return operators ? operators->FindByName(name) : nullptr; };
    int64_t folded = 0;
    cls_gclb0smb* linear = nullptr;
    for (size_t d = 0; d < indexes.size(); ++d) {
        cls_gclb0smb* index = indexes[d];
        const int dimension = static_cast<int>(d);
        const int32_t low = array.GetLowBound(dimension), high = array.GetHighBound(dimension);
        // Widening to 64 bits before the subtraction keeps bounds that lie far apart from
        // overflowing.
        const int64_t length = int64_t(high) - low + 1;
        if (index->GetObject() == OBJ_C && index->get_valeur()) {
            const long long value = std::stoll(*index->get_valeur());
            if (value < low || value > high) return Report(GCIL_MSG_INDEX_OUT_OF_BOUNDS, TextOf(index));
            // Once a variable index has been met the sum exists only at run time, so later
            // constants have to be added by CI lines; until then they are folded here and write
            // nothing.
            if (linear) {
                Ci().PrintInsA2(CI_A2, linear, linear, op("*"), constant(length));
                Ci().PrintInsA2(CI_A2, linear, linear, op("+"), constant(value - low));
            } else {
                folded = folded * length + (value - low);
            }
            continue;
        }
        // The check is emitted on the raw index, before the lower bound is taken off, because it
        // compares with the declared bounds. Constant indexes were already checked above.
        if (Ctx()->GetArrayBoundCheck() && !Ctx()->IsStructuredC()) Ci().PrintBoundCheck(low, high, index);
        // The difference goes into a fresh temporary, since the sum is later updated in place and
        // must not change the program's own index variable.
        cls_gclb0smb* t = NewTemp(T_DINT);
        Ci().PrintInsA2(CI_A2, t, index, op("-"), constant(low));
        if (linear) {
            Ci().PrintInsA2(CI_A2, linear, linear, op("*"), constant(length));
            Ci().PrintInsA2(CI_A2, linear, linear, op("+"), t);
        } else {
            linear = t;
            // Leading constants join the sum at the first variable index. With bounds [1..3, 0..4]
            // and the indexes 2 and j, folded is 1 and 1 * 5 is added to j - 0; a folded value of
            // 0 needs no line.
            if (folded) {
                Ci().PrintInsA2(CI_A2, linear, linear, op("+"), constant(folded * length));
            }
        }
    }
    // With no variable index the offset is a constant and no CI line has been written for it.
    if (!linear) {
        offset = constant(folded * size);
        return 0;
    }
    Ci().PrintInsA2(CI_A2, linear, linear, op("*"), constant(size));
    offset = linear;
    return 0;
}

// The element's offset is worked out first and the member's own offset is then added to it, so
// that a single array access reaches the member directly.
int cls_gcil0opd::ParseElementMemberOperand(cls_gclb0smb& array, int read) {
    Lex().Next();
    cls_gclb0smb* offset = nullptr;
    // The member follows as one word, ".NAME"; with a refused element it
    // is taken all the same: it is no unknown word as well.
    const auto isMember = [&] {
        // The scanner delivers the dot and the name as one unknown word; the length test refuses a
        // dot standing alone.
        return Lex().GetToken() == GCIL_TOKEN_UNKNOWN && Lex().GetText().size() > 1 && Lex().GetText()[0] == '.';
    };
    if (ParseElementOffset(array, offset)) {
        if (isMember()) Lex().Next();
        return 1;
    }
    const std::string word = Lex().GetText();
    cls_gclb0smb* structure = array.GetTypeSymbol();
    int32_t at = 0;
    // The leading dot is dropped for the field look-up, and "at" receives the member's byte offset
    // within one element.
    cls_gclb0smb* member = isMember() && structure ? structure->FindField(word.substr(1), at) : nullptr;
    if (!member) return Report(GCIL_MSG_NOT_ELEMENTARY, TextOf(&array));
    Lex().Next();
    if (!HasElementaryType(member)) return Report(GCIL_MSG_NOT_ELEMENTARY, word);
    cls_gclb0smb* place = offset;
    // A constant element offset is added up at compile time: element offset 16 and member offset 4
    // give the constant 20.
    if (offset->GetObject() == OBJ_C && offset->get_valeur()) {
        place = cls_gclb0tmp::ConstantOfType(*Ctx(), T_DINT, false,
                                             std::to_string(std::stoll(*offset->get_valeur()) + at));
    } else if (at != 0) {
        // The offset here is a temporary made by ElementOffset, so it can be increased in place,
        // and "place", which names the same symbol, sees the sum.
        cls_gclb0tsy* operators = Ctx()->GetCiOperatorTable();
        Ci().PrintInsA2(CI_A2, offset, offset, operators ? operators->FindByName("+") : nullptr,
                        cls_gclb0tmp::ConstantOfType(*Ctx(), T_DINT, false, std::to_string(at)));
    }
    if (read) {
        if (member->GetPrimitive() == ACC_W) return Report(GCIL_MSG_WRITE_ONLY, word);
        cls_gclb0smb* t = NewTemp(member->GetType());
        Ci().PrintInsA1(CI_A5, t, &array, place);
        m_pSymbol = t;
    } else {
        m_pSymbol = member;
        m_pSecond = place;
        m_pHolder = &array;
    }
    m_pType = m_pSymbol->GetTypeSymbol();
    return 0;
}

// The token is only classified and not taken, and a refusal posts no message, so the caller can
// still try the line as something else.
int cls_gcil0opr::ParseIlOperatorToken() {
    const cls_gclb0smb* s = Token();
    if (!s) return 1;
    const uint32_t code = GCIL_IlCode(Lex());
    const bool ilOperator = code != 0 && (s->GetCode() & MASK_OPCLASS) == OPC_ARITH;
    if (!ilOperator && s->GetObject() != OBJ_F && code != GCIL_CLOSE_CODE) return 1;
    // The whole descriptor word is kept, not the shorter operator code tested above.
    m_ulCode = s->GetCode();
    return 0;
}

int cls_gcil0opd::ParseIlOperand(int read) {
    cls_gclb0smb* x = Token();
    // One object reads several operands in turn, so the results of the one before are cleared;
    // otherwise an old index or holder could be taken for part of the new operand.
    m_pSymbol = m_pSecond = m_pHolder = nullptr;
    if (x && Lex().GetToken() == GCIL_TOKEN_UNKNOWN) return ParseMemberOperand(read);
    // The function being compiled stands for its result.
    if (x && x->GetObject() == OBJ_F && x == Ctx()->GetPou() && HasElementaryType(x)) {
        m_pSymbol = x;
        m_pType = x->GetTypeSymbol();
        Lex().Next();
        return 0;
    }
    // An instance names no value an accumulator holds.
    if (x && x->GetObject() == OBJ_O) return Report(GCIL_MSG_NOT_ELEMENTARY, TextOf(x));
    // This refusal is silent and leaves the token in place; the caller posts the message, as it
    // knows the operator or function concerned.
    if (!x || (!IsOperandKind(x) && x->GetObject() != OBJ_A)) return 1;
    // Arrays of instances branch off before the elementary type test, because their value is a
    // member of an element and not the element itself.
    if (IEC_IsInstanceArray(*Ctx(), *x)) return ParseElementMemberOperand(*x, read);
    if (!HasElementaryType(x)) return Report(GCIL_MSG_NOT_ELEMENTARY, TextOf(x));
    if (IsOperandKind(x)) {
        m_pSymbol = x;
        m_pType = x->GetTypeSymbol();
        Lex().Next();
        return 0;
    }
    // An array element: array "[" index {"," index} "]", at the element's
    // byte offset from the array's start.
    Lex().Next();
    if (GCIL_IlCode(Lex()) != GCIL_OPEN_BRACKET_CODE) return Report(GCIL_MSG_BRACKET_EXPECTED, TokenText());
    const cls_gclb0smb* element = x->GetTypeSymbol();
    if (element && element->GetObject() == OBJ_A) return Report(GCIL_MSG_NOT_ELEMENTARY, TextOf(x));
    std::vector<cls_gclb0smb*> indexes;
    for (;;) {
        Lex().Next();
        cls_gclb0smb* index = Token();
        if (!index || !IsOperandKind(index)) return 1;
        if (index->GetType() != T_DINT) return Report(GCIL_MSG_DINT_FOLLOWS, "[");
        if (index->GetPrimitive() == ACC_W) return Report(GCIL_MSG_WRITE_ONLY, TextOf(index));
        indexes.push_back(index);
        Lex().Next();
        if (GCIL_IlCode(Lex()) != GCIL_COMMA_CODE) break;
        // With two dimensions, a comma after the second index is refused here, before a third
        // index is read.
        if (static_cast<int32_t>(indexes.size()) >= x->GetCount()) return Report(GCIL_MSG_INDEX_COUNT, TokenText());
    }
    if (GCIL_IlCode(Lex()) != GCIL_CLOSE_BRACKET_CODE) return Report(GCIL_MSG_BRACKET_NOT_CLOSED, TokenText());
    // Too few indexes are caught here; an array that gives a count of 0 is treated as having one
    // dimension.
    if (static_cast<int32_t>(indexes.size()) != std::max<int32_t>(x->GetCount(), 1))
        return Report(GCIL_MSG_INDEX_COUNT, TokenText());
    cls_gclb0smb* offset = nullptr;
    if (ElementOffset(*x, indexes, x->GetElementSize(), offset)) return 1;
    // A read loads the element into a temporary at once, so that the caller gets a plain value. A
    // write hands back the array and the offset, and the caller emits the store.
    if (read) {
        cls_gclb0smb* t = NewTemp(x->GetType());
        Ci().PrintInsA1(CI_A5, t, x, offset);
        m_pSymbol = t;
    } else {
        m_pSymbol = x;
        m_pSecond = offset;
    }
    m_pType = m_pSymbol ? m_pSymbol->GetTypeSymbol() : nullptr;
    Lex().Next();
    return 0;
}

// A missing parameter is not generic, so it goes through the ordinary compatibility test.
bool cls_gcil0sym::IsGenericParameter(const cls_gclb0smb* p) { return p && p->GetType() == 0; }

bool cls_gcil0opd::AcceptOperand(const cls_gclb0smb* parameter, GCIL_GenericCall* generic) {
    // Without a place to note the types, even a generic parameter falls back to the plain
    // compatibility test.
    if (!IsGenericParameter(parameter) || !generic) return IsCompatible(parameter, m_pSymbol) != 0;
    if (!HasAccumulator(m_pSymbol->GetType())) return false;
    // The first generic operand fixes the common type for the whole call; later ones do not change
    // it.
    if (generic->type == 0) generic->type = m_pSymbol->GetType();
    // A number meets its fellow operands in their type.
    cls_gclb0tsy* table = Ctx()->GetSymbolTable();
    const std::string* value = m_pSymbol->get_valeur();
    // After a SINT operand the DINT constant 100 fits and is replaced by the SINT constant of that
    // value, so both are pushed in one type. If the table gives no such constant, the operand
    // keeps its own type and is still accepted.
    if (m_pSymbol->GetObject() == OBJ_C && m_pSymbol->GetType() != generic->type && value && table &&
        IsCompatible(m_pSymbol, RegisterOf(generic->type)))
        if (cls_gclb0smb* same = table->GetAt(table->FindConstant(generic->type, *value))) m_pSymbol = same;
    generic->last = m_pSymbol->GetType();
    return true;
}

int cls_gcil0opd::ParseIlOperandList(cls_gclb0smb* f, int32_t i, GCIL_GenericCall* generic) {
    const std::string name = f->GetName();
    auto typeOf = [f](int32_t n) {
        const cls_gclb0smb* p = f->get_par(n);
        return p ? p->GetType() : 0u;
    };
    // The comma expression posts the message and then returns 1, whatever the message call itself
    // gives.
    if (ParseIlOperand(1) != 0) return ERROR_TypeOfExpFollowing(0, 0, typeOf(i), &name), 1;
    if (!AcceptOperand(f->get_par(i), generic)) return ERROR_TypeOfExpExpected(0, 0, typeOf(i), &name), 1;
    for (;;) {
        // Each operand is pushed as soon as it is accepted, so those already pushed stay in the
        // output when a later one fails.
        Ci().PrintInsP1(CI_P1, m_pSymbol);
        if (GCIL_IlCode(Lex()) != GCIL_COMMA_CODE) break;
        Lex().Next();
        // i is the index of the operand just pushed. With two parameters, a comma after the second
        // (i = 1) gives 2 < 3 and is one operand too many.
        if (f->GetCount() < i + 2) return Report(GCIL_MSG_TOO_MANY_OPERANDS, name);
        // The text is taken before the operand is parsed, because parsing may move the scanner
        // past the token the message has to show.
        const std::string token = TokenText();
        if (ParseIlOperand(1) != 0) return ERROR_TypeOfExpFollowing(0, 0, typeOf(i + 1), &token), 1;
        if (!AcceptOperand(f->get_par(i + 1), generic)) {
            const std::string text = TextOf(m_pSymbol);
            return ERROR_TypeOfExpExpected(0, 0, typeOf(i + 1), &text), 1;
        }
        ++i;
    }
    // With three parameters and a list ending at i = 1, 2 < 3 reports the missing operand.
    if (i + 1 < f->GetCount()) return Report(GCIL_MSG_TOO_FEW_OPERANDS, name);
    return 0;
}

int cls_gcil0nst::ParseIlLine() {
    // A line that starts with ")" holds no instruction, so only its end is looked at.
    if (GCIL_IlCode(Lex()) != GCIL_CLOSE_CODE) {
        // The block call is tried only if the instruction failed without a message of its own; a
        // higher count means the line was recognised and is already reported.
        const int32_t errors = Ctx()->GetErrorCount();
        cls_gcil0ins instruction(Ctx(), Il());
        // Each rule object has its own accumulator slots, unlike the scanner state, which is
        // shared by pointer, so the registers must be copied before parsing.
        CopyAccumulators(&instruction);
        if (instruction.Parse() != 0 && Ctx()->GetErrorCount() == errors) {
            cls_gcil0cal call(Ctx(), Il());
            CopyAccumulators(&call);
            call.il_fb_call();
        }
    }
    // ")" may close the deferred operation on the line of its last instruction.
    const uint32_t code = GCIL_IlCode(Lex());
    // The ")" is left as the current token for the enclosing operation to take, whereas a line end
    // is consumed below.
    if (code == GCIL_CLOSE_CODE) return 0;
    if (code != GCIL_NEWLINE_CODE && Lex().GetToken() != GCIL_TOKEN_END)
        return Report(GCIL_MSG_LINE_NOT_ENDED, TokenText());
    Lex().Next();
    return 0;
}
