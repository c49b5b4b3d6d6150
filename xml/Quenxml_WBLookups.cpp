// Reference and name look-ups of the workbench document base: the
// documents name elements, the database links rows by reference. Each
// look-up asks the data server for a list (owned and dropped here) or walks
// a process-wide cache; where several rows match, the last one wins.
#include <algorithm>
#include <memory>
#include <string>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Caches.h"

using plat::text::EqualsNoCase;

namespace quenxml_caches {

// The one instance is built at the first call and shared by all documents of the process, so a row
// put in through one document is found by the others.
CachesOfProcess& Caches() {
    static CachesOfProcess caches;
    return caches;
}

namespace {
// Reads the list again when it is stale and returns pointers to its rows. The list owns the rows,
// so a new read ends the life of pointers handed out before.
template <class Row>
std::vector<Row*> Refill(Ruk_CObList& cache, bool& stale, int (Ruk_CDataServer::*read)(Ruk_CObList&),
                         Ruk_CDataServer& server) {
    if (stale) {
        cache.RemoveAll();
        (server.*read)(cache);
        // Cleared after the read, so a read that throws leaves the list stale and the next look-up
        // tries again.
        stale = false;
    }
    return cache.OfType<Row>();
}
}  // namespace

void CachesOfProcess::EnsureTypes(Ruk_CDataServer& server) {
    if (!typesStale_) return;
    // forgotten_ holds plain addresses. They are taken out before the rows are freed, since a new
    // row could be given the same address and would then be hidden.
    for (const auto& item : types_) forgotten_.erase(item.get());
    types_.RemoveAll();
    server.DsGetTypes(types_, nullptr);
    typesStale_ = false;
    typesByRef_.clear();
    typesByName_.clear();
    // A later row overwrites an earlier one of the same key, which makes the last one win. Names
    // are indexed in upper case, so look-ups by name ignore case.
    for (Ruk_CTDefinitionType* type : types_.OfType<Ruk_CTDefinitionType>()) {
        typesByRef_[type->m_RefDefType] = type;
        typesByName_[plat::text::ToUpperAscii(type->m_Name)] = type;
    }
}

// Rows replaced by PutType are still in types_ until the next read, so they are filtered out here;
// the two indexes need no filter.
std::vector<Ruk_CTDefinitionType*> CachesOfProcess::Types(Ruk_CDataServer& server) {
    EnsureTypes(server);
    return WithoutForgotten(types_.OfType<Ruk_CTDefinitionType>());
}

// The row stays owned by the cache; do not keep the pointer across a new read.
Ruk_CTDefinitionType* CachesOfProcess::TypeByRef(Ruk_CDataServer& server, int32_t ref) {
    EnsureTypes(server);
    const auto found = typesByRef_.find(ref);
    return found == typesByRef_.end() ? nullptr : found->second;
}

Ruk_CTDefinitionType* CachesOfProcess::TypeByName(Ruk_CDataServer& server, const std::string& name) {
    EnsureTypes(server);
    const auto found = typesByName_.find(plat::text::ToUpperAscii(name));
    return found == typesByName_.end() ? nullptr : found->second;
}

// Brings the cache up to date with one stored type without reading the whole list again. A stale
// cache is left alone, because its next read brings the row anyway.
void CachesOfProcess::PutType(const Ruk_CTDefinitionType& row) {
    if (typesStale_ || row.m_RefDefType == 0) return;
    if (const auto found = typesByRef_.find(row.m_RefDefType); found != typesByRef_.end()) {
        // The row read before goes; a renamed type is no longer found by
        // its former name.
        Ruk_CTDefinitionType* former = found->second;
        // If type 12 is renamed from Motor to Pump, the MOTOR entry is removed here and PUMP is
        // added below. The entry is removed just when it still points to this row, since another
        // type may have taken the name.
        const auto byName = typesByName_.find(plat::text::ToUpperAscii(former->m_Name));
        if (byName != typesByName_.end() && byName->second == former) typesByName_.erase(byName);
        // The former row is hidden, not freed, so pointers to it obtained earlier stay usable
        // until the next read.
        forgotten_.insert(former);
    }
    auto* kept = types_.AddTail(std::make_unique<Ruk_CTDefinitionType>(row));
    typesByRef_[kept->m_RefDefType] = kept;
    typesByName_[plat::text::ToUpperAscii(kept->m_Name)] = kept;
}

// Scope 2 is filed under kind 2 and any other scope under kind 1. A variable x of POU 40 with
// scope 2 gets the key {2, 40, x}. Unlike type names, the name is kept in its own case.
void CachesOfProcess::IndexVariable(Ruk_CQSymbolsForProject* row) {
    variablesByRef_[row->m_RefSymbols] = row;
    variablesByOwner_[{row->m_RefScope == 2 ? 2 : 1, row->m_RefResourcePOU, row->m_Name}] = row;
}

void CachesOfProcess::EnsureVariables(Ruk_CDataServer& server) {
    if (!variablesStale_) return;
    // The indexes point into variables_, whose rows Refill frees, so they are emptied first.
    variablesByRef_.clear();
    variablesByOwner_.clear();
    // Done before Refill for the same reason as in EnsureTypes: a freed address may be used again
    // by a new row.
    for (const auto& item : variables_) forgotten_.erase(item.get());
    for (Ruk_CQSymbolsForProject* row : Refill<Ruk_CQSymbolsForProject>(
             variables_, variablesStale_, &Ruk_CDataServer::DsGetAllVariablesForProject, server))
        IndexVariable(row);
}

std::vector<Ruk_CQSymbolsForProject*> CachesOfProcess::Variables(Ruk_CDataServer& server) {
    EnsureVariables(server);
    return WithoutForgotten(variables_.OfType<Ruk_CQSymbolsForProject>());
}

Ruk_CQSymbolsForProject* CachesOfProcess::VariableByRef(Ruk_CDataServer& server, int32_t ref) {
    EnsureVariables(server);
    const auto found = variablesByRef_.find(ref);
    return found == variablesByRef_.end() ? nullptr : found->second;
}

// The owner is a resource for kind 1 and a POU for kind 2. The name must match exactly, case
// included.
Ruk_CQSymbolsForProject* CachesOfProcess::VariableByOwner(Ruk_CDataServer& server, int32_t scopeKind, int32_t owner,
                                                          const std::string& name) {
    EnsureVariables(server);
    const auto found = variablesByOwner_.find({scopeKind, owner, name});
    return found == variablesByOwner_.end() ? nullptr : found->second;
}

// Takes a variable out of both indexes and hides its row from Variables. An unknown reference
// changes nothing, and a stale cache needs no change.
void CachesOfProcess::ForgetVariable(int32_t ref) {
    if (variablesStale_) return;
    const auto found = variablesByRef_.find(ref);
    if (found == variablesByRef_.end()) return;
    Ruk_CQSymbolsForProject* row = found->second;
    variablesByRef_.erase(found);
    // This key must be formed just as IndexVariable forms it, or the entry would stay behind.
    const auto byOwner = variablesByOwner_.find({row->m_RefScope == 2 ? 2 : 1, row->m_RefResourcePOU, row->m_Name});
    // Another variable indexed later under the same owner and name may hold the entry; it is then
    // left in place.
    if (byOwner != variablesByOwner_.end() && byOwner->second == row) variablesByOwner_.erase(byOwner);
    forgotten_.insert(row);
}

void CachesOfProcess::PutVariable(const Ruk_SymbolMembers& row, const std::string& pouName) {
    if (variablesStale_ || row.m_RefSymbols == 0) return;
    // The query lists global (scope 1) and local (scope 2) variables only.
    if (row.m_RefScope != 1 && row.m_RefScope != 2) return;
    // The former row goes first, so that a variable that was renamed or moved to another owner is
    // not found under its old key.
    ForgetVariable(row.m_RefSymbols);
    auto* kept = variables_.AddTail(std::make_unique<Ruk_CQSymbolsForProject>());
    kept->CopySymbolMembers(row);
    // Just a local variable carries the name of a POU; for a global one the caller's pouName is
    // ignored.
    kept->m_POUName = row.m_RefScope == 2 ? pouName : std::string();
    IndexVariable(kept);
}

// Joins the resource's POUs with the rows naming their fathers, once per resource, and groups them
// by kind and father. The returned list stays valid until the resource's entry is dropped, as
// PutPOU does.
const std::vector<CachesOfProcess::ChildPOU>& CachesOfProcess::ChildPOUsOf(Ruk_CDataServer& server,
                                                                           int32_t resource, int32_t kind,
                                                                           int32_t father) {
    auto found = children_.find(resource);
    if (found == children_.end()) {
        Children children;
        server.DsGetPOUs(children.pous, resource);
        Ruk_CObList fathers;
        server.DsGetPOUsAndFather(fathers, resource);
        std::map<int32_t, const Ruk_CPOUAndFather*> byRef;
        // emplace keeps the first row when a POU is listed twice.
        for (const Ruk_CPOUAndFather* row : fathers.OfType<Ruk_CPOUAndFather>()) byRef.emplace(row->m_RefPOUs, row);
        for (const Ruk_CTPOU* pou : children.pous.OfType<Ruk_CTPOU>()) {
            const auto row = byRef.find(pou->m_RefPOUs);
            if (row == byRef.end()) continue;
            // Type 1 takes father and order from the program columns, all other types from the
            // function block columns.
            const bool program = pou->m_RefPOUtype == 1;
            const int32_t rowFather = program ? row->second->m_ProgramsRefFather : row->second->m_FBRefFather;
            const int32_t order = program ? row->second->m_ProgramsOrder : row->second->m_FBOrder;
            // A father of 0 or the POU itself means it is nobody's child. POU 12 of type 1 with
            // program father 10 and order 2 goes under {1, 10} with order 2. The lists keep the
            // order of DsGetPOUs; the order value is carried along and not sorted by.
            if (rowFather != 0 && rowFather != pou->m_RefPOUs)
                children.byFather[{pou->m_RefPOUtype, rowFather}].push_back({pou, order});
        }
        // The POU rows are moved in together with the lists built from them, so that what the
        // lists refer to lives as long as they do.
        found = children_.emplace(resource, std::move(children)).first;
    }
    // Static, because the method returns a reference and needs an empty list that outlives the
    // call.
    static const std::vector<ChildPOU> none;
    const auto list = found->second.byFather.find({kind, father});
    return list == found->second.byFather.end() ? none : list->second;
}

// The children are dropped in any case, even for reference 0, and built again at the next
// ChildPOUsOf. The name is added just when the resource's names were already read; otherwise
// POUsOf reads it with the rest.
void CachesOfProcess::PutPOU(int32_t resource, const std::string& name, int32_t ref) {
    children_.erase(resource);
    const auto found = pous_.find(resource);
    if (found == pous_.end() || ref == 0) return;
    found->second.own[plat::text::ToUpperAscii(name)] = ref;
}

// Marks the variables stale when the POU has an ordinary local variable with wiring, because
// deleting such a variable can make a channel variable in its place, which the indexes would not
// know. Without one, the costly new read is avoided.
void CachesOfProcess::POUEmptied(int32_t ref) {
    if (variablesStale_ || ref == 0) return;
    // Its local variables are the owner index's run of (2, ref, any name).
    for (auto row = variablesByOwner_.lower_bound({2, ref, std::string()});
         row != variablesByOwner_.end() && std::get<0>(row->first) == 2 && std::get<1>(row->first) == ref; ++row)
        if (row->second->m_RefVarInstance == RUK_VAR_ORDINARY && !row->second->m_Wiring.empty()) {
            variablesStale_ = true;
            return;
        }
}

// One read fills both directions: names keeps the spelling by reference, refs finds the reference
// by upper-case name. A resource without groups is stored as well and is not asked for again.
const CachesOfProcess::Groups& CachesOfProcess::GroupsOf(Ruk_CDataServer& server, int32_t resource) {
    auto found = groups_.find(resource);
    if (found != groups_.end()) return found->second;
    Groups groups;
    Ruk_CObList rows;
    server.DsGetGroups(rows, resource);
    for (const Ruk_CTGroup* row : rows.OfType<Ruk_CTGroup>()) {
        groups.names[row->m_RefGroup] = row->m_Name;
        groups.refs[plat::text::ToUpperAscii(row->m_Name)] = row->m_RefGroup;
    }
    return groups_.emplace(resource, std::move(groups)).first->second;
}

std::vector<Ruk_CQAllResourceOfProject*> CachesOfProcess::Resources(Ruk_CDataServer& server) {
    return Refill<Ruk_CQAllResourceOfProject>(resources_, resourcesStale_,
                                              &Ruk_CDataServer::DsGetAllResourcesOfProject, server);
}

// Collects the names visible from a resource in four separate maps, so that FindRefPOU can rank
// them. The result is stored by resource alone: the target counts at the first call and is ignored
// while the entry exists.
const CachesOfProcess::POUs& CachesOfProcess::POUsOf(Ruk_CDataServer& server, int32_t resource, int32_t target) {
    auto found = pous_.find(resource);
    if (found != pous_.end()) return found->second;
    POUs pous;
    const auto upper = [](const std::string& name) { return plat::text::ToUpperAscii(name); };
    // Resource 0 stands for no resource: own stays empty, and the standard blocks and functions
    // are still listed.
    if (resource != 0) {
        Ruk_CObList rows;
        server.DsGetPOUs(rows, resource);
        for (const Ruk_CTPOU* row : rows.OfType<Ruk_CTPOU>()) pous.own[upper(row->m_Name)] = row->m_RefPOUs;
    }
    {
        Ruk_CObList rows;
        server.DsGetPOUFunctionBlocksStd(0, rows);
        for (const auto* row : rows.OfType<Ruk_CPOUFunctionBlocks>()) pous.blocks[upper(row->m_Name)] = row->m_RefPOUs;
    }
    {
        Ruk_CObList rows;
        server.DsGetPOUFunctionsStd(0, rows);
        for (const auto* row : rows.OfType<Ruk_CPOUFunctions>()) pous.functions[upper(row->m_Name)] = row->m_RefPOUs;
    }
    // Target 0 adds nothing. For the target's POUs emplace keeps the first of two equal names,
    // whereas the maps above keep the last.
    if (target != 0) {
        Ruk_CObList rows;
        server.DsGetPOUForTarget(rows, target);
        for (const auto& object : rows)
            if (auto* pou = dynamic_cast<Ruk_POUColumns*>(object.get())) pous.target.emplace(upper(pou->m_Name), pou->m_RefPOUs);
    }
    return pous_.emplace(resource, std::move(pous)).first->second;
}

}  // namespace quenxml_caches

using quenxml_caches::Caches;

// Reaches the process-wide caches; the document's own m_LibraryTypes and m_LibraryBlocks are not
// touched.
void Quenxml_CWBTree::SetCachesToUpdate() { Caches().SetStale(); }

namespace quenxml_lookups {

// The last row of a list that satisfies `match`, or null.
template <class Row, class Match>
Row* Last(const std::vector<Row*>& rows, Match match) {
    Row* found = nullptr;
    for (Row* row : rows)
        if (match(*row)) found = row;
    return found;
}

}  // namespace quenxml_lookups

using quenxml_lookups::Last;

std::string Quenxml_CWBTree::GetDefType(int32_t typeRef) {
    if (!m_pDataServer) return {};
    auto* row = Caches().TypeByRef(*m_pDataServer, typeRef);
    return row ? row->m_Name : std::string();
}

// Case is ignored, and 0 means that no type has the name.
int32_t Quenxml_CWBTree::FindRefType(const std::string& name) {
    if (name.empty() || !m_pDataServer) return 0;
    auto* row = Caches().TypeByName(*m_pDataServer, name);
    return row ? row->m_RefDefType : 0;
}

// Reads a new list instead of using the cache. An unknown type gives 0, the same as a type that is
// not user defined.
int32_t Quenxml_CWBTree::IsTypeUserDefined(int32_t typeRef) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetTypes(rows, nullptr);
    auto* row = Last(rows.OfType<Ruk_CTDefinitionType>(),
                     [&](const Ruk_CTDefinitionType& t) { return t.m_RefDefType == typeRef; });
    return row && row->m_RefTypeAccess == 1 ? 1 : 0;
}

std::string Quenxml_CWBTree::GetGroupName(int32_t resourceRef, int32_t groupRef) {
    if (!m_pDataServer) return {};
    const auto& names = Caches().GroupsOf(*m_pDataServer, resourceRef).names;
    const auto found = names.find(groupRef);
    return found == names.end() ? std::string() : found->second;
}

// The name is looked for within the given resource, without regard to case.
int32_t Quenxml_CWBTree::FindRefGroup(const std::string& name, int32_t resourceRef) {
    if (name.empty() || !m_pDataServer) return 0;
    const auto& refs = Caches().GroupsOf(*m_pDataServer, resourceRef).refs;
    const auto found = refs.find(plat::text::ToUpperAscii(name));
    return found == refs.end() ? 0 : found->second;
}

// Here the name must match in its exact case.
int32_t Quenxml_CWBTree::FindRefDefine(const std::string& name) {
    if (name.empty() || !m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetDefinedWords(rows);
    auto* row = Last(rows.OfType<Ruk_CTDefines>(), [&](const Ruk_CTDefines& d) { return d.m_Name == name; });
    return row ? row->m_RefDefine : 0;
}

std::string Quenxml_CWBTree::GetPOUName(int32_t pouRef) {
    if (pouRef == 0 || !m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetAPOU(rows, pouRef);
    auto* row = rows.GetAt<Ruk_CTPOU>(0);
    // The row is used just when it carries the reference asked for; otherwise the answer is empty.
    return row && row->m_RefPOUs == pouRef ? row->m_Name : std::string();
}

// Searches the resource's own POUs, then the standard blocks, the standard functions and the
// target's POUs. The first hit ends the search, so a POU of the project hides a standard one of
// the same name.
int32_t Quenxml_CWBTree::FindRefPOU(const std::string& name, int32_t resourceRef) {
    if (name.empty() || !m_pDataServer) return 0;
    // Asked first because finding the target below reads the resource list and the configuration
    // from the data server, work that is needless once the names are known.
    const auto* known = Caches().KnownPOUsOf(resourceRef);
    const auto& pous =
        known ? *known
              : Caches().POUsOf(*m_pDataServer, resourceRef,
                                resourceRef != 0 ? FindRefTargetFromConfig(FindRefConfigFromResource(resourceRef)) : 0);
    const std::string key = plat::text::ToUpperAscii(name);
    for (const auto* names : {&pous.own, &pous.blocks, &pous.functions, &pous.target})
        if (const auto found = names->find(key); found != names->end()) return found->second;
    return 0;
}

std::string Quenxml_CWBTree::GetSymbolName(int32_t symbolRef) {
    if (symbolRef == 0 || !m_pDataServer) return {};
    auto* row = Caches().VariableByRef(*m_pDataServer, symbolRef);
    return row ? row->m_Name : std::string();
}

// Gives the POU name of a local variable. A global variable and an unknown reference both give an
// empty string.
std::string Quenxml_CWBTree::GetSymbolScope(int32_t symbolRef) {
    if (symbolRef == 0 || !m_pDataServer) return {};
    auto* row = Caches().VariableByRef(*m_pDataServer, symbolRef);
    return row && row->m_RefScope == 2 ? GetPOUName(row->m_RefResourcePOU) : std::string();
}

// Three cases: with a POU name the variable is local to that POU, with just a resource it is
// global to it, and with neither the whole project is searched.
int32_t Quenxml_CWBTree::FindRefSymbol(const std::string& name, int32_t resourceRef,
                                       const std::string& pouName) {
    if (name.empty() || !m_pDataServer) return 0;
    // A single space counts as no POU name, just like an empty string.
    if (!pouName.empty() && pouName != " ") {
        const int32_t pou = FindRefPOU(pouName, resourceRef);
        // An unknown POU ends the search; a global variable of the same name is not taken in its
        // place.
        if (pou == 0) return 0;
        auto* row = Caches().VariableByOwner(*m_pDataServer, 2, pou, name);
        return row ? row->m_RefSymbols : 0;
    }
    if (resourceRef != 0) {
        auto* row = Caches().VariableByOwner(*m_pDataServer, 1, resourceRef, name);
        return row ? row->m_RefSymbols : 0;
    }
    // The scope is not looked at here, so of several variables with this name, local or global,
    // the last listed is returned.
    auto* row = Last(Caches().Variables(*m_pDataServer),
                     [&](const Ruk_CQSymbolsForProject& s) { return s.m_Name == name; });
    return row ? row->m_RefSymbols : 0;
}

std::string Quenxml_CWBTree::GetConfigName(int32_t configRef) {
    if (configRef == 0 || !m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetAConfiguration(rows, configRef);
    auto* row = rows.GetAt<Ruk_CTConfiguration>(0);
    return row ? row->m_Name : std::string();
}

// Looks among the configurations of one project and compares the name in its exact case.
int32_t Quenxml_CWBTree::FindRefConfig(const std::string& name, int32_t projectRef) {
    if (name.empty() || !m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetConfigurations(rows, projectRef);
    auto* row = Last(rows.OfType<Ruk_CTConfiguration>(),
                     [&](const Ruk_CTConfiguration& c) { return c.m_Name == name; });
    return row ? row->m_RefConfiguration : 0;
}

namespace quenxml_lookups {
// What a fresh list of the project's resources (not the cache) says of one
// resource; all 0 and empty when it lists none of that reference.
struct ResourceFacts {
    std::string name;
    int32_t configuration = 0;
    int32_t number = 0;
};
// A missing server gives the same empty facts as an unlisted resource, so callers need no check of
// their own.
ResourceFacts FactsOf(Ruk_CDataServer* server, int32_t resourceRef) {
    ResourceFacts facts;
    if (!server) return facts;
    Ruk_CObList rows;
    server->DsGetAllResourcesOfProject(rows);
    if (auto* row = Last(rows.OfType<Ruk_CQAllResourceOfProject>(),
                         [&](const Ruk_CQAllResourceOfProject& r) { return r.m_RefResource == resourceRef; }))
        facts = {row->m_ResourcesName, row->m_RefConfiguration, row->m_ResourceNb};
    return facts;
}
}  // namespace quenxml_lookups

using quenxml_lookups::FactsOf;

std::string Quenxml_CWBTree::GetResourceName(int32_t resourceRef) {
    return resourceRef == 0 ? std::string() : FactsOf(m_pDataServer, resourceRef).name;
}

// Reference 0 or an unknown resource yields configuration 0, for which GetConfigName returns an
// empty string.
std::string Quenxml_CWBTree::GetConfigNameFromResource(int32_t resourceRef) {
    return GetConfigName(FindRefConfigFromResource(resourceRef));
}

// Both names must match, without regard to case, so a resource of the same name in another
// configuration is not taken.
int32_t Quenxml_CWBTree::FindRefResource(const std::string& resourceName, const std::string& configName) {
    if (resourceName.empty() || !m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetAllResourcesOfProject(rows);
    auto* row = Last(rows.OfType<Ruk_CQAllResourceOfProject>(), [&](const Ruk_CQAllResourceOfProject& r) {
        return EqualsNoCase(r.m_ResourcesName, resourceName) && EqualsNoCase(r.m_ConfigurationsName, configName);
    });
    return row ? row->m_RefResource : 0;
}

int32_t Quenxml_CWBTree::FindRefConfigFromResource(int32_t resourceRef) {
    return FactsOf(m_pDataServer, resourceRef).configuration;
}

// A result of 0 can also mean that the resource was not found.
int32_t Quenxml_CWBTree::FindResourceNb(int32_t resourceRef) { return FactsOf(m_pDataServer, resourceRef).number; }

// The 0 given for a missing configuration is also what POUsOf takes as no target.
int32_t Quenxml_CWBTree::FindRefTargetFromConfig(int32_t configRef) {
    if (configRef == 0 || !m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetAConfiguration(rows, configRef);
    auto* row = rows.GetAt<Ruk_CTConfiguration>(0);
    return row ? row->m_RefTarget : 0;
}

std::string Quenxml_CWBTree::GetTargetName(int32_t targetRef) {
    if (!m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetATarget(rows, targetRef);
    auto* row = rows.GetAt<Ruk_CTTarget>(0);
    return row ? row->m_Name : std::string();
}

// The resource itself is left out, so it may keep its own number: for resource 5 with number 1,
// asking for 1 gives 1 just when another resource has that number too.
int Quenxml_CWBTree::ResourceNumberExists(int32_t resourceRef, int32_t number) {
    if (!m_pDataServer) return 0;
    auto* row = Last(Caches().Resources(*m_pDataServer), [&](const Ruk_CQAllResourceOfProject& r) {
        return r.m_RefResource != resourceRef && r.m_ResourceNb == number;
    });
    return row ? 1 : 0;
}

// Answers from the cached list, unlike the FactsOf look-ups, which read the list each time.
int Quenxml_CWBTree::IsResourceRefValid(int32_t resourceRef) {
    if (!m_pDataServer) return 0;
    auto* row = Last(Caches().Resources(*m_pDataServer),
                     [&](const Ruk_CQAllResourceOfProject& r) { return r.m_RefResource == resourceRef; });
    return row ? 1 : 0;
}

// ----- libraries ---------------------------------------------------------

namespace quenxml_lookups {
// The answer to "add the missing library?", asked once per process:
// 0 not asked yet, else the answer.
int& MissingLibraryAnswer() {
    static int answer = 0;
    return answer;
}
}  // namespace quenxml_lookups

// Folder and name are joined with a backslash: Libs and Basic give Libs\Basic. _GetLibraryRef,
// MakeLibFromDatabase and this method must build the path alike, or a written path would not be
// found again.
std::string Quenxml_CWBTree::GetLibraryFullPath(int32_t libraryRef) {
    if (!m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetLibraries(rows);
    auto* row = Last(rows.OfType<Ruk_CTLibraries>(), [&](const Ruk_CTLibraries& l) { return l.m_RefLibrary == libraryRef; });
    return row ? row->m_FullPath + "\\" + row->m_Name : std::string();
}

// The whole joined path is compared, case included.
int32_t Quenxml_CWBTree::_GetLibraryRef(const std::string& path) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetLibraries(rows);
    auto* row = Last(rows.OfType<Ruk_CTLibraries>(),
                     [&](const Ruk_CTLibraries& l) { return l.m_FullPath + "\\" + l.m_Name == path; });
    return row ? row->m_RefLibrary : 0;
}

// Looks the library up and, if it is missing, may add it to the project after asking the user. An
// empty path gives 0 without a question.
int32_t Quenxml_CWBTree::FindRefLibrary(const std::string& path) {
    if (path.empty()) return 0;
    if (const int32_t found = _GetLibraryRef(path)) return found;
    int& answer = quenxml_lookups::MissingLibraryAnswer();
    // The first answer holds for all libraries found missing later in the process, whatever their
    // path; a refusal makes each of them return 0 without another question.
    if (answer == 0) answer = AskYesNo("Library '" + path + "' was not found in project.\n Do you want to add it?");
    if (answer != QUENXML_ANSWER_YES || !m_pDataServer) return 0;
    m_pDataServer->DsAddLibrary(path);
    // The reference comes from a second look-up, which also gives 0 when the library did not get
    // into the list.
    return _GetLibraryRef(path);
}

std::string Quenxml_CWBTree::GetDefTypeInLib(int32_t typeRef, int32_t libraryRef) {
    if (!m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetTypesForLib(rows, libraryRef);
    auto* row = Last(rows.OfType<Ruk_CTDefinitionType>(),
                     [&](const Ruk_CTDefinitionType& t) { return t.m_RefDefType == typeRef; });
    return row ? row->m_Name : std::string();
}

// The library's types are read once per document into m_LibraryTypes and then found by their exact
// name. Types added to the library after that are not seen through this map.
int32_t Quenxml_CWBTree::FindRefTypeInLib(const std::string& name, int32_t libraryRef) {
    if (name.empty() || !m_pDataServer) return 0;
    auto types = m_LibraryTypes.find(libraryRef);
    if (types == m_LibraryTypes.end()) {
        // The entry is made even if the library has no types, so an empty library is not read at
        // each call.
        types = m_LibraryTypes.emplace(libraryRef, std::map<std::string, int32_t>()).first;
        Ruk_CObList rows;
        m_pDataServer->DsGetTypesForLib(rows, libraryRef);
        for (const Ruk_CTDefinitionType* row : rows.OfType<Ruk_CTDefinitionType>())
            types->second[row->m_Name] = row->m_RefDefType;
    }
    const auto found = types->second.find(name);
    return found == types->second.end() ? 0 : found->second;
}

std::string Quenxml_CWBTree::GetFBNameInLib(int32_t blockRef, int32_t libraryRef) {
    if (!m_pDataServer) return {};
    Ruk_CObList rows;
    m_pDataServer->DsGetAllFunctionBlocksForLib(rows, libraryRef);
    auto* row = Last(rows.OfType<Ruk_CLibraryFFBEntry>(),
                     [&](const Ruk_CLibraryFFBEntry& b) { return b.m_lRefPOU == blockRef; });
    return row ? row->m_strPOUName : std::string();
}

// Works like FindRefTypeInLib, with m_LibraryBlocks as the document's store. An empty name has no
// check of its own and is looked up like any other.
int32_t Quenxml_CWBTree::FindRefFBInLib(const std::string& name, int32_t libraryRef) {
    if (!m_pDataServer) return 0;
    auto blocks = m_LibraryBlocks.find(libraryRef);
    if (blocks == m_LibraryBlocks.end()) {
        blocks = m_LibraryBlocks.emplace(libraryRef, std::map<std::string, int32_t>()).first;
        Ruk_CObList rows;
        m_pDataServer->DsGetAllFunctionBlocksForLib(rows, libraryRef);
        for (const Ruk_CLibraryFFBEntry* row : rows.OfType<Ruk_CLibraryFFBEntry>())
            blocks->second[row->m_strPOUName] = row->m_lRefPOU;
    }
    const auto found = blocks->second.find(name);
    return found == blocks->second.end() ? 0 : found->second;
}

// ----- the list of linked libraries ------------------------------------------

int Quenxml_CWBTree::MakeLibFromDatabase(Quenxml_CElement* parent) {
    // Having no parent or no data server counts as nothing to write and returns 1.
    if (!parent || !m_pDataServer) return 1;
    TraceTitle("Reading Libraries Dependency data");
    Ruk_CObList rows;
    m_pDataServer->DsGetLibraries(rows);
    Quenxml_CElement libraries(parent, 38, 0);
    // The list element is added before its entries, so it is there even when the loop adds none.
    AddElement(&libraries);
    for (const Ruk_CTLibraries* row : rows.OfType<Ruk_CTLibraries>()) {
        Quenxml_CElement library(&libraries, 39, row->m_RefLibrary);
        // Attribute 52 carries the joined path, the form in which WriteLibToDatabase reads it back
        // and hands it to DsAddLibrary.
        library.AddAttribute(52u, row->m_FullPath + "\\" + row->m_Name);
        AddElement(&library);
    }
    // Present also when no library is linked.
    libraries.SetParent(nullptr);
    return 1;
}

int Quenxml_CWBTree::WriteLibToDatabase(Quenxml_CElement* element) {
    // A missing element or a requested stop returns 0, while a document without a library list is
    // accepted below with 1.
    if (!element || m_bStop) return 0;
    Quenxml_CElement* libraries = element->GetElement(38u, 1, nullptr, nullptr, 0, 0);
    if (!libraries || !m_pDataServer) return 1;
    TraceTitle("Importing Libraries Dependency data");
    for (Quenxml_CElement* library : libraries->GetChildList()) {
        // A child with another tag is given an empty path and is skipped by the same test as a
        // library without one.
        const std::string path = library->GetTag() == "library" ? library->GetAttribute(52u) : std::string();
        if (path.empty()) continue;
        const int32_t answer = m_pDataServer->DsAddLibrary(path);
        // These answers give a warning and the loop goes on; the method still returns 1, so a
        // library that could not be added does not fail the import.
        if (answer == 2 || answer == 4 || answer == 5)
            TraceErr("Warning: Unable to add the library in the " + path + " project");
    }
    return 1;
}

// Both names are put in upper case before the comparison, so case does not matter.
int32_t Quenxml_CWBTree::FindRefTarget(const std::string& name) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetTarget(rows);
    const std::string wanted = plat::text::ToUpperAscii(name);
    auto* row = Last(rows.OfType<Ruk_CTTarget>(),
                     [&](const Ruk_CTTarget& t) { return plat::text::ToUpperAscii(t.m_Name) == wanted; });
    return row ? row->m_RefTarget : 0;
}

// Returns 1 just when a different value was written. On 0, for an unknown target or an equal
// value, former is left untouched, so the caller may use it just after a 1.
int Quenxml_CWBTree::WriteTargetSmValue(int32_t targetRef, int32_t value, int32_t& former) {
    if (!m_pDataServer) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetATarget(rows, targetRef);
    Ruk_CTTarget* row = rows.GetAt<Ruk_CTTarget>(0);
    if (!row || row->m_SM == value) return 0;
    // The old value must be saved before the row is changed, since the same row is then handed to
    // DsPutTarget.
    former = row->m_SM;
    row->m_SM = value;
    m_pDataServer->DsPutTarget(*row);
    return 1;
}
