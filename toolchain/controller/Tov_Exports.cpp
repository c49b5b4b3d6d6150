// The exported build functions.
#include "toolchain/controller/Tov_Exports.h"

#include <cstdlib>
#include <mutex>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_Worker.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/LanguageFolder.h"

namespace {

constexpr const char* kServicesModule = "Qesh";
constexpr const char* kRefreshBrowseKey = "RefreshBrowseInfoAfterBuild";
constexpr int32_t kIniBufferSize = 10;
// The mode bit of the services module that asks for the resource's browse
// information instead of the project's.
constexpr int32_t kBrowseResourceMode = 2;

// A synchronous build: the object is the current build while the export
// runs, and the export holds the build lock from the object's making to its
// end, so that no other request of the process comes between the steps.
// Its folders are listed once for all its steps, as in a build of the
// worker thread.
class SyncBuild {
public:
    template <class... Args>
    explicit SyncBuild(Args&&... args) : m_build(std::forward<Args>(args)...) {
        Tov_CVmo3Lock relay;
        g_pCurrentBuild = &m_build;
    }
    ~SyncBuild() {
        Tov_CVmo3Lock relay;
        if (g_pCurrentBuild == &m_build) g_pCurrentBuild = nullptr;
    }
    Tov_CBuild* operator->() { return &m_build; }
    Tov_CBuild& operator*() { return m_build; }
    bool Pending() const { return m_build.m_cState == TOV_BUILD_PENDING; }
    bool Finished() const { return m_build.m_cState == TOV_BUILD_FINISHED; }
    // The counts of the ended build; a build a stop ended says so first and
    // counts the stop as an error.
    uint32_t Counts() {
        m_build._NoteStopped();
        return Tov_PackCounts(m_build.GetErrorCount(), m_build.GetWarningCount());
    }
    uint32_t PouCounts() {
        m_build._NoteStopped();
        return Tov_PackCounts(m_build.GetPouErrorCount(), m_build.m_nPouWarnings);
    }

private:
    Tov_CBuildLock m_lock;
    plat::paths::ListingScope m_listings;
    Tov_CBuild m_build;
};

// The end notification of a finished synchronous build.
void NotifyFinished(Tov_CBuild& build, int32_t kind, int32_t errors, int32_t warnings,
                    const std::string& path, const std::string& text) {
    CCompilationInformation info;
    info.state = TOV_STATE_FINISHED;
    info.kind = kind;
    info.errors = errors;
    info.warnings = warnings;
    info.path = path.c_str();
    info.text = text.c_str();
    build._NotifyState(info);
}

// Asks whether the running build should stop. Without a person to answer
// (a program without dialogs) the default button is No: a build is never
// stopped because nobody was there to say so.
bool ConfirmStop() {
    using namespace plat::usermsg;
    return MessageBox(TOV_TEXT_STOP_QUESTION, "Velmora",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

std::mutex g_messageFileMutex;
std::string g_messageFile;

}  // namespace

void Tov_SetMessageFilePath(const std::string& path) {
    std::lock_guard<std::mutex> guard(g_messageFileMutex);
    g_messageFile = path;
}

std::string Tov_MessageFilePath() {
    {
        std::lock_guard<std::mutex> guard(g_messageFileMutex);
        if (!g_messageFile.empty()) return g_messageFile;
    }
    std::string folder;
    GetLanguageFolder(folder);
    return folder + "/" + ERR_MESSAGE_FILE_NAME;
}

// ---- synchronous builds ----

uint32_t Tov_BuildProject(Tov_IBuildObserver* owner, const char* projectPath, intptr_t exportWnd) {
    ERR_StartClocks();
    SyncBuild build(0);
    build->BuildProject(owner, projectPath ? projectPath : "", 0, 0, exportWnd);
    if (build.Pending()) build->_BuildProjectResources(0);
    if (build.Finished())
        NotifyFinished(*build, TOV_KIND_PROJECT, build->m_nPrjErrors, build->m_nPrjWarnings,
                       g_strProjectPath, "");
    const uint32_t counts = build.Counts();
    Tov_RunPostBuildExports(Tov_PackedErrors(counts));
    return counts;
}

uint32_t Tov_BuildResource(Tov_IBuildObserver* owner, const char* resourcePath,
                           intptr_t exportWnd) {
    ERR_StartClocks();
    SyncBuild build(0);
    std::string path = resourcePath ? resourcePath : "";
    build->_PrepareResource(owner, path, 0, 0, 0, 0, exportWnd);
    if (build.Pending()) build->_BuildResource(0);
    const uint32_t counts = build.Counts();
    Tov_RunPostBuildExports(Tov_PackedErrors(counts));
    return counts;
}

int32_t Tov_BuildResourceResRef(Tov_IBuildObserver* owner, std::string& projectPath,
                                int32_t resourceRef) {
    ERR_StartClocks();
    SyncBuild build(owner);
    if (build->_PrepareResourceByRef(projectPath, resourceRef) == 0) return -1;
    if (build.Pending()) build->_BuildResource(0);
    if (build.Finished()) {
        const std::string text =
            projectPath + "\\" + build->m_strConfigName + "\\" + build->m_strResourceName;
        NotifyFinished(*build, TOV_KIND_RESOURCE, build->m_nResErrors, build->m_nResWarnings,
                       projectPath, text);
    }
    const uint32_t counts = build.Counts();
    Tov_RunPostBuildExports(Tov_PackedErrors(counts));
    return static_cast<int32_t>(counts);
}

uint32_t Tov_CheckPOU(Tov_IBuildObserver* owner, const char* pouPath) {
    ERR_StartClocks();
    SyncBuild build(0);
    build->_PrepareCheckPOU(owner, pouPath ? pouPath : "", 0);
    if (build.Pending()) build->_BuildPOU();
    const uint32_t counts = build.PouCounts();
    Tov_RunPostBuildExports(Tov_PackedErrors(counts));
    return counts;
}

uint32_t Tov_BuildPOUResNb(Tov_IBuildObserver* owner, const char* projectPath,
                           int32_t resourceNumber, const char* pouName) {
    ERR_StartClocks();
    SyncBuild build(owner);
    build->_PrepareBuildPOUResNb(projectPath ? projectPath : "", resourceNumber,
                                 pouName ? pouName : "");
    if (build.Pending()) build->_BuildPOU();
    const uint32_t counts = build.PouCounts();
    Tov_RunPostBuildExports(Tov_PackedErrors(counts));
    return counts;
}

int32_t Tov_DoesProjectNeedRecompilation(Tov_IBuildObserver* owner, const char* projectPath,
                                         int32_t simulator, int32_t* projectErrors,
                                         int32_t libraryChange) {
    ERR_StartClocks();
    g_nLibraryChangeValue = libraryChange;
    int32_t outOfDate = 0;
    {
        SyncBuild build(simulator);
        outOfDate =
            build->BuildProject(owner, projectPath ? projectPath : "", 0, 1, 0) != 0 ? 1 : 0;
        build->_BuildProjectResources(1);
        if (projectErrors) *projectErrors = build->m_nPrjErrors != 0 ? 1 : 0;
    }
    g_nLibraryChangeValue = 0;
    return outOfDate;
}

int32_t Tov_DoesResourceNeedRecompilation(Tov_IBuildObserver* owner, std::string& resourcePath) {
    ERR_StartClocks();
    SyncBuild build(0);
    const int32_t outOfDate =
        build->_PrepareResource(owner, resourcePath, 0, 0, 0, 1, 0) != 0 ? 1 : 0;
    build->_BuildResource(1);
    Tov_GetResourceQueue().clear();
    return outOfDate;
}

int32_t Tov_CmpFbdComputeOrder(const char* diagram, const char* pouPath, int32_t* order,
                               int32_t* other, int32_t count, int32_t* result) {
    Tov_WaitForBuildEnd();
    SyncBuild build(0);
    return build->_ComputeFbdOrder(diagram ? diagram : "", pouPath ? pouPath : "", order, other,
                                   count, result);
}

int32_t Tov_LibReport(Tov_IBuildObserver* owner, const char* projectPath) {
    SyncBuild build(owner);
    return build->LibReport(projectPath ? projectPath : "");
}

int32_t Tov_IsProjectOutOfDateForTest() { return 1; }

// ---- threaded builds ----

int32_t Tov_BuildProjectThread(Tov_IBuildObserver* owner, const char* projectPath,
                               intptr_t exportWnd, int32_t rebuild) {
    ERR_StartClocks();
    return Tov_StartWorker(
        [owner, path = std::string(projectPath ? projectPath : ""), exportWnd,
         rebuild](Tov_CBuild& build) { build.BuildProject(owner, path, rebuild, 0, exportWnd); },
        TOV_PRIORITY_BELOW_NORMAL);
}

int32_t Tov_BuildResourceThread(Tov_IBuildObserver* owner, std::string& resourcePath,
                                intptr_t exportWnd, int32_t rebuild) {
    ERR_StartClocks();
    resourcePath = plat::text::ToUpperAscii(resourcePath);
    return Tov_StartWorker(
        [owner, path = resourcePath, exportWnd, rebuild](Tov_CBuild& build) mutable {
            build._PrepareResource(owner, path, 0, 0, rebuild, 0, exportWnd);
        },
        TOV_PRIORITY_NORMAL);
}

int32_t Tov_CheckPOUThread(Tov_IBuildObserver* owner, const char* pouPath, int32_t iec61499) {
    ERR_StartClocks();
    return Tov_StartWorker(
        [owner, path = std::string(pouPath ? pouPath : ""), iec61499](Tov_CBuild& build) {
            build._PrepareCheckPOU(owner, path, iec61499);
        },
        TOV_PRIORITY_NORMAL);
}

int32_t Tov_CleanResourceVmo3Thread(Tov_IBuildObserver* owner, const char* resourcePath) {
    ERR_StartClocks();
    // The preparation runs on the worker; it always answers 1.
    return Tov_StartWorker([owner, path = std::string(resourcePath ? resourcePath : "")](
                               Tov_CBuild& build) { build._PrepareCleanVmo3(owner, path); },
                           TOV_PRIORITY_BELOW_NORMAL);
}

// ---- control ----

int32_t Tov_IsThreadRunning() {
    return Tov_IsBuildRunning() || Tov_IsBuildingBrowseInformation() ? 1 : 0;
}

int32_t Tov_VerifyThreadComplete(int32_t ask) {
    // Only this program's builds are its to end: the build of another
    // program of the user goes on, without a question, and the answer is at
    // once that nothing of this program runs (its requests queued behind
    // that build are dropped). Stopping another program's build is the Stop
    // command's, after its question.
    if (Tov_IsBuildInProgress() && !Tov_IsOwnBuildInProgress()) {
        Tov_DropQueuedWorkers();
        return 1;
    }
    // A build that was asked to stop is still waited for; the question is
    // only for a build that would otherwise go on.
    if (Tov_IsBuildInProgress() || Tov_QueuedWorkers() > 0) {
        if (ask && Tov_IsBuildRunning() && !ConfirmStop()) return 0;
        Tov_StopAndWait(true);
    }
    if (Tov_IsBuildingBrowseInformation()) Tov_StopBuildingBrowseInformation();
    // A thread inside a build cannot have waited for it.
    return Tov_IsOwnBuildInProgress() || Tov_QueuedWorkers() > 0 ? 0 : 1;
}

int32_t Tov_VerifyOwnThreadComplete(int32_t ask) {
    if (Tov_PendingWorkers() == 0) return 1;
    return Tov_VerifyThreadComplete(ask);
}

void Tov_StopThreadWithConfirmation(int32_t ask) {
    // The build of another program is stopped only when the user says so.
    const bool others = Tov_IsBuildInProgress() && !Tov_IsOwnBuildInProgress();
    if ((ask || (others && Tov_IsBuildRunning())) && !ConfirmStop()) return;
    if (Tov_IsBuildRunning()) Tov_RequestStop();
    if (Tov_IsBuildingBrowseInformation()) Tov_StopBuildingBrowseInformation();
}

void Tov_StopThread() { Tov_StopThreadWithConfirmation(0); }

// ---- output relay, after the build, state ----

void Tov_TraceVelmora3(const Tov_Vmo3Line* line) {
    ERR_StartClocks();
    if (!line) return;
    Tov_CVmo3Lock relay;
    if (g_pCurrentBuild) g_pCurrentBuild->_TraceVelmora3Line(*line);
}

int32_t Tov_PostBuild(int32_t errors) {
    Tov_RunPostBuildExports(errors);
    return 1;
}

void Tov_OnTovThreadStateChange(const CCompilationInformation& info) {
    const bool built = (info.kind == TOV_KIND_PROJECT || info.kind == TOV_KIND_RESOURCE) &&
                       info.state == TOV_STATE_FINISHED && info.errors == 0;
    if (built && Tov_IsBrowseRefreshAfterBuild())
        Tov_UpdateBrowseInfo(info.path ? info.path : "", info.text ? info.text : "");
}

// ---- browse information ----

void Tov_OnBrowseInfo(bool building, long) { Tov_SetShared(TOV_BROWSE_INFO, building ? 1 : 0); }

bool Tov_IsBuildingBrowseInformation() { return Tov_GetShared(TOV_BROWSE_INFO) == 1; }

bool Tov_StopBuildingBrowseInformation() {
    Tov_SetShared(TOV_BROWSE_INFO, 0);
    auto services = plat::modules::Module::Load(kServicesModule);
    if (!services) return false;
    auto stop = services->Entry<int32_t (*)()>("QeshBrowseUpdateStop");
    if (!stop) return false;
    stop();
    return true;
}

bool Tov_UpdateBrowseInfo(const std::string& path, const std::string& text) {
    auto services = plat::modules::Module::Load(kServicesModule);
    if (!services) return false;
    auto getModes = services->Entry<int32_t (*)(int32_t*, int32_t*, int32_t*)>("QeshGetModes");
    auto update = services->Entry<int32_t (*)(const char*, int32_t)>("QeshBrowseUpdate");
    if (!getModes || !update) return false;
    Tov_SetShared(TOV_BROWSE_INFO, 1);
    int32_t modes = 0, testMode = 0, simulate = 0;
    getModes(&modes, &testMode, &simulate);
    const bool resource = (modes & kBrowseResourceMode) != 0;
    update(resource ? text.c_str() : path.c_str(), modes & kBrowseResourceMode);
    return true;
}

namespace {
// The setting as read, and whether it was: read once per process (builds
// may ask from their own thread), until Tov_ForgetBrowseRefreshSetting.
std::mutex g_browseRefreshLock;
bool g_browseRefreshRead = false;
bool g_browseRefresh = false;
}  // namespace

bool Tov_IsBrowseRefreshAfterBuild() {
    // The module stays loaded.
    static std::unique_ptr<plat::modules::Module> services;
    std::lock_guard<std::mutex> lock(g_browseRefreshLock);
    if (g_browseRefreshRead) return g_browseRefresh;
    g_browseRefreshRead = true;
    if (!services) services = plat::modules::Module::Load(kServicesModule);
    if (!services) return g_browseRefresh;
    auto read = services->Entry<int32_t (*)(const char*, char*, int32_t)>("QeshReadTamberlIniParameter");
    char buffer[kIniBufferSize] = {};
    if (read && read(kRefreshBrowseKey, buffer, kIniBufferSize) != 0) {
        buffer[kIniBufferSize - 1] = '\0';
        g_browseRefresh = std::atoi(buffer) != 0;
    }
    return g_browseRefresh;
}

void Tov_ForgetBrowseRefreshSetting() {
    std::lock_guard<std::mutex> lock(g_browseRefreshLock);
    g_browseRefreshRead = false;
    g_browseRefresh = false;
}
