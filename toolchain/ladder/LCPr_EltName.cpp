// The element connected to a pin of a box: resolved in the POU's symbols and
// checked against the pin (type, scalar or array, access, literal range);
// for an operator, the choice of the operator's type.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/ladder/LCPr_Block.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Operators.h"
#include "toolchain/ladder/LCPr_PinTypes.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

using namespace lcpr_msg;
using namespace gclb;

namespace {

// A symbol counts as an array either by its own object kind or through its type symbol, so a
// variable of a named array type qualifies too. Null gives false.
bool IsArray(const cls_gclb0smb* s) {
    return s && (s->GetObject() == OBJ_A || (s->GetTypeSymbol() && s->GetTypeSymbol()->GetObject() == OBJ_A));
}

// A type with an elementary number is not a structure here even when its object kind is OBJ_S. The
// t != s test keeps out a symbol that is its own type symbol.
bool IsStructure(const cls_gclb0smb* s) {
    const cls_gclb0smb* t = s ? s->GetTypeSymbol() : nullptr;
    return t && t != s && t->GetObject() == OBJ_S && lcpr_pin::NumberOfType(t) == 0;
}

// The pin a parameter stands for.
LCPr0ENI_CEltNameIn::Pin PinOf(const cls_gclb0smb* parameter) {
    LCPr0ENI_CEltNameIn::Pin pin;
    pin.parameter = parameter;
    if (!parameter) {
        // Below zero stands for any elementary type. Connect tells three cases apart: above zero
        // the exact type, below zero any, and zero a named type compared by its symbol.
        pin.type = -1;
        return pin;
    }
    const cls_gclb0smb* type = parameter->GetTypeSymbol();
    pin.typeName = type ? type->GetName() : cls_gclb0smb::TypeName(parameter->GetType());
    pin.type = lcpr_pin::NumberOf(parameter);
    // Zero would make Connect compare type symbols, so a NIL parameter is moved to -1 and takes
    // any elementary type.
    if (pin.type == 0 && (parameter->GetType() == T_NIL || plat::text::ToUpperAscii(pin.typeName) == "NIL")) pin.type = -1;
    pin.scalar = !IsArray(parameter);
    pin.structure = IsStructure(parameter);
    pin.result = parameter->GetObject() == OBJ_F;
    return pin;
}

// Gives ChooseType and CheckOperator a pin made from a type number alone, so that an operator's
// pins pass through the same Connect as declared parameters.
LCPr0ENI_CEltNameIn::Pin PinOfType(int32_t type) {
    LCPr0ENI_CEltNameIn::Pin pin;
    pin.type = type;
    return pin;
}

}  // namespace

LCPr0ENI_CEltNameIn::LCPr0ENI_CEltNameIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className,
                                         const LCPr0PNI_CParamNameIn& name, bool first, bool output)
    : LCPr0Rul_CLDRule(ctx), m_rClassName(className), m_rName(name), m_bFirst(first), m_bOutput(output) {
    PutName(output ? "LCPr0ENO_CEltNameOut" : "LCPr0ENI_CEltNameIn");
}

// The result is 1 even after an error has been reported, so that the remaining pins are still
// checked. Only text on the first pin gives 0.
int32_t LCPr0ENI_CEltNameIn::Check() {
    LCPr_CContext& ctx = Ctx();
    m_strRaw = GetTokText();
    m_strText = Inside(m_strRaw);
    if (ctx.parameterStop) return 1;
    // Only inputs can be literals. A literal keeps its spelling, while a name is put in capitals
    // before the alias step and the lookup.
    const bool literal = !m_bOutput && lcpr_pin::IsLiteral(m_strText);
    if (!literal) {
        m_strText = plat::text::ToUpperAscii(m_strText);
        ctx.GetAlias(m_strText);
    }
    if (m_bFirst) {
        // The first pin connects to the rung.
        if (m_strText.empty()) return 1;
        SetErrorInfo(LCPR_INTERNAL_ERROR, PRAGMA);
        return 0;
    }
    // Only an open input is an error at this point. An open output goes on with element.found
    // unset, and the class of the box decides below.
    if (!m_bOutput && m_strText.empty()) {
        SetErrorAt(0, ctx.inputRow, m_strRaw, INPUT_NOT_CONNECTED);
        return 1;
    }
    Element element;
    element.literal = literal;
    // Resolve has already reported its failure, so a type check on top would give a second message
    // for the same pin.
    if (!literal && !m_strText.empty() && !Resolve(element)) return 1;
    element.text = m_strText;
    if (literal) element.type = 0;
    const std::string& kind = m_rClassName.GetClass();
    if (kind == "O") {
        if (const LCTo0Sym_CSymTableOperator* op = m_rClassName.GetOperator()) CheckOperator(*op, element);
        return 1;
    }
    // A function block's output may stay open. A function's open output goes on to Connect, which
    // refuses it because no element was found.
    if (kind == "FB" && m_bOutput && m_strText.empty()) return 1;
    if (kind == "FB" || kind == "F") {
        const Pin pin = PinOf(m_rName.GetParameter());
        // A conversion takes any input; its parameter list is empty.
        if (m_rName.GetParameter() || m_bOutput) Connect(pin, element, true);
    }
    return 1;
}

// Looks the name up as written, then with the "__" prefix of a chart's children, and fills the
// element from the result. On failure it reports and returns false. It may rewrite m_strText,
// which Check copies into element.text afterwards.
bool LCPr0ENI_CEltNameIn::Resolve(Element& element) {
    LCPr_CContext& ctx = Ctx();
    const std::string context = ContextName();
    LCPr_CLookup found = LookUp(m_strText, context);
    if (found.message != 0 && ctx.sfcChildren) {
        // In a chart "S1.X" is tried again as "__S1.X". The name changes only when that succeeds;
        // otherwise the message of this second lookup is the one reported.
        found = LookUp("__" + m_strText, context);
        if (found.message == 0) m_strText = "__" + m_strText;
    }
    if (found.message == 0) {
        // ChildMember may put the prefix on m_strText through its reference. A changed text is
        // looked up again, since found still describes the name without prefix.
        const std::string before = m_strText;
        int32_t retry = 0;
        if (const int32_t child = ChildMember(m_strText, context, &retry)) {
            ReportTextAt(child, m_strRaw);
            return false;
        }
        // A chart's member that the prefixed name does not resolve is reported.
        if (retry != 0) found.message = retry;
        else if (m_strText != before) found = LookUp(m_strText, context);
    }
    if (found.message != 0) {
        // The last argument selects module 0, where the lookup's numbers belong. The child
        // messages above are numbers of lcpr_msg and go without it.
        ReportTextAt(found.message, m_strRaw, 0);
        return false;
    }
    // A step found by its plain name gets the prefix as well; the rfind test at position 0 avoids
    // a second one.
    if (ctx.sfcChildren && found.symbol && found.symbol->GetDataClass() == DC_STEP && m_strText.rfind("__", 0) != 0)
        m_strText = "__" + m_strText;
    element.found = true;
    element.symbol = found.symbol;
    cls_gclb0tsy* types = ctx.compile ? ctx.compile->GetTypeTable() : nullptr;
    element.typeSymbol = types ? types->GetAt(found.typeNumber) : nullptr;
    if (!element.typeSymbol && found.symbol) element.typeSymbol = found.symbol->GetTypeSymbol();
    element.type = lcpr_pin::NumberOfType(element.typeSymbol);
    // The symbol's own number stands in only for a plain name. For a path such as "A.B" or "A[1]"
    // the type stays 0, and Connect then compares type symbols.
    if (element.type == 0 && found.elementary && found.symbol && m_strText.find_first_of(".[") == std::string::npos)
        element.type = lcpr_pin::NumberOf(found.symbol);
    // The name "TAB" of an array counts as the whole array, but "TAB[3]" does not. Everything else
    // that is not elementary is treated as a structure.
    element.array = !found.elementary && (IsArray(found.symbol) && m_strText.find('[') == std::string::npos);
    element.structure = !found.elementary && !element.array;
    return true;
}

// Outputs are reported in column 2 at the output row, inputs in column 0 at the input row;
// ReportTextAt uses the same places.
void LCPr0ENI_CEltNameIn::ReportAt(int32_t number, uint32_t types) {
    const int32_t x = m_bOutput ? 2 : 0;
    const int32_t y = m_bOutput ? Ctx().outputRow : Ctx().inputRow;
    ReportErrorList(x, y, m_strRaw, number, types);
}

void LCPr0ENI_CEltNameIn::ReportTextAt(int32_t number, const std::string& text, int32_t module) {
    const int32_t x = m_bOutput ? 2 : 0;
    const int32_t y = m_bOutput ? Ctx().outputRow : Ctx().inputRow;
    SetErrorAt(x, y, text, number, module);
}

// Returns 1 when the element fits the pin and 0 when not. With report false it is a silent trial,
// which ChooseType uses to go through several types. The branches run from array pin to structure,
// then whole array on a scalar, literal, exact type, any type and named type; a later branch
// relies on the earlier ones having been ruled out.
int LCPr0ENI_CEltNameIn::Connect(const Pin& pin, const Element& element, bool report) {
    using namespace lcpr_pin;
    auto refuse = [&](int32_t number, uint32_t types) {
        if (report) ReportAt(number, types);
        return 0;
    };
    auto refuseNamed = [&](int32_t number) {
        if (report) ReportTextAt(number, pin.typeName.empty() ? m_strRaw : pin.typeName);
        return 0;
    };
    // Comes first because such a result is refused whatever is connected to it.
    if (m_bOutput && pin.result && (!pin.scalar || pin.structure)) return refuseNamed(FUNCTION_RESULT_NOT_SCALAR);
    const bool arrayElement = element.found && element.array;
    // A block written in C converts what it is given: its array pins are
    // compared leniently.
    const cls_gclb0smb* block = m_rClassName.GetSymbol();
    // For an instance the language of its block type counts, not the instance symbol itself.
    if (block && block->GetObject() == OBJ_O && block->GetBlockType()) block = block->GetBlockType();
    const bool converting = m_rClassName.GetClass() != "O" && block && block->GetOriginField() == ORG_C;
    int32_t lenient = 1;
    if (!pin.scalar) {
        bool fits = false;
        if (arrayElement && pin.parameter && element.symbol) {
            // A result above zero is a fit. A 2 from the lenient comparison is accepted too, but
            // leads to the warning at the end.
            lenient = converting ? pin.parameter->IsCompatible(element.symbol, 0)
                                 : pin.parameter->IsSameType(element.symbol);
            fits = lenient > 0;
        }
        if (!fits) {
            const int32_t t = pin.type;
            // These six types have a message that lists the expected type. Array pins of other
            // types are reported by type name.
            if (t == BOOL || t == SINT || t == DINT || t == REAL || t == TIME || t == STRING)
                return refuse(NOT_AN_ARRAY_OF_PIN_TYPE, Bit(t));
            return refuseNamed(TYPES_DO_NOT_MATCH);
        }
    } else if (pin.structure) {
        // Type symbols are compared by identity, so two structures with equal fields do not match.
        // The parameter is not null here, because PinOf sets structure only after its null test.
        if (!element.found || !element.structure || element.typeSymbol != pin.parameter->GetTypeSymbol())
            return refuseNamed(TYPES_DO_NOT_MATCH);
    } else if (arrayElement) {
        return refuse(m_bOutput ? OUTPUT_ARRAY_ON_SCALAR : INPUT_ARRAY_ON_SCALAR, Bit(pin.type));
    } else if (element.literal) {
        // Outputs never take literals; the input's literal must be a value of the pin's type.
        if (pin.type > 0 && !LiteralFits(element.text, pin.type)) return refuse(INPUT_WRONG_TYPE, Bit(pin.type));
        if (pin.type == 0) return refuseNamed(TYPES_DO_NOT_MATCH);
        // A literal has no symbol, so the access tests below do not concern it. A pin of type -1
        // reaches this line with any literal.
        return 1;
    } else if (pin.type > 0) {
        // Types must be equal; nothing is widened here, so a SINT variable on a DINT pin is
        // refused.
        if (!element.found || element.type != pin.type)
            return refuse(m_bOutput ? OUTPUT_WRONG_TYPE : INPUT_WRONG_TYPE, Bit(pin.type));
    } else if (pin.type < 0) {
        if (!element.found || element.type == 0) return refuse(m_bOutput ? OUTPUT_WRONG_TYPE : INPUT_WRONG_TYPE, ALL_TYPES);
    } else if (!element.found || element.typeSymbol != (pin.parameter ? pin.parameter->GetTypeSymbol() : nullptr)) {
        return refuseNamed(TYPES_DO_NOT_MATCH);
    }
    // An element without a symbol counts as ACC_F and is not refused for its access.
    const uint32_t access = element.symbol ? element.symbol->GetPrimitive() : ACC_F;
    if (m_bOutput && access == ACC_R) {
        if (report) ReportTextAt(OUTPUT_READ_ONLY, m_strRaw);
        return 0;
    }
    if (!m_bOutput && access == ACC_W) {
        if (report) ReportTextAt(INPUT_WRITE_ONLY, m_strRaw);
        return 0;
    }
    if (report && converting && !pin.scalar && lenient == 2)
        SetWarningAt(m_bOutput ? 2 : 0, m_bOutput ? Ctx().outputRow : Ctx().inputRow, m_strRaw, LENIENT_TYPES);
    return 1;
}

// Tries the letters in their order and returns the first type that fits, so the order is a
// preference. On 0, failed holds the types to list in the message.
int32_t LCPr0ENI_CEltNameIn::ChooseType(const std::string& letters, const Element& element, uint32_t& failed) {
    failed = 0;
    for (char letter : letters) {
        if (letter == 'X') {
            // Any type: the element's own, or the type of the literal's form.
            bool widen = false;
            const int32_t own = element.literal ? lcpr_pin::LiteralType(element.text, widen) : element.type;
            if (own != 0) return own;
            failed |= lcpr_pin::ALL_TYPES;
            continue;
        }
        const int32_t type = lcpr_pin::TypeOfLetter(letter);
        if (type != 0 && Connect(PinOfType(type), element, false)) return type;
        // W and Z are tried like the others but left out of the list of expected types.
        if (letter != 'W' && letter != 'Z') failed |= lcpr_pin::Bit(type);
    }
    return 0;
}

// The pins of one operator share ctx.parameterType. The first pin with a usable type fixes it, and
// later pins must agree or, after a literal, may move it. So the pins have to be checked in order.
void LCPr0ENI_CEltNameIn::CheckOperator(const LCTo0Sym_CSymTableOperator& op, const Element& element) {
    using namespace lcpr_pin;
    LCPr_CContext& ctx = Ctx();
    int32_t& chosen = ctx.parameterType;
    int32_t& widening = ctx.parameterTypeDetail;
    const std::string& letters = m_bOutput ? op.m_strResults : op.m_strOperands;
    if (chosen == 0) {
        if (!m_bOutput && letters.find('X') != std::string::npos) {
            bool widen = false;
            // An element without an elementary type leaves chosen at 0, and the next pin then
            // makes the choice.
            chosen = element.literal ? LiteralType(element.text, widen) : element.type;
            widening = widen ? 1 : 0;
            return;
        }
        uint32_t failed = 0;
        chosen = ChooseType(letters, element, failed);
        // A literal that fits SINT may also be meant for a larger type, so this mark lets a later
        // pin choose again. A SINT variable sets no mark.
        widening = chosen == SINT && element.literal ? 1 : 0;
        if (chosen == 0) ReportAt(m_bOutput ? OUTPUT_WRONG_TYPE : INPUT_WRONG_TYPE, failed);
        return;
    }
    if (m_bOutput) {
        if (m_strText.empty() && !element.found) {
            ReportTextAt(OPERATOR_OUTPUT_MISSING, m_strRaw);
            return;
        }
        if (widening && element.found && Accepts(element.type, chosen)) {
            uint32_t failed = 0;
            // The new type is picked from the operand letters, since it has to be one the operator
            // can take on its inputs.
            if (const int32_t again = ChooseType(op.m_strOperands, element, failed)) {
                chosen = again;
                return;
            }
        }
        Connect(PinOfType(chosen), element, true);
        const std::vector<std::string>& pins = ctx.callParameters;
        // A text copied into a STRING variable must fit its length.
        if (op.m_strName == "1 GAIN" && element.type == STRING && element.symbol && pins.size() > 3 &&
            LIT_CStringLiteral(255).IsValid(pins[3]) &&
            static_cast<int32_t>(pins[3].size()) > element.symbol->GetLength() + 2)
            SetErrorAt(0, 1, pins[3], STRING_TOO_LONG);
        return;
    }
    // Say a literal 5 on the first input chose SINT and a DINT variable follows. The SINT trial
    // fails, the DINT trial fits, and ChooseType moves the operator to the variable's type. If
    // neither fits, the error is reported against SINT below.
    if (chosen == SINT && widening &&
        (Connect(PinOfType(SINT), element, false) || Connect(PinOfType(DINT), element, false))) {
        uint32_t failed = 0;
        if (const int32_t again = ChooseType(op.m_strOperands, element, failed)) chosen = again;
        return;
    }
    Connect(PinOfType(chosen), element, true);
}
