#pragma once
// One line of text in the line lists of the C source generator.
#include <string>

// The name of the local variable file in the output folder: the C source
// generator writes the names of the C locals it introduces, one a line, and
// the POU writer declares them.
inline constexpr const char* SCC_LOCAL_VAR_FILE = "_Scc_LocalVarFile.ic";

class gcsc0scc_CLine {
public:
    gcsc0scc_CLine() = default;
    explicit gcsc0scc_CLine(std::string text) : m_strText(std::move(text)) {}
    std::string m_strText;
};
