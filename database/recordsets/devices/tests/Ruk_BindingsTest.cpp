// Bindings: exchange data, binding groups and variables, binding error
// symbols, and the joined reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/recordsets/base/testing/Ruk_StoredQueryCheck.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"
#include "database/recordsets/devices/tests/Ruk_DevicesFixture.h"

namespace bindings_test {

// The rows are built without a database, so the values checked here come from the constructors.
// The last value starts at 1 in an exchange data row but at 0 in an imported variable, so the two
// classes cannot share one default. The default SQL is the bare table name in brackets.
TEST(Bindings, NewRowsHoldTheirDefaults) {
    Ruk_CTExchangeData exchange;
    EXPECT_EQ(exchange.m_LastValue, 1);
    EXPECT_EQ(exchange.m_Is1499, 0);
    Ruk_CTImportedBindingVars imported;
    EXPECT_EQ(imported.m_LastValue, 0);
    EXPECT_EQ(Ruk_CTExportedBindingGroups().GetDefaultSQL(), "[ExportedBindingGroups]");
    EXPECT_EQ(Ruk_CTExportedBindingVars().GetDefaultSQL(), "[ExportedBindingVars]");
    EXPECT_EQ(Ruk_CTImportedBindingGroups().GetDefaultSQL(), "[ImportedBindingGroups]");
    EXPECT_EQ(Ruk_CTImportedBindingVars().GetDefaultSQL(), "[ImportedBindingVars]");
}

// One row object goes through the put twice. The first time its key is 0, so a record is added and
// the new key is written into the row. The second time that key finds the record, which is
// rewritten in place.
TEST(Bindings, AddOrPutWritesTheKeyBackWhereverItStands) {
    Ruk_DevicesFixtureDb t;
    Ruk_CTExportedBindingGroups groups(&t.Db()), group;
    group.m_GroupComment = "out";
    group.m_GroupID = 7;
    group.m_RefResource = 10;
    ASSERT_EQ(groups.AddOrPutExportedBindingGroup(&t.Db(), group), 1);
    // Copied now because the next put receives the same row by reference and could overwrite the
    // key. The copy is what proves that the second call did not add a record.
    const int32_t key = group.m_RefExportedBindingGroup;
    EXPECT_GT(key, 0);
    group.m_GroupID = 8;
    ASSERT_EQ(groups.AddOrPutExportedBindingGroup(&t.Db(), group), 1);
    EXPECT_EQ(group.m_RefExportedBindingGroup, key);
    // Checks the changed column together with the untouched comment, so a rewrite that blanked the
    // other columns would fail here.
    EXPECT_EQ(t.Count("ExportedBindingGroups", "[GroupID] = 8 AND [GroupComment] = 'out'"), 1);

    Ruk_CTImportedBindingVars vars(&t.Db()), var;
    var.m_RefImportedBindingGroup = 3;
    var.m_SymbolFrom = "Producer";
    var.m_RefSymbolVarTo = 500;
    ASSERT_EQ(vars.AddOrPutImportedBindingVar(&t.Db(), var), 1);
    EXPECT_GT(var.m_RefImportedBindingVar, 0);
    Ruk_CObList rows;
    // A result of 1 means that the read worked, not that it found a row, so the number of rows has
    // to be checked separately through the list.
    ASSERT_EQ(vars.GetInfoFromSource(&rows, var.m_RefImportedBindingVar, "BindedVariable",
                                     "Select ImportedBindingVar", RUK_SOURCE_QUERY),
              1);
    ASSERT_EQ(rows.GetCount(), 1u);
    EXPECT_EQ(rows.GetAt<Ruk_CTImportedBindingVars>(0)->m_SymbolFrom, "Producer");
    EXPECT_EQ(rows.GetAt<Ruk_CTImportedBindingVars>(0)->m_LastValue, 0);

    // A database error is shown even when the server forbids messages.
    t.Db().Execute("DROP TABLE [ImportedBindingGroups]");
    Ruk_TestDataServer quiet;
    quiet.allowErrorMessages = 0;
    Ruk_CTImportedBindingGroups failing(&t.Db(), &quiet), imported;
    // The table is gone, so the write must fail: the result is 0, the row keeps key 0, and one
    // message is recorded although this server has its error messages turned off.
    EXPECT_EQ(failing.AddOrPutImportedBindingGroup(&t.Db(), imported), 0);
    EXPECT_EQ(imported.m_RefImportedBindingGroup, 0);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

TEST(Bindings, ListOfExchangeDataIsAllOrNothing) {
    Ruk_DevicesFixtureDb t;
    Ruk_CTExchangeData rs(&t.Db());
    Ruk_CObList empty;
    // An empty list counts as success, so callers need no check of their own before the call.
    EXPECT_EQ(rs.AddOrPutListOfExchangeData(&t.Db(), empty), 1);

    Ruk_CObList rows;
    // The list takes ownership of the rows through the moved pointers. The rows differ in their
    // order number, which the trigger and the checks further down use to tell them apart.
    for (int32_t order : {1, 2, 3}) {
        auto row = std::make_unique<Ruk_CTExchangeData>();
        row->m_RefSymbolSrc = 500;
        row->m_RefSymbolDest = 501;
        row->m_Order = order;
        rows.AddTail(std::move(row));
    }
    ASSERT_EQ(rs.AddOrPutListOfExchangeData(&t.Db(), rows), 1);
    // The generated keys land in the row objects of the list itself, so the caller can go on using
    // these rows as stored records.
    for (const auto* row : rows.OfType<Ruk_CTExchangeData>()) EXPECT_GT(row->m_RefDataLink, 0);
    EXPECT_EQ(t.Count("Exchange data", "[LastValue] = 1 AND [Is1499] = 0"), 3);

    // A row the table refuses: nothing of the list is kept, keys unchanged.
    t.Db().Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON [Exchange data] WHEN NEW.[Order] = 9 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // This list mixes one stored row (order 1, with a key) and two new ones (orders 8 and 9). The
    // refused row stands last, so a put that follows the list has already rewritten one record and
    // added another when the failure comes, and both have to be undone.
    Ruk_CObList more;
    rows.GetAt<Ruk_CTExchangeData>(0)->m_DefaultValue = "changed";
    // Takes the row out of the first list and hands it over with its key, so the put treats it as
    // a rewrite and not as a new record.
    more.AddTail(rows.RemoveAt(0));
    for (int32_t order : {8, 9}) {
        auto row = std::make_unique<Ruk_CTExchangeData>();
        row->m_Order = order;
        more.AddTail(std::move(row));
    }
    EXPECT_EQ(rs.AddOrPutListOfExchangeData(&t.Db(), more), 0);
    // Compares two conditions: the key is 0 exactly when the order is not 1. For order 8 both
    // sides are true, and for order 1 both are false because that row still has the key from the
    // first put.
    for (const auto* row : more.OfType<Ruk_CTExchangeData>()) EXPECT_EQ(row->m_RefDataLink == 0, row->m_Order != 1);
    // Three records means that the insert of order 8 was taken back. The next check shows the same
    // for the rewrite of order 1.
    EXPECT_EQ(t.Count("Exchange data"), 3);
    EXPECT_EQ(t.Count("Exchange data", "[DefaultValue] = 'changed'"), 0);
}

// The variable alone decides whether an error symbol exists already. The second add differs in its
// network and still returns 0, without a message, so a caller must read that 0 as "nothing added"
// and not as a database error.
TEST(Bindings, AnErrorSymbolIsAddedOncePerVariable) {
    Ruk_DevicesFixtureDb t;
    Ruk_CBindingErrorSymbols rs(&t.Db()), row;
    row.m_RefSymbols = 500;
    row.m_RefResource = 10;
    row.m_RefNet = 3;
    row.m_RefProdResource = 11;
    EXPECT_EQ(rs.AddBindingErrorSymbol(&t.Db(), row), 1);
    row.m_RefNet = 4;
    EXPECT_EQ(rs.AddBindingErrorSymbol(&t.Db(), row), 0);
    EXPECT_EQ(t.Count("Binding error symbols"), 1);
    EXPECT_TRUE(t.Messages().Entries().empty());

    t.Db().Execute("INSERT INTO [Binding error symbols] VALUES (501, 11, 3, NULL, NULL)");
    // Resource 11 gives two records in the second case: variable 500 names it as producer, and
    // variable 501 belongs to it. The first case finds just variable 500, which belongs to
    // resource 10.
    ASSERT_NO_FATAL_FAILURE(ruk_test::ExpectRecordCounts(
        rs, {{"Get binding error symbol for resource", "Resources", 10, 1},
             {"Get consummed binding error symbol", "Resources", 11, 2},
             {"Get binding error symbol", "Symbols", 501, 1}}));
    Ruk_CObList rows;
    ASSERT_EQ(rs.GetInfoFromSource(&rows, 501, "Symbols", "Get binding error symbol", RUK_SOURCE_QUERY), 1);
    // The two columns were inserted as NULL and read as 0, so a reader of these members cannot
    // tell a missing reference from a stored 0.
    EXPECT_EQ(rows.GetAt<Ruk_CBindingErrorSymbols>(0)->m_RefProdResource, 0);
    EXPECT_EQ(rows.GetAt<Ruk_CBindingErrorSymbols>(0)->m_RefImportedBindingGroup, 0);

    // The consumed error row of a variable for one producer and network.
    Ruk_CBindingErrorSymbols deleter(&t.Db());
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = &t.Db();
    // The stored row has network 3, because the add with network 4 was refused. Network 4
    // therefore matches nothing: the call still returns 1 and the row stays. The same call with
    // network 3 removes it.
    ASSERT_EQ(Ruk_Cascade::DeleteConsummedBindingErrorSymbols(deleter, 500, 4, 11, qp, 0), 1);
    EXPECT_EQ(t.Count("Binding error symbols", "[RefSymbols] = 500"), 1);
    ASSERT_EQ(Ruk_Cascade::DeleteConsummedBindingErrorSymbols(deleter, 500, 3, 11, qp, 0), 1);
    EXPECT_EQ(t.Count("Binding error symbols", "[RefSymbols] = 500"), 0);
}

// Rows for the cascade and join tests. What gets deleted has a sibling that must survive: exchange
// data 80 beside 81 and 82, exported group 90 beside 91, imported group 95 beside 96. The test
// framework builds a new fixture object, and so a new database, for each test.
class BindingCascades : public ::testing::Test {
protected:
    Ruk_DevicesFixtureDb t;
    void SetUp() override {
        // Runs after the base rows are in place, since the constructor of the member has filled
        // them in. Exchange data 80 uses link 70 (resource 10 to 11), 81 uses link 71 (11 to 12)
        // and 82 has no link. Network 4 is named but has no record, which the joined reads rely
        // on.
        t.Db().Execute(R"SQL(
INSERT INTO [Network] ([RefNet], [Name], [LocalNet], [DistributedNet]) VALUES (3, 'Net3', 1, 0);
INSERT INTO [Resource links] ([RefResourceLink], [RefStartResource], [RefDesResource], [RefNet], [FirstConfig])
    VALUES (70, 10, 11, 3, 'C1'), (71, 11, 12, 4, 'C1');
INSERT INTO [Exchange data] ([RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefNet], [RefResourceLink], [Order])
    VALUES (80, 500, 501, 3, 70, 1), (81, 501, 500, 4, 71, 2), (82, 600, 601, 3, NULL, 3);
INSERT INTO [Instance of VarNetPara] VALUES (80, 1, 'a'), (80, 2, 'b'), (81, 1, 'c');
INSERT INTO [ExportedBindingGroups] ([RefExportedBindingGroup], [RefResource], [RefNet]) VALUES (90, 10, 3), (91, 10, 3);
INSERT INTO [ExportedBindingVars] ([RefExportedBindingGroup], [RefExportedBindingVar], [RefSymbol]) VALUES
    (90, 92, 500), (90, 93, 501), (91, 94, 500);
INSERT INTO [Instance of Exported VarNetPara] ([RefExportedBindingVar], [RefInstance], [RefVarNetPara], [Value]) VALUES
    (92, 1, 1, 'x'), (93, 92, 1, 'y'), (94, 3, 1, 'z');
INSERT INTO [ImportedBindingGroups] ([RefImportedBindingGroup], [RefResource]) VALUES (95, 10), (96, 10);
INSERT INTO [ImportedBindingVars] ([RefImportedBindingGroup], [RefImportedBindingVar], [RefSymbolVarTo]) VALUES
    (95, 97, 500), (96, 98, 501);
INSERT INTO [Binding error symbols] VALUES (500, 10, 3, 0, 95), (501, 10, 3, 0, 96);
)SQL");
    }
};

TEST_F(BindingCascades, DeletingAGroupOrABindingTakesWhatDependsOnIt) {
    Ruk_CTExchangeData exchange(&t.Db());
    // Exchange data 80 takes its two parameter values with it, leaving the one of 81. The last
    // argument is 0, so the record itself goes as well.
    ASSERT_EQ(exchange.DeleteInfoFromSource(80, "DataLink", "Select an exchange data", RUK_SOURCE_QUERY, 0), 1);
    EXPECT_EQ(t.Count("Exchange data"), 2);
    EXPECT_EQ(t.Count("Instance of VarNetPara"), 1);

    // An exported variable takes the parameter values that name it, not the
    // value whose own key happens to equal the variable's.
    Ruk_CTExportedBindingGroups exported(&t.Db());
    // The cascade is two levels deep: group 90 takes variables 92 and 93, and these take the
    // values 'x' and 'y'. Variable 94 of group 91 and its value remain.
    ASSERT_EQ(exported.DeleteInfoFromSource(90, "Group", "Select ExportedBindingGroup", RUK_SOURCE_QUERY, 0), 1);
    EXPECT_EQ(t.Count("ExportedBindingGroups"), 1);
    EXPECT_EQ(t.Count("ExportedBindingVars"), 1);
    EXPECT_EQ(t.Count("Instance of Exported VarNetPara"), 1);
    EXPECT_EQ(t.Count("Instance of Exported VarNetPara", "[RefExportedBindingVar] = 94"), 1);

    Ruk_CTImportedBindingGroups imported(&t.Db());
    // Group 95 takes variable 97 and the error symbol of variable 500. The error symbol that names
    // group 96 stays.
    ASSERT_EQ(imported.DeleteInfoFromSource(95, "Group", "Select ImportedBindingGroup", RUK_SOURCE_QUERY, 0), 1);
    EXPECT_EQ(t.Count("ImportedBindingGroups"), 1);
    EXPECT_EQ(t.Count("ImportedBindingVars", "[RefImportedBindingGroup] = 95"), 0);
    EXPECT_EQ(t.Count("Binding error symbols", "[RefImportedBindingGroup] = 95"), 0);
    EXPECT_EQ(t.Count("Binding error symbols"), 1);

    // Rows that depend on nothing else go alone.
    Ruk_CTImportedBindingVars vars(&t.Db());
    // Variable 98 of group 96 is the last one, since 97 went with its group, so the table ends up
    // empty.
    ASSERT_EQ(vars.DeleteInfoFromSource(98, "BindedVariable", "Select ImportedBindingVar", RUK_SOURCE_QUERY, 0), 1);
    EXPECT_EQ(t.Count("ImportedBindingVars"), 0);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

// Checks that the joins keep exchange data whose link or network has no record, and that columns
// of the same name from different tables end up in separate members.
TEST_F(BindingCascades, JoinedReads) {
    Ruk_CQExchangeDataAndResourceLinkAndNetwork all(&t.Db());
    Ruk_CObList rows;
    ASSERT_EQ(all.GetInfoFromSource(&rows, "CQRY_ExchangeData_and_ResourceLink_and_Network", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(rows.GetCount(), 3u);
    const auto* first = rows.GetAt<Ruk_CQExchangeDataAndResourceLinkAndNetwork>(0);
    const auto* second = rows.GetAt<Ruk_CQExchangeDataAndResourceLinkAndNetwork>(1);
    const auto* third = rows.GetAt<Ruk_CQExchangeDataAndResourceLinkAndNetwork>(2);
    // Without a resource link first, then by link.
    EXPECT_EQ(first->m_RefDataLink, 82);
    // Exchange data 82 has the highest key but comes first, because its link is NULL. The missing
    // link record reads as key 0.
    EXPECT_EQ(first->m_ResourceLinksRefResourceLink, 0);
    EXPECT_EQ(second->m_RefDataLink, 80);
    EXPECT_EQ(second->m_ExchangeDataRefResourceLink, 70);
    EXPECT_EQ(second->m_RefDesResource, 11);
    EXPECT_EQ(second->m_FirstConfig, "C1");
    EXPECT_EQ(second->m_NetworkRefNet, 3);
    EXPECT_EQ(second->m_Name, "Net3");
    EXPECT_EQ(second->m_LocalNet, 1);
    // The insert in the fixture names no last value, so the 1 read here is a default.
    EXPECT_EQ(second->m_LastValue, 1);
    // Network 4 is missing: its columns read as 0.
    EXPECT_EQ(third->m_ExchangeDataRefNet, 4);
    EXPECT_EQ(third->m_NetworkRefNet, 0);
    EXPECT_EQ(third->m_LocalNet, 0);
    EXPECT_EQ(third->m_DistributedNet, 0);

    Ruk_CQBindingForResource ofResource(&t.Db());
    // Emptied so that the counts and positions checked next can come from the following read
    // alone.
    rows.RemoveAll();
    // Resource 11 is the end of link 70 and the start of link 71, so both ends count and two rows
    // come back. Resource 12 is only the end of link 71 and gives one.
    ASSERT_EQ(ofResource.GetInfoFromSource(&rows, 11, "Resources", "Get binding for a resource", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(rows.GetCount(), 2u);
    EXPECT_EQ(rows.GetAt<Ruk_CQBindingForResource>(0)->m_RefSymbolSrc, 500);
    EXPECT_EQ(rows.GetAt<Ruk_CQBindingForResource>(0)->m_Name, "Net3");
    rows.RemoveAll();
    ASSERT_EQ(ofResource.GetInfoFromSource(&rows, 12, "Resources", "Get binding for a resource", RUK_SOURCE_QUERY), 1);
    EXPECT_EQ(rows.GetCount(), 1u);

    Ruk_CTExchangeData exchange(&t.Db());
    // Network 3 finds 80 and also 82, which has no link, so this query goes by the network of the
    // exchange data itself. Symbol 501 is the destination of 80 and the source of 81, so it is
    // found on both sides.
    ASSERT_NO_FATAL_FAILURE(ruk_test::ExpectRecordCounts(
        exchange, {{"Get exchangedata for resourcelink", "ResourceLink", 70, 1},
                   {"Get binding for a network", "Network", 3, 2},
                   {"Get exchange data from symbols", "Symbols", 501, 2},
                   {"Select an exchange data", "DataLink", 81, 1}}));
    rows.RemoveAll();
    ASSERT_EQ(exchange.GetInfoFromSource(&rows, "Get all exchange data", RUK_SOURCE_QUERY), 1);
    EXPECT_EQ(rows.GetCount(), 3u);
}

}  // namespace bindings_test
