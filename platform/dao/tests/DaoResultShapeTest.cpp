// The description of a cached statement's result that record sets keep with
// the statement: taken again, it describes the statement as it is after any
// change of the schema, made on the same connection or on another one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"
#include "platform/testsupport/TestEnv.h"

namespace dao_result_shape_test {

struct Field {
    std::string name;
    dao::FieldType type;
    int32_t size;
};

struct ShapeCase {
    const char* change;
    const char* sql;  // the change, with the table holding one row after it
    bool otherConnection;
    std::vector<Field> fields;  // of the table after the change, in order
    const char* key;            // the table's key column
};

class DaoResultShapeTest : public ::testing::Test {
protected:
    // A new database with the table T holding one row.
    void Fresh() {
        Drop();
        db_.Create(path_);
        db_.Execute(
            "CREATE TABLE T (RefT INTEGER PRIMARY KEY AUTOINCREMENT, A TEXT(20), B INTEGER);"
            "INSERT INTO T (A, B) VALUES ('one', 1)");
    }
    void Drop() {
        db_.Close();
        dao::Database::CloseKeptConnections();
        std::remove(path_.c_str());
    }
    void TearDown() override { Drop(); }

    // Opens the table and a query of all its columns and checks what each
    // describes, then changes the first row's B column through the table.
    void ExpectDescribed(const ShapeCase& c) {
        dao::QueryDef all(&db_);
        all.Create("SELECT * FROM T");
        dao::Recordset table(&db_), query(&db_);
        table.OpenTable("T");
        query.OpenQueryDef(all);
        for (dao::Recordset* rs : {&table, &query}) {
            SCOPED_TRACE(rs == &table ? "table" : "query");
            ASSERT_EQ(rs->GetFieldCount(), static_cast<int>(c.fields.size()));
            for (size_t i = 0; i < c.fields.size(); ++i) {
                const dao::FieldInfo& info = rs->GetFieldInfo(static_cast<int>(i));
                EXPECT_EQ(info.name, c.fields[i].name);
                EXPECT_EQ(info.type, c.fields[i].type) << info.name;
                EXPECT_EQ(info.size, c.fields[i].size) << info.name;
                EXPECT_EQ(rs->FindField(c.fields[i].name), static_cast<int>(i));
            }
            EXPECT_EQ(rs->GetUpdateTable(), "T");
            EXPECT_TRUE(rs->CanUpdate());
        }
        // The table's row is found again by its key.
        ASSERT_FALSE(table.IsEOF());
        const int64_t key = table.GetFieldValue(c.key).AsInt64();
        table.Edit();
        table.SetFieldValue("B", dao::Value(int32_t{7}));
        EXPECT_EQ(table.Update(), key);
        dao::Recordset check(&db_);
        check.OpenTable("T", "B = 7");
        EXPECT_EQ(check.GetRecordCount(), 1);
    }

    plat::testsupport::TestEnv env_;
    std::string path_ = env_.Path("shape.db");
    dao::Database db_;
};

TEST_F(DaoResultShapeTest, AKeptDescriptionFollowsTheSchema) {
    using dao::FieldType;
    const std::vector<Field> before = {
        {"RefT", FieldType::Long, 4}, {"A", FieldType::Text, 20}, {"B", FieldType::Long, 4}};
    const ShapeCase cases[] = {
        {"nothing changed", "", false, before, "RefT"},
        {"a column added here",
         "ALTER TABLE T ADD COLUMN C DOUBLE",
         false,
         {before[0], before[1], before[2], {"C", FieldType::Double, 8}},
         "RefT"},
        {"a column added by another connection",
         "ALTER TABLE T ADD COLUMN C TEXT(5)",
         true,
         {before[0], before[1], before[2], {"C", FieldType::Text, 5}},
         "RefT"},
        {"the table made again by another connection",
         "DROP TABLE T; CREATE TABLE T (B INTEGER, A DOUBLE, RefT INTEGER PRIMARY KEY "
         "AUTOINCREMENT);"
         "INSERT INTO T (B, A) VALUES (2, 0.5)",
         true,
         {{"B", FieldType::Long, 4}, {"A", FieldType::Double, 8}, {"RefT", FieldType::Long, 4}},
         "RefT"},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.change);
        Fresh();
        ExpectDescribed({"", "", false, before, "RefT"});
        if (*c.sql && c.otherConnection) {
            dao::Database other;
            other.Open(path_);
            other.Execute(c.sql);
            other.Close();
        } else if (*c.sql) {
            db_.Execute(c.sql);
        }
        ExpectDescribed(c);
    }
}

}  // namespace dao_result_shape_test
