#include "toolchain/linker/Dlk_OnlineChange.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_ManageVar.h"
#include "toolchain/linker/Dlk_MapFile.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "shared/symbols/SymbolFile.h"
#include "shared/symbols/SymbolNameChains.h"

namespace {

bool SameName(const std::string& a, const std::string& b) { return plat::text::EqualsNoCase(a, b); }
bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

bool IsStep(const SYM_SVarInfo& p) { return p.typeName == "_STEP_TYPE"; }
bool IsTransition(const SYM_SVarInfo& p) { return p.typeName == "_TRANSITION_TYPE"; }
// The letters of a previous variable line, in the order the debug symbols
// write them: direction, access (attr1), binding (attr2), string length,
// retained (attr3), then for an input or output variable its device, sub-device
// and channel numbers. An I/O variable of the configuration is an input or
// output with a device position; a parameter of a POU has none.
bool IsIo(const SYM_SVarInfo& p) {
    return p.direction != 'X' && (p.value1 != 0 || p.value2 != 0 || p.value3 != 0);
}
bool IsRetained(const SYM_SVarInfo& p) { return p.attr3 == 'Y'; }
int32_t AccessCode(const SYM_SVarInfo& p) { return p.attr1 == 'R' ? 2 : p.attr1 == 'W' ? 3 : 1; }
bool IsMemoryOutput(const std::string& name) { return StartsWith(name, "__MO_"); }
// A constant the compiler generated ("__CDINT" and the value's digits,
// "__DINT_NULL"): it lives behind the reserve, with the temporaries.
bool IsGeneratedConstant(const SYM_SVarInfo& p) {
    if (p.typeName.empty()) return false;
    const std::string type = plat::text::ToUpperAscii(p.typeName);
    const std::string name = plat::text::ToUpperAscii(p.name);
    return name.rfind("__C" + type, 0) == 0 || name == "__" + type + "_NULL";
}

int16_t DirectionCode(char letter) {
    return letter == 'I' ? DLK_DIR_INPUT : letter == 'O' ? DLK_DIR_OUTPUT : DLK_DIR_INTERNAL;
}

// Name, "@" and the owner for a variable that has one, as the symbols list it.
std::string SymbolsName(const Dlk_CVariable& v) {
    return v.m_strOwner.empty() ? v.m_strName : v.m_strName + "@" + v.m_strOwner;
}

// The same type name, user address and, for a STRING, the same length.
bool SameDefinition(const Dlk_CVariable& v, const SYM_SVarInfo& p) {
    if (v.m_strTypeName != p.typeName) return false;
    if (static_cast<uint32_t>(v.m_lUserAddress) != p.userAddress) return false;
    if (v.m_sTypeCode == DLK_TYPE_STRING && v.m_ulSize != static_cast<uint32_t>(p.length) + 3) return false;
    return true;
}

}  // namespace

// The indexes the comparison searches the previous variables with.
namespace dlk_online_index {

// A previous "__EDTMP<digit><rest>" temporary matches a new variable of the
// same type whose upper-case name without its first nine characters is rest.
bool IsEditTemporaryName(const std::string& name) {
    return StartsWith(name, "__EDTMP") && name.size() >= 8 && std::isdigit(static_cast<unsigned char>(name[7]));
}

constexpr size_t kOlcNone = SYM_CNameChains::kNone;

// The edit temporaries of a list of previous variables by the rest of their
// name and their type name: the first position of each.
class OlcEditTemporaries {
public:
    OlcEditTemporaries() = default;
    explicit OlcEditTemporaries(const std::vector<const SYM_SVarInfo*>& list) {
        for (size_t at = 0; at < list.size(); ++at)
            if (IsEditTemporaryName(list[at]->name))
                m_first.try_emplace({std::string_view(list[at]->name).substr(8), list[at]->typeName}, at);
    }
    // The first position that the new variable of upper-case name
    // `upperName` and type `typeName` matches, kOlcNone for none.
    size_t First(std::string_view upperName, std::string_view typeName) const {
        if (upperName.size() < 9) return kOlcNone;
        const auto it = m_first.find({upperName.substr(9), typeName});
        return it == m_first.end() ? kOlcNone : it->second;
    }

private:
    std::map<std::pair<std::string_view, std::string_view>, size_t> m_first;
};

}  // namespace dlk_online_index

using namespace dlk_online_index;

namespace {

bool HasInitialValueOrString(const Dlk_CVariable& v) {
    return v.m_lHasInitialValue != 0 || v.m_sTypeCode == DLK_TYPE_STRING;
}

// The link type code of a simple type name, DLK_TYPE_NONE for another.
int16_t SimpleTypeCode(const std::string& name) {
    for (int16_t code = DLK_TYPE_BOOL; code <= DLK_TYPE_LREAL; ++code)
        if (name == Dlk_CMapFile::TypeName(code)) return code;
    return DLK_TYPE_NONE;
}

void TraceLinkData(const std::string& text) { QzCTrace_CTrace().Trace("Dlk_CLinkData : " + text); }

}  // namespace

// The previous variables sorted by what they were.
struct Dlk_COnlineChange::Previous {
    std::vector<const SYM_SVarInfo*> steps, transitions, io, retained, ordinary, temporaries;
    std::set<const SYM_SVarInfo*> matched;
    const SYM_SVarInfo* highest = nullptr;  // of the main area
    // The ordinary variables and the temporaries by name and as edit
    // temporaries.
    SYM_CNameChains ordinaryNames, temporaryNames;
    OlcEditTemporaries ordinaryEdits, temporaryEdits;

    explicit Previous(SYM_CSymbolFile& symbols, bool& hadTemporaries) {
        for (const SYM_SVarInfo* p : symbols.GetVariableList(false)) {
            if (IsStep(*p))
                steps.push_back(p);
            else if (IsTransition(*p))
                transitions.push_back(p);
            else if (IsIo(*p))
                io.push_back(p);
            else if (IsRetained(*p))
                retained.push_back(p);
            else
                ordinary.push_back(p);
            if (!IsMemoryOutput(p->name) && !IsGeneratedConstant(*p) && p->name != "__LASTVA" &&
                (!highest || p->address > highest->address))
                highest = p;
        }
        int hasTable = 0;
        temporaries = symbols.GetTemporaryList(hasTable, false);
        hadTemporaries = hasTable != 0;
        const auto nameOf = [](const SYM_SVarInfo* p) -> const std::string& { return p->name; };
        ordinaryNames = SYM_CNameChains(ordinary, nameOf);
        temporaryNames = SYM_CNameChains(temporaries, nameOf);
        ordinaryEdits = OlcEditTemporaries(ordinary);
        temporaryEdits = OlcEditTemporaries(temporaries);
    }
};

namespace {

// The name of a symbol's type: its type symbol's, else its elementary type's.
std::string TypeNameOf(const cls_gclb0smb& symbol) {
    if (const cls_gclb0smb* type = symbol.GetTypeSymbol()) return type->GetName();
    const gclb::ElementaryType* elementary = gclb::FindElementaryType(symbol.GetType());
    return elementary ? elementary->name : std::string();
}

}  // namespace

Dlk_TypeDescription Dlk_DescribeType(const cls_gclb0smb& type, const cls_gclb0smb* block) {
    Dlk_TypeDescription d;
    d.name = type.GetName();
    d.size = type.GetSize();
    switch (type.GetObject()) {
        case gclb::OBJ_A:
            d.kind = Dlk_TypeDescription::ARRAY;
            d.elementTypeName = TypeNameOf(type);
            for (int i = 0; i < type.GetCount(); ++i) {
                d.lowBounds.push_back(type.GetLowBound(i));
                d.highBounds.push_back(type.GetHighBound(i));
            }
            break;
        case gclb::OBJ_S:
            d.kind = Dlk_TypeDescription::STRUCTURE;
            for (int32_t i = 0; const cls_gclb0smb* field = type.GetField(i); ++i) {
                const bool text = field->GetType() == gclb::T_STRING && !field->GetTypeSymbol();
                const cls_gclb0smb* fieldType = field->GetTypeSymbol();
                const bool array = field->GetArrayTableRef() != -1 || (fieldType && fieldType->GetObject() == gclb::OBJ_A);
                d.members.push_back({field->GetName(), TypeNameOf(*field), text ? field->GetLength() : 0, array});
            }
            break;
        case gclb::OBJ_B:
            d.kind = Dlk_TypeDescription::FUNCTION_BLOCK;
            break;
        default:
            break;
    }
    d.standardBlock = block && (block->GetCode() & gclb::MASK_ORIGIN) == gclb::ORG_STD;
    return d;
}

bool CompareArrayBounds(const Dlk_TypeDescription& type, const SYM_SArrayTypeInfo& previous) {
    if (type.elementTypeName.empty() || type.elementTypeName != previous.elementTypeName) return false;
    return type.lowBounds == previous.lowBounds && type.highBounds == previous.highBounds &&
           static_cast<int32_t>(type.lowBounds.size()) == previous.dimensionCount;
}

namespace {

// A member's own name: the part after the first ".".
std::string MemberName(const std::string& name) {
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

bool CompareStructMembers(const Dlk_TypeDescription& type, const SYM_SStructTypeInfo& previous) {
    for (size_t k = 0; k < previous.members.size(); ++k) {
        if (k >= type.members.size()) return false;
        const Dlk_MemberDescription& now = type.members[k];
        const std::string name = MemberName(now.name);
        const std::string before = MemberName(previous.members[k].name);
        if (IsMemoryOutput(name) && IsMemoryOutput(before)) return true;
        if (now.typeName.empty() || name != before) return false;
        if (!now.isArray && now.typeName != previous.members[k].typeName) return false;
    }
    return true;
}

void Dlk_COnlineChange::Fail(int32_t message, const std::string& text) {
    m_output.CountError();
    m_output._Message(message, text);
}

bool Dlk_COnlineChange::TypeCheck(const std::vector<Dlk_TypeDescription>& types) {
    bool ok = true;
    // The previous types by name as it is; the last of a name counts.
    std::unordered_map<std::string, const SYM_STypeInfo*> previousTypes;
    for (const SYM_STypeInfo* p : m_previous.GetTypeList())
        if (p) previousTypes[p->name] = p;
    for (const Dlk_TypeDescription& type : types) {
        if (type.kind < Dlk_TypeDescription::ARRAY || type.kind > Dlk_TypeDescription::FUNCTION_BLOCK) continue;
        if (type.name == "_STEP_TYPE" || type.name == "_TRANSITION_TYPE") continue;
        const auto named = previousTypes.find(type.name);
        const SYM_STypeInfo* previous = named == previousTypes.end() ? nullptr : named->second;
        if (!previous && type.kind == Dlk_TypeDescription::STRUCTURE && type.standardBlock) {
            auto& added = m_addedStructures[type.name];
            if (!added) {
                added = std::make_unique<Dlk_CBlockType>();
                added->m_lNumber = type.blockNumber;
                added->m_sKind = type.blockKind;
                added->m_strName = type.name;
            }
            continue;
        }
        if (!previous || previous->size != type.size)
            ok = false;
        else if (type.kind == Dlk_TypeDescription::ARRAY)
            ok = previous->kind == 1 && CompareArrayBounds(type, static_cast<const SYM_SArrayTypeInfo&>(*previous));
        else if (type.kind == Dlk_TypeDescription::STRUCTURE)
            ok = previous->kind == 2 && CompareStructMembers(type, static_cast<const SYM_SStructTypeInfo&>(*previous));
        if (!ok) break;
    }
    if (!ok) Fail(dlk_msg::TYPE_CHANGED);
    m_report.ReportCheck(DLK_CHECK_TYPE, ok);
    return ok;
}

// Steps or transitions: the same ones, each at its previous address.
bool Dlk_COnlineChange::SequenceCheck(Dlk_VariableList& fresh, const std::vector<const SYM_SVarInfo*>& previous) {
    bool ok = previous.size() == fresh.size();
    // The new ones by their symbols name as it is; the first of a name counts.
    std::unordered_map<std::string, Dlk_CVariable*> byName;
    byName.reserve(fresh.size());
    for (Dlk_CVariable* v : fresh) byName.try_emplace(SymbolsName(*v), v);
    for (const SYM_SVarInfo* p : previous) {
        const auto match = byName.find(p->name);
        if (match == byName.end())
            ok = false;
        else
            match->second->m_ulAddress = p->address;
    }
    for (const Dlk_CVariable* v : fresh)
        if (v->m_ulAddress == 0) ok = false;
    return ok;
}

bool Dlk_COnlineChange::IoCheck(Dlk_VariableList& io, Previous& before,
                                const std::vector<Dlk_TypeDescription>& types) {
    bool ok = true;
    const std::vector<const SYM_SVarInfo*>& previous = before.io;
    std::set<const SYM_SVarInfo*> taken;
    // The new types by name; the first of a name counts.
    std::unordered_map<std::string_view, const Dlk_TypeDescription*> typesByName;
    for (const Dlk_TypeDescription& t : types) typesByName.try_emplace(t.name, &t);
    // The previous I/O variables by position and whether they are physical;
    // the first at a position counts.
    using Position = std::tuple<int32_t, int32_t, int32_t, bool>;
    std::map<Position, const SYM_SVarInfo*> atPosition;
    for (const SYM_SVarInfo* p : previous)
        atPosition.try_emplace(Position{p->value1, p->value2, p->value3, StartsWith(p->name, "__PHY_")}, p);
    for (Dlk_CVariable* v : io) {
        const bool physical = StartsWith(v->m_strName, "__PHY_");
        const std::string symbolsName = SymbolsName(*v);
        if (v->m_sTypeCode == DLK_TYPE_ARRAY) {
            const SYM_SVarInfo* before = m_previous.FindVariableByName(symbolsName);
            const SYM_STypeInfo* previousType = before ? m_previous.FindTypeByName(before->typeName) : nullptr;
            const auto type = typesByName.find(v->m_strTypeName);
            if (before && (!previousType || previousType->kind != 1 || type == typesByName.end() ||
                           !CompareArrayBounds(*type->second, static_cast<const SYM_SArrayTypeInfo&>(*previousType))))
                ok = false;
        }
        // The variable at the same I/O position keeps its address.
        const auto position =
            atPosition.find(Position{v->GetIoValue(0), v->GetIoValue(1), v->GetIoValue(2), physical});
        const SYM_SVarInfo* at = position == atPosition.end() ? nullptr : position->second;
        if (!at) {
            TraceLinkData("Variable added: " + v->m_strName);
            m_added.push_back(v);
            m_addedIo.push_back(v);
            if (v->m_sDirection == DLK_DIR_OUTPUT && HasInitialValueOrString(*v)) m_changedOutputs.push_back(v);
            continue;
        }
        v->m_ulAddress = at->address;
        taken.insert(at);
        const bool sameName = SameName(at->name, symbolsName);
        // A variable of the previous build that now carries an I/O position
        // under its name leaves its old place, which stays taken.
        if (!sameName) {
            const size_t moved = before.ordinaryNames.FirstNotPassed(
                symbolsName, [&](size_t k) { return before.matched.count(before.ordinary[k]) != 0; });
            if (moved != kOlcNone) {
                before.matched.insert(before.ordinary[moved]);
                m_ioReplacements.push_back(&Placeholder(*before.ordinary[moved]));
            }
        }
        if (sameName ? !SameDefinition(*v, *at) : v->m_strTypeName != at->typeName) ok = false;
        if (!sameName && v->m_sDirection == DLK_DIR_OUTPUT && HasInitialValueOrString(*v))
            m_changedOutputs.push_back(v);
    }
    // An I/O position the new build no longer has keeps its variable's place.
    for (const SYM_SVarInfo* p : previous)
        if (!taken.count(p)) m_ioReplacements.push_back(&Placeholder(*p));
    if (!ok) Fail(dlk_msg::IO_CHANGED);
    m_report.ReportCheck(DLK_CHECK_IO, ok);
    return ok;
}

bool Dlk_COnlineChange::RetainCheck(Dlk_VariableList& retained, const std::vector<const SYM_SVarInfo*>& previous) {
    bool ok = previous.size() == retained.size();
    std::string failed;
    // The new ones by qualified name; the last of a name counts.
    std::unordered_map<std::string, Dlk_CVariable*> byName;
    byName.reserve(retained.size());
    for (Dlk_CVariable* v : retained) byName[v->QualifiedName()] = v;
    for (const SYM_SVarInfo* p : previous) {
        const auto named = byName.find(p->name);
        Dlk_CVariable* match = named == byName.end() ? nullptr : named->second;
        if (!match || !SameDefinition(*match, *p) || match->m_sDirection != DirectionCode(p->direction)) {
            ok = false;
            if (failed.empty()) failed = p->name;
            continue;
        }
        match->m_ulAddress = p->address;
    }
    for (const Dlk_CVariable* v : retained)
        if (ok && v->m_ulAddress == 0) ok = false;
    if (!ok) Fail(dlk_msg::RETAIN_CHANGED, failed);
    m_report.ReportCheck(DLK_CHECK_RETAIN, ok);
    return ok;
}

bool Dlk_COnlineChange::InstanceCheck(Dlk_VariableList& instances, Previous& previous) {
    bool ok = true;
    for (Dlk_CVariable* v : instances) {
        const size_t first = previous.ordinaryNames.First(SymbolsName(*v));
        if (first == kOlcNone) {
            // Every instance has its block type looked up; an instance of an
            // SFC block (block number 1) cannot be added on line, any other
            // instance can.
            if (v->m_lBlockNumber) {
                ok = false;
                Fail(dlk_msg::INSTANCE_MISSING, SymbolsName(*v));
                continue;
            }
            TraceLinkData("Variable added: " + v->m_strName);
            m_added.push_back(v);
            continue;
        }
        const SYM_SVarInfo* match = previous.ordinary[first];
        previous.matched.insert(match);
        v->m_ulAddress = match->address;
        if (!SameDefinition(*v, *match)) {
            ok = false;
            Fail(dlk_msg::VARIABLE_CHANGED, SymbolsName(*v));
        }
    }
    m_report.ReportCheck(DLK_CHECK_INSTDEF, ok);
    return ok;
}

bool Dlk_COnlineChange::DefinitionCheck(Dlk_ChangeInputs& in, Previous& previous) {
    bool ok = true;
    // A list of previous variables searched in order, with its indexes.
    struct Candidates {
        const std::vector<const SYM_SVarInfo*>* list;
        const SYM_CNameChains* names;
        const OlcEditTemporaries* edits;
    };
    auto compare = [&](Dlk_VariableList& fresh, std::initializer_list<Candidates> candidates, Dlk_VariableList& added) {
        for (Dlk_CVariable* v : fresh) {
            // The first of the lists that has a variable of the name or an
            // edit temporary the variable matches gives the first of those.
            const std::string symbolsName = SymbolsName(*v);
            const std::string upperName = plat::text::ToUpperAscii(v->m_strName);
            const SYM_SVarInfo* match = nullptr;
            for (const Candidates& c : candidates) {
                const size_t at = std::min(c.names->First(symbolsName), c.edits->First(upperName, v->m_strTypeName));
                if (at == kOlcNone) continue;
                match = (*c.list)[at];
                break;
            }
            if (!match) {
                TraceLinkData("Variable added: " + v->m_strName);
                added.push_back(v);
                continue;
            }
            previous.matched.insert(match);
            v->m_ulAddress = match->address;
            if (!SameDefinition(*v, *match)) {
                ok = false;
                Fail(dlk_msg::VARIABLE_CHANGED, SymbolsName(*v));
            }
        }
    };
    const Candidates ordinary{&previous.ordinary, &previous.ordinaryNames, &previous.ordinaryEdits};
    const Candidates temporaries{&previous.temporaries, &previous.temporaryNames, &previous.temporaryEdits};
    compare(in.ordinary, {ordinary}, m_added);
    compare(in.others, {temporaries, ordinary}, m_addedOthers);
    m_report.ReportCheck(DLK_CHECK_VARDEF, ok);
    return ok;
}

const cls_gclb0smb* Dlk_COnlineChange::RestoreArrayType(const SYM_STypeInfo& previous) {
    if (!m_pTypes || previous.kind != 1 || !StartsWith(previous.name, "__")) return nullptr;
    if (cls_gclb0smb* known = m_pTypes->FindByName(previous.name)) return known;
    const auto& array = static_cast<const SYM_SArrayTypeInfo&>(previous);
    cls_gclb0smb* type = m_pTypes->NewSymbol(gclb::OBJ_A);
    uint32_t elementCode = 0;
    for (const gclb::ElementaryType& e : gclb::ElementaryTypes())
        if (array.elementTypeName == e.name) elementCode = e.code;
    type->SetCode(gclb::OBJ_A | elementCode);
    if (!elementCode) type->SetTypeSymbol(m_pTypes->FindByName(array.elementTypeName));
    type->put_text(array.name);
    type->SetSize(array.size);
    type->SetCount(array.dimensionCount);
    for (int32_t d = 0; d < array.dimensionCount; ++d) {
        type->SetLowBound(d, array.lowBounds[static_cast<size_t>(d)]);
        type->SetHighBound(d, array.highBounds[static_cast<size_t>(d)]);
    }
    type->SetNumber(m_pTypes->GetCount());
    m_pTypes->Add(type);
    return type;
}

void Dlk_COnlineChange::MakePlaceholders(Previous& previous, uint32_t firstVa) {
    for (const SYM_SVarInfo* pp : previous.ordinary) {
        const SYM_SVarInfo& p = *pp;
        if (previous.matched.count(pp) || p.address < firstVa || p.name == "__LASTVA" || IsMemoryOutput(p.name) ||
            IsGeneratedConstant(p))
            continue;
        m_deleted.push_back(&Placeholder(p));
    }
}

Dlk_CVariable& Dlk_COnlineChange::Placeholder(const SYM_SVarInfo& p) {
    Dlk_CVariable& d = m_placeholders.emplace_back();
    const size_t at = p.name.find('@');
    const std::string name = at == std::string::npos ? p.name : p.name.substr(0, at);
    const bool keep = StartsWith(name, "__") || StartsWith(name, "_IO_");
    d.m_strName = keep ? name : "__DEL__" + name;
    d.m_strOwner = at == std::string::npos ? std::string() : p.name.substr(at + 1);
    d.m_sScope = at == std::string::npos ? DLK_SCOPE_GLOBAL : DLK_SCOPE_LOCAL;
    d.m_sDirection = DirectionCode(p.direction);
    d.m_lAccess = AccessCode(p);
    d.m_lUserAddress = static_cast<int32_t>(p.userAddress);
    d.m_strTypeName = p.typeName;
    d.m_ulAddress = p.address;
    const SYM_STypeInfo* type = m_previous.FindTypeByName(p.typeName);
    d.m_sTypeCode = type && type->kind == 1   ? int16_t{DLK_TYPE_ARRAY}
                    : type && type->kind == 2 ? int16_t{DLK_TYPE_STRUCTURE}
                                              : SimpleTypeCode(p.typeName);
    if (d.m_sTypeCode == DLK_TYPE_STRING)
        d.m_ulSize = static_cast<uint32_t>(p.length) + 3;
    else if (type)
        d.m_ulSize = static_cast<uint32_t>(type->size);
    if (type) d.m_pTypeSymbol = RestoreArrayType(*type);
    return d;
}

void Dlk_COnlineChange::NotePreviousMainEnd(const Previous& previous, const Dlk_ChangeInputs& in) {
    m_ulPreviousMainEnd = 0;
    const SYM_SVarInfo* last = previous.highest;
    if (!last) return;
    uint32_t size = 0;
    bool found = false;
    for (const Dlk_VariableList* list : {&in.steps, &in.transitions, &in.io, &in.retained, &in.instances, &in.ordinary})
        for (const Dlk_CVariable* v : *list)
            if (!found && SymbolsName(*v) == last->name) size = v->m_ulSize, found = true;
    for (const Dlk_CVariable* d : m_deleted)
        if (!found && d->m_ulAddress == last->address) size = d->m_ulSize, found = true;
    if (!found) {
        const SYM_STypeInfo* type = m_previous.FindTypeByName(last->typeName);
        size = last->length > 0 ? static_cast<uint32_t>(last->length) + 3 : type ? static_cast<uint32_t>(type->size) : 0;
    }
    m_ulPreviousMainEnd = last->address + size;
}

bool Dlk_COnlineChange::VariableComparison(Dlk_ChangeInputs& in) {
    Previous previous(m_previous, m_bPreviousTemporaries);
    bool level1 = SequenceCheck(in.steps, previous.steps);
    if (!level1) Fail(dlk_msg::STEPS_CHANGED);
    const bool transitions = SequenceCheck(in.transitions, previous.transitions);
    if (!transitions) Fail(dlk_msg::TRANSITIONS_CHANGED);
    level1 = level1 && transitions;
    m_report.ReportCheck(DLK_CHECK_LEVEL1, level1);
    const bool io = IoCheck(in.io, previous, in.types);
    const bool retained = RetainCheck(in.retained, previous.retained);
    const bool instances = InstanceCheck(in.instances, previous);
    bool ok = level1 && io && retained && instances;
    if (ok) ok = DefinitionCheck(in, previous);
    // What the new build no longer has keeps its place as a placeholder.
    if (ok) MakePlaceholders(previous, in.firstVa);
    NotePreviousMainEnd(previous, in);
    return ok;
}

bool Dlk_COnlineChange::InstanceInitialisationCheck(const std::map<std::string, Dlk_BlockTypeInfo>& blockTypes) {
    bool found = false;
    for (const Dlk_CVariable* v : m_added) {
        if (!v->m_lBlockNumberSet) continue;
        auto type = blockTypes.find(v->m_strOwner);
        if (type != blockTypes.end() && !type->second.standard && type->second.kind == 1) found = true;
    }
    if (found) Fail(dlk_msg::INSTANCE_NEEDS_INITIALISATION);
    m_report.ReportCheck(DLK_CHECK_INIT_INST, !found);
    return !found;
}

bool Dlk_COnlineChange::DeletedAndAddedCheck() {
    // The names the deleted placeholders stand for, compared as SameName does:
    // without "__DEL__", and as they are for those that kept their name
    // ("__" and "_IO_" names), which an added variable can take again too.
    std::unordered_set<std::string_view, plat::text::NoCaseHash, plat::text::NoCaseEqual> deletedNames;
    for (const Dlk_CVariable* d : m_deleted) {
        const std::string_view name(d->m_strName);
        deletedNames.insert(StartsWith(d->m_strName, "__DEL__") ? name.substr(7) : name);
    }
    const bool found = std::any_of(m_added.begin(), m_added.end(),
                                   [&](const Dlk_CVariable* a) { return deletedNames.count(a->m_strName) != 0; });
    if (found) {
        ReturnToGroups(m_added);
        Fail(dlk_msg::DELETED_AND_ADDED);
    }
    m_report.ReportCheck(DLK_CHECK_ADD_DEL, !found);
    return !found;
}

bool Dlk_COnlineChange::Compare(Dlk_ChangeInputs& in) {
    const bool types = TypeCheck(in.types);
    const bool variables = VariableComparison(in);
    const bool initialisation = InstanceInitialisationCheck(in.blockTypes);
    const bool addDel = DeletedAndAddedCheck();
    return types && variables && initialisation && addDel;
}

// Put in one after the other, each placeholder goes before the first
// variable of the main list of a higher address, the placeholders put in
// before it counted. A placeholder put in before a variable of the list
// has a lower address than that variable, so the first higher one is never
// a placeholder in front of an earlier variable of the list: each goes into
// the gap before the list's first variable of a higher address (found by a
// binary search of the highest addresses up to each variable), and within
// a gap the placeholders stand in the order of their addresses, equal ones
// in the order they came.
void Dlk_COnlineChange::InsertDeleted(Dlk_VariableList& main) const {
    if (m_deleted.empty()) return;
    std::vector<uint32_t> highest(main.size());
    for (size_t k = 0; k < main.size(); ++k)
        highest[k] = k == 0 ? main[k]->m_ulAddress : std::max(highest[k - 1], main[k]->m_ulAddress);
    std::vector<std::pair<size_t, Dlk_CVariable*>> gaps;
    gaps.reserve(m_deleted.size());
    for (Dlk_CVariable* d : m_deleted)
        gaps.emplace_back(std::upper_bound(highest.begin(), highest.end(), d->m_ulAddress) - highest.begin(), d);
    std::stable_sort(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->m_ulAddress < b.second->m_ulAddress;
    });
    Dlk_VariableList merged;
    merged.reserve(main.size() + gaps.size());
    auto gap = gaps.begin();
    for (size_t k = 0; k <= main.size(); ++k) {
        for (; gap != gaps.end() && gap->first == k; ++gap) merged.push_back(gap->second);
        if (k < main.size()) merged.push_back(main[k]);
    }
    main = std::move(merged);
}

const Dlk_VariableList& Dlk_COnlineChange::CollectInitialised() {
    m_initialisation = m_changedOutputs;
    for (const Dlk_VariableList* added : {&m_added, &m_addedOthers})
        for (Dlk_CVariable* v : *added)
            if (HasInitialValueOrString(*v)) m_initialisation.push_back(v);
    return m_initialisation;
}

bool Dlk_COnlineChange::NeedsChangeTables(bool addedInstanceTypes, bool ioChanges) const {
    const auto initialisedIn = [](const Dlk_VariableList& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const Dlk_CVariable* v) { return HasInitialValueOrString(*v); });
    };
    const bool initialised = initialisedIn(m_added) || initialisedIn(m_addedOthers);
    return !m_changedOutputs.empty() || !m_addedStructures.empty() || addedInstanceTypes || initialised || ioChanges;
}

void Dlk_COnlineChange::ReturnToGroups(Dlk_VariableList& list) {
    if (m_pManager)
        for (Dlk_CVariable* v : list) m_pManager->TestVar(v);
    list.clear();
}

void Dlk_COnlineChange::ResetAddedOthers() { ReturnToGroups(m_addedOthers); }

void Dlk_COnlineChange::ResetChange() {
    ReturnToGroups(m_added);
    ResetAddedOthers();
    m_initialisation.clear();
    m_deleted.clear();
    m_ioReplacements.clear();
    m_placeholders.clear();
    m_addedStructures.clear();
}

void Dlk_COnlineChange::DropChangeTables() {
    m_addedStructures.clear();
    m_initialisation.clear();
}
