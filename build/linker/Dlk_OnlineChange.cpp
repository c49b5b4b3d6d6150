/*
 * Decides whether a new build can follow the previous one on line, by comparing its types and
 * variables with the previous debug symbols. The checks share state, so their order counts:
 * VariableCheck fills m_added and m_deleted, which DeletedAndAddedCheck then reads. They also
 * write to their input, since matched variables take over previous addresses, and some may have
 * done so before a check fails. Failures go through Fail, which counts and posts them.
 */
#include "build/linker/Dlk_OnlineChange.h"

#include "build/linker/Dlk_LinkReport.h"
#include "build/linker/Dlk_Messages.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "shared/symbols/SymbolFile.h"

namespace {

// Ignores case, unlike RetainCheck, which compares the qualified names exactly.
bool SameName(const std::string& a, const std::string& b) { return plat::text::EqualsNoCase(a, b); }

// A previous variable of the ordinary kind: no step, transition or I/O.
bool IsStepOrTransition(const SYM_SVarInfo& p) {
    return p.typeName == "_STEP_TYPE" || p.typeName == "_TRANSITION_TYPE";
}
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

int16_t DirectionCode(char letter) {
    return letter == 'I' ? DLK_DIR_INPUT : letter == 'O' ? DLK_DIR_OUTPUT : DLK_DIR_INTERNAL;
}

// The same type name, user address and, for a STRING, the same length.
bool SameDefinition(const Dlk_CVariable& v, const SYM_SVarInfo& p) {
    if (v.m_strTypeName != p.typeName) return false;
    if (static_cast<uint32_t>(v.m_lUserAddress) != p.userAddress) return false;
    // A STRING takes three bytes more than its length, so a previous length of 80 needs a size of
    // 83 now. Sizes of other types are not compared here.
    if (v.m_sTypeCode == DLK_TYPE_STRING && v.m_ulSize != static_cast<uint32_t>(p.length) + 3) return false;
    return true;
}

void Trace(const std::string& text) { QzCTrace_CTrace().Trace("Dlk_CLinkData : " + text); }

}  // namespace

// An empty element type name never matches, not even another empty one. Comparing the bound
// vectors also compares their lengths, so a changed number of dimensions fails.
bool CompareArrayBounds(const Dlk_TypeDescription& type, const SYM_SArrayTypeInfo& previous) {
    if (type.elementTypeName.empty() || type.elementTypeName != previous.elementTypeName) return false;
    return type.lowBounds == previous.lowBounds && type.highBounds == previous.highBounds &&
           static_cast<int32_t>(type.lowBounds.size()) == previous.dimensionCount;
}

namespace {

// A member's own name: the part after the first ".".
std::string MemberName(const std::string& name) {
    // "Motor.Speed" gives "Speed", and "Motor.a.b" gives "a.b", because only the first dot counts.
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool IsMoName(const std::string& name) { return name.rfind("__MO_", 0) == 0; }

}  // namespace

// Walks the previous members, so one appended to the new structure goes unnoticed here; it is the
// size comparison in TypeCheck, made before this call, that can turn it down.
bool CompareStructMembers(const Dlk_TypeDescription& type, const SYM_SStructTypeInfo& previous) {
    for (size_t k = 0; k < previous.members.size(); ++k) {
        if (k >= type.members.size()) return false;
        const Dlk_TypeDescription::Member& now = type.members[k];
        const std::string name = MemberName(now.name);
        const std::string before = MemberName(previous.members[k].name);
        if (IsMoName(name) && IsMoName(before)) return true;
        if (now.typeName.empty() || name != before) return false;
        if (!now.isArray && now.typeName != previous.members[k].typeName) return false;
    }
    return true;
}

void Dlk_COnlineChange::Fail(int32_t message, const std::string& text) {
    m_output.CountError();
    m_output._Message(message, text);
}

// A new type without a previous counterpart fails just like a changed one. Types that only the
// previous build has are not looked at.
bool Dlk_COnlineChange::TypeCheck(const std::vector<Dlk_TypeDescription>& types) {
    bool ok = true;
    for (const Dlk_TypeDescription& type : types) {
        if (type.kind != 1 && type.kind != 2) continue;
        if (type.name == "_STEP_TYPE" || type.name == "_TRANSITION_TYPE") continue;
        const SYM_STypeInfo* previous = nullptr;
        for (const SYM_STypeInfo* p : m_previous.GetTypeList())
            if (p && p->name == type.name) previous = p;
        // Size and kind are tested before the casts below, which rely on kind 1 being an array
        // entry and kind 2 a structure entry.
        if (!previous || previous->size != type.size || previous->kind != type.kind)
            ok = false;
        else if (type.kind == 1)
            ok = CompareArrayBounds(type, static_cast<const SYM_SArrayTypeInfo&>(*previous));
        else
            ok = CompareStructMembers(type, static_cast<const SYM_SStructTypeInfo&>(*previous));
        // Leaving at the first difference also keeps a later matching type from setting ok back to
        // true.
        if (!ok) break;
    }
    if (!ok) Fail(dlk_msg::TYPE_CHANGED);
    m_report.ReportCheck(DLK_CHECK_TYPE, ok);
    return ok;
}

// Retained variables must correspond one to one, so adding or removing a single one fails the
// check, whereas VariableCheck accepts both.
bool Dlk_COnlineChange::RetainCheck(Dlk_VariableList& retained) {
    std::vector<const SYM_SVarInfo*> previous;
    for (const SYM_SVarInfo* p : m_previous.GetVariableList(false))
        if (IsRetained(*p) && !IsIo(*p) && !IsStepOrTransition(*p)) previous.push_back(p);
    bool ok = previous.size() == retained.size();
    // Holds the first previous variable that failed. It stays empty when only the counts differ,
    // and the message then names no variable.
    std::string failed;
    for (const SYM_SVarInfo* p : previous) {
        Dlk_CVariable* match = nullptr;
        for (Dlk_CVariable* v : retained)
            if (v->QualifiedName() == p->name) match = v;
        if (!match || !SameDefinition(*match, *p) || match->m_sDirection != DirectionCode(p->direction)) {
            ok = false;
            if (failed.empty()) failed = p->name;
            continue;
        }
        match->m_ulAddress = p->address;
    }
    // Address 0 means that no previous address was taken over. This relies on the variables coming
    // in with address 0.
    for (const Dlk_CVariable* v : retained)
        if (ok && v->m_ulAddress == 0) ok = false;
    if (!ok) Fail(dlk_msg::RETAIN_CHANGED, failed);
    m_report.ReportCheck(DLK_CHECK_RETAIN, ok);
    return ok;
}

// Matches each new variable with a previous one. A variable without a match is an addition, not a
// failure; only a changed definition of a matched one fails.
bool Dlk_COnlineChange::VariableCheck(Dlk_VariableList& ordinary, uint32_t firstVa) {
    std::vector<const SYM_SVarInfo*> previous;
    for (const SYM_SVarInfo* p : m_previous.GetVariableList(false))
        if (!IsRetained(*p) && !IsIo(*p) && !IsStepOrTransition(*p)) previous.push_back(p);
    std::vector<bool> matched(previous.size(), false);
    bool ok = true;
    for (Dlk_CVariable* v : ordinary) {
        // The list size stands for "not found", and the loop ends as soon as found differs from
        // it, so the first match counts.
        size_t found = previous.size();
        for (size_t i = 0; i < previous.size() && found == previous.size(); ++i)
            if (SameName(previous[i]->name, v->QualifiedName())) found = i;
        if (found == previous.size()) {
            Trace("Variable added: " + v->m_strName);
            m_added.push_back(v);
            continue;
        }
        matched[found] = true;
        v->m_ulAddress = previous[found]->address;
        if (!SameDefinition(*v, *previous[found])) {
            ok = false;
            Fail(dlk_msg::VARIABLE_CHANGED, v->QualifiedName());
        }
    }
    m_report.ReportCheck(DLK_CHECK_VARDEF, ok);
    // Placeholders are made only when every definition holds; after a failure this call adds
    // nothing to m_deleted.
    if (!ok) return false;
    // What the new build no longer has becomes a placeholder at its address.
    for (size_t i = 0; i < previous.size(); ++i) {
        const SYM_SVarInfo& p = *previous[i];
        // Variables below firstVa get no placeholder, nor does the "__LASTVA" entry.
        if (matched[i] || p.address < firstVa || p.name == "__LASTVA") continue;
        if (p.name.rfind("__MO_", 0) == 0) continue;
        // m_deleted keeps pointers to these elements. A deque leaves its elements in place when it
        // grows at the end; a vector could move them and leave the pointers dangling.
        Dlk_CVariable& d = m_placeholders.emplace_back();
        // The owner follows the "@": "COUNT@AUX" becomes "__DEL__COUNT", local to AUX, while
        // "LEVEL" becomes the global "__DEL__LEVEL".
        const size_t at = p.name.find('@');
        const std::string name = at == std::string::npos ? p.name : p.name.substr(0, at);
        // Names that start with "__" stay as they are, so a "__DEL__COUNT" left by an earlier
        // change does not get the prefix twice.
        const bool keep = name.rfind("__", 0) == 0 || name.rfind("_IO_", 0) == 0;
        d.m_strName = keep ? name : "__DEL__" + name;
        d.m_strOwner = at == std::string::npos ? std::string() : p.name.substr(at + 1);
        d.m_sScope = at == std::string::npos ? DLK_SCOPE_GLOBAL : DLK_SCOPE_LOCAL;
        d.m_sDirection = DirectionCode(p.direction);
        d.m_lAccess = AccessCode(p);
        d.m_lUserAddress = static_cast<int32_t>(p.userAddress);
        d.m_strTypeName = p.typeName;
        d.m_ulAddress = p.address;
        m_deleted.push_back(&d);
    }
    return true;
}

// Refuses a change that both removes and adds the same name. Position 7 is the end of "__DEL__".
// Owners are not compared, so a COUNT removed from AUX and one added to MAIN also collide.
bool Dlk_COnlineChange::DeletedAndAddedCheck() {
    bool found = false;
    for (const Dlk_CVariable* a : m_added)
        for (const Dlk_CVariable* d : m_deleted)
            if (d->m_strName.rfind("__DEL__", 0) == 0 && SameName(a->m_strName, d->m_strName.substr(7)))
                found = true;
    if (found) {
        // The additions are dropped, but the placeholders in m_deleted stay.
        m_added.clear();
        Fail(dlk_msg::DELETED_AND_ADDED);
    }
    m_report.ReportCheck(DLK_CHECK_ADD_DEL, !found);
    return !found;
}

bool Dlk_COnlineChange::Compare(const std::vector<Dlk_TypeDescription>& types, Dlk_VariableList& retained,
                                Dlk_VariableList& ordinary, uint32_t firstVa) {
    // Each result gets its own variable, so that a failed type check does not keep the later
    // checks from running and reporting.
    const bool typesOk = TypeCheck(types);
    const bool retainOk = RetainCheck(retained);
    // The one check that depends on another: after a retain failure it is skipped, writes no
    // report line and adds nothing to the lists that the next check reads.
    const bool variablesOk = retainOk && VariableCheck(ordinary, firstVa);
    const bool addDelOk = DeletedAndAddedCheck();
    return typesOk && retainOk && variablesOk && addDelOk;
}
