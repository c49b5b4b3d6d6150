#include "toolchain/compiler/Gcst_Compile.h"

#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Operand.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_LexerState.h"

#include <memory>

namespace {

// The reference of the leftover-text report.
constexpr int32_t kLeftOverReference = 481;

std::unique_ptr<cls_gclb0cin> NewWriter(cls_gclb0ctx& ctx) {
    const cls_gctr0cmd* request = ctx.GetCompileRequest();
    if (!request || !request->m_lDebugInfo) return std::make_unique<cls_gclb0cin>(&ctx);
    if (request->m_lFbd) return std::make_unique<cls_gcst0stp>(&ctx);
    return std::make_unique<cls_gcst0lin>(&ctx);
}

}  // namespace

int32_t cls_gcst0cmp::Compile(const std::string& text, INC_CCompileState* state, int32_t optimisation) {
    cls_gclb0sym reporter(&m_rCtx);
    // The lexer, statement list and C generator of this compile alone.
    GCST_CCompileState compile;
    GCST_CCompileScope bound(compile);
    gcst0stl_SetReleaseTemps(!(optimisation == 1 && m_lTempRelease == 0));
    gcst0lex_Init(m_rCtx);
    m_rCtx.SetErrorCount(0);
    m_rCtx.SetWarningCount(0);
    gcst0lex_Attach(text);
    std::unique_ptr<cls_gclb0cin> writer = NewWriter(m_rCtx);
    m_rCtx.SetCompileState(state);
    m_rCtx.SetCiWriter(writer.get());
    m_rCtx.SetExitLabel(-1);
    gcst0stl_ParseStatementList(&reporter);
    const int32_t token = gcst0lex_GetToken();
    if (token != GCST_TOKEN_END && token != GCST_TOKEN_UNKNOWN) {
        const cls_gclb0smb* symbol = gcst0lex_GetSymbol();
        std::string item = gcst0lex_GetText();
        if (symbol) {
            const bool literal = symbol->GetObject() == gclb::OBJ_C && symbol->GetStorage() == gclb::STO_T;
            item = literal && symbol->get_valeur() ? *symbol->get_valeur() : symbol->GetName();
        }
        reporter.Err(0, gctr_msg::TEXT_AFTER_STATEMENTS, kLeftOverReference, &item);
    }
    gcst0lex_Close();
    if (m_rCtx.IsStructuredC()) gcst::EndScc();
    m_rCtx.SetCiWriter(nullptr);
    m_rCtx.SetCompileState(nullptr);
    m_lErrors = m_rCtx.GetErrorCount();
    m_lWarnings = m_rCtx.GetWarningCount();
    return m_lErrors;
}
