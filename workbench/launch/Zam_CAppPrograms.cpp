// What debugging starts and stops beside the workbench, given to the main
// frame's debug mode: the application's data server, simulators and HMI
// programs.
#include <chrono>
#include <thread>

#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/shell/Zam_CApp.h"

namespace {

class AppPrograms : public Zam_CAppDebugPrograms {
public:
    AppPrograms() : Zam_CAppDebugPrograms(nullptr) {}
    void StartSimulatorVelmora3(const std::string& projectFolder, const std::string& resource) override {
        CZamApp* app = Zam_GetApp();
        if (app) app->StartVmo3Simulator(app->GetMainFrame(), projectFolder, resource);
    }
    // The HMI data server first, then the viewer (as the viewer option
    // says).
    void StartHmi() override {
        CZamApp* app = Zam_GetApp();
        if (!app) return;
        app->StartHmiDataServer();
        app->RunHmiViewer(0);
    }
    void StopHmi() override {
        CZamApp* app = Zam_GetApp();
        if (!app) return;
        const bool viewerRan = app->GetHmiViewerProcess().HoldsProcess();
        CZamApp::TerminateProcessAndWait(app->GetHmiViewerProcess());
        // The HMI data server is given 2 s to see its viewer go.
        if (viewerRan && app->GetHmiDataServerProcess().HoldsProcess())
            std::this_thread::sleep_for(std::chrono::seconds(2));
        CZamApp::QuitProcessAndWait(app->GetHmiDataServerProcess());
    }
};

AppPrograms g_programs;

}  // namespace

void CZamApp::InstallLaunchPrograms() {
    if (m_pMainFrame) m_pMainFrame->SetDebugPrograms(&g_programs);
}
