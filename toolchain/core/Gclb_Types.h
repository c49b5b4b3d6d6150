#pragma once
// The descriptor word of compiler symbols and the elementary types.
//
// Every name a POU compile deals with is a compiler symbol whose 32-bit
// descriptor word packs its object kind, storage, type, access, genre,
// attribute, data class, origin, used state, operator class and retain bit.
// A field's value is the masked word, never shifted. The elementary types
// are written once, in gclb::ElementaryTypes(), and everything that depends
// on a type (names, alignment classes, CI codes, temporary suffixes, constant
// names, error numbers, bit limits, value ranges) is read from that table.
#include <cstdint>
#include <string>
#include <vector>

namespace gclb {

// Field masks.
inline constexpr uint32_t MASK_OBJECT = 0xF0;
inline constexpr uint32_t MASK_STORAGE = 0x300;
inline constexpr uint32_t MASK_TYPE = 0x7C00;
inline constexpr uint32_t MASK_ACCESS = 0x18000;
inline constexpr uint32_t MASK_GENRE = 0x60000;
inline constexpr uint32_t MASK_ATTRIBUTE = 0x180000;
inline constexpr uint32_t MASK_DATACLASS = 0xE00000;
inline constexpr uint32_t MASK_ORIGIN = 0x7000000;
inline constexpr uint32_t MASK_USED = 0x18000000;
inline constexpr uint32_t MASK_OPCLASS = 0x60000000;
inline constexpr uint32_t MASK_RETAIN = 0x80000000;

// Object kinds.
inline constexpr uint32_t OBJ_B = 0x10, OBJ_V = 0x20, OBJ_C = 0x30, OBJ_A = 0x40, OBJ_F = 0x50,
                          OBJ_O = 0x60, OBJ_P = 0x70, OBJ_S = 0x80, OBJ_X = 0x90, OBJ_I = 0xA0;
// Storage.
inline constexpr uint32_t STO_G = 0x100, STO_L = 0x200, STO_T = 0x300;
// Access ("primitive").
inline constexpr uint32_t ACC_R = 0x8000, ACC_W = 0x10000, ACC_F = 0x18000;
// Genre.
inline constexpr uint32_t GEN_O = 0x20000, GEN_T = 0x40000;
// Attribute.
inline constexpr uint32_t ATT_INPUT = 0x80000, ATT_OUTPUT = 0x100000, ATT_INTERN = 0x180000;
// Data class.
inline constexpr uint32_t DC_DATA = 0x200000, DC_PARAM = 0x400000, DC_TRANS = 0x600000,
                          DC_STEP = 0x800000, DC_PRIVATE = 0xA00000;
// Origin.
inline constexpr uint32_t ORG_SYS = 0x1000000, ORG_C = 0x2000000, ORG_LIB = 0x3000000,
                          ORG_PRJ = 0x4000000, ORG_STD = 0x5000000;
// Used state.
inline constexpr uint32_t USED_NOT = 0x8000000, USED_OPT_MARK = 0x10000000;
// Operator class.
inline constexpr uint32_t OPC_ARITH = 0x20000000, OPC_COMPARE = 0x40000000;

// Elementary type codes.
inline constexpr uint32_t T_NIL = 0x400, T_BOOL = 0x800, T_DINT = 0xC00, T_REAL = 0x1000,
                          T_STRING = 0x1400, T_TIME = 0x1800, T_FATHER = 0x1C00, T_CHILD = 0x2000,
                          T_SELF = 0x2400, T_SINT = 0x2800, T_TYPVA = 0x2C00, T_USINT = 0x3000,
                          T_INT = 0x3400, T_UINT = 0x3800, T_UDINT = 0x3C00, T_LINT = 0x4000,
                          T_ULINT = 0x4400, T_DATE = 0x4800, T_LREAL = 0x4C00;

// Alignment classes.
enum AlignClass : int32_t {
    ALIGN_NONE = 0,
    ALIGN_16 = 2,
    ALIGN_32 = 3,
    ALIGN_8 = 4,
    ALIGN_PTR = 7,
    ALIGN_NIL = 8,
    ALIGN_64 = 9,
};

// Which target width gives an elementary type its size.
enum class SizeKind { Nil, Bits8, Bits16, Bits32, Pointer, Bits64 };

// Inclusive value range of an integer type, as sign and magnitude.
struct IntegerRange {
    bool isInteger = false;
    uint64_t negativeLimit = 0;  // largest magnitude of a negative value
    uint64_t positiveLimit = 0;
};

struct ElementaryType {
    uint32_t code;
    const char* name;        // print-out name
    const char* lookupName;  // name used to find the type symbol (TypeName)
    AlignClass alignClass;
    SizeKind sizeKind;
    uint8_t ciType;          // CI type code of operands
    const char* tempSuffix;  // suffix of generated temporary names, "" when none
    const char* constPrefix; // prefix of generated constant names, "" when none
    const char* nullName;    // name of the zero constant, "" for the prefix with 0
    int32_t errFollowing;    // message when an expression of this type follows, 0 none
    int32_t errExpected;     // message when this type was expected, 0 none
    int32_t lastBit;         // highest bit number, -1 when bits cannot be addressed
    int32_t bitError;        // message for a bit number above lastBit
    IntegerRange range;
};

// The elementary types, in code order.
const std::vector<ElementaryType>& ElementaryTypes();
// The entry of a type code, nullptr for a code outside the table.
const ElementaryType* FindElementaryType(uint32_t code);
// The entry whose CI type code is `ci` (NIL for 9), nullptr when none.
const ElementaryType* FindElementaryTypeByCi(uint8_t ci);

bool IsIntegerTypeCode(uint32_t code);
bool IsRealTypeCode(uint32_t code);

// Target widths that size and align elementary types and structures. One
// build owns one object and hands it to its tables; the symbols a table
// makes read it.
struct TargetLayout {
    int32_t size8 = 1;
    int32_t size16 = 2;
    int32_t size32 = 4;
    int32_t sizePointer = 2;
    int32_t sizeNil = 4;
    int32_t align8 = 1;
    int32_t align16 = 2;
    int32_t align32 = 4;
    int32_t align64 = 4;
    int32_t alignPointer = 2;
    int32_t alignNil = 4;
    // Alignment of user-typed fields inside structures.
    int32_t structAlignment = 4;
    // The memory model's packing switch: packed structure layout when set.
    bool packed = false;

    int32_t SizeOf(SizeKind kind) const;
    // Alignment of an alignment class; 0 for ALIGN_NONE and unknown classes.
    int32_t AlignmentOf(int32_t alignClass) const;
    bool operator==(const TargetLayout&) const = default;
};

}  // namespace gclb
