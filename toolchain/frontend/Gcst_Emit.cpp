// Helpers of the ST compiler: operand tests, temporaries, labels and the CI
// lines it writes.
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/frontend/Gcst_Compiler.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_LexerState.h"
#include "toolchain/frontend/Gcst_Messages.h"

#include <memory>

using namespace gclb;

namespace gcst {

// Every operand test asks for the context: the compile bound to the thread
// is found here directly, not through the lexer's entry points.
cls_gclb0ctx& Ctx() { return *GCST_CCompileScope::Current().lex.ctx; }

namespace {
// The slot lives in the current compile scope, so the generator lasts across calls and Scc() and
// EndScc() act on the same one.
std::unique_ptr<gcsc0scc_CScc>& Generator() { return GCST_CCompileScope::Current().generator; }
}  // namespace

bool CMode() { return Ctx().IsStructuredC(); }

// Builds the generator on first use and replaces it when the one in the slot was made for another
// context. The reference holds until EndScc() or such a replacement, so fetch it again rather than
// keep it from one compile to the next.
gcsc0scc_CScc& Scc() {
    std::unique_ptr<gcsc0scc_CScc>& g = Generator();
    if (g && &g->Context() != &Ctx()) g.reset();
    if (!g) g = std::make_unique<gcsc0scc_CScc>(Ctx());
    return *g;
}

void EndScc() {
    Generator().reset();
    gcst0stl_ResetCLoops();
}

// Pieces go on in reading order, so the last one ends up at the tail of the generator's expression
// stack.
void PushPieces(const Pieces& pieces) {
    for (const std::string& piece : pieces) Scc().PushExpression(piece);
}

// Swaps the shared expression stack for an empty one while `write` runs. The second swap puts the
// caller's pieces back and leaves in `saved` what `write` pushed and did not take off, which is
// the result.
Pieces OnOwnStack(const std::function<void()>& write) {
    GCSC_TextList saved;
    saved.swap(gcsc0scc_State().expressions);
    write();
    saved.swap(gcsc0scc_State().expressions);
    return Pieces(saved.begin(), saved.end());
}

cls_gclb0smb* KeywordSymbol(GCST_Keyword keyword) {
    cls_gclb0tsy* keywords = Ctx().GetKeywordTable();
    return keywords ? keywords->FindByName(gcst0lex_KeywordText(keyword)) : nullptr;
}

void NotInC(const std::string& what) { Err(gcst_msg::NOT_BUILT, what); }

// The context's own writer wins. The compile's plain writer is the fallback and is bound to the
// current context at each such call, before anything is written through it.
cls_gclb0cin& Writer() {
    cls_gclb0cin& plain = gcst0lex_Compile().plainWriter;
    if (cls_gclb0cin* w = Ctx().GetCiWriter()) return *w;
    plain.SetContext(&Ctx());
    return plain;
}

// The symbol's own type code comes first, then that of its type symbol. 0 stands for no type, and
// IsElementary() refuses it.
uint32_t TypeOf(const cls_gclb0smb* s) {
    if (!s) return 0;
    if (s->GetType()) return s->GetType();
    return s->GetTypeSymbol() ? s->GetTypeSymbol()->GetType() : 0;
}

bool IsElementary(uint32_t type) {
    switch (type) {
    case T_BOOL: case T_DINT: case T_REAL: case T_STRING: case T_TIME: case T_SINT: case T_USINT: case T_INT:
    case T_UINT: case T_UDINT: case T_LINT: case T_ULINT: case T_DATE: case T_LREAL: return true;
    default: return false;
    }
}

bool IsInteger(uint32_t type) { return IsIntegerTypeCode(type); }

bool IsWriteOnly(const cls_gclb0smb* s) { return s && s->GetPrimitive() == ACC_W; }

bool IsVarOrConst(const cls_gclb0smb* s) {
    return s && (s->GetObject() == OBJ_V || s->GetObject() == OBJ_C);
}

// True for a temporary that an operation may overwrite with its result. The OBJ_V test keeps
// constants out, so an operator never writes into a literal.
bool IsReusableTemp(const cls_gclb0smb* s) {
    return s && s->GetObject() == OBJ_V && s->GetStorage() == STO_T && !cls_gclb0tmp::IsEdtName(s->GetName());
}

// A constant with a temporary's name is shown by its value, so that a message quotes the literal
// and not a generated name.
std::string OperandText(const cls_gclb0smb* s) {
    if (!s) return {};
    if (s->GetObject() == OBJ_C && cls_gclb0tmp::IsTmpName(s->GetName()) && s->get_valeur()) return *s->get_valeur();
    return s->GetName();
}

cls_gclb0smb* NewTemp(uint32_t type) {
    cls_gclb0smb* s = nullptr;
    cls_gclb0tmp::NewTmpOfType(Ctx(), type, OBJ_V, false, s, false);
    return s;
}

cls_gclb0smb* NewPointedTemp(cls_gclb0smb* related) {
    cls_gclb0smb* s = nullptr;
    cls_gclb0tmp::AddNewTmp(Ctx(), T_TYPVA, OBJ_V, false, s, related);
    return s;
}

// The value travels as decimal text: 12 becomes the T_DINT constant "12".
cls_gclb0smb* DintConstant(int64_t value) {
    return cls_gclb0tmp::ConstantOfType(Ctx(), T_DINT, false, std::to_string(value));
}

// Only a temporary still marked USED_NOT changes, so a second call or another use mark is left as
// it is.
void Lock(cls_gclb0smb* s) {
    if (s && IsReusableTemp(s) && s->GetUsed() == USED_NOT) s->SetUsed(0);
}

void Unlock(cls_gclb0smb* s) {
    if (s && IsReusableTemp(s) && Ctx().GetSymbolTable()) Ctx().GetSymbolTable()->ReleaseTemp(s);
}

// Does nothing when there is no symbol table or when it is not a cls_gctr0tsy, since the cast then
// gives null.
void ReleaseTemps() {
    if (auto* table = dynamic_cast<cls_gctr0tsy*>(Ctx().GetSymbolTable())) table->ReleaseAllTemps();
}

// Splits a member of the block being compiled into the block's data symbol and a constant offset.
// In a block FB1, "FB1.Count" at position 8 gives the symbol "__FB1" and the constant 8. Any other
// symbol returns null, with `offset` null too.
cls_gclb0smb* OwnBlockData(const cls_gclb0smb* s, cls_gclb0smb*& offset) {
    cls_gclb0ctx& ctx = Ctx();
    const cls_gclb0smb* pou = ctx.GetPou();
    offset = nullptr;
    if (!s || !pou || pou->GetObject() != OBJ_B || !pou->GetTypeSymbol() || s->GetOwnerTable() != ctx.GetTypeTable())
        return nullptr;
    // The dot belongs to the prefix: without it, a member of FB10 would pass for one of FB1.
    const std::string prefix = pou->GetName() + ".";
    if (s->GetName().rfind(prefix, 0) != 0) return nullptr;
    int32_t position = 0;
    if (!pou->GetTypeSymbol()->FindField(s->GetName().substr(prefix.size()), position)) return nullptr;
    int32_t number = -1;
    cls_gclb0smb* data = ctx.GetSymbolTable() ? ctx.GetSymbolTable()->Find("__" + pou->GetName(), number, false) : nullptr;
    if (data) offset = DintConstant(position);
    return data;
}

// Remembers the destination type before replacing it, and the destructor puts it back on every way
// out, so nested scopes unwind to the outer type.
DestinationScope::DestinationScope(cls_gclb0ctx& ctx, uint32_t type)
    : m_ctx(ctx), m_before(ctx.GetDestinationType()) {
    ctx.SetDestinationType(type);
}

DestinationScope::~DestinationScope() { m_ctx.SetDestinationType(m_before); }

// Only reserves a number, so a jump can name a label before PlaceLabel() writes its position.
// Without a label table the result is -1.
int32_t NewLabel() { return Ctx().GetLabelTable() ? Ctx().GetLabelTable()->AddLabel(nullptr) : -1; }

cls_gclb0smb* LabelSymbol(int32_t n) { return Ctx().GetLabelTable() ? Ctx().GetLabelTable()->GetAt(n) : nullptr; }

namespace {
cls_gclb0smb* CiOperator(const char* name) {
    return Ctx().GetCiOperatorTable() ? Ctx().GetCiOperatorTable()->FindByName(name) : nullptr;
}
}  // namespace

// In C mode no CI line is written: the C half of each rule writes its text.
void A1(cls_gclb0smb* r, const char* op, cls_gclb0smb* x) {
    if (!CMode()) Writer().PrintInsA1(CI_A1, r, CiOperator(op), x);
}
// Looks the operator up by name and hands over to the overload below, which holds the C mode test
// for both.
void A2(cls_gclb0smb* r, cls_gclb0smb* a, const char* op, cls_gclb0smb* b) { A2(r, a, CiOperator(op), b); }
void A2(cls_gclb0smb* r, cls_gclb0smb* a, cls_gclb0smb* op, cls_gclb0smb* b) {
    if (!CMode()) Writer().PrintInsA2(CI_A2, r, a, op, b);
}
void A3(cls_gclb0smb* r, cls_gclb0smb* x) {
    if (!CMode()) Writer().PrintInsA3(CI_A3, r, x);
}
// Shares the two-operand print routine with A3; only the instruction code tells a call from a
// copy. Arguments are pushed beforehand.
void A4(cls_gclb0smb* r, cls_gclb0smb* f) {
    if (!CMode()) Writer().PrintInsA3(CI_A4, r, f);
}
void CallA4(cls_gclb0smb* r, cls_gclb0smb* f) {
    const cls_gctr0cmd* request = Ctx().GetCompileRequest();
    // Decided once, so that the push and the pop around the call come in pairs. It takes debug
    // information in the compile request and a function of project or library origin.
    const bool frame = !CMode() && request && request->m_lDebugInfo != 0 && f &&
                       (f->GetOriginField() == ORG_PRJ || f->GetOriginField() == ORG_LIB);
    if (frame) Writer().PrintInsI2(CI_PUSHCSTK);
    A4(r, f);
    if (frame) Writer().PrintInsI2(CI_POPCSTK);
}
// Reads from `base` at `offset` into `r`; A6 is the opposite direction and stores `value` there,
// so its first operand is the base and not a result.
void A5(cls_gclb0smb* r, cls_gclb0smb* base, cls_gclb0smb* offset) {
    if (!CMode()) Writer().PrintInsA1(CI_A5, r, base, offset);
}
void A6(cls_gclb0smb* base, cls_gclb0smb* offset, cls_gclb0smb* value) {
    if (!CMode()) Writer().PrintInsA1(CI_A6, base, offset, value);
}
void IfNotGoto(cls_gclb0smb* c, int32_t label) {
    if (!CMode()) Writer().PrintInsA3(CI_C2, c, LabelSymbol(label));
}
void IfGoto(cls_gclb0smb* c, int32_t label) {
    if (!CMode()) Writer().PrintInsA3(CI_C1, c, LabelSymbol(label));
}
void Goto(int32_t label) {
    if (!CMode()) Writer().PrintInsP1(CI_I1, LabelSymbol(label));
}
void PlaceLabel(int32_t label) {
    if (!CMode()) Writer().PrintInsP1(CI_L1, LabelSymbol(label));
}
void Push(cls_gclb0smb* x) {
    if (!CMode()) Writer().PrintInsP1(CI_P1, x);
}
void Return() {
    if (!CMode()) Writer().PrintInsI2(CI_I2);
}
void StatementMark() {
    if (CMode()) return;
    // A statement of the initial values put in front of a function's text
    // stands on no line of the POU: it moves the POU's first line on.
    if (gcst0lex_InFbInit())
        Writer().NextMarkNumber();
    else
        Writer().LineMark();
}

void Err(int32_t number, const std::string& text, int32_t line) {
    cls_gclb0sym(&Ctx()).Err(line, number, 0, &text);
}

// Reports through Err() and then moves the count over: with 2 errors and 5 warnings, Err() makes
// it 3 errors, and the end state is 2 errors and 6 warnings.
void Warn(int32_t number, const std::string& text) {
    cls_gclb0ctx& ctx = Ctx();
    const int32_t errors = ctx.GetErrorCount();
    Err(number, text);
    // Comes before the early return, so the flag is cleared even when the report was not counted.
    ctx.ResetErrorFlag();
    // Nothing was counted while reports are switched off or past the limit.
    if (ctx.GetErrorCount() == errors) return;
    ctx.SetErrorCount(ctx.GetErrorCount() - 1);
    ctx.SetWarningCount(ctx.GetWarningCount() + 1);
}

int32_t CurrentLine() { return Ctx().GetLine(); }

// Reads one token with the unknown-name check off. The former setting is restored instead of a
// plain false, so a caller that had already switched the check off keeps it off.
void NextQuiet() {
    const bool saved = gcst0lex_State().noUnknownCheck;
    gcst0lex_SetNoUnknownCheck(true);
    gcst0lex_Next();
    gcst0lex_SetNoUnknownCheck(saved);
}

}  // namespace gcst
