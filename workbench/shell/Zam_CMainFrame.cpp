#include "workbench/shell/Zam_CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMetaObject>
#include <QComboBox>
#include <QDockWidget>
#include <QList>
#include <QResizeEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QShortcut>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "controls/Bosk/BoskEditor.h"
#include "controls/Bosk/BoskLayout.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CBaseDocument.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/content/Zam_CFrameIOConfig.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/shell/Zam_CMainMenu.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/dialogs/Zam_CDlgWorkbench.h"
#include "workbench/shell/Zam_COptionBar.h"
#include "workbench/shell/Zam_CMainFrameQesh.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/shell/Zam_Strings.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

namespace {

// The frame's placement in "Zam.ini", read back by the next start.
constexpr const char* kWindowPlacementKey = "ZamWindowPos";
// The frame's size when a bar layout was saved, beside the layout.
constexpr const char* kFrameWidthKey = "FrameWidth";
constexpr const char* kFrameHeightKey = "FrameHeight";

Zam_CMainFrame* g_mainFrame = nullptr;

// Edit defaults and the debug bar are applied once per process.
bool g_editDefaultsPending = true;
bool g_debugBarPending = true;

// Command names of the menus and tool bars.
struct CommandName {
    int id;
    const char* text;
};
constexpr CommandName kCommandNames[] = {
    {861, "New"},
    {862, "Open"},
    {863, "Save"},
    {57635, "Cut"},
    {57634, "Copy"},
    {57637, "Paste"},
    {57643, "Undo"},
    {57644, "Redo"},
    {880, "Upper level"},
    {879, "Lower level"},
    {57607, "Print"},
    {888, "Build Project/Library"},
    {987, "Rebuild Project/Library"},
    {889, "Build Resource"},
    {886, "Build Program"},
    {764, "Stop build"},
    {927, "Download"},
    {968, "Debug Target"},
    {736, "Simulation"},
    {969, "On-line Change : Download"},
    {718, "Add/Remove dependencies"},
    {789, "Web Site"},
    {869, "Hardware architecture"},
    {868, "Link architecture"},
    {792, "Dictionary"},
    {790, "I/O Wiring"},
    {843, "Internal Binding List"},
    {984, "External Binding List"},
    {714, "Browser"},
    {7138, "Velscope Screen Builder"},
    {61233, "Clean all stored code"},
    {7108, "Start all Resources"},
    {979, "Start Resource"},
    {896, "Stop all Resources"},
    {980, "Stop Resource"},
    {898, "Real-time mode"},
    {899, "Cycle-to-cycle mode"},
    {900, "Execute one cycle"},
    {766, "Step"},
    {767, "Step into"},
    {768, "Show current step"},
    {901, "Set Cycle Timing"},
    {978, "Clear Output Window"},
    {700, "Stop Debug Target"},
    {788, "Refresh Status"},
    {776, "Debug FB"},
    {7791, "Enable the Velscope display viewer"},
    {7048, "Check-In"},
    {7049, "View History"},
    {950, "Main Toolbar"},
    {957, "Show Output Window"},
    {7092, "Show Project Tree View"},
    {737, "Show Spy List"},
    {958, "Layout"},
    {770, "Customize"},
    {949, "Show/Hide links"},
    {7105, "Hide User-defined Links"},
    {7106, "Hide 61499 Links"},
    {7107, "Hide all Links"},
    {733, "Enter password"},
    {982, "Zoom+"},
    {866, "Zoom-"},
    {7101, "Swap Layers"},
    {975, "Diagnosis"},
    {765, "Project Properties"},
    {917, "Run Time Settings"},
    {799, "Build Settings"},
    {939, "Contents"},
    {953, "Search Help On"},
};

using namespace zam_qttext;

QString CommandText(int id) {
    for (const CommandName& name : kCommandNames)
        if (name.id == id) return QString::fromUtf8(name.text);
    return QString::number(id);
}

std::string LayoutSection(bool noProject, bool debugging) {
    if (noProject) return "BARPOSNOPRJ";
    return debugging ? "BARPOSDEBUG" : "BARPOSEDIT";
}

}  // namespace

Zam_CMainFrame* Zam_GetMainFrame() { return g_mainFrame; }

void Zam_EndAppWaitCursor() {
    if (g_mainFrame) g_mainFrame->EndWaitCursor();
}

Zam_CMainFrame::Zam_CMainFrame(QWidget* parent) : CSpawnMDIFrameWnd(parent) {
    setObjectName(QStringLiteral("ZamPROMainWnd"));
    for (const CommandName& name : kCommandNames) GetCommandAction(name.id, CommandText(name.id));
    for (int id : {950, 957, 7092, 737, 949, 7105, 7106, 7107})
        GetCommandAction(id)->setCheckable(true);
    if (!g_mainFrame) g_mainFrame = this;
    m_pDebugMode = std::make_unique<Zam_CDebugMode>(*this);
    // New child frames get their place and title when they first show.
    GetMdiArea()->viewport()->installEventFilter(this);
    connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // An architecture view gives the option bar its zoom box back (the
        // dictionary sets its own layout when it becomes active).
        if (m_pOptionBar && dynamic_cast<Zam_CArchiFrame*>(window)) m_pOptionBar->ShowZoomCombo();
        if (window) FitChildFrameInArea(window);
        // Each kind of window has its bars; the wiring window asks for its
        // own when it activates.
        if (window && m_pMainToolBar && !dynamic_cast<Hux_CMdiChildWnd*>(window))
            ShowBarsForWindow(dynamic_cast<DIC_CChildFrame*>(window) ? 1 : 0);
        if (m_pMainToolBar) UpdateCommandStates();
    });
    // The command states follow the workbench while nothing else happens
    // (tool-bar buttons have no menu that would update them).
    auto* idle = new QTimer(this);
    idle->setInterval(250);
    connect(idle, &QTimer::timeout, this, [this] {
        // Not under a modal window (a message box, a dialog): its own event
        // loop would run the update again inside the window that an update
        // opened.
        if (m_pMainToolBar && isVisible() && !QApplication::activeModalWidget())
            UpdateCommandStates();
        UpdateUserNamePane();
    });
    idle->start();
}

Zam_CMainFrame::~Zam_CMainFrame() {
    // The bars go after this part of the frame: hiding them must not call
    // back into it.
    if (m_pMainToolBar) disconnect(m_pMainToolBar, nullptr, this, nullptr);
    if (m_pBuildBar) disconnect(m_pBuildBar, nullptr, this, nullptr);
    // The project's step debugger forgets the debugger object going now.
    if (GetDebugger()) OnDebuggerConnect(0, 0);
    m_pDebugMode.reset();
    if (m_nWaitCursor > 0 && QApplication::instance())
        while (m_nWaitCursor-- > 0) QApplication::restoreOverrideCursor();
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

void Zam_CMainFrame::SetClient(Zam_IMainFrameClient* client) {
    m_pClient = client ? client : &m_defaultClient;
    if (m_pBuildBar) m_pBuildBar->SetClient(m_pClient);
}

// ---- creation --------------------------------------------------------------

void Zam_CMainFrame::CreateBars() {
    auto makeBar = [this](int resource, const QString& title, const std::vector<int>& commands) {
        auto* bar = new CToolBarEx(this);
        bar->Create(this, resource, title, commands);
        return bar;
    };
    m_pMainToolBar =
        makeBar(50, QString(), {861, 862, 863, 0,     57635, 57634, 57637, 0,   57643, 57644, 0,
                                880, 879, 0,   57607, 0,     888,   987,   889, 886,   764,   0,
                                927, 968, 736, 0,     969,   0,     718,   0,   789});
    m_pWiringBar = makeBar(4512, QStringLiteral("Wiring tool"), {});
    m_pWiringDebugBar = makeBar(4513, Text(460, "Debug Target"), {});
    m_pWindowButtons =
        makeBar(108, Text(459, "Window Buttons"), {869, 868, 792, 790, 843, 984, 714, 0, 7138});
    m_pDebugBar = makeBar(109, Text(460, "Debug Target"),
                          {61233, 7108, 979, 896, 980, 0, 898, 899, 900, 766, 767,
                           768,   0,    901, 0,   978, 0, 700, 788, 0,   7791});

    const std::string& ini = m_strProfileFile;
    namespace pr = plat::profile;
    m_pProjectContentBar = new CSizingControlBar(QString(), this);
    m_pProjectContent = new CZamIOConfigView(m_pProjectContentBar);
    m_pProjectContentBar->setWidget(m_pProjectContent);
    ConnectProjectContent();
    m_pProjectContentBar->Create(Text(130, "Project Tree View"), this,
                                 QSize(pr::GetInt(ini, "ProjectContentWindow", "Width", 200),
                                       pr::GetInt(ini, "ProjectContentWindow", "Height", 500)),
                                 ZAM_ID_PROJECT_CONTENT);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    m_pStatusPanes[0] = new QLabel(status);
    m_pStatusPanes[0]->setMinimumWidth(status->fontMetrics().horizontalAdvance(QString(50, ' ')));
    m_pStatusPanes[1] = new QLabel(status);
    status->addWidget(m_pStatusPanes[0]);
    status->addWidget(m_pStatusPanes[1], 1);
    // The user name has a pane of its own: refreshed at each idle update, it
    // would otherwise replace what the workbench says in the message pane.
    m_pUserNamePane = new QLabel(status);
    m_pUserNamePane->setObjectName(QStringLiteral("UserNamePane"));
    status->addPermanentWidget(m_pUserNamePane);
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
        status->addPermanentWidget(new QLabel(QString::fromUtf8(indicator), status));

    m_pOptionBar = new Zam_COptionBar(this);
    m_pOptionBar->Create(this);
    auto* layerBar = new Zam_CArchiLayerBar(this);
    layerBar->Create(this);
    m_pLayerBar = layerBar;
    m_pVersionControlBar = makeBar(529, Text(7040, "Version Source Control"), {7048, 7049});

    m_pBuildBar = new Zam_CBuildBar(this);
    m_pBuildBar->Create(Text(260, "Output"), this,
                        QSize(pr::GetInt(ini, "OutputWindow", "Width", 100),
                              pr::GetInt(ini, "OutputWindow", "Height", 200)),
                        ZAM_ID_OUTPUT_BAR);
    m_pBuildBar->SetClient(m_pClient);
    connect(m_pBuildBar, &Zam_CBuildBar::showRequested, this, [this] {
        m_pBuildBar->show();
        RecalcLayout();
    });

    m_pSpyList = new Yim_CTextDebugList(this);
    m_pSpyList->Create(QStringLiteral("Spy List"), this,
                       QSize(pr::GetInt(ini, "SpyWindow", "Width", 500),
                             pr::GetInt(ini, "SpyWindow", "Height", 200)),
                       ZAM_ID_SPY_LIST);

    // Every command of the bars shows its icon; the text is its tool tip.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (action->data().isValid()) action->setIcon(Zam_GetCommandIcon(action->data().toInt()));
    for (CToolBarEx* bar : {m_pMainToolBar, m_pWindowButtons, m_pDebugBar, m_pVersionControlBar}) {
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(20, 20));
    }

    m_pBuildBar->setAllowedAreas(Qt::BottomDockWidgetArea);
    m_pSpyList->setAllowedAreas(Qt::BottomDockWidgetArea);
    m_pProjectContentBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    for (CToolBarEx* bar : std::initializer_list<CToolBarEx*>{m_pMainToolBar, m_pWindowButtons, m_pLayerBar, m_pOptionBar,
                            m_pDebugBar, m_pWiringDebugBar, m_pWiringBar, m_pVersionControlBar})
        addToolBar(Qt::TopToolBarArea, bar);
    addDockWidget(Qt::LeftDockWidgetArea, m_pProjectContentBar);
    addDockWidget(Qt::BottomDockWidgetArea, m_pBuildBar);
    addDockWidget(Qt::BottomDockWidgetArea, m_pSpyList);
    // The output opens at its stored height, not at the few lines a dock
    // gets by default.
    resizeDocks({m_pBuildBar}, {pr::GetInt(ini, "OutputWindow", "Height", 200)}, Qt::Vertical);

    // The check marks of the bar toggles follow the bars.
    connect(m_pMainToolBar, &QToolBar::visibilityChanged, this,
            [this](bool) { UpdateCommandStates(); });
    connect(m_pBuildBar, &QDockWidget::visibilityChanged, this,
            [this](bool) { UpdateCommandStates(); });
}

// Keys the frame takes before the windows below it: Ctrl+A selects all in
// the active view. Ctrl+U (Customize) and Ctrl+G (the dictionary, only
// while a project is open) are the shortcuts of their menu commands.
void Zam_CMainFrame::CreateKeys() {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { m_pClient->SelectAllInActiveView(); });
    CreateDebugKeys();
}

bool Zam_CMainFrame::LoadFrame(const std::string& profileFile, Ruk_CDataServer* dataServer) {
    if (m_pMainToolBar) return false;  // created once
    m_strProfileFile = profileFile;
    CreateBars();
    Zam_CreateMainMenus(*this);
    CreateKeys();
    // The dictionary also opens with Ctrl+D, the key the editors give it.
    if (QAction* dictionary = GetCommandAction(ZAM_CMD_DICTIONARY))
        dictionary->setShortcuts({dictionary->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D)});
    RecalcLayout();
    RestoreFramePlacement();
    LoadBarLayout(true);
    for (QWidget* bar : std::initializer_list<QWidget*>{
             m_pOptionBar, m_pWindowButtons, m_pLayerBar, m_pDebugBar, m_pWiringDebugBar,
             m_pWiringBar, m_pVersionControlBar, m_pBuildBar, m_pProjectContentBar, m_pSpyList})
        bar->hide();
    m_pMainToolBar->show();
    statusBar()->show();
    Init(dataServer);
    UpdateCommandStates();
    return true;
}

// ---- bars ------------------------------------------------------------------

void Zam_CMainFrame::ShowWorkbenchBars(bool keepOutput, bool windowButtons, bool debugBar,
                                       bool wiringDebugBar, bool wiringBar, bool optionBar,
                                       bool versionControlBar) {
    m_pWindowButtons->setVisible(windowButtons);
    m_pLayerBar->setVisible(windowButtons);
    m_pDebugBar->setVisible(debugBar);
    m_pWiringDebugBar->setVisible(wiringDebugBar);
    m_pWiringBar->setVisible(wiringBar);
    m_pOptionBar->setVisible(optionBar);
    m_pVersionControlBar->setVisible(versionControlBar);
    m_bLayerBarWanted = windowButtons;
    m_bVersionControlBarWanted = versionControlBar;
    // The layer bar and the option bar sit beside the window-buttons bar.
    if (windowButtons) insertToolBar(m_pDebugBar, m_pLayerBar);
    if (optionBar) insertToolBar(m_pDebugBar, m_pOptionBar);
    if (!keepOutput && !windowButtons && !debugBar && !wiringDebugBar && !wiringBar && !optionBar &&
        !versionControlBar) {
        m_pBuildBar->hide();
        m_pBuildBar->ClearOutput();
    }
    RecalcLayout();
    UpdateCommandStates();
}

void Zam_CMainFrame::ShowProjectContentBar(bool show) { m_pProjectContentBar->setVisible(show); }

bool Zam_CMainFrame::IsProjectContentVisible() {
    if (m_pProjectContentBar) m_bProjectContentShown = !m_pProjectContentBar->isHidden();
    return m_bProjectContentShown;
}

void Zam_CMainFrame::ShowSpyList(bool show) {
    if (!m_pSpyList) return;
    m_pSpyList->setVisible(show);
    RecalcLayout();
}

void Zam_CMainFrame::SetStatusText(int pane, const std::string& text) {
    if (pane >= 0 && pane < 2 && m_pStatusPanes[pane])
        m_pStatusPanes[pane]->setText(QString::fromStdString(text));
}

std::string Zam_CMainFrame::GetStatusText(int pane) const {
    if (pane >= 0 && pane < 2 && m_pStatusPanes[pane])
        return m_pStatusPanes[pane]->text().toStdString();
    return {};
}

// ---- layout ----------------------------------------------------------------

void Zam_CMainFrame::SaveBarState(const std::string& profileName) {
    bosk::SaveLayout(*this, m_strProfileFile, profileName, false);
    CSizingControlBar::GlobalSaveState(this, m_strProfileFile, profileName);
    plat::profile::WriteString(m_strProfileFile, profileName, kFrameWidthKey, std::to_string(width()));
    plat::profile::WriteString(m_strProfileFile, profileName, kFrameHeightKey, std::to_string(height()));
}

bool Zam_CMainFrame::LoadBarState(const std::string& profileName) {
    if (!bosk::IsLayoutUsable(*this, m_strProfileFile, profileName)) return false;
    // The sizing bars' sizes first, then the dock state.
    const int sized = CSizingControlBar::GlobalLoadState(this, m_strProfileFile, profileName);
    if (!bosk::LoadLayout(*this, m_strProfileFile, profileName, false)) return false;
    m_savedFrameSize = QSize(plat::profile::GetInt(m_strProfileFile, profileName, kFrameWidthKey, 0),
                             plat::profile::GetInt(m_strProfileFile, profileName, kFrameHeightKey, 0));
    m_bDockSizesPending = sized > 0 && !m_savedFrameSize.isEmpty();
    ApplySavedDockSizes();
    return true;
}

void Zam_CMainFrame::ApplySavedDockSizes() {
    if (!m_bDockSizesPending) return;
    QList<QDockWidget*> across, down;
    QList<int> widths, heights;
    for (CSizingControlBar* bar : findChildren<CSizingControlBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden() || bar->isFloating()) continue;
        const Qt::DockWidgetArea area = dockWidgetArea(bar);
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
            across.append(bar);
            widths.append(bar->GetDefaultSize().width());
        } else if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) {
            down.append(bar);
            heights.append(bar->GetDefaultSize().height());
        }
    }
    if (!across.isEmpty()) resizeDocks(across, widths, Qt::Horizontal);
    if (!down.isEmpty()) resizeDocks(down, heights, Qt::Vertical);
    if (size() == m_savedFrameSize) m_bDockSizesPending = false;
}

void Zam_CMainFrame::resizeEvent(QResizeEvent* event) {
    CSpawnMDIFrameWnd::resizeEvent(event);
    ApplySavedDockSizes();
}

bool Zam_CMainFrame::event(QEvent* event) {
    // A press on the frame itself is on a dock separator: the person sizes
    // the bars from now on.
    if (event->type() == QEvent::MouseButtonPress) m_bDockSizesPending = false;
    return CSpawnMDIFrameWnd::event(event);
}

void Zam_CMainFrame::LoadBarLayout(bool noProject) {
    const std::string name = LayoutSection(noProject, IsDebugging());
    bool editDefaults = false, debugBar = false;
    if (!noProject) {
        if (plat::paths::Exists(m_strProfileFile)) {
            editDefaults = plat::profile::GetInt(m_strProfileFile, "BARPOSEDIT", "Bars", 0) == 0;
            if (!editDefaults)
                debugBar = plat::profile::GetInt(m_strProfileFile, "BARPOSDEBUG", "Bars", 0) != 0;
        } else {
            editDefaults = g_editDefaultsPending;
            debugBar = g_debugBarPending;
        }
    }
    if (!plat::profile::GetString(m_strProfileFile, name, "State").empty() && !LoadBarState(name)) {
        // A layout naming bars this frame does not have is dropped; only the
        // saved layouts go, the rest of the file (settings, last project)
        // stays.
        for (const char* section : {"BARPOSNOPRJ", "BARPOSEDIT", "BARPOSDEBUG"})
            plat::profile::DeleteKey(m_strProfileFile, section, "");
    }
    if (editDefaults && name == "BARPOSEDIT") {
        for (QWidget* bar : std::initializer_list<QWidget*>{
                 m_pOptionBar, m_pWindowButtons, m_pLayerBar, m_pMainToolBar, m_pProjectContentBar})
            bar->show();
        for (QWidget* bar : std::initializer_list<QWidget*>{m_pDebugBar, m_pWiringDebugBar,
                                                            m_pWiringBar, m_pBuildBar})
            bar->hide();
        g_editDefaultsPending = false;
    } else if (debugBar && name == "BARPOSDEBUG") {
        m_pDebugBar->show();
        g_debugBarPending = false;
    }
    // The saved layout knows no window kind: the active window's set again.
    if (QMdiSubWindow* active = GetMdiArea()->activeSubWindow())
        ShowBarsForWindow(dynamic_cast<DIC_CChildFrame*>(active)     ? 1
                          : dynamic_cast<Hux_CMdiChildWnd*>(active) ? 2
                                                                    : 0);
    LoadLayoutSettings();
    UpdateCommandStates();
}

void Zam_CMainFrame::ForgetAppliedDefaults() {
    g_editDefaultsPending = true;
    g_debugBarPending = true;
}

void Zam_CMainFrame::SaveBarLayout(bool alsoNoProject) {
    const std::string name = IsDebugging() ? "BARPOSDEBUG" : "BARPOSEDIT";
    Zam_CProjectStructure* structure = m_pClient->GetProjectStructure();
    if ((structure && structure->GetDocument()) || m_pClient->HasArchitectureDocument())
        SaveBarState(name);
    if (alsoNoProject) SaveBarState("BARPOSNOPRJ");
    SaveLayoutSettings();
}

void Zam_CMainFrame::LoadLayoutSettings() {
    namespace pr = plat::profile;
    m_bHideLinks = pr::GetInt(m_strProfileFile, "Layout", "HideLinks", 0) != 0;
    m_bHide61499Links = pr::GetInt(m_strProfileFile, "Layout", "Hide1499Links", 0) != 0;
    m_bHideRegularLinks = pr::GetInt(m_strProfileFile, "Layout", "HideRegularLinks", 0) != 0;
    m_bShowBitmaps = pr::GetInt(m_strProfileFile, "Layout", "ShowBitmaps", 0) != 0;
}

void Zam_CMainFrame::SaveLayoutSettings() {
    if (!GetMdiArea()->activeSubWindow()) return;
    namespace pr = plat::profile;
    pr::WriteString(m_strProfileFile, "Layout", "HideLinks", std::to_string(int(m_bHideLinks)));
    pr::WriteString(m_strProfileFile, "Layout", "Hide1499Links",
                    std::to_string(int(m_bHide61499Links)));
    pr::WriteString(m_strProfileFile, "Layout", "HideRegularLinks",
                    std::to_string(int(m_bHideRegularLinks)));
    pr::WriteString(m_strProfileFile, "Layout", "ShowBitmaps", std::to_string(int(m_bShowBitmaps)));
}

void Zam_CMainFrame::ShowBarsForWindow(int kind) {
    // The bars a dictionary or wiring window hid come back with the
    // architecture; what it hides is remembered for that.
    const auto hideForWindow = [this](std::initializer_list<QWidget*> bars) {
        for (QWidget* bar : bars) {
            if (!bar->isHidden()) {
                // A bar docked at a side keeps its width for when it comes
                // back: the layout would give it its smallest one.
                auto* dock = qobject_cast<QDockWidget*>(bar);
                const bool side = dock && !dock->isFloating() &&
                                  (dockWidgetArea(dock) & (Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea));
                m_barsHiddenForWindow.push_back({bar, side ? dock->width() : -1});
            }
            bar->hide();
        }
    };
    switch (kind) {
        case 0:
            for (const SHiddenBar& hidden : m_barsHiddenForWindow) {
                if (!hidden.bar) continue;
                hidden.bar->show();
                if (auto* dock = qobject_cast<QDockWidget*>(hidden.bar.data()); dock && hidden.dockWidth >= 0)
                    resizeDocks({dock}, {hidden.dockWidth}, Qt::Horizontal);
            }
            m_barsHiddenForWindow.clear();
            m_pWiringBar->hide();
            m_pWiringDebugBar->hide();
            if (IsDebugging()) {
                m_pMainToolBar->hide();
            } else {
                m_pMainToolBar->show();
                m_pDebugBar->hide();
            }
            if (!m_bLayerBarWanted) m_pLayerBar->hide();
            if (!m_bVersionControlBarWanted) m_pVersionControlBar->hide();
            break;
        case 1:
            m_pWiringBar->hide();
            m_pWiringDebugBar->hide();
            hideForWindow({m_pProjectContentBar, m_pVersionControlBar, m_pLayerBar});
            break;
        case 2:
            hideForWindow({m_pMainToolBar, statusBar(), m_pOptionBar, m_pVersionControlBar, m_pProjectContentBar,
                           m_pLayerBar});
            break;
        default:
            return;
    }
    // Laid out at once, not when the event loop comes to it.
    RecalcLayout();
}

void Zam_CMainFrame::SaveFramePlacement() {
    Bosk_CWriteWindowPlacement(m_strProfileFile, kWindowPlacementKey, Bosk_PlacementOf(*this));
}

bool Zam_CMainFrame::RestoreFramePlacement() {
    Bosk_CReadWindowPlacement placement(m_strProfileFile, kWindowPlacementKey);
    if (!placement.IsFound()) return false;
    Bosk_ApplyPlacement(*this, placement.GetPlacement());
    m_bPlacedMaximized = placement.GetPlacement().showCommand == 2;
    return true;
}

void Zam_CMainFrame::SetReadOnly(bool readOnly) {
    CSpawnMDIFrameWnd::SetReadOnly(readOnly);
    if (m_pProjectContent) m_pProjectContent->SetReadOnly(readOnly);
}

void Zam_CMainFrame::RecalcLayout() { CSpawnMDIFrameWnd::RecalcLayout(); }

void Zam_CMainFrame::OnLayout() {
    const bool zoomView = m_pClient->HasZoomView();
    // The version-control bar can be chosen where version control is there.
    Zam_CDlgLayout dialog(zoomView ? 0 : 1, Zam_IsVersionControlEnabled(false) ? 1 : 0, this);
    dialog.m_standardBar = m_pMainToolBar->isHidden() ? 0 : 1;
    dialog.m_optionsBar = m_pOptionBar->isHidden() ? 0 : 1;
    dialog.m_debugBar = m_pDebugBar->isHidden() ? 0 : 1;
    dialog.m_windowButtonsBar = m_pWindowButtons->isHidden() ? 0 : 1;
    dialog.m_statusBar = statusBar()->isHidden() ? 0 : 1;
    dialog.m_vscBar = m_pVersionControlBar->isHidden() ? 0 : 1;
    const int percent = zoomView ? m_pClient->GetViewZoom() : 100;
    const int state = percent == 200 ? 0 : percent == 100 ? 1 : percent == 50 ? 2 : 3;
    if (zoomView) {
        dialog.m_zoomChoice = state;
        dialog.m_zoomOther = percent;
    }
    if (dialog.exec() != QDialog::Accepted) return;
    m_pMainToolBar->setVisible(dialog.m_standardBar != 0);
    m_pOptionBar->setVisible(dialog.m_optionsBar != 0);
    m_pDebugBar->setVisible(dialog.m_debugBar != 0);
    m_pWindowButtons->setVisible(dialog.m_windowButtonsBar != 0);
    statusBar()->setVisible(dialog.m_statusBar != 0);
    m_pVersionControlBar->setVisible(dialog.m_vscBar != 0);
    m_bVersionControlBarWanted = dialog.m_vscBar != 0;
    if (!zoomView) return;
    // The layer bar sits with the window buttons.
    m_pLayerBar->setVisible(dialog.m_windowButtonsBar != 0);
    m_bLayerBarWanted = dialog.m_windowButtonsBar != 0;
    if (dialog.m_zoomChoice < 0) return;
    if (dialog.m_zoomChoice == state && (state != 3 || dialog.m_zoomOther == percent)) return;
    static constexpr int kChoices[3] = {200, 100, 50};
    const int zoom =
        dialog.m_zoomChoice < 3 ? kChoices[dialog.m_zoomChoice] : std::clamp(dialog.m_zoomOther, 50, 300);
    m_pOptionBar->SelectZoomText(zoom);
    m_pClient->SetViewZoom(zoom);
}

// ---- commands --------------------------------------------------------------

int Zam_CMainFrame::AddCommandTarget(CommandTarget target) {
    m_commandTargets.push_back(std::move(target));
    return int(m_commandTargets.size()) - 1;
}

void Zam_CMainFrame::RemoveCommandTarget(int position) {
    // The slot stays (emptied) so that the positions of the others hold.
    if (position >= 0 && position < int(m_commandTargets.size())) m_commandTargets[size_t(position)] = nullptr;
}

void Zam_CMainFrame::EnableCommand(int commandId, bool enable) {
    auto it = std::find(m_disabledCommands.begin(), m_disabledCommands.end(), commandId);
    if (enable && it != m_disabledCommands.end()) m_disabledCommands.erase(it);
    if (!enable && it == m_disabledCommands.end()) m_disabledCommands.push_back(commandId);
    if (HasCommandAction(commandId)) GetCommandAction(commandId)->setEnabled(enable);
}

bool Zam_CMainFrame::IsCommandEnabled(int commandId) const {
    return std::find(m_disabledCommands.begin(), m_disabledCommands.end(), commandId) ==
           m_disabledCommands.end();
}

int Zam_CMainFrame::FrameCommandState(int commandId) {
    if (const int state = DebugCommandState(commandId); state >= 0) return state;
    const bool debugging = m_bDebuggerPresent || IsDebugging();
    switch (commandId) {
        case ZAM_CMD_TOGGLE_MAIN_TOOLBAR:
        case ZAM_CMD_SHOW_OUTPUT:
            return 1;
        case ZAM_CMD_LAYOUT: {
            if (m_pClient->IsSingleResource()) return 0;
            auto* document = dynamic_cast<Zam_CDocArchitecture*>(m_pClient->GetArchitectureDocument());
            return !document || document->IsLayoutEnabled() ? 1 : 0;
        }
        case ZAM_CMD_CLEAR_OUTPUT:
            return m_pBuildBar->isHidden() ? 0 : 1;
        case ZAM_CMD_SHOW_PROJECT_TREE:
            return m_pClient->HasArchitectureDocument() ? 1 : 0;
        case ZAM_CMD_SHOW_SPY_LIST:
            return debugging ? 1 : 0;
        case ZAM_CMD_SHOW_HIDE_LINKS:
        case ZAM_CMD_HIDE_USER_LINKS:
        case ZAM_CMD_HIDE_61499_LINKS:
        case ZAM_CMD_HIDE_ALL_LINKS:
            return m_pClient->IsLinkViewActive() ? 1 : 0;
        case ZAM_CMD_HARDWARE_ARCHITECTURE:
        case ZAM_CMD_LINK_ARCHITECTURE:
            return FindDocumentFrames(commandId == ZAM_CMD_HARDWARE_ARCHITECTURE ? 103 : 104).empty() ? 0 : 1;
        case ZAM_CMD_WINDOW_CASCADE:
        case ZAM_CMD_WINDOW_TILE:
            return GetMdiArea()->subWindowList().isEmpty() ? 0 : 1;
        case ZAM_CMD_ZOOM_IN:
        case ZAM_CMD_ZOOM_OUT:
            return m_pClient->HasZoomView() ? 1 : 0;
        case ZAM_CMD_SWAP_LAYERS: {
            // The layers are those of the architecture frames (the I/O
            // configuration frame has none, and while it is active there is
            // nothing to swap); the layer box follows.
            bool frames = false;
            for (QMdiSubWindow* child : GetMdiArea()->subWindowList())
                if (qobject_cast<Zam_CArchiFrame*>(child) && !qobject_cast<Zam_CFrameIOConfig*>(child)) frames = true;
            if (qobject_cast<Zam_CFrameIOConfig*>(GetMdiArea()->activeSubWindow())) frames = false;
            // [Settings] Disable1499Layer "1" turns the IEC 61499 layer off.
            if (CZamApp* app = Zam_GetApp(); app && !app->IsIec61499LayerOn()) frames = false;
            if (auto* layerBar = qobject_cast<Zam_CArchiLayerBar*>(m_pLayerBar))
                if (layerBar->GetCombo()) layerBar->GetCombo()->setEnabled(frames);
            return frames ? 1 : 0;
        }
        default:
            return RequestsCommandState(commandId);
    }
}

namespace {

// A command whose entry follows the state shows `text`; without one the
// entry gets back the menu's own text.
void ShowCommandText(QAction& action, const std::string& text) {
    static const char* const kMenuText = "ZamMenuText";
    const QVariant own = action.property(kMenuText);
    if (!text.empty()) {
        if (!own.isValid()) action.setProperty(kMenuText, action.text());
        action.setText(QString::fromStdString(text));
    } else if (own.isValid()) {
        action.setText(own.toString());
    }
}

// A disabled command says why in its status tip (the status bar shows it
// while the entry is pointed at) and under its name in its tool tip; an
// enabled one, or one without a known reason, has neither.
void ShowCommandRefusal(QAction& action, const std::string& refusal) {
    const QString reason = QString::fromStdString(refusal);
    if (action.statusTip() != reason) action.setStatusTip(reason);
    if (reason.isEmpty()) {
        action.setToolTip(QString());
        return;
    }
    QString name = action.text().section(QLatin1Char('\t'), 0, 0);
    name.remove(QLatin1Char('&'));
    action.setToolTip(name + QLatin1Char('\n') + reason);
}

}  // namespace

void Zam_CMainFrame::UpdateCommandStates() {
    if (!m_pMainToolBar || m_bUpdatingCommands) return;
    // The states are asked of the project database again and again: a read
    // that fails there is no action of the user's and shows no message box
    // (the command that needs the data says so when it is run).
    const QPointer<Zam_CMainFrame> self(this);
    Ruk_CDataServer* db = Zam_GetApp() ? Zam_GetApp()->GetDataServer() : nullptr;
    const int32_t messages = db ? db->DsAllowErrorMessage(0) : 1;
    m_bUpdatingCommands = true;
    UpdateCommandStatesQuietly();
    if (!self) return;
    m_bUpdatingCommands = false;
    if (db && Zam_GetApp() && Zam_GetApp()->GetDataServer() == db)
        db->DsAllowErrorMessage(messages);
}

void Zam_CMainFrame::UpdateUserNamePane() {
    if (!m_pUserNamePane || !m_pClient) return;
    Zam_CProjectStructure* structure = m_pClient->GetProjectStructure();
    auto* document = structure ? dynamic_cast<Zam_CBaseDocument*>(structure->GetDocument()) : nullptr;
    // No document answers for the pane: it shows nothing.
    std::string text;
    if (document) {
        text = m_pUserNamePane->text().toStdString();
        document->OnUpdateIndicatorUsername(text);
    }
    m_pUserNamePane->setText(QString::fromStdString(text));
}

void Zam_CMainFrame::UpdateCommandStatesQuietly() {
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!action->data().isValid()) continue;
        const int id = action->data().toInt();
        if (const char* needs = Zam_GetAwaitedCommandText(id)) {
            ShowCommandRefusal(*action, needs);
            EnableCommand(id, false);
            continue;
        }
        int state = FrameCommandState(id);
        if (state < 0) {
            state = m_pClient->QueryCommand(id);
            ShowCommandText(*action, m_pClient->QueryCommandText(id));
            ShowCommandRefusal(*action, state > 0 ? std::string() : m_pClient->QueryCommandRefusal(id));
        } else {
            ShowCommandText(*action, RequestsCommandText(id));
        }
        // Nobody carries the command (its part is not there): disabled.
        EnableCommand(id, state > 0);
    }
    // A submenu none of whose entries can run is disabled and says why.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        const QString name = menu->objectName();
        if (name != QLatin1String("Import") && name != QLatin1String("Export") && name != QLatin1String("Program"))
            continue;
        bool any = false;
        for (QAction* entry : menu->actions()) any = any || (entry->isEnabled() && !entry->isSeparator());
        menu->menuAction()->setEnabled(any);
        const bool onLine = Zam_GetApp() && Zam_GetApp()->GetDebugState() != 0;
        menu->menuAction()->setStatusTip(
            any      ? QString()
            : onLine ? name + QStringLiteral(": the project is not changed while on line; end debugging first.")
                     : name + QStringLiteral(": none of its commands can run for the current selection and state."));
    }
    auto check = [this](int id, bool on) { GetCommandAction(id)->setChecked(on); };
    check(ZAM_CMD_TOGGLE_MAIN_TOOLBAR, !m_pMainToolBar->isHidden());
    check(ZAM_CMD_SHOW_OUTPUT, !m_pBuildBar->isHidden());
    check(ZAM_CMD_SHOW_PROJECT_TREE, !m_pProjectContentBar->isHidden());
    const bool debugging = m_bDebuggerPresent || IsDebugging();
    if (debugging) m_bSpyListWanted = !m_pSpyList->isHidden();
    check(ZAM_CMD_SHOW_SPY_LIST, debugging && !m_pSpyList->isHidden());
    check(ZAM_CMD_SHOW_HIDE_LINKS, m_bHideLinks);
    check(ZAM_CMD_HIDE_ALL_LINKS, m_bHideLinks);
    check(ZAM_CMD_HIDE_USER_LINKS, m_bHideRegularLinks);
    check(ZAM_CMD_HIDE_61499_LINKS, m_bHide61499Links);
}

std::vector<QMdiSubWindow*> Zam_CMainFrame::FindDocumentFrames(uint32_t resourceId) {
    std::vector<QMdiSubWindow*> frames;
    for (QMdiSubWindow* child : GetMdiArea()->subWindowList())
        if (child->property("ZamResourceId").toUInt() == resourceId) frames.push_back(child);
    return frames;
}

bool Zam_CMainFrame::ActivateDocumentFrame(uint32_t resourceId) {
    const std::vector<QMdiSubWindow*> frames = FindDocumentFrames(resourceId);
    if (frames.empty()) return false;
    QMdiSubWindow* frame = frames.front();
    if (frame->isMinimized()) frame->showNormal();
    frame->show();
    GetMdiArea()->setActiveSubWindow(frame);
    frame->raise();
    return true;
}

void Zam_CMainFrame::OnDebugModeChanged() {
    for (Zam_CViewArchitecture* view : findChildren<Zam_CViewArchitecture*>()) {
        if (auto* link = dynamic_cast<Zam_CViewArchiLink*>(view)) link->OnDebugModeChanged();
        view->viewport()->update();
    }
    if (m_pProjectContent) m_pProjectContent->RefreshStates();
}

// ---- child frames ------------------------------------------------------------

bool Zam_CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GetMdiArea()->viewport()) {
        if (event->type() == QEvent::ChildAdded)
            if (auto* child = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
    } else if (auto* child = qobject_cast<QMdiSubWindow*>(watched)) {
        if (event->type() == QEvent::Show && !child->property("ZamPlaced").toBool()) {
            child->setProperty("ZamPlaced", true);
            OnChildFrameShown(child);
        } else if (event->type() == QEvent::WindowTitleChange) {
            UpdateChildFrameTitle(child);
        } else if (event->type() == QEvent::WindowStateChange) {
            // Once the window has taken its new state and geometry.
            QTimer::singleShot(0, this, [this, window = QPointer<QMdiSubWindow>(child)] {
                if (window) FitChildFrameInArea(window);
            });
        } else if (event->type() == QEvent::Hide && !child->testAttribute(Qt::WA_DeleteOnClose)) {
            // A child kept for later (the wiring window) only hides when it
            // is closed: the window used before it becomes the active one,
            // and the title names that one, not the hidden window.
            QTimer::singleShot(0, this, [this, area = QPointer<QMdiArea>(GetMdiArea())] {
                if (!area) return;
                QMdiSubWindow* active = area->activeSubWindow();
                if (active && !active->isHidden()) return;
                const QList<QMdiSubWindow*> used =
                    area->subWindowList(QMdiArea::ActivationHistoryOrder);
                for (auto it = used.rbegin(); it != used.rend(); ++it)
                    if (!(*it)->isHidden()) {
                        area->setActiveSubWindow(*it);
                        return;
                    }
                ResetTitle();
            });
        }
    }
    return CSpawnMDIFrameWnd::eventFilter(watched, event);
}

void Zam_CMainFrame::OnChildFrameShown(QMdiSubWindow* child) {
    UpdateChildFrameTitle(child);
    if (child->isMaximized()) return;
    // A frame placed exactly on another moves down and right, one title bar
    // at a time, as in a cascade.
    const int step = std::max(20, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child));
    const QRect area = GetMdiArea()->viewport()->rect();
    for (int moves = 0; moves < 32; ++moves) {
        bool covered = false;
        for (QMdiSubWindow* other : GetMdiArea()->subWindowList())
            if (other != child && other->isVisible() && other->pos() == child->pos()) covered = true;
        if (!covered) break;
        QPoint next = child->pos() + QPoint(step, step);
        if (next.x() + child->width() / 2 > area.right() || next.y() + child->height() / 2 > area.bottom())
            next = QPoint(0, 0);
        child->move(next);
    }
}

void Zam_CMainFrame::FitChildFrameInArea(QMdiSubWindow* child) {
    if (child->isHidden() || child->isMaximized() || child->isMinimized()) return;
    // A normal window larger than the area is made to fit it, as far to
    // the left and top as it was: a view the area maximized while it was
    // wider (the project tree hidden by the wiring window) would run off
    // the area's edges once the area shrank and the view came back to its
    // normal state.
    const QRect area = GetMdiArea()->viewport()->rect();
    QRect box = child->geometry();
    if (box.width() <= area.width() && box.height() <= area.height()) return;
    box.setWidth(std::min(box.width(), area.width()));
    box.setHeight(std::min(box.height(), area.height()));
    box.moveLeft(std::clamp(box.left(), 0, area.width() - box.width()));
    box.moveTop(std::clamp(box.top(), 0, area.height() - box.height()));
    child->setGeometry(box);
}

void Zam_CMainFrame::UpdateChildFrameTitle(QMdiSubWindow* child) {
    // The hardware and link frames name their architecture after the
    // document's title, so that the two frames of a project differ.
    const uint32_t resourceId = child->property("ZamResourceId").toUInt();
    QString suffix;
    if (resourceId == 103) suffix = QStringLiteral(" - ") + Text(869, "Hardware architecture").section('\n', 0, 0);
    if (resourceId == 104) suffix = QStringLiteral(" - ") + Text(868, "Link architecture").section('\n', 0, 0);
    const QString title = child->windowTitle();
    if (suffix.isEmpty() || title.isEmpty() || title.endsWith(suffix)) return;
    child->setWindowTitle(title + suffix);
}

bool Zam_CMainFrame::RouteCommand(int commandId) {
    // A disabled command does nothing (its key or button may still reach
    // here before the next update).
    UpdateCommandStates();
    if (!IsCommandEnabled(commandId)) return false;
    bool handled = false;
    for (const CommandTarget& target : m_commandTargets)
        if (target && target(commandId)) {
            handled = true;
            break;
        }
    if (!handled) handled = RunFrameCommand(commandId);
    UpdateCommandStates();
    return handled;
}

bool Zam_CMainFrame::RunFrameCommand(int commandId) {
    if (RunDebugCommand(commandId)) return true;
    switch (commandId) {
        // The architecture brought forward shows the project's programs.
        case ZAM_CMD_HARDWARE_ARCHITECTURE:
        case ZAM_CMD_LINK_ARCHITECTURE:
            if (m_pProjectContent) m_pProjectContent->SelectTab(0, false);
            return ActivateDocumentFrame(commandId == ZAM_CMD_HARDWARE_ARCHITECTURE ? 103 : 104);
        case ZAM_CMD_WINDOW_CASCADE:
            GetMdiArea()->cascadeSubWindows();
            return true;
        case ZAM_CMD_WINDOW_TILE:
            GetMdiArea()->tileSubWindows();
            return true;
        case ZAM_CMD_SWAP_LAYERS:
            if (auto* layerBar = qobject_cast<Zam_CArchiLayerBar*>(m_pLayerBar)) layerBar->SwapLayers();
            return true;
        case ZAM_CMD_ZOOM_IN:
            m_pOptionBar->ZoomIn();
            return true;
        case ZAM_CMD_LAYOUT:
            OnLayout();
            return true;
        case ZAM_CMD_ZOOM_OUT:
            m_pOptionBar->ZoomOut();
            return true;
        case ZAM_CMD_TOGGLE_MAIN_TOOLBAR:
            OnToggleBar(m_pMainToolBar);
            return true;
        case ZAM_CMD_SHOW_OUTPUT:
            OnToggleBar(m_pBuildBar);
            return true;
        case ZAM_CMD_SHOW_PROJECT_TREE:
            // Shown or hidden by the user: a window kind that hid it no
            // longer gives it back.
            std::erase_if(m_barsHiddenForWindow,
                          [this](const SHiddenBar& hidden) { return hidden.bar == m_pProjectContentBar; });
            OnToggleBar(m_pProjectContentBar);
            m_bProjectContentShown = !m_pProjectContentBar->isHidden();
            return true;
        case ZAM_CMD_CLEAR_OUTPUT:
            m_pBuildBar->ClearOutput();
            return true;
        case ZAM_CMD_SHOW_SPY_LIST:
            m_bSpyListWanted = !m_bSpyListWanted;
            if (m_bDebuggerPresent || IsDebugging()) ShowSpyList(m_bSpyListWanted);
            UpdateCommandStates();
            return true;
        case ZAM_CMD_CUSTOMIZE:
            m_pClient->Customize();
            return true;
        case ZAM_CMD_SHOW_HIDE_LINKS:
        case ZAM_CMD_HIDE_ALL_LINKS:
            OnShowHideLinks();
            return true;
        case ZAM_CMD_HIDE_USER_LINKS:
            OnHideLinkKind(true);
            return true;
        case ZAM_CMD_HIDE_61499_LINKS:
            OnHideLinkKind(false);
            return true;
        default:
            return RunRequestsCommand(commandId);
    }
}

void Zam_CMainFrame::OnCommand(int id) { RouteCommand(id); }

void Zam_CMainFrame::OnToggleBar(QWidget* bar) {
    bar->setVisible(bar->isHidden());
    RecalcLayout();
    UpdateCommandStates();
}

void Zam_CMainFrame::OnShowHideLinks() {
    m_bHideLinks = !m_bHideLinks;
    m_bHideRegularLinks = m_bHideLinks;
    m_bHide61499Links = m_bHideLinks;
    m_pClient->RefreshAllViews();
    UpdateCommandStates();
}

void Zam_CMainFrame::OnHideLinkKind(bool regular) {
    if (m_bHideLinks) return;
    bool& own = regular ? m_bHideRegularLinks : m_bHide61499Links;
    bool other = regular ? m_bHide61499Links : m_bHideRegularLinks;
    if (own) {
        own = false;
    } else {
        own = true;
        if (other) m_bHideLinks = true;
    }
    m_pClient->RefreshAllViews();
    UpdateCommandStates();
}

void Zam_CMainFrame::closeEvent(QCloseEvent* event) {
    // A build the user does not stop keeps the workbench open, before
    // anything else of the close has happened.
    if (!m_pClient->MayEndBuild()) {
        event->ignore();
        return;
    }
    // The find/replace window goes with the workbench whatever follows.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* find = qobject_cast<Zam_CDlgFindReplace*>(window)) find->close();
    if (!m_pClient->CloseUnmodifiedEditors()) {
        event->ignore();
        return;
    }
    // The content window goes out of sight while the editors are checked;
    // it comes back when one of them keeps the workbench open.
    const bool contentShown = m_pProjectContent && !m_pProjectContent->isHidden();
    if (m_pProjectContent) {
        m_pProjectContent->hide();
        // The control of the current I/O configuration ends its work.
        m_pProjectContent->DeactivateCurrentController();
    }
    if (m_pClient->IsEditorStillOpen() || !m_pClient->CanClose()) {
        if (contentShown) m_pProjectContent->show();
        event->ignore();
        return;
    }
    if (m_pSpyList) m_pSpyList->AutoSaveSpy();
    m_pClient->CloseBrowsers();
    // The bars the wiring window hid come back first, so that the layout
    // kept for the next start has them.
    if (m_nWiringWindowActive) {
        if (m_releaseWiringBars) m_releaseWiringBars();
        if (m_pMainToolBar) m_pMainToolBar->setVisible(m_bWiringMainToolbar);
    }
    if (m_pMainToolBar) {
        SaveBarLayout(true);
        SaveFramePlacement();
    }
    emit frameClosing();
    event->accept();
}

void Zam_CMainFrame::changeEvent(QEvent* event) {
    CSpawnMDIFrameWnd::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) OnActivateApp(isActiveWindow());
}

void Zam_CMainFrame::ShowChildMenus(QMenuBar* menus) {
    QMenuBar* bar = menuBar();
    // The bar holds either set, never both: two "&Edit" would make each
    // other's Alt key ambiguous.
    if (menus && m_ownMenus.empty()) {
        for (QAction* top : bar->actions()) {
            m_ownMenus.emplace_back(top);
            // A command of a menu out of the bar loses its keys unless the
            // window holds it too: the workbench's keys keep working under
            // the other window's menus.
            std::vector<QMenu*> open{top->menu()};
            while (!open.empty()) {
                QMenu* menu = open.back();
                open.pop_back();
                if (!menu) continue;
                for (QAction* entry : menu->actions()) {
                    if (entry->menu())
                        open.push_back(entry->menu());
                    else if (!entry->shortcut().isEmpty())
                        addAction(entry);
                }
            }
            bar->removeAction(top);
        }
    }
    for (const QPointer<QAction>& lent : std::exchange(m_childMenus, {}))
        if (lent) bar->removeAction(lent);
    if (menus) {
        for (QAction* top : menus->actions()) {
            bar->addAction(top);
            m_childMenus.emplace_back(top);
        }
        return;
    }
    for (const QPointer<QAction>& own : std::exchange(m_ownMenus, {}))
        if (own) bar->addAction(own);
}

void Zam_CMainFrame::OnActivateApp(bool active) {
    if (active) m_pClient->CatchUpDictionary();
    Zam_CProjectStructure* structure = m_pClient->GetProjectStructure();
    if (!structure || structure->GetSettingsFile().empty()) return;
    std::string disable =
        plat::profile::GetString(structure->GetSettingsFile(), "Settings", "DisableImportVmo3", "");
    if (disable.size() > 9) disable.resize(9);
    if (disable != "1") return;
    for (QAction* top : menuBar()->actions()) {
        QMenu* found = nullptr;
        int position = -1;
        if (top->menu() && Zam_FindMenuItem(top->menu(), 7136, &found, &position) && found && position >= 0) {
            found->removeAction(found->actions()[position]);
            return;
        }
    }
}

// ---- notifications -----------------------------------------------------------

void Zam_CMainFrame::OnBuildStateChange(uint32_t wParam, uint32_t lParam) {
    Zam_CWaitCursor wait;
    m_nBuildErrors = int32_t(lParam >> 16);
    m_nBuildWarnings = int32_t(lParam & 0xFFFFu);
    const bool finished = (wParam >> 16) != 0;
    // The browser is blocked while the build runs. A build that ended
    // without browse information to follow frees it as a stopped one does;
    // otherwise the end of that browse frees it.
    const bool browseFollows = finished && m_pClient->IsBuildingBrowseInformation();
    m_pClient->BlockBrowser(finished && !browseFollows ? (2u << 16) | (wParam & 0xFFFFu) : wParam, lParam);
    if (finished) {
        if (browseFollows) StartBrowserCheck();
        m_pClient->PostBuild(m_nBuildErrors);
        if (Zam_CProject* project = m_pClient->GetOpenProject()) {
            project->DeleteAllLinks();
            project->LoadResourceLinks();
            project->RefreshAllLinks(nullptr);
        }
    }
    m_pClient->RefreshAllViews();
    if (finished) {
        if (m_bBuildHoldsRefresh) {
            m_bBuildHoldsRefresh = false;
            HoldTargetRefresh(false);
        }
        m_pClient->AfterBuildHook();
        emit buildDone();
    }
}

void Zam_CMainFrame::OnBuildRequest(uint32_t wParam) {
    bool started = false;
    if (m_pClient->HasArchitectureDocument())
        started = m_pClient->IsSingleResource() ? m_pClient->BuildResource(wParam) : m_pClient->BuildProject();
    if (!started) emit buildNotStarted();
    zam_frame::QeshFireCompleteEvent("Zam");
}

void Zam_CMainFrame::OnDownloadStep() { m_pClient->DownloadTarget(); }

void Zam_CMainFrame::OnTargetStatusChanged() {
    if (GetDebugger()) RefreshTargetStatus();
    else if (m_bDebuggerPresent) m_pClient->RefreshTargetStatus();
}

void Zam_CMainFrame::OnProcessEndRelay(uintptr_t wParam, intptr_t lParam) {
    QMetaObject::invokeMethod(
        this, [this, wParam, lParam] { OnProcessEnd(wParam, lParam); }, Qt::QueuedConnection);
}

void Zam_CMainFrame::OnProcessEnd(uintptr_t wParam, intptr_t lParam) {
    m_pClient->OnProcessEnd(wParam, lParam);
}

void Zam_CMainFrame::OnScreenBuilderDone() {
    m_bScreenBuilderRunning = false;
    emit screenBuildDone();
}

int Zam_CMainFrame::OnResourceDownloaded(int kind) {
    if (kind != 1 && kind != 2) return 0;
    return m_pClient->OnResourceDownloaded(kind, zam_frame::QeshGetDownloadedResNum(),
                                           zam_frame::QeshGetDownloadedPath());
}

void Zam_CMainFrame::OnBrowseInfo(int wParam, intptr_t lParam) {
    m_pClient->OnBrowseInfo(wParam == 1 ? 1 : 0, lParam);
    if (wParam != 1 && m_pBrowserTimer) m_pBrowserTimer->stop();
}

void Zam_CMainFrame::StartBrowserCheck() {
    if (!m_pBrowserTimer) {
        m_pBrowserTimer = new QTimer(this);
        m_pBrowserTimer->setInterval(15000);
        connect(m_pBrowserTimer, &QTimer::timeout, this, [this] {
            if (!m_pClient->VerifyBrowser()) m_pBrowserTimer->stop();
        });
    }
    m_pBrowserTimer->start();
}

void Zam_CMainFrame::OnSaving() {
    // Over a message left on the status bar (it would hide the pane).
    statusBar()->clearMessage();
    SetStatusText(0, "Saving...");
    // The current controller saves its I/O configuration with the project.
    if (m_pProjectContent) m_pProjectContent->SaveCurrentController();
    Zam_CProjectStructure* structure = m_pClient->GetProjectStructure();
    auto* document = structure ? dynamic_cast<Zam_CBaseDocument*>(structure->GetDocument()) : nullptr;
    if (document) document->EnableUpdateIndicatorUsername(0);
    // 2 s after the last saving notice, the notice gives its place back
    // (unless another text took it), and the user name comes back on
    // whatever document is open then.
    if (!m_pSavingTimer) {
        m_pSavingTimer = new QTimer(this);
        m_pSavingTimer->setSingleShot(true);
        m_pSavingTimer->setInterval(2000);
        connect(m_pSavingTimer, &QTimer::timeout, this, [this] {
            if (GetStatusText(0) == "Saving...") SetStatusText(0, "Ready");
            Zam_CProjectStructure* now = m_pClient->GetProjectStructure();
            if (!now) return;
            if (auto* again = dynamic_cast<Zam_CBaseDocument*>(now->GetDocument()))
                again->EnableUpdateIndicatorUsername(1);
        });
    }
    m_pSavingTimer->start();
}

void Zam_CMainFrame::OnCleanProject() {
    Zam_CWaitCursor wait;
    if (Zam_CProject* project = m_pClient->GetOpenProject()) project->Clean();
    if (m_pBuildBar) m_pBuildBar->ClearOutput();
}

void Zam_CMainFrame::OnOutputLine(int kind, const QString& text) {
    if (!m_pBuildBar) return;
    QPointer<Zam_CBuildBar> bar(m_pBuildBar);
    std::string line = text.toStdString();
    QMetaObject::invokeMethod(
        m_pBuildBar,
        [bar, kind, line] {
            if (bar) bar->OnOutputLine(kind, &line);
        },
        Qt::QueuedConnection);
}

void Zam_CMainFrame::OnCopyData(uint32_t dataKind, const QByteArray& data) {
    if (dataKind != 2) return;
    // The block's text ends at its length, or earlier at a terminating zero.
    qsizetype end = data.indexOf('\0');
    QByteArray text = end < 0 ? data : data.left(end);
    OnOutputLine(ZAM_OUT_HMI, QString::fromLocal8Bit(text));
}

// ---- the project model's main window -----------------------------------------

intptr_t Zam_CMainFrame::GetMainWindowHandle() { return intptr_t(winId()); }

void Zam_CMainFrame::OnElementRenamed(Zam_CProjectElement* element, const std::string& formerName) {
    emit elementRenamed(element, zam_qttext::Db(formerName));
}

namespace {

// The kind of a renamed element for the project content window: 3 a
// configuration, 0 a resource, 1 a program of the programs section, 4 any
// other program; -1 for the elements it does not show.
int RenamedKind(Zam_CProjectElement* element) {
    switch (element ? element->GetType() : -1) {
        case ZAM_TYPE_CONFIGURATION:
            return 3;
        case ZAM_TYPE_RESOURCE:
            return 0;
        case ZAM_TYPE_PROGRAM:
            return element->GetTypeSection() == ZAM_SECTION_PROGRAMS ? 1 : 4;
        default:
            return -1;
    }
}

}  // namespace

void Zam_CMainFrame::ConnectProjectContent() {
    CZamIOConfigView* content = m_pProjectContent;
    connect(this, &Zam_CMainFrame::elementAdded, content, &CZamIOConfigView::OnElementAdded);
    connect(this, &Zam_CMainFrame::elementRemoved, content, &CZamIOConfigView::OnElementRemoved);
    connect(this, &Zam_CMainFrame::elementRenamed, content,
            [content](Zam_CProjectElement* element, const QString& formerName) {
                const int kind = RenamedKind(element);
                if (kind >= 0) content->OnElementRenamed(kind, element, zam_qttext::DbBytes(formerName));
            });
    connect(this, &Zam_CMainFrame::variableRenamed, content, [content](void* variable, const QString& formerText) {
        content->OnVariableRenamed(variable, formerText.toStdString());
    });
    connect(this, &Zam_CMainFrame::saveIOConfigurationRequested, content,
            &CZamIOConfigView::SaveCurrentIOConfiguration);
    connect(this, &Zam_CMainFrame::selectVariableRequested, content, [content](const QString& text, uint16_t value) {
        content->ShowVariableSelector(text.toStdString(), value);
    });
    connect(this, &Zam_CMainFrame::variableUnwired, content, &CZamIOConfigView::OnVariableUnwired);
    connect(this, &Zam_CMainFrame::openControllerFramesRequested, content,
            &CZamIOConfigView::OpenAllControllerFrames);
    // The resources' debug states came with the refresh.
    connect(this, &Zam_CMainFrame::targetStatusRefreshed, content, &CZamIOConfigView::RefreshStates);
}

int Zam_CMainFrame::OnControllerHeight(Zam_CProjectElement* configuration) {
    return m_pProjectContent ? m_pProjectContent->GetControllerHeight(configuration) : 0;
}

int Zam_CMainFrame::OnControllerWidth(Zam_CProjectElement* configuration) {
    return m_pProjectContent ? m_pProjectContent->GetControllerWidth(configuration) : 0;
}

int Zam_CMainFrame::OnRenderController(void* request) {
    if (m_pProjectContent) m_pProjectContent->RenderController(request);
    return 1;
}

void Zam_CMainFrame::OnProjectOpened() {
    if (m_pProjectContent) m_pProjectContent->OnProjectOpened();
}

void Zam_CMainFrame::OnProjectClosed() {
    if (m_pProjectContent) m_pProjectContent->OnProjectClosed();
}

void Zam_CMainFrame::OnElementAdded(Zam_CProjectElement* element) { emit elementAdded(element); }

void Zam_CMainFrame::OnElementRemoved(Zam_CProjectElement* element) {
    emit elementRemoved(element);
}

void Zam_CMainFrame::CloseAllDocuments() { m_pClient->CloseAllDocuments(); }

void Zam_CMainFrame::BeginWaitCursor() {
    if (!QApplication::instance()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_nWaitCursor;
}

void Zam_CMainFrame::EndWaitCursor() {
    if (m_nWaitCursor <= 0 || !QApplication::instance()) return;
    QApplication::restoreOverrideCursor();
    --m_nWaitCursor;
}

namespace {

// The element of the Project Tree's one selected item, with whether the
// tree has the focus.
Zam_CProjectElement* ProjectTreeSelection(CZamIOConfigView* content, bool& focused) {
    QTreeWidget* tree = content ? content->GetProgramsTree() : nullptr;
    focused = false;
    if (!tree || !tree->isVisible()) return nullptr;
    focused = tree->hasFocus();
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.size() == 1 ? CZamIOConfigView::ElementOf(selected.front()) : nullptr;
}

}  // namespace

Zam_CProjectElement* Zam_CMainFrame::CommandElement(Zam_CProjectElement* viewSelection) const {
    bool focused = false;
    Zam_CProjectElement* inTree = ProjectTreeSelection(m_pProjectContent, focused);
    if (inTree && (focused || !viewSelection)) return inTree;
    return viewSelection;
}

Zam_CProjectElement* Zam_CMainFrame::FocusedProjectTreeElement() const {
    bool focused = false;
    Zam_CProjectElement* inTree = ProjectTreeSelection(m_pProjectContent, focused);
    return focused ? inTree : nullptr;
}
