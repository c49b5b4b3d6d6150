/*
 * Works out the name, depth and lock flag with which the debugger forces the variable of an LD
 * element. Orkfc_LdForceTarget() looks up the first part of the text as a local, then a parameter,
 * then a global, walks the levels of a block instance, and last appends an elementary member.
 * Orkfc_CListVarForceLookup answers its questions from the POU's variable list and, for the
 * member, from the data server. Results travel through one Found and the returned target.
 */
#include "editors/fc/Orkfc_Force.h"

#include <algorithm>

#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Bosk/BoskEditor.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

namespace {

// On null, found stays untouched, so the caller can pass the same Found on to the next scope.
bool ForceFoundSymbol(const Ruk_SymbolMembers* symbol, Orkfc_IForceLookup::Found& found) {
    if (symbol == nullptr) return false;
    found.type = symbol->m_RefDefType;
    found.library = symbol->m_RefLibrary;
    found.symbol = symbol->m_RefSymbols;
    found.instance = symbol->m_RefVarInstance == 2;
    return true;
}

}  // namespace

bool Orkfc_CListVarForceLookup::Local(const std::string& name, Found& found) const {
    return ForceFoundSymbol(m_list.GetLocalVar(name), found);
}

bool Orkfc_CListVarForceLookup::Global(const std::string& name, Found& found) const {
    return ForceFoundSymbol(m_list.GetGlobalVar(name), found);
}

bool Orkfc_CListVarForceLookup::Parameter(const std::string& name, Found& found) const {
    const Ruk_CQParameterOfFFB* parameter = m_list.GetParameter(name);
    if (parameter == nullptr) return false;
    found.type = parameter->m_RefDefType;
    found.library = parameter->m_RefLibrary;
    found.parameter = parameter->m_RefParameter;
    found.instance = parameter->m_RefParamInstance == RUK_PARAM_FB_INSTANCE;
    return true;
}

bool Orkfc_CListVarForceLookup::FBDepth(int32_t type, int32_t library, const std::string& path, int& depth,
                                        int32_t& memberType, int32_t& memberLibrary) const {
    std::string member;
    return m_list.GetFBParameterDepthAndLockability(type, library, path, memberType, member, depth, memberLibrary);
}

std::string Orkfc_CListVarForceLookup::DisplayMember(int32_t type, int32_t library, const std::string& path,
                                                     int32_t symbol, int32_t parameter) const {
    std::string member;
    // Without a server the member stays empty, and Orkfc_LdForceTarget() then keeps the name it
    // already has.
    if (m_pServer) m_pServer->DsGetDisplayMemberForRefDefType(type, library, member, path, symbol, parameter, library);
    return member;
}

Orkfc_SForceTarget Orkfc_LdForceTarget(const std::string& text, const std::string& pouName,
                                       const std::string& instancePath, const Orkfc_IForceLookup& lookup) {
    Orkfc_SForceTarget target;
    // "arr[2].x" is looked up as "arr", and "1.5" is tested as "1". Text that begins with "." or
    // "[" has an empty base and forces nothing.
    const std::string base = text.substr(0, text.find_first_of(".["));
    if (base.empty() || LIT_IsConstant(base)) return target;
    std::string name = text;
    Orkfc_IForceLookup::Found found;
    bool parameter = false;
    // The member's type once the instance levels are walked.
    int32_t type = 0, library = 0;
    // A block instance's members: how deep they lie, whether they lock.
    const auto walk = [&](const std::string& path, int& depth) {
        // Preset to the instance's own type, so both hold a defined value even if the lookup
        // leaves them alone.
        int32_t memberType = found.type, memberLibrary = found.library;
        const bool lockable = lookup.FBDepth(found.type, found.library, path, depth, memberType, memberLibrary);
        // The instance itself has no member to display.
        type = depth > 0 ? memberType : 0;
        library = memberLibrary;
        if (!lockable) target.locked = 1;
    };
    if (lookup.Local(base, found)) {
        name += "@" + pouName;
        if (found.instance) walk(name, target.depth);
    } else if (lookup.Parameter(base, found)) {
        parameter = true;
        // A parameter counts as one level, and each dot before the "@" of the instance path adds
        // another: "A.B@MAIN" gives depth 2.
        target.depth = 1;
        if (!instancePath.empty()) {
            name = Bosk_QualifyByInstancePath(name, instancePath);
            const std::string plain = instancePath.substr(0, instancePath.find('@'));
            target.depth += static_cast<int>(std::count(plain.begin(), plain.end(), '.'));
        }
        if (found.instance) {
            // The walk must start at the parameter itself, so the levels above it are cut off
            // first and its own are added after: depth 2 with one level walked gives 3.
            std::string rest;
            int levels = 0;
            Bosk_WithoutLeadingParts(name, target.depth, rest);
            walk(rest, levels);
            target.depth += levels;
        }
    } else if (lookup.Global(base, found)) {
        if (found.instance) walk(name, target.depth);
    }
    if (!found.instance) {
        type = found.type;
        library = found.library;
    }
    name = plat::text::ToUpperAscii(name);
    if (name == "TRUE" || name == "FALSE") return target;
    target.force = true;
    target.name = name;
    if (parameter && instancePath.find("__") != std::string::npos) target.locked = 1;
    // Type 0 means a name found in no scope or an instance without a member. Such a name is still
    // forced, just without an added member.
    if (type == 0) return target;
    // A structure or an array: the debugger writes an elementary member,
    // the one the type displays, reached from the instance levels on.
    const size_t at = name.find('@');
    const std::string plain = name.substr(0, at);
    std::string rest;
    if (!Bosk_WithoutLeadingParts(plain, target.depth, rest)) {
        // Fewer levels than the instances above it: no member to write.
        target.force = false;
        target.name.clear();
        return target;
    }
    // "S.X" gives the path ".X", "ARR[2]" gives "[2]", and a bare "S" gives an empty path.
    const size_t member = rest.find_first_of(".[");
    const std::string path = member == std::string::npos ? std::string() : rest.substr(member);
    // The variable's own dimensions count only where the path starts at it.
    const bool own = !found.instance;
    const std::string shown =
        lookup.DisplayMember(type, library, path, own ? found.symbol : 0, own ? found.parameter : 0);
    // With plain "S", shown ".x" and the qualifier "@MAIN", the name becomes "S.X@MAIN".
    if (shown.empty()) return target;
    // The qualifier of a local or an already qualified name stays last.
    target.name = plat::text::ToUpperAscii(plain + shown + (at != std::string::npos ? name.substr(at) : ""));
    return target;
}
