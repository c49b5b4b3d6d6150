// The main frame's debug commands: the resource commands of the debug bar
// and menu, the execution modes and stepping, the SFC breakpoint requests,
// and the breakpoints brought in line with the targets when debugging
// starts and ends.
#include <QApplication>
#include <QShortcut>
#include <utility>
#include <cstdio>

#include "debugger/debug/Wib_CDebug.h"
#include "dictionary/list/Kejlist_CBaseListCtrl.h"
#include "platform/Vok/Vok.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/debugmode/Zam_DebugModeSupport.h"
#include "workbench/dialogs/Zam_CDiagnosticSheet.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CDlgOkOkAll.h"
#include "workbench/shell/Zam_CDlgYesYesAllNoNoAll.h"
#include "workbench/shell/Zam_CMainFrame.h"

using namespace zam_debugmode;

namespace {

// The dictionary list that has the focus, null when the focus is elsewhere.
Kejlist_CBaseListCtrl* FocusedDictionaryList() {
    return dynamic_cast<Kejlist_CBaseListCtrl*>(QApplication::focusWidget());
}

constexpr const char* kDebugModeTitle = "Debug mode";
constexpr uint16_t kDebugCmdStep = 30, kDebugCmdStepInto = 31;
constexpr int32_t kOnlineChangeNotDone = -501;

bool AskYesNo(const std::string& text) {
    return plat::usermsg::MessageBox(text, "Debug",
                                     plat::usermsg::MB_YESNO | plat::usermsg::MB_ICONQUESTION) ==
           plat::usermsg::IDYES;
}

bool IsHaltedState(int state) {
    return state == ZAM_DEBUG_STOP || state == ZAM_DEBUG_BREAK || state == ZAM_DEBUG_ERROR;
}

std::string Format(const char* pattern, const std::string& name) {
    const int length = std::snprintf(nullptr, 0, pattern, name.c_str());
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, name.c_str());
    return text;
}

// A Yes / No question with "to all" answers remembered by `decided` (0
// while asking, else the answer for all): true for Yes.
bool AskForAll(QWidget* parent, const std::string& text, int& decided) {
    if (decided == 0) {
        parent->raise();
        parent->activateWindow();
        Zam_CDlgYesYesAllNoNoAll dialog(parent);
        switch (dialog.DoModalWith(kDebugModeTitle, text)) {
            case Zam_CDlgYesYesAllNoNoAll::RESULT_YES:
                return true;
            case Zam_CDlgYesYesAllNoNoAll::RESULT_YES_ALL:
                decided = Zam_CDlgYesYesAllNoNoAll::RESULT_YES;
                return true;
            case Zam_CDlgYesYesAllNoNoAll::RESULT_NO_ALL:
                decided = Zam_CDlgYesYesAllNoNoAll::RESULT_NO;
                return false;
            default:
                return false;  // No, or the window closed
        }
    }
    return decided == Zam_CDlgYesYesAllNoNoAll::RESULT_YES;
}

// The table's breakpoints of a resource, released when done.
class ResourceBreakpoints {
public:
    ResourceBreakpoints(Zam_CStepDebug* stepDebug, Zam_CConfiguration* configuration,
                        Zam_CResource* resource) {
        if (stepDebug)
            m_count = stepDebug->GetBreakpoints(configuration->GetReference(),
                                                resource->GetReference(), -1, m_list);
        if (!m_list) m_count = 0;
    }
    ~ResourceBreakpoints() { Zam_CStepDebug::FreeBreakpoints(m_list); }
    ResourceBreakpoints(const ResourceBreakpoints&) = delete;
    ResourceBreakpoints& operator=(const ResourceBreakpoints&) = delete;
    int Count() const { return m_count; }
    Zam_SBreakPoint& operator[](int index) { return *m_list[index]; }

private:
    Zam_SBreakPoint** m_list = nullptr;
    int m_count = 0;
};

}  // namespace

// ---- execution modes and stepping ------------------------------------------------------

void Zam_CMainFrame::ExecuteResourceCommand(int command, Zam_CResource* resource) {
    Zam_CResource* target = resource ? resource : dynamic_cast<Zam_CResource*>(GetActiveElement());
    Wib_CDebug* debug = GetDebugger();
    if (!target || !debug) return;
    const std::string configuration = ConfigurationName(target), name = target->GetName();
    bool readState = true;
    switch (command) {
        case ZAM_RESCMD_REAL_TIME:
            debug->PutRealTime(configuration, name);
            break;
        case ZAM_RESCMD_CYCLE_TO_CYCLE:
            debug->PutCycleToCycleMode(configuration, name);
            break;
        case ZAM_RESCMD_STEP:
            debug->SendDebugCmdSbs(configuration, name, kDebugCmdStep);
            break;
        case ZAM_RESCMD_STEP_INTO:
            debug->SendDebugCmdSbs(configuration, name, kDebugCmdStepInto);
            break;
        case ZAM_RESCMD_ONE_CYCLE:
            debug->ExecOneCycle(configuration, name);
            readState = false;
            break;
        default:
            readState = false;
            break;
    }
    if (readState) {
        const int state = debug->GetState(configuration, name, nullptr);
        if (state != ZAM_DEBUG_NO_STATE) target->SetDebugState(state);
    }
    m_pDebugMode->StepMemory(target).lastState = -1;
    RefreshTargetStatus();
}

void Zam_CMainFrame::CreateDebugKeys() {
    static constexpr std::pair<int, int> kKeys[] = {{Qt::Key_F10, ZAM_RESCMD_ONE_CYCLE},
                                                    {Qt::Key_F8, ZAM_RESCMD_STEP},
                                                    {Qt::Key_F9, ZAM_RESCMD_STEP_INTO}};
    for (const auto& entry : kKeys) {
        const int key = entry.first, command = entry.second;
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            // Outside debugging, or in a state the command does not fit,
            // the key does nothing.
            if (AppDebugState() != 0 && IsResourceCommandAllowed(command)) ExecuteResourceCommand(command);
        });
    }
}

int Zam_CMainFrame::IsResourceCommandAllowed(int command) {
    if (AppDebugState() != 1 || command < 0 || command > ZAM_RESCMD_SHOW_STEP) return 0;
    auto* resource = dynamic_cast<Zam_CResource*>(GetActiveElement());
    if (!resource) return 0;
    const int state = resource->GetDebugState();
    const bool halted = IsHaltedState(state);
    switch (command) {
        case ZAM_RESCMD_CYCLE_TO_CYCLE:
            return halted ? 0 : 1;
        case ZAM_RESCMD_SHOW_STEP:
            return IsSteppingState(state) ? 1 : 0;
        default:
            return halted || state == ZAM_DEBUG_STEPPING ? 1 : 0;
    }
}

// ---- the debug commands -------------------------------------------------------------------

int Zam_CMainFrame::DebugCommandState(int commandId) {
    const bool debugging = AppDebugState() == 1;
    auto* resource = dynamic_cast<Zam_CResource*>(GetActiveElement());
    const bool onResource = debugging && resource && GetDebugger();
    switch (commandId) {
        case ZAM_CMD_REAL_TIME_MODE:
            return IsResourceCommandAllowed(ZAM_RESCMD_REAL_TIME);
        case ZAM_CMD_CYCLE_TO_CYCLE_MODE:
            return IsResourceCommandAllowed(ZAM_RESCMD_CYCLE_TO_CYCLE);
        case ZAM_CMD_EXECUTE_ONE_CYCLE:
            return IsResourceCommandAllowed(ZAM_RESCMD_ONE_CYCLE);
        case ZAM_CMD_STEP:
            return IsResourceCommandAllowed(ZAM_RESCMD_STEP);
        case ZAM_CMD_STEP_INTO:
            return IsResourceCommandAllowed(ZAM_RESCMD_STEP_INTO);
        case ZAM_CMD_SHOW_CURRENT_STEP:
            return IsResourceCommandAllowed(ZAM_RESCMD_SHOW_STEP);
        case ZAM_CMD_SET_CYCLE_TIMING:
        case ZAM_CMD_CLEAN_STORED_CODE:
        case ZAM_CMD_REAL_TIME_OR_CYCLE:
            return onResource ? 1 : 0;
        case ZAM_CMD_DIAGNOSIS:
            return onResource && !m_pDebugMode->m_pDiagnosisSheet ? 1 : 0;
        case ZAM_CMD_START_RESOURCE:
        case ZAM_CMD_STOP_RESOURCE:
        case ZAM_CMD_SAVE_CODE_ON_TARGET:
            return onResource && ZAM_QESH(QeshIsFennrickMode) == 0 ? 1 : 0;
        case ZAM_CMD_START_ALL_RESOURCES:
        case ZAM_CMD_STOP_ALL_RESOURCES:
            // They talk to the targets: only with a debugger object.
            return !m_pClient->IsSingleResource() && GetDebugger() ? 1 : 0;
        case ZAM_CMD_START_FROM_SAVED_CODE:
            return 0;
        case ZAM_CMD_REFRESH_STATUS:
            return debugging ? 1 : 0;
        case ZAM_CMD_DEBUG_FB: {
            if (!debugging) return 0;
            Kejlist_CBaseListCtrl* list = FocusedDictionaryList();
            return !list || list->IsInstance() ? 1 : 0;
        }
        case ZAM_CMD_ONLINE_CHANGE_UPDATE:
            return onResource && !IsSteppingState(GetLastSteppingState(resource)) ? 1 : 0;
        default:
            return -1;
    }
}

bool Zam_CMainFrame::RunDebugCommand(int commandId) {
    if (DebugCommandState(commandId) < 0) return false;
    if (DebugCommandState(commandId) == 0) return true;
    if (commandId == ZAM_CMD_DEBUG_FB) {
        if (Kejlist_CBaseListCtrl* list = FocusedDictionaryList()) list->CallFBDebug();
        return true;
    }
    Wib_CDebug* debug = GetDebugger();
    auto* resource = dynamic_cast<Zam_CResource*>(GetActiveElement());
    const std::string configuration = resource ? ConfigurationName(resource) : std::string();
    const std::string name = resource ? resource->GetName() : std::string();
    // The resource's new state from the target (13: none to store).
    auto updateState = [&] {
        const int state = debug->GetState(configuration, name, nullptr);
        if (state != ZAM_DEBUG_NO_STATE) resource->SetDebugState(state);
    };
    const char* cycleQuestion = "Do you want to switch to \"cycle-to-cycle\" mode?";
    switch (commandId) {
        case ZAM_CMD_REAL_TIME_MODE:
            ExecuteResourceCommand(ZAM_RESCMD_REAL_TIME);
            break;
        case ZAM_CMD_CYCLE_TO_CYCLE_MODE:
            if (AskYesNo(cycleQuestion)) ExecuteResourceCommand(ZAM_RESCMD_CYCLE_TO_CYCLE);
            break;
        case ZAM_CMD_EXECUTE_ONE_CYCLE:
            ExecuteResourceCommand(ZAM_RESCMD_ONE_CYCLE);
            break;
        case ZAM_CMD_STEP:
            ExecuteResourceCommand(ZAM_RESCMD_STEP);
            break;
        case ZAM_CMD_STEP_INTO:
            ExecuteResourceCommand(ZAM_RESCMD_STEP_INTO);
            break;
        case ZAM_CMD_SHOW_CURRENT_STEP:
            ExecuteResourceCommand(ZAM_RESCMD_SHOW_STEP);
            break;
        case ZAM_CMD_SET_CYCLE_TIMING:
            debug->SetCycleTime(configuration, name);
            break;
        case ZAM_CMD_START_RESOURCE:
            debug->StartResource(configuration, name);
            updateState();
            m_pClient->RefreshAllViews();
            WatchForHalt();
            break;
        case ZAM_CMD_STOP_RESOURCE:
            if (!AskYesNo("Stop resource now ?")) break;
            debug->StopResource(configuration, name);
            updateState();
            m_pClient->RefreshAllViews();
            break;
        case ZAM_CMD_START_ALL_RESOURCES: {
            std::vector<std::pair<std::string, std::string>> names;
            if (const Wib_CResourceList* list = debug->RefreshAllResource())
                for (const auto& record : *list)
                    names.emplace_back(record->GetConfName(), record->GetResName());
            Zam_CProject* project = m_pClient->GetOpenProject();
            for (const auto& [conf, res] : names) {
                debug->StartResource(conf, res);
                const int state = debug->GetState(conf, res, nullptr);
                if (state == ZAM_DEBUG_NO_STATE || !project) continue;
                if (auto* config = project->FindElement(conf, ZAM_TYPE_CONFIGURATION))
                    if (auto* found = dynamic_cast<Zam_CResource*>(
                            config->FindElement(res, ZAM_TYPE_RESOURCE)))
                        found->SetDebugState(state);
            }
            RefreshTargetStatus();
            m_pClient->RefreshAllViews();
            WatchForHalt();
            break;
        }
        case ZAM_CMD_STOP_ALL_RESOURCES:
            if (!AskYesNo("Stop all resources now ?")) break;
            debug->StopAll();
            RefreshTargetStatus();
            m_pClient->RefreshAllViews();
            break;
        case ZAM_CMD_CLEAN_STORED_CODE:
            if (Zam_CConfiguration* config = resource->GetConfiguration())
                debug->CleanTarget(config->GetName(), config->GetReference());
            RefreshTargetStatus();
            break;
        case ZAM_CMD_REAL_TIME_OR_CYCLE:
            if (resource->GetDebugState() == ZAM_DEBUG_STOP) {
                debug->PutRealTime(configuration, name);
            } else {
                if (!AskYesNo(cycleQuestion)) break;
                debug->PutCycleToCycleMode(configuration, name);
            }
            updateState();
            break;
        case ZAM_CMD_REFRESH_STATUS:
            RefreshTargetStatus();
            break;
        case ZAM_CMD_DIAGNOSIS: {
            const QString caption = QString("%1:%2 (%3) - %4")
                                        .arg(resource->GetResourceNumber())
                                        .arg(QString::fromStdString(name),
                                             QString::fromStdString(configuration), "Diagnosis");
            auto sheet = std::make_unique<Zam_CDiagnosticSheet>(configuration, resource, caption,
                                                                [this] { return GetDebugger(); });
            m_pDebugMode->m_pDiagnosisSheet = sheet.get();
            sheet->DoModal();
            m_pDebugMode->m_pDiagnosisSheet = nullptr;
            break;
        }
        case ZAM_CMD_ONLINE_CHANGE_UPDATE: {
            const int32_t number = resource->GetResourceNumber();
            int32_t hook = ProHookBeforeOnLineChangeEx(number);
            if (hook == VOK_HOOK_ABSENT) hook = ProHookBeforeOnLineChange(number);
            if (hook > 0) break;
            int32_t result = kOnlineChangeNotDone;
            const std::string upperConf = plat::text::ToUpperAscii(configuration);
            const std::string upperName = plat::text::ToUpperAscii(name);
            if (debug->OnLineModificationUpdate(upperConf, upperName, result, hook) != 0) {
                if (Zam_CProject* project = m_pClient->GetOpenProject())
                    if (Zam_CStepDebug* stepDebug = project->GetStepDebug())
                        stepDebug->ReloadStepFiles();
                ApplyBreakpointsOnTarget(0, &configuration, &name);
            }
            const int32_t outcome = result == 0                        ? 0
                                    : result == -557                   ? -3
                                    : result == -554 || result == -128 ? -2
                                                                       : -1;
            ProHookAfterOnLineChange(number, outcome);
            break;
        }
        case ZAM_CMD_SAVE_CODE_ON_TARGET:
            debug->OnLineModificationSaveCode(plat::text::ToUpperAscii(configuration),
                                              plat::text::ToUpperAscii(name));
            break;
        default:
            break;
    }
    return true;
}

int Zam_CMainFrame::OnSfcBreakpointMessage(int64_t code, const char* text) {
    // The services module brings the code with the whole text at once: the
    // text becomes the pending one before the code is served.
    if (code > 0 && text && *text) {
        OnSfcBreakpointRequest(-1, nullptr);
        OnSfcBreakpointRequest(0, text);
    }
    return OnSfcBreakpointRequest(static_cast<intptr_t>(code), text);
}

int Zam_CMainFrame::OnSfcBreakpointRequest(intptr_t wParam, const char* text) {
    Wib_CDebug* debug = GetDebugger();
    if (!debug) return 0;
    std::string& pending = m_pDebugMode->m_strPendingSfc;
    if (wParam == -1) {
        pending.clear();
        return 1;
    }
    if (wParam == 0) {
        if (text) pending += text;
        return 1;
    }
    std::string configuration, resource, name;
    std::string rest = pending;
    if (const size_t slash = rest.find('/'); slash != std::string::npos) {
        configuration = rest.substr(0, slash);
        rest = rest.substr(slash + 1);
    }
    if (const size_t slash = rest.find('/'); slash != std::string::npos) {
        resource = rest.substr(0, slash);
        name = rest.substr(slash + 1);
    } else {
        resource = rest;
    }
    pending = name;
    switch (wParam) {
        case 1:
            return debug->BkpSfcStepActivation(configuration, resource, name) ? 1 : 0;
        case 2:
            return debug->BkpSfcStepDeActivation(configuration, resource, name) ? 1 : 0;
        case 4:
            return debug->BkpSfcStepTransition(configuration, resource, name) ? 1 : 0;
        case 8:
            return debug->BkpSfcTransitionClearing(configuration, resource, name) ? 1 : 0;
        case 16:
            return debug->BkpSfcRemove(configuration, resource, name) ? 1 : 0;
        case 32:
            return debug->BkpSfcRemoveAll(configuration, resource) ? 1 : 0;
        default:
            return 1;
    }
}

// ---- breakpoints at debug start and end ---------------------------------------------------

void Zam_CMainFrame::ApplyBreakpointsOnTarget(int checkVersions,
                                              const std::string* configurationName,
                                              const std::string* resourceName) {
    Zam_CProject* project = m_pClient->GetOpenProject();
    Wib_CDebug* debug = GetDebugger();
    if (!project || !debug) return;
    Zam_CStepDebug* stepDebug = project->GetStepDebug();
    if (stepDebug) stepDebug->ReloadStepFiles();
    bool checking = checkVersions != 0;
    int decided = 0;
    for (Zam_CConfiguration* configuration : Configurations(project)) {
        if (configurationName &&
            !plat::text::EqualsNoCase(configuration->GetName(), *configurationName))
            continue;
        const std::string conf = configuration->GetName();
        for (Zam_CResource* resource : Resources(configuration)) {
            if (resourceName && !plat::text::EqualsNoCase(resource->GetName(), *resourceName))
                continue;
            const std::string res = resource->GetName();
            m_pDebugMode->StepMemory(resource).lastState = -1;
            if (checking) {
                Wib_RES_VERSION_INFO compiled, running, stored;
                uint8_t gen3 = 0;
                debug->GetResourceVersions(conf, res, compiled, running, stored, gen3);
                if (!std::equal(compiled.values, compiled.values + 3, running.values)) {
                    raise();
                    activateWindow();
                    Zam_CDlgOkOkAll dialog(this);
                    const std::string text = Format(
                        "The currently running version of the %s resource does not match the "
                        "compiled version.\n"
                        "This may cause unexpected results during debugging.",
                        res);
                    if (dialog.DoModalWith(kDebugModeTitle, text) == Zam_CDlgOkOkAll::RESULT_OK_ALL)
                        checking = false;
                }
            }
            debug->RemoveBreakpoint(conf, res, 0, 0);
            ResourceBreakpoints breakpoints(stepDebug, configuration, resource);
            if (breakpoints.Count() == 0) continue;
            const bool setting = AskForAll(this,
                                           Format("Resource %s has breakpoints set in editor.\nDo "
                                                  "you want to set them on the target?",
                                                  conf + ":" + res),
                                           decided);
            for (int i = 0; i < breakpoints.Count(); ++i) {
                Zam_SBreakPoint& breakpoint = breakpoints[i];
                const bool set =
                    setting &&
                    debug->AddBreakpoint(conf, res, static_cast<uint16_t>(breakpoint.lPOUNumber),
                                         static_cast<uint32_t>(breakpoint.lIndex));
                breakpoint.nStatus = set ? ZAM_BKP_SET : ZAM_BKP_NOT_SET_ON_TARGET;
            }
        }
    }
}

void Zam_CMainFrame::CleanUpTargetsAtDebugEnd() {
    Wib_CDebug* debug = GetDebugger();
    Zam_CProject* project = m_pClient->GetOpenProject();
    if (!debug || !project || m_pDebugMode->m_bSimulating) return;
    RefreshTargetStatus();
    Zam_CStepDebug* stepDebug = project->GetStepDebug();
    int breakpointsDecided = 0, steppingDecided = 0;
    for (Zam_CConfiguration* configuration : Configurations(project)) {
        const std::string conf = configuration->GetName();
        for (Zam_CResource* resource : Resources(configuration)) {
            const std::string res = resource->GetName();
            bool setOnTarget = false;
            {
                ResourceBreakpoints breakpoints(stepDebug, configuration, resource);
                for (int i = 0; i < breakpoints.Count(); ++i)
                    if (breakpoints[i].nStatus == ZAM_BKP_SET) setOnTarget = true;
            }
            if (setOnTarget && AskForAll(this,
                                         Format("Resource %s has breakpoints set on the "
                                                "target.\nDo you want to remove them before "
                                                "stopping the debug mode?",
                                                conf + ":" + res),
                                         breakpointsDecided))
                debug->RemoveBreakpoint(conf, res, 0, 0);
            if (IsSteppingState(resource->GetDebugState()) &&
                AskForAll(this,
                          Format("Resource %s is in stepping mode.\nDo you want to place the "
                                 "resource in run mode "
                                 "before ending the debug session?",
                                 conf + ":" + res),
                          steppingDecided))
                debug->PutRealTime(conf, res);
        }
    }
}
