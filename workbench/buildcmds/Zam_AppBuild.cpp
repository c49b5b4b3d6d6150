// The application's part in builds: what the main frame's end-of-build
// handler and build requests ask of it, and the host that the chain threads
// reach the workbench through.
#include <QMetaObject>
#include <QPointer>

#include "toolchain/controller/Tov_Exports.h"
#include "platform/Vok/Vok.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/Zam_CBuildObserver.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_CMainMenu.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

// The close request to a program's window.
constexpr uint32_t kCloseMessage = 0x10;

// Null when no document is open or it is of another class. The callers below test for that, so a
// build request without a document is answered with false.
Zam_CDocArchitecture* Document(CZamApp& app) {
    return dynamic_cast<Zam_CDocArchitecture*>(app.GetArchitectureDocument());
}

// Runs `work` on the main frame's thread (the posted message of old).
template <class Work>
void PostToFrame(Work work) {
    // Without a main frame the work is dropped and the caller is not told. A chain that then waits
    // for an event has to get its signal from elsewhere.
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    if (!frame) return;
    QPointer<Zam_CMainFrame> guard(frame);
    // The call is queued even when the caller is already on the frame's thread, so `work` has not
    // run when PostToFrame returns. It must own what it uses: the lambdas below capture by value.
    // The guard is tested at delivery, since the frame may be destroyed in between.
    QMetaObject::invokeMethod(
        frame,
        [guard, work] {
            if (guard) work(*guard);
        },
        Qt::QueuedConnection);
}

// The chains' way into the workbench: every step that touches a window is
// queued to the user-interface thread.
class AppChainHost : public Zam_IBuildChainHost {
public:
    void PostBuildRequest() override {
        PostToFrame([](Zam_CMainFrame& frame) { frame.OnBuildRequest(0); });
    }
    void PostDownloadStep() override {
        PostToFrame([](Zam_CMainFrame& frame) { frame.OnDownloadStep(); });
    }
    // Read at once on the calling chain thread, not queued, because the chain needs the answer to
    // choose its next step. Without a frame the count is 0, which the chain takes as a build
    // without errors.
    int32_t GetBuildErrors() override {
        Zam_CMainFrame* frame = Zam_GetMainFrame();
        return frame ? frame->m_nBuildErrors.load() : 0;
    }
    int32_t GetBuildWarnings() override {
        Zam_CMainFrame* frame = Zam_GetMainFrame();
        return frame ? frame->m_nBuildWarnings.load() : 0;
    }
    void ClearBuildCounts() override {
        if (Zam_CMainFrame* frame = Zam_GetMainFrame()) {
            frame->m_nBuildErrors = 0;
            frame->m_nBuildWarnings = 0;
        }
    }
    void SetScreenBuilderRunning() override {
        if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->m_bScreenBuilderRunning = true;
    }
    // Reading and clearing is one atomic exchange, so if two threads ask about the same run, one
    // gets true and the other false.
    bool TakeScreenBuilderRunning() override {
        Zam_CMainFrame* frame = Zam_GetMainFrame();
        return frame && frame->m_bScreenBuilderRunning.exchange(false);
    }
    bool IsHmiScreenBuildOn() override {
        CZamApp* app = Zam_GetApp();
        return app && app->IsHmiScreenBuildOn();
    }
    void StartFromTarget() override { RunAppCommand(ZAM_CMD_START_FROM_TARGET); }
    void SimulationSwitch() override { RunAppCommand(ZAM_CMD_SIMULATION_SWITCH); }
    void EnableWorkbench() override {
        PostToFrame([](Zam_CMainFrame&) { ZAM_QESH(QeshEnableWorkbench, 1); });
    }
    std::string GetViewerBinPath() override {
        CZamApp* app = Zam_GetApp();
        return app ? app->GetViewerBinPath() : std::string();
    }
    std::string GetProjectDatabasePath() override {
        CZamApp* app = Zam_GetApp();
        return app ? app->GetProjectDatabasePath() : std::string();
    }
    // A name comes back just when the target qualifies, a project is open and it holds exactly one
    // resource. With two resources the result is empty, and MakeCommand then writes the plain
    // project form of the argument.
    std::string GetSingleGeneration3Resource() override {
        CZamApp* app = Zam_GetApp();
        if (!app || !app->IsSingleGeneration3Target() || !app->GetOpenProject()) return std::string();
        std::vector<Zam_CProjectElement*> resources;
        app->GetOpenProject()->FindAllElementsOfType(2, &resources);
        return resources.size() == 1 ? resources.front()->GetName() : std::string();
    }
    void OutputLine(int kind, const std::string& text) override {
        if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->OnOutputLine(kind, QString::fromStdString(text));
    }
    // The comparison runs on the frame's thread, when the queued call arrives. If process 4100 was
    // watched and the record has since been reused for 4200, the ids differ and the newer entry is
    // kept. The record has to outlive the queued call.
    void ProcessEnded(Zam_SProcessInfo* record, pid_t processId) override {
        PostToFrame([record, processId](Zam_CMainFrame&) {
            if (record->processId == processId) *record = Zam_SProcessInfo();
        });
    }
    // The builder's record is captured by value: the caller is the destructor of the object that
    // holds it, and that object is gone by the time the queued call runs.
    void ScreenBuildEnded(const Zam_SProcessInfo& builder, int32_t warnings, int32_t errors) override {
        PostToFrame([builder, warnings, errors](Zam_CMainFrame&) {
            if (Zam_GetApp()) CZamApp::SendToProcessWindow(builder, kCloseMessage, 0, 0);
            ZAM_QESH(QeshNotifyTovThreadStateChange, 0, 1, warnings, errors);
        });
    }

private:
    // The application is looked up when the command is delivered, not when it is queued, so a
    // command that arrives after the application has gone does nothing.
    static void RunAppCommand(int id) {
        PostToFrame([id](Zam_CMainFrame&) {
            if (CZamApp* app = Zam_GetApp()) app->OnCommand(id);
        });
    }
};

// Static because the chain threads are detached and keep using the host through a plain pointer.
// It has no data members, so several chains can share it.
AppChainHost g_chainHost;

}  // namespace

// The main frame must exist before this runs, as the observer and the three connections are given
// its pointer. From here on the frame's signals are what wakes the waiting chain threads.
void CZamApp::InstallBuildCommands() {
    Zam_GetBuildObserver().SetMainFrame(m_pMainFrame);
    Zam_SetBuildChainHost(&g_chainHost);
    // A clean of a generation-3 resource (the project's Clean) has the build
    // library's worker clean its generation-3 output too.
    Zam_SetCleanResourceVmo3Hook([](intptr_t, const char* resourceFolder) {
        return static_cast<int>(Tov_CleanResourceVmo3Thread(&Zam_GetBuildObserver(), resourceFolder));
    });
    connect(m_pMainFrame, &Zam_CMainFrame::buildDone, this,
            [] { zam_build::SignalEvent(Zam_EBuildEvent::BuildDone); });
    connect(m_pMainFrame, &Zam_CMainFrame::screenBuildDone, this,
            [] { zam_build::SignalEvent(Zam_EBuildEvent::ScreenBuildDone); });
    // This goes through EndBuildNotStarted instead of a bare BuildDone signal, so that the chain
    // can tell a refused build from a finished one with 0 errors.
    connect(m_pMainFrame, &Zam_CMainFrame::buildNotStarted, this, [] { zam_build::EndBuildNotStarted(); });
    // A document closes only when no build runs any more (the user may
    // stop it).
    Zam_CDocArchitecture::SetBuildEndCheck([] { return Tov_VerifyThreadComplete(1) != 0; });
}

void CZamApp::PostBuild(int32_t errors) {
    Tov_PostBuild(errors);
    Zam_CloseBuildProgress();
}

// The same test as the one installed for closing documents; keep the two in step.
bool CZamApp::MayEndBuild() { return Tov_VerifyThreadComplete(1) != 0; }

void CZamApp::AfterBuildHook() {
    Zam_CDocArchitecture* document = Document(*this);
    const std::string database = GetProjectDatabasePath();
    // Resource 0 stands for "no single resource": it is passed when the last build was of the
    // whole project or there is no document. After a build of resource 3 alone the hook gets 3.
    const int32_t resource = document && !document->m_bLastBuildIsProject ? document->m_nLastBuiltResource : 0;
    const intptr_t window = m_pMainFrame ? intptr_t(m_pMainFrame->winId()) : 0;
    ProHookAfterBuildCommand(window, database.c_str(), resource, 0);
}

bool CZamApp::BuildResource(uint32_t wParam) {
    Zam_CDocArchitecture* document = Document(*this);
    return document && document->BuildResource(0, int(wParam));
}

bool CZamApp::BuildProject() {
    Zam_CDocArchitecture* document = Document(*this);
    return document && document->BuildProject(0);
}

// The chain waits for DownloadDone without a time limit, so the event is signalled even when there
// is no document to download from. The download result is left untouched, and the chain had set it
// to 0 before it asked for the step.
void CZamApp::DownloadTarget() {
    if (Zam_CDocArchitecture* document = Document(*this))
        document->DownloadTarget();
    else
        zam_build::SignalEvent(Zam_EBuildEvent::DownloadDone);
}
