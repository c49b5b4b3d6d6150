// What every write of the server keeps informed: the incremental-compilation
// state files of the project, the modification date of the resources, the
// user hooks and the services module; and the few status columns the
// workbench writes directly (user of a resource, version-control status),
// and the status of a project file that is not open.
#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "platform/paths/Paths.h"
#include "shared/compilestate/CompileState.h"

namespace {

// A resource's date is written at most once per this many seconds.
constexpr int32_t kModifDateInterval = 6;

// Fallback clock of _StampResourceModifDate, used when m_pfnElementsClock is not set. The time is
// narrowed to the int32_t that the interval comparison works with.
int32_t NowSeconds() { return static_cast<int32_t>(std::time(nullptr)); }

// Where _ManageIncCompile reports both a null name and a failed clear. As that method returns
// nothing, the message is the only sign of the failure its callers get.
void ShowIncCompileCorrupted(Ruk_CDataServer& server) {
    Ruk_CDataServerInternal(server)._ShowStringMessage(RUK_STR_INCREMENTAL_STATE_CORRUPTED, {},
                              plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
}

// True for the last four characters in either case: "Demo.MDB" and a bare ".mdb" pass, "mdb" is
// too short. The cast to unsigned char is needed because tolower is undefined for negative char
// values, which bytes of accented letters can have.
bool EndsWithMdb(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".mdb";
}

}  // namespace

// ---------------------------------------------------------------------------
// Incremental compilation

bool Ruk_CDataServerInternal::_MarksIncCompile() const {
    // The checksum refresh that follows the linking of the libraries writes
    // rows without changing what a build makes. Without a project folder the
    // state paths would be relative to the working folder.
    return !ds.m_bLinkingLibraries && !ds.m_strOpenedPrjFile.empty();
}

// Clears the compile states that a change makes stale. The level picks the reach: 0 a POU, 1 a
// resource, 2 everything, 3 the summary of a resource, 4 the state file of the project. Levels 0
// and 1 widen to the next one when the names they need are empty, so an incomplete name clears too
// much rather than too little.
void Ruk_CDataServerInternal::_ManageIncCompile(int level, const char* configuration, const char* resource,
                                        const char* pou) {
    // Tested before the hold below, so a mark asked for while libraries are being linked is
    // dropped, not queued for later.
    if (!_MarksIncCompile()) return;
    // A held mark stores its names as strings, which cannot be built from null pointers. A call
    // with a null name therefore passes the hold and is dealt with at once.
    if (ds.m_bHoldIncCompileMarks && configuration && resource && pou) {
        ds.m_aHeldIncCompileMarks.push_back({level, configuration, resource, pou});
        return;
    }
    INC_CCompileState state;
    state.SetProjectPath(ds.m_strOpenedPrjFile);

    int ok = 1;
    switch (level) {
        case 0:
            if (!configuration || !resource || !pou) {
                ShowIncCompileCorrupted(ds);
                return;
            }
            // The configuration and one of the other two names are enough here. ("C", "R", "")
            // clears at POU level; ("C", "", "") falls to level 1, fails there for want of a
            // resource, and ends in ClearAll, as ("", "R", "P") does.
            if (*configuration && (*resource || *pou)) {
                ok = state.ClearPouState(configuration, resource, pou);
                break;
            }
            [[fallthrough]];
        case 1:
            if (!configuration || !resource) {
                ShowIncCompileCorrupted(ds);
                return;
            }
            // Both names are needed at this level; with either one empty the fall-through clears
            // the whole project.
            if (*configuration && *resource) {
                ok = state.ClearResourceState(configuration, resource);
                break;
            }
            [[fallthrough]];
        case 2:
            ok = state.ClearAll();
            break;
        case 3:
            if (!configuration || !resource) {
                ShowIncCompileCorrupted(ds);
                return;
            }
            // Unlike levels 0 and 1, empty names are not widened here but handed on as they are.
            ok = state.ClearResourceSummary(configuration, resource);
            break;
        case 4: {
            std::error_code ec;
            // With an error_code, remove does not throw, and a file that is already absent leaves
            // ec clear. Only a real failure to delete is reported.
            std::filesystem::remove(state.ProjectStatePath(), ec);
            ok = ec ? 0 : 1;
            break;
        }
        default:
            return;
    }
    if (!ok) ShowIncCompileCorrupted(ds);
}

// Ends the hold and carries out the queued marks through _ManageIncCompile, which tests
// _MarksIncCompile again. Marks queued earlier are thus dropped if no project file is open by now.
void Ruk_CDataServerInternal::_MakeHeldIncCompileMarks() {
    // Must come before the replay: with the flag still set, _ManageIncCompile would put each mark
    // back in the queue instead of carrying it out.
    ds.m_bHoldIncCompileMarks = 0;
    std::vector<Ruk_CDataServer::Ruk_SIncCompileMark> held;
    // The swap leaves the member list empty, ready for the next hold, while the marks live on in
    // the local vector.
    held.swap(ds.m_aHeldIncCompileMarks);
    // A mark only writes states, whatever they were before: a mark asked
    // again later takes the place of its earlier requests, the order of the
    // last requests kept.
    std::set<Ruk_CDataServer::Ruk_SIncCompileMark> later;
    // Holds pointers into `held`, which must therefore not grow or shrink until the replay is
    // over.
    std::vector<const Ruk_CDataServer::Ruk_SIncCompileMark*> marks;
    // Walking backwards meets the last request of each mark first. For A, B, A the walk keeps A,
    // then B, and skips the first A; the reversed replay below then makes B, A.
    for (auto mark = held.rbegin(); mark != held.rend(); ++mark)
        if (later.insert(*mark).second) marks.push_back(&*mark);
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
        _ManageIncCompile((*mark)->level, (*mark)->configuration.c_str(), (*mark)->resource.c_str(),
                          (*mark)->pou.c_str());
}

// Returns 1 when the configuration name was found. Because of the LEFT JOIN, a resource whose
// configuration row is missing gives its own name but a result of 0, so callers that need both
// names must test both strings.
int Ruk_CDataServerInternal::_GetConfigAndResNames(int32_t resourceReference, std::string& configuration,
                                           std::string& resource) {
    // Cleared first, so that a closed database or an unknown key leaves empty names and not those
    // of an earlier call.
    configuration.clear();
    resource.clear();
    // One statement for both names: each change of a resource asks them.
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!db) return 0;
    try {
        dao::CachedStatement statement(
            *db,
            "SELECT R.[Name], C.[Name] FROM [Resources] AS R "
            "LEFT JOIN [Configurations] AS C ON C.[RefConfiguration] = R.[RefConfiguration] "
            "WHERE R.[RefResource] = :Resource");
        db->Bind(statement.get(), {{"Resource", dao::Value(resourceReference)}});
        if (sqlite3_step(statement.get()) == SQLITE_ROW) {
            const auto text = [&](int column) {
                // The text is fetched before its byte count, the order SQLite asks for, since
                // reading the text may convert the value and change its size. A NULL column, such
                // as the name of a missing configuration, gives a null pointer and becomes an
                // empty string.
                const unsigned char* value = sqlite3_column_text(statement.get(), column);
                return value
                           ? std::string(
                                 reinterpret_cast<const char*>(value),
                                 static_cast<size_t>(sqlite3_column_bytes(statement.get(), column)))
                           : std::string();
            };
            // The columns come in the order of the SELECT, resource first, the reverse of the
            // output parameters.
            resource = text(0);
            configuration = text(1);
        }
    } catch (const dao::Exception&) {
        // A failure partway leaves no half pair: the caller sees both names empty, as for an
        // unknown resource.
        resource.clear();
        configuration.clear();
    }
    return configuration.empty() ? 0 : 1;
}

// Clears the states of one resource, or those of the whole project when its names can't be found.
// A key that names no row, such as that of a resource already deleted, thus costs a full rebuild
// instead of leaving stale states behind.
void Ruk_CDataServerInternal::_MarkResource(int32_t resourceReference) {
    std::string configuration, resource;
    _GetConfigAndResNames(resourceReference, configuration, resource);
    if (configuration.empty() || resource.empty())
        _ManageIncCompile(2, "", "", "");
    else
        _ManageIncCompile(1, configuration.c_str(), resource.c_str(), "");
}

void Ruk_CDataServerInternal::_GetConfigInfo(int32_t configurationReference, std::string& name) {
    Ruk_CObList list;
    ds.DsGetAConfiguration(list, configurationReference);
    // Without a row `name` keeps what the caller put in it; unlike _GetConfigAndResNames, nothing
    // is cleared beforehand.
    if (auto* row = list.GetAt<Ruk_CTConfiguration>(0)) name = row->m_Name;
}

void Ruk_CDataServerInternal::_GetResourceInfo(int32_t resourceReference, std::string& name) {
    Ruk_CObList list;
    ds.DsGetAResource(list, resourceReference);
    // As for a configuration, an unknown key leaves `name` unchanged.
    if (auto* row = list.GetAt<Ruk_CTResource>(0)) name = row->m_Name;
}

// ---------------------------------------------------------------------------
// User hooks

void Ruk_CDataServer::CallHookChangeVar(int32_t changeKind, int32_t variableKey,
                                        const std::string& description) {
    // The hook needs both its switch and its function; either one can be missing.
    if (!m_bProHookSaveChangeVar || !m_pfnProHookSaveChangeVar) return;
    const std::string path = DsGetProjectDatabasePath();
    // The hook takes the key before the kind of change, the reverse of this method's parameters.
    // Both are int32_t, so the compiler would not notice a swap. The path is kept in a local so
    // that its characters outlive the call.
    m_pfnProHookSaveChangeVar(path.c_str(), variableKey, changeKind, description.c_str());
}

void Ruk_CDataServer::CallHookChangeVar(int32_t changeKind, const Ruk_CTSymbols& row) {
    // The same test as in the overload called below, made here as well to spare the description
    // lookup when no hook is installed.
    if (!m_bProHookSaveChangeVar || !m_pfnProHookSaveChangeVar) return;
    std::string description;
    GetSymbolInfo(row.m_RefSymbols, description);
    CallHookChangeVar(changeKind, row.m_RefSymbols, description);
}

void Ruk_CDataServer::CallHookChangeConfig(int32_t action, int32_t configurationReference,
                                           const std::string& name) {
    if (!m_bProHookSaveChangeConfig || !m_pfnProHookSaveChangeConfig) return;
    const std::string path = DsGetProjectDatabasePath();
    // Key before action here too, against the order of the method's own parameters.
    m_pfnProHookSaveChangeConfig(path.c_str(), configurationReference, action, name.c_str());
}

void Ruk_CDataServer::CallHookChangeResource(int32_t action, int32_t resourceReference,
                                             const std::string& name) {
    if (!m_bProHookSaveChangeResource || !m_pfnProHookSaveChangeResource) return;
    const std::string path = DsGetProjectDatabasePath();
    m_pfnProHookSaveChangeResource(path.c_str(), resourceReference, action, name.c_str());
}

// ---------------------------------------------------------------------------
// Modification date and services module

int Ruk_CDataServer::DsUpdateResourceModifDate(int32_t resourceReference) {
    // Keys start at 1; zero or less means no resource, and then neither the date is written nor
    // the services module told.
    if (resourceReference <= 0) return 0;
    // The result speaks of the date alone: 0 also when the last stamp is too recent. The services
    // module is told of the change in either case.
    const int result = Internal()._StampResourceModifDate(resourceReference);
    Internal()._CallQeshUpdateResource(resourceReference);
    return result;
}

// Writes the date if it is due, without telling the services module, so that DsAddPOUs can stamp
// inside its transaction and do the telling after the commit.
int Ruk_CDataServerInternal::_StampResourceModifDate(int32_t resourceReference) {
    if (resourceReference <= 0) return 0;
    const int32_t now = ds.m_pfnElementsClock ? ds.m_pfnElementsClock() : NowSeconds();
    // Only the last stamped resource is remembered. After a stamp of resource 7 at 100, a call for
    // 7 at 104 is skipped (4 < 6) and one at 106 writes; resource 8 writes at once. A time before
    // 100 also writes, or a clock set back would block stamps until it caught up.
    const bool due = resourceReference != ds.m_lLastModifDateResource ||
                     now - ds.m_lLastModifDateTime >= kModifDateInterval ||
                     now < ds.m_lLastModifDateTime;
    dao::Database* db = ds._IsOpen() ? ds.GetDatabase() : nullptr;
    if (!due || !db) return 0;
    Ruk_CTResource rs(db, &ds);
    const int result = rs.UpdateResourceModifDate(db, resourceReference, now);
    // Remembered only after a successful write, so a failed one is tried again at the next change
    // instead of waiting out the interval.
    if (result) {
        ds.m_lLastModifDateResource = resourceReference;
        ds.m_lLastModifDateTime = now;
    }
    return result;
}

// Makes the next stamp due whatever its time. Zero can stand for no resource, since
// _StampResourceModifDate turns away keys below 1.
void Ruk_CDataServerInternal::_ForgetResourceModifDate() {
    ds.m_lLastModifDateResource = 0;
    ds.m_lLastModifDateTime = 0;
}

void Ruk_CDataServerInternal::_UpdateResourceModifDateOfAllResources() {
    // Every resource of the project, configuration by configuration; without
    // a project row there is nothing to find them from.
    Ruk_CObList projects;
    ds.DsGetProjects(projects);
    auto* project = projects.GetAt<Ruk_CTProject>(0);
    if (!project) return;
    Ruk_CObList configurations;
    ds.DsGetConfigurations(configurations, project->m_RefProject);
    for (auto* conf : configurations.OfType<Ruk_CTConfiguration>()) {
        Ruk_CObList resources;
        ds.DsGetResources(resources, conf->m_RefConfiguration);
        // Goes through the public method, so the services module hears of each resource as well.
        // The interval still holds: a resource that was the last one stamped, less than 6 seconds
        // ago, keeps its date.
        for (auto* res : resources.OfType<Ruk_CTResource>()) ds.DsUpdateResourceModifDate(res->m_RefResource);
    }
}

void Ruk_CDataServerInternal::_CallQeshUpdateResource(int32_t resourceReference) {
    if (!ds.m_pfnQeshUpdateResource2) return;
    _TellQeshResource(resourceReference, _QeshResourceFolder(resourceReference));
}

// Kept apart from the telling so that a caller can read the names inside a transaction and notify
// after it. Without a services module the query is spared.
std::string Ruk_CDataServerInternal::_QeshResourceFolder(int32_t resourceReference) {
    if (!ds.m_pfnQeshUpdateResource2) return {};
    std::string configuration, resource;
    _GetConfigAndResNames(resourceReference, configuration, resource);
    // Stored names that cannot be folder names give no folder.
    if (auto configurationFolder = plat::paths::JoinName(ds.m_strOpenedPrjFile, configuration))
        return plat::paths::JoinName(*configurationFolder, resource).value_or(std::string());
    return {};
}

void Ruk_CDataServerInternal::_TellQeshResource(int32_t resourceReference,
                                                const std::string& folder) {
    // An empty folder is passed on as an empty string, never as null.
    if (ds.m_pfnQeshUpdateResource2) ds.m_pfnQeshUpdateResource2(resourceReference, folder.c_str());
}

// ---------------------------------------------------------------------------
// User of resources

namespace {

// Runs `sql` on every open database of the connection: component library,
// standard library, then the project. 1 when all succeeded; a failing
// database does not stop the others.
int UpdateOnEveryDatabase(Ruk_CConnection* connection, const std::string& sql,
                          const dao::Parameters& params) {
    if (!connection) return 0;
    // Stays 1 when no database is open at all: the result reports failures, not the number of rows
    // changed.
    int result = 1;
    for (dao::Database* db : {connection->GetCmpLibraryDatabase(), connection->GetStdLibraryDatabase(),
                              connection->GetProjectDatabase()}) {
        if (!db || !db->IsOpen()) continue;
        try {
            db->Execute(sql, params);
        } catch (const dao::Exception&) {
            // Databases already updated keep their change; no transaction spans the three.
            result = 0;
        }
    }
    return result;
}

// An empty user is stored as NULL, the form in which this code writes "no user".
dao::Value UserValue(const std::string& user) {
    return user.empty() ? dao::Value(nullptr) : dao::Value(user);
}

}  // namespace

int Ruk_CDataServer::DsChangeResourceUser(int32_t resourceReference, const std::string& user) {
    // The name is a bound parameter: it can never change the statement.
    return UpdateOnEveryDatabase(_m_pconConnection.get(),
                                 "UPDATE [Resources] SET [UserName] = :NewUser WHERE [RefResource] = :Res",
                                 {{"NewUser", UserValue(user)}, {"Res", resourceReference}});
}

int Ruk_CDataServer::DsChangeAllResourcesUser(const std::string& oldUser, const std::string& newUser) {
    // No user may be stored as NULL or as an empty text, and in SQL a comparison with NULL is
    // never true. The equality in the second statement would miss the NULL rows, hence a statement
    // of its own.
    if (oldUser.empty())
        return UpdateOnEveryDatabase(
            _m_pconConnection.get(),
            "UPDATE [Resources] SET [UserName] = :NewUser WHERE [UserName] IS NULL OR [UserName] = ''",
            {{"NewUser", UserValue(newUser)}});
    return UpdateOnEveryDatabase(_m_pconConnection.get(),
                                 "UPDATE [Resources] SET [UserName] = :NewUser WHERE [UserName] = :OldUser",
                                 {{"NewUser", UserValue(newUser)}, {"OldUser", oldUser}});
}

// ---------------------------------------------------------------------------
// Version-control status

int Ruk_CDataServer::DsUpdateProjectVSCStatus(int32_t reference, const std::string& status) {
    // The condition groups as (reference >= 1 && _IsOpen()), so the database is asked for only
    // with a usable key and an open server. The three methods below use the same guard.
    dao::Database* db = reference >= 1 && _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTProject rs(db, this);
    return rs.UpdateVSCStatus(db, reference, status);
}

int Ruk_CDataServer::DsUpdateConfigVSCStatus(int32_t reference, const std::string& status) {
    dao::Database* db = reference >= 1 && _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTConfiguration rs(db, this);
    return rs.UpdateVSCStatus(db, reference, status);
}

int Ruk_CDataServer::DsUpdateResourceVSCStatus(int32_t reference, const std::string& status) {
    dao::Database* db = reference >= 1 && _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTResource rs(db, this);
    return rs.UpdateVSCStatus(db, reference, status);
}

int Ruk_CDataServer::DsUpdatePOUVSCStatus(int32_t reference, const std::string& status) {
    dao::Database* db = reference >= 1 && _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    Ruk_CTPOU rs(db, this);
    return rs.UpdateVSCStatus(db, reference, status);
}

// ---------------------------------------------------------------------------
// Status of a project file

int32_t Ruk_CDataServer::DsGetProjectStatus(const std::string& path) {
    // A stored path may be written with either separator.
    std::string file = plat::paths::ToNative(path);
    // A path that does not end in .mdb is taken for the project folder: "/p/Demo" and "/p/Demo/"
    // both become "/p/Demo/PrjLibrary.mdb". An empty path gets no slash, as that would point at
    // the root, and names the file in the working folder.
    if (!EndsWithMdb(file)) {
        if (!file.empty() && file.back() != '/') file += '/';
        file += "PrjLibrary.mdb";
    }
    int32_t result = -1;
    try {
        // Read-only: looking at a project's status writes nothing into it.
        dao::Database db;
        // Uses a database object of its own, so the project the server has open is not disturbed.
        db.Open(file, dao::kOpenReadOnly);
        Ruk_CTProjectDBVersion rs(&db);
        rs.Open();
        result = rs.m_Status;
        rs.Close();
        db.Close();
    } catch (const dao::Exception&) {
        // Set again because a failure in one of the Close calls comes after the status was read;
        // that status is then given up and -1 returned.
        result = -1;
    }
    return result;
}
