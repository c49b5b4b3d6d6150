#pragma once
// The class name of a box: a function block, a function, or one of the LD
// operators.
#include <string>

#include "toolchain/ladder/LCPr_Rule.h"

class cls_gclb0smb;
class LCTo0Sym_CSymTableOperator;

class LCPr0CNa_CClassName : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0CNa_CClassName(LCPr_CContext& ctx);
    int32_t Recognize() override { return IsCommentToken(GetTokText()) ? 1 : 0; }
    int32_t Check() override;
    void Accept() override;
    // "FB", "F", "O" or empty when the name is unknown.
    const std::string& GetClass() const { return m_strClass; }
    const std::string& GetText() const { return m_strName; }
    const cls_gclb0smb* GetSymbol() const { return m_pSymbol; }
    const LCTo0Sym_CSymTableOperator* GetOperator() const { return m_pOperator; }

private:
    std::string m_strClass, m_strName;
    const cls_gclb0smb* m_pSymbol = nullptr;
    const LCTo0Sym_CSymTableOperator* m_pOperator = nullptr;
};

