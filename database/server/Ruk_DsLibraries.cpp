// The libraries of a project: linking them when the project is connected,
// their status, and adding, moving, removing and describing them.
#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace paths = plat::paths;

namespace {

// Key of the status map: the library folder, separators made '/', without
// a trailing separator, in upper case (the folders are compared without
// regard to case, as on Windows, where projects come from).
std::string FolderKey(const std::string& folder) {
    std::string key = plat::text::ToUpperAscii(paths::ToNative(folder));
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// Switches the server's message boxes off for the life of a scope.
class QuietScope {
public:
    explicit QuietScope(int32_t& flag) : flag_(flag), saved_(flag) { flag_ = 0; }
    ~QuietScope() { flag_ = saved_; }

private:
    int32_t& flag_;
    int32_t saved_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Status records

void Ruk_CDataServerInternal::_SetLibraryStatus(const std::string& folder, int32_t status, int32_t libraryReference) {
    const std::string key = FolderKey(folder);
    auto it = ds.m_mapLibraryStatus.find(key);
    if (it != ds.m_mapLibraryStatus.end())
        it->second.m_lStatus = status;
    else
        ds.m_mapLibraryStatus.emplace(key, Ruk_CLibraryStatus(status, libraryReference));
}

int32_t Ruk_CDataServer::DsGetLibraryStatus(const std::string& libraryDatabasePath) {
    return DsGetLibraryStatusFromPath(paths::DirName(libraryDatabasePath));
}

int32_t Ruk_CDataServer::DsGetLibraryStatusFromPath(const std::string& libraryFolder) {
    auto it = m_mapLibraryStatus.find(FolderKey(libraryFolder));
    return it == m_mapLibraryStatus.end() ? RUK_LIB_NOT_FOUND : it->second.m_lStatus;
}

int32_t Ruk_CDataServer::DsGetLibraryStatusFromRef(int32_t libraryReference, std::string& folder) {
    folder.clear();
    for (auto* row : m_pLibraries.OfType<Ruk_CTLibraries>()) {
        if (row->m_RefLibrary != libraryReference) continue;
        folder = row->m_FullPath;
        return DsGetLibraryStatusFromPath(row->m_FullPath);
    }
    return RUK_LIB_NOT_FOUND;
}

// ---------------------------------------------------------------------------
// Lists

void Ruk_CDataServerInternal::_EmptyAllLibrariesLists() {
    ds.m_AllLibsPOUFunctions.RemoveAll();
    ds.m_AllLibsPOUFunctionBlocks.RemoveAll();
    ds.m_AllLibsTypes.RemoveAll();
    ds.m_AllLibsArrayDimensions.RemoveAll();
    ds.m_AllLibsStructureTypes.RemoveAll();
    ds.m_AllLibsElemAndArrayTypes.RemoveAll();
    ds.m_bAllLibsPOUFunctionsFilled = ds.m_bAllLibsPOUFunctionBlocksFilled = ds.m_bAllLibsTypesFilled = 0;
    ds.m_bAllLibsArrayDimensionsFilled = ds.m_bAllLibsStructureTypesFilled = ds.m_bAllLibsElemAndArrayTypesFilled = 0;
    ds.m_strAllLibsFunctionsTarget.clear();
    ds.m_strAllLibsFunctionBlocksTarget.clear();
    ds.m_lAllLibsFunctionsSort = ds.m_lAllLibsFunctionBlocksSort = 0;
    ++ds.m_nAllLibsListsGeneration;
}

void Ruk_CDataServerInternal::_CleanLibraries() {
    ds.m_mapLibraryStatus.clear();
    _RemoveAllLibraryDynamicQueries();
    ds.m_pLibraries.RemoveAll();
    _EmptyAllLibrariesLists();
}

void Ruk_CDataServerInternal::_GetLibrariesList() {
    ds.m_pLibraries.RemoveAll();
    if (!ds._IsOpen()) return;
    Ruk_CTLibraries reader(ds.GetDatabase(), &ds);
    reader.GetInfoFromSource(&ds.m_pLibraries, "Libraries", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetLibraries(Ruk_CObList& list) {
    if (!_IsOpen()) return 0;
    Ruk_CTLibraries reader(GetDatabase(), this);
    return reader.GetInfoFromSource(&list, "Libraries", RUK_SOURCE_TABLE);
}

int32_t Ruk_CDataServerInternal::_GetLinkedLibraryProjectStatus(int32_t libraryReference) {
    dao::Database* db = ds.GetDatabase();
    if (!db) return -1;
    try {
        dao::Recordset rs(db);
        rs.OpenTable(_LibraryKey(libraryReference) + "_Project");
        if (rs.IsEOF()) return -1;
        return rs.GetFieldValue("Status").AsLong();
    } catch (const dao::Exception&) {
        return -1;
    }
}

void Ruk_CDataServerInternal::_AddAllLibraryDynamicQueries(int32_t libraryReference) {
    for (int kind = 1; kind <= RUK_LIBRARY_QUERY_KINDS; ++kind)
        if (kind != 5) _AddLibraryDynamicQuery(libraryReference, kind);
}

// ---------------------------------------------------------------------------
// Linking

int Ruk_CDataServer::DsLinkLibraries(int refreshChecksums) {
    Internal()._CleanLibraries();
    Ruk_CObList projects;
    DsGetProjects(projects);
    Ruk_CTProject* project = projects.GetAt<Ruk_CTProject>(0);
    int result = 0;
    if (project) {
        result = 1;
        Internal()._GetLibrariesList();
        for (auto* row : m_pLibraries.OfType<Ruk_CTLibraries>()) {
            std::string path, version, password;
            int32_t status = 0;
            if (!_m_pconConnection->IsLibraryExist(*row, path, version, password, status)) {
                m_mapLibraryStatus[FolderKey(row->m_FullPath)] = Ruk_CLibraryStatus(RUK_LIB_NOT_FOUND, row->m_RefLibrary);
                continue;
            }
            Internal()._SetLibraryStatus(row->m_FullPath, RUK_LIB_LINKED, row->m_RefLibrary);
            Ruk_CLibraryStatus& record = m_mapLibraryStatus[FolderKey(row->m_FullPath)];
            if (!_m_pconConnection->IsLibraryVersionUpToDate(*project, path, version, password)) {
                record.m_lStatus = RUK_LIB_NOT_UP_TO_DATE;
                continue;
            }
            if (!_m_pconConnection->IsLibraryAccessible(row)) {
                _m_pconConnection->DetachLibrary(row->m_RefLibrary);
                _m_pconConnection->AttachLibrary(*row);
            }
            if (record.m_lStatus != RUK_LIB_LINKED) continue;
            try {
                Internal()._AddAllLibraryDynamicQueries(row->m_RefLibrary);
            } catch (const dao::Exception&) {
                // Its tables cannot be read after all: the library counts as
                // not found and has no queries (so its readers answer 0).
                Internal()._RemoveLibraryDynamicQueries(row->m_RefLibrary);
                record.m_lStatus = RUK_LIB_NOT_FOUND;
            }
        }
        const int32_t saved = m_bLinkingLibraries;
        m_bLinkingLibraries = 1;
        if (refreshChecksums) DsUpdateTypesAndFBCRC(m_lCRCRefreshMode);
        m_bLinkingLibraries = saved;
    }
    Internal()._EmptyAllLibrariesLists();
    return result;
}

// ---------------------------------------------------------------------------
// Adding, moving, removing

int32_t Ruk_CDataServer::DsAddLibrary(const std::string& libraryDatabasePath) {
    int32_t result = RUK_LIB_NOT_FOUND;
    int32_t reference = 0;
    const std::string name = paths::FileName(libraryDatabasePath);
    const std::string folder = paths::DirName(libraryDatabasePath);

    Ruk_CObList rows;
    DsGetLibraries(rows);
    for (auto* row : rows.OfType<Ruk_CTLibraries>())
        if (plat::text::EqualsNoCase(row->m_Name, name) && FolderKey(row->m_FullPath) == FolderKey(folder))
            result = RUK_LIB_ALREADY_LISTED;

    if (result != RUK_LIB_ALREADY_LISTED && _IsOpen()) {
        dao::Database* db = GetDatabase();
        Ruk_CTLibraries row(db, this);
        // The folder is stored as given: paths keep their letter case here
        // (an upper-cased folder would name no folder); the status map is
        // keyed without regard to case (FolderKey).
        if (row.AddLibrary(db, name, folder)) {
            reference = row.m_RefLibrary;
            result = RUK_LIB_LINKED;
            if (!_m_pconConnection->AttachLibrary(row)) {
                result = RUK_LIB_NOT_FOUND;
                row.DeleteLibrary(db, reference);
            } else if (Internal()._GetLinkedLibraryProjectStatus(reference) == 0) {
                result = RUK_LIB_NOT_A_LIBRARY;
            }
        }
    }
    // A library listed already keeps the status it has: answering 3 must
    // not make a linked library look unusable to the lists that skip
    // libraries of another status than 0.
    if (result != RUK_LIB_ALREADY_LISTED) Internal()._SetLibraryStatus(folder, result, reference);
    if (result == RUK_LIB_LINKED || result == RUK_LIB_NOT_A_LIBRARY) {
        // The row stays (the user may move the library).
        if (!Internal()._PrepareLibraryQueries(reference, folder)) result = RUK_LIB_NOT_FOUND;
    }
    if (result == RUK_LIB_LINKED || result == RUK_LIB_NOT_A_LIBRARY) {
        m_bCRCRefreshNeeded = 1;
        Internal()._ManageIncCompile(2, nullptr, nullptr, nullptr);
    }
    Internal()._EmptyAllLibrariesLists();
    Internal()._GetLibrariesList();
    return result;
}

bool Ruk_CDataServerInternal::_PrepareLibraryQueries(int32_t libraryReference, const std::string& folder) {
    try {
        _AddAllLibraryDynamicQueries(libraryReference);
        return true;
    } catch (const dao::Exception& e) {
        _RemoveLibraryDynamicQueries(libraryReference);
        _SetLibraryStatus(folder, RUK_LIB_NOT_FOUND, libraryReference);
        _ShowMessage(e.Description());
        return false;
    }
}

int32_t Ruk_CDataServer::DsMoveLibrary(const std::string& oldDatabasePath, const std::string& newDatabasePath) {
    int32_t result = RUK_LIB_NOT_FOUND;
    const std::string oldFolder = paths::DirName(oldDatabasePath);
    const std::string newName = paths::FileName(newDatabasePath);
    const std::string newFolder = paths::DirName(newDatabasePath);

    Ruk_CObList rows;
    DsGetLibraries(rows);
    Ruk_CTLibraries* moved = nullptr;
    for (auto* row : rows.OfType<Ruk_CTLibraries>())
        if (FolderKey(row->m_FullPath) == FolderKey(oldFolder)) moved = row;

    do {
        if (!moved) break;
        std::string version, password;
        int32_t status = 0;
        if (!_m_pconConnection->IsLibraryExist(newDatabasePath, version, password, status)) {
            result = RUK_LIB_NOT_A_LIBRARY;
            break;
        }
        Ruk_CObList projects;
        DsGetProjects(projects);
        if (auto* project = projects.GetAt<Ruk_CTProject>(0)) {
            if (!_m_pconConnection->IsLibraryVersionUpToDate(*project, newDatabasePath, version, password)) {
                result = RUK_LIB_NOT_UP_TO_DATE;
                break;
            }
        }
        const int32_t reference = moved->m_RefLibrary;
        auto old = m_mapLibraryStatus.find(FolderKey(oldFolder));
        if (old != m_mapLibraryStatus.end() && old->second.m_lStatus == RUK_LIB_LINKED) {
            _m_pconConnection->DetachLibrary(reference);
            m_mapLibraryStatus.erase(old);
        }
        if (!_IsOpen()) break;
        moved->m_Name = newName;
        moved->m_FullPath = newFolder;
        result = RUK_LIB_LINKED;
        if (!_m_pconConnection->AttachLibrary(*moved)) {
            result = RUK_LIB_NOT_FOUND;
            break;
        }
        if (Internal()._GetLinkedLibraryProjectStatus(reference) == 0) result = RUK_LIB_NOT_A_LIBRARY;
        Ruk_CTLibraries writer(GetDatabase(), this);
        writer.PutLibrary(GetDatabase(), *moved);
        m_mapLibraryStatus.erase(FolderKey(oldFolder));
        Internal()._SetLibraryStatus(newFolder, result, reference);
        Internal()._RemoveLibraryDynamicQueries(reference);
        if (result == RUK_LIB_LINKED || result == RUK_LIB_NOT_A_LIBRARY) {
            if (!Internal()._PrepareLibraryQueries(reference, newFolder)) {
                result = RUK_LIB_NOT_FOUND;
                break;
            }
            DsRAZCRCOfTypeAndFBUsingLib(reference);
            m_bCRCRefreshNeeded = 1;
            Internal()._ManageIncCompile(2, nullptr, nullptr, nullptr);
        }
    } while (false);

    Internal()._EmptyAllLibrariesLists();
    Internal()._GetLibrariesList();
    return result;
}

int Ruk_CDataServer::DsRemoveLibrary(const std::string& libraryDatabasePath) {
    int result = 0;
    if (_IsOpen()) {
        auto it = m_mapLibraryStatus.find(FolderKey(paths::DirName(libraryDatabasePath)));
        if (it != m_mapLibraryStatus.end()) {
            const int32_t reference = it->second.m_lRefLibrary;
            Ruk_CTLibraries writer(GetDatabase(), this);
            result = writer.DeleteLibrary(GetDatabase(), reference);
            // A row that could not be deleted keeps its tables, status and
            // queries, so that all stays in step with "Libraries".
            if (result) {
                _m_pconConnection->DetachLibrary(reference);
                m_mapLibraryStatus.erase(it);
                Internal()._RemoveLibraryDynamicQueries(reference);
                DsRAZCRCOfTypeAndFBUsingLib(reference);
                m_bCRCRefreshNeeded = 1;
                Internal()._ManageIncCompile(2, nullptr, nullptr, nullptr);
            }
        }
    }
    Internal()._EmptyAllLibrariesLists();
    Internal()._GetLibrariesList();
    return result;
}

std::string Ruk_CDataServer::DsGetLibraryInfo(const std::string& libraryDatabasePath) {
    if (!_IsOpen()) return "";
    auto it = m_mapLibraryStatus.find(FolderKey(paths::DirName(libraryDatabasePath)));
    if (it == m_mapLibraryStatus.end()) return "";
    Ruk_CObList rows;
    {
        QuietScope quiet(m_bAllowErrorMessage);
        Ruk_CTProject reader(GetDatabase(), this);
        reader.GetInfoFromSource(&rows, Internal()._LibraryKey(it->second.m_lRefLibrary) + "_Project",
                                 RUK_SOURCE_LIBRARY_TABLE);
    }
    auto* first = rows.GetAt<Ruk_CTProject>(0);
    return first ? first->m_Comment : "";
}
