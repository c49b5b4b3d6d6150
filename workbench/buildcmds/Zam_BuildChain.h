#pragma once
// The worker threads that chain the steps of a build command, and the
// process-wide state they share with the main frame's handlers.
//
// - Zam_CComBoBuild: build, then download and debugging (kind 66), or
//   build and then simulation (kind 67).
// - Zam_CBuildScreenBuilder: after a build, the HMI screen builder in its
//   build mode.
// - Zam_CAutoCloseHandle: waits for an interactively started screen builder
//   to end, then gives the workbench back to the user.
//
// The threads reach the user-interface thread only by queued calls to the
// main frame and the application (the posted messages of old) and by the
// events "BUILD_DONE", "DOWNLOAD_DONE" and "SCR_BUILD_DONE" (manual reset,
// created not signalled; in-process events kept under their names). The
// counts and flags below are written by one side and read by the other after
// an event has been signalled.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "workbench/launch/Zam_ProcessRecord.h"

// A manual-reset event.
class Zam_CBuildEvent {
public:
    explicit Zam_CBuildEvent(std::string name) : m_strName(std::move(name)) {}
    const std::string& GetName() const { return m_strName; }
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits without a time limit.
    void Wait();
    // Waits at most `ms`; true when the event was set.
    bool WaitFor(uint32_t ms);

private:
    std::string m_strName;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSet = false;
};

// The three events of the chains. A handle is null while nobody waits for
// its event.
enum class Zam_EBuildEvent { BuildDone, DownloadDone, ScreenBuildDone };
inline constexpr const char* ZAM_EVENT_BUILD_DONE = "BUILD_DONE";
inline constexpr const char* ZAM_EVENT_DOWNLOAD_DONE = "DOWNLOAD_DONE";
inline constexpr const char* ZAM_EVENT_SCR_BUILD_DONE = "SCR_BUILD_DONE";

namespace zam_build {

// The event's handle, null when none exists.
std::shared_ptr<Zam_CBuildEvent> GetEvent(Zam_EBuildEvent which);
// Creates the event (not signalled) when none exists, else resets it.
std::shared_ptr<Zam_CBuildEvent> CreateOrResetEvent(Zam_EBuildEvent which);
// Creates the event only when none exists (an existing one keeps its state).
std::shared_ptr<Zam_CBuildEvent> CreateEventIfNone(Zam_EBuildEvent which);
// Signals the event when it exists; false when none does.
bool SignalEvent(Zam_EBuildEvent which);
// Closes and forgets the handle (a waiter keeps its own reference).
void CloseEvent(Zam_EBuildEvent which);
// Forgets `event` when it is still the current handle of `which`.
void CloseEvent(Zam_EBuildEvent which, const std::shared_ptr<Zam_CBuildEvent>& event);

// The download result of the chain's download step (1 succeeded).
extern std::atomic<int32_t> g_nDownloadResult;
// The build a chain asked for did not start (a hook refused it, or there is
// no document to build): the chain ends there.
extern std::atomic<bool> g_bBuildNotStarted;
// Answers a chain's build request that started no build: marks it and
// signals the build's end, so that the chain does not wait for ever.
void EndBuildNotStarted();
// Cleared while a chain or a screen build runs: the application then
// answers the HMI project's name from its cache.
extern std::atomic<bool> g_bHmiNameRefresh;
// The HMI application file of the screen build; a non-empty text asks for
// the screen build. Read and written under its mutex.
std::string GetScreenBuildArgument();
void SetScreenBuildArgument(const std::string& argument);

// Chain threads started and not yet ended (tests wait for them).
int32_t RunningThreads();

}  // namespace zam_build

// The chain kinds of Zam_CComBoBuild.
enum : int {
    ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG = 66,
    ZAM_CHAIN_BUILD_SIMULATE = 67,
};

// What the chains ask of the workbench, each answered on the
// user-interface thread. The workbench installs its own at start; tests
// install theirs.
class Zam_IBuildChainHost {
public:
    virtual ~Zam_IBuildChainHost() = default;
    // User 74: the main frame starts the build.
    virtual void PostBuildRequest() = 0;
    // 905: the main frame runs the download step.
    virtual void PostDownloadStep() = 0;
    // The counts of the last finished build (the main frame's), and their
    // clearing before a chain's build.
    virtual int32_t GetBuildErrors() = 0;
    virtual int32_t GetBuildWarnings() = 0;
    virtual void ClearBuildCounts() = 0;
    // The main frame's screen-builder-running flag: set, and taken (cleared,
    // giving whether it was still set).
    virtual void SetScreenBuilderRunning() = 0;
    virtual bool TakeScreenBuilderRunning() = 0;
    // The application's HMI screen build option.
    virtual bool IsHmiScreenBuildOn() = 0;
    // The application's "Start from code saved on Target" (971) and
    // simulation (966) switches; QeshEnableWorkbench(1).
    virtual void StartFromTarget() = 0;
    virtual void SimulationSwitch() = 0;
    virtual void EnableWorkbench() = 0;
    // The screen builder: the viewer's bin folder, the project database,
    // the single generation-3 resource's name ("" when not that case).
    virtual std::string GetViewerBinPath() = 0;
    virtual std::string GetProjectDatabasePath() = 0;
    virtual std::string GetSingleGeneration3Resource() = 0;
    // The warning line of an HMI screen build without an HMI project.
    virtual void OutputLine(int kind, const std::string& text) = 0;
    // End of the screen build: close the builder's window and tell the
    // services module the build thread's state.
    // The process of `record` ended: the record is emptied on the
    // workbench's thread, unless it holds another process by then.
    virtual void ProcessEnded(Zam_SProcessInfo* record, pid_t processId) = 0;
    virtual void ScreenBuildEnded(const Zam_SProcessInfo& builder, int32_t warnings, int32_t errors) = 0;
};
void Zam_SetBuildChainHost(Zam_IBuildChainHost* host);
Zam_IBuildChainHost* Zam_GetBuildChainHost();

// The chain thread.
class Zam_CComBoBuild {
public:
    Zam_CComBoBuild() = default;
    void SetChainKind(int kind) { m_nChainKind = kind; }
    int GetChainKind() const { return m_nChainKind; }
    // The thread's body; 1.
    int Run();
    // Starts the thread on its own (it ends by itself); false when it could
    // not start.
    static bool Start(int kind);

private:
    int m_nChainKind = 0;
};

// The screen-build thread.
class Zam_CBuildScreenBuilder {
public:
    // Creates "SCR_BUILD_DONE" when no such event exists.
    Zam_CBuildScreenBuilder();
    // Waits for the screen build's end, then closes its event and tells the
    // workbench.
    ~Zam_CBuildScreenBuilder();
    int Run();
    // Starts the thread on its own (it ends by itself).
    static bool Start();
    // The builder's program and arguments, empty when no argument is set.
    struct Command {
        std::string program;
        std::string argument;  // the text between the quotation marks of " -c"
    };
    static Command MakeCommand(const std::string& viewerBin, const std::string& hmiFile,
                               const std::string& database, const std::string& singleGen3Resource);
    bool IsBuilderStarted() const { return m_bBuilderStarted; }

private:
    void StartBuilder();
    Zam_SProcessInfo m_piBuilder;
    bool m_bBuilderStarted = false;
};

// The auto-close thread.
class Zam_CAutoCloseHandle {
public:
    // The process to wait for (not owned; the application's record of the
    // interactive screen builder); arms the thread.
    void SetProcess(Zam_SProcessInfo* process) {
        m_pProcess = process;
        if (process) m_Watched = *process;
        m_bArmed = true;
    }
    void SetKeepDisabled(bool keep) { m_bKeepDisabled = keep; }
    int Run() { return m_bArmed ? 1 : 0; }
    // The waiting: for the armed record's process, then the workbench is
    // given back unless kept disabled.
    ~Zam_CAutoCloseHandle();
    static bool Start(Zam_SProcessInfo* process, bool keepDisabled);

private:
    Zam_SProcessInfo* m_pProcess = nullptr;
    // The thread waits on its own copy: the record belongs to the
    // application's thread, which is told when the process has ended.
    Zam_SProcessInfo m_Watched;
    bool m_bArmed = false;
    bool m_bKeepDisabled = false;
};

// Waits without a time limit for the end of the record's process.
void Zam_WaitForProcessEnd(Zam_SProcessInfo& process);
