#pragma once
// The C source file of a Structured-C POU (Scc_CPouWriter): which C
// functions exist, in which order, with the local declaration lines of the
// writer's own around the C lines the front ends gave each code block.
//
// Takes: the POU's elements in block order with their C lines and local
// pointer names, the compile context (POU symbol, symbol table, output
// folder) and a C source generator that writes the function frames (the
// file's head, function heads, declarations, returns, the SFC dispatch).
// Leaves: "<POU>.c" in the output folder. The generator's frames are its
// own; this writer only decides and orders them.
#include "toolchain/codegen/Gcsc_Line.h"

#include <list>
#include <string>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0smb;
class DCP_CSfcObject;

// What the POU writer asks of the C source generator.
class Scc_ISourceGenerator {
public:
    virtual ~Scc_ISourceGenerator() = default;
    virtual bool OpenSource(const std::string& path) = 0;
    virtual void WriteHead(const std::vector<std::string>& names) = 0;
    // Kind 1: a body; kind 2: the SFC dispatch. No parameter list: nullptr.
    virtual void BeginFunction(const std::string& name, const std::vector<std::string>* parameters, int kind) = 0;
    // Action kinds: 1 P1, 2 N, 3 P0.
    virtual void DeclareStepAction(const std::string& step, int kind) = 0;
    virtual void BeginStepAction(const std::string& step, int kind) = 0;
    virtual void DeclareTransition(const std::string& name) = 0;
    virtual void BeginTransition(const std::string& name) = 0;
    virtual void DeclareInstance(const std::string& pouName) = 0;
    virtual void WriteParameterFetch(const cls_gclb0smb& parameter) = 0;
    virtual void WriteLine(const std::string& text) = 0;
    virtual void WriteBlankLines() = 0;
    virtual void WriteReturn(int value) = 0;
    virtual void EndFunction() = 0;
    virtual void CloseSource() = 0;
    virtual void AddDispatchEntry(const std::string& element, bool isStep) = 0;
    // Writes the dispatch on the selector variable and ends the function.
    virtual void WriteDispatch(const std::string& selector) = 0;
};

// The C code of one code list of an element: its lines (no list: no code)
// and the names of its local pointer variables.
struct Scc_CCode {
    const std::list<gcsc0scc_CLine>* lines = nullptr;
    std::vector<std::string> locals;
};

// An element of a C POU: a step's P1, N and P0 actions, or the code of a
// transition or plain body in p1.
struct Scc_CElement {
    const DCP_CSfcObject* element = nullptr;
    Scc_CCode p1, n, p0;
};

class Scc_CPouWriter {
public:
    Scc_CPouWriter(cls_gclb0ctx& ctx, Scc_ISourceGenerator& generator) : m_rCtx(ctx), m_rGen(generator) {}

    // Writes "<POU>.c"; false when the file cannot be opened.
    bool WritePou(const std::vector<Scc_CElement>& elements, bool isSfcBlock);

    // "_SCC_", the POU name, "_" and the variable name.
    std::string CName(const std::string& variable) const;

private:
    void WriteBody(const Scc_CElement& body);
    void WriteSfc(const std::vector<Scc_CElement>& elements, bool isSfcBlock);
    void WriteCode(const Scc_CCode& code, bool emptyLineAfterLocals, bool instancePointer);
    void WriteLocals(const std::vector<std::string>& names, const std::string& end);
    std::vector<std::string> HeadNames() const;
    std::string PouName() const;

    cls_gclb0ctx& m_rCtx;
    Scc_ISourceGenerator& m_rGen;
};
