/*
 * Puts generated C text into one file through a single FILE handle that the object owns. All
 * output funnels down to Write, mostly by way of WriteLine, so the check for an open file sits in
 * one place. The function heads leave their brace open for a body the caller writes, and
 * WriteFunctionEnd closes it.
 */
#include "toolchain/codegen/Gcsc_SourceFile.h"

namespace {

// The kernel headers every generated C file includes, in include order.
const char* const kKernelHeaders[] = {"dsys0def", "dker0def", "dker0pro", "dker0tic", "dker0ste",
                                      "dker0pdf", "dusf0std", "dfbl0std", "dwng0def", "dfbl0sfc"};

}  // namespace

gcsc0scc_CSourceFile::~gcsc0scc_CSourceFile() { Close(); }

bool gcsc0scc_CSourceFile::Open(const std::string& path) {
    // Closing first lets one object write several files in turn without leaking a handle. After a
    // failed open the handle is null and later writes do nothing.
    Close();
    m_pFile = std::fopen(path.c_str(), "w+");
    return m_pFile != nullptr;
}

void gcsc0scc_CSourceFile::Close() {
    if (m_pFile) std::fclose(m_pFile);
    // The null handle makes a second Close harmless, such as the destructor's after an explicit
    // one.
    m_pFile = nullptr;
}

void gcsc0scc_CSourceFile::Write(const std::string& text) {
    if (m_pFile && !text.empty()) std::fwrite(text.data(), 1, text.size(), m_pFile);
}

void gcsc0scc_CSourceFile::WriteLine(const std::string& text) { Write(text + "\n"); }

void gcsc0scc_CSourceFile::WriteBlankLines() { Write("\n\n\n"); }

void gcsc0scc_CSourceFile::WriteStandardIncludes() {
    for (const char* header : kKernelHeaders) WriteLine(std::string("#include <") + header + ".h>");
}

void gcsc0scc_CSourceFile::WriteIncludes(const std::vector<std::string>& names) {
    WriteBlankLines();
    for (const std::string& name : names) WriteLine("#include <" + name + ".h>");
}

void gcsc0scc_CSourceFile::WriteAppliInclude() {
    WriteBlankLines();
    WriteLine("#include <appli.h>");
}

// The separator depends on the text so far, so "int a" and "int b" give "int a, int b" and an
// empty list gives an empty text.
std::string gcsc0scc_CSourceFile::JoinParameters(const std::vector<std::string>& parameters) {
    std::string text;
    for (const std::string& p : parameters) text += (text.empty() ? "" : ", ") + p;
    return text;
}

// Form 0 writes the name as it stands, so a return type has to be part of it. Form 1 ignores the
// parameters: MAIN becomes "uchar _SCC_MAIN_Code( void )".
void gcsc0scc_CSourceFile::WriteFunctionHead(const std::string& name,
                                             const std::vector<std::string>& parameters, int form) {
    WriteBlankLines();
    switch (form) {
        case 0:
            WriteLine(name + "( " + JoinParameters(parameters) + " ) \n{");
            break;
        case 1:
            WriteLine("uchar _SCC_" + name + "_Code( void ) \n{");
            break;
        case 2:
            WriteLine("uchar _SCC_" + name + "_Code( " + JoinParameters(parameters) + " ) \n{");
            break;
        default:
            WriteLine("");
    }
}

void gcsc0scc_CSourceFile::WriteFunctionEnd() {
    WriteLine("}");
    WriteBlankLines();
}

// A code outside 1 to 3 gives an empty text, not an error.
std::string gcsc0scc_CSourceFile::GetQualifierText(int qualifier) {
    switch (qualifier) {
        case 1:
            return "P1";
        case 2:
            return "N";
        case 3:
            return "P0";
        default:
            return {};
    }
}

// The name has to equal the one gcsc0scc_CSfcCase::Build calls for a step. As a prototype the line
// ends in a semicolon; otherwise it opens the body.
void gcsc0scc_CSourceFile::WriteStepFunctionHead(const std::string& pou, int qualifier,
                                                 const std::string& step, bool prototype) {
    const std::string head =
        "uchar _SCC_" + pou + "_" + GetQualifierText(qualifier) + "_" + step + "_Code( void )";
    WriteLine(prototype ? head + ";" : head + "\n{");
}

// Names the function that the dispatcher calls for a transition without the constant flag, with no
// qualifier between POU and element.
void gcsc0scc_CSourceFile::WriteElementFunctionHead(const std::string& pou,
                                                    const std::string& element, bool prototype) {
    const std::string head = "uchar _SCC_" + pou + "_" + element + "_Code( void )";
    WriteLine(prototype ? head + ";" : head + "\n{");
}

void gcsc0scc_CSourceFile::WriteReturn(int32_t value) {
    WriteLine("\treturn( ( uchar ) " + std::to_string(value) + " );");
}
