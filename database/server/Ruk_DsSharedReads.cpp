// Reads and deletes of other areas that the record sets call through their
// server interface: targets of a resource, bindings, the objects of all
// libraries, the elementary-type map and the variable's hook description.
#include <algorithm>
#include <cstdio>

#include "Ruk_CDataServer.h"
#include "Ruk_Strings.h"
#include "architecture/Ruk_CTPOU.h"
#include "architecture/Ruk_CTResource.h"
#include "architecture/Ruk_Libraries.h"
#include "architecture/Ruk_POUQueries.h"
#include "devices/Ruk_Bindings.h"
#include "targets/Ruk_CTTarget.h"
#include "targets/Ruk_ParameterTables.h"
#include "types/Ruk_CTDefinitionType.h"
#include "variables/Ruk_CTSymbols.h"
#include "paths/Paths.h"

// ---------------------------------------------------------------------------
// Targets and bindings

int Ruk_CDataServer::DsGetTargetFromResource(Ruk_CObList& list, int32_t resourceReference) {
    if (!_IsOpen()) return 0;
    Ruk_CTTarget reader(GetDatabase(), this);
    return reader.GetInfoFromSource(&list, resourceReference, "Resources", "Get target from resource",
                                    RUK_SOURCE_QUERY);
}

int Ruk_CDataServer::DsGetBindingForResource(Ruk_CObList& list, int32_t resourceReference) {
    if (!_IsOpen()) return 0;
    Ruk_CQBindingForResource reader(GetDatabase(), this);
    return reader.GetInfoFromSource(&list, resourceReference, "Resources", "Get binding for a resource",
                                    RUK_SOURCE_QUERY);
}

namespace {

template <class Reader>
int ReadTable(Ruk_CDataServer& server, Ruk_CObList& list, const char* table) {
    if (!server._IsOpen()) return 0;
    Reader reader(server.GetDatabase(), &server);
    return reader.GetInfoFromSource(&list, table, RUK_SOURCE_TABLE);
}

}  // namespace

int Ruk_CDataServer::DsGetImportedBindingGroups(Ruk_CObList& list) {
    return ReadTable<Ruk_CTImportedBindingGroups>(*this, list, "ImportedBindingGroups");
}

int Ruk_CDataServer::DsGetExportedBindingGroups(Ruk_CObList& list) {
    return ReadTable<Ruk_CTExportedBindingGroups>(*this, list, "ExportedBindingGroups");
}

int Ruk_CDataServer::DsGetImportedBindingVars(Ruk_CObList& list) {
    return ReadTable<Ruk_CTImportedBindingVars>(*this, list, "ImportedBindingVars");
}

int Ruk_CDataServer::DsGetExportedBindingVars(Ruk_CObList& list) {
    return ReadTable<Ruk_CTExportedBindingVars>(*this, list, "ExportedBindingVars");
}

int Ruk_CDataServer::DsGetInstanceOfExportedVarNetPara(Ruk_CObList& list) {
    return ReadTable<Ruk_CTInstanceOfExportedVarNetPara>(*this, list, "Instance of Exported VarNetPara");
}

namespace {

using NamedDelete = int (Ruk_CGrid::*)(int32_t, Ruk_CQueryParameter&, int);

// Runs one of the named deletes of the record-set base (with everything
// that depends on the record), then marks the whole project for the next
// build.
int RunNamedDelete(Ruk_CDataServer& server, NamedDelete remove, int32_t reference, int keepMainRecord) {
    if (!server._IsOpen()) return 0;
    Ruk_CTImportedBindingGroups runner(server.GetDatabase(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = server.GetDatabase();
    int result = (runner.*remove)(reference, qp, keepMainRecord);
    if (result) server._ManageIncCompile(2, nullptr, nullptr, nullptr);
    return result;
}

}  // namespace

int Ruk_CDataServer::DsDeleteImportedBindingVar(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_CGrid::DeleteImportedBindingVariable, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteImportedBindingGroup(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_CGrid::DeleteImportedBindingGroup, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteExportedBindingVar(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_CGrid::DeleteExportedBindingVariable, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteExportedBindingGroup(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_CGrid::DeleteExportedBindingGroup, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteInstanceOfExportedVarNetPara(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_CGrid::DeleteInstOfExportedVarNetPara, reference, keepMainRecord);
}

// ---------------------------------------------------------------------------
// Types

int Ruk_CDataServer::DsGetTypesConversionToRuk_STD(Ruk_CObList& definitionTypes, std::map<int32_t, int32_t>& map) {
    for (auto* row : definitionTypes.OfType<Ruk_CTDefinitionType>()) {
        if (row->m_RefDataType != 1) continue;
        int32_t standard = row->m_RefDefType;
        if (standard > 6) GetElementaryReferenceFromName(row->m_Name, standard);
        if (standard != 0) map[row->m_RefDefType] = standard;
    }
    return 1;
}

int Ruk_CDataServer::DsGetTypesOfAllLibs(Ruk_CObList& list) {
    if (!_IsOpen()) return 0;
    if (!m_bAllLibsTypesFilled) {
        m_AllLibsTypes.RemoveAll();
        for (auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
            if (DsGetLibraryStatusFromPath(library->m_FullPath) != RUK_LIB_LINKED) continue;
            Ruk_CObList rows;
            DsGetTypesForLib(rows, library->m_RefLibrary);
            for (auto* row : rows.OfType<Ruk_CTDefinitionType>()) row->m_RefLibrary = library->m_RefLibrary;
            m_AllLibsTypes.AddTail(std::move(rows));
        }
        m_bAllLibsTypesFilled = 1;
    }
    for (auto* row : m_AllLibsTypes.OfType<Ruk_CTDefinitionType>())
        list.AddTail(std::make_unique<Ruk_CTDefinitionType>(*row));
    return 1;
}

int Ruk_CDataServer::DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& list, const std::string& targetName,
                                                     int32_t sortArgument) {
    if (!_IsOpen()) return 0;
    if (!m_bAllLibsPOUFunctionBlocksFilled || m_strAllLibsFunctionBlocksTarget != targetName ||
        m_lAllLibsFunctionBlocksSort != sortArgument) {
        m_AllLibsPOUFunctionBlocks.RemoveAll();
        std::vector<std::unique_ptr<Ruk_CPOUFunctionBlocks>> found;
        for (auto* library : m_pLibraries.OfType<Ruk_CTLibraries>()) {
            const int32_t reference = library->m_RefLibrary;
            // A library is known by the name of its project folder.
            const std::string libraryName = plat::paths::FileName(library->m_FullPath);
            for (int kind : {16, 17}) {
                dao::QueryDef* def = _GetLibraryDynamicQuery(kind, reference);
                if (!def) continue;
                Ruk_CObList rows;
                if (kind == 16) {
                    Ruk_CPOUFunctionBlocksForLib reader(reference, GetDatabase(), this);
                    reader.GetInfoFromDynamicQuery(&rows, *def, targetName, "TargetName");
                } else {
                    Ruk_CCPOUFunctionBlocksForLib reader(reference, GetDatabase(), this);
                    reader.GetInfoFromDynamicQuery(&rows, *def, targetName, "TargetName");
                }
                for (auto* row : rows.OfType<Ruk_CPOUFunctionBlocks>()) {
                    auto copy = std::make_unique<Ruk_CPOUFunctionBlocks>(*row);
                    copy->m_lRefLibrary = reference;
                    copy->m_strLibraryName = libraryName;
                    copy->m_strLocation =
                        row->m_strLocation.empty() ? libraryName : libraryName + "\\" + row->m_strLocation;
                    found.push_back(std::move(copy));
                }
            }
        }
        // By name, then by library.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a->m_Name < b->m_Name;
        });
        for (auto& row : found) m_AllLibsPOUFunctionBlocks.AddTail(std::move(row));
        m_bAllLibsPOUFunctionBlocksFilled = 1;
        m_strAllLibsFunctionBlocksTarget = targetName;
        m_lAllLibsFunctionBlocksSort = sortArgument;
    }
    // The rows are handed out as copies; the cache keeps its own.
    for (auto* row : m_AllLibsPOUFunctionBlocks.OfType<Ruk_CPOUFunctionBlocks>())
        list.AddTail(std::make_unique<Ruk_CPOUFunctionBlocks>(*row));
    return 1;
}

// ---------------------------------------------------------------------------
// Variable description for the hooks

void Ruk_CDataServer::GetSymbolInfo(int32_t variableKey, std::string& out) {
    out.clear();
    if (!_IsOpen()) return;
    dao::Database* db = GetDatabase();
    const int32_t saved = m_bAllowErrorMessage;
    m_bAllowErrorMessage = 0;
    Ruk_CObList symbols;
    Ruk_CTSymbols symbolReader(db, this);
    symbolReader.GetInfoFromSource(&symbols, variableKey, "Symbols", "Select a symbol", RUK_SOURCE_QUERY);
    auto* symbol = symbols.GetAt<Ruk_CTSymbols>(0);
    if (!symbol) {
        m_bAllowErrorMessage = saved;
        return;
    }
    int32_t resource = symbol->m_RefResourcePOU;
    std::string pouName;
    if (symbol->m_RefScope != 1) {
        Ruk_CObList pous;
        Ruk_CTPOU pouReader(db, this);
        pouReader.GetInfoFromSource(&pous, symbol->m_RefResourcePOU, "POUs", "Select a POU", RUK_SOURCE_QUERY);
        if (auto* pou = pous.GetAt<Ruk_CTPOU>(0)) {
            pouName = pou->m_Name;
            resource = pou->m_RefResource;
        }
        // Hidden POUs carry a "~~~~~" prefix that is no part of their name.
        if (pouName.rfind("~~~~~", 0) == 0) pouName.erase(0, 5);
    }
    int32_t resourceNumber = 0;
    {
        Ruk_CObList resources;
        Ruk_CTResource resourceReader(db, this);
        resourceReader.GetInfoFromSource(&resources, resource, "Resources", "Select a Resource", RUK_SOURCE_QUERY);
        if (auto* row = resources.GetAt<Ruk_CTResource>(0)) resourceNumber = row->m_ResourceNb;
    }
    m_bAllowErrorMessage = saved;

    const char* attribute = symbol->m_RefAttribute == 1   ? "Read"
                            : symbol->m_RefAttribute == 2 ? "Write"
                            : symbol->m_RefAttribute == 3 ? "Free"
                                                          : "";
    std::string text = std::to_string(resourceNumber) + ":" + symbol->m_Name;
    int32_t last;
    if (symbol->m_RefScope == 1) {
        last = 1;
    } else {
        text += "@" + pouName;
        last = symbol->m_RefScope;
    }
    text += "/" + std::to_string(symbol->m_HasDimension) + "/" + std::to_string(symbol->m_RefDefType) + "/" +
            std::to_string(symbol->m_RefVarInstance) + "/" + attribute + "/" + std::to_string(last) + "/" +
            std::to_string(symbol->m_Hook);
    out = text;
}
