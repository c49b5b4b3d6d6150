/*
 * Runs the editor's main window: it builds the menus, bars and docked panes, and turns menu
 * commands, keys and workbench messages into calls on the active document or view. A mode change
 * goes in a circle: OnCommand checks the build, ToggleTestMode asks the services module, its
 * message comes back through OnWorkbenchMessage, and SetTestMode then does the switch. The mode
 * itself is kept in the application object, and the active chart is looked up again on each call.
 * Create must have succeeded before commands or messages arrive, because many handlers use the
 * bars without a null test. UpdateCommandStates brings the actions in line after changes.
 */
#include "editors/sfc/Lyrsf_CMainFrame.h"

#include "editors/sfc/level2/Lyrsf_CVwCode.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_ServicesWatch.h"
#include "editors/graphic/Vek_DebugRecords.h"
#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CBars.h"
#include "editors/sfc/Lyrsf_CChildFrame.h"
#include "editors/sfc/Lyrsf_CDebugDisplay.h"
#include "editors/sfc/level2/Lyrsf_CCodeWnd.h"
#include "editors/sfc/level2/Lyrsf_CGXLd.h"
#include "editors/sfc/level2/Lyrsf_Level2Find.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "editors/sfc/Lyrsf_Help.h"
#include "editors/sfc/Lyrsf_Renumber.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "editors/sfc/Lyrsf_ToolIcons.h"
#include "controls/Bosk/BoskLayout.h"
#include "platform/Vok/Vok.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "toolchain/controller/Tov_Exports.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

namespace um = plat::usermsg;

namespace {

constexpr uint32_t kMsgOpen = 1035;
constexpr uint32_t kMsgRestoreForExit = 1043;
constexpr uint32_t kMsgNoOp = 1059;
constexpr uint32_t kMsgOptionsChanged = 1090;
constexpr uint32_t kMsgZoomFromView = 1575;
// Milliseconds the saving text stays in the status bar before the ready text returns.
constexpr int kSavingMs = 1000;
// Cycle-time request: the resource name at 128, the cycle time at 256, 306
// bytes in all.
constexpr size_t kCycleResource = 128;
// The resource field runs from 128 up to here, 128 bytes, and the time field from here to the end
// of the request, 306 - 256 = 50 bytes. The time can therefore hold 49 characters and its closing
// zero.
constexpr size_t kCycleText = 256;
constexpr size_t kCycleSize = 306;
constexpr int32_t kAnswerCycleTime = 14;

// Copies four bytes instead of casting the pointer, so the offset need not be aligned. There is no
// length test here: the caller has to know that offset + 4 lies inside the data, as the size
// checks in DispatchRequest make sure for each request kind.
int32_t ReadI32(const uint8_t* data, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

// One tool bar to create. An empty command list does not mean an empty bar: Create puts in the IL
// and ST keywords, and AddChartCommands adds the LD buttons later.
struct BarSpec {
    int resource;
    const char* title;
    std::vector<int> commands;
};

// The program's tool bars: resource, title and buttons (0 a separator).
const BarSpec kBars[] = {
    {50, "Standard", {57601, 57603, 0, 57607, 0, 817, 0, 816, 908, 0, 57664}},
    {125, "Standard", {57601, 816, 908}},
    {122, "Debug Target", {896, 912, 0, 979, 981, 984, 0, 982, 983, 0, 907, 995}},
    {106, "IL", {}},
    {107, "ST", {}},
    {121, "LD", {}},
    {110, "SFC", {813}},
    {123, "Break Points", {}},
};

// A command and its menu text, with the key after a tab. For "&Save\tCtrl+S" TextOf gives "&Save"
// and KeyOf gives Ctrl+S.
struct CommandText {
    int id;
    const char* text;
};
// Create makes an action for each row, and the menus then refer to those actions by id alone. The
// first row with an id wins in both lookups, so a second row for the same id would have no effect.
const CommandText kCommandTexts[] = {
    {57601, "&Open...\tCtrl+O"},
    {57602, "&Close"},
    {57603, "&Save\tCtrl+S"},
    {57607, "&Print...\tCtrl+P"},
    {57665, "E&xit\tCtrl+Q"},
    {57643, "&Undo\tCtrl+Z"},
    {57644, "&Redo\tCtrl+Y"},
    {782, "&Delete\tDel"},
    {781, "D&escription\tCtrl+K"},
    {957, "&Show Output Window\tCtrl+4"},
    {978, "Clear &Output Window"},
    {958, "Show Spy &List"},
    {785, "&Find / Replace\tCtrl+F"},
    {908, "&Browser\tCtrl+B"},
    {817, "&Build Program\tAlt+F3"},
    {896, "De&bug Target\tAlt+F6"},
    {912, "Si&mulation\tAlt+F7"},
    {996, "&Layout"},
    {1000, "&Full screen\tCtrl+1"},
    {898, "&Contents\tF1"},
    {57667, "&Search For Help on"},
    {57664, "&About..."},
    {833, "Target / Code &Settings"},
    {911, "&Customize...\tCtrl+U"},
    {816, "&Dictionary\tCtrl+D"},
    {813, "Re&number"},
    {828, "&ST"},
    {830, "&IL"},
    {893, "&LD"},
    {909, "&ST"},
    {910, "&LD"},
    {769, "Grid"},
    {879, "Increase LD cell size"},
    {881, "Decrease LD cell size"},
    {979, "Step &into\tAlt+F9"},
    {981, "Sho&w current step"},
    {982, "&Real Time"},
    {983, "&Cycle to Cycle"},
    {984, "&Execute one cycle\tAlt+F10"},
    {986, "Set Cycle Timing"},
    {987, "Stop all Resources"},
    {988, "Stop Resource"},
    {989, "Refresh Status"},
    {997, "Start all Resources"},
    {998, "Start Resource"},
};

// The menu text of a command, without its key.
QString TextOf(int id) {
    for (const CommandText& c : kCommandTexts)
        if (c.id == id) return QString::fromLatin1(c.text).section(QLatin1Char('\t'), 0, 0);
    // An id without a row shows its number as text, which keeps the menu entry visible.
    return QString::number(id);
}

// The key a menu text names after its tab; the Alt keys are the frame's
// own (they depend on the test state).
QKeySequence KeyOf(int id) {
    for (const CommandText& c : kCommandTexts) {
        if (c.id != id) continue;
        const QString key = QString::fromLatin1(c.text).section(QLatin1Char('\t'), 1);
        // Keys outside this test are shown in the table's text but get no shortcut from here:
        // "Alt+F3" for 817 and "Del" for 782 both end in the empty sequence below. The Alt keys
        // are handled in keyPressEvent, and a shortcut on the action would take the key before it
        // got there.
        if (key.startsWith(QLatin1String("Ctrl+")) || key == QLatin1String("F1")) return QKeySequence(key);
    }
    return {};
}

}  // namespace

// The id list is positional: each place stands for one handler of the frame module, in the order
// given below. Moving an id inside the list binds it to another handler.
Lyrsf_CMainFrame::Lyrsf_CMainFrame() {
    // The frame module's debug handlers under this program's command ids:
    // step, step into, show current step, real time, cycle to cycle, one
    // cycle, cycle timing, stop all, stop resource, refresh, start all,
    // start resource; full screen 1000.
    SetFrameCommandIds({759, 979, 981, 982, 983, 984, 986, 987, 988, 989, 997, 998}, 1000);
    // Single shot, so one save gives one return to the ready text. ShowSavingStatus starts the
    // timer.
    m_savingTimer.setSingleShot(true);
    connect(&m_savingTimer, &QTimer::timeout, this, [this] {
        if (m_pStatusBar) m_pStatusBar->SetPaneText(0, QString::fromStdString(Lyrsf_Str(LYRSF_IDS_READY)));
    });
}

// Debugging is stopped here and not left to the members' destructors, because StopDebugObject
// still uses the spy list. The list is a child widget, and Qt deletes those in the base class
// destructor, after this body has run.
Lyrsf_CMainFrame::~Lyrsf_CMainFrame() { StopDebugObject(); }

// Empty without an application object. Code that writes to the profile tests for that and writes
// nothing.
std::string Lyrsf_CMainFrame::GetProfileFile() const {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app ? app->m_strProfileName : std::string();
}

// Finds a bar by its resource number, since the title does not tell them apart: 50 and 125 are
// both called "Standard". Slots that are still null are passed over, and an unknown number gives
// null.
CToolBarEx* Lyrsf_CMainFrame::GetToolBar(int resourceId) const {
    for (CToolBarEx* bar : {m_pMainBar, m_pTestStandardBar, m_pDebugBar, m_pILBar, m_pSTBar, m_pLDBar, m_pSFCBar,
                            m_pBreakpointsBar})
        if (bar && bar->GetResourceId() == resourceId) return bar;
    return nullptr;
}

// The order of the steps matters: actions before the menus that show them, bars before
// AddChartCommands fills them, and the default visibility before the saved layout is loaded over
// it. False means that a bar, the status bar or the output bar could not be created; only the spy
// list may fail without stopping the start.
bool Lyrsf_CMainFrame::Create() {
    setObjectName(QStringLiteral("LyrsfMainFrame"));
    for (const CommandText& c : kCommandTexts) GetCommandAction(c.id, TextOf(c.id))->setShortcut(KeyOf(c.id));
    // Menus.
    auto menu = [this](const char* title, const std::vector<int>& ids) {
        // Builds one menu from a list of ids, where 0 stands for a separator. The actions are
        // shared, so a command's enabled state and check mark are the same in the menus and on the
        // bars.
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(title));
        for (int id : ids) {
            if (id == 0)
                m->addSeparator();
            else
                m->addAction(GetCommandAction(id));
        }
        return m;
    };
    menu("&File", {57601, 57602, 57603, 0, 781, 57607, 0, 57665});
    menu("&Edit", {57643, 57644, 0, 782});
    menu("&View", {957, 978, 958, 0, 996, 1000});
    menu("&Tools", {817, 0, 785, 908, 816, 833, 911, 0, 813});
    menu("&Debug", {896, 912, 0, 979, 981, 982, 983, 984, 986, 0, 987, 988, 989, 997, 998, 0, 907});
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    QMenu* steps = options->addMenu(QStringLiteral("Default step language"));
    for (int id : {828, 830, 893}) steps->addAction(GetCommandAction(id));
    QMenu* transitions = options->addMenu(QStringLiteral("Default transition language"));
    for (int id : {909, 910}) transitions->addAction(GetCommandAction(id));
    for (int id : {828, 830, 893, 909, 910, 957, 958}) GetCommandAction(id)->setCheckable(true);
    menu("&Help", {898, 57667, 0, 57664});

    m_pOptionBar = new Lyrsf_COptionBar(this);
    if (!m_pOptionBar->Create(this)) return false;
    m_pOptionBar->setWindowTitle(QString::fromStdString(Lyrsf_Str(LYRSF_IDS_OPTIONS)));
    m_pOptionBar->SetProfileFile(GetProfileFile());
    // Runs parallel to kBars: the bar made from row i goes into slot i. Row 3, resource 106,
    // becomes m_pILBar, for example. A row added or moved in one list has to be added or moved in
    // the other, or the bars change places without any error.
    CToolBarEx** barSlots[] = {&m_pMainBar, &m_pTestStandardBar, &m_pDebugBar, &m_pILBar,
                            &m_pSTBar,   &m_pLDBar,           &m_pSFCBar,   &m_pBreakpointsBar};
    // The keyword buttons of the IL and ST bars, named by their keyword.
    for (int id : Lyrsf_CVwCode::ILBarKeywords()) GetCommandAction(id, QString::fromLatin1(Lyrsf_CVwCode::KeywordOf(id)));
    for (int id : Lyrsf_CVwCode::STBarKeywords()) GetCommandAction(id, QString::fromLatin1(Lyrsf_CVwCode::KeywordOf(id)));
    for (size_t i = 0; i < std::size(kBars); ++i) {
        auto* bar = new CToolBarEx(this);
        // A copy, because the keyword lists of bars 106 and 107 take the place of the empty lists
        // in the table.
        std::vector<int> commands = kBars[i].commands;
        if (kBars[i].resource == 106) commands = Lyrsf_CVwCode::ILBarKeywords();
        if (kBars[i].resource == 107) commands = Lyrsf_CVwCode::STBarKeywords();
        if (!bar->Create(this, kBars[i].resource, QString::fromLatin1(kBars[i].title), commands)) return false;
        *barSlots[i] = bar;
    }
    m_pStatusBar = new CStatusBarEx(this);
    if (!m_pStatusBar->Create(this, {0, 40, 40, 40})) return false;
    setStatusBar(m_pStatusBar);
    m_pStatusBar->SetPaneText(0, QString::fromStdString(Lyrsf_Str(LYRSF_IDS_READY)));

    const std::string profile = GetProfileFile();
    const int width = plat::profile::GetInt(profile, "OutputWindow", "Width", 100);
    const int height = plat::profile::GetInt(profile, "OutputWindow", "Height", 200);
    m_pOutputBar = new Lyrsf_COutputBar(this);
    // The command that asked for a build first runs once it built cleanly.
    m_pOutputBar->SetCommandRunner([this](int command) { OnCommand(command); });
    if (!m_pOutputBar->Create(QString::fromStdString(Lyrsf_Str(LYRSF_IDS_OUTPUT)), this, QSize(width, height), 59424))
        return false;
    m_pOutputBar->setAllowedAreas(Qt::BottomDockWidgetArea);
    connect(m_pOutputBar, &Lyrsf_COutputBar::messageActivated, this,
            [](const std::string& pouPath, const std::string& text) {
                Lyrsf_CApp* app = Lyrsf_CApp::Get();
                if (!app) return;
                // A message can name a POU whose document is closed by now, so it is opened when
                // it is not found among the open ones. GoToMessage runs only if one of the two
                // gave a document.
                Lyrsf_CDoc* document = app->FindOpenDocument(pouPath);
                if (!document) document = app->OpenDocumentFile(pouPath);
                if (document) document->GoToMessage(text);
            });

    m_pSpyList = new Yim_CTextDebugList(this);
    if (m_pSpyList->Create(QStringLiteral("Spy List"), this,
                           QSize(plat::profile::GetInt(profile, "SpyWindow", "Width", 100),
                                 plat::profile::GetInt(profile, "SpyWindow", "Height", 200)),
                           59425)) {
        m_pSpyList->setAllowedAreas(Qt::BottomDockWidgetArea);
    } else {
        // The editor works without a spy list. The pointer goes back to null, and the code that
        // uses the list tests it for that reason.
        delete m_pSpyList;
        m_pSpyList = nullptr;
    }

    // Docking order: main, test standard, debug, SFC, option bar, output
    // bar, breakpoints, IL, ST, LD, spy list.
    // The chart's tools and the option bar start a row of their own, and the
    // code view's bars another, so that every drawing tool is in sight.
    for (CToolBarEx* bar : {m_pMainBar, m_pTestStandardBar, m_pDebugBar})
        addToolBar(Qt::TopToolBarArea, bar);
    // The break starts a new row for the bars added after it, so the order of these calls is the
    // layout. Bars added in another order would land in other rows.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_pSFCBar);
    addToolBar(Qt::TopToolBarArea, m_pOptionBar);
    addDockWidget(Qt::BottomDockWidgetArea, m_pOutputBar);
    addToolBarBreak(Qt::TopToolBarArea);
    for (CToolBarEx* bar : {m_pBreakpointsBar, m_pILBar, m_pSTBar, m_pLDBar}) addToolBar(Qt::TopToolBarArea, bar);
    if (m_pSpyList) {
        addDockWidget(Qt::BottomDockWidgetArea, m_pSpyList);
        m_pSpyList->hide();
    }

    // Has to come after the bars are made: it puts buttons on the LD and SFC bars, and it skips a
    // bar that does not exist yet.
    AddChartCommands();
    // The zoom box zooms the active chart (message 1574).
    // The zoom box zooms the active view: the chart, or the LD block of the
    // code view that was active last (message 1574).
    connect(m_pOptionBar, &Vek_COptionBar::zoomRequested, this, [this](int zoom) {
        // The box itself can hold the focus while the zoom is chosen, so the target is the code
        // view worked in last and not only the one focused now. The chart gets the zoom when there
        // is no such code view.
        if (Lyrsf_CVwCode* code = GetZoomedCodeView())
            code->OnZoomMessage(zoom, 0);
        else if (Lyrsf_CView* view = GetActiveChartView())
            view->OnZoomMessage(zoom, 0);
    });
    // Which kind of view was active last; the commands follow it, and the
    // view and the place in it the keyboard is in (a step's code or a
    // transition's, a text with or without a selection).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Walks up from the focused widget to the nearest code view or chart view. Focus that
        // lands in neither, such as in the zoom box, runs off the end of the loop and leaves
        // m_bCodeViewActive as it was. That is how the zoom and the layout dialog still know which
        // view was worked in.
        for (QWidget* w = now; w; w = w->parentWidget()) {
            bool code = false;
            if (auto* view = qobject_cast<Lyrsf_CVwCode*>(w)) {
                m_pLastCodeView = view;
                code = true;
            } else if (!qobject_cast<Lyrsf_CView*>(w)) {
                continue;
            }
            m_bCodeViewActive = code;
            UpdateCommandStates();
            return;
        }
    });
    m_pMainBar->show();
    m_pOptionBar->show();
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    m_pSFCBar->setVisible(!(app && app->IsEditingBlocked()));
    // These are defaults only. LoadBarLayout comes afterwards, so that a saved layout has the last
    // word; hiding the bars after it would undo what was restored.
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_pOutputBar, m_pILBar, m_pSTBar, m_pLDBar,
                                                           m_pBreakpointsBar, m_pTestStandardBar, m_pDebugBar})
        hidden->hide();
    resize(1000, 700);
    LoadBarLayout();
    connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        // The chart that becomes active shows its zoom in the zoom box, and
        // the output bar its POU's messages.
        if (Lyrsf_CView* view = GetActiveChartView()) {
            view->BecomeHost();
            view->GetDocument()->GetContext().ResendZoom();
            const std::string& path = view->GetDocument()->GetPathName();
            // The messages are loaded again only when the bar shows another POU, so going back to
            // the same chart leaves its list alone.
            if (m_pOutputBar && m_pOutputBar->isVisible() && m_pOutputBar->GetPouPath() != path)
                m_pOutputBar->ShowPouMessages(path);
        }
        ResetTitle();
        UpdateCommandStates();
    });
    UpdateCommandStates();
    return true;
}

void Lyrsf_CMainFrame::ConnectServices() {
    // The handler's return value is the answer to the workbench, so each case in
    // OnWorkbenchMessage has to return what its message expects. The handler holds this frame's
    // pointer and is kept in m_pNotifier.
    m_pNotifier = Vek_WatchServices(this, [this](const QeshNotification& n) {
        return OnWorkbenchMessage(n.message, n.wParam, n.lParam, n.text);
    });
}

// ---- the workbench's messages ----------------------------------------------------------

int32_t Lyrsf_CMainFrame::OnWorkbenchMessage(uint32_t message, int64_t wParam, int64_t lParam, const char* text) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app) return 0;
    // The number returned is the answer the sender sees. For questions such as "is this file open"
    // or "is anything modified" it is the result, and for orders it mostly says that the message
    // was taken. Unknown messages answer 0.
    switch (message) {
    case kMsgOpen: return OnOpenRequest(wParam);
    case QESH_MSG_IS_FILE_OPEN: {
        // Filled with zeros, so that the buffer reads as an empty string if the call writes
        // nothing.
        char file[4096] = {};
        QeshGetFileName(file, sizeof file);
        return app->FindOpenDocument(file) ? 1 : 0;
    }
    case kMsgRestoreForExit:
        if (isMinimized()) showNormal();
        um::MessageBox(Lyrsf_Str(LYRSF_IDS_CLOSE_DOCUMENTS), Lyrsf_Str(LYRSF_IDS_APP_NAME), um::MB_OK);
        return 1;
    case QESH_MSG_TEST_MODE: return SetTestMode(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    case QESH_MSG_FIND_NEXT:
    case QESH_MSG_REPLACE:
    case QESH_MSG_REPLACE_ALL: {
        // The request names its POU: when that document is open here, its
        // window is the one searched, whichever was active.
        char file[4096] = {};
        QeshGetFileName(file, sizeof file);
        // The result is not needed: when the named document is not open here, the search goes on
        // in the active chart.
        if (file[0]) ShowChartForFind(file);
        char find[260] = {}, replace[260] = {};
        QeshGetSearchReplaceStrings(find, sizeof find, replace, sizeof replace);
        // Three switches come packed in the two parameters: match case in the low word of wParam,
        // whole word in its high word, and from the start in the high word of lParam. A wParam of
        // 0x00010001 asks for match case and whole word together, 0x00010000 for whole word alone.
        return RunFind(message, find, replace, (wParam & 0xFFFF) != 0, ((wParam >> 16) & 0xFFFF) != 0,
                       ((lParam >> 16) & 0xFFFF) != 0);
    }
    case QESH_MSG_CLOSE:
        m_bAskOnClose = 0;
        CloseFromWorkbench();
        QeshFireCompleteEvent(Lyrsf_CApp::kRegistration);
        return 1;
    case kMsgNoOp: return 0;
    case QESH_MSG_BUILD_STATE:
        // Above 65535 means that something is set above the low word of wParam; only then does
        // lParam carry the result of a finished build, with the value for Tov_PostBuild in its
        // high word. The views and titles are refreshed for the other build states as well.
        if (wParam > 65535) {
            Tov_PostBuild(static_cast<int32_t>((lParam >> 16) & 0xFFFF));
            m_pOutputBar->OnOtherBuildFinished(static_cast<uint32_t>(lParam));
        }
        app->UpdateAllDocuments(nullptr, 0, nullptr);
        app->RefreshAllDocumentTitles();
        return 0;
    case QESH_MSG_ACTIVATE:
        ComeToFront();
        return 1;
    case kMsgOptionsChanged: app->ReloadOptions(); return 1;
    case QESH_MSG_SAVE_ALL: app->SaveAllDocuments(wParam != 0); return 1;
    case QESH_MSG_MODES:
        // With wParam 0 the modes have changed and are read anew. Bit 0 of the first value is the
        // read-only mode: 3 & 1 gives 1 and locks the editor, 2 & 1 gives 0. The repaint and the
        // titles follow the flag, since both show it.
        if (wParam == 0) {
            int32_t modes = 0, testMode = 0, simulation = 0;
            QeshGetModes(&modes, &testMode, &simulation);
            app->GetCommandLine().m_bReadOnly = (modes & 1) ? 1 : 0;
            app->UpdateAllDocuments(nullptr, 0, nullptr);
            app->RefreshAllDocumentTitles();
            return 1;
        }
        // Any other wParam is a question whether the editor is free. It answers 0 while the window
        // is disabled or a variable is being selected, else 1.
        return (!isEnabled() || app->IsVariableSelecting()) ? 0 : 1;
    case QESH_MSG_IS_MODIFIED:
        // Asks HasChanges and not IsModified, because code typed into a code view and not yet
        // handed back to its element has to count too. One changed document is enough for the
        // answer 1.
        for (Lyrsf_CDoc* d : app->GetDocuments())
            if (d->HasChanges()) return 1;
        return 0;
    case QESH_MSG_CLOSE_UNMODIFIED:
        m_bSaveOnClose = false;
        CloseFromWorkbench();
        QeshFireCompleteEvent(Lyrsf_CApp::kRegistration);
        return 0;
    case QESH_MSG_UPDATE_DOCUMENTS:
        // An element locked or unlocked in the workbench (after an open
        // password dialog).
        m_updateAfterPassword.Request();
        return 1;
    case kMsgZoomFromView:
        if (m_pOptionBar) m_pOptionBar->ShowZoom(static_cast<int>(wParam));
        return 0;
    case QESH_MSG_BROWSE_INFO:
        app->OnBrowseInfo(wParam == 1 ? 1 : 0, static_cast<int32_t>(lParam));
        return 0;
    case QESH_MSG_REQUEST: return OnEditorRequest(static_cast<int32_t>(wParam));
    case QESH_MSG_COPYDATA:
        // A line of the generation-3 make tool, for the running build.
        return Vek_CBuildBar::OnCopyData(static_cast<uint32_t>(wParam), text, lParam);
    default: return 0;
    }
}

// IsReadOnlyNow is called for what it updates, and its result is dropped. It has to run before the
// repaint, or the views would still be drawn with the old lock state.
void Lyrsf_CMainFrame::UpdateDocuments() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app) return;
    // A lock or unlock shows in the titles and in what the views allow.
    for (Lyrsf_CDoc* d : app->GetDocuments()) d->IsReadOnlyNow();
    app->UpdateAllDocuments(nullptr, 0, nullptr);
}

// Kind 1 opens an element by name, kind 2 a position, and other kinds just the file. The target is
// left in the application object for the opening document to pick up, so it has to be set before
// OpenDocumentFile. The answer is 1 once the request was taken, whatever the open itself gave.
int32_t Lyrsf_CMainFrame::OnOpenRequest(int64_t kind) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app) return 0;
    // Both targets of an earlier request are cleared first. Otherwise a plain open would jump to
    // the element or position asked for the time before.
    app->m_strItem.clear();
    app->m_nPositionPending = 0;
    if (kind == 1) {
        char item[4096] = {};
        QeshGetParam(item, sizeof item);
        app->m_strItem = item;
    } else if (kind == 2) {
        int32_t* p = app->m_position;
        // The five values go straight into the application's m_position, so that array must have
        // room for at least five.
        QeshGetPosition(&p[0], &p[1], &p[2], &p[3], &p[4]);
        app->m_nPositionPending = 1;
    }
    char file[4096] = {};
    QeshGetFileName(file, sizeof file);
    std::string path = file;
    // The item travels as part of the path: "/p/SFC1.STF" and the item "S1" become
    // "/p/SFC1.STF::S1".
    if (kind == 1) path += "::" + app->m_strItem;
    app->m_nOpenedBefore = 0;
    app->OpenDocumentFile(path);
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    return 1;
}

// Fetches the request belonging to an announced kind and passes it on. The answer is 0 on each
// path, so a request that could not be fetched looks no different to the sender. The buffer is on
// the heap, and running out of memory drops the request instead of ending the editor.
int32_t Lyrsf_CMainFrame::OnEditorRequest(int32_t kind) {
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(kRequestBuffer, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int32_t received = 0;
    if (QeshGetMessage(buffer.data(), static_cast<int32_t>(buffer.size()), &received, Lyrsf_CApp::kRegistration) != 1 ||
        received <= 0)
        return 0;
    // The reported length is cut to the buffer's size, so DispatchRequest can trust `size` as the
    // number of bytes that may be read.
    DispatchRequest(kind, buffer.data(), std::min(buffer.size(), static_cast<size_t>(received)));
    return 0;
}

// Handles one request. `data` holds `size` bytes, and each kind that reads them first checks that
// there are enough; a short request is dropped without a message. A break leaves only the switch,
// so the repaint at the end also follows requests that were dropped or cancelled.
void Lyrsf_CMainFrame::DispatchRequest(int32_t kind, const uint8_t* data, size_t size) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    switch (kind) {
    case 1:
    case 6:
    case 8:
    // These four kinds need nothing but the repaint below. Without their own cases they would fall
    // to the default and bring up the unknown-message box.
    case 10: break;
    case kRequestStepState: {
        // The state of a resource's steps: for the documents of that
        // resource number.
        if (size < 8 || !app) break;
        const int32_t state = ReadI32(data, 0), resource = ReadI32(data, 4);
        for (Lyrsf_CDoc* d : app->GetDocuments())
            if (d->GetResourceNumber() == resource) d->SetStepDebugState(state);
        break;
    }
    case kRequestResourceState: {
        // The state of one resource (configuration and resource references,
        // then the state): only the documents of that resource take it, so
        // that another resource's state never shows in their charts.
        if (size < 12 || !app) break;
        const int32_t configuration = ReadI32(data, 0), resource = ReadI32(data, 4), state = ReadI32(data, 8);
        for (Lyrsf_CDoc* d : app->GetDocuments())
            if (d->m_lRefConfiguration == configuration && d->m_lRefResource == resource) d->SetStepDebugState(state);
        break;
    }
    case kRequestCycleTime: {
        if (size < kCycleSize) break;
        // The answer is the request itself with a new time in it. The incoming bytes are const, so
        // they are copied, and everything outside the time field goes back unchanged.
        std::vector<uint8_t> copy(data, data + kCycleSize);
        // Reads a text field up to its zero byte, or up to the field's end when it has none. A
        // full resource field therefore stops after 128 characters and does not run on into the
        // time.
        auto text = [&copy](size_t offset, size_t end) {
            const char* field = reinterpret_cast<const char*>(copy.data() + offset);
            return std::string(field, strnlen(field, end - offset));
        };
        Wib_CTimeCycle dialog;
        dialog.PutResName(text(kCycleResource, kCycleText));
        dialog.PutInitialTime(text(kCycleText, kCycleSize));
        if (!dialog.DoModal()) break;
        const std::string entered = dialog.GetEnteredTime();
        // Clears the whole field before the new text goes in, so nothing of a longer old time
        // stays behind a shorter one. The copy below stops at 49 bytes, which leaves the last byte
        // zero as the terminator.
        std::memset(copy.data() + kCycleText, 0, kCycleSize - kCycleText);
        std::memcpy(copy.data() + kCycleText, entered.data(), std::min(entered.size(), kCycleSize - kCycleText - 1));
        QeshPutMessage(kAnswerCycleTime, copy.data(), static_cast<int32_t>(kCycleSize), "Zam");
        break;
    }
    default: um::MessageBox("Lyrsfc -> UNKNOWN MESSAGE", Lyrsf_Str(LYRSF_IDS_APP_NAME)); break;
    }
    if (app) app->UpdateAllDocuments(nullptr, 0, nullptr);
}

// Does the switch that the services module announced, and answers 1 also when there is nothing to
// do. A message naming the current mode changes nothing, so going from real target to simulation
// takes a pass through mode 0 first. The steps depend on their order, above all the layout calls
// before and after the mode is stored.
int32_t Lyrsf_CMainFrame::SetTestMode(int32_t mode, int32_t realOrSimulation) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app || mode == app->m_nTestMode) return 1;
    // Must come before m_nTestMode changes. BarSection picks the profile section by the mode, so
    // saving later would write the editing layout under "BARPOSDEBUG". LoadBarLayout near the end
    // relies on the same rule the other way round and needs the new mode.
    SaveBarLayout();
    app->m_nTestMode = mode;
    if (Lyrsf_CDoc* d = GetActiveDocument()) d->SetForcedReadOnly(0);
    // Goes back to 0 whenever test mode ends. OnCommand counts on that: command 896 passes this
    // value on, so that it starts on the real target.
    app->m_nSimulation = mode ? realOrSimulation : 0;
    if (mode) {
        // The debugger starts before the list is set up, because InitSpyList hands over the object
        // that m_debugger.Get() returns.
        StartDebugObject(realOrSimulation);
        InitSpyList();
        if (m_pSpyList) {
            const Lyrsf_CDoc* d = GetActiveDocument();
            // The list is tied to a resource only when the editor works for a single one; else, or
            // without an active document, the resource passed is 0.
            m_pSpyList->SetSingleResource(app->m_nSingleResource,
                                          app->m_nSingleResource && d ? d->m_lRefResource : 0);
            m_pSpyList->setVisible(m_bSpyWanted != 0);
        }
    } else {
        if (m_pSpyList) {
            // The list is saved before it is cleared, or an empty one would be kept. Both happen
            // before the debugger stops and is taken away from the list.
            m_pSpyList->AutoSaveSpy();
            m_pSpyList->ClearSpyList();
            m_pSpyList->hide();
        }
        StopDebugObject();
    }
    OnTestMode(mode != 0, mode != 0 && realOrSimulation != 0);
    Lyrsf_CDebugDisplay::NotifyDebugMode(mode != 0);
    Lyrsf_CCodeWnd::NotifyDebugMode();
    if (mode) {
        for (QWidget* bar : std::initializer_list<QWidget*>{m_pMainBar, m_pSFCBar, m_pILBar, m_pSTBar, m_pLDBar})
            bar->hide();
        m_pTestStandardBar->show();
    } else {
        for (QWidget* bar : std::initializer_list<QWidget*>{m_pTestStandardBar, m_pDebugBar, m_pBreakpointsBar})
            bar->hide();
        m_pMainBar->show();
        m_pSFCBar->show();
    }
    app->UpdateAllDocuments(nullptr, 0, nullptr);
    app->RefreshAllDocumentTitles();
    LoadBarLayout();
    UpdateCommandStates();
    return 1;
}

// ---- debugging -------------------------------------------------------------------------

void Lyrsf_CMainFrame::StartDebugObject(int32_t realOrSimulation) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app) return;
    const Lyrsf_CDoc* d = GetActiveDocument();
    // The frame's own address serves as the key of its debug session, and StopDebugObject passes
    // the same one to end it. With no active document the resource is 0.
    m_debugger.Start(app->GetDataServer(), app->m_strProjectFolder, m_pOutputBar, realOrSimulation,
                     reinterpret_cast<intptr_t>(this), app->m_nSingleResource != 0, d ? d->m_lRefResource : 0);
}

void Lyrsf_CMainFrame::StopDebugObject() {
    // The spy list holds the debug object too, so its pointer is cleared when Stop answers true.
    // Calling this with nothing running, as the destructor may, is expected.
    if (m_debugger.Stop(reinterpret_cast<intptr_t>(this)) && m_pSpyList) m_pSpyList->ClearWIB_Debug();
}

void Lyrsf_CMainFrame::InitSpyList() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!m_pSpyList || !app) return;
    m_pSpyList->Init(&app->GetDataServer(), std::string(), app->m_strProjectPath, std::string(), std::string(),
                     std::string(), 0, 0, 0, m_pOutputBar, 1, m_debugger.Get(), true);
}

// ---- layout ----------------------------------------------------------------------------

namespace {
// Each mode's default layout shows once per process when no layout of that
// mode was saved.
bool g_firstDebugLayout = true;
}  // namespace

// Gives the profile section of the current mode, so editing and debugging keep separate layouts.
// Code that changes the mode has to mind on which side of the change it calls this.
std::string Lyrsf_CMainFrame::BarSection() const {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    return app && app->m_nTestMode ? "BARPOSDEBUG" : "BARPOSEDIT";
}

void Lyrsf_CMainFrame::LoadBarLayout() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    const bool testMode = app && app->m_nTestMode;
    // The bars are restored in both modes, since the restore stands first in the condition. The
    // body is for test mode alone: when the call answers true there, the three debug bars are
    // shown and the flag is cleared for the rest of the process.
    if (RestoreModeBarState(GetProfileFile(), BarSection(), testMode, g_firstDebugLayout, false) && testMode) {
        m_pBreakpointsBar->show();
        m_pTestStandardBar->show();
        m_pDebugBar->show();
        g_firstDebugLayout = false;
    }
}

void Lyrsf_CMainFrame::SaveBarLayout() {
    const std::string profile = GetProfileFile();
    // Nothing is saved while no chart window is open, so an empty frame does not overwrite the
    // stored layout.
    if (profile.empty() || !GetActiveChildFrame()) return;
    const std::string section = BarSection();
    bosk::SaveLayout(*this, profile, section, false);
    CSizingControlBar::GlobalSaveState(this, profile, section);
    SaveDocPlacement(profile, "SFCDocPos");
    Bosk_CWriteWindowPlacement(profile, "SFCWindowPos", Bosk_PlacementOf(*this));
}

// Entering notes the visibility of each bar and hides it, leaving puts the noted state back. A bar
// the user had hidden thus stays hidden afterwards. The index ties a bar to its saved state, so
// the order of the array must be the same both ways.
void Lyrsf_CMainFrame::ShowBarsForFullScreen(bool entering) {
    QWidget* bars[3] = {m_pOptionBar, m_pMainBar, m_pStatusBar};
    for (int i = 0; i < 3; ++i) {
        if (!bars[i]) continue;
        if (entering) {
            m_bFullScreenStates[i] = bars[i]->isVisible();
            bars[i]->hide();
        } else {
            bars[i]->setVisible(m_bFullScreenStates[i]);
        }
    }
}

// ---- documents -------------------------------------------------------------------------

Lyrsf_CChildFrame* Lyrsf_CMainFrame::GetActiveChildFrame() const {
    QMdiArea* area = const_cast<Lyrsf_CMainFrame*>(this)->GetMdiArea();
    QMdiSubWindow* w = area->activeSubWindow();
    // Qt names no active subwindow at times, though charts are open. The last window in the list
    // then stands in, so commands still have a target. The result is null with no window at all,
    // or when the window is not a chart frame.
    if (!w && !area->subWindowList().isEmpty()) w = area->subWindowList().last();
    return qobject_cast<Lyrsf_CChildFrame*>(w);
}

Lyrsf_CDoc* Lyrsf_CMainFrame::GetActiveDocument() const {
    Lyrsf_CChildFrame* frame = GetActiveChildFrame();
    return frame ? frame->GetSfcDocument() : nullptr;
}

const CBaseDocument* Lyrsf_CMainFrame::GetActiveBaseDocument() const { return GetActiveDocument(); }

bool Lyrsf_CMainFrame::GetActiveResourceRefs(int32_t& configuration, int32_t& resource) const {
    // The outputs are written only when there is a document; on false they keep what the caller
    // had in them.
    const Lyrsf_CDoc* d = GetActiveDocument();
    if (!d) return false;
    configuration = d->m_lRefConfiguration;
    resource = d->m_lRefResource;
    return true;
}

// Through the workbench link the editor's other requests take too.
int32_t Lyrsf_CMainFrame::PutWorkbenchRequest(int32_t kind, const void* data, int32_t size) {
    return Vek_WorkbenchLink().PutMessage(kind, data, size);
}

void Lyrsf_CMainFrame::AddDocumentFrame(Lyrsf_CChildFrame* frame) {
    GetMdiArea()->addSubWindow(frame);
    frame->show();
    // The window is added, shown and then made active, and its title is set last.
    GetMdiArea()->setActiveSubWindow(frame);
    frame->OnUpdateFrameTitle();
}

void Lyrsf_CMainFrame::ResetTitle() {
    Lyrsf_CDoc* d = GetActiveDocument();
    const QString app = QString::fromStdString(Lyrsf_Str(LYRSF_IDS_APP_NAME));
    setWindowTitle(d ? plat::codepage::ToQString(d->GetTitle()) + QStringLiteral(" - ") + app : app);
}

void Lyrsf_CMainFrame::ShowHelpContent(QWidget* owner, int32_t topic) {
    // A help handler that was never set counts as false, and the status bar then says that help is
    // not installed.
    if (const Lyrsf_HelpHandler& help = Lyrsf_GetHelp())
        help(owner, false, topic);
    else
        ShowNotInstalled();
}

void Lyrsf_CMainFrame::ShowNotInstalled() {
    if (m_pStatusBar) m_pStatusBar->SetPaneText(0, QString::fromStdString(Lyrsf_Str(LYRSF_IDS_NOT_INSTALLED)));
}

void Lyrsf_CMainFrame::OnHelpContents() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    ShowHelpContent(this, app && app->m_nTestMode ? LYRSF_HELP_CONTENT_TEST : LYRSF_HELP_CONTENT);
}

void Lyrsf_CMainFrame::OnHelpSearch() {
    if (const Lyrsf_HelpHandler& help = Lyrsf_GetHelp())
        help(this, true, LYRSF_HELP_SEARCH);
    else
        ShowNotInstalled();
}

void Lyrsf_CMainFrame::ShowSavingStatus() {
    if (!m_pStatusBar) return;
    m_pStatusBar->SetPaneText(0, QString::fromStdString(Lyrsf_Str(LYRSF_IDS_SAVING)));
    // Starting a running timer begins its time again. A second save after 600 ms therefore keeps
    // the text until 1600 ms after the first.
    m_savingTimer.start(kSavingMs);
}

// ---- Layout ---------------------------------------------------------------------------

Lyrsf_CView* Lyrsf_CMainFrame::GetActiveChartView() const {
    Lyrsf_CChildFrame* frame = GetActiveChildFrame();
    return frame ? frame->GetChartView() : nullptr;
}

// Collects what the layout dialog shows. Only the fields of the view worked in are filled: the LD
// fields for a code view whose current block is LD, else the chart's grid and zoom. The others
// keep the defaults of Values, and ApplyLayout makes the same choice of view when it writes them
// back.
Lyrsf_CDlgLayout::Values Lyrsf_CMainFrame::GetLayoutValues() const {
    Lyrsf_CDlgLayout::Values v;
    // isVisibleTo asks whether the bar would show if the frame did, so the answer stays right
    // while the frame itself is hidden.
    auto shown = [this](const QWidget* bar) { return bar && bar->isVisibleTo(this) ? 1 : 0; };
    v.mainBar = shown(m_pMainBar) || shown(m_pTestStandardBar);
    v.sfcBar = shown(m_pSFCBar);
    v.level2Bar = shown(m_pILBar) || shown(m_pSTBar) || shown(m_pLDBar);
    v.statusBar = shown(m_pStatusBar);
    v.optionBar = shown(m_pOptionBar);
    v.debugBar = shown(m_pDebugBar);
    v.breakpointsBar = shown(m_pBreakpointsBar);
    if (const Lyrsf_CVwCode* code = GetZoomedCodeView()) {
        // The LD settings of the code view whose current block is LD.
        if (code->GetCurrentLdCell()) {
            v.ldGrid = code->GetShowGrid() ? 1 : 0;
            v.ldZoom = Lyrsf_CDlgLayout::RadioOf(code->GetZoom());
            // Radio 3 is the free zoom, and only then is the number itself needed.
            if (v.ldZoom == 3) v.ldOtherZoom = code->GetZoom();
            // The setting counts from 1 and the dialog from 0: a setting of 2 is shown as 1, and
            // ApplyLdLayout adds the 1 again.
            v.contacts = code->GetContactCoilSettings() - 1;
            v.xyRatio = std::clamp(code->GetLdCellRatio(), 1, 5);
        }
    } else if (const Lyrsf_CView* view = GetActiveChartView()) {
        v.chartGrid = view->GetShowGrid() ? 1 : 0;
        v.chartZoom = Lyrsf_CDlgLayout::RadioOf(view->GetZoom());
        if (v.chartZoom == 3) v.chartOtherZoom = view->GetZoom();
    }
    return v;
}

Lyrsf_CDlgLayout::Enables Lyrsf_CMainFrame::GetLayoutEnables() const {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CDlgLayout::Enables e;
    e.testMode = app && app->m_nTestMode;
    // The languages are 1 for IL, 2 for ST and 3 for LD. Anything else means that no code is
    // current, and the dialog then cannot offer the level-2 bar.
    e.level2BarExists = m_nLanguageBar >= 1 && m_nLanguageBar <= 3;
    const Lyrsf_CVwCode* code = GetZoomedCodeView();
    e.chartView = !code && GetActiveChartView() != nullptr;
    e.ldCell = code && code->GetCurrentLdCell();
    // Adjust: the zoom at which the LD block's program fills the view.
    if (e.ldCell) e.adjust = [code] { return code->FitLdZoom(true); };
    return e;
}

// The values from before the dialog are kept, because ApplyLayout has to tell a changed choice
// from one that was only shown. Cancel applies nothing.
void Lyrsf_CMainFrame::OnLayout() {
    const Lyrsf_CDlgLayout::Values before = GetLayoutValues();
    Lyrsf_CDlgLayout dialog(before, GetLayoutEnables(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyLayout(before, dialog.GetValues());
}

// Applies the dialog's values: the bars of the current mode first, then the view worked in.
// `before` must be what the dialog started with, since the zoom is judged by the difference.
void Lyrsf_CMainFrame::ApplyLayout(const Lyrsf_CDlgLayout::Values& before, const Lyrsf_CDlgLayout::Values& v) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (app && app->m_nTestMode) {
        m_pTestStandardBar->setVisible(v.mainBar != 0);
        m_pDebugBar->setVisible(v.debugBar != 0);
        m_pBreakpointsBar->setVisible(v.breakpointsBar != 0);
    } else {
        m_pMainBar->setVisible(v.mainBar != 0);
        m_pSFCBar->setVisible(v.sfcBar != 0);
        // The check is offered only while a code's bar is current: a dialog
        // that could not offer it leaves the wish as it was.
        if (m_nLanguageBar >= 1 && m_nLanguageBar <= 3) m_bLevel2BarWanted = v.level2Bar;
        // Called also when the wish did not change; it works out the visibility of all three
        // language bars again from the wish and the current language.
        ShowLanguageBar(m_nLanguageBar);
    }
    m_pStatusBar->setVisible(v.statusBar != 0);
    m_pOptionBar->setVisible(v.optionBar != 0);
    const std::string profile = GetProfileFile();
    if (Lyrsf_CVwCode* code = GetZoomedCodeView()) {
        if (code->GetCurrentLdCell()) ApplyLdLayout(*code, before, v);
    } else if (Lyrsf_CView* view = GetActiveChartView()) {
        if ((v.chartGrid != 0) != view->GetShowGrid()) view->SetShowGrid(v.chartGrid != 0);
        // The radio alone is not enough to see a change. If the free zoom is chosen before and
        // after and only its number goes from 120 to 140, the radio is 3 both times, so the number
        // is compared with the view's zoom.
        const bool changed = v.chartZoom != before.chartZoom ||
                             (v.chartZoom == 3 && Lyrsf_CDlgLayout::ZoomOf(3, v.chartOtherZoom) != view->GetZoom());
        if (changed && v.chartZoom >= 0) {
            const int zoom = Lyrsf_CDlgLayout::ZoomOf(v.chartZoom, v.chartOtherZoom);
            m_pOptionBar->ShowZoom(zoom);
            view->SetZoom(zoom);
        }
        if (!profile.empty()) plat::profile::WriteString(profile, "Layout", "ShowGrid", std::to_string(v.chartGrid));
    }
}

// Changes only the settings that differ from the code view's, the free zoom excepted, and then
// writes the result to the profile. The caller has checked that the current block is LD.
void Lyrsf_CMainFrame::ApplyLdLayout(Lyrsf_CVwCode& code, const Lyrsf_CDlgLayout::Values& before,
                                     const Lyrsf_CDlgLayout::Values& v) {
    if ((v.ldGrid != 0) != code.GetShowGrid()) code.OnCommand(769);
    // Shown by the zoom box, which keeps it as "LDSettings"/"Zoom".
    if ((v.ldZoom != before.ldZoom || v.ldZoom == 3) && v.ldZoom >= 0) {
        const int zoom = Lyrsf_CDlgLayout::ZoomOf(v.ldZoom, v.ldOtherZoom);
        code.OnZoomMessage(zoom, 0);
        m_pOptionBar->ShowZoom(zoom);
    }
    if (v.contacts >= 0 && v.contacts + 1 != code.GetContactCoilSettings()) code.SetContactCoilSettings(v.contacts + 1);
    // The ratio is held to 1 to 5, as when it was read for the dialog. A view that stood at 7 was
    // shown as 5, so accepting the dialog sets it to 5 even if the user did not touch the field.
    const int ratio = std::clamp(v.xyRatio, 1, 5);
    if (ratio != code.GetLdCellRatio()) code.SetLdCellSize(ratio);
    code.update();
    const std::string profile = GetProfileFile();
    if (profile.empty()) return;
    // The values are read back from the code view and not taken from the dialog, so the profile
    // holds what the view really uses.
    plat::profile::WriteString(profile, "LDSettings", "ShowGrid", std::to_string(code.GetShowGrid() ? 1 : 0));
    plat::profile::WriteString(profile, "LDSettings", "ContactCoilsSettings",
                               std::to_string(code.GetContactCoilSettings()));
    plat::profile::WriteString(profile, "LDSettings", "XYRatio", std::to_string(code.GetLdCellRatio()));
}

// ---- build -----------------------------------------------------------------------------

void Lyrsf_CMainFrame::OnOutputLine(const Tov_OutputLine& line) {
    // The text is copied into the queued call, because the line passed in need not live until the
    // frame's event loop gets to it. Queuing also lets the toolchain call from its own thread
    // while the bar is touched only in the frame's.
    const std::string text = line.text;
    QMetaObject::invokeMethod(this, [this, text] {
        if (m_pOutputBar) m_pOutputBar->OnBuildLine(text);
    }, Qt::QueuedConnection);
}

void Lyrsf_CMainFrame::OnBuildEnd(uint32_t message, uint32_t counts) {
    // Queued like the output lines. Qt delivers queued calls to one object in the order they were
    // posted, so the lines posted earlier are shown before the build is closed.
    QMetaObject::invokeMethod(this, [this, message, counts] {
        if (!m_pOutputBar) return;
        if (message == TOV_MSG_BUILD_STOPPED)
            m_pOutputBar->OnBuildAborted(counts);
        else
            m_pOutputBar->OnBuildFinished(counts);
        UpdateCommandStates();
    }, Qt::QueuedConnection);
}

// Saves the active POU as far as the user agrees, then starts either the check of this POU or,
// while m_bBuildBeforeTest is set, a build of the whole project by the services module. It returns
// early when a build is running, when there is no document, and when a save is cancelled or fails;
// a caller that must know whether a project build started reads m_bProjectBuildAsked.
void Lyrsf_CMainFrame::OnBuildProgram() {
    if (Tov_IsThreadRunning()) return;
    Lyrsf_CDoc* d = GetActiveDocument();
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!d || !app) return;
    // A copy, because the ending is cut off further down. Saving needs the full path, so the cut
    // has to stay after it.
    std::string path = d->GetPathName();
    m_pOutputBar->Clear();
    if (!d->AskSave(1)) return;
    int answer = um::IDYES;
    // A save that was already turned down is not asked about again, and the build runs on what is
    // on the disk. The flag is set back to 1 below, so the refusal holds for this build only. The
    // question comes only if the option asks for it; otherwise changes are saved without one.
    if (d->m_nSaveAccepted == 0)
        answer = um::IDNO;
    else if (d->IsModified() && app->m_nAskBeforeBuildSave)
        answer = Lyrsf_AskSaveModifications(path);
    d->m_nSaveAccepted = 1;
    if (answer == um::IDCANCEL) return;
    // A failed save stops the build, which would otherwise work on the old file.
    if (answer == um::IDYES && d->IsModified() && !d->OnSaveDocument(path)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cuts the ending, so "/p/SFC1.STF" becomes "/p/SFC1". The dot has to come after the last
    // slash: in "/p.x/SFC1" it belongs to a folder and stays.
    if (const size_t dot = path.find_last_of('.'); dot != std::string::npos && dot > path.find_last_of('/'))
        path.resize(dot);
    m_pOutputBar->show();
    if (m_bBuildBeforeTest) {
        m_bProjectBuildAsked = QeshBuildCurrentProject(0, 0) != 0;
        if (!m_bProjectBuildAsked) m_pOutputBar->OnBuildNotAsked();
    } else
        Tov_CheckPOUThread(this, path.c_str(), 0);
    QApplication::restoreOverrideCursor();
    UpdateCommandStates();
}

// ---- test mode from the editor ----------------------------------------------------------

bool Lyrsf_CMainFrame::CheckCompiledBeforeTest(int command) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    // True lets the command run now. That is so at once when test mode is already on, since
    // leaving it needs no compiled project, and when no document is open. False means that the
    // user backed out, a save was refused, or a build was chosen instead.
    if (!app || app->m_nTestMode) return true;
    Lyrsf_CDoc* d = GetActiveDocument();
    if (!d) return true;
    if (!app->SaveAllModified()) return false;
    std::string folder = d->GetPathName();
    // Takes off three levels, the file name first: "/a/b/c/d/SFC1.STF" becomes "/a/b/c/d", then
    // "/a/b/c", then "/a/b". A path with fewer separators stops early with what is left.
    for (int i = 0; i < 3; ++i) {
        const size_t slash = folder.find_last_of("/\\");
        if (slash == std::string::npos) break;
        folder.resize(slash);
    }
    Tov_CCheckObserver check(this, m_checkLines);
    if (!Tov_DoesProjectNeedRecompilation(&check, folder.c_str(), 0, nullptr, 0)) return true;
    const std::string caption = d->GetPOURow() ? d->GetPOUName() : Lyrsf_Str(LYRSF_IDS_APP_NAME);
    const int answer =
        um::MessageBox(Lyrsf_Str(LYRSF_IDS_NOT_COMPILED), caption, um::MB_YESNOCANCEL | um::MB_ICONQUESTION);
    if (answer == um::IDYES) {
        // Cleared first, because OnBuildProgram can return before it gets to set it. A value left
        // from an earlier build would then arm the command although nothing is being built.
        m_bProjectBuildAsked = false;
        m_bBuildBeforeTest = 1;
        OnBuildProgram();
        m_bBuildBeforeTest = 0;
        // The end of the workbench's build runs the command.
        if (m_bProjectBuildAsked) m_pOutputBar->SetCommandAfterBuild(command);
        return false;
    }
    // Only reached with No or Cancel. No runs the command on the project as it is, Cancel drops
    // it.
    return answer == um::IDNO;
}

// Asks for the other mode but does not switch by itself. The hooks lie on the two sides of the
// request: the stop hook runs before debugging ends, the start hook only after the services module
// has accepted the start.
void Lyrsf_CMainFrame::ToggleTestMode(int32_t realOrSimulation) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app) return;
    const std::string database = app->m_strProjectFolder + "/PrjLibrary.mdb";
    const bool entering = app->m_nTestMode == 0;
    if (!entering) ProHookOnStopDebug(database.c_str(), realOrSimulation);
    if (Lyrsf_CDoc* d = GetActiveDocument()) d->SetForcedReadOnly(entering ? 1 : 0);
    // The services module tells every registered program (this one too,
    // message 1045), which switches the mode.
    if (QeshTestMode(entering ? 1 : 0, realOrSimulation) && entering)
        ProHookOnStartDebug(database.c_str(), realOrSimulation);
}

void Lyrsf_CMainFrame::OnBrowser() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (!app) return;
    // With a single resource the browser opens on the folder of the current POU, else on the
    // project folder. The second argument tells the two cases apart.
    if (app->m_nSingleResource) {
        std::string folder = app->m_strCurrentPOUPath;
        if (const size_t slash = folder.find_last_of("/\\"); slash != std::string::npos) folder.resize(slash);
        QeshBrowse(folder.c_str(), 1);
    } else {
        QeshBrowse(app->m_strProjectFolder.c_str(), 0);
    }
}

// ---- commands --------------------------------------------------------------------------

bool Lyrsf_CMainFrame::IsCommandEnabled(int id) const {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CDoc* d = GetActiveDocument();
    // Decides whether a command may run now. The order counts: the focused code view is asked
    // first and its answer is final for commands it routes, then keyword buttons are refused, and
    // only then come the frame's own rules. An id without a rule is enabled.
    const bool testMode = app && app->m_nTestMode;
    // The level-2 code view answers its commands while it is active.
    if (const Lyrsf_CVwCode* code = GetActiveCodeView(); code && code->RoutesCommand(id))
        return code->IsCommandEnabled(id);
    // A keyword button needs a code view to type into.
    if (Lyrsf_CVwCode::KeywordOf(id)) return false;
    switch (id) {
    case 57603: return d && !d->IsReadOnlyNow();
    case 817: return d && !d->IsReadOnlyNow() && !Tov_IsThreadRunning();
    case 958: return testMode;
    case 896: return !Tov_IsThreadRunning();
    // Simulation can be started from editing and stopped while it runs, but not reached from a
    // session on the real target, where m_nSimulation is 0.
    case 912: return !Tov_IsThreadRunning() && !(testMode && app->m_nSimulation == 0);
    case 833:
    case 816:
    case 781: return d != nullptr;
    case 57607: return d != nullptr;
    case 57602: return d != nullptr;
    case 57665: return true;
    case 57643: return d && !d->IsReadOnlyNow() && d->GetUndoRedo()->GetUndoCount() > 0;
    case 57644: return d && !d->IsReadOnlyNow() && d->GetUndoRedo()->GetRedoCount() > 0;
    case 782: return d && !d->IsReadOnlyNow() && d->GetContext().HasSelection();
    case 813: return d && !d->IsReadOnlyNow() && !d->GetElements().empty();
    // These belong to the debug display of the active chart, which has to exist and be running
    // before it is asked.
    case 901: case 902: case 903: case 904: case 905: case 906: {
        const Lyrsf_CDebugDisplay* display = Lyrsf_CDebugDisplay::Of(GetActiveChartView());
        return display && display->IsRunning() && display->IsCommandEnabled(id);
    }
    case 814: case 871: case 834: case 836:
    case 876: case 879: case 881: case 883: case 884: case 885: case 886: case 887: case 888: case 889: case 890:
    case 892: case 995: case 869: case 999: case 907: {
        const Lyrsf_CVwCode* code = GetActiveCodeView();
        return code && code->IsCommandEnabled(id);
    }
    default:
        if (IsChartCommand(id)) {
            // The chart's commands wait while a code view is the active view.
            const Lyrsf_CView* view = GetActiveCodeView() ? nullptr : GetActiveChartView();
            return view && view->IsCommandEnabled(id);
        }
        return true;
    }
}

// Brings the window of an open document to the front, so that it becomes the active chart RunFind
// looks at. It does not open a document; false says that the path is not open here.
bool Lyrsf_CMainFrame::ShowChartForFind(const std::string& path) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CDoc* named = app ? app->FindOpenDocument(path) : nullptr;
    return named && ShowSubWindow(named->GetFrame());
}

// Runs one request of the find dialog on the active chart. It first picks the code view to walk
// in: the focused one if it belongs to this document, else the document's first, else, for Find
// Next alone, a column opened on the first element that holds the text. Replace All can do without
// a code view and always answers 0; with no chart Replace answers 1 and Find Next 0.
int32_t Lyrsf_CMainFrame::RunFind(uint32_t message, const std::string& find, const std::string& replace,
                                  bool matchCase, bool wholeWord, bool fromStart) {
    // The dialog's replace is answered 1 whether there was anything to
    // replace or not; find next answers whether it found a match.
    const int32_t nothing = message == QESH_MSG_REPLACE ? 1 : 0;
    Lyrsf_CView* chart = GetActiveChartView();
    Lyrsf_CDoc* doc = chart ? chart->GetDocument() : nullptr;
    if (!doc) return nothing;
    // The code view the user works in; else the document's first, which
    // then starts after the chart's current element.
    Lyrsf_CVwCode* active = GetActiveCodeView();
    // The focus may still be in another chart's code (a request brought
    // this chart forward while the window was inactive).
    if (active && active->GetDocument() != doc) active = nullptr;
    Lyrsf_CVwCode* code = active;
    if (!code && !doc->GetCodeViews().empty()) code = doc->GetCodeViews().front();
    // A chart whose level-2 code was never opened: the find opens its code
    // column, on the first element holding the text, and walks from there.
    if (!code && message == QESH_MSG_FIND_NEXT)
        if (Lyrsf_CElt* holding = Lyrsf_CLevel2Find::FirstHolding(*doc, find, matchCase, wholeWord))
            if (Lyrsf_CChildFrame* frame = GetActiveChildFrame()) code = frame->ShowLevel2(holding, 0);
    const Lyrsf_CEltList& selection = doc->GetContext().GetSelection();
    // Without a focused code view the search starts from the first selected element; null means
    // that nothing is selected.
    Lyrsf_CElt* from = selection.empty() ? nullptr : selection.front();
    if (message == QESH_MSG_REPLACE_ALL) {
        // `code` may be null here, when no level-2 code of the document was ever opened. The last
        // argument says whether the user was working in that code view.
        Lyrsf_CLevel2Find::FindReplace(*doc, find, replace, matchCase, wholeWord, code, from, active != nullptr);
        return 0;
    }
    if (!code) return nothing;
    if (message == QESH_MSG_REPLACE) {
        Lyrsf_CLevel2Find::ReplaceCurrent(*doc, *code, find, replace, matchCase, wholeWord);
        return 1;
    }
    if (message != QESH_MSG_FIND_NEXT) return 0;
    // From the start: the chart's first element in reading order, from its
    // first section's top, wherever the code view or the chart stood.
    const bool found = fromStart ? Lyrsf_CLevel2Find::FindNext(*doc, *code, nullptr, find, matchCase, wholeWord,
                                                                false, false)
                                 : Lyrsf_CLevel2Find::FindNext(*doc, *code, from, find, matchCase, wholeWord,
                                                                false, active != nullptr);
    return found ? 1 : 0;
}

namespace {

// One opener for the whole process, made at first use, so it can be set before any frame exists.
// An empty function means that the services module's dialog is shown.
std::function<int32_t(const Lyrsf_CMainFrame::FindDialogRequest&)>& LyrsfFindDialogOpener() {
    static std::function<int32_t(const Lyrsf_CMainFrame::FindDialogRequest&)> opener;
    return opener;
}

}  // namespace

void Lyrsf_CMainFrame::SetFindDialogOpener(std::function<int32_t(const FindDialogRequest&)> opener) {
    LyrsfFindDialogOpener() = std::move(opener);
}

// Gathers the selected text and the place of the POU in the project, then opens the find dialog.
// The dialog does not search by itself: its requests come back as workbench messages and end in
// RunFind.
void Lyrsf_CMainFrame::OnFindReplace() {
    Lyrsf_CView* chart = GetActiveChartView();
    Lyrsf_CDoc* doc = chart ? chart->GetDocument() : nullptr;
    if (!doc) return;
    FindDialogRequest request;
    // The text: what the current level-2 block has selected.
    if (Lyrsf_CVwCode* code = GetActiveCodeView()) {
        COutlookStyleView* list = code->GetBlockList();
        const int current = list->GetCurrentBlock();
        // There may be no current block, so the index is checked at both ends before it is used.
        if (current >= 0 && current < list->GetBlockCount()) {
            QWidget* pane = list->GetBlock(current).view;
            if (auto* text = qobject_cast<Lyrsfc_CRichEditColor*>(pane)) {
                request.text = plat::codepage::GuardedBytes(text->GetSelectedText());
            } else if (auto* grid = qobject_cast<Lyrsf_CCodeWnd*>(pane); grid && grid->GetLdCell()) {
                _EltRef ref;
                // For an LD block the search text is the text of the selected element, as there is
                // no text selection to take.
                grid->GetLdCell()->GetSelectedElementRef(&ref);
                request.text = ref.text;
            }
        }
    }
    const std::string& path = doc->GetPathName();
    // The project's folder is cut out of the document's path. With the path "/x/prj1/c/SFC1.STF"
    // and the project path "prj1" the match is at 3, and the first 3 + 4 characters give
    // "/x/prj1". When the project path is empty or not found, the request carries no project.
    const size_t at = doc->m_strProjectPath.empty() ? std::string::npos : path.find(doc->m_strProjectPath);
    if (at != std::string::npos) request.project = path.substr(0, at + doc->m_strProjectPath.size());
    doc->PrepareCodeViews();
    request.configuration = doc->GetConfigurationName();
    if (const Ruk_CTResource* resource = doc->GetResourceRow()) request.resource = resource->m_Name;
    request.pou = doc->GetPOUName();
    request.scope = 3;
    request.owner = static_cast<intptr_t>(window()->winId());
    if (const auto& opener = LyrsfFindDialogOpener()) {
        opener(request);
        return;
    }
    QeshShowFindReplaceDialog(request.project.c_str(), request.configuration.c_str(), request.resource.c_str(),
                              request.pou.c_str(), request.text.c_str(), request.scope, request.owner);
}

// Like GetActiveCodeView, but it also finds the code view when the focus has moved on to a bar or
// a dialog, as long as no chart view had the focus in between. The result can be null, and callers
// then turn to the chart.
Lyrsf_CVwCode* Lyrsf_CMainFrame::GetZoomedCodeView() const {
    if (Lyrsf_CVwCode* code = GetActiveCodeView()) return code;
    return m_bCodeViewActive ? m_pLastCodeView.data() : nullptr;
}

// Goes up from the frame's focused widget, because the focus usually lies in a control inside the
// code view and not on the view itself. Null means that the commands belong to the chart.
Lyrsf_CVwCode* Lyrsf_CMainFrame::GetActiveCodeView() const {
    // The frame's focus child, also while another window is active.
    for (QWidget* w = focusWidget(); w; w = w->parentWidget())
        if (auto* code = qobject_cast<Lyrsf_CVwCode*>(w)) return code;
    return nullptr;
}

bool Lyrsf_CMainFrame::IsChartCommand(int id) const {
    // 759 is the frame module's Step while debugging.
    if (id == 759) {
        // In test mode 759 is left out, so that it reaches OnFrameCommand as the debug step. While
        // editing, the chart view decides whether the id is one of its own.
        Lyrsf_CApp* app = Lyrsf_CApp::Get();
        if (app && app->m_nTestMode) return false;
    }
    return Lyrsf_CView::IsViewCommand(id);
}

// Gives the chart and level-2 commands their texts, keys and tips, and fills the Chart menu and
// the LD and SFC bars. It runs once, from Create; a second run would add another Chart menu.
void Lyrsf_CMainFrame::AddChartCommands() {
    // The chart view's commands: menu text and key, then the status text
    // and tool tip after the line feed. A command that needs a module this
    // installation does not hold says so.
    for (int id : m_chartCommands) {
        const QString text = QString::fromLatin1(Lyrsf_CView::CommandText(id));
        // The part before the line feed is the menu text with its key after a tab, and the part
        // after it is the tip. A text of "A\tCtrl+L\nB" gives the menu text "A", the key Ctrl+L
        // and the tip "B".
        const QString menuPart = text.section(QLatin1Char('\n'), 0, 0);
        QAction* action = GetCommandAction(id, menuPart.section(QLatin1Char('\t'), 0, 0));
        const QString key = menuPart.section(QLatin1Char('\t'), 1);
        if (key.startsWith(QLatin1String("Ctrl+"))) action->setShortcut(QKeySequence(key));
        QString status = text.contains(QLatin1Char('\n')) ? menuPart : QString();
        QString tip = text.section(QLatin1Char('\n'), 1);
        const std::string unavailable = Lyrsf_CView::UnavailableText(id);
        // The reason why a command is unavailable takes the place of both texts, so it shows in
        // the status bar and in the tip alike.
        if (!unavailable.empty()) status = tip = QString::fromStdString(unavailable);
        if (!status.isEmpty()) action->setStatusTip(status);
        if (!tip.isEmpty()) action->setToolTip(tip);
        // Tool bar buttons show the short name.
        const QString shortName = text.section(QLatin1Char('\n'), 1);
        if (!shortName.isEmpty()) action->setIconText(shortName);
    }
    GetCommandAction(769)->setStatusTip(QStringLiteral("Display the grid"));
    // The level-2 block list's commands, for the code view that has the focus.
    const std::pair<int, const char*> blockCommands[] = {
        {814, "Add &Action Block\nAdd a new action block\nAdd Action Block"},
        {834, "Move Action Block Up\nMove current action block up\nMove Action Block Up"},
        {836, "Move Action Block Down\nMove current action block down\nMove Action Block Down"},
        {871, "Delete Action &Block\nDelete current action block\nDelete Action Block"}};
    // Menu text, prompt and tool tip, separated by line ends.
    const auto describe = [this](int id, const char* text) {
        // Each text passed in needs two line feeds, since parts 1 and 2 are read without a test. A
        // key after a tab stays in the menu text, but no shortcut is set from it.
        const QStringList parts = QString::fromLatin1(text).split(QLatin1Char('\n'));
        QAction* action = GetCommandAction(id, parts[0]);
        action->setStatusTip(parts[1]);
        action->setToolTip(parts[2]);
        action->setIconText(parts[2]);
        return action;
    };
    for (const auto& [id, text] : blockCommands) describe(id, text);
    // The code view's selectors and debug commands. Debug FB's F11 is the
    // code view's key (the chart has its own F11).
    const std::pair<int, const char*> codeCommands[] = {
        {869, "&Insert / Set Identifier\tCtrl+I\nInsert / Set Identifier \n Insert / Set Identifier"},
        {999, "Ins&ert / Set Block\nInsert / Set Block \n Insert / Set Block"},
        {907, "Debug &FB\tF11\nDebug FB\nDebug FB"},
        {995, "Add to Spy List\nAdd the selected variable to the spy list\nAdd to Spy List"},
    };
    for (const auto& [id, text] : codeCommands) describe(id, text);
    // Set by hand, since describe only shows the key and does not bind it.
    GetCommandAction(869)->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    // The LD bar: the LD cell of the current block in the code view.
    const std::pair<int, const char*> ldCommands[] = {
        {883, "Contact on the left\nAdd a contact on the left\nContact on the left"},
        {884, "Contact on the right\nAdd a contact on the right\nContact on the right"},
        {885, "Parallel Contact\nAdd a contact in parallel\nParallel Contact"},
        {886, "Coil\nAdd a coil\nCoil"},
        {887, "Block on the left\nAdd a block on the left\nBlock on the left"},
        {888, "Block on the right\nAdd a block on the right\nBlock on the right"},
        {889, "Parallel Block\nAdd a block in parallel\nParallel Block"},
        {890, "Jump\nAdd a jump to a rung label\nJump"},
        {892, "Change Coil/Contact type\nChange current coil/contact type\nChange Coil/Contact type"},
        {876, "Insert Ne&w Rung\tCtrl+R\nInsert a new rung before selection\nInsert New Rung"},
    };
    for (const auto& [id, text] : ldCommands) {
        QAction* action = describe(id, text);
        // 876 is left off the bar and keeps only its action.
        if (m_pLDBar && id != 876) m_pLDBar->addAction(action);
    }
    // The option bar's LD cell sizes.
    describe(879, "Increase LD cell size\nIncrease Cell Size (LD)\nIncrease Cell Size (LD)");
    describe(881, "Decrease LD cell size\nDecrease Cell Size (LD)\nDecrease Cell Size (LD)");
    QMenu* chart = menuBar()->addMenu(QStringLiteral("&Chart"));
    // The same actions as on the bars, so one change of state shows in both places. 0 is a
    // separator here too.
    for (int id : {57635, 57634, 57637, 57639, 0, 786, 807, 0, 768, 758, 759, 760, 762, 764, 753, 765, 755, 756, 0,
                   754, 769, 0, 874, 875, 872, 57653, 0, 814, 834, 836, 871, 0, 869, 999})
        if (id == 0) chart->addSeparator(); else chart->addAction(GetCommandAction(id));
    if (m_pSFCBar) {
        // The chart's tools show their pictures, named in their tips.
        for (int id : {768, 758, 759, 760, 762, 764, 753, 765, 755, 756, 754, 814, 834, 836, 871}) {
            QAction* action = GetCommandAction(id);
            action->setIcon(Lyrsf_ChartToolIcon(id));
            m_pSFCBar->addAction(action);
        }
        m_pSFCBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_pSFCBar->setIconSize(QSize(16, 16));
    }
}

// Brings texts, check marks and enabled states in line with the mode, the active chart and the
// focus. Nothing here follows a change by itself, so code that changes one of these calls this
// afterwards, as OnCommand and the focus and window handlers do.
void Lyrsf_CMainFrame::UpdateCommandStates() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    const bool testMode = app && app->m_nTestMode;
    for (int id : {57602, 57603, 817, 958, 896, 912, 833, 816, 781, 57607, 813, 57643, 57644, 782})
        GetCommandAction(id)->setEnabled(IsCommandEnabled(id));
    // The texts name the mode and keep the keys that run them.
    GetCommandAction(896)->setText(QString::fromStdString(
        Lyrsf_Str(testMode ? LYRSF_IDS_STOP_DEBUG : LYRSF_IDS_DEBUG_TARGET) + "\tAlt+F6"));
    const bool simulating = testMode && app->m_nSimulation;
    // The key is put back behind the text each time, because setText replaces the whole of it.
    GetCommandAction(912)->setText(QString::fromStdString(
        Lyrsf_Str(simulating ? LYRSF_IDS_STOP_SIMULATION : LYRSF_IDS_SIMULATION) + "\tAlt+F7"));
    GetCommandAction(957)->setChecked(m_pOutputBar && m_pOutputBar->isVisible());
    GetCommandAction(958)->setChecked(m_pSpyList && m_pSpyList->isVisible());
    if (app)
        for (int id : {828, 830, 893, 909, 910}) GetCommandAction(id)->setChecked(app->IsCommandChecked(id));
    UpdateFrameCommands();
    // Asks IsChartCommand again for each id: in test mode 759 is the frame's step, whose state
    // UpdateFrameCommands has just set, and this loop must not overwrite it.
    for (int id : m_chartCommands)
        if (IsChartCommand(id)) GetCommandAction(id)->setEnabled(IsCommandEnabled(id));
    for (int id : {814, 834, 836, 871, 869, 999, 907, 995}) GetCommandAction(id)->setEnabled(IsCommandEnabled(id));
    // Without a chart its buttons wait: the LD cell sizes (a code view
    // worked in decides them), the Browser and the zoom box.
    const bool chart = GetActiveDocument() != nullptr;
    for (int id : {879, 881, 908})
        GetCommandAction(id)->setEnabled(chart && (!GetActiveCodeView() || IsCommandEnabled(id)));
    if (m_pOptionBar && m_pOptionBar->GetZoomBox()) m_pOptionBar->GetZoomBox()->setEnabled(chart);
    // Rename names what it renames: the one step or transition selected.
    if (const Lyrsf_CView* view = GetActiveChartView(); view && view->GetDocument())
        if (const Lyrsf_CElt* target = Lyrsf_RenameTarget(view->GetDocument()->GetContext().GetSelection()))
            GetCommandAction(872)->setText(QString::fromStdString(Lyrsf_Str(
                target->GetKind() == Lyrsf_CElt::KIND_STEP ? LYRSF_IDS_RENAME_STEP : LYRSF_IDS_RENAME_TRANSITION)));
}

// Shows the bar for a language, 1 for IL, 2 for ST and 3 for LD, and hides the other two; 0 hides
// all three. The language is remembered even while the user has the bar switched off, so that
// ApplyLayout can bring up the right one when it is wanted again.
void Lyrsf_CMainFrame::ShowLanguageBar(int kind) {
    // The bar of the current code's language, shown while the user wants
    // the level-2 bar.
    m_nLanguageBar = kind;
    const int shown = m_bLevel2BarWanted ? kind : 0;
    m_pILBar->setVisible(shown == 1);
    m_pSTBar->setVisible(shown == 2);
    m_pLDBar->setVisible(shown == 3);
}

// isHidden tells whether the bar itself was hidden, so the answer holds while the main window is
// not on the screen. 0 means that none is shown.
int Lyrsf_CMainFrame::GetShownLanguageBar() const {
    if (!m_pILBar->isHidden()) return 1;
    if (!m_pSTBar->isHidden()) return 2;
    if (!m_pLDBar->isHidden()) return 3;
    return 0;
}

// The entry for callers that have not checked the command, since OnCommand runs what it is given.
// A command without an action has no state to respect and goes through.
void Lyrsf_CMainFrame::RouteCommand(int id) {
    if (HasCommandAction(id) && !IsCommandEnabled(id)) return;
    OnCommand(id);
}

// Runs a command in the order IsCommandEnabled judges it: the focused code view first, then the
// frame's own cases, the chart, the frame module and last the application. It does not ask whether
// the command is enabled. The two methods have to agree on who owns an id, or a command would be
// enabled by one and run by another.
void Lyrsf_CMainFrame::OnCommand(int id) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    Lyrsf_CDoc* d = GetActiveDocument();
    if (Lyrsf_CVwCode* code = GetActiveCodeView(); code && code->RoutesCommand(id)) {
        code->OnCommand(id);
        UpdateCommandStates();
        return;
    }
    switch (id) {
    case 957: m_pOutputBar->setVisible(!m_pOutputBar->isVisible()); break;
    case 978: m_pOutputBar->Clear(); break;
    case 958:
        // The wish is kept apart from the visibility, because the list is shown in test mode only.
        // SetTestMode reads it when debugging starts.
        m_bSpyWanted = m_bSpyWanted ? 0 : 1;
        if (m_pSpyList && app && app->m_nTestMode) m_pSpyList->setVisible(m_bSpyWanted != 0);
        break;
    case 817: OnBuildProgram(); break;
    case 57603:
        if (d) d->OnSave();
        break;
    case 57602:
        // The chart's window asks to save its changes; a refusal keeps it.
        if (Lyrsf_CChildFrame* frame = GetActiveChildFrame()) frame->close();
        break;
    case 57665: close(); break;
    case 57604:
        if (d) d->OnSaveAsText();
        break;
    case 781:
        if (d) d->EditDescription();
        break;
    case 57607:
        // Print: the print hook, then the print module for this POU.
        if (d) d->PrintPOU(this, [] { return QeshIsFennrickMode() != 0; });
        break;
    case 996: OnLayout(); break;
    case 898: OnHelpContents(); break;
    case 57667: OnHelpSearch(); break;
    case 838: m_pOptionBar->ZoomIn(); break;
    case 839: m_pOptionBar->ZoomOut(); break;
    case 896:
    case 899:
        // 899 does the same as 896 and passes 896 on, which is the command that runs after a
        // build. The current simulation value goes along, so that leaving a simulation is reported
        // as one; from editing it is 0 and starts the real target.
        if (app && CheckCompiledBeforeTest(896)) ToggleTestMode(app->m_nSimulation);
        break;
    case 912:
        if (CheckCompiledBeforeTest(912)) ToggleTestMode(1);
        break;
    case 908: OnBrowser(); break;
    case 785: OnFindReplace(); break;
    case 901: case 902: case 903: case 904: case 905: case 906:
        if (Lyrsf_CDebugDisplay* display = Lyrsf_CDebugDisplay::Of(GetActiveChartView())) display->OnCommand(id);
        break;
    case 57643:
        if (d) {
            // Undo and redo mark the document as changed and repaint the views. The command is
            // disabled with an empty history, so RouteCommand does not get here with nothing to
            // undo.
            d->GetUndoRedo()->Undo();
            d->SetModifiedFlag(true);
            d->UpdateAllViews(nullptr, 0, nullptr);
        }
        break;
    case 57644:
        if (d) {
            d->GetUndoRedo()->Redo();
            d->SetModifiedFlag(true);
            d->UpdateAllViews(nullptr, 0, nullptr);
        }
        break;
    case 782:
        if (d) {
            d->GetContext().DeleteSelection();
            d->UpdateAllViews(nullptr, 0, nullptr);
        }
        break;
    case 813:
        // Renumber: no undo record; the document is changed whenever a
        // numbered element took part.
        if (d && !d->GetElements().empty()) {
            Lyrsf_CRenumber renumber(d->m_lGeneration3);
            if (renumber.Run(d->GetElements())) {
                d->SetModifiedFlag(true);
                // The numbers are part of the names shown by the code views, so their captions are
                // refreshed. Null stands for all of them, as any element may have a new number.
                d->RefreshCodeViewCaptions(nullptr);
            }
            d->UpdateAllViews(nullptr, 0, nullptr);
        }
        break;
    case 814: case 871: case 834: case 836:
    case 876: case 879: case 881: case 883: case 884: case 885: case 886: case 887: case 888: case 889: case 890:
    case 892: case 995:
        if (Lyrsf_CVwCode* code = GetActiveCodeView()) code->OnCommand(id);
        break;
    default:
        if (IsChartCommand(id)) {
            // While a code view has the focus the chart's command does nothing, and it is not
            // passed on to the frame or the application either.
            if (Lyrsf_CView* view = GetActiveChartView(); view && !GetActiveCodeView()) view->OnCommand(id);
            break;
        }
        // The application gets only what the frame module did not take.
        if (!OnFrameCommand(id) && app) app->OnCommand(id);
        break;
    }
    UpdateCommandStates();
}

void Lyrsf_CMainFrame::keyPressEvent(QKeyEvent* event) {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    // Handles the Alt keys, which have no shortcuts on their actions. Those listed end here even
    // when their command may not run, and others go on to the base class.
    if (event->modifiers() & Qt::AltModifier) {
        switch (event->key()) {
        case Qt::Key_F3: {
            Lyrsf_CDoc* d = GetActiveDocument();
            // Makes the read-only test itself, because OnBuildProgram has none; whether a build is
            // already running is tested there.
            if (d && !d->IsReadOnlyNow()) OnBuildProgram();
            return;
        }
        case Qt::Key_F6:
            // During a simulation this key does nothing, so that it cannot end the simulation in
            // place of Alt+F7.
            if (app && app->m_nSimulation == 0) OnCommand(896);
            return;
        case Qt::Key_F7:
            if (!Tov_IsThreadRunning()) OnCommand(912);
            return;
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F10: {
            // In test mode: the single step, the step into or one cycle of
            // the active chart's resource, when it is halted.
            const int button = event->key() == Qt::Key_F8 ? 0 : event->key() == Qt::Key_F9 ? 1 : 5;
            const Lyrsf_CDoc* d = GetActiveDocument();
            // The button numbers are those of the frame module: F8 gives 0, F9 gives 1 and F10
            // gives 5. The state tested is that of the active chart's own resource, so a resource
            // that is halted elsewhere does not enable the key.
            if (app && app->m_nTestMode && d && ShouldEnableDebugButton(button, d->m_nDebugState))
                OnStepButton(button);
            return;
        }
        default: break;
        }
    }
    CSpawnMDIFrameWnd::keyPressEvent(event);
}

// The flag is set before close(), which runs closeEvent at once, so it can already be read while
// the window closes.
void Lyrsf_CMainFrame::CloseFromWorkbench() {
    m_bClosedByWorkbench = true;
    close();
}

// Closes in steps that can each stop it: the toolchain's thread has to be finished, then each
// chart window has to agree. An ignored event keeps the editor open.
void Lyrsf_CMainFrame::closeEvent(QCloseEvent* event) {
    if (!Tov_VerifyOwnThreadComplete(1)) {
        event->ignore();
        return;
    }
    // The spied variables are kept for the next debugging.
    if (m_pSpyList) m_pSpyList->AutoSaveSpy();
    // Has to come before the charts are closed, because SaveBarLayout does nothing once no chart
    // window is left.
    SaveBarLayout();
    // Each document window asks for its own changes; one that refuses keeps
    // the editor open.
    for (QMdiSubWindow* w : GetMdiArea()->subWindowList()) {
        // The windows are closed one after the other, so when the third of four refuses, the first
        // two are already gone and the editor stays open with the rest.
        if (!w->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
