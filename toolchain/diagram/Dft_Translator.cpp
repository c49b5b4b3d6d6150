#include "toolchain/diagram/Dft_Translator.h"

#include "toolchain/diagram/Dft_SyntaxCheck.h"

#include <fstream>
#include "platform/trace/QzCTrace.h"

int32_t Dft_CTranslator::Translate(const std::string& text, const dft_msg::Reporter& reporter,
                                   const std::string& operatorFolder, const std::string& outputPath,
                                   Dft_ISymbols& symbols, const std::string& sourceName,
                                   const DDI_DefinedWordMap* definedWords) {
    m_result = 0;
    if (text.empty()) return m_result;
    Dft_CDiagram diagram;
    diagram.SetSourceName(sourceName);
    diagram.SetParameterMemory(m_settings.parameterMemory);
    diagram.Parse(text);
    Dft_CSyntaxCheck names(reporter);
    names.SetDefinedWords(definedWords);
    if (const int faults = names.Check(diagram.Elements()); faults != 0) return m_result = faults;
    Dft_COperatorTable operators;
    if (operators.ReadOperatorTable(operatorFolder, reporter) != 0) {
        TraceError("Error in SemanticCheck.FirstSemanticCheck");
        return m_result = 1;
    }
    Dft_CStWriter writer(diagram, operators, symbols, reporter);
    writer.SetSettings(m_settings);
    writer.GroupParameters();
    if (const int faults = writer.FirstCheck(); faults != 0) {
        TraceError("Error in SemanticCheck.FirstSemanticCheck");
        return m_result = faults;
    }
    writer.FeedOpenBlockInputs();
    if (const int code = diagram.CreateTree(); code != 0) {
        TraceError("Error in createtree.CreateTree");
        return m_result = code;
    }
    if (const int faults = writer.SecondCheck(); faults != 0) {
        TraceError("Error in SemanticCheck.SecondSemanticCheck");
        return m_result = faults;
    }
    writer.SetConstants(names.Constants());
    const int translated = writer.TranslateNetworks();
    m_warnings = writer.WarningCount();
    if (translated == 0) return m_result = 1;
    writer.EmitNetworks();
    m_executed = writer.Executed();
    if (writer.DeclareMemoryVariables() == 0) return m_result = 1;
    m_text = writer.Text();
    std::ofstream out(outputPath + ".txt", std::ios::trunc);
    if (out) out << m_text;  // a copy for the user; a folder that cannot be written changes nothing
    // The members the translation added move the block's layout, whether or not the copy was written.
    symbols.RefreshBlockLayout();
    writer.WriteMemoryList(outputPath);
    return m_result;
}

void Dft_CTranslator::TraceError(const std::string& message) { QzCTrace_CTrace().Trace("DFT: " + message); }

namespace {

// No names: every block is an operator.
class NoSymbols : public Dft_ISymbols {
public:
    BlockKind KindOfBlock(const std::string&) const override { return NONE; }
    std::string VariableType(const std::string&) const override { return {}; }
    std::string OutputName(const std::string&, uint16_t) const override { return {}; }
    bool DeclareVariable(const std::string&, const std::string&) override { return false; }
    bool DeclareInstance(const std::string&, const std::string&) override { return false; }
};

}  // namespace

int32_t Dft_CTranslator::ComputeFbdOrder(const std::string& text, int32_t* orderArray, int32_t* otherArray,
                                         void* /*reserved*/, int32_t* outCount, Dft_ISymbols* symbols) {
    if (outCount != nullptr) *outCount = 0;
    NoSymbols none;
    Dft_CDiagram diagram;
    diagram.SetOrderMode(true);
    // The POU's settings order its networks as its translation orders them
    // (parameter memory orders the blocks of a loop by their depth again).
    diagram.SetParameterMemory(m_settings.parameterMemory);
    diagram.Parse(text);
    if (text.empty()) return 0;
    const dft_msg::Reporter quiet;
    Dft_COperatorTable operators;
    Dft_CStWriter writer(diagram, operators, symbols != nullptr ? *symbols : none, quiet);
    writer.SetSettings(m_settings);
    // The open inputs of a function block are fed as the translation feeds
    // them (the input's own value), so that the order lists the block as
    // the compiled program runs it; a function with an open input does not
    // run.
    writer.GroupParameters();
    writer.FeedOpenBlockInputs();
    diagram.CreateTree();
    writer.SetOrderMode(true);
    writer.TranslateNetworks();
    return writer.EmitNetworks(outCount, orderArray, otherArray);
}
