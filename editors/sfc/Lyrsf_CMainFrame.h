#pragma once
#include <QPointer>
// The SFC editor's main frame: the tool bars, the option bar, the status
// bar and the output bar; one bar layout for editing and one for test mode,
// kept in the profile file; the workbench's messages and requests through
// the services module; test mode; Build Program.
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/graphic/Vek_DebuggerHolder.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "controls/Bosk/Bosk.h"
#include "controls/Bosk/BoskEditor.h"
#include "platform/Qesh/Qesh.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_CheckLines.h"

class Lyrsf_CDoc;
class Lyrsf_CChildFrame;
class Lyrsf_COptionBar;
class Lyrsf_COutputBar;
class Lyrsf_CView;
class Wib_CDebug;
class Yim_CTextDebugList;

class Lyrsf_CVwCode;

class Lyrsf_CMainFrame : public CSpawnMDIFrameWnd, public Tov_IBuildObserver {
    Q_OBJECT
public:
    // The answers the workbench sends through the services module
    // (message 2024, the request's kind).
    enum ERequest : int32_t {
        kRequestStepState = 7,
        kRequestResourceState = 9,
        kRequestCycleTime = 17,
    };
    static constexpr size_t kRequestBuffer = 65000;

    Lyrsf_CMainFrame();
    ~Lyrsf_CMainFrame() override;

    // The bars, the status bar and the layout; false ends the start.
    bool Create();
    // Starts watching the services module's notifications.
    void ConnectServices();

    // ---- the workbench's messages ----
    // One message; its answer.
    // `text` is the text or data block that came with it (copy data).
    int32_t OnWorkbenchMessage(uint32_t message, int64_t wParam, int64_t lParam, const char* text = nullptr);
    // Message 1035: open request of `kind` (1 with an item, 2 with a
    // position).
    int32_t OnOpenRequest(int64_t kind);
    // Message 2024: fetches the request's data and hands it on.
    int32_t OnEditorRequest(int32_t kind);
    // A request's data.
    void DispatchRequest(int32_t kind, const uint8_t* data, size_t size);
    // Message 1045: enters or leaves test mode; 1.
    int32_t SetTestMode(int32_t mode, int32_t realOrSimulation);

    // ---- layout ----
    // "BARPOSDEBUG" in test mode, else "BARPOSEDIT".
    std::string BarSection() const;
    void LoadBarLayout();
    void SaveBarLayout();
    void ShowBarsForFullScreen(bool entering);
    void OnFullScreenBars(bool entering) override { ShowBarsForFullScreen(entering); }

    // ---- build output (any thread) ----
    void OnOutputLine(const Tov_OutputLine& line) override;
    void OnBuildEnd(uint32_t message, uint32_t counts) override;

    // ---- debugging ----
    // The debugger object of test mode, made on entering (with the
    // real-or-simulation value) and deleted on leaving; null outside.
    void StartDebugObject(int32_t realOrSimulation);
    void StopDebugObject();
    Wib_CDebug* GetDebugger() const { return m_debugger.Get(); }
    Yim_CTextDebugList* GetSpyList() const { return m_pSpyList; }

    // ---- Layout (996) ----
    void OnLayout();
    // The dialog's values from the bars and the active chart view, and
    // which of its groups apply.
    Lyrsf_CDlgLayout::Values GetLayoutValues() const;
    Lyrsf_CDlgLayout::Enables GetLayoutEnables() const;
    // Applies the values the dialog ended with (`before` as it started).
    void ApplyLayout(const Lyrsf_CDlgLayout::Values& before, const Lyrsf_CDlgLayout::Values& after);
    // The LD group of the layout, for the code view's LD block.
    void ApplyLdLayout(Lyrsf_CVwCode& code, const Lyrsf_CDlgLayout::Values& before, const Lyrsf_CDlgLayout::Values& v);

    // ---- test mode from the editor ----
    // Whether the test asked by `command` (896 Debug Target, 912
    // Simulation) may start now: after saving, and building when the
    // project needs it and the user agrees.
    bool CheckCompiledBeforeTest(int command);
    // Enters or leaves test mode through the services module, with the
    // hooks of the start and the end of debugging.
    void ToggleTestMode(int32_t realOrSimulation);
    // Browser (908): the project's folder, or in single-resource mode the
    // POU's.
    void OnBrowser();

    // ---- commands ----
    void OnBuildProgram();
    void RouteCommand(int id);
    // The keyword bar of a level-2 block: 1 IL, 2 ST, 3 LD; 0 and -1 hide
    // every keyword bar.
    void ShowLanguageBar(int kind);
    // The level-2 code view that holds the focus, or null.
    Lyrsf_CVwCode* GetActiveCodeView() const;
    // The level-2 code view the zoom box and the layout's LD group act on:
    // the one with the focus, or the one worked in last while no chart
    // view has taken over since.
    Lyrsf_CVwCode* GetZoomedCodeView() const;
    // The find and replace dialog's requests on the level-2 code of the
    // active chart: 1742 find next (the answer), 1743 replace the current
    // match, 1744 replace every match (an empty text only beeps). With
    // `fromStart` a find next begins at the chart's first element instead
    // of after the current match; without it the walk ends at the chart's
    // last element.
    int32_t RunFind(uint32_t message, const std::string& find, const std::string& replace, bool matchCase,
                    bool wholeWord, bool fromStart);
    // The window of the chart a find request names, when it is open here,
    // becomes the active one, the editor's window shown from minimised
    // first; false when no chart open here has that path.
    bool ShowChartForFind(const std::string& path);
    // Find / Replace (785): the services module's find and replace dialog
    // on this POU (scope 3), its text the selection of the current level-2
    // block (the selected LD element's name in an LD block); the code views
    // hand their edits back to their elements first.
    void OnFindReplace();
    struct FindDialogRequest {
        std::string project, configuration, resource, pou, text;
        int32_t scope = 0;
        intptr_t owner = 0;
    };
    // What shows the dialog: the services module, unless replaced (null
    // puts the services module back).
    static void SetFindDialogOpener(std::function<int32_t(const FindDialogRequest&)> opener);
    int GetShownLanguageBar() const;
    bool IsCommandEnabled(int id) const;
    // Gives the command actions their enabled, checked and text states.
    void UpdateCommandStates();
    // The chart view's commands (clipboard, tools, goto, new branch).
    bool IsChartCommand(int id) const;
    // "Saving..." in pane 0 of the status bar for a second.
    void ShowSavingStatus();
    // Help contents (898: topic 12 in test mode, else 8), a topic of a
    // dialog, and the search (57667), through the help module installed;
    // without one the status bar says that help is not installed.
    void ShowHelpContent(QWidget* owner, int32_t topic);
    void OnHelpContents();
    void OnHelpSearch();
    // The status bar says that a command's module is not installed.
    void ShowNotInstalled();
    void ResetTitle() override;

    Lyrsf_CDoc* GetActiveDocument() const;
    Lyrsf_CChildFrame* GetActiveChildFrame() const;
    Lyrsf_CView* GetActiveChartView() const;
    void AddDocumentFrame(Lyrsf_CChildFrame* frame);
    std::string GetProfileFile() const;

    Lyrsf_COptionBar* GetOptionBar() const { return m_pOptionBar; }
    Lyrsf_COutputBar* GetOutputBar() const { return m_pOutputBar; }
    CStatusBarEx* GetStatusBar() const { return m_pStatusBar; }
    CToolBarEx* GetToolBar(int resourceId) const;

    // Cleared by the workbench's close request 1050: documents then save
    // without asking.
    int m_bAskOnClose = 1;
    int m_bLevel2BarWanted = 1;
    int m_nLanguageBar = 0;  // the current level-2 bar: 1 IL, 2 ST, 3 LD, 0 none
    int m_bBuildBeforeTest = 0;
    // Set by the build while m_bBuildBeforeTest is 1: the workbench got the
    // request to build the project.
    bool m_bProjectBuildAsked = false;
    // The workbench asked the frame to close (1050 or 1105).
    bool m_bClosedByWorkbench = false;

protected:
    void OnCommand(int id) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    int32_t PutWorkbenchRequest(int32_t kind, const void* data, int32_t size) override;
    const CBaseDocument* GetActiveBaseDocument() const override;
    bool GetActiveResourceRefs(int32_t& configuration, int32_t& resource) const override;

private:
    void CloseFromWorkbench();
    void InitSpyList();
    void AddChartCommands();

    // The lines of the checks before debugging already shown (the error list once).
    Tov_CCheckLines m_checkLines;
    CToolBarEx* m_pMainBar = nullptr;
    CToolBarEx* m_pTestStandardBar = nullptr;
    CToolBarEx* m_pDebugBar = nullptr;
    CToolBarEx* m_pILBar = nullptr;
    CToolBarEx* m_pSTBar = nullptr;
    CToolBarEx* m_pLDBar = nullptr;
    CToolBarEx* m_pSFCBar = nullptr;
    CToolBarEx* m_pBreakpointsBar = nullptr;
    Lyrsf_COptionBar* m_pOptionBar = nullptr;
    Lyrsf_COutputBar* m_pOutputBar = nullptr;
    CStatusBarEx* m_pStatusBar = nullptr;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    Vek_CDebuggerHolder m_debugger;
    Yim_CTextDebugList* m_pSpyList = nullptr;
    int m_bSpyWanted = 0;
    // The code view that had the focus last, and whether it, not a chart
    // view, was the active view last.
    QPointer<Lyrsf_CVwCode> m_pLastCodeView;
    bool m_bCodeViewActive = false;
    QTimer m_savingTimer;
    bool m_bFullScreenStates[3] = {true, true, true};
    // Every view of every document takes its document's state again.
    void UpdateDocuments();
    // The workbench's update of the documents, held while a password
    // dialog is open.
    Bosk_CUpdateAfterPassword m_updateAfterPassword{this, [this] { UpdateDocuments(); }};
    const std::vector<int> m_chartCommands{57635, 57634, 57637, 57639, 786, 874, 875, 807, 808, 809, 768, 758, 759, 760,
                                           762, 764, 753, 765, 755, 756, 754, 774, 769, 771, 757, 57653, 872};
};
