#pragma once
// The root rule of the LD compiler: { pragma } "BOF" { rung } "EOF". An
// accepted program copies the rung output into the compile's output text,
// with every jump placeholder given the number of the label it names, then
// the end of the program and, when listing, the local symbols.
#include <memory>

#include "toolchain/ladder/LCPr_Rule.h"
#include "toolchain/ladder/LCPr_Terminal.h"

class QzPa0Cnc_CConcat;
class QzPa0Cls_CClosure;
class LCPr0Pra_CPragma;
class LCPr0Req_CRungEQ;

class LCPr0Prg_CProgram : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0Prg_CProgram(LCPr_CContext& ctx);
    // Deletes the sub-rules and clears what the compile left in the context.
    ~LCPr0Prg_CProgram() override;

    void Begin() override;
    int32_t Check() override;
    void Accept() override;

    void WriteEndCode();
    void WriteLocalSymbols();
    void CopyOutput();

private:
    // The line with its jump placeholder rewritten; false when the label
    // number does not fit the four hexadecimal digits of a label name.
    bool RewriteJump(std::string& line);

    std::unique_ptr<LCPr0Pra_CPragma> m_pPragma;
    std::unique_ptr<QzPa0Cls_CClosure> m_pPragmas;
    std::unique_ptr<LCEL0Trm_CTerminal> m_pBof, m_pEof;
    std::unique_ptr<LCPr0Req_CRungEQ> m_pRung;
    std::unique_ptr<QzPa0Cls_CClosure> m_pRungs;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};
