// The expression levels of the ST compiler: OR, XOR, AND, comparison,
// addition, multiplication, unary operators and the operand forms.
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

enum Level { XOR_LEVEL, AND_LEVEL, COMPARE_LEVEL, ADD_LEVEL, MUL_LEVEL };

struct LevelOperator {
    GCST_Keyword token;
    const char* ciOperator;
    const char* cOperator;
};

struct LevelSpec {
    std::vector<LevelOperator> operators;
    bool checksWriteOnly;  // the level refuses write-only operands
};

const LevelSpec& Spec(int level) {
    static const LevelSpec specs[] = {
        {{{GCST_KW_XOR, "_XOR", " ^ "}}, true},
        {{{GCST_KW_AND, "_AND", " && "}}, true},
        {{{GCST_KW_LT, "<", " < "},
          {GCST_KW_GT, ">", " > "},
          {GCST_KW_LE, "<=", " <= "},
          {GCST_KW_GE, ">=", " >= "},
          {GCST_KW_EQ, "=", " == "},
          {GCST_KW_NE, "<>", " != "}},
         false},
        {{{GCST_KW_PLUS, "+", " + "}, {GCST_KW_MINUS, "-", " - "}}, true},
        {{{GCST_KW_TIMES, "*", " * "}, {GCST_KW_DIVIDE, "/", " / "}}, true},
    };
    return specs[level];
}

// Message when the right operand's type differs from the left one's.
int32_t MismatchMessage(uint32_t left) {
    switch (left) {
    case T_BOOL: return 26;
    case T_DINT: return 27;
    case T_SINT: return 28;
    case T_REAL: return 29;
    case T_STRING: return 30;
    case T_TIME: return 31;
    case T_USINT: return 142;
    case T_INT: return 143;
    case T_UINT: return 144;
    case T_UDINT: return 145;
    case T_LINT: return 146;
    case T_ULINT: return 147;
    case T_DATE: return 150;
    case T_LREAL: return 170;
    default: return 0;
    }
}

// The refusal of an operand at a level; 0 when accepted. `left` chooses
// the left-operand numbers.
int32_t OperandRefusal(int level, GCST_Keyword op, uint32_t type, bool left) {
    const bool equality = op == GCST_KW_EQ || op == GCST_KW_NE;
    switch (level) {
    case XOR_LEVEL:
    case AND_LEVEL: return type == T_BOOL ? 0 : left ? gcst_msg::LEFT_NOT_BOOL : gcst_msg::RIGHT_NOT_BOOL;
    case COMPARE_LEVEL:
        return type == T_BOOL && !equality ? (left ? gcst_msg::LEFT_BOOL_REFUSED : gcst_msg::RIGHT_BOOL_REFUSED) : 0;
    case ADD_LEVEL:
        if (type == T_BOOL) return left ? gcst_msg::LEFT_BOOL_REFUSED : gcst_msg::RIGHT_BOOL_REFUSED;
        if (type == T_STRING && op == GCST_KW_MINUS)
            return left ? gcst_msg::LEFT_STRING_REFUSED : gcst_msg::RIGHT_STRING_REFUSED;
        if (type == T_DATE) return left ? 149 : 148;
        return 0;
    default:
        if (type == T_BOOL) return left ? gcst_msg::LEFT_BOOL_REFUSED : gcst_msg::RIGHT_BOOL_REFUSED;
        if (type == T_STRING) return left ? gcst_msg::LEFT_STRING_REFUSED : gcst_msg::RIGHT_STRING_REFUSED;
        if (type == T_TIME) return left ? gcst_msg::LEFT_TIME_REFUSED : gcst_msg::RIGHT_TIME_REFUSED;
        if (type == T_DATE) return left ? 149 : 148;
        return 0;
    }
}

int32_t NotRefusal(uint32_t type) {
    switch (type) {
    case T_DINT: return 39;
    case T_SINT: return 40;
    case T_REAL: return 41;
    case T_STRING: return 42;
    case T_TIME: return 43;
    case T_DATE: return 148;
    case T_USINT: return 157;
    case T_INT: return 158;
    case T_UINT: return 159;
    case T_UDINT: return 160;
    case T_LINT: return 161;
    case T_ULINT: return 162;
    case T_LREAL: return 171;
    default: return 0;
    }
}

int32_t SignRefusal(uint32_t type, bool minus) {
    switch (type) {
    case T_BOOL: return 38;
    case T_STRING: return 42;
    case T_TIME: return 43;
    case T_DATE: return 148;
    case T_USINT: return minus ? 157 : 0;
    case T_UINT: return minus ? 159 : 0;
    case T_UDINT: return minus ? 160 : 0;
    case T_ULINT: return minus ? 162 : 0;
    default: return 0;
    }
}

bool IsNarrowInteger(uint32_t type) {
    return type == T_SINT || type == T_USINT || type == T_INT || type == T_UINT;
}

// The pieces `inner` cast to the C type of `type`: "( ( T )( " inner " ) )",
// with `prefix` (an unsigned factor) before the first piece.
gcst::Pieces InTypeWidth(uint32_t type, const gcst::Pieces& inner, const char* prefix) {
    gcst::Pieces out{"( ", "( " + gcsc0scc_CScc::CTypeName(type) + " )", "( "};
    if (prefix) out.push_back(prefix);
    out.insert(out.end(), inner.begin(), inner.end());
    out.push_back(" )");
    out.push_back(" )");
    return out;
}

// The C pieces of `left op right`, in brackets. A TIME sum or difference
// is reduced modulo the kernel's VMO_MODULO_TIME (2^32: TIME wraps in its
// 32 bits): a difference starts from the modulo, so it is never negative
// ("( ( VMO_MODULO_TIME + a - b ) % VMO_MODULO_TIME )"; an assignment drops
// the outer brackets).
//
// An integer operation is computed in its type's width, as the type's own
// temporaries hold it: an operation of a type narrower than C's int, one of
// literals alone (whose C type is C's int or long) and a sum, difference or
// product of a DINT or LINT is cast to its type; the unsigned ones and those
// of DINT and LINT are computed in unsigned arithmetic, so that none passes
// the end of a C type (a product of two UINTs passes C's int, a DINT sum
// past its largest value is an overflow an optimising C compiler takes for
// one that never happens) and none is refused by the C compiler. A DINT or
// LINT quotient is the kernel's kerDivDint or kerDivLint, which gives the
// smallest value divided by -1 as itself where C's division is undefined.
gcst::Pieces CBinary(const gcst::Pieces& left, const char* op, const gcst::Pieces& right, uint32_t type,
                     bool literals) {
    const std::string o = op;
    if (o == " / " && (type == T_DINT || type == T_LINT)) {
        gcst::Pieces out{type == T_DINT ? "kerDivDint" : "kerDivLint", "( "};
        out.insert(out.end(), left.begin(), left.end());
        out.push_back(GCSC_QUOTIENT_SEPARATOR);
        out.insert(out.end(), right.begin(), right.end());
        out.push_back(" )");
        return out;
    }
    const bool arithmetic = o == " + " || o == " - " || o == " * " || o == " / ";
    const bool wide = type == T_DINT || type == T_UDINT || type == T_LINT || type == T_ULINT;
    const bool signedWide = (type == T_DINT || type == T_LINT) && o != " / ";
    if (arithmetic && (IsNarrowInteger(type) || (wide && literals) || signedWide)) {
        const bool isSigned = type == T_SINT || type == T_INT || type == T_DINT || type == T_LINT;
        const bool unsignedWork = !isSigned || (o != " / " && (type == T_DINT || type == T_LINT));
        gcst::Pieces inner(left);
        inner.push_back(op);
        inner.insert(inner.end(), right.begin(), right.end());
        return InTypeWidth(type, inner,
                           !unsignedWork ? nullptr : type == T_LINT || type == T_ULINT ? "1ull * " : "1u * ");
    }
    const bool time = type == T_TIME && (o == " + " || o == " - ");
    gcst::Pieces out{"( "};
    if (time) out.push_back("( ");
    if (time && std::string(op) == " - ") {
        out.push_back("VMO_MODULO_TIME");
        out.push_back(" + ");
    }
    out.insert(out.end(), left.begin(), left.end());
    out.push_back(op);
    out.insert(out.end(), right.begin(), right.end());
    if (time) {
        out.push_back(" )");
        out.push_back(" % ");
        out.push_back("VMO_MODULO_TIME");
    }
    out.push_back(" )");
    return out;
}

}  // namespace

void cls_gcst0exp::SetCOperand(cls_gclb0smb* symbol) {
    m_c.clear();
    if (!symbol) return;
    const std::string text = gcst::Scc().OperandText(*symbol);
    if (!text.empty()) m_c.push_back(text);
}

cls_gcst0exp::cls_gcst0exp(cls_gclb0ctx* ctx) : cls_gclb0sym(ctx), m_pContext(ctx) { SetLine(ctx ? ctx->GetLine() : 0); }

void cls_gcst0exp::SetResult(cls_gclb0smb* result) {
    m_cPath.clear();
    m_pSymbol = m_pElement = result;
    m_pType = result ? result->GetTypeSymbol() : nullptr;
    m_pSecond = nullptr;
    m_pWholeMember = nullptr;
    m_lKind = 2;
}

void cls_gcst0exp::Take(const cls_gcst0exp& other) {
    InfoCopy(&other);
    m_pElement = other.m_pElement;
    m_pBit = other.m_pBit;
    m_pWholeMember = other.m_pWholeMember;
    m_c = other.m_c;
    m_cPath = other.m_cPath;
    m_cIndexed = other.m_cIndexed;
    m_cElement = other.m_cElement;
    m_cMembers = other.m_cMembers;
    m_cMembersOnly = other.m_cMembersOnly;
}

std::string cls_gcst0exp::CAddressText() const {
    // A selected element's C text is its address when it is structured.
    if (!m_cPath.empty()) return IsCStructuredElement() && m_c.size() == 1 ? m_c.front() : std::string();
    // A whole structure or array of the block being compiled (read, it is
    // the element of the temporary that points to it): its place in the
    // block's instance.
    std::string instance, local;
    if (m_pElement && IsWholeAggregate(m_pElement) &&
        Scc().IsOwnFbMember(*m_pElement, instance, local))
        return Scc().SymbolText(*m_pElement);
    if (m_pSymbol && m_pSymbol == m_pElement && m_pSymbol->GetStorage() != STO_T &&
        m_pSymbol->GetName().find('.') == std::string::npos &&
        (m_pSymbol->GetObject() == OBJ_V || m_pSymbol->GetObject() == OBJ_A))
        return Scc().SymbolText(*m_pSymbol);
    return {};
}

cls_gclb0smb* cls_gcst0exp::WholeArrayType() const {
    if (m_pSymbol && m_pSymbol == m_pElement && m_pSymbol->GetObject() == OBJ_A && !m_pSecond &&
        m_cPath.empty())
        return m_pSymbol;
    // A whole array member of the block being compiled, read through the
    // temporary that points to it.
    if (m_pSymbol && m_pSymbol->GetType() == T_TYPVA && m_pElement &&
        m_pElement->GetObject() == OBJ_A && m_pSymbol->GetPointed() == m_pElement && !m_pSecond &&
        m_cPath.empty())
        return m_pElement;
    // An array member selected whole: its bounds are its own.
    if (m_pWholeMember && m_pWholeMember == m_pElement) return m_pWholeMember;
    return m_pType && m_pType->GetObject() == OBJ_A ? m_pType : nullptr;
}

bool cls_gcst0exp::IsCStructuredElement() const {
    // A member of an array type or a row of an array of arrays is a whole
    // array.
    if (!m_cPath.empty() && WholeArrayType()) return true;
    // An indexed array stands for its element.
    const uint32_t type = TypeOf(m_pElement);
    return m_pElement && type != T_STRING &&
           !(IsElementary(type) && (m_pElement->GetObject() != OBJ_A || m_cIndexed));
}

bool cls_gcst0exp::SetCPathElement() {
    if (m_cPath.empty() || !m_pSymbol || !m_pElement || m_pSymbol->GetStorage() == STO_T ||
        (m_pSymbol->GetObject() != OBJ_V && m_pSymbol->GetObject() != OBJ_A &&
         m_pSymbol->GetObject() != OBJ_O))
        return false;
    const bool string = TypeOf(m_pElement) == T_STRING;
    const bool structured = IsCStructuredElement();
    // A member of the block being compiled is addressed in the block's own
    // data, a structured element of it at its place in the block's instance
    // (copied as memory); a member of anything else has no address of its
    // own here.
    if (gcsc0scc_CAccessPath::HasDot(*m_pSymbol)) {
        cls_gclb0smb* offset = nullptr;
        std::string instance, local;
        if (!OwnBlockData(m_pSymbol, offset) && !(structured && Scc().IsOwnFbMember(*m_pSymbol, instance, local)))
            return false;
    }
    const std::string text =
        CSelectionAccess(*m_pSymbol, m_cPath, string ? CForm::String : structured ? CForm::Copy : CForm::Typed);
    if (text.empty()) return false;
    m_c = {string || structured ? "( " + text + " )" : text};
    return true;
}

// ---------------------------------------------------------------- OR

int cls_gcst0exp::ParseOrExp() {
    cls_gcst0exp operand(m_pContext);
    if (operand.ParseXorExp()) return 1;
    if (IsWriteOnly(operand.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(operand.m_pSymbol));
        return 1;
    }
    Take(operand);
    while (gcst0lex_Is(GCST_KW_OR)) {
        const std::string orText = gcst0lex_GetText();
        gcst0lex_Next();
        if (!IsVarOrConst(m_pSymbol)) {
            gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, OperandText(m_pSymbol));
            return 1;
        }
        if (TypeOf(m_pSymbol) != T_BOOL) {
            ERROR_TypeOfExpExpected(0, 0, T_BOOL, &orText);
            return 1;
        }
        cls_gcst0exp right(m_pContext);
        if (right.ParseXorExp()) return 1;
        if (IsWriteOnly(right.m_pSymbol)) {
            gcst::Err(gcst_msg::WRITE_ONLY, OperandText(right.m_pSymbol));
            return 1;
        }
        if (!IsVarOrConst(right.m_pSymbol)) {
            gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, OperandText(right.m_pSymbol));
            return 1;
        }
        if (TypeOf(right.m_pSymbol) != T_BOOL) {
            ERROR_TypeOfExpExpected(0, 0, T_BOOL, &orText);
            return 1;
        }
        // Only a compiler temporary is overwritten: a variable on the left
        // keeps its value.
        cls_gclb0smb* result = IsReusableTemp(m_pSymbol) ? m_pSymbol : NewTemp(T_BOOL);
        A2(result, m_pSymbol, "_OR", right.m_pSymbol);
        if (CMode()) m_c = CBinary(m_c, " || ", right.m_c, T_BOOL, false);
        m_lKind = IsLiteral() && right.IsLiteral() ? 1 : 2;
        SetResult(result);
    }
    return 0;
}

// ---------------------------------------------------------------- two-operand levels

int cls_gcst0exp::ParseXorExp() { return ParseBinaryLevel(XOR_LEVEL); }
int cls_gcst0exp::ParseAndExp() { return ParseBinaryLevel(AND_LEVEL); }
int cls_gcst0exp::ParseCompareExp() { return ParseBinaryLevel(COMPARE_LEVEL); }
int cls_gcst0exp::ParseAddExp() { return ParseBinaryLevel(ADD_LEVEL); }
int cls_gcst0exp::ParseMulExp() { return ParseBinaryLevel(MUL_LEVEL); }

int cls_gcst0exp::ParseBinaryLevel(int level) {
    auto next = [level](cls_gcst0exp& r) { return level == MUL_LEVEL ? r.ParseFactor() : r.ParseBinaryLevel(level + 1); };
    const LevelSpec& spec = Spec(level);
    cls_gcst0exp operand(m_pContext);
    if (next(operand)) return 1;
    if (spec.checksWriteOnly && IsWriteOnly(operand.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(operand.m_pSymbol));
        return 1;
    }
    Take(operand);
    for (;;) {
        const LevelOperator* op = nullptr;
        const uint32_t keyword = gcst0lex_Keyword();
        for (const LevelOperator& o : spec.operators)
            if (o.token == keyword) op = &o;
        if (!op) return 0;
        const std::string opText = gcst0lex_GetText();
        const int32_t opLine = CurrentLine();
        const cls_gclb0smb* opSymbol = gcst0lex_GetSymbol();
        gcst0lex_Next();
        if (!IsVarOrConst(m_pSymbol)) {
            gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, OperandText(m_pSymbol));
            return 1;
        }
        if (const int32_t refusal = OperandRefusal(level, op->token, TypeOf(m_pSymbol), true)) {
            gcst::Err(refusal, opText, opLine);
            return 1;
        }
        cls_gcst0exp right(m_pContext);
        if (next(right)) {
            right.m_pSymbol = gcst0lex_GetSymbol();
            right.m_lKind = 0;
        }
        if (level >= COMPARE_LEVEL) {
            int changed = 0;
            MatchOperandTypes(this, &right, true, changed);
        }
        const bool literal = IsLiteral() && right.IsLiteral();
        if (!IsVarOrConst(right.m_pSymbol)) {
            gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, OperandText(right.m_pSymbol));
            return 1;
        }
        if (spec.checksWriteOnly && IsWriteOnly(right.m_pSymbol)) {
            gcst::Err(gcst_msg::WRITE_ONLY, OperandText(right.m_pSymbol));
            return 1;
        }
        const uint32_t leftType = TypeOf(m_pSymbol);
        const uint32_t rightType = TypeOf(right.m_pSymbol);
        if (const int32_t refusal = OperandRefusal(level, op->token, rightType, false)) {
            gcst::Err(refusal, opText, opLine);
            return 1;
        }
        if (level >= COMPARE_LEVEL) {
            const bool elementary = IsElementary(leftType);
            if (rightType != leftType || !elementary) {
                if (elementary) {
                    gcst::Err(MismatchMessage(leftType), opText, opLine);
                    return 1;
                }
                if (level != MUL_LEVEL) {
                    if (level == COMPARE_LEVEL) gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, "");
                    return 1;
                }
            } else if (level == COMPARE_LEVEL && !IsElementary(rightType)) {
                gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, "");
                return 1;
            }
        }
        // C mode: the two STRINGs a concatenation joins.
        cls_gclb0smb* first = nullptr;
        cls_gclb0smb* second = nullptr;
        if (CMode()) {
            if (leftType == T_STRING && level == COMPARE_LEVEL && opSymbol) {
                if (!CompareStringsC(*opSymbol, right)) return 1;
            } else if (leftType == T_STRING && op->token == GCST_KW_PLUS) {
                if (!(first = CValueSymbol(*this)) || !(second = CValueSymbol(right))) return 1;
            } else if (leftType == T_STRING || !IsElementary(leftType)) {
                NotInC(opText);
                return 1;
            } else {
                // The zero-divisor warning of the statement names this type.
                if (op->token == GCST_KW_DIVIDE)
                    Scc().SetDivisionType(gcsc0scc_CScc::DivisionTypeOf(*m_pSymbol));
                m_c = CBinary(m_c, op->cOperator, right.m_c, leftType, literal);
            }
        }
        const bool boolResult = level <= COMPARE_LEVEL;
        const bool reuse = IsReusableTemp(m_pSymbol) && (level != COMPARE_LEVEL || leftType == T_BOOL);
        cls_gclb0smb* result = reuse ? m_pSymbol : NewTemp(boolResult ? T_BOOL : leftType);
        A2(result, m_pSymbol, op->ciOperator, right.m_pSymbol);
        if (first && result) {
            // The generator takes the operator and the pieces of operands
            // that are no temporaries off the stack.
            gcsc0scc_CScc& g = Scc();
            auto pushNamed = [&g](cls_gclb0smb& s) {
                if (!gcsc0scc_CScc::IsTemporary(s) || s.GetObject() == OBJ_C) g.PushExpression(g.SymbolText(s));
            };
            pushNamed(*first);
            g.PushExpression(" + ");
            pushNamed(*second);
            g.GenStringConcat(*result, *first, *second);
            m_c.clear();
        }
        m_pSymbol = m_pElement = result;
        m_pSecond = nullptr;
        m_pType = result ? result->GetTypeSymbol() : nullptr;
        m_lKind = literal ? 1 : 2;
        m_cPath.clear();
        if (first) SetCOperand(result);
    }
}

bool cls_gcst0exp::CompareStringsC(const cls_gclb0smb& op, const cls_gcst0exp& right) {
    cls_gclb0smb* l = CValueSymbol(*this);
    cls_gclb0smb* r = l ? CValueSymbol(right) : nullptr;
    if (!r) return false;
    // The generator replaces the three pieces by the kernel's comparison.
    gcsc0scc_CScc& g = Scc();
    g.PushExpression(g.SymbolText(*l));
    g.PushExpression(op.GetName());
    g.PushExpression(g.SymbolText(*r));
    g.GenStringCompare(*l, op, *r);
    m_c = {"( " + g.GetTailText() + " )"};
    g.PopExpression();
    return true;
}

// ---------------------------------------------------------------- unary level

int cls_gcst0exp::ParseFactor() {
    cls_gcst0exp operand(m_pContext);
    if (operand.ParseUnaryExp()) return 1;
    if (IsWriteOnly(operand.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(operand.m_pSymbol));
        return 1;
    }
    Take(operand);
    return 0;
}

int cls_gcst0exp::ParseUnaryExp() {
    const char* ciOperator = nullptr;
    GCST_Keyword op = GCST_KW_PLUS;
    const uint32_t keyword = gcst0lex_Keyword();
    if (keyword == GCST_KW_PLUS) ciOperator = "+", op = GCST_KW_PLUS;
    else if (keyword == GCST_KW_MINUS) ciOperator = "-", op = GCST_KW_MINUS;
    else if (keyword == GCST_KW_NOT) ciOperator = "_NOT", op = GCST_KW_NOT;
    cls_gcst0exp operand(m_pContext);
    if (!ciOperator) {
        if (operand.ParseOperand()) return 1;
        if (IsWriteOnly(operand.m_pSymbol)) {
            gcst::Err(gcst_msg::WRITE_ONLY, OperandText(operand.m_pSymbol));
            return 1;
        }
        Take(operand);
        return 0;
    }
    const std::string opText = gcst0lex_GetText();
    const int32_t opLine = CurrentLine();
    gcst0lex_Next();
    if (operand.ParseOperand()) return 1;
    if (!IsVarOrConst(operand.m_pSymbol)) {
        gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, OperandText(operand.m_pSymbol));
        return 1;
    }
    if (IsWriteOnly(operand.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(operand.m_pSymbol));
        return 1;
    }
    const uint32_t type = TypeOf(operand.m_pSymbol);
    const int32_t refusal = op == GCST_KW_NOT ? (type == T_BOOL ? 0 : NotRefusal(type))
                                              : SignRefusal(type, op == GCST_KW_MINUS);
    if (refusal) {
        gcst::Err(refusal, opText, opLine);
        Ctx().ResetErrorFlag();
        gcst::Err(gcst_msg::UNARY_REFUSED, opText, opLine);
        return 1;
    }
    Take(operand);
    if (CMode() && op != GCST_KW_PLUS) {
        // NOT of an integer is its complement.
        const char* c = op == GCST_KW_MINUS ? " - " : type == T_BOOL ? " ! " : " ~ ";
        gcst::Pieces pieces{"( ", c};
        pieces.insert(pieces.end(), m_c.begin(), m_c.end());
        pieces.push_back(" )");
        // A negation in a type narrower than C's int keeps its width too
        // (-(-128) of a SINT is -128); one of a DINT or LINT variable is
        // computed in unsigned arithmetic, so that the smallest value's is
        // itself and not an overflow of C (a negated literal stays as it
        // reads: a FOR loop reads its step's sign from it).
        if (IsNarrowInteger(type)) {
            m_c = InTypeWidth(type, pieces, nullptr);
        } else if (op == GCST_KW_MINUS && (type == T_DINT || type == T_LINT) && !operand.IsLiteral()) {
            gcst::Pieces difference{"0", " - "};
            difference.insert(difference.end(), m_c.begin(), m_c.end());
            m_c = InTypeWidth(type, difference, type == T_LINT ? "1ull * " : "1u * ");
        } else {
            m_c = pieces;
        }
    }
    if (IsReusableTemp(operand.m_pSymbol)) {
        if (op != GCST_KW_PLUS) A1(operand.m_pSymbol, ciOperator, operand.m_pSymbol);
        return 0;
    }
    cls_gclb0smb* result = NewTemp(type);
    if (op == GCST_KW_PLUS)
        A3(result, operand.m_pSymbol);
    else
        A1(result, ciOperator, operand.m_pSymbol);
    m_pSymbol = m_pElement = result;
    m_pType = result ? result->GetTypeSymbol() : nullptr;
    return 0;
}

// ---------------------------------------------------------------- operand forms

int cls_gcst0exp::ParseOperand() {
    if (!ParseLiteralOperand()) return 0;
    if (!ParseVariableOperand()) return 0;
    if (!ParseParenExp()) return 0;
    if (!ParseFunctionCall()) return 0;
    cls_gcst0exp call(m_pContext);
    if (!call.ParseStdCall(OBJ_F)) {
        Take(call);
        return 0;
    }
    return 1;
}

int cls_gcst0exp::ParseLiteralOperand() {
    cls_gclb0smb* s = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || !s || s->GetObject() != OBJ_C) return 1;
    m_pSymbol = m_pElement = s;
    m_pType = s->GetTypeSymbol();
    m_pSecond = nullptr;
    m_lKind = 1;
    SetLine(CurrentLine());
    if (CMode()) SetCOperand(s);
    gcst0lex_Next();
    return 0;
}

int cls_gcst0exp::ParseVariableOperand() {
    cls_gclb0smb* s = gcst0lex_GetSymbol();
    if (!s || (s->GetObject() != OBJ_V && s->GetObject() != OBJ_A && s->GetObject() != OBJ_O)) return 1;
    if (ParseVariableRefRule(1)) return 1;
    // An element or a member of a variable the POU may only write is not
    // read either.
    const bool wholeWriteOnly = m_pSymbol && (m_pSymbol->GetObject() == OBJ_A ||
                                              (m_pSymbol->GetObject() == OBJ_V && m_pSymbol->GetDataClass() == DC_DATA));
    if (IsWriteOnly(m_pSymbol) && (!m_pSecond || wholeWriteOnly)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(m_pSymbol));
        return 1;
    }
    if (CMode()) {
        if (m_pSecond ? !SetCMember() : (SetCOperand(m_pSymbol), false)) {
            NotInC(s->GetName());
            return 1;
        }
    }
    ReadElement();
    ReadBitSelection();
    return 0;
}

namespace {

// C mode: the access the generator's access path renders for a structured
// variable, an instance or a step and, each after ".", its members (with
// their offset constants) or its field (without), through the C types.
std::string CPathAccess(cls_gclb0smb& base, const Selections& members) {
    CPath path;
    for (const auto& [member, offset] : members) path.push_back({member, offset, nullptr, {}});
    return CSelectionAccess(base, path, CForm::Typed);
}

}  // namespace

bool cls_gcst0exp::SetCMember() {
    if (m_pSymbol && m_pSymbol->GetDataClass() == DC_STEP) {
        // X and T of a step: its information record, whose time is brought
        // up to date first. A step of the function block being compiled is
        // a member of the block's own data.
        std::string member;
        if (m_pElement) Scc().GetMemberName(*m_pElement, member);
        if (member != "X" && member != "T") return false;
        if (InFunctionBlock()) {
            cls_gclb0smb* offset = nullptr;
            if (!OwnBlockData(m_pSymbol, offset)) return false;
            if (member == "T") Scc().GenFbStepTimeRefresh(*m_pSymbol);
        } else if (member == "T") {
            Scc().GenStepTimeRefresh(*m_pSymbol);
        }
        m_c = {CPathAccess(*m_pSymbol, {{m_pElement, nullptr}})};
        return !m_c.front().empty();
    }
    if (m_pSymbol && m_pSymbol->GetObject() == OBJ_A && m_pElement == m_pSymbol && m_cIndexed) {
        // An element of an array of elementary values, as its subscripts
        // rendered it.
        if (!IsElementary(TypeOf(m_pSymbol)) || TypeOf(m_pSymbol) == T_STRING) return SetCPathElement();
        if (m_cElement.empty()) return false;
        m_c = {m_cElement};
        return true;
    }
    // An elementary member of the instance's block or the variable's
    // structure, or of a structured member of theirs, through the C types;
    // a STRING member and members of elements of arrays by their address.
    const cls_gclb0smb* owner = nullptr;
    const bool element = m_pSymbol && m_pSymbol->GetObject() == OBJ_A && !m_cSubscripts.empty();
    if (element && m_pSymbol->GetTypeSymbol() && m_pSymbol->GetTypeSymbol()->GetObject() == OBJ_S)
        owner = m_pSymbol->GetTypeSymbol();
    if (m_pSymbol && m_pSymbol->GetObject() == OBJ_O) owner = m_pSymbol->GetBlockType();
    if (m_pSymbol && (m_pSymbol->GetObject() == OBJ_V || m_pSymbol->GetObject() == OBJ_P) &&
        m_pSymbol->GetTypeSymbol() && m_pSymbol->GetTypeSymbol()->GetObject() == OBJ_S)
        owner = m_pSymbol->GetTypeSymbol();
    // A STRING member is its address: the variable's plus the member's
    // offset, set on a line before the statement. The variable is one of
    // the POU or a global one: a member of the block's own data has no
    // address of its own here.
    const bool string = m_pElement && TypeOf(m_pElement) == T_STRING;
    if (!owner || !m_pSecond || (!element && m_pSecond->GetObject() != OBJ_C) || !m_pElement ||
        !IsElementary(TypeOf(m_pElement)) || WholeArrayType() ||
        (string && (element || m_pSymbol->GetStorage() == STO_T ||
                    gcsc0scc_CAccessPath::HasDot(*m_pSymbol))))
        return SetCPathElement();
    if (!m_cMembersOnly || m_cMembers.empty() || m_cMembers.back().first != m_pElement)
        return SetCPathElement();
    std::string member;
    Scc().GetMemberName(*m_cMembers.front().first, member);
    if (m_cMembers.front().first->GetName() != owner->GetName() + "." + member) return SetCPathElement();
    for (const auto& selected : m_cMembers)
        if (!selected.first || !gcsc0scc_CAccessPath::HasDot(*selected.first)) return SetCPathElement();
    const std::string text =
        element ? CArrayAccess(*m_pSymbol, m_cSubscripts, m_cMembers) : CPathAccess(*m_pSymbol, m_cMembers);
    if (text.empty()) return SetCPathElement();
    m_c = {string ? "( " + text + " )" : text};
    return true;
}

void cls_gcst0exp::ReadElement() {
    // A member of the function block being compiled, read from its data.
    cls_gclb0smb* offset = nullptr;
    if (cls_gclb0smb* data = m_pSecond ? nullptr : OwnBlockData(m_pSymbol, offset)) {
        // A whole array member is read as its address, as a structure is.
        cls_gclb0smb* t =
            IsWholeAggregate(m_pSymbol) ? NewPointedTemp(m_pSymbol) : NewTemp(TypeOf(m_pSymbol));
        A5(t, data, offset);
        m_pElement = m_pSymbol;
        m_pSymbol = t;
        return;
    }
    if (!m_pSecond) return;
    // A whole array (a member of an array type, a row of an array of
    // arrays) is read as its address, as a structure is.
    cls_gclb0smb* row = WholeArrayType();
    const uint32_t type = row ? 0 : TypeOf(m_pElement);
    cls_gclb0smb* t = IsElementary(type) ? NewTemp(type) : NewPointedTemp(row ? row : m_pElement);
    A5(t, m_pSymbol, m_pSecond);
    m_pSymbol = t;
    m_pSecond = nullptr;
}

int cls_gcst0exp::ReadBitSelection() {
    if (!gcst0lex_Is(GCST_KW_DOT)) return 1;
    gcst0lex_Next();
    if (!m_pSymbol || m_pSymbol->GetObject() != OBJ_V) {
        gcst::Err(gcst_msg::BIT_NOT_ON_VARIABLE, gcst0lex_GetText());
        return 1;
    }
    cls_gclb0smb* bit = gcst0lex_GetSymbol();
    const uint32_t type = TypeOf(m_pSymbol);
    const ElementaryType* t = FindElementaryType(type);
    if (gcst0lex_GetToken() < 0 || !bit || bit->GetObject() != OBJ_C || !IsInteger(TypeOf(bit))) {
        gcst::Err(7, gcst0lex_GetText());
        return 1;
    }
    const int64_t n = bit->get_valeur() ? std::stoll(*bit->get_valeur()) : -1;
    if (!t || t->lastBit < 0 || n < 0 || n > t->lastBit) {
        gcst::Err(t && t->lastBit >= 0 ? t->bitError : 163, gcst0lex_GetText());
        return 1;
    }
    gcst0lex_Next();
    if (CMode()) {
        // The generator takes the source's text off the expression stack and
        // leaves the result's there.
        cls_gclb0smb* source = CValueSymbol(*this);
        if (!source) return 1;
        gcsc0scc_CScc& g = Scc();
        cls_gclb0smb* r = NewTemp(T_BOOL);
        g.PushExpression(g.OperandText(*source));
        g.GenBitRead(*source, *bit, *r);
        g.PopExpression();
        SetResult(r);
        SetCOperand(r);
        return 0;
    }
    cls_gclb0smb* reader = FindSymbol("__ANARBIT");
    if (!reader) {
        gcst::Err(gcst_msg::MISSING_SYMBOL, "__ANARBIT");
        return 1;
    }
    cls_gclb0smb* r = NewTemp(T_BOOL);
    Push(m_pSymbol);
    Push(bit);
    A4(r, reader);
    SetResult(r);
    return 0;
}

int cls_gcst0exp::ParseParenExp() {
    if (!gcst0lex_Is(GCST_KW_LPAREN)) return 1;
    const int32_t line = CurrentLine();
    gcst0lex_Next();
    cls_gcst0exp inner(m_pContext);
    if (inner.ParseOrExp()) {
        if (Ctx().NoErrorYet()) gcst::Err(gcst_msg::BAD_PAREN_EXPRESSION, "(", line);
        return 1;
    }
    if (IsWriteOnly(inner.m_pSymbol)) {
        gcst::Err(gcst_msg::WRITE_ONLY, OperandText(inner.m_pSymbol));
        return 1;
    }
    if (!gcst0lex_Is(GCST_KW_RPAREN)) {
        gcst::Err(gcst_msg::END_EXPECTED, ")");
        return 1;
    }
    Take(inner);
    gcst0lex_Next();
    return 0;
}

int cls_gcst0exp::ParseFunctionCall() {
    cls_gclb0smb* f = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || !f || f->GetObject() != OBJ_F) return 1;
    if (!Writer().CompareStdOperator(gcst0lex_GetToken(), 0)) return 1;
    const bool generic = !f->GetGenericType().empty();
    cls_gclb0ctx& ctx = Ctx();
    if (!IsElementary(f->GetType()) && !generic) {
        gcst::Err(gcst_msg::STRUCTURED_RESULT, "");
        ctx.ClearCurrentVar();
    }
    gcst0lex_Next();
    ctx.SetCurrentVar(gcst0lex_GetSymbol());
    if (!gcst0lex_Is(GCST_KW_LPAREN)) {
        gcst::Err(gcst_msg::PAREN_EXPECTED, f->GetName());
        ctx.ClearCurrentVar();
        return 1;
    }
    // A call only once its "(" is there: the name alone (a function's own
    // result read in its body) calls nothing.
    if (f->GetOriginField() == ORG_LIB || f->GetOriginField() == ORG_PRJ) RecordCall("F", *f);
    gcst::NextQuiet();
    uint32_t resultType = f->GetType();
    if (!GCST_ParseCallArguments(f, 1, &resultType)) {
        ctx.ClearCurrentVar();
        return 1;
    }
    if (!gcst0lex_Is(GCST_KW_RPAREN)) {
        gcst::Err(gcst_msg::END_EXPECTED, ")");
        ctx.ClearCurrentVar();
        return 1;
    }
    gcst0lex_Next();
    ctx.ClearCurrentVar();
    if (generic && !IsElementary(resultType)) {
        gcst::Err(gcst_msg::BAD_PARAMETER, f->GetName());
        return 1;
    }
    cls_gclb0smb* r = IsElementary(resultType) ? NewTemp(resultType) : NewPointedTemp(f);
    CallA4(r, f);
    SetResult(r);
    // A structured result was refused above (114): it has no C form either.
    if (CMode() && r && IsElementary(resultType)) {
        // The call's lines come before the statement that uses its result.
        // The generator leaves the result on its statement stack; here it
        // is the record's own piece.
        Scc().WriteCallFct(*r, *f);
        SetCOperand(r);
        if (!m_c.empty() && Scc().HasExpressions() && Scc().GetTailText() == m_c.front()) Scc().PopExpression();
    }
    return 0;
}
