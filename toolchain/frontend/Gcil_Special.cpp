// The special functions of IL lines: SYSTEM, OPERATE, FEDGE, REDGE and the
// ANY_TO_ conversions.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/frontend/Gcil_Messages.h"

using namespace gclb;

namespace {

// Groups of the standard operators.
constexpr int kSystemGroup = 4;
constexpr int kOperateGroup = 5;
constexpr int kFallingEdgeGroup = 6;
constexpr int kRisingEdgeGroup = 7;
constexpr int kConversionGroup = 8;

// The type a conversion function gives: the type named after "ANY_TO_".
uint32_t ConversionTarget(const std::string& name) {
    // The part after the seven-character prefix has to equal a lookup name exactly: for
    // "ANY_TO_INT" the text compared is "INT". A name without the prefix, or with an unlisted type
    // after it, gives 0, which Convert uses to choose the text of its message.
    const std::string prefix = "ANY_TO_";
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    for (const ElementaryType& t : ElementaryTypes())
        if (name.substr(prefix.size()) == t.lookupName) return t.code;
    return 0;
}

}  // namespace

int cls_gcil0spc::Parse() {
    // Symbol and token number are taken before Next(), which replaces both; the group tests and
    // the handlers below work on these saved values. CompareStdOperator answers 0 for a match, and
    // an operator of no listed group ends in 1.
    cls_gclb0smb* f = Token();
    const int32_t n = Lex().GetToken();
    m_lCode = Ci().GetStdOperatorCode(n);
    Mark();
    Lex().Next();
    if (Ci().CompareStdOperator(n, kSystemGroup) == 0) return System(f);
    if (Ci().CompareStdOperator(n, kOperateGroup) == 0) return Operate(f);
    if (Ci().CompareStdOperator(n, kFallingEdgeGroup) == 0 || Ci().CompareStdOperator(n, kRisingEdgeGroup) == 0)
        return Edge(f);
    if (Ci().CompareStdOperator(n, kConversionGroup) == 0) return Convert(f);
    return 1;
}

// Parses one operand and accepts it only if its type code equals one of the list; nothing is
// converted here. A failed parse and a wrong type give the same message, and the caller gets
// nullptr.
cls_gclb0smb* cls_gcil0spc::TypedOperand(std::initializer_list<uint32_t> types, int32_t number,
                                         const std::string& text) {
    cls_gcil0opd operand(Ctx(), Il());
    CopyAccumulators(&operand);
    if (operand.ParseIlOperand(1) != 0) return Report(number, text), nullptr;
    for (uint32_t t : types)
        if (operand.m_pSymbol->GetType() == t) return operand.m_pSymbol;
    Report(number, text);
    return nullptr;
}

bool cls_gcil0spc::Comma() {
    // Report's own result is dropped by the comma operator, so the caller sees false. On success
    // the comma is consumed and the next operand's first token is current.
    if (GCIL_IlCode(Lex()) != GCIL_COMMA_CODE) return Report(GCIL_MSG_COMMA_EXPECTED, ","), false;
    Lex().Next();
    return true;
}

// The accumulator of the function's own type, or that of the fallback type when its type has none.
cls_gclb0smb* cls_gcil0spc::Result(cls_gclb0smb* f, uint32_t fallback) {
    return HasAccumulator(f->GetType()) ? GetAccType(f) : AccOfType(fallback);
}

int cls_gcil0spc::System(cls_gclb0smb* f) {
    cls_gclb0smb* a = TypedOperand({T_DINT}, GCIL_MSG_DINT_FOLLOWS, "SYSTEM");
    if (!a || !Comma()) return 1;
    cls_gclb0smb* b = TypedOperand({T_DINT, T_TIME}, GCIL_MSG_DINT_OR_TIME, "SYSTEM");
    if (!b) return 1;
    // Both operands are accepted before the first parameter is written; parameters go out in
    // source order, ahead of the call.
    Ci().PrintInsP1(CI_P1, a);
    Ci().PrintInsP1(CI_P1, b);
    Ci().PrintInsA3(CI_A4, Result(f, T_DINT), f);
    return 0;
}

int cls_gcil0spc::Operate(cls_gclb0smb* f) {
    cls_gcil0opd operand(Ctx(), Il());
    CopyAccumulators(&operand);
    if (operand.ParseIlOperand(1) != 0) return Report(GCIL_MSG_NOT_INPUT_OR_OUTPUT, TokenText());
    cls_gclb0smb* a = operand.m_pSymbol;
    // The first operand is judged by its attribute, not by its type.
    if (a->GetAttribute() != ATT_INPUT && a->GetAttribute() != ATT_OUTPUT)
        return Report(GCIL_MSG_NOT_INPUT_OR_OUTPUT, TextOf(a));
    Ci().PrintInsP1(CI_L1, Label(NewLabel()));
    Ci().PrintInsP1(CI_P1, a);
    if (!Comma()) return 1;
    cls_gclb0smb* b = TypedOperand({T_DINT}, GCIL_MSG_DINT_OR_TIME, "OPERATE");
    if (!b || !Comma()) return 1;
    cls_gclb0smb* c = TypedOperand({T_DINT}, GCIL_MSG_DINT_OR_TIME, "OPERATE");
    if (!c) return 1;
    Ci().PrintInsP1(CI_P1, b);
    Ci().PrintInsP1(CI_P1, c);
    Ci().PrintInsA3(CI_A4, Result(f, T_DINT), f);
    return 0;
}

int cls_gcil0spc::Edge(cls_gclb0smb* f) {
    Ci().PrintInsP1(CI_L1, Label(NewLabel()));
    // Accumulator B is the first parameter, the BOOL operand the second; no comma is read. The
    // symbol f alone tells the falling from the rising edge in the call.
    Ci().PrintInsP1(CI_P1, GetAccB());
    cls_gclb0smb* x = TypedOperand({T_BOOL}, GCIL_MSG_BOOL_FOLLOWS, f->GetName());
    if (!x) return 1;
    Ci().PrintInsP1(CI_P1, x);
    Ci().PrintInsA3(CI_A4, Result(f, T_BOOL), f);
    return 0;
}

int cls_gcil0spc::Convert(cls_gclb0smb* f) {
    // No operand is read: the value converted is the last result, so a line without one is
    // refused.
    cls_gclb0smb* last = Il()->lastUse;
    if (!last) return Report(GCIL_MSG_INCOMPATIBLE, f->GetName());
    // The function written names the type of the result; the line calls the
    // conversion of the current result's type.
    const uint32_t target = ConversionTarget(f->GetName());
    if (!HasAccumulator(target))
        return Report(GCIL_MSG_TYPE_WITHOUT_ACCUMULATOR, target ? cls_gclb0smb::TypeName(target) : f->GetName());
    // The conversion is chosen by the source type, the accumulator by the target: ANY_TO_INT after
    // a DINT result calls the DINT conversion and leaves its result in the INT accumulator.
    cls_gclb0smb* conversion = Conversion(last->GetType());
    Ci().PrintInsP1(CI_P1, last);
    Ci().PrintInsA3(CI_A4, AccOfType(target), conversion);
    return 0;
}
