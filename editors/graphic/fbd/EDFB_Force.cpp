/*
 * Works out the names by which the debugger and the target know a variable, once for forcing and
 * once for monitoring. Both paths cut the name down to its leading variable, look that up as
 * local, then parameter, then global, and add the POU name or instance path that the match calls
 * for. If the type has a display member, the name is rebuilt to reach it, and the result is put in
 * upper case. The lookup class answers from the variable list and the database server, so the
 * naming rules themselves touch neither.
 */
#include "editors/graphic/fbd/EDFB_Force.h"

#include <algorithm>
#include <cctype>

#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "controls/Bosk/BoskEditor.h"
#include "shared/checks/LIT_Literals.h"

namespace {

// Works byte by byte; the unsigned char parameter matters because toupper is undefined for
// negative char values.
std::string DebuggerUpper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool FromSymbol(const Ruk_SymbolMembers* symbol, EDFB_IForceLookup::Found& found) {
    // A miss leaves found untouched, so the callers can try the next scope with the same Found and
    // still have its defaults if nothing matches.
    if (symbol == nullptr) return false;
    found.type = symbol->m_RefDefType;
    found.library = symbol->m_RefLibrary;
    found.instance = symbol->m_RefVarInstance == 2;
    found.direction = symbol->m_RefDirection;
    return true;
}

// The part of the text after its first `count` full stops (empty when it
// has fewer).
std::string AfterDots(const std::string& text, int count) {
    std::string rest;
    return Bosk_WithoutLeadingParts(text, count, rest) ? rest : std::string();
}

// The "." separated components of an instance path (none when empty).
int ComponentCount(const std::string& path) {
    if (path.empty()) return 0;
    // The qualifier is cut off first so that full stops in it are not counted: "A.B@Q" gives one
    // full stop, hence 2.
    const std::string plain = path.substr(0, path.find('@'));
    return static_cast<int>(std::count(plain.begin(), plain.end(), '.')) + 1;
}

}  // namespace

bool EDFB_CListVarLookup::Local(const std::string& name, Found& found) const {
    return FromSymbol(m_list.GetLocalVar(name), found);
}

bool EDFB_CListVarLookup::Global(const std::string& name, Found& found) const {
    return FromSymbol(m_list.GetGlobalVar(name), found);
}

bool EDFB_CListVarLookup::Parameter(const std::string& name, Found& found) const {
    // Direction is not filled in for a parameter and keeps its default of 0.
    const Ruk_CQParameterOfFFB* parameter = m_list.GetParameter(name);
    if (parameter == nullptr) return false;
    found.type = parameter->m_RefDefType;
    found.library = parameter->m_RefLibrary;
    found.instance = parameter->m_RefParamInstance == RUK_PARAM_FB_INSTANCE;
    return true;
}

// Only the depth and the lockable answer are passed on; the type, library and member found on the
// way are dropped.
bool EDFB_CListVarLookup::FBDepth(int32_t type, int32_t library, const std::string& path, int& depth) const {
    int32_t typeOut = 0, libraryOut = 0;
    std::string member;
    return m_list.GetFBParameterDepthAndLockability(type, library, path, typeOut, member, depth, libraryOut);
}

std::string EDFB_CListVarLookup::DisplayMember(int32_t type, int32_t library) const {
    std::string member;
    // Without a server the member stays empty, and callers then leave the name as it is.
    if (m_pServer) m_pServer->DsGetDisplayMemberForRefDefType(type, library, member, "", 0, 0, 0);
    return member;
}

bool EDFB_CListVarLookup::MemberType(const std::string& path, int32_t& type, int32_t& library) const {
    int32_t typeOut = 0, libraryOut = 0;
    std::string member;
    int depth = 0;
    // The returned flag is ignored on purpose of the test below: it tells about locking, while a
    // path counts as resolved when a member name came back. On failure type and library keep their
    // incoming values.
    m_list.GetFBParameterDepthAndLockability(type, library, path, typeOut, member, depth, libraryOut);
    if (member.empty()) return false;
    type = typeOut;
    library = libraryOut;
    return true;
}

EDFB_SForceTarget EDFB_ComputeForceTarget(const EDFBCtx& ctx, const std::string& name,
                                          const EDFB_IForceLookup& lookup) {
    EDFB_SForceTarget target;
    if (LIT_IsConstant(name)) return target;
    // Cuts at the first full stop or bracket, so "Arr[3].X" is looked up as "Arr"; a plain name
    // stays whole.
    const std::string variable = name.substr(0, name.find_first_of(".["));
    std::string t = name;
    std::string resource;
    EDFB_IForceLookup::Found found;
    bool local = false;
    // The order decides between equal names: a local hides a parameter, which hides a global. A
    // name found nowhere still goes on below with a default Found.
    if (lookup.Local(variable, found)) {
        local = true;
        t += "@" + ctx.GetPouName();
        if (found.instance) {
            int depth = 1;
            target.notLockable = lookup.FBDepth(found.type, found.library, t, depth) ? 0 : 1;
            target.depth = depth;
        }
    } else if (lookup.Parameter(variable, found)) {
        target.generated = EDFB_CEltContact::MakeForcePath(ctx, t, target.depth);
        if (found.instance) {
            int depth = 0;
            // The leading parts counted in target.depth belong to the path in front of the
            // instance, so they are removed before walking its block type. The depth walked is
            // then added to that count, which is why it starts at 0 here and not at 1.
            if (!lookup.FBDepth(found.type, found.library, AfterDots(t, target.depth), depth)) target.notLockable = 1;
            target.depth += depth;
        }
        const size_t at = t.find('@');
        if (at != std::string::npos) {
            resource = t.substr(at + 1);
            t = t.substr(0, at);
        }
    } else if (lookup.Global(variable, found)) {
        if (found.instance) {
            int depth = 1;
            target.notLockable = lookup.FBDepth(found.type, found.library, t, depth) ? 0 : 1;
            target.depth = depth;
        }
    }
    t = DebuggerUpper(t);
    // Compared after upper-casing, so "true" is caught too. Depth and the other fields may already
    // be set, so force has to be read first.
    if (t == "TRUE" || t == "FALSE") return target;
    const std::string member = lookup.DisplayMember(found.type, found.library);
    if (!member.empty()) {
        // Rebuilt from the variable because t may already end in its qualifier, which must follow
        // the member: local "x" in POU "Main" with member ".V" gives "X.V@MAIN".
        t = variable + member;
        if (local)
            t += "@" + ctx.GetPouName();
        else if (!resource.empty())
            t += "@" + resource;
        t = DebuggerUpper(t);
    }
    target.force = true;
    target.name = t;
    return target;
}

std::string EDFB_QualifyByInstancePath(const std::string& name, const std::string& path) {
    return Bosk_QualifyByInstancePath(name, path);
}

EDFB_SMonitorName EDFB_ComputeMonitoringName(const std::string& name, const std::string& instancePath,
                                             const std::string& pouName, const EDFB_IForceLookup& lookup) {
    EDFB_SMonitorName result;
    if (name.empty() || LIT_IsConstant(name)) return result;
    const std::string base = name.substr(0, name.find_first_of(".["));
    EDFB_IForceLookup::Found found;
    std::string lookupName = base;
    std::string suffix;  // the qualifier of a parameter's path
    bool local = false, parameter = false, global = false;
    if (lookup.Local(base, found)) {
        local = true;
        result.ioFlag = found.direction == 1 || found.direction == 2 ? 1 : 0;
        result.name = name + "@" + pouName;
        // The lookup name stays without the POU name, so that a display member can be put between
        // the two further down.
        lookupName = name;
    } else if (lookup.Parameter(base, found)) {
        parameter = true;
        result.name = EDFB_QualifyByInstancePath(name, instancePath);
        lookupName = result.name;
        // For "X" shown under path "A.B@Q" the qualified name is "A.B.X@Q"; it is split into
        // "A.B.X" and the suffix "Q", and a member ".V" later gives "A.B.X.V@Q".
        if (const size_t at = lookupName.find('@'); at != std::string::npos) {
            suffix = lookupName.substr(at + 1);
            lookupName.erase(at);
        }
    } else if (lookup.Global(base, found)) {
        global = true;
        result.ioFlag = found.direction == 1 || found.direction == 2 ? 1 : 0;
        result.name = name;
        lookupName = name;
    } else if (base.rfind("__MO_", 0) == 0) {
        if (!instancePath.empty())
            lookupName = result.name = EDFB_QualifyByInstancePath(base, instancePath);
        else
            result.name = name.find('@') == std::string::npos ? name + "@" + pouName : name;
    } else {
        // An existing qualifier is cut off before the path is applied, since the path can bring
        // its own.
        result.name = instancePath.empty() ? name : EDFB_QualifyByInstancePath(name.substr(0, name.find('@')), instancePath);
    }
    result.declared = local || parameter || global;
    // The display member of an instance's member is its own type's: the
    // path walked starts at the instance (after the instance path's
    // components for a parameter).
    if (result.declared && found.instance && name.find_first_of(".[") != std::string::npos) {
        const std::string path = parameter ? AfterDots(result.name, ComponentCount(instancePath)) : name;
        // The result can be ignored: if the path names no member, found keeps the instance's own
        // type, and the display member is asked for that.
        lookup.MemberType(path, found.type, found.library);
    }
    if (result.declared) {
        const std::string member = lookup.DisplayMember(found.type, found.library);
        if (!member.empty()) {
            result.name = lookupName + member;
            if (local) result.name += "@" + pouName;
            else if (parameter && !suffix.empty()) result.name += "@" + suffix;
        }
    }
    result.lookupName = lookupName;
    // Only the name is put in upper case; lookupName keeps the case it was written in.
    result.name = DebuggerUpper(result.name);
    return result;
}
