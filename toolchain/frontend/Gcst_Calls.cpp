// Calls in the ST compiler: arguments in formal or positional form, their
// passing to functions and instances, and the standard functions with
// code of their own.
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_Messages.h"
#include "toolchain/frontend/Iec_Calls.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

#include <memory>

using namespace gclb;
using namespace gcst;

namespace {

// The short name of a member ("TON.IN" gives "IN").
std::string ShortName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool IsInstance(const cls_gclb0smb* s) { return s && s->GetObject() == OBJ_O; }

// The POU being compiled when it is an SFC function block.
const cls_gclb0smb* SfcBlock() {
    const cls_gclb0smb* pou = Ctx().GetPou();
    return pou && pou->GetObject() == OBJ_B && pou->HasIndex() ? pou : nullptr;
}

// C mode: the symbol the generator names the child `name` of the SFC block
// by: the child's block (the current token) or else its type.
cls_gclb0smb* ChildSymbolC(cls_gclb0smb* token, const std::string& name) {
    const std::string upper = plat::text::ToUpperAscii(name);
    if (token && token->GetName() == upper) return token;
    return Ctx().GetTypeTable() ? Ctx().GetTypeTable()->FindByName(upper) : nullptr;
}

// Whether a value of the elementary type `type` belongs to the generic type
// of a standard function's parameter.
bool InGenericType(const std::string& generic, uint32_t type) {
    if (!IsElementary(type)) return false;
    if (generic == "ANY" || generic == "ANY_ELEMENTARY") return true;
    if (generic == "ANY_NUM") return IsIntegerTypeCode(type) || IsRealTypeCode(type);
    if (generic == "ANY_REAL") return IsRealTypeCode(type);
    if (generic == "ANY_INT") return IsIntegerTypeCode(type);
    // The bit strings BYTE ... LWORD are the unsigned integers of the tables.
    if (generic == "ANY_BIT") return type == T_BOOL || IsIntegerTypeCode(type);
    return false;
}

bool IsGeneric(const cls_gclb0smb* parameter) { return parameter && !parameter->GetGenericType().empty(); }

// Whether a value of `value`'s type may be passed to `parameter`: 0 no,
// 1 exactly, 2 after a conversion.
int Accepts(const cls_gclb0smb* parameter, const cls_gclb0smb* value) {
    const uint32_t p = TypeOf(parameter), v = TypeOf(value);
    if (IsGeneric(parameter)) return InGenericType(parameter->GetGenericType(), v) ? 1 : 0;
    if (IsElementary(p) || IsElementary(v)) {
        if (p == v) return 1;
        return cls_gclb0sym::ConversionKind(p, v) == 0 ? 2 : 0;
    }
    // A structure read through its address (a member of the block being
    // compiled) is of the type it points to.
    const cls_gclb0smb* pt = parameter->GetTypeSymbol();
    const cls_gclb0smb* vt = StructuredTypeOf(value);
    return pt && vt && (pt == vt || pt->IsSameType(vt) == 1) ? 1 : 0;
}

}  // namespace

void gcst::RecordCall(const std::string& kind, const cls_gclb0smb& called) {
    const std::string cycle = IEC_RecordCall(Ctx(), kind, called);
    if (!cycle.empty()) gcst::Err(gcst_msg::RECURSIVE_CALL, cycle);
}

int32_t GCST_ParameterCount(const cls_gclb0smb* called) {
    if (!called) return 0;
    const cls_gclb0smb* block = IsInstance(called) && called->GetBlockType() ? called->GetBlockType() : called;
    return block->GetInputCount();
}

cls_gclb0smb* GCST_Parameter(const cls_gclb0smb* called, int32_t number) {
    if (!called || number < 1) return nullptr;
    const cls_gclb0smb* block = IsInstance(called) && called->GetBlockType() ? called->GetBlockType() : called;
    const int32_t count = block->GetInputCount();
    if (number <= count) return block->GetInput(number - 1);
    // Beyond the declared inputs, the last one when it may be repeated.
    cls_gclb0smb* last = count > 0 ? block->GetInput(count - 1) : nullptr;
    return last && number <= count - 1 + last->GetRepeatLimit() ? last : nullptr;
}

int32_t GCST_MaxArgumentCount(const cls_gclb0smb* called) {
    const int32_t count = GCST_ParameterCount(called);
    const cls_gclb0smb* last = count > 0 ? GCST_Parameter(called, count) : nullptr;
    return last && last->GetRepeatLimit() > 1 ? count - 1 + last->GetRepeatLimit() : count;
}

// ---------------------------------------------------------------- one argument

namespace {

// The destination of an argument: the type of a typed input; a generic
// input passes on the destination of the call.
uint32_t ArgumentDestination(const cls_gclb0smb* parameter) {
    if (!parameter || IsGeneric(parameter)) return Ctx().GetDestinationType();
    return IsElementary(TypeOf(parameter)) ? TypeOf(parameter) : 0;
}

}  // namespace

int cls_gcst0prm::Compile(cls_gclb0smb* called, int32_t number, int& form) {
    if (form == 2) return ParseFormalArgument(called, number);
    if (form == 3) return ParsePositionalArgument(called, number);
    if (!ParseFormalArgument(called, number)) {
        form = 2;
        return 0;
    }
    if (!Ctx().NoErrorYet()) return 1;
    if (!ParsePositionalArgument(called, number)) {
        form = 3;
        return 0;
    }
    form = 0;
    return 1;
}

cls_gclb0smb* gcst::CArgumentSymbol(const cls_gcst0exp& value) {
    // A whole structure or array is passed by its address.
    if (IsWholeComplex(value.m_pSymbol) && value.m_pSymbol == value.m_pElement && !value.m_pSecond)
        return value.m_pSymbol;
    // So is a whole structure or array of the block being compiled, at its
    // place in the block's instance.
    std::string instance, local;
    if (value.m_pElement && !value.m_pSecond && value.m_cPath.empty() &&
        IsWholeAggregate(value.m_pElement) &&
        Scc().IsOwnFbMember(*value.m_pElement, instance, local))
        return value.m_pElement;
    // A structured element or member is passed by its address, which its
    // pointed temporary takes before the call.
    if (value.m_pSymbol && value.m_pSymbol->GetType() == T_TYPVA && !value.m_pSecond) {
        const std::string address = value.CAddressText();
        if (!address.empty()) {
            gcsc0scc_CScc& g = Scc();
            g.PushExpression(GCSC_BEGIN_MARK);
            g.PushExpression(address);
            g.GenAssign(*value.m_pSymbol, 1);
            return value.m_pSymbol;
        }
    }
    return CValueSymbol(value);
}

cls_gclb0smb* gcst::CValueSymbol(const cls_gcst0exp& value) {
    cls_gclb0smb* s = value.m_pSymbol;
    if (value.m_pSecond || !s || !IsElementary(TypeOf(s)) || value.m_c.empty()) {
        NotInC(s ? s->GetName() : std::string());
        return nullptr;
    }
    if (s->GetObject() == OBJ_C || (value.m_c.size() == 1 && value.m_c[0] == Scc().OperandText(*s))) return s;
    WriteCAssignment(*s, value.m_c, value.IsLiteral());
    return s;
}

int cls_gcst0prm::ParseFormalArgument(cls_gclb0smb* called, int32_t number) {
    cls_gclb0smb* parameter = GCST_Parameter(called, number);
    // A formal parameter is named by its own name, which the lexer may not
    // know as a symbol of the POU.
    std::string next;
    const bool named = parameter && ShortName(parameter->GetName()) == gcst0lex_GetText() &&
                       gcst0lex_PeekToken(&next) >= 0 && next == ":=";
    if (!named) {
        if (number > 1) gcst::Err(70, gcst0lex_GetText());
        return 1;
    }
    SetLine(CurrentLine());
    m_pSymbol = parameter;
    gcst0lex_Next();
    gcst0lex_Next();
    const int32_t line = CurrentLine();
    cls_gcst0exp value(&Ctx());
    {
        const DestinationScope destination(Ctx(), ArgumentDestination(parameter));
        if (value.ParseOrExp()) return 1;
    }
    int changed = 0;
    if (value.IsLiteral() && IsElementary(TypeOf(parameter))) ConvertOperand(TypeOf(parameter), &value, false, changed);
    if (Accepts(parameter, value.m_pSymbol) != 1) {
        const std::string text = ":=";
        ERROR_TypeOfExpFollowing(0, line, TypeOf(parameter), &text);
        return 1;
    }
    m_pSecond = value.m_pSymbol;
    m_lKind = value.IsLiteral() ? 1 : 0;
    if (CMode() && !(m_pSecond = CArgumentSymbol(value))) return 1;
    return 0;
}

int cls_gcst0prm::ParsePositionalArgument(cls_gclb0smb* called, int32_t number) {
    cls_gclb0smb* parameter = GCST_Parameter(called, number);
    cls_gcst0exp value(&Ctx());
    const DestinationScope destination(Ctx(), ArgumentDestination(parameter));
    if (value.ParseOrExp()) {
        if (number >= 2 && parameter && Ctx().NoErrorYet()) {
            const std::string text = gcst0lex_GetText();
            ERROR_TypeOfExpExpected(0, 0, TypeOf(parameter), &text);
        }
        return 1;
    }
    if (!parameter) return 1;
    int changed = 0;
    if (value.IsLiteral() && IsElementary(TypeOf(parameter))) ConvertOperand(TypeOf(parameter), &value, false, changed);
    const bool converting = called->GetOriginField() == ORG_C;
    const int accepted = Accepts(parameter, value.m_pSymbol);
    if (accepted == 0 || (accepted == 2 && !converting)) return 1;
    m_pSymbol = parameter;
    m_pSecond = value.m_pSymbol;
    m_lKind = value.IsLiteral() ? 1 : 0;
    if (CMode() && !(m_pSecond = CArgumentSymbol(value))) return 1;
    if (value.m_pSecond && !CMode()) {
        // An element of an array is passed through a pointed temporary.
        cls_gclb0smb* t = NewPointedTemp(value.m_pElement);
        A5(t, value.m_pSymbol, value.m_pSecond);
        m_pSecond = t;
    }
    if (accepted == 2) {
        gcst::Err(110, "");
        Ctx().SetErrorCount(Ctx().GetErrorCount() - 1);
        Ctx().SetWarningCount(Ctx().GetWarningCount() + 1);
    }
    return 0;
}

// ---------------------------------------------------------------- argument list

namespace {

struct PassedArgument {
    cls_gclb0smb* parameter;
    cls_gclb0smb* value;
    bool literal;
};

// The generic type a parameter's argument shares its type with. An ANY_INT
// parameter that the result does not follow is a count, a position or a
// selector (SHL's N, MID's L and P, MUX's K): each is of its own type.
std::string SharedGeneric(const cls_gclb0smb* called, const PassedArgument& a) {
    const std::string& generic = a.parameter->GetGenericType();
    if (generic == "ANY_INT" && called->GetGenericType() != generic) return a.parameter->GetName();
    return generic;
}

// Whether a literal argument may be taken as one of the elementary type
// `type`: an integer one of an integer type it fits, a real one of a real
// type; a literal computed at run time (a negated one) by its kind alone.
bool LiteralFits(const cls_gclb0smb& value, uint32_t type) {
    if (TypeOf(&value) == type) return true;
    if (IsIntegerTypeCode(type)) return value.IsIntegerType() && (value.GetObject() != OBJ_C || value.FitsType(type));
    if (IsRealTypeCode(type)) return value.IsRealType() && (value.GetObject() != OBJ_C || value.IsValidRealValue(type));
    return false;
}

// The arguments of the generic parameters of a standard function take one
// type per generic type: the type of the first argument that is no literal,
// else, for the arguments the result follows, the type of the destination
// when every one of them is a literal of it, else that of the first literal.
// Literals are made constants of that type; every other argument must have
// it. The result of a generic type is of the type its parameters took (DINT
// for an integer result that follows none, as TRUNC's). False after a
// message.
bool BindGenericTypes(cls_gclb0smb* called, std::vector<PassedArgument>& passed, uint32_t* resultType) {
    std::vector<std::pair<std::string, uint32_t>> bound;
    auto find = [&](const std::string& generic) -> uint32_t* {
        for (auto& [name, type] : bound)
            if (name == generic) return &type;
        return nullptr;
    };
    for (const PassedArgument& a : passed)
        if (IsGeneric(a.parameter) && !a.literal && !find(SharedGeneric(called, a)))
            bound.emplace_back(SharedGeneric(called, a), TypeOf(a.value));
    // The arguments the result follows, all literals, take the type of the
    // destination when each of them is a literal of that type.
    const std::string& follows = called->GetGenericType();
    const uint32_t destination = Ctx().GetDestinationType();
    if (!follows.empty() && !find(follows) && destination && InGenericType(follows, destination)) {
        bool fit = false;
        for (const PassedArgument& a : passed) {
            if (!IsGeneric(a.parameter) || SharedGeneric(called, a) != follows) continue;
            if (!(fit = LiteralFits(*a.value, destination))) break;
        }
        if (fit) bound.emplace_back(follows, destination);
    }
    for (const PassedArgument& a : passed)
        if (IsGeneric(a.parameter) && a.literal && !find(SharedGeneric(called, a)))
            bound.emplace_back(SharedGeneric(called, a), TypeOf(a.value));
    for (PassedArgument& a : passed) {
        if (!IsGeneric(a.parameter)) continue;
        const uint32_t type = *find(SharedGeneric(called, a));
        if (a.literal && TypeOf(a.value) != type) {
            cls_gclb0sym literal(&Ctx());
            literal.m_pSymbol = a.value;
            literal.m_lKind = 1;
            int changed = 0;
            literal.ConvertOperand(type, &literal, true, changed);
            if (CMode() && a.value->GetObject() == OBJ_V && literal.m_pSymbol != a.value) {
                // A literal computed at run time (a negated one) is cast in
                // C, as the intermediate code converts it; the cast's text
                // is no operand of the expression being written.
                gcsc0scc_CScc& g = Scc();
                g.GenCast(*a.value, *literal.m_pSymbol);
                if (g.HasExpressions() && g.GetTailText() == g.OperandText(*literal.m_pSymbol)) g.PopExpression();
            }
            a.value = literal.m_pSymbol;
        }
        if (TypeOf(a.value) != type) {
            if (Ctx().NoErrorYet()) gcst::Err(gcst_msg::BAD_PARAMETER, called->GetName());
            return false;
        }
    }
    if (resultType && !called->GetGenericType().empty()) {
        const uint32_t* type = find(called->GetGenericType());
        *resultType = type ? *type : called->GetGenericType() == "ANY_INT" ? T_DINT : 0;
    }
    return true;
}

}  // namespace

bool GCST_ParseCallArguments(cls_gclb0smb* called, int mode, uint32_t* resultType,
                             const GCST_Element* element) {
    cls_gclb0ctx& ctx = Ctx();
    const bool instance = IsInstance(called) || element;
    const int32_t count = GCST_ParameterCount(called);
    const int32_t most = GCST_MaxArgumentCount(called);
    std::vector<PassedArgument> passed;
    int form = mode == 3 ? 3 : 1;
    // An instance may be called without arguments: its inputs keep their values.
    if (count > 0 && !(instance && gcst0lex_Is(GCST_KW_RPAREN))) {
        cls_gcst0prm first(&ctx);
        if (first.Compile(called, 1, form)) {
            if (ctx.NoErrorYet()) gcst::Err(gcst_msg::BAD_PARAMETER, called->GetName());
            return false;
        }
        passed.push_back({first.m_pSymbol, first.m_pSecond, first.m_lKind == 1});
        while (gcst0lex_Is(GCST_KW_COMMA)) {
            gcst::NextQuiet();
            const int32_t number = static_cast<int32_t>(passed.size()) + 1;
            if (number > most) {
                gcst::Err(gcst_msg::TOO_MANY_PARAMETERS, called->GetName());
                return false;
            }
            cls_gcst0prm argument(&ctx);
            if (argument.Compile(called, number, form)) {
                cls_gclb0smb* parameter = GCST_Parameter(called, number);
                if (ctx.NoErrorYet()) {
                    if (parameter && IsElementary(TypeOf(parameter))) {
                        const std::string text = called->GetName();
                        argument.ERROR_TypeOfExpExpected(0, 0, TypeOf(parameter), &text);
                    } else {
                        gcst::Err(gcst_msg::BAD_PARAMETER, called->GetName());
                    }
                }
                return false;
            }
            passed.push_back({argument.m_pSymbol, argument.m_pSecond, argument.m_lKind == 1});
        }
        if (static_cast<int32_t>(passed.size()) < count) {
            gcst::Err(gcst_msg::TOO_FEW_PARAMETERS, called->GetName());
            return false;
        }
    }
    if (!instance && !BindGenericTypes(called, passed, resultType)) return false;
    if (!instance && CMode()) {
        // The parameter table of the call is filled in parameter order, the
        // order the arguments are given in.
        for (const PassedArgument& a : passed) Scc().GenParamValue(0, *a.value);
        return true;
    }
    if (!instance) {
        for (const PassedArgument& a : passed) {
            // A generic parameter has no type to hold a value: its argument
            // is passed as it stands, and so is the address of a structured
            // element or member (a pointed temporary).
            if (form == 2 && !IsGeneric(a.parameter) && a.value->GetType() != T_TYPVA) {
                A3(a.parameter, a.value);
                Push(a.parameter);
            } else {
                Push(a.value);
            }
        }
        return true;
    }
    // An instance: each input is stored at its offset in the block's data.
    // An instance that is a member of the block being compiled lives in that
    // block's data, at the member's offset; the call gets its address.
    // An element of an array of instances is reached through its address.
    cls_gclb0smb* block = element ? called : called->GetBlockType();
    cls_gclb0smb* structure = block ? block->GetTypeSymbol() : nullptr;
    cls_gclb0smb* memberOffset = nullptr;
    cls_gclb0smb* data = CMode() || element ? nullptr : OwnBlockData(called, memberOffset);
    const int64_t base = data && memberOffset->get_valeur() ? std::stoll(*memberOffset->get_valeur()) : 0;
    for (const auto& [parameter, value, literal] : passed) {
        int32_t offset = 0;
        if (!structure || !structure->FindField(ShortName(parameter->GetName()), offset)) {
            gcst::Err(gcst_msg::BAD_PARAMETER, called->GetName());
            return false;
        }
        if (CMode() && element) {
            Scc().GenFbElementInputCopy(*block, *parameter, *value, *DintConstant(offset));
        } else if (CMode()) {
            Scc().GenFbInputCopy(*block, *called, *parameter, *value, DintConstant(offset));
        } else if (IsWholeAggregate(parameter)) {
            // A structured input (a structure or an array): the input's
            // address in the instance, in the block's own data or in an
            // element into a pointed temporary, the copy through it, as a
            // structured member is written (a copy through a pointer takes
            // no offset).
            cls_gclb0smb* at = DintConstant(base + offset);
            if (element) {
                at = NewTemp(T_DINT);
                A2(at, element->offset, "+", DintConstant(offset));
            }
            cls_gclb0smb* input = NewPointedTemp(parameter);
            A5(input, element ? element->array : data ? data : called, at);
            A6(input, DintConstant(0), value);
        } else {
            A6(element ? element->pointer : data ? data : called, DintConstant(base + offset), value);
        }
    }
    if (element) {
        Push(element->pointer);
        return true;
    }
    if (data) {
        cls_gclb0smb* instance = NewPointedTemp(called);
        A5(instance, data, memberOffset);
        Push(instance);
        return true;
    }
    Push(called);
    return true;
}

int GCST_CompileElementCall(cls_gcst0exp& target, cls_gclb0smb& block) {
    if (block.GetOriginField() == ORG_LIB || block.GetOriginField() == ORG_PRJ)
        RecordCall("FB", block);
    if (CMode()) {
        // The element's address, as the access path renders it, is kept
        // in a local before the arguments are read; the inputs are copied
        // to it and the block is called on it.
        const std::string address = target.SetCPathElement() ? target.CAddressText() : std::string();
        if (address.empty()) {
            NotInC(target.m_pSymbol ? target.m_pSymbol->GetName() : std::string());
            return 1;
        }
        Scc().GenElementAddress(address);
        gcst::NextQuiet();
        const GCST_Element element{target.m_pSymbol, target.m_pSecond, nullptr};
        if (!GCST_ParseCallArguments(&block, 1, nullptr, &element)) return 1;
        if (!gcst0lex_Is(GCST_KW_RPAREN)) {
            gcst::Err(gcst_msg::END_EXPECTED, ")");
            return 1;
        }
        gcst0lex_Next();
        Scc().GenFbElementCall(block);
        Scc().ClearExpressions();
        return 0;
    }
    cls_gclb0smb* result =
        Ctx().GetSymbolTable() ? Ctx().GetSymbolTable()->FindByName("__FBL_RET") : nullptr;
    if (!result) {
        gcst::Err(gcst_msg::MISSING_SYMBOL, "__FBL_RET");
        return 1;
    }
    StatementMark();
    // The address is taken before the arguments are read: their
    // temporaries may take the place of the element's offset.
    // The offset is kept as well: a structured input is copied to its
    // own address in the element, taken from the array's.
    const GCST_Element element{target.m_pSymbol, target.m_pSecond ? target.m_pSecond : DintConstant(0),
                               NewPointedTemp(target.m_pElement)};
    A5(element.pointer, element.array, element.offset);
    Lock(element.pointer);
    Lock(element.offset);
    gcst::NextQuiet();
    if (!GCST_ParseCallArguments(&block, 1, nullptr, &element)) return 1;
    if (!gcst0lex_Is(GCST_KW_RPAREN)) {
        gcst::Err(gcst_msg::END_EXPECTED, ")");
        return 1;
    }
    gcst0lex_Next();
    CallA4(result, &block);
    Unlock(element.offset);
    Unlock(element.pointer);
    return 0;
}

// ---------------------------------------------------------------- standard functions

bool cls_gcst0exp::IsStdCall(uint32_t kind, int group) const {
    const cls_gclb0smb* s = gcst0lex_GetSymbol();
    return gcst0lex_GetToken() >= 0 && s && s->GetObject() == kind &&
           Writer().CompareStdOperator(gcst0lex_GetToken(), group) == 0;
}

bool cls_gcst0exp::Expect(uint32_t keyword, const std::string& text, int32_t message) {
    if (gcst0lex_Is(static_cast<GCST_Keyword>(keyword))) return true;
    gcst::Err(message, text);
    return false;
}

bool cls_gcst0exp::TypedArgument(cls_gcst0exp& arg, std::initializer_list<uint32_t> types, int32_t typeMessage,
                                 int32_t failMessage, const std::string& text) {
    if (arg.ParseOrExp()) {
        if (Ctx().NoErrorYet()) gcst::Err(failMessage, text);
        return false;
    }
    auto accepted = [&] {
        for (uint32_t t : types)
            if (TypeOf(arg.m_pSymbol) == t) return true;
        return false;
    };
    if (accepted()) return true;
    // A literal of another type may still be one of the first type.
    int changed = 0;
    if (arg.IsLiteral()) ConvertOperand(*types.begin(), &arg, false, changed);
    if (accepted()) return true;
    gcst::Err(typeMessage, text);
    return false;
}

int cls_gcst0exp::ParseStdCall(uint32_t kind) {
    if (CMode()) {
        // Conversions, edges, the status and control of the child SFCs of a
        // program or an SFC function block and the difference of two dates
        // have a C form; the timers, SYSTEM and OPERATE have none.
        const bool child = !InFunctionBlock() || SfcBlock();
        if (kind == OBJ_F && IsStdCall(OBJ_F, 8)) return ParseAnyToCall();
        if (kind == OBJ_F && (IsStdCall(OBJ_F, 6) || IsStdCall(OBJ_F, 7))) return ParseEdgeCall();
        if (kind == OBJ_F && IsStdCall(OBJ_F, 10)) return ParseSubDateDateCall();
        if (kind == OBJ_F && child && IsStdCall(OBJ_F, 2)) return ParseGstatusCall();
        if (kind == OBJ_X && child && IsStdCall(OBJ_X, 1)) return ParseSfcControlCall();
        const cls_gclb0smb* f = gcst0lex_GetSymbol();
        if (gcst0lex_GetToken() >= 0 && f && f->GetObject() == kind) NotInC(f->GetName());
        return 1;
    }
    if (kind == OBJ_X) {
        if (!ParseSfcControlCall()) return 0;
        return ParseTimerCall() == 0 ? 0 : 1;
    }
    int (cls_gcst0exp::*const handlers[])() = {&cls_gcst0exp::ParseGstatusCall, &cls_gcst0exp::ParseAnyToCall,
                                               &cls_gcst0exp::ParseSubDateDateCall, &cls_gcst0exp::ParseSystemCall,
                                               &cls_gcst0exp::ParseOperateCall, &cls_gcst0exp::ParseEdgeCall};
    for (auto handler : handlers) {
        const int32_t errors = Ctx().GetErrorCount();
        if ((this->*handler)() == 0) return 0;
        if (Ctx().GetErrorCount() != errors) return 1;
    }
    return 1;
}

namespace {

// The function symbol of the current token; moves past it and "(".
cls_gclb0smb* OpenCall(int32_t missingParenMessage) {
    cls_gclb0smb* f = gcst0lex_GetSymbol();
    gcst0lex_Next();
    if (!gcst0lex_Is(GCST_KW_LPAREN)) {
        gcst::Err(missingParenMessage, missingParenMessage == gcst_msg::PAREN_EXPECTED ? f->GetName() : "(");
        return nullptr;
    }
    gcst0lex_Next();
    return f;
}

cls_gclb0smb* ResultOf(cls_gclb0smb* f) {
    return IsElementary(f->GetType()) ? NewTemp(f->GetType()) : NewPointedTemp(f);
}

bool IsChild(const cls_gclb0smb* s) { return s && (TypeOf(s) == T_CHILD || TypeOf(s) == T_SELF); }

// The instruction that drives the child `child` (its name) of the SFC block
// being compiled through the block's data: `code` (GSTART ... GSTATUS) with
// the result, the block's own data and the offset of the child's member.
// False when the block has no such child.
bool ChildInstruction(uint8_t code, cls_gclb0smb* result, const std::string& child) {
    const cls_gclb0smb* pou = SfcBlock();
    const cls_gclb0smb* type = pou ? pou->GetTypeSymbol() : nullptr;
    int32_t offset = 0, number = -1;
    if (!type || !type->FindField("__" + plat::text::ToUpperAscii(child), offset)) return false;
    cls_gclb0smb* data = Ctx().GetSymbolTable() ? Ctx().GetSymbolTable()->Find("__" + pou->GetName(), number, false)
                                                : nullptr;
    if (!data) return false;
    if (!CMode()) Writer().PrintInsA1(code, result, data, DintConstant(offset));
    return true;
}

// An input of an SFC block's child: a write-only variable or array member of
// the child's type that is no step or transition, with its offset, size and
// type.
struct ChildInput {
    int32_t offset = 0;
    int32_t size = 0;
    uint32_t type = 0;
};

std::vector<ChildInput> ChildInputs(const cls_gclb0smb& childType) {
    std::vector<ChildInput> inputs;
    for (int32_t i = 0; i < childType.GetFieldCount(); ++i) {
        const cls_gclb0smb* member = childType.GetField(i);
        if (!member || (member->GetObject() != OBJ_V && member->GetObject() != OBJ_A) ||
            member->GetDataClass() == DC_STEP || member->GetDataClass() == DC_TRANS || member->GetPrimitive() != ACC_W ||
            !member->GetTypeSymbol())
            continue;
        const std::string& name = member->GetName();
        ChildInput input;
        if (!childType.FindField(name.substr(name.rfind('.') + 1), input.offset)) continue;
        input.size = member->GetSize();
        input.type = TypeOf(member);
        inputs.push_back(input);
    }
    return inputs;
}

// The extended start of a child of the SFC block being compiled, after the
// child's name and its ",": GSTART (child, step [, values]) or GRST (child,
// values): the step's offset in the child (GSTART), then for each input of
// the child its value, its offset and its size, then the child instruction;
// in C mode the generator's extended start, which names the child by
// `symbol`. 0, or 1 after a message.
int ExtendedChildControl(cls_gclb0smb* f, const std::string& child, cls_gclb0smb* symbol,
                         cls_gclb0smb*& result) {
    const bool start = plat::text::EqualsNoCase(f->GetName(), "GSTART");
    const cls_gclb0smb* pou = SfcBlock();
    const cls_gclb0smb* childType =
        Ctx().GetTypeTable() ? Ctx().GetTypeTable()->FindByName(plat::text::ToUpperAscii(child)) : nullptr;
    int32_t unused = 0;
    if (!pou || !pou->GetTypeSymbol() || !childType ||
        !pou->GetTypeSymbol()->FindField("__" + plat::text::ToUpperAscii(child), unused)) {
        gcst::Err(10, child);
        return 1;
    }
    bool values = true;
    int32_t step = 0;
    if (start) {
        NextQuiet();  // past ","
        std::string text = gcst0lex_GetText();
        if (text.size() > pou->GetName().size() && plat::text::EqualsNoCase(text.substr(0, pou->GetName().size() + 1), pou->GetName() + "."))
            text = text.substr(pou->GetName().size() + 1);
        const std::string upper = plat::text::ToUpperAscii(text);
        const cls_gclb0smb* found = childType->FindField("__" + upper, step);
        if (!found) found = childType->FindField(upper, step);
        if (!found || found->GetDataClass() != DC_STEP) {
            gcst::Err(174, text);
            return 1;
        }
        gcst0lex_Next();
        if (gcst0lex_Is(GCST_KW_RPAREN)) {
            values = false;
        } else if (!gcst0lex_Is(GCST_KW_COMMA)) {
            gcst::Err(gcst_msg::END_EXPECTED, ")");
            return 1;
        }
    }
    // The values, each one operand with an optional sign.
    struct Value {
        cls_gclb0smb* symbol;
        std::string text;
        bool blockString;  // a STRING of the block's own data
    };
    std::vector<Value> read;
    while (values) {
        gcst0lex_Next();  // past "," (or the first value of GRST)
        const bool negative = gcst0lex_Is(GCST_KW_MINUS);
        if (negative) {
            gcst0lex_Next();
            if (gcst0lex_Is(GCST_KW_MINUS)) {
                gcst::Err(73, gcst0lex_GetText());
                return 1;
            }
        }
        const std::string text = gcst0lex_GetText();
        cls_gcst0exp value(&Ctx());
        if (value.ParseOperand()) return 1;
        if (negative) {
            if (!value.IsLiteral() || !value.m_pSymbol->get_valeur()) {
                gcst::Err(73, text);
                return 1;
            }
            value.m_pSymbol =
                cls_gclb0tmp::ConstantOfType(Ctx(), TypeOf(value.m_pSymbol), false, "-" + *value.m_pSymbol->get_valeur());
        }
        // C mode: a variable's value is held by a symbol of its own (a
        // member of the block's data is read into a temporary).
        cls_gclb0smb* held = value.m_pSymbol;
        if (CMode() && !value.IsLiteral() && !(held = CValueSymbol(value))) return 1;
        cls_gclb0smb* dataOffset = nullptr;
        read.push_back({held, text,
                        TypeOf(value.m_pElement) == T_STRING && OwnBlockData(value.m_pElement, dataOffset)});
        // The literal kept for the type check below.
        if (value.IsLiteral()) read.back().symbol = value.m_pSymbol;
        if (gcst0lex_Is(GCST_KW_RPAREN)) break;
        if (!gcst0lex_Is(GCST_KW_COMMA)) {
            gcst::Err(gcst_msg::END_EXPECTED, ")");
            return 1;
        }
    }
    const std::vector<ChildInput> inputs = ChildInputs(*childType);
    if (read.size() > inputs.size()) {
        gcst::Err(63, f->GetName());
        return 1;
    }
    if (read.size() < inputs.size()) {
        gcst::Err(62, f->GetName());
        return 1;
    }
    if (start) Push(DintConstant(step));
    std::vector<GCSC_SfcParameter> parameters;
    for (size_t i = 0; i < read.size(); ++i) {
        cls_gclb0smb* v = read[i].symbol;
        // A literal of another type is taken as one of the input's when it
        // can be.
        const uint32_t from = TypeOf(v), to = inputs[i].type;
        const auto real = [](uint32_t t) { return t == T_REAL || t == T_LREAL; };
        if (v->GetObject() == OBJ_C && from != to && v->get_valeur() &&
            ((IsInteger(from) && IsInteger(to)) || (real(from) && real(to)))) {
            // A real literal beyond REAL is no value of a REAL input.
            if (to == T_REAL && !LIT_IsReal(*v->get_valeur())) {
                gcst::Err(gcst_msg::OUT_OF_RANGE, read[i].text);
                return 1;
            }
            v = cls_gclb0tmp::ConstantOfType(Ctx(), to, false, *v->get_valeur());
        }
        if (TypeOf(v) != inputs[i].type) {
            gcst::Err(73, read[i].text);
            return 1;
        }
        // A STRING of the block's data is handed on with its two length
        // bytes and its terminator.
        cls_gclb0smb* size = DintConstant(inputs[i].size + (read[i].blockString ? 3 : 0));
        Push(v);
        Push(DintConstant(inputs[i].offset));
        Push(size);
        parameters.push_back({v, DintConstant(inputs[i].offset), size});
    }
    if (CMode()) {
        if (!symbol) {
            NotInC(child);
            return 1;
        }
        Scc().GenSfcStartExt(*f, *symbol, parameters, start ? DintConstant(step) : nullptr);
        result = NewPointedTemp(f);
        gcst0lex_Next();  // past ")"
        return 0;
    }
    const uint8_t code = start ? 43 : 44;
    cls_gclb0smb* r = NewPointedTemp(f);
    result = r;
    if (!ChildInstruction(code, r, child)) {
        gcst::Err(10, child);
        return 1;
    }
    gcst0lex_Next();  // past ")"
    return 0;
}

}  // namespace

bool cls_gcst0exp::InFunctionBlock() {
    const cls_gclb0smb* pou = Ctx().GetPou();
    return pou && pou->GetObject() == OBJ_B;
}

int cls_gcst0exp::ParseGstatusCall() {
    if (!IsStdCall(OBJ_F, 2)) return 1;
    cls_gclb0smb* f = OpenCall(gcst_msg::END_EXPECTED);
    if (!f) return 1;
    if (SfcBlock()) {
        // A child of an SFC block: its status read through the block's data.
        const std::string name = gcst0lex_GetText();
        cls_gclb0smb* token = gcst0lex_GetSymbol();
        cls_gclb0smb* r = ResultOf(f);
        if (!ChildInstruction(CI_STATUS, r, name)) {
            gcst::Err(10, name);
            return 1;
        }
        gcst0lex_Next();
        if (!Expect(GCST_KW_RPAREN, ")")) return 1;
        gcst0lex_Next();
        SetResult(r);
        if (CMode()) {
            cls_gclb0smb* child = ChildSymbolC(token, name);
            if (!child) {
                NotInC(name);
                return 1;
            }
            m_c = OnOwnStack([&] { Scc().GenSfcControl(*f, *child); });
        }
        return 0;
    }
    cls_gclb0smb* child = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || !IsChild(child)) {
        gcst::Err(10, gcst0lex_GetText());
        return 1;
    }
    gcst0lex_Next();
    Push(child);
    cls_gclb0smb* r = ResultOf(f);
    A4(r, f);
    if (!Expect(GCST_KW_RPAREN, ")")) return 1;
    gcst0lex_Next();
    SetResult(r);
    // The status is read where it is used.
    if (CMode()) m_c = OnOwnStack([&] { Scc().GenSfcControl(*f, *child); });
    return 0;
}

int cls_gcst0exp::ParseAnyToCall() {
    if (!IsStdCall(OBJ_F, 8)) return 1;
    cls_gclb0smb* f = OpenCall(gcst_msg::END_EXPECTED);
    if (!f) return 1;
    cls_gcst0exp arg(&Ctx());
    if (arg.ParseOrExp()) {
        if (Ctx().NoErrorYet()) gcst::Err(gcst_msg::BAD_PAREN_EXPRESSION, "(");
        return 1;
    }
    cls_gclb0smb* value = arg.m_pSymbol;
    if (CMode()) {
        if (!(value = CValueSymbol(arg))) return 1;
        // The kernel converts between variables: a literal is stored first
        // (a STRING literal has an address of its own).
        if (value->GetObject() == OBJ_C && IsElementary(TypeOf(value)) &&
            TypeOf(value) != T_STRING) {
            cls_gclb0smb* stored = NewTemp(TypeOf(value));
            if (!stored) return 1;
            WriteCAssignment(*stored, {Scc().OperandText(*value)});
            value = stored;
        }
    } else if (arg.m_pSecond) {
        arg.ReadElement();
        value = arg.m_pSymbol;
    }
    Push(value);
    if (!Expect(GCST_KW_RPAREN, ")")) return 1;
    gcst0lex_Next();
    const uint32_t source = TypeOf(value);
    if (!IsElementary(source)) {
        gcst::Err(gcst_msg::NOT_VARIABLE_OR_CONSTANT, OperandText(value));
        return 1;
    }
    cls_gclb0smb* r = ResultOf(f);
    if (CMode()) {
        if (!r) return 1;
        Scc().GenCast(*value, *r);
        SetResult(r);
        SetCOperand(r);
        if (!m_c.empty() && Scc().HasExpressions() && Scc().GetTailText() == m_c.front()) Scc().PopExpression();
        return 0;
    }
    // The routine is chosen by the argument's type, the result by the
    // function's: a symbol of that name stands in the line only.
    std::unique_ptr<cls_gclb0smb> routine(Ctx().GetSymbolTable()->NewSymbol(OBJ_F));
    routine->SetCode(OBJ_F | f->GetType());
    routine->put_text("ANY_TO_" + cls_gclb0smb::TypeName(source));
    A4(r, routine.get());
    SetResult(r);
    return 0;
}

int cls_gcst0exp::ParseSubDateDateCall() {
    if (!IsStdCall(OBJ_F, 10)) return 1;
    // C mode: the two dates are captured as C texts, not passed.
    struct Capture {
        Capture() {
            if (CMode()) Scc().SetTimeCaptureMode(1);
        }
        ~Capture() {
            if (CMode()) Scc().SetTimeCaptureMode(0);
        }
    } capture;
    cls_gclb0smb* f = OpenCall(gcst_msg::PAREN_EXPECTED);
    if (!f || !GCST_ParseCallArguments(f, 3)) {
        Ctx().ClearCurrentVar();
        return 1;
    }
    if (!Expect(GCST_KW_RPAREN, ")")) return 1;
    gcst0lex_Next();
    cls_gclb0smb* r = ResultOf(f);
    if (r) r->SetTypeSymbol(f->GetTypeSymbol());
    A4(r, f);
    SetResult(r);
    if (CMode() && r) {
        // The difference in seconds becomes milliseconds of the result,
        // which wraps like every TIME.
        OnOwnStack([&] {
            gcsc0scc_CScc& g = Scc();
            g.PushExpression(g.OperandText(*r));
            g.PushExpression(" = ");
            g.PushExpression("( ");
            g.GenTimeDifference();
        });
        SetCOperand(r);
    }
    return 0;
}

int cls_gcst0exp::ParseSystemCall() {
    if (!IsStdCall(OBJ_F, 4)) return 1;
    cls_gclb0smb* f = OpenCall(gcst_msg::END_EXPECTED);
    if (!f) return 1;
    cls_gcst0exp first(&Ctx()), second(&Ctx());
    if (!TypedArgument(first, {T_DINT}, 14, 14, "(")) return 1;
    if (!Expect(GCST_KW_COMMA, ",")) return 1;
    gcst0lex_Next();
    if (!TypedArgument(second, {T_DINT, T_TIME}, 20, 20, ",")) return 1;
    if (!Expect(GCST_KW_RPAREN, ")")) return 1;
    gcst0lex_Next();
    cls_gclb0smb* r = ResultOf(f);
    Push(first.m_pSymbol);
    Push(second.m_pSymbol);
    A4(r, f);
    SetResult(r);
    return 0;
}

int cls_gcst0exp::ParseOperateCall() {
    if (!IsStdCall(OBJ_F, 5)) return 1;
    cls_gclb0smb* f = OpenCall(gcst_msg::END_EXPECTED);
    if (!f) return 1;
    cls_gclb0smb* io = gcst0lex_GetSymbol();
    const uint32_t attribute = io ? io->GetAttribute() : 0;
    if (gcst0lex_GetToken() < 0 || (attribute != ATT_INPUT && attribute != ATT_OUTPUT)) {
        gcst::Err(69, gcst0lex_GetText());
        return 1;
    }
    gcst0lex_Next();
    if (!Expect(GCST_KW_COMMA, ",")) return 1;
    gcst0lex_Next();
    cls_gcst0exp second(&Ctx()), third(&Ctx());
    if (!TypedArgument(second, {T_DINT}, 14, 14, ",")) return 1;
    if (!Expect(GCST_KW_COMMA, ",")) return 1;
    gcst0lex_Next();
    if (!TypedArgument(third, {T_DINT, T_TIME}, 20, 20, ",")) return 1;
    if (!Expect(GCST_KW_RPAREN, ")")) return 1;
    gcst0lex_Next();
    cls_gclb0smb* r = ResultOf(f);
    PlaceLabel(NewLabel());
    Push(io);
    Push(second.m_pSymbol);
    Push(third.m_pSymbol);
    A4(r, f);
    SetResult(r);
    return 0;
}

int cls_gcst0exp::ParseEdgeCall() {
    const bool rising = IsStdCall(OBJ_F, 7);
    if (!rising && !IsStdCall(OBJ_F, 6)) return 1;
    cls_gclb0smb* f = OpenCall(gcst_msg::END_EXPECTED);
    if (!f) return 1;
    cls_gcst0exp value(&Ctx()), memory(&Ctx());
    if (!TypedArgument(value, {T_BOOL}, 13, 20, ",")) return 1;
    cls_gclb0smb* s = NewTemp(T_BOOL);
    A3(s, value.m_pSymbol);
    if (!Expect(GCST_KW_COMMA, ",")) return 1;
    gcst0lex_Next();
    if (!TypedArgument(memory, {T_BOOL}, 13, 20, ")")) return 1;
    cls_gclb0smb* p = NewTemp(T_BOOL);
    if (CMode()) {
        if (!EdgeC(rising, value, memory, s, p)) return 1;
    } else if (rising) {
        A1(p, "_NOT", memory.m_pSymbol);
        A2(p, s, "_AND", p);
    } else {
        A1(p, "_NOT", s);
        A2(p, p, "_AND", memory.m_pSymbol);
    }
    // In C the memory took the value with the edge's C form.
    cls_gclb0smb* offset = nullptr;
    if (CMode()) {
        // nothing more
    } else if (cls_gclb0smb* data = OwnBlockData(memory.m_pElement, offset)) {
        A6(data, offset, s);
    } else {
        A3(memory.m_pSymbol, s);
    }
    if (!Expect(GCST_KW_RPAREN, ")")) return 1;
    gcst0lex_Next();
    SetResult(p);
    if (CMode()) SetCOperand(p);
    return 0;
}

// The C form of an edge: the value is kept, the edge is found against the
// memory, and the memory takes the value.
bool cls_gcst0exp::EdgeC(bool rising, const cls_gcst0exp& value, const cls_gcst0exp& memory,
                         cls_gclb0smb* kept, cls_gclb0smb* edge) {
    cls_gclb0smb* v = CValueSymbol(value);
    // The memory is a place: a variable, a member of a structure or an
    // element of an array, or a member of the block's own data; its C text
    // is read and written as it stands.
    const cls_gclb0smb* place = memory.m_pElement;
    if (!v || !kept || !edge) return false;
    const bool element = place && place->GetObject() == OBJ_A && memory.m_cIndexed;
    if (!place || (place->GetObject() != OBJ_V && !element) || place->GetStorage() == STO_T ||
        memory.m_c.empty()) {
        NotInC(OperandText(memory.m_pSymbol));
        return false;
    }
    gcsc0scc_CScc& g = Scc();
    std::string mem;
    for (const std::string& piece : memory.m_c) mem += piece;
    const std::string k = g.OperandText(*kept);
    WriteCAssignment(*kept, {g.OperandText(*v)});
    WriteCAssignment(*edge, {rising ? "( " + k + " && ( ! " + mem + " ) )" : "( ( ! " + k + " ) && " + mem + " )"});
    WriteCStore(*place, memory.m_c, {k});
    return true;
}

int cls_gcst0exp::ParseTimerCall() {
    if (!IsStdCall(OBJ_X, 3)) return 1;
    cls_gclb0smb* f = OpenCall(gcst_msg::PAREN_EXPECTED);
    if (!f) return 2;
    cls_gclb0smb* timer = gcst0lex_GetSymbol();
    if (gcst0lex_GetToken() < 0 || TypeOf(timer) != T_TIME) {
        gcst::Err(8, gcst0lex_GetText());
        return 2;
    }
    gcst0lex_Next();
    PlaceLabel(NewLabel());
    Push(timer);
    if (!Expect(GCST_KW_RPAREN, ")")) return 2;
    gcst0lex_Next();
    cls_gclb0smb* r = ResultOf(f);
    A4(r, f);
    m_pSymbol = m_pElement = timer;
    return 0;
}

int cls_gcst0exp::ParseSfcControlCall() {
    if (!IsStdCall(OBJ_X, 1)) return 1;
    cls_gclb0smb* f = OpenCall(gcst_msg::PAREN_EXPECTED);
    if (!f) return 1;
    cls_gclb0smb* child = gcst0lex_GetSymbol();
    if (SfcBlock()) {
        // A child of an SFC block, driven through the block's data; GSTART
        // and GRST may give a step and values after a ",".
        const std::string name = gcst0lex_GetText();
        gcst0lex_Next();
        if (gcst0lex_Is(GCST_KW_COMMA) &&
            (plat::text::EqualsNoCase(f->GetName(), "GSTART") || plat::text::EqualsNoCase(f->GetName(), "GRST"))) {
            cls_gclb0smb* r = nullptr;
            if (ExtendedChildControl(f, name, ChildSymbolC(child, name), r)) return 1;
            m_pSymbol = m_pElement = r;
            return 0;
        }
        const auto code = static_cast<uint8_t>(cls_gclb0cin::GetSfcActionCode(f->GetName()));
        cls_gclb0smb* r = NewPointedTemp(f);
        if (code == 0 || !ChildInstruction(code, r, name)) {
            gcst::Err(10, name);
            return 1;
        }
        if (!Expect(GCST_KW_RPAREN, ")")) return 1;
        gcst0lex_Next();
        if (CMode()) {
            cls_gclb0smb* symbol = ChildSymbolC(child, name);
            if (!symbol) {
                NotInC(name);
                return 1;
            }
            Scc().GenSfcControl(*f, *symbol);
        }
        m_pSymbol = m_pElement = r;
        return 0;
    }

    if (gcst0lex_GetToken() < 0 || !IsChild(child)) {
        gcst::Err(10, gcst0lex_GetText());
        return 1;
    }
    gcst0lex_Next();
    Push(child);
    cls_gclb0smb* r = NewPointedTemp(child);
    A4(r, f);
    if (!Expect(GCST_KW_RPAREN, ")")) return 1;
    gcst0lex_Next();
    if (CMode()) Scc().GenSfcControl(*f, *child);
    m_pSymbol = m_pElement = child;
    return 0;
}
