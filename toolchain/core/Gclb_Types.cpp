/*
 * Keeps one constant table of the elementary types and answers lookups on it by type code and by
 * CI code. Code lookups go through an array of pointers into the table, built on first use, with a
 * linear search behind it; the integer test rests on that lookup. Because the table never changes
 * after it is made, callers may keep the returned pointers. The layout functions are apart from
 * the table and read only the widths and alignments of their own object.
 */
#include "toolchain/core/Gclb_Types.h"

#include <array>

namespace gclb {
namespace {

constexpr IntegerRange NoRange{};
// Two's complement reaches one further below zero than above: Signed(127) gives the magnitudes 128
// and 127, so -128 to 127. The addition is unsigned, so INT64_MAX + 1 does not overflow.
constexpr IntegerRange Signed(uint64_t positive) { return {true, positive + 1, positive}; }
constexpr IntegerRange Unsigned(uint64_t positive) { return {true, 0, positive}; }

const std::vector<ElementaryType> kTypes = {
    // code, name, lookup, align, size, ci, temp, const prefix, null name, following, expected, bit, bit error, range
    {T_NIL, "NIL", "NIL", ALIGN_NIL, SizeKind::Nil, 9, "N", "", "", 0, 0, -1, 163, NoRange},
    {T_BOOL, "BOOL", "BOOL", ALIGN_8, SizeKind::Bits8, 2, "B", "__CBOOL", "", 13, 1, -1, 163, NoRange},
    {T_DINT, "DINT", "DINT", ALIGN_32, SizeKind::Bits32, 1, "I", "__CDINT", "__DINT_NULL", 14, 2, 31, 104,
     Signed(INT32_MAX)},
    {T_REAL, "REAL", "REAL", ALIGN_32, SizeKind::Bits32, 3, "R", "", "", 16, 4, -1, 163, NoRange},
    {T_STRING, "STRING", "STRING", ALIGN_8, SizeKind::Bits8, 5, "M", "", "", 18, 9, -1, 163, NoRange},
    {T_TIME, "TIME", "TIME", ALIGN_32, SizeKind::Bits32, 4, "T", "__CTIME", "__TIME_NULL", 17, 5, -1, 163,
     NoRange},
    {T_FATHER, "_FATHER", "DINT", ALIGN_32, SizeKind::Bits32, 6, "", "", "", 0, 0, -1, 163, NoRange},
    {T_CHILD, "_CHILD", "DINT", ALIGN_32, SizeKind::Bits32, 7, "", "", "", 0, 0, -1, 163, NoRange},
    {T_SELF, "_SELF", "DINT", ALIGN_32, SizeKind::Bits32, 8, "", "", "", 0, 0, -1, 163, NoRange},
    {T_SINT, "SINT", "SINT", ALIGN_8, SizeKind::Bits8, 10, "S", "__CSINT", "__SINT_NULL", 15, 3, 7, 105,
     Signed(INT8_MAX)},
    {T_TYPVA, "__TYPVA", "__TYPVA", ALIGN_PTR, SizeKind::Pointer, 9, "V", "", "", 0, 0, -1, 163, NoRange},
    {T_USINT, "USINT", "USINT", ALIGN_8, SizeKind::Bits8, 12, "USI", "__CUSINT", "__USINT_NULL", 122, 129, 7,
     136, Unsigned(UINT8_MAX)},
    {T_INT, "INT", "INT", ALIGN_16, SizeKind::Bits16, 11, "INT", "__CINT", "__INT_NULL", 123, 130, 15, 137,
     Signed(INT16_MAX)},
    {T_UINT, "UINT", "UINT", ALIGN_16, SizeKind::Bits16, 13, "UIN", "__CUINT", "__UINT_NULL", 124, 131, 15,
     138, Unsigned(UINT16_MAX)},
    {T_UDINT, "UDINT", "UDINT", ALIGN_32, SizeKind::Bits32, 14, "UDI", "__CUDINT", "__UDINT_NULL", 125, 132,
     31, 139, Unsigned(UINT32_MAX)},
    {T_LINT, "LINT", "LINT", ALIGN_64, SizeKind::Bits64, 15, "LIN", "__CLINT", "__LINT_NULL", 126, 133, 63,
     140, Signed(INT64_MAX)},
    {T_ULINT, "ULINT", "ULINT", ALIGN_64, SizeKind::Bits64, 16, "ULI", "__CULINT", "__ULINT_NULL", 127, 134,
     63, 141, Unsigned(UINT64_MAX)},
    {T_DATE, "DATE", "DATE", ALIGN_32, SizeKind::Bits32, 17, "DAT", "__CDATE", "__DATE_NULL", 128, 135, -1,
     163, NoRange},
    {T_LREAL, "LREAL", "LREAL", ALIGN_64, SizeKind::Bits64, 18, "LRE", "", "", 169, 168, -1, 163, NoRange},
};

}  // namespace

const std::vector<ElementaryType>& ElementaryTypes() { return kTypes; }

namespace {

// The type codes are multiples of 0x400: each type at its multiple, the
// first of a code where two had it.
constexpr uint32_t kTypeCodeStep = 0x400;
using TypesByCode = std::array<const ElementaryType*, 32>;

// Dividing by the step turns a code into a slot: T_DINT, 0xC00, goes to slot 3 and T_LREAL,
// 0x4C00, to slot 19. The 32 slots cover each value MASK_TYPE can hold.
TypesByCode IndexTypesByCode() {
    TypesByCode index{};
    for (const ElementaryType& t : kTypes) {
        const uint32_t slot = t.code / kTypeCodeStep;
        if (t.code % kTypeCodeStep == 0 && slot < index.size() && !index[slot]) index[slot] = &t;
    }
    return index;
}

}  // namespace

const ElementaryType* FindElementaryType(uint32_t code) {
    // Built once, on the first call, and never refreshed, so the loop below has to cover whatever
    // it lacks.
    static const TypesByCode byCode = IndexTypesByCode();
    const uint32_t slot = code / kTypeCodeStep;
    if (code % kTypeCodeStep == 0 && slot < byCode.size() && byCode[slot]) return byCode[slot];
    // A code the index does not hold is looked for in the list: a code of
    // no type, or any asked for before the list was made.
    for (const ElementaryType& t : kTypes)
        if (t.code == code) return &t;
    return nullptr;
}

const ElementaryType* FindElementaryTypeByCi(uint8_t ci) {
    // Two rows carry CI code 9, NIL and __TYPVA. Naming NIL here keeps the answer independent of
    // the order of the rows.
    if (ci == 9) return FindElementaryType(T_NIL);
    for (const ElementaryType& t : kTypes)
        if (t.ciType == ci) return &t;
    return nullptr;
}

// An unknown code gives false. So do BOOL, TIME and DATE, whose rows carry NoRange although they
// have a width.
bool IsIntegerTypeCode(uint32_t code) {
    const ElementaryType* t = FindElementaryType(code);
    return t && t->range.isInteger;
}

bool IsRealTypeCode(uint32_t code) { return code == T_REAL || code == T_LREAL; }

int32_t TargetLayout::SizeOf(SizeKind kind) const {
    switch (kind) {
    case SizeKind::Nil: return sizeNil;
    case SizeKind::Bits8: return size8;
    case SizeKind::Bits16: return size16;
    case SizeKind::Bits32: return size32;
    case SizeKind::Pointer: return sizePointer;
    // There is no 64-bit width of its own: with the default size32 of 4 the result is 8. Alignment
    // does not follow from it, since align64 is a separate field that defaults to 4.
    case SizeKind::Bits64: return 2 * size32;
    }
    return 0;
}

int32_t TargetLayout::AlignmentOf(int32_t alignClass) const {
    switch (alignClass) {
    case ALIGN_16: return align16;
    case ALIGN_32: return align32;
    case ALIGN_8: return align8;
    case ALIGN_PTR: return alignPointer;
    case ALIGN_NIL: return alignNil;
    case ALIGN_64: return align64;
    default: return 0;
    }
}

}  // namespace gclb
