// The data server's life: construction (hooks and services bound),
// initialisation, settings accessors, connection and disconnection, the
// project row, and the message helpers every area uses.
#include <sqlite3.h>
#include <string.h>

#include <type_traits>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "platform/paths/Paths.h"

namespace paths = plat::paths;

namespace {

// The settings object held by the process (null before any exists).
OPT_CVelmoraSettings* Settings() { return Ruk_CInitFile::GetSettings().Get(); }

}  // namespace

Ruk_CDataServer::Ruk_CDataServer(int bindHooks, Ruk_SettingsHandle* settings)
    : m_pInitFile(std::make_unique<Ruk_CInitFile>(settings)),
      _m_pconConnection(std::make_unique<Ruk_CConnection>()) {
    Internal()._BindHooks(bindHooks);
    Internal()._BindServices();
}

Ruk_CDataServer::~Ruk_CDataServer() {
    if (_IsOpen()) DsDisconnect(RUK_CHECKSUMS_REFRESH);
    // The queries belong to the project database: they go before it.
    Internal()._RemoveAllLibraryDynamicQueries();
    _m_pconConnection.reset();
    m_pInitFile.reset();
    m_pLibraries.RemoveAll();
    m_mapLibraryStatus.clear();
    Internal()._EmptyAllLibrariesLists();
    m_pfnQeshUpdateResource2 = nullptr;
    m_hServicesModule.reset();
    m_pfnProHookExistFunction = nullptr;
    m_hHooksModule.reset();
}

// ---------------------------------------------------------------------------
// Hooks and services

void Ruk_CDataServerInternal::_BindHooks(int bindHooks) {
    ds.m_hHooksModule = plat::modules::Module::Load("Vok.dll");
    if (!ds.m_hHooksModule || !bindHooks) return;
    ds.m_pfnProHookExistFunction =
        ds.m_hHooksModule->Entry<Ruk_CDataServer::ProHookExistFunctionFn>("ProHookExistFunction");
    if (!ds.m_pfnProHookExistFunction) return;
    // An entry is bound only when the hooks library says the installation's
    // hooks module offers it (answer 0).
    auto bind = [this](const char* name, auto& entry, int32_t& bound) {
        if (ds.m_pfnProHookExistFunction(name) != 0) return;
        using Fn = std::remove_reference_t<decltype(entry)>;
        entry = ds.m_hHooksModule->Entry<Fn>(name);
        bound = entry ? 1 : 0;
    };
    bind("ProHookSaveChangeVar", ds.m_pfnProHookSaveChangeVar, ds.m_bProHookSaveChangeVar);
    bind("ProHookSaveChangeConfig", ds.m_pfnProHookSaveChangeConfig, ds.m_bProHookSaveChangeConfig);
    bind("ProHookSaveChangeResource", ds.m_pfnProHookSaveChangeResource, ds.m_bProHookSaveChangeResource);
    bind("ProHookAfterCopyResource", ds.m_pfnProHookAfterCopyResource, ds.m_bProHookAfterCopyResource);
    bind("ProHookBeforeCompactDatabase", ds.m_pfnProHookBeforeCompactDatabase,
         ds.m_bProHookBeforeCompactDatabase);
    bind("ProHookAfterCompactDatabase", ds.m_pfnProHookAfterCompactDatabase,
         ds.m_bProHookAfterCompactDatabase);
}

void Ruk_CDataServerInternal::_BindServices() {
    ds.m_hServicesModule = plat::modules::Module::Load("Qesh.dll");
    if (ds.m_hServicesModule)
        ds.m_pfnQeshUpdateResource2 = ds.m_hServicesModule->Entry<Ruk_CDataServer::QeshUpdateResource2Fn>("QeshUpdateResource2");
}

int32_t Ruk_CDataServer::CallHookBeforeCompactDatabase() {
    if (!m_bProHookBeforeCompactDatabase || !m_pfnProHookBeforeCompactDatabase) return 0;
    const std::string path = DsGetProjectDatabasePath();
    return m_pfnProHookBeforeCompactDatabase(path.c_str());
}

void Ruk_CDataServer::CallHookAfterCompactDatabase() {
    if (!m_bProHookAfterCompactDatabase || !m_pfnProHookAfterCompactDatabase) return;
    const std::string path = DsGetProjectDatabasePath();
    m_pfnProHookAfterCompactDatabase(path.c_str());
}

void Ruk_GetEnteredAttributes(int32_t& projectStatus, int32_t resourceReference,
                              int32_t& resourceStatus, int32_t pouReference, int32_t& pouStatus) {
    projectStatus = resourceStatus = pouStatus = 1;
    // Loaded for this call only, as the workbench may start or end the
    // session service meanwhile.
    auto module = plat::modules::Module::Load("Qesh");
    if (!module) return;
    using GetProject = int32_t (*)(char*, int32_t, int32_t*);
    using GetResource = int32_t (*)(int32_t, int32_t, char*, int32_t, char*, int32_t, int32_t*);
    using GetPOU = int32_t (*)(int32_t, int32_t, char*, int32_t, int32_t*);
    // The passwords are not wanted here: only the statuses. The buffers are
    // wiped before they go.
    char password[52] = {};
    char second[52] = {};
    int32_t status = 0;
    if (auto fn = module->Entry<GetProject>("QeshGetProjectEnteredAttributes")) {
        if (fn(password, sizeof password, &status) != 0) projectStatus = status;
    }
    if (resourceReference != 0 || pouReference != 0) {
        if (auto fn = module->Entry<GetResource>("QeshGetResourceEnteredAttributes")) {
            status = 0;
            if (fn(0, resourceReference, password, sizeof password, second, sizeof second, &status) != 0)
                resourceStatus = status;
        }
        if (pouReference != 0) {
            if (auto fn = module->Entry<GetPOU>("QeshGetPOUEnteredAttributes")) {
                status = 0;
                if (fn(0, pouReference, password, sizeof password, &status) != 0) pouStatus = status;
            }
        }
    }
    explicit_bzero(password, sizeof password);
    explicit_bzero(second, sizeof second);
    // A status the entry answered as 0 reads as 1.
    if (projectStatus == 0) projectStatus = 1;
    if (resourceStatus == 0) resourceStatus = 1;
    if (pouStatus == 0) pouStatus = 1;
}

void Ruk_CDataServer::GetEnteredAttributes(int32_t& projectStatus, int32_t resourceReference,
                                           int32_t& resourceStatus, int32_t pouReference,
                                           int32_t& pouStatus) {
    Ruk_GetEnteredAttributes(projectStatus, resourceReference, resourceStatus, pouReference, pouStatus);
}

// ---------------------------------------------------------------------------
// Settings

int Ruk_CDataServer::DsInitialization(std::string& out) { return m_pInitFile->Initialization(out); }

int Ruk_CDataServer::DsGetSettings(Ruk_SettingsHandle& out) {
    out = Ruk_CInitFile::GetSettings();
    return out.Get() ? 1 : 0;
}

Ruk_SettingsHandle Ruk_CDataServer::DsGetSettings() { return Ruk_CInitFile::GetSettings(); }

int Ruk_CDataServer::DsGetInfoInitFile(std::string& root, std::string& binaries, std::string& library,
                                       std::string& temporary, std::string& help, std::string& user,
                                       std::string& project, std::string& templates,
                                       std::string& simulation) {
    return m_pInitFile->GetInfoInitFile(root, binaries, library, temporary, help, user, project, templates,
                                        simulation);
}

int Ruk_CDataServer::DsGetTraceInfoInitFile(int32_t& level) {
    // The import and export jobs' trace level ("PyxTraceImportExport").
    auto* s = Settings();
    level = s ? s->m_bTraceImportExport : 0;
    return s ? 1 : 0;
}

const std::string& Ruk_CDataServer::DsGetPrjDirectory() {
    static thread_local std::string folder;
    folder.clear();
    if (auto* s = Settings()) s->GetFolder(15, folder);
    return folder;
}

int Ruk_CDataServer::DsIsVelmora5Enabled() {
    if (!m_pInitFile) return 0;
    auto* s = Settings();
    return s ? s->m_bVelmora5 : 0;
}

int Ruk_CDataServer::DsIsFBDBehaviorModeEnabled() {
    auto* s = Settings();
    return s ? s->m_bFBDBehaviorMode : 0;
}

int Ruk_CDataServer::DsIsProjectWithAdvancedOptions() {
    dao::Database* db = GetDatabase();
    if (!db) return 0;
    try {
        return db->TableExists("Sarnel2000Version") ? 1 : 0;
    } catch (const dao::Exception&) {
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Connection

dao::Database* Ruk_CDataServer::GetDatabase() const {
    if (!_m_pconConnection) return nullptr;
    dao::Database* db = _m_pconConnection->GetProjectDatabase();
    return db && db->IsOpen() ? db : nullptr;
}

// --- transactions on the open project database -----------------------------------------------

struct Ruk_CDataServer::Transaction::CommitGuard {
    explicit CommitGuard(sqlite3* handle) : db(handle) { sqlite3_commit_hook(db, &Refuse, this); }
    ~CommitGuard() { sqlite3_commit_hook(db, nullptr, nullptr); }
    CommitGuard(const CommitGuard&) = delete;
    CommitGuard& operator=(const CommitGuard&) = delete;
    // A non-zero answer turns the commit into a rollback.
    static int Refuse(void* self) { return static_cast<CommitGuard*>(self)->committing ? 0 : 1; }

    sqlite3* db;
    bool committing = false;
};

Ruk_CDataServer::Transaction::Transaction(Ruk_CDataServer& server) {
    dao::Database* db = server.GetDatabase();
    if (!db) return;
    // A read run ends before the transaction, which then begins as the
    // outermost one.
    db->EndReadRun();
    if (db->Handle() && sqlite3_get_autocommit(db->Handle())) m_pGuard = std::make_unique<CommitGuard>(db->Handle());
    m_pTransaction = std::make_unique<dao::Transaction>(*db);
}

// The dao transaction rolls back when it goes unfinished.
Ruk_CDataServer::Transaction::~Transaction() { _End(); }

Ruk_CDataServer::Transaction::Transaction(Transaction&& other) noexcept = default;

Ruk_CDataServer::Transaction& Ruk_CDataServer::Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        _End();
        m_pGuard = std::move(other.m_pGuard);
        m_pTransaction = std::move(other.m_pTransaction);
    }
    return *this;
}

// The rollback ends with the release of the outermost savepoint, which the
// database sees as a commit (of nothing): the guard lets that one through.
void Ruk_CDataServer::Transaction::_End() noexcept {
    if (m_pGuard) m_pGuard->committing = true;
    m_pTransaction.reset();
    m_pGuard.reset();
}

bool Ruk_CDataServer::Transaction::IsActive() const { return m_pTransaction != nullptr; }

// Either end finishes the dao transaction, whose destructor then has nothing left to undo.
void Ruk_CDataServer::Transaction::Commit() {
    auto guard = std::move(m_pGuard);
    if (guard) guard->committing = true;
    if (auto transaction = std::move(m_pTransaction)) transaction->Commit();
}

void Ruk_CDataServer::Transaction::Rollback() {
    auto guard = std::move(m_pGuard);
    if (guard) guard->committing = true;
    if (auto transaction = std::move(m_pTransaction)) transaction->Rollback();
}

int Ruk_CDataServer::DsGetSaveGeneration(int32_t& generation) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db || !db->Handle()) return 0;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db->Handle(), "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK) return 0;
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    if (read) generation = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return read ? 1 : 0;
}

int Ruk_CDataServer::DsSetSaveGeneration(int32_t generation) {
    dao::Database* db = _IsOpen() ? GetDatabase() : nullptr;
    if (!db) return 0;
    try {
        db->Execute("PRAGMA user_version = " + std::to_string(generation));
        return 1;
    } catch (const dao::Exception&) {
        return 0;
    }
}

std::string Ruk_CDataServer::DsGetProjectDatabasePath() const {
    return paths::Join(m_strOpenedPrjFile, "PrjLibrary.mdb");
}

int Ruk_CDataServer::_IsOpen() {
    if (!_m_pconConnection) {
        m_strMessage = Ruk_FormatString(RUK_STR_PARAMETER_IS_NULL,
                                        {"Ruk_CDataServer::_IsOpen", "_m_pconConnection"});
        return 0;
    }
    if (!_m_pconConnection->IsOpen()) {
        m_strMessage = Ruk_FormatString(RUK_STR_DATABASE_NOT_OPENED, {"Ruk_CDataServer::_IsOpen"});
        return 0;
    }
    return 1;
}

int Ruk_CDataServer::DsConnect(const std::string& name, uint16_t connectionType, int crcRefreshMode,
                               std::string* password, std::string* expectedVersion,
                               int refreshChecksums) {
    if (_IsOpen()) DsDisconnect(RUK_CHECKSUMS_REFRESH);
    bool hasSeparator = name.find_first_of("/\\") != std::string::npos;
    // A name without separator is a project of the projects folder, when it
    // can be a folder name there.
    m_strOpenedPrjFile = hasSeparator ? name : paths::JoinName(DsGetPrjDirectory(), name).value_or(std::string());
    if (password) password->clear();

    // Without a folder the connection below refuses the name and says why.
    if (expectedVersion && !expectedVersion->empty() && !m_strOpenedPrjFile.empty()) {
        std::string version, unused;
        if (_m_pconConnection->GetExtPrjDBVersion(DsGetProjectDatabasePath(), version, unused) &&
            version != *expectedVersion) {
            *expectedVersion = version;
            return 0;
        }
    }
    if (!_m_pconConnection->GetConnection(name, connectionType, password)) return 0;
    m_lCRCRefreshMode = crcRefreshMode;
    m_wConnectionType = connectionType;
    return DsLinkLibraries(refreshChecksums);
}

int Ruk_CDataServer::DsDisconnect(int refreshChecksums) {
    int result = 0;
    if (_IsOpen()) {
        // The lists are rebuilt after every change (writers set the refresh
        // flag): lists still current have no value left to compute.
        if (refreshChecksums && GetDatabase() && m_bCRCRefreshNeeded) DsUpdateTypesAndFBCRC(RUK_CRC_COMPUTE_MISSING);
        // The per-library queries belong to the database about to close.
        Internal()._RemoveAllLibraryDynamicQueries();
        // So do the statements the name checks and the display member keep
        // prepared.
        m_pKeywords.reset();
        m_pDisplayMemberTypes.reset();
        result = _m_pconConnection->Close();
    }
    Internal()._CleanLibraries();
    return result;
}

// ---------------------------------------------------------------------------
// Project row

int Ruk_CDataServer::DsGetProjects(Ruk_CObList& list) {
    dao::Database* db = GetDatabase();
    if (!_IsOpen() || !db) return 0;
    Ruk_CTProject reader(db, this);
    return reader.GetInfoFromSource(&list, "Project", RUK_SOURCE_TABLE);
}

int Ruk_CDataServer::DsGetProjects(Ruk_CObList& list, int32_t libraryReference) {
    if (libraryReference == 0) return DsGetProjects(list);
    if (!_IsOpen()) return 0;
    dao::QueryDef* def = Internal()._GetLibraryDynamicQuery(28, libraryReference);
    if (!def) return 0;
    Ruk_CTProject reader(GetDatabase(), this);
    return reader.GetInfoFromDynamicQuery(&list, *def);
}

int Ruk_CDataServer::DsPutInfoProject(Ruk_CTProject& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTProject writer(GetDatabase(), this);
    if (!writer.PutInfoProject(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsPutInfoProject"});
        return 0;
    }
    Internal()._ManageIncCompile(2, nullptr, nullptr, nullptr);
    return 1;
}

int Ruk_CDataServer::DsAddProject(Ruk_CTProject& row) {
    if (!_IsOpen()) return 0;
    Ruk_CTProject writer(GetDatabase(), this);
    if (!writer.AddProject(GetDatabase(), row)) {
        Internal()._ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {"Ruk_CDataServer::DsAddProject"});
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Messages

int Ruk_CDataServerInternal::_ShowStringMessage(int32_t id, const std::vector<std::string>& args, uint32_t flags) {
    ds.m_strFormat = Ruk_GetString(id);
    ds.m_strMessage = Ruk_FormatText(ds.m_strFormat, args);
    if (!ds.m_bAllowErrorMessage) return 0;
    return plat::usermsg::MessageBox(ds.m_strMessage, "Velmora", flags);
}

int Ruk_CDataServerInternal::_ShowMessage(const std::string& text, uint32_t flags) {
    ds.m_strMessage = text;
    if (!ds.m_bAllowErrorMessage) return 0;
    return plat::usermsg::MessageBox(ds.m_strMessage, "Velmora", flags);
}
