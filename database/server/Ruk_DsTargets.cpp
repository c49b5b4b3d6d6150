// Targets and their code tables: reads, row writes, cascading deletes,
// existence tests and the bulk updates that the target definition tool runs
// after it added or edited a target.
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "platform/paths/Paths.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::OnDatabase;
using ruk_ds::ReadAll;
using ruk_ds::ReadOne;

namespace {

constexpr const char* kPrefix = "Ruk_CDataServer::";

// Names are texts of the database's code page (Ruk_DsTypesSupport.h).
using ruk_ds::NamesEqualNoCase;

}  // namespace

// ---------------------------------------------------------------------------
// Reads

int Ruk_CDataServer::DsGetTarget(Ruk_CObList& list) { return ReadAll<Ruk_CTTarget>(*this, list, "Target", RUK_SOURCE_TABLE); }

int Ruk_CDataServer::DsGetATarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CTTarget>(*this, list, "Select a target", "Target", target);
}

int Ruk_CDataServer::DsGetConfigurationsForTarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CTConfiguration>(*this, list, "Get configurations for target", "Target", target);
}

int Ruk_CDataServer::DsGetResourcesForTarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CTResource>(*this, list, "Get resources for target", "Target", target);
}

int Ruk_CDataServer::DsGetCPOUForTarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CTPOU>(*this, list, "Get C POU for Target", "Target", target);
}

int Ruk_CDataServer::DsGetPOUFunctionsForTarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CPOUFunctions>(*this, list, "Get POUFunctions for target", "Target", target);
}

int Ruk_CDataServer::DsGetPOUFunctionBlocksForTarget(Ruk_CObList& list, int32_t target) {
    return ReadOne<Ruk_CPOUFunctionBlocks>(*this, list, "Get POUFunctionBlocks for target", "Target", target);
}

int Ruk_CDataServer::DsGetAllTargetPOUList(Ruk_CObList& list) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTTargetPOUList reader(db, this);
    return reader.GetInfoFromSource(&list, "Get all TargetPOUList", RUK_SOURCE_QUERY);
}

int Ruk_CDataServer::DsGetATargetPOUList(Ruk_CObList& list, int32_t target, int32_t pou) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTTargetPOUList reader(db, this);
    Ruk_CQueryParameter qp = OnDatabase(db);
    qp.m_strSource = "Select a TargetPOUList";
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    qp.m_strParamName1 = "Target";
    qp.m_lParamValue1 = target;
    qp.m_strParamName2 = "POUs";
    qp.m_lParamValue2 = pou;
    qp.m_pResultList = &list;
    if (!reader.GetInfo(qp)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {std::string(kPrefix) + "DsGetATargetPOUList"});
        return 0;
    }
    return 1;
}

int Ruk_CDataServer::DsGetCode(Ruk_CObList& list) { return ReadAll<Ruk_CTCode>(*this, list, "Code", RUK_SOURCE_TABLE); }

int Ruk_CDataServer::DsGetCodeForResource(Ruk_CObList& list, int32_t resource) {
    return ReadOne<Ruk_CQGetTypeCodeResource>(*this, list, "Get type code for resource", "Resources", resource);
}

int Ruk_CDataServer::DsCodeForResource(Ruk_CObList& list, int32_t resource) {
    return ReadOne<Ruk_CTCodeForResource>(*this, list, "Get code for resource", "Resources", resource);
}

// ---------------------------------------------------------------------------
// Row writes

int Ruk_CDataServer::DsAddTarget(Ruk_CTTarget& row) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTTarget rs(db, this);
    if (!rs.AddTarget(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {std::string(kPrefix) + "DsAddTarget"});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    return 1;
}

int Ruk_CDataServer::DsPutTarget(Ruk_CTTarget& row) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTTarget rs(db, this);
    if (!rs.PutTarget(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {std::string(kPrefix) + "DsPutTarget"});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    return 1;
}

int Ruk_CDataServer::DsAddCodeForTarget(Ruk_CTCodeForTarget& row) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTCodeForTarget rs(db, this);
    if (!rs.AddCodeForTarget(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {std::string(kPrefix) + "DsAddCodeForTarget"});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    return 1;
}

int Ruk_CDataServer::DsAddTypeCodeForResource(Ruk_CTCodeForResource& row) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTCodeForResource rs(db, this);
    if (!rs.AddCodeForResource(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {std::string(kPrefix) + "DsAddTypeCodeForResource"});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    DsUpdateResourceModifDate(row.m_RefResource);
    return 1;
}

// ---------------------------------------------------------------------------
// Deletes: the project is marked whatever the outcome.

namespace {

template <class T>
int RunDelete(Ruk_CDataServer& server, int (*remove)(Ruk_CGrid&, int32_t, Ruk_CQueryParameter&, int),
              int32_t value) {
    dao::Database* db = server._IsOpen() ? server.GetDatabase() : nullptr;
    if (!db) return 0;
    T rs(db, &server);
    Ruk_CQueryParameter qp = OnDatabase(db);
    const int result = remove(rs, value, qp, 0);
    Ruk_CDataServerInternal(server)._ManageIncCompile(2, "", "", "");
    return result;
}

}  // namespace

int Ruk_CDataServer::DsDeleteTarget(int32_t target) {
    return RunDelete<Ruk_CTTarget>(*this, &Ruk_Cascade::DeleteTarget, target);
}

int Ruk_CDataServer::DsDeleteCodeForTarget(int32_t target) {
    return RunDelete<Ruk_CTCodeForTarget>(*this, &Ruk_Cascade::DeleteCodeForTarget, target);
}

int Ruk_CDataServer::DsDeleteResParaFromTarget(int32_t target) {
    return RunDelete<Ruk_CTResParameters>(*this, &Ruk_Cascade::DeleteResParaFromTarget, target);
}

int Ruk_CDataServer::DsDeletePOUFromTarget(int32_t target) {
    return RunDelete<Ruk_CTTargetPOUList>(*this, &Ruk_Cascade::DeleteTargetPOUListFromTarget, target);
}

int Ruk_CDataServer::DsDeleteAPOUFromATarget(int32_t pou, int32_t target) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTTargetPOUList rs(db, this);
    Ruk_CQueryParameter qp = OnDatabase(db);
    const int result = Ruk_Cascade::DeleteAPOUFromATarget(rs, pou, target, qp, 0);
    Internal()._ManageIncCompile(2, "", "", "");
    return result;
}

int Ruk_CDataServer::DsDeleteCodeForResource(int32_t resource, int32_t typeCode) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTCodeForResource rs(db, this);
    Ruk_CQueryParameter qp = OnDatabase(db);
    const int result = Ruk_Cascade::DeleteCodeForResource(rs, resource, typeCode, qp, 0);
    Internal()._ManageIncCompile(2, "", "", "");
    if (result) DsUpdateResourceModifDate(resource);
    return result;
}

// ---------------------------------------------------------------------------
// Existence tests

int Ruk_CDataServer::DsIsTargetExisting(const std::string& name, int32_t& target) {
    target = 0;
    if (!_IsOpen()) return 0;
    Ruk_CObList rows;
    DsGetTarget(rows);
    for (const auto* row : rows.OfType<Ruk_CTTarget>())
        if (NamesEqualNoCase(row->m_Name, name)) target = row->m_RefTarget;
    return 1;
}

int Ruk_CDataServer::DsIsRefTargetExisting(int32_t target) {
    if (!_IsOpen()) return 0;
    Ruk_CObList rows;
    if (!DsGetTarget(rows)) return 0;
    for (const auto* row : rows.OfType<Ruk_CTTarget>())
        if (row->m_RefTarget == target) return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Bulk updates

int Ruk_CDataServer::DsUpdateConfigWithTarget(int32_t oldTarget, int32_t newTarget) {
    Ruk_CObList configurations;
    if (!DsGetConfigurationsForTarget(configurations, oldTarget)) {
        Internal()._ShowMessage("Ruk_CDataServer::DsUpdateConfigWithTarget, DsGetConfigurationsForTarget");
        return 0;
    }
    int result = 1;
    for (auto* row : configurations.OfType<Ruk_CTConfiguration>()) {
        row->m_RefTarget = newTarget;
        int32_t check = 0;
        std::string checkText;
        if (!DsPutConfig(*row, check, checkText, RUK_MARK_BUILD)) {
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {std::string(kPrefix) + "DsUpdateConfigWithTarget"});
            result = 0;
        }
    }
    return result;
}

int Ruk_CDataServer::DsUpdateCodeForTargetTable(const std::vector<std::string>& codeNames, int32_t target) {
    Ruk_CObList codes;
    if (!DsGetCode(codes)) {
        Internal()._ShowMessage("Ruk_CDataServer::DsUpdateCodeTables, DsGetCode");
        return 0;
    }
    int result = 1;
    for (const std::string& name : codeNames) {
        const Ruk_CTCode* found = nullptr;
        for (const auto* code : codes.OfType<Ruk_CTCode>())
            if (NamesEqualNoCase(code->m_Name, name)) {
                found = code;
                break;
            }
        if (!found) continue;
        Ruk_CTCodeForTarget link;
        link.m_RefTarget = target;
        link.m_RefTypeCode = found->m_RefTypeCode;
        if (!DsAddCodeForTarget(link)) {
            Internal()._ShowMessage("Ruk_CDataServer::DsUpdateCodeTables, DsAddCodeForTarget");
            result = 0;
        }
    }
    return result;
}

int Ruk_CDataServer::DsUpdateCodeForResourceTable(const std::vector<std::string>& codeNames, int32_t target) {
    Ruk_CObList resources;
    if (!DsGetResourcesForTarget(resources, target)) return 0;
    int result = 1;
    for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
        Ruk_CObList codes;
        if (!DsGetCodeForResource(codes, resource->m_RefResource)) {
            result = 0;
            continue;
        }
        for (const auto* code : codes.OfType<Ruk_CQGetTypeCodeResource>()) {
            bool kept = false;
            for (const std::string& name : codeNames)
                if (name == code->m_Name) kept = true;
            if (!kept) DsDeleteCodeForResource(resource->m_RefResource, code->m_RefTypeCode);
        }
    }
    return result;
}

int Ruk_CDataServer::DsUpdateCodeForResource(Ruk_CObList& rows, int32_t resource) {
    dao::Database* db = GetDatabase();
    if (!db) return 0;
    // The old codes and the new ones are replaced together: a failure keeps
    // the resource's codes as they were.
    int result = 1;
    try {
        dao::Transaction tx(*db);
        Ruk_CQGetTypeCodeResource remover(db, this);
        if (!remover.DeleteInfoFromSource(resource, "Resources", "Get type code for resource", RUK_SOURCE_QUERY, 0)) {
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                               {std::string(kPrefix) + "DsUpdateCodeForResource Delete"});
            return 0;
        }
        Ruk_CTCodeForResource writer(db, this);
        for (auto* row : rows.OfType<Ruk_CTCodeForResource>()) {
            if (!writer.AddCodeForResource(db, *row)) {
                Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO,
                                   {std::string(kPrefix) + "DsUpdateCodeForResource Add"});
                result = 0;
            }
        }
        if (result) tx.Commit();
    } catch (const dao::Exception&) {
        result = 0;
    }
    if (result) DsUpdateResourceModifDate(resource);
    return result;
}
