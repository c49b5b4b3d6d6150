/*
 * Implements the symbols of the compiler: variables, constants, structures, arrays, blocks and
 * functions, with the names and texts of constants. Type comparisons call each other across the
 * classes and answer 0 for no and 1 for yes, while an array may also answer 2 when just the bounds
 * differ. Sizes build from the bottom up: a symbol reads the size and alignment of its type
 * symbol, so types must be computed before the symbols and structures that use them. A structure's
 * offsets exist once its ComputeSize has run. Lookups give null or -1 when nothing matches.
 */
#include "toolchain/core/Gclb_Symbols.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Tov_Messages.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

using namespace gclb;

namespace {

// Type code 0 marks a user type, whose alignment comes from its own layout and not from an
// alignment class.
bool IsUserType(const cls_gclb0smb* s) { return s->GetType() == 0; }

// A variable, field or parameter declared of a named array type (not an
// array symbol itself, which carries its own bounds).
bool IsOfArrayType(const cls_gclb0smb& s) {
    return s.GetObject() != OBJ_A && s.GetTypeSymbol() && s.GetTypeSymbol()->GetObject() == OBJ_A;
}

// Alignment a variable, constant or array takes from its type symbol: a user
// type's own alignment or an alignment already stored, else its class's.
int32_t AlignmentOfTypeSymbol(const cls_gclb0smb& s) {
    // Gives 0 when there is no type symbol or when the class is ALIGN_PTR or ALIGN_NIL. RoundUp
    // treats 0 as no alignment at all.
    const cls_gclb0smb* t = s.GetTypeSymbol();
    if (!t) return 0;
    // A user type is answered here even if its alignment is still 0, since type code 0 has no
    // class of its own to fall back on.
    if (IsUserType(t) || t->GetAlignment() != 0) return t->GetAlignment();
    bool user = false;
    const int32_t cls = cls_gclb0smb::GetAlignClass(t->GetType(), user);
    if (cls == ALIGN_PTR || cls == ALIGN_NIL) return 0;
    return s.Layout().AlignmentOf(cls);
}

// The alignment a field takes in a structure's layout: an instance that of
// its block's layout (the largest of its members', as a structure), any
// other field its own.
int32_t FieldAlignment(const cls_gclb0smb& field) {
    if (field.GetObject() != OBJ_O) return field.GetAlignment();
    const cls_gclb0smb* block = field.GetBlockType();
    // The field's own type symbol is tried first, then the block's. One that is not a structure,
    // or whose alignment is not yet positive, is passed over.
    for (const cls_gclb0smb* layout :
         {field.GetTypeSymbol(), block ? block->GetTypeSymbol() : nullptr})
        if (layout && layout->GetObject() == OBJ_S && layout->GetAlignment() > 0)
            return layout->GetAlignment();
    return block ? block->GetAlignment() : field.GetAlignment();
}

// The next multiple of the alignment: 10 with alignment 4 leaves a remainder of 2 and gives 12,
// while 12 stays 12. The test for zero or less must come first, as it also keeps the remainder
// from dividing by zero.
int32_t RoundUp(int32_t value, int32_t alignment) {
    if (alignment <= 0 || value % alignment == 0) return value;
    return value + (alignment - value % alignment);
}

// Registers a constant's value text with the symbol table that finds
// constants by value: the compile context's current table, else the owner.
void RegisterWithCurrentTable(cls_gclb0smb* constant) {
    // A constant without an owner table is not registered, since the owner is the way to the
    // context.
    cls_gclb0tsy* owner = constant->GetOwnerTable();
    if (!owner) return;
    cls_gclb0ctx* ctx = owner->GetContext();
    cls_gclb0tsy* current = ctx && ctx->GetSymbolTable() ? ctx->GetSymbolTable() : owner;
    current->RegisterConstant(constant);
}

// Reports a compile error through the owner table's context; traces without one.
void ReportThroughOwner(const cls_gclb0smb& s, int32_t number, const std::string& trace) {
    cls_gclb0smb::Trace(trace);
    cls_gclb0tsy* owner = s.GetOwnerTable();
    if (owner && owner->GetContext())
        owner->GetContext()->ReportError(tov_msg::MODULE_COMPILER, number, s.GetName());
}

// An address written in hexadecimal without its "0X".
int32_t HexAddress(const std::string& text) {
    // Base 0 lets the added prefix select hexadecimal, so "1F" gives 31. The text must come
    // without a prefix: "0X1F" would be read as far as the second X and give 0.
    return static_cast<int32_t>(std::strtoul(("0X" + text).c_str(), nullptr, 0));
}

}  // namespace

// ------------------------------------------------------------- constant names

std::string GCLB_ConstantName(uint32_t type, const std::string& valueText) {
    // An unknown type, or one with an empty constant prefix, has no constant names and gives an
    // empty string.
    const ElementaryType* t = FindElementaryType(type);
    if (!t || !*t->constPrefix) return {};
    uint64_t bits = 0;
    int negative = 0;
    // Text that ReadIntegerText does not accept is read as a decimal number, and strtoll gives 0
    // for text that does not start with one.
    if (!gclb::ReadIntegerText(valueText, bits, negative))
        bits = static_cast<uint64_t>(std::strtoll(valueText.c_str(), nullptr, 10));
    return GCLB_IntegerConstantName(type, bits);
}

std::string GCLB_IntegerConstantName(uint32_t type, uint64_t bits) {
    const ElementaryType* t = FindElementaryType(type);
    if (!t || !*t->constPrefix) return {};
    const bool wide = type == T_LINT || type == T_ULINT;
    // Types other than T_LINT and T_ULINT keep the low 32 bits. A -1 that was sign-extended to 64
    // bits is therefore named with FFFFFFFF and not with sixteen digits.
    if (!wide) bits &= UINT32_MAX;
    // Must follow the mask, so that a value whose low 32 bits are zero also gets the type's name
    // for zero, if it has one.
    if (bits == 0 && *t->nullName) return t->nullName;
    // The prefix, then the value in upper-case hexadecimal of at least eight
    // digits (made by hand: every literal of every POU is named so).
    char digits[16];
    size_t count = 0;
    // Digits are collected lowest first and reversed into the name below. For 255 this gives F, F
    // and six zeros, so the name ends in 000000FF. A 64-bit value needs at most sixteen digits,
    // which is the size of the buffer.
    for (uint64_t rest = bits; rest != 0 || count < 8; rest >>= 4) digits[count++] = "0123456789ABCDEF"[rest & 0xF];
    const size_t prefix = std::strlen(t->constPrefix);
    std::string name(prefix + count, '\0');
    std::memcpy(name.data(), t->constPrefix, prefix);
    for (size_t k = 0; k < count; ++k) name[prefix + k] = digits[count - 1 - k];
    return name;
}

namespace {

// The shortest text of a value with a decimal point and an "E" exponent.
template <class T>
std::string ShortestText(T value) {
    char buffer[64];
    // Without a format argument to_chars picks the shorter of fixed and scientific notation, and
    // the text reads back to the same value. 100000 comes out as "1e+05", which the steps below
    // turn into "1.0E5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = e == std::string::npos ? std::string() : text.substr(e + 1);
    // The point is required for reading back: the two parse functions below refuse a text without
    // one.
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    if (exponent.empty()) return mantissa;
    const bool negative = exponent[0] == '-';
    // Skips the plus or minus sign and the leading zeros, so "-07" becomes "-7" once the minus is
    // put back. An exponent of zeros alone is written as "0".
    const size_t digits = exponent.find_first_not_of("+-0");
    return mantissa + "E" + (negative ? "-" : "") + (digits == std::string::npos ? "0" : exponent.substr(digits));
}

}  // namespace

std::string GCLB_RealText(float value) { return ShortestText(value); }
std::string GCLB_LRealText(double value) { return ShortestText(value); }
// A text without a decimal point is refused before conversion, so "12" fails where "12.0" can be
// converted.
bool GCLB_ParseRealText(const std::string& text, float& value) {
    return text.find('.') != std::string::npos && LIT_ConvertReal(text, value);
}
bool GCLB_ParseLRealText(const std::string& text, double& value) {
    return text.find('.') != std::string::npos && LIT_ConvertLReal(text, value);
}

// Gives texts of the same value the same spelling: "1.50" becomes "1.5". Text that cannot be
// parsed, and text of other types, comes back unchanged.
std::string GCLB_CanonicalRealText(uint32_t type, const std::string& text) {
    if (type == T_REAL) {
        float f = 0;
        // Negative zero compares equal to zero, so this replaces it with plain zero. Otherwise
        // "-0.0" and "0.0" would stay two different texts.
        if (GCLB_ParseRealText(text, f)) return GCLB_RealText(f == 0.0f ? 0.0f : f);
    } else if (type == T_LREAL) {
        double d = 0;
        if (GCLB_ParseLRealText(text, d)) return GCLB_LRealText(d == 0.0 ? 0.0 : d);
    }
    return text;
}

// ------------------------------------------------------------------ variables

int cls_gclb0vle::Relation(const cls_gclb0smb* other, int mode, bool strict) const {
    // Shared by IsCompatible and IsSameType. The result is 1 for a match, 0 for none, and may be 2
    // when a lenient comparison reaches an array type. The mode is just handed on to the array.
    if (!other) return 0;
    const cls_gclb0smb* T = GetTypeSymbol();
    auto ask = [&](const cls_gclb0smb* by, const cls_gclb0smb* what) -> int {
        if (!strict && by->GetObject() == OBJ_A) return by->IsCompatible(what, mode);
        return by->IsSameType(what);
    };
    // The other symbol is itself a type or a constant, not a variable. It is compared with this
    // variable's type if both are of the same object kind, or else with the pointed symbol of a
    // T_TYPVA type.
    if (other->GetObject() != OBJ_V) {
        if (T) {
            if (T->GetObject() == other->GetObject()) return ask(T, other);
            if (T->GetType() != T_TYPVA || !GetPointed()) return 0;
            return ask(GetPointed(), other);
        }
        if (IsNotElementary()) return 0;
        return GetType() == other->GetType() ? 1 : 0;
    }
    const cls_gclb0smb* O = other->GetTypeSymbol();
    // If either side has no type symbol, the type codes decide.
    if (!T || !O) return GetType() == other->GetType() ? 1 : 0;
    if (T == O) return 1;
    // An elementary type is its own type symbol: compared by its code, not
    // by asking itself again.
    if (T == this || O == other) return GetType() == other->GetType() && T->GetObject() != OBJ_A ? 1 : 0;
    if (T->GetObject() == OBJ_A) return ask(T, O);
    // Arrays were handled above because they may answer 2. From here a T_TYPVA on this side is
    // looked through to its pointed symbol unless the other side is T_TYPVA too.
    if (T->GetType() != T_TYPVA) return T->IsSameType(O);
    if (O->GetType() == T_TYPVA) return 1;
    return GetPointed() ? GetPointed()->IsSameType(O) : 0;
}

uint8_t cls_gclb0vle::IsCompatible(const cls_gclb0smb* other, int mode) const {
    return static_cast<uint8_t>(Relation(other, mode, false));
}

// Reduces the result to 1 or 0, so a caller can use it as a plain yes or no.
int cls_gclb0vle::IsSameType(const cls_gclb0smb* other) const { return Relation(other, 0, true) == 1 ? 1 : 0; }

// Compares names without regard to case, then the numbers of the type symbols. If either side has
// no type symbol, equal names are enough.
bool cls_gclb0vle::IsEquivalent(const cls_gclb0smb* other) const {
    if (!other || !plat::text::EqualsNoCase(GetName(), other->GetName())) return false;
    if (GetTypeSymbol() && other->GetTypeSymbol())
        return GetTypeSymbol()->GetNumber() == other->GetTypeSymbol()->GetNumber();
    return true;
}

void cls_gclb0vle::ComputeSize() {
    // A STRING variable, member or parameter whose length was never given
    // takes the default length; the elementary STRING type itself (a type
    // without a type symbol) keeps its unit size.
    // A symbol of a named array type (of strings too) is the array's size,
    // whose elements' length the type holds.
    const bool elementaryType = GetGenre() == GEN_T && !GetTypeSymbol();
    // Returns before the length is applied: the array's size already covers all its elements, and
    // multiplying by m_lLength would count the length twice.
    if (IsOfArrayType(*this)) {
        SetSize(GetTypeSize());
        ComputeAlignment();
        return;
    }
    // A stored length of 1 stands for one that was not given. This must come before SetSize, which
    // multiplies by m_lLength.
    if (GetType() == T_STRING && m_lLength == 1 && !elementaryType) SetLength(GCLB_DEFAULT_STRING_LENGTH);
    SetSize(GetTypeSize() * m_lLength);
    ComputeAlignment();
}

void cls_gclb0vle::ComputeAlignment() { SetAlignment(AlignmentOfTypeSymbol(*this)); }

void cls_gclb0vle::SetAddressHex(const std::string& text) { m_lAddress = HexAddress(text); }

bool cls_gclb0vle::put_valeur(const std::string& text) {
    m_value = text;
    return true;
}

// ------------------------------------------------------------------ constants

uint8_t cls_gclb0cte::IsCompatible(const cls_gclb0smb* other, int) const { return IsSameType(other); }

// Compares type codes alone, and just with another constant or a variable. A type symbol,
// structure or array gives 0.
int cls_gclb0cte::IsSameType(const cls_gclb0smb* other) const {
    if (!other || (other->GetObject() != OBJ_C && other->GetObject() != OBJ_V)) return 0;
    return other->GetType() == GetType() ? 1 : 0;
}

void cls_gclb0cte::ComputeSize() {
    SetSize(GetTypeSize() * m_lLength);
    ComputeAlignment();
}

void cls_gclb0cte::ComputeAlignment() { SetAlignment(AlignmentOfTypeSymbol(*this)); }

std::string cls_gclb0cte::GetConstantName() const {
    return m_value ? GCLB_ConstantName(GetType(), *m_value) : GCLB_ConstantName(GetType(), "");
}

// A BOOL is printed by its name, other constants by their value text, which is empty if no value
// was set.
std::string cls_gclb0cte::GetPrintText() const {
    if (GetType() == T_BOOL) return GetName();
    return m_value ? *m_value : std::string();
}

bool cls_gclb0cte::put_valeur(const std::string& text) {
    // A text that is too long is refused before anything changes, so the previous value and its
    // registration stay as they were.
    if (text.size() > GCLB_MAX_STRING) {
        Trace("cls_gclb0cte : put_valeur : val exceed MAX_STRING");
        return false;
    }
    m_value = text;
    // Comes after the value is stored, because the table files the constant under that value.
    RegisterWithCurrentTable(this);
    return true;
}

// ----------------------------------------------------------------- structures

uint8_t cls_gclb0str::IsCompatible(const cls_gclb0smb* other, int) const { return IsSameType(other); }

// Two structures are the same if they have the same number of fields and the fields match in
// order, whatever the structures are called. An empty slot on this side makes them differ.
int cls_gclb0str::IsSameType(const cls_gclb0smb* other) const {
    if (!other) return 0;
    if (other->GetObject() == OBJ_S) {
        if (other->GetFieldCount() != GetFieldCount()) return 0;
        for (int32_t i = 0; i < GetFieldCount(); ++i) {
            const cls_gclb0smb* mine = GetField(i);
            if (!mine || !mine->IsSameType(other->GetField(i))) return 0;
        }
        return 1;
    }
    // For a symbol declared of a structure type, the comparison is repeated with its type. The
    // last test stops a symbol that is its own type from recursing without end.
    if (GetTypeSymbol() && other->GetTypeSymbol() && other->GetTypeSymbol() != other)
        return IsSameType(other->GetTypeSymbol());
    return 0;
}

bool cls_gclb0str::IsEquivalent(const cls_gclb0smb* other) const {
    if (!other || other->GetObject() != OBJ_S || other->GetFieldCount() != GetFieldCount()) return false;
    for (int32_t i = 0; i < GetFieldCount(); ++i) {
        const cls_gclb0smb* a = GetField(i);
        const cls_gclb0smb* b = other->GetField(i);
        if (!a || !b || !plat::text::EqualsNoCase(a->GetName(), b->GetName())) return false;
        const cls_gclb0smb* ta = a->GetTypeSymbol();
        const cls_gclb0smb* tb = b->GetTypeSymbol();
        // If both fields have type symbols these must be equivalent in turn. If one has none, the
        // pair passes only when the other has none either.
        if (ta && tb ? !ta->IsEquivalent(tb) : ta != tb) return false;
    }
    return true;
}

bool cls_gclb0str::put_valeur(const std::string& text) {
    // Structure values keep texts of any length.
    m_value = text;
    return true;
}

// Takes an index from 0, and gives null both outside the list and for a slot not yet filled.
cls_gclb0smb* cls_gclb0str::GetField(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_fields.size()) return nullptr;
    return m_fields[static_cast<size_t>(i)];
}

bool cls_gclb0str::AddField(int32_t i, cls_gclb0smb* field) {
    if (i < 0 || !field) return false;
    // Fields may arrive in any order: slots skipped on the way are filled with null, which is why
    // the loops over m_fields test for it.
    if (static_cast<size_t>(i) >= m_fields.size()) m_fields.resize(static_cast<size_t>(i) + 1, nullptr);
    m_fields[static_cast<size_t>(i)] = field;
    // The name index holds numbers from 1, as GetFieldOffset and GetFieldSize expect. A field in
    // slot 2 is indexed as 3 and its offset is read from m_offsets[2]. The field must already have
    // its name here.
    m_fieldIndex[field->GetName()] = i + 1;
    return true;
}

// Counts fields from 1. Gives -1 outside the range, and also before ComputeSize has filled the
// offsets.
int32_t cls_gclb0str::GetFieldOffset(int32_t n) const {
    if (n < 1 || static_cast<size_t>(n) > m_offsets.size()) return -1;
    return m_offsets[static_cast<size_t>(n - 1)];
}

int32_t cls_gclb0str::GetFieldSize(int32_t n) const {
    if (n < 1 || static_cast<size_t>(n) > m_fields.size() || !m_fields[static_cast<size_t>(n - 1)])
        return -1;
    return FieldSize(m_fields[static_cast<size_t>(n - 1)]);
}

// Looks the name up exactly as given, so unlike FindField it needs the name as the field carries
// it.
int32_t cls_gclb0str::GetFieldOffsetByName(const std::string& name) const {
    auto it = m_fieldIndex.find(name);
    return it == m_fieldIndex.end() ? -1 : GetFieldOffset(it->second);
}

cls_gclb0smb* cls_gclb0str::FindField(const std::string& name, int32_t& offset) const {
    // Fields are indexed under qualified names, so a name without a dot gets the structure's in
    // front: "x" in structure "S" is looked up as "S.x".
    const std::string key = name.find('.') == std::string::npos ? GetName() + "." + name : name;
    auto it = m_fieldIndex.find(key);
    if (it == m_fieldIndex.end()) return nullptr;
    // Set just when the field is found, so a caller must test the returned pointer before using
    // the offset.
    offset = GetFieldOffset(it->second);
    return GetField(it->second - 1);
}

// Finds a field that starts exactly at the offset. An offset in the middle of a field gives null.
cls_gclb0smb* cls_gclb0str::FindFieldAtOffset(int32_t offset) const {
    for (size_t i = 0; i < m_offsets.size(); ++i)
        if (m_offsets[i] == offset) return GetField(static_cast<int32_t>(i));
    return nullptr;
}

// A structure without instances has depth 1, and each instance field counts 1 plus the depth of
// its block. An instance whose block is this structure is left out, as it would recurse without
// end.
int32_t cls_gclb0str::GetNestingDepth() const {
    int32_t depth = 1;
    for (const cls_gclb0smb* f : m_fields)
        if (f && f->GetObject() == OBJ_O && f->GetBlockType() && f->GetBlockType() != this)
            depth = std::max(depth, 1 + f->GetBlockType()->GetNestingDepth());
    return depth;
}

// The room a field takes when another follows it. A string counts its storage and an instance its
// block's size, while an array, even of strings, counts its own full size.
int32_t cls_gclb0str::FieldSize(const cls_gclb0smb* f) const {
    const cls_gclb0smb* t = f->GetTypeSymbol();
    const bool isString =
        (f->GetType() == T_STRING || (t && t->GetType() == T_STRING)) && !IsOfArrayType(*f);
    if (isString && f->GetObject() != OBJ_A) return f->GetStringStorage();
    if (f->GetObject() == OBJ_O) return f->GetBlockType() ? f->GetBlockType()->GetSize() : f->GetSize();
    return f->GetSize();
}

// Used for the closing field in the total size. It differs from FieldSize in taking the type
// symbol's size for a field that is neither a string nor an array.
int32_t cls_gclb0str::LastFieldSize(const cls_gclb0smb* f) const {
    const cls_gclb0smb* t = f->GetTypeSymbol();
    const bool isString =
        (f->GetType() == T_STRING || (t && t->GetType() == T_STRING)) && !IsOfArrayType(*f);
    if (isString && f->GetObject() != OBJ_A) return f->GetStringStorage();
    if (f->GetObject() == OBJ_A) return f->GetSize();
    return t ? t->GetSize() : f->GetSize();
}

// The offsets of the packed layout. ComputeSize must have checked first that slot 0 is filled,
// since it is read here without a test.
void cls_gclb0str::CalculateOffsets() {
    const size_t count = std::min(static_cast<size_t>(std::max(m_lFieldCount, 0)), m_fields.size());
    m_offsets.assign(count, 0);
    int32_t running = FieldSize(m_fields[0]);
    for (size_t i = 1; i < count; ++i) {
        const cls_gclb0smb* f = m_fields[i];
        if (!f) continue;
        const cls_gclb0smb* t = f->GetTypeSymbol();
        if (!t) {
            Trace(" cls_gclb0str::_CalculateOffsets -> Type NULL ");
        } else {
            bool user = false;
            const int32_t cls = GetAlignClass(t->GetType(), user);
            // A user type is aligned to the layout's structAlignment, an elementary one to its
            // class. With a first field of size 1 and a second of size 4 aligned to 4, running
            // goes from 1 to 4, the second offset is 4 and running ends at 8.
            const int32_t align = user ? Layout().structAlignment : Layout().AlignmentOf(cls);
            running = RoundUp(running, align);
        }
        m_offsets[i] = running;
        running += FieldSize(f);
    }
}

int32_t cls_gclb0str::CalculateFieldsAlign() {
    int32_t result = 0;
    // The declared count is raised to 0 if negative and capped by the slots present, so neither a
    // negative count nor a missing slot can lead the loop outside the list.
    const size_t count = std::min(static_cast<size_t>(std::max(m_lFieldCount, 0)), m_fields.size());
    for (size_t i = 0; i < count; ++i) {
        const cls_gclb0smb* f = m_fields[i];
        cls_gclb0smb* t = f ? f->GetTypeSymbol() : nullptr;
        if (!t) {
            Trace(" cls_gclb0str::_CalculateFieldsAlign -> Type NULL ");
            continue;
        }
        if (!IsUserType(t) && t->GetAlignment() == 0) {
            bool user = false;
            const int32_t align = Layout().AlignmentOf(GetAlignClass(t->GetType(), user));
            if (align == 0) Trace(" cls_gclb0str::_CalculateFieldsAlign -> Type not managed ");
            // Stored on the type symbol itself, so AlignmentOfTypeSymbol later finds it there for
            // any symbol of that type.
            t->SetAlignment(align);
        }
        result = std::max(result, t->GetAlignment());
    }
    return result;
}

void cls_gclb0str::ComputeAlignment() { SetAlignment(CalculateFieldsAlign()); }

void cls_gclb0str::ComputeSize() {
    const size_t count = std::min(static_cast<size_t>(std::max(m_lFieldCount, 0)), m_fields.size());
    // Without fields, or with the first or last slot empty, the size and offsets stay as they
    // were.
    if (count == 0 || !m_fields[0] || !m_fields[count - 1]) return;
    if (!Layout().packed) {
        // The alignment must be set before ComputeLayout, which reads it and lays nothing out when
        // it is 0.
        ComputeAlignment();
        ComputeLayout();
        return;
    }
    CalculateOffsets();
    // The end of the last field, rounded up to structAlignment: an end of 13 with an alignment of
    // 4 gives a size of 16.
    SetSize(RoundUp(m_offsets[count - 1] + LastFieldSize(m_fields[count - 1]), Layout().structAlignment));
}

// The offsets of the aligned layout. Fields of sizes 1, 8 and 2 with alignments to match get
// offsets 0, 8 and 16. The end at 18 is rounded up to the structure's alignment of 8, giving a
// size of 24, so that the next structure in an array is aligned too.
void cls_gclb0str::ComputeLayout() {
    const size_t count = std::min(static_cast<size_t>(std::max(m_lFieldCount, 0)), m_fields.size());
    m_offsets.assign(count, 0);
    const int32_t align = GetAlignment();
    if (align == 0 || count == 0) return;
    for (size_t i = 1; i < count; ++i) {
        const cls_gclb0smb* prev = m_fields[i - 1];
        const cls_gclb0smb* f = m_fields[i];
        if (!prev || !f) continue;
        // A field is not aligned more strictly than the structure itself, since the structure's
        // own start promises no more than that.
        const int32_t fieldAlign = std::min(FieldAlignment(*f), align);
        m_offsets[i] = RoundUp(m_offsets[i - 1] + FieldSize(prev), fieldAlign);
    }
    if (m_fields[count - 1]) SetSize(RoundUp(m_offsets[count - 1] + LastFieldSize(m_fields[count - 1]), align));
}

// Fills the target with new field symbols made by the given table, so the two structures share no
// fields. The target's own size and offsets are not computed here.
void cls_gclb0str::CopyInto(cls_gclb0smb* target, cls_gclb0tsy& table) const {
    if (!target) return;
    target->SetFieldCount(GetFieldCount());
    for (int32_t i = 0; i < GetFieldCount(); ++i) {
        const cls_gclb0smb* f = GetField(i);
        if (!f) continue;
        cls_gclb0smb* copy = table.NewSymbol(f->GetObject());
        if (!copy) continue;
        if (f->GetType() == T_STRING) copy->SetLength(f->GetLength());
        copy->SetObject(f->GetObject());
        copy->put_text(f->GetName());
        const cls_gclb0smb* t = f->GetTypeSymbol();
        if (t && t->GetObject() == OBJ_V) copy->SetType(f->GetType());
        // The type is looked up by name so that the copy refers to the given table's symbol and
        // not to this structure's.
        if (t) copy->SetTypeSymbol(table.FindByName(t->GetName()));
        // Needs the length and type set above. AddField then needs the name, as it indexes the
        // field by it.
        copy->ComputeSize();
        target->AddField(i, copy);
    }
}

// --------------------------------------------------------------------- arrays

uint8_t cls_gclb0tab::Relation(const cls_gclb0smb* other, int mode, bool strict) const {
    // Dimension count and elements must match first, and bounds are compared last. ARRAY [0..9]
    // against ARRAY [1..10] of the same element type gives 0 when strict and 2 when not.
    if (!other) return 0;
    if (other->GetObject() != OBJ_A) {
        // A symbol that is not an array is compared through its type symbol, unless it is its own
        // type, which would lead back here.
        const cls_gclb0smb* ot = other->GetTypeSymbol();
        if (!GetTypeSymbol() || !ot || ot == other) return 0;
        return strict ? static_cast<uint8_t>(IsSameType(ot)) : IsCompatible(ot, mode);
    }
    if (other->GetCount() != GetCount()) return 0;
    const cls_gclb0smb* et = GetTypeSymbol();
    const cls_gclb0smb* ot = other->GetTypeSymbol();
    if (et && et->GetObject() == OBJ_A) {
        const uint8_t inner = strict ? static_cast<uint8_t>(et->IsSameType(ot)) : et->IsCompatible(ot, mode);
        // A nested array's 0 or 2 is final, so differing inner bounds show in the answer for the
        // whole array.
        if (inner != 1) return inner;
    } else {
        const bool same = et ? et->IsSameType(ot) == 1 : (!ot && GetType() == other->GetType());
        if (!same) return 0;
        if (GetType() == T_STRING && GetLength() != other->GetLength()) return 0;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (GetLowBound(i) != other->GetLowBound(i) || GetHighBound(i) != other->GetHighBound(i))
            return strict ? 0 : 2;
    return 1;
}

uint8_t cls_gclb0tab::IsCompatible(const cls_gclb0smb* other, int mode) const {
    return Relation(other, mode, false);
}

int cls_gclb0tab::IsSameType(const cls_gclb0smb* other) const { return Relation(other, 0, true); }

// Stricter than Relation in one way: the element types must also have the same name, apart from
// case.
bool cls_gclb0tab::IsEquivalent(const cls_gclb0smb* other) const {
    if (!other || other->GetObject() != OBJ_A || other->GetCount() != GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (GetLowBound(i) != other->GetLowBound(i) || GetHighBound(i) != other->GetHighBound(i)) return false;
    const cls_gclb0smb* a = GetTypeSymbol();
    const cls_gclb0smb* b = other->GetTypeSymbol();
    if (a && b && (!plat::text::EqualsNoCase(a->GetName(), b->GetName()) || !a->IsEquivalent(b))) return false;
    return GetType() != T_STRING || GetLength() == other->GetLength();
}

void cls_gclb0tab::ComputeSize() {
    // A STRING element whose length was never given takes the default
    // length; its stride is that length and its header units, as for any
    // other STRING element. An element that is itself an array of strings
    // holds its own length.
    const cls_gclb0smb* element = GetTypeSymbol();
    const bool strings = (GetType() == T_STRING || (element && element->GetType() == T_STRING)) &&
                         !(element && element->GetObject() == OBJ_A);
    if (strings && m_lLength == 1) SetLength(GCLB_DEFAULT_STRING_LENGTH);
    // The number of elements times the type's size times the length. Ten elements of size 4 and
    // length 1 take 40.
    SetSize(GetElementCount() * GetTypeSize() * m_lLength);
    ComputeAlignment();
}

int32_t cls_gclb0tab::AlignmentOrOwn() const { return AlignmentOfTypeSymbol(*this); }

void cls_gclb0tab::SetAddressHex(const std::string& text) { m_lAddress = HexAddress(text); }

// An index outside the bounds table gives 0. The limit is GCLB_MAX_DIMENSIONS and not the current
// count, so bounds may be set before SetCount.
int32_t cls_gclb0tab::GetLowBound(int i) const { return i >= 0 && i < GCLB_MAX_DIMENSIONS ? m_bounds[i][0] : 0; }

int32_t cls_gclb0tab::GetHighBound(int i) const { return i >= 0 && i < GCLB_MAX_DIMENSIONS ? m_bounds[i][1] : 0; }

bool cls_gclb0tab::SetLowBound(int i, int32_t v) {
    if (i < 0 || i >= GCLB_MAX_DIMENSIONS) return false;
    m_bounds[i][0] = v;
    return true;
}

bool cls_gclb0tab::SetHighBound(int i, int32_t v) {
    if (i < 0 || i >= GCLB_MAX_DIMENSIONS) return false;
    m_bounds[i][1] = v;
    return true;
}

// A refused count is reported as a compile error and the old count stays in force.
bool cls_gclb0tab::SetCount(int32_t n) {
    if (n < 0 || n > GCLB_MAX_DIMENSIONS) {
        ReportThroughOwner(*this, tov_msg::TOO_MANY_DIMENSIONS,
                           "cls_gclb0tab::SetCount -> " + std::to_string(n) + " dimensions refused for " + GetName());
        return false;
    }
    m_ucCount = static_cast<uint8_t>(n);
    return true;
}

int32_t cls_gclb0tab::GetElementCount() const {
    int32_t count = 1;
    // Both bounds belong to the range, hence the 1 added: [1..3, 0..4] gives 3 times 5, which is
    // 15. With no dimensions the result is 1.
    for (int i = 0; i < m_ucCount; ++i) count *= m_bounds[i][1] - m_bounds[i][0] + 1;
    return count;
}

void cls_gclb0tab::CopyInto(cls_gclb0smb* target, cls_gclb0tsy& table) const {
    if (!target) return;
    // A length of 1 means none was given, and the target then keeps its own.
    if (m_lLength != 1) target->SetLength(m_lLength - 3);
    target->SetCount(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        target->SetLowBound(i, GetLowBound(i));
        target->SetHighBound(i, GetHighBound(i));
    }
    // The element type is found by name in the given table, as for structure fields. The caller
    // computes the target's size afterwards.
    if (GetTypeSymbol()) target->SetTypeSymbol(table.FindByName(GetTypeSymbol()->GetName()));
}

// --------------------------------------------------------------------- blocks

cls_gclb0smb* cls_gclb0blk::At(const std::vector<cls_gclb0smb*>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : nullptr;
}

// Grows the list as needed and leaves null in the slots between, which FindIn and the loops over
// locals skip. A negative index is ignored.
void cls_gclb0blk::Put(std::vector<cls_gclb0smb*>& v, int32_t i, cls_gclb0smb* s) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= v.size()) v.resize(static_cast<size_t>(i) + 1, nullptr);
    v[static_cast<size_t>(i)] = s;
}

// Names are compared exactly, including case. The lists are searched in the order given and the
// first match wins.
cls_gclb0smb* cls_gclb0blk::FindIn(std::initializer_list<const std::vector<cls_gclb0smb*>*> lists,
                                   const std::string& name) {
    for (const auto* list : lists)
        for (cls_gclb0smb* s : *list)
            if (s && s->GetName() == name) return s;
    return nullptr;
}

// With GCLB_QUALIFIED, "x" in block "B" becomes "B.x". Any other value leaves the name as it is.
std::string cls_gclb0blk::QualifiedName(const std::string& name, int qualify) const {
    return qualify == GCLB_QUALIFIED ? GetName() + "." + name : name;
}

// Locals are searched too, between inputs and outputs, so the result is not necessarily a
// parameter in the strict sense.
cls_gclb0smb* cls_gclb0blk::FindParameter(const std::string& name, int qualify) const {
    return FindIn({&m_inputs, &m_locals, &m_outputs}, QualifiedName(name, qualify));
}

cls_gclb0smb* cls_gclb0blk::FindLocal(const std::string& name) const { return FindIn({&m_locals}, name); }

cls_gclb0smb* cls_gclb0blk::FindLocalByNumber(int32_t n) const {
    for (cls_gclb0smb* s : m_locals)
        if (s && s->GetNumber() == n) return s;
    return nullptr;
}

// Adds to the caller's list without clearing it. The return value is the block's count of locals,
// not the number added; found tells whether there was any.
int32_t cls_gclb0blk::CollectLocalInstances(std::list<cls_gclb0smb*>& list, int& found) const {
    found = 0;
    for (cls_gclb0smb* s : m_locals)
        if (s && s->GetObject() == OBJ_O && s->GetType() == T_CHILD) {
            list.push_back(s);
            found = 1;
        }
    return m_lLocalCount;
}

void cls_gclb0ins::SetAddressHex(const std::string& text) { m_lAddress = HexAddress(text); }

// ------------------------------------------------------------------ functions

cls_gclb0smb* cls_gclb0fnc::get_par(int32_t i) const {
    // The index must lie within both the declared count and the slots really filled, as the two
    // are set separately. The trace shows the last valid index, which is the count less 1.
    if (i < 0 || i >= m_ucCount || static_cast<size_t>(i) >= m_params.size()) {
        Trace("cls_gclb0fnc::get_par Name <" + GetName() + "> index <" + std::to_string(i) + "> exceed <" +
              std::to_string(static_cast<int32_t>(m_ucCount) - 1) + ">");
        return nullptr;
    }
    return m_params[static_cast<size_t>(i)];
}

// Leaves m_ucCount alone, so get_par does not return the new parameter until the count covers its
// index.
void cls_gclb0fnc::SetPar(int32_t i, cls_gclb0smb* s) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= m_params.size()) m_params.resize(static_cast<size_t>(i) + 1, nullptr);
    m_params[static_cast<size_t>(i)] = s;
}

// Searches all stored parameters whatever the declared count, so it can find one that get_par
// would refuse.
cls_gclb0smb* cls_gclb0fnc::FindParameter(const std::string& name, int qualify) const {
    const std::string wanted = qualify == GCLB_QUALIFIED ? GetName() + "." + name : name;
    for (cls_gclb0smb* s : m_params)
        if (s && s->GetName() == wanted) return s;
    return nullptr;
}
