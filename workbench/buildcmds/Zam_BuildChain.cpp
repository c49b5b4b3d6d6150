/*
 * Runs the build chains on detached threads that are kept in order by three shared events: build
 * done, screen build done and download done. A chain creates its event, asks the host for a step
 * and sleeps until the workbench signals that event; the host is the one way from here to the
 * windows. The combined chain goes from build over the optional screen build to download or
 * simulation, while the screen-build thread waits for the same build and then runs the viewer's
 * builder. An event has to exist before the step that signals it is requested, because a signal
 * without an event is lost. Some of the work is done in destructors, so the lifetime of the thread
 * objects is part of the sequence.
 */
#include "workbench/buildcmds/Zam_BuildChain.h"

#include <chrono>
#include <thread>
#include <vector>

// ---------------------------------------------------------------------------
// Events

void Zam_CBuildEvent::Set() {
    {
        // The flag changes under the mutex so that a waiter which has just found it false cannot
        // miss the notification before it sleeps.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = true;
    }
    m_cv.notify_all();
}

// The event stays set until it is reset here; waking a thread does not clear it. A waiter that was
// notified but has not yet looked at the flag again goes back to sleep if the reset comes first.
void Zam_CBuildEvent::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = false;
}

bool Zam_CBuildEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSet;
}

// Returns at once if the event is already set, so a step that finishes before the chain starts
// waiting does no harm.
void Zam_CBuildEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_bSet; });
}

// True if the event is set by the end of the wait, false on timeout. WaitFor(0) just polls.
bool Zam_CBuildEvent::WaitFor(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bSet; });
}

namespace zam_build {

namespace {

// Guards the three slots, not the state of the events, which have their own mutex. An empty slot
// means that nobody has created the event or that it was closed.
std::mutex g_eventMutex;
std::shared_ptr<Zam_CBuildEvent> g_events[3];

// The caller must hold g_eventMutex for as long as it uses the returned reference. The enumerators
// serve as indexes, so a fourth one needs a larger array.
std::shared_ptr<Zam_CBuildEvent>& Slot(Zam_EBuildEvent which) { return g_events[static_cast<int>(which)]; }

const char* EventName(Zam_EBuildEvent which) {
    switch (which) {
        case Zam_EBuildEvent::BuildDone:
            return ZAM_EVENT_BUILD_DONE;
        case Zam_EBuildEvent::DownloadDone:
            return ZAM_EVENT_DOWNLOAD_DONE;
        case Zam_EBuildEvent::ScreenBuildDone:
            break;
    }
    return ZAM_EVENT_SCR_BUILD_DONE;
}

std::mutex g_argumentMutex;
std::string g_strScreenBuildArgument;
// Counts the detached threads. They cannot be joined, so this is how others can learn that some
// are still at work.
std::atomic<int32_t> g_nRunningThreads{0};

}  // namespace

// The combined chain sets this to 0 before each download step; any other value after DownloadDone
// makes it start from the target.
std::atomic<int32_t> g_nDownloadResult{0};
std::atomic<bool> g_bBuildNotStarted{false};

void EndBuildNotStarted() {
    // The flag is set before the signal. In the other order the chain could wake, read false and
    // carry on as if a build had run.
    g_bBuildNotStarted = true;
    SignalEvent(Zam_EBuildEvent::BuildDone);
}
std::atomic<bool> g_bHmiNameRefresh{true};

std::shared_ptr<Zam_CBuildEvent> GetEvent(Zam_EBuildEvent which) {
    std::lock_guard<std::mutex> lock(g_eventMutex);
    return Slot(which);
}

// An existing event is reset, not replaced, so threads already waiting on it still get the next
// signal, and a signal left from an earlier run cannot end the new wait.
std::shared_ptr<Zam_CBuildEvent> CreateOrResetEvent(Zam_EBuildEvent which) {
    std::lock_guard<std::mutex> lock(g_eventMutex);
    auto& slot = Slot(which);
    if (slot)
        slot->Reset();
    else
        slot = std::make_shared<Zam_CBuildEvent>(EventName(which));
    return slot;
}

// Unlike CreateOrResetEvent this leaves an existing event as it is, including a signal it already
// carries.
std::shared_ptr<Zam_CBuildEvent> CreateEventIfNone(Zam_EBuildEvent which) {
    std::lock_guard<std::mutex> lock(g_eventMutex);
    auto& slot = Slot(which);
    if (!slot) slot = std::make_shared<Zam_CBuildEvent>(EventName(which));
    return slot;
}

bool SignalEvent(Zam_EBuildEvent which) {
    // The local reference keeps the event alive through Set even if another thread closes the slot
    // meanwhile.
    std::shared_ptr<Zam_CBuildEvent> event = GetEvent(which);
    if (!event) return false;
    event->Set();
    return true;
}

// Closing empties the slot but does not wake anyone. A thread still waiting holds its own
// reference, and later signals no longer reach it.
void CloseEvent(Zam_EBuildEvent which) {
    std::lock_guard<std::mutex> lock(g_eventMutex);
    Slot(which).reset();
}

void CloseEvent(Zam_EBuildEvent which, const std::shared_ptr<Zam_CBuildEvent>& event) {
    std::lock_guard<std::mutex> lock(g_eventMutex);
    // If the slot was closed and filled anew while the caller waited, the newer event belongs to
    // another run and stays.
    if (Slot(which) == event) Slot(which).reset();
}

std::string GetScreenBuildArgument() {
    std::lock_guard<std::mutex> lock(g_argumentMutex);
    return g_strScreenBuildArgument;
}

void SetScreenBuildArgument(const std::string& argument) {
    std::lock_guard<std::mutex> lock(g_argumentMutex);
    g_strScreenBuildArgument = argument;
}

int32_t RunningThreads() { return g_nRunningThreads.load(); }

namespace {

// Runs `body` on a thread of its own that ends by itself.
template <class Body>
bool StartDetached(Body body) {
    // Counted before the thread exists, so RunningThreads covers it from the first moment; the
    // catch takes the count back if no thread could be started.
    ++g_nRunningThreads;
    try {
        std::thread([body = std::move(body)]() mutable {
            // The objects local to `body` are destroyed before it returns, so the waiting in their
            // destructors still counts as running.
            body();
            --g_nRunningThreads;
        }).detach();
    } catch (const std::system_error&) {
        --g_nRunningThreads;
        return false;
    }
    return true;
}

}  // namespace

}  // namespace zam_build

namespace {

// Not owned. Atomic because the workbench sets it while chain threads may read it.
std::atomic<Zam_IBuildChainHost*> g_host{nullptr};

// The host's answers, harmless without a host.
struct NoHost : Zam_IBuildChainHost {
    void PostBuildRequest() override {}
    void PostDownloadStep() override {}
    int32_t GetBuildErrors() override { return 0; }
    int32_t GetBuildWarnings() override { return 0; }
    void ClearBuildCounts() override {}
    void SetScreenBuilderRunning() override {}
    bool TakeScreenBuilderRunning() override { return false; }
    bool IsHmiScreenBuildOn() override { return false; }
    void StartFromTarget() override {}
    void SimulationSwitch() override {}
    void EnableWorkbench() override {}
    std::string GetViewerBinPath() override { return {}; }
    std::string GetProjectDatabasePath() override { return {}; }
    std::string GetSingleGeneration3Resource() override { return {}; }
    void OutputLine(int, const std::string&) override {}
    void ProcessEnded(Zam_SProcessInfo*, pid_t) override {}
    void ScreenBuildEnded(const Zam_SProcessInfo&, int32_t, int32_t) override {}
};

// A chain's Run keeps the reference it gets here, so a host set later does not reach that run, and
// the earlier one must stay alive until it ends.
Zam_IBuildChainHost& Host() {
    static NoHost none;
    Zam_IBuildChainHost* host = g_host.load();
    return host ? *host : none;
}

// Waits for the event's signal, then closes it. Nothing without an event.
void WaitAndClose(Zam_EBuildEvent which) {
    // Two threads may wait for the same event: the signal stays set, so both wake, and the second
    // one to close finds the slot changed and does nothing.
    std::shared_ptr<Zam_CBuildEvent> event = zam_build::GetEvent(which);
    if (!event) return;
    event->Wait();
    zam_build::CloseEvent(which, event);
}

}  // namespace

void Zam_SetBuildChainHost(Zam_IBuildChainHost* host) { g_host = host; }
Zam_IBuildChainHost* Zam_GetBuildChainHost() { return g_host.load(); }

// ---------------------------------------------------------------------------
// Chain thread

int Zam_CComBoBuild::Run() {
    using zam_build::g_bHmiNameRefresh;
    if (m_nChainKind != ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG && m_nChainKind != ZAM_CHAIN_BUILD_SIMULATE) {
        g_bHmiNameRefresh = true;
        return 1;
    }
    Zam_IBuildChainHost& host = Host();
    // The event is created, and the counts and the not-started flag are cleared, before the
    // request is posted. Done afterwards, the clearing could wipe out the result of a fast build,
    // or its signal could find no event.
    std::shared_ptr<Zam_CBuildEvent> built = zam_build::CreateEventIfNone(Zam_EBuildEvent::BuildDone);
    host.ClearBuildCounts();
    zam_build::g_bBuildNotStarted = false;
    host.PostBuildRequest();
    built->Wait();
    zam_build::CloseEvent(Zam_EBuildEvent::BuildDone, built);
    // Reading also clears the flag, so a refused build does not stop the next chain.
    if (zam_build::g_bBuildNotStarted.exchange(false)) {
        // Nothing was built: no screen build follows, nothing is downloaded
        // or simulated, and the workbench is free again.
        zam_build::CloseEvent(Zam_EBuildEvent::ScreenBuildDone);
        host.OutputLine(0, std::string("    ") +
                               (m_nChainKind == ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG ? "Build/Download/Debug"
                                                                               : "Build/Simulate") +
                               " stopped: the build did not start.");
        host.EnableWorkbench();
        g_bHmiNameRefresh = true;
        return 1;
    }
    // Returns at once if no screen-build event exists, that is, when no screen-build thread was
    // started or its event is already closed.
    if (host.IsHmiScreenBuildOn()) {
        g_bHmiNameRefresh = false;
        WaitAndClose(Zam_EBuildEvent::ScreenBuildDone);
    }
    // Read after the screen build, so errors counted up to then hold back the download or
    // simulation too.
    if (host.GetBuildErrors() == 0) {
        g_bHmiNameRefresh = false;
        if (m_nChainKind == ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG) {
            zam_build::g_nDownloadResult = 0;
            std::shared_ptr<Zam_CBuildEvent> downloaded =
                zam_build::CreateOrResetEvent(Zam_EBuildEvent::DownloadDone);
            host.PostDownloadStep();
            downloaded->Wait();
            zam_build::CloseEvent(Zam_EBuildEvent::DownloadDone, downloaded);
            if (zam_build::g_nDownloadResult != 0)
                host.StartFromTarget();
            else
                host.EnableWorkbench();
        } else {
            host.SimulationSwitch();
        }
    }
    g_bHmiNameRefresh = true;
    return 1;
}

// True means that the thread was started, not that the build succeeded. The chain object lives on
// the new thread, so the caller has nothing to keep.
bool Zam_CComBoBuild::Start(int kind) {
    return zam_build::StartDetached([kind] {
        Zam_CComBoBuild chain;
        chain.SetChainKind(kind);
        chain.Run();
    });
}

// ---------------------------------------------------------------------------
// Screen-build thread

Zam_CBuildScreenBuilder::Zam_CBuildScreenBuilder() {
    zam_build::CreateEventIfNone(Zam_EBuildEvent::ScreenBuildDone);
}

// Run may leave without signalling when someone else has taken the running flag; the wait here
// then lasts until that side signals. The error and warning counts are read after it, so they
// include the screen build.
Zam_CBuildScreenBuilder::~Zam_CBuildScreenBuilder() {
    WaitAndClose(Zam_EBuildEvent::ScreenBuildDone);
    Zam_IBuildChainHost* host = g_host.load();
    if (host) host->ScreenBuildEnded(m_piBuilder, host->GetBuildWarnings(), host->GetBuildErrors());
    zam_build::SetScreenBuildArgument(std::string());
}

// For the file /p/a.hmi, the database /p/x.mdb and the single resource Res1 the argument is
// "/p/a.hmi;QOR3|/p/x.mdb;Res1"; without a single resource it is "/p/a.hmi;QORP|/p/x.mdb;". An
// empty file name gives an empty command, which StartBuilder takes as nothing to run.
Zam_CBuildScreenBuilder::Command Zam_CBuildScreenBuilder::MakeCommand(const std::string& viewerBin,
                                                                     const std::string& hmiFile,
                                                                     const std::string& database,
                                                                     const std::string& singleGen3Resource) {
    if (hmiFile.empty()) return {};
    const bool gen3 = !singleGen3Resource.empty();
    const std::string kind = gen3 ? "QOR3" : "QORP";
    const std::string suffix = gen3 ? ";" + singleGen3Resource : ";";
    return {viewerBin + "/Drosk", hmiFile + ";" + kind + "|" + database + suffix};
}

void Zam_CBuildScreenBuilder::StartBuilder() {
    Zam_IBuildChainHost& host = Host();
    const std::string viewerBin = host.GetViewerBinPath();
    const Command command = MakeCommand(viewerBin, zam_build::GetScreenBuildArgument(),
                                        host.GetProjectDatabasePath(), host.GetSingleGeneration3Resource());
    if (command.program.empty()) return;
    // The builder runs in the viewer's bin folder; the argument is one word.
    Zam_SStartOptions options;
    options.workingFolder = viewerBin;
    if (!zam_process::Start(command.program, {"-c", command.argument}, options, m_piBuilder)) return;
    m_bBuilderStarted = true;
}

int Zam_CBuildScreenBuilder::Run() {
    using zam_build::g_bHmiNameRefresh;
    // Passes straight through if there is no BuildDone event, so that event has to be created
    // before this thread gets here.
    WaitAndClose(Zam_EBuildEvent::BuildDone);
    g_bHmiNameRefresh = false;
    Zam_IBuildChainHost& host = Host();
    if (host.IsHmiScreenBuildOn() && !zam_build::GetScreenBuildArgument().empty()) {
        // After a failed build the builder is not run, but the event is signalled all the same:
        // the combined chain and this object's destructor both wait for it.
        if (host.GetBuildErrors() != 0) {
            zam_build::SignalEvent(Zam_EBuildEvent::ScreenBuildDone);
        } else {
            // Set before the start: the builder may report its end at once.
            host.SetScreenBuilderRunning();
            StartBuilder();
            // A builder that did not start leaves no process to wait for. The running flag is then
            // still set, and taking it below sends the signal that ends the wait.
            if (m_bBuilderStarted) Zam_WaitForProcessEnd(m_piBuilder);
            if (host.TakeScreenBuilderRunning())
                zam_build::SignalEvent(Zam_EBuildEvent::ScreenBuildDone);
        }
        g_bHmiNameRefresh = true;
        return 1;
    }
    // A project without an HMI project does not use the screens: nothing to
    // warn about.
    g_bHmiNameRefresh = true;
    zam_build::SignalEvent(Zam_EBuildEvent::ScreenBuildDone);
    return 1;
}

bool Zam_CBuildScreenBuilder::Start() {
    // The event exists from the start so that the workbench counts as busy.
    zam_build::CreateEventIfNone(Zam_EBuildEvent::ScreenBuildDone);
    return zam_build::StartDetached([] {
        Zam_CBuildScreenBuilder builder;
        builder.Run();
    });
}

// ---------------------------------------------------------------------------
// Auto-close thread

Zam_CAutoCloseHandle::~Zam_CAutoCloseHandle() {
    // The destructor does the real work, so an object that Start has not armed must do nothing
    // here.
    if (!m_bArmed) return;
    if (m_pProcess) {
        Zam_WaitForProcessEnd(m_Watched);
        Host().ProcessEnded(m_pProcess, m_Watched.processId);
    }
    // Comes after ProcessEnded, so a host that queues both calls clears the process record before
    // the workbench is enabled.
    if (!m_bKeepDisabled) Host().EnableWorkbench();
}

bool Zam_CAutoCloseHandle::Start(Zam_SProcessInfo* process, bool keepDisabled) {
    // The record is read here, on the thread that owns it.
    const Zam_SProcessInfo watched = process ? *process : Zam_SProcessInfo();
    // The pointer is just handed on to the host; the thread itself works with the copy and does
    // not read the record.
    return zam_build::StartDetached([process, watched, keepDisabled] {
        Zam_CAutoCloseHandle handle;
        handle.m_pProcess = process;
        handle.m_Watched = watched;
        handle.m_bArmed = true;
        handle.SetKeepDisabled(keepDisabled);
        handle.Run();
    });
}

// Polls every 50 ms with no time limit: a process that ends after 120 ms is noticed at about 150
// ms.
void Zam_WaitForProcessEnd(Zam_SProcessInfo& process) {
    while (zam_process::IsRunning(process)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}
