// The ST statement list: statements ended by ";", recovery after an error,
// the error limit, EXIT, and the CI writers that put step markers into the
// code.
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_LexerState.h"
#include "toolchain/frontend/Gcst_Messages.h"

#include <cstdio>
#include <cstdlib>

using namespace gcst;

namespace {

// The decimal value of the current token, then the next token read.
long TakeNumber() {
    const long value = std::strtol(gcst0lex_GetText().c_str(), nullptr, 10);
    gcst0lex_Next();
    return value;
}

// "__STEPPRAGMA" x "," y "__ENDSTEPPRAGMA": the coordinates the LD compiler
// writes before each rung; the code writer marks a step there. A pragma that
// breaks off is no statement, its tokens read so far consumed.
int StepPragma() {
    if (!gcst0lex_Is(GCST_KW_STEPPRAGMA)) return 1;
    gcst0lex_Next();
    TakeNumber();
    if (!gcst0lex_Is(GCST_KW_COMMA)) return 1;
    gcst0lex_Next();
    const long y = TakeNumber();
    if (!gcst0lex_Is(GCST_KW_ENDSTEPPRAGMA)) return 1;
    gcst0lex_Next();
    if (!CMode()) Writer().StepMark(static_cast<int32_t>(y));
    return 0;
}

// At ";": temporaries are handed back, the next token read.
void EndStatement() {
    if (gcst0lex_Compile().releaseTemps) ReleaseTemps();
    gcst0lex_Next();
}

}  // namespace

namespace {

using CLoop = GCST_CLoop;

std::vector<CLoop>& CLoops() { return gcst0lex_Compile().loops; }

std::string CExitLabel(int32_t label) { return "__LX" + std::to_string(label); }

}  // namespace

void gcst0stl_SetReleaseTemps(bool on) { gcst0lex_Compile().releaseTemps = on; }

void gcst0stl_EnterCLoop(int32_t exitLabel) { CLoops().push_back(CLoop{exitLabel, 0, false}); }

void gcst0stl_LeaveCLoop() {
    if (CLoops().empty()) return;
    const CLoop loop = CLoops().back();
    CLoops().pop_back();
    if (!loop.jumped) return;
    Scc().WriteIndent();
    Scc().Write(CExitLabel(loop.exitLabel) + " : ;\n");
}

void gcst0stl_EnterCSwitch() {
    if (!CLoops().empty()) ++CLoops().back().switches;
}

void gcst0stl_LeaveCSwitch() {
    if (!CLoops().empty()) --CLoops().back().switches;
}

void gcst0stl_ResetCLoops() { CLoops().clear(); }

int gcst0stl_ParseStatementList(cls_gclb0sym* context) {
    (void)context;
    cls_gclb0ctx& ctx = Ctx();
    if (!gcst0lex_Compile().releaseTemps) ReleaseTemps();
    for (bool first = true;; first = false) {
        ctx.ResetErrorFlag();
        cls_gcst0stm statement(&ctx);
        int status = statement.Compile();
        if (status == 2) return 0;
        if (status == 0) {
            if (gcst0lex_Is(GCST_KW_SEMICOLON)) {
                EndStatement();
            } else if (!ctx.NoErrorYet()) {
                // The statement reported why it ended early (END_IF missing).
                status = 1;
            } else {
                const bool bracket = first && gcst0lex_Is(GCST_KW_LBRACKET);
                gcst::Err(bracket ? gcst_msg::UNEXPECTED_TOKEN : gcst_msg::TOKEN_EXPECTED, bracket ? "[" : ";");
                status = 1;
            }
        } else if (ctx.NoErrorYet()) {
            // No statement starts here: a step pragma, or the end of the list
            // at a token its caller reads (END_IF, ELSE, ...).
            status = StepPragma();
            if (status == 1 && !first) return 0;
        }
        // A statement that failed after its own message is passed over to
        // the next ";", so that the errors after it are found too.
        if (gcst0stl_Recover(status)) return status;
    }
}

bool gcst0stl_Recover(int& result) {
    cls_gclb0ctx& ctx = Ctx();
    if (result == 2) {
        result = 0;
        return true;
    }
    if (result == 0) return false;
    if (ctx.NoErrorYet()) return true;
    if (ctx.ReportLimit()) {
        result = 1;
        return true;
    }
    ctx.ResetErrorFlag();
    gcst0stl_SkipToSemicolon();
    result = 0;
    return false;
}

void gcst0stl_SkipToSemicolon() {
    while (gcst0lex_GetToken() != GCST_TOKEN_END && !gcst0lex_Is(GCST_KW_SEMICOLON)) gcst0lex_Next();
    gcst0lex_Next();
}

int gcst0stl_ExitStatement() {
    if (!gcst0lex_Is(GCST_KW_EXIT)) return 1;
    cls_gclb0ctx& ctx = Ctx();
    StatementMark();
    gcst0lex_Next();
    if (ctx.GetExitLabel() >= 0) {
        if (CMode() && !CLoops().empty() && CLoops().back().switches > 0) {
            CLoops().back().jumped = true;
            Scc().WriteIndent();
            Scc().Write("goto " + CExitLabel(CLoops().back().exitLabel) + ";\n");
        } else if (CMode()) {
            Scc().GenBreak();
        }
        Goto(ctx.GetExitLabel());
        return 0;
    }
    gcst::Warn(gcst_msg::EXIT_OUTSIDE_LOOP, "EXIT");
    Return();
    return 0;
}

// ---------------------------------------------------------------- step writers

void cls_gcst0stp::StepMark(int32_t y) {
    if (GetContext()) GetContext()->Out().PutText("_STEP 2 0 " + std::to_string(y) + "\n");
}

void cls_gcst0lin::LineMark() {
    cls_gclb0ctx* ctx = GetContext();
    if (!ctx) return;
    int32_t line = ctx->GetLine();
    if (line >= m_lLineOffset) line -= m_lLineOffset;
    if (line <= m_lLastLine) return;
    m_lLastLine = line;
    char text[64];
    std::snprintf(text, sizeof text, "%s 2 0 %ld\n", "_STEP", static_cast<long>(line));
    ctx->Out().PutText(text);
}

void cls_gcst0lin::NextMarkNumber() { m_lLineOffset = m_lLineOffset == 0 ? 3 : m_lLineOffset + 1; }
