#pragma once
// The browser window: the browse tree of the selected resources' names, the
// properties and references of the selected name, and the output pane, with
// caption bars to browse, stop and choose the filter.
#include <QIcon>
#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/Yul_BrowseEngine.h"
#include "browser/Yul_CFilter.h"
#include "browser/Yul_DragRecords.h"

class CPaneCaptionBar;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTimer;
class QSplitter;
#include <QTreeWidget>
class QTreeWidgetItem;

// A list of reference lines; a line dragged out carries its record.
class Yul_CRefListBox : public QListWidget {
public:
    explicit Yul_CRefListBox(QWidget* parent = nullptr);
    // Fills the list with the references of an entry; each line keeps its record.
    void ShowReferences(const DBP_CResultEntry* entry);
    // The same with the references of a tree node, which may hold those of
    // entries of the same text in other resources.
    void ShowReferences(const DBP_CResultEntry* entry, const std::vector<const DBM_CRefInPou*>& refs);
    const DBM_CRefInPou* SelectedReference() const;
    const DBP_CResultEntry* CurrentEntry() const { return m_entry; }

    std::string projectFolder;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

private:
    const DBP_CResultEntry* m_entry = nullptr;
    std::vector<const DBM_CRefInPou*> m_refs;
};

class Yul_CBrowserWindow : public QWidget {
public:
    // Caption bar commands: the pin bar's, then the lists' bar's.
    enum : int {
        ID_KEEP_VISIBLE = 1850,
        ID_FIND = 1851,
        ID_BROWSE = 1852,
        ID_PRINT = 1853,
        ID_CLEAR_OUTPUT = 1854,
        ID_SHOW_TREE = 1855,
        ID_SHOW_OUTPUT = 1856,
        ID_FILTER = 1857,
    };

    // What a run needs of the project: the jobs of the selected resources
    // (relative browse-file paths "CONF\RES\RES.brw").
    using JobSource = std::function<std::vector<DBP_ResourceJob>(const std::vector<std::string>& selected)>;
    // Opens a reference in its POU's editor; 1 when the editor was asked.
    using Opener = std::function<int(const CRefInPouPosition& ref, const std::string& projectFolder)>;

    // The project's resources (relative browse-file paths), read again for
    // each open, browse and filter popup; nullopt when the project database
    // cannot be read.
    using ResourceSource = std::function<std::optional<std::vector<std::string>>()>;

    Yul_CBrowserWindow(std::string projectFolder, ResourceSource resources, JobSource jobs,
                       QWidget* parent = nullptr);
    // A fixed list of resources.
    Yul_CBrowserWindow(std::string projectFolder, std::vector<std::string> resources, JobSource jobs,
                       QWidget* parent = nullptr);
    ~Yul_CBrowserWindow() override;

    // Browses only this resource (its relative browse-file path).
    void SetSingleResource(std::string relativePath) { m_single = std::move(relativePath); }
    void SetOpener(Opener opener) { m_opener = std::move(opener); }
    // Whether the project database changed a resource (its relative path)
    // after its browse file was written: Open then marks the browse to be
    // made again, as for a POU source written after it.
    using ChangeTest = std::function<bool(const std::string& relativePath, const std::string& browseFile)>;
    void SetChangeTest(ChangeTest test) { m_changeTest = std::move(test); }
    // Told (1, 0) as a run starts and (0, status) as it ends, once the
    // window was opened; the workbench learns this way that browse
    // information is being built and when it is finished.
    using RunNotice = std::function<void(int32_t started, int32_t status)>;
    void SetRunNotice(RunNotice notice) { m_notice = std::move(notice); }
    // Starts a program with its arguments, without waiting; true when it
    // started. The text editor that Ctrl+N opens a browse file in is
    // `xdg-open` unless one is set.
    using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
    void SetLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    void SetTextEditor(std::string program) { m_editor = std::move(program); }
    // Opens the browse file of the selected tree item's entry in the text
    // editor; nothing while browsing or for an item without a file.
    void OpenBrowseFileInEditor();

    // Reads the browse files of the selected resources and fills the tree;
    // true when they must be updated.
    bool Open();
    // A window not shown when its run ends closes itself.
    void StartBrowse();
    void StopBrowse();
    bool IsBrowsing() const { return m_browsing; }
    // Browse (the button, Ctrl+B): starts a run when free; while one runs,
    // stops it, after asking unless `forced`.
    void Browse(bool forced);
    // The build's notice of its state (state in the high word of `w`, its
    // kind 0 or 1 in the low word; errors in the high word of `l`): a build
    // that starts stops a run without asking and blocks the window; one
    // that ended (state 2, or with errors) frees it.
    void Block(uint32_t w, uint32_t l);
    bool IsBlocked() const { return m_blocked || m_buildBlocked; }
    void OpenSelectedReference();

    // Searches the tree for the search box's text from the selected item on
    // (Find, F3, Enter in the box); asks before going round past the end
    // and says when nothing begins with it.
    void Find();
    // Prints the selected browse files, each from a new page headed by its
    // path; 0 when one could not be read (the others are printed).
    int PrintBrowseFiles(QPrinter& printer);
    void SetKeepVisible(bool on);
    bool KeepVisible() const { return m_keepVisible; }
    void ShowTree(bool on);
    void ShowOutput(bool on);
    bool TreeShown() const { return m_showTree; }
    bool OutputShown() const { return m_showOutput; }
    // The splitters' places in the window: the tree's right edge, the top
    // of the output pane and the top of the references list.
    int SplitX1() const;
    int SplitY1() const;
    int SplitY2() const;

    Yul_CFilter& Filter() { return m_filter; }
    // The tree of the open filter popup, null when it is closed.
    QTreeWidget* FilterTree() const { return m_filterTree; }
    std::string IniPath() const { return m_projectFolder + "/YUL.INI"; }
    QStringList OutputLines() const;
    QTreeWidget* Tree() const { return m_tree; }
    // The picture of a tree item by its entry's image number: 0 to 4 the
    // categories, 5 a name in use, 6 (and any other number) one never used.
    static QIcon TreeImage(int number);
    // The window's icon: the browse is current, or it must be made again
    // (never made, out of date, failed or stopped, or the filter changed).
    static QIcon StateIcon(bool mustUpdate);
    Yul_CRefListBox* References() const { return m_references; }
    QListWidget* Properties() const { return m_properties; }
    CPaneCaptionBar* CaptionBar() const { return m_bar; }
    // The bar above the tree that is shown: its pin is pressed when the
    // window is kept visible.
    CPaneCaptionBar* PinBar() const { return m_keepVisible ? m_pinnedBar : m_pinBar; }
    QComboBox* SearchBox() const { return m_search; }
    bool MustUpdate() const { return m_mustUpdate; }
    // Shown while a selected resource has never been browsed; a click browses.
    QPushButton* BrowseNowButton() const { return m_browseNow; }
    // The two pictures of the activity indicator, shown in turn every
    // second while a run goes on (the second first), both hidden otherwise.
    QLabel* Indicator(int picture) const { return m_indicator[picture]; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddOutput(const std::string& line);
    // Tells the run notice; a start is owed its end until one is told.
    void Notify(int32_t started, int32_t status);
    // Acts on a key release in the window: F3, and Ctrl with N, P, B, F;
    // true when the release is used up (every release with Ctrl held).
    bool KeyReleased(const QKeyEvent& event);
    void RunEnded(int status);
    void RebuildTree(const std::vector<const DBP_CBrowseFile*>& files);
    void ShowEntry(QTreeWidgetItem* item);
    // The filter popup: a tree of tri-state check boxes under the project
    // node, the seven choices, then (unless on one resource) each
    // configuration with its resources; a click outside closes it, and a
    // filter changed there marks the browse to be made again.
    void ShowFilterPopup();
    std::string ProjectName() const;
    void FillFilterTree(QTreeWidget& tree) const;
    // The tree's check states into the filter (a partly checked node counts
    // as unchecked); whether anything changed.
    bool ReadFilterState(const QTreeWidget& tree);
    void OnFilterChanged();
    QPointer<QTreeWidget> m_filterTree;
    void Print();
    void OnCommand(int id);
    void StartIndicator();
    void StopIndicator();
    void UpdateButtons();
    // Hides a pane, keeping where its splitter stood, or shows it there.
    void ShowPane(bool on, bool& shown, QWidget* pane, QSplitter* splitter, int& hiddenAt, int& place,
                  int (Yul_CBrowserWindow::*measure)() const);
    void ReadLayout();
    void ApplyLayout();
    void WriteLayout() const;
    std::vector<std::string> SelectedResources() const;
    // Reads the project's resources again; when that fails the list is
    // empty, the output says so and the result is false.
    bool ReloadResources();

    std::string m_projectFolder;
    ResourceSource m_resourceSource;
    std::vector<std::string> m_resources;
    bool m_resourcesUnread = false;  // at the start of the last run
    std::string m_single;
    JobSource m_jobs;
    Opener m_opener;
    ChangeTest m_changeTest;
    RunNotice m_notice;
    Launcher m_launcher;
    std::string m_editor = "xdg-open";
    Yul_CFilter m_filter;
    // Browse files read at open; a run's files are the engine's.
    std::vector<std::unique_ptr<DBP_CBrowseFile>> m_opened;
    std::unique_ptr<DBP_CBrowseEngine> m_engine;
    bool m_browsing = false;
    bool m_blocked = false;       // by the window's own run
    bool m_buildBlocked = false;  // by a build, until one ends stopped or with errors
    bool m_mustUpdate = false;
    bool m_notBrowsed = false;  // a selected resource has no browse file
    bool m_initialised = false;
    bool m_endOwed = false;  // a run was told as started and not yet as ended

    // The layout kept in YUL.INI; the splitters are placed once shown.
    bool m_keepVisible = false, m_showTree = true, m_showOutput = false, m_placed = false;
    int m_x1 = 0, m_y1 = 0, m_y2 = 0, m_treeHidden = 0, m_outputHidden = 0;

    CPaneCaptionBar* m_pinBar = nullptr;
    CPaneCaptionBar* m_pinnedBar = nullptr;
    QComboBox* m_search = nullptr;
    QSplitter* m_split = nullptr;
    QSplitter* m_right = nullptr;
    QSplitter* m_outer = nullptr;
    CPaneCaptionBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_indicator[2] = {nullptr, nullptr};
    QTimer* m_blink = nullptr;
    QPushButton* m_browseNow = nullptr;
    QTreeWidget* m_tree = nullptr;
    QListWidget* m_properties = nullptr;
    Yul_CRefListBox* m_references = nullptr;
    QListWidget* m_output = nullptr;
    // What each name of the tree lists: its entry's references, then those
    // of the entries of the same text in the resources after it.
    std::vector<std::vector<const DBM_CRefInPou*>> m_nodeReferences;
};

// True when the browse file of a resource folder is missing or older than a
// POU source (".stf") of the folder.
bool Yul_IsOutOfDate(const std::string& resourceFolder, const std::string& browseFile);
