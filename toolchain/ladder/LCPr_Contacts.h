#pragma once
// Contacts and coils of a rung: the kind word, the variable it names, and
// their translation into ST (a term of the rung expression for a contact,
// assignments for a coil; every edge contact and coil keeps a memory of its
// own, updated where it stands).
#include <memory>
#include <string>

#include "toolchain/ladder/LCPr_Rule.h"
#include "toolchain/ladder/LCPr_Terminal.h"

class QzPa0Uni_CUnion;
class QzPa0Cnc_CConcat;
class LCPr0CXY_CCoordXY;
class LCPr0ANa_CAliasName;

// One of the eleven kind words.
class LCPr0IIO_CIDEltIO : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0IIO_CIDEltIO(LCPr_CContext& ctx);
    ~LCPr0IIO_CIDEltIO() override;
    void Begin() override;
    void Accept() override;
    // The kind word into `kind`; 1 for a coil, 0 for a contact.
    int GetKind(std::string& kind) const {
        kind = m_strKind;
        return m_lOutput;
    }

private:
    std::vector<std::unique_ptr<LCEL0Trm_CTerminal>> m_terminals;
    std::unique_ptr<QzPa0Uni_CUnion> m_pAlternative;
    std::string m_strKind;
    int m_lOutput = 0;
};

// The variable of a contact or coil, checked, then translated.
class LCPr0VNa_CVarName : public LCPr0Rul_CLDRule {
public:
    LCPr0VNa_CVarName(LCPr_CContext& ctx, const LCPr0IIO_CIDEltIO& kind);
    int32_t Recognize() override { return IsCommentToken(GetTokText()) ? 1 : 0; }
    int32_t Check() override;
    void Accept() override;
    const std::string& GetText() const { return m_strName; }

private:
    void CheckVariable(const std::string& written, bool coil);
    void TranslateContact(const std::string& kind);
    void TranslateCoil(const std::string& kind);

    std::string m_strName;
    const LCPr0IIO_CIDEltIO& m_rKind;
};

// kind [x,y] variable alias.
class LCPr0EIO_CLDEltIO : public LCPr0Rul_CLDRule {
public:
    explicit LCPr0EIO_CLDEltIO(LCPr_CContext& ctx);
    ~LCPr0EIO_CLDEltIO() override;
    void Begin() override;

private:
    std::unique_ptr<LCPr0IIO_CIDEltIO> m_pKind;
    std::unique_ptr<LCPr0CXY_CCoordXY> m_pCoordinates;
    std::unique_ptr<LCPr0VNa_CVarName> m_pVariable;
    std::unique_ptr<LCPr0ANa_CAliasName> m_pAlias;
    std::unique_ptr<QzPa0Cnc_CConcat> m_pDefinition;
};
