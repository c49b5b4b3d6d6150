#pragma once
// Boxes of a rung: function-block calls, function calls and operators. The
// class name says which; the instance name is checked or made; the pins
// are matched with the block's parameters and the box is written as ST.
#include <memory>
#include <string>

#include "toolchain/ladder/LCPr_ClassName.h"
#include "toolchain/ladder/LCPr_Rule.h"
#include "toolchain/ladder/LCPr_Terminal.h"

class cls_gclb0smb;
class QzPa0Cnc_CConcat;
class QzPa0Cls_CClosure;
class LCPr0CXY_CCoordXY;
class LCPr0ANa_CAliasName;
class LCTo0Sym_CSymTableOperator;

class LCPr0INa_CInstanceName : public LCPr0Rul_CLDRule {
public:
    LCPr0INa_CInstanceName(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className);
    int32_t Recognize() override { return IsCommentToken(GetTokText()) ? 1 : 0; }
    int32_t Check() override;
    void Accept() override { GetTok(); }
    const std::string& GetText() const { return m_strName; }

private:
    void MakeInstance(std::string number);
    std::string m_strName;
    const LCPr0CNa_CClassName& m_rClassName;
};

// The name of the block parameter a pin stands for: "(*" name [":" ...] "*)".
class LCPr0PNI_CParamNameIn : public LCPr0Rul_CLDRule {
public:
    LCPr0PNI_CParamNameIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className, bool first, bool output);
    int32_t Recognize() override;
    int32_t Check() override;
    void Accept() override;
    const std::string& GetText() const { return m_strName; }
    // The parameter the pin matched: a block's or function's parameter, or
    // the function itself for its result; null for an operator.
    const cls_gclb0smb* GetParameter() const { return m_pParameter; }

private:
    bool MatchBlock(const cls_gclb0smb& block);
    bool MatchFunction(const cls_gclb0smb& function);
    void MatchOperator(const LCTo0Sym_CSymTableOperator& op);

    std::string m_strName;
    const LCPr0CNa_CClassName& m_rClassName;
    bool m_bFirst, m_bOutput;
    int m_lFirstBool = 0;
    const cls_gclb0smb* m_pParameter = nullptr;
};

// The element connected to a pin: a variable, a literal (inputs) or nothing;
// resolved and checked against the pin's parameter. For an operator it
// chooses the operator's type from its type letters.
class LCPr0ENI_CEltNameIn : public LCPr0Rul_CLDRule {
public:
    LCPr0ENI_CEltNameIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className, const LCPr0PNI_CParamNameIn& name,
                        bool first, bool output);
    int32_t Recognize() override { return IsCommentToken(GetTokText()) ? 1 : 0; }
    int32_t Check() override;
    void Accept() override { GetTok(); }
    const std::string& GetText() const { return m_strText; }

    // What is connected, as the checks see it.
    struct Element {
        std::string text;
        bool literal = false;
        bool found = false;
        int32_t type = 0;  // type number, 0 for other types
        cls_gclb0smb* typeSymbol = nullptr;
        bool array = false, structure = false;
        cls_gclb0smb* symbol = nullptr;
    };
    // The pin, as the checks see it.
    struct Pin {
        int32_t type = 0;  // type number; -1 any type; 0 another type
        std::string typeName;
        bool scalar = true, structure = false, result = false;
        const cls_gclb0smb* parameter = nullptr;
    };

private:
    // The element's resolution; false when a message was reported.
    bool Resolve(Element& element);
    // 1 when the element fits the pin; with `report` the reason it does not.
    int Connect(const Pin& pin, const Element& element, bool report);
    void CheckOperator(const LCTo0Sym_CSymTableOperator& op, const Element& element);
    // Tries the letters silently; the first type that fits, 0 when none
    // (`failed` collects the types that did not).
    int32_t ChooseType(const std::string& letters, const Element& element, uint32_t& failed);
    void ReportAt(int32_t number, uint32_t types);
    void ReportTextAt(int32_t number, const std::string& text, int32_t module = LCPR_MODULE);

    std::string m_strText, m_strRaw;
    const LCPr0CNa_CClassName& m_rClassName;
    const LCPr0PNI_CParamNameIn& m_rName;
    bool m_bFirst, m_bOutput;
};

// parameter name, element name, alias: one pin, recorded in the call
// parameters when it matched.
class LCPr0DPI_CDescFormParamIn : public LCPr0Rul_CLDRule {
public:
    LCPr0DPI_CDescFormParamIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className, bool first, bool output);
    ~LCPr0DPI_CDescFormParamIn() override;
    void Begin() override;
    void Accept() override;

private:
    const LCPr0CNa_CClassName& m_rClassName;
    bool m_bFirst, m_bOutput;
    std::unique_ptr<LCPr0PNI_CParamNameIn> m_pName;
    std::unique_ptr<LCPr0ENI_CEltNameIn> m_pElement;
    std::unique_ptr<LCPr0ANa_CAliasName> m_pAlias;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};

// pin { "," pin }: the inputs or the outputs of a box.
class LCPr0FPI_CFBParamIn : public LCPr0Rul_CLDRule {
public:
    LCPr0FPI_CFBParamIn(LCPr_CContext& ctx, const LCPr0CNa_CClassName& className, bool output);
    ~LCPr0FPI_CFBParamIn() override;
    void Begin() override;
    // The output list of a function is refused when it gives only "eno".
    int32_t Check() override;

private:
    const LCPr0CNa_CClassName& m_rClassName;
    bool m_bOutput;
    std::unique_ptr<LCPr0DPI_CDescFormParamIn> m_pFirst, m_pFurther;
    std::unique_ptr<LCEL0Trm_CTerminal> m_pComma;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pSequence, m_pDefinition;
    std::unique_ptr<QzPa0Cls_CClosure> m_pMore;
};

// "FB" [x,y] class instance "(" inputs ";" outputs ")".
class LCPr0EFB_CLDEltFB : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0EFB_CLDEltFB(LCPr_CContext& ctx);
    ~LCPr0EFB_CLDEltFB() override;
    void Begin() override;
    void Accept() override;

private:
    struct Call;
    void WriteBlock(const Call& call);
    void WriteFunction(const Call& call);
    void WriteOperator(const Call& call);
    void WriteOutputMemory(const Call& call, const std::string& value);

    std::unique_ptr<LCEL0Trm_CTerminal> m_pKeyword, m_pOpen, m_pSemicolon, m_pClose;
    std::unique_ptr<LCPr0CXY_CCoordXY> m_pCoordinates;
    std::unique_ptr<LCPr0CNa_CClassName> m_pClassName;
    std::unique_ptr<LCPr0INa_CInstanceName> m_pInstance;
    std::unique_ptr<LCPr0FPI_CFBParamIn> m_pInputs, m_pOutputs;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};
