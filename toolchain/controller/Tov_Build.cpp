// The build object's life: construction, reset, destruction, the worker's
// run and the counts it reports.
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Vmo3Data.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "platform/paths/Paths.h"
#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/Tov_Control.h"
#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/controller/Tov_Worker.h"

std::string g_strProjectPath;
std::string g_strDbText;
intptr_t g_hExportProgressWnd = 0;
int32_t g_nLibraryChangeValue = 0;
Tov_CBuild* g_pCurrentBuild = nullptr;

namespace {

// Live build objects of this process.
std::atomic<int32_t> g_nBuildObjects{0};

// Guards g_dispatchHook, so that it can be set on one thread while a build on another reads it.
std::mutex g_hookMutex;
Tov_DispatchHook g_dispatchHook;

// Returns a copy, so the hook runs without the mutex held and may itself call Tov_SetDispatchHook
// without blocking.
Tov_DispatchHook DispatchHook() {
    std::lock_guard<std::mutex> guard(g_hookMutex);
    return g_dispatchHook;
}

}  // namespace

void Tov_SetDispatchHook(Tov_DispatchHook hook) {
    std::lock_guard<std::mutex> guard(g_hookMutex);
    g_dispatchHook = std::move(hook);
}

// Errors go into the upper 16 bits, warnings into the lower: 3 errors and 5 warnings give
// 0x00030005. Each count is held to 0 to 65535, so 70000 warnings become 65535 instead of spilling
// into the error half.
uint32_t Tov_PackCounts(int64_t errors, int64_t warnings) {
    const auto cut = [](int64_t n) {
        return static_cast<uint32_t>(std::clamp<int64_t>(n, 0, 0xFFFF));
    };
    return cut(errors) << 16 | cut(warnings);
}

Tov_ResourceQueue& Tov_GetResourceQueue() {
    static Tov_ResourceQueue queue;
    return queue;
}

void Tov_ClearResourceQueue() {
    Tov_CBuildLock lock;
    Tov_GetResourceQueue().clear();
}

Tov_CBuild::Tov_CBuild(int32_t simulator) { _Construct(nullptr, simulator); }

Tov_CBuild::Tov_CBuild(Tov_IBuildObserver* owner) { _Construct(owner, 0); }

void Tov_CBuild::_Construct(Tov_IBuildObserver* owner, int32_t simulator) {
    Tov_CBuildLock lock;
    // The owner stays null until _Reset is through, so a line posted through the sink meanwhile is
    // dropped and does not reach an owner of a half-built object.
    m_hOwnerWnd = nullptr;
    _Reset();
    m_hOwnerWnd = owner;
    m_bSimulator = simulator;
    m_nCodeOption = 0;
}

void Tov_CBuild::_Reset() {
    // _Construct already holds this lock, so it must allow nested locking by the same thread.
    Tov_CBuildLock lock;
    // Balanced by the decrement in the destructor, so this must run once per object. An extra run
    // would keep the count above zero and Tov_EndBuildState would not be called.
    ++g_nBuildObjects;
    Tov_BeginBuildState();
    m_pTypeTable = std::make_unique<cls_gctr0typ>(&m_Layout, &m_Context);
    m_pFunctionTable = std::make_unique<cls_gctr0typ>(&m_Layout, &m_Context);
    m_pGlobalTable = std::make_unique<cls_gctr0tsy>(&m_Layout, &m_Context);
    // The database keeps using the table created above, so replacing m_pTypeTable means setting it
    // here again.
    m_Db.SetTypeTable(m_pTypeTable.get());
    m_Db.SetOutputSink(&m_Sink);
    m_Context.SetOutputSink(&m_Sink);
    m_pBindingCompiler.reset();
    m_pIoCompiler.reset();
    m_pCnvFctCompiler.reset();
    m_nPouErrors = m_nPouWarnings = m_nResErrors = m_nResWarnings = m_nPrjErrors = m_nPrjWarnings =
        0;
    m_pError = m_pProjectError = nullptr;
    m_bProjectBuild = m_bResourceBuild = m_bPouBuild = m_bCheckOnly = 0;
    m_nProjectRef = m_nConfigRef = m_nResourceRef = m_nResourceNumber = 0;
    m_bTraceFile = m_bSysVar = m_bIoVarNotW = m_bNoGenLibWarn = m_bExtraDebugVar =
        m_bSymbolTableCaseSensitive = m_bWriteWarnings = 0;
    m_bCleanVmo3 = m_bRebuildAll = m_nRelayedLines = 0;
    m_nSymbolLoadKey = -1;
    m_nExportKind = 2;
    m_cState = TOV_BUILD_PENDING;
    m_pMemoryModel = std::make_unique<DDM_CMemoryModel>();
    m_pGen3Error = std::make_unique<ERR_CError>();
    m_hServices = plat::modules::Module::Load("Qesh");
    g_hExportProgressWnd = 0;
    // The queue is shared by the whole process, so constructing a build also drops the entries an
    // earlier one left.
    Tov_GetResourceQueue().clear();
}

Tov_CBuild::~Tov_CBuild() {
    Tov_CBuildLock lock;
    // The tables own their symbols: variables go before the types they use.
    m_pGlobalTable.reset();
    m_pFunctionTable.reset();
    m_pTypeTable.reset();
    m_pBindingCompiler.reset();
    m_pIoCompiler.reset();
    m_pCnvFctCompiler.reset();
    m_pMemoryModel.reset();
    m_hServices.reset();
    // In a project build the current resource's reporter belongs to its
    // entry of the resource queue.
    if (m_bProjectBuild && m_pError != m_pProjectError) m_pError = nullptr;
    // Both pointers can name the same reporter. The comparison leaves that one to the next block,
    // so it is not deleted twice.
    if (m_pError && m_pError != m_pProjectError) {
        m_pError->CloseFile();
        delete m_pError;
    }
    if (m_pProjectError) {
        m_pProjectError->CloseFile();
        delete m_pProjectError;
    }
    m_pError = m_pProjectError = nullptr;
    m_mapProducerDb.clear();
    {
        Tov_CVmo3Lock relay;
        // Another build may have become the current one, so the pointer is cleared only if it
        // still names this object.
        if (g_pCurrentBuild == this) g_pCurrentBuild = nullptr;
    }
    if (--g_nBuildObjects == 0) Tov_EndBuildState();
}

int32_t Tov_CBuild::InitInstance() {
    Tov_CBuildLock lock;
    return 1;
}

int32_t Tov_CBuild::GetErrorCount() const {
    // The levels are not added up; the first nonzero count wins, from project to resource to POU.
    // With 0, 2 and 5 the result is 2, and a stopped build makes it 3.
    const int32_t counted = m_nPrjErrors   ? m_nPrjErrors
                            : m_nResErrors ? m_nResErrors
                                           : m_nPouErrors;
    return counted + (m_bStopped ? 1 : 0);
}

void Tov_CBuild::_NoteStopped() {
    // Acts once per build, so the stop is posted and counted a single time however often this is
    // called.
    if (m_bStopped || !Tov_IsStopRequested()) return;
    m_bStopped = true;
    _PostLine(TOV_KIND_MESSAGE, 0, 0, TOV_TEXT_BUILD_STOPPED);
}

int32_t Tov_CBuild::GetWarningCount() const {
    return m_nPrjWarnings ? m_nPrjWarnings : m_nResWarnings ? m_nResWarnings : m_nPouWarnings;
}

void Tov_CBuild::_SetRequesterThread() {
    Tov_SetShared(TOV_REQUESTER_THREAD, Tov_CurrentThreadId());
}

CCompilationInformation Tov_CBuild::_StateInfo(int32_t state) const {
    CCompilationInformation info;
    info.state = state;
    // The flags are tested from the widest build down, so a project build is reported as such even
    // while its resource flag is set.
    info.kind = m_bProjectBuild    ? TOV_KIND_PROJECT
                : m_bResourceBuild ? TOV_KIND_RESOURCE
                : m_bPouBuild      ? TOV_KIND_POU
                                   : TOV_KIND_CLEAN;
    info.path = g_strProjectPath.c_str();
    info.text = m_strResourcePath.c_str();
    return info;
}

void Tov_CBuild::_NotifyState(const CCompilationInformation& info) {
    if (!m_hOwnerWnd) return;
    // The browse update a finished build asks for is recorded before the
    // owner hears of the end, so the owner knows it waits for it.
    Tov_OnTovThreadStateChange(info);
    m_hOwnerWnd->OnStateChange(info);
}

void Tov_CBuild::_Dispatch() {
    if (m_cState != TOV_BUILD_PENDING) {
        // The preparation ended the request (it failed or found nothing to do).
        _ReportSummary(m_nPrjErrors, m_nPrjWarnings, m_strProjectName);
        return;
    }
    // A set hook replaces all the steps below, and neither of the two scopes is opened for it.
    if (Tov_DispatchHook hook = DispatchHook()) {
        hook(*this);
        return;
    }
    // The module header values and generation sizes of this build's images.
    dxi_CHeaderScope headerIdentity(m_headerIdentity);
    // Both scopes last to the end of the function, so they cover each step below.
    dxi_CGenerationScope imageGeneration(m_imageGeneration);
    // The flags are independent: a build with several set runs the steps in this order, with
    // cleaning ahead of generation.
    if (m_bCleanVmo3) _CleanVmo3Resource();
    if (m_bProjectBuild) _BuildProjectResources(0);
    if (m_bResourceBuild) _BuildResource(0);
    if (m_bPouBuild) _BuildPOU();
}

int32_t Tov_CBuild::Run() {
    using NotifyFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t);
    const NotifyFn notify =
        m_hServices ? m_hServices->Entry<NotifyFn>("QeshNotifyTovThreadStateChange") : nullptr;
    CCompilationInformation info = _StateInfo(TOV_STATE_STARTED);
    // Leaving this block releases the build lock before the end is signalled. An exception ends
    // here as a message line and a project error, so the waiting side still gets its signal.
    try {
        Tov_CBuildLock lock;
        plat::paths::ListingScope listings;
        Tov_SetShared(TOV_WORKER_RUNNING, 1);
        Tov_SetShared(TOV_BUILD_DONE, 0);
        _NotifyState(info);
        if (notify) notify(info.kind, info.state, 0, 0);
        _Dispatch();
    } catch (...) {
        _PostLine(TOV_KIND_MESSAGE, 0, 0, TOV_TEXT_INTERNAL_ERROR);
        ++m_nPrjErrors;
    }
    if (!m_hOwnerWnd) {
        Tov_SignalBuildDone();
        return 1;
    }
    // Must precede GetErrorCount, which adds 1 for a stopped build.
    _NoteStopped();
    Tov_SignalBuildDone();
    const int32_t errors = GetErrorCount();
    const int32_t warnings = GetWarningCount();
    // Depends on the build state alone; a finished build can still carry errors.
    const bool finished = m_cState == TOV_BUILD_FINISHED;
    m_hOwnerWnd->OnBuildEnd(finished ? TOV_MSG_BUILD_FINISHED : TOV_MSG_BUILD_STOPPED,
                            Tov_PackCounts(errors, warnings));
    info = _StateInfo(finished ? TOV_STATE_FINISHED : TOV_STATE_STOPPED);
    info.errors = errors;
    info.warnings = warnings;
    _NotifyState(info);
    // Warnings come before errors here, the reverse of Tov_PackCounts.
    if (notify) notify(info.kind, info.state, warnings, errors);
    return 1;
}

void Tov_CBuild::CSink::Post(const Tov_OutputLine& line) {
    // Without an owner the line is dropped.
    if (m_build.m_hOwnerWnd) m_build.m_hOwnerWnd->OnOutputLine(line);
}
