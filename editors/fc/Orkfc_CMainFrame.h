#pragma once
// The flow-chart editor's main window: its bars (tool bars, option bar with
// the zoom box, build output bar, status bar), the current insertion tool
// of the flow-chart views, window placement in the workbench's ini file,
// and the messages through which the workbench drives the editor.
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editors/graphic/Vek_DebuggerHolder.h"
#include "controls/Bosk/Bosk.h"
#include "controls/Bosk/BoskEditor.h"
#include "toolchain/controller/Tov_BuildObserver.h"
#include "toolchain/controller/Tov_CheckLines.h"

struct QeshNotification;
class OPT_COptionsDll;
class Orkfc_CBuildBar;
class Orkfc_COptionBar;
class Orkfc_CChildFrame;
class Orkfc_CEditorDoc;
class Orkfc_CView;
class Orkfc_CLevel2View;

// The window placement as the workbench's ini file keeps it.
struct Orkfc_SPlacement {
    uint32_t flags = 0;
    uint32_t showCommand = 1;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CMainFrame : public CSpawnMDIFrameWnd, public Tov_IBuildObserver {
    Q_OBJECT
public:
    // The insertion tools of the flow-chart views and their commands.
    enum Tool : int32_t {
        kToolSelect = 1,
        kToolAction,
        kToolTest,
        kToolIfThenElse,
        kToolDoWhile,
        kToolWhileDo,
        kToolFlow,
        kToolConnector,
        kToolIoAction,
        kToolComment,
        kToolParallel,
        kToolSubProgram
    };
    static int CommandOfTool(int32_t tool);
    static int32_t ToolOfCommand(int command);
    // The tool of a function key (F2 to F9, F12), 0 for none.
    static int32_t ToolOfKey(int key);

    CMainFrame();
    ~CMainFrame() override;
    bool Create();
    void ConnectServices();

    // One message of the workbench; its answer.
    int32_t OnWorkbenchMessage(uint32_t message, int64_t wParam, int64_t lParam);
    // The window of the flow chart a find request names, when it is open
    // here, becomes the active one, the editor's window shown from
    // minimised first; false when no chart open here has that path.
    bool ShowChartForFind(const std::string& path);
    // Message 2024: the data the services module holds for the editor.
    void OnEditorMessage(int64_t kind);
    // Acts on one editor message's data.
    void OnEditorData(int64_t kind, uint8_t* data, int32_t length);
    // Message 1045: debug mode on (mode non-zero) or off.
    void OnDebugMode(int mode, int simulation);
    // The bar layout saved for the current mode (after creation and after
    // each mode change); the first debug layout shows the debug bars.
    void RestoreBarState();

    int32_t GetTool() const { return m_nTool; }
    void SetTool(int32_t tool);
    Orkfc_CBuildBar* GetBuildBar() const { return m_pBuildBar; }
    Orkfc_COptionBar* GetOptionBar() const { return m_pOptionBar; }
    CStatusBarEx* GetStatusBarEx() const { return m_pStatusBar; }
    // The debugger object while debugging, else null.
    Wib_CDebug* GetDebugger() const { return m_debugger.Get(); }
    CToolBarEx* GetToolBar(int id) const;
    Orkfc_CChildFrame* GetActiveChildFrame() const;
    Orkfc_CEditorDoc* GetActiveDocument() const;
    Orkfc_CView* GetActiveFlowChartView() const;
    // The level-2 code of this window that has the focus, or nullptr.
    Orkfc_CLevel2View* GetFocusedCode() const;
    // The in-place edit of a comment when it has the focus, or nullptr.
    class Orkfc_CEditCtrl* GetFocusedInPlaceEdit() const;
    // The Edit menu's commands enabled as their target allows.
    void UpdateEditActions();
    // The Options menu's commands by the active chart and code pane.
    void UpdateOptionActions();
    // The File menu's entries of the recent files, put before `before`.
    void UpdateRecentFileEntries(class QMenu* file, class QAction* before);

    // The drawing options of the editor's options module; each keeps its
    // default when the module does not give it.
    struct Options {
        std::string fontFace = "Arial";
        int32_t fontSize = 13;
        uint32_t chartBackground = 0x00FFFFFF;
        uint32_t itemColor = 0x00FFFFE0;
        uint32_t shadowColor = 0x00808080;
        uint32_t ldBackground = 0x00FFFFFF;
        uint32_t boxColor = 0x00000000;
        uint32_t boxFillColor = 0x00FFFFFF;
        uint32_t stBackground = 0x00FFFFFF;
        uint32_t ilBackground = 0x00FFF8F0;
        int16_t shadowX = 5;
        int16_t shadowY = 5;
    };
    const Options& GetOptions() const { return m_options; }
    const std::string& GetFontName() const { return m_options.fontFace; }
    // Reads them (after creation and on message 1090).
    void LoadOptions();
    // Command 904 (Ctrl+U): the options module's dialog; the options are
    // read again afterwards.
    intptr_t OnCustomize();
    void ApplyOptions();

    // "Saving..." in pane 0 until the status timer puts the idle prompt back.
    void ShowSavingMessage();
    Orkfc_CBuildBar* ShowOutputBar(bool show);

    // The placement under `key` of the workbench ini file's "Settings";
    // false when none scans into its ten fields.
    bool LoadWindowPlacement(Orkfc_SPlacement& placement, const std::string& key);
    void SaveWindowPlacement(const Orkfc_SPlacement& placement, const std::string& key);
    static bool ParsePlacement(const std::string& text, Orkfc_SPlacement& placement);
    static std::string FormatPlacement(const Orkfc_SPlacement& placement);
    Orkfc_SPlacement CurrentPlacement() const;
    void SaveLayout();

    // After an open with a position: selects the item at (p1, p2) in the
    // first view of the path's document and, unless p1 or p2 is -1, shows
    // its code with the caret at the start of line p4. With p3 an item's
    // number (a message of the workbench's output) that item instead, its
    // code shown at line p4 when p4 is given.
    void GoToPosition(int32_t p1, int32_t p2, int32_t p3, int32_t p4, const std::string& path);
    // A double click on an output line "Err...:(<item>:...)<:column,line>:...":
    // selects the item in the first view of the path's document and, with a
    // column and a line, shows its code with the caret at that line.
    void GoToOutputLine(const std::string& line, const std::string& path);

    // Build (820, Alt+F3): checks the active document's POU on the build
    // thread after saving it; nothing while a build runs or editing is
    // locked. The output goes to the build bar.
    void OnBuild();
    bool IsBuildEnabled() const;
    void OnOutputLine(const Tov_OutputLine& line) override;
    void OnBuildEnd(uint32_t message, uint32_t counts) override;
    // The builds that ended since the frame was made.
    int GetBuildsEnded() const { return m_nBuildsEnded; }

    // Command 856: the layout dialog; its values are applied on OK.
    void OnLayout();
    void FillLayoutDialog(class Orkfc_CDlgLayout& dialog) const;
    void ApplyLayoutDialog(const class Orkfc_CDlgLayout& dialog);
    // The level-2 code the layout dialog is for: the one last worked in,
    // when it shows an item; nullptr for the chart.
    Orkfc_CLevel2View* GetLayoutCode() const;

    // Cleared by the workbench's close request (1050): documents are then
    // saved without a question.
    bool m_bAskToSave = true;
    // The options' confirm-save setting.
    bool m_bConfirmSave = true;
    // Set while the recompile question's Yes runs the build: the workbench
    // builds the project, not the editor its POU.
    bool m_bBuildBeforeDebug = false;
    // Set by that build: the workbench got the request.
    bool m_bProjectBuildAsked = false;
    // While the user closes the editor: the answer to the one question
    // asked for all documents (Orkfc_CApp::CloseAnswer), -1 otherwise.
    int m_nCloseAnswer = -1;

signals:
    void zoomRequested(int percent);

protected:
    void OnCommand(int id) override;
    // Full screen hides the standard bar, the option bar and the status bar
    // and gives them back as they were.
    void OnFullScreenBars(bool entering) override;
    // The step buttons act on the active document's resource.
    const CBaseDocument* GetActiveBaseDocument() const override;
    bool GetActiveResourceRefs(int32_t& configuration, int32_t& resource) const override;
    int32_t PutWorkbenchRequest(int32_t kind, const void* data, int32_t size) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnServicesReadable();
    void UpdateToolActions();
    void CloseFromWorkbench();
    // Selects in the first view of the path's document and, with
    // `showCode`, shows the selected item's code at line `line`.
    void ShowItemOf(const std::string& path, const std::function<bool(Orkfc_CView*)>& select, bool showCode,
                    int line);
    std::string WorkbenchIni() const;

    // Debug target (821), simulation (900), stop debugging (910): debugging
    // toggled on real targets or the simulator, after the recompile check.
    bool CheckCompiledBeforeDebug(int command);
    void ToggleDebugging(int32_t simulation);
    void UpdateDebugActions();
    // Debugging: the debugger object, the spy list's start and end.
    void StartDebug(int simulation);
    void StopDebug();

    std::unique_ptr<QSocketNotifier> m_pNotifier;
    Vek_CDebuggerHolder m_debugger;
    // The spy list is wanted while debugging (command 958).
    bool m_bSpyListWanted = false;
    // The bars' visibility before full screen.
    bool m_bStandardBarShown = true, m_bOptionBarShown = true, m_bStatusBarShown = true;
    std::unique_ptr<OPT_COptionsDll> m_pOptions;
    // The chart or the code last worked in: the zoom box's target.
    QPointer<QWidget> m_pZoomTarget;
    Options m_options;
    CStatusBarEx* m_pStatusBar = nullptr;
    Orkfc_CBuildBar* m_pBuildBar = nullptr;
    Orkfc_COptionBar* m_pOptionBar = nullptr;
    std::vector<CToolBarEx*> m_toolBars;
    QTimer m_statusTimer;
    int32_t m_nTool = kToolSelect;
    int m_nBuildsEnded = 0;
    // Every view of every document takes its document's state again.
    void UpdateDocuments();
    // The workbench's update of the documents, held while a password
    // dialog is open.
    Bosk_CUpdateAfterPassword m_updateAfterPassword{this, [this] { UpdateDocuments(); }};
    // The lines of the checks before debugging already shown (the error list once).
    Tov_CCheckLines m_checkLines;
};
