// Network kinds, the kinds each target offers, the networks of the project,
// their connections and the links between resources.
#include "database/recordsets/architecture/Ruk_Networks.h"

#include <memory>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

// --- Ruk_CTNetwork ------------------------------------------------------------------------

void Ruk_CTNetwork::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteNetworkParameters(*this, m_RefNet, qp, keepMainRecord);
    Ruk_Cascade::DeleteResNetParameters(*this, m_RefNet, qp, keepMainRecord);
    Ruk_Cascade::DeleteVarNetParameters(*this, m_RefNet, qp, keepMainRecord);
    Ruk_Cascade::DeleteConnectParameters(*this, m_RefNet, qp, keepMainRecord);
}

// --- Ruk_CTNetworkList --------------------------------------------------------------------

void Ruk_CTNetworkList::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    // The kind goes with the last target that offers it; when the targets of
    // the kind cannot be read, none is assumed.
    Ruk_CTNetworkList others(qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase, m_pDataServer);
    Ruk_CObList targets;
    if (others.GetInfoFromSource(&targets, m_RefNet, "Network", "Get list of targets for network",
                                 RUK_SOURCE_QUERY) != 1) {
        Ruk_Cascade::DeleteNetwork(*this, m_RefNet, qp, keepMainRecord);
        return;
    }
    bool usedElsewhere = false;
    for (const auto* row : targets.OfType<Ruk_CTNetworkList>())
        if (row->m_RefNet == m_RefNet && row->m_RefTarget != m_RefTarget) usedElsewhere = true;
    targets.RemoveAll();
    if (!usedElsewhere) Ruk_Cascade::DeleteNetwork(*this, m_RefNet, qp, keepMainRecord);
}

// --- Ruk_CTZamNetwork ---------------------------------------------------------------------

void Ruk_CTZamNetwork::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteConnectionFromZamNetwork(*this, m_RefZamNetwork, qp, keepMainRecord);
    Ruk_Cascade::DeleteInstanceOfNetParameter(*this, m_RefZamNetwork, qp, keepMainRecord);
}

// --- Ruk_CTConnections --------------------------------------------------------------------

void Ruk_ConnectionColumns::ExchangeConnectionColumns(Ruk_CFieldExchange& fx) {
    RUK_BIND_COLUMNS(fx, RUK_CONNECTIONCOLUMNS_COLUMNS);
}

void Ruk_CTConnections::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeConnectionColumns(fx);
    BindParameters(fx, 2);
}

void Ruk_CTConnections::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteInstanceOfConnectPara(*this, m_RefConnection, qp, keepMainRecord);
}

// --- Ruk_CTResourceLinks ------------------------------------------------------------------

void Ruk_ResourceLinkColumns::ExchangeResourceLinkColumns(Ruk_CFieldExchange& fx) {
    RUK_BIND_COLUMNS(fx, RUK_RESOURCELINKCOLUMNS_COLUMNS);
}

void Ruk_CTResourceLinks::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeResourceLinkColumns(fx);
    BindParameters(fx, 1);
}

void Ruk_CTResourceLinks::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteExchangeDataForResourceLink(*this, m_RefResourceLink, qp, keepMainRecord);
}

// --- Ruk_CQNetwork ------------------------------------------------------------------------

// --- Ruk_CQConnectAndNetForConfig ---------------------------------------------------------

void Ruk_CQConnectAndNetForConfig::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeConnectionColumns(fx);
    RUK_BIND_COLUMNS(fx, RUK_CQCONNECTANDNETFORCONFIG_COLUMNS);
    BindParameters(fx, 1);
}

// --- Ruk_CQResourceLinksAndNames ----------------------------------------------------------

void Ruk_CQResourceLinksAndNames::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeResourceLinkColumns(fx);
    RUK_BIND_COLUMNS(fx, RUK_CQRESOURCELINKSANDNAMES_COLUMNS);
    BindParameters(fx, 1);
}

// --- writes -------------------------------------------------------------------------------

int Ruk_CTNetwork::AddOrPutNetwork(dao::Database* db, Ruk_CTNetwork& row) {
    return ruk_row::WriteBoundRow(*this, db, "Network", ruk_row::KeyFilter("RefNet", row.m_RefNet),
                                  ruk_row::Mode::AddOrUpdate, row, &row.m_RefNet, "RefNet");
}

int Ruk_CTNetworkList::AddOrPutNetworkList(dao::Database* db, Ruk_CTNetworkList& row) {
    // The pair is the identity: a pair already stored is left as it is.
    const std::string filter = ruk_row::KeyFilter("RefNet", row.m_RefNet) + " AND " +
                               ruk_row::KeyFilter("RefTarget", row.m_RefTarget);
    return ruk_row::WriteRow(*this, db, {.table = "NetworkList", .filter = filter, .mode = ruk_row::Mode::AddOrUpdate},
                             [&](dao::Recordset& rs, bool added) {
                                 if (added) ruk_row::WriteBoundColumns(rs, row);
                             })
        .result;
}

int Ruk_CTZamNetwork::AddOrPutZamNetwork(dao::Database* db, Ruk_CTZamNetwork& row) {
    return ruk_row::WriteBoundRow(*this, db, "Zam Network", ruk_row::KeyFilter("RefZamNetwork", row.m_RefZamNetwork),
                                  ruk_row::Mode::AddOrUpdate, row, &row.m_RefZamNetwork, "RefZamNetwork");
}

int Ruk_CTConnections::AddOrPutConnections(dao::Database* db, Ruk_CTConnections& row) {
    return ruk_row::WriteBoundRow(*this, db, "Connections", ruk_row::KeyFilter("RefConnection", row.m_RefConnection),
                                  ruk_row::Mode::AddOrUpdate, row, &row.m_RefConnection, "RefConnection");
}

int Ruk_CTResourceLinks::PutResourceLinks(dao::Database* db, Ruk_CTResourceLinks& row) {
    return ruk_row::WriteBoundRow(*this, db, "Resource links",
                                  ruk_row::KeyFilter("RefResourceLink", row.m_RefResourceLink),
                                  ruk_row::Mode::UpdateOnly, row);
}

int Ruk_CTResourceLinks::AddResourceLinks(dao::Database* db, Ruk_CTResourceLinks& row) {
    return ruk_row::WriteBoundRow(*this, db, "Resource links", "", ruk_row::Mode::AddOnly, row,
                                  &row.m_RefResourceLink, "RefResourceLink");
}
