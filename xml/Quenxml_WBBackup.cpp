// The backup of the project database around an import. The database is an
// SQLite file that the data server has open: it is copied with SQLite's
// online backup (a consistent copy read through a connection, never the
// bytes of an open file) into a file of this import, and put back the same
// way. A backup that cannot be made stops the import; a restore uses only
// the copy this document made and says when it failed.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"

namespace quenxml_backup {

constexpr const char* kDatabase = "PrjLibrary.mdb";
constexpr const char* kIni = "db.ini";

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void Remove(const std::string& path) { std::remove(path.c_str()); }

}  // namespace quenxml_backup

using namespace quenxml_backup;

std::string Quenxml_CWBTree::GetBackupDatabasePath() const {
    std::string path = plat::paths::Join(m_strProjectPath, kDatabase);
    for (size_t at = path.find(".mdb"); at != std::string::npos; at = path.find(".mdb", at))
        path.replace(at, 4, ".bak");
    return plat::paths::ToNative(path);
}

int Quenxml_CWBTree::BackupDatabase() {
    if (m_bNested) return 1;
    const std::string database = plat::paths::ToNative(plat::paths::Join(m_strProjectPath, kDatabase));
    const std::string backup = GetBackupDatabasePath();
    // Made beside its name and put there whole: a copy left by another
    // import is never taken for this one's.
    const std::string partial = backup + ".part";
    Remove(partial);
    dao::Database* open = m_pDataServer ? m_pDataServer->GetDatabase() : nullptr;
    std::string error;
    if (open && open->IsOpen())
        error = dao::BackupConnectionInto(open->Handle(), partial);
    else if (Exists(database))
        error = dao::CopyDatabaseFile(database, partial);
    else
        error = "the project database does not exist";
    if (error.empty() && std::rename(partial.c_str(), backup.c_str()) != 0) error = "cannot rename the copy";
    if (!error.empty()) {
        Remove(partial);
        TraceErr("Error: Unable to back up the project database " + database + ": " + error);
        return 0;
    }
    m_bBackupMade = 1;
    const std::string ini = plat::paths::Join(m_strProjectPath, kIni);
    if (Exists(plat::paths::ToNative(ini))) {
        if (!CopyFileA(ini, ini + ".bak", 0, 1)) return 0;
        m_bIniBackupMade = 1;
    }
    return 1;
}

int Quenxml_CWBTree::RestoreDatabase() {
    if (m_bNested) return 1;
    // The connections of the server go first: nothing may hold the file
    // while its content is replaced, and its caches would be stale.
    if (m_pDataServer) m_pDataServer->DsDisconnect(0);
    TraceErr("Restoring original database");
    int restored = 1;
    if (m_bBackupMade) {
        const std::string database = plat::paths::ToNative(plat::paths::Join(m_strProjectPath, kDatabase));
        const std::string error = dao::CopyDatabaseFile(GetBackupDatabasePath(), database);
        if (!error.empty()) {
            TraceErr("Error: Unable to restore the project database " + database + ": " + error);
            restored = 0;
        }
    } else {
        TraceErr("Error: No backup of the project database was made; it cannot be restored.");
        restored = 0;
    }
    if (m_bIniBackupMade) {
        const std::string ini = plat::paths::Join(m_strProjectPath, kIni);
        if (!CopyFileA(ini + ".bak", ini, 0, 1)) restored = 0;
    }
    for (const auto& [home, aside] : m_MovedAside) {
        DeleteDir(home, 1);
        std::rename(plat::paths::ToNative(aside).c_str(), plat::paths::ToNative(home).c_str());
    }
    m_MovedAside.clear();
    switch (GetDocumentType()) {
        case QUENXML_DOC_PROJECT:
            if (!m_strHomePath.empty() && !m_strSetAsidePath.empty()) {
                CopyDir(m_strSetAsidePath, m_strHomePath, 1, 0);
                DeleteDir(m_strSetAsidePath, 1);
                m_strSetAsidePath.clear();
            }
            break;
        case QUENXML_DOC_CONFIGURATION:
        case QUENXML_DOC_RESOURCE:
            if (!m_strHomePath.empty()) {
                DeleteDir(m_strHomePath, 1);
                if (!m_strSetAsidePath.empty()) {
                    // Moved back whole; what a folder-by-folder move leaves
                    // behind goes too.
                    if (std::rename(plat::paths::ToNative(m_strSetAsidePath).c_str(),
                                    plat::paths::ToNative(m_strHomePath).c_str()) != 0) {
                        RenameDir(m_strSetAsidePath, m_strHomePath);
                        DeleteDir(m_strSetAsidePath, 1);
                    }
                    m_strSetAsidePath.clear();
                }
            }
            break;
        default:
            break;
    }
    return restored;
}

int Quenxml_CWBTree::DeleteBackupDatabase() {
    if (m_bNested) return 1;
    if (!m_bKeepBackup) {
        if (m_bBackupMade) Remove(GetBackupDatabasePath());
        if (m_bIniBackupMade)
            Remove(plat::paths::ToNative(plat::paths::Join(m_strProjectPath, std::string(kIni) + ".bak")));
        m_bBackupMade = m_bIniBackupMade = 0;
    }
    for (const auto& moved : m_MovedAside) DeleteDir(moved.second, 1);
    m_MovedAside.clear();
    if (m_strSetAsidePath.empty()) return 1;
    switch (GetDocumentType()) {
        case QUENXML_DOC_PROJECT:
            DeleteDir(m_strSetAsidePath, 1);
            break;
        case QUENXML_DOC_CONFIGURATION:
        case QUENXML_DOC_RESOURCE: {
            // The imported element wrote its own files into a new folder.
            // Of the old one, what the element does not own goes back: the
            // files of a configuration's folder (its I/O configuration file,
            // a picture the document lacks, the user's own) and the folders
            // the user made. A resource's folder holds its sources and what
            // the build made of them (compile states among them): those
            // stay behind, as do the folders of the configuration's old
            // resources; the user's own files there go back. The old folder
            // stays aside, and the trace names it, when something could not
            // go back.
            const bool configuration = GetDocumentType() == QUENXML_DOC_CONFIGURATION;
            const bool home = !m_strHomePath.empty() && plat::paths::IsDirectory(m_strHomePath);
            if (home &&
                (!MoveMissingEntries(m_strSetAsidePath, m_strHomePath, configuration,
                                     m_AsidePartFolders, !configuration) ||
                 (!configuration && !MoveBackUserFiles(m_strSetAsidePath, m_strHomePath)))) {
                TraceErr("Warning: files of the old folder could not go back to " + m_strHomePath +
                         "; they are kept in " + m_strSetAsidePath + ".");
                break;
            }
            DeleteDir(m_strSetAsidePath, 1);
            break;
        }
        case QUENXML_DOC_POU:
            Remove(plat::paths::ToNative(m_strSetAsidePath));
            break;
        default:
            break;
    }
    m_strSetAsidePath.clear();
    return 1;
}

namespace quenxml_backup {
// A name beside `parent`/_BAK_<name> that no earlier import left.
std::string AsideName(const std::string& parent, const std::string& name) {
    std::string aside = plat::paths::Join(parent, "_BAK_" + name);
    for (int n = 1; plat::paths::Exists(aside); ++n)
        aside = plat::paths::Join(parent, "_BAK_" + name + "_" + std::to_string(n));
    return aside;
}
}  // namespace quenxml_backup

void Quenxml_CWBTree::MoveAside(const std::string& home, const std::string& parent, const std::string& name) {
    const std::string aside = AsideName(parent, name);
    SetHomePath(home);
    SetSetAsidePath(aside);
    if (std::rename(plat::paths::ToNative(home).c_str(), plat::paths::ToNative(aside).c_str()) != 0)
        RenameDir(home, aside);
}

void Quenxml_CWBTree::SetAsidePartFolders(const std::vector<std::string>& names) {
    m_AsidePartFolders.clear();
    for (const std::string& name : names) m_AsidePartFolders.insert(plat::text::ToLowerAscii(name));
}

void Quenxml_CWBTree::MoveAlsoAside(const std::string& home, const std::string& parent, const std::string& name) {
    const std::string aside = AsideName(parent, name);
    if (std::rename(plat::paths::ToNative(home).c_str(), plat::paths::ToNative(aside).c_str()) == 0)
        m_MovedAside.emplace_back(home, aside);
}

int Quenxml_CWBTree::BackupAETags() {
    if (m_bNested || !m_pDataServer || !m_pDataServer->DsIsProjectWithAdvancedOptions()) return 1;
    dao::Database* db = GetDaoDatabase();
    if (!db) return 1;
    Ruk_CObList variables;
    m_pDataServer->DsGetAllVariablesForProject(variables);
    for (const Ruk_CQSymbolsForProject* variable : variables.OfType<Ruk_CQSymbolsForProject>()) {
        dao::Recordset tags(db);
        tags.OpenTable("SarnelAETags", "[RefSymbol] = :Symbol", "", {{"Symbol", variable->m_RefSymbols}});
        if (tags.IsEOF()) continue;
        AETagOwner owner;
        owner.m_lSymbol = variable->m_RefSymbols;
        owner.m_lScope = variable->m_RefScope;
        owner.m_strName = variable->m_Name;
        if (variable->m_RefScope == 1) owner.m_strOwner = GetResourceName(variable->m_RefResourcePOU);
        if (variable->m_RefScope == 2) owner.m_strOwner = GetPOUName(variable->m_RefResourcePOU);
        m_AETagBackup.push_back(owner);
    }
    return 1;
}
