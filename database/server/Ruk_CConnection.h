#pragma once
// Ruk_CConnection: the one object through which a data server reaches the
// databases of a project: the project database "PrjLibrary.mdb" of the
// project folder, the standard library "StdLibrary.mdb" (Bin folder) and the
// component library "CmpLibrary.mdb" (library folder). It registers the
// tables of the libraries a project uses with the project database (they are
// then visible as "%08x_<Table>"), answers whether a library exists and is
// up to date, and keeps the database password's check value in "db.ini".
//
// Database password. The databases are SQLite files, which have no password
// of their own. "db.ini" (section "APP", key "DA") beside a database keeps a
// salted, iterated hash of the password (see platform/crypto/PasswordHash.h),
// never the password itself nor anything it could be recovered from. Opening
// a database never needs the password (databases have always been opened
// with the kept password without asking anyone); the password is checked
// where one is entered: changing it (the old one must match) and through
// CheckProjectPassword for callers that ask the user.
//
// Open project databases are counted across every process of the user (the
// compaction runs only while the count is 0): each open project database is
// one lock file in the user's private runtime folder, held with flock() for
// as long as the database is open. The count probes those locks, so a
// process that ends without closing (even killed) leaves nothing counted.
#include <cstdint>
#include <memory>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"
#include "platform/dao/Dao.h"

class Ruk_CTLibraries;
class Ruk_CTProject;

class Ruk_CConnection : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CConnection)

    // Database kinds (bits of the `type` of GetConnection).
    static constexpr uint16_t kProjectDatabase = 1;
    static constexpr uint16_t kCmpLibraryDatabase = 2;
    static constexpr uint16_t kStdLibraryDatabase = 4;

    // The 16 tables of a library registered with the project database, in
    // the order they are checked.
    static const char* const kLibraryTables[16];

    Ruk_CConnection();
    ~Ruk_CConnection() override;
    Ruk_CConnection(const Ruk_CConnection&) = delete;
    Ruk_CConnection& operator=(const Ruk_CConnection&) = delete;

    // Opens the databases that `type` names: 1 project, 2 component library,
    // 4 standard library; 3 project then component; 5 project then standard;
    // 6 standard then component; 7 standard, component, then project. A
    // sequence stops at the first failure. `name` is the project folder, or
    // a project name (no separator) below the projects folder. `password`,
    // when given, is emptied: no clear password is kept anywhere to hand
    // back. 1 when all opened; 0 for a failure or any other type. Failures
    // are shown (message box) with the engine's description.
    int GetConnection(const std::string& name, uint16_t type, std::string* password = nullptr);
    // Non-zero when any of the three databases is open.
    int IsOpen() const;
    // Closes the component, standard and project databases (in this order)
    // and releases the project's open mark. Always 1.
    int Close();

    dao::Database* GetProjectDatabase() const { return m_pdbProject.get(); }
    dao::Database* GetStdLibraryDatabase() const { return m_pdbStdLibrary.get(); }
    dao::Database* GetCmpLibraryDatabase() const { return m_pdbCmpLibrary.get(); }
    // The project database file opened (empty when none).
    const std::string& GetProjectDatabasePath() const { return m_strProjectPath; }

    // --- libraries --------------------------------------------------------
    // Registers the library database of the row (FullPath + Name) with the
    // project database; 0 when it cannot be (no project database, missing
    // file, not a database, a table of kLibraryTables missing).
    int AttachLibrary(const Ruk_CTLibraries& library);
    // Forgets the library's tables. Always 1.
    int DetachLibrary(int32_t libraryReference);
    // 1 when the library's "%08x_TargetPOUList" can be read.
    int IsLibraryAccessible(const Ruk_CTLibraries* library);
    // Asks the database patch module ("Wumi", entry "Wumi_IsUpToDate")
    // whether the library is at the patch level the project expects; 0 when
    // the module or its entry is missing.
    int IsLibraryVersionUpToDate(const Ruk_CTProject& project, const std::string& libraryPath,
                                 const std::string& libraryVersion,
                                 const std::string& libraryPassword);
    // The library's database path into `path` (FullPath, one separator,
    // Name), then the path form.
    int IsLibraryExist(const Ruk_CTLibraries& library, std::string& path, std::string& version,
                       std::string& password, int32_t& status);
    // Opens the database at `path` and reads its project row: `version`
    // its DBVersion, `status` its Status (0 when null); 1 when Status is 1.
    // Any failure gives 0 and status 0. `password` is emptied.
    int IsLibraryExist(const std::string& path, std::string& version, std::string& password,
                       int32_t& status);
    // The same read for any project database, without the status.
    int GetExtPrjDBVersion(const std::string& path, std::string& version, std::string& password);
    // The library database path of a row: FullPath + separator + Name (no
    // second separator; Name alone when FullPath is empty).
    static std::string LibraryDatabasePath(const Ruk_CTLibraries& library);

    // --- password ---------------------------------------------------------
    // Where the password's check value lives: "db.ini" in the folder of the
    // database file, or inside `path` itself when it has no extension
    // (taken as a folder); section "APP", key "DA". Always 1.
    static int _GetPasswordIniFilePositions(const std::string& path, std::string& file,
                                            std::string& section, std::string& key);
    // 1 with the stored check value when a password is kept for `path`;
    // 0 (and an empty value) otherwise.
    static int ReadProjectPasswordFromIniFile(const std::string& path, std::string& storedForm);
    // Keeps the check value of `password` for `path`; an empty password
    // removes "db.ini" (1 when it is gone or was never there).
    static int WriteProjectPasswordToIniFile(const std::string& path, const std::string& password);
    // 1 when no password is kept for `path` or `password` is the kept one.
    static int CheckProjectPassword(const std::string& path, const std::string& password);

    // --- open count -------------------------------------------------------
    // Number of project databases open right now in all processes of the
    // user (this one included).
    static int32_t GetOpenedProjectDatabases();

private:
    // Opens one database of `kind` (1, 2 or 4).
    int _OpenDatabase(const std::string& name, uint16_t kind, std::string* password);
    int _OpenProject(const std::string& name);
    int _OpenLibrary(uint16_t kind);

    std::unique_ptr<dao::Database> m_pdbCmpLibrary;
    std::unique_ptr<dao::Database> m_pdbStdLibrary;
    std::unique_ptr<dao::Database> m_pdbProject;
    std::string m_strFormat;
    std::string m_strMessage;
    std::string m_strProjectPath;
    // The open mark of the project database (a held lock file; -1 none).
    int m_nOpenMarkFd = -1;
    std::string m_strOpenMarkPath;
};

// Removes the work copy ("<database>COMPACT") that a compaction of
// `databasePath` left when it was cut short; called when the database is
// opened, once it counts as open (no compaction runs then).
void Ruk_RemoveCompactionLeftover(const std::string& databasePath);
