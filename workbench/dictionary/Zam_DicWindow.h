#pragma once
// The dictionary window of the workbench: the document (Dic_CDoc, which owns
// the dictionary tree of the dictionary data and hands its notifications to
// the views), the child frame (DIC_CChildFrame: the tree pane and the list
// pane side by side) and the two views: Dic_CView with the dictionary tree
// in four tabs (variables, parameters, types, defined words) and
// Dic_CViewList with the dictionary list under its title bar.
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dictionary/data/Kejdata_Host.h"
#include "controls/Kejtree/Kejtree_CTabCtrl.h"
#include "workbench/shell/Zam_PreviousChild.h"

class CDicRowObj;
class CZamApp;
class QAction;
class QDialog;
class QMenu;
class QTimer;
class QToolBar;
class Wib_CDebug;
class Wib_CReadVar;
class Zam_CMainFrame;
class Kejdata_CTree;
class Kejlist_CListCtrl;
class QLabel;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class Ruk_CDataServer;
class Ruk_CNodeTree;
class Ruk_CObList;
class Kejdata_CCommand;
class Dic_CView;
class Dic_CViewList;
class Zam_CHookMenuDic;
class Zam_IHookMenuContext;

// The dictionary's scope kinds (the tabs).
enum Dic_EScope : int { DIC_SCOPE_VARIABLES = 1, DIC_SCOPE_PARAMETERS, DIC_SCOPE_TYPES, DIC_SCOPE_DEFINED_WORDS };

class Dic_CDoc : public QObject, public Kejdata_IDocument {
public:
    // A tree over the project of the server for the scope.
    Dic_CDoc(Ruk_CDataServer* server, int scopeKind, const std::string& resourceLabel, const std::string& item);
    // The dictionary of one resource (the single-resource mode): its tree
    // holds that resource of that configuration alone.
    Dic_CDoc(Ruk_CDataServer* server, int scopeKind, const std::string& resourceLabel, const std::string& item,
             const std::string& configuration, const std::string& resource);
    ~Dic_CDoc() override;

    // Sent notifications reach the views at once, posted ones after the
    // current operation.
    void NotifyViews(uint32_t message, intptr_t wParam, void* lParam, bool post) override;
    void AttachViews(Dic_CView* tree, Dic_CViewList* list);
    void InitTree();
    Kejdata_CTree& GetTree() { return *m_pTree; }
    // The project title, "Dictionary" and the scope kind's name.
    void UpdateTitle(int scopeKind);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetProjectTitle(const std::string& title) { m_strProjectTitle = title; }
    // A structure name being edited in the tree is taken first.
    int IsModified();
    // The flag alone, the edit left open (for the commands' states).
    int GetModifiedFlag() const { return m_bModified; }
    void SetModifiedFlag(int on) { m_bModified = on; }
    // The tree control of the tree view; 1.
    int AttachTreeControl(Kejtree_CTabCtrl* control);
    // Shows the application's dictionary scope: the tree goes to its tab
    // and node (the selection is read again when `keepSelection` is set).
    // A change of scope kind writes the pending changes first and clears
    // the modified mark; when that save fails the scope shown stays.
    // Another program changed the dictionary's data: the list shown is
    // read again on the application's scope, the pending edits written
    // first (a failed save keeps them and reads nothing). 1 when read.
    int RefreshOnRequest();
    void RefreshScope(int keepSelection);
    // The views follow a change of the document or of the scope.
    void UpdateAllViews();
    // Saves the tree's changes; 1 on success.
    int SaveChanges();
    // Whether the window may close: a modified dictionary is saved, after
    // "Save current modifications?" when the workbench asks before saving
    // (Cancel keeps it open, No closes without saving). When it may close,
    // the project's resource links are loaded again, since the variables
    // they use may have changed. 1 allows the close.
    int SaveModified();
    void SetApp(CZamApp* app) { m_pApp = app; }
    // Told whenever the modified flag or the title changes.
    std::function<void()> OnModifiedChanged;
    std::function<void()> OnTitleChanged;

private:
    void Dispatch(uint32_t message, intptr_t wParam, void* lParam);

    std::unique_ptr<Kejdata_CTree> m_pTree;
    CZamApp* m_pApp = nullptr;
    Dic_CView* m_pTreeView = nullptr;
    Dic_CViewList* m_pListView = nullptr;
    QPointer<Kejtree_CTabCtrl> m_pTreeControl;  // not owned
    int m_bModified = 0;
    std::string m_strTitle, m_strProjectTitle;
};

// What both panes of the window share.
class Dic_CBaseView : public QWidget {
public:
    using QWidget::QWidget;
    // The main frame's option bar shows the tree button that matches the
    // window's tree pane: "Hide treeview" while it is shown, the other one
    // while it is hidden.
    void UpdateTreeButton();
};

// The tree pane: the dictionary's tree control, one tree of nodes per tab.
class Dic_CView : public Dic_CBaseView {
public:
    explicit Dic_CView(Dic_CDoc& document, QWidget* parent = nullptr);
    int OnMessage(uint32_t message, intptr_t wParam, void* lParam);
    Kejtree_CTabCtrl* GetTabs() const { return m_pTabs; }
    QTreeWidget* GetTreeWidget(int tab) const;
    // Selects the node of that name in the current tab (the first met).
    bool SelectNode(const std::string& name);
    // Runs one of the window's commands (the structure commands' keys).
    std::function<bool(int id)> OnCommand;
    // The first time, the tab control goes to the document; later times
    // the document shows the application's scope again. The option bar's
    // tree button follows.
    void OnUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dic_CDoc& m_Document;
    Kejtree_CTabCtrl* m_pTabs = nullptr;
    bool m_bAttached = false;  // the tab control has gone to the document
};

// The list pane. While the workbench debugs, the list declares the
// variables of its rows on screen to a variable reader of the debugger and
// shows the changes it reports, Return on a row opens the debugger's write
// dialog and Spy Selection sends the selected variables to the main frame's
// spy list.
class Dic_CViewList : public Dic_CBaseView {
public:
    Dic_CViewList(Dic_CDoc& document, CZamApp* app, QWidget* parent = nullptr);
    ~Dic_CViewList() override;
    // The list takes the colours and the font of the workbench's settings.
    void OnUpdate();
    int OnMessage(uint32_t message, intptr_t wParam, void* lParam);
    Kejlist_CListCtrl& GetList() { return *m_pList; }
    QLabel* GetTitleBar() const { return m_pTitle; }
    // The title bar names the node the list shows.
    void ShowNodeTitle();
    // The main frame whose spy list takes the spied variables.
    void SetMainFrame(Zam_CMainFrame* frame) { m_pMainFrame = frame; }
    // Debug mode began or ended: the list's columns and rows follow.
    void DebugModeChanged(bool debugging, const std::string& projectFolder);
    // Shows the changes the reader has queued at once, and reads the value
    // of a declared row whose first change has not come yet.
    void RefreshLiveValues();
    Wib_CReadVar* GetReader() const;
    // The display formats of live values: the integer radix (10 or 16) and
    // the digits after the point of reals (1 to 5, 0 for the exponent
    // form). Kept in [DicWindow] DINT and REAL of the workbench's settings;
    // a running reader shows them at once.
    int GetIntFormat() const { return m_nIntFormat; }
    int GetRealFormat() const { return m_nRealFormat; }
    // While debugging the list and the main frame's spy list show values in
    // the window's display formats.
    void ApplyDisplayFormats();
    void SetFormats(int intFormat, int realFormat);

    // One tick of the live values' timer: the list follows the main frame's
    // display filter, and the debugger's list of locked variables.
    void FollowLocksAndFilter();

    // The project elements a change of the list concerns (1: the resource,
    // 2: the POU shown and its ancestors, then the resource), each with its
    // version-control status, put into `touched`; the resource or the POU
    // is marked locally modified. 1 when the resource was found.
    int CollectTouchedElements(int kind, Ruk_CObList& touched);
    // After an undo or a redo: the elements the command touched get the
    // status recorded with it back, and the command records the status
    // they had instead, for the opposite operation.
    void ExchangeVersionStates(Kejdata_CCommand* command);

    // The hooks module's entries for the dictionary list, appended to
    // `menu` (none for a null menu); they run with the list's selection and
    // resource. The caller owns the answer.
    std::unique_ptr<Zam_CHookMenuDic> MakeHookMenu(QMenu* menu);
    // While the window is active the entries stand in the main window's
    // Tools menu; they leave it when the window is deactivated.
    void SetActive(bool active);
    Zam_CHookMenuDic* GetHookMenu() const { return m_pHookMenu.get(); }
    // The names of the selected rows, comma-separated.
    std::string GetSelectionString();
    // The number of the resource the list shows, "" when none.
    std::string GetResourceNumber() const;

private:
    Wib_CDebug* Debugger() const;
    void StopLockedList();
    void Force(CDicRowObj& row);
    void Spy(const std::vector<CDicRowObj*>& rows);

    Dic_CDoc& m_Document;
    CZamApp* m_pApp;
    // Null once the main frame goes (it may go before the view).
    QPointer<Zam_CMainFrame> m_pMainFrame;
    QLabel* m_pTitle = nullptr;
    Kejlist_CListCtrl* m_pList = nullptr;
    QTimer* m_pTimer = nullptr;
    std::string m_strProjectFolder;
    int m_nIntFormat = 10, m_nRealFormat = 0;
    Wib_CDebug* m_pLockDebugger = nullptr;  // the debugger the view is registered with
    int m_nLockTicks = 0;
    bool m_bLockAsked = false;
    // The context goes after the menu that refers to it.
    std::unique_ptr<Zam_IHookMenuContext> m_pHookContext;
    std::unique_ptr<Zam_CHookMenuDic> m_pHookMenu;
    QPointer<QMenu> m_pToolsMenu;  // the Tools menu the entries stand in
};

// The start address typed in the Renumber Addresses dialog: at most nine
// hexadecimal digits whose value is below 0x10000 (empty reads as 0).
bool Dic_ParseStartAddress(const std::string& text, uint32_t& address);
// The range typed in the Duplicate dialog: two decimal numbers of at least
// 0, the second not below the first. What the dialog answers otherwise: a
// missing or negative value asks for both values, with the field to type
// again; "to" below "from" beeps on "to".
enum class Dic_RangeCheck { kAccepted, kToBelowFrom, kFromMissing, kToMissing };
Dic_RangeCheck Dic_ParseRange(const std::string& from, const std::string& to, int32_t& first,
                              int32_t& last);

// The debug mode of the workbench changed: the open dictionary follows.
void Zam_DictionaryDebugModeChanged(bool debugging);

class DIC_CChildFrame : public QMdiSubWindow {
public:
    DIC_CChildFrame(CZamApp* app, std::unique_ptr<Dic_CDoc> document);
    ~DIC_CChildFrame() override;
    Dic_CDoc& GetDocument() { return *m_pDocument; }
    Dic_CView& GetTreeView() { return *m_pTreeView; }
    Dic_CViewList& GetListView() { return *m_pListView; }
    // Runs one of the window's commands (the workbench's command numbers);
    // false when the command is not the window's or is disabled now.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id);
    // Why command `id` is disabled while the window is active (the project
    // commands it holds back); empty for the others.
    static std::string GetCommandRefusal(int id);
    // Whether the command is one of the window's.
    static bool HandlesCommand(int id);
    // Remembers the main frame's active child and its placement; called
    // before the window is shown maximised.
    void RememberPrevious(QMdiSubWindow* previous);
    // Activated after the workbench changed the project (a POU added, say):
    // without pending edits of its own, the window has the project written
    // and reads its tree again, so that it lists what the workbench shows.
    void FollowProjectChanges();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddCommand(int id, const QKeySequence& keys);
    // The window's tool bar and its Options menu (display formats).
    void BuildToolBar();
    void RunDuplicate();
    void RunRenumberAddresses();
    void RunSort(int ascending);
public:
    // Shows the window's modeless find and replace dialog (find only while
    // debugging or on a read-only list).
    QDialog* OpenFindReplace();
    // Where Find / Replace in POUs starts while the window is active: the
    // configuration, resource and POU of the tree's selected node and the
    // text of the list's current cell (the row's first cell in row mode).
    // Gives the scope: 3 a POU, 2 a resource, 1 a configuration, 0 the
    // whole project.
    int GetFindContext(std::string& configuration, std::string& resource, std::string& pou, std::string& text);
    // The right-button menu of the list: the row commands, each enabled as
    // the window's command is.
    std::unique_ptr<QMenu> MakeContextMenu();
    // Hides the tree pane, remembering its width, or shows it again.
    void ToggleTree();
    bool IsTreeShown() const;
private:
    // Enables the tool bar's commands and checks the current formats.
    void UpdateActions();
    // The text of the list's current cell (the row's first cell in row
    // mode), as the database holds it; empty without a current row.
    std::string CurrentCellText();

    CZamApp* m_pApp;
    std::unique_ptr<Dic_CDoc> m_pDocument;
    // The child that was active when the window opened, and its state then:
    // closing the maximised dictionary gives it back its own.
    Zam_CPreviousChild m_previous;
    QSplitter* m_pSplitter = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QDialog* m_pFindDialog = nullptr;  // child of the frame
    int m_nTreeWidth = 200;            // the tree pane's width while hidden
    std::vector<std::pair<int, QAction*>> m_Actions;  // the tool bar's commands
    Dic_CView* m_pTreeView = nullptr;
    Dic_CViewList* m_pListView = nullptr;
};

// Activates the open dictionary window, or opens one for the application's
// dictionary scope; null when no project is open.
DIC_CChildFrame* Zam_OpenDictionary(CZamApp& app);
// Shows the application's dictionary scope: an open window goes to it in
// place, otherwise a new window opens on it.
DIC_CChildFrame* Zam_ShowDictionaryScope(CZamApp& app);
// Closes the dictionary window with the project. Its pending changes are
// kept only when `keepEdits` says so: the workbench asked the user before
// closing, and an answer of No leaves the database as it was.
void Zam_CloseDictionary(int keepEdits = 0);
// The open dictionary window, null when none.
DIC_CChildFrame* Zam_GetDictionaryFrame(CZamApp& app);
// The dictionary window when it is the active child of the main frame.
DIC_CChildFrame* Zam_GetActiveDictionary(CZamApp& app);
