#pragma once
// The names of the POU being compiled, as the diagram writer needs them,
// read from the compile context's symbol table.
#include "build/diagram/Dft_StWriter.h"

class cls_gclb0ctx;

class Dft_CCompilerNames : public Dft_ISymbols {
public:
    explicit Dft_CCompilerNames(const cls_gclb0ctx& ctx) : m_ctx(ctx) {}
    BlockKind KindOfBlock(const std::string& upperName) const override;
    std::string VariableType(const std::string& upperName) const override;
    std::string OutputName(const std::string& upperBlock, uint16_t pin) const override;
    std::string OutputType(const std::string& upperBlock, uint16_t pin) const override;
    int PinCount(const std::string& upperBlock, bool output) const override;
    std::string InputType(const std::string& upperBlock, uint16_t pin) const override;
    // New symbols of the symbol table: a local variable, an instance of a block type.
    bool DeclareVariable(const std::string& name, const std::string& typeName) override;
    bool DeclareInstance(const std::string& name, const std::string& upperBlock) override;

private:
    const cls_gclb0ctx& m_ctx;
};
