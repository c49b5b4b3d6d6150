// Network kinds, network lists, networks of the project, connections and
// resource links: reads, writes and their cascades.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "database/recordsets/architecture/tests/Ruk_CascadeFixture.h"
#include "database/recordsets/architecture/Ruk_CTTargetPOUList.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {

// Runs the network record sets and the Ruk_Cascade deletes against a project database and checks,
// mostly by row counts, what is left behind. gtest builds a new fixture object for each test, so
// no test sees the writes of another. In the write tests one object, built with the database, runs
// the statement and a second one of the same class carries the row. The deletes take a caller
// record set, a key and a query parameter that names the database. Where bindings of a resource
// have to go as well, the caller also needs a Ruk_CascadeServer on the same database.
class Ruk_NetworksTest : public ::testing::Test {
protected:
    Ruk_CascadeDatabase db;
    dao::Database* Db() { return &db.Db(); }

    // Deletes the links of `resource` (with its bindings, through a data
    // server) and gives the time it took.
    int DeleteLinksOfResource(int32_t resource, std::chrono::steady_clock::duration& elapsed) {
        Ruk_CascadeServer server(db.Db());
        Ruk_CTResourceLinks caller(Db(), &server);
        Ruk_CQueryParameter qp;
        qp.m_pDatabase = Db();
        // The clock starts once server, caller and parameter are ready, so the cascade alone is
        // measured.
        const auto start = std::chrono::steady_clock::now();
        // The fourth argument says what the key means: with 1 it is a resource, whose links go
        // whether they start or end there; with 0 it is the key of a single link.
        const int result = Ruk_Cascade::DeleteResourceLinks(caller, resource, qp, 1, 0);
        elapsed = std::chrono::steady_clock::now() - start;
        return result;
    }
    // The two durations are compared in their finer unit, without rounding to whole seconds: 6.2 s
    // fails a bound of 6 s.
    static void ExpectWithin(std::chrono::steady_clock::duration elapsed, std::chrono::seconds bound) {
        EXPECT_LT(elapsed, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    }
};

TEST_F(Ruk_NetworksTest, NewRowsHaveTheirDefaults) {
    // No database is passed and no read runs, so the values checked are those the constructors
    // set. The two classes have to agree on them.
    Ruk_CTNetwork network;
    Ruk_CQNetwork kind;
    EXPECT_EQ(network.m_LocalNet, 0);
    EXPECT_EQ(network.m_DistributedNet, 1);
    EXPECT_EQ(network.m_UsedForBinding, 1);
    EXPECT_EQ(kind.m_LocalNet, 0);
    EXPECT_EQ(kind.m_DistributedNet, 1);
    EXPECT_EQ(kind.m_UsedForBinding, 1);
}

TEST_F(Ruk_NetworksTest, AddOrPutNetworkAddsUnderANewKeyOrRewrites) {
    Ruk_CTNetwork rs(Db());
    Ruk_CTNetwork row;
    // A key that matches no row leads to an add: 77 is dropped, and the key of the new row is
    // written back into the row object.
    row.m_RefNet = 77;  // no row has it
    row.m_Name = "CAN";
    row.m_LocalNet = 1;
    ASSERT_EQ(rs.AddOrPutNetwork(Db(), row), 1);
    EXPECT_NE(row.m_RefNet, 77);
    EXPECT_EQ(db.Count("Network", "Name = 'CAN' AND RefNet = " + std::to_string(row.m_RefNet)), 1);

    // The row now carries the key of the stored record, so the same call rewrites it instead of
    // adding another.
    row.m_Name = "CANopen";
    ASSERT_EQ(rs.AddOrPutNetwork(Db(), row), 1);
    EXPECT_EQ(db.Count("Network", "Name = 'CANopen' AND LocalNet = 1"), 1);
    // One network was there from the start and one was added. A rewrite that added a row would
    // make three.
    EXPECT_EQ(db.Count("Network", "1"), 2);
}

TEST_F(Ruk_NetworksTest, AddOrPutNetworkListStoresAPairOnce) {
    Ruk_CTNetworkList rs(Db());
    Ruk_CTNetworkList row;
    row.m_RefTarget = 1;
    row.m_RefNet = 1;  // already stored
    // A pair that is already stored counts as success: the result is 1 and the number of rows
    // stays at one.
    EXPECT_EQ(rs.AddOrPutNetworkList(Db(), row), 1);
    EXPECT_EQ(db.Count("NetworkList", "RefTarget = 1 AND RefNet = 1"), 1);
    row.m_RefNet = 5;
    // The first call stores the pair (1, 5) and the second finds it there. Both give 1, so the
    // result does not tell the caller which of the two happened.
    EXPECT_EQ(rs.AddOrPutNetworkList(Db(), row), 1);
    EXPECT_EQ(rs.AddOrPutNetworkList(Db(), row), 1);
    EXPECT_EQ(db.Count("NetworkList", "RefTarget = 1 AND RefNet = 5"), 1);
}

TEST_F(Ruk_NetworksTest, ZamNetworkConnectionAndLinkWrites) {
    Ruk_CTZamNetwork zam(Db());
    Ruk_CTZamNetwork zamRow;
    zamRow.m_RefNet = 1;
    // This write comes first because the connection below refers to the key it puts into zamRow.
    ASSERT_EQ(zam.AddOrPutZamNetwork(Db(), zamRow), 1);
    EXPECT_GT(zamRow.m_RefZamNetwork, 2);

    Ruk_CTConnections connections(Db());
    Ruk_CTConnections connection;
    connection.m_RefZamNetwork = zamRow.m_RefZamNetwork;
    connection.m_RefConfiguration = 11;
    ASSERT_EQ(connections.AddOrPutConnections(Db(), connection), 1);
    EXPECT_GT(connection.m_RefConnection, 202);
    // The connection keeps its key from the add, so the second call moves that row from
    // configuration 11 to 10.
    connection.m_RefConfiguration = 10;
    ASSERT_EQ(connections.AddOrPutConnections(Db(), connection), 1);
    EXPECT_EQ(db.Count("Connections", "RefConfiguration = 10 AND RefConnection = " +
                                          std::to_string(connection.m_RefConnection)),
              1);

    Ruk_CTResourceLinks links(Db());
    Ruk_CTResourceLinks link;
    link.m_RefStartResource = 101;
    link.m_RefDesResource = 102;
    link.m_RefNet = 1;
    link.m_FirstConfig = "C1";
    ASSERT_EQ(links.AddResourceLinks(Db(), link), 1);
    EXPECT_GT(link.m_RefResourceLink, 901);
    link.m_RefDesResource = 100;
    EXPECT_EQ(links.PutResourceLinks(Db(), link), 1);
    // One of the two is a link that was stored from the start, the other is the new link, which
    // PutResourceLinks moved from destination 102 to 100.
    EXPECT_EQ(db.Count("Resource links", "RefStartResource = 101 AND RefDesResource = 100"), 2);

    // PutResourceLinks changes existing rows and does not fall back to adding. An unknown key
    // gives 0 without a message, as it is no database failure.
    link.m_RefResourceLink = 4444;
    EXPECT_EQ(links.PutResourceLinks(Db(), link), 0);
    EXPECT_TRUE(db.Messages().Entries().empty());
}

TEST_F(Ruk_NetworksTest, QueriesReturnTheirRows) {
    Ruk_CObList list;
    Ruk_CQResourceLinksAndNames names(Db());
    // Both ends of link 900 bring their own resource and configuration name. They differ at each
    // end (R1 in C1, R3 in C2), so swapped ends would show.
    ASSERT_EQ(names.GetInfoFromSource(&list, 900, "ResourceLink", "Select a resource link", RUK_SOURCE_QUERY), 1);
    auto* row = list.GetAt<Ruk_CQResourceLinksAndNames>(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_StartResourceName, "R1");
    EXPECT_EQ(row->m_DestResourceName, "R3");
    EXPECT_EQ(row->m_StartConfigName, "C1");
    EXPECT_EQ(row->m_DestConfigName, "C2");

    // Emptied between reads, so that the next count can come from the next query alone.
    list.RemoveAll();
    Ruk_CTResourceLinks links(Db());
    ASSERT_EQ(links.GetInfoFromSource(&list, 100, "Resources", "Get resource links from resource", RUK_SOURCE_QUERY), 1);
    EXPECT_EQ(list.GetCount(), 2u);  // starts at 100 and ends at 100

    list.RemoveAll();
    Ruk_CQConnectAndNetForConfig connected(Db());
    ASSERT_EQ(connected.GetInfoFromSource(&list, 10, "Configuration", "Connections and networks for a configuration",
                                          RUK_SOURCE_QUERY),
              1);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetAt<Ruk_CQConnectAndNetForConfig>(0)->m_Name, "ETH");

    struct KindQuery {
        const char* query;
        const char* parameter;
        int32_t value;
        size_t rows;
    };
    // The last two entries run the same query for two resources, one without and one with an
    // instance, which shows that the key really filters.
    const KindQuery kinds[] = {
        {"Get network for configuration", "Configuration", 10, 1},
        {"Get network for target", "Target", 2, 1},
        {"Get network used for binding for target", "Target", 1, 1},
        {"Networks of instances of ResNetPara", "Resources", 101, 0},
        {"Networks of instances of ResNetPara", "Resources", 102, 1},
    };
    for (const auto& k : kinds) {
        list.RemoveAll();
        Ruk_CQNetwork rs(Db());
        ASSERT_EQ(rs.GetInfoFromSource(&list, k.value, k.parameter, k.query, RUK_SOURCE_QUERY), 1) << k.query;
        EXPECT_EQ(list.GetCount(), k.rows) << k.query << " " << k.value;
    }
}

TEST_F(Ruk_NetworksTest, LastTargetOfAKindTakesTheKindAndItsParametersAlong) {
    // The cascade accepts the record set it is started from. Here that is a target's POU list,
    // although the rows deleted are those of NetworkList.
    Ruk_CTTargetPOUList caller(Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = Db();

    // Target 1 lets the kind go: target 2 still offers it.
    ASSERT_EQ(Ruk_Cascade::DeleteNetworkListForTarget(caller, 1, qp, 0), 1);
    EXPECT_EQ(db.Count("Network", "RefNet = 1"), 1);
    EXPECT_EQ(db.Count("Net parameters", "1"), 1);

    // With target 2 gone no entry names the kind any more, so the kind goes, and with it the
    // parameter definitions and their instances in the tables listed below.
    ASSERT_EQ(Ruk_Cascade::DeleteNetworkListForTarget(caller, 2, qp, 0), 1);
    EXPECT_EQ(db.Count("NetworkList", "1"), 0);
    EXPECT_EQ(db.Count("Network", "1"), 0);
    for (const char* table : {"Net parameters", "ConnectPara", "ResNetPara", "VarNetPara", "Instance of Net parameters",
                              "Instance of ConnectPara", "Instance of ResNetPara", "Instance of VarNetPara"})
        EXPECT_EQ(db.Count(table, "1"), 0) << table;
    // The values a resource holds for a connection parameter are not the
    // parameter's to delete.
    EXPECT_EQ(db.Count("Instance of ConnectPara for a resource", "1"), 2);
}

TEST_F(Ruk_NetworksTest, DeletingAConnectionTakesItsParameterValues) {
    Ruk_CTConnections caller(Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = Db();
    ASSERT_EQ(Ruk_Cascade::DeleteConnection(caller, 200, qp, 0), 1);
    EXPECT_EQ(db.Count("Connections", "RefConnection = 200"), 0);
    EXPECT_EQ(db.Count("Instance of ConnectPara", "RefConnection = 200"), 0);
    // The two values left belong to other connections, so the delete went by connection and did
    // not clear the table.
    EXPECT_EQ(db.Count("Instance of ConnectPara", "1"), 2);
    EXPECT_EQ(db.Count("Instance of ConnectPara for a resource", "1"), 2);
}

TEST_F(Ruk_NetworksTest, SingleLinkTakesItsBindingsButNoBindingGroup) {
    Ruk_CascadeServer server(db.Db());
    Ruk_CTResourceLinks caller(Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = Db();
    // The 0 in fourth place makes 900 the key of one link, not of a resource.
    ASSERT_EQ(Ruk_Cascade::DeleteResourceLinks(caller, 900, qp, 0, 0), 1);
    EXPECT_EQ(db.Count("Resource links", "1"), 1);
    EXPECT_EQ(db.Count("Exchange data", "RefResourceLink = 900"), 0);
    // Parameter values refer to a data link and not to the resource link, so the cascade has to
    // reach them by way of the bindings.
    EXPECT_EQ(db.Count("Instance of VarNetPara", "RefDataLink = 951"), 0);
    EXPECT_EQ(db.Count("ExportedBindingGroups", "1"), 1);
    // The server counts its calls by source name. Zero shows that the groups were not even asked
    // for when a single link goes.
    EXPECT_EQ(server.calls["ExportedBindingGroups"], 0);
}

TEST_F(Ruk_NetworksTest, LinksOfAResourceTakeItsBindingGroupsThroughTheServer) {
    Ruk_CascadeServer server(db.Db());
    // The record set gets a pointer to the server, so the server is declared first and is
    // destroyed last.
    Ruk_CTResourceLinks caller(Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = Db();
    ASSERT_EQ(Ruk_Cascade::DeleteResourceLinks(caller, 100, qp, 1, 0), 1);
    EXPECT_EQ(db.Count("Resource links", "1"), 0);
    EXPECT_EQ(db.Count("ExportedBindingGroups", "1"), 0);
    EXPECT_EQ(db.Count("ExportedBindingVars", "1"), 0);
    EXPECT_EQ(db.Count("Instance of Exported VarNetPara", "1"), 0);
    EXPECT_EQ(db.Count("ImportedBindingGroups", "1"), 1);  // resource 102's
    // One group with one variable makes one call of each kind. The counts show that these deletes
    // run through the server.
    EXPECT_EQ(server.calls["DsDeleteExportedBindingVar"], 1);
    EXPECT_EQ(server.calls["DsDeleteExportedBindingGroup"], 1);
}

TEST_F(Ruk_NetworksTest, LinksOfAResourceTakeItsBindingsInTimeOfTheBindings) {
    // Resource 100 exports many groups of one variable each; another
    // resource exports many more variables. Each of resource 100's groups
    // must find its variables, and each variable its parameter values,
    // without walking every binding of the project again.
    constexpr int kGroups = 2000;
    // If each of the 2000 groups walked all 42000 variables, that would be 84 million row visits.
    // Looked up by group, the same work touches 2000 rows.
    constexpr int kOthers = 40000;
    // Group 5000 is the home of the other variables. It also opens the value list, so every group
    // added in the loop can start with a comma.
    std::string groups = "INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, RefResource) VALUES (5000, 5555)";
    std::string vars = "INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, RefSymbol) VALUES ";
    std::string values = "INSERT INTO \"Instance of Exported VarNetPara\" (RefInstance, RefExportedBindingVar) VALUES ";
    for (int i = 0; i < kGroups; ++i) {
        // The key ranges do not overlap: groups from 10000 to 11999, their variables from 100000
        // to 101999, the others from 200000 to 239999. The counts after the delete rely on this to
        // tell the rows apart.
        const std::string group = std::to_string(10000 + i), var = std::to_string(100000 + i);
        groups += ", (" + group + ", 100)";
        // The first tuple takes no comma: i = 0 gives "(100000, 10000, 0)" and i = 1 gives ",
        // (100001, 10001, 0)".
        vars += std::string(i ? ", " : "") + "(" + var + ", " + group + ", 0)";
        values += std::string(i ? ", " : "") + "(" + std::to_string(100000 + i) + ", " + var + ")";
    }
    // These tuples can all begin with a comma because the loop above has already written the first
    // one of each list.
    for (int i = 0; i < kOthers; ++i) {
        vars += ", (" + std::to_string(200000 + i) + ", 5000, 0)";
        values += ", (" + std::to_string(200000 + i) + ", " + std::to_string(200000 + i) + ")";
    }
    db.Db().Execute(groups + ";" + vars + ";" + values + ";");

    std::chrono::steady_clock::duration elapsed{};
    ASSERT_EQ(DeleteLinksOfResource(100, elapsed), 1);
    EXPECT_EQ(db.Count("ExportedBindingGroups", "RefResource = 100"), 0);
    EXPECT_EQ(db.Count("ExportedBindingVars", "RefExportedBindingVar >= 100000 AND RefExportedBindingVar < 200000"), 0);
    EXPECT_EQ(db.Count("Instance of Exported VarNetPara", "RefInstance >= 100000 AND RefInstance < 200000"), 0);
    // Speed must not come from deleting too much: all 40000 variables of the other resource have
    // to survive, and so do their values.
    EXPECT_EQ(db.Count("ExportedBindingVars", "RefExportedBindingGroup = 5000"), kOthers);
    EXPECT_EQ(db.Count("Instance of Exported VarNetPara", "RefInstance >= 200000"), kOthers);
    // Walking every binding again took 25 s here; in its own time the
    // delete takes under 3 s, and up to 6 s on a busy machine of two cores.
    ExpectWithin(elapsed, std::chrono::seconds(15));
}

TEST_F(Ruk_NetworksTest, ImportedGroupsOfAResourceGoInTimeOfTheirErrorRows) {
    // Resource 100 imports many groups; the project records many binding
    // errors of other groups. Each group deleted looks up only its own rows.
    constexpr int kGroups = 2000;
    // Walking all 62000 error rows for each of the 2000 groups would come to 124 million visits.
    constexpr int kOthers = 60000;
    std::string groups = "INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, RefResource) VALUES ";
    std::string errors = "INSERT INTO \"Binding error symbols\" (RefSymbols, RefResource, RefImportedBindingGroup) VALUES ";
    for (int i = 0; i < kGroups; ++i) {
        groups += std::string(i ? ", " : "") + "(" + std::to_string(10000 + i) + ", 100)";
        // Each imported group gets exactly one error row: group 10000 has row 100000, group 10001
        // has row 100001.
        errors += std::string(i ? ", " : "") + "(" + std::to_string(100000 + i) + ", 100, " + std::to_string(10000 + i) +
                  ")";
    }
    // These rows name resource 102 and groups from 50000 up, outside the range 10000 to 11999 of
    // the deleted groups, so neither key may catch them.
    for (int i = 0; i < kOthers; ++i)
        errors += ", (" + std::to_string(200000 + i) + ", 102, " + std::to_string(50000 + i) + ")";
    db.Db().Execute(groups + ";" + errors + ";");

    std::chrono::steady_clock::duration elapsed{};
    ASSERT_EQ(DeleteLinksOfResource(100, elapsed), 1);
    // The lower bound keeps the group of resource 102, which is there from the start, out of the
    // count.
    EXPECT_EQ(db.Count("ImportedBindingGroups", "RefImportedBindingGroup >= 10000"), 0);
    EXPECT_EQ(db.Count("Binding error symbols", "RefSymbols >= 100000 AND RefSymbols < 200000"), 0);
    EXPECT_EQ(db.Count("Binding error symbols", "RefSymbols >= 200000"), kOthers);
    ExpectWithin(elapsed, std::chrono::seconds(6));
}

TEST_F(Ruk_NetworksTest, LinksOfAResourceWithoutServerGoButTheResultIsZero) {
    Ruk_CTResourceLinks caller(Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = Db();
    // The links themselves go without a server, but the binding groups cannot. A result of 0
    // therefore does not mean that nothing changed.
    EXPECT_EQ(Ruk_Cascade::DeleteResourceLinks(caller, 102, qp, 1, 0), 0);
    EXPECT_EQ(db.Count("Resource links", "1"), 1);
    // The imported group of resource 102 stays, since its delete would have had to run through a
    // server.
    EXPECT_EQ(db.Count("ImportedBindingGroups", "1"), 1);
}

TEST_F(Ruk_NetworksTest, FailedBindingCleanUpLeavesTheDatabaseAsItWas) {
    Ruk_CascadeServer server(db.Db());
    // Set before the delete starts, so that the cascade fails on its way, when it asks the server
    // for the bindings.
    server.failBindingReads = true;
    Ruk_CTResourceLinks caller(Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = Db();
    // Here a server is present and fails, and the whole delete is undone. With no server at all,
    // the links stay deleted although the result is 0 too.
    EXPECT_EQ(Ruk_Cascade::DeleteResourceLinks(caller, 100, qp, 1, 0), 0);
    EXPECT_EQ(db.Count("Resource links", "1"), 2);
    EXPECT_EQ(db.Count("Exchange data", "1"), 2);
    // The failing path has to close its transaction as well. A depth above 0 would leave later
    // writes inside a transaction that nobody ends.
    EXPECT_EQ(db.Db().TransactionDepth(), 0);
}

}  // namespace
