#pragma once
// The C code of SFC POUs: the dispatcher through which the kernel runs a
// step's actions or evaluates a transition (gcsc0scc_CSfcSwitch, built of
// gcsc0scc_CSfcCase cases), written into a POU's C file.
//
// Takes: the C file writer, the POU name, one case per step (its P1, N and
// P0 code functions) and per transition. Leaves: the dispatcher body; the
// per-POU writer writes the head and closes the function.
#include <list>
#include <memory>
#include <string>

#include "toolchain/codegen/Gcsc_Line.h"

class gcsc0scc_CSourceFile;

// Kinds of a case.
enum : int { GCSC_CASE_STEP = 1, GCSC_CASE_TRANSITION = 2 };

class gcsc0scc_CSfcCase {
public:
    // A transition with the constant flag is always cleared (no function).
    void Build(const std::string& pou, const std::string& element, int kind, bool constant);
    void AddLine(const std::string& text) { m_lines.emplace_back(text); }
    const std::string& GetLabel() const { return m_strLabel; }
    const std::list<gcsc0scc_CLine>& GetLines() const { return m_lines; }

private:
    std::string m_strLabel;
    std::list<gcsc0scc_CLine> m_lines;
};

class gcsc0scc_CSfcSwitch {
public:
    // An SFC function block switches on the step offset in its instance.
    gcsc0scc_CSfcSwitch(gcsc0scc_CSourceFile& file, bool functionBlock, const std::string& pou);
    virtual ~gcsc0scc_CSfcSwitch() = default;

    gcsc0scc_CSfcCase& AddCase();
    const std::string& GetSwitchVariable() const { return m_strSwitch; }
    void Write();

private:
    gcsc0scc_CSourceFile& m_rFile;
    std::string m_strSwitch;
    std::list<std::unique_ptr<gcsc0scc_CSfcCase>> m_cases;
    std::string m_strPou;
};
