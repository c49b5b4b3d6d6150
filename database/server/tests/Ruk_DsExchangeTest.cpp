// Data links between resources with their variable-network values, and the
// TGD network of each resource.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/server/tests/Ruk_DsTypesFixture.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"

// Three network kinds: Ethernet (not local, two variable parameters),
// Serial (local, one parameter) and Fieldbus (local, no parameter). The
// simulator (target 1, Config1) offers Ethernet and Fieldbus; target 2
// (Config2) offers Ethernet only. Resource link 1 joins Resource1 to itself.
class Ruk_DsExchangeTest : public Ruk_DsTypesTest {
public:
    // The base class fills the project first, and the tables with rows of its own are emptied so
    // that the fixed keys 1 to 3 can be used and counts start from zero. The log is cleared last,
    // because several tests expect it to be empty at their end.
    void SetUp() override {
        Ruk_DsTypesTest::SetUp();
        Sql("DELETE FROM Network");
        Sql("DELETE FROM NetworkList");
        Sql("DELETE FROM ResTGDNet");
        Sql("DELETE FROM \"Exchange data\"");
        Sql("DELETE FROM \"Instance of VarNetPara\"");
        Sql("INSERT INTO Target (RefTarget, Name) VALUES (2, 'PLC2')");
        Sql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'Config2', 2)");
        Sql("INSERT INTO Network (RefNet, Name, LocalNet) VALUES (1, 'Ethernet', 0), (2, 'Serial', 1), "
            "(3, 'Fieldbus', 1)");
        Sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, 1), (1, 3), (2, 1)");
        Sql("INSERT INTO VarNetPara (Name, RefNet, \"Default\") VALUES ('Period', 1, '100'), "
            "('Mode', 1, 'cyclic'), ('Slot', 2, '7')");
        Sql("INSERT INTO \"Resource links\" (RefResourceLink, RefStartResource, RefDesResource, RefNet) "
            "VALUES (1, 1, 1, 1)");
        messages_.Clear();
    }

    // Makes a link that has no key yet, so the first write adds it. The destination is the symbol
    // after the source: Link(1, 10) runs from 10 to 11 over Ethernet.
    Ruk_CTExchangeData Link(int32_t network, int32_t source, int32_t order = 0) {
        Ruk_CTExchangeData row;
        row.m_RefSymbolSrc = source;
        row.m_RefSymbolDest = source + 1;
        row.m_RefNet = network;
        row.m_RefResourceLink = 1;
        row.m_Order = order;
        row.m_DefaultValue = "0";
        return row;
    }
    // "definition=value" of a data link's values, in definition order.
    std::string Values(int32_t dataLink) {
        // The values hold only the key of their definition, so the join fetches the name. Several
        // rows come back separated by commas, as in "Period=100,Mode=cyclic", and a link without
        // values gives an empty text.
        return Column("SELECT P.Name || '=' || I.Value FROM \"Instance of VarNetPara\" I JOIN VarNetPara P ON "
                      "P.RefVarNetPara = I.RefVarNetPara WHERE I.RefDataLink = " +
                      std::to_string(dataLink) + " ORDER BY P.RefVarNetPara");
    }
    // The guard is needed because back() on an empty vector is undefined.
    std::string LastMessage() const {
        return messages_.Entries().empty() ? std::string() : messages_.Entries().back().text;
    }
};

TEST_F(Ruk_DsExchangeTest, ANewDataLinkGetsTheDefaultsAndRecreatingResetsThem) {
    Ruk_CTExchangeData row = Link(1, 10);
    ASSERT_EQ(Server().DsAddOrPutExchangeData(row, 0), 1);
    ASSERT_NE(row.m_RefDataLink, 0);
    const int32_t key = row.m_RefDataLink;
    EXPECT_EQ(Values(key), "Period=100,Mode=cyclic");

    // Rewriting without recreation keeps the edited values.
    Sql("UPDATE \"Instance of VarNetPara\" SET Value = 'edited'");
    row.m_Order = 5;
    ASSERT_EQ(Server().DsAddOrPutExchangeData(row, 0), 1);
    EXPECT_EQ(row.m_RefDataLink, key);
    EXPECT_EQ(Values(key), "Period=edited,Mode=edited");
    EXPECT_EQ(Scalar("SELECT [Order] FROM \"Exchange data\" WHERE RefDataLink = " + std::to_string(key)), 5);

    // Recreation takes the definitions of the row's (new) network.
    row.m_RefNet = 2;
    // The second argument 1 asks for recreation. The two Ethernet values go and the single Serial
    // one comes, while the link keeps its key and remains the only row.
    ASSERT_EQ(Server().DsAddOrPutExchangeData(row, 1), 1);
    EXPECT_EQ(Values(key), "Slot=7");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 1);

    // A network without variable parameters still gives a written link.
    Ruk_CTExchangeData bare = Link(3, 20);
    ASSERT_EQ(Server().DsAddOrPutExchangeData(bare, 0), 1);
    EXPECT_EQ(Values(bare.m_RefDataLink), "");
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(Ruk_DsExchangeTest, ALinkWhoseValuesCannotBeWrittenIsNotKept) {
    // The link's own table stays intact, so the failure comes from the second step, the values.
    // The row of the link must then be gone as well, and its key must be 0 again.
    Sql("DROP TABLE \"Instance of VarNetPara\"");
    messages_.Clear();
    Ruk_CTExchangeData row = Link(1, 10);
    EXPECT_EQ(Server().DsAddOrPutExchangeData(row, 0), 0);
    EXPECT_EQ(row.m_RefDataLink, 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 0);
    EXPECT_EQ(LastMessage(),
              "Ruk_CDataServer::DsAddOrPutExchangeData DsCreateInstanceOfVarNetPara: Impossible to add information");
}

TEST_F(Ruk_DsExchangeTest, ReadsAndDeletes) {
    // The orders run against the sequence of writing: the first link has 2, the second 1. Reading
    // by order therefore returns source 20 before source 10.
    Ruk_CTExchangeData first = Link(1, 10, 2), second = Link(2, 20, 1);
    ASSERT_EQ(Server().DsAddOrPutExchangeData(first, 0), 1);
    ASSERT_EQ(Server().DsAddOrPutExchangeData(second, 0), 1);
    // A third link on resource link 2, written past the server. Reading resource link 1 must leave
    // it out and give 2 rows, while the full read and the join count 3.
    Sql("INSERT INTO \"Exchange data\" (RefSymbolSrc, RefResourceLink, RefNet) VALUES (30, 2, 1)");

    Ruk_CObList onLink, all, joined;
    ASSERT_EQ(Server().DsGetExchangeDataFromResourceLink(onLink, 1), 1);
    const auto links = onLink.OfType<Ruk_CTExchangeData>();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->m_RefSymbolSrc, 20);  // by order
    EXPECT_EQ(links[1]->m_RefSymbolSrc, 10);
    ASSERT_EQ(Server().DsGetAllExchangeData(all), 1);
    EXPECT_EQ(all.OfType<Ruk_CTExchangeData>().size(), 3u);
    ASSERT_EQ(Server().DsGetExchangeDataAndResourceLinkAndNetwork(joined), 1);
    const auto rows = joined.OfType<Ruk_CQExchangeDataAndResourceLinkAndNetwork>();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto* row : rows)
        if (row->m_RefDataLink == second.m_RefDataLink) {
            // The data link runs over network 2 and its resource link over network 1, so the two
            // columns cannot be confused. The name Serial shows that the network is joined through
            // the data link.
            EXPECT_EQ(row->m_ExchangeDataRefNet, 2);
            EXPECT_EQ(row->m_ResourceLinksRefNet, 1);
            EXPECT_EQ(row->m_Name, "Serial");
        }

    // Deleting a data link takes its values and leaves the others'.
    EXPECT_EQ(Server().DsDeleteExchangeData(first.m_RefDataLink), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\" WHERE RefDataLink = " +
                     std::to_string(first.m_RefDataLink)),
              0);
    EXPECT_EQ(Values(first.m_RefDataLink), "");
    EXPECT_EQ(Values(second.m_RefDataLink), "Slot=7");
}

TEST_F(Ruk_DsExchangeTest, AListIsWrittenWholeOrNotAtAll) {
    Ruk_CTExchangeData existing = Link(1, 10);
    ASSERT_EQ(Server().DsAddOrPutExchangeData(existing, 0), 1);

    // One list mixes both cases: a copy of the stored link, whose key makes it an update, and a
    // link without a key, which is inserted and gets one.
    Ruk_CObList rows;
    auto* changed = rows.AddTail(std::make_unique<Ruk_CTExchangeData>(existing));
    changed->m_Order = 9;
    auto* added = rows.AddTail(std::make_unique<Ruk_CTExchangeData>(Link(2, 20)));
    ASSERT_EQ(Server().DsAddOrPutListOfExchangeData(rows), 1);
    EXPECT_EQ(changed->m_RefDataLink, existing.m_RefDataLink);
    EXPECT_NE(added->m_RefDataLink, 0);
    EXPECT_EQ(Scalar("SELECT [Order] FROM \"Exchange data\" WHERE RefDataLink = " +
                     std::to_string(existing.m_RefDataLink)),
              9);
    // No values for links written this way.
    EXPECT_EQ(Values(added->m_RefDataLink), "");

    // A refused row undoes the rows before it and restores the keys.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON \"Exchange data\" WHEN NEW.RefSymbolSrc = 99 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Ruk_CObList failing;
    // Two rows go through before source 99 is refused: the update to order 42 and the insert of
    // source 50. Afterwards the order is 9 again, the fresh key is 0 and the count is back at 2.
    failing.AddTail(std::make_unique<Ruk_CTExchangeData>(existing))->m_Order = 42;
    auto* fresh = failing.AddTail(std::make_unique<Ruk_CTExchangeData>(Link(1, 50)));
    failing.AddTail(std::make_unique<Ruk_CTExchangeData>(Link(1, 99)));
    messages_.Clear();
    EXPECT_EQ(Server().DsAddOrPutListOfExchangeData(failing), 0);
    EXPECT_EQ(fresh->m_RefDataLink, 0);
    EXPECT_EQ(Scalar("SELECT [Order] FROM \"Exchange data\" WHERE RefDataLink = " +
                     std::to_string(existing.m_RefDataLink)),
              9);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Exchange data\""), 2);
    EXPECT_EQ(LastMessage(), "Ruk_CDataServer::DsAddOrPutListOfExchangeData: Impossible to add information");
}

TEST_F(Ruk_DsExchangeTest, TheTGDNetworkFollowsTheConfiguration) {
    // The date is set to 0 so that a value other than 0 afterwards can only come from the put.
    Sql("UPDATE Resources SET RefConfiguration = 1, LastModifDate = 0 WHERE RefResource = 1");
    Ruk_CTResTGDNET row;
    row.m_RefResource = 1;
    row.m_RefNet = 1;
    ASSERT_EQ(Server().DsPutResTGDNet(row), 1);
    row.m_RefNet = 2;
    ASSERT_EQ(Server().DsPutResTGDNet(row), 1);  // rewrites, adds no second row
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ResTGDNet"), 1);
    EXPECT_NE(Scalar("SELECT LastModifDate FROM Resources WHERE RefResource = 1"), 0);

    Ruk_CObList forResource, forConfig;
    ASSERT_EQ(Server().DsGetResTGDNetForResource(forResource, 1), 1);
    ASSERT_EQ(forResource.OfType<Ruk_CTResTGDNET>().size(), 1u);
    EXPECT_EQ(forResource.OfType<Ruk_CTResTGDNET>()[0]->m_RefNet, 2);
    ASSERT_EQ(Server().DsGetResTGDNetForConfig(forConfig, 1), 1);
    EXPECT_EQ(forConfig.OfType<Ruk_CTResTGDNET>().size(), 1u);

    // The first local network of the new configuration's target, or none.
    EXPECT_EQ(Server().DsUpdateResTGDNet(1, 1), 1);
    EXPECT_EQ(Scalar("SELECT RefNet FROM ResTGDNet WHERE RefResource = 1"), 3);
    EXPECT_EQ(Server().DsUpdateResTGDNet(1, 2), 1);
    EXPECT_EQ(Scalar("SELECT RefNet FROM ResTGDNet WHERE RefResource = 1"), 0);

    // A resource without a TGD network row is left without one.
    EXPECT_EQ(Server().DsUpdateResTGDNet(77, 1), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ResTGDNet"), 1);
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(Ruk_DsExchangeTest, NothingIsDoneWithoutAnOpenProject) {
    ASSERT_EQ(Server().DsDisconnect(0), 1);
    // Both reads get the same list, so one look at the end shows that neither put anything into
    // it.
    Ruk_CObList list;
    Ruk_CTExchangeData link = Link(1, 10);
    Ruk_CTResTGDNET tgd;
    tgd.m_RefResource = 1;
    EXPECT_EQ(Server().DsGetAllExchangeData(list), 0);
    EXPECT_EQ(Server().DsGetExchangeDataAndResourceLinkAndNetwork(list), 0);
    EXPECT_EQ(Server().DsAddOrPutExchangeData(link, 1), 0);
    EXPECT_EQ(Server().DsAddOrPutListOfExchangeData(list), 0);
    EXPECT_EQ(Server().DsDeleteExchangeData(1), 0);
    EXPECT_EQ(Server().DsPutResTGDNet(tgd), 0);
    EXPECT_EQ(Server().DsUpdateResTGDNet(1, 1), 0);
    EXPECT_TRUE(list.IsEmpty());
}
