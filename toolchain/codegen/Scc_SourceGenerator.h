#pragma once
// The C source generator that the Structured-C POU writer drives
// (Scc_CSourceGenerator): the file's include block, the function heads and
// ends, the declarations and parameter fetches of the C source generator
// and the SFC dispatcher, written to the POU's ".c" file.
//
// Takes: the compile context (the POU symbol, the symbol table) and the
// POU name. Leaves: the C file as Scc_CPouWriter orders it. The includes
// name the POU itself and the project and library POUs its code calls.
#include <memory>
#include <utility>

#include "toolchain/codegen/Gcsc_SourceFile.h"
#include "toolchain/codegen/Scc_PouWriter.h"

class gcsc0scc_CScc;

class Scc_CSourceGenerator : public Scc_ISourceGenerator {
public:
    Scc_CSourceGenerator(cls_gclb0ctx& ctx, std::string pouName);
    ~Scc_CSourceGenerator() override;

    bool OpenSource(const std::string& path) override { return m_oFile.Open(path); }
    void WriteHead(const std::vector<std::string>& names) override;
    void BeginFunction(const std::string& name, const std::vector<std::string>* parameters,
                       int kind) override;
    void DeclareStepAction(const std::string& step, int kind) override;
    void BeginStepAction(const std::string& step, int kind) override;
    void DeclareTransition(const std::string& name) override;
    void BeginTransition(const std::string& name) override;
    void DeclareInstance(const std::string& pouName) override;
    void WriteParameterFetch(const cls_gclb0smb& parameter) override;
    // Texts that end without a line end get one.
    void WriteLine(const std::string& text) override;
    void WriteBlankLines() override { m_oFile.WriteBlankLines(); }
    void WriteReturn(int value) override { m_oFile.WriteReturn(value); }
    void EndFunction() override { m_oFile.WriteFunctionEnd(); }
    void CloseSource() override { m_oFile.Close(); }
    void AddDispatchEntry(const std::string& element, bool isStep) override;
    void WriteDispatch(const std::string& selector) override;

private:
    cls_gclb0ctx& m_rCtx;
    std::string m_strPou;
    gcsc0scc_CSourceFile m_oFile;
    std::vector<std::pair<std::string, bool>> m_dispatch;
    // Made on the first parameter fetch; it truncates the local variable
    // file, which the POU compiler has read before the source is written.
    std::unique_ptr<gcsc0scc_CScc> m_pGen;
};
