#pragma once
// The names of the POU being compiled, as the diagram writer needs them,
// read from the compile context's symbol table. Inside a function block the
// block's parameters and members count as well, and what the translation
// declares becomes members of the block's instance data.
#include "toolchain/diagram/Dft_StWriter.h"

class cls_gclb0ctx;
class cls_gclb0smb;
class INC_AutoInstancation;

class Dft_CCompilerNames : public Dft_ISymbols {
public:
    explicit Dft_CCompilerNames(const cls_gclb0ctx& ctx) : m_ctx(ctx) {}
    BlockKind KindOfBlock(const std::string& upperName) const override;
    std::string VariableType(const std::string& upperName) const override;
    int32_t UnresolvedMessage(const std::string& upperName) const override;
    std::string OutputName(const std::string& upperBlock, uint16_t pin) const override;
    std::string OutputType(const std::string& upperBlock, uint16_t pin) const override;
    int PinCount(const std::string& upperBlock, bool output) const override;
    std::string InputType(const std::string& upperBlock, uint16_t pin) const override;
    std::string InputName(const std::string& upperBlock, uint16_t pin) const override;
    // New symbols of the symbol table (a local variable, an instance of a
    // block type), or new members of the function block being compiled.
    bool DeclareVariable(const std::string& name, const std::string& typeName) override;
    bool DeclareInstance(const std::string& name, const std::string& upperBlock) override;
    bool DeclareValueVariable(const std::string& name, const std::string& typeName, const std::string& upperBlock,
                              uint16_t pin) override;
    bool DeclareTemporary(const std::string& name, const std::string& typeName, const std::string& upperBlock,
                          uint16_t pin) override;
    Dft_CSymbolInfo Describe(const std::string& upperName) const override;
    Dft_CSymbolInfo DescribePath(const std::string& upperName) const override;
    Dft_CSymbolInfo ParameterShape(const std::string& upperBlock, uint16_t pin, bool output) const override;
    bool IsCBlock(const std::string& upperBlock) const override;
    bool IsCompositeOutput(const std::string& upperBlock, uint16_t pin) const override;
    bool IsBlockMember(const std::string& upperName) const override;
    int32_t BlockDataSize() override;
    bool PreviousBlockSize(int32_t& size) const override;
    int32_t TypeSize(const std::string& typeName) const override;
    bool DeclareFiller(int32_t count) override;
    void RefreshBlockLayout() override;
    // The list the members made instances and variables are recorded in.
    void SetDeclarationList(INC_AutoInstancation* list) { m_declarations = list; }

private:
    cls_gclb0smb* Block() const;
    cls_gclb0smb* Lookup(const std::string& upperName) const;
    // The symbol table's resolution of a path with "." or "[": 0 resolved,
    // else its message; -1 without a POU symbol table or for a plain name.
    int32_t ResolvePath(const std::string& upperName, int32_t& typeNumber, cls_gclb0smb*& found,
                        int& elementary) const;
    // Local (storage bits local) or temporary variables of a program or function.
    bool DeclareStored(const std::string& name, const std::string& typeName, uint32_t storage);
    bool DeclareValueStored(const std::string& name, const std::string& typeName, const std::string& upperBlock,
                            uint16_t pin, uint32_t storage);
    cls_gclb0smb* AddMember(uint32_t kind, const std::string& name, cls_gclb0smb* type, uint32_t bits,
                            INC_AutoInstancation* list);

    const cls_gclb0ctx& m_ctx;
    INC_AutoInstancation* m_declarations = nullptr;
    bool m_membersAdded = false;
};
