// Connections kept idle between a Close and the next Open of the same file:
// whatever happens to the file in between, or whatever the session left on
// its connection, the next Open sees what a fresh connection would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"
#include "platform/testsupport/TestEnv.h"

namespace kept_connection_test {

// Runs SQL through a connection of its own (not the dao layer's): another
// program writing the file.
void WriteAside(const std::string& path, const std::string& sql) {
    sqlite3* other = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a wrong path fails here instead of leaving a new empty
    // database behind.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(other);
}

// A database file with table Items holding the given names.
void MakeDatabase(const std::string& path, const std::vector<std::string>& names) {
    dao::Database db;
    db.Create(path);
    db.Execute("CREATE TABLE Items (RefItem INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(255) COLLATE NOCASE)");
    // The keys grow in the order of the names, which is the order Names() gives them back in.
    for (const auto& n : names) db.Execute("INSERT INTO Items (Name) VALUES (:n)", {{"n", n}});
}

// Reads through a record set, which also leaves statements in the connection's cache; the tests
// tell a kept connection from a fresh one by that larger count.
std::vector<std::string> Names(dao::Database& db) {
    dao::Recordset rs(&db);
    rs.OpenTable("Items", "", "RefItem");
    std::vector<std::string> out;
    for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.GetFieldValue("Name").AsText());
    return out;
}

// Goes straight to SQLite on the connection's own handle, so it sees that connection's settings.
// Gives -1 when the statement fails or has no row. Finalizing here matters, as a statement left
// open would change what happens at Close.
int PragmaValue(dao::Database& db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

void CheckPragma(dao::Database& db, const std::string& sql, int expected) {
    EXPECT_EQ(PragmaValue(db, sql), expected) << sql;
}

// Puts back the access and modification times only. The inode's change time cannot be set this way
// and moves on, so it still differs after a call.
void SetModified(const std::string& path, const struct stat& like) {
    const struct timespec times[2] = {like.st_atim, like.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The tests that loop over a table of cases call SetUp() again for each one, so it has to work on
// a fixture already used and bring back the same starting state: one kept read-write connection to
// a file with "one" and "two".
class KeptConnectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the files are removed, so that no connection from an earlier case can be
        // taken up by a later one.
        dao::Database::CloseKeptConnections();
        path_ = env_.Path("project.db");
        // Cases run one after the other in one fixture.
        for (const char* name : {"project.db", "other.db", "lib.db", "moved.db"})
            std::filesystem::remove(env_.Path(name));
        MakeDatabase(path_, {"one", "two"});
        // A session that reads the file: its connection is kept at Close.
        dao::Database db;
        db.Open(path_);
        ASSERT_EQ(Names(db), (std::vector<std::string>{"one", "two"}));
    }
    void TearDown() override { dao::Database::CloseKeptConnections(); }

    // The cases of a table reach these.
public:
    // Public because the case lambdas get a KeptConnectionFixture&: a test class derived from the
    // fixture may not reach protected members through a reference to its base.
    plat::testsupport::TestEnv env_;
    std::string path_;
};

}  // namespace kept_connection_test

using namespace kept_connection_test;

TEST_F(KeptConnectionFixture, TheNextOpenOfTheSameFileTakesTheKeptStatements) {
    EXPECT_EQ(dao::Database::KeptConnectionCount(), 1u);
    dao::Database db;
    db.Open(path_);
    // A kept connection leaves the kept set while a session uses it, so the second Open below
    // cannot share it.
    EXPECT_EQ(dao::Database::KeptConnectionCount(), 0u);
    EXPECT_GT(db.CachedStatementCount(), 0u);
    EXPECT_EQ(db.LastInsertedKey(), 0);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"one", "two"}));
    // A second open of the file at the same time is a connection of its own,
    // with only the statements of its open.
    dao::Database second;
    second.Open(path_);
    // The first connection still carries the statements of the read in SetUp(), on top of those an
    // open makes.
    EXPECT_LT(second.CachedStatementCount(), db.CachedStatementCount());
    EXPECT_EQ(Names(second), (std::vector<std::string>{"one", "two"}));
}

// What happens to the file between a Close and the next Open.
TEST_F(KeptConnectionFixture, TheNextOpenSeesTheFileAsItIsNow) {
    struct Case {
        const char* what;
        std::function<void(KeptConnectionFixture&)> change;
        std::vector<std::string> expected;  // empty: the open fails
    };
    const std::vector<Case> cases = {
        {"another program adds a row",
         [](KeptConnectionFixture& f) { WriteAside(f.path_, "INSERT INTO Items (Name) VALUES ('three')"); },
         {"one", "two", "three"}},
        {"another process adds a row",
         [](KeptConnectionFixture& f) {
             // The child uses plain SQLite on a connection it opens itself and reports through its
             // exit status, because a failed gtest check in the child would not be seen by the
             // parent.
             const pid_t child = fork();
             ASSERT_GE(child, 0);
             if (child == 0) {
                 sqlite3* other = nullptr;
                 const char* insert = "INSERT INTO Items (Name) VALUES ('forked')";
                 const bool ok =
                     sqlite3_open_v2(f.path_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                     sqlite3_exec(other, insert, nullptr, nullptr, nullptr) == SQLITE_OK;
                 sqlite3_close(other);
                 _exit(ok ? 0 : 1);
             }
             int status = -1;
             // A failed ASSERT leaves only this lambda; the loop over the cases goes on.
             ASSERT_EQ(waitpid(child, &status, 0), child);
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
         },
         {"one", "two", "forked"}},
        {"another program changes a row in place, the file keeps its size and times",
         [](KeptConnectionFixture& f) {
             struct stat before {};
             ::stat(f.path_.c_str(), &before);
             // 'ONE' is as long as 'one', so the file keeps its size. With the times put back as
             // well, neither size nor modification time tells of the change.
             WriteAside(f.path_, "UPDATE Items SET Name = 'ONE' WHERE Name = 'one'");
             SetModified(f.path_, before);
         },
         {"ONE", "two"}},
        {"the file is deleted",
         [](KeptConnectionFixture& f) { std::filesystem::remove(f.path_); },
         {}},
        {"the file is deleted and another database made in its place",
         [](KeptConnectionFixture& f) {
             // The kept connection may still have the removed file open, so the path and the
             // connection now stand for two different files.
             std::filesystem::remove(f.path_);
             MakeDatabase(f.path_, {"new"});
         },
         {"new"}},
        {"another database is renamed over the file (as a compaction does)",
         [](KeptConnectionFixture& f) {
             const std::string other = f.env_.Path("other.db");
             MakeDatabase(other, {"uno", "dos"});
             // The rename puts another file at the path, while a connection opened earlier goes on
             // referring to the old one.
             ASSERT_EQ(std::rename(other.c_str(), f.path_.c_str()), 0);
         },
         {"uno", "dos"}},
        {"another database of the same size is copied over the file, its times put back",
         [](KeptConnectionFixture& f) {
             struct stat before {};
             ::stat(f.path_.c_str(), &before);
             const std::string other = f.env_.Path("other.db");
             // The names have the same lengths as "one" and "two", which gives a file of equal
             // size; the assertion below makes sure of it. Unlike the rename, the copy writes over
             // the contents of the existing file.
             MakeDatabase(other, {"eno", "owt"});
             ASSERT_EQ(std::filesystem::file_size(other), std::filesystem::file_size(f.path_));
             std::filesystem::copy_file(other, f.path_, std::filesystem::copy_options::overwrite_existing);
             SetModified(f.path_, before);
         },
         {"eno", "owt"}},
        {"the file is compacted through the dao layer's copy",
         [](KeptConnectionFixture& f) {
             const std::string other = f.env_.Path("other.db");
             MakeDatabase(other, {"copied"});
             // An empty string means that the copy succeeded.
             ASSERT_EQ(dao::CopyDatabaseFile(other, f.path_), "");
         },
         {"copied"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.change(*this);
        dao::Database db;
        // After the file is deleted, Open has to throw rather than hand back the kept connection
        // or create a new file.
        if (c.expected.empty()) {
            EXPECT_THROW(db.Open(path_), dao::Exception);
            continue;
        }
        db.Open(path_);
        EXPECT_EQ(Names(db), c.expected);
        // Writes go to the file as it is now.
        db.Execute("INSERT INTO Items (Name) VALUES ('added')");
        db.Close();
        dao::Database check;
        // Read-only is another open mode, so this does not take the connection that just wrote the
        // row. The row has to be in the file itself to be found.
        check.Open(path_, dao::kOpenReadOnly);
        auto expected = c.expected;
        expected.push_back("added");
        EXPECT_EQ(Names(check), expected);
    }
}

// A renamed file is found under its new name only.
TEST_F(KeptConnectionFixture, ARenamedFileIsOpenedUnderItsNewName) {
    const std::string moved = env_.Path("moved.db");
    ASSERT_EQ(std::rename(path_.c_str(), moved.c_str()), 0);
    dao::Database db;
    // The kept connection was opened under the old path and its file still exists, but the old
    // name must fail all the same. The same Database object is then usable for another Open.
    EXPECT_THROW(db.Open(path_), dao::Exception);
    db.Open(moved);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"one", "two"}));
}

// What a session leaves on its connection: the next one starts without it.
TEST_F(KeptConnectionFixture, TheNextSessionStartsFresh) {
    // session runs on an open database and leaves something behind; check runs on the database
    // opened next for the same file.
    struct Case {
        const char* what;
        std::function<void(dao::Database&, KeptConnectionFixture&)> session;
        std::function<void(dao::Database&)> check;
    };
    const std::vector<Case> cases = {
        {"a transaction left open is rolled back",
         [](dao::Database& db, KeptConnectionFixture&) {
             db.BeginTrans();
             db.Execute("INSERT INTO Items (Name) VALUES ('uncommitted')");
         },
         [](dao::Database& db) {
             EXPECT_EQ(Names(db), (std::vector<std::string>{"one", "two"}));
             EXPECT_EQ(db.TransactionDepth(), 0);
         }},
        {"a transaction begun by hand is rolled back",
         [](dao::Database& db, KeptConnectionFixture&) {
             // Begun through SQL rather than BeginTrans(), so the check asks SQLite itself:
             // sqlite3_get_autocommit() is nonzero when no transaction is open.
             db.Execute("BEGIN");
             db.Execute("INSERT INTO Items (Name) VALUES ('uncommitted')");
         },
         [](dao::Database& db) {
             EXPECT_EQ(Names(db), (std::vector<std::string>{"one", "two"}));
             EXPECT_NE(sqlite3_get_autocommit(db.Handle()), 0);
         }},
        {"a TEMP table is gone",
         [](dao::Database& db, KeptConnectionFixture&) {
             // TEMP tables belong to the connection, not to the file, so they would live on with a
             // connection kept as it is.
             db.Execute("CREATE TEMP TABLE Scratch (X INTEGER)");
         },
         [](dao::Database& db) { EXPECT_FALSE(db.TableExists("Scratch")); }},
        {"a TEMP table that hides a table is gone",
         [](dao::Database& db, KeptConnectionFixture&) {
             // SQLite looks up an unqualified name in the TEMP schema before the main one. If this
             // empty table stayed, Names() would return nothing.
             db.Execute("CREATE TEMP TABLE Items (RefItem INTEGER PRIMARY KEY, Name TEXT)");
         },
         [](dao::Database& db) { EXPECT_EQ(Names(db), (std::vector<std::string>{"one", "two"})); }},
        {"a setting changed by a PRAGMA is back to its default",
         [](dao::Database& db, KeptConnectionFixture&) { db.Execute("PRAGMA foreign_keys = ON"); },
         [](dao::Database& db) { CheckPragma(db, "PRAGMA foreign_keys", 0); }},
        {"a setting changed by a PRAGMA naming its schema is back to its default",
         [](dao::Database& db, KeptConnectionFixture&) { db.Execute("pragma main.cache_size=7"); },
         [](dao::Database& db) {
             dao::Database fresh;
             // No read-only connection is kept at this point, so this one is new and its
             // cache_size is the default to compare with.
             fresh.Open(db.GetName(), dao::kOpenReadOnly);
             CheckPragma(db, "PRAGMA cache_size", PragmaValue(fresh, "PRAGMA cache_size"));
         }},
        {"a library attached is not registered any more",
         [](dao::Database& db, KeptConnectionFixture& f) {
             const std::string lib = f.env_.Path("lib.db");
             MakeDatabase(lib, {"lib"});
             db.AttachLibrary(0x42, lib);
             // Shows that the library was really attached, without which the checks below would
             // prove nothing. The number 0x42 becomes the prefix "00000042_", eight hex digits.
             ASSERT_TRUE(db.TableExists("00000042_Items"));
         },
         [](dao::Database& db) {
             EXPECT_FALSE(db.IsLibraryRegistered(0x42));
             EXPECT_FALSE(db.TableExists("00000042_Items"));
             EXPECT_TRUE(db.AttachedLibraries().empty());
         }},
        {"a database attached by hand is detached",
         [](dao::Database& db, KeptConnectionFixture& f) {
             const std::string other = f.env_.Path("other.db");
             MakeDatabase(other, {"x"});
             db.Execute("ATTACH DATABASE '" + other + "' AS aside");
         },
         [](dao::Database& db) { EXPECT_EQ(sqlite3_db_name(db.Handle(), 2), nullptr); }},
        {"a statement still held by a caller leaves the connection to be closed",
         [](dao::Database& db, KeptConnectionFixture&) {
             sqlite3_stmt* held = db.Prepare("SELECT Name FROM Items");
             // Stepped to a row and not reset, the statement is still running when Close comes.
             // The connection then may not go to a next session, and the statement has to stay
             // valid until it is finalized below.
             ASSERT_EQ(sqlite3_step(held), SQLITE_ROW);
             db.Close();
             EXPECT_EQ(dao::Database::KeptConnectionCount(), 0u);
             sqlite3_finalize(held);
         },
         [](dao::Database& db) { EXPECT_EQ(Names(db), (std::vector<std::string>{"one", "two"})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        {
            // The block ends this session before the next Open. Were both open at once, the second
            // would get a connection of its own and the check would not test the kept one.
            dao::Database db;
            db.Open(path_);
            c.session(db, *this);
        }
        dao::Database db;
        db.Open(path_);
        c.check(db);
    }
}

// The open mode is part of what a kept connection is kept for.
TEST_F(KeptConnectionFixture, AnotherOpenModeGetsAConnectionOfItsOwn) {
    {
        dao::Database ro;
        ro.Open(path_, dao::kOpenReadOnly);
        EXPECT_TRUE(ro.IsReadOnly());
        EXPECT_EQ(dao::Database::KeptConnectionCount(), 1u);  // not the kept read-write one
        EXPECT_THROW(ro.Execute("INSERT INTO Items (Name) VALUES ('x')"), dao::Exception);
    }
    {
        // The read-write one is still kept; the read-only one is kept beside it.
        EXPECT_EQ(dao::Database::KeptConnectionCount(), 2u);
        dao::Database rw;
        rw.Open(path_);
        EXPECT_FALSE(rw.IsReadOnly());
        rw.Execute("INSERT INTO Items (Name) VALUES ('three')");
    }
    {
        // The read-only connection was kept while the read-write one added 'three', so this also
        // shows that it does not serve old contents.
        dao::Database ro;
        ro.Open(path_, dao::kOpenReadOnly);
        EXPECT_EQ(Names(ro), (std::vector<std::string>{"one", "two", "three"}));
        EXPECT_THROW(ro.Execute("DELETE FROM Items"), dao::Exception);
    }
    // An exclusive open locks the file for itself and is never kept.
    {
        dao::Database owner;
        owner.Open(path_, dao::kOpenExclusive);
        EXPECT_EQ(dao::Database::KeptConnectionCount(), 2u);  // neither kept one
        dao::Database other;
        // This Open takes up the kept read-write connection, finds the file locked and closes it.
        // That is why the count goes from 2 to 1 below.
        EXPECT_THROW(other.Open(path_), dao::Exception);  // the kept connection cannot read either
    }
    EXPECT_EQ(dao::Database::KeptConnectionCount(), 1u);  // the read-only one; the others closed
    dao::Database after;
    // No read-write connection is left, so this one is opened anew once the exclusive owner has
    // gone.
    after.Open(path_);
    EXPECT_EQ(Names(after), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(KeptConnectionFixture, KeptConnectionsAreBounded) {
    for (int i = 0; i < 10; ++i) {
        const std::string path = env_.Path("more" + std::to_string(i) + ".db");
        MakeDatabase(path, {"x"});
        dao::Database db;
        db.Open(path);
        EXPECT_EQ(Names(db), std::vector<std::string>{"x"});
    }
    // Ten files were opened and closed after the one of SetUp(), yet at most four connections may
    // stay.
    EXPECT_LE(dao::Database::KeptConnectionCount(), 4u);
    // Has to work whether or not the connection to this path was among those dropped by the limit.
    dao::Database::CloseKeptConnections(path_);
    dao::Database::CloseKeptConnections();
    EXPECT_EQ(dao::Database::KeptConnectionCount(), 0u);
}

// A child process opens the file with a connection of its own: SQLite
// connections do not survive a fork.
TEST_F(KeptConnectionFixture, AChildProcessLeavesTheKeptConnectionsOfItsParent) {
    // What a fresh connection holds after its open.
    size_t fresh = 0;
    {
        dao::Database kept;
        kept.Open(path_);
        // The first Open holds the kept connection, so this one is new and gives the statement
        // count of a bare open. Both close at the end of the block, and the assertion after it
        // expects one connection to be kept for the file.
        dao::Database other;
        other.Open(path_);
        fresh = other.CachedStatementCount();
        ASSERT_LT(fresh, kept.CachedStatementCount());
    }
    ASSERT_EQ(dao::Database::KeptConnectionCount(), 1u);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The exit code tells the parent what went wrong: 1 when the child counts connections of
        // the parent as its own, 2 when its open did not give a fresh connection, 3 when the dao
        // layer threw. A later problem overwrites an earlier one.
        int code = 0;
        try {
            if (dao::Database::KeptConnectionCount() != 0) code = 1;
            dao::Database db;
            db.Open(path_);
            if (db.CachedStatementCount() != fresh) code = 2;
            db.Execute("INSERT INTO Items (Name) VALUES ('child')");
        } catch (const dao::Exception&) {
            code = 3;
        }
        // _exit() skips the exit handlers and the destructors of the objects copied from the
        // parent, so the child does not clean up what the parent still uses.
        _exit(code);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's kept connection is still there and sees the child's row.
    EXPECT_EQ(dao::Database::KeptConnectionCount(), 1u);
    dao::Database db;
    db.Open(path_);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"one", "two", "child"}));
}
