/*
 * Gives the variables of produced and consumed binding groups their symbols, types, sizes and
 * positions, computes a CRC for each group and collects the kernel variables they use. Drivers,
 * groups and variables are added first; CheckBoundSymbol then binds local variables while their
 * POU's scope is open. Resolve finds the remaining symbols and flattens each type into elementary
 * leaves, which ComputeLayout and CalculateCRC depend on. CollectKernelVariables needs the kernel
 * indexes that Resolve sets. Sizes and positions are counted in addressable units, not always
 * bytes, and a consumed group may follow the memory model of a foreign producer.
 */
#include "toolchain/config/Dbi_BindingCompiler.h"

#include <algorithm>
#include <set>

#include "toolchain/config/DTF_BuildNewTable.h"
#include "toolchain/config/Dbi_Messages.h"
#include "toolchain/core/Gclb_Context.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "shared/checks/CRC_Accumulator.h"
#include "shared/checks/LIT_Literals.h"

using namespace gclb;

namespace {

using plat::trace::Trace;

using dbi_layout::RoundUp;

// Converts bytes to addressable units: 8 bytes at quantum 2 are 4 units. A quantum of 1 or less
// leaves the value as it is, which also keeps 0 from being a divisor.
int32_t Units(int32_t bytes, int32_t quantum) { return quantum > 1 ? bytes / quantum : bytes; }

// Keeps what follows the last dot, so "A.B.C" gives "C"; a name without a dot is returned whole.
std::string ShortName(const std::string& fieldName) {
    const size_t dot = fieldName.rfind('.');
    return dot == std::string::npos ? fieldName : fieldName.substr(dot + 1);
}

using dbi_layout::IsStructured;

// Kernel type codes and alignment classes of the elementary type names.
struct KernelType {
    const char* name;
    uint8_t code;
    int32_t alignClass;
};
// Code 7 is absent because KernelTypeCode gives it to arrays. The names are compared exactly, so a
// type name must be in upper case to be found.
const KernelType kKernelTypes[] = {
    {"BOOL", 1, ALIGN_8},    {"SINT", 2, ALIGN_8},    {"DINT", 3, ALIGN_32},
    {"TIME", 4, ALIGN_32},   {"REAL", 5, ALIGN_32},   {"STRING", 6, ALIGN_8},
    {"USINT", 8, ALIGN_8},   {"INT", 9, ALIGN_16},    {"UINT", 10, ALIGN_16},
    {"UDINT", 11, ALIGN_32}, {"LINT", 12, ALIGN_64},  {"ULINT", 13, ALIGN_64},
    {"DATE", 14, ALIGN_32},  {"LREAL", 15, ALIGN_64},
};

// Null means that the name is not elementary; callers turn that into type code 0 or the maximum
// alignment.
const KernelType* FindKernelType(const std::string& name) {
    for (const KernelType& k : kKernelTypes)
        if (name == k.name) return &k;
    return nullptr;
}

// The alignments a variable is placed with.
struct Alignments {
    int32_t a8, a16, a32, a64, maxAlign;
    // A class outside the four known ones gets the maximum alignment, the most cautious choice.
    int32_t OfClass(int32_t alignClass) const {
        switch (alignClass) {
            case ALIGN_8:
                return a8;
            case ALIGN_16:
                return a16;
            case ALIGN_32:
                return a32;
            case ALIGN_64:
                return a64;
            default:
                return maxAlign;
        }
    }
};

// The strict alignment of a type: by its class, an array by its element
// type, a structure or any other type the maximum alignment.
int32_t ClassAlignment(const cls_gclb0smb* t, const std::string& typeName, const Alignments& a) {
    // Goes down through arrays of arrays until the element is no array: any nesting of INT ends at
    // a16.
    if (t && t->GetObject() == OBJ_A && t->GetTypeSymbol())
        return ClassAlignment(t->GetTypeSymbol(), t->GetTypeSymbol()->GetName(), a);
    const KernelType* k = FindKernelType(typeName);
    return k ? a.OfClass(k->alignClass) : a.maxAlign;
}

// A type's own alignment in units; an elementary type without one stored
// takes its class's.
int32_t OwnAlignment(const cls_gclb0smb* t, const std::string& typeName, const Alignments& a,
                     int32_t quantum) {
    // A stored alignment smaller than one unit also becomes 0 here, for example 1 byte at quantum
    // 2, and then the alignment of the class is used.
    const int32_t own = t ? Units(t->GetAlignment(), quantum) : 0;
    if (own > 0) return own;
    return ClassAlignment(t, typeName, a);
}

// Size in units of a variable of type `t`: an array its elements (a STRING
// element the STRING storage size times its type's size), a STRING its
// storage size, any other type its type's size.
int32_t VariableSize(const cls_gclb0smb& t, const std::string& typeName, int32_t stringSize,
                     int32_t quantum) {
    if (t.GetObject() == OBJ_A) {
        const cls_gclb0smb* e = t.GetTypeSymbol();
        int32_t count = 1;
        // Bounds are inclusive and the dimensions multiply: 0..3 and 1..2 give 4 * 2 = 8 elements.
        for (int i = 0; i < t.GetCount(); ++i) count *= t.GetHighBound(i) - t.GetLowBound(i) + 1;
        // The type alone does not know how long the declared strings are. With a type size of 1
        // unit and a string size of 23, four elements take 4 * 1 * 23 = 92 units.
        if (e && e->GetObject() == OBJ_V && e->GetType() == T_STRING)
            return count * Units(e->GetSize(), quantum) * stringSize;
        return e ? count * Units(e->GetSize(), quantum) : Units(t.GetSize(), quantum);
    }
    if (typeName == "STRING") return stringSize;
    return Units(t.GetSize(), quantum);
}

// Appends one leaf for each elementary value, in memory order of declaration, with its offset from
// the start of the outermost type. A structure with A at 0 and a two-element DINT array B, indexed
// from 1, at 4 gives ".A" at 0, ".B[1]" at 4 and ".B[2]" at 8 when the quantum is 1. A nonzero
// elementSize replaces the type's own size and is passed for strings only.
void FlattenInto(const cls_gclb0smb& t, int32_t base, const std::string& path, int32_t quantum,
                 int32_t elementSize, std::vector<dbiCLeaf>& out) {
    switch (t.GetObject()) {
        case OBJ_V:
            out.push_back({t.GetName(), path, base,
                           elementSize > 0 ? elementSize : Units(t.GetSize(), quantum)});
            break;
        case OBJ_S: {
            const auto& s = static_cast<const cls_gclb0str&>(t);
            for (int32_t i = 0; i < s.GetFieldCount(); ++i) {
                const cls_gclb0smb* f = s.GetField(i);
                if (!f || !f->GetTypeSymbol()) continue;
                // The storage of a string belongs to the field and not to its type, so it has to
                // be handed down from here.
                const bool isString = f->GetTypeSymbol()->GetType() == T_STRING &&
                                      f->GetTypeSymbol()->GetObject() == OBJ_V;
                // Field offsets are asked for by a number counted from 1, whereas GetField counts
                // from 0.
                FlattenInto(*f->GetTypeSymbol(), base + Units(s.GetFieldOffset(i + 1), quantum),
                            path + "." + ShortName(f->GetName()), quantum,
                            isString ? Units(f->GetStringStorage(), quantum) : 0, out);
            }
            break;
        }
        case OBJ_A: {
            const cls_gclb0smb* e = t.GetTypeSymbol();
            const int32_t count = t.GetElementCount();
            // Guards the division below. An array left out here adds no leaf, and ResolveVariable
            // refuses a type that has no leaves at all.
            if (!e || count <= 0) break;
            // The distance between elements is taken from the laid-out array: 12 units over 3
            // elements make steps of 4.
            const int32_t size = Units(t.GetSize(), quantum) / count;
            const bool isString = e->GetObject() == OBJ_V && e->GetType() == T_STRING;
            // Several dimensions are numbered in one run from the first low bound, so an array of
            // 2 by 3 from 0 has the paths "[0]" to "[5]".
            for (int32_t i = 0; i < count; ++i)
                FlattenInto(*e, base + i * size,
                            path + "[" + std::to_string(t.GetLowBound(0) + i) + "]", quantum,
                            isString ? size : 0, out);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// ------------------------------------------------------------------ settings

dbiCBindingSettings dbiCBindingSettings::FromModel(const DDM_CMemoryModel& m, bool legacyBindings) {
    dbiCBindingSettings s;
    s.size16 = m.m_lSizeShort;
    s.size32 = m.m_lSizeLong;
    s.size8 = m.m_lSizeByte;
    s.addressWidth = m.GetAddressSize();
    // An address has the size of a long at width 32 and of a short at any other width;
    // alignAddress below has to follow the same choice.
    s.sizeAddress = s.addressWidth == 32 ? m.m_lSizeLong : m.m_lSizeShort;
    s.align16 = m.GetAlignShort();
    s.align32 = m.GetAlignLong();
    s.align64 = m.GetAlignLongLong();
    s.align8 = m.GetAlignByte();
    s.alignAddress = s.addressWidth == 32 ? m.GetAlignLong() : m.GetAlignShort();
    // At least 1, so that a model without a unit size is counted in bytes.
    s.quantum = m.GetUnitSize() > 0 ? m.GetUnitSize() : 1;
    s.strictAlign = m.GetStrictAlign() != 0;
    s.maxAlign = m.GetMaxAlign();
    s.legacyBindings = legacyBindings;
    return s;
}

// Hands over the same sizes and alignments that the variables use, so that OEM values are laid out
// for the same target.
DopCOemSizes dbiCBindingSettings::OemSizes() const {
    DopCOemSizes s;
    s.m_lSize16 = size16;
    s.m_lSize32 = size32;
    s.m_lSize8 = size8;
    s.m_lSize64 = Size64();
    s.m_lAlign8 = align8;
    s.m_lAlign16 = align16;
    s.m_lAlign32 = align32;
    s.m_lAlign64 = align64;
    return s;
}

// ------------------------------------------------------------------ groups and variables

namespace {
// Creates either kind of group. The list owns the group, and the returned pointer stays good when
// the list grows, because only the owning pointers are moved.
template <class G>
G* NewGroup(std::vector<std::unique_ptr<G>>& list, const std::string& errorVariable,
            uint8_t optionA, uint8_t optionB, int32_t groupId) {
    auto g = std::make_unique<G>();
    g->m_strErrorVariable = errorVariable;
    g->m_ucOptionA = optionA;
    g->m_ucOptionB = optionB;
    g->m_lGroupId = groupId;
    list.push_back(std::move(g));
    return list.back().get();
}
}  // namespace

dbiCBindingGroupP* dbiCBindingDriver::AddProducedGroup(const std::string& errorVariable,
                                                       uint8_t optionA, uint8_t optionB,
                                                       int32_t groupId) {
    return NewGroup(m_produced, errorVariable, optionA, optionB, groupId);
}

dbiCBindingGroupC* dbiCBindingDriver::AddConsumedGroup(const std::string& errorVariable,
                                                       uint8_t optionA, uint8_t optionB,
                                                       int16_t slave, int32_t groupId) {
    dbiCBindingGroupC* g = NewGroup(m_consumed, errorVariable, optionA, optionB, groupId);
    // The slave number travels from here to the kernel variable entries made by
    // CollectKernelVariables.
    g->m_sSlave = slave;
    return g;
}

namespace {
// The part common to produced and consumed variables. Names and type names are put in upper case
// because later comparisons, such as those with "STRING" or the kernel type table, are exact.
void Fill(dbiCBindingVariable& v, const std::string& name, int32_t ref, const std::string& typeName,
          int bindingFlag, const std::string& ownerTable, uint8_t option, int32_t stringSize,
          const std::vector<int32_t>& low, const std::vector<int32_t>& high) {
    v.m_strName = plat::text::ToUpperAscii(name);
    v.m_lRef = ref;
    v.m_strTypeName = plat::text::ToUpperAscii(typeName);
    // Flag 1 gives attribute 2, any other flag gives 1. CheckBoundSymbol indexes only variables
    // with attribute 1.
    v.m_lAttribute = bindingFlag == 1 ? 2 : 1;
    v.m_strOwnerTable = ownerTable;
    v.m_ucOption = option;
    v.m_lStringSize = stringSize;
    // Bounds are taken in pairs; a low or high bound without its partner is dropped, so two lows
    // and one high give one dimension.
    for (size_t i = 0; i < std::min(low.size(), high.size()); ++i)
        v.m_bounds.emplace_back(low[i], high[i]);
}
}  // namespace

dbiCBindingVariable* dbiCBindingGroup::AddProducedVariable(
    const std::string& name, int32_t ref, const std::string& typeName, int bindingFlag,
    const std::string& ownerTable, uint8_t option, int32_t stringSize,
    const std::vector<int32_t>& lowBounds, const std::vector<int32_t>& highBounds) {
    auto v = std::make_unique<dbiCBindingVariableP>();
    Fill(*v, name, ref, typeName, bindingFlag, ownerTable, option, stringSize, lowBounds,
         highBounds);
    m_variables.push_back(std::move(v));
    return m_variables.back().get();
}

// ComputeLayout casts the bound variables of a consumed group to this class without a check, so
// such a group must get its variables through this method.
dbiCBindingVariableC* dbiCBindingGroup::AddConsumedVariable(
    const std::string& name, int32_t ref, const std::string& typeName, int bindingFlag,
    const std::string& ownerTable, uint8_t option, int consumed, int32_t stringSize,
    const std::vector<int32_t>& lowBounds, const std::vector<int32_t>& highBounds) {
    auto v = std::make_unique<dbiCBindingVariableC>();
    Fill(*v, name, ref, typeName, bindingFlag, ownerTable, option, stringSize, lowBounds,
         highBounds);
    // The kind says what the object is; the flag records what the caller asked for.
    v->m_bConsumedKind = true;
    v->m_bConsumedFlag = consumed != 0;
    dbiCBindingVariableC* raw = v.get();
    m_variables.push_back(std::move(v));
    return raw;
}

namespace {
// An OEM item; a string value (format 7) is cut to 15 characters.
DopCOemParameter OemItem(int32_t number, int32_t format, const std::string& value,
                         const std::string& name, bool& cut) {
    DopCOemParameter item;
    item.m_lNumber = number;
    item.m_lFormat = format;
    item.m_strName = name;
    item.SetValue(format, value, name, cut);
    return item;
}
}  // namespace

// Inserts before the first item with a greater number, which keeps the list in ascending order: 2
// added to 1 and 3 gives 1, 2, 3. Items of equal number stay in the order they were added. The
// result is 0 when the value was cut, and the item is stored even then.
int dbiCBindingGroup::AddOemItem(int32_t number, int32_t format, const std::string& value,
                                 const std::string& name) {
    bool cut = false;
    DopCOemParameter item = OemItem(number, format, value, name, cut);
    auto at = std::find_if(m_oemItems.begin(), m_oemItems.end(),
                           [&](const DopCOemParameter& i) { return i.m_lNumber > number; });
    m_oemItems.insert(at, std::move(item));
    return cut ? 0 : 1;
}

// Unlike a group's items, these are numbered by arrival, starting at 0. As above, 0 reports a cut
// value and the item is kept.
int dbiCBindingVariable::AddOemItem(int32_t format, const std::string& value,
                                    const std::string& name) {
    bool cut = false;
    m_oemItems.push_back(
        OemItem(static_cast<int32_t>(m_oemItems.size()), format, value, name, cut));
    return cut ? 0 : 1;
}

int32_t dbiCBindingGroup::CountBound() const {
    return static_cast<int32_t>(std::count_if(m_variables.begin(), m_variables.end(),
                                              [](const auto& v) { return v->IsBound(); }));
}

// Flag 1 means that the variable has no default. Otherwise the text is checked against the type,
// which must be set by then, and stored as one item. The old default is cleared first, so a
// refused text does not leave it behind.
int dbiCBindingVariableC::SetDefaultValue(int flag, const std::string& valueText) {
    m_defaults.clear();
    if (flag == 1) {
        m_bUseDefault = false;
        return DBI_OK;
    }
    m_bUseDefault = true;
    const std::string& t = m_strTypeName;
    // Tests a literal against a range that can reach from INT64_MIN to UINT64_MAX, which no single
    // integer type covers; hence the signed low and unsigned high limits.
    auto integerIn = [&](int64_t low, uint64_t high) {
        LIT_CIntegerLiteral literal;
        uint64_t bits = 0;
        int negative = 0;
        if (!literal.ParseValue(valueText, &bits, &negative)) return false;
        // Compares magnitudes. The limit is built from low + 1 because negating INT64_MIN would
        // overflow: for -128 it is 127 + 1 = 128, so -128 passes and -129 does not. An unsigned
        // type has low 0 and takes no negative value.
        if (negative)
            return low < 0 && (UINT64_C(0) - bits) <= static_cast<uint64_t>(-(low + 1)) + 1;
        return bits <= high;
    };
    bool valid = true;
    if (t == "BOOL") {
        // TRUE and FALSE are accepted in any mix of upper and lower case.
        const std::string u = plat::text::ToUpperAscii(valueText);
        valid = u == "1" || u == "0" || u == "TRUE" || u == "FALSE";
    } else if (t == "SINT") {
        valid = integerIn(-128, 127);
    } else if (t == "INT") {
        valid = integerIn(-32768, 32767);
    } else if (t == "USINT") {
        valid = integerIn(0, 255);
    } else if (t == "UINT") {
        valid = integerIn(0, 65535);
    } else if (t == "UDINT") {
        valid = integerIn(0, UINT32_MAX);
    } else if (t == "DINT") {
        valid = integerIn(INT32_MIN, INT32_MAX);
    } else if (t == "LINT") {
        valid = integerIn(INT64_MIN, INT64_MAX);
    } else if (t == "ULINT") {
        valid = integerIn(0, UINT64_MAX);
    } else if (t == "REAL") {
        valid = LIT_IsReal(valueText) != 0;
    } else if (t == "LREAL") {
        valid = LIT_IsLReal(valueText) != 0;
    } else if (t == "TIME") {
        valid = LIT_IsTime(valueText) != 0;
    } else if (t == "STRING") {
        // A length problem has a code of its own. A text of exactly m_lStringSize characters still
        // fits.
        if (static_cast<int32_t>(valueText.size()) > m_lStringSize) return DBI_DEFAULT_TOO_LONG;
    } else if (t != "DATE") {
        // Structures and arrays end here with success and no stored item, while a DATE goes on and
        // keeps its text as given.
        return DBI_OK;  // no default value for other types
    }
    if (!valid) return DBI_DEFAULT_NOT_OF_TYPE;
    dbiCBindingItem item;
    item.m_strTypeName = t;
    item.m_strValue = valueText;
    item.m_strName = m_strName;
    m_defaults.push_back(item);
    return DBI_OK;
}

// ------------------------------------------------------------------ checks

int dbiCBindingCheck::Check(const std::vector<std::unique_ptr<dbiCBindingDriver>>& drivers,
                            std::string& name) const {
    // Produced and consumed groups are compared within one driver only, and the first conflict
    // ends the check. The name returned is spelled as the caller gave it.
    for (const auto& d : drivers) {
        for (const auto& p : d->m_produced) {
            if (p->m_strErrorVariable.empty()) continue;
            // Error variables are stored as written, so both sides are put in upper case; variable
            // names already are, since Fill does it.
            const std::string err = plat::text::ToUpperAscii(p->m_strErrorVariable);
            for (const auto& c : d->m_consumed) {
                if (plat::text::ToUpperAscii(c->m_strErrorVariable) == err) {
                    name = p->m_strErrorVariable;
                    return DBI_ERROR_VARIABLE_SHARED;
                }
                for (const auto& v : c->m_variables) {
                    if (v->m_strName == err) {
                        name = p->m_strErrorVariable;
                        return DBI_ERROR_VARIABLE_CONSUMED;
                    }
                }
            }
        }
    }
    return DBI_OK;
}

// ------------------------------------------------------------------ compiler

dbiCBindingCompiler::dbiCBindingCompiler() = default;
dbiCBindingCompiler::~dbiCBindingCompiler() = default;

// The first call also switches on m_bUniqueNames, without which CheckBoundSymbol refuses every
// nonzero kind. The set answers lookups, while the vector keeps the names in the order they were
// first added.
void dbiCBindingCompiler::AddUniqueName(const std::string& name) {
    m_bUniqueNames = true;
    std::string u = plat::text::ToUpperAscii(name);
    if (m_uniqueNameSet.insert(u).second) m_uniqueNames.push_back(std::move(u));
}

bool dbiCBindingCompiler::IsUniqueName(const std::string& name) const {
    return m_uniqueNameSet.count(plat::text::ToUpperAscii(name)) != 0;
}

// Has two uses. For a nonzero kind it tells whether the name is a registered unique name, and
// kinds 5 and 6 are answered at once. Otherwise the name is taken as the owner table, and the
// unbound symbols of its variables are looked up in the given table; that path returns false
// whether or not symbols were found.
bool dbiCBindingCompiler::CheckBoundSymbol(int kind, const cls_gclb0tsy* variables,
                                           const std::string& name, const cls_gclb0tsy*) {
    if (kind != 0) {
        if (!m_bUniqueNames || !IsUniqueName(name)) return false;
        if (kind == 5 || kind == 6) return true;
    }
    if (!variables) return false;
    // A POU's local variables are looked up while its scope is open, and
    // only those of that POU: two POUs may each hold a local of one name.
    const std::string owner = plat::text::ToUpperAscii(name);
    // Each POU asks for its own variables only: they are found by owner,
    // indexed again when variables were added since.
    size_t count = 0;
    for (const auto& d : m_drivers) {
        for (const auto& g : d->m_produced) count += g->m_variables.size();
        for (const auto& g : d->m_consumed) count += g->m_variables.size();
    }
    // The total number of variables tells whether the index is still current. When it has changed
    // the index is rebuilt whole, so no variable is entered twice.
    if (count != m_indexedCount) {
        m_boundByOwner.clear();
        auto index = [&](dbiCBindingGroup& g) {
            for (auto& v : g.m_variables)
                if (v->m_lAttribute == 1 && v->IsBound())
                    m_boundByOwner[plat::text::ToUpperAscii(v->m_strOwnerTable)].push_back(v.get());
        };
        for (const auto& d : m_drivers) {
            for (auto& g : d->m_produced) index(*g);
            for (auto& g : d->m_consumed) index(*g);
        }
        m_indexedCount = count;
    }
    const auto owned = m_boundByOwner.find(owner);
    if (owned == m_boundByOwner.end()) return false;
    // A symbol once found is left alone, so calling this again for the same owner is harmless to
    // earlier results. With an owner name the symbol is copied; with an empty one the pointer
    // itself is kept, and its table has to stay alive.
    for (dbiCBindingVariable* v : owned->second)
        if (!v->m_pSymbol)
            if (const cls_gclb0smb* found = variables->FindByName(v->m_strName))
                v->m_pSymbol = owner.empty() ? found : KeepLocalSymbol(*found, variables->GetLayout());
    return false;
}

// Makes a copy that m_localSymbols owns, so the variable no longer depends on the table of the
// POU's scope. Null comes back when no symbol of that kind can be made, and the variable then
// stays without one.
const cls_gclb0smb* dbiCBindingCompiler::KeepLocalSymbol(const cls_gclb0smb& symbol,
                                                       const gclb::TargetLayout* layout) {
    // This table only creates symbols and takes the layout of the first call; the copies are not
    // added to it.
    if (!m_pLocalTable) m_pLocalTable = std::make_unique<cls_gclb0tsy>(layout);
    std::unique_ptr<cls_gclb0smb> copy(m_pLocalTable->NewSymbol(symbol.GetObject()));
    if (!copy) return nullptr;
    copy->SetCode(symbol.GetCode());
    copy->put_text(symbol.GetName());
    copy->SetSecondName(symbol.GetSecondName());
    // The type is shared and not copied, so the table that holds it must outlive the local
    // symbols.
    copy->SetTypeSymbol(symbol.GetTypeSymbol());
    copy->SetStoredTypeNumber(symbol.GetStoredTypeNumber());
    copy->SetSize(symbol.GetSize());
    copy->SetLength(symbol.GetLength());
    copy->SetArrayTableRef(symbol.GetArrayTableRef());
    copy->SetUserAddress(symbol.GetUserAddress());
    if (const std::string* value = symbol.get_valeur(); value && !value->empty())
        copy->put_valeur(*value);
    // ResolveVariable reads the kernel index from this number, so the copy must carry the original
    // one.
    copy->SetNumber(symbol.GetNumber());
    m_localSymbols.push_back(std::move(copy));
    return m_localSymbols.back().get();
}

dbiCBindingDriver* dbiCBindingCompiler::AddDriver(const std::string& name) {
    m_drivers.push_back(std::make_unique<dbiCBindingDriver>());
    m_drivers.back()->m_strName = name;
    return m_drivers.back().get();
}

// Offsets start at 0 and paths at the empty string. A type with nothing elementary in it gives an
// empty list, which callers take as a failure.
std::vector<dbiCLeaf> dbiCBindingCompiler::Flatten(const cls_gclb0smb& type, int32_t quantum) {
    std::vector<dbiCLeaf> out;
    FlattenInto(type, 0, "", quantum, 0, out);
    return out;
}

uint8_t dbiCBindingCompiler::KernelTypeCode(const std::string& typeName, bool isArray) {
    // Decided before the name is looked at, so an array of INT gives 7 and not 9; a structure
    // gives 0.
    if (isArray) return 7;
    const KernelType* k = FindKernelType(typeName);
    return k ? k->code : 0;
}

// Passes the result through unchanged, so a caller can report and return in one statement.
// Success, or a missing context, reports nothing.
int dbiCBindingCompiler::Report(int result, const std::string& text) {
    if (result != DBI_OK && m_pCtx)
        m_pCtx->ReportError(dbi_msg::MODULE_BINDINGS, result, text, TOV_NO_LINE);
    return result;
}

// Fills the variable's symbol, kernel index, final type name and type, and puts the leaves of that
// type in m_leaves. A variable that is not bound needs no symbol and keeps its declared type. On
// failure, text names the symbol or type at fault.
int dbiCBindingCompiler::ResolveVariable(dbiCBindingVariable& v, int32_t index, cls_gclb0tsy& types,
                                         const cls_gclb0tsy& variables, std::string& text) {
    if (v.IsBound()) {
        // Local variables already have their symbol from CheckBoundSymbol; only the others are
        // searched for here.
        if (!v.m_pSymbol) v.m_pSymbol = variables.FindByName(v.m_strName);
        if (!v.m_pSymbol) {
            text = v.m_strName;
            return DBI_SYMBOL_NOT_FOUND;
        }
        v.m_lKernelIndex = v.m_pSymbol->GetNumber();
        const cls_gclb0smb* t = v.m_pSymbol->GetTypeSymbol();
        // The symbol's type replaces the declared one, so the layout follows what the program
        // really holds.
        v.m_strTypeName = t ? t->GetName() : cls_gclb0smb::TypeName(v.m_pSymbol->GetType());
        // A string size given with the binding wins over the storage size of the symbol.
        if (v.m_strTypeName == "STRING" && v.m_lStringSize == 0)
            v.m_lStringSize = Units(v.m_pSymbol->GetStringStorage(), m_settings.quantum);
    }
    const cls_gclb0smb* type = types.FindByName(v.m_strTypeName);
    if (type && !v.m_bounds.empty() && type->GetObject() != OBJ_A) {
        // Declared with dimensions but typed by its element: an array type
        // of its own, named after its place in the group.
        const std::string name = "__" + std::to_string(index) + v.m_strName;
        cls_gclb0smb* a = types.FindByName(name);
        if (!a) {
            a = types.NewSymbol(OBJ_A);
            // An array of an elementary type also carries that type in its code; for other
            // elements only the array kind is set.
            a->SetCode(OBJ_A | (type->GetObject() == OBJ_V ? type->GetType() : 0));
            a->put_text(name);
            a->SetTypeSymbol(const_cast<cls_gclb0smb*>(type));
            a->SetCount(static_cast<int32_t>(v.m_bounds.size()));
            for (size_t i = 0; i < v.m_bounds.size(); ++i) {
                a->SetLowBound(static_cast<int>(i), v.m_bounds[i].first);
                a->SetHighBound(static_cast<int>(i), v.m_bounds[i].second);
            }
            // The test keeps the length positive: a storage size of 23 gives a length of 20, and
            // one of 3 or less sets none.
            if (type->GetType() == T_STRING && v.m_lStringSize > 3)
                a->SetLength(v.m_lStringSize - 3);
            // Needs the element type, the bounds and the string length set above, so it has to
            // stay after them.
            a->ComputeSize();
            a->SetNumber(types.GetCount());
            types.Add(a);
        }
        v.m_strTypeName = name;
        type = a;
    }
    if (!type) {
        // A type that cannot be flattened would leave the variable out of
        // the CRC and the layout: producer and consumer would disagree.
        Trace("dbiCBindingGroup::CalculateCRC-> the type: " + v.m_strTypeName +
              " has not been flat");
        text = v.m_strTypeName;
        return DBI_TYPE_NOT_LAID_OUT;
    }
    v.m_pType = type;
    // Leaves are kept by type name, so a type used by several variables is flattened once.
    if (!m_leaves.count(v.m_strTypeName)) {
        std::vector<dbiCLeaf> leaves = Flatten(*type, m_settings.quantum);
        if (leaves.empty()) {
            Trace("dbiCBindingGroup::CalculateCRC-> the type: " + v.m_strTypeName +
                  " has not been flat");
            text = v.m_strTypeName;
            return DBI_TYPE_NOT_LAID_OUT;
        }
        m_leaves.emplace(v.m_strTypeName, std::move(leaves));
    }
    return DBI_OK;
}

// Lays out the group's types again under the producer's memory model, in a table that the group
// owns. It must run after ResolveVariable, which may have replaced type names or created array
// types. Each name is requested once, and only the first one that fails is reported.
int dbiCBindingCompiler::ResolveProducerTypes(dbiCBindingGroupC& g, const cls_gclb0tsy& types,
                                              std::string& text) {
    std::vector<std::string> names;
    for (const auto& v : g.m_variables)
        if (std::find(names.begin(), names.end(), v->m_strTypeName) == names.end())
            names.push_back(v->m_strTypeName);
    g.m_pProducerTypes = std::make_unique<cls_gclb0tsy>(&g.m_producerLayout);
    DTF_CBuildNewTable builder;
    builder.SetOutputTable(g.m_pProducerTypes.get(), &g.m_producerLayout);
    // Packing is taken from the consumer's types and applied to the producer's copy, as the
    // builder expects it beside the model.
    const bool packed = types.GetLayout() && types.GetLayout()->packed;
    const std::vector<std::string> missing =
        builder.CreateANewTable(types, names, *g.m_pProducerModel, packed);
    if (missing.empty()) return DBI_OK;
    text = missing.front();
    return DBI_TYPE_NOT_LAID_OUT;
}

int dbiCBindingCompiler::Resolve(cls_gclb0tsy& types, const cls_gclb0tsy& variables,
                                 std::string& text) {
    // The casts to int in this lambda are needed because all its return statements must deduce the
    // same type.
    auto resolveGroup = [&](dbiCBindingGroup& g) {
        int32_t index = 0;
        // The index counts unbound variables too, so it is the variable's place in the group; it
        // ends up in the names of generated array types.
        for (auto& v : g.m_variables)
            if (int r = ResolveVariable(*v, index++, types, variables, text)) return r;
        if (!g.m_strErrorVariable.empty()) {
            g.m_pErrorSymbol = variables.FindByName(plat::text::ToUpperAscii(g.m_strErrorVariable));
            if (!g.m_pErrorSymbol) {
                text = g.m_strErrorVariable;
                return static_cast<int>(DBI_SYMBOL_NOT_FOUND);
            }
        }
        // OEM formats are checked here, so that an unknown one stops the work before any layout is
        // computed.
        auto unknown = [](const DopCOemParameter& i) {
            return !Dop_IsKnownFormat(i.m_lFormat);
        };
        if (auto it = std::find_if(g.m_oemItems.begin(), g.m_oemItems.end(), unknown);
            it != g.m_oemItems.end()) {
            text = it->m_strName;
            return static_cast<int>(DBI_OEM_FORMAT_UNKNOWN);
        }
        for (const auto& v : g.m_variables) {
            if (auto it = std::find_if(v->m_oemItems.begin(), v->m_oemItems.end(), unknown);
                it != v->m_oemItems.end()) {
                text = it->m_strName;
                return static_cast<int>(DBI_OEM_FORMAT_UNKNOWN);
            }
        }
        return static_cast<int>(DBI_OK);
    };
    for (auto& d : m_drivers) {
        for (auto& g : d->m_produced)
            if (int r = resolveGroup(*g)) return r;
        for (auto& g : d->m_consumed) {
            if (int r = resolveGroup(*g)) return r;
            // Only a group whose producer has another memory model needs a second set of types.
            if (g->IsHeterogeneous())
                if (int r = ResolveProducerTypes(*g, types, text)) return r;
        }
    }
    return DBI_OK;
}

// Sets the size and alignment that a variable has in the exchanged data. For a consumed variable
// the consumer's own values are stored separately; when the producer differs, m_lSize and m_lAlign
// are then replaced by the producer's. Resolve must have set m_pType before.
int dbiCBindingCompiler::SizeVariable(dbiCBindingVariable& v, const dbiCBindingGroup& g,
                                      std::string& text) {
    const dbiCBindingSettings& s = m_settings;
    const Alignments own{s.align8, s.align16, s.align32, s.align64, s.maxAlign};
    const bool isString = v.m_strTypeName == "STRING";
    const int32_t size = VariableSize(*v.m_pType, v.m_strTypeName, v.m_lStringSize, s.quantum);
    // In strict mode the class of the type decides and its stored alignment is ignored; otherwise
    // the stored alignment comes first.
    const int32_t align = s.strictAlign ? ClassAlignment(v.m_pType, v.m_strTypeName, own)
                                        : OwnAlignment(v.m_pType, v.m_strTypeName, own, s.quantum);
    v.m_lSize = size;
    v.m_lAlign = align;
    if (!v.IsConsumed()) return DBI_OK;
    auto& c = static_cast<dbiCBindingVariableC&>(v);
    c.m_lConsumerSize = size;
    c.m_lConsumerAlign = align;
    // Cleared before the early returns, so that a repeated layout does not keep leaves from an
    // earlier one.
    c.m_producerLeaves.clear();
    c.m_consumerLeaves.clear();
    const auto& group = static_cast<const dbiCBindingGroupC&>(g);
    if (!group.IsHeterogeneous()) return DBI_OK;
    const DDM_CMemoryModel& pm = *group.m_pProducerModel;
    const cls_gclb0smb* pt = group.m_pProducerTypes->FindByName(v.m_strTypeName);
    if (!pt) {
        Trace("dbiCBindingGroupC::CalculSizeAllVar ->cannot find the heterogeneous type: <" +
              v.m_strTypeName + "> of the variable: <" + v.m_strName + ">");
        text = v.m_strTypeName;
        return DBI_TYPE_NOT_LAID_OUT;
    }
    // The producer counts in its own units, so its sizes must not be divided by the consumer's
    // quantum.
    const int32_t pq = pm.GetUnitSize() > 0 ? pm.GetUnitSize() : 1;
    const Alignments producer{pm.GetAlignByte(), s.align16, pm.GetAlignLong(), s.align64,
                              pm.GetMaxAlign()};
    // VariableSize would return the string size alone for a STRING; here it is multiplied by the
    // size of the producer's type.
    v.m_lSize = isString ? Units(pt->GetSize(), pq) * v.m_lStringSize
                         : VariableSize(*pt, v.m_strTypeName, v.m_lStringSize, pq);
    v.m_lAlign = pm.GetStrictAlign() ? ClassAlignment(pt, v.m_strTypeName, producer)
                                     : OwnAlignment(pt, v.m_strTypeName, producer, pq);
    // The two leaf lists are matched by position, so that each elementary value has an offset on
    // both sides. Lists of different length cannot be paired, and the type is refused.
    if (IsStructured(v.m_pType)) {
        c.m_producerLeaves = Flatten(*pt, pq);
        c.m_consumerLeaves = Flatten(*v.m_pType, s.quantum);
        if (c.m_producerLeaves.size() != c.m_consumerLeaves.size()) {
            text = v.m_strTypeName;
            return DBI_TYPE_NOT_LAID_OUT;
        }
    }
    return DBI_OK;
}

// The CRC covers the leaf type names joined in order: an INT followed by a DINT gives "INTDINT".
// Variable names, offsets and sizes are not part of it, so different alignments on the two sides
// do not change it, but reordering variables of different types does.
void dbiCBindingCompiler::CalculateCRC(dbiCBindingGroup& g) {
    std::string text;
    for (const auto& v : g.m_variables) {
        auto it = m_leaves.find(v->m_strTypeName);
        if (it == m_leaves.end()) continue;  // refused before: every type is flattened by then
        for (const dbiCLeaf& leaf : it->second) text += leaf.typeName;
    }
    CRC_CAccumulator crc;
    g.m_ulCrc = crc.AddString(text);
}

// Sizes and places the variables of each group in the order they were added, so that order is part
// of the exchanged format. The first variable that cannot be sized ends the work and leaves later
// groups without a layout.
int dbiCBindingCompiler::ComputeLayout(std::string& text) {
    for (auto& d : m_drivers) {
        for (auto& g : d->m_produced) {
            int32_t pos = 0;
            for (auto& v : g->m_variables) {
                if (int r = SizeVariable(*v, *g, text)) return r;
                // Padding is put before a variable and none at the end: size 1 with alignment 1,
                // then size 4 with alignment 4, give positions 0 and 4 and a data size of 8.
                pos = RoundUp(pos, v->m_lAlign);
                v->m_lPosition = pos;
                pos += v->m_lSize;
            }
            g->m_lDataSize = pos;
            CalculateCRC(*g);
        }
        // Runs on through all consumed groups of one driver and starts again at 0 for the next
        // driver, whereas pos starts again for each group.
        int32_t consumer = 0;
        for (auto& g : d->m_consumed) {
            int32_t pos = 0;
            int32_t first = -1, end = 0;
            for (auto& v : g->m_variables) {
                if (int r = SizeVariable(*v, *g, text)) return r;
                pos = RoundUp(pos, v->m_lAlign);
                v->m_lPosition = pos;
                pos += v->m_lSize;
                // An unbound variable still takes its place in the received data, which the
                // producer lays out, but gets none on the consumer's side.
                if (!v->IsBound()) continue;
                auto& c = static_cast<dbiCBindingVariableC&>(*v);
                consumer = RoundUp(consumer, c.m_lConsumerAlign);
                c.m_lConsumerPosition = consumer;
                if (first < 0) first = consumer;
                consumer += c.m_lConsumerSize;
                end = consumer;
            }
            g->m_lDataSize = pos;
            // Counts padding between the group's variables but not before the first. If the
            // previous group ended at 6, a variable of size 4 aligned to 4 starts at 8 and one of
            // size 2 follows at 12, so the size is 14 - 8 = 6. A group with nothing bound gets 0.
            g->m_lConsumedSize = first < 0 ? 0 : end - first;
            CalculateCRC(*g);
        }
    }
    return DBI_OK;
}

// Merges all uses of a kernel variable into one entry, identified by its kernel index and owner
// table together, since the index alone is not unique across tables. Calling it again rebuilds the
// list from nothing.
void dbiCBindingCompiler::CollectKernelVariables() {
    m_kernelVars.clear();
    // The entry of each kernel variable (its index in its owner table).
    std::map<std::pair<int32_t, std::string>, size_t> entries;
    auto use = [&](const dbiCBindingVariable& v, int usage, int32_t slave) {
        // Stores the place a new entry would get, and changes nothing for a known key. An index is
        // used because pointers into m_kernelVars would break when the vector grows.
        const auto [at, added] =
            entries.try_emplace({v.m_lKernelIndex, v.m_strOwnerTable}, m_kernelVars.size());
        if (added) {
            dbiCKernelVarRef& k = m_kernelVars.emplace_back();
            k.m_strName = v.m_strName;
            k.m_strOwnerTable = v.m_strOwnerTable;
            k.m_lKernelIndex = v.m_lKernelIndex;
            k.m_lSymbolNumber = v.m_lRef;
        }
        dbiCKernelVarRef& k = m_kernelVars[at->second];
        // Usage is a set of bits, 1 for produced and 2 for consumed, so a variable used both ways
        // ends with 3.
        k.m_iUsage |= usage;
        // A produced use must not overwrite the slave with its -1; among several consumed uses the
        // last one sets it.
        if (usage == 2) k.m_lSlave = slave;
    };
    for (const auto& d : m_drivers) {
        for (const auto& g : d->m_produced)
            for (const auto& v : g->m_variables) use(*v, 1, -1);
        for (const auto& g : d->m_consumed)
            for (const auto& v : g->m_variables)
                if (v->IsBound()) use(*v, 2, g->m_sSlave);
    }
    // Orders by kernel index and then by owner table. The places held in entries are no longer
    // valid after this, so it has to come last.
    std::stable_sort(m_kernelVars.begin(), m_kernelVars.end(),
                     [](const dbiCKernelVarRef& a, const dbiCKernelVarRef& b) {
                         return a.m_lKernelIndex != b.m_lKernelIndex
                                    ? a.m_lKernelIndex < b.m_lKernelIndex
                                    : a.m_strOwnerTable < b.m_strOwnerTable;
                     });
}
