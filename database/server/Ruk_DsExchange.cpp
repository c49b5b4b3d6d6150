// The data links that carry variables between resources over a resource link
// ("Exchange data"), each with its variable-network parameter values, and the
// TGD network of each resource ("ResTGDNet").
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::Qualified;
using ruk_ds::Read;
using ruk_ds::ReadQuery;

// --- exchange data ------------------------------------------------------------------------

int Ruk_CDataServer::DsGetExchangeDataFromResourceLink(Ruk_CObList& list, int32_t resourceLink) {
    return ReadQuery<Ruk_CTExchangeData>(*this, list, "Get exchangedata for resourcelink", "ResourceLink",
                                         resourceLink);
}

int Ruk_CDataServer::DsGetAllExchangeData(Ruk_CObList& list) {
    return Read<Ruk_CTExchangeData>(*this, list, "Get all exchange data", RUK_SOURCE_QUERY);
}

int Ruk_CDataServer::DsGetExchangeDataAndResourceLinkAndNetwork(Ruk_CObList& list) {
    return Read<Ruk_CQExchangeDataAndResourceLinkAndNetwork>(
        *this, list, "CQRY_ExchangeData_and_ResourceLink_and_Network", RUK_SOURCE_QUERY);
}

int Ruk_CDataServer::DsAddOrPutExchangeData(Ruk_CTExchangeData& row, int recreateParameters) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    const int32_t keyBefore = row.m_RefDataLink;
    const bool isNew = keyBefore == 0;
    // The row and its parameter values go together: a failed step undoes the
    // row as well, so that no data link is left without its values.
    dao::Transaction transaction(*db);
    Ruk_CTExchangeData rs(db, this);
    if (!rs.AddOrPutExchangeData(db, row) || row.m_RefDataLink == 0) {
        transaction.Rollback();
        row.m_RefDataLink = keyBefore;
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutExchangeData")});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    bool ok = true;
    if (recreateParameters) ok = DsDeleteInstanceOfVarNetPara(row.m_RefDataLink) != 0;
    if (ok && (isNew || recreateParameters)) ok = DsCreateInstanceOfVarNetPara(row.m_RefDataLink, row.m_RefNet) != 0;
    if (!ok) {
        transaction.Rollback();
        row.m_RefDataLink = keyBefore;
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD,
                           {Qualified("DsAddOrPutExchangeData DsCreateInstanceOfVarNetPara")});
        return 0;
    }
    transaction.Commit();
    return 1;
}

int Ruk_CDataServer::DsAddOrPutListOfExchangeData(Ruk_CObList& rows) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    Ruk_CTExchangeData rs(db, this);
    // The record set writes the whole list in one transaction and restores
    // the rows' keys when it fails.
    if (!rs.AddOrPutListOfExchangeData(db, rows)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutListOfExchangeData")});
        return 0;
    }
    Internal()._ManageIncCompile(2, "", "", "");
    return 1;
}

int Ruk_CDataServer::DsDeleteExchangeData(int32_t dataLink) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    dao::Transaction transaction(*db);
    Ruk_CTExchangeData rs(db, this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = db;
    const int result = Ruk_Cascade::DeleteExchangeData(rs, dataLink, qp, 0);
    if (result)
        transaction.Commit();
    else
        transaction.Rollback();
    Internal()._ManageIncCompile(2, "", "", "");
    return result;
}

// --- TGD networks -------------------------------------------------------------------------

int Ruk_CDataServer::DsGetResTGDNetForResource(Ruk_CObList& list, int32_t resource) {
    return ReadQuery<Ruk_CTResTGDNET>(*this, list, "Get ResTGDNet for a resource", "Resources", resource);
}

int Ruk_CDataServer::DsGetResTGDNetForConfig(Ruk_CObList& list, int32_t configuration) {
    return ReadQuery<Ruk_CTResTGDNET>(*this, list, "Get ResTGDNet for a configuration", "Configuration",
                                      configuration);
}

int Ruk_CDataServer::DsPutResTGDNet(Ruk_CTResTGDNET& row) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    Ruk_CTResTGDNET rs(db, this);
    if (!rs.AddOrPutResTGDNet(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsPutResTGDNet")});
        return 0;
    }
    // The resource when both names are known, the whole project otherwise.
    Internal()._MarkResource(row.m_RefResource);
    DsUpdateResourceModifDate(row.m_RefResource);
    return 1;
}

int Ruk_CDataServer::DsUpdateResTGDNet(int32_t resource, int32_t configuration) {
    Ruk_CObList rows;
    if (!DsGetResTGDNetForResource(rows, resource)) return 0;
    const auto found = rows.OfType<Ruk_CTResTGDNET>();
    if (found.empty()) return 0;
    Ruk_CTResTGDNET& row = *found.front();
    row.m_RefNet = DsGetFirstLocalNetworkOfConfiguration(configuration);
    // A failed write has been shown; the move of the resource goes on.
    DsPutResTGDNet(row);
    return 1;
}
