// IL instructions: plain and deferred operators, jumps and returns, and
// function-block calls.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/frontend/Gcil_Compiler.h"
#include "toolchain/frontend/Gcil_Messages.h"
#include "toolchain/frontend/Iec_Calls.h"

#include <cstdio>
#include <memory>
#include <new>

using namespace gclb;

namespace {

// Codes of the IL operator table.
enum IlCode : uint32_t {
    // Several tests work on ranges of these values, not on single names: IsLogical takes 7 to 20,
    // ParseJump 39 to 46, il_fb_call 54 to 57, and IsComparison 29 to 38 plus the detached pair 60
    // and 61. A new code placed inside a range is taken for a member of that family.
    IL_LD = 1, IL_LDN = 2, IL_ST = 3, IL_STN = 4, IL_S = 5, IL_R = 6, IL_AND = 7, IL_AND_D = 8, IL_ANDN = 9,
    IL_ANDN_D = 12, IL_OR = 13, IL_OR_D = 14, IL_ORN = 15, IL_ORN_D = 16, IL_XOR = 17, IL_XOR_D = 18,
    IL_XORN = 19, IL_XORN_D = 20, IL_ADD = 21, IL_ADD_D = 22, IL_SUB = 23, IL_SUB_D = 24, IL_MUL = 25,
    IL_MUL_D = 26, IL_DIV = 27, IL_DIV_D = 28, IL_GT = 29, IL_GT_D = 30, IL_GE = 31, IL_GE_D = 32, IL_EQ = 33,
    IL_EQ_D = 34, IL_LT = 35, IL_LT_D = 36, IL_LE = 37, IL_LE_D = 38, IL_NE = 60, IL_NE_D = 61, IL_JMP = 39,
    IL_JMPC = 40, IL_JMPCN = 41, IL_JMPNC = 42, IL_RET = 43, IL_RETC = 44, IL_RETCN = 45, IL_RETNC = 46,
    IL_CAL = 54, IL_CALC = 55, IL_CALCN = 56, IL_CALNC = 57,
};

// The two-operand operators: the plain code, the deferred code and the CI
// operator both write.
struct Binary {
    uint32_t plain;
    uint32_t deferred;
    const char* ci;
    bool negated;  // the operand (plain) or the result (deferred) is negated first
};

// The order of the rows is free, as FindBinary goes by code. A negated operator has the CI
// operator of its positive twin; the rule that writes it adds the _NOT line itself.
const Binary kBinaries[] = {
    {IL_AND, IL_AND_D, "_AND", false}, {IL_ANDN, IL_ANDN_D, "_AND", true}, {IL_OR, IL_OR_D, "_OR", false},
    {IL_ORN, IL_ORN_D, "_OR", true},   {IL_XOR, IL_XOR_D, "_XOR", false}, {IL_XORN, IL_XORN_D, "_XOR", true},
    {IL_ADD, IL_ADD_D, "+", false},    {IL_SUB, IL_SUB_D, "-", false},    {IL_MUL, IL_MUL_D, "*", false},
    {IL_DIV, IL_DIV_D, "/", false},    {IL_GT, IL_GT_D, ">", false},      {IL_GE, IL_GE_D, ">=", false},
    {IL_EQ, IL_EQ_D, "=", false},      {IL_LT, IL_LT_D, "<", false},      {IL_LE, IL_LE_D, "<=", false},
    {IL_NE, IL_NE_D, "<>", false},
};

// A code from the other column gives null, which is how each rule knows that the operator is not
// its own: 7 (AND) is found as plain and not as deferred, 8 the other way round.
const Binary* FindBinary(uint32_t code, bool deferred) {
    for (const Binary& b : kBinaries)
        if ((deferred ? b.deferred : b.plain) == code) return &b;
    return nullptr;
}

bool IsLogical(uint32_t code) { return code <= IL_XORN_D && code >= IL_AND; }
bool IsComparison(uint32_t code) { return (code >= IL_GT && code <= IL_LE_D) || code == IL_NE || code == IL_NE_D; }

// The constants 1 and 0 pass whatever their type, so a caller that needs a real BOOL value must
// still look at the type and convert, as Logical does.
bool IsBoolOrBit(const cls_gclb0smb* x) {
    if (x->GetType() == T_BOOL) return true;
    const std::string* v = x->get_valeur();
    return x->GetObject() == OBJ_C && v && (*v == "1" || *v == "0");
}

bool Readable(const cls_gclb0smb* x) { return x->GetPrimitive() != ACC_W; }
// Constants are refused here whatever their access field says, so a target accepted by Begin is
// not a literal.
bool Writable(const cls_gclb0smb* x) { return x->GetPrimitive() != ACC_R && x->GetObject() != OBJ_C; }
bool FromProjectOrLibrary(const cls_gclb0smb* s) {
    return s && (s->GetOriginField() == ORG_PRJ || s->GetOriginField() == ORG_LIB);
}

}  // namespace

// ---------------------------------------------------------------- CI lines of the IL rules

namespace gcil_ci {

// The symbol of a CI operator.
cls_gclb0smb* Op(cls_gclb0ctx* ctx, const char* name) {
    cls_gclb0tsy* ops = ctx ? ctx->GetCiOperatorTable() : nullptr;
    return ops ? ops->FindByName(name) : nullptr;
}

}  // namespace gcil_ci

// The token number and the symbol must agree on the same entry of the operator table; a number
// from another table that happens to be in range gives 0. The code sits in bits 16 to 27: a symbol
// code of 0x00070000 gives 7, IL_AND.
uint32_t GCIL_IlCode(const gcil0lex& lex) {
    const cls_gclb0smb* s = lex.GetSymbol();
    cls_gclb0tsy* ops = lex.GetOperatorTable();
    if (!s || !ops || lex.GetToken() < 0 || ops->GetAt(lex.GetToken()) != s) return 0;
    return (s->GetCode() >> 16) & 0xFFF;
}

// ---------------------------------------------------------------- the instruction

int cls_gcil0ins::Parse() {
    // A rule that failed with a message took the line: the next is not tried.
    const int32_t errors = Ctx()->GetErrorCount();
    // A rule returns nonzero both for "not my operator" and for "mine, but wrong"; the error count
    // tells the two apart. Without that check a line already refused, whose tokens are partly
    // consumed, would be offered to the next rule.
    if (ParsePlain() == 0) return 0;
    if (Ctx()->GetErrorCount() != errors) return 1;
    if (il_operation_differee() == 0) return 0;
    if (Ctx()->GetErrorCount() != errors) return 1;
    return ParseJump();
}

bool cls_gcil0ins::ReadOperand(int read, const std::string& name, cls_gclb0smb*& x, cls_gclb0smb*& index) {
    cls_gcil0opd operand(Ctx(), Il());
    CopyAccumulators(&operand);
    // The count is taken before the operand is parsed, so that a failure without any message can
    // be told from one that has explained itself.
    const int32_t errors = Ctx()->GetErrorCount();
    if (operand.ParseIlOperand(read) != 0) {
        // An operand that was refused with its own message needs no second one.
        if (Ctx()->GetErrorCount() == errors) Report(GCIL_MSG_OPERAND_MISSING, name);
        return false;
    }
    x = operand.m_pSymbol;
    index = operand.m_pSecond;
    // The holder goes into the instruction and not to the caller: Put reads it later, so each
    // operand read replaces what the one before left there.
    m_pHolder = operand.m_pHolder;
    return true;
}

int cls_gcil0ins::ParsePlain() {
    cls_gclb0smb* op = Token();
    // A function is called by its bare name. The test on code 0 keeps a symbol that is also an
    // entry of the operator table with a code out of this path.
    if (op && op->GetObject() == OBJ_F && GCIL_IlCode(Lex()) == 0) return FunctionCall(op);
    const uint32_t code = GCIL_IlCode(Lex());
    // The name is copied now because Begin moves the scanner past the operator, and the messages
    // that follow still have to name it.
    const std::string name = op ? op->GetName() : std::string();
    switch (code) {
    case IL_LD: return Load(false, name);
    case IL_LDN: return Load(true, name);
    case IL_ST: return Store(false, name);
    case IL_STN: return Store(true, name);
    case IL_S: return SetReset(true, name);
    case IL_R: return SetReset(false, name);
    default: break;
    }
    const Binary* b = FindBinary(code, false);
    if (!b) return 1;
    if (IsLogical(code)) return Logical(code, name);
    if (IsComparison(code)) return Compare(code, name);
    return Arithmetic(code, name);
}

// Shared start of the plain rules: read is 1 for an operand whose value is used and 0 for a
// target, and the access check follows that choice. On false a message has been given, so callers
// just return 1.
bool cls_gcil0ins::Begin(int read, const std::string& name, cls_gclb0smb*& x, cls_gclb0smb*& index) {
    Mark();
    Lex().Next();
    if (!ReadOperand(read, name, x, index)) return false;
    if (read && !Readable(x)) return Report(GCIL_MSG_WRITE_ONLY, TextOf(x)), false;
    if (!read && !Writable(x)) return Report(GCIL_MSG_READ_ONLY, TextOf(x)), false;
    return true;
}

// The holder is tested first, so a member of an instance goes by holder and offset even though
// index is set as well. The order of the two tests matters.
void cls_gcil0ins::Put(cls_gclb0smb* x, cls_gclb0smb* index, cls_gclb0smb* value) {
    // A member is written at its offset in the instance that holds it.
    if (m_pHolder)
        Ci().PrintInsA1(CI_A6, m_pHolder, index, value);
    else if (index)
        Ci().PrintInsA1(CI_A6, x, index, value);
    else
        Ci().PrintInsA3(CI_A3, x, value);
}

int cls_gcil0ins::Load(bool negate, const std::string& name) {
    cls_gclb0smb *x = nullptr, *index = nullptr;
    if (!Begin(1, name, x, index)) return 1;
    if (negate && !IsBoolOrBit(x)) return Report(GCIL_MSG_BOOL_FOLLOWS, name);
    bool refused = false;
    // The value is loaded into the accumulator of the operand's own type, so a load needs no
    // conversion. A type that has no accumulator comes back through refused.
    cls_gclb0smb* acc = AccOf(x, refused);
    if (refused) return 1;
    if (negate)
        Ci().PrintInsA1(CI_A1, acc, gcil_ci::Op(Ctx(), "_NOT"), x);
    else
        Ci().PrintInsA3(CI_A3, acc, x);
    return 0;
}

int cls_gcil0ins::Store(bool negate, const std::string& name) {
    cls_gclb0smb *x = nullptr, *index = nullptr;
    if (!Begin(0, name, x, index)) return 1;
    // The current result is fetched before AccOf is asked for the target's accumulator, since the
    // two may differ and the value to store is the one held here.
    cls_gclb0smb* acc = Il()->lastUse;
    if (!acc && !negate) return Report(GCIL_MSG_NO_ACCUMULATOR, "ST");
    // STN without a current result falls back to the BOOL accumulator, where ST is refused.
    if (!acc) acc = GetAccB();
    // Begin has already refused constants, so the bit constants let through by IsBoolOrBit cannot
    // arrive here: the target of STN is a BOOL.
    if (negate && !IsBoolOrBit(x)) return Report(GCIL_MSG_BOOL_FOLLOWS, name);
    bool refused = false;
    cls_gclb0smb* accX = AccOf(x, refused);
    if (refused) return 1;
    // Every accumulator type converts into every other: a result of another
    // type than the target's is converted on the way.
    cls_gclb0smb* value = acc;
    // With a DINT result and a REAL target the lines are: temporary := DINT accumulator, pass the
    // temporary, REAL accumulator := conversion from DINT, and then the store from the REAL
    // accumulator. Conversion is picked by the source type; the accumulator that receives the
    // result belongs to the target.
    if (acc && acc->GetType() != x->GetType()) {
        if (!negate) {
            cls_gclb0smb* t = NewTemp(acc->GetType());
            Ci().PrintInsA3(CI_A3, t, acc);
            value = t;
        }
        Ci().PrintInsP1(CI_P1, value);
        Ci().PrintInsA3(CI_A4, accX, Conversion(acc->GetType()));
        value = accX;
    }
    if (negate) {
        // The negation goes to a temporary, so this step leaves the accumulator as it was and a
        // following line can still use it.
        cls_gclb0smb* t = NewTemp(T_BOOL);
        Ci().PrintInsA1(CI_A1, t, gcil_ci::Op(Ctx(), "_NOT"), value);
        value = t;
    }
    Put(x, index, value);
    return 0;
}

int cls_gcil0ins::SetReset(bool set, const std::string& name) {
    cls_gclb0smb *x = nullptr, *index = nullptr;
    if (!Begin(0, name, x, index)) return 1;
    if (x->GetType() != T_BOOL) return Report(GCIL_MSG_BOOL_FOLLOWS, name);
    // The value written is the TRUE or FALSE constant of the symbol table and not the accumulator,
    // which serves as the condition alone.
    const int32_t n = set ? Ctx()->GetCstTrue() : Ctx()->GetCstFalse();
    cls_gclb0smb* value = Ctx()->GetSymbolTable() ? Ctx()->GetSymbolTable()->GetAt(n) : nullptr;
    const int32_t label = NewLabel();
    // CI_C2 jumps when its condition is false. For "S X" the lines are: if the BOOL accumulator is
    // false go to L, X := TRUE, L. The target therefore keeps its value when the condition fails.
    Ci().PrintInsA3(CI_C2, GetAccB(), Label(label));
    Put(x, index, value);
    Ci().PrintInsP1(CI_L1, Label(label));
    return 0;
}

// Gives the BOOL accumulator, first writing a conversion into it when the current result has
// another type. With no current result it is returned as it stands. Null means that a message has
// been reported and the caller must stop.
cls_gclb0smb* cls_gcil0ins::CurrentAsBool() {
    cls_gclb0smb* acc = Il()->lastUse;
    cls_gclb0smb* accB = GetAccB();
    if (!acc || acc == accB || acc->GetType() == T_BOOL) return accB;
    // Compatibility is judged on the symbol last used and not on the accumulator that holds its
    // value.
    if (!IsCompatible(Il()->lastSymbol, accB)) {
        Report(GCIL_MSG_INCOMPATIBLE, TextOf(Il()->lastSymbol));
        return nullptr;
    }
    Ci().PrintInsP1(CI_P1, acc);
    Ci().PrintInsA3(CI_A4, accB, Conversion(acc->GetType()));
    return accB;
}

int cls_gcil0ins::Logical(uint32_t code, const std::string& name) {
    const Binary* b = FindBinary(code, false);
    cls_gclb0smb *x = nullptr, *index = nullptr;
    if (!Begin(1, name, x, index)) return 1;
    cls_gclb0smb* accB = CurrentAsBool();
    if (!accB) return 1;
    if (!IsBoolOrBit(x)) return Report(GCIL_MSG_BOOL_FOLLOWS, name);
    cls_gclb0smb* operand = x;
    // This is the case of a constant 1 or 0 of another type. For ANDN with a DINT constant 1, the
    // constant is converted into a BOOL temporary, a second temporary takes its negation, and the
    // accumulator is then combined with that second one by _AND.
    if (x->GetType() != T_BOOL) {
        cls_gclb0smb* t = NewTemp(T_BOOL);
        Ci().PrintInsP1(CI_P1, x);
        Ci().PrintInsA3(CI_A4, t, Conversion(x->GetType()));
        operand = t;
    }
    if (b->negated) {
        cls_gclb0smb* t = NewTemp(T_BOOL);
        Ci().PrintInsA1(CI_A1, t, gcil_ci::Op(Ctx(), "_NOT"), operand);
        operand = t;
    }
    Ci().PrintInsA2(CI_A2, accB, accB, gcil_ci::Op(Ctx(), b->ci), operand);
    SetLastUse(accB);
    return 0;
}

int cls_gcil0ins::Arithmetic(uint32_t code, const std::string& name) {
    const Binary* b = FindBinary(code, false);
    // Both values are read before Begin and AccOf run, so that they describe the result of the
    // preceding line and not the operand of this one.
    cls_gclb0smb* acc = Il()->lastUse;
    cls_gclb0smb* last = Il()->lastSymbol;
    cls_gclb0smb *x = nullptr, *index = nullptr;
    if (!Begin(1, name, x, index)) return 1;
    if (!acc) return Report(GCIL_MSG_NO_ACCUMULATOR, name);
    const bool multiplicative = code == IL_MUL || code == IL_DIV;
    if (x->GetType() == T_BOOL) return Report(GCIL_MSG_NO_BOOL_OPERAND, TextOf(x));
    if (x->GetType() == T_STRING && code != IL_ADD) return Report(GCIL_MSG_NO_STRING_OPERAND, TextOf(x));
    if (x->GetType() == T_TIME && multiplicative) return Report(GCIL_MSG_NO_TIME_OPERAND, TextOf(x));
    // The operand is refused when it fits neither the accumulator nor the symbol last used;
    // fitting one of them is enough. A BOOL result is refused in either case.
    if (acc->GetType() == T_BOOL || (!IsCompatible(x, acc) && !IsCompatible(x, last)))
        return Report(GCIL_MSG_INCOMPATIBLE, TextOf(x));
    bool refused = false;
    cls_gclb0smb* accX = AccOf(x, refused);
    if (refused) return 1;
    cls_gclb0smb* op = gcil_ci::Op(Ctx(), b->ci);
    // Three cases follow. If both sides share an accumulator, one line does the work. If the
    // result is not a DINT, it is converted to the operand's type, as with a REAL operand's
    // accumulator. If it is a DINT, it stays one and the operand is converted instead.
    if (accX == acc) {
        Ci().PrintInsA2(CI_A2, acc, acc, op, x);
    } else if (acc->GetType() != T_DINT) {
        // The result takes the operand's type.
        Ci().PrintInsP1(CI_P1, acc);
        Ci().PrintInsA3(CI_A4, accX, Conversion(acc->GetType()));
        Ci().PrintInsA2(CI_A2, accX, accX, op, x);
    } else {
        cls_gclb0smb* t = NewTemp(T_DINT);
        Ci().PrintInsP1(CI_P1, x);
        Ci().PrintInsA3(CI_A4, t, Conversion(x->GetType()));
        Ci().PrintInsA2(CI_A2, acc, acc, op, t);
        // The operation was done in the DINT accumulator and not in the operand's, so that one is
        // named as the current result for the next line.
        SetLastUse(acc);
    }
    return 0;
}

int cls_gcil0ins::Compare(uint32_t code, const std::string& name) {
    const Binary* b = FindBinary(code, false);
    cls_gclb0smb* acc = Il()->lastUse;
    cls_gclb0smb* last = Il()->lastSymbol;
    cls_gclb0smb *x = nullptr, *index = nullptr;
    if (!Begin(1, name, x, index)) return 1;
    // A comparison compares the current result: without one there is none.
    if (!acc) return Report(GCIL_MSG_NO_ACCUMULATOR, name);
    if (!IsCompatible(x, acc) && !IsCompatible(x, last)) return Report(GCIL_MSG_INCOMPATIBLE, TextOf(x));
    // An operand of a type without accumulator is refused.
    bool refused = false;
    // The accumulator returned is not needed; the call is made for its refusal. The left side was
    // saved in acc beforehand and is compared in its own type.
    AccOf(x, refused);
    if (refused) return 1;
    // The current result is compared; a constant of another type is taken in
    // the result's type when the table holds it there.
    cls_gclb0smb* left = acc;
    cls_gclb0smb* right = x;
    cls_gclb0tsy* table = Ctx()->GetSymbolTable();
    if (x->GetObject() == OBJ_C && x->GetType() != acc->GetType() && table && x->get_valeur()) {
        // A lookup that yields no symbol leaves the constant as it was written, and the comparison
        // is then made with mixed types.
        if (cls_gclb0smb* same = table->GetAt(table->FindConstant(acc->GetType(), *x->get_valeur()))) right = same;
    }
    // The outcome is a BOOL whatever was compared, so the BOOL accumulator becomes the current
    // result and a conditional jump can follow directly.
    cls_gclb0smb* accB = GetAccB();
    Ci().PrintInsA2(CI_A2, accB, left, gcil_ci::Op(Ctx(), b->ci), right);
    SetLastUse(accB);
    return 0;
}

int cls_gcil0ins::FunctionCall(cls_gclb0smb* f) {
    Mark();
    if (FromProjectOrLibrary(f)) {
        // A non-empty text describes a cycle of calls. The call is recorded before any argument
        // line is written, so a recursive call adds no CI lines.
        const std::string cycle = IEC_RecordCall(*Ctx(), "F", *f);
        if (!cycle.empty()) return Report(GCIL_MSG_RECURSIVE_CALL, cycle);
    }
    Lex().Next();
    bool refused = false;
    // The operands of parameters of a generic type (ANY_NUM ...) keep their
    // own types; the result takes the type of the last of them.
    GCIL_GenericCall generic;
    if (f->GetCount() > 0) {
        cls_gclb0smb* first = f->get_par(0);
        cls_gclb0smb* accP = nullptr;
        if (IsGenericParameter(first)) {
            accP = Il()->lastUse;
            if (!accP) return Report(GCIL_MSG_NO_ACCUMULATOR, f->GetName());
            // A generic parameter takes the accumulator in its present type, without conversion.
            // Both fields start with that type, so a function with a single parameter already has
            // a result type.
            generic.type = generic.last = accP->GetType();
        } else {
            // The current result is the first argument: taken in the
            // parameter's type when it fits it, never an unloaded register.
            cls_gclb0smb* acc = Il()->lastUse;
            cls_gclb0smb* last = Il()->lastSymbol;
            if (!acc) return Report(GCIL_MSG_NO_ACCUMULATOR, f->GetName());
            accP = AccOf(first, refused);
            if (refused) return 1;
            if (acc != accP) {
                if (!IsCompatible(last, accP)) return Report(GCIL_MSG_INCOMPATIBLE, TextOf(last));
                Ci().PrintInsP1(CI_P1, acc);
                Ci().PrintInsA3(CI_A4, accP, Conversion(acc->GetType()));
            }
        }
        // The first argument must be passed before the operand list is parsed, because that list
        // starts at parameter 1 and the arguments are passed in the order of the parameters.
        Ci().PrintInsP1(CI_P1, accP);
    }
    if (f->GetCount() > 1) {
        std::unique_ptr<cls_gcil0opd> list(new (std::nothrow) cls_gcil0opd(Ctx(), Il()));
        if (!list) return Report(GCIL_MSG_OUT_OF_MEMORY, "");
        CopyAccumulators(list.get());
        if (list->ParseIlOperandList(f, 1, &generic) != 0) return 1;
    }
    cls_gclb0smb* accR = nullptr;
    // A return type of 0 is settled by the generic arguments: if the last of them is a REAL, the
    // result goes to the REAL accumulator. A function with a type of its own uses the accumulator
    // of that type.
    if (f->GetType() == 0 && generic.last != 0) {
        accR = AccOfType(generic.last);
    } else {
        accR = AccOf(f, refused);
        if (refused) return 1;
    }
    // The marks enclose the call line alone, after the arguments have been passed, and are written
    // just for functions of the project or a library.
    const bool frame = WantsCallStackMarks() && FromProjectOrLibrary(f);
    if (frame) Ci().PrintInsI2(CI_PUSHCSTK);
    Ci().PrintInsA3(CI_A4, accR, f);
    if (frame) Ci().PrintInsI2(CI_POPCSTK);
    return 0;
}

// ---------------------------------------------------------------- deferred operators

int cls_gcil0ins::il_operation_differee() {
    const uint32_t code = GCIL_IlCode(Lex());
    const Binary* b = FindBinary(code, true);
    // Nothing has been consumed at this point, so ParseJump can still try the same token.
    if (!b) return 1;
    const bool logical = IsLogical(code);
    Lex().Next();
    Mark();
    cls_gcil0opd operand(Ctx(), Il());
    CopyAccumulators(&operand);
    const int32_t errors = Ctx()->GetErrorCount();
    if (operand.ParseIlOperand(1) != 0)
        return Ctx()->GetErrorCount() == errors ? Report(GCIL_MSG_DEFERRED_OPERAND, TokenText()) : 1;
    cls_gclb0smb* x = operand.m_pSymbol;
    if (!Readable(x)) return Report(GCIL_MSG_WRITE_ONLY, TextOf(x));
    // The first operand must end its line, as the nested instructions start on the next one. The
    // Next further down steps over that line end.
    if (GCIL_IlCode(Lex()) != GCIL_NEWLINE_CODE && Lex().GetToken() != GCIL_TOKEN_END)
        return Report(GCIL_MSG_LINE_NOT_ENDED, TokenText());
    cls_gclb0smb* acc = Il()->lastUse;
    bool refused = false;
    cls_gclb0smb* t = nullptr;
    cls_gclb0smb* work = nullptr;
    if (logical) {
        if (acc && acc->GetType() != T_BOOL && !IsCompatible(Il()->lastSymbol, GetAccB()))
            return Report(GCIL_MSG_INCOMPATIBLE, TextOf(x));
        if (!IsBoolOrBit(x)) return Report(GCIL_MSG_BOOL_FOLLOWS, TextOf(x));
        work = GetAccB();
        t = NewTemp(T_BOOL);
    } else {
        work = AccOf(x, refused);
        if (refused) return 1;
        t = NewTemp(x->GetType());
    }
    // The order of these two lines matters: the left side is saved before its register is reused.
    // For a DINT result of 10, "SUB( 4", "MUL 2" and ")" give t := 10, work := 4, then 8, and
    // finally work := 10 - 8 = 2.
    Ci().PrintInsA3(CI_A3, t, work);
    Ci().PrintInsA3(CI_A3, work, x);
    SetLastUse(work);
    // The nested lines up to ")".
    Lex().Next();
    while (GCIL_IlCode(Lex()) != GCIL_CLOSE_CODE && Lex().GetToken() != GCIL_TOKEN_END) {
        // Each nested line gets its own parser but works on the same accumulators. A line that
        // holds another deferred operator comes back to this method, so parentheses nest.
        cls_gcil0nst line(Ctx(), Il());
        CopyAccumulators(&line);
        if (line.ParseIlLine() != 0) break;
    }
    if (GCIL_IlCode(Lex()) != GCIL_CLOSE_CODE) return Report(GCIL_MSG_PAREN_NOT_CLOSED, TokenText());
    Lex().Next();
    cls_gclb0smb* ciOp = gcil_ci::Op(Ctx(), b->ci);
    // The negation applies to the whole parenthesised result, which is why it is written after the
    // nested lines and not where the operand is loaded.
    if (b->negated) Ci().PrintInsA1(CI_A1, work, gcil_ci::Op(Ctx(), "_NOT"), work);
    if (IsComparison(code)) {
        cls_gclb0smb* accB = GetAccB();
        Ci().PrintInsA2(CI_A2, accB, t, ciOp, work);
        SetLastUse(accB);
    } else {
        // The saved value is the left operand and the nested result the right one; swapping them
        // would turn SUB and DIV round.
        Ci().PrintInsA2(CI_A2, work, t, ciOp, work);
        SetLastUse(work);
    }
    return 0;
}

// ---------------------------------------------------------------- jumps and returns

int cls_gcil0ins::ParseJump() {
    const uint32_t code = GCIL_IlCode(Lex());
    if (code < IL_JMP || code > IL_RETNC) return 1;
    Mark();
    Lex().Next();
    const bool isReturn = code >= IL_RET;
    const bool conditional = code != IL_JMP && code != IL_RET;
    const bool onFalse = code == IL_JMPCN || code == IL_JMPNC || code == IL_RETCN || code == IL_RETNC;
    int32_t target = -1;
    if (!isReturn) {
        const std::string name = Lex().GetText();
        // A label has to be a word the scanner could not resolve. A name that is already an
        // operator or a symbol has that entry's token number and is refused.
        if (Lex().GetToken() != GCIL_TOKEN_UNKNOWN || !gcil0lex::IsQualifiedName(name))
            return Report(GCIL_MSG_LABEL_EXPECTED, TokenText());
        target = Ctx()->GetLabelTable() ? Ctx()->GetLabelTable()->AddLabel(&name) : -1;
        Lex().Next();
    }
    cls_gclb0smb* condition = nullptr;
    if (conditional) {
        cls_gclb0smb* acc = Il()->lastUse;
        condition = GetAccB();
        // A result that is not a BOOL is converted before it is tested, and the BOOL accumulator
        // becomes the current result. STRING is turned away first.
        if (acc && acc != condition && acc->GetType() != T_BOOL) {
            if (acc->GetType() == T_STRING) return Report(GCIL_MSG_INCOMPATIBLE, TextOf(Il()->lastSymbol));
            Ci().PrintInsP1(CI_P1, acc);
            Ci().PrintInsA3(CI_A4, condition, Conversion(acc->GetType()));
            SetLastUse(condition);
        }
    }
    if (!isReturn) {
        if (!conditional)
            Ci().PrintInsP1(CI_I1, Label(target));
        else
            Ci().PrintInsA3(onFalse ? CI_C2 : CI_C1, condition, Label(target));
        return 0;
    }
    if (!conditional) {
        Ci().PrintInsI2(CI_I2);
        return 0;
    }
    // A conditional return jumps over the return when the condition fails.
    const int32_t skip = NewLabel();
    // The test is the reverse of the one used for jumps. RETC writes: if false go to L, return, L.
    // RETCN and RETNC go to L when the condition is true.
    Ci().PrintInsA3(onFalse ? CI_C1 : CI_C2, condition, Label(skip));
    Ci().PrintInsI2(CI_I2);
    Ci().PrintInsP1(CI_L1, Label(skip));
    return 0;
}

// ---------------------------------------------------------------- function-block calls

int cls_gcil0cal::il_fb_call() {
    const uint32_t code = GCIL_IlCode(Lex());
    if (code < IL_CAL || code > IL_CALNC) return 1;
    Lex().Next();
    cls_gclb0smb* instance = Token();
    // An element of an array of instances, "CAL ARRAY [ index ]".
    const bool element = instance && IEC_IsInstanceArray(*Ctx(), *instance);
    // An ordinary instance has to be an OBJ_O symbol; an array of instances is recognised
    // beforehand and is exempt from that test.
    if (!element && (!instance || instance->GetObject() != OBJ_O)) return Report(GCIL_MSG_NOT_AN_INSTANCE, "CAL");
    Mark();
    cls_gclb0smb* block =
        element ? IEC_BlockOfLayout(*Ctx(), instance->GetTypeSymbol()) : instance->GetBlockType();
    if (FromProjectOrLibrary(block)) {
        const std::string cycle = IEC_RecordCall(*Ctx(), "FB", *block);
        if (!cycle.empty()) return Report(GCIL_MSG_RECURSIVE_CALL, cycle);
    }
    Lex().Next();
    int32_t skip = -1;
    if (code != IL_CAL) {
        skip = NewLabel();
        // The jump comes before the lines that work out an element's address, so a call that is
        // not made skips these as well. CALC skips on false, CALCN and CALNC on true.
        Ci().PrintInsA3(code == IL_CALC ? CI_C2 : CI_C1, GetAccB(), Label(skip));
    }
    // The block finds its inputs in the instance's data, where the lines
    // before the call stored them ("ST C1.CU"): the instance is its parameter;
    // an element's is its address in the array.
    if (element) {
        cls_gclb0smb* offset = nullptr;
        if (ParseElementOffset(*instance, offset)) return 1;
        cls_gclb0smb* address = nullptr;
        cls_gclb0tmp::AddNewTmp(*Ctx(), T_TYPVA, OBJ_V, false, address, instance->GetTypeSymbol());
        if (!address) return Report(GCIL_MSG_OUT_OF_MEMORY, "");
        Ci().PrintInsA1(CI_A5, address, instance, offset);
        instance = address;
    }
    Ci().PrintInsP1(CI_P1, instance);
    cls_gclb0smb* result = FindSymbol("__FBL_RET");
    // Without a __FBL_RET symbol the call still needs a place for its result: a temporary of the
    // block's type, or a DINT when that type has no accumulator.
    if (!result) result = NewTemp(block && HasAccumulator(block->GetType()) ? block->GetType() : T_DINT);
    const bool frame = WantsCallStackMarks() && FromProjectOrLibrary(block);
    if (frame) Ci().PrintInsI2(CI_PUSHCSTK);
    Ci().PrintInsA3(CI_A4, result, block);
    if (frame) Ci().PrintInsI2(CI_POPCSTK);
    // The label closes the skipped stretch after the closing call-stack mark, so a skipped call
    // leaves out both marks together.
    if (skip >= 0) Ci().PrintInsP1(CI_L1, Label(skip));
    return 0;
}
