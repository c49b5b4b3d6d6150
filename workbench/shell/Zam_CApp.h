#pragma once
// CZamApp: the workbench's application object. It loads the language module,
// creates the project structure (and with it the project database server),
// reads the workbench settings, creates the main frame and registers the
// program with the services module under "Zam", registers the document
// templates, shows the main window and opens the project named on the
// command line or the last project. It stays the hub that the rest of the
// workbench reaches through Zam_GetApp() until ExitInstance closes the
// project and releases what it loaded.
#include <QObject>
#include <QWidget>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbench/shell/Zam_CAppCommandLine.h"
#include "workbench/shell/Zam_CAppDocuments.h"
#include "workbench/shell/Zam_CDlgSplash.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_CSettings.h"
#include "workbench/launch/Zam_ProcessRecord.h"
#include "shared/settings/VelmoraSettings.h"

class QSocketNotifier;
class QTimer;
class Ruk_CDataServer;
class Wib_CDeclaredNamesScope;
class Zam_CBuildBar;
class Zam_CProjectStructure;
class Zam_CResource;
struct QeshNotification;

namespace plat::modules {
class Module;
}
namespace plat::usermsg {
class IUserMessages;
}

class CZamApp : public QObject, public Zam_IMainFrameClient {
    Q_OBJECT
public:
    // The name the program registers under with the services module.
    static constexpr const char* kRegistrationName = "Zam";
    // The per-user profile key of the program.
    static constexpr const char* kProfileKey = "BrimsteadVelmora\\VelmoraPRO\\5.2";
    // Section and key of the last project in the initialisation file.
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kProjectKey = "Project";
    static constexpr const char* kDisable1499Layer = "Disable1499Layer";
    static constexpr const char* kDatabaseFile = "PrjLibrary.mdb";

    CZamApp();
    ~CZamApp() override;
    CZamApp(const CZamApp&) = delete;
    CZamApp& operator=(const CZamApp&) = delete;

    // Start-up with the program's arguments (without the program's name).
    // Non-zero when the workbench may run; 0 ends the process before the
    // event loop (after a message saying why, when there is one).
    int InitInstance(const std::vector<std::string>& arguments);
    // Closes the project and releases everything; the exit code.
    int ExitInstance();
    // Whether the main window is shown at start-up (false: started hidden).
    void SetShowWindow(bool show) { m_bShowWindow = show; }
    // Messages go to `sink` instead of message boxes, and the project
    // model's dialogs are not installed (a process nobody watches).
    void SetHeadless(plat::usermsg::IUserMessages* sink) { m_pHeadlessSink = sink; }
    bool IsShownAtStart() const { return m_bShowWindow; }
    // Shows the start box over the main window (once; a box already shown
    // stays) and takes it away 2500 ms later.
    void ShowSplash();
    Zam_CDlgSplash* GetSplash() const { return m_pSplash; }

    // ---- opening and creating projects
    // 0, or -2 when the project needs a password while the window is hidden.
    int OpenProject(int fromCommandLine, int forceNormalMode);
    int NewProject(int useTexts, int askToSave);
    Zam_IDocument* OpenDocumentFile(const std::string& path);

    // ---- services to the other parts
    std::string GetDictionaryResourceLabel() const { return m_strDictionaryResourceLabel; }
    Ruk_CDataServer* GetDataServer() const { return m_pDataServer; }
    Zam_CCommandLineInfo* GetCommandLineInfo() { return &m_CommandLine; }
    void IncrementLockCount() { ++m_nLockCount; }
    void DecrementLockCount() { --m_nLockCount; }
    int GetDebugState() const { return m_nDebugState; }
    Zam_CProjectStructure* GetProjectStructure() override { return m_pProjectStructure.get(); }
    Zam_CBuildBar* GetOutputBar() const { return m_pOutputBar; }
    int GetSaveRequest() const { return m_bSaveRequest; }
    std::string GetCurrentResourceFolder() const { return m_strCurrentResourceFolder; }
    std::string GetComputerName() const { return m_strComputerName; }
    std::string GetUserName() const { return m_strUserName; }
    int HasModifiedDocuments(int warn, int* canSave);
    int SaveAllDocuments();
    // Before the generation-3 import closes the project: the layout of an
    // unmodified project is kept; what is modified is saved, after the
    // question "Save current modifications?" only when the settings ask to
    // confirm saving. 0 stops the import.
    int SaveBeforeImport();
    // The about box of the module "Cebabout", told which program asks
    // (the workbench's registration name, or "DIC" for the dictionary).
    void OnAbout(const char* caller = kRegistrationName);
    int SaveAllModified(int* notSaved, int warn, int okCancelForm);
    int CloseEditorsAndBrowsers();
    // 1 when no editor program is open, after asking the user to close the
    // open ones so as to `action` (the words of the message); 0 otherwise.
    int CloseEditorsToChangeProject(const std::string& action);
    // Whether an editor is still registered once those that were asked to
    // close have had up to five seconds to leave.
    bool WaitForEditorsToLeave();
    // The dictionary list's cancel-drop flag (process-wide); gives `value`.
    int SetCancelDrop(int value);
    static int GetCancelDrop();
    // A new frame of `resourceId` for the open architecture document (131
    // the I/O configuration frame); nullptr without a document or when the
    // frame cannot be made.
    QWidget* CreateDocumentFrame(uint32_t resourceId);
    // 1 when the open project has exactly one resource and its target is a
    // generation-3 target.
    int IsSingleGeneration3Target();
    // Every view of every document is updated with (sender, hint, object),
    // then every command state of the main frame is refreshed at once.
    void UpdateAllDocuments(void* sender, intptr_t hint, void* object);
    // Every document resets its title.
    void RefreshAllDocumentTitles();

    int IsBusy(int countDebugging);
    int IsWorkbenchLocked();
    int IsHmiScreenBuildOn();
    void SetDebugState(int state) { m_nDebugState = state; }
    void SetOutputBar(Zam_CBuildBar* bar) { m_pOutputBar = bar; }
    void SetSaveRequest(int request) { m_bSaveRequest = request; }
    void SetCurrentResourceFolder(const std::string& folder) { m_strCurrentResourceFolder = folder; }
    void SetDictionaryResourceLabel(const std::string& label) { m_strDictionaryResourceLabel = label; }
    int GetLockCount() const { return m_nLockCount; }
    int GetCancelRequest() const { return m_bCancelRequest; }
    void SetCancelRequest(int request) { m_bCancelRequest = request; }
    int GetVmo3ImportFailed() const { return m_bVmo3ImportFailed; }
    void SetVmo3ImportFailed(int failed) { m_bVmo3ImportFailed = failed; }
    int GetImportUploadFromTarget() const { return m_nImportUploadFromTarget; }
    int GetImportPLCDefinition() const { return m_nImportPLCDefinition; }
    int GetScreenBuilderMaxUserVariables() const { return m_nScreenBuilderMaxUserVariables; }
    wexlib::SimpleSmartPtr<OPT_CVelmoraSettings> GetSettings() const { return m_Settings; }
    // The open project document of the current template, nullptr when none.
    Zam_CBaseDocument* GetArchitectureDocument() override;
    Zam_CResource* FindResourceByNumber(int32_t number);
    // 0 no document or no such resource, 1 re-locked, 2 not locked by the
    // user.
    int LockResourceForUser(int32_t number);
    std::string GetProjectFolder();
    std::string GetProjectDatabasePath();
    std::string GetViewerBinPath();
    void DeleteFolderTree(const std::string& folder);

    // ---- modes, members read by other parts
    const std::string& GetTrademark() const { return m_strTrademark; }
    int IsIec61499LayerOn() const { return m_bIec61499Layer; }
    int AreEnhancedHooksLoaded() const { return m_bEnhancedHooksLoaded; }
    Zam_CSettings& GetWorkbenchSettings() { return m_WorkbenchSettings; }
    const Zam_CColor& GetColors() const { return m_Colors; }
    Zam_CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    Zam_IDocTemplate* GetCurrentTemplate() const { return m_pCurrentTemplate; }
    // "Zam.ini" of the bin folder (the program's profile file).
    const std::string& GetProfileFile() const { return m_strProfileFile; }
    // The installation's initialisation file ("Tamberl.ini").
    std::string GetIniFile() const;
    const std::vector<std::string>& GetRecentFiles() const { return m_RecentFiles; }
    // The open project's folder moved (its project was renamed): the recent
    // projects name it where it is now.
    void ProjectFolderMoved(const std::string& from, const std::string& to);
    int IsSavedSinceOpening() const { return m_bSavedSinceOpening; }
    void SetSavedSinceOpening(int saved) { m_bSavedSinceOpening = saved; }

    std::string m_strNewProjectName, m_strNewProjectParent, m_strNewProjectComment, m_strNewProjectTemplate;
    int m_bReadOnlyChosen = 0;
    int m_bDependenciesDialogOpen = 0;
    // The generation-3 import's texts for its steps (a project or library
    // path, a target name), the skip flag of the next workbench mode change
    // and the flag of a target that never appeared in the open project.
    std::string m_strExchangePath, m_strExchangeTarget;
    int m_bSkipNextModeChange = 0;
    int m_bTargetMissing = 0;
    // Reads the user's settings again; true when an option changed.
    bool ReloadUserSettings();
    int m_bSaveAsOpening = 0;
    int m_nDictionaryScopeKind = 0;
    std::string m_strDictionaryScopeItem;
    std::string m_strDictionaryScopeResource;  // "<resource> (<configuration>)"
    // Set when an editor program had the dictionary saved or asked whether
    // it is modified; the next activation reads the open dictionary again.
    int m_bDictionaryChangedOutside = 0;

    // ---- commands of the application (true when handled)
    bool OnCommand(int commandId);
    // Refreshes the enabled state of the application's commands.
    void UpdateCommandStates();

    // ---- Zam_IMainFrameClient
    Zam_CProject* GetOpenProject() override;
    bool HasArchitectureDocument() override { return GetArchitectureDocument() != nullptr; }
    bool IsSingleResource() override { return m_CommandLine.m_bSingleResource != 0; }
    void CloseAllDocuments() override;
    bool Customize() override;
    // The options module is loaded and offers its dialog.
    bool HasOptionsDialog() const;
    bool CanClose() override;
    bool MayEndBuild() override;
    bool CloseUnmodifiedEditors() override;
    bool IsEditorStillOpen() override;
    void CloseBrowsers() override;
    // The browser management: a browse's start and end reach the build
    // library; the check after a build asks the architecture document's
    // browser window.
    void OnBrowseInfo(int ready, intptr_t lParam) override;
    bool IsBuildingBrowseInformation() override;
    bool VerifyBrowser() override;
    void BlockBrowser(uint32_t w, uint32_t l) override;
    // A browse request of the services module; 1 when it was served.
    int32_t OnBrowseRequest(int64_t kind, int64_t resourceFolder);
    void CatchUpDictionary() override;
    int QueryCommand(int commandId) override;
    std::string QueryCommandText(int commandId) override;
    std::string QueryCommandRefusal(int commandId) override;
    void RefreshAllViews() override { UpdateAllDocuments(nullptr, 0, nullptr); }
    // The main frame refreshes the targets' status while it debugs.
    void RefreshTargetStatus() override {
        if (m_pMainFrame) m_pMainFrame->RefreshTargetStatus();
    }
    // The main frame's password prompt with its unlocking rules.
    bool UnlockElement(Zam_CProjectElement* element) override {
        return m_pMainFrame && m_pMainFrame->UnlockProtectedProgram(element) == 1;
    }
    // The option bar's zoom goes to the architecture view of the active
    // child frame.
    bool HasZoomView() override;
    void SetViewZoom(int percent) override;
    int GetViewZoom() override;
    int GetFitZoom(bool selection) override;
    // Builds and downloads of the architecture document (the main frame's
    // end-of-build handler and build requests; buildcmds/Zam_AppBuild.cpp).
    void PostBuild(int32_t errors) override;
    void AfterBuildHook() override;
    bool BuildResource(uint32_t wParam) override;
    bool BuildProject() override;
    void DownloadTarget() override;
    // Connects the build library's output and the build chains to the main
    // frame.
    void InstallBuildCommands();
    // The commands the open architecture document carries (its table and
    // the editing, save and print commands of its menus).
    static bool IsDocumentCommand(int commandId);

    // ---- programs beside the workbench (launch/Zam_CAppLaunch.cpp)
    // The target data server "Qip_srv" of the binaries folder ("/simul"
    // while the main frame simulates): started unless one runs already for
    // this user (then it is reused); stopped through its stop request.
    void StartTargetDataServer();
    void StopTargetDataServer();
    // Whether the data server for this user is ready (its "Qip-Zam" mark).
    static bool IsTargetDataServerReady();
    // Whether the ready server serves the simulated targets.
    static bool IsTargetDataServerSimulating();
    // The simulator target "VELMORA" of the binaries folder, started in
    // simulation mode on the open project's load files.
    void StartSimulator();
    // 1 when the simulator was asked to quit, 0 when none is recorded.
    int QuitSimulator();
    // A simulator that ends without being asked to is reaped within half a
    // second, the user told once and offered a restart.
    void WatchSimulator();
    void OnSimulatorEnded();
    // Whether the watched simulator has died; its end is then told at once
    // from the event loop.
    bool SimulatorEnded();
    // The target variable viewer "Nuv" of the installation's simulation
    // folder, on the open project.
    void StartVariableViewer();
    void CloseVariableViewer();
    // The generation-3 simulator (ini key "Vmo3Simulator") of a resource.
    void StartVmo3Simulator(QWidget* owner, const std::string& projectFolder, const std::string& resourceName);
    // Closes the generation-3 simulators of `resourceName` (all when empty).
    void CloseVmo3Simulators(const std::string& resourceName);
    // Ends the process (at once / asked to quit), then waits up to 30 s.
    static void TerminateProcessAndWait(Zam_SProcessInfo& process);
    static void QuitProcessAndWait(Zam_SProcessInfo& process);
    // Waits up to `limitMs` for the end of the process, then forgets it.
    static void WaitForProcessEnd(Zam_SProcessInfo& process, int32_t limitMs);
    // The close and quit messages (WM_CLOSE 0x10, WM_QUIT 0x12) reach the
    // process as a request to end; 1 when it got it, else 0.
    static int SendToProcessWindow(const Zam_SProcessInfo& process, uint32_t message, intptr_t wParam,
                                   intptr_t lParam);
    // A program of a setting: the value of `key` in [Programs] of the
    // workbench's ini file; empty (after a message naming the key) when
    // missing or not a program.
    std::string GetProgramSetting(const char* key, const char* what);
    // A program of this system named `name`: the one of the settings' bin
    // folder when it is there, else the one beside the workbench.
    std::string GetSystemProgram(const char* name);
    Zam_SProcessInfo& GetSimulatorProcess() { return m_piSimulator; }
    Zam_SProcessInfo& GetVariableViewerProcess() { return m_piVariableViewer; }
    // At exit: the simulators and viewers closed, the HMI data server
    // ended, and the data server stopped when this workbench wanted one.
    void CloseLaunchedPrograms();
    // Gives the main frame's debug mode these programs to start and stop.
    void InstallLaunchPrograms();

    // ---- the HMI project and its programs (launch/Zam_CAppHmi.cpp)
    std::string GetHmiProjectName();
    void SetHmiProjectName(const std::string& name);
    // "<project>/Velscope/<name>"; empty without an HMI project.
    std::string GetHmiProjectFolder();
    std::string GetHmiApplicationFile();
    std::string GetViewerJarPath();
    void FindHmiScript();
    const std::string& GetHmiScriptName() const { return m_strHmiScriptName; }
    // 1 when the viewer was started; 0 when nothing was done or the start
    // failed (after a message).
    int RunHmiViewer(int force);
    // 1 when the HMI data server was started; 0 without an HMI project or
    // when the start failed (after a message).
    int StartHmiDataServer();
    void ForgetScreenBuilderProcess(int flag);
    Zam_SProcessInfo& GetHmiViewerProcess() { return m_piHmiViewer; }
    Zam_SProcessInfo& GetHmiDataServerProcess() { return m_piHmiDataServer; }
    Zam_SProcessInfo& GetScreenBuilderProcess() { return m_piScreenBuilder; }

    // ---- resource code files for the target (launch/Zam_ResourceFiles.cpp)
    // 1 when the four target files of resource `number` were written into
    // `targetFolder`; 0 (and none of them left) otherwise.
    int BuildResourceCodeFiles(int32_t number, const std::string& targetFolder);
    int SaveResourceSymbols(int32_t number);

    // The services module's notifications not taken by anybody else.
    using NotificationHandler = std::function<bool(const QeshNotification& notification, int32_t& answer)>;
    void SetNotificationHandler(NotificationHandler handler) { m_NotificationHandler = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stops a data server that serves the other targets than `simulation`
    // asks, unless another workbench uses it; false when none of the right
    // mode can be had (the user told why).
    bool EndTargetDataServerOfTheOtherMode(bool simulation);
    // ---- start-up steps, in the order InitInstance takes them
    // Leaves the language module loaded and the message sink (and the
    // model's dialogs) installed.
    void InstallLanguageAndMessages();
    // Leaves the user's and the computer's names set.
    void ReadNamesAndTrademark();
    // Leaves the project structure, its data server, the settings and the
    // path of "Zam.ini" set.
    void CreateProjectStructure();
    // Leaves the product's trademark set (built-in name without the about
    // module) and given to Qt as the application's name.
    void ReadProductTrademark();
    // Needs the project structure: reads whether the IEC 61499 layer is off.
    void ReadLayerOption();
    // False when the command line is not valid (the program ends).
    bool ParseCommandLine(const std::vector<std::string>& arguments);
    // Leaves the main frame loaded with this object as its client; false
    // when the frame cannot be loaded.
    bool CreateMainFrame();
    // Needs the main frame: leaves the program registered with the services
    // module and its notifications watched; false (after a message) when
    // the registration fails.
    bool RegisterWithServices();
    // Needs the main frame: leaves the read-only and single-resource modes
    // told to the frame, the hooks and the services module.
    void SetWorkbenchModeAtStart();
    // Needs the user's name: false when the user's settings cannot be read.
    bool LoadUserSettings();
    // Leaves both document templates made and the architecture one current.
    void RegisterDocTemplates();
    // Needs the main frame: leaves it shown (unless started hidden) and the
    // key filter installed.
    void ShowMainWindow();
    // Needs the templates: opens the project of the command line, else the
    // last project when the settings ask for it.
    void OpenStartProject();
    // Needs the user's settings: leaves the save confirmation and the
    // import options set.
    void ApplyStartOptions();

    // ---- opening steps, in the order OpenProject takes them
    // Leaves the graphic layout of the open project saved when its document
    // is unmodified and the project not locked.
    void SaveGraphicInfoOfUnmodifiedProject();
    // Leaves in `path` the project to propose: the command line's (made
    // absolute; false when it does not exist) or the last project.
    bool ProposeProjectPath(int fromCommandLine, std::string& path);
    // The open-project dialog: leaves the chosen path and modes set; false
    // when cancelled.
    bool AskProjectToOpen(std::string& path);
    // Needs the project opened from `path`: leaves the single-resource mode
    // chosen (only for projects of two resources or more).
    void ChooseModeOfOpenedProject(const std::string& path, int fromCommandLine, int forceNormalMode);
    // Needs the opened project: enters the password of a protected project;
    // true when its document may be shown. `result` becomes -2 when the
    // password is needed while the window is hidden.
    bool EnterProjectPassword(int& result);
    // Leaves the project's document shown (or the project forgotten) and
    // the commands and edit mode updated.
    void ShowOpenedProject(bool mayShow);

    // Tells the services module the read-only and single-resource modes.
    void PublishEditMode();
    // Leaves the single-resource mode set, its template current, and the
    // hooks and the services module told.
    void SwitchSingleResourceMode(int singleResource);
    void SelectCurrentTemplate();
    void AddToRecentFiles(const std::string& path);
    void ReadRecentFiles();
    void WriteRecentFiles();
    void OnQeshNotifications();
    void HideProjectWindows();
    // The bars and windows of the project that stays open, after an opening
    // that failed.
    void ShowProjectWindowsAgain();
    void AfterDocumentShown();
    void ForgetProject();
    void OnDebugTarget();
    void OnStartFromTarget();
    void OnSimulation();
    void OnSimulationSwitch();
    void OnFindReplace();
    void OnHelpContents();
    bool IsScreenBuildRunning() const;

    // Members, in the order the rest of the workbench knows them.
    std::unique_ptr<Zam_IDocTemplate> m_pArchitectureTemplate;
    std::unique_ptr<Zam_IDocTemplate> m_pSingleResTemplate;
    Zam_IDocTemplate* m_pCurrentTemplate = nullptr;
    int m_bCancelRequest = 0;
    int m_bVmo3ImportFailed = 0;
    int m_nLastKey = 0;
    Zam_CColor m_Colors;
    Zam_CSettings m_WorkbenchSettings;
    int m_bSavedSinceOpening = 0;
    std::string m_strTrademark;
    std::unique_ptr<Zam_CProjectStructure> m_pProjectStructure;
    int m_bEnhancedHooksLoaded = 0;
    int m_nDebugState = 0;
    Zam_CCommandLineInfo m_CommandLine;
    Ruk_CDataServer* m_pDataServer = nullptr;
    std::unique_ptr<Wib_CDeclaredNamesScope> m_pDeclaredNames;
    std::string m_strDictionaryResourceLabel;
    int m_nLockCount = 0;
    std::string m_strUserName;
    std::string m_strComputerName;
    std::string m_strCurrentResourceFolder;
    Zam_CBuildBar* m_pOutputBar = nullptr;
    int m_nImportUploadFromTarget = 1;
    int m_nImportPLCDefinition = 1;
    int m_nScreenBuilderMaxUserVariables = -1;
    int m_bSaveRequest = 1;
    wexlib::SimpleSmartPtr<OPT_CVelmoraSettings> m_Settings;
    int m_bIec61499Layer = 1;

    std::unique_ptr<plat::modules::Module> m_pLanguageModule;
    QPointer<Zam_CMainFrame> m_pMainFrame;
    QPointer<Zam_CDlgSplash> m_pSplash;
    bool m_bOwnsMainFrame = false;
    bool m_bShowWindow = true;
    bool m_bRegistered = false;
    bool m_bExited = false;
    std::string m_strProfileFile;
    std::vector<std::string> m_RecentFiles;
    QSocketNotifier* m_pNotifier = nullptr;
    NotificationHandler m_NotificationHandler;
    int m_nCommandTarget = -1;
    plat::usermsg::IUserMessages* m_pHeadlessSink = nullptr;
    // Programs beside the workbench.
    int m_nWorkbenchEvent = -1;  // the "Zam-Qip" mark held while a server is wanted
    Zam_SProcessInfo m_piSimulator;
    QTimer* m_pSimulatorWatch = nullptr;
    Zam_SProcessInfo m_piVariableViewer;
    std::vector<Zam_SProcessInfo> m_Vmo3Simulators;
    std::vector<std::string> m_Vmo3SimulatorNames;
    std::string m_strHmiScriptName;
    std::string m_strHmiProjectNameCache;
    Zam_SProcessInfo m_piHmiViewer;
    Zam_SProcessInfo m_piHmiDataServer;
    Zam_SProcessInfo m_piScreenBuilder;
};

// The application object of the running program (nullptr outside one).
CZamApp* Zam_GetApp();
// The caption of the program's message boxes: the product's trademark
// ("Velmora" without an application or trademark).
std::string Zam_AppCaption();
