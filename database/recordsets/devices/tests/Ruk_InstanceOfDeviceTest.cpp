// Device instances: the channels (implicit variables and I/O symbols) they
// create, renumber and remove.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_StoredQueryCheck.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/devices/tests/Ruk_DevicesFixture.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace instance_of_device_test {

// One I/O symbol joined with its variable. The fields are filled by position in Channels(), so
// their order has to match the columns of the query there.
struct Channel {
    int32_t symbol;
    std::string name;
    std::string wiring;
    int32_t varInstance;
    int32_t attribute;
    int32_t order;  // of the I/O symbol
    int32_t physicalOrder;
};

// Helpers that add, resize, delete and read device instances of resource 10. The database starts
// with two user variables, 500 and 501, which is why the tests expect two symbols whenever no
// channel is left.
class InstanceOfDevice : public ::testing::Test {
protected:
    Ruk_DevicesFixtureDb t;
    Ruk_DevicesDataServer server;

    // Adds an instance of `device` to resource 10; returns its key (0 on failure).
    int32_t Add(int32_t device, int32_t index, int32_t channels, int noVariables = 0) {
        // One object does the work and the other carries the data. The row has key 0, so the put
        // adds a record and writes the new key into the row, which is then returned.
        Ruk_CTInstanceOfDevice rs(&t.Db(), &server), row;
        row.m_RefDevice = device;
        row.m_RefResource = 10;
        row.m_Index = index;
        row.m_NbOfChannels = channels;
        row.m_Order = 1;
        if (rs.AddOrPutInstanceOfDevice(&t.Db(), row, 0, noVariables, 0) != 1) return 0;
        return row.m_RefInstance;
    }
    // Reads the stored row first, so that the key and the other columns go back unchanged and the
    // channel count is the one difference the put sees.
    int Change(int32_t instance, int32_t channels) {
        Ruk_CTInstanceOfDevice rs(&t.Db(), &server);
        Ruk_CObList rows;
        if (rs.GetInfoFromSource(&rows, instance, "Instance", "Select an instance of device", RUK_SOURCE_QUERY) != 1)
            return 0;
        auto* row = rows.GetAt<Ruk_CTInstanceOfDevice>(0);
        // A read that finds nothing still returns 1, so a missing instance shows up as a null row
        // here.
        if (row == nullptr) return 0;
        row->m_NbOfChannels = channels;
        return rs.AddOrPutInstanceOfDevice(&t.Db(), *row, 0, 0, 0);
    }
    // A nonzero keep argument removes what depends on the instance but leaves its own row.
    int Delete(int32_t instance, int keep = 0) {
        Ruk_CTInstanceOfDevice rs(&t.Db(), &server);
        return rs.DeleteInfoFromSource(instance, "Instance", "Select an instance of device", RUK_SOURCE_QUERY, keep);
    }
    // The channels of an instance in channel order, with their variables.
    std::vector<Channel> Channels(int32_t instance) {
        std::vector<Channel> out;
        dao::Recordset rs(&t.Db());
        dao::QueryDef def(&t.Db());
        def.Create(
            "SELECT I.[RefSymbols], S.[Name], S.[Wiring], S.[RefVarInstance], S.[RefAttribute], I.[Order], "
            "I.[PhysicalOrder] FROM [I/O Symbols] I LEFT JOIN [Symbols] S ON S.[RefSymbols] = I.[RefSymbols] "
            "WHERE I.[RefInstance] = :inst ORDER BY I.[Order]");
        rs.OpenQueryDef(def, {{"inst", instance}});
        for (; !rs.IsEOF(); rs.MoveNext())
            out.push_back({rs.GetFieldValue(0).AsLong(), rs.GetFieldValue(1).AsText(), rs.GetFieldValue(2).AsText(),
                           rs.GetFieldValue(3).AsLong(), rs.GetFieldValue(4).AsLong(), rs.GetFieldValue(5).AsLong(),
                           rs.GetFieldValue(6).AsLong()});
        return out;
    }
    // Rows anywhere that name a device instance, a variable or an I/O
    // symbol that no longer exists.
    int32_t Orphans() {
        return t.Count("I/O Symbols", "[RefInstance] NOT IN (SELECT [RefInstance] FROM [Instance of device]) OR "
                                      "[RefSymbols] NOT IN (SELECT [RefSymbols] FROM [Symbols])") +
               t.Count("ComplexInstanceList",
                       "[RefCpxInstance] NOT IN (SELECT [RefInstance] FROM [Instance of device]) OR "
                       "[RefSpleInstance] NOT IN (SELECT [RefInstance] FROM [Instance of device])") +
               t.Count("Instance of Oem parameters",
                       "[RefInstance] NOT IN (SELECT [RefInstance] FROM [Instance of device])") +
               t.Count("Symbols", "[RefVarInstance] = 4 AND [RefSymbols] NOT IN (SELECT [RefSymbols] FROM [I/O Symbols])");
    }
};

TEST(InstanceOfDeviceNames, LettersAndWiring) {
    // Numbers outside the known types, such as 0, 19 and -1, give "U" and not an error. By the
    // fixture's numbering REAL (4) gives "R" while LREAL (14) gives "L", the letter it shares with
    // 8, 12 and 18.
    const struct {
        int32_t standard;
        const char* letter;
    } letters[] = {{1, "X"},  {2, "B"},  {9, "B"},  {15, "B"}, {7, "W"},  {10, "W"}, {16, "W"},
                   {3, "D"},  {11, "D"}, {17, "D"}, {13, "D"}, {8, "L"},  {12, "L"}, {18, "L"},
                   {14, "L"}, {4, "R"},  {5, "T"},  {6, "S"},  {0, "U"},  {19, "U"}, {-1, "U"}};
    for (const auto& c : letters) EXPECT_EQ(Ruk_CTInstanceOfDevice::TypeLetter(c.standard), c.letter) << c.standard;
    EXPECT_EQ(Ruk_CTInstanceOfDevice::DirectionLetter(1), "I");
    EXPECT_EQ(Ruk_CTInstanceOfDevice::DirectionLetter(2), "Q");
    EXPECT_EQ(Ruk_CTInstanceOfDevice::DirectionLetter(3), "");
    // The wiring is derived from the name: the leading "_IO_" is replaced by "%" and the later
    // underscores become dots, so "_IO_IX3_1_2" becomes "%IX3.1.2". A name too short to hold
    // anything after the prefix gives a lone "%".
    EXPECT_EQ(Ruk_CTInstanceOfDevice::_ConstructWiring("_IO_IX3_0"), "%IX3.0");
    EXPECT_EQ(Ruk_CTInstanceOfDevice::_ConstructWiring("_IO_IX3_1_2"), "%IX3.1.2");
    EXPECT_EQ(Ruk_CTInstanceOfDevice::_ConstructWiring("_IO_T12_10"), "%T12.10");
    EXPECT_EQ(Ruk_CTInstanceOfDevice::_ConstructWiring("_IO"), "%");
}

// A name is made of "_IO_", the direction letter, the type letter, the index of the instance, an
// underscore and the channel number. Device 20 is a BOOL input, so with index 2 its channels run
// from _IO_IX2_0 to _IO_IX2_7.
TEST_F(InstanceOfDevice, EightChannelsMakeEightVariablesAndIOSymbols) {
    const int32_t instance = Add(20, 2, 8);
    ASSERT_GT(instance, 0);
    EXPECT_EQ(t.Count("Instance of device", "[RefInstance] = " + std::to_string(instance) +
                                                " AND [NbOfChannels] = 8 AND [Index] = 2"),
              1);
    const auto channels = Channels(instance);
    // Fatal on purpose, since the loop below indexes eight entries.
    ASSERT_EQ(channels.size(), 8u);
    for (int32_t k = 0; k < 8; ++k) {
        const Channel& c = channels[static_cast<size_t>(k)];
        EXPECT_EQ(c.name, "_IO_IX2_" + std::to_string(k));
        EXPECT_EQ(c.wiring, "%IX2." + std::to_string(k));
        EXPECT_EQ(c.varInstance, 4);
        EXPECT_EQ(c.attribute, 1);
        EXPECT_EQ(c.order, k);
        EXPECT_EQ(c.physicalOrder, k);
    }
    // Global variables of the resource, numbered after its variables, of the
    // device's type; the I/O symbols carry unit gains and the device.
    EXPECT_EQ(t.Count("Symbols", "[RefVarInstance] = 4 AND [RefResourcePOU] = 10 AND [RefScope] = 1 AND "
                                 "[RefDefType] = 1 AND [RefDirection] = 1 AND [StringSize] = 0 AND [Order] >= 5"),
              8);
    EXPECT_EQ(t.Count("I/O Symbols", "[Gaina] = 1 AND [Gainb] = 1 AND [Offset] = 0 AND [Gainaf] = 1.0 AND "
                                     "[Gainbf] = 1.0 AND [Offsetf] = 0 AND [RefDevice] = 20"),
              8);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST_F(InstanceOfDevice, NamesFollowDirectionAndType) {
    // The attribute follows the direction: the two inputs checked in this file's cases get 1, the
    // outputs get 3, and so does device 24 with its direction 3.
    const struct {
        int32_t device;
        const char* first;
        int32_t attribute;
    } cases[] = {
        {21, "_IO_QR4_0", 3},  // REAL output
        {22, "_IO_IU4_0", 1},  // structure type: no standard number
        {23, "_IO_QW4_0", 3},  // WORD, matched by name
        {24, "_IO_T4_0", 3},   // direction 3: no direction letter
    };
    for (const auto& c : cases) {
        const int32_t instance = Add(c.device, 4, 2);
        ASSERT_GT(instance, 0) << c.device;
        const auto channels = Channels(instance);
        ASSERT_EQ(channels.size(), 2u) << c.device;
        EXPECT_EQ(channels[0].name, c.first);
        EXPECT_EQ(channels[0].attribute, c.attribute) << c.device;
    }
}

// The recordset gets no data server here, so it must map the types itself. WORD has key 30 in this
// database, which is no standard number; without a match by name the letter would be "U" and not
// "W".
TEST_F(InstanceOfDevice, WithoutServerTheTypesAreMappedAlike) {
    Ruk_CTInstanceOfDevice rs(&t.Db()), row;
    row.m_RefDevice = 23;
    row.m_RefResource = 10;
    row.m_Index = 1;
    row.m_NbOfChannels = 1;
    ASSERT_EQ(rs.AddOrPutInstanceOfDevice(&t.Db(), row, 0, 0, 0), 1);
    EXPECT_EQ(Channels(row.m_RefInstance).at(0).name, "_IO_QW1_0");
}

// The fourth argument suppresses the variables. The row is stored with its count of 4, yet no I/O
// symbol is made and the two symbols are those of the fixture.
TEST_F(InstanceOfDevice, NoVariablesAddsTheRowOnly) {
    const int32_t instance = Add(20, 0, 4, 1);
    ASSERT_GT(instance, 0);
    EXPECT_EQ(t.Count("Instance of device"), 1);
    EXPECT_EQ(t.Count("I/O Symbols"), 0);
    EXPECT_EQ(t.Count("Symbols"), 2);
}

TEST_F(InstanceOfDevice, CuttingRemovesTheLastChannelsAndUnwiresUserVariables) {
    const int32_t instance = Add(20, 2, 8);
    ASSERT_GT(instance, 0);
    // The user wires variable 501 to channel 5 in place of its implicit one.
    const int32_t implicit5 = Channels(instance)[5].symbol;
    // The I/O symbol of channel 5 keeps its place and is pointed at variable 501, while the
    // implicit variable it used is removed. This leaves one variable per channel, as before.
    t.Db().Execute("DELETE FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(implicit5));
    t.Db().Execute("UPDATE [I/O Symbols] SET [RefSymbols] = 501 WHERE [RefSymbols] = " + std::to_string(implicit5));
    t.Db().Execute("UPDATE [Symbols] SET [Wiring] = '%IX2.5' WHERE [RefSymbols] = 501");

    // Going from 8 to 4 removes channels 4 to 7. Channel 5 is among them, and its I/O symbol goes,
    // but variable 501 belongs to the user: it stays and just loses its wiring.
    ASSERT_EQ(Change(instance, 4), 1);
    auto channels = Channels(instance);
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[3].name, "_IO_IX2_3");
    EXPECT_EQ(t.Count("Symbols", "[RefVarInstance] = 4"), 4);
    EXPECT_EQ(t.Count("Symbols", "[RefSymbols] = 501 AND [Wiring] = ''"), 1);
    EXPECT_EQ(Orphans(), 0);

    // Growing again adds the new channels only, ordered by channel number.
    ASSERT_EQ(Change(instance, 6), 1);
    channels = Channels(instance);
    ASSERT_EQ(channels.size(), 6u);
    EXPECT_EQ(channels[4].name, "_IO_IX2_4");
    EXPECT_EQ(channels[5].wiring, "%IX2.5");
    // The variable of an added channel takes the channel number as its order, here 5, whereas a
    // new instance numbers its variables after those of the resource.
    EXPECT_EQ(t.Count("Symbols", "[Name] = '_IO_IX2_5' AND [Order] = 5 AND [RefVarInstance] = 4"), 1);
    EXPECT_EQ(t.Count("I/O Symbols", "[Order] = 5 AND [PhysicalOrder] = 5 AND [Gaina] = 1"), 1);
    EXPECT_EQ(Orphans(), 0);
    // Rewriting the same count changes no channel.
    ASSERT_EQ(Change(instance, 6), 1);
    EXPECT_EQ(Channels(instance).size(), 6u);
}

// A complex instance has no channels of its own. It creates one simple instance for each device of
// its board list and ties them to itself in the complex instance list. The names of the channels
// gain a middle number, the board order: _IO_IX5_0_0 is index 5, board 0, channel 0.
TEST_F(InstanceOfDevice, ComplexInstanceGetsOneMemberPerBoardDevice) {
    const int32_t complex = Add(25, 5, 3);
    ASSERT_GT(complex, 0);
    // Option 2: the first board device takes the instance's count, the others
    // their maximum.
    dao::Recordset rs(&t.Db());
    rs.OpenQuery("Get simple device instance", {{"Instance", complex}});
    ASSERT_EQ(rs.GetRecordCount(), 3);
    // The members come in board order although the fixture inserts the list as 1, 0, 2. The
    // instance asks for 3 channels: board 0 takes the 3, while boards 1 and 2 take their maximum,
    // 4 and 2.
    struct Member {
        int32_t order, device, channels;
        const char* firstName;
    } const expected[] = {{0, 20, 3, "_IO_IX5_0_0"}, {1, 21, 4, "_IO_QR5_1_0"}, {2, 23, 2, "_IO_QW5_2_0"}};
    for (const auto& m : expected) {
        ASSERT_FALSE(rs.IsEOF());
        const int32_t member = rs.GetFieldValue("RefSpleInstance").AsLong();
        EXPECT_EQ(rs.GetFieldValue("Order").AsLong(), m.order);
        EXPECT_EQ(rs.GetFieldValue("RefDevice").AsLong(), m.device);
        // The member row has index 0. The 5 in the names of its channels comes from the complex
        // instance, which matters when a member is changed later on its own.
        EXPECT_EQ(t.Count("Instance of device", "[RefInstance] = " + std::to_string(member) +
                                                    " AND [Index] = 0 AND [Order] = 0 AND [RefResource] = 10"),
                  1);
        const auto channels = Channels(member);
        ASSERT_EQ(channels.size(), static_cast<size_t>(m.channels)) << m.order;
        EXPECT_EQ(channels[0].name, m.firstName);
        // Builds the wiring of the last channel from the expected name: three characters from
        // position 4 of "_IO_IX5_0_0" are "IX5", and with board 0 and 3 channels the result is
        // "%IX5.0.2".
        EXPECT_EQ(channels.back().wiring, "%" + std::string(m.firstName).substr(4, 3) + "." +
                                              std::to_string(m.order) + "." + std::to_string(m.channels - 1));
        rs.MoveNext();
    }
    EXPECT_EQ(t.Count("I/O Symbols", "[RefInstance] = " + std::to_string(complex)), 0);

    // Option 3: every member takes the instance's count.
    const int32_t complex3 = Add(26, 6, 1);
    ASSERT_GT(complex3, 0);
    // Two members with one channel each give two variables. Under option 2 the second member would
    // take its maximum of 2 and the count would be 3. The underscores are escaped because LIKE
    // otherwise treats them as wildcards.
    EXPECT_EQ(t.Count("Symbols", "[Name] LIKE '\\_IO\\_%6\\_%' ESCAPE '\\'"), 2);
}

TEST_F(InstanceOfDevice, AMembersChannelsFollowItsRowsCount) {
    // A board list whose orders start at 1: the first member read takes the
    // instance's count, and its channels must agree with its row.
    t.Db().Execute(
        "INSERT INTO [I/O device] ([RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], "
        "[NbMaxChannel], [IsSimple], [ComplexOption], [RefTarget]) VALUES (27, 'BOARD1', 1, 1, 1, 8, 0, 2, 1);"
        "INSERT INTO [BoardList] ([RefCpxDevice], [RefSpeDevice], [Order]) VALUES (27, 20, 1), (27, 21, 2);");
    // Device 20 stands first at board order 1 and takes the 3 channels asked for, and device 21
    // takes its maximum of 4. If the first member were recognised by order 0, none would match and
    // device 20 would get its maximum of 8.
    const int32_t complex = Add(27, 7, 3);
    ASSERT_GT(complex, 0);
    dao::Recordset rs(&t.Db());
    rs.OpenQuery("Get simple device instance", {{"Instance", complex}});
    const int32_t expected[] = {3, 4};
    for (const int32_t count : expected) {
        ASSERT_FALSE(rs.IsEOF());
        const int32_t member = rs.GetFieldValue("RefSpleInstance").AsLong();
        // Compares the count stored in the row with the channels that really exist; the two are
        // written separately and must not drift apart.
        EXPECT_EQ(t.Value("SELECT [NbOfChannels] FROM [Instance of device] WHERE [RefInstance] = " +
                          std::to_string(member)),
                  std::to_string(count));
        EXPECT_EQ(Channels(member).size(), static_cast<size_t>(count));
        rs.MoveNext();
    }
}

// A member's own row has index 0, so its new channels can be named correctly only by looking up
// the complex instance (index 5) and the member's board order (0).
TEST_F(InstanceOfDevice, GrowingAMemberNamesItsChannelsAfterTheComplexInstance) {
    const int32_t complex = Add(25, 5, 3);
    ASSERT_GT(complex, 0);
    // An empty result would make the conversion throw, so a missing member fails the test at this
    // point.
    const int32_t member = std::stoi(
        t.Value("SELECT [RefSpleInstance] FROM [ComplexInstanceList] WHERE [RefCpxInstance] = " +
                std::to_string(complex) + " AND [Order] = 0"));
    // Going from 3 to 5 adds channels 3 and 4, which stays within the maximum of 8 of device 20.
    ASSERT_EQ(Change(member, 5), 1);
    const auto channels = Channels(member);
    ASSERT_EQ(channels.size(), 5u);
    EXPECT_EQ(channels[4].name, "_IO_IX5_0_4");
    EXPECT_EQ(channels[4].wiring, "%IX5.0.4");
}

TEST_F(InstanceOfDevice, RefreshRenamesImplicitVariablesAndRewiresAll) {
    const int32_t complex = Add(25, 5, 3);
    ASSERT_GT(complex, 0);
    const int32_t member = std::stoi(
        t.Value("SELECT [RefSpleInstance] FROM [ComplexInstanceList] WHERE [RefCpxInstance] = " +
                std::to_string(complex) + " AND [Order] = 0"));
    const int32_t renamed = Channels(member)[1].symbol;
    // Just the name changes, and the variable keeps its variable instance of 4. The refresh
    // therefore has to recognise an implicit variable by its name if it is to leave "Start" alone.
    t.Db().Execute("UPDATE [Symbols] SET [Name] = 'Start' WHERE [RefSymbols] = " + std::to_string(renamed));

    Ruk_CTInstanceOfDevice rs(&t.Db(), &server);
    Ruk_CObList rows;
    ASSERT_EQ(rs.GetInfoFromSource(&rows, member, "Instance", "Select an instance of device", RUK_SOURCE_QUERY), 1);
    // Called on the row that was read, because it works on the instance whose key that row holds.
    // The arguments 9 and 7 take the places of the former index 5 and board order 0.
    ASSERT_EQ(rows.GetAt<Ruk_CTInstanceOfDevice>(0)->RefreshWiringsSymbolsTable(&t.Db(), 9, 7), 1);
    const auto channels = Channels(member);
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].name, "_IO_IX9_7_0");
    EXPECT_EQ(channels[0].wiring, "%IX9.7.0");
    EXPECT_EQ(channels[1].name, "Start");
    // The name "Start" holds no channel number, so this wiring cannot be derived from the name as
    // _ConstructWiring does it. It still ends in 1, the channel's order.
    EXPECT_EQ(channels[1].wiring, "%IX9.7.1");
}

// One channel is rewired to user variable 500 before the delete, so both kinds of variable are
// covered: the implicit ones go with the instance, and the user's stays with an empty wiring.
TEST_F(InstanceOfDevice, DeletingAnInstanceRemovesItsChannels) {
    const int32_t instance = Add(20, 1, 4);
    ASSERT_GT(instance, 0);
    t.Db().Execute("INSERT INTO [Instance of Oem parameters] VALUES (" + std::to_string(instance) + ", 1, 'x')");
    const int32_t wired = Channels(instance)[2].symbol;
    // The I/O symbol is pointed at variable 500 before the implicit variable is deleted, so it
    // never refers to a missing variable.
    t.Db().Execute("UPDATE [I/O Symbols] SET [RefSymbols] = 500 WHERE [RefSymbols] = " + std::to_string(wired));
    t.Db().Execute("DELETE FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(wired));
    t.Db().Execute("UPDATE [Symbols] SET [Wiring] = '%IX1.2' WHERE [RefSymbols] = 500");

    ASSERT_EQ(Delete(instance), 1);
    EXPECT_EQ(t.Count("Instance of device"), 0);
    EXPECT_EQ(t.Count("I/O Symbols"), 0);
    EXPECT_EQ(t.Count("Instance of Oem parameters"), 0);
    EXPECT_EQ(t.Count("Symbols"), 2);  // the user's variables stay
    EXPECT_EQ(t.Count("Symbols", "[RefSymbols] = 500 AND [Wiring] = ''"), 1);
    EXPECT_EQ(Orphans(), 0);
}

TEST_F(InstanceOfDevice, DeletingAComplexInstanceRemovesItsMembers) {
    const int32_t complex = Add(25, 5, 3);
    const int32_t simple = Add(20, 1, 2);
    ASSERT_GT(complex, 0);
    // Five instances: the complex one, its three members and the simple one. The delete has to
    // take the first four and leave the simple instance with its two channels.
    ASSERT_EQ(t.Count("Instance of device"), 5);
    ASSERT_EQ(Delete(complex), 1);
    EXPECT_EQ(t.Count("Instance of device"), 1);
    EXPECT_EQ(t.Count("ComplexInstanceList"), 0);
    EXPECT_EQ(Channels(simple).size(), 2u);
    EXPECT_EQ(t.Count("Symbols", "[RefVarInstance] = 4"), 2);
    EXPECT_EQ(Orphans(), 0);
}

// Deleting a complex instance also removes its members, so the walk over the resource can meet
// rows that are already gone, or members whose complex instance is still to come. Neither may make
// the delete fail or leave rows behind.
TEST_F(InstanceOfDevice, DeletingEveryInstanceOfAResourceInAnyOrder) {
    // The walk meets the member instances before their complex instance
    // (order 1 against their 0), then after it (order -1).
    for (const int32_t complexOrder : {1, -1}) {
        const int32_t complex = Add(25, 5, 3);
        Add(20, 1, 2);
        // Written straight to the table because Add() stores order 1. The second pass starts from
        // the empty state that the checks of the first pass have confirmed.
        t.Db().Execute("UPDATE [Instance of device] SET [Order] = " + std::to_string(complexOrder) +
                       " WHERE [RefInstance] = " + std::to_string(complex));
        Ruk_CTInstanceOfDevice rs(&t.Db(), &server);
        ASSERT_EQ(rs.DeleteInfoFromSource(10, "Resources", "Get instance of device for a resource",
                                          RUK_SOURCE_QUERY, 0),
                  1)
            << complexOrder << (t.Messages().Entries().empty() ? "" : t.Messages().Entries()[0].text);
        EXPECT_EQ(t.Count("Instance of device"), 0);
        EXPECT_EQ(t.Count("ComplexInstanceList"), 0);
        EXPECT_EQ(t.Count("I/O Symbols"), 0);
        EXPECT_EQ(t.Count("Symbols"), 2);
        EXPECT_EQ(Orphans(), 0);
    }
}

// With the keep argument set, the channels go but the row of the instance stays, so the row may
// then be found without any I/O symbol.
TEST_F(InstanceOfDevice, KeepMainRecordKeepsTheInstanceRow) {
    const int32_t instance = Add(20, 1, 4);
    ASSERT_EQ(Delete(instance, 1), 1);
    EXPECT_EQ(t.Count("Instance of device"), 1);
    EXPECT_EQ(t.Count("I/O Symbols"), 0);
}

// The trigger refuses channel 3, so the failure comes in the middle of the work, after the
// instance row exists. Everything must be taken back, and the transaction must be closed.
TEST_F(InstanceOfDevice, FailureLeavesTheDatabaseAsItWas) {
    // The I/O symbols cannot be written: the instance and its variables are
    // not kept either.
    t.Db().Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON [I/O Symbols] WHEN NEW.[Order] = 3 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Ruk_CTInstanceOfDevice rs(&t.Db(), &server), row;
    row.m_RefDevice = 20;
    row.m_RefResource = 10;
    row.m_NbOfChannels = 8;
    EXPECT_EQ(rs.AddOrPutInstanceOfDevice(&t.Db(), row, 0, 0, 0), 0);
    // The key returns to 0. If it kept the number of the discarded record, the caller would hold a
    // reference to an instance that does not exist.
    EXPECT_EQ(row.m_RefInstance, 0);
    EXPECT_EQ(t.Count("Instance of device"), 0);
    EXPECT_EQ(t.Count("Symbols"), 2);
    EXPECT_EQ(t.Count("I/O Symbols"), 0);
    EXPECT_FALSE(t.Messages().Entries().empty());
    // A depth other than 0 would mean that the failed put left a transaction open, and later
    // writes would then fall inside it.
    EXPECT_EQ(t.Db().TransactionDepth(), 0);

    // A change that fails keeps the old channels.
    t.Db().Execute("DROP TRIGGER refuse");
    const int32_t instance = Add(20, 2, 3);
    ASSERT_GT(instance, 0);
    t.Db().Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON [I/O Symbols] WHEN NEW.[Order] = 4 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Growing from 3 to 6 would add channels 3, 4 and 5, and the trigger refuses 4. Channel 3 must
    // not remain, and the stored count must still be 3, so that row and channels agree.
    EXPECT_EQ(Change(instance, 6), 0);
    EXPECT_EQ(Channels(instance).size(), 3u);
    EXPECT_EQ(t.Count("Instance of device", "[NbOfChannels] = 3"), 1);
}

TEST_F(InstanceOfDevice, DeleteOfAResourceWithoutSymbolsUpdateLeavesTheVariables) {
    const int32_t complex = Add(25, 5, 3);
    const int32_t simple = Add(20, 1, 2);
    ASSERT_GT(complex, 0);
    ASSERT_GT(simple, 0);
    t.Db().Execute("INSERT INTO [Instance of Oem parameters] VALUES (" + std::to_string(simple) + ", 1, 'x')");
    // Taken after both adds: 2 user variables, 9 of the members (3, 4 and 2) and 2 of the simple
    // instance make 13. The same number is expected after the delete.
    const int32_t variables = t.Count("Symbols");

    Ruk_CTInstanceOfDevice rs(&t.Db(), &server);
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &t.Db();
    // With the keep argument nothing goes.
    EXPECT_EQ(rs.DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(10, qp, 1), 1);
    EXPECT_EQ(t.Count("Instance of device"), 5);

    // Removes instances, members, I/O symbols and parameters but does not touch the variables. The
    // implicit ones are left without an I/O symbol, so Orphans() would not be 0 here and is not
    // checked.
    EXPECT_EQ(rs.DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(10, qp, 0), 1);
    EXPECT_EQ(t.Count("Instance of device"), 0);
    EXPECT_EQ(t.Count("ComplexInstanceList"), 0);
    EXPECT_EQ(t.Count("I/O Symbols"), 0);
    EXPECT_EQ(t.Count("Instance of Oem parameters"), 0);
    EXPECT_EQ(t.Count("Symbols"), variables);
}

TEST_F(InstanceOfDevice, ReadsThroughItsQueries) {
    // Both instances are added without variables, since this test is about the rows. Resource 10
    // lies in configuration 1 and resource 12 in configuration 2, so the two configuration queries
    // find one instance each.
    const int32_t a = Add(20, 1, 1, 1);
    Ruk_CTInstanceOfDevice other(&t.Db(), &server), row;
    row.m_RefDevice = 21;
    row.m_RefResource = 12;
    row.m_Virtual = 1;
    ASSERT_EQ(other.AddOrPutInstanceOfDevice(&t.Db(), row, 0, 1, 0), 1);

    ASSERT_NO_FATAL_FAILURE(ruk_test::ExpectRecordCounts(
        [&] { return std::make_unique<Ruk_CTInstanceOfDevice>(&t.Db(), &server); },
        {{"Get instance of device for configuration", "Configuration", 1, 1},
         {"Get instance of device for configuration", "Configuration", 2, 1},
         {"Get instance of device for a resource", "Resources", 12, 1},
         {"Get instances for a device", "Device", 20, 1},
         {"Select an instance of device", "Instance", a, 1},
         {"Select an instance of device", "Instance", 999, 0}}));
    Ruk_CTInstanceOfDevice rs(&t.Db(), &server);
    Ruk_CObList rows;
    ASSERT_EQ(rs.GetInfoFromSource(&rows, 12, "Resources", "Get instance of device for a resource", RUK_SOURCE_QUERY),
              1);
    const auto* read = rows.GetAt<Ruk_CTInstanceOfDevice>(0);
    EXPECT_EQ(read->m_Virtual, 1);
    // The put wrote the new key into the row, so it agrees with the record read back and the
    // result is 1. Changing the channel count in memory alone is enough to turn it to 0.
    EXPECT_EQ(read->ValidateWithDBDevice(row), 1);
    row.m_NbOfChannels = 3;
    EXPECT_EQ(read->ValidateWithDBDevice(row), 0);
}

}  // namespace instance_of_device_test
