#pragma once
// The ST compile object cls_gcst0cmp: one Structured Text compiled into the
// compile context's current output file through the ST lexer and the
// statement list of the text front end.
//
// Takes: the text (defined words already replaced, the initial values of a
// function in front), the context with the build's tables, the compile
// request (its debug info chooses the CI writer: plain, a step mark at each
// step pragma for generated text, or one at each statement on a new line)
// and the POU's incremental compile state. Leaves: the CI lines, the POU's
// error and warning counts (the context's, reset at the start), no CI writer
// and no compile state installed in the context. Each compile has its own
// lexer, statement list and C generator state (GCST_CCompileState), bound
// to its thread while it runs, so compiles on several threads at once do not
// meet. Text left over that no
// statement took is error 59 of module 0, naming the token it stops at.
#include <cstdint>
#include <string>

class cls_gclb0ctx;
class INC_CCompileState;

class cls_gcst0cmp {
public:
    explicit cls_gcst0cmp(cls_gclb0ctx& ctx) : m_rCtx(ctx) {}
    virtual ~cls_gcst0cmp() = default;

    void SetName(const std::string& name, int32_t number) {
        m_strName = name;
        m_strNumber = std::to_string(number);
    }
    void SetFolder(const std::string& folder) { m_strFolder = folder; }

    // The error count; `optimisation` is the request's optimisation switches
    // or-ed (1: the optimizer will run, and temporaries are kept per POU).
    int32_t Compile(const std::string& text, INC_CCompileState* state, int32_t optimisation);

    int32_t m_lErrors = 0;
    int32_t m_lWarnings = 0;
    int32_t m_lTempRelease = 1;
    std::string m_strName;
    std::string m_strFolder;
    std::string m_strNumber;

private:
    cls_gclb0ctx& m_rCtx;
};
