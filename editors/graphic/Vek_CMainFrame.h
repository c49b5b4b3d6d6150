#pragma once
// The graphic editor's main frame: the language and debug tool bars, the
// option bar, the output and call-stack bars, the status bar, display
// options, the two bar layouts, the frame's commands and keys, and the
// link to the workbench: its notifications through the services module
// arrive here and are answered here.
#include <QFont>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_DebugAnswers.h"
#include "editors/graphic/Vek_DebuggerHolder.h"
#include "controls/Bosk/Bosk.h"
#include "controls/Bosk/BoskEditor.h"
#include "controls/Bosk/BoskLayout.h"
#include "platform/Qesh/Qesh.h"
#include "toolchain/controller/Tov_BuildObserver.h"

class QMenu;
class Vek_CBuildBar;
class Vek_CCallstackBar;
class Vek_CDlgBreakpoints;
class Vek_COptionBar;
class Vek_CBaseDocument;
class Vek_IDiagramView;
class OPT_COptionsDll;
class Wib_CDebug;
class Yim_CTextDebugList;

class Vek_CMainFrame : public CSpawnMDIFrameWnd, public Tov_IBuildObserver, public Vek_IDebugFrame {
    Q_OBJECT
public:
    Vek_CMainFrame();
    ~Vek_CMainFrame() override;

    // The window's creation (bars, status bar, docking); false ends the
    // start.
    virtual bool Create();
    // Starts watching the services module's notifications.
    void ConnectServices();

    // ---- options and layout ----
    void LoadOptions();
    // Customize (842): the options module's dialog with the page set of
    // the active view (10 an LD view, 5 an FBD view, 3 an ST view, 4 any
    // other); its answer, 0 when nothing was shown. The options are read
    // again afterwards.
    intptr_t OnCustomize();
    // Updates every document view (fonts and colours after the options
    // changed).
    void RefreshViews();
    // The workbench's modes changed (its message 1092 with 0): its
    // read-only mode becomes the editor's, and the documents open again
    // under it.
    void OnWorkbenchModes();
    // The options module's loader, made by the first options load.
    OPT_COptionsDll* GetOptions() const { return m_pOptions.get(); }
    // The layout of the current mode ("BARPOSEDIT", or "BARPOSDEBUG" in
    // test mode). Without a profile file each mode's default layout is
    // shown once per process; with one, while its layout saves no bars.
    void LoadBarState();
    void SaveBarState();
    // Both default layouts pending again, as in a new process.
    static void ResetDefaultLayouts();
    void OnFullScreenBars(bool entering) override;
    void StripShortInstance(std::string& text) const;
    int GetMaxHorizontalScroll() const { return m_nMaxHorizontalScroll; }
    void ShowSaving();
    void SetPaneText(int pane, const QString& text);
    CStatusBarEx* GetStatusBar() const { return m_pStatusBar; }
    CBuildBar* GetOutputBar() const { return m_pOutputBar; }
    CSizingControlBar* GetCallStackBar() const { return m_pCallStackBar; }
    Vek_COptionBar* GetOptionBar() const { return m_pOptionBar; }
    CToolBarEx* GetLanguageBar(int32_t language) const;
    // An activated view: its language's bar alone (as the bars are shown at
    // all), the zoom box enabled with its zoom.
    void ShowViewBars(int32_t language, int zoom);
    // The bar of the active view's language: the Ladder bar of an LD view,
    // the FBD bar of an FBD view, the ST bar of an ST view, else the IL
    // bar.
    CToolBarEx* GetActiveLanguageBar() const;
    // The active document window's document and view.
    Vek_CBaseDocument* GetActiveDocument() const;
    QWidget* GetActiveView() const;
    // Adds a document window and activates it.
    void AddDocumentFrame(Vek_CChildFrame* frame);
    // The Window menu, as it opens: its commands, then one entry per open
    // document window ("&1 " and its title, the active one checked), which
    // brings that window to the front.
    void ListDocumentWindows(QMenu& menu);
    std::string GetProfileFile() const;
    // Runs a command (menu, tool bar, key) through the active view, its
    // document, the frame and the application.
    void RouteCommand(int id);
    bool IsCommandEnabled(int id) const;
    // Layout (783): which bars show; for an LD or FBD view also its grid and
    // zoom, and for an LD view its naming mode and cell factors.
    void OnLayout();
    // The active view when it is an LD or FBD view.
    Vek_IDiagramView* GetActiveDiagramView() const;
    // Flips the show-monitoring flag (the FBD views' output values).
    void ToggleShowMonitoring();
    // Called right after a document was saved: an active FBD view's
    // document announces the IEC 61499 programs it created.
    void AfterSaveFBD();
    // The main frame's title: the document's title, then "Vek".
    void UpdateTitle();
    // The frame's title is always UpdateTitle's.
    void ResetTitle() override { UpdateTitle(); }

    // ---- build output (Tov observer: any thread) ----
    void OnOutputLine(const Tov_OutputLine& line) override;
    void OnBuildEnd(uint32_t message, uint32_t counts) override;
    // A build (this program's or another's) started or ended: the
    // documents, their views and titles and the commands take what they
    // allow now.
    void OnBuildStateChanged();
    // Show current step (button 2) goes to the step the active view knows,
    // in this window; the workbench is asked only when it knows none.
    void OnStepButton(int button) override;

    // ---- the workbench's notifications ----
    // One notification; its answer.
    virtual int32_t OnWorkbenchMessage(const QeshNotification& n);
    // Messages 1742 (find next), 1743 (replace) and 1744 (replace all) of
    // the workbench's find dialog: wParam match case (low word) and whole
    // word (high word), lParam the direction and start from the beginning.
    int32_t OnFindReplace(uint32_t message, int64_t wParam, int64_t lParam);
    // Brings the frame in front when a find found its text; gives `found`.
    int32_t ShowFound(int32_t found);
    // Message 2024: a request answer waits (code in wParam); fetch it with
    // QeshGetMessage into a 65,000-byte buffer.
    virtual int32_t OnWorkbenchRequest(int32_t code);
    // Message 1045: test mode on or off.
    virtual void OnWorkbenchTestMode(bool on, bool simulation);
    // Debug Target (768) and Simulation (762) as their menu items stand
    // now: their keys run them only then.
    bool IsModeCommandEnabled(int id);
    // ---- debugging (the views' and the dialog's side of the answers) ----
    std::vector<Vek_IDebugView*> GetDebugViews() override;
    Vek_IDebugView* GetActiveDebugView() override;
    void FillBreakpointsDialog(const void* data, size_t size) override;
    void ShowCallStack(const void* data, size_t size) override;
    void ClearCallStack() override;
    void BringToForeground() override;
    bool RunCycleTimeDialog(const std::string& resourceName, std::string& cycleTime) override;
    // The number formats of live values: DINT 10 or 16, REAL 0 (exponent
    // form) or 1 to 5 decimals.
    void SetNumericalDisplay(int32_t dintFormat, int32_t realFormat);
    // Entering test mode: the frame is at least 480 pixels high.
    void MakeRoomForDebugging();
    // The debugger object, made when test mode starts and deleted when it
    // ends; null outside test mode.
    Wib_CDebug* GetDebugger() const { return m_debugger.Get(); }
    // The spy list bar (null when it could not be made).
    Yim_CTextDebugList* GetSpyList() const { return m_pSpyList; }
    // Show Spy List (763): the spy list is wanted when it is hidden now;
    // in test mode it shows or hides after that.
    void OnShowSpyList();
    // The breakpoints dialog, modal (command 833 of the views).
    void RunBreakpointsDialog();
    Vek_CDlgBreakpoints* GetBreakpointsDialog();
    Vek_CCallstackBar* GetCallStack() const { return m_pCallStack; }
    Vek_CDebugAnswers& GetDebugAnswers() { return *m_pAnswers; }

    // Messages 1050 and 1105: close (1105 discards the changes).
    void CloseFromWorkbench(bool save);

    QFont m_fontFBD, m_fontST, m_fontIL, m_fontLD;
    Vek_CColors m_colorsLD, m_colorsFBD, m_colorsST, m_colorsIL;
    int32_t m_lSTTab = 0;
    int32_t m_lILTab = 0;
    int32_t m_bAutoInput = 1;
    int32_t m_bManualInput = 0;
    int32_t m_bSimulating = 0;
    int32_t m_bAskOnClose = 1;
    int32_t m_bLanguageBarsShown = 1;
    int32_t m_bShortInstance = 1;
    int32_t m_bConfirmSave = 1;
    int32_t m_bShowMonitoring = 1;
    int32_t m_bRightPowerRailDisabled = 0;
    // Whether the spy list shows while debugging.
    int32_t m_bSpyListWanted = 0;
    // The offset of element shadows at 100 % zoom (the LD and FBD views
    // scale it).
    int16_t m_nShadowOffsetX = 5;
    int16_t m_nShadowOffsetY = 5;
    int32_t m_nDintDisplay = 10;
    int32_t m_nRealDisplay = 3;

protected:
    void OnCommand(int id) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int32_t PutWorkbenchRequest(int32_t kind, const void* data, int32_t size) override;
    bool GetActiveResourceRefs(int32_t& configuration, int32_t& resource) const override;
    const CBaseDocument* GetActiveBaseDocument() const override;
    // The output bar; a derived frame may make its own kind.
    virtual CBuildBar* CreateOutputBar();
    void UpdateCommandStates();
    void UpdateModeCommands();
    void CreateDebugger();
    void DestroyDebugger();
    // The debugger told that the locked variables of the resource of that
    // number changed: its LD and FBD views take the debugger's list.
    void OnLockListChanged(int32_t resource);
    void InitSpyList();
    // Shows the spy list after the wanted flag in test mode, hides it
    // otherwise.
    void PlaceSpyList();

    CToolBarEx* m_pMainBar = nullptr;
    CToolBarEx* m_pCompactBar = nullptr;
    CToolBarEx* m_pDebugBar = nullptr;
    CToolBarEx* m_pILBar = nullptr;
    CToolBarEx* m_pSTBar = nullptr;
    CToolBarEx* m_pLadderBar = nullptr;
    CToolBarEx* m_pFBDBar = nullptr;
    Vek_COptionBar* m_pOptionBar = nullptr;
    CBuildBar* m_pOutputBar = nullptr;
    CSizingControlBar* m_pCallStackBar = nullptr;
    Vek_CCallstackBar* m_pCallStack = nullptr;
    std::unique_ptr<Vek_CDlgBreakpoints> m_pBreakpointsDialog;
    std::unique_ptr<Vek_CDebugAnswers> m_pAnswers;
    CStatusBarEx* m_pStatusBar = nullptr;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    std::unique_ptr<OPT_COptionsDll> m_pOptions;
    Yim_CTextDebugList* m_pSpyList = nullptr;
    // The debugger's error lines go to the output bar while it exists.
    Vek_CDebuggerHolder m_debugger;
    // The key press the frame's keys were last looked up for, and the
    // widget that got it first.
    const QEvent* m_pHandledKey = nullptr;
    QPointer<QWidget> m_pHandledKeyTarget;
    QTimer m_savingTimer;
    // While a build or browse update (of any program) keeps the documents
    // read-only, its end is looked for: not every build announces it.
    QTimer m_buildWatch;
    int m_nMaxHorizontalScroll = 100;
    bool m_bClosing = false;
    // The workbench's update of the documents, held while a password
    // dialog is open.
    Bosk_CUpdateAfterPassword m_updateAfterPassword{this, [this] { RefreshViews(); }};
};
