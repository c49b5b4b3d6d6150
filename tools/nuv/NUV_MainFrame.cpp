// The viewer's main window (see NUV_MainFrame.h).
#include "tools/nuv/NUV_MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <cstdint>
#include <functional>

#include "database/server/Ruk_CDataServer.h"
#include "debugger/reader/Wib_DeclaredNames.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "shared/settings/OptFunctions.h"
#include "shared/settings/VelmoraSettings.h"
#include "tools/nuv/NUV_Icons.h"
#include "tools/nuv/NUV_LockKeys.h"
#include "tools/nuv/NUV_NetworkConf.h"
#include "tools/nuv/NUV_Settings.h"
#include "tools/nuv/NUV_Strings.h"
#include "tools/nuv/NUV_View.h"

namespace {

constexpr int kKindRole = Qt::UserRole + 1;
// A dragged tree item travels as the texts of its path from the project item.
constexpr const char* kItemPathFormat = "application/x-nuv-tree-item";

// The tree's items; a dragged item carries its path.
class TreeItems : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override { return {kItemPathFormat}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        if (indexes.isEmpty()) return nullptr;
        QStringList path;
        for (QModelIndex i = indexes.front(); i.isValid(); i = i.parent())
            path.prepend(i.data().toString());
        auto* data = new QMimeData;
        data->setData(kItemPathFormat, path.join('\n').toUtf8());
        return data;
    }
};
constexpr int kMaxOpen = 255;
// How long a hint stays in the status bar, in milliseconds.
constexpr int kHintTime = 15000;
// How long the build's folders stay unchanged before the tree is read
// again, in milliseconds.
constexpr int kBuildQuietTime = 1000;
const char* const kMain = "CMainFrame";

QStandardItem* MakeItems(const NUV_STreeItem& item) {
    auto* it = new QStandardItem(QString::fromStdString(item.text));
    it->setEditable(false);
    it->setData(item.kind, kKindRole);
    it->setIcon(NUV_TreeIcon(item.kind));
    for (const auto& child : item.children) it->appendRow(MakeItems(*child));
    return it;
}

// The model's messages in a box; while the tree is read again after a
// build, kept for the status bar.
void ShowMessage(const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), QString(), QString::fromStdString(text));
}
std::string g_reloadMessage;
void KeepReloadMessage(const std::string& text) { g_reloadMessage = text; }

// The files of a build folder the tree is read from: the network
// configuration, the resources' symbols and configuration files.
QFileInfoList BuildFiles(const QString& folder) {
    return QDir(folder).entryInfoList({"NetworkConf.*", "*_SymbolsDebug.*", "*_Conf.*"}, QDir::Files, QDir::Name);
}

int Kind(const QStandardItem* item) { return item ? item->data(kKindRole).toInt() : 0; }

void Leaves(QStandardItem* item, std::vector<QStandardItem*>& out) {
    if (out.size() >= kMaxOpen) return;
    const int kind = Kind(item);
    if (kind == NUV_KIND_SIMPLE || kind == NUV_KIND_SIMPLE_IN_COMPLEX) {
        out.push_back(item);
        return;
    }
    for (int i = 0; i < item->rowCount(); ++i) Leaves(item->child(i), out);
}

void RectToIni(const QRect& r, const std::string& section) {
    IniWriteLong("left", r.left(), section);
    IniWriteLong("top", r.top(), section);
    IniWriteLong("right", r.left() + r.width(), section);
    IniWriteLong("bottom", r.top() + r.height(), section);
}

// The rectangle of a section, or none when a key holds -1.
bool RectFromIni(const std::string& section, QRect& r) {
    const int left = IniGetInt("left", -1, section), top = IniGetInt("top", -1, section);
    const int right = IniGetInt("right", -1, section), bottom = IniGetInt("bottom", -1, section);
    if (left == -1 || top == -1 || right == -1 || bottom == -1) return false;
    r = QRect(left, top, right - left, bottom - top);
    return true;
}

}  // namespace

void NUV_CTreeCtrl::keyReleaseEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_openSelection)
        m_openSelection();
    QTreeView::keyReleaseEvent(e);
}

void NUV_CTreeCtrl::focusInEvent(QFocusEvent* e) {
    QTreeView::focusInEvent(e);
    // The view may have made an item current without selecting it.
    if (selectionModel()->hasSelection() || model()->rowCount() == 0) return;
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

QString NUV_Text(int id) { return QString::fromStdString(NUV_Str(id)); }

NUV_CMainFrame::NUV_CMainFrame() {
    SetTitle(NUV_Text(NUV_IDS_TITLE));
    m_area = new QMdiArea(this);
    m_area->setObjectName("documentArea");
    m_area->setBackground(QColor(192, 192, 192));
    setCentralWidget(m_area);
    m_treeBar = new QDockWidget(NUV_Text(NUV_IDS_TREE_BAR), this);
    m_treeBar->setObjectName("treeBar");
    m_tree = new NUV_CTreeCtrl(m_treeBar);
    m_tree->setObjectName("tree");
    m_tree->setHeaderHidden(true);
    m_tree->setExpandsOnDoubleClick(false);
    m_items = new TreeItems(this);
    m_tree->setModel(m_items);
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    // An item dropped on the document area opens its devices.
    m_area->viewport()->setAcceptDrops(true);
    m_area->viewport()->installEventFilter(this);
    m_treeBar->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, m_treeBar);
    connect(m_tree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { OpenItem(m_items->itemFromIndex(i)); });
    m_tree->m_openSelection = [this] { OpenItem(m_items->itemFromIndex(m_tree->currentIndex())); };
    m_toolBar = addToolBar(NUV_Text(NUV_IDS_STANDARD));
    m_toolBar->setObjectName("toolBar");
    statusBar()->showMessage(NUV_Text(NUV_IDS_READY));
    // Without a message of its own (a hint's time over, a menu item's tip
    // left) the status bar says it is ready.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty()) statusBar()->showMessage(NUV_Text(NUV_IDS_READY));
    });
    // The lock keys' panes: their names while the keys are on.
    for (auto [name, id] : {std::pair{"capsIndicator", NUV_IDS_CAPS},
                            std::pair{"numIndicator", NUV_IDS_NUM},
                            std::pair{"scrollIndicator", NUV_IDS_SCROLL}}) {
        auto* pane = new QLabel(statusBar());
        pane->setObjectName(name);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(NUV_Text(id)) + 8);
        statusBar()->addPermanentWidget(pane);
        m_lockPanes.push_back({pane, id});
    }
    connect(&m_lockTimer, &QTimer::timeout, this, &NUV_CMainFrame::UpdateIndicators);
    m_lockTimer.start(200);
    MakeActions();
    connect(m_area, &QMdiArea::subWindowActivated, this, &NUV_CMainFrame::UpdateChecks);
    // The bars' check marks follow them, the tree bar closed by its own
    // button too.
    connect(m_treeBar, &QDockWidget::visibilityChanged, this, &NUV_CMainFrame::UpdateChecks);
    connect(m_toolBar, &QToolBar::visibilityChanged, this, &NUV_CMainFrame::UpdateChecks);
    NUV_SetMessageSink(ShowMessage);
    connect(&m_timer, &QTimer::timeout, this, &NUV_CMainFrame::Tick);
    m_timer.start(10);
    // Ctrl+O acts on the key's release, whichever of the window's widgets
    // has the focus.
    qApp->installEventFilter(this);
    m_watcher = new QFileSystemWatcher(this);
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(kBuildQuietTime);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_reloadTimer.start(); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_reloadTimer.start(); });
    connect(&m_reloadTimer, &QTimer::timeout, this, &NUV_CMainFrame::Reload);
}

NUV_CMainFrame::~NUV_CMainFrame() {
    // The bars hidden as the window goes tell this frame no more.
    disconnect(m_treeBar, nullptr, this, nullptr);
    disconnect(m_toolBar, nullptr, this, nullptr);
    disconnect(statusBar(), nullptr, this, nullptr);
    m_timer.stop();
    m_lockTimer.stop();
    // The documents go before the model whose elements they show.
    for (QMdiSubWindow* w : m_area->subWindowList()) delete w;
    m_treeModel.SetDeclaredNames({});
    m_pDeclaredNames.reset();
    if (m_pProjectDatabase) m_pProjectDatabase->DsDisconnect(1);
}

QAction* NUV_CMainFrame::AddAction(QMenu* menu, const char* name, int id, bool checkable,
                                   std::function<void()> run) {
    QAction* a = menu->addAction(NUV_CommandIcon(id), NUV_Text(id));
    a->setObjectName(name);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, run] {
        run();
        UpdateChecks();
    });
    return a;
}

QMenu* NUV_CMainFrame::ContextMenu() { return m_contextMenu; }

QMenu* NUV_CMainFrame::createPopupMenu() { return nullptr; }

bool NUV_CMainFrame::eventFilter(QObject* watched, QEvent* e) {
    if (OpenKey(watched, e)) return false;
    if (watched != m_area->viewport()) return QMainWindow::eventFilter(watched, e);
    // The window resized, maximised or restored: the automatic arrangement
    // follows the document area's new size.
    if (e->type() == QEvent::Resize) {
        ArrangeChildren();
        return false;
    }
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
        auto* d = static_cast<QDropEvent*>(e);
        if (!d->mimeData()->hasFormat(kItemPathFormat) && !d->mimeData()->hasUrls()) return false;
        d->acceptProposedAction();
        return true;
    }
    if (e->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(e);
        if (!d->mimeData()->hasFormat(kItemPathFormat)) {
            if (!d->mimeData()->hasUrls()) return false;
            // Dropped files open as documents of their own that read nothing
            // from the file: an empty window titled with the file's name.
            for (const QUrl& url : d->mimeData()->urls()) {
                if (!url.isLocalFile()) continue;
                auto doc = std::make_unique<NUV_CDocument>(m_treeModel, m_options, m_bDisplayVarName);
                doc->m_szDevice_S = QFileInfo(url.toLocalFile()).fileName().toStdString();
                auto* frame = new NUV_CChildFrame(std::move(doc), *this);
                m_area->addSubWindow(frame);
                frame->show();
            }
            ArrangeChildren();
            d->acceptProposedAction();
            return true;
        }
        const QStringList path =
            QString::fromUtf8(d->mimeData()->data(kItemPathFormat)).split('\n');
        // Walk the path down from the project item.
        QStandardItem* item = nullptr;
        for (const QString& text : path) {
            QStandardItem* parent = item ? item : m_items->invisibleRootItem();
            item = nullptr;
            for (int i = 0; i < parent->rowCount() && !item; ++i)
                if (parent->child(i)->text() == text) item = parent->child(i);
            if (!item) break;
        }
        if (item) {
            m_tree->setCurrentIndex(item->index());
            OpenItem(item);
        }
        d->acceptProposedAction();
        return true;
    }
    return false;
}

QAction* NUV_CMainFrame::Action(const char* name) const { return findChild<QAction*>(name); }

void NUV_CMainFrame::MakeActions() {
    QMenu* file = menuBar()->addMenu(NUV_Text(NUV_ID_MENU_FILE));
    AddAction(file, "open", NUV_ID_OPEN, false, [this] {
        // With no project, or one that has nothing to open, the command asks
        // for the project folder to show.
        QStandardItem* project = m_items->item(0);
        if (!project || !project->hasChildren()) {
            AskProject();
            return;
        }
        m_treeBar->show();
        m_tree->setFocus();
        if (!m_tree->currentIndex().isValid() && m_items->rowCount() > 0)
            m_tree->setCurrentIndex(m_items->index(0, 0));
        OpenItem(m_items->itemFromIndex(m_tree->currentIndex()));
    });
    AddAction(file, "close", NUV_ID_CLOSE, false, [this] { m_area->closeActiveSubWindow(); });
    AddAction(file, "closeAll", NUV_ID_CLOSE_ALL, false, [this] { m_area->closeAllSubWindows(); });
    AddAction(file, "exit", NUV_ID_EXIT, false, [this] { close(); });
    // One menu bar with and without documents: the commands on documents
    // show only while one is open (UpdateChecks), and the access keys stay
    // the same ("&Toolbar", "T&reeBar", "&Numerical Display"), so a key
    // learnt without a document works with one.
    QMenu* view = menuBar()->addMenu(NUV_Text(NUV_ID_MENU_VIEW));
    AddAction(view, "toolBarShown", NUV_ID_TOOLBAR, true,
              [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); });
    AddAction(view, "statusBarShown", NUV_ID_STATUS_BAR, true,
              [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    AddAction(view, "treeBarShown", NUV_ID_TREE_BAR, true,
              [this] { m_treeBar->setVisible(!m_treeBar->isVisible()); });
    QMenu* options = menuBar()->addMenu(NUV_Text(NUV_ID_MENU_OPTIONS));
    AddAction(options, "vTile", NUV_ID_AUTO_VTILE, true, [this] { Arrange(&m_bVTitleWindows); });
    AddAction(options, "hTile", NUV_ID_AUTO_HTILE, true, [this] { Arrange(&m_bHTitleWindows); });
    AddAction(options, "cascadeAuto", NUV_ID_AUTO_CASCADE, true,
              [this] { Arrange(&m_bCascadeWindows); });
    options->addSeparator();
    AddAction(options, "header", NUV_ID_HEADER, true, [this] {
        m_bDisplayHeader = !m_bDisplayHeader;
        for (NUV_CChildFrame* d : Documents()) d->UpdateHeaders();
    });
    AddAction(options, "names", NUV_ID_NAMES, true, [this] {
        m_bDisplayVarName = !m_bDisplayVarName;
        for (NUV_CChildFrame* d : Documents()) d->Document().SetShowNames(m_bDisplayVarName);
        RefreshAll();
    });
    options->addSeparator();
    QMenu* numbers = options->addMenu(NUV_Text(NUV_ID_MENU_NUMBERS));
    QMenu* dint = numbers->addMenu(NUV_Text(NUV_ID_MENU_DINT));
    AddAction(dint, "decimal", NUV_ID_DECIMAL, true, [this] {
        m_options.decimal = 1;
        RefreshAll();
    });
    AddAction(dint, "hexadecimal", NUV_ID_HEXADECIMAL, true, [this] {
        m_options.decimal = 0;
        RefreshAll();
    });
    QMenu* real = numbers->addMenu(NUV_Text(NUV_ID_MENU_REAL));
    AddAction(real, "real99", NUV_ID_REAL99, true, [this] { SetReal(99); });
    AddAction(real, "real5", NUV_ID_REAL5, true, [this] { SetReal(5); });
    AddAction(real, "real4", NUV_ID_REAL4, true, [this] { SetReal(4); });
    AddAction(real, "real3", NUV_ID_REAL3, true, [this] { SetReal(3); });
    AddAction(real, "real2", NUV_ID_REAL2, true, [this] { SetReal(2); });
    options->addSeparator();
    AddAction(options, "autoSave", NUV_ID_AUTO_SAVE, true, [this] { m_bAutoSave = !m_bAutoSave; });
    QMenu* window = m_windowMenu = menuBar()->addMenu(NUV_Text(NUV_ID_MENU_WINDOW));
    connect(window, &QMenu::aboutToShow, this, &NUV_CMainFrame::UpdateChecks);
    AddAction(window, "cascade", NUV_ID_CASCADE, false, [this] {
        m_bVTitleWindows = m_bHTitleWindows = m_bCascadeWindows = 0;
        m_area->cascadeSubWindows();
    });
    AddAction(window, "tile", NUV_ID_TILE, false, [this] {
        m_bVTitleWindows = m_bHTitleWindows = m_bCascadeWindows = 0;
        Tile(false);
    });
    AddAction(window, "split", NUV_ID_SPLIT, true, [this] {
        if (auto* f = dynamic_cast<NUV_CChildFrame*>(m_area->activeSubWindow())) f->ToggleSplit();
    });
    // F6 and Shift+F6 give the focus to the next and the previous pane of
    // the active document window.
    const auto paneKey = [this](const char* name, const QKeySequence& key, bool previous) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, previous] {
            if (auto* f = dynamic_cast<NUV_CChildFrame*>(m_area->activeSubWindow()))
                f->Splitter().ActivateNext(previous);
        });
        addAction(a);
    };
    paneKey("nextPane", QKeySequence(Qt::Key_F6), false);
    paneKey("previousPane", QKeySequence(Qt::SHIFT | Qt::Key_F6), true);
    QMenu* help = menuBar()->addMenu(NUV_Text(NUV_ID_MENU_HELP));
    // The help module is not part of this system's build.
    for (auto [name, id] : {std::pair{"helpContents", NUV_ID_HELP_CONTENTS},
                            std::pair{"helpSearch", NUV_ID_HELP_SEARCH}}) {
        QAction* a = AddAction(help, name, id, false, [] {});
        a->setEnabled(false);
        a->setStatusTip(NUV_Text(NUV_IDS_NO_HELP));
    }
    help->addSeparator();
    // The about module is loaded by name for each use; without it (or its
    // entry) the command does nothing.
    AddAction(help, "about", NUV_ID_ABOUT, false, [] {
        if (auto about = plat::modules::Module::Load("Cebabout")) {
            using ViewFn = int32_t (*)(const char* program, const char* name);
            if (auto view = about->Entry<ViewFn>("View")) {
                const std::string self = plat::paths::Join(plat::paths::ModuleDir(), "Nuv");
                view(self.c_str(), "Nuv");
            }
        }
    });
    m_contextMenu = new QMenu(this);
    for (const char* name : {"decimal", "hexadecimal", "real99", "real5", "real4", "real3", "real2",
                             "", "header", "names", "", "split"}) {
        if (*name)
            m_contextMenu->addAction(Action(name));
        else
            m_contextMenu->addSeparator();
    }
    // A right click on the document area's viewport asks the area.
    m_area->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_area, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateChecks();
        m_contextMenu->popup(m_area->viewport()->mapToGlobal(at));
    });
    // The toolbar shows the commands' pictures, their texts as tips.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setIconSize(QSize(16, 15));
    for (const char* name : {"treeBarShown", "", "names", "", "hexadecimal", "decimal", "", "real99",
                             "real2", "real3", "real4", "real5", "", "cascadeAuto", "hTile", "vTile"}) {
        if (*name)
            m_toolBar->addAction(Action(name));
        else
            m_toolBar->addSeparator();
    }
    UpdateChecks();
}

void NUV_CMainFrame::UpdateChecks() {
    // The commands on documents are there only while a document is: the
    // one closing is hidden already.
    bool documents = false;
    for (NUV_CChildFrame* d : Documents()) documents |= !d->isHidden();
    Action("close")->setVisible(documents);
    Action("closeAll")->setVisible(documents);
    m_windowMenu->menuAction()->setVisible(documents);
    Action("toolBarShown")->setChecked(m_toolBar->isVisible() || !isVisible());
    Action("statusBarShown")->setChecked(statusBar()->isVisible() || !isVisible());
    Action("treeBarShown")->setChecked(m_treeBar->isVisible() || !isVisible());
    Action("vTile")->setChecked(m_bVTitleWindows);
    Action("hTile")->setChecked(m_bHTitleWindows);
    Action("cascadeAuto")->setChecked(m_bCascadeWindows);
    Action("header")->setChecked(m_bDisplayHeader);
    Action("names")->setChecked(m_bDisplayVarName);
    Action("decimal")->setChecked(m_options.decimal);
    Action("hexadecimal")->setChecked(!m_options.decimal);
    for (int mode : {99, 5, 4, 3, 2})
        Action(("real" + std::to_string(mode)).c_str())->setChecked(m_options.realMode == mode);
    Action("autoSave")->setChecked(m_bAutoSave);
    auto* f = dynamic_cast<NUV_CChildFrame*>(m_area->activeSubWindow());
    Action("split")->setChecked(f && f->IsSplit());
}

void NUV_CMainFrame::Arrange(int* flag) {
    *flag = !*flag;
    if (*flag) {
        for (int* other : {&m_bVTitleWindows, &m_bHTitleWindows, &m_bCascadeWindows})
            if (other != flag) *other = 0;
    }
    ArrangeChildren();
}

void NUV_CMainFrame::SetReal(int mode) {
    m_options.realMode = mode;
    RefreshAll();
}

void NUV_CMainFrame::ArrangeChildren() {
    QMdiSubWindow* active = m_area->activeSubWindow();
    if (active && (active->isMinimized() || active->isMaximized())) return;
    // The windows placed here resize and ask again: once is enough.
    if (m_bArranging) return;
    if (m_bVTitleWindows || m_bHTitleWindows) {
        m_bArranging = true;
        Tile(m_bVTitleWindows != 0);
        m_bArranging = false;
    } else if (m_bCascadeWindows) {
        m_bArranging = true;
        m_area->cascadeSubWindows();
        m_bArranging = false;
    } else {
        // Without an automatic arrangement only the minimised windows are
        // lined up, once the present events are done.
        QTimer::singleShot(0, this, &NUV_CMainFrame::ArrangeIcons);
    }
}

void NUV_CMainFrame::Tile(bool vertical) {
    // The windows that are neither minimised nor hidden share the area:
    // side by side, or one above the other.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_area->subWindowList())
        if (!w->isMinimized() && !w->isHidden()) windows << w;
    const QSize area = m_area->viewport()->size();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        if (vertical)
            windows[i]->setGeometry(i * area.width() / n, 0, area.width() / n, area.height());
        else
            windows[i]->setGeometry(0, i * area.height() / n, area.width(), area.height() / n);
    }
}

void NUV_CMainFrame::ArrangeIcons() {
    const QSize area = m_area->viewport()->size();
    int x = 0, bottom = area.height();
    for (QMdiSubWindow* w : m_area->subWindowList()) {
        if (!w->isMinimized() || w->isHidden()) continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            bottom -= size.height();
        }
        w->move(x, bottom - size.height());
        x += size.width();
    }
}

std::vector<NUV_CChildFrame*> NUV_CMainFrame::Documents() const {
    std::vector<NUV_CChildFrame*> out;
    for (QMdiSubWindow* w : m_area->subWindowList())
        if (auto* f = dynamic_cast<NUV_CChildFrame*>(w)) out.push_back(f);
    return out;
}

void NUV_CMainFrame::RefreshAll() {
    for (NUV_CChildFrame* d : Documents()) d->Rows().ReformatAll();
}

void NUV_CMainFrame::UpdateIndicators() {
    const unsigned on = NUV_LockKeys();
    const unsigned bits[] = {NUV_LOCK_CAPS, NUV_LOCK_NUM, NUV_LOCK_SCROLL};
    for (size_t i = 0; i < m_lockPanes.size(); ++i)
        m_lockPanes[i].first->setText((on & bits[i]) ? NUV_Text(m_lockPanes[i].second) : QString());
}

void NUV_CMainFrame::Tick() {
    for (NUV_CChildFrame* d : Documents()) d->Refresh();
    m_treeModel.Cycle();
    UpdateResourceItems();
    if (const int lost = m_treeModel.TakeWritesLost())
        statusBar()->showMessage(NUV_Text(NUV_IDS_NOT_WRITTEN) + QString::number(lost));
}

bool NUV_CMainFrame::OpenKey(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    // The window's widgets, and the tree bar's when it floats.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget->window() != this && widget->window() != m_treeBar)) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_O || key->isAutoRepeat()) return false;
    const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
    // O pressed with Ctrl down: its release opens, whether Ctrl is let go
    // of before it or after.
    if (e->type() == QEvent::KeyPress) {
        m_openArmed = control;
        return control;
    }
    if (!control && !m_openArmed) return false;
    m_openArmed = false;
    // Once for the release, however many of the window's widgets it passes.
    if (m_openQueued) return true;
    m_openQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_openQueued = false;
        Action("open")->trigger();
    });
    return true;
}

void NUV_CMainFrame::Start(const NUV_CCommandLineInfo& info) {
    m_info = info;
    m_strProjectPath = NUV_ProjectPath(info.fileName);
    m_strProjectName = NUV_ProjectName(m_strProjectPath);
    SetTitle(QString::fromStdString(NUV_MainTitle(info)));
    if (!m_strProjectPath.empty()) IniSetPath(m_strProjectPath);
    ConnectDeclaredNames();
    m_treeModel.Build(m_strProjectPath, info.ResourceFilter());
    FillTree();
    WatchBuild();
    LoadSettings();
    RefreshAll();
}

void NUV_CMainFrame::ConnectDeclaredNames() {
    m_treeModel.SetDeclaredNames({});
    m_pDeclaredNames.reset();
    if (m_pProjectDatabase) m_pProjectDatabase->DsDisconnect(1);
    m_pProjectDatabase.reset();
    if (m_strProjectPath.empty()) return;
    // No user hooks: the panel only reads the declarations.
    auto database = std::make_unique<Ruk_CDataServer>(0, nullptr);
    std::string unused;
    constexpr uint16_t kProjectDatabase = 1;
    if (database->DsInitialization(unused) != 1 ||
        !database->DsConnect(m_strProjectPath, kProjectDatabase, 0, nullptr, nullptr, 1))
        return;
    m_pProjectDatabase = std::move(database);
    m_pDeclaredNames = std::make_unique<Wib_CDeclaredNames>(*m_pProjectDatabase, true);
    m_treeModel.SetDeclaredNames([names = m_pDeclaredNames.get()](const std::string& configuration,
                                                                  const std::string& resource,
                                                                  const std::string& name) {
        return names->Spell(configuration, resource, name);
    });
}

void NUV_CMainFrame::WatchBuild() {
    if (!m_watcher->directories().isEmpty()) m_watcher->removePaths(m_watcher->directories());
    if (!m_watcher->files().isEmpty()) m_watcher->removePaths(m_watcher->files());
    if (!m_strProjectPath.empty()) {
        // The project's folder (its network configuration), and each
        // configuration's and resource's folder that is there.
        QStringList folders{QString::fromStdString(m_strProjectPath)};
        const auto add = [&folders](std::string folder) {
            if (auto found = plat::paths::FindNoCase(folder)) folder = *found;
            if (plat::paths::IsDirectory(folder)) folders << QString::fromStdString(folder);
        };
        for (const auto& configuration : m_treeModel.Configurations()) {
            const std::string folder = plat::paths::Join(m_strProjectPath, configuration->GetName());
            add(folder);
            for (const auto& resource : configuration->GetChildren())
                add(plat::paths::Join(folder, resource->GetName()));
        }
        m_watcher->addPaths(folders);
        // And the files the tree is read from, which a build may write
        // again in place.
        QStringList files;
        for (const QString& folder : folders)
            for (const QFileInfo& f : BuildFiles(folder)) files << f.absoluteFilePath();
        if (!files.isEmpty()) m_watcher->addPaths(files);
    }
    m_buildStamp = BuildStamp();
}

std::string NUV_CMainFrame::BuildStamp() const {
    std::string stamp;
    for (const QString& folder : m_watcher->directories()) {
        for (const QFileInfo& f : BuildFiles(folder))
            stamp += f.fileName().toStdString() + ":" + std::to_string(f.lastModified().toMSecsSinceEpoch()) +
                     ":" + std::to_string(f.size()) + ";";
    }
    return stamp;
}

void NUV_CMainFrame::Reload() {
    if (BuildStamp() == m_buildStamp) return;
    // A build still writing its network configuration: the next change.
    if (NUV_CNetworkConf conf; !conf.Load(m_strProjectPath, "xws")) return;
    // The open documents, their places and the current one, to open again.
    struct Open {
        NUV_Identity id;
        QRect place;
        bool active;
    };
    std::vector<Open> open;
    for (NUV_CChildFrame* d : Documents())
        open.push_back({d->Document().Identity(), d->geometry(), d == m_area->activeSubWindow()});
    for (QMdiSubWindow* w : m_area->subWindowList()) delete w;
    m_treeModel.Clear();
    g_reloadMessage.clear();
    NUV_SetMessageSink(KeepReloadMessage);
    // Declarations renamed since are read again.
    ConnectDeclaredNames();
    m_treeModel.Build(m_strProjectPath, m_info.ResourceFilter());
    NUV_SetMessageSink(ShowMessage);
    FillTree();
    if (!g_reloadMessage.empty()) statusBar()->showMessage(QString::fromStdString(g_reloadMessage), kHintTime);
    WatchBuild();
    for (const Open& o : open)
        if (NUV_CChildFrame* frame = OpenDeviceDocument(o.id)) {
            frame->setGeometry(o.place);
            if (o.active) m_area->setActiveSubWindow(frame);
        }
    RefreshAll();
}

void NUV_CMainFrame::AskProject() {
    QFileDialog chooser(this, NUV_Text(NUV_IDS_PROJECT_FOLDER));
    chooser.setObjectName("projectFolderDialog");
    // It opens on the installation's projects folder.
    std::string projects;
    OPT_CVelmoraSettings().GetFolder(OPT_FOLDER_PROJECTS, projects);
    if (!projects.empty() && plat::paths::IsDirectory(projects))
        chooser.setDirectory(QString::fromStdString(projects));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    // The documents and the model of the project shown so far go first.
    for (QMdiSubWindow* w : m_area->subWindowList()) delete w;
    m_treeModel.Clear();
    NUV_CCommandLineInfo info;
    info.fileName = chooser.selectedFiles().front().toStdString();
    Start(info);
}

void NUV_CMainFrame::FillTree() {
    m_items->clear();
    m_resourceItems.clear();
    const std::unique_ptr<NUV_STreeItem> root = m_treeModel.MakeTree(m_strProjectName);
    QStandardItem* project = MakeItems(*root);
    m_items->appendRow(project);
    // The configurations' and resources' items stand in the model's order.
    const auto& configurations = m_treeModel.Configurations();
    for (int c = 0; c < project->rowCount() && c < static_cast<int>(configurations.size()); ++c) {
        QStandardItem* configuration = project->child(c);
        auto& resources = configurations[static_cast<size_t>(c)]->GetChildren();
        for (int r = 0; r < configuration->rowCount() && r < static_cast<int>(resources.size()); ++r)
            if (auto* resource = dynamic_cast<NUV_CResource*>(resources[static_cast<size_t>(r)].get()))
                m_resourceItems.push_back({configuration->child(r), resource, false});
    }
    UpdateResourceItems();
    m_tree->expandAll();
    // A resource without a device built says how to get one; once every
    // resource has one, the hint shown before goes.
    for (const ResourceItem& r : m_resourceItems)
        if (!r.item->hasChildren()) {
            m_noDeviceHint = NUV_Text(NUV_IDS_NO_DEVICE).arg(r.item->text());
            statusBar()->showMessage(m_noDeviceHint, kHintTime);
            return;
        }
    if (!m_noDeviceHint.isEmpty() && statusBar()->currentMessage() == m_noDeviceHint)
        statusBar()->clearMessage();
    m_noDeviceHint.clear();
}

void NUV_CMainFrame::UpdateResourceItems() {
    for (ResourceItem& r : m_resourceItems) {
        const bool connected = r.resource->m_nLastStatus == ZGX_ST_CONNECTED;
        if (connected == r.connected) continue;
        r.connected = connected;
        r.item->setIcon(NUV_TreeIcon(NUV_KIND_RESOURCE, connected));
    }
}

NUV_Identity NUV_CMainFrame::ItemIdentity(QStandardItem* item) const {
    NUV_Identity id(5);
    for (QStandardItem* it = item; it; it = it->parent()) {
        const std::string text = it->text().toStdString();
        switch (Kind(it)) {
            case NUV_KIND_PROJECT:
                id[0] = text;
                break;
            case NUV_KIND_CONFIGURATION:
                id[1] = text;
                break;
            case NUV_KIND_RESOURCE:
                id[2] = text;
                break;
            case NUV_KIND_COMPLEX:
                id[3] = text;
                break;
            default:
                id[4] = text;
                break;
        }
    }
    return id;
}

void NUV_CMainFrame::OpenItem(QStandardItem* item) {
    if (!item) return;
    std::vector<QStandardItem*> leaves;
    Leaves(item, leaves);
    // Nothing to open: the viewer shows the devices of the resources' last
    // build, so a board not yet added or not yet built is not there.
    if (leaves.empty())
        statusBar()->showMessage(NUV_Text(NUV_IDS_NO_DEVICE).arg(item->text()), kHintTime);
    for (QStandardItem* leaf : leaves) OpenDeviceDocument(ItemIdentity(leaf));
}

NUV_CChildFrame* NUV_CMainFrame::OpenDeviceDocument(const NUV_Identity& id) {
    for (NUV_CChildFrame* d : Documents()) {
        if (d->Document().HasIdentity(id)) {
            m_area->setActiveSubWindow(d);
            return d;
        }
    }
    auto doc = std::make_unique<NUV_CDocument>(m_treeModel, m_options, m_bDisplayVarName);
    if (!doc->OpenFromIdentity(id)) return nullptr;
    auto* frame = new NUV_CChildFrame(std::move(doc), *this);
    m_area->addSubWindow(frame);
    frame->show();
    ArrangeChildren();
    return frame;
}

void NUV_CMainFrame::SaveSettings() {
    if (!m_bAutoSave) return;
    if (!isMinimized()) RectToIni(geometry(), kMain);
    IniWriteInt("_m_bDisplayVarName", m_bDisplayVarName, kMain);
    IniWriteInt("_m_bDisplayDINT", m_options.decimal, kMain);
    IniWriteInt("_m_iDisplayNbReal", m_options.realMode, kMain);
    IniWriteInt("_m_bVTitleWindows", m_bVTitleWindows, kMain);
    IniWriteInt("_m_bHTitleWindows", m_bHTitleWindows, kMain);
    IniWriteInt("_m_bCascadeWindows", m_bCascadeWindows, kMain);
    IniWriteInt("_m_bDisplayHeader", m_bDisplayHeader, kMain);
    IniWriteInt("m_myToolBar", m_bTreeBarShown, kMain);
    IniWriteInt("m_wndToolBar", m_bToolBarShown, kMain);
    int index = 0;
    for (NUV_CChildFrame* d : Documents()) {
        const std::string section = "DOC_" + std::to_string(index);
        if (!d->isMinimized())
            RectToIni(d->isMaximized() ? d->normalGeometry() : d->geometry(), section);
        d->Document().SaveToIni(index++);
    }
    IniWriteInt("iNbDoc", index, kMain);
}

void NUV_CMainFrame::LoadSettings() {
    QRect r;
    if (RectFromIni(kMain, r)) setGeometry(r);
    const int treeBar = IniGetInt("m_myToolBar", 1, kMain);
    const int toolBar = IniGetInt("m_wndToolBar", 1, kMain);
    m_bDisplayVarName = IniGetInt("_m_bDisplayVarName", 1, kMain);
    m_options.decimal = IniGetInt("_m_bDisplayDINT", 1, kMain);
    m_options.realMode = IniGetInt("_m_iDisplayNbReal", 99, kMain);
    m_bVTitleWindows = IniGetInt("_m_bVTitleWindows", 0, kMain);
    m_bHTitleWindows = IniGetInt("_m_bHTitleWindows", 0, kMain);
    m_bCascadeWindows = IniGetInt("_m_bCascadeWindows", 0, kMain);
    m_bDisplayHeader = IniGetInt("_m_bDisplayHeader", 0, kMain);
    // One automatic arrangement at most: vertical before horizontal before cascade.
    if (m_bVTitleWindows) m_bHTitleWindows = m_bCascadeWindows = 0;
    if (m_bHTitleWindows) m_bCascadeWindows = 0;
    const int count = IniGetInt("iNbDoc", 0, kMain);
    for (int i = 0; i < count; ++i) {
        auto doc = std::make_unique<NUV_CDocument>(m_treeModel, m_options, m_bDisplayVarName);
        if (!doc->LoadFromIni(i)) continue;
        auto* frame = new NUV_CChildFrame(std::move(doc), *this);
        m_area->addSubWindow(frame);
        frame->show();
        if (RectFromIni("DOC_" + std::to_string(i), r)) frame->setGeometry(r);
    }
    show();
    m_treeBar->setVisible(treeBar);
    m_toolBar->setVisible(toolBar);
    UpdateChecks();
}

void NUV_CMainFrame::closeEvent(QCloseEvent* e) {
    m_bTreeBarShown = m_treeBar->isVisible();
    m_bToolBarShown = m_toolBar->isVisible();
    SaveSettings();
    QMainWindow::closeEvent(e);
}
