/*
 * Maps type symbols, variables, operator letters and literal texts to one small type number, and
 * decides which values a type takes. One table, indexed by type number less one, serves the
 * lookups by name, by symbol code and by letter. Literals are read by the shared literal checkers:
 * LiteralFits tests a text against a known type, while LiteralType picks a type when none is
 * given. Accepts compares two type numbers without looking at a value.
 */
#include "toolchain/ladder/LCPr_PinTypes.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

#include <limits>

namespace lcpr_pin {
namespace {

// The lookups return the index plus one as the type number, so a row's place must agree with the
// enum in the header. A new type needs its row and its enum value at the same position.
struct TypeEntry {
    const char* name;
    uint32_t code;  // 0 for the types the symbols carry under another code
    char letter;
};
// In type-number order, from BOOL (1).
const TypeEntry kTypes[] = {
    {"BOOL", gclb::T_BOOL, 'B'},   {"DINT", gclb::T_DINT, 'I'},   {"REAL", gclb::T_REAL, 'R'},
    {"TIME", gclb::T_TIME, 'T'},   {"STRING", gclb::T_STRING, 'M'}, {"SINT", gclb::T_SINT, 'Y'},
    {"USINT", gclb::T_USINT, 'C'}, {"INT", gclb::T_INT, 'D'},     {"UINT", gclb::T_UINT, 'E'},
    {"UDINT", gclb::T_UDINT, 'F'}, {"LINT", gclb::T_LINT, 'G'},   {"ULINT", gclb::T_ULINT, 'H'},
    {"DATE", gclb::T_DATE, 'J'},   {"LREAL", gclb::T_LREAL, 'K'}, {"BYTE", 0, 'U'},
    {"WORD", 0, 'V'},              {"DWORD", 0, 'W'},             {"LWORD", 0, 'Z'},
};

// An integer literal as a signed value; false when the text is none or
// does not fit 64 bits.
bool IntegerValue(const std::string& text, int64_t& value, bool& based, bool& unsignedHigh) {
    LIT_CIntegerLiteral reader;
    int negative = 0;
    uint64_t raw = 0;
    if (!reader.ParseValue(text, &raw, &negative)) return false;
    based = reader.GetBase() != 10;
    // A non-negative number above the signed maximum turns negative in the cast below. This flag
    // lets callers tell such a value, for example 2^64 - 1, from a real -1.
    unsignedHigh = !negative && raw > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    value = static_cast<int64_t>(raw);
    return true;
}

bool InRange(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

}  // namespace

// The name is tried first, since the last four types have no code and can be found in no other
// way. The elementary code is the fallback for a type whose name is not in the table.
int32_t NumberOfType(const cls_gclb0smb* type) {
    if (!type) return 0;
    const std::string name = plat::text::ToUpperAscii(type->GetName());
    for (int32_t i = 0; i < LWORD; ++i)
        if (name == kTypes[i].name) return i + 1;
    // These two kinds of symbol match by name alone; their code is not compared, so they give 0
    // here.
    if (type->GetObject() == gclb::OBJ_A || type->GetObject() == gclb::OBJ_S) return 0;
    for (int32_t i = 0; i < LWORD; ++i)
        if (kTypes[i].code != 0 && type->GetType() == kTypes[i].code) return i + 1;
    return 0;
}

int32_t NumberOf(const cls_gclb0smb* symbol) {
    if (!symbol) return 0;
    // The type symbol wins when it yields a number; a missing one counts as 0, and the symbol's
    // own code is then tried.
    if (const int32_t n = NumberOfType(symbol->GetTypeSymbol())) return n;
    if (symbol->GetObject() == gclb::OBJ_A) return 0;
    for (int32_t i = 0; i < LWORD; ++i)
        if (kTypes[i].code != 0 && symbol->GetType() == kTypes[i].code) return i + 1;
    return 0;
}

int32_t TypeOfLetter(char letter) {
    for (int32_t i = 0; i < LWORD; ++i)
        if (kTypes[i].letter == letter) return i + 1;
    return 0;
}

bool IsBoolKeyword(const std::string& text) {
    const std::string upper = plat::text::ToUpperAscii(text);
    return upper == "TRUE" || upper == "FALSE";
}

bool IsLiteral(const std::string& text) {
    LIT_CIntegerLiteral integer;
    return IsBoolKeyword(text) || LIT_IsTime(text) || integer.Parse(text) || LIT_CStringLiteral(255).IsValid(text) ||
           LIT_IsReal(text) || LIT_IsLReal(text) || LIT_IsDate(text);
}

bool LiteralFits(const std::string& text, int32_t type) {
    // The integer is parsed once, before the switch, and each integer case combines the result
    // with its own range. Because a high value has wrapped to a negative one, the narrow types
    // test the flag as well as the range: 2^64 - 1 would otherwise pass as -1 for SINT.
    int64_t v = 0;
    bool based = false, high = false;
    const bool integer = IntegerValue(text, v, based, high);
    switch (type) {
    case BOOL: return IsBoolKeyword(text);
    case SINT: return integer && !high && InRange(v, -128, 127);
    case INT: return integer && !high && InRange(v, -32768, 32767);
    case DINT: return integer && !high && InRange(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case LINT: return integer;
    case USINT: case BYTE: return integer && !high && InRange(v, 0, 255);
    case UINT: case WORD: return integer && !high && InRange(v, 0, 65535);
    // The shift on the unsigned form rejects both ends at once: a negative value has its upper
    // bits set, and so has anything above 4294967295.
    case UDINT: case DWORD: return integer && (static_cast<uint64_t>(v) >> 32) == 0;
    case ULINT: case LWORD: return integer && (high || v >= 0);
    case REAL: return LIT_IsReal(text) != 0;
    case LREAL: return LIT_IsLReal(text) != 0;
    case TIME: return LIT_IsTime(text) != 0;
    case STRING: return LIT_CStringLiteral(255).IsValid(text) != 0;
    case DATE: return LIT_IsDate(text) != 0;
    // Type 0, the number for an unknown or free type, takes any literal.
    default: return IsLiteral(text);
    }
}

// The tests run from narrow to wide and the first hit wins, so their order decides the result.
// Text that is no literal gives 0 and leaves the widening flag false.
int32_t LiteralType(const std::string& text, bool& widening) {
    widening = false;
    if (IsBoolKeyword(text)) return BOOL;
    int64_t v = 0;
    bool based = false, high = false;
    if (IntegerValue(text, v, based, high)) {
        widening = true;
        const uint64_t bits = static_cast<uint64_t>(v);
        if (!high && InRange(v, -128, 127)) return SINT;
        // A literal with a base other than 10 is also judged by its bit width: 16#FF is 255 and
        // outside the signed range, yet fills eight bits and becomes SINT, whereas decimal 255
        // goes on to INT.
        if (based && bits <= 0xFF) return SINT;
        if (!high && InRange(v, -32768, 32767)) return INT;
        if (based && bits <= 0xFFFF) return INT;
        if (!high && InRange(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) return DINT;
        if (based && bits <= 0xFFFFFFFFu) return DINT;
        // What gets here is beyond the DINT range. Decimal 3000000000 still has its upper 32 bits
        // clear and becomes UDINT; 5000000000 becomes LINT.
        return (bits >> 32) != 0 ? LINT : UDINT;
    }
    if (LIT_IsTime(text)) return TIME;
    if (LIT_CStringLiteral(255).IsValid(text)) return STRING;
    if (LIT_IsReal(text)) {
        widening = true;
        return REAL;
    }
    if (LIT_IsLReal(text)) return LREAL;
    if (LIT_IsDate(text)) return DATE;
    return 0;
}

// The relation runs one way: LREAL accepts REAL, but REAL does not accept LREAL. Decimal 200 is
// typed INT by LiteralType, and a USINT variable takes it because its list includes INT.
bool Accepts(int32_t variable, int32_t value) {
    if (variable == value) return true;
    auto among = [value](std::initializer_list<int32_t> types) {
        for (int32_t t : types)
            if (t == value) return true;
        return false;
    };
    switch (variable) {
    case DINT: return among({SINT, INT, USINT, UINT, BYTE, WORD});
    case INT: return among({SINT, USINT, BYTE});
    case LINT: return among({SINT, DINT, INT, USINT, UINT, UDINT, BYTE, WORD, DWORD});
    case USINT: return among({SINT, INT, BYTE});
    case UINT: return among({SINT, INT, USINT, BYTE, WORD});
    case UDINT: return among({SINT, DINT, INT, USINT, UINT, BYTE, WORD, DWORD});
    case ULINT: return among({SINT, DINT, INT, LINT, USINT, UINT, UDINT, BYTE, WORD, DWORD, LWORD});
    case LREAL: return among({REAL});
    case BYTE: return among({SINT, INT, USINT});
    case WORD: return among({SINT, INT, USINT, UINT, BYTE});
    case DWORD: return among({SINT, DINT, INT, USINT, UINT, UDINT, BYTE, WORD});
    case LWORD: return among({SINT, DINT, INT, LINT, USINT, UINT, UDINT, ULINT, BYTE, WORD, DWORD});
    // BOOL, REAL, TIME, STRING and DATE have no list, so they accept just their own type, through
    // the equality test at the top.
    default: return false;
    }
}

}  // namespace lcpr_pin
