#include "projectmodel/Zam_CProjectStructure.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "shared/messages/ERR_Error.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "platform/Vok/Vok.h"
#include "projectmodel/Zam_CDBPatch.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "shared/settings/LanguageFolder.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace paths = plat::paths;
namespace usermsg = plat::usermsg;

// ---------------------------------------------------------------------------
// Hooks

namespace {

std::mutex g_hooksMutex;
bool g_hooksOverridden = false;
Zam_ProjectHooks g_hooksOverride;

int32_t QeshAdvancedOptionsFromModule(int32_t on) {
    static std::unique_ptr<plat::modules::Module> module;
    static int32_t (*entry)(int32_t) = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        module = plat::modules::Module::Load("Qesh");
        if (module) entry = module->Entry<int32_t (*)(int32_t)>("QeshSetAdvancedOptions");
    });
    return entry ? entry(on) : 0;
}

Zam_ProjectHooks DefaultHooks() {
    Zam_ProjectHooks hooks;
    hooks.onOpenProjectFile = &ProHookOnOpenProjectFile;
    hooks.existFunction = &ProHookExistFunction;
    hooks.prjLoad = &ProHookPrjLoad;
    hooks.withAdvancedOptions = &ProHookWithAdvancedOptions;
    hooks.beforeCompactDatabase = &ProHookBeforeCompactDatabase;
    hooks.afterCompactDatabase = &ProHookAfterCompactDatabase;
    hooks.qeshSetAdvancedOptions = &QeshAdvancedOptionsFromModule;
    return hooks;
}

// The answers of missing hooks.
int32_t OnOpenProjectFile(const char* path) {
    auto fn = Zam_GetProjectHooks().onOpenProjectFile;
    return fn ? fn(path) : 1;
}
int32_t ExistFunction(const char* name) {
    auto fn = Zam_GetProjectHooks().existFunction;
    return fn ? fn(name) : 1;
}
int32_t PrjLoad(intptr_t window, const std::string& path, int32_t moved, int32_t isNew) {
    auto fn = Zam_GetProjectHooks().prjLoad;
    return fn ? fn(window, path.c_str(), moved, isNew) : 0;
}


bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && plat::text::EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// Creates one folder (its parent must exist); false when it exists already
// or cannot be made.
bool MakeOneFolder(const std::string& folder) { return ::mkdir(paths::ToNative(folder).c_str(), 0777) == 0; }

}  // namespace

void Zam_SetProjectHooks(const Zam_ProjectHooks* hooks) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_hooksOverridden = hooks != nullptr;
    if (hooks) g_hooksOverride = *hooks;
}

Zam_ProjectHooks Zam_GetProjectHooks() {
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        if (g_hooksOverridden) return g_hooksOverride;
    }
    return DefaultHooks();
}

// ---------------------------------------------------------------------------
// Construction

Zam_CProjectStructure::Zam_CProjectStructure()
    : Zam_CNode(nullptr),
      m_pDataServer(std::make_unique<Ruk_CDataServer>(RUK_HOOKS_BOUND)),
      m_pError(std::make_unique<ERR_CError>()),
      m_InstallValues(RUK_FOLDER_COUNT) {
    m_pDataServer->DsInitialization(m_strSettingsFile);
    auto& v = m_InstallValues;
    m_pDataServer->DsGetInfoInitFile(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    m_strDisplayProjectBin = paths::Join(v[0], "Bin/Velscope/Bin");
    std::string language;
    GetLanguageFolder(language);
    m_pError->SetErrorFilePath(paths::Join(language, ERR_MESSAGE_FILE_NAME));
}

Zam_CProjectStructure::~Zam_CProjectStructure() {
    if (m_pProject) {
        m_pProject.reset();
        m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
    }
    // The files of the temporary folder go; its sub-folders and hidden
    // files stay.
    const std::string& temporary = m_InstallValues[RUK_FOLDER_TEMPORARY];
    if (!temporary.empty()) {
        const std::string folder = paths::ToNative(temporary);
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                if (entry->d_name[0] == '.') continue;
                const std::string path = folder + "/" + entry->d_name;
                struct stat st {};
                if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
            }
            ::closedir(dir);
        }
    }
    // The project is gone; the data server is released last.
    m_pError.reset();
}

Ruk_CDataServer* Zam_CProjectStructure::GetDataServer() { return m_pDataServer.get(); }

void Zam_CProjectStructure::SelectConfigurations(std::vector<Zam_CConfiguration*>& configurations) {
    if (m_pProject) m_pProject->SelectConfigurations(configurations);
}

Zam_CProject* Zam_CProjectStructure::SetView(std::vector<Zam_IProjectObserver*>* first,
                                             std::vector<Zam_IProjectObserver*>* second) {
    m_pFirstViews = first;
    m_pSecondViews = second;
    return m_pProject.get();
}

// ---------------------------------------------------------------------------
// Open

void Zam_CProjectStructure::ReconnectPrevious() {
    m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
    if (m_pProject) {
        std::string password;
        m_pDataServer->DsConnect(m_pProject->GetProjectFolder(), RUK_CONNECT_PROJECT,
                                 RUK_CRC_RECOMPUTE_ALL, &password, nullptr, RUK_CHECKSUMS_REFRESH);
    }
}

int Zam_CProjectStructure::Open(const std::string& path, int readOnly, int updateMoved) {
    // The project folder holds the database file; its last component is the
    // project's name.
    const std::string folder = paths::DirName(path);
    const std::string name = paths::FileName(folder);
    if (!CheckOpenedName(path, name)) return 0;

    const intptr_t mainWindow = Zam_GetWorkbench().GetMainWindowHandle();
    const int patchResult = PatchOpenedDatabase(folder, readOnly, mainWindow);
    if (patchResult == ZAM_DBPATCH_NOT_UPDATED) return 0;
    const bool updated = patchResult == ZAM_DBPATCH_UPDATED;
    if (m_pProject) m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
    int clean = updated ? 1 : 0;
    if (plat::profile::GetInt(m_strSettingsFile, "Settings", "DisableCleanProjectAfterUpdate", 0) != 0) clean = 0;

    std::string password;
    const bool runHook = ConnectOpenedFolder(folder, password);
    Ruk_CObList rows;
    Ruk_CTProject* row = ReadOpenedProjectRow(rows);
    if (!row) return 0;
    int moved = 0;
    bool goingOn = FollowMovedFolder(*row, name, updated, updateMoved, moved);
    if (runHook) goingOn = RunProjectLoadHook(mainWindow, path, folder, moved, password, goingOn);
    if (!goingOn) return 0;

    ReplaceProject(*row, folder, clean);
    ReadDependency();
    m_bIsALibrary = _IsALibrary();
    Close();
    return 1;
}

int Zam_CProjectStructure::CheckOpenedName(const std::string& path, const std::string& name) {
    const std::string refused = Zam_ProjectNameRefusal(name, m_pError.get());
    // The user hooks are asked before a refused name is shown.
    if (OnOpenProjectFile(path.c_str()) == 0) return 0;
    if (!refused.empty()) {
        usermsg::MessageBox(refused, Zam_GetWorkbench().GetApplicationName(), usermsg::MB_OK);
        return 0;
    }
    return 1;
}

int Zam_CProjectStructure::PatchOpenedDatabase(const std::string& folder, int readOnly, intptr_t mainWindow) {
    Zam_CDBPatch patch(folder, readOnly, m_strSettingsFile, m_pDataServer->DsGetSettings(), mainWindow);
    return patch.DoModal(0);
}

bool Zam_CProjectStructure::ConnectOpenedFolder(const std::string& folder, std::string& password) {
    const bool runHook = ExistFunction("ProHookPrjLoad") == 0;
    m_pDataServer->DsConnect(folder, RUK_CONNECT_PROJECT,
                             runHook ? RUK_CRC_COMPUTE_MISSING : RUK_CRC_RECOMPUTE_ALL, &password,
                             nullptr, RUK_CHECKSUMS_REFRESH);
    return runHook;
}

Ruk_CTProject* Zam_CProjectStructure::ReadOpenedProjectRow(Ruk_CObList& rows) {
    // A database without its Project row is no project: the previous
    // project (if any) stays the open one.
    m_pDataServer->DsGetProjects(rows);
    auto projects = rows.OfType<Ruk_CTProject>();
    if (projects.empty()) {
        ReconnectPrevious();
        return nullptr;
    }
    return projects.front();
}

bool Zam_CProjectStructure::FollowMovedFolder(Ruk_CTProject& row, const std::string& name, bool updated,
                                              int updateMoved, int& moved) {
    if (plat::text::EqualsNoCase(row.m_Name, name)) return true;
    if (updated || updateMoved == 1 ||
        usermsg::MessageBox(Zam_LoadString(2313), Zam_GetWorkbench().GetApplicationName(),
                            usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) != usermsg::IDNO) {
        row.m_Name = name;
        m_pDataServer->DsPutInfoProject(row);
        moved = 1;
        return true;
    }
    ReconnectPrevious();
    return false;
}

bool Zam_CProjectStructure::RunProjectLoadHook(intptr_t mainWindow, const std::string& path,
                                               const std::string& folder, int moved, std::string& password,
                                               bool goingOn) {
    // The hook runs even when the open does not go on, on the closed
    // database when it does.
    if (goingOn) m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
    const int32_t hookResult = PrjLoad(mainWindow, path, moved, 0);
    if (!goingOn) return false;
    if (hookResult != 0) {
        ReconnectPrevious();
        return false;
    }
    m_pDataServer->DsConnect(folder, RUK_CONNECT_PROJECT, RUK_CRC_RECOMPUTE_ALL, &password, nullptr,
                             RUK_CHECKSUMS_REFRESH);
    return true;
}

void Zam_CProjectStructure::ReplaceProject(const Ruk_CTProject& row, const std::string& folder, int clean) {
    Zam_GetWorkbench().CloseAllDocuments();
    m_pProject.reset();
    auto project = std::make_unique<Zam_CProject>(this, row.m_RefProject, row.m_Name, row.m_SingleTextLine,
                                                  row.m_Comment, row.m_Password, row.m_VelscopeProjectName,
                                                  row.m_ReadOnly);
    project->SetProjectFolder(folder);
    project->SetVSCRepositoryPathRaw(row.m_VSCPath);
    project->SetVSCRepositoryName(row.m_VSCName);
    // The project's password is the one of its row. The database password
    // is never held in clear (only its check value is kept), so it is not
    // handed to the project; the row stays as stored.
    if (row.m_VSCStatus == "U")
        project->SetVSCStatusWord(ZAM_VSC_UNCHANGED);
    else if (row.m_VSCStatus == "L")
        project->SetVSCStatusWord(ZAM_VSC_LOCALLY_MODIFIED);
    if (!project->IsPasswordProtected()) project->SetIsReadOnly(0, 1);
    project->SetCleanOnLoad(clean);
    m_pProject = std::move(project);
    m_pProject->LoadProject();
}

int Zam_CProjectStructure::_IsALibrary() {
    if (!m_pProject) return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetProjects(rows);
    auto projects = rows.OfType<Ruk_CTProject>();
    return !projects.empty() && projects.front()->m_Status == 1;
}

// ---------------------------------------------------------------------------
// New project

int Zam_CProjectStructure::NewProject(const std::string& name, const std::string& parentFolder,
                                      const std::string& singleLineComment, const std::string& templateName,
                                      int updateWithoutAsking) {
    // The project's name and its template's are folder names (the user is
    // told when one cannot be).
    const std::optional<std::string> checkedFolder = Zam_JoinName(parentFolder, name, "Project");
    const std::optional<std::string> checkedTemplate =
        checkedFolder ? Zam_JoinName(m_InstallValues[RUK_FOLDER_TEMPLATES], templateName, "Template") : std::nullopt;
    if (!checkedTemplate) return 0;
    const std::string& folder = *checkedFolder;
    if (!m_InstallValues[RUK_FOLDER_PROJECT].empty() &&
        !paths::IsDirectory(m_InstallValues[RUK_FOLDER_PROJECT]))
        paths::CreateDirectories(m_InstallValues[RUK_FOLDER_PROJECT]);
    const std::string& templateFolder = *checkedTemplate;

    // The folder must be new: an existing one is never written into.
    if (!MakeOneFolder(folder)) return 0;
    Zam_CProject::m_strVelscopeHADFileNameOnNewProject.clear();
    if (!paths::IsDirectory(templateFolder) || !Zam_CProject::CopyFolderTree(templateFolder, folder)) {
        // A half-copied project is no project: nothing of it stays.
        Zam_CProject::DestroyFolderTree(folder);
        usermsg::MessageBox(Zam_LoadString(2346) + "\n" + folder, Zam_GetWorkbench().GetApplicationName(),
                            usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    m_strDisplayProjectFileName = Zam_CProject::m_strVelscopeHADFileNameOnNewProject;

    // Every configuration folder of the template gets its download folder.
    if (DIR* dir = ::opendir(paths::ToNative(folder).c_str())) {
        std::vector<std::string> subFolders;
        while (dirent* entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            if (entryName == "." || entryName == "..") continue;
            if (paths::IsDirectory(paths::Join(folder, entryName))) subFolders.push_back(entryName);
        }
        ::closedir(dir);
        for (const std::string& sub : subFolders) {
            const std::string download = paths::Join(paths::Join(folder, sub), "To Download");
            const std::string lower = plat::text::ToLowerAscii(paths::ToNative(download));
            if (lower.find("/velscope/") != std::string::npos) continue;
            MakeOneFolder(download);
        }
    }

    Zam_IWorkbench& workbench = Zam_GetWorkbench();
    workbench.CloseAllDocuments();
    if (m_pProject) {
        m_pProject.reset();
        m_pDataServer->DsDisconnect(RUK_CHECKSUMS_REFRESH);
    }

    const intptr_t mainWindow = workbench.GetMainWindowHandle();
    int patchResult;
    {
        Zam_CDBPatch patch(folder, 0, m_strSettingsFile, m_pDataServer->DsGetSettings(), mainWindow);
        patchResult = patch.DoModal(updateWithoutAsking);
    }
    if (updateWithoutAsking) {
        Zam_ProjectHooks hooks = Zam_GetProjectHooks();
        if (hooks.qeshSetAdvancedOptions) hooks.qeshSetAdvancedOptions(0);
        if (hooks.withAdvancedOptions) hooks.withAdvancedOptions(0);
    }
    if (patchResult == ZAM_DBPATCH_NOT_UPDATED) return 0;

    if (PrjLoad(mainWindow, paths::Join(folder, kDatabaseFileName), 0, 1) != 0) {
        Zam_CProject::DestroyFolderTree(folder);
        return 0;
    }

    if (!m_pDataServer->DsConnect(folder, RUK_CONNECT_PROJECT, RUK_CRC_RECOMPUTE_ALL, nullptr,
                                  nullptr, RUK_CHECKSUMS_REFRESH))
        return 0;
    Ruk_CObList rows;
    m_pDataServer->DsGetProjects(rows);
    auto templateRows = rows.OfType<Ruk_CTProject>();
    Ruk_CTProject row;
    row.m_RefProject = 1;
    row.m_Name = name;
    row.m_SingleTextLine = singleLineComment;
    if (!templateRows.empty()) row.m_Status = templateRows.front()->m_Status;
    m_pDataServer->DsPutInfoProject(row);

    m_pProject = std::make_unique<Zam_CProject>(this, 1, name, singleLineComment, std::string(), std::string(),
                                                std::string(), 0);
    m_pProject->SetProjectFolder(folder);
    m_pProject->LoadProject();
    ReadDependency();
    m_bIsALibrary = _IsALibrary();
    Close();
    return 1;
}

void Zam_CProjectStructure::Close() {
    if (m_pProject && !m_strSettingsFile.empty())
        plat::profile::WriteString(m_strSettingsFile, "Settings", "Project", m_pProject->GetProjectFolder());
}

std::string Zam_CProjectStructure::GetMDBFullName() {
    return m_pProject ? paths::Join(m_pProject->GetProjectFolder(), kDatabaseFileName) : std::string();
}

// ---------------------------------------------------------------------------
// Libraries the project depends on. Paths are kept as given (never
// upper-cased: the file system tells letter case apart) and compared without
// regard to case.

void Zam_CProjectStructure::ReadDependency() {
    if (!m_pProject) return;
    m_Dependencies.clear();
    Ruk_CObList rows;
    m_pDataServer->DsGetLibraries(rows);
    for (auto* row : rows.OfType<Ruk_CTLibraries>()) {
        // A stored library name that is not one path component is a problem
        // library, looked up nowhere.
        const std::optional<std::string> entry =
            row->m_FullPath.empty() ? row->m_Name : paths::JoinName(row->m_FullPath, row->m_Name);
        m_Dependencies.push_back(entry.value_or(row->m_Name));
        if (!entry || m_pDataServer->DsGetLibraryStatus(*entry) != 0) m_bLibraryProblem = 1;
    }
}

namespace {
std::vector<std::string>::iterator FindNoCase(std::vector<std::string>& list, const std::string& path) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (plat::text::EqualsNoCase(paths::ToNative(*it), paths::ToNative(path))) return it;
    return list.end();
}
}  // namespace

int Zam_CProjectStructure::AddDependency(const std::string& path) {
    if (!m_pProject) return 0;
    if (FindNoCase(m_Dependencies, path) != m_Dependencies.end()) return 0;
    const std::string folder = EndsWithNoCase(path, ".mdb") ? paths::DirName(path) : path;
    int patchResult;
    {
        Zam_CDBPatch patch(folder, 0, m_strSettingsFile, m_pDataServer->DsGetSettings(),
                           Zam_GetWorkbench().GetMainWindowHandle());
        patchResult = patch.DoModal(0);
    }
    if (patchResult == ZAM_DBPATCH_NOT_UPDATED) return 0;
    // A library the server could not list is not listed here either.
    if (m_pDataServer->DsAddLibrary(path) == RUK_LIB_NOT_FOUND) return 0;
    m_Dependencies.push_back(path);
    return 1;
}

int Zam_CProjectStructure::RemoveDependency(const std::string& path) {
    if (!m_pProject) return 0;
    auto it = FindNoCase(m_Dependencies, path);
    if (it == m_Dependencies.end()) return 0;
    m_pDataServer->DsRemoveLibrary(*it);
    m_Dependencies.erase(it);
    return 1;
}

int Zam_CProjectStructure::ReadComment(const std::string& path, std::string& text) {
    text = m_pDataServer->DsGetLibraryInfo(path);
    return 1;
}

int32_t Zam_CProjectStructure::GetDepStatus(const std::string& path) {
    return m_pDataServer->DsGetLibraryStatus(path);
}

int Zam_CProjectStructure::UseALibrary(int& anyProblem) {
    if (!m_pProject) {
        anyProblem = 1;
        return 0;
    }
    anyProblem = 0;
    for (const std::string& entry : m_Dependencies) {
        if (m_pDataServer->DsGetLibraryStatus(entry) != 0) {
            anyProblem = 1;
            break;
        }
    }
    return m_Dependencies.empty() ? 0 : 1;
}

int32_t Zam_CProjectStructure::MoveALibrary(const std::string& oldPath, const std::string& newPath) {
    if (!m_pProject) return 2;
    const int32_t result = m_pDataServer->DsMoveLibrary(oldPath, newPath);
    ReadDependency();
    return result;
}

int Zam_CProjectStructure::PreCountProjectNbResource(const std::string& path, int unused) {
    (void)unused;
    Ruk_CDataServer server(RUK_HOOKS_BOUND);
    int result = -1;
    if (server.DsConnect(paths::DirName(path), RUK_CONNECT_PROJECT, RUK_CRC_COMPUTE_MISSING,
                         nullptr, nullptr, RUK_CHECKSUMS_REFRESH)) {
        Ruk_CObList configurations;
        server.DsGetConfigurations(configurations, RUK_PROJECT_REFERENCE);
        auto list = configurations.OfType<Ruk_CTConfiguration>();
        if (list.size() > 1) {
            result = static_cast<int>(list.size());
        } else if (list.size() == 1) {
            Ruk_CObList resources;
            server.DsGetResources(resources, list.front()->m_RefConfiguration);
            result = static_cast<int>(resources.OfType<Ruk_CTResource>().size());
        }
    }
    server.DsDisconnect(RUK_CHECKSUMS_REFRESH);
    return result;
}
