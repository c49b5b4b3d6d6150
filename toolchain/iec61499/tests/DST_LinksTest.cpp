// Resource links, exchange data and consumer status variables of the data
// connections of IEC 61499 networks, on a project of two configurations:
// Config1 with RES1 and Config2 with RES2.
#include "toolchain/iec61499/DST_Links.h"

#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "toolchain/iec61499/DST_Network.h"
#include "toolchain/iec61499/tests/DST_DbTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

namespace dst_links_test {

constexpr int32_t kDint = 3, kProgram = 1, kFbd = 4;

// Sets up the project rows through project, lets DST_CLinkUpdate work on them through ddi, and
// reads the outcome back with SQL. The two networks NET1 and NET2 have a program on each resource,
// which lets a test rebuild one network and watch the rows of the other.
class DST_LinksTest : public DDI_Fixture {
protected:
    void SetUp() override {
        // The base fixture already has a resource with the reference 1, so it is only renamed; the
        // second configuration and RES2 are new rows. Their references are kept because the
        // programs and the expected values are built from them.
        project.Run("UPDATE Resources SET Name = 'RES1' WHERE RefResource = 1");
        project.Run("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, "
                    "'Config2', 1)");
        res2Ref = project.AddResource(2, "RES2", 2);
        net1Res1 = project.AddPou(1, "NET1", kProgram, kFbd, 1);
        net1Res2 = project.AddPou(res2Ref, "NET1", kProgram, kFbd, 1);
        net2Res1 = project.AddPou(1, "NET2", kProgram, kFbd, 2);
        net2Res2 = project.AddPou(res2Ref, "NET2", kProgram, kFbd, 2);
    }
    // Gives both configurations a network in common: one Network row with LocalNet 0, a Zam
    // Network row that refers to it, and one Connections row for each configuration. Without this
    // call distNet stays 0 and UpdateResourceLinks finds no way from Config1 to Config2.
    void Distributed() {
        const int32_t net = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('Dist', 0)");
        const int32_t zam = project.Insert("INSERT INTO \"Zam Network\" (RefNet) VALUES (" + DDI_Sql::N(net) + ")");
        for (int configuration : {1, 2})
            project.Run("INSERT INTO Connections (RefZamNetwork, RefConfiguration) VALUES (" + DDI_Sql::N(zam) + ", " +
                        DDI_Sql::N(configuration) + ")");
        distNet = net;
    }
    // Opens the project and looks up both resources by their path, so that their references are
    // filled in before a link update uses them. It returns false if the lookup gives other rows
    // than SetUp made. The reporter is wired here too, so messages reach sink only after this
    // call.
    bool Ready() {
        if (!Open()) return false;
        DST_ResolveResource(ddi, res1);
        DST_ResolveResource(ddi, res2);
        reporter.SetErrorService(&errors);
        reporter.SetOutputWindow(&sink);
        return res1.m_lRefResource == 1 && res2.m_lRefResource == res2Ref;
    }
    // A connection between two new symbols of the given programs.
    DST_CConnection Connection(const std::string& from, int32_t fromPou, const std::string& to, int32_t toPou) {
        // The variables are held by unique_ptr because the connection keeps their plain addresses:
        // the vector may move its pointers when it grows, but p, c and earlier connections stay
        // valid.
        DST_CVariable& p = *variables.emplace_back(std::make_unique<DST_CVariable>());
        // The producer is on res1 and the consumer on res2 in each connection made here, so the
        // direction of the expected link is fixed. The program passed in has to belong to the same
        // resource.
        p.m_pOwner = &res1;
        p.m_strSymbolName = from;
        p.m_lRefSymbol = project.AddVariable(from, fromPou, 2, kDint);
        DST_CVariable& c = *variables.emplace_back(std::make_unique<DST_CVariable>());
        c.m_pOwner = &res2;
        c.m_strSymbolName = to;
        c.m_lRefSymbol = project.AddVariable(to, toPou, 2, kDint);
        // The two zeros are the network and link references, still unknown at this point; the link
        // update writes them into the connection.
        return {&p, &c, 0, 0};
    }
    // Goes through a database object of its own, so it sees what is stored in the project file and
    // not what ddi holds in memory.
    int64_t Scalar(const std::string& sql) const { return dst_test::Scalar(project_, sql); }
    // Keeps the order of posting and leaves out lines of other modules, so a test can compare the
    // whole list.
    std::vector<int32_t> Posted() const {
        std::vector<int32_t> out;
        for (const auto& line : sink.lines)
            if (line.module == dst_msg::MODULE) out.push_back(line.number);
        return out;
    }

    int32_t res2Ref = 0, net1Res1 = 0, net1Res2 = 0, net2Res1 = 0, net2Res2 = 0, distNet = 0;
    DST_CResource res1{"CONFIG1\\RES1", "/p", "NET1", "NET1.stf"};
    DST_CResource res2{"CONFIG2\\RES2", "/p", "NET1", "NET1.stf"};
    std::vector<std::unique_ptr<DST_CVariable>> variables;
    DST_CError reporter;
};

TEST_F(DST_LinksTest, AConnectionAcrossConfigurationsGetsOneLinkItsExchangeRowAndTheConsumerStatus) {
    Distributed();
    // Both connections run from RES1 to RES2, so they must share one link and one status variable,
    // but each needs an exchange row of its own: 1, 2 and 1 rows.
    std::vector<DST_CConnection> connections = {Connection("NET1_A_OUT", net1Res1, "NET1_B_IN", net1Res2),
                                                Connection("NET1_A_Q", net1Res1, "NET1_B_X", net1Res2)};
    ASSERT_TRUE(Ready());
    DST_CLinkUpdate update(ddi, reporter);
    // The links come first because each exchange row stores the network and the link of its
    // connection. A failure here ends the test, as the later counts would mean nothing.
    ASSERT_EQ(update.UpdateResourceLinks(connections), 0);
    update.UpdateExchangeData(connections, {}, {net1Res1, net1Res2});
    update.AddStatusVariables();

    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Resource links\""), 1);
    EXPECT_EQ(Scalar("SELECT RefNet FROM \"Resource links\" WHERE RefStartResource = 1 AND RefDesResource = " +
                     DDI_Sql::N(res2Ref)),
              distNet);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE Is1499 = 1"), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE RefSymbolSrc = " +
                     DDI_Sql::N(connections[0].m_pProducer->m_lRefSymbol) + " AND RefSymbolDest = " +
                     DDI_Sql::N(connections[0].m_pConsumer->m_lRefSymbol) + " AND RefNet = " + DDI_Sql::N(distNet)),
              1);
    // The name puts the consumer's resource before the producer's: RES2 reads from RES1.
    const int64_t status = Scalar("SELECT RefSymbols FROM Symbols WHERE Name = 'Consumer_RES2_RES1_Status' AND "
                                  "RefScope = 1");
    // Checked before the comparison below, which could otherwise pass with neither the symbol nor
    // its binding row present.
    EXPECT_GT(status, 0);
    EXPECT_EQ(Scalar("SELECT RefSymbols FROM \"Binding error symbols\" WHERE RefResource = " + DDI_Sql::N(res2Ref) +
                     " AND RefProdResource = 1"),
              status);
    EXPECT_TRUE(Posted().empty());

    // Again with nothing changed: nothing is added.
    DST_CLinkUpdate again(ddi, reporter);
    // A new update object has to find the rows from the database, as it shares no state with the
    // first one. The counts stay at 1, 2 and 1.
    ASSERT_EQ(again.UpdateResourceLinks(connections), 0);
    again.UpdateExchangeData(connections, {}, {net1Res1, net1Res2});
    again.AddStatusVariables();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Resource links\""), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Binding error symbols\""), 1);
}

TEST_F(DST_LinksTest, TwoConfigurationsWithoutACommonDistributedNetworkAreError9) {
    // Distributed() is left out on purpose. The failure shows in two ways, the returned number and
    // one posted message, and no link row may be left behind.
    std::vector<DST_CConnection> connections = {Connection("NET1_A_OUT", net1Res1, "NET1_B_IN", net1Res2)};
    ASSERT_TRUE(Ready());
    DST_CLinkUpdate update(ddi, reporter);
    EXPECT_EQ(update.UpdateResourceLinks(connections), dst_msg::NO_LINK);
    EXPECT_EQ(Posted(), std::vector<int32_t>{dst_msg::NO_LINK});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Resource links\""), 0);
}

TEST_F(DST_LinksTest, RebuildingOneNetworkKeepsTheExchangeRowsOfTheOther) {
    Distributed();
    std::vector<DST_CConnection> both = {Connection("NET1_A_OUT", net1Res1, "NET1_B_IN", net1Res2),
                                         Connection("NET2_C_OUT", net2Res1, "NET2_D_IN", net2Res2)};
    ASSERT_TRUE(Ready());
    {
        // The first build covers both networks, so all four programs are named in the last
        // argument. The block ends this update before the next build begins.
        DST_CLinkUpdate first(ddi, reporter);
        ASSERT_EQ(first.UpdateResourceLinks(both), 0);
        first.UpdateExchangeData(both, {}, {net1Res1, net1Res2, net2Res1, net2Res2});
    }
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 2);

    // NET1 changed: its connection is now to another input; NET2 is not read.
    std::vector<DST_CConnection> changed = {Connection("NET1_A_OUT2", net1Res1, "NET1_B_IN2", net1Res2)};
    DST_CLinkUpdate second(ddi, reporter);
    ASSERT_EQ(second.UpdateResourceLinks(changed), 0);
    // The last argument names the programs being rebuilt, and only their rows may be replaced. The
    // row of NET1_A_OUT goes, that of NET1_A_OUT2 comes, and the NET2 row stays though its
    // connection is not in the list: 2 - 1 + 1 = 2.
    second.UpdateExchangeData(changed, {}, {net1Res1, net1Res2});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE RefSymbolSrc = " +
                     DDI_Sql::N(both[1].m_pProducer->m_lRefSymbol)),
              1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE RefSymbolSrc = " +
                     DDI_Sql::N(both[0].m_pProducer->m_lRefSymbol)),
              0);
    // The old and new NET1 connections and the one of NET2 join the same two resources, so the
    // single link is kept and reused.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Resource links\""), 1);

    // A stale symbol takes its row with it.
    DST_CLinkUpdate third(ddi, reporter);
    ASSERT_EQ(third.UpdateResourceLinks(changed), 0);
    // The second argument lists stale symbols. NET2 is still not among the rebuilt programs, but
    // its consumer symbol is, so its row goes and only the NET1 row remains.
    third.UpdateExchangeData(changed, {both[1].m_pConsumer->m_lRefSymbol}, {net1Res1, net1Res2});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 1);
}

// A second build of many connections, each between a pair of resources of
// its own, with nothing changed: every link, exchange row and status
// variable is found and none is added or deleted, in time that grows with
// the connections.
TEST_F(DST_LinksTest, ManyUnchangedConnectionsAreFoundInLinearTime) {
    ASSERT_TRUE(Ready());
    // One local network serves all rounds and is therefore made outside the lambda; the tables
    // emptied below do not include it.
    const int32_t net = project.Insert("INSERT INTO Network (Name, LocalNet) VALUES ('Local', 1)");
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            std::vector<std::unique_ptr<DST_CResource>> resources;
            std::vector<DST_CConnection> connections;
            // Drops the variables of the previous round, whose owners were destroyed with that
            // round's resources vector.
            variables.clear();
            project.BeginBatch();
            // The rows of the previous round must go, since the checks at the end expect each
            // table to hold exactly count rows.
            for (const char* table : {"\"Resource links\"", "\"Exchange data\"", "\"Binding error symbols\""})
                project.Run(std::string("DELETE FROM ") + table);
            project.Run("DELETE FROM Symbols WHERE Name LIKE 'NET1_%'");
            for (int i = 0; i < count; ++i) {
                // The two ranges never meet, so no two connections share a pair: with a count of 3
                // the starts are 1000 to 1002 and the destinations 1003 to 1005.
                const int32_t start = 1000 + i, destination = 1000 + count + i;
                DST_CVariable* ends[2] = {};
                for (int side = 0; side < 2; ++side) {
                    auto& owner = *resources.emplace_back(std::make_unique<DST_CResource>(
                        "CONFIG1\\R" + std::to_string(side ? destination : start), "/p", "NET1", "NET1.stf"));
                    // The references are set by hand, without DST_ResolveResource and without rows
                    // in Resources. Both ends are in configuration 1, so a local network can join
                    // them.
                    owner.m_lRefResource = side ? destination : start;
                    owner.m_lRefConfiguration = 1;
                    DST_CVariable& v = *variables.emplace_back(std::make_unique<DST_CVariable>());
                    v.m_pOwner = &owner;
                    v.m_strSymbolName = "NET1_B" + std::to_string(i) + (side ? "_IN" : "_OUT");
                    v.m_lRefSymbol = project.AddVariable(v.m_strSymbolName, side ? net1Res2 : net1Res1, 2, kDint);
                    ends[side] = &v;
                }
                // This row and the two after it are what a first build would have left for the
                // pair: link, exchange row and status binding. The update must recognise each of
                // them by its references.
                const int32_t link = project.Insert(
                    "INSERT INTO \"Resource links\" (RefStartResource, RefDesResource, RefNet) VALUES (" +
                    DDI_Sql::N(start) + ", " + DDI_Sql::N(destination) + ", " + DDI_Sql::N(net) + ")");
                project.Run("INSERT INTO \"Exchange data\" (RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink, "
                            "Is1499) VALUES (" + DDI_Sql::N(ends[0]->m_lRefSymbol) + ", " +
                            DDI_Sql::N(ends[1]->m_lRefSymbol) + ", " + DDI_Sql::N(net) + ", " + DDI_Sql::N(link) +
                            ", 1)");
                // All bindings name symbol 1. That is enough, because the status step only has to
                // find a row for the pair and then adds nothing.
                project.Run("INSERT INTO \"Binding error symbols\" (RefSymbols, RefResource, RefNet, RefProdResource) "
                            "VALUES (1, " + DDI_Sql::N(destination) + ", " + DDI_Sql::N(net) + ", " +
                            DDI_Sql::N(start) + ")");
                connections.push_back({ends[0], ends[1], 0, 0});
            }
            project.EndBatch();
            DST_CLinkUpdate update(ddi, reporter);
            // Starts at -1 so that 0 can only come from the update. The timing covers the three
            // update calls and not the many inserts before them.
            int32_t result = -1;
            const double seconds = plat::testsupport::SecondsOf([&] {
                result = update.UpdateResourceLinks(connections);
                update.UpdateExchangeData(connections, {}, {net1Res1, net1Res2});
                update.AddStatusVariables();
            });
            EXPECT_EQ(result, 0);
            // Each pair has its own link, so the number of links in use equals the number of
            // connections.
            EXPECT_EQ(update.UsedLinks().size(), static_cast<size_t>(count));
            EXPECT_EQ(connections.back().m_lRefNet, net);
            // Follows the link stored in the last connection back to its row. With a count of 3
            // its start must be 1002, which shows that connections are not given the link of
            // another pair.
            EXPECT_EQ(Scalar("SELECT RefStartResource FROM \"Resource links\" WHERE RefResourceLink = " +
                             DDI_Sql::N(connections.back().m_lRefResourceLink)),
                      1000 + count - 1);
            for (const char* table : {"\"Resource links\"", "\"Exchange data\"", "\"Binding error symbols\""})
                EXPECT_EQ(Scalar(std::string("SELECT COUNT(*) FROM ") + table), count) << table;
            EXPECT_TRUE(Posted().empty());
            return seconds;
        },
        1500);
}

}  // namespace dst_links_test
