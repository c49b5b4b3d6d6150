// The architecture document's build, download and on-line change routines
// and the menu commands that run them: builds on the build library's worker
// thread, the download through the debugger client's dialog, the chained
// commands through the chain thread (Zam_BuildChain.h), and the clean
// commands.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "toolchain/controller/Tov_Exports.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "debugger/debug/Wib_CDebug.h"
#include "platform/Vok/Vok.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "shared/compilestate/CompileState.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/Zam_BuildNeighbours.h"
#include "workbench/buildcmds/Zam_CBuildObserver.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_Strings.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace usermsg = plat::usermsg;
using namespace zam_buildcmd;

namespace {

// The texts of the build commands (the program's table first).
struct BuildText {
    uint32_t id;
    const char* text;
};
// Zam_GetBuildString looks here only when the application's own strings have nothing for the id,
// so a text changed here shows only where that lookup comes back empty.
constexpr BuildText kBuildTexts[] = {
    {ZAM_IDS_NOT_COMPILED,
     "The project was not compiled with the latest modifications.\nUnexpected results may occur during "
     "debugging.\nDo you want to perform a compilation?"},
    {ZAM_IDS_MUST_RECOMPILE,
     "This project was not compiled with the latest modifications.\nYou must recompile the project before "
     "downloading it."},
    {ZAM_IDS_EMBED_ZIP, "Creating Embed ZIP Source files."},
};

// Resource debug states of stepping (no on-line change then).
bool IsStepping(int state) { return state >= 14 && state <= 17; }

CZamApp* App() { return Zam_GetApp(); }

// While an application object exists its frame is the answer, even when that is null; the global
// frame is asked only without an application. Callers have to allow for null.
Zam_CMainFrame* Frame() {
    CZamApp* app = App();
    return app ? app->GetMainFrame() : Zam_GetMainFrame();
}

intptr_t MainWindow() {
    Zam_CMainFrame* frame = Frame();
    return frame ? intptr_t(frame->winId()) : 0;
}

// The children counted by a resource's embedded sources: the project, the
// resource's configuration or the resource alone; -1 when it embeds none.
int EmbedScopeCount(Zam_CProject* project, Zam_CResource* resource) {
    // A missing row and a cleared embed flag both give -1, which callers must keep apart from 0, a
    // scope that has no children.
    const Ruk_CTResourceProperties* row = resource->GetPropertiesRow();
    if (!row || !row->m_EmbedSource) return -1;
    Zam_CProjectElement* scope = resource;
    // Example: in a project with 5 children, type 0 gives 5. Type 1 gives the child count of the
    // resource's configuration. Type 1 without a configuration, and any other type, count the
    // children of the resource itself.
    if (row->m_TypeEmbedSource == 0)
        scope = project;
    else if (row->m_TypeEmbedSource == 1 && resource->GetConfiguration())
        scope = resource->GetConfiguration();
    return scope->GetChildCount();
}

std::vector<Zam_CResource*> Resources(Zam_CProject* project) {
    std::vector<Zam_CProjectElement*> elements;
    // The list is asked for by type number and then filtered by class, so callers can use the
    // pointers without a null test.
    project->FindAllElementsOfType(2, &elements);
    std::vector<Zam_CResource*> resources;
    for (Zam_CProjectElement* element : elements)
        if (auto* resource = dynamic_cast<Zam_CResource*>(element)) resources.push_back(resource);
    return resources;
}

// The progress dialog that the running build's exports report to, until
// the build and its exports are over.
QPointer<Zam_CDlgProgress>& BuildProgress() {
    // A QPointer turns null by itself when its dialog is deleted, so a dialog that went earlier is
    // not closed a second time by Zam_CloseBuildProgress.
    static QPointer<Zam_CDlgProgress> dialog;
    return dialog;
}

// The progress dialog of the ZIP sources for `steps` (none for -1); the
// handle passed to the build library (0 without a dialog).
intptr_t OpenEmbedProgress(int steps) {
    if (steps < 0) return 0;
    Zam_CMainFrame* frame = Frame();
    QWidget* parent = frame ? static_cast<QWidget*>(frame->GetBuildBar()) : nullptr;
    Zam_CDlgProgress* dialog =
        Zam_OpenProgressDialog(Zam_GetBuildString(ZAM_IDS_EMBED_ZIP), std::string(), steps, parent);
    // The guarded pointer stays here for the closing, while the build library gets the bare
    // address as an integer, with 0 standing for no dialog.
    BuildProgress() = dialog;
    return reinterpret_cast<intptr_t>(dialog);
}

// The output bar, shown and emptied.
void ShowEmptyOutput() {
    Zam_CMainFrame* frame = Frame();
    if (!frame || !frame->GetBuildBar()) return;
    frame->GetBuildBar()->setVisible(true);
    frame->GetBuildBar()->ClearOutput();
    frame->RecalcLayout();
}

Tov_IBuildObserver* Observer() {
    // The builds and checks below take their observer from here, as an argument of the call that
    // starts them. The current frame is therefore set before a worker can send its first line;
    // with a null frame the observer drops the lines.
    Zam_CBuildObserver& observer = Zam_GetBuildObserver();
    observer.SetMainFrame(Frame());
    return &observer;
}

// The resource of the selected element; in the single-resource mode the
// document's resource when nothing is selected; with nothing selected in
// the views, the resource of what is chosen in the Project Tree dock (a
// resource, or a program or folder under one).
Zam_CResource* SelectedResource(Zam_CDocArchitecture& document) {
    Zam_CProjectElement* selected = document.GetSelectedElement();
    Zam_CResource* resource = selected ? selected->GetResource() : nullptr;
    if (auto* single = dynamic_cast<Zam_CDocSingleRes*>(&document); single && !resource)
        resource = single->GetCurrentResource();
    // The dock is asked only when the views have no selected item at all. An item that is selected
    // but belongs to no resource gives null here, so a build does not silently take the resource
    // chosen in the dock instead.
    if (!resource && !document.GetSelectedItem() && Frame())
        resource = dynamic_cast<Zam_CResource*>(Frame()->GetActiveElement());
    return resource;
}

// A temporary debugger object for one download or on-line change, the
// main frame's own one while debugging.
class DebuggerForCommand {
public:
    // While debugging, the constructor ends after taking the frame's debugger: its data server,
    // output, path and mode stay as the session set them. Only an object created here is set up,
    // and m_pOwn being set is what IsTemporary reports.
    DebuggerForCommand(Zam_CDocArchitecture& document, bool singleResource) {
        m_pDebug = zam_buildcmds::FrameDebugger();
        if (m_pDebug) return;
        m_pOwn = std::make_unique<Wib_CDebug>();
        m_pDebug = m_pOwn.get();
        Zam_CProjectStructure* structure = document.GetProjectStructure();
        m_pDebug->PutDataServer(structure ? structure->GetDataServer() : nullptr);
        // Its lines go to the output bar as in debug mode: a download's
        // errors are never dropped.
        Zam_CMainFrame* frame = Frame();
        if (frame) {
            m_pFrame = frame;
            // The result is kept so that the destructor gives the output back only when this
            // object was the one that got it.
            m_bLentOutput = frame->LendDebugOutput(true);
            m_pDebug->PutOutputWnd(static_cast<intptr_t>(ZAM_ID_OUTPUT_BAR));
        }
        m_pDebug->PutPrjPath(document.GetProject()->GetProjectFolder());
        m_pDebug->PutRealOrSimulate(0);
        if (singleResource) {
            // Needs both a single-resource document and a current resource in it; otherwise the
            // debugger is left without a single-resource setting.
            if (auto* single = dynamic_cast<Zam_CDocSingleRes*>(&document); single && single->GetCurrentResource())
                m_pDebug->PutSingleRes(1, single->GetCurrentResource()->GetResourceNumber());
        }
    }
    ~DebuggerForCommand() {
        // The temporary debugger goes first, while the output bar is still lent to it. Left to the
        // automatic destruction of members, it would outlive the loan, because members are
        // destroyed after this body has run.
        m_pOwn.reset();
        if (m_bLentOutput && m_pFrame) m_pFrame->LendDebugOutput(false);
    }
    DebuggerForCommand(const DebuggerForCommand&) = delete;
    DebuggerForCommand& operator=(const DebuggerForCommand&) = delete;
    bool IsTemporary() const { return m_pOwn != nullptr; }
    Wib_CDebug& Get() { return *m_pDebug; }

private:
    Wib_CDebug* m_pDebug = nullptr;
    std::unique_ptr<Wib_CDebug> m_pOwn;
    Zam_CMainFrame* m_pFrame = nullptr;
    bool m_bLentOutput = false;
};

}  // namespace

// The handle is emptied before the dialog is closed, so a second call, even one made during the
// closing, finds nothing to close.
void Zam_CloseBuildProgress() {
    // Closing deletes it.
    if (QPointer<Zam_CDlgProgress> dialog = std::exchange(BuildProgress(), nullptr)) dialog->close();
}

// The application's text wins, then the table above. An id known to neither gives an empty string,
// not an error.
std::string Zam_GetBuildString(uint32_t id) {
    std::string text = Zam_GetAppString(id);
    if (!text.empty()) return text;
    for (const BuildText& entry : kBuildTexts)
        if (entry.id == id) return entry.text;
    return std::string();
}

bool Zam_IsBuildBusy() {
    // The mere existence of the screen build's event counts as busy, whether it is signalled or
    // not. StartChain creates it before its thread starts, so the workbench is already busy
    // between the command and the first build step; it must be closed, not just signalled, to end
    // that.
    return Tov_IsThreadRunning() != 0 || zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone) != nullptr;
}

// ---------------------------------------------------------------------------
// Preparation

bool Zam_CDocArchitecture::IsProjectWritable() {
    return m_pProject && !IsReadOnly() && !IsProcessReadOnly(1);
}

// True lets the target command go on at once. False stops it, either for good or because a build
// was started that runs the command again at its end through the observer's follow-up.
bool Zam_CDocArchitecture::CheckProjectCompiled(int commandId) {
    CZamApp* app = App();
    const bool debugging = app && app->GetDebugState() != 0;
    const bool fennrick = ZAM_QESH(QeshIsFennrickMode) != 0;
    const bool onlineWhileDebugging = debugging && commandId == ZAM_CMD_FINISH_ONLINE_CHANGE;
    std::string text = Zam_GetBuildString(ZAM_IDS_NOT_COMPILED);
    // The Fennrick mode offers no "No" button, so there the choice is to build or to give up;
    // going on with outdated code is possible only in the other mode.
    uint32_t buttons = fennrick ? usermsg::MB_OKCANCEL : usermsg::MB_YESNOCANCEL;
    if (onlineWhileDebugging) {
        text = Zam_GetBuildString(ZAM_IDS_MUST_RECOMPILE);
        buttons = usermsg::MB_OK;
    }
    int32_t errors = 0;
    // The flag is set only around the recompilation test. Left on, it would make the observer
    // filter the lines of the real build that may follow.
    Zam_GetBuildObserver().SetChecking(true);
    const int32_t needed = Tov_DoesProjectNeedRecompilation(Observer(), ProjectFolder().c_str(), 0, &errors,
                                                            m_bDownloadCommand);
    Zam_GetBuildObserver().SetChecking(false);
    // Errors found by the test end the command without a question, whether or not a recompilation
    // is needed.
    if (errors) return false;
    if (!needed) return true;
    const int answer = usermsg::MessageBox(text, Zam_AppCaption(), buttons | usermsg::MB_ICONQUESTION);
    // This message has only an OK button, and its answer must not reach the test for IDOK below,
    // which would start a build in the middle of debugging.
    if (onlineWhileDebugging) return false;
    if (!IsProjectWritable()) return false;
    if (answer == usermsg::IDYES || answer == usermsg::IDOK) {
        if (IsSingleResourceMode())
            BuildSelectedResource();
        else
            BuildProject(1);
        Zam_GetBuildObserver().SetFollowUpCommand(commandId);
        return false;
    }
    return answer == usermsg::IDNO;
}

// The steps run from the wiring to the document to the compile test, and a failure skips the rest,
// so the test never judges a database with unsaved edits. Command id 0 leaves the test out: the
// build commands and the chains pass it, since they build anyway.
int Zam_CDocArchitecture::PrepareTargetCommand(int commandId) {
    // The build and the targets work on the saved database: what is
    // modified is saved first, as File > Save does, without a question.
    // The I/O wiring window's edits first, as saving all documents does.
    CZamApp* app = Zam_GetApp();
    int result = app && !Zam_GetIOWiringTemplate(*app).SaveProjectDocument() ? 0 : 1;
    if (result && !OnFileSave()) result = 0;
    if (result && commandId != 0 && !CheckProjectCompiled(commandId)) result = 0;
    // An open I/O wiring window is left open: the build reads the wiring it
    // saved, and while debugging the window shows the channels' values in
    // its debug form.
    return result;
}

// ---------------------------------------------------------------------------
// Builds

void Zam_CDocArchitecture::ClearResourceCompileState(Zam_CResource* resource) {
    // A resource without a configuration is looked up under an empty configuration name.
    Zam_CConfiguration* configuration = resource->GetConfiguration();
    INC_CCompileState state;
    state.SetProjectPath(ProjectFolder());
    state.ClearResourceState(configuration ? configuration->GetName() : std::string(), resource->GetName());
}

bool Zam_CDocArchitecture::OpenBuild(int saveFlag) {
    // The build reads the database: the dictionary window's edits are
    // saved and the window closed once the user agrees, or nothing is
    // built. The I/O wiring window may stay open: the build reads the wiring
    // it saved (PrepareTargetCommand saves its edits before the command).
    const bool dictionaryAgreed = SaveAndCloseDictionary();
    // The editors are saved even when the user did not agree about the dictionary; only the return
    // value keeps the build from starting, so callers must test it before going on.
    ZAM_QESH(QeshSaveAllEditorDoc, saveFlag);
    if (Zam_CMainFrame* frame = Frame()) frame->activateWindow();
    return dictionaryAgreed;
}

// A null resource means the whole project. False comes back when the hook cancels or the library
// starts no thread; a cancelled build leaves the record of the last build unchanged, as that is
// written only after the hook has agreed.
bool Zam_CDocArchitecture::StartBuildThread(Zam_CResource* resource, int rebuild) {
    // The user hook may cancel the build silently.
    const std::string database = m_pStructure ? m_pStructure->GetMDBFullName() : std::string();
    const int32_t number = resource ? resource->GetResourceNumber() : 0;
    if (ProHookBeforeBuildCommand(MainWindow(), database.c_str(), number, 0) != 0) return false;
    m_bLastBuildIsProject = resource ? 0 : 1;
    if (resource) m_nLastBuiltResource = number;
    int steps = -1;
    if (resource) {
        const int count = EmbedScopeCount(m_pProject, resource);
        // One resource's dialog gets two steps beyond its scope's count: 5 children make 7 steps,
        // and 0 children still make 2.
        if (count >= 0) steps = count + 2;
    } else {
        // Each embedding resource adds its count and one, and the project adds one at the end.
        // With counts 4 and 6 and a third resource that embeds nothing: 5 + 7 + 1 = 13 steps. If
        // no resource embeds sources, steps stays -1 and no dialog opens.
        int sum = 0;
        bool any = false;
        for (Zam_CResource* each : Resources(m_pProject)) {
            const int count = EmbedScopeCount(m_pProject, each);
            if (count < 0) continue;
            any = true;
            sum += count + 1;
        }
        if (any) steps = sum + 1;
    }
    const intptr_t progress = OpenEmbedProgress(steps);
    std::string folder;
    if (resource) resource->GetDir(folder);
    const bool started = resource ? Tov_BuildResourceThread(Observer(), folder, progress, rebuild) != 0
                                  : Tov_BuildProjectThread(Observer(), ProjectFolder().c_str(), progress, rebuild) != 0;
    // No status refresh runs until the build's end reaches the frame.
    if (started)
        if (Zam_CMainFrame* frame = Frame()) frame->HoldTargetRefreshForBuild();
    return started;
}

bool Zam_CDocArchitecture::BuildProject(int rebuild) {
    if (!m_pProject) return false;
    CZamApp* app = App();
    const bool screenBuild = app && app->IsHmiScreenBuildOn();
    // Prepared before the worker exists. A reset after the start could wipe out the signal of a
    // build that had already ended, and whoever waits without a time limit would not wake.
    if (screenBuild) zam_build::CreateOrResetEvent(Zam_EBuildEvent::BuildDone);
    if (!OpenBuild(0)) return false;
    Zam_CWaitCursor wait;
    ShowEmptyOutput();
    // A rebuild clears the compile state of the whole project before the worker starts, because
    // the worker reads that state on its own thread.
    if (rebuild) {
        INC_CCompileState state;
        state.SetProjectPath(ProjectFolder());
        state.ClearAll();
    }
    if (!StartBuildThread(nullptr, rebuild)) return false;
    // Reached only after the worker has started, so a build that was cancelled or refused starts
    // no screen builder.
    if (screenBuild) StartScreenBuild();
    return true;
}

void Zam_CDocArchitecture::BuildSelectedResource() {
    if (!m_pProject) return;
    if (!OpenBuild(0)) return;
    Zam_CWaitCursor wait;
    ShowEmptyOutput();
    // The resource is looked up after the output has been emptied. With nothing suitable selected
    // the command ends there, with an empty output bar and no message.
    Zam_CResource* resource = SelectedResource(*this);
    if (resource) StartBuildThread(resource, 0);
}

bool Zam_CDocArchitecture::BuildResource(int rebuild, int save) {
    // Unlike BuildSelectedResource, this refuses while a worker runs and tells the caller whether
    // a build started. The save value goes to the editors as their save flag and also decides
    // whether a modified document is saved.
    if (!m_pProject || Tov_IsThreadRunning()) return false;
    if (!OpenBuild(save)) return false;
    if (save && IsModified()) SaveProjectDocument(0);
    Zam_CWaitCursor wait;
    ShowEmptyOutput();
    Zam_CResource* resource = SelectedResource(*this);
    if (!resource) return false;
    if (rebuild) ClearResourceCompileState(resource);
    return StartBuildThread(resource, rebuild);
}

// For a caller that already holds the resource. It does not go through OpenBuild, so the editors
// and the dictionary window are left as they are.
void Zam_CDocArchitecture::BuildGivenResource(Zam_CResource* resource, int rebuild) {
    if (!m_pProject || !resource) return;
    Zam_CWaitCursor wait;
    ShowEmptyOutput();
    if (rebuild) ClearResourceCompileState(resource);
    // The embedded sources take the resource's devices and wiring from the
    // I/O configuration of its configuration.
    if (EmbedScopeCount(m_pProject, resource) >= 0)
        if (CZamIOConfigView* content = Frame() ? Frame()->GetProjectContent() : nullptr)
            content->SynchronizeResourceDevices(resource->GetReference());
    StartBuildThread(resource, rebuild);
}

void Zam_CDocArchitecture::CheckProgram(Zam_CProgram* program) {
    if (!program) return;
    Zam_CWaitCursor wait;
    ShowEmptyOutput();
    std::string folder;
    program->GetDir(folder);
    // The program is named to the checker by path without an extension: folder "/p/cfg/res" and
    // program "Main" give "/p/cfg/res/Main".
    const std::string path = folder + "/" + program->GetName();
    Tov_CheckPOUThread(Observer(), path.c_str(), 0);
}

void Zam_CDocArchitecture::CheckSelectedProgram() {
    // The cast gives null when nothing or something other than a program is selected, and
    // CheckProgram then returns before touching the output bar.
    CheckProgram(dynamic_cast<Zam_CProgram*>(GetSelectedElement()));
}

void Zam_CDocArchitecture::StartScreenBuild() {
    CZamApp* app = App();
    // The argument is stored before the thread starts, because the thread takes it from there.
    // Without an application it is empty, which asks for no screen build.
    zam_build::SetScreenBuildArgument(app ? app->GetHmiApplicationFile() : std::string());
    Zam_CBuildScreenBuilder::Start();
}

// ---------------------------------------------------------------------------
// Download and on-line change

void Zam_CDocArchitecture::DownloadTarget() {
    ShowEmptyOutput();
    // Only the answer 1 lets the download run; any other value skips it, as does a document
    // without a project.
    if (ProHookOnDownload() == 1 && m_pProject) {
        CZamApp* app = App();
        const bool single = app && app->GetCommandLineInfo()->m_bSingleResource != 0;
        int result = 0;
        {
            // The inner block ends the debugger object's life before the data server is stopped
            // and before the result is published.
            DebuggerForCommand debugger(*this, single);
            zam_buildcmds::StartTargetDataServer();
            Zam_CMainFrame* frame = Frame();
            // The target refresh is held back for as long as the download call lasts, and must be
            // released on the same frame afterwards.
            if (frame) frame->HoldTargetRefresh(true);
            result = debugger.Get().Download();
            if (frame) frame->HoldTargetRefresh(false);
        }
        zam_buildcmds::StopTargetDataServer();
        zam_build::g_nDownloadResult = result;
    }
    // Stands outside the condition on purpose: a refused download signals too, since a chain
    // waiting for this event would otherwise hang. The result is stored before the signal, so the
    // woken thread reads the new value.
    zam_build::SignalEvent(Zam_EBuildEvent::DownloadDone);
}

void Zam_CDocArchitecture::FinishOnlineChange() {
    auto* resource = dynamic_cast<Zam_CResource*>(zam_buildcmds::ActiveElement());
    if (!resource || !m_pProject) return;
    const int32_t number = resource->GetResourceNumber();
    int32_t refused = ProHookBeforeOnLineChangeEx(number);
    // The older hook is asked only when the extended one is absent. Just a value above 0 cancels;
    // 0 and negative values go on.
    if (refused == VOK_HOOK_ABSENT) refused = ProHookBeforeOnLineChange(number);
    if (refused > 0) return;
    {
        DebuggerForCommand debugger(*this, false);
        zam_buildcmds::StartTargetDataServer();
        // With the session's own debugger the resource's breakpoints are set again on the target.
        // With a temporary one there is no session, so the step-debug object is detached from any
        // debugger instead.
        if (!debugger.IsTemporary()) {
            Zam_CConfiguration* configuration = resource->GetConfiguration();
            zam_buildcmds::ApplyResourceBreakpoints(configuration ? configuration->GetName() : std::string(),
                                                    resource->GetName());
        } else {
            if (Zam_CStepDebug* steps = m_pProject->GetStepDebug()) steps->SetDebug(nullptr);
        }
        if (debugger.IsTemporary()) zam_buildcmds::StopTargetDataServer();
    }
    ProHookAfterOnLineChange(number, -1);
}

void Zam_CDocArchitecture::OnlineChangeDownload() {
    // The id passed here has two effects: while debugging, an outdated project is refused
    // outright, and otherwise a build the user agrees to runs FinishOnlineChange at its end.
    if (!PrepareTargetCommand(ZAM_CMD_FINISH_ONLINE_CHANGE)) return;
    ZAM_QESH(QeshSaveFiles, 1);
    if (Zam_CMainFrame* frame = Frame()) frame->activateWindow();
    CZamApp* app = App();
    const bool single = app && app->GetCommandLineInfo()->m_bSingleResource != 0;
    DebuggerForCommand debugger(*this, single);
    // During debugging the data server is left alone at both ends, so that the session does not
    // lose it when the dialog closes.
    if (debugger.IsTemporary()) zam_buildcmds::StartTargetDataServer();
    Zam_CMainFrame* frame = Frame();
    if (frame) frame->HoldTargetRefresh(true);
    debugger.Get().OnlineChangeDialog();
    if (frame) frame->HoldTargetRefresh(false);
    if (debugger.IsTemporary()) zam_buildcmds::StopTargetDataServer();
}

// ---------------------------------------------------------------------------
// The chained commands

void Zam_CDocArchitecture::StartChain(int kind) {
    if (!PrepareTargetCommand(0)) return;
    // Both events have to exist, not signalled, before the thread runs: signalling an event that
    // does not exist is lost, and a signal left from an earlier build would let the chain run on
    // too early.
    zam_build::CreateOrResetEvent(Zam_EBuildEvent::BuildDone);
    CZamApp* app = App();
    if (app && app->IsHmiScreenBuildOn()) zam_build::CreateOrResetEvent(Zam_EBuildEvent::ScreenBuildDone);
    Zam_CComBoBuild::Start(kind);
}

// ---------------------------------------------------------------------------
// Clean commands

void Zam_CDocArchitecture::CleanProject() {
    if (!ConfirmClean() || !m_pProject) return;
    Zam_CWaitCursor wait;
    m_pProject->Clean();
    if (Zam_CMainFrame* frame = Frame(); frame && frame->GetBuildBar()) frame->GetBuildBar()->ClearOutput();
    // The order matters: the links are dropped, loaded again and then refreshed. Dropping them
    // after the loading would delete the new ones.
    m_pProject->DeleteAllLinks();
    m_pProject->LoadResourceLinks();
    m_pProject->RefreshAllLinks(m_pProject);
}

Zam_CResource* Zam_CDocArchitecture::CleanResourceTarget() const { return ChosenResource(); }

void Zam_CDocArchitecture::CleanResource() {
    if (!ConfirmClean()) return;
    Zam_CResource* resource = CleanResourceTarget();
    if (!resource || !m_pProject) return;
    Zam_CWaitCursor wait;
    resource->Clean(m_pProject);
}

void Zam_CDocArchitecture::CleanStoredCode() {
    auto* resource = dynamic_cast<Zam_CResource*>(zam_buildcmds::ActiveElement());
    Wib_CDebug* debug = zam_buildcmds::FrameDebugger();
    // Needs a running debugger and a resource as the active element; otherwise nothing happens and
    // no message is shown.
    if (!resource || !debug) return;
    Zam_CConfiguration* configuration = resource->GetConfiguration();
    if (!configuration) return;
    debug->ResStoredRemove(configuration->GetName(), resource->GetName(), configuration->GetReference(),
                           resource->GetResourceNumber());
}

// ---------------------------------------------------------------------------
// Command table

namespace {

// Why a build of the project cannot start now ("" when it can), in the
// status bar over its disabled commands.
std::string BuildRefusal(CZamApp* app, Zam_CProject* project, bool writable) {
    // The tests run from the particular reason to the general one, and the first that fits is
    // shown. The read-only text at the end is what remains when no other reason applies.
    if (writable) return {};
    if (!project) return "No project is open.";
    if (app && app->GetDebugState() != 0)
        return "The project is not built while on line: end debugging first.";
    if (Zam_IsBuildBusy()) return "A build is running.";
    if (project->IsLockedByPassword()) return "The project is locked by its password.";
    return "The project is open read only: it is not built.";
}

}  // namespace

// An empty optional means that the id is no build command and says nothing about its state; false
// means a build command that is disabled now.
std::optional<bool> Zam_CDocArchitecture::IsBuildCommandEnabled(int id) {
    CZamApp* app = App();
    const bool debugging = app && app->GetDebugState() != 0;
    const bool writable = m_pProject && !IsReadOnly() && !IsProcessReadOnly(1);
    Zam_CProjectElement* selected = GetSelectedElement();
    switch (id) {
        case ZAM_CMD_BUILD_PROJECT:
        case ZAM_CMD_REBUILD_PROJECT:
        case ZAM_CMD_BUILD_DOWNLOAD_DEBUG:
        case ZAM_CMD_BUILD_SIMULATE:
            return writable;
        case ZAM_CMD_BUILD_RESOURCE:
        case ZAM_CMD_REBUILD_RESOURCE:
            return writable && SelectedResource(*this) != nullptr;
        case ZAM_CMD_BUILD_PROGRAM:
            return writable && GetActiveView() && GetActiveView()->GetViewKind() == 1 && selected &&
                   selected->GetType() == 6;
        case ZAM_CMD_DOWNLOAD:
            // Being writable is not asked for here: a project opened read only can still be
            // downloaded, as long as no build, screen build or debug session is running.
            return m_pProject && !Tov_IsThreadRunning() && !debugging &&
                   !zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone);
        case ZAM_CMD_ONLINE_CHANGE: {
            auto* active = dynamic_cast<Zam_CResource*>(zam_buildcmds::ActiveElement());
            if (!m_pProject || !active || Tov_IsThreadRunning()) return false;
            // While debugging, only the stepping states block the change: a resource in state 15
            // disables the command, one in state 18 does not.
            return !debugging || !IsStepping(active->GetDebugState());
        }
        case ZAM_CMD_CLEAN_RESOURCE_STORED_CODE:
            if (ZAM_QESH(QeshIsFennrickMode) || !zam_buildcmds::FrameDebugger() ||
                !dynamic_cast<Zam_CResource*>(zam_buildcmds::ActiveElement()))
                return false;
            return debugging;
        case ZAM_CMD_CLEAN_PROJECT:
            return !IsReadOnly() && !IsProcessReadOnly(1);
        case ZAM_CMD_CLEAN_RESOURCE:
            return !IsReadOnly() && !IsProcessReadOnly(1) && CleanResourceTarget() != nullptr;
        case ZAM_CMD_BUILD_PROJECT_ROUTE:
        case ZAM_CMD_BUILD_RESOURCE_ROUTE:
        case ZAM_CMD_DOWNLOAD_ROUTE:
        case ZAM_CMD_FINISH_ONLINE_CHANGE:
            // Routed without an update handler.
            return true;
        default:
            return std::nullopt;
    }
}

// Meant for a command already found disabled. When the project is writable, the resource and
// program commands give their selection hint without looking at the selection.
std::string Zam_CDocArchitecture::GetBuildCommandRefusal(int id) {
    const bool writable = m_pProject && !IsReadOnly() && !IsProcessReadOnly(1);
    switch (id) {
        case ZAM_CMD_BUILD_PROJECT:
        case ZAM_CMD_REBUILD_PROJECT:
        case ZAM_CMD_BUILD_DOWNLOAD_DEBUG:
        case ZAM_CMD_BUILD_SIMULATE:
            return BuildRefusal(App(), m_pProject, writable);
        case ZAM_CMD_BUILD_RESOURCE:
        case ZAM_CMD_REBUILD_RESOURCE:
            if (!writable) return BuildRefusal(App(), m_pProject, writable);
            return "Select a resource, or an element of one, to build it.";
        case ZAM_CMD_BUILD_PROGRAM:
            if (!writable) return BuildRefusal(App(), m_pProject, writable);
            return "Select a program in a resource box of the link architecture to build it.";
        default:
            return {};
    }
}

// True means that the id belongs here, not that the command succeeded: a cancelled question or a
// refused build gives true as well.
bool Zam_CDocArchitecture::RunBuildCommand(int id) {
    switch (id) {
        case ZAM_CMD_BUILD_PROGRAM:
            if (PrepareTargetCommand(0) && OpenBuild(0)) CheckSelectedProgram();
            return true;
        case ZAM_CMD_BUILD_PROJECT:
        case ZAM_CMD_REBUILD_PROJECT:
            if (PrepareTargetCommand(0)) BuildProject(id == ZAM_CMD_REBUILD_PROJECT ? 1 : 0);
            return true;
        case ZAM_CMD_BUILD_RESOURCE:
            if (PrepareTargetCommand(0)) BuildSelectedResource();
            return true;
        case ZAM_CMD_REBUILD_RESOURCE:
            if (PrepareTargetCommand(0)) BuildResource(1, 1);
            return true;
        case ZAM_CMD_BUILD_DOWNLOAD_DEBUG:
            StartChain(ZAM_CHAIN_BUILD_DOWNLOAD_DEBUG);
            return true;
        case ZAM_CMD_BUILD_SIMULATE:
            StartChain(ZAM_CHAIN_BUILD_SIMULATE);
            return true;
        case ZAM_CMD_DOWNLOAD:
            // The flag has to be set before the preparation, as CheckProjectCompiled hands it to
            // the recompilation test, and it is cleared whatever the outcome. Example: 927 finds
            // an outdated project, the user agrees to build, and 905 is left as follow-up; when
            // the build ends without errors, the observer runs 905, which goes straight to
            // DownloadTarget.
            m_bDownloadCommand = 1;
            if (PrepareTargetCommand(ZAM_CMD_DOWNLOAD_ROUTE)) DownloadTarget();
            m_bDownloadCommand = 0;
            return true;
        case ZAM_CMD_ONLINE_CHANGE:
            OnlineChangeDownload();
            return true;
        case ZAM_CMD_CLEAN_RESOURCE_STORED_CODE:
            CleanStoredCode();
            return true;
        case ZAM_CMD_CLEAN_PROJECT:
            CleanProject();
            return true;
        case ZAM_CMD_CLEAN_RESOURCE:
            CleanResource();
            return true;
        // The routed commands skip PrepareTargetCommand, because they continue a command that has
        // already saved and checked. Preparing again would repeat the question in the middle of a
        // chain.
        case ZAM_CMD_BUILD_PROJECT_ROUTE:
            BuildProject(0);
            return true;
        case ZAM_CMD_BUILD_RESOURCE_ROUTE:
            BuildSelectedResource();
            return true;
        case ZAM_CMD_DOWNLOAD_ROUTE:
            DownloadTarget();
            return true;
        case ZAM_CMD_FINISH_ONLINE_CHANGE:
            FinishOnlineChange();
            return true;
        default:
            return false;
    }
}
