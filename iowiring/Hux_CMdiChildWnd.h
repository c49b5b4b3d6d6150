#pragma once
// Hux_CMdiChildWnd: the MDI child frame of the I/O wiring window of one
// resource. It owns the device model, the editor with its journal and the
// document, and shows the device tree beside the list of unwired variables
// in a splitter. Its commands edit through the editor; Save writes the
// journal, and a failed save leaves the window modified.
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <memory>
#include <string>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CDocument.h"
#include "iowiring/Hux_CView.h"
#include "iowiring/Hux_CWiringEditor.h"
#include "iowiring/dataview/Hux_CCaptionBar.h"
#include "iowiring/dataview/Hux_CVarListCtrl.h"

class Ruk_CDataServer;

// Where the window of a resource is: the project folder and the names.
struct Hux_CResourcePlace {
    std::string ProjectFolder;
    std::string ProjectName;
    std::string Configuration;
    std::string Resource;
    std::string UserName;  // computer name "." user name
    // The workbench's save confirmation: when off, saves are made without
    // a question.
    bool ConfirmSave = true;
    // The workbench's settings file, whose section "IOWiringWindow" keeps
    // the window's settings; empty: the defaults, nothing written.
    std::string SettingsFile;
    // The workbench's initialisation file, whose "ZamFont" of section
    // "FONT" names the font of the variable list's caption.
    std::string InitFile;
    // The workbench was started on one resource: no other resource is
    // opened from the window (Open Device stays disabled).
    bool SingleResource = false;
};

// What the wiring window needs of the workbench's main window: its control
// bars, hidden while the wiring window is active and shown again as they
// were when it gives way, the main tool bar's state the main window keeps,
// its wiring-window-active flag, the notice that the wiring window
// became active, and its menu bar, which shows the wiring window's menus
// in place of its own while the wiring window is active.
class Hux_IMainWindow {
public:
    enum Bar {
        kMainToolbar = 1,
        kStatusBar,
        kOptionBar,
        kVersionControlBar,
        kContentWindow,
        kDebugToolbar,
        kWiringBar = 4512,
        kWiringDebugBar = 4513,
    };
    virtual ~Hux_IMainWindow() = default;
    virtual bool IsBarVisible(int bar) const = 0;
    virtual void ShowBar(int bar, bool show) = 0;
    virtual bool RememberedMainToolbar() const = 0;
    virtual void SetRememberedMainToolbar(bool shown) = 0;
    virtual void SetWiringWindowActive(int active) = 0;
    virtual void OnWiringWindowActivated() = 0;
    // The wiring window's menus shown in the main window's menu bar in
    // place of its own (null: its own again). False when the main window
    // has no menu bar of its own to lend: the wiring window keeps its menus.
    virtual bool ShowMenus(QMenuBar* menus) {
        (void)menus;
        return false;
    }
};

class Hux_CMdiChildWnd : public QMdiSubWindow {
    Q_OBJECT
public:
    // Command ids of the window.
    enum Command {
        kUndo = 4636,
        kRedo = 4614,
        kAddDevice = 4615,
        kDeleteDevice = 4616,
        kRealVirtual = 4633,
        kFreeAllChannels = 4634,
        kFreeChannel = 4635,
        kMoveUp = 4661,
        kMoveDown = 4662,
        kOpen = 4640,
        kMapChannels = 4624,
        kSave = 57603,
        kShowToolbar = 59392,
        kPrint = 4638,
        kDeviceHelp = 4617,
        kSaveButton = 4639,  // the tool bar's and menu's Save
        kClose = 4637,
        kContents = 4621,
        kSearch = 4620,
        kCascade = 57650,
        kTile = 57651,
        kAbout = 4619,
        // Debug mode's display formats: the base of integers and the form
        // of reals (exponent, or 1 to 6 digits after the point).
        kDecimal = 4631,
        kHexa = 4630,
        kExp = 4629,
        kFormat1 = 4622,
        kFormat2 = 4623,
        kFormat3 = 4626,
        kFormat4 = 4627,
        kFormat5 = 4628,
        kFormat6 = 4625,
    };

    Hux_CMdiChildWnd(Ruk_CDataServer* server, const Hux_CResourcePlace& place, QWidget* parent = nullptr);
    ~Hux_CMdiChildWnd() override;

    // Writes the journal: 1 when saved, 0 when the write failed (the window
    // stays modified and keeps its journal).
    virtual int Save();
    // Told the resource's reference after every save that wrote the
    // journal: the workbench passes it on to version control.
    std::function<void(int32_t resource)> OnResourceSaved;
    // Asks whether to save a modified window: IDYES (saved, or nothing to
    // save), IDNO, or IDCANCEL (also when the save failed: the window must
    // stay open).
    int AskForSave();

    // Saves after the question "Save current modifications?" (Yes/No) when
    // the workbench confirms saves; 1 when saved.
    int OnSave();
    // Print (4638): once the print hook answers 1, the print module with
    // the resource's I/O wiring marked.
    void OnPrint();

    // The main window whose bars the window hides while it is active (not
    // owned; null: none).
    void SetMainWindow(Hux_IMainWindow* main) { m_pMainWindow = main; }
    // The window became active (true) or gave way to another (also to be
    // called before an active window is deleted).
    void OnMDIActivate(bool activate);

    // Whether the wiring must not be edited, asked each time (unset: never).
    std::function<bool()> ReadOnly;
    // Read only, no edit command is enabled, nothing is wired, filters and
    // parameters are not edited and the channels map only shows the map.
    bool IsReadOnly() const;

    // Runs a command (1 when it did something).
    int OnCommand(int command);
    bool IsCommandEnabled(int command) const;

    Hux_CDbiDevices& Model() { return m_Model; }
    Hux_CWiringEditor& Editor() { return *m_pEditor; }
    Hux_CDocument& Document() { return m_Document; }
    Hux_CView* DeviceTree() const { return m_pTree; }
    Hux_CVarDataView* VariableList() const { return m_pVariables; }
    QSplitter* Splitter() const { return m_pSplitter; }
    // The caption over the variable list or the debug list.
    Hux_CCaptionBar* Caption() const { return m_pCaption; }

    // Shows another resource of the project: a modified window asks first
    // (and stays on its resource unless the answer is Yes and the save
    // succeeds). 1 when the resource is shown.
    int OpenResource(const std::string& configuration, const std::string& resource);

    // Shows the model again after an edit.
    void RefreshViews();

    // The window's settings: whether its tool bar is shown (Show ToolBar
    // toggles it), the base of DINT values (10 or 16) and the REAL format
    // (0 to 6) of debug mode.
    bool ShowToolbar() const { return m_bShowToolbar; }
    // The window's menu bar; its items are enabled as their commands are
    // each time a menu opens.
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    // Tool bar 4512 (edit mode) or 4513 (debug mode).
    QToolBar* Toolbar(int toolbar) const;
    int IntegerBase() const { return m_nIntegerBase; }
    int RealFormat() const { return m_nRealFormat; }
    // Whether a command shows a check mark (Show ToolBar, the display formats).
    bool IsCommandChecked(int command) const;

    // Debug mode of the workbench started or ended.
    // In debug mode the variable list gives way to the debug list, which
    // reads the values of the selected device's channels.
    void SetDebugging(bool debugging);
    bool IsDebugging() const { return m_bDebugging; }
    Hux_CVarListCtrl* DebugList() const { return m_pDebugList; }
    // Makes the variable reader of the debug list; unset: the debugger
    // client's.
    std::function<std::unique_ptr<Hux_IVarReader>()> MakeVarReader;
    // Help: the contents (their debug-mode topic while debugging), the
    // search, and the help of the selected device.
    void OnHelpContents();
    void OnHelpSearch();
    void OnDeviceHelp();
    // The I/O Filter dialog on the selected channel (also a double click
    // on a channel or its filter): its changes become one edit.
    int OnEditFilter();
    // The I/O Parameters dialog on the selected device or part (also a
    // double click on it): changed values become one edit.
    int OnEditParameters();
    // A double click on a node: the number of channels of a simple device
    // or part, the parameters, the filter of a channel, or the direct or
    // reverse state of a BOOL channel; nothing on a complex device.
    int EditItem();
    // The Device Selection dialog on the selected simple device or part:
    // another number of channels, once the unwiring it means is agreed.
    int EditNbChannels();
    int ToggleDirectReverse();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    static int ControlKeyCommand(const QKeyEvent& event);
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _Open(Ruk_CDataServer* server, const Hux_CResourcePlace& place);
    void _Load();
    void _MakeEditor();
    // The selected top-level device or part, or null.
    Hux_CDeviceInstance* _SelectedHolder() const;
    void _AskAboutConflicts();
    void _ResetTitle();
    void _Wire(const Hux_CNodeTarget& target, int32_t variable);
    void _WireToSelection(int32_t variable);
    void _ShowDebugValues();
    void _ShowUnwiredForSelection();
    // A display format command: the new base and REAL format go to the
    // debug list and the changed one to the settings.
    void _SetDisplayFormat(int base, int realFormat);
    void _OnNewDeviceHook(const Hux_CDevice& device, int32_t index, int32_t channels);

    Hux_CDbiDevices m_Model;
    std::unique_ptr<Hux_CWiringEditor> m_pEditor;
    Hux_CDocument m_Document;
    QPointer<QSplitter> m_pSplitter;
    QPointer<Hux_CView> m_pTree;
    QPointer<Hux_CVarDataView> m_pVariables;
    QPointer<QWidget> m_pVarPane;
    QPointer<Hux_CCaptionBar> m_pCaption;
    QPointer<Hux_CVarListCtrl> m_pDebugList;  // made when debug mode first starts
    void _ReadSettings();
    void _WriteSettings();
    QToolBar* _MakeToolbar(int toolbar);
    // Shows the tool bar of the current mode when ShowToolbar, hides the other.
    void _UpdateToolbar();
    void _UpdateToolbarStates();
    QPointer<QToolBar> m_pEditBar, m_pDebugBar;
    QPointer<QMenuBar> m_pMenuBar;
    void _MakeMenuBar();

    Hux_IMainWindow* m_pMainWindow = nullptr;
    // The main window's bars as they were when the window became active:
    // the debug tool bar, the main tool bar, the status bar, the options
    // bar, the version-control tool bar and the project content window.
    bool m_SavedBars[6] = {};
    bool m_bActive = false;
    // While the main window's bars change: an activation change reported
    // meanwhile (-1 none, 0 deactivated, 1 activated), carried out after.
    bool m_bChangingBars = false;
    int m_nLateActivation = -1;
    bool m_bDebugging = false;
    std::string m_strProjectName;
    bool m_bConfirmSave = true;
    bool m_bSingleResource = false;
    std::string m_strSettings;
    bool m_bShowToolbar = true;
    int m_nIntegerBase = 10;
    int m_nRealFormat = 1;
    int m_nTreeWidth = 200;  // of the tree's column
    bool m_bSizesSet = false;
};
