// The architecture document's commands that start other programs: the HMI
// screen builder and display viewer, and the target definition tool.
//
// The screen builder is an outside program named in [Programs] of the
// workbench's ini file:
//   ScreenBuilder=  the HMI screen builder
// The target definition tool "mavi" is a program of this system, looked
// for in the binaries folder of the settings, then beside the workbench.
#include <QTimer>
#include <cstdlib>

#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/launch/Zam_LaunchNames.h"
#include "workbench/launch/Zam_ScreenBuilder.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace usermsg = plat::usermsg;

namespace {

enum : int {
    ID_SCREEN_BUILDER = 7138,
    ID_HMI_VIEWER = 7791,
    ID_HMI_SWITCH = 61275,
    ID_PLC_DEFINITION = 716,
};

// Without its watcher the builder is not waited for: the workbench is
// given back at once.
void WatchFailed(CZamApp* app, bool readOnly) {
    zam_process::ReapLater(app->GetScreenBuilderProcess().processId);
    app->ForgetScreenBuilderProcess(1);
    if (!readOnly) ZAM_QESH(QeshEnableWorkbench, 1);
}

}  // namespace

Zam_SScreenBuilderTarget Zam_GetScreenBuilderTarget(CZamApp& app, bool creating) {
    Zam_SScreenBuilderTarget target;
    target.kind = "QORP";
    Zam_CProject* project = app.GetOpenProject();
    if (!project || !app.IsSingleGeneration3Target() || (creating && !app.GetDataServer()))
        return target;
    target.kind = "QOR3";
    std::string numbers;
    project->GetResNbList(numbers, 1);
    if (!numbers.empty() && numbers.find(',') == std::string::npos)
        if (Zam_CResource* resource = app.FindResourceByNumber(std::atoi(numbers.c_str())))
            target.singleResource = resource->GetName();
    return target;
}

void Zam_RunScreenBuilder(char mode) {
    CZamApp* app = Zam_GetApp();
    Zam_CProject* project = app ? app->GetOpenProject() : nullptr;
    if (!project) return;
    const std::string application = app->GetHmiApplicationFile();
    int32_t errors = 0;
    if (Tov_DoesProjectNeedRecompilation(nullptr, app->GetProjectFolder().c_str(), 0, &errors, 0) == 1) {
        if (app->GetMainFrame())
            app->GetMainFrame()->OnOutputLine(ZAM_OUT_HMI, QString::fromStdString(kScreenBuilderOutOfDate));
        return;
    }
    const Zam_SScreenBuilderTarget target = Zam_GetScreenBuilderTarget(*app, false);
    if (application.empty()) return;
    // One screen builder at a time: a running one keeps its project (its
    // window cannot be reached from here to hand it an element).
    Zam_SProcessInfo& builder = app->GetScreenBuilderProcess();
    if (zam_process::IsRunning(builder)) return;
    app->ForgetScreenBuilderProcess(1);
    const std::string program = app->GetProgramSetting(kScreenBuilderKey, "HMI screen builder");
    if (program.empty()) return;
    const bool readOnly = app->GetCommandLineInfo()->m_bReadOnly != 0;
    ZAM_QESH(QeshEnableWorkbench, 0);
    Zam_SStartOptions options;
    options.workingFolder = plat::paths::DirName(program);
    const std::string argument = std::string("-") + mode + application + ";" + target.kind + "|" +
                                 app->GetProjectDatabasePath() + ";" + target.singleResource;
    if (!zam_process::Start(program, {argument}, options, builder)) {
        if (!readOnly) ZAM_QESH(QeshEnableWorkbench, 1);
        return;
    }
    // The workbench is given back when the screen builder ends.
    if (!Zam_CAutoCloseHandle::Start(&builder, readOnly)) WatchFailed(app, readOnly);
}

namespace {

// Watches the target definition tool started without a file; when it has
// ended, the project reads its targets and type codes again.
void ReloadWhenToolEnds(Zam_SProcessInfo tool, Zam_CProjectStructure* structure) {
    QObject* owner = Zam_GetMainFrame();
    if (!owner) {
        zam_process::ReapLater(tool.processId);
        return;
    }
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tool, structure]() mutable {
        if (zam_process::IsRunning(tool)) return;
        timer->stop();
        timer->deleteLater();
        auto* document =
            structure ? dynamic_cast<Zam_CDocArchitecture*>(structure->GetDocument()) : nullptr;
        Zam_CProject* project = document ? document->GetProject() : nullptr;
        if (!project) return;
        if (CZamApp* app = Zam_GetApp(); app && app->GetDataServer())
            app->GetDataServer()->DsInvalidateTypesAndFBsCRC();
        project->ReloadAfterImport();
    });
    timer->start(500);
}

}  // namespace

bool Zam_CDocArchitecture::Zam_RunTargetDefinitionTool(const std::string& file, int mode, int noSave) {
    CZamApp* app = Zam_GetApp();
    if (!app || !m_pProject) return false;
    if (!noSave && !app->SaveAllModified(nullptr, 0, 1)) return false;
    const std::string program = app->GetSystemProgram(kTargetDefinitionProgram);
    std::vector<std::string> arguments{app->GetProjectFolder()};
    if (!file.empty()) arguments.push_back((mode == 1 ? "-O" : "-F") + file);
    Zam_SProcessInfo tool;
    std::string error;
    bool result = false;
    if (!zam_process::Start(program, arguments, {}, tool, &error)) {
        // A tool that did not run imported nothing.
        usermsg::MessageBox(std::string(kCantLoad) + program + " (" + error + ")", app->GetTrademark(),
                            usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
    } else if (file.empty()) {
        // The tool asks for its file and imports on its own: what it
        // imported (a new target) is read again once it has ended.
        ReloadWhenToolEnds(tool, m_pStructure);
        result = true;
    } else {
        while (zam_process::StillRunsAfter(tool, 1000)) {
        }
        // 1: imported, 0: imported with lines in its log; anything else
        // (2, a signal) imported nothing.
        result = tool.exitStatus == 0 || tool.exitStatus == 1;
        if (!result)
            usermsg::MessageBox("The target definition tool did not import " + file + " (exit code " +
                                    std::to_string(tool.exitStatus) + ").",
                                app->GetTrademark(), usermsg::MB_OK | usermsg::MB_ICONERROR);
    }
    if (app->GetDataServer()) app->GetDataServer()->DsInvalidateTypesAndFBsCRC();
    if (!noSave) m_pProject->ReloadAfterImport();
    return result;
}

std::optional<bool> Zam_CDocArchitecture::IsLaunchCommandEnabled(int id) {
    CZamApp* app = Zam_GetApp();
    if (!app) return std::nullopt;
    switch (id) {
        case ID_SCREEN_BUILDER:
            return m_pProject && app->IsHmiScreenBuildOn() && !app->GetHmiProjectName().empty() &&
                   !zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone);
        case ID_HMI_VIEWER:
            return !IsReadOnly() || (app->GetDebugState() == 1 && app->IsHmiScreenBuildOn());
        case ID_HMI_SWITCH:
            return true;
        case ID_PLC_DEFINITION:
            return !IsReadOnly() && app->GetImportPLCDefinition() != 0;
        default:
            return std::nullopt;
    }
}

std::optional<bool> Zam_CDocArchitecture::RunLaunchCommand(int id) {
    CZamApp* app = Zam_GetApp();
    if (!app) return std::nullopt;
    switch (id) {
        case ID_SCREEN_BUILDER:
            Zam_RunScreenBuilder('p');
            return true;
        case ID_HMI_VIEWER:
            app->RunHmiViewer(1);
            return true;
        case ID_HMI_SWITCH:
            // Switches the viewer on for this session and runs it.
            app->GetWorkbenchSettings().m_bHmiViewerOn = 1;
            app->RunHmiViewer(0);
            return true;
        case ID_PLC_DEFINITION:
            Zam_RunTargetDefinitionTool(std::string(), 0, 0);
            return true;
        default:
            return std::nullopt;
    }
}
