// The IL accumulators and the instruction-list loop.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/frontend/Gcil_Messages.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>

using namespace gclb;

namespace {

// The accumulators in the order of cls_gcil0sym's slots: the type each one
// holds and the trace texts of a missing register.
struct Accumulator {
    uint32_t type;
    const char* putTrace;
    const char* getTrace;
};

const Accumulator kAccumulators[] = {
    {T_BOOL, "PutAccB() : sym est NULL", "GetAccB() :accu_B est NULL"},
    {T_DINT, "PutAccE() : sym est NULL ", "GetAccE() :accu_E est NULL "},
    {T_SINT, "PutAccY() : sym est NULL ", "GetAccY() :accu_Y est NULL "},
    {T_REAL, "PutAccR() : sym est NULL ", "GetAccR() :accu_R est NULL "},
    {T_STRING, "PutAccM() : sym est NULL ", "GetAccM() :accu_M est NULL "},
    {T_TIME, "PutAccT() : sym est NULL ", "GetAccT() :accu_T est NULL "},
};
static_assert(std::size(kAccumulators) == cls_gcil0sym::ACCUMULATORS);

// The slot of a type's accumulator, -1 for a type without one.
int SlotOf(uint32_t type) {
    for (size_t i = 0; i < std::size(kAccumulators); ++i)
        if (kAccumulators[i].type == type) return static_cast<int>(i);
    return -1;
}

}  // namespace

cls_gcil0sym::cls_gcil0sym(cls_gclb0ctx* ctx, GCIL_CState* il)
    : cls_gclb0sym(ctx), m_pIlCtx(ctx), m_pIl(il), m_localCi(ctx) {}

// ---------------------------------------------------------------- accumulators

void cls_gcil0sym::PutAcc(int slot, cls_gclb0smb* s) {
    if (!s) Trace(kAccumulators[slot].putTrace);
    m_acc[slot] = s;
}

cls_gclb0smb* cls_gcil0sym::GetAcc(int slot) const {
    if (!m_acc[slot]) Trace(kAccumulators[slot].getTrace);
    return m_acc[slot];
}

bool cls_gcil0sym::HasAccumulator(uint32_t type) { return SlotOf(type) >= 0; }

cls_gclb0smb* cls_gcil0sym::RegisterOf(uint32_t type) const {
    const int slot = SlotOf(type);
    return slot < 0 ? nullptr : m_acc[slot];
}

cls_gclb0smb* cls_gcil0sym::GetAccType(cls_gclb0smb* symbol) {
    SetLastSymbol(symbol);
    if (!symbol) {
        Trace("GetAccType() :symb est NULL ");
        return nullptr;
    }
    if (!HasAccumulator(symbol->GetType())) {
        Trace("cls_gcil0sym::GetAccType: type of symb incompatible");
        return nullptr;
    }
    return AccOfType(symbol->GetType());
}

cls_gclb0smb* cls_gcil0sym::AccOfType(uint32_t type) {
    const int slot = SlotOf(type);
    cls_gclb0smb* acc = slot < 0 ? nullptr : GetAcc(slot);
    if (acc || slot >= 0) SetLastUse(acc);
    return acc;
}

cls_gclb0smb* cls_gcil0sym::GetLastUse() const {
    if (!m_pIl->lastUse) Trace("GetLastUse : LastAccUse is Null");
    return m_pIl->lastUse;
}

void cls_gcil0sym::SetLastUse(cls_gclb0smb* s) { m_pIl->lastUse = s; }
void cls_gcil0sym::SetLastSymbol(cls_gclb0smb* s) { m_pIl->lastSymbol = s; }
cls_gclb0smb* cls_gcil0sym::GetLastSymbol() const { return m_pIl->lastSymbol; }

void cls_gcil0sym::CopyAccumulators(cls_gcil0sym* target) const {
    target->PutAccB(GetAccB());
    target->PutAccE(GetAccE());
    target->PutAccR(GetAccR());
    target->PutAccM(GetAccM());
    target->PutAccT(GetAccT());
    target->PutAccY(GetAccY());
}

int cls_gcil0sym::IsCompatible(const cls_gclb0smb* operand, const cls_gclb0smb* other) {
    // A missing register is no type conflict: the CI writer reports the
    // missing operand when the line is written.
    if (!operand || !other) return 1;
    const uint32_t a = operand->GetType();
    const uint32_t b = other->GetType();
    if (a == b) return 1;
    auto dintConstant = [&](uint32_t with, const cls_gclb0smb*& constant) {
        if (a == with && b == T_DINT) constant = other;
        else if (b == with && a == T_DINT) constant = operand;
        else return false;
        return true;
    };
    const cls_gclb0smb* constant = nullptr;
    if (dintConstant(T_BOOL, constant)) {
        const std::string* v = constant->get_valeur();
        return constant->GetObject() == OBJ_C && v && (*v == "1" || *v == "0") ? 1 : 0;
    }
    // A SINT meets a DINT constant of the SINT range, -128 to 127 as IEC
    // 61131-3 gives it, not -127 to 128: 128 does not fit a SINT.
    if (dintConstant(T_SINT, constant)) {
        const std::string* v = constant->get_valeur();
        if (constant->GetObject() != OBJ_C || !v || v->empty()) return 0;
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(v->c_str(), &end, 10);
        return errno == 0 && *end == '\0' && n >= -128 && n <= 127 ? 1 : 0;
    }
    return 0;
}

// ---------------------------------------------------------------- helpers of the rules

cls_gclb0cin& cls_gcil0sym::Ci() {
    return m_pIlCtx && m_pIlCtx->GetCiWriter() ? *m_pIlCtx->GetCiWriter() : m_localCi;
}

uint32_t cls_gcil0sym::TokenCode() const { return Token() ? Token()->GetCode() : 0; }

std::string cls_gcil0sym::TextOf(const cls_gclb0smb* s) {
    if (!s) return {};
    if (s->GetObject() == OBJ_C && s->get_valeur()) return *s->get_valeur();
    return s->GetName();
}

int cls_gcil0sym::Report(int32_t number, const std::string& text) const {
    Err(0, number, 0, &text);
    return 1;
}

cls_gclb0smb* cls_gcil0sym::AccOf(cls_gclb0smb* operand, bool& refused) {
    refused = false;
    if (operand && !HasAccumulator(operand->GetType())) {
        refused = true;
        Report(GCIL_MSG_TYPE_WITHOUT_ACCUMULATOR, cls_gclb0smb::TypeName(operand->GetType()));
    }
    return GetAccType(operand);
}

void cls_gcil0sym::Mark() { Ci().LineMark(); }

bool cls_gcil0sym::WantsCallStackMarks() const {
    const cls_gctr0cmd* request = m_pIlCtx ? m_pIlCtx->GetCompileRequest() : nullptr;
    return request && request->m_lDebugInfo != 0;
}

cls_gclb0smb* cls_gcil0sym::Conversion(uint32_t type) {
    const std::string name = "ANY_TO_" + cls_gclb0smb::TypeName(type);
    if (cls_gclb0smb* f = FindSymbol(name)) return f;
    // A conversion the build did not declare is declared here as the
    // standard function it is, so that the CI line reads back.
    cls_gclb0tsy* symbols = m_pIlCtx ? m_pIlCtx->GetSymbolTable() : nullptr;
    if (!symbols) return nullptr;
    cls_gclb0smb* f = symbols->NewSymbol(OBJ_F);
    f->SetCode(OBJ_F | STO_G | ORG_STD | type);
    f->put_text(name);
    f->SetNumber(symbols->GetCount());
    f->SetTypeSymbol(FindType(cls_gclb0smb::TypeName(type)));
    symbols->Add(f);
    f->SetValueC(Ci().GetStdOperatorCode(f->GetNumber()));
    return f;
}

int32_t cls_gcil0sym::NewLabel() {
    cls_gclb0tsy* labels = m_pIlCtx ? m_pIlCtx->GetLabelTable() : nullptr;
    return labels ? labels->AddLabel(nullptr) : -1;
}

// ---------------------------------------------------------------- the instruction list

int cls_gcil0sym::ParseInstructionList() {
    std::unique_ptr<cls_gcil0lin> line(new (std::nothrow) cls_gcil0lin(m_pIlCtx, m_pIl));
    if (!line) return Report(GCIL_MSG_OUT_OF_MEMORY, "");
    CopyAccumulators(line.get());
    int result = 0;
    while (result == 0) {
        if (Lex().GetToken() == GCIL_TOKEN_END)
            result = 2;
        else
            result = line->Parse();
    }
    AssignResult();
    return result;
}

void cls_gcil0sym::AssignResult() {
    // Only a function has a result; a function block's outputs are its own.
    cls_gclb0smb* pou = m_pIlCtx ? m_pIlCtx->GetPou() : nullptr;
    if (!pou || pou->GetObject() != OBJ_F) return;
    // A result type without accumulator is an accumulator fault, traced
    // only: no accumulator holds such a value, so the function keeps the
    // initial value of its result. A missing register of a type that has
    // one is refused by the CI writer.
    cls_gclb0smb* acc = GetAccType(pou);
    if (acc || HasAccumulator(pou->GetType())) Ci().PrintInsA3(CI_A3, pou, acc);
}
