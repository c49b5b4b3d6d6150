/*
 * Sorts link variables into lists by kind and type, then strings those lists together in the order
 * the memory areas need. TestVar files each variable in the first list whose condition it meets,
 * and BuildGroupList later appends the lists to a target for one of three modes. FinishAreas reads
 * addresses from the variables, so it has to run after they have been placed. The lists hold plain
 * pointers, so a variable must stay alive until RemoveVar has taken it out.
 */
#include "toolchain/linker/Dlk_ManageVar.h"

#include "platform/trace/QzCTrace.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The groups of each list, in memory order.
const int16_t kMainOrder[] = {DLK_TYPE_BOOL, DLK_TYPE_SINT,  DLK_TYPE_USINT, DLK_TYPE_INT,   DLK_TYPE_UINT,
                              DLK_TYPE_REAL, DLK_TYPE_DINT,  DLK_TYPE_UDINT, DLK_TYPE_NIL,   DLK_TYPE_TIME,
                              DLK_TYPE_LINT, DLK_TYPE_ULINT, DLK_TYPE_DATE,  DLK_TYPE_LREAL, DLK_TYPE_STRING,
                              DLK_TYPE_ARRAY, DLK_TYPE_STRUCTURE};
// STEP and TRANS have no place here because TestVar files them in m_groups even when the variable
// is temporary.
const int16_t kTemporaryOrder[] = {DLK_TYPE_BOOL,  DLK_TYPE_SINT,  DLK_TYPE_USINT, DLK_TYPE_INT,      DLK_TYPE_UINT,
                                   DLK_TYPE_DINT,  DLK_TYPE_UDINT, DLK_TYPE_REAL,  DLK_TYPE_TIME,     DLK_TYPE_LINT,
                                   DLK_TYPE_ULINT, DLK_TYPE_DATE,  DLK_TYPE_LREAL, DLK_TYPE_STRING,   DLK_TYPE_TYPVA,
                                   DLK_TYPE_ARRAY, DLK_TYPE_STRUCTURE, DLK_TYPE_NIL};
// Only elementary codes appear, as TestVar puts nothing else in m_mo; an elementary code added
// there must be added here too, or its variables are left out of the list.
const int16_t kMoOrder[] = {DLK_TYPE_BOOL, DLK_TYPE_SINT, DLK_TYPE_USINT, DLK_TYPE_INT,   DLK_TYPE_UINT,
                            DLK_TYPE_DINT, DLK_TYPE_UDINT, DLK_TYPE_REAL, DLK_TYPE_TIME,  DLK_TYPE_LINT,
                            DLK_TYPE_ULINT, DLK_TYPE_DATE, DLK_TYPE_LREAL, DLK_TYPE_STRING};

// The ranges rely on the numeric order of the DLK_TYPE_ codes: a new code numbered between two
// bounds counts as elementary at once.
bool IsElementary(int16_t code) {
    return (code >= DLK_TYPE_BOOL && code <= DLK_TYPE_STRING) || code == DLK_TYPE_SINT ||
           (code >= DLK_TYPE_USINT && code <= DLK_TYPE_LREAL);
}

// A missing code yields one shared empty list, so callers can keep the reference and a look-up
// never adds a group to the map.
const Dlk_VariableList& Find(const std::map<int16_t, Dlk_VariableList>& groups, int16_t code) {
    static const Dlk_VariableList kNone;
    const auto it = groups.find(code);
    return it == groups.end() ? kNone : it->second;
}

void Append(Dlk_VariableList& target, const Dlk_VariableList& group) {
    target.insert(target.end(), group.begin(), group.end());
}

}  // namespace

void Dlk_CManageVar::_Trace(const std::string& text) const { QzCTrace_CTrace().Trace("Dlk_CManageVar : " + text); }

const Dlk_VariableList& Dlk_CManageVar::Group(int16_t typeCode) const { return Find(m_groups, typeCode); }
const Dlk_VariableList& Dlk_CManageVar::TemporaryGroup(int16_t typeCode) const {
    return Find(m_temporaries, typeCode);
}
const Dlk_VariableList& Dlk_CManageVar::MoGroup(int16_t typeCode) const { return Find(m_mo, typeCode); }

// Lists without a type code are visited with code 0, and those without a name with an empty one.
// Constants and instances come up twice, once in their plain list (C, N) and once under their name
// (K, O), so a visitor that counts variables must allow for it.
void Dlk_CManageVar::VisitLists(const ListVisitor& visit) const {
    static const std::string kNoName;
    const std::pair<char, const std::map<int16_t, Dlk_VariableList>*> byCode[] = {
        {'G', &m_groups}, {'T', &m_temporaries}, {'M', &m_mo}};
    for (const auto& [kind, groups] : byCode)
        for (const auto& [code, list] : *groups) visit(kind, code, kNoName, list);
    const std::pair<char, const Dlk_VariableList*> plain[] = {
        {'I', &m_io}, {'R', &m_retain}, {'C', &m_constants}, {'N', &m_instances}};
    for (const auto& [kind, list] : plain) visit(kind, 0, kNoName, *list);
    const std::pair<char, const std::map<std::string, Dlk_VariableList>*> byName[] = {
        {'O', &m_instanceMap}, {'K', &m_constantMap}};
    for (const auto& [kind, lists] : byName)
        for (const auto& [name, list] : *lists) visit(kind, 0, name, list);
}

// Compares pointers only and never reads through v. Emptied groups and names stay in the maps, and
// a target list already filled by BuildGroupList still holds the pointer.
void Dlk_CManageVar::RemoveVar(const Dlk_CVariable* v) {
    const auto drop = [v](Dlk_VariableList& list) { std::erase(list, v); };
    for (auto* groups : {&m_groups, &m_temporaries, &m_mo})
        for (auto& [code, list] : *groups) drop(list);
    for (Dlk_VariableList* list : {&m_io, &m_retain, &m_constants, &m_instances}) drop(*list);
    for (auto* maps : {&m_instanceMap, &m_constantMap})
        for (auto& [name, list] : *maps) drop(list);
}

// Appends without clearing either list. I/O variables, retained ones and instances are in neither
// result, and steps and transitions are left out on purpose by the code test.
void Dlk_CManageVar::CollectByType(Dlk_VariableList& ordinary, Dlk_VariableList& others) const {
    for (const auto& [code, list] : m_groups)
        if (code != DLK_TYPE_STEP && code != DLK_TYPE_TRANS) ordinary.insert(ordinary.end(), list.begin(), list.end());
    for (const auto* groups : {&m_temporaries, &m_mo})
        for (const auto& [code, list] : *groups) others.insert(others.end(), list.begin(), list.end());
    // The constants share the temporaries' area: one kept by the change
    // keeps its address there, a new one is given a free place.
    others.insert(others.end(), m_constants.begin(), m_constants.end());
}

// The order of the tests decides the list: a retained constant goes to the constants, a retained
// instance to the instances. The fields read here must be set beforehand, since a later change
// does not move the variable.
bool Dlk_CManageVar::TestVar(Dlk_CVariable* v, const Drb_CBuildSwitches*) {
    if (v->m_lGroupNumber != -1) {
        m_io.push_back(v);
        return true;
    }
    if (v->m_lConstant) {
        m_constants.push_back(v);
        m_constantMap[v->m_strName].push_back(v);
        return true;
    }
    const int16_t code = v->m_sTypeCode;
    if (code == DLK_TYPE_INSTANCE) {
        m_instances.push_back(v);
        m_instanceMap[v->m_strName].push_back(v);
        return true;
    }
    // Tested ahead of the type, so a retained variable is accepted whatever its type code, even
    // one not recognised further down.
    if (v->m_lRetain) {
        m_retain.push_back(v);
        return true;
    }
    if (code == DLK_TYPE_STEP || code == DLK_TYPE_TRANS) {
        m_groups[code].push_back(v);
        return true;
    }
    if (code == DLK_TYPE_ARRAY || code == DLK_TYPE_STRUCTURE || code == DLK_TYPE_TYPVA || code == DLK_TYPE_NIL) {
        (v->m_lTemporary ? m_temporaries : m_groups)[code].push_back(v);
        return true;
    }
    if (IsElementary(code)) {
        // Temporary wins over the name prefix: a temporary BOOL called __MO_X lands in
        // m_temporaries, not in m_mo.
        if (v->m_lTemporary)
            m_temporaries[code].push_back(v);
        else if (v->m_strName.rfind("__MO_", 0) == 0)
            m_mo[code].push_back(v);
        else
            m_groups[code].push_back(v);
        return true;
    }
    // The variable is now in no list, so BuildGroupList will never hand it on for placing.
    _Trace("Dlk_CManageVar::TestVar : variable type not recognized");
    return false;
}

// For example, A1 B1 A2 B2 (letter = type name) becomes A2 A1 B2 B1. A second run turns each type
// round again, giving A1 A2 B1 B2, so the result depends on how often it is called.
void Dlk_CManageVar::RegroupByTypeName(Dlk_VariableList& group) {
    // Each variable goes before the others of its type name: the type names
    // in the order of their first variable, within one the latest first.
    std::unordered_map<std::string_view, size_t> typeAt;
    std::vector<Dlk_VariableList> byType;
    for (Dlk_CVariable* v : group) {
        // The map holds the index of the type's list in byType; its keys are views into the
        // variables' own m_strTypeName, which must not change during the loop.
        const auto [it, added] = typeAt.emplace(v->m_strTypeName, byType.size());
        if (added) byType.emplace_back();
        byType[it->second].push_back(v);
    }
    Dlk_VariableList sorted;
    sorted.reserve(group.size());
    for (const Dlk_VariableList& ofType : byType) sorted.insert(sorted.end(), ofType.rbegin(), ofType.rend());
    group.swap(sorted);
}

// Appends to target without clearing it; an unknown mode adds nothing. The main mode also reorders
// the array and structure groups themselves, and it alone sets the step and transition counts.
void Dlk_CManageVar::BuildGroupList(Dlk_VariableList& target, const Drb_CBuildSwitches*, int32_t mode) {
    switch (mode) {
    case DLK_LIST_MAIN:
        RegroupByTypeName(m_groups[DLK_TYPE_ARRAY]);
        RegroupByTypeName(m_groups[DLK_TYPE_STRUCTURE]);
        m_lSteps = static_cast<int32_t>(Group(DLK_TYPE_STEP).size());
        m_lTransitions = static_cast<int32_t>(Group(DLK_TYPE_TRANS).size());
        Append(target, Group(DLK_TYPE_STEP));
        Append(target, Group(DLK_TYPE_TRANS));
        Append(target, m_io);
        Append(target, m_retain);
        for (int16_t code : kMainOrder) Append(target, Group(code));
        Append(target, m_instances);
        // TYPVA is not in kMainOrder; it follows the instances at the very end.
        Append(target, Group(DLK_TYPE_TYPVA));
        break;
    case DLK_LIST_CONST_TEMP:
        Append(target, m_constants);
        for (int16_t code : kTemporaryOrder) Append(target, TemporaryGroup(code));
        break;
    case DLK_LIST_MO:
        for (int16_t code : kMoOrder) Append(target, MoGroup(code));
        break;
    default: break;
    }
}

// Needs final addresses. The caller owns lastVa, but main keeps a pointer to it, so it must
// outlive that list.
Dlk_AreaAddresses Dlk_CManageVar::FinishAreas(Dlk_CMemoryLayout& layout, const DDM_CMemoryModel& model,
                                              Dlk_VariableList& main, Dlk_CVariable& lastVa) const {
    Dlk_AreaAddresses areas;
    if (!Group(DLK_TYPE_STEP).empty()) areas.firstStep = Group(DLK_TYPE_STEP).front()->m_ulAddress;
    if (!Group(DLK_TYPE_TRANS).empty()) areas.firstTransition = Group(DLK_TYPE_TRANS).front()->m_ulAddress;
    // Read before __LASTVA is appended, so that an empty main list does not report that marker as
    // its first variable.
    if (!main.empty()) areas.firstVariable = main.front()->m_ulAddress;
    std::vector<Dlk_CBlockEnd>& ends = layout.GetBlockEnds();
    // Without a block end there is no address for __LASTVA: main stays unchanged and areas.end
    // keeps its initial value.
    if (ends.empty()) return areas;
    lastVa.m_strName = "__LASTVA";
    lastVa.m_sScope = DLK_SCOPE_GLOBAL;
    lastVa.m_sTypeCode = DLK_TYPE_SINT;
    lastVa.m_strTypeName = "SINT";
    lastVa.m_sDirection = DLK_DIR_INTERNAL;
    lastVa.m_lAccess = 1;
    lastVa.m_ulSize = static_cast<uint32_t>(model.GetNbBytes(DDM_CLASS_BYTE));
    lastVa.m_ulAddress = ends.back().m_ulValue;
    main.push_back(&lastVa);
    // With a last end of 0x101, a one-byte marker and an alignment of 4, the end is 0x102 and is
    // raised to 0x104.
    uint32_t end = lastVa.m_ulAddress + lastVa.m_ulSize;
    const uint32_t alignment = static_cast<uint32_t>(model.GetAlignLong());
    if (!DDM_IsAligned(end, alignment)) DDM_AlignUp(end, alignment);
    // The last block is stretched over the marker and its padding, so a second call would append
    // another marker behind the first.
    ends.back().m_ulValue = end;
    areas.end = end;
    return areas;
}
