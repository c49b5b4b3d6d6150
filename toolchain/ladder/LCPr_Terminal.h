#pragma once
// The keyword terminal of the LD compiler: one keyword of the textual LD
// form. "BST", "NXB" and "BND" drive the rung stack; the ";" and ")" of a
// box check that the box got all its declared inputs and outputs.
#include <string>

#include "toolchain/ladder/LCPr_Rule.h"
#include "shared/grammar/QzPa0Rul.h"

class LCPr0CNa_CClassName;

class LCEL0Trm_CTerminal : public QzPa0Ter_CTerminal, public LCPr0Rul_CLDRule {
public:
    // A keyword whose stored error is "Internal error" with `error` (0: none).
    LCEL0Trm_CTerminal(LCPr_CContext& ctx, const std::string& keyword, int32_t error = 0,
                       LCPr0CNa_CClassName* className = nullptr);

    int32_t Recognize() override;
    void Accept() override;

private:
    // Puts the current branch into a temporary when it is an expression.
    void SaveBranch();

    std::string m_strToken;
    LCPr0CNa_CClassName* m_pClassName = nullptr;
};
