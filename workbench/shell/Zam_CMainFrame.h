#pragma once
// The workbench's single MDI main window: its tool bars, docked bars and
// status bar, the layout kept in "Zam.ini", the notifications of builds,
// downloads and output lines, and the project model's main window.
#include <QLabel>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QSize>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <QPointer>
#include <vector>

#include "controls/Bosk/Bosk.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "workbench/shell/Zam_COptionBar.h"

class QMenuBar;
class QTimer;
class Wib_CDebug;
class Zam_CBaseDocument;
class Zam_CBuildBar;
class CZamIOConfigView;
class Zam_CConfiguration;
class Zam_CDebugMode;
class Zam_CResource;
struct Zam_SSpyRequest;
class Zam_IDebugPrograms;
class Zam_IEditorDebugger;
class Zam_CProgram;
class Zam_CProject;
class Zam_CProjectElement;
class Zam_CProjectStructure;
class Ruk_CDataServer;

// Command ids of the main frame (menu and tool-bar commands).
enum Zam_EFrameCommand : int {
    ZAM_CMD_NEW = 861,
    ZAM_CMD_OPEN = 862,
    ZAM_CMD_SAVE = 863,
    ZAM_CMD_CUT = 57635,
    ZAM_CMD_COPY = 57634,
    ZAM_CMD_PASTE = 57637,
    ZAM_CMD_UNDO = 57643,
    ZAM_CMD_REDO = 57644,
    ZAM_CMD_PRINT = 57607,
    ZAM_CMD_TOGGLE_MAIN_TOOLBAR = 950,
    ZAM_CMD_SHOW_OUTPUT = 957,
    ZAM_CMD_SHOW_PROJECT_TREE = 7092,
    ZAM_CMD_CLEAR_OUTPUT = 978,
    ZAM_CMD_SHOW_SPY_LIST = 737,
    ZAM_CMD_LAYOUT = 958,
    ZAM_CMD_CUSTOMIZE = 770,
    ZAM_CMD_EDIT_DELETE = 816,
    ZAM_CMD_SHOW_HIDE_LINKS = 949,
    ZAM_CMD_HIDE_USER_LINKS = 7105,
    ZAM_CMD_HIDE_61499_LINKS = 7106,
    ZAM_CMD_HIDE_ALL_LINKS = 7107,
    ZAM_CMD_DICTIONARY = 792,
    ZAM_CMD_DICTIONARY_FIND_REPLACE = 725,  // the dictionary window's own Find / Replace
};

// Control ids of the bars.
enum : int {
    ZAM_ID_STATUS_BAR = 0xE801,
    ZAM_ID_OUTPUT_BAR = 0xE820,
    ZAM_ID_SPY_LIST = 0xE822,
    ZAM_ID_PROJECT_CONTENT = 194,
};

// What the main frame asks of the application, the architecture document,
// the build library and the debugger. Every entry has a harmless default so
// that the frame runs before those parts are connected; the application
// installs its own (Zam_CMainFrame::SetClient).
class Zam_IMainFrameClient {
public:
    virtual ~Zam_IMainFrameClient() = default;
    // The open project (nullptr when none) and the project structure.
    virtual Zam_CProject* GetOpenProject() { return nullptr; }
    virtual Zam_CProjectStructure* GetProjectStructure() { return nullptr; }
    // True while an architecture document is open; single-resource mode.
    virtual bool HasArchitectureDocument() { return false; }
    // The open architecture document (null when none).
    virtual Zam_CBaseDocument* GetArchitectureDocument() { return nullptr; }
    virtual bool IsSingleResource() { return false; }
    // Refresh every view and the command states.
    virtual void RefreshAllViews() {}
    // The build library's post-build step and the after-build user hook.
    virtual void PostBuild(int32_t errors) { (void)errors; }
    virtual void AfterBuildHook() {}
    // Build commands of the architecture document.
    // Each gives whether a build started.
    virtual bool BuildResource(uint32_t wParam) {
        (void)wParam;
        return false;
    }
    virtual bool BuildProject() { return false; }
    virtual void DownloadTarget() {}
    // End of a started program (non-zero `wParam`: forget the last one).
    virtual void OnProcessEnd(uintptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    // A resource was downloaded: 1 rebuild the simulator load files, 2 save
    // the target symbols table. 1 on success, 0 on failure.
    virtual int OnResourceDownloaded(int kind, int32_t resourceNumber, const std::string& folder) {
        (void)kind, (void)resourceNumber, (void)folder;
        return 0;
    }
    // Status refresh of all resources while a debugger object exists.
    virtual void RefreshTargetStatus() {}
    // Browser management notice.
    virtual void OnBrowseInfo(int ready, intptr_t lParam) { (void)ready, (void)lParam; }
    // True while the build library waits for browse information.
    virtual bool IsBuildingBrowseInformation() { return false; }
    // The check of the browser after a build: true while a browse still
    // runs; when none does, the build library stops waiting for it.
    virtual bool VerifyBrowser() { return false; }
    // The build's state notice for the browser window.
    virtual void BlockBrowser(uint32_t w, uint32_t l) {}
    // Output-bar double clicks: "4:" element of a resource, "5:" the HMI
    // screen builder in edit mode; the password prompt of a locked POU
    // (gives true when it is unlocked after the prompt).
    virtual void SelectLinkElement(int32_t resourceNumber, int32_t elementNumber) {
        (void)resourceNumber, (void)elementNumber;
    }
    virtual void EditHmiScreens() {}
    virtual std::string GetHmiApplicationFile() { return {}; }
    virtual void ActivateAndSaveArchitecture() {}
    // The password prompt of a locked POU (the main frame's prompt of the
    // project commands); true when the POU is unlocked afterwards.
    virtual bool UnlockElement(Zam_CProjectElement* element) {
        (void)element;
        return false;
    }
    // Options dialog of the settings (command 770); true when confirmed.
    virtual bool Customize() { return false; }
    // Ctrl+A: the active view selects all its elements.
    virtual void SelectAllInActiveView() {}
    // True when the active view is a link architecture view (link hiding).
    virtual bool IsLinkViewActive() { return false; }
    // Closes every document without asking (the model's request).
    virtual void CloseAllDocuments() {}
    // The main window is asked to close: false keeps it open.
    virtual bool CanClose() { return true; }
    // Whether a running build may end for the close: asks the user to stop
    // it; false keeps the build and the workbench.
    virtual bool MayEndBuild() { return true; }
    // The editor programs at the close: leaves the test mode of a debug
    // session, closes the editors without unsaved changes; false when one
    // of them cannot be closed now (the close is abandoned).
    virtual bool CloseUnmodifiedEditors() { return true; }
    // True while an editor program is still open (the close is abandoned).
    virtual bool IsEditorStillOpen() { return false; }
    // The close lets the services module end the browser and the events
    // viewer; their answers do not stop it.
    virtual void CloseBrowsers() {}
    // On each activation: a dictionary that editor programs changed while
    // the workbench was in the background is read again.
    virtual void CatchUpDictionary() {}
    // Update handler of the commands the client carries: 1 enabled, 0
    // disabled, -1 not the client's command. A command that neither the
    // frame nor the client carries is disabled.
    virtual int QueryCommand(int commandId) {
        (void)commandId;
        return -1;
    }
    // The entry text the client's command has in the current state (as its
    // last QueryCommand left it, "Check-in Resource" for the selection's
    // kind); empty when the menu's own text stands.
    virtual std::string QueryCommandText(int commandId) {
        (void)commandId;
        return {};
    }
    // Why the client's command is disabled now, in the user's words (its
    // status tip and tool tip); empty when it is enabled or none is known.
    virtual std::string QueryCommandRefusal(int commandId) {
        (void)commandId;
        return {};
    }
    // Zoom steps of the option bar: the zoom the active architecture view
    // is given (percent); false when no architecture view is active.
    virtual bool HasZoomView() { return false; }
    virtual void SetViewZoom(int percent) { (void)percent; }
    // The active architecture view's zoom (percent, truncated).
    virtual int GetViewZoom() { return 100; }
    // The zoom (percent) that fits the active architecture view's content
    // width (`selection` false) or its selection; 50 without a view.
    virtual int GetFitZoom(bool selection) {
        (void)selection;
        return 50;
    }
};

class Zam_CMainFrame : public CSpawnMDIFrameWnd, public Zam_IWorkbench {
    Q_OBJECT
public:
    explicit Zam_CMainFrame(QWidget* parent = nullptr);
    ~Zam_CMainFrame() override;

    // Creates the window's bars and reads their sizes and the saved layout
    // from `profileFile` ("Zam.ini" of the bin folder). `dataServer` is the
    // project structure's data server (may be null). Gives false when a bar
    // cannot be created. After it only the main tool bar and the status bar
    // are visible.
    bool LoadFrame(const std::string& profileFile, Ruk_CDataServer* dataServer = nullptr);
    const std::string& GetProfileFile() const { return m_strProfileFile; }

    void SetClient(Zam_IMainFrameClient* client);
    Zam_IMainFrameClient& GetClient() { return *m_pClient; }

    // Bars.
    Zam_CBuildBar* GetBuildBar() { return m_pBuildBar; }
    // The browser check after a build (null before the first).
    QTimer* GetBrowserCheckTimer() const { return m_pBrowserTimer; }
    CToolBarEx* GetMainToolBar() { return m_pMainToolBar; }
    // Written by the I/O wiring window: set while it is active (it has
    // hidden this window's bars), with the main tool bar's state to give
    // back; `m_releaseWiringBars` hands the bars back before this window
    // keeps its layout on closing.
    int m_nWiringWindowActive = 0;
    bool m_bWiringMainToolbar = true;
    std::function<void()> m_releaseWiringBars;
    // Another window's menus (the wiring window's) shown in the menu bar
    // in place of this window's own, whose commands keep their keys; null
    // gives the bar its own menus back.
    void ShowChildMenus(QMenuBar* menus);
    CToolBarEx* GetWindowButtonsBar() { return m_pWindowButtons; }
    CToolBarEx* GetDebugBar() { return m_pDebugBar; }
    CToolBarEx* GetWiringDebugBar() { return m_pWiringDebugBar; }
    CToolBarEx* GetWiringBar() { return m_pWiringBar; }
    CToolBarEx* GetVersionControlBar() { return m_pVersionControlBar; }
    Zam_COptionBar* GetOptionBar() { return m_pOptionBar; }
    // The dictionary's display filter (0 all, 1 locked, 2 unlocked
    // variables), chosen in the option bar.
    int GetDisplayFilter() const { return m_nDisplayFilter; }
    void SetDisplayFilter(int filter) { m_nDisplayFilter = filter; }
    CToolBarEx* GetLayerBar() { return m_pLayerBar; }
    CSizingControlBar* GetProjectContentBar() { return m_pProjectContentBar; }
    // The project content window inside that bar.
    CZamIOConfigView* GetProjectContent() { return m_pProjectContent; }
    // The element a command works on: the one selected in the Project Tree
    // dock when the tree has the focus or the views select none, else the
    // views' selection.
    Zam_CProjectElement* CommandElement(Zam_CProjectElement* viewSelection) const;
    // The element the Project Tree dock shows selected while the tree has
    // the focus; none else.
    Zam_CProjectElement* FocusedProjectTreeElement() const;
    // The project's document was opened or closes: the content window
    // fills or empties its trees.
    void OnProjectOpened();
    void OnProjectClosed();
    Yim_CTextDebugList* GetSpyList() { return m_pSpyList; }

    void ShowWorkbenchBars(bool keepOutput, bool windowButtons, bool debugBar, bool wiringDebugBar,
                           bool wiringBar, bool optionBar, bool versionControlBar);
    void ShowProjectContentBar(bool show);
    bool IsProjectContentVisible();
    void ShowSpyList(bool show);

    // Status bar: pane 0 is the message pane, pane 1 the free pane that the
    // architecture views fill.
    void SetStatusText(int pane, const std::string& text);
    std::string GetStatusText(int pane) const;

    // Bar layout per state ("BARPOSNOPRJ", "BARPOSEDIT", "BARPOSDEBUG") and
    // the four link display flags of [Layout], all in the profile file.
    void LoadBarLayout(bool noProject);
    void SaveBarLayout(bool alsoNoProject);
    // Without a profile file the default edit layout and the debug bar show
    // once per process; this makes the next frame show them again, as the
    // first of a process does (tests, a new installation).
    static void ForgetAppliedDefaults();
    void LoadLayoutSettings();
    void SaveLayoutSettings();
    void ShowBarsForWindow(int kind);
    // Window placement of the frame itself ([MainFrame] of the profile).
    void SaveFramePlacement();
    // The placement the last close kept; false when there is none.
    bool RestoreFramePlacement();
    // Whether that placement was of a maximised window.
    bool IsPlacedMaximized() const { return m_bPlacedMaximized; }

    // Link display flags (commands 949, 7105, 7106, 7107).
    bool GetHideLinks() const { return m_bHideLinks; }
    bool GetHide61499Links() const { return m_bHide61499Links; }
    bool GetHideRegularLinks() const { return m_bHideRegularLinks; }
    bool GetShowBitmaps() const { return m_bShowBitmaps; }
    void SetShowBitmaps(bool show) { m_bShowBitmaps = show; }

    // Extra command targets: offered every command before the frame; the
    // first that returns true handles it.
    using CommandTarget = std::function<bool(int commandId)>;
    int AddCommandTarget(CommandTarget target);
    void RemoveCommandTarget(int position);
    // Routes a command: extra targets first, then the frame's own handlers.
    bool RouteCommand(int commandId);
    // Enables or disables a command (the build and debug commands stay
    // disabled until their parts are connected).
    void EnableCommand(int commandId, bool enable);
    bool IsCommandEnabled(int commandId) const;
    // Runs every command's update handler (frame, client) and sets the
    // actions' enabled and checked states; runs before a menu opens, after
    // each command and on an idle timer (never under a modal window, never
    // within itself); the project database's failed reads show no message
    // box meanwhile.
    void UpdateCommandStates();

    // Brings the child frame made for `resourceId` (103 hardware, 104 link
    // architecture) to the top; false when there is none.
    bool ActivateDocumentFrame(uint32_t resourceId);
    // The workbench entered or left debug mode: the link views tell their
    // binding editor, every architecture view redraws.
    void OnDebugModeChanged();
    // The child frames in the MDI area that were made for `resourceId`.
    std::vector<QMdiSubWindow*> FindDocumentFrames(uint32_t resourceId);

    void SetReadOnly(bool readOnly) override;
    void RecalcLayout() override;

    // ---- debug mode and target status (workbench/debugmode)
    // User 21: wParam 1 debugging, 0 editing; lParam 1 simulation. 1.
    int OnDebugModeChange(uintptr_t wParam, intptr_t lParam);
    // An editor's Yes to debug information for a POU while debugging: the
    // project is not changed then, so the option is turned on for the
    // program (by its reference) when debugging ends.
    void TurnOnDebugInfoAfterDebugging(int32_t programReference);
    const std::vector<int32_t>& DebugInfoAfterDebugging() const {
        return m_debugInfoAfterDebugging;
    }
    // User 22: wParam non-zero creates the debugger object (lParam
    // simulation), 0 ends it. 0 without an open project, else 1.
    int OnDebuggerConnect(uintptr_t wParam, intptr_t lParam);
    void RefreshTargetStatus();
    // A resource by its configuration's and its own name.
    using Zam_ResourceName = std::pair<std::string, std::string>;
    // The resources the views show running (as the last refresh read them).
    std::vector<Zam_ResourceName> RunningResources();
    // The targets asked again quietly from `firstMs` on, for up to `forMs`,
    // until they answer (after a restart of the simulator). Once they
    // answer, the resources of `runAgain` (those that ran before) are
    // started again; one line in the output bar says that they run again,
    // or that they must be started again when the targets did not answer.
    void RefreshQuietlyWhileTargetsAnswerAgain(int32_t firstMs, int32_t forMs,
                                               std::vector<Zam_ResourceName> runAgain = {});
    // The resources that ran before a restart of the simulator, started
    // again; the line in the output bar says which run.
    void StartAgainAfterRestart(const std::vector<Zam_ResourceName>& resources);
    // While simulating, the locked I/O variables of the resources that run,
    // kept for a restart of the simulator.
    void RememberLockedVariables();
    // The variables locked before a restart of the simulator locked again
    // on the resources of `started`; the text that tells which are locked
    // again and which were lost (those of `left` too), empty when none was.
    std::string LockAgainAfterRestart(const std::vector<Zam_ResourceName>& started,
                                      const std::vector<Zam_ResourceName>& left);
    // After a start: the states are refreshed again shortly while a started
    // resource with breakpoints set on its target runs, so that its halt at
    // one shows without waiting for the periodic refresh.
    void WatchForHalt();
    // While held (a download or an on-line change, whose progress windows
    // pump events, is running) no refresh runs: one asked for meanwhile
    // runs once the last hold ends.
    void HoldTargetRefresh(bool hold);
    // A started build holds the refresh until its end reaches the frame
    // (its progress window pumps events as the download's does).
    void HoldTargetRefreshForBuild();
    bool IsTargetRefreshHeld() const;
    void UpdateConfigPasswordStatus();
    void ResetResourceStates(bool notify);
    // The element the debug and property commands act on; null when none.
    Zam_CProjectElement* GetActiveElement();
    int UnlockProtectedProgram(Zam_CProjectElement* program);
    // The simulator load files of every resource (the current one in
    // single-resource mode); 1 when the simulator may start.
    int PrepareSimulationFiles();
    // Writes `codeFile` with the resource's POU code files in download
    // order; 0 (after a message) when the load fails.
    int AppendPouCodeFiles(const std::string& resourceFolder, const std::string& resourceName,
                           const std::string& codeFile);
    // Brings the targets' breakpoints in line with the project's table.
    void ApplyBreakpointsOnTarget(int checkVersions, const std::string* configuration = nullptr,
                                  const std::string* resource = nullptr);
    void CleanUpTargetsAtDebugEnd();
    // Runs resource debug command 0 to 5 on `resource` (null: the active
    // element); 1 when the command may run on the active element now.
    void ExecuteResourceCommand(int command, Zam_CResource* resource = nullptr);
    int IsResourceCommandAllowed(int command);
    // User 24: the SFC breakpoint requests of the editors.
    int OnSfcBreakpointRequest(intptr_t wParam, const char* text);
    // Message 1048 from the services module: an SFC editor's breakpoint
    // request, its code with the text "<configuration>/<resource>/<name>".
    int OnSfcBreakpointMessage(int64_t code, const char* text);
    // The spy list (workbench/debugmode/Zam_MainFrameSpy.cpp). User 500: a
    // variable of the dictionary list goes to the spy list (null: nothing);
    // 0. Its part of a debug mode change, and the end of the debugger.
    int OnSpyVariable(const Zam_SSpyRequest* request);
    void SpyListDebugModeChanged(bool debugging);
    void SpyListDebuggerGone();
    // Another project is opened or made: the variables of the one before
    // are kept in its folder and leave the list.
    void SpyListProjectGone();
    // The debugger object (null outside debugging) and the programs that
    // debugging starts (not owned; null: none).
    Wib_CDebug* GetDebugger();
    // The debug mode's output (lines to the output bar, messages) for a
    // debugger object of one command outside debug mode: true when this call
    // installed it, and only then is it removed with `false`.
    bool LendDebugOutput(bool lend);
    bool IsDebugSimulating() const;
    void SetDebugPrograms(Zam_IDebugPrograms* programs);
    // The last stepping state shown of a resource (-1 none); the reset
    // makes the next status refresh show its current step again.
    int GetLastSteppingState(const Zam_CResource* resource) const;
    void ResetLastStepping(const Zam_CResource* resource);
    // Requests of the editor programs through the services module (User
    // 1000, the request code): the request's result code.
    int32_t OnEditorRequest(uint32_t code);
    // Other requests relayed by the services module (message number and
    // parameters); false when the message is not one of them.
    bool OnServicesRequest(uint32_t message, int64_t wParam, int64_t lParam, int32_t& result);
    // The debugger as the editor requests use it (set while debugging).
    void SetEditorDebugger(Zam_IEditorDebugger* debugger) { m_pEditorDebugger = debugger; }
    Zam_IEditorDebugger* GetEditorDebugger() const { return m_pEditorDebugger; }
    Zam_CResource* FindResourceByRefs(int32_t configRef, int32_t resourceRef);
    // Asks for the password of the protected element of `program` (null:
    // the architecture document's selected element) and redraws the views.
    void UnlockElementForEditing(Zam_CProjectElement* program = nullptr);
    // Every resource of every configuration updated from its database row.
    void UpdateAllResourcesFromRefresh();
    // User 45, posted by the project properties: the database password
    // changed; `block` (C allocator, 132 bytes) is wiped and freed.
    void PostPasswordChanged(void* block);
    std::string ResolveInstancePath(const std::string& path, Zam_CProgram* program,
                                    int32_t resourceRef);

    // Shared with the chaining thread: counts of the last finished build
    // and the screen-builder-running flag.
    std::atomic<int32_t> m_nBuildErrors{0};
    // The running build holds the target-status refresh.
    bool m_bBuildHoldsRefresh = false;
    std::atomic<int32_t> m_nBuildWarnings{0};
    std::atomic<bool> m_bScreenBuilderRunning{false};

    // Zam_IWorkbench (the project model's main window).
    intptr_t GetMainWindowHandle() override;
    void OnElementRenamed(Zam_CProjectElement* element, const std::string& formerName) override;
    void OnElementAdded(Zam_CProjectElement* element) override;
    void OnElementRemoved(Zam_CProjectElement* element) override;
    // The same notices as calls (the print of a configuration asks the
    // size of its controller drawing and has it drawn).
    void OnSaveIOConfiguration() { emit saveIOConfigurationRequested(); }
    void OnSelectVariable(uint32_t wParam, const std::string& text) {
        emit selectVariableRequested(QString::fromStdString(text), static_cast<uint16_t>(wParam & 0xFFFF));
    }
    int OnControllerHeight(Zam_CProjectElement* configuration);
    int OnControllerWidth(Zam_CProjectElement* configuration);
    int OnRenderController(void* request);
    void OnVariableRenamed(void* variable, const std::string& formerText) {
        emit variableRenamed(variable, QString::fromStdString(formerText));
    }
    void OnVariableUnwired(void* variable) { emit variableUnwired(variable); }
    void OnOpenControllerFrames() { emit openControllerFramesRequested(); }
    void OnProjectSaving() override { OnSaving(); }
    void CloseAllDocuments() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

public slots:
    // Notifications of the build library, the debugger client, the chaining
    // threads and other programs (each as its window message did).
    // wParam: build state in the high 16 bits (0 started); lParam: errors in
    // the high 16 bits, warnings in the low 16 bits.
    void OnBuildStateChange(uint32_t wParam, uint32_t lParam);
    void OnBuildRequest(uint32_t wParam);
    void OnDownloadStep();
    void OnTargetStatusChanged();
    void OnProcessEndRelay(uintptr_t wParam, intptr_t lParam);
    void OnProcessEnd(uintptr_t wParam, intptr_t lParam);
    void OnScreenBuilderDone();
    int OnResourceDownloaded(int kind);
    // wParam 1: a browse started; otherwise it ended, and the browser check
    // that follows a build stops.
    void OnBrowseInfo(int wParam, intptr_t lParam);
    void OnSaving();
    void OnCleanProject();
    // An output line (kind, text) for the output bar, queued to it.
    void OnOutputLine(int kind, const QString& text);
    // A data block of another program: kind 2 is a text line for the output
    // bar (line kind 11); other kinds are ignored.
    void OnCopyData(uint32_t dataKind, const QByteArray& data);
    void OnWindowKindActivated(int kind) { ShowBarsForWindow(kind); }
    // Debugger client present (between debug start and end).
    void SetDebuggerPresent(bool present) { m_bDebuggerPresent = present; }

signals:
    // Build finished (errors and warnings stored above): the chaining
    // thread's "BUILD_DONE". The screen builder ended: "SCR_BUILD_DONE".
    void buildDone();
    void screenBuildDone();
    // A build request (of a chained command) started no build.
    void buildNotStarted();
    // A target-status refresh ran (not one held back or merged).
    void targetStatusRefreshed();
    // The model added, removed or renamed an element (for the project
    // content window and the views).
    void elementAdded(Zam_CProjectElement* element);
    void elementRemoved(Zam_CProjectElement* element);
    void elementRenamed(Zam_CProjectElement* element, const QString& formerName);
    // Notices of the controller view and of the print of a configuration
    // for the project content window: save the current I/O configuration,
    // select a variable (text and a 16-bit value), a variable renamed (its
    // former text: the name, and "@" and the program when it had one) or
    // unwired, open all controller frames.
    void saveIOConfigurationRequested();
    void selectVariableRequested(const QString& text, uint16_t value);
    void variableRenamed(void* variable, const QString& formerText);
    void variableUnwired(void* variable);
    void openControllerFramesRequested();
    // The frame is about to close (layout saved).
    void frameClosing();

public:
    // The workbench became active (or inactive): the menu settings of the
    // project's settings file apply ([Settings] DisableImportVmo3=1 takes
    // File > Import > generation 3 away).
    void OnActivateApp(bool active);

protected:
    void OnCommand(int id) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The body of UpdateCommandStates.
    void UpdateCommandStatesQuietly();
    // The idle update of the user-name pane from the project document.
    void UpdateUserNamePane();
    // Starts (again) the browser check of 15 s.
    void StartBrowserCheck();
    // The debug commands' update handlers and actions (-1 / false when the
    // command is not one of them).
    int DebugCommandState(int commandId);
    bool RunDebugCommand(int commandId);
    int AppDebugState() const;
    void ShowStepInEditors(Zam_CResource* resource, Zam_CConfiguration* configuration,
                           const std::array<uint8_t, 660>& info, int state);
    void SetAppDebugState(int state);
    std::unique_ptr<Zam_CDebugMode> m_pDebugMode;
    std::vector<int32_t> m_debugInfoAfterDebugging;

    void CreateBars();
    // The model's and the controllers' notices reach the content window.
    void ConnectProjectContent();
    void CreateKeys();
    // Alt+F10, Alt+F8 and Alt+F9: one cycle, step and step into on the
    // active resource while debugging (debugmode/).
    void CreateDebugKeys();
    // -1 when the command is not one of the frame's own.
    int FrameCommandState(int commandId);
    bool RunFrameCommand(int commandId);
    // The project commands of the frame that serve requests (requests/).
    int RequestsCommandState(int commandId);
    bool RunRequestsCommand(int commandId);
    // The text a frame command's entry shows now; empty: its menu text.
    std::string RequestsCommandText(int commandId);
    // A child frame was added to the MDI area: it gets its place (not
    // exactly on top of another) and its title.
    void OnChildFrameShown(QMdiSubWindow* child);
    void FitChildFrameInArea(QMdiSubWindow* child);
    void UpdateChildFrameTitle(QMdiSubWindow* child);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnToggleBar(QWidget* bar);
    // The Layout command: the bars shown and the active view's zoom.
    void OnLayout();
    void OnShowHideLinks();
    void OnHideLinkKind(bool regular);
    void SaveBarState(const std::string& profileName);
    bool LoadBarState(const std::string& profileName);
    // A saved layout is restored while the frame may still be smaller than
    // it was at the save (its placement maximizes it later), which squeezes
    // the docked bars: their saved sizes are given back as the frame grows,
    // until it has its saved size or the person takes a bar in hand.
    void ApplySavedDockSizes();
    bool m_bDockSizesPending = false;
    QSize m_savedFrameSize;

    Zam_IMainFrameClient m_defaultClient;
    Zam_IMainFrameClient* m_pClient = &m_defaultClient;
    std::string m_strProfileFile;

    CToolBarEx* m_pMainToolBar = nullptr;
    bool m_bUpdatingCommands = false;
    CToolBarEx* m_pWindowButtons = nullptr;
    CToolBarEx* m_pDebugBar = nullptr;
    CToolBarEx* m_pWiringDebugBar = nullptr;
    CToolBarEx* m_pWiringBar = nullptr;
    // The menus another window lent the menu bar (ShowChildMenus), and
    // this window's own, out of the bar meanwhile.
    std::vector<QPointer<QAction>> m_childMenus;
    std::vector<QPointer<QAction>> m_ownMenus;
    CToolBarEx* m_pVersionControlBar = nullptr;
    Zam_COptionBar* m_pOptionBar = nullptr;
    int m_nDisplayFilter = 0;
    CToolBarEx* m_pLayerBar = nullptr;
    CSizingControlBar* m_pProjectContentBar = nullptr;
    CZamIOConfigView* m_pProjectContent = nullptr;
    Zam_CBuildBar* m_pBuildBar = nullptr;
    Yim_CTextDebugList* m_pSpyList = nullptr;
    QLabel* m_pStatusPanes[2] = {nullptr, nullptr};
    // The pane of the project document's user name ("UserNamePane").
    QLabel* m_pUserNamePane = nullptr;

    std::vector<CommandTarget> m_commandTargets;
    std::vector<int> m_disabledCommands;

    bool m_bProjectContentShown = true;
    bool m_bPlacedMaximized = false;
    // The saving notice's one-shot timer, started again by each notice.
    QTimer* m_pSavingTimer = nullptr;
    // Checks the browser every 15 s after a build that builds browse
    // information, until the browse is reported finished or none runs.
    QTimer* m_pBrowserTimer = nullptr;
    bool m_bLayerBarWanted = false;
    // The bars the active dictionary or wiring window hid.
    // A side dock among them keeps the width it had (else -1).
    struct SHiddenBar {
        QPointer<QWidget> bar;
        int dockWidth = -1;
    };
    std::vector<SHiddenBar> m_barsHiddenForWindow;
    bool m_bVersionControlBarWanted = false;
    bool m_bHideLinks = false;
    bool m_bHide61499Links = false;
    bool m_bHideRegularLinks = false;
    bool m_bShowBitmaps = false;
    bool m_bSpyListWanted = false;
    bool m_bDebuggerPresent = false;
    int m_nWaitCursor = 0;
    Zam_IEditorDebugger* m_pEditorDebugger = nullptr;
};

// The main frame of the running program (nullptr before it exists).
Zam_CMainFrame* Zam_GetMainFrame();
// Ends the wait cursor that a command started.
void Zam_EndAppWaitCursor();
