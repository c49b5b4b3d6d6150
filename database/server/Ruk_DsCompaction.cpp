// Compaction of a project database and its password.
//
// Compaction copies the database with SQLite's own VACUUM INTO into a work
// file beside it (the database's name followed by "COMPACT"), checks the
// copy and then puts it in the place of the database with one rename, so a
// failure at any step leaves the database as it was. It runs only while no
// process has a project database open (Ruk_CConnection's open count). A
// work file left by a compaction that was killed is removed when the
// database is next opened.
//
// The password: SQLite databases have no password, so setting or changing
// it rewrites nothing but the check value in "db.ini" (Ruk_CConnection.h);
// the database file is not touched. Changing it needs the old password.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace paths = plat::paths;

namespace {

// Flushes a file or folder to disk; false when it cannot be opened.
bool SyncPath(const std::string& path, bool folder) {
    int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Runs one statement on a raw connection; false on any error.
bool Exec(sqlite3* db, const std::string& sql, const std::string& bound = "", std::string* firstText = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return false;
    if (!bound.empty()) sqlite3_bind_text(stmt, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && firstText) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        *firstText = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Writes the compacted copy of `source` into `work` and checks it.
bool WriteCompactedCopy(const std::string& source, const std::string& work) {
    std::remove(work.c_str());
    sqlite3* db = nullptr;
    // Read-write, so that a journal left by a crash is rolled back first.
    bool ok = sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, 2000);
        ok = Exec(db, "VACUUM INTO ?1", work);
    }
    sqlite3_close(db);
    if (!ok) return false;
    sqlite3* copy = nullptr;
    std::string check;
    ok = sqlite3_open_v2(work.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
         Exec(copy, "PRAGMA integrity_check", "", &check) && check == "ok";
    sqlite3_close(copy);
    return ok && SyncPath(work, false);
}

// The work file of a compaction of `database`.
std::string CompactionWorkFile(const std::string& database) { return database + "COMPACT"; }

}  // namespace

void Ruk_RemoveCompactionLeftover(const std::string& databasePath) {
    const std::string work = CompactionWorkFile(databasePath);
    if (paths::IsFile(work)) std::remove(work.c_str());
}

int Ruk_CDataServerInternal::_ReplaceByCompactedCopy(const std::string& databasePath) {
    std::string path = databasePath;
    if (!paths::IsFile(path)) {
        auto found = paths::FindNoCase(databasePath);
        if (!found || !paths::IsFile(*found)) return 0;
        path = *found;
    }
    const std::string work = CompactionWorkFile(path);
    bool ok = WriteCompactedCopy(path, work);
    // A journal still beside the database would be taken for the copy's.
    ok = ok && !paths::Exists(path + "-journal") && !paths::Exists(path + "-wal");
    ok = ok && std::rename(work.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(work.c_str());
        return 0;
    }
    SyncPath(paths::DirName(path), true);
    return 1;
}

int Ruk_CDataServer::DsCompactDatabase(const std::string& databasePath, const std::string& /*password*/,
                                       int showMessage) {
    bool refusedByCount = false;
    bool done = false;
    if (CallHookBeforeCompactDatabase() == 0) {
        // Any project database open anywhere (this process included), or a
        // count that cannot be taken, refuses.
        if (Ruk_CConnection::GetOpenedProjectDatabases() != 0)
            refusedByCount = true;
        else
            done = Internal()._ReplaceByCompactedCopy(databasePath) == 1;
    }
    if (done) {
        CallHookAfterCompactDatabase();
        return 1;
    }
    m_strMessage = Ruk_GetString(RUK_STR_COMPACT_NOT_PERFORMED);
    if (showMessage) plat::usermsg::MessageBox(m_strMessage, "Velmora", plat::usermsg::MB_OK);
    if (refusedByCount) CallHookAfterCompactDatabase();
    return 0;
}

int Ruk_CDataServer::DsSetDatabasePassword(const std::string& databasePath, const std::string& newPassword) {
    // Only a database without password gets one; a kept password is changed
    // with DsChangeDatabasePassword, which asks for it.
    std::string kept;
    if (Ruk_CConnection::ReadProjectPasswordFromIniFile(databasePath, kept)) return 0;
    if (CallHookBeforeCompactDatabase() != 0) return 0;
    int ok = Ruk_CConnection::WriteProjectPasswordToIniFile(databasePath, newPassword);
    if (!ok) Ruk_CConnection::WriteProjectPasswordToIniFile(databasePath, "");
    CallHookAfterCompactDatabase();
    return ok;
}

int Ruk_CDataServer::DsSetDatabasePassword(const std::string& newPassword) {
    return DsSetDatabasePassword(DsGetProjectDatabasePath(), newPassword);
}

int Ruk_CDataServer::DsChangeDatabasePassword(const std::string& databasePath, const std::string& oldPassword,
                                              const std::string& newPassword) {
    if (!Ruk_CConnection::CheckProjectPassword(databasePath, oldPassword)) return 0;
    if (CallHookBeforeCompactDatabase() != 0) return 0;
    std::string keptRecord;
    Ruk_CConnection::ReadProjectPasswordFromIniFile(databasePath, keptRecord);
    int ok = Ruk_CConnection::WriteProjectPasswordToIniFile(databasePath, newPassword);
    if (!ok) {
        // The old check value goes back as it was.
        std::string file, section, key;
        Ruk_CConnection::_GetPasswordIniFilePositions(databasePath, file, section, key);
        if (keptRecord.empty())
            Ruk_CConnection::WriteProjectPasswordToIniFile(databasePath, "");
        else
            plat::profile::WriteString(file, section, key, keptRecord);
    }
    CallHookAfterCompactDatabase();
    return ok;
}

int Ruk_CDataServer::DsChangeDatabasePassword(const std::string& oldPassword, const std::string& newPassword) {
    return DsChangeDatabasePassword(DsGetProjectDatabasePath(), oldPassword, newPassword);
}
