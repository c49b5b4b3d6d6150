// The server's life and the connection: kinds of databases opened,
// initialisation, the reads the record sets need from the server, and the
// variable description of the hooks.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "shared/settings/tests/SettingsTestSupport.h"

using plat::testsupport::TestEnv;
using ruk_test::ServerTestInstall;

namespace {

using LifecycleTest = ruk_test::ServerProjectTest;

TEST_F(LifecycleTest, ConnectionTypesOpenTheirDatabasesInOrder) {
    struct Case {
        uint16_t type;
        int result;
        bool project, cmp, std;
    } cases[] = {
        {1, 1, true, false, false}, {2, 1, false, true, false}, {3, 1, true, true, false},
        {4, 1, false, false, true}, {5, 1, true, false, true},  {6, 1, false, true, true},
        {7, 1, true, true, true},   {0, 0, false, false, false}, {8, 0, false, false, false},
    };
    for (const auto& c : cases) {
        Ruk_CConnection connection;
        std::string password = "left over";
        EXPECT_EQ(connection.GetConnection(project_, c.type, &password), c.result) << c.type;
        EXPECT_EQ(connection.GetProjectDatabase() != nullptr, c.project) << c.type;
        EXPECT_EQ(connection.GetCmpLibraryDatabase() != nullptr, c.cmp) << c.type;
        EXPECT_EQ(connection.GetStdLibraryDatabase() != nullptr, c.std) << c.type;
        EXPECT_EQ(connection.IsOpen(), c.result) << c.type;
        if (c.result) {
            EXPECT_TRUE(password.empty());
        }
    }
    // Without the standard library, type 7 stops at once.
    std::remove((install_.Folder(10) + "/StdLibrary.mdb").c_str());
    Ruk_CConnection connection;
    EXPECT_EQ(connection.GetConnection(project_, 7), 0);
    EXPECT_EQ(connection.IsOpen(), 0);
    EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 0);
}

TEST_F(LifecycleTest, ProjectNamesAreFoldersOrNamesBelowTheProjectsFolder) {
    auto server = Server();
    ASSERT_EQ(server->DsConnect("P1", 1, 0), 1);
    EXPECT_EQ(server->DsGetOpenedPrjFile(), install_.Folder(15) + "/P1");
    EXPECT_EQ(server->DsGetProjectDatabasePath(), project_ + "/PrjLibrary.mdb");
    EXPECT_EQ(server->DsGetDBConnectionFlags(), 1);
    // Opening it again through the same connection is reported and counts
    // as success.
    EXPECT_EQ(server->DsGetDBConnection()->GetConnection(project_, 1), 1);
    ASSERT_EQ(install_.Messages().Entries().size(), 1u);
    EXPECT_NE(install_.Messages().Entries()[0].text.find("is already opened"), std::string::npos);
    // Connecting elsewhere disconnects first.
    std::string other = install_.MakeProject("Projects/P2");
    ASSERT_EQ(server->DsConnect(other, 1, 0), 1);
    EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 1);
    // A folder without project database fails with the engine's message.
    EXPECT_EQ(server->DsConnect(env_.Path("Empty"), 1, 0), 0);
    EXPECT_EQ(server->_IsOpen(), 0);
    EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 0);
}

// A bare name is one folder of the projects folder: a name that would climb
// out of it (or name the projects folder itself) opens nothing, even where a
// project database lies there.
TEST_F(LifecycleTest, ProjectNamesThatAreNoFolderNameOpenNothing) {
    const std::string above = plat::paths::DirName(install_.Folder(15));
    std::filesystem::copy_file(project_ + "/PrjLibrary.mdb", above + "/PrjLibrary.mdb");
    std::filesystem::copy_file(project_ + "/PrjLibrary.mdb", install_.Folder(15) + "/PrjLibrary.mdb");
    auto server = Server();
    for (const char* name : {"..", ".", "", " "}) {
        install_.Messages().Clear();
        EXPECT_EQ(server->DsConnect(name, 1, 0), 0) << '"' << name << '"';
        EXPECT_EQ(server->_IsOpen(), 0) << name;
        EXPECT_EQ(Ruk_CConnection::GetOpenedProjectDatabases(), 0) << name;
        EXPECT_EQ(install_.Messages().Entries().size(), 1u) << name;
    }
    ASSERT_EQ(server->DsConnect("P1", 1, 0), 1);
}

TEST_F(LifecycleTest, InitialisationAndSettings) {
    auto server = Server();
    std::string ini;
    EXPECT_EQ(server->DsInitialization(ini), 1);
    EXPECT_NE(ini.find("Tamberl.ini"), std::string::npos);
    std::string root, bin, lib, tmp, help, user, prj, tpl, simul;
    EXPECT_EQ(server->DsGetInfoInitFile(root, bin, lib, tmp, help, user, prj, tpl, simul), 1);
    EXPECT_EQ(bin, env_.Path("Install/Bin"));
    EXPECT_EQ(lib, env_.Path("Install/Lib"));
    EXPECT_EQ(server->DsGetPrjDirectory(), env_.Path("Projects"));
    Ruk_SettingsHandle handle;
    EXPECT_EQ(server->DsGetSettings(handle), 1);
    EXPECT_EQ(handle.Get(), install_.Settings().Get());
    EXPECT_EQ(server->IsAllowedErrorMessage(), 1);
    EXPECT_EQ(server->IsAllowedDeleteBindingsWithDependingData(), 1);
    EXPECT_EQ(server->IsDeletingResource(), 0);
}

// With a language module of the library for the user's language the
// server's messages are in its texts; those it does not translate, and every
// text once the user speaks English again, stay English.
TEST(LifecycleLanguage, MessagesSpeakTheLanguageOfTheLibrarysModule) {
    TestEnv env;
    SpeakLanguage(env, "7");
    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(RUK_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libRukDEU.so"));
    ASSERT_TRUE(Ruk_LoadLanguage());
    const std::string& kept = Ruk_GetString(RUK_STR_IMPOSSIBLE_TO_GET_INFO);
    EXPECT_EQ(kept, "%s : Information nicht lesbar");
    {
        Ruk_CDataServer server(0, nullptr);
        EXPECT_EQ(server._IsOpen(), 0);
        EXPECT_EQ(server.m_strMessage, "Ruk_CDataServer::_IsOpen: Datenbank ist nicht geöffnet");
    }
    EXPECT_EQ(Ruk_FormatString(RUK_STR_PARAMETER_IS_NULL, {"f", "p"}), "f: parameter p is null");
    SpeakLanguage(env, "9");
    EXPECT_FALSE(Ruk_LoadLanguage());
    EXPECT_EQ(Ruk_GetString(RUK_STR_IMPOSSIBLE_TO_GET_INFO), "%s : impossible to get the information");
    EXPECT_EQ(Ruk_FormatString(RUK_STR_DATABASE_NOT_OPENED, {"f"}), "f: database is not opened");
}

TEST_F(LifecycleTest, ProjectRowIsReadAndWritten) {
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    Ruk_CObList rows;
    ASSERT_EQ(server->DsGetProjects(rows), 1);
    auto* row = rows.GetAt<Ruk_CTProject>(0);
    ASSERT_NE(row, nullptr);
    row->m_Comment = "described";
    EXPECT_EQ(server->DsPutInfoProject(*row), 1);
    Ruk_CObList again;
    server->DsGetProjects(again);
    EXPECT_EQ(again.GetAt<Ruk_CTProject>(0)->m_Comment, "described");
    // The list is appended to, never emptied.
    EXPECT_EQ(again.GetCount(), 1u);
    server->DsGetProjects(again);
    EXPECT_EQ(again.GetCount(), 2u);
}

TEST_F(LifecycleTest, VariableDescriptionsForTheHooks) {
    ServerTestInstall::Execute(project_ + "/PrjLibrary.mdb", R"(
        INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES
            (600, 'Main', 1, 1), (601, '~~~~~Hidden', 1, 1);
        INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope],
            [RefDefType], [RefAttribute], [HasDimension], [Hook]) VALUES
            (800, 'g', 1, 1, 1, 3, 1, 0, 0),
            (801, 'loc', 1, 600, 2, 4, 3, 1, 7),
            (802, 'h', 2, 601, 2, 80, 2, 0, 0);
    )");
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);
    struct Case {
        int32_t key;
        const char* text;
    } cases[] = {
        {800, "1:g/0/3/1/Read/1/0"},
        {801, "1:loc@Main/1/4/1/Free/2/7"},
        {802, "1:h@Hidden/0/80/2/Write/2/0"},
        {999, ""},
    };
    for (const auto& c : cases) {
        std::string text = "stale";
        server->GetSymbolInfo(c.key, text);
        EXPECT_EQ(text, c.text) << c.key;
    }
    EXPECT_TRUE(install_.Messages().Entries().empty());
}

TEST_F(LifecycleTest, ReadsOfOtherAreasThatTheRecordSetsNeed) {
    std::string library = install_.MakeLibrary("Libs/L1") + "/PrjLibrary.mdb";
    ServerTestInstall::Execute(library, R"(
        INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1])
            VALUES (300, 'LIBARRAY', 4, 3);
        INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLocalization])
            VALUES (510, 'ZBLOCK', 1, 3, 3), (511, 'ABLOCK', 1, 3, 3);
        INSERT INTO [Function blocks] ([RefPOUs]) VALUES (510), (511);
    )");
    const int32_t reference = ServerTestInstall::ListLibrary(project_, library);
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, 1, 0), 1);

    Ruk_CObList targets;
    ASSERT_EQ(server->DsGetTargetFromResource(targets, 1), 1);
    EXPECT_EQ(targets.GetCount(), 1u);

    Ruk_CObList types;
    ASSERT_EQ(server->DsGetTypesOfAllLibs(types), 1);
    bool libraryArray = false;
    for (auto* row : types.OfType<Ruk_CTDefinitionType>())
        libraryArray |= row->m_Name == "LIBARRAY" && row->m_RefLibrary == reference;
    EXPECT_TRUE(libraryArray);

    std::map<int32_t, int32_t> map;
    EXPECT_EQ(server->DsGetTypesConversionToRuk_STD(types, map), 1);
    for (auto [type, standard] : map) {
        EXPECT_GE(standard, 1);
        EXPECT_LE(standard, 18);
    }

    // The library's blocks on the simulator, by name, with their library.
    Ruk_CObList blocks;
    ASSERT_EQ(server->DsGetPOUFunctionBlocksOfAllLibs(blocks, "SIMULATOR", 0), 1);
    std::vector<std::string> names;
    for (auto* row : blocks.OfType<Ruk_CPOUFunctionBlocks>()) {
        names.push_back(row->m_Name);
        EXPECT_EQ(row->m_lRefLibrary, reference);
        EXPECT_EQ(row->m_strLocation.rfind("L1\\", 0), 0u) << row->m_strLocation;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ABLOCK", "ZBLOCK"}));

    int32_t project = 0, resource = 0, pou = 0;
    server->GetEnteredAttributes(project, 1, resource, 2, pou);
    EXPECT_EQ(project, 1);
    EXPECT_EQ(resource, 1);
    EXPECT_EQ(pou, 1);
}

// A table [Probe] made in `db`: a function that inserts a value and one
// that counts the rows.
auto ProbeTable(dao::Database& db) {
    db.Execute("CREATE TABLE [Probe] (Value INTEGER)");
    const auto insert = [&db](int value) {
        db.Execute("INSERT INTO [Probe] (Value) VALUES (" + std::to_string(value) + ")");
    };
    // Every row is touched: the count of changed rows is the count of rows.
    const auto values = [&db] { return db.Execute("UPDATE [Probe] SET Value = Value"); };
    return std::make_pair(insert, values);
}

TEST_F(LifecycleTest, TransactionsKeepTheirWritesOnlyWhenCommitted) {
    auto server = Server();
    // No database open: nothing is begun and a commit keeps nothing.
    {
        Ruk_CDataServer::Transaction transaction(*server);
        EXPECT_FALSE(transaction.IsActive());
        EXPECT_NO_THROW(transaction.Commit());
    }
    ASSERT_EQ(server->DsConnect(project_, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING), 1);
    dao::Database* db = server->GetDatabase();
    ASSERT_NE(db, nullptr);
    const auto [insert, values] = ProbeTable(*db);

    {  // ended without a commit
        Ruk_CDataServer::Transaction transaction(*server);
        EXPECT_TRUE(transaction.IsActive());
        insert(1);
    }
    EXPECT_EQ(values(), 0);
    {  // rolled back by hand, then ended
        Ruk_CDataServer::Transaction transaction(*server);
        insert(2);
        transaction.Rollback();
        EXPECT_FALSE(transaction.IsActive());
    }
    EXPECT_EQ(values(), 0);
    {  // committed
        Ruk_CDataServer::Transaction transaction(*server);
        insert(3);
        transaction.Commit();
        EXPECT_FALSE(transaction.IsActive());
        EXPECT_NO_THROW(transaction.Commit());
    }
    EXPECT_EQ(values(), 1);
    {  // moved: the new owner commits, the emptied one undoes nothing
        Ruk_CDataServer::Transaction first(*server);
        insert(4);
        Ruk_CDataServer::Transaction second(std::move(first));
        EXPECT_FALSE(first.IsActive());
        EXPECT_TRUE(second.IsActive());
        second.Commit();
    }
    EXPECT_EQ(values(), 2);
    {  // moved, then ended without a commit
        Ruk_CDataServer::Transaction first(*server);
        insert(5);
        Ruk_CDataServer::Transaction second = std::move(first);
    }
    EXPECT_EQ(values(), 2);
    // A commit the database refuses (its savepoint is gone) throws.
    Ruk_CDataServer::Transaction orphan(*server);
    db->Execute("RELEASE dao_t1");
    EXPECT_THROW(orphan.Commit(), Ruk_CDataServer::DatabaseError);
}

TEST_F(LifecycleTest, AnOpenTransactionLetsNoOtherCommitThrough) {
    auto server = Server();
    ASSERT_EQ(server->DsConnect(project_, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING), 1);
    dao::Database* db = server->GetDatabase();
    ASSERT_NE(db, nullptr);
    const auto [insert, values] = ProbeTable(*db);
    int32_t generation = -1;
    ASSERT_EQ(server->DsGetSaveGeneration(generation), 1);
    {
        Ruk_CDataServer::Transaction transaction(*server);
        insert(1);
        ASSERT_EQ(server->DsSetSaveGeneration(generation + 1), 1);
        // The database drops the transaction, as SQLite does after a write
        // failed on a full disk: what follows must not be kept row by row.
        sqlite3_exec(db->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        EXPECT_THROW(insert(2), Ruk_CDataServer::DatabaseError);
        EXPECT_THROW(transaction.Commit(), Ruk_CDataServer::DatabaseError);
    }
    EXPECT_EQ(values(), 0);
    int32_t after = -1;
    ASSERT_EQ(server->DsGetSaveGeneration(after), 1);
    EXPECT_EQ(after, generation);
    // Once the transaction is over, statements are kept on their own again.
    insert(3);
    EXPECT_EQ(values(), 1);
}

TEST_F(LifecycleTest, TheSaveGenerationIsKeptOnlyWithItsTransaction) {
    auto server = Server();
    int32_t generation = 0;
    EXPECT_EQ(server->DsGetSaveGeneration(generation), 0);  // no database open
    ASSERT_EQ(server->DsConnect(project_, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING), 1);
    ASSERT_EQ(server->DsGetSaveGeneration(generation), 1);
    {
        Ruk_CDataServer::Transaction transaction(*server);
        ASSERT_EQ(server->DsSetSaveGeneration(generation + 5), 1);
    }
    int32_t read = -1;
    ASSERT_EQ(server->DsGetSaveGeneration(read), 1);
    EXPECT_EQ(read, generation);
    {
        Ruk_CDataServer::Transaction transaction(*server);
        ASSERT_EQ(server->DsSetSaveGeneration(generation + 1), 1);
        transaction.Commit();
    }
    // Another connection (another program) reads what was committed.
    auto other = Server(0);
    ASSERT_EQ(other->DsConnect(project_, RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING), 1);
    ASSERT_EQ(other->DsGetSaveGeneration(read), 1);
    EXPECT_EQ(read, generation + 1);
}

// The SQL of each index of the project file by lower-case name.
std::map<std::string, std::string> ProjectIndexes(const std::string& file) {
    std::map<std::string, std::string> indexes;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT lower(name), sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
                       -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        indexes[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return indexes;
}

void ExecuteOn(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(LifecycleTest, AnOpenedProjectHasEveryIndexOnceAndKeepsOnesOfTheSameName) {
    const std::string file = project_ + "/PrjLibrary.mdb";
    auto open = [&] {
        Ruk_CConnection connection;
        ASSERT_EQ(connection.GetConnection(project_, 1), 1);
    };
    open();
    const std::map<std::string, std::string> shipped = ProjectIndexes(file);
    ASSERT_TRUE(shipped.count("idxsymbolsname"));
    ASSERT_TRUE(shipped.count("idxpousresourcename"));
    // One dropped, as in a project made before it, comes back as shipped;
    // one of the same name but in other letters and on other columns is
    // the project's own and stays as it is.
    ExecuteOn(file,
              "DROP INDEX \"IdxSymbolsName\";"
              "DROP INDEX \"IdxPOUsResourceName\";"
              "CREATE INDEX \"idxPOUSresourcename\" ON \"POUs\" (\"Name\");");
    open();
    std::map<std::string, std::string> after = ProjectIndexes(file);
    EXPECT_EQ(after["idxsymbolsname"], shipped.at("idxsymbolsname"));
    EXPECT_EQ(after["idxpousresourcename"], "CREATE INDEX \"idxPOUSresourcename\" ON \"POUs\" (\"Name\")");
    after.erase("idxpousresourcename");
    std::map<std::string, std::string> expected = shipped;
    expected.erase("idxpousresourcename");
    EXPECT_EQ(after, expected);
}

}  // namespace
