// The I/O device, board list, instance list and channel record sets, and the
// read-only queries that join channels with variables and types.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/tests/Ruk_TargetsFixture.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

using ruk_test::TableCount;

TEST(IODevices, NewDeviceIsASimpleInputOfOneBoolChannel) {
    Ruk_CTIODevice d;
    EXPECT_EQ(d.m_RefDefType, 1);
    EXPECT_EQ(d.m_RefDirection, 1);
    EXPECT_EQ(d.m_NbMinChannel, 1);
    EXPECT_EQ(d.m_NbMaxChannel, 1);
    EXPECT_EQ(d.m_IsSimple, 1);
    EXPECT_EQ(d.m_IsHidden, 0);
    EXPECT_EQ(d.m_ComplexOption, 1);
    Ruk_CTIOSymbols s;
    EXPECT_EQ(s.m_Gaina, 0);
    EXPECT_EQ(s.m_Gainaf, 0.0f);
}

TEST(IODevices, NullChannelCountsAndOptionReadAsZeroZeroOne) {
    Ruk_TargetsFixtureDb t;
    Ruk_CTIODevice rs(&t.Db());
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, 23, "Device", "Select a device", RUK_SOURCE_QUERY), 1);
    auto* d = list.GetAt<Ruk_CTIODevice>(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_NbMinChannel, 0);
    EXPECT_EQ(d->m_NbMaxChannel, 0);
    EXPECT_EQ(d->m_ComplexOption, 1);
    // The record set's own members got the same replacements.
    EXPECT_EQ(rs.m_ComplexOption, 1);
    EXPECT_EQ(rs.m_NbMaxChannel, 0);
}

TEST(IODevices, AddOrPutIODeviceAddsThenUpdates) {
    Ruk_TargetsFixtureDb t;
    Ruk_CTIODevice rs(&t.Db()), row;
    row.m_Name = "AI4";
    row.m_RefDefType = 4;
    row.m_NbMaxChannel = 4;
    row.m_RefTarget = 1;
    ASSERT_EQ(rs.AddOrPutIODevice(&t.Db(), row), 1);
    EXPECT_EQ(row.m_RefDevice, 25);
    row.m_Help = "help.chm";
    ASSERT_EQ(rs.AddOrPutIODevice(&t.Db(), row), 1);
    EXPECT_EQ(row.m_RefDevice, 25);
    EXPECT_EQ(TableCount(t.Db(), "I/O device"), 6);
    EXPECT_EQ(TableCount(t.Db(), "I/O device",
                         "[RefDevice] = 25 AND [Help] = 'help.chm' AND [RefDefType] = 4"),
              1);

    t.Db().Execute("DROP TABLE [I/O device]");
    Ruk_TestDataServer server;
    server.allowErrorMessages = 0;
    Ruk_CTIODevice failing(&t.Db(), &server);
    EXPECT_EQ(failing.AddOrPutIODevice(&t.Db(), row), 0);
    EXPECT_EQ(row.m_RefDevice, 25);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

TEST(IODevices, ValidateWithDBDevice) {
    Ruk_CTIODevice mine;
    mine.m_Name = "DI";
    mine.m_DriverName = "drv";
    mine.m_PackageName = "pkg";
    mine.m_NbMinChannel = 2;
    mine.m_NbMaxChannel = 8;
    struct Case {
        const char* name;
        int32_t min, max;
        int expected;
    } cases[] = {
        {"DI", 1, 16, 1}, {"DI", 2, 8, 1}, {"DI", 4, 16, 0}, {"DI", 1, 7, 0}, {"di", 1, 16, 0},
    };
    for (const auto& c : cases) {
        Ruk_CTIODevice stored;
        stored.CopyMembersFrom(mine);
        stored.m_Name = c.name;
        stored.m_NbMinChannel = c.min;
        stored.m_NbMaxChannel = c.max;
        EXPECT_EQ(mine.ValidateWithDBDevice(stored), c.expected)
            << c.name << " " << c.min << ".." << c.max;
    }
    Ruk_CTIODevice other;
    other.CopyMembersFrom(mine);
    other.m_PackageName = "PKG";
    EXPECT_EQ(mine.ValidateWithDBDevice(other), 0);
}

TEST(IODevices, BoardAndInstanceListsAreAddedWithoutLookUp) {
    Ruk_TargetsFixtureDb t;
    Ruk_CTBoardList board(&t.Db()), b;
    b.m_RefCpxDevice = 22;
    b.m_RefSpeDevice = 20;
    b.m_Order = 2;
    ASSERT_EQ(board.AddBoardList(&t.Db(), b), 1);
    ASSERT_EQ(board.AddBoardList(&t.Db(), b), 1);
    EXPECT_EQ(TableCount(t.Db(), "BoardList",
                         "[RefCpxDevice] = 22 AND [RefSpeDevice] = 20 AND [Order] = 2"),
              3);

    Ruk_CTComplexInstList inst(&t.Db()), c;
    c.m_RefCpxInstance = 34;
    c.m_RefSpleInstance = 35;
    c.m_Order = 1;
    ASSERT_EQ(inst.AddComplexInstanceList(&t.Db(), c), 1);
    EXPECT_EQ(TableCount(t.Db(), "ComplexInstanceList",
                         "[RefCpxInstance] = 34 AND [RefSpleInstance] = 35"),
              1);

    t.Db().Execute("DROP TABLE [BoardList]; DROP TABLE [ComplexInstanceList]");
    EXPECT_EQ(board.AddBoardList(&t.Db(), b), 0);
    EXPECT_EQ(inst.AddComplexInstanceList(&t.Db(), c), 0);
    EXPECT_EQ(t.Messages().Entries().size(), 2u);
}

TEST(IODevices, AddOrPutIOSymbolsKeepsOneRecordPerVariable) {
    Ruk_TargetsFixtureDb t;
    Ruk_CTIOSymbols rs(&t.Db()), row;
    row.m_RefSymbols = 43;
    row.m_RefInstance = 30;
    row.m_Order = 2;
    row.m_Gainaf = 2.5f;
    ASSERT_EQ(rs.AddOrPutIOSymbols(&t.Db(), row), 1);
    row.m_Order = 3;
    row.m_PhysicalOrder = 7;
    ASSERT_EQ(rs.AddOrPutIOSymbols(&t.Db(), row), 1);
    EXPECT_EQ(TableCount(t.Db(), "I/O Symbols", "[RefSymbols] = 43"), 1);

    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, 43, "Symbols", "Select an I/O symbol", RUK_SOURCE_QUERY),
              1);
    auto* back = list.GetAt<Ruk_CTIOSymbols>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_Order, 3);
    EXPECT_EQ(back->m_PhysicalOrder, 7);
    EXPECT_EQ(back->m_Gainaf, 2.5f);

    t.Db().Execute("DROP TABLE [I/O Symbols]");
    EXPECT_EQ(rs.AddOrPutIOSymbols(&t.Db(), row), 0);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

TEST(IODevices, AddListOfIOSymbolsForADeviceInst) {
    Ruk_TargetsFixtureDb t;
    Ruk_CTIOSymbols rs(&t.Db()), model;
    model.m_Gaina = 1;
    model.m_Gainb = 1;
    model.m_RefInstance = 34;
    model.m_RefDevice = 20;
    model.m_Gainaf = 1.0f;
    model.m_Gainbf = 1.0f;
    model.m_Order = 99;          // not used
    model.m_PhysicalOrder = 99;  // not used

    Ruk_CObList empty;
    EXPECT_EQ(rs.AddListOfIOSymbolsForADeviceInst(&t.Db(), model, empty), 1);

    Ruk_CObList items;
    for (int32_t ch = 0; ch < 3; ++ch) {
        auto item = std::make_unique<Ruk_CChannelItem>("_IO_IX0_" + std::to_string(ch),
                                                       "%IX0." + std::to_string(ch), ch);
        item->m_lRefSymbols = 200 + ch;
        items.AddTail(std::move(item));
    }
    ASSERT_EQ(rs.AddListOfIOSymbolsForADeviceInst(&t.Db(), model, items), 1);

    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, 34, "Instance", "Get I/O symbols for a device instance",
                                   RUK_SOURCE_QUERY),
              1);
    auto rows = list.OfType<Ruk_CTIOSymbols>();
    ASSERT_EQ(rows.size(), 3u);
    for (int32_t ch = 0; ch < 3; ++ch) {
        const Ruk_CTIOSymbols& r = *rows[static_cast<size_t>(ch)];
        EXPECT_EQ(r.m_RefSymbols, 200 + ch);
        EXPECT_EQ(r.m_Order, ch);
        EXPECT_EQ(r.m_PhysicalOrder, ch);
        EXPECT_EQ(r.m_Gaina, 1);
        EXPECT_EQ(r.m_Gainbf, 1.0f);
        EXPECT_EQ(r.m_RefDevice, 20);
    }
    EXPECT_TRUE(t.Messages().Entries().empty());

    t.Db().Execute("DROP TABLE [I/O Symbols]");
    EXPECT_EQ(rs.AddListOfIOSymbolsForADeviceInst(&t.Db(), model, items), 0);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

// The channels of an instance with their variables: null gains, library and
// hook read as 0; one row per dimension of the variable with the type's
// first array dimension.
TEST(IODevices, ChannelsWithVariablesAndTypes) {
    Ruk_TargetsFixtureDb t;
    Ruk_CQIOSymbolsAndSymbols rs(&t.Db());
    Ruk_CObList list;
    ASSERT_EQ(
        rs.GetInfoFromSource(&list, 30, "Instance",
                             "Get I/O symbols and symbols for a device instance", RUK_SOURCE_QUERY),
        1);
    auto rows = list.OfType<Ruk_CQIOSymbolsAndSymbols>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->m_RefSymbols, 40);
    EXPECT_EQ(rows[1]->m_Order, 1);
    EXPECT_EQ(rows[1]->m_SymbolsOrder, 7);
    EXPECT_EQ(rows[1]->m_Name, "_IO_IX0_1");
    EXPECT_EQ(rows[1]->m_Wiring, "%IX0.1");
    EXPECT_EQ(rows[1]->m_IsRetain, 1);
    EXPECT_EQ(rows[1]->m_RefLibrary, 0);
    EXPECT_EQ(rows[1]->m_Hook, 0);
    EXPECT_EQ(rows[1]->m_Gainbf, 2.5f);
    EXPECT_EQ(rows[1]->m_PhysicalOrder, 1);
    EXPECT_EQ(rows[0]->m_Hook, 9);
    EXPECT_EQ(rows[0]->m_HasDimension, 1);

    Ruk_CObList nulls;
    ASSERT_EQ(
        rs.GetInfoFromSource(&nulls, 32, "Instance",
                             "Get I/O symbols and symbols for a device instance", RUK_SOURCE_QUERY),
        1);
    auto* n = nulls.GetAt<Ruk_CQIOSymbolsAndSymbols>(0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_Gaina, 0);
    EXPECT_EQ(n->m_Offsetf, 0.0f);

    Ruk_CQIOSymbolsAndSymbolsAndType typed(&t.Db());
    Ruk_CObList tl;
    ASSERT_EQ(typed.GetInfoFromSource(&tl, 30, "Instance",
                                      "Get I/O symbols and symbols and type for a device instance",
                                      RUK_SOURCE_QUERY),
              1);
    auto trows = tl.OfType<Ruk_CQIOSymbolsAndSymbolsAndType>();
    ASSERT_EQ(trows.size(), 3u);
    // Variable 41: its dimensions in order, with its array type.
    EXPECT_EQ(trows[0]->m_DimensionOrder, 1);
    EXPECT_EQ(trows[0]->m_DimensionStart, 1);
    EXPECT_EQ(trows[0]->m_DimensionEnd, 5);
    EXPECT_EQ(trows[1]->m_DimensionOrder, 2);
    EXPECT_EQ(trows[1]->m_DimensionEnd, 3);
    EXPECT_EQ(trows[0]->m_RefDataType, 4);
    EXPECT_EQ(trows[0]->m_RefDefType1, 1);
    EXPECT_EQ(trows[0]->m_ArrayDimensionStart, 1);
    EXPECT_EQ(trows[0]->m_ArrayDimensionEnd, 10);
    EXPECT_EQ(trows[0]->m_ArrayDimensionOrder, 1);
    // Variable 40: no dimension, elementary type: the joined columns read as 0.
    EXPECT_EQ(trows[2]->m_RefSymbols, 40);
    EXPECT_EQ(trows[2]->m_DimensionStart, 0);
    EXPECT_EQ(trows[2]->m_RefDataType, 0);
    EXPECT_EQ(trows[2]->m_ArrayDimensionOrder, 0);
    EXPECT_EQ(trows[2]->m_PhysicalOrder, 1);
}

TEST(IODevices, DevicesOfAResourceAndMemberInstances) {
    Ruk_TargetsFixtureDb t;
    Ruk_CQDeviceForResource rs(&t.Db());
    Ruk_CObList list;
    ASSERT_EQ(
        rs.GetInfoFromSource(&list, 10, "Resources", "Devices for a resource", RUK_SOURCE_QUERY),
        1);
    auto rows = list.OfType<Ruk_CQDeviceForResource>();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->m_RefInstance, 31);
    EXPECT_EQ(rows[0]->m_IsSimple, 0);
    EXPECT_EQ(rows[0]->m_Virtual, 1);
    EXPECT_EQ(rows[0]->m_Index, 1);
    EXPECT_EQ(rows[0]->m_NbOfChannels, 2);
    EXPECT_EQ(rows[0]->m_Order, 1);
    EXPECT_EQ(rows[0]->m_NbMinChannel, 2);
    EXPECT_EQ(rows[1]->m_DriverName, "drv");

    Ruk_CQSpleDeviceInstance members(&t.Db());
    Ruk_CObList ml;
    ASSERT_EQ(members.GetInfoFromSource(&ml, 31, "Instance", "Get simple device instance",
                                        RUK_SOURCE_QUERY),
              1);
    auto mrows = ml.OfType<Ruk_CQSpleDeviceInstance>();
    ASSERT_EQ(mrows.size(), 2u);
    EXPECT_EQ(mrows[0]->m_RefSpleInstance, 32);
    EXPECT_EQ(mrows[0]->m_RefDevice, 20);
    EXPECT_EQ(mrows[1]->m_RefDevice, 21);
}

}  // namespace
