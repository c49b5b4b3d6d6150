// Defined words and type codes.
#include <gtest/gtest.h>

#include <string>

#include "database/recordsets/devices/tests/Ruk_DevicesFixture.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"

namespace {

// The same row is put twice. Key 0 adds a record and brings its key back, and the second put finds
// that record and rewrites it, name included, so the name plays no part in finding it.
TEST(DefinedWords, AddOrPutAddsThenRewrites) {
    Ruk_DevicesFixtureDb t;
    Ruk_CTDefines rs(&t.Db()), row;
    row.m_Name = "MAXLEN";
    row.m_Define = "10";
    row.m_SingleTextLine = "length";
    row.m_Order = 3;
    ASSERT_EQ(rs.AddOrPutDefinedWord(&t.Db(), row), 1);
    const int32_t key = row.m_RefDefine;
    EXPECT_GT(key, 0);
    row.m_Define = "20";
    row.m_Name = "MAXLEN2";
    row.m_Order = 1;
    ASSERT_EQ(rs.AddOrPutDefinedWord(&t.Db(), row), 1);
    EXPECT_EQ(row.m_RefDefine, key);
    EXPECT_EQ(t.Count("Defines"), 1);

    Ruk_CObList rows;
    ASSERT_EQ(rs.GetInfoFromSource(&rows, key, "Defined", "Select a defined word", RUK_SOURCE_QUERY), 1);
    const auto* read = rows.GetAt<Ruk_CTDefines>(0);
    // Stops the test here if the read gave no row, because the next lines go through the pointer.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Name, "MAXLEN2");
    EXPECT_EQ(read->m_Define, "20");
    EXPECT_EQ(read->m_SingleTextLine, "length");
    EXPECT_EQ(read->m_Order, 1);

    // A key that matches no record adds a record with a key of the database's.
    row.m_RefDefine = 777;
    // The key in the row is replaced by the new one, so a caller that remembered 777 must take the
    // key from the row again.
    ASSERT_EQ(rs.AddOrPutDefinedWord(&t.Db(), row), 1);
    EXPECT_NE(row.m_RefDefine, 777);
    EXPECT_EQ(t.Count("Defines"), 2);
}

// Adding the same pair twice succeeds and stores it twice. A caller that needs a pair to be unique
// has to look for it before the call.
TEST(TypeCodes, PairsAreAddedWithoutLookingForThem) {
    Ruk_DevicesFixtureDb t;
    Ruk_CTCodeForResource rs(&t.Db()), row;
    row.m_RefResource = 10;
    row.m_RefTypeCode = 2;
    ASSERT_EQ(rs.AddCodeForResource(&t.Db(), row), 1);
    ASSERT_EQ(rs.AddCodeForResource(&t.Db(), row), 1);
    EXPECT_EQ(t.Count("Code for resource", "[RefResource] = 10 AND [RefTypeCode] = 2"), 2);

    Ruk_CTCodeForTarget target(&t.Db()), targetRow;
    targetRow.m_RefTarget = 1;
    targetRow.m_RefTypeCode = 2;
    ASSERT_EQ(target.AddCodeForTarget(&t.Db(), targetRow), 1);
    EXPECT_EQ(t.Count("Code for target", "[RefTarget] = 1 AND [RefTypeCode] = 2"), 1);

    // A refused row is a database error, shown even when the server
    // forbids messages.
    t.Db().Execute("DROP TABLE [Code for resource]");
    Ruk_TestDataServer quiet;
    quiet.allowErrorMessages = 0;
    Ruk_CTCodeForResource failing(&t.Db(), &quiet);
    // The row is the one that was stored twice above, so the missing table is the sole reason for
    // the failure.
    EXPECT_EQ(failing.AddCodeForResource(&t.Db(), row), 0);
    EXPECT_EQ(t.Messages().Entries().size(), 1u);
}

// The pairs are target or resource first, then type code: resource 10 has codes 2 and 1, and
// resource 11 has code 2. The cases at the end run after the delete and depend on what it left.
TEST(TypeCodes, JoinedReadsAndTheResourceDelete) {
    Ruk_DevicesFixtureDb t;
    t.Db().Execute(R"SQL(
INSERT INTO [Code] ([RefTypeCode], [Name]) VALUES (1, 'TIC code'), (2, 'Structured C source code');
INSERT INTO [Code for target] VALUES (1, 1), (1, 2), (2, 1);
INSERT INTO [Code for resource] VALUES (10, 2), (11, 2), (10, 1);
)SQL");
    Ruk_CQCodeForAllTargets all(&t.Db());
    Ruk_CObList rows;
    ASSERT_EQ(all.GetInfoFromSource(&rows, "Get type code for all targets", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(rows.GetCount(), 3u);
    const auto* first = rows.GetAt<Ruk_CQCodeForAllTargets>(0);
    EXPECT_EQ(first->m_RefTarget, 1);
    EXPECT_EQ(first->m_Name, "TIC code");

    Ruk_CQGetTypeCodeResource ofResource(&t.Db());
    rows.RemoveAll();
    ASSERT_EQ(ofResource.GetInfoFromSource(&rows, 10, "Resources", "Get type code for resource", RUK_SOURCE_QUERY), 1);
    ASSERT_EQ(rows.GetCount(), 2u);
    // Code 2 comes second although its pair was inserted before that of code 1 and its name sorts
    // before "TIC code", so the rows follow neither insertion nor name order.
    EXPECT_EQ(rows.GetAt<Ruk_CQGetTypeCodeResource>(1)->m_Name, "Structured C source code");

    // Deleting through it removes the resource's pairs only.
    ASSERT_EQ(ofResource.DeleteInfoFromSource(10, "Resources", "Get type code for resource", RUK_SOURCE_QUERY, 0), 1)
        << (t.Messages().Entries().empty() ? "" : t.Messages().Entries()[0].text);
    EXPECT_EQ(t.Count("Code for resource"), 1);
    EXPECT_EQ(t.Count("Code for resource", "[RefResource] = 11"), 1);
    EXPECT_EQ(t.Count("Code"), 2);

    // An empty second name marks a query with one parameter. The last case asks for resource 11
    // with code 1, a pair that does not exist: it expects no rows but still a result of 1.
    const struct {
        const char* source;
        int32_t first;
        const char* name1;
        int32_t second;
        const char* name2;
        size_t rows;
    } reads[] = {{"Get code for resource", 11, "Resources", 0, "", 1},
                 {"Select type code for target", 1, "Target", 0, "", 2},
                 {"Select type code and resource", 11, "Resources", 2, "TypeCode", 1},
                 {"Select type code and resource", 11, "Resources", 1, "TypeCode", 0}};
    for (const auto& r : reads) {
        rows.RemoveAll();
        int result = 0;
        // The word "target" in the query name picks the recordset class. A case added for the
        // target table needs that word in its name, or it is read through the resource class.
        if (std::string(r.source).find("target") != std::string::npos) {
            Ruk_CTCodeForTarget rs(&t.Db());
            result = rs.GetInfoFromSource(&rows, r.first, r.name1, r.source, RUK_SOURCE_QUERY);
        } else {
            Ruk_CTCodeForResource rs(&t.Db());
            // The overload with two key and name pairs is used just for cases that have a second
            // name. The others must not pass an empty parameter name.
            result = r.name2[0] != '\0'
                         ? rs.GetInfoFromSource(&rows, r.first, r.name1, r.second, r.name2, r.source, RUK_SOURCE_QUERY)
                         : rs.GetInfoFromSource(&rows, r.first, r.name1, r.source, RUK_SOURCE_QUERY);
        }
        ASSERT_EQ(result, 1) << r.source;
        EXPECT_EQ(rows.GetCount(), r.rows) << r.source;
    }
}

}  // namespace
