// The main frame's debug mode: entering and leaving debugging, the debugger
// object, the refresh of the targets' status, the step shown in the
// editors, the active element and the simulator load files.
#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>

#include "debugger/debug/Wib_CDebug.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/debugmode/Zam_CDebugClientAdapter.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/debugmode/Zam_CFrameEditorDebugger.h"
#include "workbench/debugmode/Zam_DebugModeSupport.h"
#include "workbench/debugmode/Zam_SimulationFiles.h"
#include "workbench/dialogs/Zam_CPropCodeGeneration.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

using namespace zam_debugmode;

namespace {

// Holds when no settings file is known and when the RefreshZam entry gives no positive number.
constexpr int kDefaultRefreshMs = 30000;
// The period of the refresh that watches a started resource for its halt at
// a breakpoint, and how long after the start it lasts (then the periodic
// refresh shows a later halt).
constexpr int kHaltWatchMs = 200;
constexpr std::chrono::seconds kHaltWatchSpan{10};
// The step message to the editors (services-module message code 7).
constexpr int32_t kStepMessageCode = 7;
constexpr const char* kStepEditors[] = {"Vek", "Orkfc", "Lyrsf1"};

#pragma pack(push, 1)
// This goes to the editors as raw bytes, so the layout is part of the message. Packing to one byte
// keeps padding out: three 32-bit fields take 12 bytes and the stepping information 660, which
// makes 672.
struct StepMessage {
    int32_t state;
    int32_t resourceNumber;
    int32_t programReference;
    uint8_t info[Zam_SStepMemory::kInfoSize];
};
#pragma pack(pop)
static_assert(sizeof(StepMessage) == 672, "the step message is 672 bytes");
// RefreshTargetStatus and ShowStepInEditors copy both structures with memcpy through a byte array
// of this size, so a structure of another size would be cut off or read past its end.
static_assert(sizeof(Wib_STEPPING_INFO) == Zam_SStepMemory::kInfoSize,
              "stepping information is 660 bytes");
static_assert(sizeof(Zam_SteppingInfo) == Zam_SStepMemory::kInfoSize,
              "stepping information is 660 bytes");

// Clears the flag as well as the timer. RefreshTargetStatus starts the timer again at its end
// while the flag is set, so stopping the timer alone would not end the watch.
void StopHaltWatch(Zam_CDebugMode& d) {
    d.m_bHaltWatch = false;
    d.m_haltWatchTimer.stop();
}

// Whether a resource of `project` runs with a breakpoint set on its target.
bool RunsWithBreakpointsSet(Zam_CProject* project) {
    Zam_CStepDebug* stepDebug = project->GetStepDebug();
    if (!stepDebug) return false;
    for (Zam_CConfiguration* configuration : Configurations(project))
        for (Zam_CResource* resource : Resources(configuration)) {
            const int state = resource->GetDebugState();
            // A resource that has already halted has nothing left to watch for, so its breakpoints
            // are not even fetched.
            if (state != ZAM_DEBUG_RUN_NOCODE && state != ZAM_DEBUG_RUN_CODE) continue;
            Zam_SBreakPoint** list = nullptr;
            const int count = stepDebug->GetBreakpoints(configuration->GetReference(),
                                                        resource->GetReference(), -1, list);
            // One set breakpoint decides the answer, so the loop stops there. The list is freed
            // before the early return, otherwise that path would leak it.
            bool set = false;
            for (int i = 0; list && i < count && !set; ++i) set = list[i]->nStatus == ZAM_BKP_SET;
            Zam_CStepDebug::FreeBreakpoints(list);
            if (set) return true;
        }
    return false;
}

struct DebugSettings {
    bool demoKit = false;
    int refreshMs = kDefaultRefreshMs;
};

// Defaults stand when there is no project structure or no settings file name. A RefreshZam of
// "5000" gives 5000 ms, while "0", "-20" or a word, which atoi reads as 0, leaves 30000.
DebugSettings ReadDebugSettings(Zam_IMainFrameClient& client) {
    DebugSettings settings;
    Zam_CProjectStructure* structure = client.GetProjectStructure();
    if (!structure || structure->GetSettingsFile().empty()) return settings;
    const std::string& file = structure->GetSettingsFile();
    settings.demoKit = plat::profile::GetInt(file, "Settings", "DemoKit", 0) != 0;
    const std::string refresh = plat::profile::GetString(file, "Settings", "RefreshZam", "30000");
    const int ms = std::atoi(refresh.c_str());
    // A period of 0 or less would refresh without pause.
    if (ms > 0) settings.refreshMs = ms;
    return settings;
}

// "Folder\Res1" gives "Res1", and a name without a backslash comes back unchanged.
std::string AfterLastBackslash(const std::string& name) {
    const size_t at = name.find_last_of('\\');
    return at == std::string::npos ? name : name.substr(at + 1);
}

// Both the name, ignoring case, and the number must agree. A target that reports Res1 with another
// number than the project's Res1 therefore finds nothing here, and RefreshTargetStatus treats it
// as an unknown resource.
Zam_CResource* FindResource(Zam_CConfiguration* configuration, const std::string& name,
                            int32_t number) {
    for (Zam_CResource* resource : Resources(configuration))
        if (plat::text::EqualsNoCase(resource->GetName(), name) &&
            resource->GetResourceNumber() == number)
            return resource;
    return nullptr;
}

}  // namespace

// The whole range of stepping errors shares one text, and a state not listed gives an empty one.
std::string Zam_DebugStateText(int state) {
    switch (state) {
        case ZAM_DEBUG_RUN_NOCODE:
            return "RUN - NOCODE";
        case ZAM_DEBUG_STOP:
            return "STOP";
        case ZAM_DEBUG_READY:
            return "READY";
        case ZAM_DEBUG_BREAK:
            return "BREAK";
        case ZAM_DEBUG_ERROR:
            return "ERROR";
        case ZAM_DEBUG_CODE:
            return "CODE";
        case ZAM_DEBUG_NOCODE:
            return "NOCODE";
        case ZAM_DEBUG_RUN_CODE:
            return "RUN - CODE";
        case ZAM_DEBUG_STEPPING:
            return "STEPPING";
        default:
            return state >= ZAM_DEBUG_STEPPING_ERROR_FIRST && state <= ZAM_DEBUG_STEPPING_ERROR_LAST
                       ? "STEPPING ERROR"
                       : "";
    }
}

// ---- the programs beside the workbench ---------------------------------------------

void Zam_CAppDebugPrograms::StartTargetDataServer() {
    if (CZamApp* app = Zam_GetApp()) app->StartTargetDataServer();
}

void Zam_CAppDebugPrograms::StopTargetDataServer() {
    if (CZamApp* app = Zam_GetApp()) app->StopTargetDataServer();
}

void Zam_CAppDebugPrograms::StartSimulator() {
    if (CZamApp* app = Zam_GetApp()) app->StartSimulator();
}

bool Zam_CAppDebugPrograms::SimulatorEnded() {
    CZamApp* app = Zam_GetApp();
    // Without an application object the answer is false, so RefreshTargetStatus does not hold back
    // and goes on to ask the targets.
    return app && app->SimulatorEnded();
}

void Zam_CAppDebugPrograms::StartSimulatorVelmora3(const std::string& projectFolder,
                                                   const std::string& resource) {
    if (CZamApp* app = Zam_GetApp()) app->StartVmo3Simulator(m_pOwner, projectFolder, resource);
}

void Zam_CAppDebugPrograms::QuitSimulator() {
    // Everything that simulates ends with the simulation: the generation-3
    // simulators, the simulator and the target variable viewer.
    if (CZamApp* app = Zam_GetApp()) {
        app->CloseVmo3Simulators(std::string());
        app->QuitSimulator();
        app->CloseVariableViewer();
    }
}

// ---- the debug-mode state --------------------------------------------------------

Zam_CDebugMode::Zam_CDebugMode(Zam_CMainFrame& frame) : m_frame(frame), m_defaultPrograms(&frame) {
    m_refreshTimer.setObjectName(QStringLiteral("ZamRefreshTimer"));
    connect(&m_refreshTimer, &QTimer::timeout, &frame, [this] { m_frame.RefreshTargetStatus(); });
    m_haltWatchTimer.setObjectName(QStringLiteral("ZamHaltWatchTimer"));
    // The refresh timer repeats, but this one fires once and RefreshTargetStatus starts it again
    // when it has finished. The short period thus runs from the end of one refresh, and a slow
    // target does not pile up requests.
    m_haltWatchTimer.setSingleShot(true);
    connect(&m_haltWatchTimer, &QTimer::timeout, &frame, [this] { m_frame.RefreshTargetStatus(); });
}

Zam_CDebugMode::~Zam_CDebugMode() {
    m_refreshTimer.stop();
    m_haltWatchTimer.stop();
    // The debug output in use may still be this object, so the earlier one has to be put back
    // before this one is gone.
    RemoveOutput();
}

void Zam_CDebugMode::InstallOutput() {
    // A second call must do nothing: the object would otherwise remember itself as the next
    // output, and ShowMessage would call itself without end.
    if (m_bOutputInstalled) return;
    m_pNextOutput = &Wib_GetDebugOutput();
    Wib_SetDebugOutput(this);
    m_bOutputInstalled = true;
}

void Zam_CDebugMode::RemoveOutput() {
    if (!m_bOutputInstalled) return;
    // The earlier output returns only if this object is still the one in use. If another was
    // installed since, that one stays.
    if (&Wib_GetDebugOutput() == this) Wib_SetDebugOutput(m_pNextOutput);
    m_bOutputInstalled = false;
    m_pNextOutput = nullptr;
}

void Zam_CDebugMode::OnErrorLine(intptr_t window, const std::string& line) {
    (void)window;
    // During the quiet retries the line is dropped, but the flag records that something failed.
    // RefreshQuietlyWhileTargetsAnswerAgain reads it to tell whether its refresh reached the
    // targets.
    if (m_bQuietErrors) {
        m_bQuietErrorSeen = true;
        return;
    }
    // The line may come from the link's event thread: the bar takes it on
    // its own.
    QMetaObject::invokeMethod(
        &m_frame,
        [frame = &m_frame, text = line] {
            if (Zam_CBuildBar* bar = frame->GetBuildBar()) bar->AddTimedLine(text);
        },
        Qt::QueuedConnection);
}

void Zam_CDebugMode::OnConfigurationError(intptr_t window, const std::string& configuration) {
    (void)window;
    // The debugger cannot reach that configuration: its box takes the alert
    // colours until the resource states are reset.
    QMetaObject::invokeMethod(
        &m_frame,
        [frame = &m_frame, name = configuration] {
            // This runs later from the event loop, so the project is looked up now and not when
            // the error came in. It may be closed by then, or have no configuration of that name.
            Zam_CProject* project = frame->GetClient().GetOpenProject();
            auto* element = project ? dynamic_cast<Zam_CConfiguration*>(
                                          project->FindElement(name, ZAM_TYPE_CONFIGURATION))
                                    : nullptr;
            if (!element) return;
            element->SetStateFlag(0);
            frame->GetClient().RefreshAllViews();
        },
        Qt::QueuedConnection);
}

void Zam_CDebugMode::ShowMessage(intptr_t window, const std::string& text) {
    // After RemoveOutput there is no next output, and the text is dropped.
    if (m_pNextOutput) m_pNextOutput->ShowMessage(window, text);
}

// ---- the frame ---------------------------------------------------------------------

int Zam_CMainFrame::AppDebugState() const {
    // The application's state wins where there is an application, and the frame's own copy serves
    // without one. SetAppDebugState writes both, so a change of mode should go through it.
    if (CZamApp* app = Zam_GetApp()) return app->GetDebugState();
    return m_pDebugMode->m_nDebugState;
}

void Zam_CMainFrame::SetAppDebugState(int state) {
    m_pDebugMode->m_nDebugState = state;
    if (CZamApp* app = Zam_GetApp()) app->SetDebugState(state);
}

Wib_CDebug* Zam_CMainFrame::GetDebugger() {
    // The debug mode keeps ownership. The object is destroyed when OnDebuggerConnect is called
    // with wParam 0, so a caller must not hold the pointer beyond that.
    return m_pDebugMode ? m_pDebugMode->m_pDebug.get() : nullptr;
}

bool Zam_CMainFrame::LendDebugOutput(bool lend) {
    if (!m_pDebugMode) return false;
    if (!lend) {
        m_pDebugMode->RemoveOutput();
        return true;
    }
    // False tells the caller that nothing was lent because this object already receives the
    // output, as it does while debugging. A caller that then asked for the removal would cut the
    // running debugging off from its error lines.
    if (&Wib_GetDebugOutput() == m_pDebugMode.get()) return false;
    m_pDebugMode->InstallOutput();
    return true;
}

bool Zam_CMainFrame::IsDebugSimulating() const { return m_pDebugMode->m_bSimulating; }

void Zam_CMainFrame::SetDebugPrograms(Zam_IDebugPrograms* programs) {
    // Null brings the default programs back, so the pointer can be used without a check
    // afterwards. An object passed in is only pointed to and must live as long as it is set here.
    m_pDebugMode->m_pPrograms = programs ? programs : &m_pDebugMode->m_defaultPrograms;
}

int Zam_CMainFrame::GetLastSteppingState(const Zam_CResource* resource) const {
    // Looks without adding an entry. A resource with no step shown yet gives -1, the same value
    // that ResetLastStepping stores.
    const auto found = m_pDebugMode->m_steps.find(resource);
    return found == m_pDebugMode->m_steps.end() ? -1 : found->second.lastState;
}

void Zam_CMainFrame::ResetLastStepping(const Zam_CResource* resource) {
    // RefreshTargetStatus skips a step whose state and bytes are unchanged. With -1 as the last
    // state the comparison fails, so the same step is sent to the editors once more.
    m_pDebugMode->StepMemory(resource).lastState = -1;
}

// A wParam other than 0 connects, with lParam choosing simulation, and 0 takes the debugger down
// again. Without an open project nothing happens and the result is 0.
int Zam_CMainFrame::OnDebuggerConnect(uintptr_t wParam, intptr_t lParam) {
    Zam_CProject* project = m_pClient->GetOpenProject();
    if (!project) return 0;
    Zam_CDebugMode& d = *m_pDebugMode;
    Zam_CStepDebug* stepDebug = project->GetStepDebug();
    if (wParam != 0) {
        d.m_bSimulating = lParam != 0;
        // A connect while the debugger exists keeps the object and goes on to the test mode and
        // the data server. The debugger is created first because the adapter and the editor
        // debugger are built on it.
        if (!d.m_pDebug) {
            d.m_pDebug = std::make_unique<Wib_CDebug>();
            Zam_CProjectStructure* structure = m_pClient->GetProjectStructure();
            d.m_pDebug->PutDataServer(structure ? structure->GetDataServer()
                                                : project->GetDataServer());
            d.m_pDebug->PutPrjPath(project->GetProjectFolder());
            d.m_pDebug->PutRealOrSimulate(d.m_bSimulating ? 1 : 0);
            // Init is put off until OnDebugModeChange, which prepares the simulator's files before
            // it. The flag makes Init run once for each debugger object.
            d.m_bNeedsInit = true;
            d.m_pAdapter = std::make_unique<Zam_CDebugClientAdapter>(*d.m_pDebug);
            if (stepDebug) stepDebug->SetDebug(d.m_pAdapter.get());
            d.m_pEditorDebugger = std::make_unique<Zam_CFrameEditorDebugger>(*d.m_pDebug, *this);
            SetEditorDebugger(d.m_pEditorDebugger.get());
            SetDebuggerPresent(true);
        }
        // The data server starts for simulation or for the real targets.
        CSpawnMDIFrameWnd::OnTestMode(IsDebugging(), d.m_bSimulating);
        d.m_pPrograms->StartTargetDataServer();
        return 1;
    }
    d.m_pPrograms->StopHmi();
    // From here the users of the debugger let go before it is destroyed: the step debug, the
    // timers, the output, the editors, the adapter and the spy list. Resetting m_pDebug earlier
    // would leave them with a dangling reference. The step debug is cleared only if it still uses
    // this adapter.
    if (stepDebug && stepDebug->GetDebug() == d.m_pAdapter.get()) stepDebug->SetDebug(nullptr);
    d.m_refreshTimer.stop();
    StopHaltWatch(d);
    d.RemoveOutput();
    SetEditorDebugger(nullptr);
    d.m_pEditorDebugger.reset();
    d.m_pAdapter.reset();
    SpyListDebuggerGone();
    d.m_pDebug.reset();
    d.m_pPrograms->StopTargetDataServer();
    // The flag has to be read before the next line clears it, otherwise the simulator would be
    // left running.
    if (d.m_bSimulating) d.m_pPrograms->QuitSimulator();
    d.m_bSimulating = false;
    // The remembered locks belong to the simulation that just ended. Kept, they could be set on
    // resources of the same names after a restart in a later simulation.
    d.m_lockedWhileSimulating.clear();
    CSpawnMDIFrameWnd::OnTestMode(IsDebugging(), false);
    SetDebuggerPresent(false);
    return 1;
}

void Zam_CMainFrame::TurnOnDebugInfoAfterDebugging(int32_t programReference) {
    auto& pending = m_debugInfoAfterDebugging;
    // References are kept instead of pointers, because a program can be gone when debugging ends.
    // A program asked for twice is kept once.
    if (std::find(pending.begin(), pending.end(), programReference) == pending.end())
        pending.push_back(programReference);
}

namespace {

// The debug information asked for while debugging, turned on now that the
// project may change again; each turned on is an output line.
void TurnOnPendingDebugInfo(std::vector<int32_t>& pending, Zam_CProject* project,
                            Zam_CDocArchitecture* document, CZamApp* app) {
    // The list is moved out before the loop. Requests are used up even when no project is open,
    // and one added meanwhile goes to the emptied list without disturbing the one being walked.
    const std::vector<int32_t> references = std::move(pending);
    pending.clear();
    if (!project) return;
    for (const int32_t reference : references) {
        auto* program =
            dynamic_cast<Zam_CProgram*>(project->FindElement(reference, ZAM_TYPE_PROGRAM));
        // A program that no longer exists, or that has its debug information already, is passed
        // over without an output line.
        if (!program || program->GetGenerateDebugInfo()) continue;
        if (!Zam_CPropCodeGeneration::IsDebugInfoEditable(
                *program, project->IsProjectReadOnly() ? 1 : 0, app ? app->IsBusy(0) : 0))
            continue;
        Zam_CPropCodeGeneration::SetDebugInfo(*program, 1, document);
        if (app && app->GetOutputBar())
            // A plain line is "0::<scope>::<text>"; this one has no scope.
            app->GetOutputBar()->AddLine(0, "0::::Debug information turned on for " +
                                                program->GetName() +
                                                ": the next build makes its breakpoints active");
    }
}

}  // namespace

// A wParam other than 0 enters debugging and lParam then chooses simulation. The work of the
// change is done only if the mode differs from the present one. On leaving, m_bSimulating keeps
// its value, since OnDebuggerConnect needs it later to decide whether the simulator must quit.
int Zam_CMainFrame::OnDebugModeChange(uintptr_t wParam, intptr_t lParam) {
    Zam_CDebugMode& d = *m_pDebugMode;
    const int mode = wParam != 0 ? 1 : 0;
    if (AppDebugState() != mode) {
        BeginWaitCursor();
        // Comes before the state changes, while the bars still stand as the old mode had them.
        // LoadBarLayout fetches the new layout further down.
        SaveBarLayout(false);
        SetAppDebugState(mode);
        if (m_pDebugBar) m_pDebugBar->setVisible(mode == 1);
        // The dictionary debugs without the main tool bar, and gets it back
        // as it was when the debugging ends.
        const bool inDictionary = dynamic_cast<DIC_CChildFrame*>(GetMdiArea()->activeSubWindow()) != nullptr;
        if (inDictionary && m_pMainToolBar) {
            // Noted only on entering. On leaving, the bar is hidden by this very rule, and its
            // visibility would say nothing about what the user had.
            if (mode == 1) d.m_bMainBarBeforeDictionary = m_pMainToolBar->isVisible();
            m_pMainToolBar->setVisible(mode == 1 ? false : d.m_bMainBarBeforeDictionary);
        }
        // With DemoKit set, the targets get no periodic refresh, no breakpoints and no first
        // refresh, and they are not cleaned up at the end either.
        const DebugSettings settings = ReadDebugSettings(*m_pClient);
        if (mode == 1) {
            // The output keeps the build's lines: after Build/Simulate and
            // Build/Download/Debug they are the result a user reads.
            if (!settings.demoKit) d.m_refreshTimer.start(settings.refreshMs);
            d.m_bSimulating = lParam != 0;
            if (d.m_pDebug && !d.m_bSimulating) d.m_pDebug->SetMirrorConnectParamAll();
            bool loadFilesBuilt = true;
            if (d.m_bSimulating) {
                if (Zam_CProject* project = m_pClient->GetOpenProject())
                    project->RemoveFiles("QUN*.*");
                // Besides writing the load files this starts the simulator, so it has to come
                // before the debugger's Init below.
                loadFilesBuilt = PrepareSimulationFiles() != 0;
            }
            if (d.m_pDebug && d.m_bNeedsInit) {
                // Installed before Init, so that error lines from Init already reach the build
                // bar.
                d.InstallOutput();
                d.m_pDebug->PutOutputWnd(static_cast<intptr_t>(ZAM_ID_OUTPUT_BAR));
                d.m_pDebug->Init(static_cast<intptr_t>(winId()), ZAM_MSG_TARGET_STATUS);
                d.m_bNeedsInit = false;
                if (!settings.demoKit) {
                    if (Zam_CProject* project = m_pClient->GetOpenProject())
                        if (Zam_CStepDebug* stepDebug = project->GetStepDebug())
                            stepDebug->ReloadStepFiles();
                    ApplyBreakpointsOnTarget(1);
                    // The refresh comes last: a step it finds is looked up through the step debug,
                    // whose files have been reloaded by then.
                    RefreshTargetStatus();
                }
            } else if (d.m_pDebug && !settings.demoKit) {
                RefreshTargetStatus();
            }
            (void)loadFilesBuilt;
            if (CZamApp* app = Zam_GetApp(); app && app->IsHmiScreenBuildOn())
                d.m_pPrograms->StartHmi();
        } else {
            if (!settings.demoKit) {
                d.m_refreshTimer.stop();
                StopHaltWatch(d);
                // Real targets go on running after debugging and are cleaned up here. Simulated
                // ones end with the simulator, which OnDebuggerConnect quits.
                if (!d.m_bSimulating) CleanUpTargetsAtDebugEnd();
            }
            if (d.m_pDiagnosisSheet) d.m_pDiagnosisSheet->close();
            // The value true also forgets the last steps shown, so the next run shows its first
            // step even if it equals the last one of this run.
            ResetResourceStates(true);
            CZamApp* app = Zam_GetApp();
            TurnOnPendingDebugInfo(
                m_debugInfoAfterDebugging, m_pClient->GetOpenProject(),
                app ? dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument()) : nullptr,
                app);
        }
        // Every window below the frame hears of the new mode.
        CSpawnMDIFrameWnd::OnTestMode(mode == 1, d.m_bSimulating);
        OnDebugModeChanged();
        SpyListDebugModeChanged(mode == 1);
        Zam_DictionaryDebugModeChanged(mode == 1);
        if (CZamApp* app = Zam_GetApp())
            if (Hux_CMdiChildWnd* wiring = Zam_GetIOWiringTemplate(*app).GetFrame()) wiring->SetDebugging(mode == 1);
        LoadBarLayout(false);
        // The layout of the new mode does not know the dictionary's rule.
        if (inDictionary && m_pMainToolBar)
            m_pMainToolBar->setVisible(mode == 1 ? false : d.m_bMainBarBeforeDictionary);
        m_pClient->RefreshAllViews();
        EndWaitCursor();
    }
    // Reached on every call, also when the mode was already the one asked for, so the windows and
    // the title are brought into line in any case.
    CSpawnMDIFrameWnd::OnTestMode(AppDebugState() == 1, d.m_bSimulating);
    ResetTitle();
    return 1;
}

void Zam_CMainFrame::ResetResourceStates(bool notify) {
    // (The model tells the views of every state it stores, notify or not.)
    Zam_CDebugMode& d = *m_pDebugMode;
    Zam_CProject* project = m_pClient->GetOpenProject();
    std::vector<Zam_CResource*> placeholders;
    // The swap empties the member list at once. Whatever the messages below set off can then no
    // longer find these placeholders there and delete them a second time.
    placeholders.swap(d.m_placeholders);
    // The last step shown stays across the refreshes of one debugging run,
    // so that an unchanged step is not shown again.
    if (notify) d.m_steps.clear();
    // The step memory is keyed by the pointer. An entry left behind for a deleted placeholder
    // could be taken for that of a new resource at the same address.
    for (Zam_CResource* resource : placeholders) d.m_steps.erase(resource);
    if (!project) return;
    for (Zam_CConfiguration* configuration : Configurations(project)) {
        configuration->SetStateFlag(1);
        for (Zam_CResource* resource : Resources(configuration)) {
            // Placeholders are deleted below, so storing a fresh state in them would only trouble
            // the views.
            if (std::find(placeholders.begin(), placeholders.end(), resource) != placeholders.end())
                continue;
            resource->SetDebugState(ZAM_DEBUG_NONE);
            resource->SetStoredState(0);
        }
    }
    // The placeholders the targets reported leave the model.
    for (Zam_CResource* resource : placeholders) {
        // The order matters: those who may hold the pointer are told while the object is whole,
        // then it leaves its configuration, and only then is it deleted.
        resource->SendMessageA(ZAM_MSG_ELEMENT_DELETED, ZAM_TYPE_RESOURCE, resource, 1);
        OnElementRemoved(resource);
        if (Zam_CConfiguration* configuration = resource->GetConfiguration())
            configuration->RemoveChildren(resource);
        delete resource;
    }
}

void Zam_CMainFrame::UpdateConfigPasswordStatus() {
    Zam_CDebugMode& d = *m_pDebugMode;
    Zam_CProject* project = m_pClient->GetOpenProject();
    if (!d.m_pDebug || !project) return;
    Wib_CStringList pairs;
    d.m_pDebug->GetConfigPasswordStatusList(&pairs);
    // The list is flat, a name followed by its status. The condition i + 1 < size leaves out a
    // last name that has no status.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        auto* configuration = dynamic_cast<Zam_CConfiguration*>(
            project->FindElement(pairs[i], ZAM_TYPE_CONFIGURATION));
        if (!configuration) continue;
        const int status = std::atoi(pairs[i + 1].c_str());
        const int magnitude = std::abs(status);
        // A status of -1 clears the entered password in any case, while 2 and 4, of either sign,
        // clear one only if it is there. With -4 the magnitude is 4: an entered password is
        // dropped and 4 becomes the access state.
        if ((!configuration->GetEnteredPassword().empty() && (magnitude == 2 || magnitude == 4)) ||
            status == -1)
            configuration->SetEnteredPassword(std::string());
        // This runs at every refresh, so the message goes out only when the state really changes.
        if (configuration->GetAccessState() != magnitude) {
            configuration->SetAccessState(magnitude);
            configuration->SendMessageA(ZAM_MSG_ELEMENT_RENAMED, ZAM_TYPE_CONFIGURATION,
                                        configuration, 1);
        }
    }
}

// Holds are counted, so each holder releases its own. With two holds, three refreshes asked for
// meanwhile and two releases, one refresh follows, after the second release.
void Zam_CMainFrame::HoldTargetRefresh(bool hold) {
    Zam_CDebugMode& d = *m_pDebugMode;
    d.m_nRefreshHolds += hold ? 1 : -1;
    if (d.m_nRefreshHolds > 0 || !d.m_bRefreshHeldBack) return;
    d.m_nRefreshHolds = 0;
    d.m_bRefreshHeldBack = false;
    // Queued, so that the refresh runs from the event loop after the releasing caller has
    // finished.
    QMetaObject::invokeMethod(this, [this] { RouteCommand(ZAM_CMD_REFRESH_STATUS); }, Qt::QueuedConnection);
}

bool Zam_CMainFrame::IsTargetRefreshHeld() const { return m_pDebugMode->m_nRefreshHolds > 0; }

void Zam_CMainFrame::HoldTargetRefreshForBuild() {
    // However often a build asks, it adds one hold, so one release is enough to undo it.
    if (m_bBuildHoldsRefresh) return;
    m_bBuildHoldsRefresh = true;
    HoldTargetRefresh(true);
}

std::vector<Zam_CMainFrame::Zam_ResourceName> Zam_CMainFrame::RunningResources() {
    // Names are returned instead of pointers, because a refresh deletes placeholder resources and
    // the list may be used after several refreshes, as it is after a simulator restart.
    std::vector<Zam_ResourceName> running;
    Zam_CProject* project = m_pClient->GetOpenProject();
    if (!project) return running;
    for (Zam_CConfiguration* configuration : Configurations(project))
        for (Zam_CResource* resource : Resources(configuration)) {
            const int state = resource->GetDebugState();
            if (state == ZAM_DEBUG_RUN_NOCODE || state == ZAM_DEBUG_RUN_CODE)
                running.emplace_back(configuration->GetName(), resource->GetName());
        }
    return running;
}

namespace {

// The resources' names as a user reads them in a line: "Res1", "Res1 and
// Res2", "Res1, Res2 and Res3".
std::string ResourceNamesText(const std::vector<Zam_CMainFrame::Zam_ResourceName>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i].second;
    }
    return text;
}

}  // namespace

void Zam_CMainFrame::StartAgainAfterRestart(const std::vector<Zam_ResourceName>& resources) {
    Wib_CDebug* debug = GetDebugger();
    // Limited to a simulation, so that a real target is not set running from here.
    if (resources.empty() || !debug || !IsDebugSimulating()) return;
    std::vector<Zam_ResourceName> started, left;
    for (const auto& [configuration, name] : resources) {
        debug->StartResource(configuration, name);
        // The state asked for after the start decides, not the result of StartResource. Anything
        // but the two running states puts the resource among those the line reports as not
        // running.
        const int state = debug->GetState(configuration, name, nullptr);
        const bool runs = state == ZAM_DEBUG_RUN_NOCODE || state == ZAM_DEBUG_RUN_CODE;
        (runs ? started : left).emplace_back(configuration, name);
    }
    std::string line;
    if (!started.empty())
        line = "The simulator was restarted: " + ResourceNamesText(started) +
               (started.size() == 1 ? " runs" : " run") + " again.";
    if (!left.empty())
        line += (line.empty() ? "The simulator was restarted: " : " ") + ResourceNamesText(left) +
                (left.size() == 1 ? " does" : " do") +
                " not run: start it with Start all Resources of the Debug menu.";
    // Must come before RefreshTargetStatus below. That refresh reads the locks of the running
    // resources anew and would replace the remembered ones before they were set again.
    if (const std::string locks = LockAgainAfterRestart(started, left); !locks.empty()) line += " " + locks;
    if (Zam_CBuildBar* bar = GetBuildBar()) bar->AddTimedLine(line);
    RefreshTargetStatus();
    m_pClient->RefreshAllViews();
    // A resource started again can reach a breakpoint at once, long before the periodic refresh
    // would show it.
    WatchForHalt();
}

namespace {

// "A and B of Res1", "C of Res2" joined: the variables by resource.
std::string VariablesText(const std::vector<std::pair<std::string, std::vector<std::string>>>& byResource) {
    // With A and B of Res1 and C of Res2 the text is "A and B of Res1 and C of Res2". Commas
    // appear from three entries on.
    std::string text;
    for (size_t r = 0; r < byResource.size(); ++r) {
        if (r > 0) text += r + 1 == byResource.size() ? " and " : ", ";
        const std::vector<std::string>& names = byResource[r].second;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
            text += names[i];
        }
        text += " of " + byResource[r].first;
    }
    return text;
}

}  // namespace

void Zam_CMainFrame::RememberLockedVariables() {
    Zam_CDebugMode& d = *m_pDebugMode;
    if (!d.m_bSimulating || !d.m_pDebug) return;
    constexpr uint16_t kMore = 21, kFailed = 22;
    // Only running resources are asked. One that does not run after a simulator restart therefore
    // keeps its remembered locks through the refreshes until LockAgainAfterRestart uses them.
    for (const auto& [configuration, name] : RunningResources()) {
        Wib_CStringList names;
        uint16_t answer = kMore;
        while (answer == kMore) {
            const size_t had = names.size();
            // The list comes in parts, and each request starts at the number of names already
            // held: with 40 names read, the next one asks from 40.
            answer = d.m_pDebug->GetIOLockVarList(configuration, name, &names, static_cast<int32_t>(had));
            // An answer that promises more but adds no name would repeat for ever, so it counts as
            // a failed read.
            if (answer == kMore && names.size() == had) answer = kFailed;
        }
        // A list that could not be read keeps the one before.
        if (answer == kFailed) continue;
        // An empty list that was read properly means the locks were taken off, and a restart must
        // not bring them back.
        if (names.empty())
            d.m_lockedWhileSimulating.erase({configuration, name});
        else
            d.m_lockedWhileSimulating[{configuration, name}] = std::move(names);
    }
}

std::string Zam_CMainFrame::LockAgainAfterRestart(const std::vector<Zam_ResourceName>& started,
                                                  const std::vector<Zam_ResourceName>& left) {
    Zam_CDebugMode& d = *m_pDebugMode;
    Wib_CDebug* debug = GetDebugger();
    std::vector<std::pair<std::string, std::vector<std::string>>> again, lost;
    for (const Zam_ResourceName& resource : started) {
        const auto found = d.m_lockedWhileSimulating.find(resource);
        if (found == d.m_lockedWhileSimulating.end()) continue;
        std::vector<std::string> locked, failed;
        // Without a debugger each variable counts as failed, so it is still named in the text as
        // lost.
        for (const std::string& variable : found->second)
            (debug && debug->LockIO(resource.first, resource.second, variable) ? locked : failed).push_back(variable);
        if (!locked.empty()) again.emplace_back(resource.second, std::move(locked));
        if (!failed.empty()) lost.emplace_back(resource.second, std::move(failed));
    }
    // Resources that do not run are not locked again; the locks remembered for them are reported
    // as lost.
    for (const Zam_ResourceName& resource : left)
        if (const auto found = d.m_lockedWhileSimulating.find(resource); found != d.m_lockedWhileSimulating.end())
            lost.emplace_back(resource.second, found->second);
    // The remembered locks are used up here. The next refresh collects those that the targets
    // really have.
    d.m_lockedWhileSimulating.clear();
    std::string text;
    // The restart gave the variables their initial values: the values
    // written to them while they were locked are not set again.
    if (!again.empty())
        text = "Locked again, at the values the restart gave them: " + VariablesText(again) + ".";
    if (!lost.empty())
        text += std::string(text.empty() ? "" : " ") + "The locks of " + VariablesText(lost) +
                " were lost: lock them again.";
    return text;
}

void Zam_CMainFrame::RefreshQuietlyWhileTargetsAnswerAgain(int32_t firstMs, int32_t forMs,
                                                           std::vector<Zam_ResourceName> runAgain) {
    // A restarted simulator is not reached at once: the data server finds
    // its dialog with the one before broken at the first request. The
    // targets are asked after `firstMs`, then again every few tenths of a
    // second (the periodic refreshes meanwhile are quiet too), without a
    // word about what fails, until a refresh reaches them or `forMs` is up.
    constexpr int kQuietRetryMs = 300;
    Zam_CDebugMode& d = *m_pDebugMode;
    d.m_bQuietErrors = true;
    // The timer belongs to the frame and deletes itself when the retries end. The elapsed time is
    // shared with its handler because both outlive this call.
    auto* again = new QTimer(this);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    connect(again, &QTimer::timeout, this, [this, again, since, forMs, runAgain] {
        Zam_CDebugMode& mode = *m_pDebugMode;
        bool answered = false;
        // A refresh that is held or already running would return at once without asking the
        // targets. The error flag, just cleared, would then look like an answer, so such a turn is
        // left out.
        if (IsDebugSimulating() && !mode.m_bRefreshRunning && mode.m_nRefreshHolds == 0) {
            mode.m_bQuietErrorSeen = false;
            RefreshTargetStatus();
            answered = !mode.m_bQuietErrorSeen;
        }
        // The time counts from the call, `firstMs` included. With `forMs` at 5000, a failure after
        // 4900 ms leads to one more try, and the next tick ends the retries whatever it brings.
        if (!answered && IsDebugSimulating() && since->elapsed() < forMs) return;
        // Switched off before the resources are started again, so that errors from those starts
        // are shown.
        mode.m_bQuietErrors = false;
        again->stop();
        again->deleteLater();
        if (!IsDebugSimulating() || runAgain.empty()) return;
        if (answered) {
            StartAgainAfterRestart(runAgain);
        } else if (Zam_CBuildBar* bar = GetBuildBar()) {
            bar->AddTimedLine("The simulator was restarted but does not answer yet: start " +
                              ResourceNamesText(runAgain) +
                              " with Start all Resources of the Debug menu once it does.");
        }
    });
    // The retry timer is also the context of this single shot, so nothing is started if it has
    // been destroyed with the frame meanwhile.
    QTimer::singleShot(firstMs, again, [again] { again->start(kQuietRetryMs); });
}

void Zam_CMainFrame::RefreshTargetStatus() {
    Zam_CDebugMode& d = *m_pDebugMode;
    if (d.m_nRefreshHolds > 0) {
        d.m_bRefreshHeldBack = true;
        return;
    }
    if (d.m_bRefreshRunning) {
        // Asked again while running (from an event loop the refresh runs):
        // one more refresh once this one has ended.
        d.m_bRefreshPending = true;
        return;
    }
    // A simulator that has died leaves the data server waiting for it: the
    // targets are not asked (the end is told apart).
    if (d.m_bSimulating && d.m_pPrograms->SimulatorEnded()) return;
    d.m_bRefreshPending = false;
    // No path may return between here and the line that clears the flag. A flag left set would
    // turn every later refresh into a mere pending request.
    d.m_bRefreshRunning = true;
    UpdateConfigPasswordStatus();
    Zam_CProject* project = m_pClient->GetOpenProject();
    // Once debugging has ended (Stop Simulation, the debugger not gone yet)
    // the targets are not read: their states were cleared, and a halt would
    // be shown again, opening its program with its editor over the workbench.
    const Wib_CResourceList* list =
        d.m_pDebug && project && AppDebugState() == 1 ? d.m_pDebug->RefreshAllResource() : nullptr;
    if (list) {
        // Done only when the targets delivered a list, otherwise the states shown stay as they
        // are. It also deletes the placeholders of the last refresh, and those still reported are
        // added anew below.
        ResetResourceStates(false);
        int placeholders = 0;
        for (const auto& record : *list) {
            auto* configuration = dynamic_cast<Zam_CConfiguration*>(
                project->FindElement(record->GetConfName(), ZAM_TYPE_CONFIGURATION));
            if (!configuration) continue;
            const std::string name = AfterLastBackslash(record->GetResName());
            Zam_CResource* resource = FindResource(configuration, name, record->GetResNum());
            if (!resource) {
                // A simulator's report of a resource the project lacks is ignored. A real target
                // may hold such a resource, and it gets a placeholder so that the user sees it.
                if (d.m_bSimulating) continue;
                resource = project->AddUndefinedResource(++placeholders, configuration->GetName(),
                                                         name, record->GetResNum());
                if (!resource) continue;
                // Being in this list is what makes ResetResourceStates take the resource out of
                // the model and delete it.
                d.m_placeholders.push_back(resource);
            }
            const int state = record->GetStateRes();
            if (record->GetStateTarget() == WIB_TARGET_ACTIVE) {
                resource->SetDebugState(state);
                Wib_STEPPING_INFO info;
                record->GetSteppingInfo(info);
                // As plain bytes the whole information can be compared with the last one in a
                // single step. A step is skipped only if the state and all 660 bytes are
                // unchanged.
                std::array<uint8_t, Zam_SStepMemory::kInfoSize> bytes{};
                std::memcpy(bytes.data(), &info, bytes.size());
                Zam_SStepMemory& memory = d.StepMemory(resource);
                if (memory.lastState == state && memory.info == bytes) continue;
                ShowStepInEditors(resource, configuration, bytes, state);
                memory.lastState = state;
                memory.info = bytes;
            } else if (record->GetStateTarget() == WIB_TARGET_STORED) {
                // A stored record fills in a state only where there is none, while an active one
                // overwrites. Whichever of the two comes first, the active state wins.
                if (resource->GetDebugState() == ZAM_DEBUG_NONE) resource->SetDebugState(state);
                resource->SetStoredState(1);
            }
        }
        // What is still without a state was in no record that gave it one, and shows as having no
        // code on its target.
        for (Zam_CConfiguration* configuration : Configurations(project))
            for (Zam_CResource* resource : Resources(configuration))
                if (resource->GetDebugState() == ZAM_DEBUG_NONE)
                    resource->SetDebugState(ZAM_DEBUG_NOCODE);
        // Comes after the states are stored, since it picks the running resources by them.
        RememberLockedVariables();
    }
    d.m_bRefreshRunning = false;
    if (d.m_bRefreshPending) {
        d.m_bRefreshPending = false;
        // Queued and not called directly, so that repeated requests do not nest one refresh in
        // another.
        QMetaObject::invokeMethod(
            this, [this] { RouteCommand(ZAM_CMD_REFRESH_STATUS); }, Qt::QueuedConnection);
    }
    if (d.m_bHaltWatch) {
        // The watch keeps itself going from here: each refresh starts the timer for the next. It
        // ends when the 10 seconds are up or when no resource runs with a breakpoint set, for
        // example after the halt it waited for.
        const bool watching = std::chrono::steady_clock::now() < d.m_haltWatchEnd;
        if (watching && project && RunsWithBreakpointsSet(project))
            d.m_haltWatchTimer.start(kHaltWatchMs);
        else
            StopHaltWatch(d);
    }
    m_pClient->RefreshAllViews();
    emit targetStatusRefreshed();
}

void Zam_CMainFrame::WatchForHalt() {
    Zam_CDebugMode& d = *m_pDebugMode;
    d.m_bHaltWatch = true;
    d.m_haltWatchEnd = std::chrono::steady_clock::now() + kHaltWatchSpan;
    // A further start moves the end of the watch, but a timer already running is left alone.
    // Starts in quick succession would otherwise keep putting off the next look.
    if (!d.m_haltWatchTimer.isActive()) d.m_haltWatchTimer.start(kHaltWatchMs);
}

void Zam_CMainFrame::ShowStepInEditors(Zam_CResource* resource, Zam_CConfiguration* configuration,
                                       const std::array<uint8_t, 660>& bytes, int state) {
    Zam_CProject* project = m_pClient->GetOpenProject();
    Zam_SteppingInfo info;
    std::memcpy(&info, bytes.data(), sizeof info);
    // The texts come from the target: each ends within its field.
    info.Text1[sizeof info.Text1 - 1] = 0;
    info.Text2[sizeof info.Text2 - 1] = 0;
    // Stays -1 when no program is found for the step, and goes to the editors like that.
    int32_t programReference = -1;
    Zam_CStepDebug* stepDebug = project ? project->GetStepDebug() : nullptr;
    std::string pouName;
    int32_t number1 = 0, number2 = 0, language = 0;
    Zam_CProgram* program = nullptr;
    bool shownInEditor = false;
    if (stepDebug) {
        stepDebug->GetInfoOnStep(info, configuration->GetName(), resource->GetName(), pouName,
                                 number1, number2, &language, &program);
    }
    if (program) {
        programReference = program->GetReference();
        if (program->IsLockedByPassword() && !program->IsLockedByUser() && !program->IsReadOnly(0))
            UnlockProtectedProgram(program);
        // The lock is asked for again, because the attempt to unlock may not have succeeded. A
        // program that stays locked is not opened in an editor.
        const bool stillLocked = program->IsLockedByPassword() && !program->IsReadOnly(0);
        if (!stillLocked) {
            shownInEditor = true;
            // The source lies in a folder for each configuration and resource: program Main of
            // Res1 in Conf1 is Main.stf in folder Res1 within folder Conf1.
            const std::string source = plat::paths::Join(
                plat::paths::Join(
                    plat::paths::Join(project->GetProjectFolder(), configuration->GetName()),
                    resource->GetName()),
                program->GetName() + ".stf");
            if (program->GetSection() == ZAM_SECTION_FUNCTION_BLOCKS) {
                // The instances of a function block share one code, so the editor also needs the
                // instance, which the target reports in the second text.
                const std::string instance = BoundedText(info.Text2, sizeof info.Text2);
                ZAM_QESH(QeshEditFB, language, source.c_str(), resource->GetDummySTFPath().c_str(),
                         instance.c_str());
            } else {
                // A program without a password is opened with a null pointer, not with an empty
                // text.
                const std::string password =
                    program->IsPasswordProtected() ? program->GetPassword() : std::string();
                ZAM_QESH(QeshEdit, language, source.c_str(),
                         password.empty() ? nullptr : password.c_str());
            }
        }
    }
    // Sent even when no program was opened, so the step editors learn of the state in any case.
    StepMessage message{};
    message.state = state;
    message.resourceNumber = resource->GetResourceNumber();
    message.programReference = programReference;
    std::memcpy(message.info, bytes.data(), sizeof message.info);
    for (const char* editor : kStepEditors)
        ZAM_QESH(QeshPutMessage, kStepMessageCode, &message, static_cast<int32_t>(sizeof message),
                 editor);
    // A halt an editor shows leaves that editor in front; one no editor can
    // show (no program known, or still locked) brings the workbench up.
    if (!shownInEditor && (state == ZAM_DEBUG_STOP || state == ZAM_DEBUG_BREAK || state == ZAM_DEBUG_ERROR)) {
        raise();
        activateWindow();
    }
}

// The first place that applies decides. If a dictionary or wiring window is in front and its
// resource is not found, the result is null, and the selection in the architecture view is not
// tried.
Zam_CProjectElement* Zam_CMainFrame::GetActiveElement() {
    Zam_CProject* project = m_pClient->GetOpenProject();
    const auto resourceNamed = [project](const std::string& name) -> Zam_CProjectElement* {
        return project && !name.empty() ? project->FindElement(name, ZAM_TYPE_RESOURCE) : nullptr;
    };
    // A dictionary or I/O wiring window in front acts on its own resource.
    if (CZamApp* app = Zam_GetApp(); app && app->GetMainFrame() == this) {
        if (DIC_CChildFrame* dictionary = Zam_GetActiveDictionary(*app)) {
            std::string name;
            dictionary->GetDocument().GetTree().GetResName(name);
            return resourceNamed(name);
        }
        if (Hux_CMdiChildWnd* wiring = Zam_GetActiveIOWiring(*app))
            return resourceNamed(wiring->Document().ResourceName);
    }
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(m_pClient->GetArchitectureDocument());
    if (!document) return nullptr;
    if (Zam_CGraphItem* item = document->GetSelectedItem()) {
        if (item->GetItemKind() == ZAM_ITEM_RESOURCE) return item->GetElement();
        if (item->GetItemKind() == ZAM_ITEM_CONFIGURATION) return item->GetSelectedElement();
        // A selected item of another kind ends the search, so the Project Tree does not answer in
        // place of a visible selection.
        return nullptr;
    }
    // Nothing chosen in the views: the resource of what is chosen in the
    // Project Tree dock (a resource, or a program or folder under one).
    if (m_pProjectContent)
        if (QTreeWidget* tree = m_pProjectContent->GetProgramsTree())
            if (Zam_CProjectElement* element = CZamIOConfigView::ElementOf(tree->currentItem()))
                return element->GetResource();
    return nullptr;
}

// ---- simulator load files -----------------------------------------------------------

int Zam_CMainFrame::AppendPouCodeFiles(const std::string& resourceFolder,
                                       const std::string& resourceName,
                                       const std::string& codeFile) {
    std::string error;
    // The user has seen the error when 0 comes back, so the caller stops without another message.
    if (zam_simfiles::AppendPouCodeFiles(resourceFolder, resourceName, codeFile, error)) return 1;
    plat::usermsg::MessageBox(error, "Simulation",
                              plat::usermsg::MB_OK | plat::usermsg::MB_ICONSTOP);
    return 0;
}

// Gives 0 without a project or at the first file that fails, and the common simulator is then not
// started. It gives 1 also when no load file had to be built.
int Zam_CMainFrame::PrepareSimulationFiles() {
    Zam_CProject* project = m_pClient->GetOpenProject();
    if (!project) return 0;
    Zam_CDebugMode& d = *m_pDebugMode;
    CZamApp* app = Zam_GetApp();
    const bool single = m_pClient->IsSingleResource();
    const std::string currentFolder = app ? app->GetCurrentResourceFolder() : std::string();
    const std::string projectFolder = project->GetProjectFolder();
    bool built = false;
    for (Zam_CConfiguration* configuration : Configurations(project)) {
        for (Zam_CResource* resource : Resources(configuration)) {
            std::string folder;
            resource->GetDir(folder);
            // With a single resource in work, the others are passed over by their folder. If no
            // current folder is known, all resources are taken.
            if (single && !currentFolder.empty() &&
                !plat::text::EqualsNoCase(folder, currentFolder))
                continue;
            // Such a resource gets a simulator start of its own and needs none of the load files
            // below.
            if (resource->IsTargetVelmora3()) {
                d.m_pPrograms->StartSimulatorVelmora3(projectFolder, resource->GetName());
                continue;
            }
            const int32_t number = resource->GetResourceNumber();
            std::string error;
            const std::string conf = zam_simfiles::LoadFilePath(
                projectFolder, number, zam_simfiles::Suffix::Configuration);
            // The load files are told apart by the resource number. An error in copying the
            // configuration ends the whole preparation, before any code is appended for this
            // resource.
            if (!zam_simfiles::CopyConfigurationCode(folder, resource->GetName(), conf, error)) {
                plat::usermsg::MessageBox(error, "Simulation",
                                          plat::usermsg::MB_OK | plat::usermsg::MB_ICONSTOP);
                return 0;
            }
            if (!AppendPouCodeFiles(
                    folder, resource->GetName(),
                    zam_simfiles::LoadFilePath(projectFolder, number, zam_simfiles::Suffix::Code)))
                return 0;
            built = true;
        }
    }
    // Started once, after the files of all resources are in place, and not at all if only Velmora3
    // resources were found.
    if (built) d.m_pPrograms->StartSimulator();
    return 1;
}
