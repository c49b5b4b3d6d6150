#include "debugger/reader/Wib_DeclaredNames.h"

#include <atomic>
#include <unordered_map>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"

namespace {

std::atomic<Wib_IDeclaredNames*> g_names{nullptr};

// Declared names by any spelling.
using NameMap = std::unordered_map<std::string, std::string, plat::text::NoCaseHash, plat::text::NoCaseEqual>;

NameMap NamesOf(Ruk_CObList& rows) {
    NameMap names;
    for (const auto* row : rows.OfType<Ruk_CSymbolsAndDimension>()) names.emplace(row->m_Name, row->m_Name);
    return names;
}

const std::string* Find(const NameMap& names, const std::string& name) {
    const auto it = names.find(name);
    return it == names.end() ? nullptr : &it->second;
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
        NameMap locals;
    };
    struct Resource {
        int32_t ref = 0;
        bool read = false;
        NameMap globals;
        std::unordered_map<std::string, Pou, plat::text::NoCaseHash, plat::text::NoCaseEqual> pous;
    };
    bool read = false;
    std::unordered_map<std::string, Resource, plat::text::NoCaseHash, plat::text::NoCaseEqual> resources;
};

Wib_CDeclaredNames::Wib_CDeclaredNames(Ruk_CDataServer& server, bool keep) : m_server(server), m_bKeep(keep) {}

Wib_CDeclaredNames::~Wib_CDeclaredNames() = default;

std::string Wib_CDeclaredNames::Spell(const std::string& configuration, const std::string& resource,
                                      const std::string& name) {
    if (!m_pNames || !m_bKeep) m_pNames = std::make_unique<Names>();
    Names& names = *m_pNames;
    if (!names.read) {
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
        res.globals = NamesOf(globals);
        m_server.DsGetPOUs(pous, res.ref);
        for (const Ruk_CTPOU* row : pous.OfType<Ruk_CTPOU>()) res.pous[row->m_Name] = {row->m_Name, row->m_RefPOUs};
    }

    const size_t at = name.find('@');
    const std::string path = name.substr(0, at);
    std::string pou = at == std::string::npos ? std::string() : name.substr(at + 1);
    const size_t end = path.find_first_of(".[");
    std::string variable = path.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : path.substr(end);
    const std::string* declared = nullptr;
    if (!pou.empty()) {
        if (const auto p = res.pous.find(pou); p != res.pous.end()) {
            Names::Pou& row = p->second;
            if (!row.read) {
                row.read = true;
                Ruk_CObList locals;
                m_server.DsGetLocalVarFromPOU(locals, row.ref);
                row.locals = NamesOf(locals);
            }
            pou = row.name;
            declared = Find(row.locals, variable);
        }
    }
    if (!declared) declared = Find(res.globals, variable);
    if (declared) variable = *declared;
    return variable + rest + (at == std::string::npos ? std::string() : "@" + pou);
}
