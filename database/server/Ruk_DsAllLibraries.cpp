// The functions, function blocks and types of every attached library, kept
// in lists of the server between calls (see _EmptyAllLibrariesLists): each
// list is built on first use from the libraries' prepared queries and
// tables, in the order of the library list, filtered against the project's
// own objects, and handed out as copies.
//
// A library without the prepared query a list needs (one that could not be
// linked) is passed over: the libraries after it are still searched.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "platform/paths/Paths.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"

namespace {

// A library's folder name joined with the configuration and resource
// location of a block ("" for the blocks a target offers itself).
std::string LibraryLocation(const std::string& libraryPath, const std::string& location) {
    if (libraryPath.empty()) return location;
    const std::string name = plat::paths::FileName(libraryPath);
    return location.empty() ? name : name + "\\" + location;
}

template <class Row>
void HandOut(const Ruk_CObList& cache, Ruk_CObList& list) {
    for (const auto* row : cache.OfType<Row>()) list.AddTail(std::make_unique<Row>(*row));
}

// Deletes the cached rows whose name is also the name of one of `project`.
template <class Row>
void RemoveProjectNames(Ruk_CObList& cache, const Ruk_CObList& project) {
    std::unordered_set<std::string> names;
    for (const auto* own : project.OfType<Row>()) names.insert(own->m_Name);
    auto& items = cache.Items();
    std::vector<Ruk_CObList::Item> kept;
    kept.reserve(items.size());
    for (auto& item : items) {
        const auto* row = dynamic_cast<const Row*>(item.get());
        if (!row || names.count(row->m_Name) == 0) kept.push_back(std::move(item));
    }
    items.swap(kept);
}

}  // namespace

// --- functions -------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetPOUFunctionsOfAllLibs(Ruk_CObList& list, const std::string& targetName,
                                                int32_t resource) {
    if (targetName != m_strAllLibsFunctionsTarget || resource != m_lAllLibsFunctionsSort)
        m_bAllLibsPOUFunctionsFilled = 0;
    if (m_bAllLibsPOUFunctionsFilled) {
        HandOut<Ruk_CPOUFunctions>(m_AllLibsPOUFunctions, list);
        return 1;
    }
    m_AllLibsPOUFunctions.RemoveAll();
    if (!_IsOpen()) return 1;
    std::unordered_set<std::string> listedNames;
    for (const auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
        dao::QueryDef* def = Internal()._GetLibraryDynamicQuery(15, library->m_RefLibrary);
        if (!def) continue;
        Ruk_CObList rows;
        Ruk_CPOUFunctionsForLib reader(GetDatabase(), this);
        if (!reader.GetInfoFromDynamicQuery(&rows, *def, targetName, "TargetName")) {
            m_AllLibsPOUFunctions.RemoveAll();
            return 0;
        }
        for (auto* row : rows.OfType<Ruk_CPOUFunctions>()) {
            row->m_lRefLibrary = library->m_RefLibrary;
            row->m_strLibraryName = library->m_FullPath;
            row->m_strLocation = LibraryLocation(library->m_FullPath, row->m_strLocation);
            // The first library to offer a name wins.
            if (listedNames.insert(row->m_Name).second)
                m_AllLibsPOUFunctions.AddTail(std::make_unique<Ruk_CPOUFunctions>(*row));
        }
    }
    Internal()._SortPOUFunctionsOfAllLibsList(resource);
    HandOut<Ruk_CPOUFunctions>(m_AllLibsPOUFunctions, list);
    m_strAllLibsFunctionsTarget = targetName;
    m_lAllLibsFunctionsSort = resource;
    return 1;
}

void Ruk_CDataServerInternal::_SortPOUFunctionsOfAllLibsList(int32_t resource) {
    Ruk_CObList own;
    ds.DsGetPOUFunctions(own, resource);
    RemoveProjectNames<Ruk_CPOUFunctions>(ds.m_AllLibsPOUFunctions, own);
    ds.m_bAllLibsPOUFunctionsFilled = 1;
}

namespace {

// Calls `byName` with the name of every target row of that reference; 0
// when there is none or the table cannot be read, else the last result.
template <class ByName>
int ForTargetName(Ruk_CDataServer& ds, int32_t target, ByName byName) {
    if (!ds._IsOpen()) return 0;
    Ruk_CObList targets;
    Ruk_CTTarget reader(ds.GetDatabase(), &ds);
    if (!reader.GetInfoFromSource(&targets, "Target", RUK_SOURCE_TABLE)) return 0;
    int result = 0;
    for (const auto* row : targets.OfType<Ruk_CTTarget>())
        if (row->m_RefTarget == target) result = byName(row->m_Name);
    return result;
}

}  // namespace

int Ruk_CDataServer::DsGetPOUFunctionsOfAllLibs(Ruk_CObList& list, int32_t target, int32_t resource) {
    return ForTargetName(*this, target, [&](const std::string& name) {
        return DsGetPOUFunctionsOfAllLibs(list, name, resource);
    });
}

// --- function blocks ---------------------------------------------------------------------------

int Ruk_CDataServer::DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& list, const std::string& targetName,
                                                     int32_t resource) {
    if (targetName != m_strAllLibsFunctionBlocksTarget || resource != m_lAllLibsFunctionBlocksSort)
        m_bAllLibsPOUFunctionBlocksFilled = 0;
    if (m_bAllLibsPOUFunctionBlocksFilled) {
        HandOut<Ruk_CPOUFunctionBlocks>(m_AllLibsPOUFunctionBlocks, list);
        return 1;
    }
    m_AllLibsPOUFunctionBlocks.RemoveAll();
    if (!_IsOpen()) return 1;
    // The libraries of the blocks listed under each name.
    std::unordered_map<std::string, std::set<int32_t>> listedNames;
    for (const auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
        const int32_t reference = library->m_RefLibrary;
        dao::QueryDef* targetBlocks = Internal()._GetLibraryDynamicQuery(17, reference);
        dao::QueryDef* resourceBlocks = Internal()._GetLibraryDynamicQuery(16, reference);
        if (!targetBlocks || !resourceBlocks) continue;
        // The blocks the target offers itself, then those of the resources.
        Ruk_CObList rows;
        Ruk_CCPOUFunctionBlocksForLib targetReader(reference, GetDatabase(), this);
        Ruk_CPOUFunctionBlocksForLib resourceReader(reference, GetDatabase(), this);
        if (!targetReader.GetInfoFromDynamicQuery(&rows, *targetBlocks, targetName, "TargetName") ||
            !resourceReader.GetInfoFromDynamicQuery(&rows, *resourceBlocks, targetName, "TargetName")) {
            m_AllLibsPOUFunctionBlocks.RemoveAll();
            return 0;
        }
        for (auto* row : rows.OfType<Ruk_CPOUFunctionBlocks>()) {
            row->m_lRefLibrary = reference;
            row->m_strLibraryName = library->m_FullPath;
            row->m_strLocation = LibraryLocation(library->m_FullPath, row->m_strLocation);
            // Blocks of localization 2 clash only with blocks of their own
            // library; any other block with every block already listed.
            std::set<int32_t>& libraries = listedNames[row->m_Name];
            const bool listed = row->m_RefLocalization != 2 ? !libraries.empty() : libraries.count(reference) != 0;
            if (!listed) {
                libraries.insert(reference);
                m_AllLibsPOUFunctionBlocks.AddTail(std::make_unique<Ruk_CPOUFunctionBlocks>(*row));
            }
        }
    }
    Internal()._SortPOUFBOfAllLibsList(resource);
    HandOut<Ruk_CPOUFunctionBlocks>(m_AllLibsPOUFunctionBlocks, list);
    m_strAllLibsFunctionBlocksTarget = targetName;
    m_lAllLibsFunctionBlocksSort = resource;
    return 1;
}

void Ruk_CDataServerInternal::_SortPOUFBOfAllLibsList(int32_t resource) {
    Ruk_CObList own;
    ds.DsGetPOUFunctionBlocks(own, resource);
    RemoveProjectNames<Ruk_CPOUFunctionBlocks>(ds.m_AllLibsPOUFunctionBlocks, own);
    ds.m_bAllLibsPOUFunctionBlocksFilled = 1;
}

int Ruk_CDataServer::DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& list, int32_t target,
                                                     int32_t resource) {
    return ForTargetName(*this, target, [&](const std::string& name) {
        return DsGetPOUFunctionBlocksOfAllLibs(list, name, resource);
    });
}

// --- types -----------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetTypesOfAllLibs(Ruk_CObList& list) {
    if (!m_bAllLibsTypesFilled) {
        m_AllLibsTypes.RemoveAll();
        for (const auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
            if (DsGetLibraryStatusFromPath(library->m_FullPath) != RUK_LIB_LINKED) continue;
            Ruk_CObList rows;
            if (!DsGetTypesForLib(rows, library->m_RefLibrary)) {
                m_AllLibsTypes.RemoveAll();
                return 0;
            }
            for (auto* row : rows.OfType<Ruk_CTDefinitionType>()) {
                row->m_RefLibrary = library->m_RefLibrary;
                row->m_lLibraryReference = library->m_RefLibrary;
                row->m_strLibraryName = library->m_FullPath;
            }
            m_AllLibsTypes.AddTail(std::move(rows));
        }
        Internal()._SortTypesOfAllLibsList();
    }
    HandOut<Ruk_CTDefinitionType>(m_AllLibsTypes, list);
    return 1;
}

// Keeps the library types a project can use: arrays and structures (arrays
// first), and the elementary types beyond the six basic ones that the
// project also has; everything else goes.
void Ruk_CDataServerInternal::_SortTypesOfAllLibsList() {
    Ruk_CObList own;
    {
        const int32_t saved = ds.m_bAddLibrariesObjectsInLists;
        ds.m_bAddLibrariesObjectsInLists = 0;
        if (ds.GetDatabase()) ds.DsGetTypes(own, nullptr);
        ds.m_bAddLibrariesObjectsInLists = saved;
    }
    std::unordered_set<std::string> ownNames;
    for (const auto* type : own.OfType<Ruk_CTDefinitionType>()) ownNames.insert(type->m_Name);
    Ruk_CObList arrays, structures;
    for (auto& item : ds.m_AllLibsTypes) {
        auto* row = dynamic_cast<Ruk_CTDefinitionType*>(item.get());
        if (!row) continue;
        const bool projectName = ownNames.count(row->m_Name) != 0;
        Ruk_CObList* group = nullptr;
        if (projectName)
            group = row->m_RefDefType > 6 ? &arrays : nullptr;
        else if (row->m_RefDataType == RUK_DATATYPE_ARRAY)
            group = &arrays;
        else if (row->m_RefDataType == RUK_DATATYPE_STRUCTURE)
            group = &structures;
        if (group) group->AddTail(std::move(item));
    }
    ds.m_AllLibsTypes.RemoveAll();
    ds.m_AllLibsTypes.AddTail(std::move(arrays));
    ds.m_AllLibsTypes.AddTail(std::move(structures));
    ds.m_bAllLibsTypesFilled = 1;
}
