#pragma once
// The viewer's main window "I/O Panel Simulation": the tree of the
// project's configurations, resources and devices in a bar, the document
// windows in the document area, the display options, and the 10 ms timer
// that refreshes the documents and runs the exchange with the targets.
#include <QMainWindow>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

#include "tools/nuv/NUV_CommandLine.h"
#include "tools/nuv/NUV_Document.h"

class QMdiArea;
class QStandardItemModel;
class QStandardItem;
class QDockWidget;
class QToolBar;
class QAction;
class QLabel;
class QFileSystemWatcher;
class NUV_CChildFrame;
class Ruk_CDataServer;
class Wib_CDeclaredNames;

// The viewer's text of a number (see NUV_Strings.h) for a window.
QString NUV_Text(int id);

// The tree of the tree bar: Enter (on its release) opens the selected item
// as a double click does, and the tree given the focus with nothing
// selected selects the project item.
class NUV_CTreeCtrl : public QTreeView {
public:
    using QTreeView::QTreeView;
    std::function<void()> m_openSelection;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};

class NUV_CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    NUV_CMainFrame();
    ~NUV_CMainFrame() override;

    // The deferred start-up: title, settings path, tree model, tree bar,
    // the documents of the last run.
    void Start(const NUV_CCommandLineInfo& info);
    // Asks for a project folder in a folder chooser and shows that project.
    void AskProject();
    // The tree bar's items from the model (after the model was built).
    void FillTree();
    NUV_CTreeModel& Model() { return m_treeModel; }
    QTreeView* Tree() { return m_tree; }
    QMdiArea* Area() { return m_area; }
    QAction* Action(const char* name) const;
    // The window's own title, which a maximised document leaves as it is.
    void SetTitle(const QString& title) {
        m_title = title;
        setWindowTitle(title);
    }
    const QString& Title() const { return m_title; }
    std::vector<NUV_CChildFrame*> Documents() const;

    // Opens the document of a device, or activates the open one.
    NUV_CChildFrame* OpenDeviceDocument(const NUV_Identity& id);
    // Opens every simple device below a tree item (at most 255).
    void OpenItem(QStandardItem* item);
    // The automatic arrangement that is on, or else the minimised windows
    // lined up along the bottom of the document area.
    void ArrangeChildren();
    void ArrangeIcons();
    void SaveSettings();
    void LoadSettings();
    // The tree made again from the project's last build, its open documents
    // opened again (when the build's files changed since they were read).
    void Reload();
    void RefreshAll();
    // One timer tick (also called by the benchmark and the tests).
    void Tick();
    // The status bar's lock key panes from the keyboard's state.
    void UpdateIndicators();
    // The document area's menu: the number formats, the header card, the
    // names and the split of the active document.
    QMenu* ContextMenu();
    // The check marks of the commands from the state they show.
    void UpdateChecks();

    NUV_DisplayOptions m_options;
    int m_bDisplayVarName = 1, m_bDisplayHeader = 1;
    int m_bVTitleWindows = 0, m_bHTitleWindows = 0, m_bCascadeWindows = 0;
    int m_bAutoSave = 1;
    std::string m_strProjectName = "None", m_strProjectPath;

protected:
    void closeEvent(QCloseEvent* e) override;
    // The bars have no menu of their own: a right click on them shows none.
    QMenu* createPopupMenu() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void MakeActions();
    // Ctrl+O released in one of the window's widgets runs Open (once the
    // present events are done); true when it was that key with Ctrl.
    bool OpenKey(QObject* watched, QEvent* e);
    // A command of the menus with the text of its number.
    QAction* AddAction(QMenu* menu, const char* name, int id, bool checkable,
                       std::function<void()> run);
    void Arrange(int* flag);
    // The document windows side by side (`vertical`) or one above the other.
    void Tile(bool vertical);
    void SetReal(int mode);
    NUV_Identity ItemIdentity(QStandardItem* item) const;

    // The project database, read for the names its variables were declared
    // with (the symbols files know them in upper case); none when it cannot
    // be opened.
    void ConnectDeclaredNames();

    NUV_CTreeModel m_treeModel;
    std::unique_ptr<Ruk_CDataServer> m_pProjectDatabase;
    std::unique_ptr<Wib_CDeclaredNames> m_pDeclaredNames;
    QMdiArea* m_area = nullptr;
    QDockWidget* m_treeBar = nullptr;
    NUV_CTreeCtrl* m_tree = nullptr;
    QStandardItemModel* m_items = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QString m_title;
    // The tree's last hint of a resource without a device.
    QString m_noDeviceHint;
    QTimer m_timer, m_lockTimer;
    std::vector<std::pair<QLabel*, int>> m_lockPanes;  // pane, text number
    bool m_bTreeBarShown = true, m_bToolBarShown = true;
    bool m_openQueued = false, m_openArmed = false;
    bool m_bArranging = false;  // while the automatic arrangement places the windows
    // A build of the project: its network configuration and its resources'
    // folders are watched, and the tree follows them once they are quiet.
    NUV_CCommandLineInfo m_info;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_reloadTimer;
    std::string m_buildStamp;
    void WatchBuild();
    // The times and sizes of the files the tree is read from.
    std::string BuildStamp() const;
    // The tree's resource items, the resource each shows and whether its
    // square shows it connected.
    struct ResourceItem {
        QStandardItem* item;
        NUV_CResource* resource;
        bool connected;
    };
    std::vector<ResourceItem> m_resourceItems;
    // Their squares follow the resources' connections.
    void UpdateResourceItems();
};
