// Data types: row reads, the writes and the check values they clear, the
// structure renames and moves, the field order rule, the cascade of a
// deleted type and the library reads.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/types/tests/Ruk_TypesFixture.h"
#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"

namespace {

// Reads one type by its key, or gives null when the read fails or does not return exactly one row.
// It returns a copy because the row belongs to the local list and goes away with it. Tests use it
// to get a complete row before changing a single member.
std::unique_ptr<Ruk_CTDefinitionType> ReadType(Ruk_TypesDatabase& t, int32_t key) {
    Ruk_CTDefinitionType rs(&t.Db());
    Ruk_CObList list;
    if (rs.GetInfoFromSource(&list, key, "DefinitionType", "Select an array", RUK_SOURCE_QUERY) !=
            1 ||
        list.GetCount() != 1)
        return nullptr;
    return std::make_unique<Ruk_CTDefinitionType>(*list.GetAt<Ruk_CTDefinitionType>(0));
}

// --- reads ---------------------------------------------------------------------------

TEST(TypesDefinitionRead, ElementaryReferenceFollowsTheNameOfElementaryTypes) {
    // For kind 1 the name decides and the key is ignored: key 20 named INT gives 7. For the other
    // kinds here, 4 and 5, the name is ignored and the key comes back, so 20 stays 20 even with
    // the name INT. An elementary name that is not known, such as FOO, gives 0.
    const struct {
        int32_t key, kind;
        const char* name;
        int32_t expected;
    } cases[] = {
        {20, 1, "INT", 7}, {20, 5, "INT", 20},  {3, 1, "DINT", 3},   {25, 1, "LWORD", 18},
        {25, 1, "FOO", 0}, {6, 1, "STRING", 6}, {40, 4, "BYTE", 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ruk_CTDefinitionType::ElementaryReferenceOf(c.key, c.kind, c.name), c.expected)
            << c.name;
}

TEST(TypesDefinitionRead, RowsCopyColumnsWithTheirNullRules) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    Ruk_CObList list;
    ASSERT_EQ(rs.GetInfoFromSource(&list, "Definition type", RUK_SOURCE_TABLE), 1);
    for (auto* row : list.OfType<Ruk_CTDefinitionType>()) {
        // Rows start with their main record marked as kept and a sort key of 0, whatever the type.
        EXPECT_EQ(row->m_bKeepMainRecord, 1);
        EXPECT_EQ(row->m_lSortKey, 0);
        // The check value of type 33 is NULL in the table, and the row turns that into 0. The
        // helper TypeCRC keeps the difference and gives -1 for it.
        if (row->m_RefDefType == 33) {
            EXPECT_EQ(row->m_CRC, 0);
            EXPECT_EQ(row->m_zOrderOfFieldToDisplay, 1);
            EXPECT_EQ(row->m_lElementaryReference, 33);
        }
        if (row->m_RefDefType == 39) {
            // 0 is the result ElementaryReferenceOf gives for an elementary type with an unknown
            // name.
            EXPECT_EQ(row->m_lElementaryReference, 0);
        }
        if (row->m_RefDefType == 3) {
            EXPECT_EQ(row->m_RefTypeAccess, 0);
        }
    }
    // Copies keep everything but the sort key.
    auto* first = list.GetAt<Ruk_CTDefinitionType>(0);
    // Two members are set by hand so the copy can show the difference: the library name follows,
    // while the sort key 9 falls back to 0.
    first->m_lSortKey = 9;
    first->m_strLibraryName = "lib";
    Ruk_CTDefinitionType copy(*first);
    EXPECT_EQ(copy.m_Name, first->m_Name);
    EXPECT_EQ(copy.m_strLibraryName, "lib");
    EXPECT_EQ(copy.m_lSortKey, 0);
    // Copy and original now differ in the sort key alone, 0 against 9. The comparison is true for
    // the lower key first and false the other way round, as a sort in ascending order needs.
    EXPECT_TRUE(Ruk_CTDefinitionType::ComPareResLink(&copy, first));
    EXPECT_FALSE(Ruk_CTDefinitionType::ComPareResLink(first, &copy));
}

// --- writes and check values -----------------------------------------------------------

// Writing S clears S, the structures and arrays built on it and the blocks
// using them, directly or through instances; the rest keeps its values.
TEST(TypesCheckValues, WritingATypeClearsTheTypesAndBlocksThatUseIt) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // The write replaces the whole record, so the stored type is read first and just its comment
    // is changed.
    auto s = ReadType(t, 30);
    ASSERT_NE(s, nullptr);
    s->m_SingleTextLine = "changed";
    ASSERT_EQ(rs.AddOrPutDefinitionType(&t.Db(), *s), 1);

    // 30 is the written type itself; the others hold it directly or through another structure or
    // array. The blocks are reached in a second step, from the types to their users and on to the
    // holders of their instances.
    for (int32_t cleared : {30, 31, 32, 36, 38, 40}) EXPECT_EQ(t.TypeCRC(cleared), 0) << cleared;
    for (int32_t cleared : {200, 201, 203}) EXPECT_EQ(t.BlockCRC(cleared), 0) << cleared;
    EXPECT_EQ(t.TypeCRC(33), -1);  // NULL, untouched
    // 34 and 35 refer to each other but not to 30, so their values stay.
    EXPECT_EQ(t.TypeCRC(34), 15);
    EXPECT_EQ(t.TypeCRC(35), 16);
    EXPECT_EQ(t.BlockCRC(202), 23);
    EXPECT_EQ(t.BlockCRC(211), 31);
    // The text form is cleared along with the number. The length 0 shows an empty string, since
    // SQLite gives NULL for the length of NULL.
    EXPECT_EQ(t.Scalar("SELECT LENGTH([strCRC]) FROM [Definition type] WHERE [RefDefType] = 31"),
              0);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(TypesCheckValues, StructuresHoldingEachOtherEndTheWalk) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // 34 and 35 hold each other, so the walk meets its starting type again and has to end there.
    // Both are cleared, and 30, outside the pair, keeps 11.
    rs.RAZCRCOfDependingTypesAndFBs(&t.Db(), 34);
    EXPECT_EQ(t.TypeCRC(34), 0);
    EXPECT_EQ(t.TypeCRC(35), 0);
    EXPECT_EQ(t.TypeCRC(30), 11);
}

// The clearing grows with the types and blocks, not with what it clears
// times all of them: a chain of 3000 structures, each holding the one
// before, beside 30000 fields of other structures, is cleared at once.
TEST(TypesCheckValues, ClearingGrowsWithTheTypesNotWithTheirSquare) {
    Ruk_TypesDatabase t;
    constexpr int kChain = 3000;
    constexpr int kOthers = 30000;
    std::string types = "INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1], [CRC], "
                        "[strCRC]) VALUES ";
    std::string fields = "INSERT INTO [Fields] ([RefDefType], [Name], [RefDefType1], [Order]) VALUES ";
    // Link i has one field of the type of link i - 1, and link 0 has one of type 3. The last link,
    // 102999, thus depends on 100000 only through the 2998 links between them, so the clearing has
    // to follow the whole chain.
    for (int i = 0; i < kChain; ++i) {
        const std::string key = std::to_string(100000 + i);
        types += std::string(i ? ", " : "") + "(" + key + ", 'C" + std::to_string(i) + "', 5, 0, 7, 'x')";
        fields += std::string(i ? ", " : "") + "(" + key + ", 'f', " + (i ? std::to_string(100000 + i - 1) : "3") +
                  ", 1)";
    }
    // The bystander: its 30000 fields refer to type 4 and not to the chain, so it has to be looked
    // at but must keep its check value 9.
    types += ", (200000, 'Other', 5, 0, 9, 'y')";
    for (int i = 0; i < kOthers; ++i) fields += ", (200000, 'g" + std::to_string(i) + "', 4, " + std::to_string(i + 2) + ")";
    // The rows go in as two large statements, which keeps the set-up short, and before the clock
    // starts, so it does not count in the measured time.
    t.Db().Execute(types + ";" + fields + ";");
    Ruk_CTDefinitionType rs(&t.Db());
    // A steady clock is not moved by changes of the system time, which could otherwise spoil the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    rs.RAZCRCOfDependingTypesAndFBs(&t.Db(), 100000);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(t.TypeCRC(100000), 0);
    EXPECT_EQ(t.TypeCRC(100000 + kChain - 1), 0);
    EXPECT_EQ(t.TypeCRC(200000), 9);
    EXPECT_EQ(t.TypeCRC(30), 11);
    // The limit is wide for a walk that reads each field about once. One that went through the
    // 33000 fields again for each of the 3000 types would make about 99 million visits. On failure
    // the measured time is printed.
    EXPECT_LT(elapsed, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

TEST(TypesCheckValues, LibraryClearingTakesEverythingOfTheLibraryAndItsDependants) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // The argument is the key of a library and not of a type, so the clearing starts from whatever
    // belongs to library 9. 36 and 40 and the blocks 200 and 201 lose their values. Structure 30
    // is not touched, and so block 203, which is cleared when 30 is written, keeps 24 here.
    rs.RAZCRCOfDependingTypesAndFBsForLib(&t.Db(), 9);
    for (int32_t cleared : {36, 40}) EXPECT_EQ(t.TypeCRC(cleared), 0) << cleared;
    for (int32_t cleared : {200, 201}) EXPECT_EQ(t.BlockCRC(cleared), 0) << cleared;
    for (int32_t kept : {30, 31, 32, 38}) EXPECT_NE(t.TypeCRC(kept), 0) << kept;
    EXPECT_EQ(t.BlockCRC(203), 24);
}

TEST(TypesCheckValues, NewTypeGetsItsKeyAndWithCRCKeepsEverything) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // The row has no key yet, so the write adds a type and puts the new key into the row. The
    // check value 5 it brings is dropped and 0 is stored.
    Ruk_CTDefinitionType added;
    added.m_Name = "New";
    added.m_RefDataType = RUK_DATATYPE_STRUCTURE;
    added.m_CRC = 5;
    ASSERT_EQ(rs.AddOrPutDefinitionType(&t.Db(), added), 1);
    EXPECT_GT(added.m_RefDefType, 40);
    EXPECT_EQ(t.TypeCRC(added.m_RefDefType), 0);

    auto s = ReadType(t, 30);
    // The variant with the check value stores 77 as given and leaves 31 alone, although 31 holds
    // this type. AddOrPutDefinitionType would have cleared both.
    s->m_CRC = 77;
    s->m_strCRC = "77";
    ASSERT_EQ(rs.AddOrPutDefinitionTypeWithCRC(&t.Db(), *s), 1);
    EXPECT_EQ(t.TypeCRC(30), 77);
    EXPECT_EQ(t.TypeCRC(31), 12);  // nothing cleared

    // An empty check value is only ever written over an existing row.
    Ruk_CTDefinitionType missing;
    missing.m_RefDefType = 999;
    EXPECT_EQ(rs.PutDefinitionTypeWithEmptyCRC(&t.Db(), missing), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Definition type] WHERE [RefDefType] = 999"), 0);
}

TEST(TypesStructure, ChangeNameRenamesOrAddsAStructure) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // The key goes in and out: it names the structure to rename and returns the one that was
    // written. For an existing structure it stays the same.
    int32_t key = 30;
    ASSERT_EQ(rs.ChangeNameStructure(&t.Db(), key, "S2", "renamed"), 1);
    EXPECT_EQ(key, 30);
    EXPECT_EQ(ReadType(t, 30)->m_Name, "S2");
    EXPECT_EQ(ReadType(t, 30)->m_SingleTextLine, "renamed");
    // A rename counts as a change of the type, so structures holding it lose their check value
    // too.
    EXPECT_EQ(t.TypeCRC(31), 0);

    // No type has the key 555, so a new structure is added. It gets a key of its own and does not
    // take over 555; callers have to go on with the returned key.
    key = 555;
    ASSERT_EQ(rs.ChangeNameStructure(&t.Db(), key, "Fresh", "new one"), 1);
    ASSERT_NE(key, 555);
    auto fresh = ReadType(t, key);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_Name, "Fresh");
    // What a new structure starts with when just a name and a comment are given: kind structure,
    // order 1 and access 1.
    EXPECT_EQ(fresh->m_RefDataType, RUK_DATATYPE_STRUCTURE);
    EXPECT_EQ(fresh->m_Order, 1);
    EXPECT_EQ(fresh->m_RefTypeAccess, 1);

    t.Db().Execute("DROP TABLE [Definition type]");
    key = 30;
    EXPECT_EQ(rs.ChangeNameStructure(&t.Db(), key, "X", ""), 0);
}

TEST(TypesStructure, ChangeOrderWritesFoundTypesOnly) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // Moving a structure also clears the check values of its holders, here 35. A key without a
    // record gives 0.
    ASSERT_EQ(rs.ChangeOrderStructure(&t.Db(), 34, 7), 1);
    EXPECT_EQ(t.Scalar("SELECT [Order] FROM [Definition type] WHERE [RefDefType] = 34"), 7);
    EXPECT_EQ(t.TypeCRC(35), 0);
    EXPECT_EQ(rs.ChangeOrderStructure(&t.Db(), 999, 7), 0);
}

TEST(TypesFields, OrderRuleOfAddOrPutFields) {
    // The stored field has order 3 and comment "c". A new comment together with order 4, one more
    // than stored, leaves 3. A new comment with 5, or an unchanged comment with 4 or 5, stores the
    // order of the row.
    const struct {
        const char* comment;
        int32_t rowOrder, storedAfter;
    } cases[] = {
        {"new comment", 4, 3},
        {"new comment", 5, 5},
        {"c", 4, 4},
        {"c", 5, 5},
    };
    Ruk_TypesDatabase t;
    Ruk_CTFields rs(&t.Db());
    for (const auto& c : cases) {
        // Field 5 is set back before each case, because the case before it has written its own
        // comment and order there.
        t.Db().Execute(
            "UPDATE [Fields] SET [Order] = 3, [SingleTextLine] = 'c' WHERE [RefField] = 5");
        Ruk_CTFields row;
        row.m_RefField = 5;
        row.m_RefDefType = 33;
        row.m_Name = "x";
        row.m_RefDefType1 = 1;
        row.m_SingleTextLine = c.comment;
        row.m_Order = c.rowOrder;
        ASSERT_EQ(rs.AddOrPutFields(&t.Db(), row), 1);
        EXPECT_EQ(t.Scalar("SELECT [Order] FROM [Fields] WHERE [RefField] = 5"), c.storedAfter)
            << c.comment << " " << c.rowOrder;
    }
    // A row without a key is added. Its order 1 is stored as given, since there is no stored field
    // to compare with, and the new key comes back in the row.
    Ruk_CTFields added;
    added.m_RefDefType = 33;
    added.m_Name = "y";
    added.m_SingleTextLine = "new";
    added.m_Order = 1;
    ASSERT_EQ(rs.AddOrPutFields(&t.Db(), added), 1);
    EXPECT_GT(added.m_RefField, 5);
    EXPECT_EQ(t.Scalar("SELECT [Order] FROM [Fields] WHERE [RefField] = " +
                       std::to_string(added.m_RefField)),
              1);
}

TEST(TypesArrayDimension, AddAndDeleteDimensionsOfAnArrayType) {
    Ruk_TypesDatabase t;
    Ruk_CTArrayDimension rs(&t.Db());
    Ruk_CTArrayDimension row;
    row.m_RefDefType = 38;
    row.m_Start = 2;
    row.m_End = 4;
    row.m_Order = 1;
    ASSERT_EQ(rs.AddArrayDimension(&t.Db(), row), 1);
    EXPECT_EQ(t.Scalar("SELECT [End] FROM [Array type dimension] WHERE [RefDefType] = 38"), 4);
    // Deleting by the key of type 36 must leave other types alone. Two records remain, and the
    // dimension just added for 38 is one of them.
    ASSERT_EQ(rs.DeleteArrayDimension(&t.Db(), 36, 0), 1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Array type dimension] WHERE [RefDefType] = 36"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Array type dimension]"), 2);
}

// --- cascade of a deleted type ----------------------------------------------------------

TEST(TypesDeleteCascade, DeletedStructureLeavesNoProjectReference) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // The last argument 0 lets the type's own row go too.
    ASSERT_EQ(rs.DeleteInfoFromSource(30, "DefinitionType", "Select an array", RUK_SOURCE_QUERY, 0),
              1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Definition type] WHERE [RefDefType] = 30"), 0);
    // From here on one reference is reset to 0 and another to the same type is kept, first for
    // fields, then for parameters and symbols. A reset that covered whole tables would fail on the
    // kept ones.
    EXPECT_EQ(t.Scalar("SELECT [RefDefType1] FROM [Fields] WHERE [RefField] = 1"), 0);
    EXPECT_EQ(t.Scalar("SELECT [RefDefType1] FROM [Fields] WHERE [RefField] = 4"),
              30);  // library field
    EXPECT_EQ(
        t.Scalar(
            "SELECT [RefDefType] FROM [Functions and FB Parameters] WHERE [RefParameter] = 704"),
        0);
    EXPECT_EQ(
        t.Scalar(
            "SELECT [RefDefType] FROM [Functions and FB Parameters] WHERE [RefParameter] = 703"),
        30);
    EXPECT_EQ(t.Scalar("SELECT [RefDefType] FROM [Symbols] WHERE [RefSymbols] = 800"), 0);
    EXPECT_EQ(t.Scalar("SELECT [RefDefType] FROM [Symbols] WHERE [RefSymbols] = 801"), 30);
    // The array built on the deleted structure stays as a type but loses its element type.
    EXPECT_EQ(t.Scalar("SELECT [RefDefType1] FROM [Definition type] WHERE [RefDefType] = 38"), 0);
    // Deleting clears the users as well. That takes the references that lead to them, so the check
    // values have to be cleared before the references are set to 0, or with the users already
    // known.
    EXPECT_EQ(t.TypeCRC(31), 0);
    EXPECT_EQ(t.BlockCRC(203), 0);
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(TypesDeleteCascade, DeletedArrayLosesItsDimensionsAndKeptRowStays) {
    Ruk_TypesDatabase t;
    Ruk_CTDefinitionType rs(&t.Db());
    // With 1 as the last argument the type's row stays while its dimensions go. Type 32 below is
    // deleted with 0 and loses both.
    ASSERT_EQ(rs.DeleteInfoFromSource(36, "DefinitionType", "Select an array", RUK_SOURCE_QUERY, 1),
              1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Definition type] WHERE [RefDefType] = 36"), 1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Array type dimension] WHERE [RefDefType] = 36"), 0);
    ASSERT_EQ(rs.DeleteInfoFromSource(32, "DefinitionType", "Select an array", RUK_SOURCE_QUERY, 0),
              1);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Definition type] WHERE [RefDefType] = 32"), 0);
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM [Array type dimension] WHERE [RefDefType] = 32"), 0);
}

TEST(TypesDefinitionWrite, DatabaseErrorsGiveZeroAndAreShown) {
    Ruk_TypesDatabase t;
    Ruk_TestDataServer quiet;
    // The server does not allow error messages, yet the two failed writes below leave one message
    // each.
    quiet.allowErrorMessages = 0;
    Ruk_CTDefinitionType rs(&t.Db(), &quiet);
    t.Db().Execute("DROP TABLE [Definition type]");
    Ruk_CTDefinitionType row;
    row.m_Name = "X";
    EXPECT_EQ(rs.AddOrPutDefinitionType(&t.Db(), row), 0);
    EXPECT_EQ(rs.ChangeOrderStructure(&t.Db(), 30, 2), 0);
    EXPECT_EQ(t.Messages().Entries().size(), 2u);
}

// --- library reads -------------------------------------------------------------------------

TEST(TypesLibrary, NullAccessReadsTwoFromALibraryAndZeroFromTheProject) {
    Ruk_TypesDatabase t;
    const std::string path = t.CreateAnother("lib");
    {
        // The library's own connection object ends with this scope, before the file is attached to
        // the project.
        dao::Database lib;
        lib.Open(path);
        // The NULLs are the point of these rows: the access of both types, the library of LArr and
        // the order of the field m. The readers have to replace each of them.
        lib.Execute(R"SQL(
INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1], [RefTypeAccess], [RefLibrary])
    VALUES (50, 'LArr', 4, 1, NULL, NULL), (51, 'LRec', 5, 0, NULL, 0);
INSERT INTO [Array type dimension] ([RefDefType], [Start], [End], [Order]) VALUES (50, 1, 8, 1);
INSERT INTO [Fields] ([RefField], [RefDefType], [Name], [RefDefType1], [Order]) VALUES (60, 51, 'm', 1, NULL);
)SQL");
    }
    // Number 7 gives the table prefix 00000007_ used in the queries below.
    t.Db().AttachLibrary(7, path);

    dao::QueryDef elem(&t.Db());
    // The aliases must match the names that the library reader binds. The left join keeps types
    // without dimensions, and the WHERE leaves out the structure LRec, whose kind is 5.
    elem.Create(R"SQL(
SELECT D.[RefDefType] AS DefType_RefDefType, D.[Name] AS DefType_Name, D.[RefDataType] AS DefType_RefDataType,
       D.[RefDefType1] AS DefType_RefDefType1, D.[SingleTextLine] AS DefType_SingleTextLine,
       D.[StringSize] AS DefType_StringSize, D.[Order] AS DefType_Order, D.[RefTypeAccess] AS DefType_RefTypeAccess,
       A.[Start] AS ArrDim_Start, A.[End] AS ArrDim_End, D.[RefLibrary] AS DefType_RefLibrary
FROM [00000007_Definition type] AS D LEFT JOIN [00000007_Array type dimension] AS A ON A.[RefDefType] = D.[RefDefType]
WHERE D.[RefDataType] IN (1, 4)
)SQL");
    Ruk_CQElemAndArrayTypesForLib libReader(&t.Db(), 0);
    Ruk_CObList libRows;
    ASSERT_EQ(libReader.GetInfoFromDynamicQuery(&libRows, elem), 1);
    ASSERT_EQ(libRows.GetCount(), 1u);
    // The library reader delivers rows of the project class, so the same type is asked for here
    // and for projectRows below.
    const auto* la = libRows.GetAt<Ruk_CQElemAndArrayTypes>(0);
    ASSERT_NE(la, nullptr);
    // The NULL access becomes 2, while the NULL library becomes 0: the replacement value belongs
    // to the column and is not general.
    EXPECT_EQ(la->m_RefTypeAccess, 2);
    EXPECT_EQ(la->m_End, 8);
    EXPECT_EQ(la->m_RefLibrary, 0);

    Ruk_CQElemAndArrayTypes projectReader(&t.Db());
    Ruk_CObList projectRows;
    ASSERT_EQ(projectReader.GetInfoFromSource(&projectRows, "Get elementary and array types",
                                              RUK_SOURCE_QUERY),
              1);
    // Checks first that the second row is type 3, so that the access is read from the intended
    // type. There the result is 0, not the 2 of a library.
    EXPECT_EQ(projectRows.GetAt<Ruk_CQElemAndArrayTypes>(1)->m_RefDefType, 3);
    EXPECT_EQ(projectRows.GetAt<Ruk_CQElemAndArrayTypes>(1)->m_RefTypeAccess, 0);

    dao::QueryDef structs(&t.Db());
    // The same pattern for structures, with Fields_ as the prefix of the field columns. The left
    // join would keep a structure without fields as one row.
    structs.Create(R"SQL(
SELECT D.[RefDefType] AS DefType_RefDefType, D.[Name] AS DefType_Name, D.[RefDataType] AS DefType_RefDataType,
       D.[RefDefType1] AS DefType_RefDefType1, D.[SingleTextLine] AS DefType_SingleTextLine,
       D.[StringSize] AS DefType_StringSize, D.[Order] AS DefType_Order, D.[RefTypeAccess] AS DefType_RefTypeAccess,
       F.[RefField] AS Fields_RefField, F.[RefDefType] AS Fields_RefDefType, F.[Name] AS Fields_Name,
       F.[RefDefType1] AS Fields_RefDefType1, F.[StringSize] AS Fields_StringSize,
       F.[SingleTextLine] AS Fields_SingleTextLine, F.[Order] AS Fields_Order, F.[RefLibrary] AS Fields_RefLibrary
FROM [00000007_Definition type] AS D LEFT JOIN [00000007_Fields] AS F ON F.[RefDefType] = D.[RefDefType]
WHERE D.[RefDataType] = 5 ORDER BY D.[RefDefType], F.[Order]
)SQL");
    Ruk_CStructuresForLib structReader(&t.Db(), 0);
    Ruk_CObList structRows;
    ASSERT_EQ(structReader.GetInfoFromDynamicQuery(&structRows, structs), 1);
    ASSERT_EQ(structRows.GetCount(), 1u);
    const auto* rec = structRows.GetAt<Ruk_CQStructures>(0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_Struct_Name, "LRec");
    // Again 2 for the missing access of a library type. The missing order of its field reads as 1,
    // which places the field first.
    EXPECT_EQ(rec->m_Struct_RefTypeAccess, 2);
    EXPECT_EQ(rec->m_Field_Order, 1);
    EXPECT_EQ(rec->m_Field_Name, "m");
    EXPECT_TRUE(t.Messages().Entries().empty());
}

}  // namespace
