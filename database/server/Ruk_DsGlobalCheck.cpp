// The consistency check that runs before a build: a fixed chain of name,
// number, type and wiring checks over the project, one resource or one
// attached library. The chain stops at the first rule that fails and
// answers its message number; the texts that message needs go into the
// caller's list. Nothing is changed.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

using ruk_ds::NamesEqualNoCase;
using ruk_ds::NameToUpper;

namespace {

constexpr int32_t kReturnDirection = 3;
constexpr int32_t kOutputDirection = 4;
constexpr int32_t kDefaultParameterLimit = 128;

// Writes the begin line of a check now and its end line on every way out.
class TraceScope {
public:
    explicit TraceScope(const char* name) : name_(name) { trace_.Trace(std::string("Begin of ") + name_); }
    ~TraceScope() { trace_.Trace(std::string("End of ") + name_); }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    QzCTrace_CTrace trace_;
    const char* name_;
};

// Lets the type reads see the library types for the time of a check.
class LibraryObjectsScope {
public:
    explicit LibraryObjectsScope(Ruk_CDataServer& server)
        : server_(server), saved_(server.DsGetAddLibrariesObjectsInListsFlag()) {
        server_.DsSetAddLibrariesObjectsInListsFlag(1);
    }
    ~LibraryObjectsScope() { server_.DsSetAddLibrariesObjectsInListsFlag(saved_); }
    LibraryObjectsScope(const LibraryObjectsScope&) = delete;
    LibraryObjectsScope& operator=(const LibraryObjectsScope&) = delete;

private:
    Ruk_CDataServer& server_;
    int saved_;
};

void Add(std::vector<std::string>& texts, std::initializer_list<std::string> items) {
    texts.insert(texts.end(), items);
}

using CheckedPOU = Ruk_CDataServerInternal::Ruk_SCheckedPOU;
using CheckedParameter = Ruk_CDataServerInternal::Ruk_SCheckedParameter;

// The name rules of a resource that each run a query of their own over its
// variables. A build checks a project that is almost always consistent, so
// one read of the resource's variables, POUs and parameters tells, rule by
// rule, whether the rows could hold a fault at all: a rule that could finds
// it, its message and its texts by its own query, exactly as without the
// screen; a rule that cannot is skipped. The screen errs one way only:
// names and addresses are compared with every letter of A-Z folded, which
// equates whatever the database's case-blind or exact comparison does, and
// a value of an unexpected kind (a null, a text where a number belongs)
// counts as a possible fault.
enum class GlobalCheckRule {
    kUserAddress,
    kIOPrefix,
    kGlobalNames,
    kLocalNames,
    kVariableTypes,
    kPOUNames,
    kPOUAndVariableNames,
    kLocalAndParameterNames,
    kUnwiredInputsOutputs,
    kCount,
};

class GlobalCheckScreen {
public:
    // Reads the variables of the resource (its globals and the locals of
    // its POUs) and screens them against its POUs and their parameters
    // (null when unread).
    GlobalCheckScreen(Ruk_CDataServer& ds, int32_t resource, const std::vector<CheckedPOU>* pous,
                      const std::vector<CheckedParameter>* parameters);

    // False only when the rows read show that the rule holds.
    bool MayFail(GlobalCheckRule rule) const { return !read_ || mayFail_[static_cast<size_t>(rule)]; }

private:
    void Flag(GlobalCheckRule rule) { mayFail_[static_cast<size_t>(rule)] = true; }
    bool ReadVariables(Ruk_CDataServer& ds, int32_t resource);

    struct Variable {
        int64_t scope = 0;
        int64_t owner = 0;  // the resource of a global, the POU of a local
        std::string name;   // folded
    };
    bool read_ = false;
    bool mayFail_[static_cast<size_t>(GlobalCheckRule::kCount)] = {};
    std::vector<Variable> variables_;
};

// The text of a column with the letters A-Z folded to upper case; a null
// gives the empty text.
std::string FoldedColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return plat::text::ToUpperAscii(text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string());
}

// Whether an integer column holds one of `values`; a null or a value of
// another kind counts as holding one.
bool MayHoldInteger(sqlite3_stmt* statement, int column, std::initializer_list<int64_t> values) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return true;
    const int64_t value = sqlite3_column_int64(statement, column);
    for (int64_t v : values)
        if (v == value) return true;
    return false;
}

bool GlobalCheckScreen::ReadVariables(Ruk_CDataServer& ds, int32_t resource) {
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return false;
    // The same rows as the rules' queries: the globals of the resource and
    // the locals of its POUs.
    enum { kScope, kOwner, kName, kAddress, kType, kInstance, kDirection, kWiring };
    constexpr int64_t kChannelInstance = 4;
    std::unordered_set<std::string> addresses;
    std::set<std::tuple<int64_t, int64_t, std::string>> names;
    try {
        dao::CachedStatement statement(
            *db,
            "SELECT S.RefScope, S.RefResourcePOU, S.Name, S.UserAddress, S.RefDefType, S.RefVarInstance, "
            "S.RefDirection, S.Wiring FROM Symbols AS S "
            "WHERE (S.RefScope = 1 AND S.RefResourcePOU = :Resources) "
            "OR (S.RefScope = 2 AND S.RefResourcePOU IN "
            "(SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources))");
        db->Bind(statement.get(), {{"Resources", dao::Value(resource)}});
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = statement.get();
            Variable variable;
            variable.scope = sqlite3_column_int64(row, kScope);
            variable.owner = sqlite3_column_int64(row, kOwner);
            variable.name = FoldedColumnText(row, kName);
            const bool global = variable.scope == RUK_SCOPE_GLOBAL;

            const std::string address = FoldedColumnText(row, kAddress);
            if (!address.empty() && !addresses.insert(address).second) Flag(GlobalCheckRule::kUserAddress);
            // The system's channel variables (instance kind 4) may carry the prefix.
            const bool channel = sqlite3_column_type(row, kInstance) == SQLITE_INTEGER &&
                                 sqlite3_column_int64(row, kInstance) == kChannelInstance;
            if (variable.name.compare(0, 3, "_IO") == 0 && !channel) Flag(GlobalCheckRule::kIOPrefix);
            if (global && variable.name.empty()) Flag(GlobalCheckRule::kGlobalNames);
            // A global's name is unique in the resource, a local's in its POU.
            if (!names.emplace(variable.scope, variable.owner, variable.name).second)
                Flag(global ? GlobalCheckRule::kGlobalNames : GlobalCheckRule::kLocalNames);
            if (MayHoldInteger(row, kType, {0})) Flag(GlobalCheckRule::kVariableTypes);
            if (global && MayHoldInteger(row, kDirection, {1, 2}) &&
                (sqlite3_column_type(row, kWiring) == SQLITE_NULL || sqlite3_column_bytes(row, kWiring) == 0))
                Flag(GlobalCheckRule::kUnwiredInputsOutputs);
            variables_.push_back(std::move(variable));
        }
        return step == SQLITE_DONE;
    } catch (const dao::Exception&) {
        return false;
    }
}

GlobalCheckScreen::GlobalCheckScreen(Ruk_CDataServer& ds, int32_t resource, const std::vector<CheckedPOU>* pous,
                                     const std::vector<CheckedParameter>* parameters) {
    if (!pous || !ReadVariables(ds, resource)) return;

    std::unordered_set<std::string> pouNames;
    for (const CheckedPOU& pou : *pous) {
        std::string name = plat::text::ToUpperAscii(pou.m_Name);
        if (name.empty() || !pouNames.insert(std::move(name)).second) Flag(GlobalCheckRule::kPOUNames);
    }
    std::set<std::pair<int64_t, std::string>> parameterNames;
    if (parameters) {
        for (const CheckedParameter& parameter : *parameters)
            parameterNames.emplace(parameter.m_RefPOUs, plat::text::ToUpperAscii(parameter.m_Name));
    } else {
        Flag(GlobalCheckRule::kLocalAndParameterNames);
    }
    for (const Variable& variable : variables_) {
        if (pouNames.count(variable.name)) Flag(GlobalCheckRule::kPOUAndVariableNames);
        if (variable.scope == RUK_SCOPE_LOCAL && parameterNames.count({variable.owner, variable.name}))
            Flag(GlobalCheckRule::kLocalAndParameterNames);
    }
    read_ = true;
}

// The POUs of the resource as DsGetPOUNamesAndKinds reads them.
bool ReadCheckedPOUs(Ruk_CDataServer& ds, int32_t resource, std::vector<CheckedPOU>& pous) {
    static const char* const kColumns[] = {"RefPOUs", "Name", "RefPOUtype"};
    const bool read = ruk_ds::ReadQueryColumns(ds, "POU names and kinds", "Resources", resource, kColumns, [&](const dao::Value* v) {
        pous.push_back({v[0].AsLong(), v[1].AsText(), v[2].AsLong()});
    });
    if (!read) pous.clear();
    return read;
}

// The parameters of the resource's POUs as DsGetAllPOUsAndParameters reads them.
bool ReadCheckedParameters(Ruk_CDataServer& ds, int32_t resource, std::vector<CheckedParameter>& parameters) {
    static const char* const kColumns[] = {"RefPOUs", "Name", "RefDefType", "RefParDirection"};
    const bool read =
        ruk_ds::ReadQueryColumns(ds, "Get all parameters for a resource", "Resources", resource, kColumns, [&](const dao::Value* v) {
            parameters.push_back({v[0].AsLong(), v[1].AsText(), v[2].AsLong(), v[3].AsLong()});
        });
    if (!read) parameters.clear();
    return read;
}

}  // namespace

// --- the steps shared by the project and resource forms ------------------------------------

int32_t Ruk_CDataServerInternal::_CheckGlobalDatabaseTypesAndConfigs(std::vector<std::string>& texts) {
    std::string detail;
    int32_t answer = ds.DsCheckTypeRecursivity(detail);
    if (answer) {
        if (answer == 81) Add(texts, {detail});
        return answer;
    }

    Ruk_CObList structures;
    ds.DsGetStructureTypes(structures);
    int32_t previous = 0;
    int32_t previousLibrary = -1;
    for (const auto* row : structures.OfType<Ruk_CQStructures>()) {
        // One row per field: a structure is checked once. The rows of the
        // attached libraries are checked by the library form.
        if (row->m_Struct_RefDefType == previous && row->m_lLibraryReference == previousLibrary) continue;
        previous = row->m_Struct_RefDefType;
        previousLibrary = row->m_lLibraryReference;
        if (row->m_lLibraryReference != 0) continue;
        detail.clear();
        answer = ds.DsCheckStructureFields(row->m_Struct_RefDefType, detail);
        if (answer) {
            Add(texts, {detail});
            return answer;
        }
    }

    detail.clear();
    answer = ds.DsCheckTypeName(detail);
    if (answer) {
        if (answer == 86 || answer == 106) Add(texts, {detail});
        return answer;
    }

    detail.clear();
    answer = ds.DsCheckConfigName(1, detail);
    if (answer) {
        if (answer == 62) Add(texts, {detail});
        return answer;
    }
    return 0;
}

// --- the chain of one resource ------------------------------------------------------------------

int32_t Ruk_CDataServerInternal::_CheckGlobalDatabaseResource(std::vector<std::string>& texts, int32_t resource,
                                                      int32_t resourceNumber, const std::string& resourceName,
                                                      int32_t target) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(resourceNumber));
    const std::string number = buffer;
    std::string detail;
    int32_t answer;

    // The variable checks that report the number, the name and the detail
    // (58, an unnamed variable, reports nothing where marked).
    struct VariableCheck {
        int32_t (Ruk_CDataServer::*check)(int32_t, std::string&, int16_t);
        GlobalCheckRule rule;
        bool silentOn58;
    };

    // The POUs and their parameters are read once, for the screen and for
    // the POU checks at the end of the chain.
    std::vector<CheckedPOU> pous;
    const bool pousRead = ReadCheckedPOUs(ds, resource, pous);
    std::vector<CheckedParameter> parameters;
    const bool parametersRead = pousRead && ReadCheckedParameters(ds, resource, parameters);
    const GlobalCheckScreen screen(ds, resource, pousRead ? &pous : nullptr, parametersRead ? &parameters : nullptr);
    using Rule = GlobalCheckRule;

    if (screen.MayFail(Rule::kUserAddress) &&
        (answer = ds.DsCheckUserAddress(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    detail.clear();
    if ((answer = ds.DsCheckGroupName(resource, detail))) {
        Add(texts, {resourceName});
        if (answer == 63) Add(texts, {detail});
        return answer;
    }
    detail.clear();
    if (screen.MayFail(Rule::kIOPrefix) && (answer = ds.DsCheckVariableName(resource, detail))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    const VariableCheck variableChecks[] = {
        {&Ruk_CDataServer::DsCheckGlobalVarName, Rule::kGlobalNames, true},
        {&Ruk_CDataServer::DsCheckLocalVarName, Rule::kLocalNames, true},
        {&Ruk_CDataServer::DsCheckVariableTypeNotEmpty, Rule::kVariableTypes, false},
    };
    for (const auto& step : variableChecks) {
        if (!screen.MayFail(step.rule)) continue;
        detail.clear();
        if ((answer = (ds.*step.check)(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
            if (!(step.silentOn58 && answer == 58)) Add(texts, {number, resourceName, detail});
            return answer;
        }
    }
    detail.clear();
    if ((screen.MayFail(Rule::kPOUNames) || screen.MayFail(Rule::kPOUAndVariableNames)) &&
        (answer = ds.DsCheckVariablePOUAndTypeName(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {resourceName});
        if (answer != 65) Add(texts, {detail});
        return answer;
    }
    detail.clear();
    if (screen.MayFail(Rule::kLocalAndParameterNames) &&
        (answer = ds.DsCheckLocalVarAndParameterName(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    if (screen.MayFail(Rule::kUnwiredInputsOutputs) &&
        (answer = ds.DsCheckInputOutputWired(resource, resourceName, number, &texts)))
        return answer;
    detail.clear();
    if (parametersRead && (answer = _CheckPOUParameters(resource, pous, parameters, detail))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    detail.clear();
    if ((answer = _CheckPOUName(target, pous, detail))) {
        Add(texts, {number, detail});
        return answer;
    }
    return 0;
}

// --- the project ------------------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckGlobalDatabase(std::vector<std::string>& texts) {
    TraceScope trace("CheckGlobalDataBase");
    LibraryObjectsScope libraryObjects(*this);

    // Every attached library must exist and be up to date.
    for (const auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
        const int32_t status = DsGetLibraryStatusFromPath(library->m_FullPath);
        if (status == RUK_LIB_LINKED) continue;
        Add(texts, {library->m_FullPath});
        return status == RUK_LIB_NOT_UP_TO_DATE ? 111 : 109;
    }

    int32_t answer = Internal()._CheckGlobalDatabaseTypesAndConfigs(texts);
    if (answer) return answer;

    std::string detail;
    answer = DsCheckVariableAndDefinedName(detail, RUK_CHECK_DEFINED_WORDS_GRID);
    if (answer) {
        if (answer != 69) Add(texts, {detail});
        return answer;
    }

    Ruk_CObList configurations;
    DsGetConfigurations(configurations, 1, 0);
    for (const auto* configuration : configurations.OfType<Ruk_CTConfiguration>()) {
        detail.clear();
        if ((answer = DsCheckResourceName(configuration->m_RefConfiguration, detail))) {
            Add(texts, {detail});
            return answer;
        }
        detail.clear();
        if ((answer = DsCheckResourceNumber(nullptr, detail))) {
            Add(texts, {detail});
            return answer;
        }
        Ruk_CObList resources;
        DsGetResources(resources, configuration->m_RefConfiguration, 0);
        for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
            answer = Internal()._CheckGlobalDatabaseResource(texts, resource->m_RefResource, resource->m_ResourceNb,
                                                  resource->m_Name, configuration->m_RefTarget);
            if (answer) return answer;
        }
    }
    return 0;
}

// --- one resource ------------------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckGlobalDatabase(std::vector<std::string>& texts,
                                               const std::string& configurationName,
                                               const std::string& resourceName) {
    TraceScope trace("CheckGlobalDataBase");
    LibraryObjectsScope libraryObjects(*this);

    // The resource by the names of its configuration and of itself (the
    // last one read wins when several match).
    int32_t found = 0;
    {
        Ruk_CObList projects;
        DsGetProjects(projects);
        const auto* project = projects.GetAt<Ruk_CTProject>(0);
        if (!project) return 0;
        Ruk_CObList configurations;
        DsGetConfigurations(configurations, project->m_RefProject, 0);
        for (const auto* configuration : configurations.OfType<Ruk_CTConfiguration>()) {
            if (!NamesEqualNoCase(configuration->m_Name, configurationName)) continue;
            Ruk_CObList resources;
            DsGetResources(resources, configuration->m_RefConfiguration, 0);
            for (const auto* resource : resources.OfType<Ruk_CTResource>())
                if (NamesEqualNoCase(resource->m_Name, resourceName)) found = resource->m_RefResource;
        }
    }
    if (!found) return 0;

    int32_t answer = Internal()._CheckGlobalDatabaseTypesAndConfigs(texts);
    if (answer) return answer;

    std::string detail;
    answer = DsCheckVariableOfAResourceAndDefinedName(detail, RUK_CHECK_DEFINED_WORDS_GRID, found);
    if (answer) {
        if (answer != 69) Add(texts, {detail});
        return answer;
    }

    Ruk_CObList resources;
    DsGetAResource(resources, found, 0);
    const auto* resource = resources.GetAt<Ruk_CTResource>(0);
    if (!resource) return 0;
    Ruk_CObList configurations;
    DsGetAConfiguration(configurations, resource->m_RefConfiguration, 0);
    const auto* configuration = configurations.GetAt<Ruk_CTConfiguration>(0);
    const int32_t configurationReference = configuration ? configuration->m_RefConfiguration : 0;

    detail.clear();
    if ((answer = DsCheckResourceNameOfAResource(configurationReference, detail, resource->m_Name))) {
        Add(texts, {detail});
        return answer;
    }
    detail.clear();
    if ((answer = DsCheckResourceNumberOfAResource(configurationReference, detail, resource->m_ResourceNb))) {
        Add(texts, {detail});
        return answer;
    }
    return Internal()._CheckGlobalDatabaseResource(texts, resource->m_RefResource, resource->m_ResourceNb, resource->m_Name,
                                        configuration ? configuration->m_RefTarget : 0);
}

// --- one attached library -------------------------------------------------------------------------

int32_t Ruk_CDataServer::DsCheckTypeNameForLib(std::string& name, int32_t libraryReference) {
    Ruk_CObList types;
    if (!DsGetTypesForLib(types, libraryReference)) return 0;
    return ruk_ds::CheckTypeNames(types, name, false);
}

int32_t Ruk_CDataServer::DsCheckPOUParametersForLib(std::string& name, int32_t libraryReference) {
    Ruk_CObList parameterRows;
    if (!DsGetAllPOUParametersForLib(parameterRows, libraryReference)) return 0;
    const auto parameters = parameterRows.OfType<Ruk_CQParameterOfFFB>();

    // The targets of the library: their parameter limits and generation.
    std::map<int32_t, const Ruk_CTTarget*> targets;
    Ruk_CObList targetRows;
    DsGetTargetForLib(targetRows, libraryReference);
    for (const auto* target : targetRows.OfType<Ruk_CTTarget>()) targets[target->m_RefTarget] = target;

    Ruk_CObList functions, blocks;
    DsGetAllFunctionsForLib(functions, libraryReference);
    DsGetAllFunctionBlocksForLib(blocks, libraryReference);

    // The limit and the name of each POU (a POU placed on several targets
    // keeps the limit of the last one listed).
    std::map<int32_t, int32_t> limits;
    std::map<int32_t, std::string> pouNames;
    auto limitOf = [&targets](int32_t target) {
        auto it = targets.find(target);
        const int32_t limit = it == targets.end() ? 0 : it->second->m_MaxParam;
        return limit > 0 ? limit : kDefaultParameterLimit;
    };

    for (const auto* function : functions.OfType<Ruk_CLibraryFFBEntry>()) {
        limits[function->m_lRefPOU] = limitOf(function->m_lRefTarget);
        pouNames[function->m_lRefPOU] = function->m_strPOUName;
        int returns = 0;
        for (const auto* parameter : parameters) {
            if (parameter->m_RefPOUs != function->m_lRefPOU || parameter->m_RefParDirection != kReturnDirection)
                continue;
            ++returns;
            if (!NamesEqualNoCase(parameter->m_Name, function->m_strPOUName)) {
                name = function->m_strPOUName;
                return 95;
            }
        }
        if (returns != 1) {
            name = function->m_strPOUName;
            return 97;
        }
    }

    for (const auto* block : blocks.OfType<Ruk_CLibraryFFBEntry>()) {
        limits[block->m_lRefPOU] = limitOf(block->m_lRefTarget);
        pouNames[block->m_lRefPOU] = block->m_strPOUName;
        auto it = targets.find(block->m_lRefTarget);
        const bool generation3 = it != targets.end() && it->second->m_IsVelmora3 != 0;
        for (const auto* parameter : parameters) {
            if (parameter->m_RefPOUs != block->m_lRefPOU) continue;
            if (generation3 && (parameter->m_RefParDirection == kReturnDirection ||
                                parameter->m_RefParDirection == kOutputDirection))
                continue;
            if (NamesEqualNoCase(parameter->m_Name, block->m_strPOUName)) {
                name = block->m_strPOUName;
                return 96;
            }
        }
    }

    // Names, types, duplicates and counts, POU by POU (the rows come
    // grouped by POU).
    auto tooMany = [&](int32_t pou, int32_t count) {
        auto it = limits.find(pou);
        const int32_t limit = it == limits.end() ? kDefaultParameterLimit : it->second;
        if (count <= limit) return false;
        name = pouNames.count(pou) ? pouNames[pou] : std::string();
        return true;
    };
    std::set<std::string> names;
    int32_t count = 0;
    int32_t current = 0;
    bool started = false;
    for (const auto* parameter : parameters) {
        if (!started || parameter->m_RefPOUs != current) {
            if (started && tooMany(current, count)) return 98;
            started = true;
            current = parameter->m_RefPOUs;
            count = 0;
            names.clear();
        }
        ++count;
        if (parameter->m_Name.empty()) return 58;
        name = parameter->m_Name;
        if (parameter->m_RefDefType == 0) return 85;
        if (!names.insert(NameToUpper(parameter->m_Name)).second) return 99;
    }
    if (started && tooMany(current, count)) return 98;
    name.clear();
    return 0;
}

int32_t Ruk_CDataServer::DsCheckGlobalDatabaseForLib(std::vector<std::string>& texts, int32_t libraryReference) {
    TraceScope trace("CheckGlobalDataBaseForLib");

    std::string path;
    const int32_t status = DsGetLibraryStatusFromRef(libraryReference, path);
    if (status != RUK_LIB_LINKED) {
        Add(texts, {path});
        return status == RUK_LIB_NOT_UP_TO_DATE ? 111 : 109;
    }

    std::string detail;
    int32_t answer = DsCheckTypeRecursivityForLib(detail, libraryReference);
    if (answer) {
        if (answer == 81) Add(texts, {detail});
        return answer;
    }

    Ruk_CObList structures;
    DsGetStructureTypesForLib(structures, libraryReference);
    int32_t previous = 0;
    for (const auto* row : structures.OfType<Ruk_CQStructures>()) {
        if (row->m_Struct_RefDefType == previous) continue;
        previous = row->m_Struct_RefDefType;
        detail.clear();
        if ((answer = DsCheckStructureFieldsForLib(row->m_Struct_RefDefType, detail, libraryReference))) {
            Add(texts, {detail});
            return answer;
        }
    }

    detail.clear();
    if ((answer = DsCheckTypeNameForLib(detail, libraryReference))) {
        if (answer == 86 || answer == 106) Add(texts, {detail});
        return answer;
    }

    detail.clear();
    if ((answer = DsCheckPOUParametersForLib(detail, libraryReference))) {
        Add(texts, {path, std::string(), detail});
        return answer;
    }
    return 0;
}
