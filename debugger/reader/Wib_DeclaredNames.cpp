/*
 * Rewrites a variable name known in upper case into the spelling of its declaration, using rows of
 * the project database. Spell finds the resource, splits the name into variable, member path and
 * POU, looks the variable up among the POU's locals and then the resource's globals, and follows
 * the members through MembersOf. Rows are loaded only when a name needs them and sit in a Names
 * object, which lives for one call or, with `keep`, as long as the speller. Lookups by name ignore
 * case, and whatever is not found keeps the given spelling.
 */
#include "debugger/reader/Wib_DeclaredNames.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"

namespace {

// Atomic, so that one thread may install a speller while another asks for it; this guards the
// pointer only, not the lifetime of the object behind it.
std::atomic<Wib_IDeclaredNames*> g_names{nullptr};

// A declaration: its name as written, and what its members are declared in.
struct Declaration {
    std::string name;
    int32_t type = 0;
    int32_t library = 0;
    bool instance = false;  // of a function block: its members are the block's parameters
};

// Declarations by any spelling of their names.
using DeclarationMap =
    std::unordered_map<std::string, Declaration, plat::text::NoCaseHash, plat::text::NoCaseEqual>;

// Of two rows whose names differ only in case, the first one stays, because emplace does not
// overwrite.
DeclarationMap SymbolsOf(Ruk_CObList& rows) {
    DeclarationMap names;
    for (const auto* row : rows.OfType<Ruk_CSymbolsAndDimension>())
        names.emplace(row->m_Name,
                      Declaration{row->m_Name, row->m_RefDefType, row->m_RefLibrary, row->m_RefVarInstance == 2});
    return names;
}

// Gives a pointer into the map, valid as long as the entry stays there, or nullptr for an
// undeclared name.
const Declaration* Find(const DeclarationMap& names, const std::string& name) {
    const auto it = names.find(name);
    return it == names.end() ? nullptr : &it->second;
}

// The members of a block instance (its parameters) or of a structure (its
// fields), read once into `cache` by "<instance>:<library>:<type>".
const DeclarationMap& MembersOf(Ruk_CDataServer& server, std::unordered_map<std::string, DeclarationMap>& cache,
                                const Declaration& of) {
    // The leading digit keeps a block and a structure with equal numbers apart: type 12 of library
    // 0 gives "1:0:12" for an instance and "0:0:12" otherwise.
    const std::string key =
        std::to_string(of.instance ? 1 : 0) + ":" + std::to_string(of.library) + ":" + std::to_string(of.type);
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    DeclarationMap members;
    Ruk_CObList rows;
    if (of.instance) {
        server.DsGetParameterFromPOU(rows, of.type, of.library);
        for (const auto* p : rows.OfType<Ruk_CQParameterOfFFB>())
            members.emplace(p->m_Name, Declaration{p->m_Name, p->m_RefDefType, p->m_RefLibrary,
                                                   p->m_RefParamInstance == RUK_PARAM_FB_INSTANCE});
    } else if (of.type > 0) {
        server.DsGetFieldsOfStructure(rows, of.type, of.library);
        for (const auto* f : rows.OfType<Ruk_CTFields>())
            members.emplace(f->m_Name, Declaration{f->m_Name, f->m_RefDefType1, f->m_RefLibrary, false});
    }
    // An empty member list is cached too. Adding to an unordered_map leaves references to its
    // elements valid, so the Declaration pointer Spell holds survives later additions.
    return cache.emplace(key, std::move(members)).first->second;
}

}  // namespace

void Wib_SetDeclaredNames(Wib_IDeclaredNames* names) { g_names = names; }

Wib_IDeclaredNames* Wib_GetDeclaredNames() { return g_names; }

// What was read of the project: the resources by "configuration:resource",
// and of each resource read its globals and POUs, of each POU read its
// locals.
struct Wib_CDeclaredNames::Names {
    struct Pou {
        std::string name;
        int32_t ref = 0;
        bool read = false;
        DeclarationMap locals;
    };
    struct Resource {
        int32_t ref = 0;
        bool read = false;
        DeclarationMap globals;
        std::unordered_map<std::string, Pou, plat::text::NoCaseHash, plat::text::NoCaseEqual> pous;
    };
    bool read = false;
    std::unordered_map<std::string, Resource, plat::text::NoCaseHash, plat::text::NoCaseEqual> resources;
    // The members of blocks and structures read (MembersOf).
    std::unordered_map<std::string, DeclarationMap> members;
};

Wib_CDeclaredNames::Wib_CDeclaredNames(Ruk_CDataServer& server, bool keep) : m_server(server), m_bKeep(keep) {}

Wib_CDeclaredNames::~Wib_CDeclaredNames() = default;

std::string Wib_CDeclaredNames::Spell(const std::string& configuration, const std::string& resource,
                                      const std::string& name) {
    // Without `keep` every call starts from empty Names and so sees the current rows.
    if (!m_pNames || !m_bKeep) m_pNames = std::make_unique<Names>();
    Names& names = *m_pNames;
    if (!names.read) {
        // The flag, not the number of rows, marks the list as read, so an empty project is not
        // queried again while the names are kept.
        names.read = true;
        Ruk_CObList rows;
        m_server.DsGetAllResourcesOfProject(rows);
        for (const auto* r : rows.OfType<Ruk_CQAllResourceOfProject>())
            names.resources[r->m_ConfigurationsName + ":" + r->m_ResourcesName].ref = r->m_RefResource;
    }
    const auto found = names.resources.find(configuration + ":" + resource);
    if (found == names.resources.end()) return name;
    Names::Resource& res = found->second;
    if (!res.read) {
        res.read = true;
        Ruk_CObList globals, pous;
        m_server.DsGetGlobalVarFromResource(globals, res.ref);
        res.globals = SymbolsOf(globals);
        m_server.DsGetPOUs(pous, res.ref);
        for (const Ruk_CTPOU* row : pous.OfType<Ruk_CTPOU>()) res.pous[row->m_Name] = {row->m_Name, row->m_RefPOUs};
    }

    // "C1.TOTAL@MAIN" splits into path "C1.TOTAL" and POU "MAIN", then into variable "C1" and rest
    // ".TOTAL". Without "@" the path is the whole name.
    const size_t at = name.find('@');
    const std::string path = name.substr(0, at);
    std::string pou = at == std::string::npos ? std::string() : name.substr(at + 1);
    const size_t end = path.find_first_of(".[");
    const std::string variable = path.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : path.substr(end);
    const Declaration* declared = nullptr;
    if (!pou.empty()) {
        if (const auto p = res.pous.find(pou); p != res.pous.end()) {
            Names::Pou& row = p->second;
            if (!row.read) {
                row.read = true;
                Ruk_CObList locals;
                m_server.DsGetLocalVarFromPOU(locals, row.ref);
                row.locals = SymbolsOf(locals);
            }
            // The POU takes its declared spelling even if the variable is not one of its locals:
            // "TICKS@MAIN" becomes "TICKS@Main".
            pou = row.name;
            declared = Find(row.locals, variable);
        }
    }
    // Reached also when the POU is unknown or lacks the variable; a local therefore hides a global
    // of the same name.
    if (!declared) declared = Find(res.globals, variable);
    std::string spelled = declared ? declared->name : variable;
    // The members named after the variable, as their block or structure
    // declares them, up to an index or a member it does not declare.
    size_t pos = 0;
    while (declared && pos < rest.size() && rest[pos] == '.') {
        // The search starts behind the dot at `pos`; min turns "nothing found" into the end of the
        // text. For ".TOTAL" `next` is 6 and the member is the 5 characters "TOTAL".
        const size_t next = std::min(rest.find_first_of(".[", pos + 1), rest.size());
        declared = Find(MembersOf(m_server, names.members, *declared), rest.substr(pos + 1, next - pos - 1));
        // `pos` still stands on the dot of the undeclared member, so "C1.NOSUCH.X" keeps
        // ".NOSUCH.X" as given.
        if (!declared) break;
        spelled += "." + declared->name;
        pos = next;
    }
    // Adds what the loop did not consume, such as "[2]"; nothing when `pos` has reached the end.
    spelled += rest.substr(pos);
    return spelled + (at == std::string::npos ? std::string() : "@" + pou);
}
