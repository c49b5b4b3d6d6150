#include "build/diagram/Dft_Translator.h"

#include "build/diagram/Dft_SyntaxCheck.h"

#include <fstream>
#include "platform/trace/QzCTrace.h"

int32_t Dft_CTranslator::Translate(const std::string& text, const dft_msg::Reporter& reporter,
                                   const std::string& operatorFolder, const std::string& outputPath,
                                   Dft_ISymbols& symbols, const std::string& sourceName) {
    m_result = 0;
    if (text.empty()) return m_result;
    Dft_CDiagram diagram;
    diagram.SetSourceName(sourceName);
    diagram.Parse(text);
    Dft_CSyntaxCheck names(reporter);
    if (const int faults = names.Check(diagram.Elements()); faults != 0) return m_result = faults;
    Dft_COperatorTable operators;
    if (operators.ReadOperatorTable(operatorFolder, reporter) != 0) {
        TraceError("Error in SemanticCheck.FirstSemanticCheck");
        return m_result = 1;
    }
    Dft_CStWriter writer(diagram, operators, symbols, reporter);
    if (const int code = diagram.CreateTree(); code != 0) {
        TraceError("Error in createtree.CreateTree");
        return m_result = code;
    }
    if (const int faults = writer.CheckElements(); faults != 0) {
        TraceError("Error in SemanticCheck.SecondSemanticCheck");
        return m_result = faults;
    }
    if (const int failures = writer.TranslateNetworks(); failures != 0) {
        TraceError("Error in temporary or instance variable creation ");
        return m_result = failures;
    }
    m_text = writer.Text();
    std::ofstream out(outputPath + ".txt", std::ios::trunc);
    if (out) out << m_text;  // a copy for the user; a folder that cannot be written changes nothing
    return m_result;
}

void Dft_CTranslator::TraceError(const std::string& message) { QzCTrace_CTrace().Trace("DFT: " + message); }
