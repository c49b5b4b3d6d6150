// Networks and connections: the network kinds a target offers ("Network",
// "NetworkList"), the networks drawn in the project ("Zam Network") and the
// connections of configurations to them ("Connections"), with the parameter
// values that a network or connection receives when it is written and the
// change of the network kind of a drawn network.
#include <memory>
#include <unordered_set>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_ds::Qualified;
using ruk_ds::Read;
using ruk_ds::ReadQuery;

using ruk_ds::MarkProject;

namespace {

// The target of a configuration (0 when the configuration cannot be read).
bool ConfigurationTarget(Ruk_CDataServer& ds, int32_t configuration, int32_t& target) {
    // `target` is written only when the configuration row was read. Callers set it to 0 beforehand
    // and look at the returned bool before they use it.
    Ruk_CObList configurations;
    if (!ds.DsGetAConfiguration(configurations, configuration, 0)) return false;
    const auto* row = configurations.GetAt<Ruk_CTConfiguration>(0);
    if (!row) return false;
    target = row->m_RefTarget;
    return true;
}

// Whether `network` is among the network kinds listed in `networks`.
bool Offers(const Ruk_CObList& networks, int32_t network) {
    // An empty list offers nothing, so a target without networks makes each of its connections
    // count as unfit for the new kind.
    for (const auto* row : networks.OfType<Ruk_CQNetwork>())
        if (row->m_RefNet == network) return true;
    return false;
}

// Recreates or deletes each connection of `zamNetwork` for the kind
// `network`. `writeFailed` tells whether a write of the database failed
// (the caller then drops the whole change).
int UpdateConnections(Ruk_CDataServer& ds, int32_t zamNetwork, int32_t network, bool& writeFailed) {
    // Cleared before the first return, so the caller can rely on it even when the connections
    // cannot be listed. That case answers 0 but asks for no rollback, since nothing was written.
    writeFailed = false;
    Ruk_CObList connections;
    if (!ds.DsGetConnectionsForZamNetwork(connections, zamNetwork)) return 0;
    int result = 1;
    // Example with kind 5 and two connections: if the first configuration's target offers 3 and 5,
    // its connection is deleted and added again with values of kind 5. If the second target offers
    // only 3, its connection is deleted and not replaced.
    for (auto* connection : connections.OfType<Ruk_CTConnections>()) {
        int32_t target = 0;
        if (!ConfigurationTarget(ds, connection->m_RefConfiguration, target)) {
            // A connection whose target cannot be read stays as it is and lowers the result to 0.
            // The loop goes on, and `writeFailed` stays false, so the changes made to the other
            // connections are kept.
            result = 0;
            continue;
        }
        Ruk_CObList networks;
        if (!ds.DsGetNetworkForTarget(networks, target)) {
            result = 0;
            continue;
        }
        if (Offers(networks, network)) {
            // A new connection (new key) with fresh values of the new kind.
            Ruk_CTConnections copy;
            // Only references are taken over. The parameter values are left behind because they
            // belong to definitions of the old kind.
            copy.m_RefConnection = connection->m_RefConnection;
            copy.m_RefZamNetwork = connection->m_RefZamNetwork;
            copy.m_RefConfiguration = connection->m_RefConfiguration;
            if (!ds.DsDeleteConnection(connection->m_RefConnection)) {
                writeFailed = true;
                return 0;
            }
            // Key 0 makes DsAddOrUpdateConnections treat the row as new: it has no old values to
            // delete and creates one value per definition.
            copy.m_RefConnection = 0;
            // The values are chosen by the kind stored for the drawn network, not by `network`, so
            // that kind must already have been written when this runs.
            if (!ds.DsAddOrUpdateConnections(copy, RUK_INSTANCES_CREATE)) {
                Ruk_CDataServerInternal(ds)._ShowMessage("Ruk_CDataServer::DsUpdateConnectionsToNetwork,DsAddOrUpdateConnections not OK ");
                writeFailed = true;
                return 0;
            }
        } else if (!ds.DsDeleteConnection(connection->m_RefConnection)) {
            writeFailed = true;
            return 0;
        }
    }
    // Here 0 means that at least one connection was passed over. A failed write has already
    // returned above with `writeFailed` set.
    return result;
}

}  // namespace

// --- lists -----------------------------------------------------------------------------

int Ruk_CDataServer::DsGetNetwork(Ruk_CObList& list) {
    return Read<Ruk_CTNetwork>(*this, list, "Network", RUK_SOURCE_TABLE);
}

// The query name and the parameter name are plain text that must match the database. The compiler
// does not notice a difference between them.
int Ruk_CDataServer::DsGetNetworkInfos(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTNetwork>(*this, list, "Select a network", "Network", network);
}

int Ruk_CDataServer::DsGetNetworkForConfig(Ruk_CObList& list, int32_t configuration) {
    return ReadQuery<Ruk_CQNetwork>(*this, list, "Get network for configuration", "Configuration",
                                    configuration);
}

// Both the compatibility check and the recreation of connections take their list from here, so
// they judge a target by the same rows. The row type is the one Offers looks for.
int Ruk_CDataServer::DsGetNetworkForTarget(Ruk_CObList& list, int32_t target) {
    return ReadQuery<Ruk_CQNetwork>(*this, list, "Get network for target", "Target", target);
}

int Ruk_CDataServer::DsGetLocalNetworkForConfig(Ruk_CObList& list, int32_t configuration) {
    return ReadQuery<Ruk_CTNetwork>(*this, list, "Get local network for configuration",
                                    "Configuration", configuration);
}

// Reads the whole table. DsGetDPMNetworks and DsAddOrUpdateConnections then search the rows in
// memory.
int Ruk_CDataServer::DsGetZamNetworks(Ruk_CObList& list) {
    return Read<Ruk_CTZamNetwork>(*this, list, "Zam Network", RUK_SOURCE_TABLE);
}

// Keeps the network kinds that at least one drawn network uses, in the order of the kinds table.
// With drawn networks of kinds 3, 3 and 7 and a table holding 1, 3 and 7, the list receives 3 and
// 7, once each, because the set drops the repeated 3.
int Ruk_CDataServer::DsGetDPMNetworks(Ruk_CObList& list) {
    Ruk_CObList drawn, kinds;
    if (!DsGetZamNetworks(drawn) || !DsGetNetwork(kinds)) return 0;
    std::unordered_set<int32_t> used;
    for (const auto* zam : drawn.OfType<Ruk_CTZamNetwork>()) used.insert(zam->m_RefNet);
    // The item is moved, not copied, so `kinds` is left with an emptied entry. That is harmless
    // because the local list is not read again, and `kind` is tested before the move.
    for (auto& item : kinds.Items())
        if (const auto* kind = dynamic_cast<const Ruk_CTNetwork*>(item.get()); kind && used.count(kind->m_RefNet))
            list.AddTail(std::move(item));
    return 1;
}

// This query takes two parameters, so the record set is called directly instead of through
// ReadQuery, with its own open check and failure message.
int Ruk_CDataServer::DsGetZamNetworkForNetAndTarget(Ruk_CObList& list, int32_t network,
                                                    int32_t target) {
    if (!_IsOpen()) return 0;
    Ruk_CTZamNetwork rs(GetDatabase(), this);
    if (rs.GetInfoFromSource(&list, network, "Network", target, "Target",
                             "Get ZamNetwork for net and target", RUK_SOURCE_QUERY))
        return 1;
    Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsGetZamNetworkForNetAndTarget")});
    return 0;
}

int Ruk_CDataServer::DsGetConnectionsForZamNetwork(Ruk_CObList& list, int32_t zamNetwork) {
    return ReadQuery<Ruk_CTConnections>(*this, list, "Get connections for Zam network", "ZamNetwork",
                                        zamNetwork);
}

// `network` and the `zamNetwork` of the method above are both int32_t keys, so passing one in
// place of the other compiles without a warning.
int Ruk_CDataServer::DsGetConnectionsForNetwork(Ruk_CObList& list, int32_t network) {
    return ReadQuery<Ruk_CTConnections>(*this, list, "Get connections for a network", "Network",
                                        network);
}

int Ruk_CDataServer::DsGetConnectionsForConfiguration(Ruk_CObList& list, int32_t configuration) {
    return ReadQuery<Ruk_CTConnections>(*this, list, "Get connections for configuration",
                                        "Configuration", configuration);
}

int Ruk_CDataServer::DsGetConnectAndNetForConfig(Ruk_CObList& list, int32_t configuration) {
    return ReadQuery<Ruk_CQConnectAndNetForConfig>(
        *this, list, "Connections and networks for a configuration", "Configuration", configuration);
}

// --- writes and deletes -----------------------------------------------------------------

int Ruk_CDataServer::DsAddOrPutNetwork(Ruk_CTNetwork& row) {
    // `row` supplies the values and the local record set does the writing. The project is marked
    // only after success; a refused write shows its message and answers 0.
    if (!_IsOpen()) return 0;
    Ruk_CTNetwork rs(GetDatabase(), this);
    if (!rs.AddOrPutNetwork(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutNetwork")});
        return 0;
    }
    MarkProject(*this);
    return 1;
}

int Ruk_CDataServer::DsAddOrPutNetworkList(Ruk_CTNetworkList& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTNetworkList rs(GetDatabase(), this);
    if (!rs.AddOrPutNetworkList(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD, {Qualified("DsAddOrPutNetworkList")});
        return 0;
    }
    MarkProject(*this);
    return 1;
}

// Writes a drawn network and gives it one default value per parameter definition of its kind,
// inside one transaction. Values the user had set before are replaced, even when the kind is
// unchanged.
int Ruk_CDataServer::DsAddOrUpdateZamNetwork(Ruk_CTZamNetwork& row) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    const int32_t keyBefore = row.m_RefZamNetwork;
    dao::Transaction transaction(*db);
    // The shared way out for a failure. The key in `row` is put back along with the rollback, so
    // the caller is not left with the key of a network that was not kept.
    auto fail = [&] {
        transaction.Rollback();
        row.m_RefZamNetwork = keyBefore;
        return 0;
    };
    Ruk_CTZamNetwork rs(db, this);
    if (!rs.AddOrPutZamNetwork(db, row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddOrUpdateZamNetwork")});
        return fail();
    }
    // Fresh values: the defaults of the network kind, whatever was there.
    // The network and its values go in together: when the definitions
    // cannot be listed or a value cannot be written, nothing is kept and the
    // answer is 0, rather than a network that looks written without values.
    if (row.m_RefZamNetwork != 0) DsDeleteInstanceOfNetParameter(row.m_RefZamNetwork);
    Ruk_CObList definitions;
    if (!DsGetAllNetworkParameters(definitions, row.m_RefNet)) return fail();
    for (const auto* definition : definitions.OfType<Ruk_CTNetParameters>()) {
        Ruk_CTInstanceOfNetParameters value;
        // Read from `row` after the write, because the value must refer to the key the network has
        // in the database, which for a new network is not the 0 it came in with.
        value.m_RefZamNetwork = row.m_RefZamNetwork;
        value.m_RefNetParameters = definition->m_RefNetParameters;
        value.m_Value = definition->m_Default;
        if (!DsAddOrPutInstanceOfNetParameter(value)) return fail();
    }
    transaction.Commit();
    MarkProject(*this);
    return 1;
}

// The cascade does the deleting in the given `mode`. The project is marked whatever the result,
// and the result is handed back unchanged.
int Ruk_CDataServer::DsDeleteZamNetwork(int32_t zamNetwork, int mode) {
    if (!_IsOpen()) return 0;
    Ruk_CTZamNetwork rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    const int result = Ruk_Cascade::DeleteZamNetwork(rs, zamNetwork, qp, mode);
    MarkProject(*this);
    return result;
}

int Ruk_CDataServer::DsAddOrUpdateConnections(Ruk_CTConnections& row, int createInstances) {
    if (!_IsOpen()) return 0;
    dao::Database* db = GetDatabase();
    const int32_t keyBefore = row.m_RefConnection;
    // Taken from the key before the write, because `row` may hold a new key afterwards and would
    // no longer tell an added connection from an updated one.
    const bool isNew = keyBefore == 0;
    dao::Transaction transaction(*db);
    Ruk_CTConnections rs(db, this);
    if (!rs.AddOrPutConnections(db, row)) {
        transaction.Rollback();
        row.m_RefConnection = keyBefore;
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {Qualified("DsAddOrUpdateConnections")});
        return 0;
    }
    MarkProject(*this);
    int32_t target = 0;
    // An existing connection keeps its values unless `createInstances` is set. `target` itself is
    // not used further: reading it only confirms the configuration, and without that the
    // connection is kept but no values are made.
    if ((isNew || createInstances) && ConfigurationTarget(*this, row.m_RefConfiguration, target)) {
        // The network kind of the connection's network (0 when unknown).
        int32_t network = 0;
        Ruk_CObList networks;
        if (DsGetZamNetworks(networks))
            for (const auto* zam : networks.OfType<Ruk_CTZamNetwork>())
                if (zam->m_RefZamNetwork == row.m_RefZamNetwork) network = zam->m_RefNet;
        // Values already held by a connection that existed are replaced, not
        // doubled.
        // A connection whose values cannot be made is not kept either: the
        // write is taken back and answers 0.
        bool ok = isNew || DsDeleteInstanceOfConnectPara(row.m_RefConnection);
        // Skipped when the old values could not be deleted, so that a second set is not put beside
        // them.
        ok = ok && DsCreateInstanceOfConnectPara(row.m_RefConnection, network);
        if (!ok) {
            transaction.Rollback();
            row.m_RefConnection = keyBefore;
            Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_ADD,
                               {Qualified("DsAddOrUpdateConnections DsCreateInstanceOfConnectPara")});
            return 0;
        }
    }
    transaction.Commit();
    return 1;
}

int Ruk_CDataServer::DsDeleteConnection(int32_t connection) {
    if (!_IsOpen()) return 0;
    Ruk_CTConnections rs(GetDatabase(), this);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    const int result = Ruk_Cascade::DeleteConnection(rs, connection, qp, 0);
    MarkProject(*this);
    return result;
}

// --- change of the network kind ------------------------------------------------------------

int16_t Ruk_CDataServer::DsAreConnectionsCompatible(int32_t zamNetwork, int32_t network) {
    Ruk_CObList connections;
    // A failed listing gives 3, "cannot be decided". Otherwise the answer is 2 at the first
    // connection whose target lacks the kind and 1 when none is found, so a network without
    // connections gives 1.
    if (!DsGetConnectionsForZamNetwork(connections, zamNetwork)) return 3;
    for (const auto* connection : connections.OfType<Ruk_CTConnections>()) {
        int32_t target = 0;
        // A connection whose target or network list cannot be read does not count against the
        // change; only a list that was read can give 2.
        if (!ConfigurationTarget(*this, connection->m_RefConfiguration, target)) continue;
        Ruk_CObList networks;
        if (!DsGetNetworkForTarget(networks, target)) continue;
        if (!Offers(networks, network)) return 2;
    }
    return 1;
}

// Despite its form as a question, this carries out the change. It answers 1 when the change was
// made, 2 when the user refused to lose connections, and 3 when it could not be decided or
// written. The user is asked only if some connection would be deleted.
int16_t Ruk_CDataServer::DsCanModifyNetwork(int32_t zamNetwork, int32_t network) {
    const int16_t compatible = DsAreConnectionsCompatible(zamNetwork, network);
    if (compatible != 1 && compatible != 2) return 3;
    if (compatible == 2 &&
        Internal()._ShowStringMessage(RUK_STR_CONNECTIONS_DELETED, {}, plat::usermsg::MB_YESNO) !=
            plat::usermsg::IDYES)
        return 2;
    // This outer transaction spans the network and its connections, so a failed connection write
    // also takes back the new kind and its values.
    dao::Transaction transaction(*GetDatabase());
    Ruk_CTZamNetwork row;
    row.m_RefZamNetwork = zamNetwork;
    row.m_RefNet = network;
    if (!DsAddOrUpdateZamNetwork(row)) {
        // Nothing was changed: the answer is "cannot be decided", never
        // "may go ahead".
        Internal()._ShowMessage("Ruk_CDataServer::DsCanModifyNetwork,DsAddOrUpdateZamNetwork not OK ");
        return 3;
    }
    bool writeFailed = false;
    // Must come after the network was written, because the new connections look up their kind in
    // the stored network. The return value is not used: only a failed write undoes the change.
    UpdateConnections(*this, zamNetwork, network, writeFailed);
    if (writeFailed) {
        // Nothing of the change is kept.
        transaction.Rollback();
        return 3;
    }
    transaction.Commit();
    return 1;
}

// Does the connection part alone. The drawn network must already hold the new kind, because the
// values of the recreated connections follow the stored kind.
int Ruk_CDataServer::DsUpdateConnectionsToNetwork(int32_t zamNetwork, int32_t network) {
    if (!_IsOpen()) return 0;
    dao::Transaction transaction(*GetDatabase());
    bool writeFailed = false;
    const int result = UpdateConnections(*this, zamNetwork, network, writeFailed);
    if (writeFailed) {
        transaction.Rollback();
        return 0;
    }
    transaction.Commit();
    return result;
}

// Answers 1 whenever the kinds could be read, found or not. `network` is written only on a match,
// so the caller must preset it to recognise a missing name. Case is ignored, and the last match
// wins.
int Ruk_CDataServer::DsIsNetworkExisting(const std::string& name, int32_t& network) {
    Ruk_CObList networks;
    if (!DsGetNetwork(networks)) return 0;
    for (const auto* row : networks.OfType<Ruk_CTNetwork>())
        if (ruk_ds::NamesEqualNoCase(row->m_Name, name)) network = row->m_RefNet;
    return 1;
}

// 0 stands both for a configuration without a local network and for a list that could not be read.
int32_t Ruk_CDataServer::DsGetFirstLocalNetworkOfConfiguration(int32_t configuration) {
    Ruk_CObList networks;
    if (!DsGetLocalNetworkForConfig(networks, configuration)) return 0;
    for (const auto* row : networks.OfType<Ruk_CTNetwork>())
        if (row->m_LocalNet) return row->m_RefNet;
    return 0;
}
