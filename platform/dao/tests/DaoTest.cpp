// The database layer over SQLite: stored-query files, values, record sets,
// transactions and libraries attached on demand.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"
#include "platform/testsupport/TestEnv.h"

namespace {

// The schema the tests install as the process's schema (a program installs
// the project database's).
const char kTestTables[] = "CREATE TABLE Shipped (RefShipped INTEGER PRIMARY KEY AUTOINCREMENT);";
const char kTestQueries[] =
    "-- @query Get same name of POUs and variables\n"
    "-- @params Name\n"
    "SELECT RefItem FROM Items WHERE Name = :Name;\n"
    "-- @query Shipped rows\n"
    "SELECT RefShipped FROM Shipped;\n";
const dao::SchemaFile kTableFiles[] = {{"shipped.sql", kTestTables, sizeof kTestTables - 1}, {nullptr, nullptr, 0}};
const dao::SchemaFile kQueryFiles[] = {{"shipped.sql", kTestQueries, sizeof kTestQueries - 1}, {nullptr, nullptr, 0}};

class TestSchema : public ::testing::Environment {
public:
    void SetUp() override { dao::InstallSchema(kTableFiles, kQueryFiles); }
};
const auto* const kTestSchema = ::testing::AddGlobalTestEnvironment(new TestSchema);

// A database with one table of each kind of column and a few stored queries.
class DaoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = env_.Path("test.db");
        db_.Create(path_);
        db_.Execute(
            "CREATE TABLE Items (RefItem INTEGER PRIMARY KEY AUTOINCREMENT, "
            "Name TEXT(255) COLLATE NOCASE DEFAULT '', Note TEXT COLLATE NOCASE, Flag BOOLEAN DEFAULT 1, "
            "Ratio FLOAT DEFAULT 0, Big DOUBLE, Owner INTEGER DEFAULT 0);"
            "CREATE TABLE Owners (RefOwner INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(255) COLLATE NOCASE);"
            "CREATE TABLE Bounds (RefItem INTEGER, Start INTEGER, End INTEGER);");
        db_.LoadQueries(dao::ParseQueryFile(
            "-- @query Items of owner\n"
            "-- @params Owner Ref\n"
            "SELECT RefItem, Name, Owner FROM Items WHERE Owner = :Owner_Ref ORDER BY RefItem;\n"
            "-- @query Items with owner names\n"
            "SELECT I.RefItem AS RefItem, I.Name AS Name, O.Name AS [Owners.Name] FROM Items AS I "
            "JOIN Owners AS O ON O.RefOwner = I.Owner ORDER BY I.RefItem;\n"
            "-- @query Bounds of item\n"
            "-- @params Item\n"
            "SELECT RefItem, Start, End FROM Bounds WHERE RefItem = :Item ORDER BY Start;\n"
            "-- @query Item by name\n"
            "-- @params Name\n"
            "SELECT RefItem, Name FROM Items WHERE Name = :Name;\n",
            "test"));
    }

    int64_t AddItem(const std::string& name, int32_t owner = 0) {
        dao::Recordset rs(&db_);
        rs.OpenTable("Items", "0");
        rs.AddNew();
        rs.SetFieldValue("[Name]", name);
        rs.SetFieldValue("Owner", owner);
        return rs.Update();
    }

    std::vector<std::string> Names(const std::string& sql) {
        dao::QueryDef def(&db_);
        def.Create(sql);
        dao::Recordset rs(&db_);
        rs.OpenQueryDef(def);
        std::vector<std::string> out;
        for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.GetFieldValue(0).AsText());
        return out;
    }

    plat::testsupport::TestEnv env_;
    std::string path_;
    dao::Database db_;
};

}  // namespace

// --- query files --------------------------------------------------------------------

TEST(DaoQueryFile, ParsesNamesParametersAndSql) {
    const auto queries = dao::ParseQueryFile(
        "-- leading comment\r\n"
        "\r\n"
        "-- @query Select a POU\r\n"
        "-- @params POUs, Target Name\r\n"
        "-- a note kept with the SQL\r\n"
        "SELECT *\r\n  FROM POUs WHERE RefPOUs = :POUs;\r\n"
        "--   @query   Count things  \n"
        "SELECT count(*) FROM X\n",
        "f.sql");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].name, "Select a POU");
    EXPECT_EQ(queries[0].parameters, (std::vector<std::string>{"POUs", "Target Name"}));
    EXPECT_EQ(queries[0].sql, "-- a note kept with the SQL\nSELECT *\n  FROM POUs WHERE RefPOUs = :POUs");
    EXPECT_EQ(queries[1].name, "Count things");
    EXPECT_TRUE(queries[1].parameters.empty());
    EXPECT_EQ(queries[1].sql, "SELECT count(*) FROM X");
}

TEST(DaoQueryFile, RejectsMalformedFiles) {
    const char* bad[] = {
        "SELECT 1;\n-- @query A\nSELECT 2",                        // SQL outside a query
        "-- @query A\n",                                            // no SQL
        "-- @query\nSELECT 1",                                      // no name
        "-- @query A\nSELECT 1\n-- @query a\nSELECT 2",             // defined twice (case-blind)
        "-- @query A\n-- @params X,\nSELECT 1",                     // empty parameter name
        "-- @query A\nSELECT 1\n-- @params X\n",                    // @params after the SQL
        "-- @query A\n-- @param X\nSELECT 1",                       // unknown directive
        "-- @params X\n-- @query A\nSELECT 1",                      // @params outside a query
    };
    for (const char* text : bad) EXPECT_THROW(dao::ParseQueryFile(text, "bad.sql"), dao::Exception) << text;
}

TEST(DaoQueryFile, ShippedQueriesParse) {
    EXPECT_TRUE(dao::BuiltinQueryErrors().empty()) << dao::BuiltinQueryErrors().front();
    EXPECT_FALSE(dao::BuiltinQueries().empty());
    EXPECT_FALSE(dao::BuiltinTableScripts().empty());
}

TEST(DaoValue, ConvertsBetweenKinds) {
    EXPECT_EQ(dao::ParameterToken("Parameter direction"), ":Parameter_direction");
    EXPECT_EQ(dao::ParameterToken("A.b-c"), ":A_b_c");
    EXPECT_EQ(dao::Value().AsLong(), 0);
    EXPECT_EQ(dao::Value().AsText(), "");
    EXPECT_EQ(dao::Value(" 42 ").AsLong(), 42);
    EXPECT_EQ(dao::Value("4.9").AsLong(), 4);
    EXPECT_EQ(dao::Value("x1").AsLong(), 0);
    EXPECT_EQ(dao::Value(int64_t{1} << 40).AsLong(), INT32_MAX);
    EXPECT_EQ(dao::Value(-1e300).AsLong(), INT32_MIN);
    EXPECT_EQ(dao::Value(int32_t{-7}).AsText(), "-7");
    EXPECT_EQ(dao::Value(2.5).AsText(), "2.5");
    EXPECT_TRUE(dao::Value(int32_t{-1}).AsBool());
}

// --- opening -------------------------------------------------------------------------

TEST_F(DaoFixture, OpenAndCreateFailuresAreReported) {
    dao::Database other;
    EXPECT_THROW(other.Create(path_), dao::Exception);                      // exists
    EXPECT_THROW(other.Open(env_.Path("missing.db")), dao::Exception);      // missing
    env_.WriteFile("junk.db", std::string(4096, 'x'));
    EXPECT_THROW(other.Open(env_.Path("junk.db")), dao::Exception);         // no database
    EXPECT_FALSE(other.IsOpen());
    // The file name is looked up without regard to case.
    other.Open(env_.Path("TEST.DB"));
    EXPECT_TRUE(other.TableExists("items"));
}

TEST_F(DaoFixture, ReadOnlyDatabaseRefusesWritesAndKeepsItsFile) {
    db_.Close();
    // Make the stored queries stale, then open read-only: nothing is written.
    {
        dao::Database w;
        w.Open(path_);
        w.Execute("DELETE FROM __StoredQueries");
    }
    const auto before = std::filesystem::last_write_time(path_);
    const auto size = std::filesystem::file_size(path_);
    dao::Database ro;
    ro.Open(path_, dao::kOpenReadOnly);
    EXPECT_TRUE(ro.IsReadOnly());
    EXPECT_NE(ro.FindQuery("Get same name of POUs and variables"), nullptr);  // the shipped set
    EXPECT_THROW(ro.Execute("INSERT INTO Owners (Name) VALUES ('x')"), dao::Exception);
    dao::Recordset rs(&ro);
    rs.OpenTable("Owners");
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_THROW(rs.AddNew(), dao::Exception);
    ro.Close();
    EXPECT_EQ(std::filesystem::last_write_time(path_), before);
    EXPECT_EQ(std::filesystem::file_size(path_), size);
}

TEST_F(DaoFixture, StoredQueriesAreWrittenAndRefreshed) {
    db_.Close();
    dao::Database db;
    db.Open(path_);  // opening loads the shipped set
    ASSERT_NE(db.FindQuery("get same NAME of pous and variables"), nullptr);
    const auto count = [&] {
        dao::Recordset rs(&db);
        rs.OpenQueryDef([&] {
            dao::QueryDef d(&db);
            d.Create("SELECT count(*) FROM __StoredQueries");
            return d;
        }());
        return rs.GetFieldValue(0).AsLong();
    };
    EXPECT_EQ(count(), static_cast<int32_t>(dao::BuiltinQueries().size()));
    db.Execute("UPDATE __StoredQueries SET SQL = 'SELECT 1'");
    db.Execute("DELETE FROM __StoredQueries WHERE rowid = 1");
    db.Close();
    db.Open(path_);
    EXPECT_EQ(count(), static_cast<int32_t>(dao::BuiltinQueries().size()));
    const dao::StoredQuery* q = db.FindQuery("Get same name of POUs and variables");
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->sql, "SELECT 1");
    // Internal table is not a table of the project.
    EXPECT_FALSE(db.TableExists("__StoredQueries"));
}

// An open writes the stored queries again only when the file's set is not
// the shipped one, whatever part of it differs.
TEST_F(DaoFixture, StoredQueriesAreRewrittenOnlyWhenTheyDiffer) {
    db_.Close();
    const struct {
        const char* what;
        const char* change;  // nullptr: the file keeps the shipped set
    } cases[] = {
        {"nothing changed", nullptr},
        {"an SQL text", "UPDATE __StoredQueries SET SQL = SQL || ' ' WHERE rowid = (SELECT max(rowid) FROM __StoredQueries)"},
        {"a row missing", "DELETE FROM __StoredQueries WHERE rowid = (SELECT min(rowid) FROM __StoredQueries)"},
        {"a row more", "INSERT INTO __StoredQueries VALUES ('zzz other', '', 'SELECT 2')"},
        {"a parameter list", "UPDATE __StoredQueries SET Parameters = 'X' WHERE rowid = (SELECT min(rowid) FROM __StoredQueries)"},
        {"a name's case", "UPDATE __StoredQueries SET Name = upper(Name) WHERE rowid = (SELECT max(rowid) FROM __StoredQueries)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dao::Database db;
        db.Open(path_);
        if (c.change) {
            db.Execute(c.change);
            ASSERT_EQ(db.GetRecordsAffected(), 1);
        }
        db.Close();
        // A connection of its own, so that its count of changes is the open's.
        dao::Database::CloseKeptConnections();
        db.Open(path_);
        EXPECT_EQ(sqlite3_total_changes(db.Handle()) > 0, c.change != nullptr);
        // The file holds the shipped set, exactly.
        std::set<std::vector<std::string>> stored, shipped;
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), "SELECT Name, Parameters, SQL FROM __StoredQueries", -1, &st, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < 3; ++i) row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            stored.insert(row);
        }
        sqlite3_finalize(st);
        for (const auto& q : dao::BuiltinQueries()) {
            std::string parameters;
            for (const auto& p : q.parameters) parameters += (parameters.empty() ? "" : ", ") + p;
            shipped.insert({q.name, parameters, q.sql});
        }
        EXPECT_TRUE(stored == shipped);
    }
}

// --- record sets ---------------------------------------------------------------------

TEST_F(DaoFixture, WithoutAnInstalledSchemaTheFileKeepsItsQueries) {
    db_.Close();
    dao::InstallSchema(nullptr, nullptr);
    dao::Database db;
    db.Open(path_);
    const auto names = db.QueryNames();
    dao::InstallSchema(kTableFiles, kQueryFiles);
    EXPECT_EQ(names.size(), 4u);  // the fixture's, as written into the file
    ASSERT_NE(db.FindQuery("items OF owner"), nullptr);
    EXPECT_EQ(db.FindQuery("Items of owner")->parameters, std::vector<std::string>{"Owner Ref"});
    EXPECT_EQ(db.FindQuery("Get same name of POUs and variables"), nullptr);
    db.Close();
    db.Open(path_);  // with the schema again: the installed set replaces them
    EXPECT_NE(db.FindQuery("Get same name of POUs and variables"), nullptr);
    EXPECT_EQ(db.FindQuery("Items of owner"), nullptr);
}

TEST_F(DaoFixture, KeysStartAtOneAndAddedRowsReadBack) {
    dao::Recordset rs(&db_);
    rs.OpenTable("Items");
    EXPECT_TRUE(rs.IsEOF());
    rs.AddNew();
    rs.SetFieldValue("Name", "first");
    rs.SetFieldValue("RefItem", int32_t{0});  // a zero key is generated
    EXPECT_EQ(rs.Update(), 1);
    rs.AddNew();
    rs.SetFieldValue("Name", "second");
    EXPECT_EQ(rs.Update(), 2);
    rs.MoveToLastModified();
    EXPECT_EQ(rs.GetFieldValue("RefItem").AsLong(), 2);
    EXPECT_EQ(rs.GetFieldValue("Flag").AsLong(), 1);  // the column's default
    EXPECT_TRUE(rs.IsFieldNull("Big"));
    // Deleted keys are not reused.
    db_.Execute("DELETE FROM Items");
    EXPECT_EQ(AddItem("third"), 3);
}

TEST_F(DaoFixture, FieldDescriptionsFollowTheDeclaredTypes) {
    AddItem("a");
    dao::Recordset rs(&db_);
    rs.OpenTable("[Items]");
    struct Expect {
        const char* name;
        dao::FieldType type;
        int32_t size;
    } expect[] = {{"RefItem", dao::FieldType::Long, 4},  {"Name", dao::FieldType::Text, 255},
                  {"Note", dao::FieldType::Memo, 0},     {"Flag", dao::FieldType::Boolean, 1},
                  {"Ratio", dao::FieldType::Single, 4},  {"Big", dao::FieldType::Double, 8},
                  {"Owner", dao::FieldType::Long, 4}};
    ASSERT_EQ(rs.GetFieldCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(rs.GetFieldInfo(i).name, expect[i].name);
        EXPECT_EQ(rs.GetFieldInfo(i).type, expect[i].type) << expect[i].name;
        EXPECT_EQ(rs.GetFieldInfo(i).size, expect[i].size) << expect[i].name;
    }
    EXPECT_EQ(rs.FindField("[name]"), 1);
    EXPECT_EQ(rs.FindField("Nope"), -1);
    EXPECT_THROW(rs.GetFieldValue("Nope"), dao::Exception);
    EXPECT_THROW(rs.GetFieldInfo(7), dao::Exception);
    // Expressions take the kind of their values.
    dao::QueryDef def(&db_);
    def.Create("SELECT 1 AS N, 'x' AS T, 2.5 AS R, NULL AS Z");
    dao::Recordset q(&db_);
    q.OpenQueryDef(def);
    EXPECT_EQ(q.GetFieldInfo(0).type, dao::FieldType::Long);
    EXPECT_EQ(q.GetFieldInfo(1).type, dao::FieldType::Text);
    EXPECT_EQ(q.GetFieldInfo(2).type, dao::FieldType::Double);
    EXPECT_EQ(q.GetFieldInfo(3).type, dao::FieldType::Text);
}

TEST_F(DaoFixture, TextComparesWithoutCaseAndBracketsWork) {
    AddItem("Motor_Speed");
    EXPECT_EQ(Names("SELECT [Name] FROM [Items] WHERE [Items].[Name] = 'MOTOR_SPEED'"),
              std::vector<std::string>{"Motor_Speed"});
    dao::Recordset rs(&db_);
    rs.OpenQuery("item BY name", {{"Name", "motor_speed"}});
    EXPECT_EQ(rs.GetRecordCount(), 1);
}

TEST_F(DaoFixture, ParametersAreBoundByNameAndMissingOnesFail) {
    AddItem("a", 5);
    AddItem("b", 6);
    AddItem("c", 5);
    dao::Recordset rs(&db_);
    rs.OpenQuery("Items of owner", {{"Owner Ref", int32_t{5}}, {"Unused", int32_t{1}}});
    std::vector<std::string> names;
    for (; !rs.IsEOF(); rs.MoveNext()) names.push_back(rs.GetFieldValue("Name").AsText());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
    try {
        rs.OpenQuery("Items of owner", {});
        FAIL() << "no error for a missing parameter";
    } catch (const dao::Exception& e) {
        EXPECT_EQ(e.Code(), dao::Exception::kTooFewParameters);
        EXPECT_NE(e.Description().find("Too few parameters"), std::string::npos);
    }
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_THROW(rs.OpenQuery("No such query"), dao::Exception);
    EXPECT_THROW(rs.OpenTable("No such table"), dao::Exception);
    // A filter and a sort on a table, with a parameter.
    rs.OpenTable("Items", "Owner = :o", "Name DESC", {{"o", int32_t{5}}});
    EXPECT_EQ(rs.GetFieldValue("Name").AsText(), "c");
}

TEST_F(DaoFixture, DeletingWhileWalkingAndNestedRecordSets) {
    for (const char* n : {"a", "b", "c", "d"}) AddItem(n);
    dao::Recordset outer(&db_);
    outer.OpenTable("Items");
    std::vector<std::string> seen;
    while (!outer.IsEOF()) {
        const std::string name = outer.GetFieldValue("Name").AsText();
        seen.push_back(name);
        // A nested record set on the same table while the outer one walks.
        dao::Recordset inner(&db_);
        inner.OpenTable("Items");
        EXPECT_GT(inner.GetRecordCount(), 0);
        if (name == "b" || name == "c") {
            outer.Delete();
            EXPECT_TRUE(outer.IsDeleted());
            EXPECT_THROW(outer.GetFieldValue("Name"), dao::Exception);
        }
        outer.MoveNext();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Names("SELECT Name FROM Items ORDER BY RefItem"), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(outer.GetRecordCount(), 2);
    outer.MoveFirst();
    outer.MoveNext();
    EXPECT_EQ(outer.GetFieldValue("Name").AsText(), "d");
}

TEST_F(DaoFixture, EditsThroughQueriesReachTheirTable) {
    const int64_t owner = [&] {
        dao::Recordset o(&db_);
        o.OpenTable("Owners");
        o.AddNew();
        o.SetFieldValue("Name", "Ann");
        return o.Update();
    }();
    AddItem("x", static_cast<int32_t>(owner));
    AddItem("y", static_cast<int32_t>(owner));
    // A join: the table whose key is bound first is the one written.
    dao::Recordset rs(&db_);
    rs.OpenQuery("Items with owner names");
    EXPECT_EQ(rs.GetUpdateTable(), "Items");
    EXPECT_EQ(rs.GetFieldValue("[Owners.Name]").AsText(), "Ann");
    rs.Edit();
    rs.SetFieldValue("Name", "x2");
    EXPECT_EQ(rs.Update(), 1);
    EXPECT_EQ(rs.GetFieldValue("Name").AsText(), "x2");
    rs.MoveNext();
    rs.Delete();
    EXPECT_EQ(Names("SELECT Name FROM Items"), std::vector<std::string>{"x2"});
    EXPECT_THROW(rs.SetFieldValue("Name", "z"), dao::Exception);  // no AddNew/Edit

    // A table without a key: rows are found by their values.
    db_.Execute("INSERT INTO Bounds VALUES (1, 0, 9), (1, 10, 19), (2, 0, 4)");
    dao::Recordset b(&db_);
    b.OpenQuery("Bounds of item", {{"Item", int32_t{1}}});
    ASSERT_EQ(b.GetRecordCount(), 2);
    b.MoveNext();
    b.Edit();
    b.SetFieldValue("End", int32_t{29});
    b.Update();
    b.MoveFirst();
    b.Delete();
    EXPECT_EQ(Names("SELECT Start || '..' || End FROM Bounds ORDER BY RefItem, Start"),
              (std::vector<std::string>{"10..29", "0..4"}));

    // An expression only: nothing to write to.
    dao::QueryDef def(&db_);
    def.Create("SELECT count(*) AS N FROM Items");
    dao::Recordset c(&db_);
    c.OpenQueryDef(def);
    EXPECT_FALSE(c.CanUpdate());
    EXPECT_THROW(c.Delete(), dao::Exception);
}

// Rows of a keyless table read through a query are found again by rowid:
// twins are told apart, and a row changed by a nested write is still hit.
TEST_F(DaoFixture, KeylessQueryRowsAreFoundByRowid) {
    auto ends = [&] { return Names("SELECT End FROM Bounds ORDER BY _rowid_"); };
    struct Source {
        const char* sql;
        const char* filter;
        const char* sort;
    };
    // The walk meets the twins in rowid order, so an edit of the second one
    // found by values would change the first. A comment and a text naming
    // SELECT before the real one, an alias, a filter around the query.
    const Source sources[] = {
        {"SELECT RefItem, Start, End FROM Bounds WHERE RefItem = 1", "", ""},
        {"-- SELECT nothing here\n/* (select */ select ALL * FROM Bounds AS B WHERE 'SELECT' <> B.End "
         "ORDER BY B.Start, B._rowid_",
         "RefItem = 1", ""},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.sql);
        db_.Execute("DELETE FROM Bounds; INSERT INTO Bounds VALUES (1, 0, 9), (1, 0, 9), (1, 10, 19), (2, 0, 4)");
        dao::QueryDef def(&db_);
        def.Create(s.sql);
        dao::Recordset rs(&db_);
        rs.OpenQueryDef(def, {}, s.filter, s.sort);
        ASSERT_EQ(rs.GetFieldCount(), 3);  // the rowid stays hidden
        ASSERT_EQ(rs.GetRecordCount(), 3);
        rs.MoveNext();
        rs.Edit();
        rs.SetFieldValue("End", int32_t{5});
        rs.Update();
        EXPECT_EQ(ends(), (std::vector<std::string>{"9", "5", "19", "4"}));
        // Another write changes the next row under the cursor.
        db_.Execute("UPDATE Bounds SET End = 29 WHERE Start = 10");
        rs.MoveNext();
        rs.Delete();
        EXPECT_EQ(ends(), (std::vector<std::string>{"9", "5", "4"}));
        // An added row is found again by its rowid.
        rs.AddNew();
        rs.SetFieldValue("RefItem", int32_t{1});
        rs.SetFieldValue("Start", int32_t{30});
        rs.SetFieldValue("End", int32_t{39});
        rs.Update();
        rs.MoveToLastModified();
        EXPECT_EQ(rs.GetFieldValue("Start").AsLong(), 30);
    }
}

// A write that finds no row to change throws instead of passing silently.
TEST_F(DaoFixture, WritesThatFindNoRowThrow) {
    db_.Execute("INSERT INTO Bounds VALUES (1, 0, 9), (1, 10, 19)");
    auto codeOf = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const dao::Exception& e) {
            return e.Code();
        }
        return 0;
    };
    struct Case {
        const char* sql;  // "" opens the table itself
        const char* nested;
        int code;
    };
    const Case cases[] = {
        // Found by rowid: the row is gone.
        {"", "DELETE FROM Bounds WHERE Start = 0", dao::Exception::kRecordDeleted},
        {"SELECT Start, End FROM Bounds", "DELETE FROM Bounds WHERE Start = 0", dao::Exception::kRecordDeleted},
        // DISTINCT rows are found by their values: changed values are not found.
        {"SELECT DISTINCT Start, End FROM Bounds", "UPDATE Bounds SET End = 8 WHERE Start = 0",
         dao::Exception::kRecordChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        db_.Execute("DELETE FROM Bounds; INSERT INTO Bounds VALUES (1, 0, 9), (1, 10, 19)");
        dao::QueryDef def(&db_);
        dao::Recordset rs(&db_);
        if (*c.sql) {
            def.Create(c.sql);
            rs.OpenQueryDef(def, {}, "", "Start");
        } else {
            rs.OpenTable("Bounds", "", "Start");
        }
        ASSERT_TRUE(rs.CanUpdate());
        db_.Execute(c.nested);
        EXPECT_EQ(codeOf([&] { rs.Delete(); }), c.code);
        EXPECT_FALSE(rs.IsDeleted());
        rs.Edit();
        rs.SetFieldValue("End", int32_t{7});
        EXPECT_EQ(codeOf([&] { rs.Update(); }), c.code);
        // The next row is untouched by the failed writes and still writable.
        rs.MoveNext();
        rs.Delete();
        EXPECT_EQ(Names("SELECT Start FROM Bounds WHERE Start = 10"), std::vector<std::string>{});
    }
}

TEST_F(DaoFixture, TransactionsRollBackAndNest) {
    {
        dao::Transaction t(db_);
        AddItem("gone");
    }  // no commit: rolled back
    EXPECT_TRUE(Names("SELECT Name FROM Items").empty());
    {
        dao::Transaction outer(db_);
        AddItem("kept");
        {
            dao::Transaction inner(db_);
            AddItem("inner");
            inner.Rollback();
        }
        outer.Commit();
    }
    EXPECT_EQ(Names("SELECT Name FROM Items"), std::vector<std::string>{"kept"});
    EXPECT_EQ(db_.TransactionDepth(), 0);
    EXPECT_THROW(db_.CommitTrans(), dao::Exception);
}

// A commit SQLite refuses (here through its commit hook, as a full disk
// does) rolls the transaction back and leaves none open: the next
// transaction commits to the file, and a commit does not claim what failed.
TEST_F(DaoFixture, ARefusedCommitLeavesTheNextTransactionKept) {
    sqlite3_commit_hook(db_.Handle(), [](void*) { return 1; }, nullptr);
    {
        dao::Transaction t(db_);
        AddItem("refused");
        EXPECT_THROW(t.Commit(), dao::Exception);
    }
    EXPECT_EQ(db_.TransactionDepth(), 0);
    sqlite3_commit_hook(db_.Handle(), nullptr, nullptr);
    {
        dao::Transaction t(db_);
        AddItem("kept");
        t.Commit();
    }
    EXPECT_EQ(db_.TransactionDepth(), 0);
    EXPECT_EQ(sqlite3_get_autocommit(db_.Handle()), 1);
    EXPECT_EQ(Names("SELECT Name FROM Items"), std::vector<std::string>{"kept"});
}

TEST_F(DaoFixture, StatementsAreKeptAndFollowTheSchema) {
    AddItem("a");
    const std::string sql = "SELECT Name FROM Items ORDER BY RefItem";
    EXPECT_EQ(Names(sql), std::vector<std::string>{"a"});
    const size_t kept = db_.CachedStatementCount();
    EXPECT_GT(kept, 0u);
    // The same texts again use the statements kept.
    AddItem("b");
    EXPECT_EQ(Names(sql), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(db_.CachedStatementCount(), kept);
    // Two of the same text lent at once are two statements.
    {
        dao::CachedStatement first(db_, sql);
        dao::CachedStatement second(db_, sql);
        EXPECT_NE(first.get(), second.get());
    }
    // The table changes under the kept statements: they read the new one.
    db_.Execute("DROP TABLE Items; CREATE TABLE Items (RefItem INTEGER PRIMARY KEY, Extra INTEGER, Name TEXT)");
    db_.Execute("INSERT INTO Items (Name, Extra) VALUES (:Name, 1)", {{"Name", "c"}});
    EXPECT_EQ(Names(sql), std::vector<std::string>{"c"});
    // A statement that fails goes back too; its next run starts afresh.
    const std::string duplicate = "INSERT INTO Items (RefItem, Name) VALUES (1, 'again')";
    EXPECT_THROW(db_.Execute(duplicate), dao::Exception);
    EXPECT_THROW(db_.Execute(duplicate), dao::Exception);
    db_.Execute("DELETE FROM Items");
    EXPECT_EQ(db_.Execute(duplicate), 1);
    // Several statements in one text still run in turn.
    EXPECT_EQ(db_.Execute("UPDATE Items SET Extra = 2; UPDATE Items SET Extra = 3 WHERE Extra = 2"), 1);
    // Texts used once do not make the cache grow without end.
    for (int i = 0; i < 600; ++i) db_.Execute("SELECT " + std::to_string(i));
    EXPECT_LE(db_.CachedStatementCount(), 512u);
    EXPECT_EQ(Names(sql), std::vector<std::string>{"again"});
    db_.Close();
    EXPECT_EQ(db_.CachedStatementCount(), 0u);
}

// A column added to a table while its statements are kept: the record sets
// opened afterwards, and a requery, list and read the new column, whichever
// connection added it.
TEST_F(DaoFixture, RecordSetsSeeAColumnAddedWhileTheirStatementsAreKept) {
    db_.Execute("INSERT INTO Owners (Name) VALUES ('o')");
    struct Case {
        const char* what;
        bool otherConnection;
        const char* column;
    };
    for (const Case& c : {Case{"this connection", false, "Zone"}, Case{"another connection", true, "Area"}}) {
        SCOPED_TRACE(c.what);
        dao::QueryDef def(&db_);
        def.Create("SELECT * FROM Owners WHERE RefOwner > 0");
        const auto open = [&](dao::Recordset& rs, bool query) {
            if (query)
                rs.OpenQueryDef(def);
            else
                rs.OpenTable("Owners", "RefOwner > 0");
        };
        dao::Recordset kept(&db_);
        open(kept, true);
        const int before = kept.GetFieldCount();
        for (bool query : {false, true}) {
            dao::Recordset rs(&db_);
            open(rs, query);
            ASSERT_EQ(rs.GetFieldCount(), before);
        }
        const std::string alter = std::string("ALTER TABLE Owners ADD COLUMN ") + c.column + " TEXT DEFAULT 'z'";
        if (c.otherConnection) {
            dao::Database other;
            other.Open(path_);
            other.Execute(alter);
        } else {
            db_.Execute(alter);
        }
        for (bool query : {false, true}) {
            SCOPED_TRACE(query ? "query" : "table");
            dao::Recordset rs(&db_);
            open(rs, query);
            EXPECT_EQ(rs.GetFieldCount(), before + 1);
            ASSERT_GE(rs.FindField(c.column), 0);
            EXPECT_EQ(rs.GetFieldValue(c.column).AsText(), "z");
        }
        kept.Requery();
        EXPECT_EQ(kept.GetFieldCount(), before + 1);
        ASSERT_GE(kept.FindField(c.column), 0);
        EXPECT_EQ(kept.GetFieldValue(c.column).AsText(), "z");
    }
}

// --- libraries -----------------------------------------------------------------------

TEST_F(DaoFixture, TwelveLibrariesAreReadableOnDemand) {
    const int limit = sqlite3_limit(db_.Handle(), SQLITE_LIMIT_ATTACHED, -1);
    const int count = 12;
    ASSERT_GT(count, limit - 1) << "the test must go beyond the attach limit";
    for (int i = 1; i <= count; ++i) {
        const std::string lib = env_.Path("lib" + std::to_string(i) + ".db");
        dao::Database l;
        l.Create(lib);
        l.Execute("CREATE TABLE POUs (RefPOUs INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(255) COLLATE NOCASE)");
        l.Execute("INSERT INTO POUs (Name) VALUES (:n)", {{"n", "pou" + std::to_string(i)}});
        l.Close();
        db_.AttachLibrary(i * 0x11, lib);
    }
    EXPECT_LE(static_cast<int>(db_.AttachedLibraries().size()), limit);
    // Every library, in turn and twice over, through every kind of access.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= count; ++i) {
            const std::string table = dao::Database::LibraryPrefix(i * 0x11) + "POUs";
            EXPECT_TRUE(db_.TableExists(table));
            dao::Recordset rs(&db_);
            rs.OpenTable(table);
            ASSERT_EQ(rs.GetRecordCount(), 1);
            EXPECT_EQ(rs.GetFieldValue("Name").AsText(), "pou" + std::to_string(i));
            EXPECT_EQ(Names("SELECT Name FROM [" + table + "]"), std::vector<std::string>{"pou" + std::to_string(i)});
            EXPECT_LE(static_cast<int>(db_.AttachedLibraries().size()), limit);
        }
    }
    // Two libraries in one statement; hexadecimal digits in either case.
    EXPECT_EQ(Names("SELECT A.Name || B.Name FROM \"000000BB_POUs\" AS A, [00000011_pous] AS B"),
              std::vector<std::string>{"pou11pou1"});
    // A library table is written like any other.
    dao::Recordset rs(&db_);
    rs.OpenTable("000000cc_POUs");
    rs.Edit();
    rs.SetFieldValue("Name", "renamed");
    rs.Update();
    EXPECT_EQ(Names("SELECT Name FROM [000000cc_POUs]"), std::vector<std::string>{"renamed"});
    // Unknown or removed libraries are no tables.
    EXPECT_FALSE(db_.TableExists("000000ff_POUs"));
    db_.DetachLibrary(0x11);
    EXPECT_FALSE(db_.TableExists("00000011_POUs"));
    EXPECT_THROW(db_.AttachLibrary(0x99, env_.Path("nowhere.db")), dao::Exception);
}

TEST_F(DaoFixture, ExclusiveOpenKeepsOthersOut) {
    db_.Close();
    dao::Database owner;
    owner.Open(path_, dao::kOpenExclusive);
    EXPECT_TRUE(owner.IsExclusive());
    dao::Database other;
    EXPECT_THROW(other.Open(path_), dao::Exception);  // locked (after the busy wait)
    owner.Close();
    other.Open(path_);
    EXPECT_TRUE(other.IsOpen());
}

// A read run ends before anything that could write, so that a write inside
// its scope is committed at once and leaves the file to other connections;
// a library is attached and the connection kept as without a run.
TEST_F(DaoFixture, AReadRunNeverHoldsAWrite) {
    const std::string lib = env_.Path("runlib.db");
    {
        dao::Database l;
        l.Create(lib);
        l.Execute("CREATE TABLE POUs (RefPOUs INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(255) COLLATE NOCASE)");
        l.Execute("INSERT INTO POUs (Name) VALUES ('inlib')");
    }
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"an INSERT run by Execute", [this] { db_.Execute("INSERT INTO Items (Name) VALUES ('x')"); }},
        {"a row added through a record set", [this] { AddItem("x"); }},
        {"a committed transaction",
         [this] {
             dao::Transaction tx(db_);
             db_.Execute("INSERT INTO Items (Name) VALUES ('x')");
             tx.Commit();
         }},
        {"a kept statement that writes",
         [this] {
             dao::CachedStatement st(db_, "WITH n AS (SELECT 'x' AS v) INSERT INTO Items (Name) SELECT v FROM n");
             ASSERT_EQ(sqlite3_step(st.get()), SQLITE_DONE);
         }},
        {"a write behind comments",
         [this] {
             dao::CachedStatement st(db_, "-- a note\n/* and another */ INSERT INTO Items (Name) VALUES ('x')");
             ASSERT_EQ(sqlite3_step(st.get()), SQLITE_DONE);
         }},
        {"a PRAGMA that writes the file",
         [this] {
             {
                 dao::CachedStatement st(db_, "PRAGMA main.user_version = 7");
                 ASSERT_EQ(sqlite3_step(st.get()), SQLITE_DONE);
             }
             dao::Database writer;
             writer.Open(path_);
             sqlite3_busy_timeout(writer.Handle(), 0);
             EXPECT_NO_THROW(writer.Execute("INSERT INTO Items (Name) VALUES ('x')")) << "the file is still locked";
         }},
        {"a write after a library read",
         [&] {
             db_.AttachLibrary(0x21, lib);
             EXPECT_EQ(Names("SELECT Name FROM [00000021_POUs]"), std::vector<std::string>{"inlib"});
             db_.Execute("INSERT INTO Items (Name) VALUES ('x')");
             db_.DetachLibrary(0x21);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db_.Execute("DELETE FROM Items");
        AddItem("before");
        {
            dao::ReadRun reads(&db_);
            EXPECT_EQ(Names("SELECT Name FROM Items"), std::vector<std::string>{"before"});
            c.write();
            dao::Database other;
            other.Open(path_);
            EXPECT_EQ(Names("SELECT Name FROM Items ORDER BY RefItem"), (std::vector<std::string>{"before", "x"}));
            sqlite3_busy_timeout(other.Handle(), 0);
            EXPECT_NO_THROW(other.Execute("INSERT INTO Owners (Name) VALUES ('other')")) << "the file is still locked";
            other.Execute("DELETE FROM Owners");
            // Reads go on after the run ended.
            EXPECT_EQ(Names("SELECT count(*) FROM Items"), std::vector<std::string>{"2"});
        }
        EXPECT_EQ(db_.TransactionDepth(), 0);
        EXPECT_NE(sqlite3_get_autocommit(db_.Handle()), 0);
    }

    // A connection closed inside a run is kept for the next open as without one.
    dao::Database::CloseKeptConnections(path_);
    const size_t kept = dao::Database::KeptConnectionCount();
    {
        dao::ReadRun reads(&db_);
        EXPECT_EQ(Names("SELECT count(*) FROM Items"), std::vector<std::string>{"2"});
        db_.Close();
    }
    EXPECT_EQ(dao::Database::KeptConnectionCount(), kept + 1);
    db_.Open(path_);
    EXPECT_EQ(Names("SELECT count(*) FROM Items"), std::vector<std::string>{"2"});
}

// Whether a table exists is answered as sqlite_master has it at that moment,
// whatever the connection read before: another connection's changes between
// two runs are seen, at the start of a run as after its first read, and so
// are views and TEMP tables of the connection itself.
TEST_F(DaoFixture, TableExistsFollowsChangesOfOtherConnections) {
    db_.Execute("CREATE TABLE Dropped (X INTEGER); CREATE VIEW OldView AS SELECT Name FROM Items");
    EXPECT_TRUE(db_.TableExists("Dropped"));  // the connection holds the schema with it
    struct Case {
        const char* what;
        const char* sql;  // run by another connection, or by db_ when `own`
        bool own;
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        {"a table added by another connection", "CREATE TABLE Added (X INTEGER)", false, "ADDED", true},
        {"a table dropped by another connection", "DROP TABLE Dropped", false, "dropped", false},
        {"a view added by another connection", "CREATE VIEW NewView AS SELECT 1", false, "NewView", true},
        {"a view dropped by another connection", "DROP VIEW OldView", false, "OldView", false},
        {"a TEMP table of the connection", "CREATE TEMP TABLE Scratch (X INTEGER)", true, "scratch", true},
        {"an internal table", "INSERT INTO Items (Name) VALUES ('x')", false, "sqlite_sequence", false},
        {"a table kept", "INSERT INTO Owners (Name) VALUES ('o')", false, "[Items]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The connection has read before the change.
        EXPECT_EQ(Names("SELECT count(*) FROM Owners").size(), 1u);
        if (c.own) {
            db_.Execute(c.sql);
        } else {
            dao::Database other;
            other.Open(path_);
            other.Execute(c.sql);
        }
        EXPECT_EQ(db_.TableExists(c.name), c.exists) << "outside a run";
        {
            dao::ReadRun reads(&db_);
            EXPECT_EQ(db_.TableExists(c.name), c.exists) << "first in a run";
            EXPECT_EQ(Names("SELECT count(*) FROM Items").size(), 1u);
            EXPECT_EQ(db_.TableExists(c.name), c.exists) << "after a read of the run";
        }
    }
}

// Inside a transaction a table found once is not looked for again, until the
// schema changes: by this connection in the transaction, by a rollback of
// that, or by another connection between two transactions.
TEST_F(DaoFixture, ATableFoundInATransactionFollowsEveryChangeOfTheSchema) {
    // Whether a record set opens the table, and adds a row to it.
    const auto opens = [this](const char* table) {
        try {
            dao::Recordset rs(&db_);
            rs.OpenTable(table, "0 = 1");
            rs.AddNew();
            rs.SetFieldValue("Name", "x");
            rs.Update();
            return true;
        } catch (const dao::Exception& e) {
            EXPECT_EQ(e.Code(), dao::Exception::kNotFound) << e.what();
            return false;
        }
    };
    {
        dao::Transaction tx(db_);
        EXPECT_TRUE(opens("owners"));
        EXPECT_TRUE(opens("[Owners]"));
        db_.Execute("ALTER TABLE Owners RENAME TO Moved");
        EXPECT_FALSE(opens("Owners"));
        EXPECT_TRUE(opens("Moved"));
        tx.Rollback();
    }
    {
        dao::Transaction tx(db_);
        EXPECT_FALSE(opens("Moved"));
        EXPECT_TRUE(opens("Owners"));
        tx.Commit();
    }
    {
        dao::Database other;
        other.Open(path_);
        other.Execute("DROP TABLE Owners; CREATE TABLE Elsewhere (RefOwner INTEGER PRIMARY KEY, Name TEXT)");
    }
    dao::Transaction tx(db_);
    EXPECT_FALSE(opens("Owners"));
    EXPECT_TRUE(opens("elsewhere"));
    tx.Commit();
    EXPECT_EQ(Names("SELECT Name FROM Elsewhere"), std::vector<std::string>{"x"});
}

// A statement that changes a schema is known by its first word, comments
// before it or not: the table's key learnt before is learnt again.
TEST_F(DaoFixture, AKeyLearntBeforeIsLearntAgainAfterTheTableIsMadeAgain) {
    db_.Execute("CREATE TABLE Keyed (K INTEGER PRIMARY KEY, V TEXT)");
    // A zero key is left to the database only when K is the table's key.
    const auto add = [this] {
        dao::Recordset rs(&db_);
        rs.OpenTable("Keyed", "0 = 1");
        rs.AddNew();
        rs.SetFieldValue("K", 0);
        rs.SetFieldValue("V", "v");
        rs.Update();
    };
    add();
    EXPECT_EQ(Names("SELECT K FROM Keyed"), std::vector<std::string>{"1"});
    db_.Execute("-- made again\nDROP TABLE Keyed");
    db_.Execute("/* without a key */ CREATE TABLE Keyed (K INTEGER, V TEXT)");
    add();
    EXPECT_EQ(Names("SELECT K FROM Keyed"), std::vector<std::string>{"0"});
}
