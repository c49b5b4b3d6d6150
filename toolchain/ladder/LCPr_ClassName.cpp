/*
 * Classifies the name of a box as function block, function or operator and clears the pin state
 * for that box. Check stores the class with its symbol or operator; Accept then empties the call
 * parameters and enable flags before the pins are read. The box element reads the outcome through
 * the getters.
 */
#include "toolchain/ladder/LCPr_ClassName.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/ladder/LCPr_Messages.h"
#include "toolchain/ladder/LCPr_Operators.h"
#include "platform/text/Text.h"

using namespace lcpr_msg;
using namespace gclb;

// ---------------------------------------------------------------- class name

LCPr0CNa_CClassName::LCPr0CNa_CClassName(LCPr_CContext& ctx) : LCPr0Rul_CLDRule(ctx) {
    PutName("LCPr0CNa_CClassName");
}

int32_t LCPr0CNa_CClassName::Check() {
    LCPr_CContext& ctx = Ctx();
    ctx.parameterStop = 0;
    ctx.parameterType = ctx.parameterTypeDetail = 0;
    m_strClass.clear();
    m_pSymbol = nullptr;
    m_pOperator = nullptr;
    m_strName = Inside(GetTokText());
    const std::string key = plat::text::ToUpperAscii(m_strName);
    cls_gclb0tsy* table = ctx.compile ? ctx.compile->GetSymbolTable() : nullptr;
    const cls_gclb0smb* symbol = table ? table->FindByName(key) : nullptr;
    // A block or function symbol wins over an operator of the same name; other symbol kinds fall
    // through to the operators.
    if (symbol && (symbol->GetObject() == OBJ_B || symbol->GetObject() == OBJ_F)) {
        m_strClass = symbol->GetObject() == OBJ_B ? "FB" : "F";
        m_pSymbol = symbol;
    } else if (FindOperator(key, m_pOperator)) {
        m_strClass = "O";
    } else {
        SetErrorAt(1, 0, m_strName, UNKNOWN_CLASS);
        ctx.parameterStop = 1;
    }
    // An unknown name succeeds too; parameterStop is what keeps the box from being written.
    return 1;
}

void LCPr0CNa_CClassName::Accept() {
    LCPr_CContext& ctx = Ctx();
    if (!m_strClass.empty()) ctx.inputsGiven = ctx.outputsGiven = 0;
    ctx.callParameters.clear();
    ctx.inputPins = 0;
    ctx.explicitEnable = ctx.enableOutput = 0;
    GetTok();
}

