/*
 * Settles a box's instance name and matches its pins, one after another, against the parameters
 * its class declares. A pin list is a first pin followed by any number of further ones, each made
 * of a name, an element and an alias. Counters in the shared context carry the position from pin
 * to pin, so the pins must be handled in text order. Once a mismatch is reported, parameterStop
 * makes the later name checks return early.
 */
#include "toolchain/ladder/LCPr_Block.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Operators.h"
#include "toolchain/ladder/LCPr_Rules.h"
#include "platform/text/Text.h"

using namespace lcpr_msg;
using namespace gclb;

namespace {

bool IsDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

int32_t DeclaredInputs(const cls_gclb0smb* symbol, const std::string& kind) {
    if (!symbol) return 0;
    return kind == "FB" ? symbol->GetInputCount() : symbol->GetCount();
}

// Has no range check of its own: the caller must first test i against DeclaredInputs, which gives
// 0 for a null symbol.
const cls_gclb0smb* DeclaredInput(const cls_gclb0smb& symbol, const std::string& kind, int32_t i) {
    return kind == "FB" ? symbol.GetInput(i) : symbol.get_par(i);
}

// Null gives false, so callers may pass the result of a failed lookup directly.
bool IsScalarBool(const cls_gclb0smb* parameter) {
    return parameter && parameter->GetType() == T_BOOL && parameter->GetObject() != OBJ_A;
}

}  // namespace

// ---------------------------------------------------------------- instance name

LCPr0INa_CInstanceName::LCPr0INa_CInstanceName(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className)
    : LCPr0Rul_CLDRule(ctx), m_rClassName(className) {
    PutName("LCPr0INa_CInstanceName");
}

// Returns 1 on every path, so a bad name does not end the parse here; errors travel through the
// message and parameterStop. The name is tried as a member of the block, then as an instance in
// the symbol table, then as a number, and the order decides which one wins when several would fit.
int32_t LCPr0INa_CInstanceName::Check() {
    LCPr_CContext& ctx = Ctx();
    m_strName = Inside(GetTokText());
    if (ctx.parameterStop) return 1;
    const std::string& kind = m_rClassName.GetClass();
    const cls_gclb0smb* pou = ctx.compile ? ctx.compile->GetPou() : nullptr;
    const bool inBlock = pou && pou->GetObject() == OBJ_B;
    if (kind == "FB" && !inBlock)
        SetWarningAt(1, 0, m_strName.empty() ? m_rClassName.GetText() : m_rClassName.GetText() + ", " + m_strName,
                     BLOCK_OUTSIDE_BLOCK);
    const std::string upper = plat::text::ToUpperAscii(m_strName);
    const cls_gclb0smb* klass = m_rClassName.GetSymbol();
    const bool child = klass && klass->GetType() == T_CHILD;
    // Being tested before the symbol table, the block's own member hides a table instance of the
    // same name, and no warning is given for it.
    if (!m_strName.empty() && inBlock && HasMember(*pou, upper)) {
        // An instance the function block declares itself.
        m_strName = upper;
        return 1;
    }
    if (!m_strName.empty()) {
        cls_gclb0tsy* table = ctx.compile ? ctx.compile->GetSymbolTable() : nullptr;
        const cls_gclb0smb* found = table ? table->FindByName(upper) : nullptr;
        if (found && found->GetObject() == OBJ_O) {
            if (child) {
                SetErrorAt(1, 0, m_strName, SFC_CHILD_INSTANCE);
                ctx.parameterStop = 1;
            } else if (inBlock) {
                SetWarningAt(1, 0, m_rClassName.GetText() + ", " + m_strName, INSTANCE_NOT_MEMBER);
            }
            m_strName = upper;
            return 1;
        }
        // Past this point a name is either empty or all digits: "12" goes on to become part of a
        // made instance, while "T12", found nowhere, is refused.
        if (!IsDigits(m_strName)) {
            SetErrorAt(1, 0, m_strName, kind == "FB" ? NOT_AN_INSTANCE : BAD_INSTANCE);
            ctx.parameterStop = 1;
            return 1;
        }
        if (child) {
            SetErrorAt(1, 0, m_strName, SFC_CHILD_INSTANCE);
            ctx.parameterStop = 1;
            return 1;
        }
    }
    if (kind == "FB") MakeInstance(m_strName);
    return 1;
}

// The number is taken by value because the caller passes m_strName, the same string that receives
// the finished name. A reference would let the number change while the name is being built.
void LCPr0INa_CInstanceName::MakeInstance(std::string number) {
    LCPr_CContext& ctx = Ctx();
    GetInstanceName(m_rClassName.GetText(), m_strName, number);
    m_strName = plat::text::ToUpperAscii(m_strName);
    cls_gclb0smb* pou = ctx.compile ? ctx.compile->GetPou() : nullptr;
    cls_gclb0smb* block = const_cast<cls_gclb0smb*>(m_rClassName.GetSymbol());
    if (pou && pou->GetObject() == OBJ_B) {
        // A function block keeps the instances it makes in its own data.
        if (!HasMember(*pou, m_strName)) DeclareMember(OBJ_O, m_strName, block);
        return;
    }
    cls_gclb0tsy* table = ctx.compile ? ctx.compile->GetSymbolTable() : nullptr;
    // A symbol already holding this name is kept, whatever its kind, so compiling the same box
    // again adds no duplicate.
    if (!table || table->FindByName(m_strName)) return;
    if (cls_gclb0smb* instance = DDI_CDbInterface::NewVariableSymbol(*table, OBJ_O, m_strName, block, OBJ_O | STO_L,
                                                                     table->GetCount(), 0, -1))
        table->Add(instance);
}

// ---------------------------------------------------------------- pins

LCPr0PNI_CParamNameIn::LCPr0PNI_CParamNameIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className, bool first,
                                             bool output)
    : LCPr0Rul_CLDRule(ctx), m_rClassName(className), m_bFirst(first), m_bOutput(output) {
    PutName(output ? "LCPr0PNO_CParamNameOut" : "LCPr0PNI_CParamNameIn");
}

int32_t LCPr0PNI_CParamNameIn::Recognize() {
    const std::string text = GetTokText();
    return IsCommentToken(text, text.find(':') != std::string::npos ? 5 : 4) ? 1 : 0;
}

// Strips the marks, cuts at the first colon, and hands the name to the matcher for the box's kind.
// A class without a symbol, like an operator, leaves the pin counted as matched.
int32_t LCPr0PNI_CParamNameIn::Check() {
    LCPr_CContext& ctx = Ctx();
    if (ctx.parameterStop) return 1;
    const std::string token = GetTokText();
    // "(* IN1 : BOOL *)" has 16 characters, so 12 are kept from index 2, and the cut and trim
    // leave "IN1". Without a colon the whole inside is the name.
    std::string name = token.substr(2, token.size() - 4);
    name = plat::text::Trim(name.substr(0, name.find(':')));
    m_strName = name;
    const std::string& kind = m_rClassName.GetClass();
    const cls_gclb0smb* symbol = m_rClassName.GetSymbol();
    // One rule object serves all the further pins of a list, so the parameter of the previous pin
    // has to be forgotten here.
    m_pParameter = nullptr;
    bool matched = true;
    if (kind == "FB" && symbol) matched = MatchBlock(*symbol);
    if (kind == "F" && symbol) matched = MatchFunction(*symbol);
    if (kind == "O" && m_rClassName.GetOperator()) MatchOperator(*m_rClassName.GetOperator());
    if (!matched) {
        // A name mismatch in a block has already advanced the counter, so a wrong name at index 2
        // reports 3. A pin beyond the last parameter reports the plain count.
        const int32_t next = m_bOutput ? ctx.outputsGiven : ctx.inputsGiven;
        SetErrorAt(1, next, m_strName, kind == "FB" ? BLOCK_PARAMETERS : FUNCTION_PARAMETERS);
        ctx.parameterStop = 1;
    }
    return 1;
}

// Matching is by position: the counter picks the parameter and the pin's name must then agree with
// it. A first pin is allowed even when the block declares no parameter in that direction, since it
// may be "en" or "eno".
bool LCPr0PNI_CParamNameIn::MatchBlock(const cls_gclb0smb& block) {
    int32_t& given = m_bOutput ? Ctx().outputsGiven : Ctx().inputsGiven;
    const int32_t count = m_bOutput ? block.GetOutputCount() : block.GetInputCount();
    const cls_gclb0smb* parameter = nullptr;
    if (given < count)
        parameter = m_bOutput ? block.GetOutput(given) : block.GetInput(given);
    else if (!m_bFirst)
        return false;
    const std::string formal = m_rClassName.GetText() + "." + m_strName;
    // With a first input that is not a scalar BOOL, the first pin must be "en" and uses up no
    // parameter. For inputs PV (INT) and R (BOOL), "en" leaves the counter at 0 and the next pin
    // is matched with PV.
    if (m_bFirst && !IsScalarBool(parameter)) {
        m_lFirstBool = 0;
        return plat::text::EqualsNoCase(m_strName, m_bOutput ? "eno" : "en");
    }
    if (m_bFirst) m_lFirstBool = 1;
    ++given;
    m_pParameter = parameter;
    return parameter && plat::text::EqualsNoCase(formal, parameter->GetName());
}

// Unlike a block, a function has its further inputs checked by count alone, not by name. Its
// outputs stand for the function itself, so a further output pin is accepted under any name.
bool LCPr0PNI_CParamNameIn::MatchFunction(const cls_gclb0smb& function) {
    if (m_bOutput) {
        m_pParameter = &function;
        if (!m_bFirst) return true;
        const std::string upper = plat::text::ToUpperAscii(m_rClassName.GetText());
        // These conversions need "eno" as their first output even if the function symbol is typed
        // BOOL; ANY_TO_BOOL is exempt because its result really is a BOOL.
        const bool conversion = upper.rfind("ANY_TO_", 0) == 0 && upper != "ANY_TO_BOOL";
        m_lFirstBool = function.GetType() == T_BOOL && !conversion ? 1 : 0;
        return m_lFirstBool || plat::text::EqualsNoCase(m_strName, "eno");
    }
    int32_t& given = Ctx().inputsGiven;
    const cls_gclb0smb* parameter = given < DeclaredInputs(&function, "F") ? DeclaredInput(function, "F", given) : nullptr;
    if (m_bFirst) {
        m_lFirstBool = IsScalarBool(parameter) ? 1 : 0;
        if (m_lFirstBool) ++given;
        return m_lFirstBool || plat::text::EqualsNoCase(m_strName, "en");
    }
    ++given;
    m_pParameter = parameter;
    // ANY_TO_ functions take an input even when none is declared at this position.
    return parameter || plat::text::ToUpperAscii(m_rClassName.GetText()).rfind("ANY_TO_", 0) == 0;
}

// Needs the letters to be exactly "B": a longer string that merely starts with B leaves the flag
// at 0. Further pins are not looked at, and no pin is refused here.
void LCPr0PNI_CParamNameIn::MatchOperator(const LCTo0Sym_CSymTableOperator& op) {
    if (!m_bFirst) return;
    m_lFirstBool = (m_bOutput ? op.m_strResults : op.m_strOperands) == "B" ? 1 : 0;
}

// The first pin restarts the row at 0 and each further one adds 1, so the row ends as the number
// of pins after the first. The enable field gets 1 when the first pin is itself a BOOL parameter
// or result, and 0 when it is a separate "en" or "eno".
void LCPr0PNI_CParamNameIn::Accept() {
    LCPr_CContext& ctx = Ctx();
    if (m_bFirst) {
        (m_bOutput ? ctx.enableOutput : ctx.explicitEnable) = m_lFirstBool;
        (m_bOutput ? ctx.outputRow : ctx.inputRow) = 0;
    } else {
        ++(m_bOutput ? ctx.outputRow : ctx.inputRow);
    }
    GetTok();
}

LCPr0DPI_CDescFormParamIn::LCPr0DPI_CDescFormParamIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className,
                                                     bool first, bool output)
    : LCPr0Rul_CLDRule(ctx), m_rClassName(className), m_bFirst(first), m_bOutput(output) {
    PutName(output ? "LCPr0DPO_CDescFormParamOut" : "LCPr0DPI_CDescFormParamIn");
}
// Defined here because the header only forward-declares some of the types its unique_ptr members
// hold, and deleting them needs the complete types.
LCPr0DPI_CDescFormParamIn::~LCPr0DPI_CDescFormParamIn() = default;

// Builds the sub-rules on the first call and keeps them for later ones. The name rule must exist
// before the element rule, which holds a reference to it.
void LCPr0DPI_CDescFormParamIn::Begin() {
    if (m_pDefinition) return;
    m_pName = std::make_unique<LCPr0PNI_CParamNameIn>(Ctx(), m_rClassName, m_bFirst, m_bOutput);
    m_pName->SetErrorInfo(LCPR_INTERNAL_ERROR, PIN_NAME);
    m_pElement = std::make_unique<LCPr0ENI_CEltNameIn>(Ctx(), m_rClassName, *m_pName, m_bFirst, m_bOutput);
    m_pElement->SetErrorInfo(LCPR_INTERNAL_ERROR, PIN_ELEMENT);
    m_pAlias = std::make_unique<LCPr0ANa_CAliasName>(Ctx());
    m_pAlias->SetErrorInfo(LCPR_INTERNAL_ERROR, PIN_ALIAS);
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(m_pName->Join(*m_pElement).Join(*m_pAlias));
    WriteParam(m_pDefinition.get());
}

// Each pin adds two entries, name then element, so three pins leave six strings and readers must
// step in pairs. inputPins counts "en" as well.
void LCPr0DPI_CDescFormParamIn::Accept() {
    LCPr_CContext& ctx = Ctx();
    ctx.callParameters.push_back(m_pName->GetText());
    ctx.callParameters.push_back(m_pElement->GetText());
    if (!m_bOutput) ++ctx.inputPins;
}

LCPr0FPI_CFBParamIn::LCPr0FPI_CFBParamIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className, bool output)
    : LCPr0Rul_CLDRule(ctx), m_rClassName(className), m_bOutput(output) {
    PutName(output ? "LCPr0FPO_CFBParamOut" : "LCPr0FPI_CFBParamIn");
}
LCPr0FPI_CFBParamIn::~LCPr0FPI_CFBParamIn() = default;

int32_t LCPr0FPI_CFBParamIn::Check() {
    const int32_t result = LCPr0Rul_CLDRule::Check();
    if (!m_bOutput || result != 1) return result;
    // A function's outputs must give its result: "eno" alone is refused
    // (the call would be written nowhere).
    const LCPr_CContext& ctx = Ctx();
    // Both values come from accepting the output pins, so the base check has to run first. "eno"
    // alone leaves 0 and 0 and is refused; "eno" with a result pin gives row 1, and a BOOL result
    // as first pin gives enableOutput 1, so both pass.
    if (m_rClassName.GetClass() == "F" && ctx.enableOutput == 0 && ctx.outputRow == 0) return 0;
    return result;
}

// The first pin needs a rule object of its own because the first-pin flag is fixed at
// construction. At least one pin is required; only the comma and further pin repeat.
void LCPr0FPI_CFBParamIn::Begin() {
    if (m_pDefinition) return;
    m_pFirst = std::make_unique<LCPr0DPI_CDescFormParamIn>(Ctx(), m_rClassName, true, m_bOutput);
    m_pFirst->SetErrorInfo(LCPR_INTERNAL_ERROR, FIRST_PIN);
    m_pComma = std::make_unique<LCEL0Trm_CTerminal>(Ctx(), ",");
    m_pFurther = std::make_unique<LCPr0DPI_CDescFormParamIn>(Ctx(), m_rClassName, false, m_bOutput);
    m_pFurther->SetErrorInfo(LCPR_INTERNAL_ERROR, FURTHER_PIN);
    m_pSequence = std::make_unique<QzPa0Cnc_CConcat>(m_pComma->Join(*m_pFurther));
    m_pMore = std::make_unique<QzPa0Cls_CClosure>(*m_pSequence);
    m_pDefinition = std::make_unique<QzPa0Cnc_CConcat>(m_pFirst->Join(*m_pMore));
    WriteParam(m_pDefinition.get());
}
