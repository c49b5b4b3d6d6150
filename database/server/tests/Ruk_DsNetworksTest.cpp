// Networks, connections and parameter values.
#include <gtest/gtest.h>

#include <string>

#include "database/server/tests/Ruk_DsTypesFixture.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"

// Two network kinds: Ethernet (offered by both targets) and Serial (only by
// the simulator, target 1). Config1 runs on the simulator, Config2 on
// target 2.
class Ruk_DsNetworksTest : public Ruk_DsTypesTest {
public:
    void SetUp() override {
        Ruk_DsTypesTest::SetUp();
        // The keys are given explicitly so that the tests can write 1 and 2 for targets and
        // configurations instead of looking them up.
        Sql("INSERT INTO Target (RefTarget, Name) VALUES (2, 'PLC2')");
        Sql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'Config2', 2)");
        // Only the networks of the test, not the one the installation's
        // simulator target offers.
        for (const char* table : {"NetworkList", "\"Net parameters\"", "Network"})
            Sql(std::string("DELETE FROM ") + table);
        // LocalNet is 1 for Serial alone, which is why the look-up of the first local network
        // finds 2 for Config1 and nothing for Config2.
        Sql("INSERT INTO Network (RefNet, Name, LocalNet) VALUES (1, 'Ethernet', 0), (2, 'Serial', 1)");
        Sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, 1), (1, 2), (2, 1)");
        // The two kinds have different parameter names and different numbers of them (Ethernet
        // one, Serial two here and three for connections), so a value left over from the previous
        // kind shows up in the compared text.
        Sql("INSERT INTO \"Net parameters\" (Name, RefNet, \"Default\") VALUES ('Port', 1, '502'), "
            "('Baud', 2, '9600'), ('Parity', 2, 'N')");
        Sql("INSERT INTO ConnectPara (Name, RefNet, \"Default\") VALUES ('Ip', 1, '0.0.0.0'), "
            "('Address', 2, '1'), ('Timeout', 2, '100'), ('Retries', 2, '3')");
    }

    // The server writes the new key back into the row it is given, and that is the value returned.
    // The key left at its default makes the call add a network instead of changing one.
    int32_t AddZamNetwork(int32_t kind) {
        Ruk_CTZamNetwork row;
        row.m_RefNet = kind;
        EXPECT_EQ(Server().DsAddOrUpdateZamNetwork(row), 1);
        return row.m_RefZamNetwork;
    }
    // Adds a connection and returns the key written back into the row. The second argument is 0
    // here; with a new connection the parameter values are created all the same.
    int32_t Connect(int32_t zamNetwork, int32_t configuration) {
        Ruk_CTConnections row;
        row.m_RefZamNetwork = zamNetwork;
        row.m_RefConfiguration = configuration;
        EXPECT_EQ(Server().DsAddOrUpdateConnections(row, 0), 1);
        return row.m_RefConnection;
    }
    // "definition=value" of a user's values, in definition order.
    std::string NetValues(int32_t zamNetwork) {
        return Column("SELECT P.Name || '=' || I.Value FROM \"Instance of Net parameters\" I JOIN \"Net parameters\" P "
                      "ON P.RefNetParameters = I.RefNetParameters WHERE I.RefZamNetwork = " +
                      std::to_string(zamNetwork) + " ORDER BY P.RefNetParameters");
    }
    std::string ConnectionValues(int32_t connection) {
        // The values are read in the order in which they were inserted, while NetValues sorts by
        // definition. The expected texts thus also fix the order in which the server creates a
        // connection's values.
        return Column("SELECT P.Name || '=' || I.Value FROM \"Instance of ConnectPara\" I JOIN ConnectPara P ON "
                      "P.RefConnectPara = I.RefConnectPara WHERE I.RefConnection = " +
                      std::to_string(connection) + " ORDER BY I.rowid");
    }
};

TEST_F(Ruk_DsNetworksTest, WrittenNetworksAndConnectionsGetTheDefaults) {
    const int32_t zam = AddZamNetwork(2);
    EXPECT_EQ(NetValues(zam), "Baud=9600,Parity=N");
    // Without a WHERE clause both values become 19200, so a reset that missed one of them would be
    // seen.
    Sql("UPDATE \"Instance of Net parameters\" SET Value = '19200'");
    // Writing the network again, even with its own kind, resets the values.
    Ruk_CTZamNetwork again;
    // With the key set, the call changes the existing network instead of adding another.
    again.m_RefZamNetwork = zam;
    again.m_RefNet = 2;
    ASSERT_EQ(Server().DsAddOrUpdateZamNetwork(again), 1);
    EXPECT_EQ(NetValues(zam), "Baud=9600,Parity=N");

    const int32_t connection = Connect(zam, 1);
    EXPECT_EQ(ConnectionValues(connection), "Address=1,Timeout=100,Retries=3");
    // Asking again for the values of an existing connection replaces them.
    Ruk_CTConnections row;
    row.m_RefConnection = connection;
    row.m_RefZamNetwork = zam;
    row.m_RefConfiguration = 1;
    // The second argument 1 asks for the values again although the connection exists. Three values
    // afterwards, not six, show that the old ones were removed first.
    ASSERT_EQ(Server().DsAddOrUpdateConnections(row, 1), 1);
    EXPECT_EQ(ConnectionValues(connection), "Address=1,Timeout=100,Retries=3");
}

TEST_F(Ruk_DsNetworksTest, ChangingTheKindAsksOnceAndKeepsWhatTheTargetsOffer) {
    const int32_t zam = AddZamNetwork(1);
    const int32_t onSimulator = Connect(zam, 1);
    const int32_t onPlc2 = Connect(zam, 2);
    // Serial is not offered by target 2, where one of the connections lives, so the answer is 2.
    // Ethernet is offered by both targets, which gives 1.
    EXPECT_EQ(Server().DsAreConnectionsCompatible(zam, 2), 2);
    EXPECT_EQ(Server().DsAreConnectionsCompatible(zam, 1), 1);

    messages_.ScriptAnswers({plat::usermsg::IDNO});
    // After No the result is 2, and the connections with their keys and the network's own value
    // are as before, so the question has to come ahead of the first write.
    EXPECT_EQ(Server().DsCanModifyNetwork(zam, 2), 2);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Caution: some connections will be deleted. Continue?");
    EXPECT_EQ(Column("SELECT RefConnection FROM Connections ORDER BY RefConnection"),
              std::to_string(onSimulator) + "," + std::to_string(onPlc2));
    EXPECT_EQ(NetValues(zam), "Port=502");

    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    EXPECT_EQ(Server().DsCanModifyNetwork(zam, 2), 1);
    EXPECT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(Scalar("SELECT RefNet FROM \"Zam Network\" WHERE RefZamNetwork = " + std::to_string(zam)), 2);
    EXPECT_EQ(NetValues(zam), "Baud=9600,Parity=N");
    // The simulator's connection is made again (new key, new values); the
    // other target offers no Serial network: its connection is gone.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Connections"), 1);
    // The connection is looked up by its configuration because the old key is no longer valid.
    // Callers that keep a connection key across a change of kind have to read it again.
    const int64_t renewed = Scalar("SELECT RefConnection FROM Connections WHERE RefConfiguration = 1");
    EXPECT_NE(renewed, onSimulator);
    EXPECT_EQ(ConnectionValues(static_cast<int32_t>(renewed)), "Address=1,Timeout=100,Retries=3");
    // Counts values that belong to neither the renewed connection nor any other one; both deleted
    // connections must have taken theirs along.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Instance of ConnectPara\" WHERE RefConnection <> " +
                     std::to_string(renewed)),
              0);

    // Without connections nothing is asked.
    messages_.Clear();
    const int32_t lonely = AddZamNetwork(2);
    EXPECT_EQ(Server().DsCanModifyNetwork(lonely, 1), 1);
    EXPECT_TRUE(messages_.Entries().empty());
    EXPECT_EQ(NetValues(lonely), "Port=502");
}

TEST_F(Ruk_DsNetworksTest, AConnectionWhoseValuesCannotBeWrittenIsNotKept) {
    const int32_t zam = AddZamNetwork(2);
    // Without this table the values cannot be stored, so the call fails at that step and has to
    // give up the connection as well.
    Sql("DROP TABLE \"Instance of ConnectPara\"");
    messages_.Clear();
    Ruk_CTConnections row;
    row.m_RefZamNetwork = zam;
    row.m_RefConfiguration = 1;
    EXPECT_EQ(Server().DsAddOrUpdateConnections(row, 0), 0);
    // The row must not keep the key of a connection that was taken back, or a later call with it
    // would be treated as a change of an existing one.
    EXPECT_EQ(row.m_RefConnection, 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Connections"), 0);
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_EQ(messages_.Entries().back().text,
              "Ruk_CDataServer::DsAddOrUpdateConnections DsCreateInstanceOfConnectPara: Impossible to add information");
}

TEST_F(Ruk_DsNetworksTest, NameLookUpsTakeTheLastMatchIgnoringCase) {
    // Differs from the network Ethernet (key 1) in letter case only. The look-up matches both and
    // answers 7, the later one.
    Sql("INSERT INTO Network (RefNet, Name) VALUES (7, 'ETHERNET')");
    int32_t network = 0;
    EXPECT_EQ(Server().DsIsNetworkExisting("ethernet", network), 1);
    EXPECT_EQ(network, 7);
    network = 0;
    // The return value says that the look-up worked, not that the name exists. A miss shows in the
    // reference, which is 0.
    EXPECT_EQ(Server().DsIsNetworkExisting("Token ring", network), 1);
    EXPECT_EQ(network, 0);

    Sql("INSERT INTO ConnectPara (Name, RefNet) VALUES ('TIMEOUT', 2)");
    int32_t definition = -1;
    EXPECT_EQ(Server().DsIsConnectParaExisting("timeout", 2, definition), 1);
    EXPECT_EQ(definition, Scalar("SELECT MAX(RefConnectPara) FROM ConnectPara"));
    // The look-up is limited to one kind: timeout belongs to kind 2, so kind 1 finds nothing. The
    // variable held a key from the previous call, which proves that a miss overwrites it with 0.
    EXPECT_EQ(Server().DsIsConnectParaExisting("timeout", 1, definition), 1);
    EXPECT_EQ(definition, 0);

    EXPECT_EQ(Server().DsGetFirstLocalNetworkOfConfiguration(1), 2);
    EXPECT_EQ(Server().DsGetFirstLocalNetworkOfConfiguration(2), 0);
}

TEST_F(Ruk_DsNetworksTest, TheArchitecturesNetworksAreTheKindsOfItsDrawnNetworksEachOnce) {
    Sql("INSERT INTO Network (RefNet, Name) VALUES (3, 'Token ring')");
    Ruk_CObList none;
    ASSERT_EQ(Server().DsGetDPMNetworks(none), 1);
    EXPECT_TRUE(none.IsEmpty());

    // The kinds are added as 3, 1, 3 and come back as 1, 3: the result follows the kinds, not the
    // drawn networks, and a repeated kind appears once.
    AddZamNetwork(3);
    AddZamNetwork(1);
    AddZamNetwork(3);
    Ruk_CObList rows;
    ASSERT_EQ(Server().DsGetDPMNetworks(rows), 1);
    std::string names;
    for (const auto* row : rows.OfType<Ruk_CTNetwork>()) names += std::to_string(row->m_RefNet) + row->m_Name + ";";
    EXPECT_EQ(names, "1Ethernet;3Token ring;");
}

TEST_F(Ruk_DsNetworksTest, AFormatChangeGivesEveryResourceTheNewDefault) {
    Sql("INSERT INTO Resources (RefResource, RefConfiguration, Name, ResourceNb) VALUES (2, 1, 'Resource2', 2)");
    Sql("INSERT INTO ResPara (RefPara, Name, RefTarget, Number, RefFormat, \"Default\", RefAccess) "
        "VALUES (1, 'Cycle', 1, 1, 1, '10', 1)");
    // Both values differ from the default 10 and from each other, so it is visible whether a
    // change overwrites them.
    Sql("INSERT INTO \"Instance of ResPara\" (RefResource, RefPara, Value) VALUES (1, 1, '11'), (2, 1, '12')");
    auto values = [&] {
        return Column("SELECT RefResource || '=' || Value FROM \"Instance of ResPara\" ORDER BY RefResource");
    };

    Ruk_CTResParameters definition;
    definition.m_Name = "Cycle";
    definition.m_Number = 1;
    // The stored definition has format 1. The move to format 3 is what makes the old values
    // unusable, so both resources receive the new default 0x14.
    definition.m_RefFormat = 3;
    definition.m_Default = "0x14";
    definition.m_RefAccess = 1;
    ASSERT_EQ(Server().DsUpdateResPara(1, 1, definition), 1);
    EXPECT_EQ(values(), "1=0x14,2=0x14");
    EXPECT_EQ(Text("SELECT RefFormat || '/' || \"Default\" FROM ResPara WHERE RefPara = 1"), "3/0x14");

    // The same format: the values stay.
    Sql("UPDATE \"Instance of ResPara\" SET Value = '0x20' WHERE RefResource = 2");
    // Only the default changes this time. Format 3 is already stored, so resource 2 keeps its own
    // 0x20 and resource 1 its 0x14.
    definition.m_Default = "0x30";
    ASSERT_EQ(Server().DsUpdateResPara(1, 1, definition), 1);
    EXPECT_EQ(values(), "1=0x14,2=0x20");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ResPara"), 1);

    // A name the target lacks: the definition is added.
    Ruk_CTResParameters added;
    added.m_Name = "Watchdog";
    added.m_RefFormat = 1;
    ASSERT_EQ(Server().DsUpdateResPara(1, 1, added), 1);
    // Cycle has key 1, so a larger key written back into the row shows that a second definition
    // was added and none replaced.
    EXPECT_GT(added.m_RefPara, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ResPara"), 2);
}

TEST_F(Ruk_DsNetworksTest, ValuesOfAComplexDeviceInstanceAndItsMembers) {
    // Only this test's devices: the simulator's shipped boards are left out.
    Sql("DELETE FROM \"OEM parameter\"; DELETE FROM BoardList; DELETE FROM \"I/O device\"");
    Sql("INSERT INTO \"I/O device\" (RefDevice, Name, IsSimple) VALUES (1, 'Rack', 0), (2, 'Card', 1)");
    Sql("INSERT INTO \"OEM parameter\" (Name, RefDevice, \"Default\") VALUES ('Slots', 1, '8'), "
        "('Bus', 1, 'A'), ('Gain', 2, '1.0')");
    Sql("INSERT INTO \"Instance of device\" (RefInstance, RefDevice, RefResource) VALUES (10, 1, 1), (11, 2, 1)");
    // Makes the Card instance 11 a member of the Rack instance 10. This link leads the creation of
    // the values from the complex instance to its member.
    Sql("INSERT INTO ComplexInstanceList (RefCpxInstance, RefSpleInstance, \"Order\") VALUES (10, 11, 1)");
    // Only instance 10 is named, yet the member's Gain is created too, after the two values of the
    // rack.
    ASSERT_EQ(Server().DsCreateInstanceOfOemParameters(1, 10), 1);
    EXPECT_EQ(Column("SELECT I.RefInstance || ':' || P.Name || '=' || I.Value FROM \"Instance of Oem parameters\" I "
                     "JOIN \"OEM parameter\" P ON P.RefOemParameter = I.RefOemParameter ORDER BY I.rowid"),
              "10:Slots=8,10:Bus=A,11:Gain=1.0");
    // A user whose definition list is empty gets nothing and succeeds.
    EXPECT_EQ(Server().DsCreateInstanceOfResPara(1, 1), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"Instance of ResPara\""), 0);
}
