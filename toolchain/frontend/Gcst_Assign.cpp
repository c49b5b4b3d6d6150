// The assignment statement of the ST compiler: its target, the type checks
// of target and value, and the store, with bits of integer variables
// written through "__ANAWBIT".
#include "toolchain/codegen/Gcob_CiClass.h"
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_Messages.h"
#include "toolchain/frontend/Iec_Calls.h"

using namespace gclb;
using namespace gcst;

namespace {

bool IsPouResult(const cls_gclb0smb* f) {
    const cls_gclb0smb* pou = Ctx().GetPou();
    return f && pou && (f == pou || f->GetName() == pou->GetName());
}

// The bit number after "." of an integer target; nullptr after a message.
cls_gclb0smb* ReadTargetBit(const cls_gclb0smb* variable) {
    gcst0lex_Next();
    cls_gclb0smb* bit = gcst0lex_GetSymbol();
    const ElementaryType* t = FindElementaryType(TypeOf(variable));
    if (gcst0lex_GetToken() < 0 || !bit || bit->GetObject() != OBJ_C || !IsInteger(TypeOf(bit))) {
        gcst::Err(7, gcst0lex_GetText());
        return nullptr;
    }
    const long long n = bit->get_valeur() ? std::stoll(*bit->get_valeur()) : -1;
    if (!t || t->lastBit < 0 || n < 0 || n > t->lastBit) {
        gcst::Err(t && t->lastBit >= 0 ? t->bitError : 163, gcst0lex_GetText());
        return nullptr;
    }
    gcst0lex_Next();
    return bit;
}

// With the compiler's write-warning setting on, the warnings of a write to
// a variable: a global written by a function, or by a function block that
// finds it in the symbol table (no POU of this system lists the globals it
// uses, so every such write is warned of); a local input or output
// variable written by a POU that is not a function. Temporaries are not
// warned of.
void WarnOfWrite(const cls_gclb0smb& written) {
    const cls_gclb0ctx& ctx = Ctx();
    const cls_gctr0cmd* request = ctx.GetCompileRequest();
    if (!request || !request->m_lWriteWarnings) return;
    const cls_gclb0smb* pou = ctx.GetPou();
    const uint32_t pouKind = pou ? pou->GetObject() : 0;
    const std::string& name = written.GetName();
    if (written.GetStorage() == STO_G) {
        const cls_gclb0tsy* table = ctx.GetSymbolTable();
        if (pouKind == OBJ_F || (pouKind == OBJ_B && table && table->FindByName(name)))
            gcst::Warn(gcst_msg::GLOBAL_WRITE, name);
        return;
    }
    const uint32_t kind = written.GetObject();
    const uint32_t attribute = written.GetAttribute();
    if (written.GetStorage() == STO_L && (kind == OBJ_V || kind == OBJ_A) &&
        (attribute == ATT_INPUT || attribute == ATT_OUTPUT) && pouKind != OBJ_F)
        gcst::Warn(gcst_msg::PARAMETER_WRITE, name);
}

// Store of the value into the target.
void Store(cls_gcst0exp& target, cls_gclb0smb* value) {
    cls_gclb0smb* row = target.WholeArrayType();
    cls_gclb0smb* x = target.m_pSymbol;
    if (target.m_pBit) {
        cls_gclb0smb* writer = target.FindSymbol("__ANAWBIT");
        if (!writer) {
            gcst::Err(gcst_msg::MISSING_SYMBOL, "__ANAWBIT");
            return;
        }
        // A member of the block being compiled lives in the instance the
        // block runs for, an element or a member at its offset: its word is
        // fetched, the bit written there and the word stored back.
        cls_gclb0smb* offset = target.m_pSecond;
        cls_gclb0smb* data = offset ? x : OwnBlockData(x, offset);
        cls_gclb0smb* word = x;
        if (data) {
            word = NewTemp(TypeOf(target.m_pSecond ? target.m_pElement : x));
            A5(word, data, offset);
        }
        cls_gclb0smb* t = NewTemp(T_NIL);
        Push(value);
        Push(word);
        Push(target.m_pBit);
        A4(t, writer);
        if (data) A6(data, offset, word);
        return;
    }
    cls_gclb0smb* offset = nullptr;
    if (cls_gclb0smb* data = target.m_pSecond ? nullptr : OwnBlockData(x, offset)) {
        if (IsWholeAggregate(x) || row) {
            // A whole structure or array of the block's own data: the
            // member's address in the instance into a pointed temporary,
            // the copy through it.
            cls_gclb0smb* q = NewPointedTemp(x);
            A5(q, data, offset);
            A6(q, DintConstant(0), value);
            return;
        }
        A6(data, offset, value);
        return;
    }
    // A pointed value, or a structured input of the function being
    // compiled, which holds the caller's address.
    const bool structuredTarget = row || !IsElementary(TypeOf(x));
    const bool valueByAddress =
        value && ((value->GetType() == T_TYPVA && structuredTarget) ||
                  (gcob::HoldsCallersAddress(value) && IsWholeAggregate(x)));
    // Structured members of instances are copied at their place, and so
    // are members of an array type and rows of an array of arrays.
    const bool structuredMember = target.m_pSecond && x->GetObject() != OBJ_O && target.m_pElement &&
                                  (row || !IsElementary(TypeOf(target.m_pElement)));
    if (valueByAddress || structuredMember) {
        // A structured member or a whole variable copied from one: the
        // target's address into a pointed temporary, the copy through it.
        cls_gclb0smb* element = structuredMember ? (row ? row : target.m_pElement) : x;
        cls_gclb0smb* q = NewPointedTemp(element);
        A5(q, x, target.m_pSecond ? target.m_pSecond : DintConstant(0));
        A6(q, DintConstant(0), value);
        return;
    }
    if (target.m_pSecond) {
        A6(x, target.m_pSecond, value);
        return;
    }
    A3(x, value);
}

// C mode: a structure or array copied as memory from the value's address
// to the target's, as many bytes as the target's layout holds. A selected
// element's address is the one the generator's access path rendered for it.
int CopyAsMemoryC(const cls_gcst0exp& target, const cls_gcst0exp& value) {
    const std::string to = target.CAddressText(), from = value.CAddressText();
    // A whole array (a variable or a member) is its own layout; an element
    // or a member of a structure is its type's.
    const cls_gclb0smb* e = target.m_pElement;
    const cls_gclb0smb* type = target.m_pType;
    int32_t size = 0;
    if (e && e->GetObject() == OBJ_A && !target.m_cIndexed)
        size = e->GetSize();
    else
        size = type && type->GetSize() > 0 ? type->GetSize() : e ? e->GetSize() : 0;
    if (to.empty() || from.empty() || size <= 0) {
        NotInC(target.m_pSymbol->GetName());
        return 1;
    }
    gcsc0scc_CScc& g = Scc();
    g.PushExpression("dsysMemCpy( KVA_ADDRESS( " + to + " ), KVA_ADDRESS( " + from + " ), " +
                     std::to_string(size) + " )");
    g.EndStatement();
    return 0;
}

// C mode: the assignment as one C statement. With `keepC` (a FOR control)
// the value's pieces stay in the target record for the loop header.
int StoreC(cls_gcst0exp& target, const cls_gcst0exp& value, bool keepC) {
    cls_gclb0smb* x = target.m_pSymbol;
    if (target.m_pBit) {
        cls_gclb0smb* v = nullptr;
        if (keepC || (target.m_pSecond && !target.SetCMember())) {
            NotInC("__ANAWBIT");
            return 1;
        }
        if (!(v = CValueSymbol(value))) return 1;
        if (!target.m_pSecond) {
            Scc().GenBitWrite(*x, *v, *target.m_pBit);
            return 0;
        }
        // A bit of an element or a member, through its C access.
        std::string access;
        for (const std::string& piece : target.m_c) access += piece;
        Scc().GenBitWriteAt(access, *target.m_pElement, *v, *target.m_pBit);
        return 0;
    }
    if (target.m_pSecond && x->GetDataClass() == DC_TRANS && !keepC && !value.m_c.empty()) {
        // The condition of a transition is what its code function returns.
        WriteCAssignment(*x, value.m_c);
        return 0;
    }
    if (target.m_pSecond) {
        // A member or element is written through its C access, a STRING
        // one by the kernel's copy, a structured one as memory.
        if (keepC || !target.SetCMember()) {
            NotInC(x->GetName());
            return 1;
        }
        if (target.IsCStructuredElement()) return CopyAsMemoryC(target, value);
        if (value.m_c.empty()) {
            NotInC(x->GetName());
            return 1;
        }
        if (TypeOf(target.m_pElement) == T_STRING) {
            gcsc0scc_CScc& g = Scc();
            g.PushExpression("kerStrCpy( ");
            PushPieces(target.m_c);
            g.PushExpression(", ( typVa )( ");
            PushPieces(value.m_c);
            g.PushExpression(" ) )");
            g.EndStatement();
            return 0;
        }
        WriteCStore(*target.m_pElement, target.m_c, value.m_c, value.IsLiteral());
        return 0;
    }
    // A whole variable copied from another whole one; from an element or a
    // member (a row of an array of arrays) by the element's address.
    const bool wholeValue = IsWholeComplex(value.m_pSymbol) && value.m_cPath.empty();
    if ((!IsElementary(TypeOf(x)) || target.WholeArrayType()) && !keepC && !(IsWholeComplex(x) && wholeValue))
        return CopyAsMemoryC(target, value);
    if (IsWholeComplex(x) && wholeValue && !keepC) {
        // A whole structure or array is copied as memory by the kernel.
        gcsc0scc_CScc& g = Scc();
        g.GenMemCopyOpen(*x, 0);
        g.PushExpression(", KVA_ADDRESS( ");
        g.PushExpression(GCSC_BEGIN_MARK);
        g.GenMemCopyClose(nullptr, *value.m_pSymbol);
        g.EndStatement();
        return 0;
    }
    if (!IsElementary(TypeOf(x)) || value.m_c.empty()) {
        NotInC(x->GetName());
        return 1;
    }
    if (keepC) {
        target.m_c = value.m_c;
        return 0;
    }
    WriteCAssignment(*x, value.m_c, value.IsLiteral());
    return 0;
}

// A TIME sum or difference as its own statement's value: "( ( ... ) %
// VMO_MODULO_TIME )", whose outer brackets the statement does not need.
bool IsWholeTimeModulo(uint32_t type, const Pieces& value) {
    const size_t n = value.size();
    return type == T_TIME && n >= 6 && value[0] == "( " && value[1] == "( " &&
           value[n - 3] == " % " && value[n - 2] == "VMO_MODULO_TIME" && value[n - 1] == " )";
}

// " = " and the value, a BOOL one cast to uchar. An operation of literals
// stored in an integer is cast to the integer's type: the operation is
// computed in the literals' type (DINT, or LINT for larger ones) and taken
// in the target's width, which the C compiler would otherwise warn of.
void PushCAssignedValue(uint32_t type, const Pieces& value, bool literal) {
    gcsc0scc_CScc& g = Scc();
    g.PushExpression(" = ");
    const bool narrow = literal && value.size() > 1 &&
                        (type == T_SINT || type == T_USINT || type == T_INT || type == T_UINT || type == T_DINT ||
                         type == T_UDINT || type == T_LINT || type == T_ULINT);
    // TRUE, FALSE and a BOOL read as it stands need no cast.
    const std::string& head = value.empty() ? std::string() : value.front();
    const bool cast = type == T_BOOL && head.rfind("TRUE", 0) != 0 && head.rfind("FALS", 0) != 0 &&
                      head.rfind("KBF_B", 0) != 0;
    if (cast) g.PushExpression("( uchar ) ( ");
    if (narrow) {
        g.PushExpression("( " + gcsc0scc_CScc::CTypeName(type) + " )");
        g.PushExpression("( ");
    }
    if (IsWholeTimeModulo(type, value))
        PushPieces(Pieces(value.begin() + 1, value.end() - 1));
    else
        PushPieces(value);
    if (cast || narrow) g.PushExpression(" )");
}

}  // namespace

const cls_gclb0smb* gcst::StructuredTypeOf(const cls_gclb0smb* operand) {
    if (operand->GetObject() == OBJ_S) return operand;
    const cls_gclb0smb* type = operand->GetTypeSymbol();
    const cls_gclb0smb* pointed = operand->GetPointed();
    if (!type || type->GetType() != T_TYPVA || !pointed) return type;
    const uint32_t object = pointed->GetObject();
    return object == OBJ_S || object == OBJ_A ? pointed : pointed->GetTypeSymbol();
}

bool gcst::IsWholeAggregate(const cls_gclb0smb* s) {
    return s->GetObject() == OBJ_A || !IsElementary(TypeOf(s)) || gcob::IsOfNamedAggregateType(s);
}

bool gcst::IsWholeComplex(const cls_gclb0smb* s) {
    if (!s || s->GetStorage() == STO_T || s->GetName().find('.') != std::string::npos) return false;
    if (s->GetObject() == OBJ_A) return true;
    const cls_gclb0smb* type = s->GetTypeSymbol();
    return (s->GetObject() == OBJ_V || s->GetObject() == OBJ_P) && type &&
           (type->GetObject() == OBJ_S || type->GetObject() == OBJ_A);
}

void gcst::WriteCStore(const cls_gclb0smb& element, const Pieces& target, const Pieces& value, bool literal) {
    gcsc0scc_CScc& g = Scc();
    PushPieces(target);
    PushCAssignedValue(TypeOf(&element), value, literal);
    g.EndStatement();
}

void gcst::WriteCAssignment(cls_gclb0smb& x, const Pieces& value, bool literal) {
    gcsc0scc_CScc& g = Scc();
    const int32_t kind = g.AssignStat(x, nullptr, nullptr);
    if (kind == GCSC_ASSIGN_STRING || kind == GCSC_ASSIGN_TRANSITION) {
        PushPieces(value);
        g.PushExpression(kind == GCSC_ASSIGN_STRING ? " )" : " ) )");
    } else {
        PushCAssignedValue(TypeOf(&x), value, literal);
    }
    g.EndStatement();
}

int cls_gcst0asg::Compile() {
    cls_gcst0exp target(&Ctx());
    return GCST_CompileAssignment(&target);
}

int GCST_CompileAssignment(cls_gcst0exp* target, bool keepC) {
    cls_gclb0ctx& ctx = Ctx();
    cls_gclb0smb* s = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || !s) return 1;
    const uint32_t kind = s->GetObject();
    if (kind == OBJ_O) return 1;
    const std::string name = s->GetName();
    if (kind == OBJ_F) {
        if (!IsPouResult(s)) {
            // Only another function written to is refused here: a function
            // called as a statement is left to the call statement, which the
            // dispatch tries next and would not try after a message.
            std::string next;
            gcst0lex_PeekToken(&next);
            if (next == ":=") gcst::Err(gcst_msg::UNEXPECTED_TOKEN, name);
            return 1;
        }
        target->m_pSymbol = target->m_pElement = s;
        target->m_pType = s->GetTypeSymbol();
        target->m_lKind = 2;
        gcst0lex_Next();
    } else if (kind == OBJ_V || kind == OBJ_A || kind == OBJ_P) {
        if (s->GetPrimitive() == ACC_R) {
            gcst::Err(gcst_msg::READ_ONLY_TARGET, "");
            ctx.ResetErrorFlag();
            gcst::Err(gcst_msg::CANNOT_WRITE, name);
            return 1;
        }
        if (target->ParseVariableRefRule(1, true)) return 1;
        if (target->m_pSymbol) WarnOfWrite(*target->m_pSymbol);
        // An element of an array of instances followed by "(" is called.
        if (gcst0lex_Is(GCST_KW_LPAREN))
            if (cls_gclb0smb* block = IEC_BlockOfLayout(ctx, target->m_pType))
                return GCST_CompileElementCall(*target, *block);
    } else {
        return 1;
    }
    cls_gclb0smb* element = target->m_pElement;
    const uint32_t elementKind = element->GetObject();
    if ((elementKind == OBJ_F || elementKind == OBJ_P) && !IsElementary(TypeOf(element))) {
        gcst::Err(gcst_msg::BAD_TARGET_TYPE, "");
        return 1;
    }
    if (gcst0lex_Is(GCST_KW_DOT)) {
        if (elementKind == OBJ_F) {
            gcst::Err(gcst_msg::BAD_TARGET_TYPE, "");
            return 1;
        }
        target->m_pBit = ReadTargetBit(element);
        if (!target->m_pBit) return 1;
    }
    if (!gcst0lex_Is(GCST_KW_ASSIGN)) {
        gcst::Err(gcst_msg::ASSIGN_EXPECTED, name);
        return 1;
    }
    StatementMark();
    ctx.SetCurrentVar(element);
    // A whole array carries its element's type code but is no elementary
    // value; nor is a variable, member or row of an array type.
    const bool targetArray = element->GetObject() == OBJ_A && !target->m_pSecond;
    const cls_gclb0smb* targetRow = target->m_pBit ? nullptr : target->WholeArrayType();
    const uint32_t expected = target->m_pBit ? T_BOOL : targetArray || targetRow ? 0 : TypeOf(element);
    gcst0lex_Next();
    cls_gcst0exp value(&ctx);
    const std::string assignText = ":=";
    const DestinationScope destination(ctx, IsElementary(expected) ? expected : 0);
    if (value.Compile()) {
        if (ctx.NoErrorYet() && IsElementary(expected)) value.ERROR_TypeOfExpExpected(0, 0, expected, &assignText);
        ctx.ClearCurrentVar();
        return 1;
    }
    ctx.ClearCurrentVar();
    if (IsWriteOnly(value.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(value.m_pSymbol));
        return 1;
    }
    // Literals take the target's type.
    int changed = 0;
    if (value.IsLiteral() && IsElementary(expected)) value.ConvertOperand(expected, &value, true, changed);
    const bool valueArray = value.m_pSymbol->GetObject() == OBJ_A;
    const uint32_t valueType = valueArray ? 0 : TypeOf(value.m_pSymbol);
    const cls_gclb0smb* valueRow = value.WholeArrayType();
    if (targetRow || valueRow) {
        // An array is assigned only a whole array of its own type, and no
        // elementary target takes one (the refusals of other assignments).
        if (!targetRow) {
            if (IsElementary(expected))
                value.ERROR_TypeOfExpExpected(0, 0, expected, &assignText);
            else
                gcst::Err(gcst_msg::STRUCTURES_DIFFER, "");
            return 1;
        }
        if (!valueRow) {
            gcst::Err(gcst_msg::VALUE_NOT_STRUCTURED, "");
            return 1;
        }
        if (targetRow != valueRow && targetRow->IsSameType(valueRow) != 1) {
            gcst::Err(gcst_msg::STRUCTURES_DIFFER, "");
            return 1;
        }
        if (elementKind == OBJ_F) {
            gcst::Err(gcst_msg::BAD_TARGET_TYPE, "");
            return 1;
        }
    } else if (IsElementary(expected)) {
        if (valueType != expected) {
            value.ERROR_TypeOfExpExpected(0, 0, expected, &assignText);
            return 1;
        }
    } else {
        const cls_gclb0smb* targetUser = StructuredTypeOf(element);
        const cls_gclb0smb* valueUser = StructuredTypeOf(value.m_pSymbol);
        if (IsElementary(valueType)) {
            gcst::Err(gcst_msg::VALUE_NOT_STRUCTURED, "");
            return 1;
        }
        if (valueType == T_NIL) {
            gcst::Err(gcst_msg::READ_ONLY_TARGET, "");
            return 1;
        }
        const bool structured = targetUser && (targetUser->GetObject() == OBJ_S || targetUser->GetObject() == OBJ_A);
        if (elementKind == OBJ_F || (!structured && elementKind != OBJ_A)) {
            gcst::Err(gcst_msg::BAD_TARGET_TYPE, "");
            return 1;
        }
        const bool same = targetArray ? valueArray && (element == value.m_pSymbol || element->IsSameType(value.m_pSymbol) == 1)
                                      : !valueArray && (targetUser == valueUser ||
                                                        (targetUser && targetUser->IsSameType(valueUser) == 1));
        if (!same) {
            gcst::Err(gcst_msg::STRUCTURES_DIFFER, "");
            return 1;
        }
    }
    if (CMode()) return StoreC(*target, value, keepC);
    Store(*target, value.m_pSymbol);
    return 0;
}
