// C names, constants and type texts of the C source generator.
#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/Gcsc_Text.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"

using namespace gclb;

namespace {

// Everything the C text of an elementary type depends on, one row a type.
struct GcscTypeRow {
    // Lookup key of TypeRow. Codes must be unique, because the first matching row wins.
    uint32_t code;
    const char* word;     // VMO_TYP<word>, TIC_<word>, KBF_<word>, <word>_IOREF, __<word>_NULL
    const char* cType;    // C type of a value
    uint8_t division;     // division type code
    // Used both as the value to shift and as the value to compare with, so its C type fixes the
    // width in which GenBitRead and WriteBitStore work.
    const char* bitMask;  // literal of bit 0
    // False for STRING alone. _ConvertInCteNull then traces and leaves its output as it was.
    bool hasNull;         // a null constant exists
};

// A row makes a type known to all the text builders below at once. The word is pasted into several
// macro names, so a new row needs those macros to exist under exactly that spelling. T_TYPVA has
// no row and takes each builder's fallback.
const GcscTypeRow kTypeRows[] = {
    {T_BOOL, "BOOL", "uchar", GCSC_DIV_OTHER, "0x01", true},
    // A 32-bit integer's bit 0 is unsigned: bit 31 shifted into a C int
    // would be an overflow of C.
    {T_DINT, "DINT", "int32", GCSC_DIV_DINT, "0x00000001u", true},
    {T_REAL, "REAL", "float", GCSC_DIV_REAL, "0x01", true},
    {T_STRING, "STRING", "char", GCSC_DIV_OTHER, "0x01", false},
    {T_TIME, "TIME", "uint32", GCSC_DIV_OTHER, "0x01", true},
    {T_SINT, "SINT", "char", GCSC_DIV_SINT, "0x01", true},
    {T_USINT, "USINT", "uchar", GCSC_DIV_USINT, "0x01", true},
    {T_INT, "INT", "int16", GCSC_DIV_INT, "0x0001", true},
    {T_UINT, "UINT", "uint16", GCSC_DIV_UINT, "0x0001", true},
    {T_UDINT, "UDINT", "uint32", GCSC_DIV_UDINT, "0x00000001u", true},
    // A 64-bit integer's bit 0 is a 64-bit value: its bits above 31 are
    // shifted to within its width.
    {T_LINT, "LINT", "int64", GCSC_DIV_LINT, "( ( uint64 ) 0x0000000000000001 )", true},
    {T_ULINT, "ULINT", "uint64", GCSC_DIV_ULINT, "( ( uint64 ) 0x0000000000000001 )", true},
    {T_DATE, "DATE", "uint32", GCSC_DIV_DATE, "0x01", true},
    {T_LREAL, "LREAL", "real64", GCSC_DIV_LREAL, "0x01", true},
};

// Returns null for a code without a row, and each caller picks its own fallback: GetKbfOpen takes
// KBF_VA, TypeMacroText takes VMO_TYPBLOCK, IoRefMacro takes BLOCK and TicTypeText an empty text.
const GcscTypeRow* TypeRow(uint32_t code) {
    for (const GcscTypeRow& row : kTypeRows)
        if (row.code == code) return &row;
    return nullptr;
}

// Searching backwards from position 0 can match at index 0 only, so the rest of the name is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Goes by the name alone and accepts two prefixes, whereas IsTemporary looks at the storage too
// and knows only "__TMP". The two can disagree about a symbol, so one can't stand in for the
// other.
bool IsTemporaryName(const std::string& name) {
    return StartsWith(name, "__TMP") || StartsWith(name, "__EDT");
}

using gcsc_text::ValueText;

// Zero as a constant's value text ("0", or a real zero in its canonical form).
bool IsZeroText(const std::string& text) { return text == "0" || text == "0.0"; }

// A zero of REAL or LREAL is written as the resource's null constant of its
// type, and the empty string is that null constant itself: globals, whose C
// names carry no POU name.
bool IsNullConstant(const cls_gclb0smb& constant) {
    const GcscTypeRow* row = TypeRow(constant.GetType());
    // The name test comes first and covers STRING as well, whose null constant is recognised by
    // "__STRING_NULL".
    if (row && constant.GetName() == std::string("__") + row->word + "_NULL") return true;
    // STRING is kept out of the zero test because its value is text: a string constant holding the
    // character 0 is ordinary data and keeps its POU prefix.
    return constant.GetType() != T_STRING && IsZeroText(ValueText(constant));
}

const cls_gclb0smb* TypeOf(const cls_gclb0smb& s) { return s.GetTypeSymbol(); }
bool HasStructureType(const cls_gclb0smb& s) {
    return TypeOf(s) && TypeOf(s)->GetObject() == OBJ_S;
}
bool HasArrayType(const cls_gclb0smb& s) { return TypeOf(s) && TypeOf(s)->GetObject() == OBJ_A; }

// Adds one bit and keeps the other bits of the code. UnmarkReferenced is the counterpart.
void SetUsedMark(cls_gclb0smb& s) { s.SetCode(s.GetCode() | USED_OPT_MARK); }

using gcsc_text::AfterLastDot;

}  // namespace

// BOOL, STRING and TIME share GCSC_DIV_OTHER with the types that have no row, so that result does
// not tell whether the type was known.
uint8_t gcsc0scc_CScc::DivisionTypeOf(const cls_gclb0smb& operand) {
    const GcscTypeRow* row = TypeRow(operand.GetType());
    return row ? row->division : uint8_t{GCSC_DIV_OTHER};
}

// A folded constant appears in the C text as its value and needs no declaration. Reals and strings
// stay named symbols, and paramValueMode turns folding off for every type. A DINT constant of 5
// gives "5", while an LREAL constant goes on to the naming rules of GetSymbolText.
int32_t gcsc0scc_CScc::IsFoldedConstant(const cls_gclb0smb& s) const {
    const uint32_t t = s.GetType();
    return !gcsc0scc_State().paramValueMode && s.GetObject() == OBJ_C && t != T_REAL &&
                   t != T_STRING && t != T_LREAL
               ? 1
               : 0;
}

// Tries three forms in order: the value of a folded constant, an offset into the block's own
// instance, then a "_SCC_" name. Asking for a text has side effects: on the way the symbol, or the
// function's result temporary, may be marked as referenced, so a call made just to compare texts
// can also set marks.
void gcsc0scc_CScc::GetSymbolText(const cls_gclb0smb& symbol, std::string& out) {
    if (IsFoldedConstant(symbol)) {
        out = ValueText(symbol);
        if (symbol.GetType() == T_BOOL) out = out == "1" ? "TRUE" : "FALSE";
        return;
    }
    auto& s = const_cast<cls_gclb0smb&>(symbol);
    // A member of the block being compiled (an instance declared in it
    // among them) is at its offset in the block's own instance.
    std::string instance, member;
    // For a block PUMP and a field at offset 12 the text is "( _SCC_PUMP___PUMP + 12 )". If the
    // type table is absent, lacks the field or gives a negative offset, control falls through to
    // the symbolic name below.
    if (IsOwnFbMember(s, instance, member)) {
        const cls_gclb0tsy* types = m_rCtx.GetTypeTable();
        const cls_gclb0smb* type = types ? types->FindByName(instance) : nullptr;
        int32_t offset = -1;
        if (type && type->FindField(s.GetName(), offset) && offset >= 0) {
            out = "( _SCC_" + instance + "___" + instance + " + " + std::to_string(offset) + " )";
            return;
        }
    }
    // The place of the function's result is the one its temporary took.
    if (cls_gclb0smb* result = gcsc0scc_State().functionResult; result && IsOwnResult(s)) SetUsedMark(*result);
    // A local X of POU MAIN becomes "_SCC_MAIN_X" and a global G becomes "_SCC_G". The prefix
    // decision also chooses which of the two marking rules applies.
    std::string text = "_SCC_";
    if (NeedsPouPrefix(s)) {
        // Parameters are not marked here, except for a function object. StartFunctionResult marks
        // the string inputs on its own.
        if (s.GetDataClass() != DC_PARAM || s.GetObject() == OBJ_F) MarkReferenced(s);
        text += RequestPouName() + "_";
    } else if (s.GetStorage() == STO_G &&
               (s.GetObject() == OBJ_V || s.GetObject() == OBJ_A || s.GetObject() == OBJ_O)) {
        // A global the text refers to must be declared in appli.h.
        MarkReferenced(s);
    }
    // Also marks constants as referenced, since neither branch above does that for an unprefixed
    // constant.
    std::string base;
    GetBaseName(s, base);
    out = text + base;
}

// A call of another function also has an OBJ_F symbol, so the name must equal the POU being
// compiled and function mode must be on.
bool gcsc0scc_CScc::IsOwnResult(const cls_gclb0smb& symbol) const {
    return symbol.GetObject() == OBJ_F && gcsc0scc_State().functionMode &&
           symbol.GetName() == RequestPouName();
}

// Prepares the result of a function POU: it reserves a temporary to hold it and builds the C
// statement that clears it. The statement is only stored in functionResultStart; nothing is
// written here.
void gcsc0scc_CScc::StartFunctionResult() {
    gcsc0scc_CState& state = gcsc0scc_State();
    // Cleared before any early return, so that a POU without a result can't inherit the temporary
    // or the start text of the one compiled before it.
    state.functionResult = nullptr;
    state.functionResultStart.clear();
    const cls_gclb0smb* pou = m_rCtx.GetPou();
    if (!state.functionMode || !pou || pou->GetObject() != OBJ_F) return;
    for (int32_t i = 0; i < pou->GetCount(); ++i)
        if (cls_gclb0smb* parameter = pou->get_par(i); parameter && IsCopiedStringInput(*parameter))
            SetUsedMark(*parameter);
    // A result type without a row gets neither temporary nor start text, though the string inputs
    // above have been marked by then.
    if (!TypeRow(pou->GetType())) return;
    // A local of the function's type that the object file names after the
    // function, so that the link gives "_SCC_<F>_<F>" its place; taken for
    // the whole POU, it is never released and so never shared.
    cls_gclb0smb* result = nullptr;
    // On a negative return or a null pointer functionResult stays null, and GetSymbolText tests
    // for that before it marks.
    if (cls_gclb0tmp::NewTmpOfType(m_rCtx, pou->GetType(), OBJ_V, true, result, false) < 0 || !result) return;
    result->SetUsed(0);
    result->SetSecondName(pou->GetName());
    SetUsedMark(*result);
    state.functionResult = result;
    const std::string name = SymbolText(*pou);
    if (pou->GetType() == T_STRING) {
        // For a STRING function F this gives "KBF_USINT( _SCC_F_F + 1 ) = 0;". One byte, at offset
        // 1, is cleared and the rest of the text area is left alone.
        state.functionResultStart = "KBF_USINT( " + name + " + 1 ) = 0;";
    } else {
        std::string open;
        // GetKbfOpen leaves its parenthesis open and the next line closes it: an INT function F
        // gives "KBF_INT( _SCC_F_F ) = 0;".
        GetKbfOpen(*result, 0, open, 0);
        state.functionResultStart = open + name + " ) = 0;";
    }
}

// Matches a single STRING parameter with ACC_R access. The IsArrayLike test is still needed after
// OBJ_V, because a variable can get its array nature from its type symbol.
bool gcsc0scc_CScc::IsCopiedStringInput(const cls_gclb0smb& parameter) {
    return parameter.GetDataClass() == DC_PARAM && parameter.GetObject() == OBJ_V &&
           parameter.GetType() == T_STRING && parameter.GetPrimitive() == ACC_R && !IsArrayLike(parameter);
}

std::string gcsc0scc_CScc::SymbolText(const cls_gclb0smb& symbol) {
    std::string text;
    GetSymbolText(symbol, text);
    return text;
}

// Decides between "_SCC_<POU>_<name>" and "_SCC_<name>". The order of the tests matters: constants
// are settled before the parameter test, and parameters before the storage is looked at, so a
// parameter is prefixed whatever its storage.
int32_t gcsc0scc_CScc::NeedsPouPrefix(const cls_gclb0smb& symbol) {
    const uint32_t object = symbol.GetObject();
    const uint32_t type = symbol.GetType();
    if (object == OBJ_C) {
        if (type == T_STRING || type == T_REAL || type == T_LREAL) return IsNullConstant(symbol) ? 0 : 1;
        return 0;
    }
    if (object == OBJ_O) return symbol.GetStorage() == STO_L ? 1 : 0;
    if (symbol.GetDataClass() == DC_PARAM) return 1;
    // The result of the function being compiled is one of its locals: the
    // one its code hands back.
    if (IsOwnResult(symbol)) return 1;
    if (object != OBJ_V && object != OBJ_A) return 0;
    // In function or FB mode a temporary is always prefixed. Otherwise an STO_L temporary is not,
    // and it must be marked here, because GetSymbolText marks just the prefixed symbols and the
    // STO_G ones. A pointer to a structure or array is left unmarked.
    if (IsTemporaryName(symbol.GetName())) {
        const gcsc0scc_CState& st = gcsc0scc_State();
        if (st.functionMode || st.fbMode || symbol.GetStorage() != STO_L) return 1;
        if (!(type == T_TYPVA && IsComplexType(DesignatedTypeNumber(symbol))))
            MarkReferenced(const_cast<cls_gclb0smb&>(symbol));
        return 0;
    }
    return symbol.GetStorage() == STO_L ? 1 : 0;
}

// Gives the name without "_SCC_" or POU prefix, which the caller puts in front. An object kind not
// listed yields an empty name.
void gcsc0scc_CScc::GetBaseName(const cls_gclb0smb& symbol, std::string& out) {
    auto& s = const_cast<cls_gclb0smb&>(symbol);
    switch (s.GetObject()) {
        case OBJ_V:
        case OBJ_A:
        case OBJ_F:
        case OBJ_O:
            out = s.GetName();
            return;
        case OBJ_C:
            if (s.GetType() == T_STRING) {
                out = s.GetName();
                MarkReferenced(s);
            } else if (s.GetType() == T_REAL || s.GetType() == T_LREAL) {
                // A REAL zero becomes "__REAL_NULL", so GetSymbolText ends with
                // "_SCC___REAL_NULL". This agrees with NeedsPouPrefix, which gives null constants
                // no prefix.
                if (IsZeroText(ValueText(s)))
                    _ConvertInCteNull(s, out);
                else
                    out = s.GetName();
                MarkReferenced(s);
            } else {
                GetConstantName(s, out);
            }
            return;
        default:
            out.clear();
    }
}

// Names a constant even where GetSymbolText would fold it to its value; the SFC parameter code
// relies on that. A DINT zero gives "__DINT_NULL", a BOOL gives "FALSE" or "TRUE", and other
// values take the symbol's constant name. The constant is marked in every case.
void gcsc0scc_CScc::GetConstantName(const cls_gclb0smb& constant, std::string& out) {
    if (IsZeroText(ValueText(constant)))
        _ConvertInCteNull(constant, out);
    else if (constant.GetType() == T_BOOL)
        out = "TRUE";
    else
        out = constant.GetConstantName();
    MarkReferenced(const_cast<cls_gclb0smb&>(constant));
}

// On a type without a null constant the output is left untouched, not cleared, so the caller keeps
// whatever text it passed in.
void gcsc0scc_CScc::_ConvertInCteNull(const cls_gclb0smb& constant, std::string& out) const {
    const GcscTypeRow* row = TypeRow(constant.GetType());
    if (!row || !row->hasNull) return Trace("gcsc0scc_CScc::_ConvertInCteNull -> type not managed");
    out = row->code == T_BOOL ? std::string("FALSE") : std::string("__") + row->word + "_NULL";
}

// The storage test leaves constants out but the name test does not: a constant whose name starts
// with "__TMP" still counts. GenStringConcat therefore checks for OBJ_C again.
int32_t gcsc0scc_CScc::IsTemporary(const cls_gclb0smb& s) {
    return (s.GetStorage() == STO_T && s.GetObject() != OBJ_C) || StartsWith(s.GetName(), "__TMP")
               ? 1
               : 0;
}

int32_t gcsc0scc_CScc::IsArrayLike(const cls_gclb0smb& s) {
    return s.GetObject() == OBJ_A || HasArrayType(s) ? 1 : 0;
}

// Answers 0 when there is no type table or the number is unknown, so such a type is handled as a
// plain one.
int32_t gcsc0scc_CScc::IsComplexType(int32_t typeNumber) const {
    const cls_gclb0tsy* types = m_rCtx.GetTypeTable();
    if (!types) return 0;
    int structured = 0;
    const cls_gclb0smb* type = types->GetTypeAt(typeNumber, structured);
    return type && (type->GetObject() == OBJ_S || type->GetObject() == OBJ_A) ? 1 : 0;
}

// Without a pointed symbol the number stored in the pointer itself is used. A pointed structure,
// or an array with no type symbol, is its own type and gives its own number; anything else gives
// the number of its type.
int32_t gcsc0scc_CScc::DesignatedTypeNumber(const cls_gclb0smb& symbol) const {
    const cls_gclb0smb* pointed = symbol.GetPointed();
    if (!pointed) return symbol.GetStoredTypeNumber();
    const uint32_t object = pointed->GetObject();
    return object == OBJ_S || (object == OBJ_A && !pointed->GetTypeSymbol())
               ? pointed->GetNumber()
               : pointed->GetTypeNumber();
}

// Sets the mark on the symbol and, for an array, on its type as well, since the C text of an array
// access names that type too.
void gcsc0scc_CScc::MarkReferenced(cls_gclb0smb& symbol) {
    if (symbol.GetObject() == OBJ_A) {
        if (cls_gclb0tsy* types = m_rCtx.GetTypeTable()) {
            cls_gclb0smb* type = types->FindByName(symbol.GetName());
            if (!type) {
                // An array TAB without a type of its own name is looked up as "__TAB", or as
                // "__MAIN__TAB" when it is local to MAIN.
                const std::string anonymous =
                    symbol.GetStorage() != STO_L
                        ? "__" + symbol.GetName()
                        : "__" + RequestPouName() + "__" + symbol.GetName();
                type = types->FindByName(anonymous);
            }
            if (type) SetUsedMark(*type);
        }
    }
    const bool pointerType = symbol.GetTypeSymbol() && symbol.GetType() == T_TYPVA;
    // Pointers with a type symbol stay unmarked, and so does a symbol that points to another one,
    // unless it is a temporary.
    if (!pointerType && (!symbol.GetPointed() || IsTemporary(symbol))) SetUsedMark(symbol);
}

void gcsc0scc_CScc::UnmarkReferenced(cls_gclb0smb& symbol) {
    symbol.SetCode(symbol.GetCode() & ~USED_OPT_MARK);
}

// Builds the text that reads or writes a symbol's value. By default the text also goes to the
// output: noWrite must be nonzero to stop that, and push adds it to the expression list. Arrays
// and structures give an empty text, which is neither written nor pushed.
void gcsc0scc_CScc::GetOperandText(cls_gclb0smb& symbol, int32_t push, std::string& out,
                                   int32_t noWrite, int32_t date) {
    out.clear();
    if (IsArrayLike(symbol)) return;
    const uint32_t type = symbol.GetType();
    const bool dateOperand = date && type == T_DATE;
    std::string instance, local;
    if (IsOwnFbMember(symbol, instance, local)) {
        if (HasStructureType(symbol) || HasArrayType(symbol)) return;
        // A STRING is handed on by its address in the block's instance.
        if (type == T_STRING)
            out = SymbolText(symbol);
        else
            GetOwnMemberAccess(instance, local, out, dateOperand ? 1 : 0);
    } else if (symbol.GetDataClass() == DC_PARAM && symbol.GetPrimitive() == ACC_W) {
        // The date argument is 0 here, so a DATE parameter with ACC_W access is not wrapped in
        // DATE_DAY_ONLY.
        GetKbfOpen(symbol, 0, out, 0);
        out += SymbolText(symbol) + " )";
    } else if (symbol.GetDataClass() == DC_STEP) {
        // A step yields no operand text. Instead a whole refresh statement is written at once,
        // whatever noWrite says, so this must not happen in the middle of an output line.
        GenStepTimeRefresh(symbol);
        return;
    } else if (HasStructureType(symbol)) {
        return;
    } else if (type == T_STRING || IsFoldedConstant(symbol)) {
        out = SymbolText(symbol);
    } else {
        GetKbfOpen(symbol, 0, out, date);
        out += SymbolText(symbol) + " )";
        // Closes the second parenthesis that GetKbfOpen opened: a DATE D in MAIN gives
        // "DATE_DAY_ONLY( KBF_DATE( _SCC_MAIN_D ) )", an INT X just "KBF_INT( _SCC_MAIN_X )".
        if (dateOperand) out += " )";
    }
    if (out.empty()) return;
    if (!noWrite) Write(out);
    if (push) PushExpression(out);
}

std::string gcsc0scc_CScc::OperandText(cls_gclb0smb& symbol) {
    std::string text;
    GetOperandText(symbol, 0, text, 1, 0);
    return text;
}

// The text ends with an open parenthesis that the caller must close, or two of them for a DATE
// with the date flag set.
void gcsc0scc_CScc::GetKbfOpen(const cls_gclb0smb& symbol, int32_t write, std::string& out,
                               int32_t date) {
    const uint32_t type = symbol.GetType();
    const GcscTypeRow* row = TypeRow(type);
    if (date && type == T_DATE)
        out = "DATE_DAY_ONLY( KBF_DATE( ";
    else if (!row || type == T_STRING)
        out = "KBF_VA( ";
    else
        out = std::string("KBF_") + row->word + "( ";
    if (write) Write(out);
}

std::string gcsc0scc_CScc::TypeMacroText(const cls_gclb0smb& symbol) {
    const GcscTypeRow* row = TypeRow(symbol.GetType());
    // The object test goes first, so an array is a block even if its type code has a row.
    return symbol.GetObject() == OBJ_A || !row ? std::string("VMO_TYPBLOCK")
                                               : std::string("VMO_TYP") + row->word;
}

void gcsc0scc_CScc::WriteTypeMacro(const cls_gclb0smb& symbol) { Write(TypeMacroText(symbol)); }

std::string gcsc0scc_CScc::TicTypeText(const cls_gclb0smb& symbol) {
    const GcscTypeRow* row = TypeRow(symbol.GetType());
    return row ? std::string("TIC_") + row->word : std::string();
}

// Returns an empty text for a type that is unknown or not an integer.
std::string gcsc0scc_CScc::IntegerLimitText(uint32_t type, bool largest) {
    const ElementaryType* t = FindElementaryType(type);
    if (!t || !t->range.isInteger) return {};
    const bool isSigned = t->range.negativeLimit != 0;
    // A value beyond an int's is a long long constant, so that it keeps
    // its value and sign on every host.
    const auto literal = [&](uint64_t value) {
        // 2147483647 is written bare, while 4294967295 becomes "4294967295ULL" for an unsigned
        // type.
        return std::to_string(value) + (value <= 2147483647u ? "" : isSigned ? "LL" : "ULL");
    };
    if (largest) return literal(t->range.positiveLimit);
    if (!isSigned) return "0";
    // The magnitude of the smallest value is no constant of the type itself.
    return "( -" + literal(t->range.negativeLimit - 1) + " - 1 )";
}

void gcsc0scc_CScc::WriteTicType(const cls_gclb0smb& symbol) { Write(TicTypeText(symbol)); }

// Leaves the output unchanged when the type has no row; CTypeName returns an empty text in that
// case.
void gcsc0scc_CScc::GetCTypeName(const cls_gclb0smb& symbol, std::string& out) {
    if (const GcscTypeRow* row = TypeRow(symbol.GetType())) out = row->cType;
}

std::string gcsc0scc_CScc::CTypeName(uint32_t type) {
    const GcscTypeRow* row = TypeRow(type);
    return row ? row->cType : std::string();
}

// A null type and an absent member both give -1, so callers have one value to test.
int32_t gcsc0scc_CScc::FieldOffset(const cls_gclb0smb* type, const std::string& member) {
    int32_t offset = -1;
    return type && type->FindField(member, offset) ? offset : -1;
}

void gcsc0scc_CScc::GetBitMaskLiteral(const cls_gclb0smb& symbol, std::string& out) {
    const GcscTypeRow* row = TypeRow(symbol.GetType());
    out = row ? row->bitMask : "0x01";
}

std::string gcsc0scc_CScc::IoRefMacro(const cls_gclb0smb& symbol) {
    const GcscTypeRow* row = TypeRow(symbol.GetType());
    return std::string(row ? row->word : "BLOCK") + "_IOREF";
}

void gcsc0scc_CScc::GetFunctionName(const cls_gclb0smb& function, int32_t write, std::string& out) {
    out = std::string("_SCC_") + (function.GetOriginField() == ORG_STD ? "STD_" : "") +
          function.GetName();
    if (write) Write(out);
}

void gcsc0scc_CScc::GetMemberName(const cls_gclb0smb& symbol, std::string& out) {
    out = AfterLastDot(symbol.GetName());
}

// Splits at the last dot and demands that everything before it is the block's name. In PUMP,
// "PUMP.SPEED" matches and gives "_SCC_mSPEED"; "PUMP.A.B" does not, as its front part is
// "PUMP.A". The output texts are set on a match only.
int32_t gcsc0scc_CScc::IsOwnFbMember(const cls_gclb0smb& symbol, std::string& instance,
                                     std::string& memberLocal) const {
    const std::string& name = symbol.GetName();
    const size_t dot = name.rfind('.');
    if (!gcsc0scc_State().fbMode || dot == std::string::npos ||
        name.substr(0, dot) != gcsc0scc_State().pouName)
        return 0;
    instance = name.substr(0, dot);
    memberLocal = "_SCC_m" + name.substr(dot + 1);
    return 1;
}

// Splits at the first dot, unlike IsOwnFbMember, so "PUMP.A.B" gives PUMP and "A.B". A name
// without a dot is all instance, with an empty member.
void gcsc0scc_CScc::SplitMemberName(const cls_gclb0smb& symbol, std::string& instance,
                                    std::string& member, std::string& memberLocal,
                                    std::string& instancePointer) {
    const std::string& name = symbol.GetName();
    const size_t dot = name.find('.');
    instance = name.substr(0, dot);
    member = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    memberLocal = "_SCC_m" + member;
    instancePointer = "_SCC_" + instance + "___" + instance;
}

// The symbol, if given, takes precedence over the pointer text. The result can be assigned to
// unless date is set: "( ( _SCC_strPUMP * )KVA_ADDRESS( _SCC_PUMP___PUMP ) )->_SCC_mSPEED".
void gcsc0scc_CScc::FormatMemberAccess(const std::string& typeName, const cls_gclb0smb* symbol,
                                       const std::string& pointer, const std::string& member,
                                       std::string& out, int32_t date) {
    out = "( ( _SCC_str" + typeName + " * )KVA_ADDRESS( " +
          (symbol ? SymbolText(*symbol) : pointer) + " ) )->" + member;
    if (date) out = "DATE_DAY_ONLY( " + out + " )";
}

// A function's ARRAY input is passed by address and has no typedef of its
// own: its C type is written out, element type and dimensions ("int16",
// "[ 3 ]"; a STRING element is a char array of its storage length).
static bool IsArrayParameter(const cls_gclb0smb& array) {
    return array.GetObject() == OBJ_A && array.GetDataClass() == DC_PARAM;
}

static void ParameterArrayType(const cls_gclb0smb& array, std::string& element,
                               std::string& dimensions) {
    const cls_gclb0smb* type = array.GetTypeSymbol();
    dimensions = "[ " + std::to_string(array.GetElementCount()) + " ]";
    // Without a type symbol the dimension is known but the element stays as the caller passed it.
    if (!type) return;
    if (type->GetType() == T_STRING) {
        element = "char";
        // Three strings with a storage length of 20 give "char" and "[ 3 ][ 20 ]".
        dimensions += "[ " + std::to_string(array.GetLength()) + " ]";
    } else if (type->GetObject() == OBJ_S) {
        element = "_SCC_str" + type->GetName();
    } else {
        gcsc0scc_CScc::GetCTypeName(*type, element);
    }
}

// A global array TAB has the type "_SCC_tbTAB" and a local one in MAIN "_SCC_tbMAIN__TAB", so
// equal names in two POUs don't collide. A symbol that is no array itself uses the name of its
// type, or an empty text if it has none.
std::string gcsc0scc_CScc::ArrayTypeText(const cls_gclb0smb& array) const {
    if (IsArrayParameter(array)) {
        std::string element, dimensions;
        ParameterArrayType(array, element, dimensions);
        return element + dimensions;
    }
    // A local array's type is the POU's (the context's source name is the
    // chart element being compiled).
    if (array.GetObject() == OBJ_A)
        return "_SCC_tb" + (array.GetStorage() == STO_L ? RequestPouName() + "__" : std::string()) +
               array.GetName();
    return array.GetTypeSymbol() ? "_SCC_tb" + array.GetTypeSymbol()->GetName() : std::string();
}

std::string gcsc0scc_CScc::ArrayBaseText(const cls_gclb0smb& array) {
    if (IsArrayParameter(array)) {
        std::string element, dimensions;
        ParameterArrayType(array, element, dimensions);
        // The cast is to a pointer to the whole array, so the dereferenced result is an array that
        // can be indexed: "( *( int16 (*)[ 3 ] )KVA_ADDRESS( _SCC_F_A ) )".
        return "( *( " + element + " (*)" + dimensions + " )KVA_ADDRESS( " + SymbolText(array) +
               " ) )";
    }
    return "( *( " + ArrayTypeText(array) + " * )KVA_ADDRESS( " + SymbolText(array) + " ) )";
}

void gcsc0scc_CScc::GetOwnMemberAccess(const std::string& instance, const std::string& memberLocal,
                                       std::string& out, int32_t date) {
    FormatMemberAccess(instance, nullptr, "_SCC_" + instance + "___" + instance, memberLocal, out,
                       date);
}
