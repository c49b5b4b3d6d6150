#pragma once
// Whole C files written line by line (gcsc0scc_CSourceFile): the include
// block, the function heads of POUs and of SFC steps and transitions, the
// return line and the closing brace.
//
// Takes: a path. Leaves: the file as written, every line end "\n". The
// per-POU C file writer and the appli.c/appli.h writers use it or derive
// from it; the bodies come from the C source generator (Gcsc_Scc.h).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class gcsc0scc_CSourceFile {
public:
    gcsc0scc_CSourceFile() = default;
    virtual ~gcsc0scc_CSourceFile();
    gcsc0scc_CSourceFile(const gcsc0scc_CSourceFile&) = delete;
    gcsc0scc_CSourceFile& operator=(const gcsc0scc_CSourceFile&) = delete;

    // Created or truncated, read and write; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    void Write(const std::string& text);
    void WriteLine(const std::string& text);
    void WriteLineText(const char* text) { WriteLine(text ? std::string(text) : std::string()); }
    void WriteBlankLines();
    void WriteStandardIncludes();
    void WriteIncludes(const std::vector<std::string>& names);
    void WriteAppliInclude();
    // Form 0: name( parameters ); 1: the POU's code function without
    // parameters; 2: the POU's code function with parameters; another form
    // writes an empty line.
    void WriteFunctionHead(const std::string& name, const std::vector<std::string>& parameters,
                           int form);
    static std::string JoinParameters(const std::vector<std::string>& parameters);
    void WriteFunctionEnd();
    // Qualifier codes: 1 P1, 2 N, 3 P0.
    void WriteStepFunctionHead(const std::string& pou, int qualifier, const std::string& step,
                               bool prototype);
    static std::string GetQualifierText(int qualifier);
    void WriteElementFunctionHead(const std::string& pou, const std::string& element,
                                  bool prototype);
    void WriteReturn(int32_t value);

private:
    std::FILE* m_pFile = nullptr;
};
