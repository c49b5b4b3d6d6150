#pragma once
// The rules that frame the rungs of the textual LD form and carry names,
// positions and pragmas: coordinates, the rung comment, labels, aliases,
// pragmas, the element list with its branch, return and jump elements, and
// the rung itself.
#include <cstdint>
#include <memory>
#include <string>

#include "toolchain/ladder/LCPr_Rule.h"
#include "toolchain/ladder/LCPr_Terminal.h"

class QzPa0Cnc_CConcat;
class QzPa0Cls_CClosure;
class QzPa0Uni_CUnion;

// A token whose decimal value is 0 or more.
class LCPr0COO_CCoordinate : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0COO_CCoordinate(LCPr_CContext& ctx);
    int32_t Recognize() override;
    void Accept() override { GetTok(); }
    int32_t GetValue() const { return m_lValue; }
};

// "[" x "," y "]": element coordinates (relative to the rung origin) or,
// for the rung, its origin.
class LCPr0CXY_CCoordXY : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0CXY_CCoordXY(LCPr_CContext& ctx, bool rung = false);
    ~LCPr0CXY_CCoordXY() override;
    void Begin() override;
    void Accept() override;

private:
    bool m_bRung;
    std::unique_ptr<LCEL0Trm_CTerminal> m_pOpen, m_pComma, m_pClose;
    std::unique_ptr<LCPr0COO_CCoordinate> m_pX, m_pY;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

class LCPr0RXY_CRungCoordXY : public LCPr0CXY_CCoordXY {
public:
    explicit LCPr0RXY_CRungCoordXY(LCPr_CContext& ctx) : LCPr0CXY_CCoordXY(ctx, true) {
        PutName("LCPr0RXY_CRungCoordXY");
    }
};

// The comment that opens a rung: 4 to 259 characters; its value word is 0
// when the last token offered was 260 characters or longer.
class LCPr0CMT_CRungComment : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0CMT_CRungComment(LCPr_CContext& ctx);
    int32_t Recognize() override;
    void Accept() override;
    void Reject() override {}
};

class LCPr0LNa_CLabelName : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0LNa_CLabelName(LCPr_CContext& ctx);
    int32_t Recognize() override { return IsCommentToken(GetTokText()) ? 1 : 0; }
    int32_t Check() override;
    void Accept() override;

private:
    int32_t m_lNumber = 0;
};

class LCPr0ANa_CAliasName : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0ANa_CAliasName(LCPr_CContext& ctx);
    int32_t Recognize() override { return IsCommentToken(GetTokText()) ? 1 : 0; }
    int32_t Check() override;
    void Accept() override { GetTok(); }
    const std::string& GetText() const { return m_strText; }

private:
    std::string m_strText;
};

class LCPr0PrN_CPragmaName : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0PrN_CPragmaName(LCPr_CContext& ctx);
    int32_t Recognize() override;
    void Accept() override;
    const std::string& GetText() const { return m_strText; }

private:
    std::string m_strText;
};

// name "=" alias: sets an entry of the names map.
class LCPr0Pra_CPragma : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0Pra_CPragma(LCPr_CContext& ctx);
    ~LCPr0Pra_CPragma() override;
    void Begin() override;
    void Accept() override;

private:
    std::unique_ptr<LCPr0PrN_CPragmaName> m_pName;
    std::unique_ptr<LCEL0Trm_CTerminal> m_pEqual;
    std::unique_ptr<LCPr0ANa_CAliasName> m_pAlias;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

// One element (contact or coil, box, jump, return, branch) and any number
// of elements after it.
class LCPr0Elt_CElt : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0Elt_CElt(LCPr_CContext& ctx);
    ~LCPr0Elt_CElt() override;
    void Begin() override;
    void Accept() override {}

private:
    std::unique_ptr<QzPa0Rul_CRule> m_pIo, m_pBlock, m_pJump, m_pReturn, m_pBranch;
    std::unique_ptr<QzPa0Uni_CUnion> m_pAlternative;
    std::unique_ptr<QzPa0Cls_CClosure> m_pMore;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

// "BST" elements "NXB" elements { "NXB" elements } "BND".
class LCPr0Bra_CBranch : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0Bra_CBranch(LCPr_CContext& ctx);
    ~LCPr0Bra_CBranch() override;
    void Begin() override;
    void Accept() override {}

private:
    std::unique_ptr<LCEL0Trm_CTerminal> m_pBst, m_pNxb, m_pNxbMore, m_pBnd;
    std::unique_ptr<LCPr0Elt_CElt> m_pFirst, m_pSecond, m_pMoreElements;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pMoreSequence;
    std::unique_ptr<QzPa0Cls_CClosure> m_pMore;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

// Writes a conditional frame around a jump: the temporary and the IF line
// when the rung has a condition; gives whether END_IF is owed.
bool LCPr_WriteCondition(LCPr0Rul_CLDRule& rule, LCPr_CContext& ctx);

// "RET" coordinates: a jump to the end label.
class LCPr0ERT_CLDEltRT : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0ERT_CLDEltRT(LCPr_CContext& ctx);
    ~LCPr0ERT_CLDEltRT() override;
    void Begin() override;
    void Accept() override;

private:
    std::unique_ptr<LCEL0Trm_CTerminal> m_pKeyword;
    std::unique_ptr<LCPr0CXY_CCoordXY> m_pCoordinates;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

// The label a jump names, taken exactly as written between "(*" and "*)".
class LCPr0JLa_CJMPLabel : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0JLa_CJMPLabel(LCPr_CContext& ctx);
    int32_t Recognize() override;
    int32_t Check() override;
    void Accept() override { GetTok(); }
    const std::string& GetText() const { return m_strText; }
    int32_t GetNumber() const { return m_lNumber; }

private:
    int32_t m_lNumber = 0;
    std::string m_strText;
};

class LCPr0EJP_CLDEltJmp : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0EJP_CLDEltJmp(LCPr_CContext& ctx);
    ~LCPr0EJP_CLDEltJmp() override;
    void Begin() override;
    void Accept() override;

private:
    std::unique_ptr<LCEL0Trm_CTerminal> m_pKeyword;
    std::unique_ptr<LCPr0CXY_CCoordXY> m_pCoordinates;
    std::unique_ptr<LCPr0JLa_CJMPLabel> m_pLabel;
    std::unique_ptr<LCPr0ANa_CAliasName> m_pAlias;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

// comment "SOR" [x,y] label alias elements "EOR" [x,y].
class LCPr0Req_CRungEQ : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0Req_CRungEQ(LCPr_CContext& ctx);
    ~LCPr0Req_CRungEQ() override;
    void Begin() override;
    void Accept() override { Ctx().rungStack.Reset(); }
    void Reject() override;

private:
    std::unique_ptr<LCPr0CMT_CRungComment> m_pComment;
    std::unique_ptr<LCEL0Trm_CTerminal> m_pSor, m_pEor;
    std::unique_ptr<LCPr0RXY_CRungCoordXY> m_pRungCoordinates;
    std::unique_ptr<LCPr0LNa_CLabelName> m_pLabel;
    std::unique_ptr<LCPr0ANa_CAliasName> m_pAlias;
    std::unique_ptr<LCPr0Elt_CElt> m_pElements;
    std::unique_ptr<LCPr0CXY_CCoordXY> m_pCoordinates;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

// "__GL __LG" and the label number in four hexadecimal digits, with "_" and
// the diagram name when the names map holds one, then " ;".
std::string LCPr_LabelText(const LCPr_CContext& ctx, const char* prefix, uint32_t number);
