#pragma once
// What the main frame keeps while the workbench debugs: the debugger object
// and its adapter for the project model, the simulating flag, the status
// refresh (timer 1 and its re-entry guard), the placeholder resources the
// targets reported, the last step shown for each resource, the pending SFC
// breakpoint text and the programs the debug mode starts and stops.
#include <atomic>
#include <QObject>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debugger/debug/Wib_DebugOutput.h"

class Wib_CDebug;
class Zam_CDebugClientAdapter;
class Zam_CFrameEditorDebugger;
class Zam_CMainFrame;
class Zam_CResource;

// Resource debug states as the debugger reports them.
enum Zam_EDebugState : int {
    ZAM_DEBUG_NONE = 0,
    ZAM_DEBUG_RUN_NOCODE = 1,
    ZAM_DEBUG_STOP = 2,
    ZAM_DEBUG_READY = 3,
    ZAM_DEBUG_BREAK = 4,
    ZAM_DEBUG_ERROR = 5,
    ZAM_DEBUG_CODE = 6,
    ZAM_DEBUG_NOCODE = 7,
    ZAM_DEBUG_RUN_CODE = 8,
    ZAM_DEBUG_NO_STATE = 13,  // the debugger has no state: never stored
    ZAM_DEBUG_STEPPING = 14,
    ZAM_DEBUG_STEPPING_ERROR_FIRST = 15,
    ZAM_DEBUG_STEPPING_ERROR_LAST = 17,
};

// The display text of a debug state ("" for none).
std::string Zam_DebugStateText(int state);

// Resource debug commands of ExecuteResourceCommand.
enum Zam_EResourceCommand : int {
    ZAM_RESCMD_REAL_TIME = 0,
    ZAM_RESCMD_CYCLE_TO_CYCLE = 1,
    ZAM_RESCMD_ONE_CYCLE = 2,
    ZAM_RESCMD_STEP = 3,
    ZAM_RESCMD_STEP_INTO = 4,
    ZAM_RESCMD_SHOW_STEP = 5,
};

// Debug command ids of the menus and bars.
enum Zam_EDebugCommand : int {
    ZAM_CMD_STEP = 766,
    ZAM_CMD_STEP_INTO = 767,
    ZAM_CMD_SHOW_CURRENT_STEP = 768,
    ZAM_CMD_DEBUG_FB = 776,
    ZAM_CMD_REFRESH_STATUS = 788,
    ZAM_CMD_STOP_ALL_RESOURCES = 896,
    ZAM_CMD_REAL_TIME_MODE = 898,
    ZAM_CMD_CYCLE_TO_CYCLE_MODE = 899,
    ZAM_CMD_EXECUTE_ONE_CYCLE = 900,
    ZAM_CMD_SET_CYCLE_TIMING = 901,
    ZAM_CMD_REAL_TIME_OR_CYCLE = 931,
    ZAM_CMD_ONLINE_CHANGE_DOWNLOAD = 969,
    ZAM_CMD_ONLINE_CHANGE_UPDATE = 970,
    ZAM_CMD_START_FROM_SAVED_CODE = 971,
    ZAM_CMD_SAVE_CODE_ON_TARGET = 973,
    ZAM_CMD_DIAGNOSIS = 975,
    ZAM_CMD_START_RESOURCE = 979,
    ZAM_CMD_STOP_RESOURCE = 980,
    ZAM_CMD_START_ALL_RESOURCES = 7108,
    ZAM_CMD_CLEAN_STORED_CODE = 61233,
};

// Private messages of the main frame (WM_USER + n).
enum : uint32_t {
    ZAM_MSG_DEBUG_MODE = 1045,          // User 21
    ZAM_MSG_DEBUGGER_CONNECT = 1046,    // User 22
    ZAM_MSG_SFC_BREAKPOINT = 1048,      // User 24
    ZAM_MSG_TARGET_STATUS = 1054,       // User 30: the debugger's notification
    ZAM_MSG_DEBUG_MODE_CHANGED = 1068,  // User 44
};

// The programs that debugging starts and stops (the target data server,
// the simulators, the HMI data server and viewer). The frame's own set asks
// the application (Zam_CAppDebugPrograms); this base starts nothing.
class Zam_IDebugPrograms {
public:
    virtual ~Zam_IDebugPrograms() = default;
    virtual void StartTargetDataServer() {}
    virtual void StopTargetDataServer() {}
    // The simulator programs for the load files just built.
    virtual void StartSimulator() {}
    // The generation-3 simulator of one resource.
    virtual void StartSimulatorVelmora3(const std::string& projectFolder,
                                        const std::string& resource) {
        (void)projectFolder, (void)resource;
    }
    virtual void QuitSimulator() {}
    // Whether the simulator died (its end is then told to the user apart).
    virtual bool SimulatorEnded() { return false; }
    virtual void StartHmi() {}
    virtual void StopHmi() {}
};

// The programs as the application starts them (nothing without one).
class Zam_CAppDebugPrograms : public Zam_IDebugPrograms {
public:
    explicit Zam_CAppDebugPrograms(QWidget* owner) : m_pOwner(owner) {}
    void StartTargetDataServer() override;
    void StopTargetDataServer() override;
    void StartSimulator() override;
    void StartSimulatorVelmora3(const std::string& projectFolder,
                                const std::string& resource) override;
    void QuitSimulator() override;
    bool SimulatorEnded() override;

private:
    QWidget* m_pOwner;
};

// The last step report shown of a resource.
struct Zam_SStepMemory {
    static constexpr size_t kInfoSize = 660;
    int lastState = -1;  // -1: the next refresh shows the step again
    std::array<uint8_t, kInfoSize> info{};
};

class Zam_CDebugMode : public QObject, public Wib_IDebugOutput {
    Q_OBJECT
public:
    explicit Zam_CDebugMode(Zam_CMainFrame& frame);
    ~Zam_CDebugMode() override;

    Zam_CMainFrame& m_frame;
    std::unique_ptr<Wib_CDebug> m_pDebug;
    std::unique_ptr<Zam_CDebugClientAdapter> m_pAdapter;
    std::unique_ptr<Zam_CFrameEditorDebugger> m_pEditorDebugger;
    bool m_bSimulating = false;
    // Whether the main tool bar was shown when debugging began in the
    // dictionary, which keeps it away while it debugs.
    bool m_bMainBarBeforeDictionary = true;
    bool m_bNeedsInit = false;
    int m_nDebugState = 0;  // without an application
    bool m_bRefreshRunning = false;
    bool m_bRefreshPending = false;
    int m_nRefreshHolds = 0;
    bool m_bRefreshHeldBack = false;
    // While set, what the debugger reports failing is not printed, only
    // noted (it may come from the link's event thread).
    std::atomic<bool> m_bQuietErrors{false};
    std::atomic<bool> m_bQuietErrorSeen{false};
    // While simulating: the locked I/O variables of each running resource
    // (configuration and resource name) as the last refresh read them, set
    // again on a simulator that was restarted.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_lockedWhileSimulating;
    bool m_bMainToolBarWasVisible = true;
    QTimer m_refreshTimer;  // timer 1
    QTimer m_haltWatchTimer;  // single shot, see Zam_CMainFrame::WatchForHalt
    bool m_bHaltWatch = false;
    std::chrono::steady_clock::time_point m_haltWatchEnd;
    std::vector<Zam_CResource*> m_placeholders;
    std::map<const Zam_CResource*, Zam_SStepMemory> m_steps;
    std::string m_strPendingSfc;
    Zam_CAppDebugPrograms m_defaultPrograms;
    Zam_IDebugPrograms* m_pPrograms = &m_defaultPrograms;
    QWidget* m_pDiagnosisSheet = nullptr;

    Zam_SStepMemory& StepMemory(const Zam_CResource* resource) { return m_steps[resource]; }

    // Wib_IDebugOutput: the debugger's lines go to the output bar.
    void OnErrorLine(intptr_t window, const std::string& line) override;
    void OnConfigurationError(intptr_t window, const std::string& configuration) override;
    void ShowMessage(intptr_t window, const std::string& text) override;
    void InstallOutput();
    void RemoveOutput();

private:
    Wib_IDebugOutput* m_pNextOutput = nullptr;
    bool m_bOutputInstalled = false;
};
