/*
 * Collects the cases of a generated C switch in memory, then writes the whole dispatcher body in
 * one pass. A caller takes each case from AddCase, fills it through Build and calls Write last,
 * which emits the cases in the order they were added. The text Build makes gives cuResult a value
 * on each path, and a single return after the switch hands it back.
 */
#include "toolchain/codegen/Gcsc_Sfc.h"

#include "toolchain/codegen/Gcsc_SourceFile.h"

// Element S1 of POU MAIN gets the label _SCC_MAIN_S1. A step calls _SCC_MAIN_P1_S1_Code and its N
// and P0 counterparts, a transition _SCC_MAIN_S1_Code; the function heads in gcsc0scc_CSourceFile
// spell the same names, so both must change together. The constant flag has no effect on a step.
void gcsc0scc_CSfcCase::Build(const std::string& pou, const std::string& element, int kind,
                              bool constant) {
    m_strLabel = "_SCC_" + pou + "_" + element;
    const auto call = [&](const char* qualifier) {
        return "\t\t\t\t\tcuResult = _SCC_" + pou + "_" + qualifier + "_" + element + "_Code();";
    };
    if (kind == GCSC_CASE_STEP) {
        AddLine("\t\t\tswitch( cuCodeType ) \n\t\t\t{");
        AddLine("\t\t\t\tcase VMO_TICEXEC_SFCSTP_P1 :");
        AddLine(call("P1"));
        AddLine("\t\t\t\t\tbreak;");
        AddLine("\t\t\t\tcase VMO_TICEXEC_SFCSTP_N  :");
        AddLine(call("N"));
        AddLine("\t\t\t\t\tbreak;");
        AddLine("\t\t\t\tcase VMO_TICEXEC_SFCSTP_P0 :");
        AddLine(call("P0"));
        AddLine("\t\t\t\t\tbreak;");
        AddLine("\t\t\t\tdefault :\n\t\t\t\t\tcuResult = ( uchar ) 0;\n\t\t\t\t\tbreak;\n");
        AddLine("\t\t\t}");
    } else if (constant) {
        AddLine("\t\t\tcuResult = ( uchar ) 1;");
    } else {
        AddLine("\t\t\tcuResult = _SCC_" + pou + "_" + element + "_Code();");
    }
}

gcsc0scc_CSfcSwitch::gcsc0scc_CSfcSwitch(gcsc0scc_CSourceFile& file, bool functionBlock,
                                         const std::string& pou)
    : m_rFile(file),
      m_strSwitch(functionBlock ? "SfcFbStpTrsOff" : "SfcStpTrsVa"),
      m_strPou(functionBlock ? pou : std::string()) {}

// The reference stays valid while further cases are added, since the switch owns each case through
// its own pointer.
gcsc0scc_CSfcCase& gcsc0scc_CSfcSwitch::AddCase() {
    m_cases.push_back(std::make_unique<gcsc0scc_CSfcCase>());
    return *m_cases.back();
}

void gcsc0scc_CSfcSwitch::Write() {
    if (m_strSwitch == "SfcFbStpTrsOff") {
        const std::string self = "_SCC_" + m_strPou + "___" + m_strPou;
        // The case labels are compared with an offset here, so the generated code first subtracts
        // the instance address from SfcStpTrsVa: an instance at 1000 and an element at 1024 give
        // 24.
        m_rFile.WriteLine("\tuchar cuResult;\n\ttypVa " + self + ", SfcFbStpTrsOff;\n\n\t" + self +
                          " = _SCC_TB_PARAMVA[ 0 ].Va;\n\tSfcFbStpTrsOff = SfcStpTrsVa - " + self +
                          ";\n");
    } else {
        m_rFile.WriteLine("\tuchar cuResult;\n\n");
    }
    m_rFile.WriteLine("\tswitch( " + m_strSwitch + " ) \n\t{");
    for (const auto& c : m_cases) {
        m_rFile.WriteLine("\t\tcase " + c->GetLabel() + " :");
        for (const gcsc0scc_CLine& line : c->GetLines()) m_rFile.WriteLine(line.m_strText);
        m_rFile.WriteLine("\t\t\tbreak;");
    }
    m_rFile.WriteLine("\t\tdefault :\n\t\t\tcuResult = ( uchar ) 0;\n\t\t\tbreak;\n");
    m_rFile.WriteLine("\t}");
    m_rFile.WriteLine("\treturn( cuResult );");
}
