// The connection to the project database and the two installation
// libraries, the library tables, the password check value and the open
// count.
#include "database/server/Ruk_CConnection.h"

#include <sqlite3.h>

#include <cstdio>
#include <set>
#include <string_view>

#include "database/recordsets/base/Ruk_CInitFile.h"
#include "database/server/Ruk_OpenMarks.h"
#include "platform/crypto/PasswordHash.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace paths = plat::paths;

namespace {

constexpr const char* kProjectFile = "PrjLibrary.mdb";
constexpr const char* kStdLibraryFile = "StdLibrary.mdb";
constexpr const char* kCmpLibraryFile = "CmpLibrary.mdb";

// Folder kinds of the settings object.
constexpr int kBinFolder = 10;
constexpr int kProjectsFolder = 15;
constexpr int kLibraryFolder = 19;

std::string SettingsFolder(int kind) {
    std::string folder;
    Ruk_SettingsHandle settings = Ruk_CInitFile::GetSettings();
    if (settings.Get()) settings->GetFolder(kind, folder);
    return folder;
}

void ShowError(const std::string& text) { plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK); }

// Reads the project row of a database file without connecting to it.
bool ReadProjectRow(const std::string& path, std::string& version, int32_t& status) {
    dao::Database db;
    // Read-only: looking at a library must not write into it.
    db.Open(path, dao::kOpenReadOnly);
    Ruk_CTProjectDBVersion rs(&db);
    rs.Open();
    version = rs.m_DBVersion;
    status = rs.m_Status;
    return true;
}

// Two database versions are the same when their texts are, blanks around
// them and letter case aside.
bool SameVersion(const std::string& a, const std::string& b) {
    auto trim = [](std::string s) {
        size_t first = s.find_first_not_of(" \t");
        size_t last = s.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    return plat::text::EqualsNoCase(trim(a), trim(b));
}

}  // namespace

const char* const Ruk_CConnection::kLibraryTables[16] = {
    "POUs",          "Project",          "Target",     "Functions",
    "Resources",     "Configurations",   "Functions and FB Parameters",
    "FFB parameters dimension",          "Symbols",    "Dimension",
    "Definition type", "Fields",         "Array type dimension",
    "Function blocks", "Defines",        "TargetPOUList"};

Ruk_CConnection::Ruk_CConnection() = default;

Ruk_CConnection::~Ruk_CConnection() { Close(); }

// ---------------------------------------------------------------------------
// Opening and closing

int Ruk_CConnection::GetConnection(const std::string& name, uint16_t type, std::string* password) {
    static const std::vector<uint16_t> kSequences[8] = {
        {}, {1}, {2}, {1, 2}, {4}, {1, 4}, {4, 2}, {4, 2, 1}};
    if (type == 0 || type > 7) return 0;
    int result = 0;
    for (uint16_t kind : kSequences[type]) {
        result = _OpenDatabase(name, kind, password);
        if (result != 1) return result;
    }
    return result;
}

int Ruk_CConnection::_OpenDatabase(const std::string& name, uint16_t kind, std::string* password) {
    // No clear password is kept: there is nothing to hand back.
    if (password) password->clear();
    if (kind == kProjectDatabase) return _OpenProject(name);
    if (kind == kCmpLibraryDatabase || kind == kStdLibraryDatabase) return _OpenLibrary(kind);
    return 0;
}

namespace {

// The names of the indexes the file has; none when they cannot be read, so
// that every statement is run.
std::set<std::string> PresentIndexes(dao::Database& db) {
    std::set<std::string> names;
    try {
        dao::CachedStatement statement(db, "SELECT name FROM sqlite_master WHERE type = 'index'");
        int step;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
            if (const unsigned char* name = sqlite3_column_text(statement.get(), 0))
                names.insert(plat::text::ToLowerAscii(reinterpret_cast<const char*>(name)));
        if (step != SQLITE_DONE) names.clear();
    } catch (const dao::Exception&) {
        names.clear();
    }
    return names;
}

// The quoted name a "CREATE INDEX IF NOT EXISTS" statement creates; empty
// for any other statement.
std::string_view CreatedIndexName(std::string_view statement) {
    static constexpr std::string_view kCreate = "CREATE INDEX IF NOT EXISTS \"";
    size_t at = statement.find_first_not_of(" \t\r\n");
    // Line comments before the statement.
    while (at != std::string_view::npos && statement.substr(at, 2) == "--") {
        const size_t line = statement.find('\n', at);
        at = line == std::string_view::npos ? line : statement.find_first_not_of(" \t\r\n", line);
    }
    if (at == std::string_view::npos || statement.substr(at, kCreate.size()) != kCreate) return {};
    const size_t first = at + kCreate.size();
    const size_t last = statement.find('"', first);
    return last == std::string_view::npos ? std::string_view() : statement.substr(first, last - first);
}

// Creates the indexes of the shipped schema that a project made before them
// lacks. An index whose table the file does not have is left out. Each open
// of a project asks this, so the indexes the file has are read once and
// their statements, which would change nothing, are not run.
void EnsureIndexes(dao::Database& db) {
    if (db.IsReadOnly()) return;
    const std::set<std::string> present = PresentIndexes(db);
    for (const auto& script : dao::BuiltinTableScripts()) {
        if (script.family != "indexes") continue;
        const std::string_view sql = script.sql;
        size_t start = 0;
        for (size_t end; (end = sql.find(';', start)) != std::string::npos; start = end + 1) {
            const std::string_view statement = sql.substr(start, end - start);
            const std::string_view name = CreatedIndexName(statement);
            if (!name.empty() && present.count(plat::text::ToLowerAscii(std::string(name)))) continue;
            try {
                db.Execute(std::string(statement));
            } catch (const dao::Exception&) {
            }
        }
    }
}

}  // namespace

int Ruk_CConnection::_OpenProject(const std::string& name) {
    if (m_pdbProject) {
        if (m_pdbProject->IsOpen()) {
            m_strFormat = Ruk_GetString(RUK_STR_DATABASE_ALREADY_OPENED);
            m_strMessage = Ruk_FormatText(m_strFormat, {"Ruk_CConnection::_OpenDatabase", m_strProjectPath});
            ShowError(m_strMessage);
        }
        return 1;
    }
    const bool hasSeparator = name.find_first_of("/\\") != std::string::npos;
    // A name without separator is a project of the projects folder, when it
    // can be a folder name there ("": nothing is opened).
    const std::string folder =
        hasSeparator ? name : paths::JoinName(SettingsFolder(kProjectsFolder), name).value_or(std::string());
    const std::string path = paths::Join(folder, kProjectFile);

    auto db = std::make_unique<dao::Database>();
    Ruk_OpenMark mark;
    try {
        if (folder.empty())
            throw dao::Exception(dao::Exception::kNotFound, "'" + name + "' cannot be the name of a project folder.");
        db->Open(path);
        if (!Ruk_AcquireOpenMark(db->GetName(), mark))
            throw dao::Exception(dao::Exception::kNotOpen,
                                 "The open project databases cannot be counted (runtime folder not usable).");
        // A compaction cut short leaves its work copy; none runs now that
        // this database is counted as open.
        Ruk_RemoveCompactionLeftover(db->GetName());
        // Every project database carries its own copy of the standard
        // library's reference tables; one without them is not a project
        // database of this system.
        if (!db->TableExists("Attributes"))
            throw dao::Exception(dao::Exception::kNotFound,
                                 "'" + path + "' is not a project database: its table 'Attributes' is missing.");
        EnsureIndexes(*db);
    } catch (const dao::Exception& e) {
        Ruk_ReleaseOpenMark(mark);
        ShowError(e.Description());
        return 0;
    }
    m_strProjectPath = db->GetName();
    m_pdbProject = std::move(db);
    m_nOpenMarkFd = mark.fd;
    m_strOpenMarkPath = mark.path;
    return 1;
}

int Ruk_CConnection::_OpenLibrary(uint16_t kind) {
    std::unique_ptr<dao::Database>& slot = kind == kCmpLibraryDatabase ? m_pdbCmpLibrary : m_pdbStdLibrary;
    if (slot) {
        if (slot->IsOpen()) {
            m_strFormat = Ruk_GetString(RUK_STR_DATABASE_ALREADY_OPENED);
            m_strMessage = Ruk_FormatText(m_strFormat, {"Ruk_CConnection::_OpenDatabase", slot->GetName()});
            ShowError(m_strMessage);
        }
        return 1;
    }
    const std::string path = kind == kCmpLibraryDatabase
                                 ? paths::Join(SettingsFolder(kLibraryFolder), kCmpLibraryFile)
                                 : paths::Join(SettingsFolder(kBinFolder), kStdLibraryFile);
    auto db = std::make_unique<dao::Database>();
    try {
        db->Open(path);
    } catch (const dao::Exception& e) {
        ShowError(e.Description());
        return 0;
    }
    slot = std::move(db);
    return 1;
}

int Ruk_CConnection::IsOpen() const {
    auto open = [](const std::unique_ptr<dao::Database>& db) { return db && db->IsOpen(); };
    return (open(m_pdbCmpLibrary) || open(m_pdbStdLibrary) || open(m_pdbProject)) ? 1 : 0;
}

int Ruk_CConnection::Close() {
    m_pdbCmpLibrary.reset();
    m_pdbStdLibrary.reset();
    if (m_pdbProject) {
        m_pdbProject.reset();
        m_strProjectPath.clear();
    }
    Ruk_OpenMark mark;
    mark.fd = m_nOpenMarkFd;
    mark.path = m_strOpenMarkPath;
    Ruk_ReleaseOpenMark(mark);
    m_nOpenMarkFd = -1;
    m_strOpenMarkPath.clear();
    return 1;
}

int32_t Ruk_CConnection::GetOpenedProjectDatabases() { return Ruk_CountOpenMarks(); }

// ---------------------------------------------------------------------------
// Libraries

std::string Ruk_CConnection::LibraryDatabasePath(const Ruk_CTLibraries& library) {
    if (library.m_FullPath.empty()) return library.m_Name;
    // A stored name that is not one path component names no library ("":
    // nothing is opened through it).
    return paths::JoinName(library.m_FullPath, library.m_Name).value_or(std::string());
}

int Ruk_CConnection::AttachLibrary(const Ruk_CTLibraries& library) {
    dao::Database* db = m_pdbProject.get();
    if (!db || !db->IsOpen()) return 0;
    try {
        db->AttachLibrary(library.m_RefLibrary, LibraryDatabasePath(library));
        const std::string prefix = dao::Database::LibraryPrefix(library.m_RefLibrary);
        for (const char* table : kLibraryTables) {
            if (!db->TableExists(prefix + table)) {
                db->DetachLibrary(library.m_RefLibrary);
                return 0;
            }
        }
    } catch (const dao::Exception&) {
        try {
            db->DetachLibrary(library.m_RefLibrary);
        } catch (const dao::Exception&) {
        }
        return 0;
    }
    return 1;
}

int Ruk_CConnection::DetachLibrary(int32_t libraryReference) {
    if (m_pdbProject && m_pdbProject->IsOpen()) {
        try {
            m_pdbProject->DetachLibrary(libraryReference);
        } catch (const dao::Exception&) {
        }
    }
    return 1;
}

int Ruk_CConnection::IsLibraryAccessible(const Ruk_CTLibraries* library) {
    if (!library || !m_pdbProject || !m_pdbProject->IsOpen()) return 0;
    try {
        dao::Recordset rs(m_pdbProject.get());
        rs.OpenTable(dao::Database::LibraryPrefix(library->m_RefLibrary) + "TargetPOUList");
        return 1;
    } catch (const dao::Exception&) {
        return 0;
    }
}

int Ruk_CConnection::IsLibraryVersionUpToDate(const Ruk_CTProject& project, const std::string& libraryPath,
                                              const std::string& libraryVersion,
                                              const std::string& libraryPassword) {
    // The database patch module decides; when it is missing, the library is
    // up to date when it has the project's database version.
    // The patch module stays loaded once it has been found.
    static std::unique_ptr<plat::modules::Module> module;
    if (!module) module = plat::modules::Module::Load("Wumi.DLL");
    if (!module) return SameVersion(libraryVersion, project.m_DBVersion) ? 1 : 0;
    using IsUpToDate = int32_t (*)(const char*, const char*, char*, char*, const char*);
    auto entry = module->Entry<IsUpToDate>("Wumi_IsUpToDate");
    if (!entry) return 0;
    // The module decides from the patch list beside this library; without
    // one it cannot, and the same-version rule applies as without module.
    const auto patchFile = paths::FindNoCase(paths::Join(paths::ModuleDir(), "patch.txt"));
    if (!patchFile) return SameVersion(libraryVersion, project.m_DBVersion) ? 1 : 0;
    const std::string folder = paths::DirName(libraryPath);
    // The module writes both versions it compared (256 bytes each) into
    // these buffers; they start with the versions known here.
    char libraryVersionBuffer[256];
    char projectVersionBuffer[256];
    std::snprintf(libraryVersionBuffer, sizeof libraryVersionBuffer, "%s", libraryVersion.c_str());
    std::snprintf(projectVersionBuffer, sizeof projectVersionBuffer, "%s", project.m_DBVersion.c_str());
    int32_t answer = entry(folder.c_str(), patchFile->c_str(), libraryVersionBuffer, projectVersionBuffer,
                           libraryPassword.c_str());
    // The module answers 1 up to date, 0 older, 2 newer, 3 unknown: only
    // the first is the patch level the project expects.
    return answer == 1 ? 1 : 0;
}

int Ruk_CConnection::IsLibraryExist(const Ruk_CTLibraries& library, std::string& path, std::string& version,
                                    std::string& password, int32_t& status) {
    path = LibraryDatabasePath(library);
    return IsLibraryExist(path, version, password, status);
}

int Ruk_CConnection::IsLibraryExist(const std::string& path, std::string& version, std::string& password,
                                    int32_t& status) {
    status = 0;
    password.clear();
    try {
        std::string v;
        int32_t s = 0;
        ReadProjectRow(path, v, s);
        version = v;
        status = s;
        return s == 1 ? 1 : 0;
    } catch (const dao::Exception&) {
        status = 0;
        return 0;
    }
}

int Ruk_CConnection::GetExtPrjDBVersion(const std::string& path, std::string& version, std::string& password) {
    password.clear();
    try {
        int32_t status = 0;
        ReadProjectRow(path, version, status);
        return 1;
    } catch (const dao::Exception&) {
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Password

int Ruk_CConnection::_GetPasswordIniFilePositions(const std::string& path, std::string& file,
                                                  std::string& section, std::string& key) {
    if (!paths::Extension(path).empty())
        file = paths::Join(paths::DirName(path), "db.ini");
    else
        file = paths::Join(path, "db.ini");
    section = "APP";
    key = "DA";
    return 1;
}

int Ruk_CConnection::ReadProjectPasswordFromIniFile(const std::string& path, std::string& storedForm) {
    storedForm.clear();
    std::string file, section, key;
    _GetPasswordIniFilePositions(path, file, section, key);
    std::string value = plat::profile::GetString(file, section, key, "");
    if (value.empty()) return 0;
    storedForm = value;
    return 1;
}

int Ruk_CConnection::WriteProjectPasswordToIniFile(const std::string& path, const std::string& password) {
    std::string file, section, key;
    _GetPasswordIniFilePositions(path, file, section, key);
    if (!password.empty()) {
        std::string record = plat::crypto::MakePasswordRecord(password);
        if (record.empty()) return 0;
        return plat::profile::WriteString(file, section, key, record) ? 1 : 0;
    }
    if (!paths::Exists(file)) return 1;
    std::remove(file.c_str());
    return paths::Exists(file) ? 0 : 1;
}

int Ruk_CConnection::CheckProjectPassword(const std::string& path, const std::string& password) {
    std::string stored;
    if (!ReadProjectPasswordFromIniFile(path, stored)) return 1;
    // A value that is no check value (a file of another system, damaged)
    // matches nothing.
    if (!plat::crypto::CheckPasswordRecord(stored, password)) return 0;
    // A check value of fewer rounds than today's is made again; when the
    // file cannot be written the old one stays and still checks.
    if (plat::crypto::NeedsNewPasswordRecord(stored)) WriteProjectPasswordToIniFile(path, password);
    return 1;
}
