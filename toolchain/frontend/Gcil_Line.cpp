// One IL line: label, special call, instruction or function-block call, end.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/frontend/Gcil_Messages.h"

using namespace gclb;

namespace {

// The group of the standard operators that a line may call by name.
constexpr int kSpecialGroup = 9;
// References the line's two messages carry.
constexpr int32_t kColonReference = 1000;
constexpr int32_t kEndReference = 1001;

}  // namespace

int cls_gcil0lbl::Parse() {
    const std::string& text = Lex().GetText();
    cls_gclb0tsy* symbols = Lex().GetSymbolTable();
    cls_gclb0tsy* operators = Lex().GetOperatorTable();
    if (Lex().GetToken() != GCIL_TOKEN_UNKNOWN || !gcil0lex::IsQualifiedName(text)) return 1;
    if ((operators && operators->FindByName(text)) || (symbols && symbols->FindByName(text))) return 1;
    m_strLabel = text;
    Lex().Next();
    return 0;
}

int cls_gcil0lin::Parse() {
    cls_gcil0lbl label(Ctx(), Il());
    CopyAccumulators(&label);
    if (label.Parse() == 0) {
        if (GCIL_IlCode(Lex()) != GCIL_COLON_CODE) {
            const std::string text = TokenText();
            Err(0, GCIL_MSG_COLON_EXPECTED, kColonReference, &text);
            return 1;
        }
        const int32_t n = Ctx()->GetLabelTable() ? Ctx()->GetLabelTable()->AddLabel(&label.GetLabelName()) : -1;
        Ci().PrintInsP1(CI_L1, Label(n));
        Lex().Next();
    }
    const cls_gclb0smb* s = Token();
    if (s && s->GetObject() == OBJ_F && Ci().CompareStdOperator(Lex().GetToken(), kSpecialGroup) == 0) {
        cls_gcil0spc special(Ctx(), Il());
        CopyAccumulators(&special);
        return special.Parse() == 1 ? 1 : 0;
    }
    const int32_t errors = Ctx()->GetErrorCount();
    cls_gcil0ins instruction(Ctx(), Il());
    CopyAccumulators(&instruction);
    if (instruction.Parse() == 1 && Ctx()->GetErrorCount() == errors) {
        cls_gcil0cal call(Ctx(), Il());
        CopyAccumulators(&call);
        call.il_fb_call();
    }
    if (GCIL_IlCode(Lex()) != GCIL_NEWLINE_CODE && Lex().GetToken() != GCIL_TOKEN_END) {
        // An instruction that reported its own error already said what is
        // wrong with the rest of the line.
        if (Ctx()->GetErrorCount() != errors) return 1;
        const std::string text = TokenText();
        Err(0, GCIL_MSG_LINE_NOT_ENDED, kEndReference, &text);
        return 1;
    }
    Lex().Next();
    return 0;
}
