#pragma once
// One line of text in the line lists of the C source generator.
#include <string>

class gcsc0scc_CLine {
public:
    gcsc0scc_CLine() = default;
    explicit gcsc0scc_CLine(std::string text) : m_strText(std::move(text)) {}
    std::string m_strText;
};
