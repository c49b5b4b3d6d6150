// The table record sets of variables: reads with their null rules, the
// one-row writes, the next free order, the implicit I/O variable, the
// variables of a device instance and the cascade of a deleted variable.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/variables/tests/Ruk_VarFixture.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

// A server double whose variable writes reach the database and whose
// variable descriptions name the key.
class VarServer : public Ruk_TestDataServer {
public:
    // The pointer is borrowed, so the database must outlive the server. The tests declare the
    // Ruk_VarDatabase first, and it is therefore destroyed last.
    explicit VarServer(dao::Database* db) : db_(db) {}
    // Writes through a second record set built without a server, so the write does not come back
    // into this override. The caller gets the writer's own result, 0 included.
    int DsAddSymbols(Ruk_CTSymbols& row, int32_t resource) override {
        ++calls["DsAddSymbols"];
        lastResource = resource;
        Ruk_CTSymbols writer(db_);
        return writer.AddOrPutSymbols(db_, row);
    }
    void GetSymbolInfo(int32_t key, std::string& out) override {
        ++calls["GetSymbolInfo"];
        // The key is part of the text, so a test can tell from a reported deletion which variable
        // the description was asked for.
        out = "var" + std::to_string(key);
    }
    // Stays 0 until DsAddSymbols is called, so another value also shows that a write went through
    // the server.
    int32_t lastResource = 0;

private:
    dao::Database* db_;
};

// Returns default members unless the read succeeds with exactly one row, so a missing variable
// shows up as failed comparisons in the caller and not as an error here. The members are copied
// out before the list that holds the row is destroyed.
Ruk_SymbolMembers ReadSymbol(Ruk_VarDatabase& t, int32_t key) {
    Ruk_SymbolMembers row;
    Ruk_CTSymbols rs(&t.Db());
    Ruk_CObList list;
    if (rs.GetInfoFromSource(&list, key, "Symbols", "Select a symbol", RUK_SOURCE_QUERY) == 1 &&
        list.GetCount() == 1)
        row = *list.GetAt<Ruk_CTSymbols>(0);
    return row;
}

// --- reads ---------------------------------------------------------------------------

TEST(VarSymbolsRead, NullLongColumnsReadAsZeroAndRowsAreCallerOwnedCopies) {
    Ruk_VarDatabase t;
    Ruk_CTSymbols rs(&t.Db());
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, "Symbols", RUK_SOURCE_TABLE), 1);
    ASSERT_EQ(list.GetCount(), 13u);
    // The rows must stay usable without the record set that read them, hence the check that none
    // still points to a database.
    for (auto* row : list.OfType<Ruk_CTSymbols>()) {
        EXPECT_EQ(row->m_pDatabase, nullptr);
        // Variable 505 stands for the rows with null columns, and 500 below for rows with real
        // values. Both are needed: a reader that gave 0 for every column would pass the first
        // check alone.
        if (row->m_RefSymbols == 505) {
            EXPECT_EQ(row->m_RefLibrary, 0);
            EXPECT_EQ(row->m_Hook, 0);
            EXPECT_EQ(row->m_HasDimension, 1);
        }
        if (row->m_RefSymbols == 500) {
            EXPECT_EQ(row->m_Name, "In1");
            EXPECT_EQ(row->m_IsRetain, 1);
            EXPECT_EQ(row->m_Hook, 5);
            EXPECT_EQ(row->m_CRCInitValueDim, 12);
        }
    }

    // Bounds of a variable without dimension rows are null in the join.
    Ruk_CSymbolsAndDimension joined(&t.Db());
    Ruk_CObList rows;
    ASSERT_EQ(joined.GetInfoFromSource(&rows, 501, "Symbols", "Select a symbol and dimension",
                                       RUK_SOURCE_QUERY),
              1);
    // One row must come back although 501 has no bounds. A join that dropped variables without
    // dimension rows would give an empty list here.
    ASSERT_EQ(rows.GetCount(), 1u);
    EXPECT_EQ(rows.GetAt<Ruk_CSymbolsAndDimension>(0)->m_Start, 0);
    EXPECT_EQ(rows.GetAt<Ruk_CSymbolsAndDimension>(0)->m_End, 0);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(VarSymbolsRead, ReadWithoutResultListFails) {
    Ruk_VarDatabase t;
    Ruk_CTSymbols rs(&t.Db());
    // The parameter names a database and a source but no list to receive the rows. GetInfo has to
    // refuse with 0 and leave a message, not read into nothing.
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &t.Db();
    qp.m_strSource = "Symbols";
    EXPECT_EQ(rs.GetInfo(qp), 0);
    ASSERT_FALSE(t.Messages().Entries().empty());
    EXPECT_EQ(t.Messages().Entries()[0].text, "Ruk_CGrid::GetInfo: AfterRecordSetOpen is FALSE");
}

// --- one-row writes ------------------------------------------------------------------

TEST(VarSymbolsWrite, AddOrPutSymbolsAddsWithNewKeyAndRewritesExisting) {
    Ruk_VarDatabase t;
    Ruk_CTSymbols rs(&t.Db());

    Ruk_CTSymbols row;
    row.CopySymbolMembers(ReadSymbol(t, 501));
    // Key 0 selects the add; any other members may be copied from an existing variable. Without
    // this reset the call would carry key 501 and rewrite that row.
    row.m_RefSymbols = 0;
    row.m_Name = "Added";
    ASSERT_EQ(rs.AddOrPutSymbols(&t.Db(), row), 1);
    // The add writes the new key back into the caller's row, and the query below relies on it.
    EXPECT_GT(row.m_RefSymbols, 520);
    EXPECT_EQ(t.Text("SELECT [Name] FROM [Symbols] WHERE [RefSymbols] = " +
                     std::to_string(row.m_RefSymbols)),
              "Added");

    // Every column but the key is rewritten.
    Ruk_CTSymbols edit;
    // The edit starts from the stored row because the whole row is written. Members a caller
    // leaves at their defaults would overwrite the stored values; m_Alias, untouched here, must
    // come back as "al".
    edit.CopySymbolMembers(ReadSymbol(t, 500));
    edit.m_Name = "Renamed";
    edit.m_Wiring = "";
    edit.m_Order = 42;
    edit.m_IsRetain = 0;
    edit.m_CRCInitValueType = 99;
    ASSERT_EQ(rs.AddOrPutSymbols(&t.Db(), edit), 1);
    EXPECT_EQ(edit.m_RefSymbols, 500);
    const Ruk_SymbolMembers back = ReadSymbol(t, 500);
    EXPECT_EQ(back.m_Name, "Renamed");
    EXPECT_EQ(back.m_Wiring, "");
    EXPECT_EQ(back.m_Order, 42);
    EXPECT_EQ(back.m_IsRetain, 0);
    EXPECT_EQ(back.m_CRCInitValueType, 99);
    EXPECT_EQ(back.m_Alias, "al");
    // The fixture's 13 variables plus the one added make 14, so the rewrite of 500 must not have
    // inserted a row.
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols]"), 14);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(VarSymbolsWrite, DatabaseErrorIsShownEvenWhenServerSilencesMessages) {
    Ruk_VarDatabase t;
    Ruk_TestDataServer server;
    // This setting does not cover database errors of a write: exactly one message is still
    // expected, and the key of the row that was not added stays 0.
    server.allowErrorMessages = 0;
    Ruk_CTSymbols rs(&t.Db(), &server);
    t.Db().Execute("DROP TABLE [Symbols]");
    Ruk_CTSymbols row;
    row.m_Name = "X";
    EXPECT_EQ(rs.AddOrPutSymbols(&t.Db(), row), 0);
    EXPECT_EQ(row.m_RefSymbols, 0);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

TEST(VarSymbolsWrite, AddedRowThatCannotBeFoundAgainGivesKeyZeroAndFailure) {
    Ruk_VarDatabase t;
    // The record is written, then vanishes before it can be read back.
    t.Db().Execute(
        "CREATE TRIGGER [Vanish] AFTER INSERT ON [Symbols] WHEN NEW.[Name] = 'Gone' "
        "BEGIN DELETE FROM [Symbols] WHERE [RefSymbols] = NEW.[RefSymbols]; END");
    Ruk_CTSymbols rs(&t.Db());
    Ruk_CTSymbols row;
    row.m_Name = "Gone";
    // Success depends on finding the new record again, not just on the insert. With the trigger
    // removing it at once, the caller gets 0 and key 0, so it cannot go on with the key of a row
    // that no longer exists.
    EXPECT_EQ(rs.AddOrPutSymbols(&t.Db(), row), 0);
    EXPECT_EQ(row.m_RefSymbols, 0);
}

TEST(VarSymbolsWrite, GetMaxOrderIsLargestOrderPlusOneOrOne) {
    Ruk_VarDatabase t;
    Ruk_CTSymbols rs(&t.Db());
    // The largest order under owner 10 is 8, which gives 9; under 100 it is 4, which gives 5.
    // Owner 12 has no order to build on and starts at 1.
    EXPECT_EQ(rs.GetMaxOrder(&t.Db(), 10), 9);
    EXPECT_EQ(rs.GetMaxOrder(&t.Db(), 100), 5);
    EXPECT_EQ(rs.GetMaxOrder(&t.Db(), 12), 1);
    t.Db().Execute("DROP TABLE [Symbols]");
    Ruk_TestDataServer quiet;
    quiet.allowErrorMessages = 0;
    Ruk_CTSymbols failing(&t.Db(), &quiet);
    // A failed read also gives 1, so a caller cannot tell an error from an owner without variables
    // by the result.
    EXPECT_EQ(failing.GetMaxOrder(&t.Db(), 10), 1);
}

TEST(VarDimensionWrite, AddOrPutDimensionAlwaysAdds) {
    Ruk_VarDatabase t;
    Ruk_CTDimension rs(&t.Db());
    Ruk_CTDimension row;
    row.m_RefSymbols = 505;
    row.m_Start = 5;
    row.m_End = 9;
    row.m_Order = 1;
    ASSERT_EQ(rs.AddOrPutDimension(&t.Db(), row), 1);
    // The fixture already has a row of 505 with order 1. The count of 2 shows that the same
    // variable and order do not lead to an update, so a caller replacing bounds has to remove the
    // old rows itself.
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Dimension] WHERE [RefSymbols] = 505 AND [Order] = 1"),
              2);

    Ruk_CObList list;
    ASSERT_EQ(
        rs.GetInfoFromSource(&list, 505, "Symbols", "Get dimension from symbols", RUK_SOURCE_QUERY),
        1);
    // Two rows from the fixture and the one added above.
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetAt<Ruk_CTDimension>(0)->m_RefSymbols, 505);

    t.Db().Execute("DROP TABLE [Dimension]");
    EXPECT_EQ(rs.AddOrPutDimension(&t.Db(), row), 0);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

// --- implicit I/O variables ------------------------------------------------------------

TEST(VarIOSymbol, NameIsMadeFromTheWiring) {
    const struct {
        const char* wiring;
        const char* name;
    } cases[] = {
        {"%QX1.2", "_IO_QX1_2"},
        {"%IX1.2.3", "_IO_IX1_2_3"},
        {"%QX1.2.3.4", "_IO_QX1_2.3_4"},
        {"%IW7", "_IO_IW7"},
        {"", "_IO_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ruk_CTSymbols::MakeIOSymbolName(c.wiring), c.name) << c.wiring;
}

TEST(VarIOSymbol, CreateNewIOSymbolTakesOverTheChannel) {
    Ruk_VarDatabase t;
    Ruk_CTSymbols rs(&t.Db());
    // 10 is the resource that will own the variable, 500 the variable whose channel is taken over.
    // The result is the key of the new variable.
    const int32_t key = rs.CreateNewIOSymbol(&t.Db(), "%IX1.2", 10, 1, 1, 500, 0, 0);
    ASSERT_GT(key, 0);
    const Ruk_SymbolMembers io = ReadSymbol(t, key);
    EXPECT_EQ(io.m_Name, "_IO_IX1_2");
    EXPECT_EQ(io.m_RefVarInstance, RUK_VAR_IMPLICIT_IO);
    EXPECT_EQ(io.m_RefResourcePOU, 10);
    EXPECT_EQ(io.m_RefScope, 1);
    EXPECT_EQ(io.m_RefAttribute, 1);
    EXPECT_EQ(io.m_RefDirection, 1);
    EXPECT_EQ(io.m_Wiring, "%IX1.2");
    // The new variable goes to the end of its resource: the largest order there is 8, so it gets
    // 9.
    EXPECT_EQ(io.m_Order, 9);
    // The channel row now belongs to the new variable, with its values.
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefSymbols] = 500"), 0);
    EXPECT_EQ(t.Scalar("SELECT [RefInstance] FROM [I/O Symbols] WHERE [RefSymbols] = " +
                       std::to_string(key)),
              40);

    // An output channel gives a free attribute.
    const int32_t out = rs.CreateNewIOSymbol(&t.Db(), "%QX1.0", 11, 1, 2, 520, 3, 0);
    // The library is the 3 passed in, and order 2 follows the largest order of resource 11. The
    // attribute differs from the input channel's 1 because the direction is 2.
    ASSERT_GT(out, 0);
    EXPECT_EQ(ReadSymbol(t, out).m_RefAttribute, 3);
    EXPECT_EQ(ReadSymbol(t, out).m_RefLibrary, 3);
    EXPECT_EQ(ReadSymbol(t, out).m_Order, 2);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

// The variable is inserted before its channel row is moved, and a failure in the second step does
// not undo the first. A result of 0 therefore does not mean that the Symbols table is unchanged.
TEST(VarIOSymbol, UnreadableChannelGivesZeroButKeepsTheNewVariable) {
    Ruk_VarDatabase t;
    t.Db().Execute("DROP TABLE [I/O Symbols]");
    Ruk_CTSymbols rs(&t.Db());
    EXPECT_EQ(rs.CreateNewIOSymbol(&t.Db(), "%IX1.2", 10, 1, 1, 500, 0, 0), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [Name] = '_IO_IX1_2'"), 1);
}

// --- device-instance variables -----------------------------------------------------------

TEST(VarDeviceInstance, AddsOneVariablePerChannelAfterTheOwnersVariables) {
    Ruk_VarDatabase t;
    Ruk_CTSymbols rs(&t.Db());
    // The model supplies what the new variables share. Name and wiring come from each item, and
    // the order is counted on from the owner's last variable.
    Ruk_CTSymbols model;
    model.CopySymbolMembers(ReadSymbol(t, 501));
    Ruk_CObList items;
    for (int32_t ch = 0; ch < 3; ++ch)
        items.AddTail(std::make_unique<Ruk_CChannelItem>("_IO_QX5_" + std::to_string(ch),
                                                         "%QX5." + std::to_string(ch), ch));
    ASSERT_EQ(rs.AddListOfSymbolsForADeviceInst(&t.Db(), model, items), 1);
    int32_t ch = 0;
    for (auto* item : items.OfType<Ruk_CChannelItem>()) {
        // Each item receives the key of its variable, which is how the caller links channels to
        // variables afterwards.
        ASSERT_GT(item->m_lRefSymbols, 0);
        const Ruk_SymbolMembers v = ReadSymbol(t, item->m_lRefSymbols);
        EXPECT_EQ(v.m_Name, item->m_strName);
        EXPECT_EQ(v.m_Wiring, item->m_strWiring);
        // Orders run 9, 10, 11 for channels 0, 1, 2, in the sequence of the list.
        EXPECT_EQ(v.m_Order, 9 + ch);
        EXPECT_EQ(v.m_RefDirection, 2);
        EXPECT_EQ(v.m_UserAddress, "a1");
        ++ch;
    }
}

TEST(VarDeviceInstance, LoopStoppedEarlyReportsFailure) {
    Ruk_VarDatabase t;
    t.Db().Execute(
        "CREATE TRIGGER [Vanish] AFTER INSERT ON [Symbols] WHEN NEW.[Name] = 'CH1' "
        "BEGIN DELETE FROM [Symbols] WHERE [RefSymbols] = NEW.[RefSymbols]; END");
    Ruk_CTSymbols rs(&t.Db());
    Ruk_CTSymbols model;
    model.CopySymbolMembers(ReadSymbol(t, 501));
    Ruk_CObList items;
    // CH0 is stored, CH1 is removed by the trigger as soon as it is inserted, and CH2 must then
    // not be tried at all.
    for (int32_t ch = 0; ch < 3; ++ch)
        items.AddTail(std::make_unique<Ruk_CChannelItem>("CH" + std::to_string(ch), "", ch));
    EXPECT_EQ(rs.AddListOfSymbolsForADeviceInst(&t.Db(), model, items), 0);
    // The keys show how far the loop came: the first item keeps its key although the call as a
    // whole reports failure, and the other two stay 0.
    EXPECT_GT(items.GetAt<Ruk_CChannelItem>(0)->m_lRefSymbols, 0);
    EXPECT_EQ(items.GetAt<Ruk_CChannelItem>(1)->m_lRefSymbols, 0);
    EXPECT_EQ(items.GetAt<Ruk_CChannelItem>(2)->m_lRefSymbols, 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [Name] = 'CH2'"), 0);

    t.Db().Execute("DROP TABLE [Symbols]");
    EXPECT_EQ(rs.AddListOfSymbolsForADeviceInst(&t.Db(), model, items), 0);
}

// --- cascade of a deleted variable --------------------------------------------------------

TEST(VarDeleteCascade, WiredGlobalLeavesImplicitVariableOnItsChannel) {
    Ruk_VarDatabase t;
    VarServer server(&t.Db());
    Ruk_CTSymbols rs(&t.Db(), &server);
    // The last argument chooses between deleting the row (0) and keeping it without its wiring (1,
    // in the next test).
    ASSERT_EQ(rs.DeleteInfoFromSource(500, "Symbols", "Select a symbol", RUK_SOURCE_QUERY, 0), 1);

    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [RefSymbols] = 500"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Dimension] WHERE [RefSymbols] = 500"), 0);
    // The new variable can only be found by name, since its key is not returned. The name is made
    // from the wiring of the deleted variable, "%IX1.2".
    const int64_t io = t.Scalar("SELECT [RefSymbols] FROM [Symbols] WHERE [Name] = '_IO_IX1_2'");
    ASSERT_GT(io, 0);
    const Ruk_SymbolMembers v = ReadSymbol(t, static_cast<int32_t>(io));
    EXPECT_EQ(v.m_RefResourcePOU, 10);
    EXPECT_EQ(v.m_RefDefType, 1);
    EXPECT_EQ(v.m_RefAttribute, 1);
    EXPECT_EQ(v.m_Wiring, "%IX1.2");
    // The same value GetMaxOrder gives for resource 10, so the implicit variable is placed last in
    // the resource.
    EXPECT_EQ(v.m_Order, 9);
    EXPECT_EQ(t.Scalar("SELECT [RefInstance] FROM [I/O Symbols] WHERE [RefSymbols] = " +
                       std::to_string(io)),
              40);
    // The deletion is reported with the description read before the row went.
    ASSERT_EQ(server.hookDescriptions.size(), 1u);
    EXPECT_EQ(server.hookDescriptions[0], "1:500:var500");
}

TEST(VarDeleteCascade, KeptRowLosesItsWiringAndChannelButNotItsRow) {
    Ruk_VarDatabase t;
    VarServer server(&t.Db());
    Ruk_CTSymbols rs(&t.Db(), &server);
    ASSERT_EQ(rs.DeleteInfoFromSource(500, "Symbols", "Select a symbol", RUK_SOURCE_QUERY, 1), 1);

    const Ruk_SymbolMembers kept = ReadSymbol(t, 500);
    EXPECT_EQ(kept.m_Name, "In1");
    EXPECT_EQ(kept.m_Wiring, "");
    // The write went through the server's DsAddSymbols and was given the resource of the variable.
    EXPECT_EQ(server.lastResource, 10);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefSymbols] = 500"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Dimension] WHERE [RefSymbols] = 500"), 0);
    // The channel is handed over as in a real deletion, so the physical address stays covered
    // although 500 keeps its row.
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [Name] = '_IO_IX1_2'"), 1);
    // The hook stands for a removed row, and here no row is removed.
    EXPECT_TRUE(server.hookDescriptions.empty());
}

TEST(VarDeleteCascade, NoImplicitVariableForResourceDeletesInstancesOrUnwiredVariables) {
    Ruk_VarDatabase t;
    VarServer server(&t.Db());
    // While a whole resource is being deleted, its wired variables must not leave implicit ones
    // behind, as these would belong to a resource that is about to go.
    server.deletingResource = 1;
    Ruk_CTSymbols rs(&t.Db(), &server);
    // The key 10 is that of the resource here, not of a variable: the query selects all its global
    // variables, and one call deletes them all.
    ASSERT_EQ(rs.DeleteInfoFromSource(10, "Resources", "Global variable for a resource",
                                      RUK_SOURCE_QUERY, 0),
              1);
    EXPECT_EQ(
        t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [RefScope] = 1 AND [RefResourcePOU] = 10"),
        0);
    // An underscore matches any one character in LIKE, so it is escaped to find names that really
    // begin with "_IO_".
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [Name] LIKE '\\_IO\\_%' ESCAPE '\\'"),
              0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Dimension] WHERE [RefSymbols] IN (500, 504, 505)"),
              0);
    // Every deleted variable is reported, in order.
    ASSERT_EQ(server.hookDescriptions.size(), 8u);
    EXPECT_EQ(server.hookDescriptions.front(), "1:500:var500");
    EXPECT_EQ(server.hookDescriptions.back(), "1:507:var507");

    // A block instance has no channel to hand over.
    Ruk_CTSymbols plain(&t.Db());
    ASSERT_EQ(plain.DeleteInfoFromSource(512, "Symbols", "Select a symbol", RUK_SOURCE_QUERY, 0),
              1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [RefVarInstance] = 4"), 0);
}

TEST(VarDeleteCascade, LocalVariableUsesTheResourceOfItsPOU) {
    Ruk_VarDatabase t;
    Ruk_CTSymbols rs(&t.Db());
    ASSERT_EQ(rs.DeleteInfoFromSource(513, "Symbols", "Select a symbol", RUK_SOURCE_QUERY, 0), 1);
    // The variable belongs to a POU, yet the implicit one is made under the resource of that POU,
    // 10, and not under the POU itself.
    EXPECT_EQ(t.Scalar("SELECT [RefResourcePOU] FROM [Symbols] WHERE [Name] = '_IO_QX2_1'"), 10);
    EXPECT_EQ(t.Scalar("SELECT [RefAttribute] FROM [Symbols] WHERE [Name] = '_IO_QX2_1'"), 3);

    // Without its POU there is no resource for the channel: nothing is made.
    t.Db().Execute("UPDATE [Symbols] SET [RefResourcePOU] = 999 WHERE [RefSymbols] = 510");
    // The new wiring gives a name no other variable has, "_IO_IX9_9", so the count below cannot be
    // met by an earlier row.
    t.Db().Execute("UPDATE [Symbols] SET [Wiring] = '%IX9.9' WHERE [RefSymbols] = 510");
    // The missing resource only prevents the implicit variable; the deletion itself still succeeds
    // and removes the row.
    ASSERT_EQ(rs.DeleteInfoFromSource(510, "Symbols", "Select a symbol", RUK_SOURCE_QUERY, 0), 1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [Name] = '_IO_IX9_9'"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [RefSymbols] = 510"), 0);
}

TEST(VarDeleteCascade, DirectDeleteOfTheCurrentRowIsReported) {
    Ruk_VarDatabase t;
    VarServer server(&t.Db());
    Ruk_CTSymbols rs(&t.Db(), &server);
    rs.OpenTable("Symbols", "[RefSymbols] = 501");
    // Delete works on the current row, so the filter must have found one first.
    ASSERT_FALSE(rs.IsEOF());
    // Reporting is tied to the deletion of the row itself and not to DeleteInfoFromSource, so code
    // that deletes while moving through an open record set is reported too.
    rs.Delete();
    rs.Close();
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Symbols] WHERE [RefSymbols] = 501"), 0);
    ASSERT_EQ(server.hookDescriptions.size(), 1u);
    EXPECT_EQ(server.hookDescriptions[0], "1:501:var501");
}

}  // namespace
