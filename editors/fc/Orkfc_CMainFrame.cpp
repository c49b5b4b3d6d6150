#include "editors/fc/Orkfc_CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"
#include "shared/settings/OptionsDll.h"
#include "editors/fc/Orkfc_CApp.h"
#include "editors/fc/Orkfc_CBuildBar.h"
#include "editors/fc/Orkfc_CChildFrame.h"
#include "editors/fc/Orkfc_CEditCtrl.h"
#include "editors/fc/Orkfc_CEditorDoc.h"
#include "editors/fc/Orkfc_CLevel2View.h"
#include "editors/fc/Orkfc_COptionBar.h"
#include "editors/fc/Orkfc_CView.h"
#include "editors/fc/Orkfc_Dlgs.h"
#include "editors/fc/Orkfc_Keywords.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "platform/Qesh/Qesh.h"
#include "platform/Vok/Vok.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "toolchain/controller/Tov_Exports.h"

namespace um = plat::usermsg;

namespace {

struct ToolSpec {
    int32_t tool;
    int command;
    int key;
    const char* prompt;
};
const ToolSpec kTools[] = {
    {CMainFrame::kToolSelect, 761, 0, "Selection mode"},
    {CMainFrame::kToolAction, 762, Qt::Key_F2, "Insert an action"},
    {CMainFrame::kToolTest, 763, Qt::Key_F4, "Insert a test"},
    {CMainFrame::kToolIfThenElse, 764, Qt::Key_F7, "Insert an If-then-else"},
    {CMainFrame::kToolDoWhile, 765, Qt::Key_F8, "Insert a Do-While"},
    {CMainFrame::kToolWhileDo, 801, Qt::Key_F9, "Insert a While-Do"},
    {CMainFrame::kToolFlow, 766, Qt::Key_F5, "Insert a "},
    {CMainFrame::kToolConnector, 767, Qt::Key_F6, "Insert a connector"},
    {CMainFrame::kToolIoAction, 768, Qt::Key_F3, "Insert an I/O specific"},
    {CMainFrame::kToolComment, 769, Qt::Key_F12, "Insert a comment"},
    {CMainFrame::kToolParallel, 770, 0, "Insert a parallel branch"},
    {CMainFrame::kToolSubProgram, 771, Qt::Key_F10, "Insert a sub-program"},
};

// What pane 0 of the status bar says once a save's "Saving..." has had its second.
constexpr const char* kReady = "Ready";
constexpr const char* kHelpNotInstalled = "Help is not available: the help module is not part of this installation.";
constexpr const char* kSettings = "Settings";
constexpr int kCmdSave = 57603;
constexpr int kCmdSplit = 802;
constexpr int kCmdZoomIn = 838;
constexpr int kCmdZoomOut = 839;
constexpr int kCmdOutputBar = 957;
constexpr int kCmdClearOutput = 978;
constexpr int kCmdSpyList = 958;
constexpr int kCmdCascade = 834;
constexpr int kCmdTile = 833;
constexpr int kCmdAbout = 57664;
constexpr int kCmdOpen = 57601;
constexpr int kCmdClose = 57602;
constexpr int kCmdPrint = 852;
constexpr int kCmdBrowser = 908;
constexpr int kCmdExit = 57665;
constexpr int kCmdDebugTarget = 821;
constexpr int kCmdSimulation = 900;
constexpr int kCmdStopDebug = 910;
constexpr int kCmdStopBuild = 909;
constexpr int kCmdTargetCode = 828;
constexpr int kCmdRedo = 57644;
constexpr int kCmdGoTo = 854;
constexpr int kCmdYesNo = 899;
constexpr int kCmdRenumber = 862;
constexpr int kCmdDescription = 822;
constexpr int kCmdDictionary = 842;

int32_t ReadI32(const uint8_t* data, int32_t length, int32_t at) {
    int32_t value = 0;
    if (at + 4 <= length) std::memcpy(&value, data + at, 4);
    return value;
}

// The workbench's options changed.
constexpr uint32_t kMsgOptionsChanged = 1090;

// Undo, cut, copy, paste, delete.
constexpr int kEditCommands[] = {57643, 57635, 57634, 57637, 846};

}  // namespace

int CMainFrame::CommandOfTool(int32_t tool) {
    for (const ToolSpec& t : kTools)
        if (t.tool == tool) return t.command;
    return 0;
}

int32_t CMainFrame::ToolOfCommand(int command) {
    for (const ToolSpec& t : kTools)
        if (t.command == command) return t.tool;
    return 0;
}

int32_t CMainFrame::ToolOfKey(int key) {
    // F10 alone is the system key: the frame takes it apart from the others.
    if (key == Qt::Key_F10) return 0;
    for (const ToolSpec& t : kTools)
        if (t.key != 0 && t.key == key) return t.tool;
    return 0;
}

CMainFrame::CMainFrame() {
    m_statusTimer.setSingleShot(true);
    connect(&m_statusTimer, &QTimer::timeout, this,
            [this] { m_pStatusBar->SetPaneText(0, QString::fromLatin1(kReady)); });
}

CMainFrame::~CMainFrame() {
    QApplication::instance()->removeEventFilter(this);
    m_debugger.Stop(reinterpret_cast<intptr_t>(this));
}

void CMainFrame::LoadOptions() {
    Ruk_CDataServer server;
    std::string settings;
    std::string root, binaries, library, temporary, help, user, project, templates, simulation;
    if (!server.DsInitialization(settings) ||
        !server.DsGetInfoInitFile(root, binaries, library, temporary, help, user, project, templates, simulation))
        return;
    OPT_COptionsDll& options = OPT_COptionsDll::OpenUserOptions(m_pOptions, user);
    char face[50] = {};
    if (options.GetOptionString(40, face, sizeof face) > 0) m_options.fontFace = face[0] ? face : "Arial";
    if (uint32_t size = 0; options.GetOptionDWORD(56, &size) > 0) m_options.fontSize = static_cast<int32_t>(size);
    const std::pair<int32_t, uint32_t*> colours[] = {
        {42, &m_options.chartBackground}, {63, &m_options.itemColor},  {64, &m_options.shadowColor},
        {39, &m_options.ldBackground},    {65, &m_options.boxColor},   {66, &m_options.boxFillColor},
        {21, &m_options.stBackground},    {26, &m_options.ilBackground}};
    for (const auto& [option, colour] : colours)
        if (uint32_t value = 0; options.GetOptionCOLORREF(option, &value) > 0) *colour = value;
    if (int32_t confirm = 1; options.GetOptionBOOL(67, &confirm) > 0) m_bConfirmSave = confirm != 0;
    m_options.shadowX = m_options.shadowY = 5;
}

// The views show the options read again.
void CMainFrame::ApplyOptions() {
    for (QWidget* view : findChildren<Orkfc_CView*>()) view->update();
    Orkfc_CLevel2View::DebugStateChanged(this);
}

intptr_t CMainFrame::OnCustomize() {
    if (!m_pOptions || !m_pOptions->HasOptionsDialog()) return 0;
    const intptr_t answer = m_pOptions->ModifyOptions(static_cast<uintptr_t>(winId()), 12);
    LoadOptions();
    ApplyOptions();
    return answer;
}

bool CMainFrame::Create() {
    setWindowTitle("Orkfc");
    auto bar = [this](int id, const QString& title, const std::vector<int>& commands) {
        auto* toolBar = new CToolBarEx(this);
        if (!toolBar->Create(this, id, title, commands)) return static_cast<CToolBarEx*>(nullptr);
        toolBar->setObjectName(QString::number(id));
        addToolBar(toolBar);
        m_toolBars.push_back(toolBar);
        return toolBar;
    };
    const std::pair<int, const char*> texts[] = {{kCmdSave, "&Save\tCtrl+S"}, {kCmdSplit, "Split"}, {845, "Grid"},
                                                 {840, "Wider cells"}, {841, "Narrower cells"},
                                                 {911, "Step"}, {912, "Step into"}, {916, "One cycle"},
                                                 // The frame module's other debug commands, worded as
                                                 // the workbench words them.
                                                 {920, "Start all Resources"}, {921, "Start Resource"},
                                                 {918, "Stop all Resources"}, {919, "Stop Resource"},
                                                 {914, "Real-time mode"}, {915, "Cycle-to-cycle mode"},
                                                 {913, "Show current step"}, {917, "Set Cycle Timing"},
                                                 {903, "Refresh Status"}};
    for (const auto& [id, text] : texts) GetCommandAction(id, text);
    // The tool bar's button names Save without the menu's key.
    GetCommandAction(kCmdSave)->setIconText(QStringLiteral("Save"));
    GetCommandAction(kCmdSave)->setToolTip(QStringLiteral("Save (Ctrl+S)"));
    // The Edit menu: its commands go to the code or the chart that has the
    // focus (the keys are the views' own).
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    const char* const editTexts[] = {"&Undo\tCtrl+Z", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                                     "&Delete\tDel"};
    for (size_t i = 0; i < std::size(kEditCommands); ++i) {
        if (i == 1) {
            edit->addAction(GetCommandAction(kCmdRedo, QStringLiteral("&Redo\tCtrl+Y")));
            edit->addSeparator();
        }
        edit->addAction(GetCommandAction(kEditCommands[i], QString::fromLatin1(editTexts[i])));
    }
    // Redo, go to and the yes/no direction are the chart's; renumber,
    // description and dictionary the active chart document's.
    edit->addSeparator();
    edit->addAction(GetCommandAction(kCmdGoTo, QStringLiteral("&Go to...\tCtrl+G")));
    edit->addAction(GetCommandAction(kCmdYesNo, QStringLiteral("Change Yes/No Direction")));
    edit->addAction(GetCommandAction(kCmdRenumber, QStringLiteral("Renum&ber\tF11")));
    edit->addSeparator();
    edit->addAction(GetCommandAction(kCmdDescription, QStringLiteral("D&escription\tCtrl+K")));
    edit->addAction(GetCommandAction(kCmdDictionary, QStringLiteral("&Dictionary\tCtrl+D")));
    connect(edit, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
    // The File, Debug, Window and Help menus.
    auto* file = new QMenu(QStringLiteral("&File"), this);
    menuBar()->insertMenu(edit->menuAction(), file);
    file->addAction(GetCommandAction(kCmdOpen, QStringLiteral("&Open...\tCtrl+O")));
    file->addAction(GetCommandAction(kCmdClose, QStringLiteral("&Close")));
    file->addAction(GetCommandAction(kCmdSave));
    file->addSeparator();
    file->addAction(GetCommandAction(kCmdPrint, QStringLiteral("&Print...\tCtrl+P")));
    file->addSeparator();
    // The recent files stand between this separator and the one before Exit.
    QAction* recentEnd = file->addSeparator();
    file->addAction(GetCommandAction(kCmdExit, QStringLiteral("E&xit\tCtrl+Q")));
    // Save, Close and Print act on the active chart; Save only while it may
    // be written.
    connect(file, &QMenu::aboutToShow, this, [this, file, recentEnd] {
        Orkfc_CEditorDoc* d = GetActiveDocument();
        GetCommandAction(kCmdClose)->setEnabled(d != nullptr);
        GetCommandAction(kCmdPrint)->setEnabled(d != nullptr);
        GetCommandAction(kCmdSave)->setEnabled(d && !d->CheckReadOnly());
        UpdateRecentFileEntries(file, recentEnd);
    });
    // The Options menu: the language of empty level-2 code (for the code
    // pane last active), the chart's grid and zoom, the layout and the
    // editor's options.
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    QMenu* language = options->addMenu(QStringLiteral("Set Level &2 Language"));
    for (const auto& [id, text] : {std::pair<int, const char*>{kOrkfcCmdLangLD, "&LD"},
                                   {kOrkfcCmdLangST, "&ST"}, {kOrkfcCmdLangIL, "&IL"}})
        language->addAction(GetCommandAction(id, QString::fromLatin1(text)));
    options->addSeparator();
    options->addAction(GetCommandAction(845));
    GetCommandAction(845)->setCheckable(true);
    options->addAction(GetCommandAction(kCmdZoomIn, QStringLiteral("Zoom &In")));
    options->addAction(GetCommandAction(kCmdZoomOut, QStringLiteral("Zoom &Out")));
    options->addSeparator();
    options->addAction(GetCommandAction(856, QStringLiteral("&Layout...")));
    options->addAction(GetCommandAction(904, QStringLiteral("&Customize...\tCtrl+U")));
    connect(options, &QMenu::aboutToShow, this, [this] { UpdateOptionActions(); });
    QMenu* windows = menuBar()->addMenu(QStringLiteral("&Window"));
    QAction* output = GetCommandAction(kCmdOutputBar, QStringLiteral("&Show Output Window\tCtrl+4"));
    output->setCheckable(true);
    windows->addAction(output);
    windows->addAction(GetCommandAction(kCmdClearOutput, QStringLiteral("C&lear Output Window")));
    // The frame module's full-screen command (the frame hides its bars).
    QAction* fullScreen = GetCommandAction(922, QStringLiteral("&Full Screen"));
    fullScreen->setCheckable(true);
    windows->addAction(fullScreen);
    windows->addSeparator();
    connect(windows, &QMenu::aboutToShow, this, [this] {
        GetCommandAction(kCmdOutputBar)->setChecked(m_pBuildBar->isVisible());
        GetCommandAction(922)->setChecked(IsFullScreenActive());
    });
    windows->addAction(GetCommandAction(kCmdCascade, QStringLiteral("&Cascade")));
    windows->addAction(GetCommandAction(kCmdTile, QStringLiteral("&Tile")));
    windows->addSeparator();
    QAction* spyList = GetCommandAction(kCmdSpyList, QStringLiteral("Spy &List"));
    spyList->setCheckable(true);
    spyList->setEnabled(false);
    windows->addAction(spyList);
    QMenu* debug = menuBar()->addMenu(QStringLiteral("&Debug"));
    for (int id : {kCmdDebugTarget, kCmdSimulation, kCmdStopBuild, kCmdTargetCode}) debug->addAction(GetCommandAction(id));
    GetCommandAction(kCmdStopBuild)->setText(QStringLiteral("Stop &Build"));
    GetCommandAction(kCmdTargetCode)->setText(QStringLiteral("&Target and Code Settings..."));
    // Debug FB and Spy act on the code pane last active, while debugging.
    debug->addSeparator();
    for (const auto& [id, text] : {std::pair<int, const char*>{kOrkfcCmdDebugFB, "Debug FB"}, {kOrkfcCmdSpy, "Spy"}}) {
        debug->addAction(GetCommandAction(id, QString::fromLatin1(text)));
        GetCommandAction(id)->setEnabled(false);
    }
    connect(debug, &QMenu::aboutToShow, this, [this] { UpdateDebugActions(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    // The help module is not part of this installation: its commands stay
    // off and say why.
    for (const auto& [id, text] : {std::pair<int, const char*>{829, "&Contents\tF1"},
                                   {830, "&Search For Help on..."}, {902, "&Web Site"}}) {
        QAction* a = GetCommandAction(id, QString::fromLatin1(text));
        a->setEnabled(false);
        a->setStatusTip(QString::fromLatin1(kHelpNotInstalled));
        a->setToolTip(QString::fromLatin1(kHelpNotInstalled));
        help->addAction(a);
    }
    help->addAction(GetCommandAction(kCmdAbout, QStringLiteral("&About Orkfc...")));
    std::vector<int> tools;
    for (const ToolSpec& t : kTools) {
        GetCommandAction(t.command, QString::fromLatin1(t.prompt))->setCheckable(true);
        tools.push_back(t.command);
    }
    if (!bar(50, "Standard", {kCmdSave, 0, kCmdSplit}) || !bar(112, "Standard", {kCmdSave}) ||
        !bar(867, "Debug Target", {920, 921, 918, 919, 0, 914, 915, 916, 0, 911, 912, 913, 0, 917, 903}) || !bar(782, "Flow Chart tools", tools) ||
        !bar(783, "ST tools", {}))
        return false;
    m_pOptionBar = new Orkfc_COptionBar(this);
    if (!m_pOptionBar->Create(this)) return false;
    addToolBar(m_pOptionBar);
    if (!bar(788, "", {})) return false;
    m_pBuildBar = new Orkfc_CBuildBar(this);
    // The command that asked for a build first runs once it built cleanly.
    m_pBuildBar->SetCommandRunner([this](int command) { OnCommand(command); });
    if (!m_pBuildBar->Create("Output", this, QSize(100, 200), 0xE820)) return false;
    addDockWidget(Qt::BottomDockWidgetArea, m_pBuildBar);
    // The spy list is made with the frame (hidden), so that saved layouts
    // that name it apply.
    if (!Orkfc_CLevel2View::SpyList(this)) return false;
    m_pStatusBar = new CStatusBarEx(this);
    if (!m_pStatusBar->Create(this, {0, 60, 100, 80, 40, 40, 40})) return false;
    setStatusBar(m_pStatusBar);
    m_pStatusBar->SetPaneText(4, "CAP");
    m_pStatusBar->SetPaneText(5, "NUM");
    m_pStatusBar->SetPaneText(6, "SCRL");
    m_pStatusBar->SetPaneText(1, "Zoom 100");
    for (int id : {112, 867, 783, 788}) GetToolBar(id)->hide();
    m_pBuildBar->hide();
    connect(m_pOptionBar, &Orkfc_COptionBar::zoomChosen, this, [this](int percent, bool fromList) {
        Orkfc_CApp* app = Orkfc_CApp::Get();
        // The LD code last worked in takes the zoom (the box has the focus).
        if (auto* code = qobject_cast<Orkfc_CLevel2View*>(m_pZoomTarget.data()); code && code->IsLdShown()) {
            code->SetLdZoom(percent);
            if (fromList && app)
                plat::profile::WriteString(app->m_strProfileName, "LDSettings", "Zoom", std::to_string(percent));
            return;
        }
        Orkfc_CView* view = GetActiveFlowChartView();
        if (!view) return;
        view->SetZoom(percent);
        m_pStatusBar->SetPaneText(1, QString("Zoom %1").arg(percent));
        if (fromList && app)
            plat::profile::WriteString(app->m_strProfileName, "Layout", "Zoom", std::to_string(percent));
    });
    // The zoom box follows the view worked in: the chart's zoom, the LD
    // code's, none for text.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this) return;
        for (QWidget* w = now; w; w = w->parentWidget()) {
            if (auto* code = qobject_cast<Orkfc_CLevel2View*>(w)) {
                m_pZoomTarget = code;
                m_pOptionBar->GetZoomBox()->setEnabled(code->IsLdShown());
                if (code->IsLdShown()) m_pOptionBar->SetZoom(code->GetLdZoom());
                return;
            }
            if (auto* view = qobject_cast<Orkfc_CView*>(w)) {
                m_pZoomTarget = view;
                m_pOptionBar->GetZoomBox()->setEnabled(true);
                m_pOptionBar->SetZoom(view->GetZoom());
                return;
            }
        }
    });
    connect(m_pBuildBar, &Orkfc_CBuildBar::lineActivated, this,
            [this](const std::string& line, const std::string& path) { GoToOutputLine(line, path); });
    connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        // The zoom box and the status bar follow the view that comes forward.
        if (Orkfc_CView* view = GetActiveFlowChartView()) {
            m_pOptionBar->SetZoom(view->GetZoom());
            m_pStatusBar->SetPaneText(1, QString("Zoom %1").arg(view->GetZoom()));
        }
        UpdateToolActions();
    });
    QApplication::instance()->installEventFilter(this);
    Orkfc_CApp* app = Orkfc_CApp::Get();
    Init(app ? &app->GetDataServer() : nullptr);
    RestoreBarState();
    LoadOptions();
    UpdateToolActions();
    UpdateDebugActions();
    return true;
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    CSpawnMDIFrameWnd::resizeEvent(event);
}

CToolBarEx* CMainFrame::GetToolBar(int id) const {
    for (CToolBarEx* b : m_toolBars)
        if (b->GetResourceId() == id) return b;
    return nullptr;
}

Orkfc_CChildFrame* CMainFrame::GetActiveChildFrame() const {
    auto* area = const_cast<CMainFrame*>(this)->GetMdiArea();
    QMdiSubWindow* window = area->activeSubWindow();
    if (!window && !area->subWindowList().isEmpty()) window = area->subWindowList().constFirst();
    return qobject_cast<Orkfc_CChildFrame*>(window);
}

Orkfc_CEditorDoc* CMainFrame::GetActiveDocument() const {
    Orkfc_CChildFrame* frame = GetActiveChildFrame();
    return frame ? frame->GetDocument() : nullptr;
}

Orkfc_CView* CMainFrame::GetActiveFlowChartView() const {
    Orkfc_CChildFrame* frame = GetActiveChildFrame();
    if (!frame) return nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* view = qobject_cast<Orkfc_CView*>(w)) return view->window() == window() ? view : nullptr;
    return frame->GetView(0);
}

void CMainFrame::UpdateDocuments() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    // A lock or unlock shows in the titles and in what the views allow.
    for (Orkfc_CEditorDoc* d : app->GetDocuments()) d->CheckReadOnly();
    app->UpdateAllDocuments(nullptr, 0, nullptr);
}

void CMainFrame::SetTool(int32_t tool) {
    if (!CommandOfTool(tool)) return;
    m_nTool = tool;
    UpdateToolActions();
}

Orkfc_CLevel2View* CMainFrame::GetFocusedCode() const {
    Orkfc_CLevel2View* code = Orkfc_CLevel2View::GetActive();
    QWidget* focus = QApplication::focusWidget();
    if (!code || code->window() != this || !focus || (focus != code && !code->isAncestorOf(focus))) return nullptr;
    return code;
}

Orkfc_CEditCtrl* CMainFrame::GetFocusedInPlaceEdit() const {
    auto* edit = qobject_cast<Orkfc_CEditCtrl*>(QApplication::focusWidget());
    return edit && edit->window() == this ? edit : nullptr;
}

void CMainFrame::UpdateEditActions() {
    Orkfc_CEditorDoc* document = GetActiveDocument();
    GetCommandAction(kCmdRenumber)->setEnabled(document && !document->CheckReadOnly());
    GetCommandAction(kCmdDescription)->setEnabled(document != nullptr);
    GetCommandAction(kCmdDictionary)->setEnabled(GetActiveChildFrame() != nullptr);
    Orkfc_CView* chart = GetActiveFlowChartView();
    for (int id : {kCmdGoTo, kCmdYesNo}) GetCommandAction(id)->setEnabled(chart && chart->IsCommandEnabled(id));
    if (GetFocusedInPlaceEdit()) {
        for (int id : kEditCommands) GetCommandAction(id)->setEnabled(id != 846 && !Orkfc_IsEditingLocked());
        GetCommandAction(kCmdRedo)->setEnabled(false);
        return;
    }
    Orkfc_CLevel2View* code = GetFocusedCode();
    Orkfc_CView* view = code ? nullptr : chart;
    for (int id : kEditCommands)
        GetCommandAction(id)->setEnabled(code ? code->IsCommandEnabled(id) : view && view->IsCommandEnabled(id));
    // The code keeps no redo of its own: Redo is the chart's.
    GetCommandAction(kCmdRedo)->setEnabled(view && view->IsCommandEnabled(kCmdRedo));
}

void CMainFrame::UpdateRecentFileEntries(QMenu* file, QAction* before) {
    for (QAction* a : file->actions())
        if (a->property("recentFile").isValid()) {
            file->removeAction(a);
            a->deleteLater();
        }
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    int number = 0;
    for (const std::string& path : app->GetRecentFiles()) {
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(QString::fromStdString(path)), file);
        entry->setProperty("recentFile", QString::fromStdString(path));
        connect(entry, &QAction::triggered, this, [path] {
            if (Orkfc_CApp* a = Orkfc_CApp::Get()) a->OpenDocumentFile(path);
        });
        file->insertAction(before, entry);
    }
    before->setVisible(number > 0);
}

void CMainFrame::UpdateOptionActions() {
    Orkfc_CLevel2View* code = Orkfc_CLevel2View::GetActive();
    if (code && code->window() != this) code = nullptr;
    for (int id : {int(kOrkfcCmdLangLD), int(kOrkfcCmdLangST), int(kOrkfcCmdLangIL)})
        GetCommandAction(id)->setEnabled(code && code->IsCommandEnabled(id));
    Orkfc_CView* chart = GetActiveFlowChartView();
    GetCommandAction(845)->setEnabled(chart != nullptr);
    GetCommandAction(845)->setChecked(chart && chart->IsGridShown());
    for (int id : {kCmdZoomIn, kCmdZoomOut, 856}) GetCommandAction(id)->setEnabled(GetActiveChildFrame() != nullptr);
}

void CMainFrame::UpdateToolActions() {
    const bool locked = Orkfc_IsEditingLocked();
    const bool view = GetActiveFlowChartView() != nullptr;
    // Save and Split of the bar act on the active chart.
    Orkfc_CEditorDoc* document = GetActiveDocument();
    GetCommandAction(kCmdSave)->setEnabled(document && !document->CheckReadOnly());
    GetCommandAction(kCmdSplit)->setEnabled(GetActiveChildFrame() != nullptr);
    for (const ToolSpec& t : kTools) {
        QAction* action = GetCommandAction(t.command);
        action->setChecked(t.tool == m_nTool);
        action->setEnabled(view && (t.tool == kToolSelect || !locked));
    }
}

void CMainFrame::OnCommand(int id) {
    if (const int32_t tool = ToolOfCommand(id)) {
        SetTool(tool);
        return;
    }
    Orkfc_CChildFrame* child = GetActiveChildFrame();
    // The grid and the cell widths belong to the LD code that has the focus,
    // the Edit menu to the code that has the focus.
    if (Orkfc_CLevel2View* code = GetFocusedCode();
        code && (Orkfc_CLevel2View::IsEditCommand(id) || ((id == 840 || id == 841 || id == 845) && code->IsLdShown()))) {
        code->OnCommand(id);
        return;
    }
    // A comment edited in place takes the clipboard and undo commands;
    // delete is its own key there, not the chart's.
    if (Orkfc_CEditCtrl* edit = GetFocusedInPlaceEdit(); edit && Orkfc_CLevel2View::IsEditCommand(id)) {
        if (id == 57634) edit->OnCopy();
        if (id == 57635) edit->OnCut();
        if (id == 57637) edit->OnPaste();
        if (id == 57643) edit->OnUndo();
        return;
    }
    if (Orkfc_CView* view = GetActiveFlowChartView(); view && view->OnCommand(id)) return;
    switch (id) {
        case 862:
            // Renumber: not while editing is locked; it empties undo and redo.
            if (child && !Orkfc_IsEditingLocked()) {
                child->GetDocument()->GetChart().ClearUndoRedo();
                child->GetDocument()->GetChart().Renumber();
                child->GetDocument()->SetModifiedFlag(true);
                child->GetDocument()->UpdateAllViews();
            }
            break;
        case 822:
            if (child) child->GetDocument()->EditDescription();
            break;
        case kCmdDictionary:
            if (child) child->GetDocument()->EditDictionary();
            break;
        case kOrkfcCmdLangLD:
        case kOrkfcCmdLangST:
        case kOrkfcCmdLangIL:
        case kOrkfcCmdDebugFB:
        case kOrkfcCmdSpy:
            // The language of the code pane last active, as its own popup
            // sets it, and its Debug FB and Spy.
            if (Orkfc_CLevel2View* code = Orkfc_CLevel2View::GetActive(); code && code->window() == this)
                code->OnCommand(id);
            break;
        case kCmdClose:
            if (child) child->close();
            break;
        case kCmdPrint:
            // Print: the print hook, then the print module for this POU.
            if (child) child->GetDocument()->PrintPOU(this, [] { return QeshIsFennrickMode() != 0; });
            break;
        case 904: OnCustomize(); break;
        case 856: OnLayout(); break;
        case 820: OnBuild(); break;
        case 845:
            if (Orkfc_CView* view = GetActiveFlowChartView()) view->ShowGrid(!view->IsGridShown());
            break;
        case kCmdSave:
            if (child) child->GetDocument()->OnFileSave();
            break;
        case kCmdSplit:
            if (child) child->ToggleSplit();
            break;
        case 853:
            if (child) child->OnFind();
            break;
        case 803:
        case 874:
            if (child) child->SwitchPane(id == 874);
            break;
        case kCmdZoomIn: m_pOptionBar->ZoomIn(); break;
        case kCmdZoomOut: m_pOptionBar->ZoomOut(); break;
        case kCmdOutputBar: ShowOutputBar(m_pBuildBar->isHidden()); break;
        case kCmdClearOutput: m_pBuildBar->Clear(); break;
        case kCmdDebugTarget:
        case kCmdSimulation:
            if (GetCommandAction(id)->isEnabled() && CheckCompiledBeforeDebug(id))
                ToggleDebugging(id == kCmdSimulation ? 1 : 0);
            break;
        case kCmdStopDebug:
            if (Orkfc_CApp* app = Orkfc_CApp::Get(); app && app->m_nDebugMode) ToggleDebugging(app->m_nSimulation);
            break;
        case kCmdStopBuild:
            if (Tov_IsThreadRunning() || QeshGetIsValidatePassword()) Tov_StopThread();
            break;
        case kCmdTargetCode:
            // The workbench shows the POU's target and code settings; when
            // it cannot, the user is told where they are.
            if (Orkfc_CEditorDoc* d = GetActiveDocument(); d && QeshTargetCode(d->GetPathName().c_str()) != 1)
                um::MessageBox("The workbench could not show the target and code settings of this POU.\nOpen them in the workbench: the POU's Properties.", "Orkfc", um::MB_OK | um::MB_ICONEXCLAMATION);
            break;
        case kCmdBrowser:
            // The browser of the POU's resource in test mode, else of the project.
            if (Orkfc_CApp* app = Orkfc_CApp::Get(); app && app->m_nTestModeFlag) {
                std::string folder = app->GetCommandLine().m_strFileName;
                if (const size_t slash = folder.find_last_of("/\\"); slash != std::string::npos) folder.resize(slash);
                QeshBrowse(folder.c_str(), 1);
            } else if (app) {
                QeshBrowse(app->GetConnectedPath().c_str(), 0);
            }
            break;
        case kCmdExit: close(); break;
        case kCmdOpen:
            if (Orkfc_CApp* app = Orkfc_CApp::Get()) app->OnFileOpen();
            break;
        case kCmdCascade: GetMdiArea()->cascadeSubWindows(); break;
        case kCmdTile: GetMdiArea()->tileSubWindows(); break;
        case kCmdAbout: Bosk_CAbout("Orkfc").DoModal(this); break;
        case kCmdSpyList:
            // The wish is kept; the list shows only while debugging.
            if (Orkfc_CApp* app = Orkfc_CApp::Get(); app && app->m_nDebugMode) {
                m_bSpyListWanted = !m_bSpyListWanted;
                if (Yim_CTextDebugList* list = Orkfc_CLevel2View::SpyList(this)) list->setVisible(m_bSpyListWanted);
                GetCommandAction(kCmdSpyList)->setChecked(m_bSpyListWanted);
            }
            break;
        default: OnFrameCommand(id); break;
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_pStatusBar->SetPaneText(0, QString::fromLatin1(kHelpNotInstalled));
        return true;
    }
    if ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_F3) {
        OnBuild();
        return true;
    }
    // While debugging, Alt+F8 steps, Alt+F9 steps into, Alt+F10 runs one
    // cycle, when the resource of the active document is halted.
    if ((key->modifiers() & Qt::AltModifier) && Orkfc_CApp::Get() && Orkfc_CApp::Get()->m_nDebugMode) {
        const int button = key->key() == Qt::Key_F8 ? 0 : key->key() == Qt::Key_F9 ? 1 : key->key() == Qt::Key_F10 ? 5 : -1;
        const Orkfc_CEditorDoc* d = GetActiveDocument();
        if (button >= 0 && d && ShouldEnableDebugButton(button, d->m_nDebugState)) {
            OnStepButton(button);
            return true;
        }
    }
    if ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_F6 || key->key() == Qt::Key_F7)) {
        OnCommand(key->key() == Qt::Key_F6 ? kCmdDebugTarget : kCmdSimulation);
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        GetActiveChildFrame()) {
        GetActiveChildFrame()->SwitchPane(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_F && GetActiveChildFrame()) {
        GetActiveChildFrame()->OnFind();
        return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Q) {
        OnCommand(kCmdExit);
        return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_B) {
        OnCommand(kCmdBrowser);
        return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_O) {
        OnCommand(kCmdOpen);
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_U) {
        OnCustomize();
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_D && GetActiveChildFrame()) {
        OnCommand(kCmdDictionary);
        return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_4) {
        OnCommand(kCmdOutputBar);
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_K && GetActiveDocument()) {
        GetActiveDocument()->EditDescription();
        return true;
    }
    if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_P && GetActiveDocument()) {
        OnCommand(kCmdPrint);
        return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_S && GetActiveDocument()) {
        if (!GetActiveDocument()->CheckReadOnly()) OnCommand(kCmdSave);
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (!qobject_cast<Orkfc_CView*>(widget)) return false;
    if (key->key() == Qt::Key_F10) {
        SetTool(kToolSubProgram);
        return true;
    }
    Orkfc_CEditorDoc* document = GetActiveDocument();
    if (!document || document->CheckReadOnly()) return false;
    if (key->key() == Qt::Key_F11) {
        OnCommand(862);
        return true;
    }
    if (const int32_t tool = ToolOfKey(key->key())) {
        SetTool(tool);
        return true;
    }
    return false;
}

void CMainFrame::ShowSavingMessage() {
    m_pStatusBar->SetPaneText(0, "Saving...");
    m_statusTimer.start(1000);
}

Orkfc_CBuildBar* CMainFrame::ShowOutputBar(bool show) {
    m_pBuildBar->setVisible(show);
    m_pBuildBar->update();
    return m_pBuildBar;
}

// ---- placement ------------------------------------------------------------------------

std::string CMainFrame::WorkbenchIni() const {
    Ruk_CDataServer server;
    std::string settings;
    server.DsInitialization(settings);
    return settings;
}

bool CMainFrame::ParsePlacement(const std::string& text, Orkfc_SPlacement& p) {
    return std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p.flags, &p.showCommand, &p.minX, &p.minY,
                       &p.maxX, &p.maxY, &p.left, &p.top, &p.right, &p.bottom) == 10;
}

std::string CMainFrame::FormatPlacement(const Orkfc_SPlacement& p) {
    char text[256];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCommand, p.minX, p.minY,
                  p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
    return text;
}

bool CMainFrame::LoadWindowPlacement(Orkfc_SPlacement& placement, const std::string& key) {
    const std::string ini = WorkbenchIni();
    if (ini.empty()) return false;
    ShowOutputBar(plat::profile::GetInt(ini, kSettings, "FCOutputBar", 1) != 0);
    return ParsePlacement(plat::profile::GetString(ini, kSettings, key, ""), placement);
}

void CMainFrame::SaveWindowPlacement(const Orkfc_SPlacement& placement, const std::string& key) {
    const std::string ini = WorkbenchIni();
    if (ini.empty()) return;
    plat::profile::WriteString(ini, kSettings, key, FormatPlacement(placement));
    plat::profile::WriteString(ini, kSettings, "FCOutputBar", m_pBuildBar->isVisible() ? "1" : "0");
}

Orkfc_SPlacement CMainFrame::CurrentPlacement() const {
    Orkfc_SPlacement p;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    p.showCommand = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    p.flags = isMaximized() ? 2 : 0;
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = normal.left();
    p.top = normal.top();
    p.right = normal.right() + 1;
    p.bottom = normal.bottom() + 1;
    return p;
}

namespace {
// The debug mode's default bars show once per process when no debug
// layout was saved.
bool g_firstDebugLayout = true;
}  // namespace

void CMainFrame::RestoreBarState() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    const bool debugging = app->m_nDebugMode != 0;
    if (RestoreModeBarState(app->m_strProfileName, debugging ? "BARPOSDEBUG" : "BARPOSEDIT", debugging,
                            g_firstDebugLayout, false) &&
        debugging) {
        GetToolBar(112)->show();
        GetToolBar(867)->show();
        g_firstDebugLayout = false;
    }
}

void CMainFrame::SaveLayout() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!GetActiveDocument() || !app) return;
    const std::string key = app->m_nDebugMode ? "BARPOSDEBUG" : "BARPOSEDIT";
    SaveWindowLayout(app->m_strProfileName, key);
    SaveDocPlacement(app->m_strProfileName, "FCDocPos");
    SaveWindowPlacement(CurrentPlacement(), "FCWindowPos");
}

// ---- the workbench's messages -----------------------------------------------------------

void CMainFrame::ConnectServices() {
    const int fd = QeshGetNotifyFd();
    if (fd < 0) return;
    m_pNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_pNotifier.get(), &QSocketNotifier::activated, this, [this] { OnServicesReadable(); });
}

void CMainFrame::OnServicesReadable() {
    QeshNotification n{};
    while (QeshPollNotification(&n)) {
        const int32_t answer = OnWorkbenchMessage(n.message, n.wParam, n.lParam);
        if (n.needsAnswer) QeshAnswerNotification(n.id, answer);
    }
}

void CMainFrame::CloseFromWorkbench() {
    close();
    QeshFireCompleteEvent("Orkfc");
}

int32_t CMainFrame::OnWorkbenchMessage(uint32_t message, int64_t wParam, int64_t lParam) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return 0;
    const auto hi16 = [](int64_t v) { return static_cast<int32_t>((v >> 16) & 0xFFFF); };
    switch (message) {
        case QESH_MSG_OPEN_FILE: {
            if (isMinimized()) showNormal();
            raise();
            activateWindow();
            char file[4096] = {};
            QeshGetFileName(file, sizeof file);
            app->ClearPositionGiven();
            if (wParam == 2) {
                int32_t p[5] = {};
                QeshGetPosition(&p[0], &p[1], &p[2], &p[3], &p[4]);
                app->SetOpenPosition(p[0], p[1], p[2], p[3]);
            }
            app->ClearOpenHook();
            app->OpenDocumentFile(file);
            return 1;
        }
        case QESH_MSG_IS_FILE_OPEN: {
            char file[4096] = {};
            QeshGetFileName(file, sizeof file);
            return app->FindDocument(file) ? 1 : 0;
        }
        case QESH_MSG_ACTIVATE:
            ComeToFront();
            return 1;
        case 1043:
            showMinimized();
            showNormal();
            um::MessageBox("Please close all documents before exit.", "Orkfc", um::MB_OK);
            return 1;
        case QESH_MSG_TEST_MODE:
            OnDebugMode(static_cast<int>(wParam), static_cast<int>(lParam));
            return 1;
        case QESH_MSG_CLOSE:
            m_bAskToSave = false;
            CloseFromWorkbench();
            return 1;
        case 1059: return 0;
        case QESH_MSG_BUILD_STATE:
            if (hi16(wParam) != 0) {
                Tov_PostBuild(hi16(lParam));
                m_pBuildBar->OnOtherBuildFinished(static_cast<uint32_t>(lParam));
            }
            app->UpdateAllDocuments(nullptr, 0, nullptr);
            app->RefreshAllDocumentTitles();
            return 0;
        case QESH_MSG_SAVE_ALL:
            app->SaveAllDocuments(static_cast<int>(wParam));
            return 1;
        case QESH_MSG_MODES:
            if (wParam == 0) {
                int32_t modes = 0, test = 0, simulation = 0;
                QeshGetModes(&modes, &test, &simulation);
                app->SetReadOnlyMode((modes & 1) != 0);
                app->UpdateAllDocuments(nullptr, 0, nullptr);
                app->RefreshAllDocumentTitles();
                return 1;
            }
            // Not free: a disabled frame or an open variable selector.
            return !isEnabled() || app->GetVariableSelector().IsSelecting() ? 0 : 1;
        case QESH_MSG_IS_MODIFIED:
            for (Orkfc_CEditorDoc* d : app->GetDocuments())
                if (d->IsModified()) return 1;
            return 0;
        case QESH_MSG_CLOSE_UNMODIFIED:
            m_bSaveOnClose = false;
            CloseFromWorkbench();
            return 0;
        case QESH_MSG_UPDATE_DOCUMENTS:
            // An element locked or unlocked in the workbench (after an open
            // password dialog).
            m_updateAfterPassword.Request();
            return 1;
        case kMsgOptionsChanged:
            LoadOptions();
            ApplyOptions();
            return 1;
        case QESH_MSG_BROWSE_INFO:
            app->OnBrowseInfo(wParam == 1 ? 1 : 0, static_cast<int32_t>(lParam));
            return 0;
        case QESH_MSG_REQUEST:
            OnEditorMessage(wParam);
            return 0;
        case QESH_MSG_FIND_NEXT:
        case QESH_MSG_REPLACE:
        case QESH_MSG_REPLACE_ALL: {
            // The request names its POU: when that document is open here,
            // its window is the one searched, whichever was active.
            char file[4096] = {};
            QeshGetFileName(file, sizeof file);
            if (file[0]) ShowChartForFind(file);
            Orkfc_CChildFrame* child = GetActiveChildFrame();
            if (!child) return message == QESH_MSG_REPLACE ? 1 : 0;
            return child->RunFindRequest(message, wParam, lParam);
        }
        default: return 0;
    }
}

bool CMainFrame::ShowChartForFind(const std::string& path) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    Orkfc_CEditorDoc* named = app ? app->FindDocument(path) : nullptr;
    return named && ShowSubWindow(named->GetFrame());
}

void CMainFrame::OnEditorMessage(int64_t kind) {
    std::vector<uint8_t> buffer(QESH_MAX_MESSAGE);
    int32_t length = 0;
    if (QeshGetMessage(buffer.data(), QESH_MAX_MESSAGE, &length, "Orkfc") != 1 || length == 0) return;
    OnEditorData(kind, buffer.data(), length);
}

void CMainFrame::OnEditorData(int64_t kind, uint8_t* data, int32_t length) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    switch (kind) {
        case 1:
        case 6:
        case 8:
        case 10: break;
        case 7: {
            // A stepping notice: state, resource number.
            const int32_t state = ReadI32(data, length, 0);
            const int32_t number = ReadI32(data, length, 4);
            for (Orkfc_CEditorDoc* d : app->GetDocuments())
                if (d->m_nResourceNumber == number) d->m_nDebugState = state;
            UpdateFrameCommands();
            break;
        }
        case 9: {
            // The state of one resource (configuration and resource
            // references, state): it concerns the documents of that
            // resource only, not every open document.
            if (length < 12) break;
            const int32_t configuration = ReadI32(data, length, 0);
            const int32_t resource = ReadI32(data, length, 4);
            const int32_t state = ReadI32(data, length, 8);
            for (Orkfc_CEditorDoc* d : app->GetDocuments())
                if (d->m_lRefConfiguration == configuration && d->m_lRefResource == resource)
                    d->m_nDebugState = state;
            UpdateFrameCommands();
            break;
        }
        case 17: {
            // Cycle timing: the resource's name at byte 128, the time's text
            // at 256; after OK the entered time goes back in its place.
            constexpr int32_t kResourceAt = 128, kTimeAt = 256, kSize = 306;
            if (length < kSize) break;
            auto text = [data](int32_t from, int32_t to) {
                const char* field = reinterpret_cast<const char*>(data + from);
                return std::string(field, strnlen(field, static_cast<size_t>(to - from)));
            };
            Wib_CTimeCycle dialog;
            dialog.PutResName(text(kResourceAt, kTimeAt));
            dialog.PutInitialTime(text(kTimeAt, kSize));
            if (!dialog.DoModal()) break;
            const std::string entered = dialog.GetEnteredTime();
            std::memset(data + kTimeAt, 0, kSize - kTimeAt);
            std::memcpy(data + kTimeAt, entered.data(), std::min<size_t>(entered.size(), kSize - kTimeAt - 1));
            QeshPutMessage(14, data, kSize, "Zam");
            break;
        }
        default: um::MessageBox("Orkfc -> UNKNOWN MESSAGE", "Orkfc", um::MB_OK); break;
    }
}

void CMainFrame::OnDebugMode(int mode, int simulation) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app || mode == app->m_nDebugMode) return;
    SaveLayout();
    app->m_nDebugMode = mode;
    app->m_nSimulation = mode ? simulation : 0;
    const bool debugging = mode != 0;
    GetToolBar(50)->setVisible(!debugging);
    GetToolBar(782)->setVisible(!debugging);
    GetToolBar(112)->setVisible(debugging);
    GetToolBar(867)->setVisible(debugging);
    if (debugging)
        StartDebug(app->m_nSimulation);
    else
        StopDebug();
    RestoreBarState();
    OnTestMode(debugging, app->m_nSimulation != 0);
    // Message 1049 to the views: their debug display follows the mode.
    for (Orkfc_CEditorDoc* document : app->GetDocuments())
        if (Orkfc_CChildFrame* frame = document->GetFrame())
            for (int i = 0; i < 2; ++i) frame->GetView(i)->OnDebugDisplay(mode);
    app->UpdateAllDocuments(nullptr, 0, nullptr);
    app->RefreshAllDocumentTitles();
    UpdateToolActions();
    UpdateFrameCommands();
    UpdateDebugActions();
    Orkfc_CLevel2View::DebugStateChanged(this);
}

bool CMainFrame::CheckCompiledBeforeDebug(int command) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app || app->m_nDebugMode) return true;
    Orkfc_CEditorDoc* d = GetActiveDocument();
    if (!d) return true;
    if (!app->SaveAllModified()) return false;
    std::string folder = d->GetPathName();
    for (int i = 0; i < 3; ++i)
        if (const size_t slash = folder.find_last_of("/\\"); slash != std::string::npos) folder.resize(slash);
    Tov_CCheckObserver check(this, m_checkLines);
    if (!Tov_DoesProjectNeedRecompilation(&check, folder.c_str(), 0, nullptr, 0)) return true;
    const int answer = um::MessageBox(
        "The project was not compiled with the latest modifications.\nErronous results may happen while "
        "debugging.\nDo you want to perform a compilation?",
        d->m_strPOUName, um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
    if (answer == um::IDYES) {
        // The workbench builds the project; the end of that build runs the
        // command again.
        m_bProjectBuildAsked = false;
        m_bBuildBeforeDebug = true;
        OnBuild();
        m_bBuildBeforeDebug = false;
        if (m_bProjectBuildAsked) m_pBuildBar->SetCommandAfterBuild(command);
        return false;
    }
    return answer == um::IDNO;
}

void CMainFrame::ToggleDebugging(int32_t simulation) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    const std::string database = app->m_strProjectFolder + "/PrjLibrary.mdb";
    if (app->m_nDebugMode == 1) ProHookOnStopDebug(database.c_str(), simulation);
    // The services module tells every registered program (this one too,
    // message 1045), which switches the mode.
    QeshTestMode(app->m_nDebugMode ? 0 : 1, simulation);
    if (app->m_nDebugMode == 1) ProHookOnStartDebug(database.c_str(), simulation);
}

void CMainFrame::UpdateDebugActions() {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    const bool debugging = app && app->m_nDebugMode;
    const bool simulating = debugging && app->m_nSimulation;
    const bool busy = Tov_IsThreadRunning() || QeshGetIsValidatePassword();
    QAction* target = GetCommandAction(kCmdDebugTarget);
    target->setText(debugging && !simulating ? "Stop De&bug Target\tAlt+F6" : "De&bug Target\tAlt+F6");
    target->setEnabled(!simulating && !busy);
    QAction* simulation = GetCommandAction(kCmdSimulation);
    simulation->setText(simulating ? "Stop Si&mulation\tAlt+F7" : "Si&mulation\tAlt+F7");
    simulation->setEnabled((simulating || !debugging) && !busy);
    GetCommandAction(kCmdStopBuild)->setEnabled(busy);
    Orkfc_CLevel2View* code = Orkfc_CLevel2View::GetActive();
    if (code && code->window() != this) code = nullptr;
    for (int id : {kOrkfcCmdDebugFB, kOrkfcCmdSpy}) GetCommandAction(id)->setEnabled(code && code->IsCommandEnabled(id));
}

const CBaseDocument* CMainFrame::GetActiveBaseDocument() const { return GetActiveDocument(); }

bool CMainFrame::GetActiveResourceRefs(int32_t& configuration, int32_t& resource) const {
    const Orkfc_CEditorDoc* d = GetActiveDocument();
    if (!d) return false;
    configuration = d->m_lRefConfiguration;
    resource = d->m_lRefResource;
    return true;
}

int32_t CMainFrame::PutWorkbenchRequest(int32_t kind, const void* data, int32_t size) {
    return QeshPutMessage(kind, data, size, "Zam");
}

void CMainFrame::StartDebug(int simulation) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    m_debugger.Start(app->GetDataServer(), app->m_strProjectFolder, m_pBuildBar, simulation,
                     reinterpret_cast<intptr_t>(this), false, 0);
    if (Yim_CTextDebugList* list = Orkfc_CLevel2View::SpyList(this)) {
        list->Init(&app->GetDataServer(), std::string(), app->m_strProjectFolder, std::string(), std::string(),
                   std::string(), 0, 0, 0, m_pBuildBar, 1, m_debugger.Get(), true);
        list->setVisible(m_bSpyListWanted);
    }
    GetCommandAction(kCmdSpyList)->setEnabled(true);
    GetCommandAction(kCmdSpyList)->setChecked(m_bSpyListWanted);
}

void CMainFrame::StopDebug() {
    Yim_CTextDebugList* list = findChild<Yim_CTextDebugList*>();
    if (list) {
        list->AutoSaveSpy();
        list->ClearSpyList();
    }
    if (m_debugger.Stop(reinterpret_cast<intptr_t>(this)) && list) list->ClearWIB_Debug();
    if (list) list->hide();
    GetCommandAction(kCmdSpyList)->setEnabled(false);
    GetCommandAction(kCmdSpyList)->setChecked(false);
}

void CMainFrame::OnFullScreenBars(bool entering) {
    CToolBarEx* standard = GetToolBar(50);
    if (entering) {
        m_bStandardBarShown = standard->isVisible();
        m_bOptionBarShown = m_pOptionBar->isVisible();
        m_bStatusBarShown = m_pStatusBar->isVisible();
        standard->hide();
        m_pOptionBar->hide();
        m_pStatusBar->hide();
    } else {
        standard->setVisible(m_bStandardBarShown);
        m_pOptionBar->setVisible(m_bOptionBarShown);
        m_pStatusBar->setVisible(m_bStatusBarShown);
    }
}

// ---- build ------------------------------------------------------------------------------------------

bool CMainFrame::IsBuildEnabled() const { return !Tov_IsThreadRunning() && !Orkfc_IsEditingLocked(); }

void CMainFrame::OnBuild() {
    Orkfc_CEditorDoc* document = GetActiveDocument();
    if (!IsBuildEnabled() || !document || !document->SaveIfModified(0)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowOutputBar(true);
    m_pBuildBar->Clear();
    m_pBuildBar->AddLine(3, "XXX::Compiling...");
    m_pBuildBar->SetSource(document->GetPathName(), 7);
    std::string path = document->GetPathName();
    if (path.size() >= 4) path.resize(path.size() - 4);
    if (m_bBuildBeforeDebug) {
        m_bProjectBuildAsked = QeshBuildCurrentProject(0, 0) != 0;
        if (!m_bProjectBuildAsked) m_pBuildBar->OnBuildNotAsked();
    } else {
        Tov_CheckPOUThread(this, path.c_str(), 0);
    }
    QApplication::restoreOverrideCursor();
}

// Both come on the build's thread: the bar takes them on the window's.
void CMainFrame::OnOutputLine(const Tov_OutputLine& line) {
    const std::string text = line.text;
    const int32_t kind = line.kind;
    QMetaObject::invokeMethod(this, [this, kind, text] { m_pBuildBar->OnBuildOutput(kind, text); },
                              Qt::QueuedConnection);
}

void CMainFrame::OnBuildEnd(uint32_t message, uint32_t counts) {
    QMetaObject::invokeMethod(this, [this, message, counts] {
        if (message == TOV_MSG_BUILD_STOPPED)
            m_pBuildBar->OnBuildAborted(counts);
        else
            m_pBuildBar->OnBuildFinished(counts);
        ++m_nBuildsEnded;
        UpdateToolActions();
        UpdateDebugActions();
    }, Qt::QueuedConnection);
}

// ---- layout ----------------------------------------------------------------------------------------

void CMainFrame::OnLayout() {
    Orkfc_CDlgLayout dialog(this);
    FillLayoutDialog(dialog);
    dialog.UpdateControls();
    if (dialog.exec() == QDialog::Accepted) ApplyLayoutDialog(dialog);
}

Orkfc_CLevel2View* CMainFrame::GetLayoutCode() const {
    auto* code = qobject_cast<Orkfc_CLevel2View*>(m_pZoomTarget.data());
    return code && code->window() == this && code->GetItem() ? code : nullptr;
}

void CMainFrame::FillLayoutDialog(Orkfc_CDlgLayout& dialog) const {
    dialog.m_bStandardBar = GetToolBar(50)->isVisible();
    dialog.m_bToolsBar = GetToolBar(782)->isVisible();
    dialog.m_bLevel2Bar = GetToolBar(783)->isVisible();
    dialog.m_bStatusBar = m_pStatusBar->isVisible();
    dialog.m_bOptionBar = m_pOptionBar->isVisible();
    if (Orkfc_CLevel2View* code = GetLayoutCode()) {
        dialog.SetTarget(code->IsLdShown() ? Orkfc_CDlgLayout::Target::ladder : Orkfc_CDlgLayout::Target::text);
        if (!code->IsLdShown()) return;
        dialog.m_bLdGrid = code->IsLdGridShown();
        dialog.m_nLdMode = code->GetLdMode() - 1;
        dialog.m_nLdZoomChoice = Orkfc_CDlgLayout::ChoiceOfZoom(code->GetLdZoom());
        dialog.m_nLdZoom = code->GetLdZoom();
        dialog.m_nRatio = std::clamp(code->GetCellRatio(), 1, 5);
        QPointer<Orkfc_CLevel2View> shown = code;
        dialog.m_ldSize = [shown](int32_t& width, int32_t& cells) { return shown && shown->GetLdSize(width, cells); };
        return;
    }
    if (Orkfc_CView* view = GetActiveFlowChartView()) {
        dialog.SetTarget(Orkfc_CDlgLayout::Target::chart);
        dialog.m_bGrid = view->IsGridShown();
        dialog.m_nZoomChoice = Orkfc_CDlgLayout::ChoiceOfZoom(view->GetZoom());
        dialog.m_nZoom = view->GetZoom();
    }
}

void CMainFrame::ApplyLayoutDialog(const Orkfc_CDlgLayout& dialog) {
    GetToolBar(50)->setVisible(dialog.m_bStandardBar);
    GetToolBar(782)->setVisible(dialog.m_bToolsBar);
    GetToolBar(783)->setVisible(dialog.m_bLevel2Bar);
    m_pStatusBar->setVisible(dialog.m_bStatusBar);
    m_pOptionBar->setVisible(dialog.m_bOptionBar);
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (!app) return;
    const std::string& ini = app->m_strProfileName;
    if (Orkfc_CLevel2View* code = GetLayoutCode()) {
        if (!code->IsLdShown()) return;
        if ((dialog.m_bLdGrid != 0) != code->IsLdGridShown()) code->ShowLdGrid(dialog.m_bLdGrid != 0);
        if (dialog.m_nLdZoomChoice >= 0) {
            const int zoom = Orkfc_CDlgLayout::ZoomOfChoice(dialog.m_nLdZoomChoice, dialog.m_nLdZoom);
            if (zoom != code->GetLdZoom()) {
                m_pOptionBar->SetZoom(zoom);
                code->SetLdZoom(zoom);
                plat::profile::WriteString(ini, "LDSettings", "Zoom", std::to_string(zoom));
            }
        }
        if (dialog.m_nLdMode + 1 != code->GetLdMode()) code->SetLdMode(dialog.m_nLdMode + 1);
        const int32_t ratio = std::clamp(dialog.m_nRatio, 1, 5);
        if (ratio != code->GetCellRatio()) code->SetCellRatio(ratio);
        plat::profile::WriteString(ini, "LDSettings", "ShowGrid", code->IsLdGridShown() ? "1" : "0");
        plat::profile::WriteString(ini, "LDSettings", "ContactCoilsSettings", std::to_string(code->GetLdMode()));
        plat::profile::WriteString(ini, "LDSettings", "XYRatio", std::to_string(code->GetCellRatio()));
        return;
    }
    Orkfc_CView* view = GetActiveFlowChartView();
    if (!view) return;
    if ((dialog.m_bGrid != 0) != view->IsGridShown()) view->ShowGrid(dialog.m_bGrid != 0);
    if (dialog.m_nZoomChoice >= 0) {
        const int zoom = Orkfc_CDlgLayout::ZoomOfChoice(dialog.m_nZoomChoice, dialog.m_nZoom);
        if (zoom != view->GetZoom()) {
            m_pOptionBar->SetZoom(zoom);
            view->SetZoom(zoom);
            m_pStatusBar->SetPaneText(1, QString("Zoom %1").arg(zoom));
            plat::profile::WriteString(ini, "Layout", "Zoom", std::to_string(zoom));
        }
    }
    plat::profile::WriteString(ini, "Layout", "ShowGrid", view->IsGridShown() ? "1" : "0");
}

// ---- going to a position ------------------------------------------------------------------

void CMainFrame::GoToPosition(int32_t p1, int32_t p2, int32_t p3, int32_t p4, const std::string& path) {
    // A message of the workbench's output names the chart object by its
    // number (p3) and the line of its code (p4) instead of a point.
    if (p3 > 0) {
        ShowItemOf(path, [p3](Orkfc_CView* view) { return view->GoToItem(p3, false); }, p4 > 0, p4);
        return;
    }
    ShowItemOf(path, [p1, p2](Orkfc_CView* view) { return view->SelectItemAt(p1, p2); }, p1 != -1 && p2 != -1, p4);
}

void CMainFrame::ShowItemOf(const std::string& path, const std::function<bool(Orkfc_CView*)>& select,
                            bool showCode, int line) {
    Orkfc_CApp* app = Orkfc_CApp::Get();
    Orkfc_CEditorDoc* document = app ? app->FindDocument(path) : nullptr;
    if (!document || !document->GetFrame()) return;
    Orkfc_CChildFrame* frame = document->GetFrame();
    GetMdiArea()->setActiveSubWindow(frame);
    Orkfc_CView* view = frame->GetView(0);
    if (!select(view)) return;
    view->setFocus();
    if (!showCode) return;
    if (Orkfc_C2ndView* pane = view->ShowSelectedCode()) {
        pane->GoToLine(line);
        pane->setFocus();
    }
}

void CMainFrame::GoToOutputLine(const std::string& text, const std::string& path) {
    std::string line;
    for (char c : text)
        if (c != ' ' && c != '\'') line += c;
    if (line.rfind("Err", 0) != 0) return;
    const size_t firstColon = line.find(':');
    if (firstColon == std::string::npos) return;
    std::string rest = line.substr(firstColon + 1);
    if (const size_t last = rest.rfind(':'); last != std::string::npos) rest.resize(last);
    const size_t open = rest.find('(');
    if (open == std::string::npos) return;
    rest = rest.substr(open + 1);
    const size_t close = rest.find(')');
    const std::string location = rest.substr(0, close);
    std::string after = close == std::string::npos ? std::string() : rest.substr(close + 1);
    size_t cut = location.find(':');
    if (cut == std::string::npos) cut = location.find(',');
    if (cut == std::string::npos) return;
    const int32_t number = std::atoi(location.substr(0, cut).c_str());
    if (number <= 0) return;
    if (!after.empty() && after[0] == ':') after.erase(0, 1);
    after = after.substr(0, after.find(':'));
    int column = -1, row = -1;
    if (const size_t comma = after.find(','); comma != std::string::npos) {
        column = std::atoi(after.substr(0, comma).c_str());
        row = std::atoi(after.substr(comma + 1).c_str());
    }
    ShowItemOf(path, [number](Orkfc_CView* view) { return view->GoToItem(number, false); },
               column != -1 && row != -1, row);
}

// ---- closing ------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The watched variables are kept for the next debugging.
    if (auto* list = findChild<Yim_CTextDebugList*>()) list->AutoSaveSpy();
    if (!Tov_VerifyOwnThreadComplete(1)) {
        event->ignore();
        return;
    }
    SaveLayout();
    Orkfc_CApp* app = Orkfc_CApp::Get();
    if (app && m_bSaveOnClose && m_bAskToSave) {
        // The user closes the editor: one question for all documents.
        const Orkfc_CApp::CloseAnswer answer = app->AskToSaveAll();
        if (answer == Orkfc_CApp::kCloseCancelled) {
            event->ignore();
            return;
        }
        m_nCloseAnswer = answer;
    }
    // Every document window closes unless its document stays (a save that
    // could not write keeps it, and with it the editor).
    GetMdiArea()->closeAllSubWindows();
    m_nCloseAnswer = -1;
    for (QMdiSubWindow* w : GetMdiArea()->subWindowList())
        if (!w->isHidden() && qobject_cast<Orkfc_CChildFrame*>(w)) {
            event->ignore();
            return;
        }
    event->accept();
}
