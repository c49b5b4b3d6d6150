// The look-up record set, the browser rows, the duplicate addresses and the
// variables of an attached library.
#include <gtest/gtest.h>

#include <string>

#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/variables/tests/Ruk_VarFixture.h"
#include "database/recordsets/variables/Ruk_CCountSameAddress.h"
#include "database/recordsets/variables/Ruk_CQTable.h"
#include "database/recordsets/variables/Ruk_CQVariableAndInstanceInfoForBrowser.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"

namespace {

TEST(VarLookUp, TableReadsReferenceAndNamePairsInTableOrder) {
    Ruk_VarDatabase t;
    Ruk_CQTable rs(&t.Db(), nullptr);
    Ruk_CObList list;
    // The name column is passed before the reference column, the reverse of the order in which
    // DoFieldExchange binds them.
    ASSERT_EQ(rs.GetInfoFromSource(&list, "Name", "RefFormat", "Format", RUK_SOURCE_LIBRARY_TABLE),
              1);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetAt<Ruk_CParameter>(0)->m_lIdentifier, 1);
    EXPECT_EQ(list.GetAt<Ruk_CParameter>(0)->m_strName, "Int");
    EXPECT_EQ(list.GetAt<Ruk_CParameter>(1)->m_lIdentifier, 2);
    EXPECT_EQ(list.GetAt<Ruk_CParameter>(1)->m_strName, "Hex");
    // The column name is kept as it was passed, without brackets, and is still there after the
    // read.
    EXPECT_EQ(rs.m_strReferenceColumn, "RefFormat");

    // Stored queries work the same way.
    Ruk_CObList directions;
    // The same object is used again with other columns: BeforeRecordSetOpen replaces both names on
    // each read. The rows follow [Order], not the key: direction 5 has order 1, direction 1 order
    // 2 and direction 3 order 3, so 5 comes first.
    ASSERT_EQ(rs.GetInfoFromSource(&directions, "Name", "RefParDirection", "ParametersDirection",
                                   RUK_SOURCE_QUERY),
              1);
    ASSERT_EQ(directions.GetCount(), 3u);
    EXPECT_EQ(directions.GetAt<Ruk_CParameter>(0)->m_lIdentifier, 5);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(VarLookUp, UnknownColumnFailsWithTheErrorAndMessage1012) {
    Ruk_VarDatabase t;
    Ruk_CQTable rs(&t.Db(), nullptr);
    Ruk_CObList list;
    // Table "Format" is filled with RefFormat and Name; RefAccess is not among its columns, so the
    // read fails and adds nothing to the list.
    EXPECT_EQ(rs.GetInfoFromSource(&list, "Name", "RefAccess", "Format", RUK_SOURCE_TABLE), 0);
    EXPECT_TRUE(list.IsEmpty());
    const auto& shown = t.Messages().Entries();
    // Two messages are expected in this order: the database error that names the column, then the
    // general one that names the source. The count is asserted first because both entries are
    // indexed below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("RefAccess"), std::string::npos);
    EXPECT_EQ(
        shown[1].text,
        "Ruk_CGrid::GetInfoFromSource1 (source: 'Format') : impossible to get the information");

    // A plain query parameter carries no column names: the read refuses it.
    Ruk_CQueryParameter plain;
    // Database, list and source are filled in, which leaves the parameter's type as the reason for
    // the 0. The method is called directly, so no record set is opened.
    plain.m_pDatabase = &t.Db();
    plain.m_pResultList = &list;
    plain.m_strSource = "Format";
    EXPECT_EQ(rs.BeforeRecordSetOpen(plain), 0);
}

TEST(VarBrowser, RowsCarryChannelAndDeviceColumnsAndZeroWhereThereIsNone) {
    Ruk_VarDatabase t;
    Ruk_CQVariableAndInstanceInfoForBrowser rs(&t.Db());
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, 10, "Resources", "Variable and instance info for browser",
                                   RUK_SOURCE_QUERY),
              1);
    // Eight globals of resource 10 followed by the four locals of its POU 100.
    ASSERT_EQ(list.GetCount(), 12u);
    const auto* wired = list.GetAt<Ruk_CQVariableAndInstanceInfoForBrowser>(0);
    EXPECT_EQ(wired->m_SymbolsRefSymbols, 500);
    EXPECT_EQ(wired->m_IOSymbolsRefSymbols, 500);
    // This is the order of the channel; In1 itself has order 1.
    EXPECT_EQ(wired->m_IOSymbolsOrder, 2);
    EXPECT_FLOAT_EQ(wired->m_Gainaf, 1.5f);
    EXPECT_FLOAT_EQ(wired->m_Offsetf, 0.5f);
    EXPECT_EQ(wired->m_GroupName, "G1");
    // Instance 40 has index 1 and sits at position 3 of complex instance 42, whose index is 2.
    // That gives 1, 2 and 3 for the three index members.
    EXPECT_EQ(wired->m_SimpleIndexLevel1, 1);
    EXPECT_EQ(wired->m_ComplexIndexLevel1, 2);
    EXPECT_EQ(wired->m_IndexLevel2, 3);
    EXPECT_EQ(wired->m_RefCpxInstance, 42);
    EXPECT_EQ(wired->m_SimpleDeviceName, "DIN");
    EXPECT_EQ(wired->m_ComplexDeviceName, "Board");
    // DoFieldExchange binds neither of these two members, so they keep their initial values
    // although In1 has type BOOL.
    EXPECT_EQ(wired->m_lTypeKind, 0);
    EXPECT_TRUE(wired->m_strTypeName.empty());

    // Out1 has no row in [I/O Symbols] and its group is 0. The row is still returned, with 0 in
    // the numeric columns and an empty group name.
    const auto* unwired = list.GetAt<Ruk_CQVariableAndInstanceInfoForBrowser>(1);
    EXPECT_EQ(unwired->m_SymbolsRefSymbols, 501);
    EXPECT_EQ(unwired->m_IOSymbolsRefSymbols, 0);
    EXPECT_EQ(unwired->m_RefInstance, 0);
    EXPECT_FLOAT_EQ(unwired->m_Gainbf, 0.0f);
    EXPECT_EQ(unwired->m_IndexLevel2, 0);
    EXPECT_EQ(unwired->m_GroupName, "");

    // Index 8 is the first row after the eight globals; POUName is what tells a local's owner.
    const auto* local = list.GetAt<Ruk_CQVariableAndInstanceInfoForBrowser>(8);
    EXPECT_EQ(local->m_Name, "Loc1");
    EXPECT_EQ(local->m_POUName, "Main");
}

TEST(VarDuplicateAddress, SharedAddressIsCountedAndNoRowMeansNoDuplicate) {
    Ruk_VarDatabase t;
    Ruk_CCountSameAddress rs(&t.Db());
    Ruk_CObList list;
    // In1 holds "A1" and Out1 "a1". They count as one address used twice, so the comparison
    // ignores case.
    ASSERT_EQ(
        rs.GetInfoFromSource(&list, 10, "Resources", "Count duplicate address", RUK_SOURCE_QUERY),
        1);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt<Ruk_CCountSameAddress>(0)->m_NbSameAddress, 2);
    EXPECT_EQ(list.GetAt<Ruk_CCountSameAddress>(0)->m_UserAddress, "A1");

    // The one variable of resource 11 has an empty address. The read still returns 1: the result
    // reports that the query ran, and the empty list that nothing is shared.
    Ruk_CObList none;
    ASSERT_EQ(
        rs.GetInfoFromSource(&none, 11, "Resources", "Count duplicate address", RUK_SOURCE_QUERY),
        1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(VarLibrary, LocalVariablesOfALibraryPOUComeAsVariableAndDimensionRows) {
    Ruk_VarDatabase t;
    const std::string path = t.CreateAnother("lib");
    {
        // The inner block ends the life of this connection before the file is attached to the
        // project database.
        dao::Database lib;
        lib.Open(path);
        // LibGlob has scope 1 and another owner, so the query must leave it out. The NULL
        // RefLibrary and the CRC value 77 are there for the checks on the second row.
        lib.Execute(R"SQL(
INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType], [Order],
                       [HasDimension], [RefLibrary], [Hook], [CRCInitValueType]) VALUES
    (1, 'LibArr', 1, 7, 2, 3, 1, 1, NULL, 4, 77), (2, 'LibGlob', 1, 5, 1, 1, 1, 0, 0, 0, 0);
INSERT INTO [Dimension] ([RefSymbols], [Start], [End], [Order]) VALUES (1, 0, 4, 1), (1, 1, 2, 2);
)SQL");
    }
    // Library number 42 is 2a in hexadecimal, which gives the prefix 0000002a_ of the table names
    // in the query below.
    t.Db().AttachLibrary(42, path);
    dao::QueryDef def(&t.Db());
    // The join returns one row per dimension, so LibArr comes twice: 0..4, then 1..2. The CRC
    // columns are not selected.
    def.Create(R"SQL(
SELECT S.[RefSymbols], S.[Name], S.[RefVarInstance], S.[RefResourcePOU], S.[RefScope], S.[SingleTextLine],
       S.[Alias], S.[RefDefType], S.[StringSize], S.[RefAttribute], S.[RefDirection], S.[RefGroup], S.[Wiring],
       S.[UserAddress], S.[IsRetain], S.[InitialValue], S.[Order], D.[Start], D.[End], S.[HasDimension],
       S.[RefLibrary], S.[Hook]
FROM [0000002a_Symbols] AS S LEFT JOIN [0000002a_Dimension] AS D ON D.[RefSymbols] = S.[RefSymbols]
WHERE S.[RefResourcePOU] = :POUs AND S.[RefScope] = 2
ORDER BY S.[Order], D.[Order]
)SQL");
    Ruk_CSymbolsAndDimensionForLib rs(&t.Db(), 1);
    Ruk_CObList list;
    // The value 7 goes to the query's parameter :POUs, which is LibArr's owner.
    ASSERT_EQ(rs.GetInfoFromDynamicQuery(&list, def, 7, "POUs"), 1);
    const auto rows = list.OfType<Ruk_CSymbolsAndDimension>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->m_Name, "LibArr");
    EXPECT_EQ(rows[0]->m_End, 4);
    EXPECT_EQ(rows[1]->m_Start, 1);
    // A NULL column is read as 0.
    EXPECT_EQ(rows[1]->m_RefLibrary, 0);
    EXPECT_EQ(rows[1]->m_Hook, 4);
    // The table holds 77, but the query does not return that column, so the member stays 0.
    EXPECT_EQ(rows[1]->m_CRCInitValueType, 0);
    // The query definition belongs to the caller, and the read must leave it open.
    EXPECT_TRUE(def.IsOpen());
    EXPECT_TRUE(t.Messages().Entries().empty());
}

}  // namespace
