// The IL compile entry.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/frontend/Gcil_Messages.h"
#include "toolchain/frontend/Gcst_Compiler.h"

#include <memory>

namespace {

// The register of each accumulator, in the order they are set.
struct Register {
    const char* typeName;
    const char* name;
    void (cls_gcil0sym::*put)(cls_gclb0smb*);
};

// The register name alone decides which symbol is found, while the member pointer picks the slot
// it is stored in, so a name paired with the wrong setter would give a type the wrong accumulator.
const Register kRegisters[] = {
    {"BOOL", "_REG_BOOL", &cls_gcil0sym::PutAccB},     {"DINT", "_REG_DINT", &cls_gcil0sym::PutAccE},
    {"SINT", "_REG_SINT", &cls_gcil0sym::PutAccY},     {"REAL", "_REG_REAL", &cls_gcil0sym::PutAccR},
    {"STRING", "_REG_STRING", &cls_gcil0sym::PutAccM}, {"TIME", "_REG_TIME", &cls_gcil0sym::PutAccT},
};

}  // namespace

cls_gcil0cmp::cls_gcil0cmp(cls_gclb0ctx* ctx) : m_pCtx(ctx) {}

cls_gclb0smb* cls_gcil0cmp::FindRegister(const std::string&, const std::string& registerName) const {
    cls_gclb0tsy* symbols = m_pCtx ? m_pCtx->GetSymbolTable() : nullptr;
    int32_t number = -1;
    return symbols ? symbols->Find(registerName, number, true) : nullptr;
}

int32_t cls_gcil0cmp::Compile(const std::string* text) {
    if (!m_pCtx) return 0;
    // Without a text the scanner and the counters stay untouched, and the warning count of this
    // object keeps its former value.
    if (!text) return m_lErrors = m_pCtx->GetErrorCount();
    GCIL_CState il;
    cls_gcil0sym accumulators(m_pCtx, &il);
    il.lex.Init(m_pCtx, m_pCtx->GetIlOperatorTable(), m_pCtx->GetIlSeparatorTable(), m_pCtx->GetSymbolTable());
    // Both counts restart here so that the totals read at the end belong to this text alone.
    m_pCtx->SetErrorCount(0);
    m_pCtx->SetWarningCount(0);
    il.lex.Attach(*text);
    for (const Register& r : kRegisters) (accumulators.*r.put)(FindRegister(r.typeName, r.name));
    il.lastSymbol = il.lastUse = nullptr;
    // With source stepping every instruction on a new line is marked.
    const cls_gctr0cmd* request = m_pCtx->GetCompileRequest();
    // The context only borrows this writer through a raw pointer, so the previous writer has to be
    // put back before this one is destroyed on return.
    std::unique_ptr<cls_gclb0cin> writer;
    if (request && request->m_lDebugInfo != 0)
        writer = std::make_unique<cls_gcst0lin>(m_pCtx);
    else
        writer = std::make_unique<cls_gclb0cin>(m_pCtx);
    cls_gclb0cin* previous = m_pCtx->GetCiWriter();
    m_pCtx->SetCiWriter(writer.get());
    const int result = accumulators.ParseInstructionList();
    // Result 1 alone is a failed line; only when the scanner still stands on an unknown word is
    // the extra message posted, before the counts are read so that it is included.
    if (result == 1 && il.lex.GetToken() == GCIL_TOKEN_UNKNOWN) {
        // The word the failed line stopped at is no name the compiler knows.
        m_pCtx->ResetErrorFlag();
        const std::string word = il.lex.GetSymbol() ? il.lex.GetSymbol()->GetName() : il.lex.GetText();
        accumulators.Err(0, GCIL_MSG_UNKNOWN_WORD, 0, &word);
    }
    il.lex.Close();
    m_pCtx->SetCiWriter(previous);
    m_lErrors = m_pCtx->GetErrorCount();
    m_lWarnings = m_pCtx->GetWarningCount();
    return m_lErrors;
}
