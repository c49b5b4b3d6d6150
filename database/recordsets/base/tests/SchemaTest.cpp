// The shipped schema: tables and columns of the record sets, database
// creation, and every stored query compiling against a new database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "database/recordsets/base/Ruk_CName.h"
#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// Kind of a column from its declared type, in the words of the list.
std::string KindOf(const std::string& declared) {
    // The whole declared type is compared, ignoring case, so TEXT(255) and TEXT stay different
    // kinds. An unknown type such as VARCHAR comes back as "?VARCHAR", which matches no listed
    // kind and shows the type in the failure text.
    const std::string d = plat::text::ToUpperAscii(declared);
    if (d == "INTEGER") return "long";
    if (d == "TEXT(255)") return "text";
    if (d == "TEXT") return "memo";
    if (d == "BOOLEAN") return "bool";
    if (d == "FLOAT") return "single";
    if (d == "DOUBLE") return "double";
    return "?" + declared;
}

// Default of a column in the words of the list.
std::string DefaultOf(const std::string& kind, const char* sqlDefault) {
    // A null pointer is a column without a DEFAULT clause. That differs from an empty text
    // default, which returns "".
    if (!sqlDefault) return "-";
    std::string v = sqlDefault;
    // SQLite reports a default as its SQL source text, quotes included: 'N' becomes N and ''
    // becomes an empty string. The length test keeps a lone quote character from counting as both
    // ends.
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return v.substr(1, v.size() - 2);
    if (kind == "bool") return v == "0" ? "FALSE" : "TRUE";
    return v;
}

// Holds a column from either side of the comparison. def is the default value or a key mark: "key"
// or "given key" in the list, "pk" when read from the database.
struct Column {
    std::string name, kind, def;
};

// Reads lines of the form table|column|kind|default. Columns stay in file order, because the test
// compares them by position with those of the database. A file that can't be opened gives an empty
// map, which the caller must check for.
std::map<std::string, std::vector<Column>> ReadExpected() {
    std::ifstream in(VELMORA_TEST_SOURCE_DIR "/base/tests/fixtures/schema-tables.txt");
    std::map<std::string, std::vector<Column>> tables;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '|')) parts.push_back(part);
        // getline yields no part after a trailing separator, so "T|Name|text|" gives three parts.
        // The resize adds the fourth as "", the same value DefaultOf returns for an empty text
        // default, and keeps the indexes below in range.
        parts.resize(4);
        tables[parts[0]].push_back({parts[1], parts[2], parts[3]});
    }
    return tables;
}

// The lines of SQLite's plan for a statement; "(not prepared: ...)" when
// it does not compile.
std::string QueryPlan(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    // When preparing fails SQLite leaves the statement null, so the early return has nothing to
    // finalize.
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK)
        return std::string("(not prepared: ") + sqlite3_errmsg(db) + ")";
    // Column 3 of a plan row is its readable detail, for example "SEARCH ... USING INDEX ..." or
    // "SCAN ...". The callers look for these words.
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
    sqlite3_finalize(st);
    return plan;
}

}  // namespace

TEST(RukSchema, RecordSetTablesHaveTheirColumnsKindsAndDefaults) {
    Ruk_TestDatabase t;
    const auto expected = ReadExpected();
    // Without this an unreadable or cut-off list would let the loop below pass with little or
    // nothing compared.
    ASSERT_GT(expected.size(), 50u);
    sqlite3* db = t.Db().Handle();
    for (const auto& [table, columns] : expected) {
        SCOPED_TRACE(table);
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT name, type, dflt_value, pk FROM pragma_table_info(?1)";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<Column> actual;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Column c;
            c.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            c.kind = KindOf(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            c.def = DefaultOf(c.kind, reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            // pk is nonzero for a column of the primary key. The mark replaces whatever default
            // was read.
            if (sqlite3_column_int(st, 3)) c.def = "pk";
            actual.push_back(c);
        }
        sqlite3_finalize(st);
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(actual.size(), columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(actual[i].name, columns[i].name);
            EXPECT_EQ(actual[i].kind, columns[i].kind) << columns[i].name;
            if (columns[i].def == "key" || columns[i].def == "given key")
                EXPECT_EQ(actual[i].def, "pk") << columns[i].name;
            else
                EXPECT_EQ(actual[i].def, columns[i].def) << columns[i].name;
        }
    }
    // Generated keys are AUTOINCREMENT: never reused.
    std::string sqlText;
    sqlite3_stmt* st = nullptr;
    // AUTOINCREMENT appears only in the stored CREATE statement, so that text is read, with the
    // Symbols table as the sample.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'Symbols'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    sqlText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    EXPECT_NE(sqlText.find("\"RefSymbols\" INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos);
}

// The look-ups an import makes once per variable or element find their rows
// through an index, not by reading the whole table.
TEST(RukSchema, LookUpsOfOneElementUseAnIndex) {
    Ruk_TestDatabase t;
    sqlite3* db = t.Db().Handle();
    const char* const lookups[] = {
        "SELECT * FROM Symbols WHERE RefResourcePOU = 1 AND RefScope = 1",
        "SELECT * FROM Symbols WHERE Name = 'x'",
        "SELECT * FROM SarnelAETags WHERE RefSymbol = 1",
        "SELECT * FROM SarnelAEPositions WHERE RefTag IN (SELECT RefTag FROM SarnelAETags WHERE RefSymbol = 1)",
        "SELECT * FROM SarnelTrendVariable WHERE VariableID = 1",
        "DELETE FROM SarnelTrendVariable WHERE VariableID = 1",
        "SELECT * FROM SarnelTrendResource WHERE RefNumberResource = 1 AND RefNumberTarget = 2",
    };
    for (const char* sql : lookups) {
        SCOPED_TRACE(sql);
        const std::string plan = QueryPlan(db, sql);
        // SQLite also writes SCAN when it walks a whole index, so that fails here too.
        EXPECT_EQ(plan.find("SCAN "), std::string::npos) << plan;
        // Also catches a look-up that did not compile, as its error text holds no SCAN and would
        // pass the check above.
        EXPECT_NE(plan.find("INDEX"), std::string::npos) << plan;
    }
}

// No stored query joins through a column without an index: SQLite would
// build a temporary index over the whole table at every run.
TEST(RukSchema, NoStoredQueryBuildsATemporaryIndex) {
    Ruk_TestDatabase t;
    sqlite3* db = t.Db().Handle();
    for (const auto& q : dao::BuiltinQueries()) {
        SCOPED_TRACE(q.name);
        const std::string plan = QueryPlan(db, q.sql);
        // Needed before the next check: the text of a failed prepare doesn't contain AUTOMATIC and
        // would pass it.
        EXPECT_EQ(plan.find("(not prepared"), std::string::npos) << plan;
        // SQLite marks an index it builds for a single run as AUTOMATIC in the plan.
        EXPECT_EQ(plan.find("AUTOMATIC"), std::string::npos) << plan;
    }
}

TEST(RukSchema, CreatesTheThreeDatabaseFilesOnce) {
    plat::testsupport::TestEnv env;
    plat::paths::CreateDirectories(env.Path("p"));
    const struct {
        Ruk_EDatabaseKind kind;
        const char* file;
    } kinds[] = {{Ruk_EDatabaseKind::Project, "PrjLibrary.mdb"},
                 {Ruk_EDatabaseKind::StdLibrary, "StdLibrary.mdb"},
                 {Ruk_EDatabaseKind::CmpLibrary, "CmpLibrary.mdb"}};
    size_t tables = 0;
    for (const auto& k : kinds) {
        std::string error;
        // Given a folder, the call names the file itself from the kind, for example
        // p/PrjLibrary.mdb for Project.
        ASSERT_EQ(Ruk_CreateDatabase(env.Path("p"), k.kind, &error), 1) << error;
        const std::string file = env.Path("p") + "/" + k.file;
        dao::Database db;
        db.Open(file);
        EXPECT_TRUE(db.TableExists("Project"));
        EXPECT_TRUE(db.TableExists("resource properties"));
        EXPECT_TRUE(db.TableExists("Reserved words"));
        EXPECT_TRUE(db.TableExists("SarnelAETags"));
        EXPECT_TRUE(db.TableExists("ImportedElements"));
        // Overwritten on each pass, so the count checked after the loop is that of the last file,
        // CmpLibrary.mdb.
        tables = db.TableNames().size();
        // No content.
        dao::Recordset rs(&db);
        rs.OpenTable("Project");
        EXPECT_TRUE(rs.IsEOF());
        // A second creation does not replace the file.
        EXPECT_EQ(Ruk_CreateDatabase(file, k.kind, &error), 0);
        EXPECT_NE(error.find("already exists"), std::string::npos);
    }
    EXPECT_EQ(tables, 86u);
    std::string error;
    EXPECT_EQ(Ruk_CreateDatabase(env.Path("missing/x.mdb"), Ruk_EDatabaseKind::Project, &error), 0);
    // A failed creation must not leave the missing parent folder behind.
    EXPECT_FALSE(plat::paths::Exists(env.Path("missing")));
    // Nothing but the three files is left behind.
    size_t files = 0;
    // Each database object went out of scope at the end of its pass, so a leftover side file would
    // raise the count.
    for (const auto& e : std::filesystem::directory_iterator(env.Path("p"))) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 3u);
}

TEST(RukSchema, KeysStartAtOneAndComeBackAfterAnAdd) {
    Ruk_TestDatabase t;
    dao::Recordset rs(&t.Db());
    rs.OpenTable("Configurations");
    rs.AddNew();
    rs.SetFieldValue("Name", "Config1");
    EXPECT_EQ(rs.Update(), 1);
    rs.MoveToLastModified();
    // The first generated key in a new table is 1. Field names are accepted in brackets here and
    // without them in SetFieldValue above.
    EXPECT_EQ(rs.GetFieldValue("[RefConfiguration]").AsLong(), 1);
    // VSCStatus was not set before the update, so "N" is the column default.
    EXPECT_EQ(rs.GetFieldValue("[VSCStatus]").AsText(), "N");
}

// Every shipped stored query compiles against a new project database, and
// the parameters it declares are the ones its SQL uses.
TEST(RukSchema, EveryStoredQueryCompilesWithItsDeclaredParameters) {
    Ruk_TestDatabase t;
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(dao::BuiltinQueryErrors().empty()) << dao::BuiltinQueryErrors().front();
    for (const auto& q : dao::BuiltinQueries()) {
        SCOPED_TRACE(q.name);
        ASSERT_NE(t.Db().FindQuery(q.name), nullptr);
        dao::QueryDef def(&t.Db());
        // The try block is inside the loop, so a query that throws is reported under its own name
        // and the remaining ones still run.
        try {
            def.Open(q.name);
            std::set<std::string> used;
            // Both sides are lowered and kept as sets, so neither letter case, order nor repeated
            // use of a parameter makes a difference.
            for (const auto& p : def.GetParameterNames()) used.insert(plat::text::ToLowerAscii(p));
            std::set<std::string> declared;
            for (const auto& p : q.parameters)
                declared.insert(plat::text::ToLowerAscii(dao::ParameterToken(p).substr(1)));
            EXPECT_EQ(used, declared);
            // It runs on an empty database with every parameter given.
            dao::Parameters params;
            // The value 1 is given whatever type a parameter has. The run only has to open, not to
            // find rows.
            for (const auto& p : q.parameters) params.push_back({p, int32_t{1}});
            dao::Recordset rs(&t.Db());
            rs.OpenQuery(q.name, params);
            EXPECT_TRUE(rs.IsOpen());
        } catch (const dao::Exception& e) {
            ADD_FAILURE() << e.Description();
        }
    }
}

TEST(RukSchema, NameChecksReturnTheClashingNames) {
    Ruk_TestDatabase t;
    auto& db = t.Db();
    // POU keys follow the insert order: Main is 1, Filter 2, Other 3. The parameters therefore
    // belong to Filter, and the local In1 is in the same POU. Names that clash differ in letter
    // case, as in Main and main, so the queries must compare without regard to case.
    db.Execute(
        "INSERT INTO POUs (Name, RefResource, RefPOUtype) VALUES ('Main', 1, 1), ('Filter', 1, 3), ('Other', 2, 1);"
        "INSERT INTO Defines (Name, Define) VALUES ('MAXLEN', '10');"
        // Globals of resource 1 (scope 1), locals of POU 1 and 3 (scope 2).
        "INSERT INTO Symbols (Name, RefScope, RefResourcePOU, RefDefType, RefDirection, Wiring) VALUES"
        " ('main', 1, 1, 1, 0, ''), ('Speed', 1, 1, 3, 1, ''), ('Valve', 1, 1, 1, 2, '%QX1.1'),"
        " ('SPEED', 2, 1, 3, 0, ''), ('maxlen', 2, 1, 0, 0, ''), ('Other', 2, 3, 1, 0, ''), ('In1', 2, 2, 1, 0, '');"
        "INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name) VALUES (2, 'valve'), (2, 'In1');");
    // A resource of 0 selects the call without a resource. The expected spelling tells which side
    // of a clash is returned: "main" is the variable and not the POU Main, and "SPEED" is the
    // local and not the global Speed. Speed is also the only unwired one, as Valve has a wiring
    // text and the other variables have direction 0.
    const struct {
        const char* query;
        int32_t resource;
        std::vector<std::string> names;
    } cases[] = {
        {"Get same name of POUs and variables", 1, {"main"}},
        {"Get same name of defined and variables of a resource", 1, {"maxlen"}},
        {"Get same name of defined and variables", 0, {"maxlen"}},
        {"Get same name of global and local variables", 1, {"SPEED"}},
        {"Get variables name with no type", 1, {"maxlen"}},
        {"Get same name of parameters and global variables", 1, {"Valve"}},
        {"Get same name of parameters and local variables", 1, {"In1"}},
        {"Unwired Input and Output variables", 1, {"Speed"}},
        {"Unwired Input and Output variables", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        Ruk_CObList list;
        Ruk_CName rs(&db);
        const int result = c.resource ? rs.GetInfoFromSource(&list, c.resource, "Resources", c.query, RUK_SOURCE_QUERY)
                                      : rs.GetInfoFromSource(&list, c.query, RUK_SOURCE_QUERY);
        // The result is 1 even when no row matches, as in the last case with resource 2.
        ASSERT_EQ(result, 1);
        std::vector<std::string> names;
        for (auto* n : list.OfType<Ruk_CName>()) names.push_back(n->m_strName);
        EXPECT_EQ(names, c.names);
    }
    // None of the reads, including the empty one, may log a message.
    EXPECT_TRUE(t.Messages().Entries().empty());
}

TEST(RukName, ReadWithoutAResultListFails) {
    Ruk_TestDatabase t;
    Ruk_CName rs(&t.Db());
    // The query itself is valid and reads well in the test above; the null list alone makes the
    // call return 0 and log two messages.
    EXPECT_EQ(rs.GetInfoFromSource(nullptr, 1, "Resources", "Get variables name with no type", RUK_SOURCE_QUERY), 0);
    ASSERT_EQ(t.Messages().Entries().size(), 2u);
    EXPECT_EQ(t.Messages().Entries()[0].text, "Ruk_CGrid::GetInfo: AfterRecordSetOpen is FALSE");
    // A row object copies without a database.
    Ruk_CName row;
    EXPECT_EQ(row.GetDatabase(), nullptr);
    EXPECT_STREQ(row.GetRuntimeClassName(), "Ruk_CName");
}
