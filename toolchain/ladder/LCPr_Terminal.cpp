/*
 * Matches one keyword and, on accepting a branch keyword, moves the rung stack. A finished branch
 * is written to a temporary, so the stack joins plain names: for A BST B NXB C BND, "A AND B" and
 * "A AND C" become T1 and T2, and the rung goes on with "(T1 OR T2)". Terminals given a class name
 * also compare a box's parameter counts while recognizing.
 */
#include "toolchain/ladder/LCPr_Terminal.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/ladder/LCPr_ClassName.h"
#include "toolchain/ladder/LCPr_Messages.h"

LCEL0Trm_CTerminal::LCEL0Trm_CTerminal(LCPr_CContext& ctx, const std::string& keyword, int32_t error,
                                       LCPr0CNa_CClassName* className)
    : QzPa0Ter_CTerminal(keyword), LCPr0Rul_CLDRule(ctx), m_pClassName(className) {
    PutName("LCEL0Trm_CTerminal");
    if (error) SetErrorInfo(LCPR_INTERNAL_ERROR, error);
}

int32_t LCEL0Trm_CTerminal::Recognize() {
    m_strToken = GetTokText();
    LCPr_CContext& ctx = Ctx();
    if (m_pClassName && !ctx.parameterStop && m_pClassName->GetClass() != "O") {
        const cls_gclb0smb* block = m_pClassName->GetSymbol();
        // The token offered triggers the check, not this terminal's keyword, so a terminal for
        // another keyword can report too. With two declared inputs and one given, ";" is an error.
        const bool fewerInputs = m_strToken == ";" && block && ctx.inputsGiven < block->GetInputCount();
        const bool fewerOutputs = m_strToken == ")" && block && ctx.outputsGiven < block->GetOutputCount();
        if (fewerInputs || fewerOutputs) {
            const int32_t number =
                m_pClassName->GetClass() == "FB" ? lcpr_msg::BLOCK_PARAMETERS : lcpr_msg::FUNCTION_PARAMETERS;
            SetErrorAt(1, 0, block->GetName(), number);
            // Silences the check for terminals sharing the context, so one box does not repeat the
            // message. The match below is unaffected.
            ctx.parameterStop = 1;
        }
    }
    return m_strToken == GetTerminalText() ? 1 : 0;
}

void LCEL0Trm_CTerminal::SaveBranch() {
    LCPr0Exp_CRungStack& stack = Ctx().rungStack;
    std::string current;
    stack.TakeCurrent(current, true);
    // An empty branch stays empty, because CloseBranch reads that as TRUE.
    if (current.empty()) return;
    std::string temp;
    GetMemoryName("", temp, 0);
    Ctx().WriteLine(temp + " := " + current + " ;");
    stack.SetCurrent(temp);
}

void LCEL0Trm_CTerminal::Accept() {
    LCPr0Exp_CRungStack& stack = Ctx().rungStack;
    const std::string& keyword = GetTerminalText();
    if (keyword == "BST") {
        std::string start;
        if (stack.OpenBranch(start) == 1) {
            std::string temp;
            GetMemoryName("", temp, 0);
            Ctx().WriteLine(temp + " := " + start + " ;");
            stack.SetStart(temp);
        }
        // StartBranch copies the start, so SetStart has to come before it.
        stack.StartBranch();
    } else if (keyword == "NXB") {
        // Must precede StartBranch, after which the new branch would be the current one.
        SaveBranch();
        stack.StartBranch();
    } else if (keyword == "BND") {
        SaveBranch();
        stack.CloseBranch();
    }
    GetTok();
}
