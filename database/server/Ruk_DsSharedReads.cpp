// Reads and deletes of other areas that the record sets call through their
// server interface: targets of a resource, bindings, the objects of all
// libraries, the elementary-type map and the variable's hook description.
#include <cstdio>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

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

using NamedDelete = int (*)(Ruk_CGrid&, int32_t, Ruk_CQueryParameter&, int);

// Runs one of the named deletes of Ruk_Cascade (with everything
// that depends on the record), then marks the whole project for the next
// build.
int RunNamedDelete(Ruk_CDataServer& server, NamedDelete remove, int32_t reference, int keepMainRecord) {
    if (!server._IsOpen()) return 0;
    Ruk_CTImportedBindingGroups runner(server.GetDatabase(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = server.GetDatabase();
    int result = remove(runner, reference, qp, keepMainRecord);
    if (result) Ruk_CDataServerInternal(server)._ManageIncCompile(2, nullptr, nullptr, nullptr);
    return result;
}

}  // namespace

int Ruk_CDataServer::DsDeleteImportedBindingVar(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_Cascade::DeleteImportedBindingVariable, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteImportedBindingGroup(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_Cascade::DeleteImportedBindingGroup, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteExportedBindingVar(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_Cascade::DeleteExportedBindingVariable, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteExportedBindingGroup(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_Cascade::DeleteExportedBindingGroup, reference, keepMainRecord);
}

int Ruk_CDataServer::DsDeleteInstanceOfExportedVarNetPara(int32_t reference, int keepMainRecord) {
    return RunNamedDelete(*this, &Ruk_Cascade::DeleteInstOfExportedVarNetPara, reference, keepMainRecord);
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

// The objects of all libraries: Ruk_DsAllLibraries.cpp.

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
    m_bAllowErrorMessage = saved;
    Internal()._GetSymbolInfo(*symbol, out);
}
