/*
 * Answers questions about one CI instruction and the symbol it calls, and changes neither. The
 * classifiers return a code when the instruction fits their group and 0 when it does not. Their
 * tests rest on the called symbol, which a caller can pass in or have looked up from the
 * instruction. The argument tests instead turn argument numbers into symbols through the symbol
 * table of the instruction's context, and treat a symbol that cannot be found as not matching.
 */
#include "toolchain/codegen/Gcob_CiClass.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"

using namespace gclb;

namespace gcob {

namespace {

bool Present(int32_t n) { return n != -1; }

// The reserved operator code of the called symbol of a call of that kind.
int32_t CalledOperatorCode(const cls_gclb0smb* called, uint32_t calledKind) {
    // 0 lies outside every set of codes tested below, so a call of another kind falls through to
    // their 0 result.
    if (!cls_gclb0cin::CallsOf(called, calledKind)) return 0;
    return cls_gclb0cin::StdOperatorCodeOf(called);
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

bool IsParamOrTypva(const cls_gclb0smb* s) {
    return s && (s->GetDataClass() == DC_PARAM || s->GetType() == T_TYPVA);
}

}  // namespace

// Gives nullptr when the context or its symbol table is absent, so callers must test the result.
const cls_gclb0smb* ArgSymbol(const cls_gclb0cin& ci, int32_t number) {
    const cls_gclb0ctx* ctx = ci.GetContext();
    const cls_gclb0tsy* table = ctx ? ctx->GetSymbolTable() : nullptr;
    return table ? table->GetAt(number) : nullptr;
}

uint8_t GetPlainCode(const cls_gclb0cin& ci, const cls_gclb0smb* called) {
    const uint8_t code = ci._m_ucCodeCi;
    if ((code >= 1 && code <= 3) || (code >= 5 && code <= 12) || (code >= 31 && code <= 33) || code == 45 ||
        code == 46)
        return code;
    // CI_A4 is not in the list above because it needs a look at the called symbol: it passes only
    // for a call of an OBJ_F or OBJ_B that is not a system call.
    if (code == CI_A4 && !cls_gclb0cin::CallsSystem(called) &&
        (cls_gclb0cin::CallsOf(called, OBJ_F) || cls_gclb0cin::CallsOf(called, OBJ_B)))
        return code;
    return 0;
}

uint8_t GetSfcControlCode(const cls_gclb0cin&, const cls_gclb0smb* called) {
    const int32_t c = CalledOperatorCode(called, OBJ_X);
    // The tested codes are not one run: 17 belongs to GetSystemCode, 18 and 19 to GetTimerCode.
    return InRange(c, 13, 16) || c == 43 || c == 44 ? static_cast<uint8_t>(c) : 0;
}

uint8_t GetTimerCode(const cls_gclb0cin&, const cls_gclb0smb* called) {
    const int32_t c = CalledOperatorCode(called, OBJ_X);
    return c == 18 || c == 19 ? static_cast<uint8_t>(c) : 0;
}

uint8_t GetSystemCode(const cls_gclb0cin&, const cls_gclb0smb* called) {
    const int32_t c = CalledOperatorCode(called, ORG_SYS);
    return c == 17 || InRange(c, 20, 23) ? static_cast<uint8_t>(c) : 0;
}

uint8_t GetConversionCode(const cls_gclb0cin&, const cls_gclb0smb* called) {
    const int32_t c = CalledOperatorCode(called, ORG_SYS);
    // The gap from 30 to 33 is deliberate in effect: 31 to 33 are answered by GetPlainCode from
    // the instruction's own code, not from the called symbol.
    return InRange(c, 24, 29) || InRange(c, 34, 41) ? static_cast<uint8_t>(c) : 0;
}

uint8_t IsSubDateDateCall(const cls_gclb0cin&, const cls_gclb0smb* called) {
    // Operator code 42 is answered with 40, which GetConversionCode can also return for operator
    // code 40. The result alone does not tell the two apart; the function that gave it does.
    return CalledOperatorCode(called, ORG_SYS) == 42 ? 40 : 0;
}

uint8_t IsCFunctionCall(const cls_gclb0cin&, const cls_gclb0smb* called) {
    return cls_gclb0cin::CallsOf(called, OBJ_F) && cls_gclb0cin::CallsOf(called, ORG_C) ? 4 : 0;
}

uint8_t IsStdFunctionCall(const cls_gclb0cin&, const cls_gclb0smb* called) {
    return cls_gclb0cin::CallsOf(called, OBJ_F) && cls_gclb0cin::CallsOf(called, ORG_STD) ? 4 : 0;
}

uint8_t IsUserBlockCall(const cls_gclb0cin&, const cls_gclb0smb* called) {
    return cls_gclb0cin::CallsOf(called, OBJ_B) && !cls_gclb0cin::CallsOf(called, ORG_STD) ? 4 : 0;
}

uint8_t IsStdBlockCall(const cls_gclb0cin&, const cls_gclb0smb* called) {
    // As for every test of the standard origin, an instance stands for its block type.
    const cls_gclb0smb* type = called;
    // An instance without a block type stays an OBJ_O and so fails the OBJ_B test below.
    if (type && type->GetObject() == OBJ_O && type->GetBlockType()) type = type->GetBlockType();
    return type && type->GetObject() == OBJ_B && cls_gclb0cin::CallsOf(called, ORG_STD) ? 4 : 0;
}

// The short forms look the called symbol up on each call; code that runs several tests on one
// instruction can fetch it once and use the long forms.
uint8_t GetPlainCode(const cls_gclb0cin& ci) { return GetPlainCode(ci, ci.CalledSymbol()); }
uint8_t GetSfcControlCode(const cls_gclb0cin& ci) { return GetSfcControlCode(ci, ci.CalledSymbol()); }
uint8_t GetTimerCode(const cls_gclb0cin& ci) { return GetTimerCode(ci, ci.CalledSymbol()); }
uint8_t GetSystemCode(const cls_gclb0cin& ci) { return GetSystemCode(ci, ci.CalledSymbol()); }
uint8_t GetConversionCode(const cls_gclb0cin& ci) { return GetConversionCode(ci, ci.CalledSymbol()); }
uint8_t IsSubDateDateCall(const cls_gclb0cin& ci) { return IsSubDateDateCall(ci, ci.CalledSymbol()); }
uint8_t IsCFunctionCall(const cls_gclb0cin& ci) { return IsCFunctionCall(ci, ci.CalledSymbol()); }
uint8_t IsStdFunctionCall(const cls_gclb0cin& ci) { return IsStdFunctionCall(ci, ci.CalledSymbol()); }
uint8_t IsUserBlockCall(const cls_gclb0cin& ci) { return IsUserBlockCall(ci, ci.CalledSymbol()); }
uint8_t IsStdBlockCall(const cls_gclb0cin& ci) { return IsStdBlockCall(ci, ci.CalledSymbol()); }

uint8_t IsCBlockCall(const cls_gclb0cin& ci) { return ci.IsCallOf(OBJ_B) && ci.IsCallOf(ORG_C) ? 4 : 0; }

uint8_t IsPouInstanceCall(const cls_gclb0cin& ci) {
    if (!ci.IsCallOf(ORG_PRJ) && !ci.IsCallOf(ORG_LIB)) return 0;
    // Takes the symbol from argument 2 directly, so this test has no form with a called symbol
    // passed in.
    const cls_gclb0smb* called = ArgSymbol(ci, ci._m_lArg2);
    return called && called->GetObject() == OBJ_B && called->HasIndex() ? 4 : 0;
}

bool IsAssignmentCode(uint8_t code) { return code >= CI_A1 && code <= CI_A6; }

bool IsTypVaIndexing(const cls_gclb0cin& ci) {
    const cls_gclb0smb* a1 = ArgSymbol(ci, ci._m_lArg1);
    // For CI_A5 either argument can decide, though argument 1 only by its type; for CI_A6 only
    // argument 1 is looked at.
    if (ci._m_ucCodeCi == CI_A5)
        return IsParamOrTypva(ArgSymbol(ci, ci._m_lArg2)) || (a1 && a1->GetType() == T_TYPVA);
    if (ci._m_ucCodeCi == CI_A6) return IsParamOrTypva(a1);
    return false;
}

bool IsVaFromParam(const cls_gclb0cin& ci) {
    const cls_gclb0smb* a1 = ArgSymbol(ci, ci._m_lArg1);
    const cls_gclb0smb* a2 = ArgSymbol(ci, ci._m_lArg2);
    return a1 && a2 && a1->GetType() == T_TYPVA && a2->GetDataClass() == DC_PARAM;
}

bool IsByAddressArg(const cls_gclb0cin& ci, int32_t number, uint8_t typeByte) {
    const cls_gclb0smb* s = ArgSymbol(ci, number);
    if (!s) return false;
    const uint32_t kind = s->GetObject();
    if (kind == OBJ_A || kind == OBJ_O) return true;
    // An OBJ_V needs one more sign: no type number, a type byte of 9, or a named type that is
    // itself an OBJ_A or OBJ_S. Other kinds give false.
    return kind == OBJ_V && (s->GetType() == 0 || typeByte == 9 || IsOfNamedAggregateType(s));
}

bool IsByAddressPush(const cls_gclb0cin& ci, uint8_t code) {
    // The code passed in may differ from the instruction's own, which IsHeldAddressPush tests
    // again. If only the passed code is CI_P1, the first test alone can succeed.
    return code == CI_P1 && (IsByAddressArg(ci, ci._m_lArg1, ci._m_ucTypArg1) || IsHeldAddressPush(ci));
}

bool IsOfNamedAggregateType(const cls_gclb0smb* s) {
    const cls_gclb0smb* type = s ? s->GetTypeSymbol() : nullptr;
    return type && (type->GetObject() == OBJ_A || type->GetObject() == OBJ_S);
}

// Narrower than IsByAddressArg: the symbol must be a DC_PARAM, whatever its type.
bool HoldsCallersAddress(const cls_gclb0smb* s) {
    return s && s->GetDataClass() == DC_PARAM &&
           (s->GetObject() == OBJ_A || s->GetType() == 0 || IsOfNamedAggregateType(s));
}

bool IsHeldAddressPush(const cls_gclb0cin& ci) {
    return ci._m_ucCodeCi == CI_P1 && HoldsCallersAddress(ArgSymbol(ci, ci._m_lArg1));
}

bool AllArgsByAddress(const cls_gclb0cin& ci) {
    if (!Present(ci._m_lArg1) || !IsByAddressArg(ci, ci._m_lArg1, ci._m_ucTypArg1)) return false;
    // Arguments are read in order, so a missing second one ends the test with true and the third
    // is not looked at. A missing first one gives false.
    if (!Present(ci._m_lArg2)) return true;
    if (!IsByAddressArg(ci, ci._m_lArg2, ci._m_ucTypArg2)) return false;
    return !Present(ci._m_lArg3) || IsByAddressArg(ci, ci._m_lArg3, ci._m_ucTypArg3);
}

bool IsAnalogBitCallOf(const cls_gclb0cin& ci, int flag) {
    const cls_gclb0smb* s = ArgSymbol(ci, ci._m_lArg2);
    // Any flag other than 0 selects the first name.
    return s && s->GetName() == (flag ? "__ANARBIT" : "__ANAWBIT");
}

int32_t GetArgCount(const cls_gclb0cin& ci) {
    // These two codes count as one argument whatever their argument fields hold; for the others,
    // each field that is not -1 counts.
    if (ci._m_ucCodeCi == CI_I1 || ci._m_ucCodeCi == CI_L1) return 1;
    return (Present(ci._m_lArg1) ? 1 : 0) + (Present(ci._m_lArg2) ? 1 : 0) + (Present(ci._m_lArg3) ? 1 : 0);
}

// Both outputs are set even on failure, to 0. As a found symbol can also have type 0, only the
// return value tells the cases apart.
bool GetArg1AttributeAndType(const cls_gclb0cin& ci, uint32_t& attribute, uint32_t& type) {
    const cls_gclb0smb* s = ArgSymbol(ci, ci._m_lArg1);
    attribute = s ? s->GetAttribute() : 0;
    type = s ? s->GetType() : 0;
    return s != nullptr;
}

}  // namespace gcob
