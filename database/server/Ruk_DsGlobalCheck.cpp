// The consistency check that runs before a build: a fixed chain of name,
// number, type and wiring checks over the project, one resource or one
// attached library. The chain stops at the first rule that fails and
// answers its message number; the texts that message needs go into the
// caller's list. Nothing is changed.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "platform/trace/QzCTrace.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"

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
        bool silentOn58;
    };

    if ((answer = ds.DsCheckUserAddress(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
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
    if ((answer = ds.DsCheckVariableName(resource, detail))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    const VariableCheck variableChecks[] = {
        {&Ruk_CDataServer::DsCheckGlobalVarName, true},
        {&Ruk_CDataServer::DsCheckLocalVarName, true},
        {&Ruk_CDataServer::DsCheckVariableTypeNotEmpty, false},
    };
    for (const auto& step : variableChecks) {
        detail.clear();
        if ((answer = (ds.*step.check)(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
            if (!(step.silentOn58 && answer == 58)) Add(texts, {number, resourceName, detail});
            return answer;
        }
    }
    detail.clear();
    if ((answer = ds.DsCheckVariablePOUAndTypeName(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {resourceName});
        if (answer != 65) Add(texts, {detail});
        return answer;
    }
    detail.clear();
    if ((answer = ds.DsCheckLocalVarAndParameterName(resource, detail, RUK_CHECK_GLOBAL_DATABASE))) {
        Add(texts, {number, resourceName, detail});
        return answer;
    }
    if ((answer = ds.DsCheckInputOutputWired(resource, resourceName, number, &texts))) return answer;
    // Both POU checks on one read of the resource's POUs.
    Ruk_CObList pous;
    const bool pousRead = ds.DsGetPOUNamesAndKinds(pous, resource) != 0;
    detail.clear();
    if (pousRead && (answer = _CheckPOUParameters(resource, pous, detail))) {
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
