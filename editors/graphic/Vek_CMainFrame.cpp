/*
 * Runs the editor's main window: it builds the menus, tool bars and docked panes, and offers each
 * command to the active view, the base frame, its own switch and the application in turn.
 * Notifications from the workbench open and close documents, run searches and switch test mode;
 * that switch saves one bar layout, starts or stops the debugger and loads the other layout. After
 * commands, key and mouse releases and build changes, UpdateCommandStates brings the actions in
 * line with the state. Create must succeed first, since it makes the bars that the layout code
 * uses.
 */
#include "editors/graphic/Vek_CMainFrame.h"
#include "platform/codepage/QtCodePage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugOutput.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"
#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CBaseDocument.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/Vek_COutputBar.h"
#include "editors/graphic/Vek_DebugStateLog.h"
#include "editors/graphic/Vek_ServicesWatch.h"
#include "editors/graphic/Vek_CDocLD.h"
#include "editors/graphic/Vek_DiagramView.h"
#include "editors/graphic/Vek_DlgBreakpoints.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/Vek_Strings.h"
#include "editors/graphic/Vek_ToolIcons.h"
#include "controls/Pog/Pog.h"
#include "platform/Qesh/Qesh.h"
#include "platform/folders/Folders.h"
#include "platform/paths/Paths.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "shared/settings/OptionsDll.h"
#include "toolchain/controller/Tov_Exports.h"

namespace {

// Milliseconds that the saving text stays in pane 0 before the ready text takes its place.
constexpr int kSavingTimer = 1000;
// The options module's settings changed: the display options are read again.
constexpr uint32_t kMsgOptionsChanged = 1090;
// The workbench would exit while documents are open here.
constexpr uint32_t kMsgRestoreForExit = 1043;

// The frame's own commands and the modules they need that this
// installation does not have (their commands are disabled and say why).
enum : int {
    // The same numbers appear in the menu tables, the bar lists, IsCommandEnabled and
    // RouteCommand, so a change of one has to be carried through all of them.
    kCmdShowOutput = 957,
    kCmdClearOutput = 978,
    kCmdShowCallStack = 834,
    kCmdAutoInput = 856,
    kCmdManualInput = 857,
    kCmdHelpContents = 776,
    kCmdHelpSearch = 777,
    kCmdCustomize = 842,
    kCmdLayout = 783,
    kCmdBrowser = 830,
    kCmdPrint = 57607,
    kCmdPrintSetup = 57606,
    kCmdBuild = 861,
    kCmdStopBuild = 831,
    kCmdExit = 57665,
    kCmdClose = 57602,
    kCmdShowSpyList = 763,
    kCmdGuidelineAreas = 893,
};

// Commands whose module is not part of this installation.
const int kMissingModuleCommands[] = {kCmdHelpContents, kCmdHelpSearch};

// Asked in two places: IsCommandEnabled switches the action off, and RouteCommand answers a
// command that arrives all the same with the not-installed text in the status bar.
bool IsMissingModuleCommand(int id) {
    for (int c : kMissingModuleCommands)
        if (c == id) return true;
    return false;
}

// The options dialog is there only when the options module offers it.
bool HasOptionsDialog(const OPT_COptionsDll* options) { return options && options->HasOptionsDialog(); }

struct BarSpec {
    // The resource number under which the button list is also registered for the menu images. A 0
    // in the buttons is no command, and UpdateCommandStates skips it when it looks up actions.
    int resource;
    const char* title;
    std::vector<int> buttons;
};

const BarSpec kMainBar{50, "Standard", {57601, 57603, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 57607,
                                        0, 57641, 0, 860, 0, 832, 833, 0, 764, 0, 861, 831, 0, 768, 762, 0, 830}};
const BarSpec kCompactBar{310, "Standard", {57601, 0, 860, 830}};
const BarSpec kDebugBar{107, "Debug Target", {900, 901, 897, 898, 0, 838, 839, 840, 835, 836, 837, 0, 899, 0,
                                              832, 833, 894, 0, 829, 873, 0, 843, 903, 0, 988, 0, 978}};
const BarSpec kILBar{113, "IL", {809, 810, 793, 794, 811, 812, 813, 795, 796, 797, 798, 799, 800, 801, 802,
                                 803, 804, 805, 806, 807}};
const BarSpec kSTBar{115, "ST", {755, 809, 810, 811, 812, 813, 814, 757, 758, 789, 788, 790, 791, 792}};
const BarSpec kLadderBar{116, "Ladder", {881, 882, 883, 884, 885, 886, 887, 888, 766, 889, 827, 828}};
const BarSpec kFBDBar{103, "FBD", {765, 0, 769, 767, 895, 761, 853, 826, 0, 854, 855, 785, 0, 823, 0, 817,
                                   825, 822, 889, 0, 824, 0, 760, 841}};
// Create takes this list in place of kFBDBar when m_bRightPowerRailDisabled is set. The two differ
// only in command 895, which is left out here, so UpdateCommandStates can walk kFBDBar's list for
// either bar.
const BarSpec kFBDBarNoRail{117, "FBD", {765, 0, 769, 767, 761, 853, 826, 0, 854, 855, 785, 0, 823, 0, 817,
                                         825, 822, 889, 0, 824, 0, 760, 841}};

// Menu texts of the commands the menus show.
struct MenuItem {
    int id;
    const char* text;
    // Null leaves the action without a key. A key written after a tab in the text, as for 781, is
    // only shown; eventFilter acts on that Ctrl+R itself.
    const char* shortcut;
};
const MenuItem kFileMenu[] = {{57601, "&Open...", "Ctrl+O"}, {57603, "&Save", "Ctrl+S"},
                              {kCmdClose, "&Close", nullptr}, {kCmdPrint, "&Print...", "Ctrl+P"},
                              {kCmdPrintSetup, "P&rint Setup...", nullptr}, {kCmdExit, "E&xit", nullptr}};
const MenuItem kEditMenu[] = {{57643, "&Undo", "Ctrl+Z"}, {57644, "&Redo", "Ctrl+Y"}, {57635, "Cu&t", "Ctrl+X"},
                              {57634, "&Copy", "Ctrl+C"}, {57637, "&Paste", "Ctrl+V"}, {787, "Sp&ecial Paste ", nullptr},
                              {771, "&Delete", nullptr},
                              {57642, "Select &All", "Ctrl+A"}, {57641, "&Find / Replace...", "Ctrl+F"},
                              {780, "&Go To Line...", "Ctrl+G"}, {770, "D&escription...", nullptr},
                              {764, "Insert/Set &Identifier...", "Ctrl+I"}, {759, "Insert/Set &Block...", nullptr},
                              // The LD view's: the main frame's keys give the rung's Ctrl+R.
                              {781, "Insert Run&g\tCtrl+R", nullptr}, {909, "Insert Co&mment", nullptr},
                              {911, "&Full Screen", "Ctrl+1"}};
const MenuItem kBuildMenu[] = {{kCmdBuild, "&Build Program", nullptr}, {kCmdStopBuild, "&Stop Build Program", nullptr},
                               {768, "&Debug Target", nullptr}, {762, "&Simulation", nullptr},
                               {775, "Target/&Code Settings...", nullptr}};
const MenuItem kOptionsMenu[] = {{kCmdAutoInput, "&Auto Input", nullptr}, {kCmdManualInput, "&Manual Input", nullptr},
                                 {754, "&Tab Settings...", nullptr}, {kCmdLayout, "&Layout...", nullptr},
                                 {kCmdCustomize, "&Customize...", nullptr},
                                 {891, "Show &I/O Variable Comments", nullptr},
                                 {892, "&Hide I/O Variable Comments", nullptr},
                                 {904, "Sh&ow Internal Variable Comments", nullptr},
                                 {905, "Hi&de Internal Variable Comments", nullptr},
                                 {kCmdGuidelineAreas, "Show/Hide &Guidelines Areas", nullptr},
                                 {871, "Increase Cell Width (LD)", nullptr},
                                 {872, "Decrease Cell Width (LD)", nullptr},
                                 {915, "Increase Cell Height (LD)", nullptr},
                                 {916, "Decrease Cell Height (LD)", nullptr}};
// The naming modes of an LD view's contacts and coils, a submenu of Options.
const MenuItem kNamingMenu[] = {{784, "&Name", nullptr}, {756, "&Alias", nullptr}, {786, "Name+Alias", nullptr}};
// How live values show while debugging, a submenu of Options: the DINT
// base, then the REAL format.
const MenuItem kNumberBaseMenu[] = {{844, "&Decimal", nullptr}, {845, "&Hexa-Decimal", nullptr}};
const MenuItem kNumberRealMenu[] = {{846, "1.234E+12", nullptr}, {852, "123456.7", nullptr},
                                    {851, "12345.67", nullptr},  {850, "1234.567", nullptr},
                                    {849, "123.4567", nullptr},  {847, "12.34567", nullptr}};
// The commands only an LD view takes: disabled in the other views.
const int kLadderMenuCommands[] = {787, 781, 909, 871, 872, 915, 916, 784, 756, 786};
const MenuItem kWindowMenu[] = {{kCmdShowOutput, "&Show  Output Window", "Ctrl+4"},
                                {kCmdClearOutput, "Clear &Output Window", nullptr},
                                {kCmdShowCallStack, "Show Call Stac&k", nullptr},
                                {kCmdShowSpyList, "Show Spy &List", nullptr}};
const MenuItem kHelpMenu[] = {{kCmdHelpContents, "&Contents", "F1"},
                              {kCmdHelpSearch, "&Search For Help on...", nullptr},
                              {57664, "&About Vek...", nullptr}};

// The menu images of the commands that have one: the desktop theme's icon
// of that name, else a tile with a short mark.
struct CommandImage {
    int id;
    const char* theme;
    const char* mark;
};
const CommandImage kCommandImages[] = {
    {57601, "document-open", "Op"},  {57603, "document-save", "Sv"},  {57635, "edit-cut", "Ct"},
    {57634, "edit-copy", "Cp"},      {57637, "edit-paste", "Ps"},     {57643, "edit-undo", "Un"},
    {57644, "edit-redo", "Re"},      {57607, "document-print", "Pr"}, {57641, "edit-find", "Fd"},
    {860, "accessories-dictionary", "Di"}, {832, nullptr, "BP"},      {833, nullptr, "BL"},
    {764, nullptr, "Id"},            {861, "system-run", "Bd"},       {831, "process-stop", "Sb"},
    {768, nullptr, "Dbg"},           {762, nullptr, "Sim"},           {830, "system-search", "Br"},
    {843, nullptr, "Dbg"},           {978, "edit-clear", "Cl"},
};

QIcon MarkTile(const char* mark) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x1f, 0x4f, 0x8f));
    painter.setBrush(QColor(0x2f, 0x6d, 0xb5));
    painter.drawRect(0, 0, 15, 15);
    QFont font = painter.font();
    font.setPixelSize(std::strlen(mark) > 2 ? 6 : 8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(mark));
    return QIcon(pixmap);
}

// Serves the menus as their image source and the tool buttons in Create, so a command shows the
// same picture in both. A command without a row in the table gives a null icon, which Create takes
// as the sign to keep the button's words.
QIcon CommandImageOf(int command) {
    // Runs while no usable desktop theme is set. Once the name has been changed the test no longer
    // holds, so the search path is not added again at every call.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    }
    for (const CommandImage& c : kCommandImages)
        if (c.id == command)
            return c.theme ? QIcon::fromTheme(QString::fromLatin1(c.theme), MarkTile(c.mark)) : MarkTile(c.mark);
    return {};
}

}  // namespace

// Prepares what needs neither bars nor a profile: the two timers, the command numbers and the menu
// images. The rest waits for Create. The position of a number in the first list passed to
// SetFrameCommandIds is the button number that OnStepButton and the Alt keys in eventFilter use:
// 835 is button 0 and 840 is button 5.
Vek_CMainFrame::Vek_CMainFrame() : m_pAnswers(std::make_unique<Vek_CDebugAnswers>(*this, Vek_WorkbenchLink())) {
    setObjectName(QStringLiteral("VekMainFrame"));
    // The debug menu's and bar's numbers of the base frame's debug commands,
    // in the order of its handlers, and of full screen.
    SetFrameCommandIds({835, 836, 837, 838, 839, 840, 899, 897, 898, 903, 900, 901}, 911);
    // As a single-shot timer it is restarted by each ShowSaving, so a second save within the
    // second prolongs the text instead of having it cut short by the first one's timeout.
    m_savingTimer.setSingleShot(true);
    connect(&m_savingTimer, &QTimer::timeout, this,
            [this] { SetPaneText(0, QString::fromStdString(Vek_Str(VEK_IDS_READY))); });
    constexpr int kBuildWatchMs = 250;
    m_buildWatch.setInterval(kBuildWatchMs);
    connect(&m_buildWatch, &QTimer::timeout, this, [this] {
        // UpdateCommandStates starts this watch when it finds a build thread running. The first
        // tick without a thread ends it, so Stop Build goes off about 250 ms after the end at the
        // latest.
        if (Tov_IsThreadRunning()) return;
        // Stopped before the refresh: OnBuildStateChanged leads to UpdateCommandStates, which may
        // have to start the watch again for a new build. A stop after it would end that new watch.
        m_buildWatch.stop();
        OnBuildStateChanged();
    });
    // The menus show the images of the main and the debug tool bars.
    for (const BarSpec* spec : {&kMainBar, &kCompactBar, &kDebugBar, &kILBar, &kSTBar, &kLadderBar, &kFBDBar,
                                &kFBDBarNoRail})
        CMenuSpawn::RegisterToolBarResource(spec->resource, spec->buttons);
    CMenuSpawn& images = GetMenuSpawn();
    images.SetImageSource(CommandImageOf);
    images.LoadToolBarResource(50, -1);
    images.AddToolBarResource(107, -1);
    images.AddToolBarResource(108, -1);
}

// The debugger was given the output bar and the spy list, which Qt deletes with the frame's
// children in the base destructor. It has to be stopped here, while they still exist.
Vek_CMainFrame::~Vek_CMainFrame() { DestroyDebugger(); }

// Empty without an application object. SaveBarState, LoadBarState and SetNumericalDisplay test for
// that before they write or load a layout or a format.
std::string Vek_CMainFrame::GetProfileFile() const {
    Vek_CApp* app = Vek_CApp::Get();
    return app ? app->m_strProfileName : std::string();
}

CBuildBar* Vek_CMainFrame::CreateOutputBar() {
    auto* bar = new Vek_CBuildBar(this);
    // A message line's position (a line of the body, as the view shows it;
    // the cell of an LD or FBD element) puts the caret of the active view
    // there, or selects the element.
    connect(bar, &Vek_CBuildBar::positionRequested, this, [this](BuildMessagePosition position) {
        if (auto* view = qobject_cast<Vek_CViewIL*>(GetActiveView()))
            view->GoToPosition(position.x, position.y);
        else if (Vek_IDiagramView* diagram = GetActiveDiagramView())
            diagram->GoToPosition(1, position.x, position.y);
    });
    return bar;
}

// The order of the steps counts. The settings come first because one of them picks the FBD bar;
// the menus make actions that the bars then reuse; the bars and panes must exist before
// LoadBarState arranges them; the command states come last. False means that the option bar or a
// tool bar could not be made, and the window is then only partly built.
bool Vek_CMainFrame::Create() {
    SetTitle(Vek_Str(VEK_IDS_APP_NAME));
    const std::string profile = GetProfileFile();
    Vek_CApp* app = Vek_CApp::Get();
    const std::string settings = app ? app->m_strSettingsFile : std::string();
    m_lSTTab = plat::profile::GetInt(settings, "TAB", "STTab", 0);
    m_lILTab = plat::profile::GetInt(settings, "TAB", "ILTab", 0);
    m_bShortInstance = plat::profile::GetInt(settings, "Settings", "ShortInst", 1);
    m_bShowMonitoring = plat::profile::GetInt(profile, "FBD", "ShowMonitoring", 1);
    // 100 is the default and also the floor: a stored 40 gives 100, while a stored 250 stays 250.
    m_nMaxHorizontalScroll =
        std::max(100, plat::profile::GetInt(profile, "Layout", "MaximumHorizontalScrollingDistance", 100));
    // The mode only supplies the default. A value stored in the settings file wins over it.
    m_bRightPowerRailDisabled =
        plat::profile::GetInt(settings, "Settings", "IsRightPowerRailDisabled", QeshIsFennrickMode() ? 1 : 0);
    LoadOptions();

    // Menus.
    auto fillMenu = [this](QMenu* menu, const MenuItem* first, const MenuItem* last) {
        for (const MenuItem* m = first; m != last; ++m) {
            // Actions are found by their number, so a text, icon or enabled state set later under
            // the same number shows in this menu item without a further step.
            QAction* a = GetCommandAction(m->id, QString::fromLatin1(m->text));
            if (m->shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(m->shortcut)));
            a->setShortcutContext(Qt::WindowShortcut);
            menu->addAction(a);
        }
        return menu;
    };
    auto addMenu = [this, fillMenu](const char* title, const MenuItem* first, const MenuItem* last) {
        return fillMenu(menuBar()->addMenu(QString::fromLatin1(title)), first, last);
    };
    addMenu("&File", std::begin(kFileMenu), std::end(kFileMenu));
    addMenu("&Edit", std::begin(kEditMenu), std::end(kEditMenu));
    addMenu("&Build", std::begin(kBuildMenu), std::end(kBuildMenu));
    QMenu* options = addMenu("&Options", std::begin(kOptionsMenu), std::end(kOptionsMenu));
    fillMenu(options->addMenu(QStringLiteral("S&how Coils/Contacts")), std::begin(kNamingMenu), std::end(kNamingMenu));
    QMenu* numbers = fillMenu(options->addMenu(QStringLiteral("&Numerical Display")), std::begin(kNumberBaseMenu),
                              std::end(kNumberBaseMenu));
    numbers->addSeparator();
    fillMenu(numbers, std::begin(kNumberRealMenu), std::end(kNumberRealMenu));
    QMenu* window = addMenu("&Window", std::begin(kWindowMenu), std::end(kWindowMenu));
    window->setObjectName(QStringLiteral("VekWindowMenu"));
    // The document list is made afresh at each opening, so titles, modified marks and the check on
    // the active window are current without being tracked in between.
    connect(window, &QMenu::aboutToShow, this, [this, window] { ListDocumentWindows(*window); });
    addMenu("&Help", std::begin(kHelpMenu), std::end(kHelpMenu));
    // Qt flips the mark of a checkable action on a click. The real state is put back by
    // UpdateCommandStates, which reads the output bar, the spy list and the input flags.
    GetCommandAction(kCmdShowOutput)->setCheckable(true);
    GetCommandAction(kCmdShowCallStack)->setCheckable(true);
    GetCommandAction(kCmdShowSpyList)->setCheckable(true);
    GetCommandAction(kCmdAutoInput)->setCheckable(true);
    GetCommandAction(kCmdManualInput)->setCheckable(true);
    // Save and the clipboard keys go to the text views themselves.
    for (int id : {57603, 57635, 57634, 57637})
        GetCommandAction(id)->setShortcutContext(Qt::WidgetShortcut);

    // Tool bars. Commands that no menu names get their texts here, so that
    // their buttons read as words.
    static const std::pair<int, const char*> kButtonTexts[] = {
        {860, "Dictionary"}, {832, "Toggle Breakpoint"}, {833, "Breakpoints..."}, {830, "Browser"},
        {868, "Grid"},       {870, "Zoom"},
        // The debug bar, worded as the workbench's own.
        {900, "Start all Resources"}, {901, "Start Resource"}, {897, "Stop all Resources"},
        {898, "Stop Resource"}, {838, "Real-time mode"}, {839, "Cycle-to-cycle mode"},
        {840, "Execute one cycle"}, {835, "Step"}, {836, "Step into"}, {837, "Show current step"},
        {899, "Set Cycle Timing"}, {903, "Refresh Status"}, {894, "Show or Hide Output Values"},
        {829, "Debug FB"}, {873, "Spy Selection"}, {843, "Stop Debug Target"}, {988, "Rebuild Resource"},
        // The FBD bar: the tools and the elements it adds.
        {765, "Select"}, {769, "Variable"}, {767, "Block"}, {895, "IEC 61499 Block"}, {761, "Link"},
        {853, "Negated Link"}, {826, "Corner"}, {854, "Jump"}, {855, "Label"}, {785, "Return"},
        {823, "Left Power Rail"}, {817, "Contact"}, {825, "Vertical Connection"}, {822, "Coil"},
        {889, "Contact/Coil Type"}, {824, "Right Power Rail"}, {760, "Comment"}, {841, "Execution Order"},
        // The Ladder bar.
        {881, "Contact on the left"}, {882, "Contact on the right"}, {883, "Parallel contact"}, {884, "Coil"},
        {885, "Block on the left"}, {886, "Block on the right"}, {887, "Parallel block"}, {888, "Jump"},
        {766, "Return"}, {827, "Insert link"}, {828, "Align coils"}};
    for (const auto& [id, text] : kButtonTexts) GetCommandAction(id, QString::fromLatin1(text));
    GetCommandAction(829)->setShortcut(QKeySequence(Qt::Key_F11));
    GetCommandAction(829)->setShortcutContext(Qt::WindowShortcut);
    // Command 829 is in no menu and only on the debug bar, which is hidden while editing. A window
    // shortcut needs a visible widget that holds the action, so the frame takes it as well and F11
    // keeps working.
    addAction(GetCommandAction(829));
    GetCommandAction(868)->setStatusTip(QStringLiteral("Display the grid"));
    GetCommandAction(870)->setStatusTip(QStringLiteral("Zoom/UnZoom the Document"));
    auto makeBar = [this](const BarSpec& spec) -> CToolBarEx* {
        auto* bar = new CToolBarEx(this);
        // A failure is not handled on the spot. The null pointer is kept and caught by the check
        // after the last bar, which makes Create return false.
        if (!bar->Create(this, spec.resource, QString::fromLatin1(spec.title), spec.buttons)) return nullptr;
        // Words unless the bar's buttons have images (below).
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    m_pMainBar = makeBar(kMainBar);
    m_pCompactBar = makeBar(kCompactBar);
    m_pDebugBar = makeBar(kDebugBar);
    m_pOptionBar = new Vek_COptionBar(this);
    if (!m_pOptionBar->Create(this)) return false;
    m_pOptionBar->SetProfileFile(profile);
    // "Page Width" and "Selection" fit the active LD or FBD view.
    m_pOptionBar->SetFitter([this](bool pageWidth) {
        const Vek_IDiagramView* diagram = GetActiveDiagramView();
        return diagram ? diagram->GetFittedZoom(pageWidth) : 50;
    });
    // The zoom box's choice goes to the active LD or FBD view (the text
    // views have no zoom).
    connect(m_pOptionBar, &Vek_COptionBar::zoomRequested, this, [this](int zoom) {
        if (Vek_IDiagramView* diagram = GetActiveDiagramView()) diagram->SetZoom(zoom);
    });
    addToolBar(Qt::TopToolBarArea, m_pOptionBar);
    // The bar of the active language starts a row of its own, so that a
    // diagram's drawing tools are all in sight beside the main bars.
    addToolBarBreak(Qt::TopToolBarArea);
    m_pILBar = makeBar(kILBar);
    m_pSTBar = makeBar(kSTBar);
    // The choice between the two lists is made once, from the setting read above. The setting is
    // not read again after Create.
    m_pFBDBar = makeBar(m_bRightPowerRailDisabled ? kFBDBarNoRail : kFBDBar);
    m_pLadderBar = makeBar(kLadderBar);
    // The loops below use these bars without a further test, so a bar that could not be made has
    // to end Create here.
    for (CToolBarEx* bar : {m_pMainBar, m_pCompactBar, m_pDebugBar, m_pILBar, m_pSTBar, m_pFBDBar, m_pLadderBar})
        if (!bar) return false;
    // A button with an image shows it, the same as its menu item's, and
    // names its command in its tip; a button without one keeps its words.
    for (CToolBarEx* bar : {m_pMainBar, m_pCompactBar, m_pDebugBar}) {
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (QAction* action : bar->actions()) {
            if (action->isSeparator()) continue;
            // The action's data holds its command number. An icon that is already there is kept; a
            // command without any picture still has a null icon after this line, and its button is
            // then switched to text.
            if (action->icon().isNull()) action->setIcon(CommandImageOf(action->data().toInt()));
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        }
    }
    // The FBD bar's tools and elements show their pictures, named in their tips.
    m_pFBDBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pFBDBar->setIconSize(
        QSize(16, 16));  // the pictures' own size: the whole bar fits a narrow window
    for (QAction* action : m_pFBDBar->actions()) {
        if (action->isSeparator()) continue;
        action->setIcon(Vek_FbdToolIcon(action->data().toInt()));
        // The ampersand marks a menu's access key and would show up as a character in a tool tip,
        // so it is taken out of the copy.
        action->setToolTip(QString(action->text()).remove(QLatin1Char('&')));
    }
    // What the FBD commands do, in the status bar while the pointer is on
    // their button or menu item; the two link tools say it in their tips too.
    static const std::pair<int, const char*> kFbdStatusTexts[] = {
        {769, "Add a variable"}, {767, "Add a Function Block"}, {895, "Add a Function Block IEC61499"},
        {760, "Add a comment"}, {854, "Add a Jump symbol"}, {855, "Add a Label"}, {785, "Add a Return"},
        {817, "Add a contact"}, {822, "Add a coil"}, {823, "Add a left power bar"},
        {824, "Add a right power bar"}, {825, "Add a LD vertical connection"}, {826, "Add a corner"},
        {761, "Draw Link"}, {853, "Draw Link with negation"}, {841, "Show or hide execution order"},
        {kCmdGuidelineAreas, "Hide or Show Guidelines Areas"}};
    for (const auto& [id, text] : kFbdStatusTexts) GetCommandAction(id)->setStatusTip(QString::fromLatin1(text));
    // Copies the status text set by the loop before into the tips, and so has to follow that loop.
    for (int id : {761, 853}) GetCommandAction(id)->setToolTip(GetCommandAction(id)->statusTip());
    // The keyword buttons of the IL and ST bars read as the keyword they
    // insert into the active text view.
    for (const BarSpec* spec : {&kILBar, &kSTBar})
        for (int id : spec->buttons)
            if (const char* keyword = Vek_KeywordOfCommand(id)) {
                // Some numbers, 809 and 810 among them, are in both lists. The second pass sets
                // the same keyword again, so the order of the bars does not matter.
                QAction* action = GetCommandAction(id, QString::fromLatin1(keyword));
                action->setStatusTip(QStringLiteral("Insert %1").arg(QString::fromLatin1(keyword)));
            }

    // Status bar: the stretching pane, the caret position, CAPS, NUM, SCRL.
    m_pStatusBar = new CStatusBarEx(this);
    m_pStatusBar->Create(this, {0, 100, 40, 40, 40});
    setStatusBar(m_pStatusBar);

    // Bottom bars.
    m_pOutputBar = CreateOutputBar();
    // The command that asked for a build first runs once it built cleanly.
    m_pOutputBar->SetCommandRunner([this](int command) { OnCommand(command); });
    m_pOutputBar->Create(QStringLiteral("Output"), this,
                         QSize(plat::profile::GetInt(profile, "OutputWindow", "Width", 100),
                               plat::profile::GetInt(profile, "OutputWindow", "Height", 100)),
                         59424);
    addDockWidget(Qt::BottomDockWidgetArea, m_pOutputBar);
    m_pCallStack = new Vek_CCallstackBar(this);
    // Two pointers to one bar: m_pCallStack is the typed one for ShowCallStack and ClearCallStack,
    // m_pCallStackBar serves for showing, hiding and placing it.
    m_pCallStackBar = m_pCallStack;
    m_pCallStackBar->Create(QStringLiteral("Call stack"), this,
                            QSize(plat::profile::GetInt(profile, "CallstackWindow", "Width", 100),
                                  plat::profile::GetInt(profile, "CallstackWindow", "Height", 100)),
                            59427);
    addDockWidget(Qt::BottomDockWidgetArea, m_pCallStackBar);
    m_pSpyList = new Yim_CTextDebugList(this);
    if (m_pSpyList->Create(QStringLiteral("Spy List"), this,
                           QSize(plat::profile::GetInt(profile, "SpyWindow", "Width", 100),
                                 plat::profile::GetInt(profile, "SpyWindow", "Height", 100)),
                           59425)) {
        m_pSpyList->setAllowedAreas(Qt::BottomDockWidgetArea);
        addDockWidget(Qt::BottomDockWidgetArea, m_pSpyList);
    } else {
        // The editor works on without a spy list. The null pointer is what InitSpyList,
        // PlaceSpyList, OnShowSpyList and the test mode switch look at, so it must not keep
        // pointing at the deleted widget.
        delete m_pSpyList;
        m_pSpyList = nullptr;
    }
    if (m_pSpyList && Vek_IsStateLogOn()) {
        // For the programs that watch the editor from outside: the values
        // the spy list shows.
        auto* watch = new QTimer(this);
        // Collects name and value of each row on every tick, but logs them only when at least one
        // row has a value. A list that holds names and no values yet writes nothing.
        connect(watch, &QTimer::timeout, this, [this] {
            std::vector<std::pair<std::string, std::string>> rows;
            bool values = false;
            for (size_t row = 0; row < m_pSpyList->GetCount(); ++row) {
                rows.emplace_back(m_pSpyList->GetText(row, Yim_CTextDebugList::kColumnName),
                                  m_pSpyList->GetText(row, Yim_CTextDebugList::kColumnValue));
                values = values || !rows.back().second.empty();
            }
            if (values) Vek_LogSpyValues(rows);
        });
        watch->start(200);
    }
    // Has to follow the creation of the spy list, which gets its formats only through this call.
    // Without stored values the DINT base is 10 and the REAL format 3.
    SetNumericalDisplay(plat::profile::GetInt(profile, "NumericalDisplay", "DINT", 10),
                        plat::profile::GetInt(profile, "NumericalDisplay", "REAL", 3));

    // The stored layout comes first and the calls after it overrule it, so an editor that starts
    // outside test mode shows the standard bar and hides the compact, debug and call stack bars
    // whatever the layout says.
    LoadBarState();
    m_pMainBar->show();
    m_pCompactBar->hide();
    m_pDebugBar->hide();
    m_pCallStackBar->hide();
    PlaceSpyList();
    for (int id : kMissingModuleCommands) GetCommandAction(id)->setStatusTip(QString::fromStdString(Vek_Str(VEK_IDS_NOT_INSTALLED)));
    if (!HasOptionsDialog(m_pOptions.get()))
        GetCommandAction(kCmdCustomize)->setStatusTip(QString::fromStdString(Vek_Str(VEK_IDS_NOT_INSTALLED)));
    // When the last window closes, w is null: the casts fail and only the title and the commands
    // are refreshed. An LD view can answer to both interfaces, as GetActiveDiagramView also
    // returns views of kind kLadder, so the ladder cast has to stand before the diagram cast.
    connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* frame = qobject_cast<Vek_CChildFrame*>(w)) {
            if (auto* view = qobject_cast<Vek_CViewIL*>(frame->GetView()))
                view->OnActivateView();
            else if (auto* ladder = dynamic_cast<Vek_ILadderView*>(frame->GetView()))
                ladder->OnActivateView();
            else if (auto* diagram = dynamic_cast<Vek_IDiagramView*>(frame->GetView()))
                diagram->OnActivateDiagram();
        }
        UpdateTitle();
        UpdateCommandStates();
    });
    // Installed on the application rather than on the frame, so eventFilter sees a key before the
    // child widget that has the focus does.
    QApplication::instance()->installEventFilter(this);
    Init(app ? &app->GetDataServer() : nullptr);
    UpdateCommandStates();
    return true;
}

void Vek_CMainFrame::ConnectServices() {
    m_pNotifier = Vek_WatchServices(this, [this](const QeshNotification& n) { return OnWorkbenchMessage(n); });
}

// Answers one notification from the workbench. wParam and lParam change their meaning with the
// message, so each case decodes its own. 0 is the answer for an unknown message and when there is
// no application, and also a plain No for the questions.
int32_t Vek_CMainFrame::OnWorkbenchMessage(const QeshNotification& n) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return 0;
    switch (n.message) {
        case QESH_MSG_OPEN_FILE: {
            char file[4096] = {};
            QeshGetFileName(file, sizeof file);
            // wParam 1 brings an instance name and 2 a position. Both are stored in the
            // application instead of being passed on, so they must be in place before
            // OpenDocumentFile. Without an instance the old name is cleared, or a plain open would
            // inherit the one from the request before.
            if (n.wParam == 1) {
                char instance[4096] = {};
                QeshGetParam(instance, sizeof instance);
                app->m_strInstance = instance;
            } else {
                app->m_strInstance.clear();
            }
            if (n.wParam == 2) {
                int32_t p[5] = {};
                QeshGetPosition(&p[0], &p[1], &p[2], &p[3], &p[4]);
                app->m_position = {1, p[0], p[1]};
            }
            app->m_nOpenFromEditor = 0;
            Vek_CBaseDocument* document = app->OpenDocumentFile(file);
            // The window comes to the front even when the file could not be opened; only the
            // return value tells the two cases apart.
            if (isMinimized()) showNormal();
            raise();
            activateWindow();
            return document ? 1 : 0;
        }
        case QESH_MSG_IS_FILE_OPEN: {
            // For an instance (wParam 1) that instance's document; else
            // the POU open plain or for any instance.
            Vek_IWorkbenchLink& link = Vek_WorkbenchLink();
            const std::string file = link.GetRequestFile();
            if (n.wParam == 1) return app->FindOpenDocument(file, link.GetRequestParam()) ? 1 : 0;
            return app->IsFileOpen(file) ? 1 : 0;
        }
        case QESH_MSG_IS_MODIFIED:
            // One modified document is enough for a Yes, so the loop ends at the first.
            for (Vek_CBaseDocument* d : app->GetDocuments())
                if (d->IsModified()) return 1;
            return 0;
        case QESH_MSG_SAVE_ALL:
            app->SaveAllDocuments(n.wParam != 0);
            return 1;
        case QESH_MSG_COPYDATA:
            if (auto* bar = dynamic_cast<Vek_CBuildBar*>(m_pOutputBar))
                return bar->OnCopyData(static_cast<uint32_t>(n.wParam), n.text, n.lParam);
            return 0;
        case QESH_MSG_CLOSE:
            // Cleared before the documents are saved and closed: an LD document's SaveBeforeBuild
            // then writes its changes without a question.
            m_bAskOnClose = 0;
            CloseFromWorkbench(true);
            // Sent after close() has returned, so the document windows have had their turn by the
            // time the workbench hears of it.
            QeshFireCompleteEvent("Vek");
            return 1;
        case QESH_MSG_CLOSE_UNMODIFIED:
            // With this flag off an LD document's SaveModified returns true at once, so its
            // changes are given up without a question. No save is asked of CloseFromWorkbench
            // either.
            m_bSaveOnClose = false;
            CloseFromWorkbench(false);
            QeshFireCompleteEvent("Vek");
            return 1;
        case QESH_MSG_MODES:
            // A nonzero wParam is only a question, answered with 1 when the editor is free, and
            // changes nothing. With 0 the modes have changed and are applied.
            if (n.wParam != 0) {
                // Busy: a disabled frame or one under a modal dialog, an
                // open variable selector, or a running build that closing
                // would stop.
                const bool busy = !isEnabled() || QApplication::activeModalWidget() != nullptr ||
                                  app->GetVariableSelector().IsSelecting() || Tov_IsThreadRunning();
                return busy ? 0 : 1;
            }
            OnWorkbenchModes();
            return 1;
        case QESH_MSG_UPDATE_DOCUMENTS:
            // An element unlocked or locked in the workbench: every view
            // takes its document's access again (after an open password
            // dialog).
            m_updateAfterPassword.Request();
            return 1;
        case QESH_MSG_TEST_MODE:
            OnWorkbenchTestMode(n.wParam != 0, n.lParam != 0);
            return 1;
        case QESH_MSG_ACTIVATE:
            // Chosen in the workbench's Window menu.
            if (isMinimized()) showNormal();
            BringToForeground();
            return 1;
        case kMsgRestoreForExit:
            // The window comes back for the user to close its documents.
            showMinimized();
            showNormal();
            plat::usermsg::MessageBox(Vek_Str(VEK_IDS_CLOSE_DOCUMENTS), Vek_Str(VEK_IDS_APP_NAME),
                                      plat::usermsg::MB_OK);
            return 1;
        case kMsgOptionsChanged:
            // Loads the frame's fonts and colours anew. RefreshViews has to come second, or the
            // views would be refreshed while the frame still holds the old settings.
            LoadOptions();
            RefreshViews();
            return 1;
        case QESH_MSG_BROWSE_INFO:
            app->OnBrowseInfo(static_cast<int32_t>(n.wParam), static_cast<int32_t>(n.lParam));
            OnBuildStateChanged();
            return 1;
        // The end of a build is signalled in the upper half of wParam: 0x00010000 gives 1 there
        // and ends the wait, while 0x00000005 gives 0 and only refreshes the documents and
        // commands.
        case QESH_MSG_BUILD_STATE:
            // The end of a build (of the workbench's too) ends the wait of
            // a command for it.
            if (((n.wParam >> 16) & 0xFFFF) != 0 && m_pOutputBar)
                m_pOutputBar->OnOtherBuildFinished(static_cast<uint32_t>(n.lParam));
            OnBuildStateChanged();
            return 0;
        case QESH_MSG_REQUEST:
            return OnWorkbenchRequest(static_cast<int32_t>(n.wParam));
        case QESH_MSG_FIND_NEXT:
        case QESH_MSG_REPLACE:
        case QESH_MSG_REPLACE_ALL:
            return OnFindReplace(n.message, n.wParam, n.lParam);
        default:
            return 0;
    }
}

int32_t Vek_CMainFrame::OnWorkbenchRequest(int32_t code) {
    const int32_t result = m_pAnswers->OnAnswerWaiting(code);
    // A resource state or a step may enable or disable the debug commands.
    UpdateFrameCommands();
    return result;
}

// Hands its argument back unchanged, so that a search can return the call directly. With 0 the
// windows are left as they are.
int32_t Vek_CMainFrame::ShowFound(int32_t found) {
    // The match is shown where the user looks: the editor comes in front of
    // the workbench that asked.
    if (found) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    }
    return found;
}

// Runs a search or replace request on one view. Each parameter packs two flags, one in its lower
// and one in its upper 16 bits: wParam 0x00010000 means whole words without matching case, and
// lParam 0x00010001 means forward from the start.
int32_t Vek_CMainFrame::OnFindReplace(uint32_t message, int64_t wParam, int64_t lParam) {
    const bool matchCase = (wParam & 0xFFFF) != 0;
    const bool wholeWord = ((wParam >> 16) & 0xFFFF) != 0;
    const bool forward = (lParam & 0xFFFF) != 0;
    const bool fromStart = ((lParam >> 16) & 0xFFFF) != 0;
    std::string findText, replaceText;
    // The message carries only flags, so the texts are fetched from the link. Diagrams take them
    // as the byte strings they come in; the text view needs the QStrings converted below.
    Vek_WorkbenchLink().GetSearchReplaceStrings(findText, replaceText);
    const QString find = plat::codepage::ToQString(findText);
    const QString replace = plat::codepage::ToQString(replaceText);
    // The request names its POU: when that document is open here, its
    // window is the one searched, whichever was active.
    char file[4096] = {};
    QeshGetFileName(file, sizeof file);
    // An empty name, or a document that is not open here, leaves the active window as the one to
    // search.
    if (Vek_CApp* app = Vek_CApp::Get(); app && file[0])
        if (Vek_CBaseDocument* named = app->FindOpenDocument(file, app->m_strInstance)) app->ActivateDocument(named);
    // Read only now, because ActivateDocument may just have put another window in front.
    auto* view = qobject_cast<Vek_CViewIL*>(GetActiveView());
    const QMdiSubWindow* window = GetMdiArea()->activeSubWindow();
    if (Vek_IDiagramView* diagram = view ? nullptr : GetActiveDiagramView()) {
        switch (message) {
            case QESH_MSG_FIND_NEXT:
                // A minimized window counts as having no match. The text view below follows the
                // same rule.
                if (!window || window->isMinimized()) return 0;
                return ShowFound(diagram->FindNext(findText, matchCase, wholeWord, fromStart, forward));
            case QESH_MSG_REPLACE:
                diagram->Replace(findText, matchCase, replaceText, wholeWord);
                return 1;
            case QESH_MSG_REPLACE_ALL:
                diagram->ReplaceAll(findText, replaceText, matchCase, wholeWord);
                return 0;
            default:
                return 0;
        }
    }
    switch (message) {
        case QESH_MSG_FIND_NEXT:
            if (!view || !window || window->isMinimized()) return 0;
            // From the start: the search went round the project and begins
            // again at the top of this POU.
            // Found nowhere, the selection stays as it was.
            {
                // FindNoWrap starts at the view's own cursor, so a search from the start really
                // moves the cursor to the top. The copy kept here puts the cursor and the
                // selection back when nothing is found.
                const QTextCursor before = view->textCursor();
                if (fromStart) {
                    QTextCursor top = before;
                    top.movePosition(QTextCursor::Start);
                    view->setTextCursor(top);
                }
                if (view->FindNoWrap(find, forward, matchCase, wholeWord, false)) return ShowFound(1);
                view->setTextCursor(before);
                return 0;
            }
        case QESH_MSG_REPLACE:
            // The selection is replaced when it is the text looked for. The
            // find dialog asks for the next match itself, which then starts
            // right after the replacement.
            if (view) view->OnReplaceSel(find, forward, matchCase, wholeWord, replace);
            return 1;
        case QESH_MSG_REPLACE_ALL:
            if (view) view->OnReplaceAll(find, replace, matchCase, wholeWord);
            return 0;
        default:
            return 0;
    }
}

// ---- debugging ------------------------------------------------------------------------------

// Debugging shows more bars: a frame lower than 480 pixels grows to 480,
// moving up when it would pass the bottom of the screen's work area.
void Vek_CMainFrame::MakeRoomForDebugging() {
    constexpr int kDebugHeight = 480;
    QRect frame = geometry();
    if (frame.height() >= kDebugHeight) return;
    frame.setHeight(kDebugHeight);
    if (const QScreen* s = screen()) {
        const int bottom = s->availableGeometry().bottom();
        // With a work area that ends at 767, a frame at top 500 with height 300 first grows to a
        // bottom of 979, then moves up to bottom 767 and top 288. The height of 480 is kept.
        if (frame.bottom() > bottom) frame.moveBottom(bottom);
    }
    setGeometry(frame);
}

// Takes the view in each document's frame and leaves out documents without a frame and views that
// do not implement Vek_IDebugView. The pointers belong to the windows, so the list is meant for
// use at once and not for keeping.
std::vector<Vek_IDebugView*> Vek_CMainFrame::GetDebugViews() {
    std::vector<Vek_IDebugView*> views;
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return views;
    for (Vek_CBaseDocument* d : app->GetDocuments())
        if (d->GetFrame())
            if (auto* view = dynamic_cast<Vek_IDebugView*>(d->GetFrame()->GetView())) views.push_back(view);
    return views;
}

Vek_IDebugView* Vek_CMainFrame::GetActiveDebugView() { return dynamic_cast<Vek_IDebugView*>(GetActiveView()); }

// The dialog is made at its first use and then kept. A list put in by FillBreakpointsDialog is
// therefore still there when RunBreakpointsDialog shows it. Without an application the name lookup
// stays empty.
Vek_CDlgBreakpoints* Vek_CMainFrame::GetBreakpointsDialog() {
    if (!m_pBreakpointsDialog) {
        Vek_CApp* app = Vek_CApp::Get();
        Vek_CDlgBreakpoints::NameLookup names;
        if (app) names = Vek_CDlgBreakpoints::DataServerNames(app->GetDataServer());
        m_pBreakpointsDialog = std::make_unique<Vek_CDlgBreakpoints>(Vek_WorkbenchLink(), names, this);
    }
    return m_pBreakpointsDialog.get();
}

void Vek_CMainFrame::FillBreakpointsDialog(const void* data, size_t size) { GetBreakpointsDialog()->FillList(data, size); }

// Sets the formats of live values for the frame and the spy list. The two members are set even
// without a spy list, since a new LD document copies them.
void Vek_CMainFrame::SetNumericalDisplay(int32_t dintFormat, int32_t realFormat) {
    m_nDintDisplay = dintFormat;
    m_nRealDisplay = realFormat;
    if (m_pSpyList) {
        const std::string profile = GetProfileFile();
        // The comparison needs the list's old format, so the writes have to stand before
        // SetFormatValue; after it the values would be equal and nothing would be stored. When
        // Create passes the profile's own values, a write happens only where the list started with
        // another format.
        if (!profile.empty() && dintFormat != m_pSpyList->GetIntegerFormat())
            plat::profile::WriteString(profile, "NumericalDisplay", "DINT", std::to_string(dintFormat));
        if (!profile.empty() && realFormat != m_pSpyList->GetRealFormat())
            plat::profile::WriteString(profile, "NumericalDisplay", "REAL", std::to_string(realFormat));
        m_pSpyList->SetFormatValue(dintFormat, realFormat);
    }
}

void Vek_CMainFrame::RunBreakpointsDialog() { GetBreakpointsDialog()->exec(); }

void Vek_CMainFrame::ShowCallStack(const void* data, size_t size) { m_pCallStack->ShowCallStack(data, size); }

void Vek_CMainFrame::ClearCallStack() { m_pCallStack->Clear(); }

// cycleTime is both the value offered and the result. It is changed only when the dialog is
// confirmed; a cancel returns false and leaves it alone.
bool Vek_CMainFrame::RunCycleTimeDialog(const std::string& resourceName, std::string& cycleTime) {
    Wib_CTimeCycle dialog;
    dialog.PutResName(resourceName);
    dialog.PutInitialTime(cycleTime);
    if (!dialog.DoModal()) return false;
    cycleTime = dialog.GetEnteredTime();
    return true;
}

void Vek_CMainFrame::BringToForeground() {
    raise();
    activateWindow();
}

// Switches the editor into or out of test mode. Starting and stopping the debugger hang on a real
// change between was and on, so a repeated message starts nothing twice; the refresh of documents,
// titles and bars runs in any case.
void Vek_CMainFrame::OnWorkbenchTestMode(bool on, bool simulation) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return;
    const bool was = app->m_nTestModeFlag != 0;
    // The layout of the mode being left is kept for its next time.
    if (on != was) SaveBarState();
    // Changed only after SaveBarState, because both SaveBarState and LoadBarState choose the
    // layout's key by this flag. Set earlier, it would store the editing layout under the
    // debugging key.
    app->m_nTestModeFlag = on ? 1 : 0;
    app->m_nTestMode = app->m_nTestModeFlag;
    m_bSimulating = simulation ? 1 : 0;
    if (on && !was) {
        MakeRoomForDebugging();
        // The debugger has to exist before InitSpyList, which hands it to the list.
        CreateDebugger();
        InitSpyList();
        // The resource number counts only in single-resource mode; otherwise the list gets 0.
        if (m_pSpyList)
            m_pSpyList->SetSingleResource(app->m_nSingleResource, app->m_nSingleResource ? app->m_lSpyResource : 0);
    }
    OnTestMode(on, simulation);
    if (on && !was) app->CloseInstancelessFunctionBlocks();
    if (!on && was) {
        if (m_pSpyList) {
            // Saved before it is cleared, or the stored list would be an empty one.
            m_pSpyList->AutoSaveSpy();
            m_pSpyList->ClearSpyList();
        }
        app->ReopenDocuments();
        RecalcLayout();
        // Comes after the list has been cleared and the documents reopened, so the debugger is
        // still there for anything that work asks of it.
        DestroyDebugger();
    }
    app->UpdateAllDocuments(nullptr, 0, nullptr);
    for (Vek_CBaseDocument* d : app->GetDocuments())
        if (d->GetFrame()) {
            if (auto* view = qobject_cast<Vek_CViewIL*>(d->GetFrame()->GetView()))
                view->OnTestModeChanged();
            else if (auto* ladder = dynamic_cast<Vek_ILadderView*>(d->GetFrame()->GetView()))
                ladder->OnTestModeChanged();
        }
    app->RefreshAllDocumentTitles();
    LoadBarState();
    // Asked for last, once the debugger runs, the views know the mode and the bars of the
    // debugging layout are in place.
    if (on && !was) m_pAnswers->RequestCallStackOfActiveView();
    UpdateCommandStates();
}

void Vek_CMainFrame::CreateDebugger() {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return;
    // A change of a resource's locked variables comes on the link's thread.
    m_debugger.SetLockListHandler([frame = QPointer<Vek_CMainFrame>(this)](int32_t resource) {
        // The queued call moves the work to the frame's own thread, the one that may touch
        // widgets. The frame can be gone before the call runs, so the guarded pointer is tested
        // here and once more inside it.
        if (Vek_CMainFrame* target = frame.data())
            QMetaObject::invokeMethod(
                target, [frame, resource] { if (frame) frame->OnLockListChanged(resource); },
                Qt::QueuedConnection);
    });
    // The handler above is set first, so it is in place from the debugger's start. The frame's
    // address serves as the owner's number, and DestroyDebugger has to pass the same one to Stop.
    m_debugger.Start(app->GetDataServer(), app->m_strProjectFolder, m_pOutputBar, m_bSimulating ? 1 : 0,
                     reinterpret_cast<intptr_t>(this), app->m_nSingleResource != 0, app->m_lSpyResource);
}

void Vek_CMainFrame::OnLockListChanged(int32_t resource) {
    Wib_CDebug* debugger = GetDebugger();
    // This call was queued, so test mode may have ended and the debugger may be gone by the time
    // it runs.
    if (!debugger) return;
    Wib_CStringList locked;
    // The list is fetched without naming a resource. The number only picks the views that are
    // given it.
    debugger->GetVarLockList(&locked);
    // The LD and FBD views of the resource's POUs mark what is locked now.
    for (Vek_IDebugView* view : GetDebugViews())
        if ((view->GetViewKind() == Vek_IDebugView::kLD || view->GetViewKind() == Vek_IDebugView::kFBD) &&
            view->GetDocumentRefs().resourceNumber == resource)
            view->OnLockedVariables(locked);
}

// Used on leaving test mode and again by the destructor. The spy list was given the debugger in
// InitSpyList, so once Stop reports success it has to let go of it.
void Vek_CMainFrame::DestroyDebugger() {
    if (m_debugger.Stop(reinterpret_cast<intptr_t>(this)) && m_pSpyList) m_pSpyList->ClearWIB_Debug();
}

void Vek_CMainFrame::InitSpyList() {
    Vek_CApp* app = Vek_CApp::Get();
    if (!m_pSpyList || !app) return;
    m_pSpyList->Init(&app->GetDataServer(), std::string(), app->m_strProjectFolder, std::string(), std::string(),
                     std::string(), 0, 0, 0, m_pOutputBar, 1, m_debugger.Get(), true);
}

// Outside test mode the list is hidden whatever the user wants. In test mode it follows
// m_bSpyListWanted, except in the mode QeshIsFennrickMode reports: there the visibility is left as
// the layout set it.
void Vek_CMainFrame::PlaceSpyList() {
    if (!m_pSpyList) return;
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !app->m_nTestModeFlag)
        m_pSpyList->hide();
    else if (!QeshIsFennrickMode())
        m_pSpyList->setVisible(m_bSpyListWanted != 0);
}

void Vek_CMainFrame::OnShowSpyList() {
    if (!m_pSpyList) return;
    // isHidden tells whether the list itself was hidden; isVisible would also be false for a shown
    // list in a hidden window. The wish is recorded even outside test mode, but applied only
    // within it.
    m_bSpyListWanted = m_pSpyList->isHidden() ? 1 : 0;
    Vek_CApp* app = Vek_CApp::Get();
    if (app && app->m_nTestModeFlag) {
        m_pSpyList->setVisible(m_bSpyListWanted != 0);
        RecalcLayout();
    }
}

void Vek_CMainFrame::CloseFromWorkbench(bool save) {
    Vek_CApp* app = Vek_CApp::Get();
    if (app && save)
        for (Vek_CBaseDocument* d : app->GetDocuments()) Vek_CBaseDocument::SaveIfModified(d, false);
    // Tells the closing code that the workbench asked for this. closeEvent takes the flag back
    // when a document window refuses to close.
    m_bClosing = true;
    close();
}

// ---- options and layout ---------------------------------------------------------------

void Vek_CMainFrame::LoadOptions() {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return;
    std::string settings;
    std::string root, binaries, library, temporary, help, user, project, templates, simulation;
    Ruk_CDataServer& server = app->GetDataServer();
    // Without both answers from the data server nothing is touched: fonts, colours and the save
    // question stay as they were.
    if (!server.DsInitialization(settings) ||
        !server.DsGetInfoInitFile(root, binaries, library, temporary, help, user, project, templates, simulation))
        return;
    OPT_COptionsDll& options = OPT_COptionsDll::OpenUserOptions(m_pOptions, user);
    // Reads one font from three options. With tenths true the stored height is used as the point
    // size as it stands, so 10 gives 10 points; with false it is divided first, so 100 gives 10
    // points.
    auto readFont = [&](QFont& font, int faceOption, int heightOption, int weightOption, bool tenths) {
        font = QFont();
        char face[50] = {};
        // Without a stored face the family is left empty and neither size nor weight is read, so
        // the font keeps its default size.
        if (options.GetOptionString(faceOption, face, sizeof face) <= 0 || !face[0]) {
            font.setFamily(QString());
            return;
        }
        font.setFamily(QString::fromLatin1(face));
        uint32_t height = 0;
        if (options.GetOptionDWORD(heightOption, &height) > 0 && height > 0)
            font.setPointSize(static_cast<int>(tenths ? height : height / 10));
        int32_t bold = 0;
        // Option number 0 stands for no weight option. The FBD and LD fonts pass it and so are not
        // made bold here.
        if (weightOption && options.GetOptionBOOL(weightOption, &bold) > 0) font.setBold(bold != 0);
    };
    readFont(m_fontFBD, 31, 54, 0, false);
    readFont(m_fontST, 17, 18, 19, true);
    readFont(m_fontIL, 22, 23, 24, true);
    readFont(m_fontLD, 37, 55, 0, false);
    m_colorsFBD.LoadColors("FBD", &options);
    m_colorsLD.LoadColors("LD", &options);
    m_colorsST.LoadColors("ST", &options);
    m_colorsIL.LoadColors("IL", &options);
    m_nShadowOffsetX = 5;
    m_nShadowOffsetY = 5;
    int32_t confirm = 1;
    // An option that cannot be read counts as 1, which keeps the question in an LD document's
    // SaveBeforeBuild even when its caller passes ask 0.
    m_bConfirmSave = options.GetOptionBOOL(67, &confirm) > 0 ? confirm : 1;
    app->LoadGuidelines();
}

intptr_t Vek_CMainFrame::OnCustomize() {
    QWidget* view = GetActiveView();
    if (!view || !m_pOptions || !m_pOptions->HasOptionsDialog()) return 0;
    Vek_CBaseDocument* d = GetActiveDocument();
    Vek_IDiagramView* diagram = GetActiveDiagramView();
    const int kind = diagram ? diagram->GetDiagramKind() : 0;
    // A diagram is told by its kind before the document's language is looked at. The last value is
    // the rest case, for a text view whose language is not ST.
    const uintptr_t pages = kind == Vek_IDiagramView::kLadder ? 10
                            : kind == Vek_IDiagramView::kFbd  ? 5
                            : d && d->GetLanguage() == VEK_LANG_ST ? 3
                                                                   : 4;
    const intptr_t answer = m_pOptions->ModifyOptions(static_cast<uintptr_t>(winId()), pages);
    // The settings are read again whatever the dialog answered, since its return value is only
    // passed on and not interpreted here.
    LoadOptions();
    RefreshViews();
    return answer;
}

// Makes two rounds because the views are reached in two ways. Text views come from GetDebugViews,
// one for each document frame; diagrams are looked up among all views of each document, so one
// that shares its document with another is refreshed too.
void Vek_CMainFrame::RefreshViews() {
    for (Vek_IDebugView* v : GetDebugViews())
        if (auto* text = dynamic_cast<Vek_CViewIL*>(v)) text->OnUpdate();
    if (Vek_CApp* app = Vek_CApp::Get())
        for (Vek_CBaseDocument* d : app->GetDocuments())
            for (QWidget* view : d->GetViews())
                if (auto* diagram = dynamic_cast<Vek_IDiagramView*>(view)) diagram->OnSettingsChanged();
}

void Vek_CMainFrame::OnWorkbenchModes() {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return;
    int32_t modes = 0, testMode = 0, simulation = 0;
    QeshGetModes(&modes, &testMode, &simulation);
    // Only the lowest bit of the modes counts here: 5 sets read-only, 4 clears it. It is set
    // first, so that the refresh, the titles and the reopening below find the new value. The other
    // two values are fetched but not used, as test mode has its own message.
    app->GetCommandLine().m_bReadOnly = (modes & 1) ? 1 : 0;
    RefreshViews();
    app->RefreshAllDocumentTitles();
    app->ReopenDocuments();
}

namespace {
// Without a profile file each default layout shows once per process.
bool g_bEditDefaultPending = true;
bool g_bDebugDefaultPending = true;
}  // namespace

// Brings both flags back to their state at process start, so that the next LoadBarState may show
// the default layouts again.
void Vek_CMainFrame::ResetDefaultLayouts() {
    g_bEditDefaultPending = true;
    g_bDebugDefaultPending = true;
}

// Arranges the bars for the current mode in three steps: decide whether the default layout is due,
// restore the stored layout, then force what the mode demands. The last step wins, so a stored
// layout cannot bring the language bars into test mode or the debug bar into editing.
void Vek_CMainFrame::LoadBarState() {
    Vek_CApp* app = Vek_CApp::Get();
    const bool test = app && app->m_nTestModeFlag;
    const std::string key = test ? "BARPOSDEBUG" : "BARPOSEDIT";
    const std::string profile = GetProfileFile();
    bool editDefault = false, debugDefault = false;
    // Of the four states of the two flags one skips this block: the edit default still pending
    // while the debug default has been shown. Neither default is forced then, and the stored
    // layout alone decides.
    if (!(g_bEditDefaultPending && !g_bDebugDefaultPending)) {
        if (!profile.empty() && plat::paths::IsFile(profile)) {
            // The store keeps a layout's bar count in the layout's own
            // section.
            const bool noBars = plat::profile::GetInt(profile, key, "Bars", 0) == 0;
            editDefault = !test && noBars;
            debugDefault = test && noBars;
        } else {
            editDefault = g_bEditDefaultPending;
            debugDefault = g_bDebugDefaultPending;
        }
    }
    if (!profile.empty() && bosk::IsLayoutUsable(*this, profile, key)) {
        CSizingControlBar::GlobalLoadState(this, profile, key);
        bosk::LoadLayout(*this, profile, key, false);
    } else if (!profile.empty() && !bosk::SavedBarNames(profile, key).empty()) {
        // A layout naming bars this frame does not have: the profile goes,
        // so that the next start has the default layouts.
        std::remove(profile.c_str());
    }
    // Up to here only stored data was handled. Before Create has made the bars there is nothing to
    // show or hide.
    if (!m_pMainBar) return;
    if (editDefault && !test) {
        m_bLanguageBarsShown = 1;
        m_pMainBar->show();
        m_pOptionBar->show();
        g_bEditDefaultPending = false;
    } else if (debugDefault && test) {
        m_pCompactBar->show();
        m_pDebugBar->show();
        m_pOptionBar->show();
        g_bDebugDefaultPending = false;
    }
    if (test) {
        for (QWidget* bar : std::initializer_list<QWidget*>{m_pMainBar, m_pSTBar, m_pFBDBar, m_pLadderBar, m_pILBar})
            bar->hide();
        PlaceSpyList();
        return;
    }
    // The debug bar, whose check the Layout dialog offers only in test
    // mode, goes with it.
    m_pCompactBar->hide();
    m_pDebugBar->hide();
    m_pCallStackBar->hide();
    PlaceSpyList();
    // With no view there is no language to follow, so the language bars stay as the layout left
    // them.
    if (!GetActiveView()) return;
    // The bar of the active view's language after the flag, the others
    // hidden.
    CToolBarEx* shown = GetActiveLanguageBar();
    for (CToolBarEx* bar : {m_pILBar, m_pSTBar, m_pFBDBar, m_pLadderBar})
        bar->setVisible(bar == shown && m_bLanguageBarsShown);
}

// The IL bar is the answer in all remaining cases, also without a document. After a successful
// Create the result is therefore not null, and OnLayout uses it untested.
CToolBarEx* Vek_CMainFrame::GetActiveLanguageBar() const {
    Vek_IDiagramView* diagram = GetActiveDiagramView();
    const int kind = diagram ? diagram->GetDiagramKind() : 0;
    if (kind == Vek_IDiagramView::kLadder) return m_pLadderBar;
    if (kind == Vek_IDiagramView::kFbd) return m_pFBDBar;
    Vek_CBaseDocument* d = GetActiveDocument();
    return d && d->GetLanguage() == VEK_LANG_ST ? m_pSTBar : m_pILBar;
}

// Stores the layout under the key of the mode in force, so a caller that changes the mode has to
// save first. Without an active document nothing is written, and the layout saved while documents
// were open stays valid.
void Vek_CMainFrame::SaveBarState() {
    if (!GetActiveDocument()) return;
    Vek_CApp* app = Vek_CApp::Get();
    const std::string key = app && app->m_nTestModeFlag ? "BARPOSDEBUG" : "BARPOSEDIT";
    const std::string profile = GetProfileFile();
    if (profile.empty()) return;
    bosk::SaveLayout(*this, profile, key, false);
    CSizingControlBar::GlobalSaveState(this, profile, key);
    SaveDocPlacement(profile, "VekDocPos");
    Bosk_CWriteWindowPlacement(profile, "VekWindowPos", Bosk_PlacementOf(*this));
}

void Vek_CMainFrame::OnFullScreenBars(bool entering) {
    // The values found on entering are kept here for the call on leaving. They are shared by the
    // whole process, and their initial true shows all three bars if leaving comes without an
    // entering before it.
    static bool option = true, main = true, status = true;
    if (entering) {
        option = m_pOptionBar->isVisible();
        main = m_pMainBar->isVisible();
        status = m_pStatusBar->isVisible();
        m_pMainBar->hide();
        m_pOptionBar->hide();
        m_pStatusBar->hide();
    } else {
        m_pOptionBar->setVisible(option);
        m_pMainBar->setVisible(main);
        m_pStatusBar->setVisible(status);
    }
}

void Vek_CMainFrame::StripShortInstance(std::string& text) const {
    if (!m_bShortInstance) return;
    // Each hit removes the two underscores and up to four characters after them: "MOTOR__0012X"
    // becomes "MOTORX", and "A__1" becomes "A" because the length is cut at the end of the text.
    // The search goes on at the same position, since the rest has moved up, so "A__1234__5678B"
    // ends as "AB".
    for (size_t at = text.find("__"); at != std::string::npos; at = text.find("__", at))
        text.erase(at, std::min<size_t>(6, text.size() - at));
}

void Vek_CMainFrame::ShowSaving() {
    SetPaneText(0, QString::fromStdString(Vek_Str(VEK_IDS_SAVING)));
    m_savingTimer.start(kSavingTimer);
}

void Vek_CMainFrame::SetPaneText(int pane, const QString& text) {
    if (m_pStatusBar) m_pStatusBar->SetPaneText(pane, text);
}

void Vek_CMainFrame::ShowViewBars(int32_t language, int zoom) {
    // On line the editing bars stay hidden, whichever window becomes active.
    Vek_CApp* app = Vek_CApp::Get();
    const bool test = app && app->m_nTestModeFlag;
    // Goes through the four languages instead of showing one bar, so that the bar of the view
    // before is hidden as well. A language outside the four hides them all, and a bar not yet made
    // is passed over.
    for (int32_t other : {VEK_LANG_ST, VEK_LANG_IL, VEK_LANG_LD, VEK_LANG_FBD})
        if (CToolBarEx* bar = GetLanguageBar(other))
            bar->setVisible(!test && other == language && m_bLanguageBarsShown != 0);
    if (!m_pOptionBar) return;
    if (QComboBox* box = m_pOptionBar->GetZoomBox()) box->setEnabled(true);
    m_pOptionBar->ShowZoom(zoom);
}

CToolBarEx* Vek_CMainFrame::GetLanguageBar(int32_t language) const {
    switch (language) {
        case VEK_LANG_ST: return m_pSTBar;
        case VEK_LANG_IL: return m_pILBar;
        case VEK_LANG_LD: return m_pLadderBar;
        case VEK_LANG_FBD: return m_pFBDBar;
        default: return nullptr;
    }
}

// Null when no window is active or when the active one is not a Vek_CChildFrame. The const_cast
// only serves to reach the window area, which is read and not changed.
Vek_CBaseDocument* Vek_CMainFrame::GetActiveDocument() const {
    auto* frame = qobject_cast<Vek_CChildFrame*>(const_cast<Vek_CMainFrame*>(this)->GetMdiArea()->activeSubWindow());
    return frame ? frame->GetDocument() : nullptr;
}

QWidget* Vek_CMainFrame::GetActiveView() const {
    auto* frame = qobject_cast<Vek_CChildFrame*>(const_cast<Vek_CMainFrame*>(this)->GetMdiArea()->activeSubWindow());
    return frame ? frame->GetView() : nullptr;
}

void Vek_CMainFrame::ListDocumentWindows(QMenu& menu) {
    // The property marks entries made by an earlier call, so the fixed items of the menu stay.
    // Removed actions are deleted later by the event loop, not while the menu is about to open.
    for (QAction* action : menu.actions())
        if (action->property("vekDocumentWindow").toBool()) {
            menu.removeAction(action);
            action->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = GetMdiArea()->subWindowList();
    // Ends before the separator is added, so a menu without documents does not close with an empty
    // section.
    if (windows.isEmpty()) return;
    auto mark = [&menu](QAction* action) {
        action->setProperty("vekDocumentWindow", true);
        menu.addAction(action);
        return action;
    };
    mark(new QAction(&menu))->setSeparator(true);
    int number = 0;
    for (QMdiSubWindow* child : windows) {
        // "&1 " and the window's title, without the modified mark's place.
        QString title = child->windowTitle();
        title.remove(QStringLiteral("[*]"));
        // The first window, titled "Pump[*]" and modified, becomes "&1 Pump*"; the digit is its
        // access key.
        if (child->isWindowModified()) title += QLatin1Char('*');
        QAction* action = mark(new QAction(QStringLiteral("&%1 %2").arg(++number).arg(title), &menu));
        action->setCheckable(true);
        action->setChecked(child == GetMdiArea()->activeSubWindow());
        // The window may be closed while its entry still exists. The guarded pointer is then null
        // and a click does nothing.
        QPointer<QMdiSubWindow> target(child);
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target) return;
            GetMdiArea()->setActiveSubWindow(target);
            if (Vek_CChildFrame* frame = qobject_cast<Vek_CChildFrame*>(target.data()))
                if (frame->GetView()) frame->GetView()->setFocus();
        });
    }
}

// Expects a frame that already has its view, since the focus goes to it without a test. The window
// is shown before it is made active, and the focus comes last so that typing goes straight into
// the new document.
void Vek_CMainFrame::AddDocumentFrame(Vek_CChildFrame* frame) {
    GetMdiArea()->addSubWindow(frame);
    frame->show();
    GetMdiArea()->setActiveSubWindow(frame);
    frame->GetView()->setFocus();
}

void Vek_CMainFrame::UpdateTitle() {
    Vek_CBaseDocument* d = GetActiveDocument();
    const QString program = QString::fromStdString(Vek_Str(VEK_IDS_APP_NAME));
    // A document without a title is treated like no document: the program's name then stands
    // alone.
    setWindowTitle(d && !d->GetTitle().empty() ? plat::codepage::ToQString(d->GetTitle()) + " - " + program : program);
}

// ---- commands -------------------------------------------------------------------------

bool Vek_CMainFrame::IsCommandEnabled(int id) const {
    if (IsMissingModuleCommand(id)) return false;
    if (id == kCmdCustomize) return HasOptionsDialog(m_pOptions.get()) && GetActiveView();
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CBaseDocument* d = GetActiveDocument();
    // Commands the frame decides itself return from this switch. Print leaves it only with a view
    // present, and that view then has the last word.
    switch (id) {
        case kCmdBuild:
            return d && d->CanBuild();
        case kCmdStopBuild:
            return Tov_IsThreadRunning() != 0;
        case kCmdShowCallStack:
        case kCmdShowSpyList:
            return app && app->m_nTestModeFlag && (id != kCmdShowSpyList || m_pSpyList);
        case kCmdAutoInput:
        case kCmdManualInput:
            return app && !app->IsActiveDocumentReadOnly();
        case kCmdPrintSetup:
            return true;
        case kCmdPrint:
            if (!GetActiveView()) return false;
            break;
        default:
            break;
    }
    if (auto* view = qobject_cast<Vek_CViewIL*>(GetActiveView())) return view->IsCommandEnabled(id);
    if (Vek_IDiagramView* diagram = GetActiveDiagramView()) {
        // A negative state means that CommandState does not know the command, and IsCommandEnabled
        // is asked instead. Otherwise bit 0 says enabled and bit 1 checked: 3 is enabled and
        // checked, 2 is checked but disabled.
        if (const int state = diagram->CommandState(id); state >= 0) return (state & 1) != 0;
        return diagram->IsCommandEnabled(id);
    }
    // Reached when no text or diagram view is active. Commands that were not settled above stay
    // enabled, such as Open.
    return true;
}

// Debug Target and Simulation say what they do now: each stops the mode it
// started; neither starts while a build runs or without a view, and one
// mode's command is off while the other runs.
void Vek_CMainFrame::UpdateModeCommands() {
    if (!HasCommandAction(768) || !HasCommandAction(762)) return;
    const Vek_CApp* app = Vek_CApp::Get();
    const bool test = app && app->m_nTestModeFlag;
    const bool simulating = test && m_bSimulating;
    const bool able = !Tov_IsThreadRunning() && GetActiveView() != nullptr;
    QAction* debug = GetCommandAction(768);
    debug->setText(test && !simulating ? QStringLiteral("Stop De&bug Target\tAlt+F6")
                                       : QStringLiteral("De&bug Target\tAlt+F6"));
    debug->setEnabled(able && !simulating);
    QAction* simulation = GetCommandAction(762);
    simulation->setText(simulating ? QStringLiteral("Stop Si&mulation\tAlt+F7") : QStringLiteral("Si&mulation\tAlt+F7"));
    simulation->setEnabled(able && !(test && !simulating));
}

// Refreshes both commands before it answers, so the result does not rest on a state from before
// the last build or mode change. A command that has no action yet counts as enabled.
bool Vek_CMainFrame::IsModeCommandEnabled(int id) {
    UpdateModeCommands();
    return !HasCommandAction(id) || GetCommandAction(id)->isEnabled();
}

// Sets enabling and check marks of the frame's actions from the current state. Several numbers are
// set more than once, and the last block to touch one wins: the general rules come first, those of
// the active LD or FBD view after them. A new block therefore has to be placed with that order in
// mind.
void Vek_CMainFrame::UpdateCommandStates() {
    // Starts the watch that reports the end of a build, so a build is noticed here whoever started
    // it.
    if (!m_buildWatch.isActive() && Tov_IsThreadRunning()) m_buildWatch.start();
    static const int kWatched[] = {kCmdBuild, kCmdStopBuild, kCmdShowCallStack, kCmdShowSpyList, kCmdAutoInput,
                                   kCmdManualInput,
                                   57603, 57635, 57634, 57637, 771, 57643, 57644, kCmdPrint, kCmdPrintSetup,
                                   kCmdHelpContents, kCmdHelpSearch, kCmdCustomize};
    for (int id : kWatched)
        if (HasCommandAction(id)) GetCommandAction(id)->setEnabled(IsCommandEnabled(id));
    // The LD bar's elements follow the active LD view's rules.
    for (int id : kLadderBar.buttons)
        if (id != 0 && HasCommandAction(id)) GetCommandAction(id)->setEnabled(IsCommandEnabled(id));
    // The FBD bar's (and menu's) elements the active FBD view's.
    Vek_IDiagramView* active = GetActiveDiagramView();
    const bool fbd = active && active->GetDiagramKind() == Vek_IDiagramView::kFbd;
    // Without an active FBD view this loop does not run, and the actions that are only on the FBD
    // bar keep their last state.
    if (fbd)
        for (int id : kFBDBar.buttons)
            if (id != 0 && HasCommandAction(id)) GetCommandAction(id)->setEnabled(IsCommandEnabled(id));
    // The guideline areas are those of an FBD diagram.
    if (HasCommandAction(kCmdGuidelineAreas)) GetCommandAction(kCmdGuidelineAreas)->setEnabled(fbd);
    UpdateFrameCommands();
    UpdateModeCommands();
    if (m_pOutputBar && HasCommandAction(kCmdShowOutput))
        GetCommandAction(kCmdShowOutput)->setChecked(m_pOutputBar->isVisible());
    if (HasCommandAction(kCmdShowSpyList)) {
        // In test mode the check mark follows the spy list, and so does the
        // wanted flag; outside it is cleared.
        Vek_CApp* app = Vek_CApp::Get();
        const bool test = app && app->m_nTestModeFlag && m_pSpyList;
        // Taking the wish from the list itself means that closing the pane by its own button
        // counts as the user's choice too. test already includes that the list exists, which the
        // next line relies on.
        if (test) m_bSpyListWanted = m_pSpyList->isHidden() ? 0 : 1;
        GetCommandAction(kCmdShowSpyList)->setChecked(test && !m_pSpyList->isHidden());
    }
    // The comment settings of the diagrams, each checked when it holds.
    if (Vek_CApp* app = Vek_CApp::Get()) {
        const std::pair<int, bool> comments[] = {{891, app->m_nShowIOVariableComments == 1},
                                                 {892, app->m_nShowIOVariableComments == 0},
                                                 {904, app->m_nShowInternalVariableComments == 1},
                                                 {905, app->m_nShowInternalVariableComments == 0}};
        for (const auto& [id, on] : comments) {
            if (!HasCommandAction(id)) continue;
            GetCommandAction(id)->setCheckable(true);
            GetCommandAction(id)->setChecked(on);
        }
    }
    if (HasCommandAction(kCmdAutoInput)) GetCommandAction(kCmdAutoInput)->setChecked(m_bAutoInput);
    if (HasCommandAction(kCmdManualInput)) GetCommandAction(kCmdManualInput)->setChecked(m_bManualInput);
    // The LD view's menu commands follow its rules, and are off elsewhere.
    {
        Vek_IDiagramView* diagram = GetActiveDiagramView();
        const bool ladder = diagram && diagram->GetDiagramKind() == Vek_IDiagramView::kLadder;
        for (int id : kLadderMenuCommands)
            if (HasCommandAction(id)) GetCommandAction(id)->setEnabled(ladder && IsCommandEnabled(id));
    }
    // The naming mode and the comment settings of an active LD view.
    if (Vek_IDiagramView* diagram = GetActiveDiagramView(); diagram && diagram->GetDiagramKind() == Vek_IDiagramView::kLadder)
        for (int id : {784, 756, 786, 891, 892, 904, 905}) {
            // An LD view answers for the comment settings itself. Its marks replace the ones set
            // from the application's values above.
            if (!HasCommandAction(id)) continue;
            GetCommandAction(id)->setCheckable(true);
            GetCommandAction(id)->setChecked(diagram->IsCommandChecked(id));
        }
    // The number formats of the active view, with their check marks.
    auto* view = qobject_cast<Vek_CViewIL*>(GetActiveView());
    for (const BarSpec* spec : {&kILBar, &kSTBar})
        for (int id : spec->buttons)
            if (Vek_KeywordOfCommand(id) && HasCommandAction(id))
                GetCommandAction(id)->setEnabled(view && view->IsCommandEnabled(id));
    for (int id : {844, 845, 846, 852, 851, 850, 849, 847}) {
        if (!HasCommandAction(id)) continue;
        QAction* action = GetCommandAction(id);
        action->setCheckable(true);
        // Off and unchecked unless a text view is active. For a diagram the block below sets the
        // same actions again, so the two must keep this order.
        action->setEnabled(view && view->IsCommandEnabled(id));
        action->setChecked(view && view->IsCommandChecked(id));
    }
    // The debug commands and number formats of an LD or FBD view.
    if (Vek_IDiagramView* diagram = GetActiveDiagramView())
        for (int id : {873, 829, 894, 844, 845, 846, 852, 851, 850, 849, 847}) {
            const int state = diagram->CommandState(id);
            // A negative state leaves the action as the blocks before set it.
            if (state < 0 || !HasCommandAction(id)) continue;
            QAction* action = GetCommandAction(id);
            action->setEnabled((state & 1) != 0);
            // 873 and 829 act once and have no lasting state, so they get no check mark.
            if (id != 873 && id != 829) {
                action->setCheckable(true);
                action->setChecked((state & 2) != 0);
            }
        }
}

// Offers a command to one taker after the other: text view, diagram, base frame, the switch here
// and at last the application. The first that accepts it ends the search, so a view can claim any
// number that the frame would otherwise handle, except those settled before the views are asked.
void Vek_CMainFrame::RouteCommand(int id) {
    // Repeats the test behind the disabled action, because eventFilter calls this method for
    // Ctrl+U without looking at the action's state.
    if (IsMissingModuleCommand(id) || (id == kCmdCustomize && !HasOptionsDialog(m_pOptions.get()))) {
        SetPaneText(0, QString::fromStdString(Vek_Str(VEK_IDS_NOT_INSTALLED)));
        return;
    }
    if (id == kCmdCustomize) {
        OnCustomize();
        return;
    }
    if (id == kCmdPrintSetup) {
        Pog_PageSetup(this);
        return;
    }
    if (auto* view = qobject_cast<Vek_CViewIL*>(GetActiveView()))
        if (view->OnCommand(id)) return;
    if (Vek_IDiagramView* diagram = GetActiveDiagramView())
        if (diagram->OnCommand(id)) return;
    if (OnFrameCommand(id)) return;
    Vek_CBaseDocument* d = GetActiveDocument();
    switch (id) {
        case kCmdBuild:
            if (d) d->BuildCurrentPOU();
            return;
        case kCmdStopBuild:
            Tov_StopThread();
            return;
        case kCmdShowOutput:
            m_pOutputBar->setVisible(!m_pOutputBar->isVisible());
            RecalcLayout();
            return;
        case kCmdClearOutput:
            if (auto* bar = dynamic_cast<Vek_CBuildBar*>(m_pOutputBar))
                bar->Clear();
            else
                m_pOutputBar->GetTraceList()->clear();
            return;
        case kCmdShowCallStack:
            m_pCallStackBar->setVisible(!m_pCallStackBar->isVisible());
            return;
        case kCmdShowSpyList:
            OnShowSpyList();
            return;
        case kCmdAutoInput:
            // The two input modes exclude each other, but both may be off: choosing the active one
            // again clears it, and choosing one clears the other.
            if (m_bAutoInput) {
                m_bAutoInput = 0;
            } else {
                m_bAutoInput = 1;
                m_bManualInput = 0;
            }
            return;
        case kCmdManualInput:
            if (m_bManualInput) {
                m_bManualInput = 0;
            } else {
                m_bManualInput = 1;
                m_bAutoInput = 0;
            }
            return;
        case kCmdBrowser: {
            Vek_CApp* app = Vek_CApp::Get();
            if (app) QeshBrowse(app->m_strProjectFolder.c_str(), app->m_nSingleResource ? 1 : 0);
            return;
        }
        case kCmdClose:
            if (QMdiSubWindow* w = GetMdiArea()->activeSubWindow()) w->close();
            return;
        case kCmdLayout:
            OnLayout();
            return;
        case kCmdExit:
            close();
            return;
        default:
            break;
    }
    if (Vek_CApp* app = Vek_CApp::Get()) app->OnCommand(id);
}

// The refresh runs even when nobody took the command, since a click may already have flipped the
// check mark of its action.
void Vek_CMainFrame::OnCommand(int id) {
    RouteCommand(id);
    UpdateCommandStates();
}

namespace {

// The zoom radio of the Layout dialog for a zoom in percent: 0 200 %,
// 1 100 %, 2 50 %, 3 any other.
int ZoomChoiceOf(int percent) {
    switch (percent) {
        case 200: return 0;
        case 100: return 1;
        case 50: return 2;
        default: return Vek_CDlgLayout::kZoomOther;
    }
}

// Turns the dialog's choice back into a percentage. Only the free value is limited: 20 gives 50,
// 150 stays and 400 gives 300.
int ZoomOfChoice(int choice, int other) {
    switch (choice) {
        case 0: return 200;
        case 1: return 100;
        case 2: return 50;
        default: return std::clamp(other, 50, 300);
    }
}

}  // namespace

Vek_IDiagramView* Vek_CMainFrame::GetActiveDiagramView() const {
    return dynamic_cast<Vek_IDiagramView*>(GetActiveView());
}

// Fills the Layout dialog from the bars and the active view and applies the answer after OK.
// Settings of the diagram are compared with their current value first, so that those left alone
// cause no work in the view.
void Vek_CMainFrame::OnLayout() {
    Vek_CApp* app = Vek_CApp::Get();
    Vek_IDiagramView* diagram = GetActiveDiagramView();
    const int kind = diagram ? diagram->GetDiagramKind() : 0;
    Vek_SLayoutContext context;
    context.viewKind = kind;
    context.activeDocumentReadOnly = app && app->IsActiveDocumentReadOnly();
    context.testMode = app && app->m_nTestModeFlag;
    context.fullScreen = IsFullScreenActive();
    context.packedCellSize = vek_ld::ReadCellSize(GetProfileFile());
    if (QWidget* view = GetActiveView()) context.clientWidth = view->width();
    if (kind == Vek_IDiagramView::kLadder) context.ldWidthProduct = static_cast<long>(diagram->GetFitWidth());
    if (kind == Vek_IDiagramView::kFbd) context.fbdWidth = diagram->GetFitWidth();
    Vek_CDlgLayout dialog(context, this);
    CToolBarEx* languageBars[] = {m_pILBar, m_pLadderBar, m_pSTBar, m_pFBDBar};
    dialog.m_bStandardBar = m_pMainBar->isVisible() || m_pCompactBar->isVisible();
    dialog.m_bLanguageBar = 0;
    // The check is set when one of the four language bars is visible. Editing shows at most the
    // active language's bar, but any of them counts.
    for (CToolBarEx* bar : languageBars) dialog.m_bLanguageBar = dialog.m_bLanguageBar || bar->isVisible();
    dialog.m_bDebugBar = m_pDebugBar->isVisible();
    dialog.m_bOptionBar = m_pOptionBar->isVisible();
    dialog.m_bStatusBar = m_pStatusBar->isVisible();
    int zoomChoice = -1;
    if (diagram && (kind == Vek_IDiagramView::kLadder || kind == Vek_IDiagramView::kFbd)) {
        dialog.m_bGrid = diagram->IsGridShown() ? 1 : 0;
        zoomChoice = ZoomChoiceOf(diagram->GetZoom());
        dialog.m_nZoom = zoomChoice;
        if (zoomChoice == Vek_CDlgLayout::kZoomOther) dialog.m_nOtherZoom = diagram->GetZoom();
        if (kind == Vek_IDiagramView::kLadder) {
            // The dialog counts its buttons from 0 and the view its modes from 1, so mode 2 is
            // button 1. The 1 is added back below, where a negative button means no choice and
            // leaves the mode alone.
            dialog.m_nNaming = diagram->GetNamingMode() - 1;
            dialog.m_nRatio = diagram->GetCellWidthFactor();
        }
    }
    if (dialog.exec() != QDialog::Accepted) return;
    // Full screen has hidden the main, option and status bars, and OnFullScreenBars will restore
    // the state it noted on entering. Changes made here would be lost on leaving, so they are not
    // applied.
    if (!IsFullScreenActive()) {
        (context.testMode ? m_pCompactBar : m_pMainBar)->setVisible(dialog.m_bStandardBar != 0);
        // The language bar's check is disabled on a read-only document and
        // in test mode, where the language bars are hidden: its unticked
        // box then keeps the user's choice for editing.
        if (!context.activeDocumentReadOnly) {
            GetActiveLanguageBar()->setVisible(dialog.m_bLanguageBar != 0);
            m_bLanguageBarsShown = dialog.m_bLanguageBar;
        }
        m_pDebugBar->setVisible(dialog.m_bDebugBar != 0);
        m_pOptionBar->setVisible(dialog.m_bOptionBar != 0);
        m_pStatusBar->setVisible(dialog.m_bStatusBar != 0);
    }
    if (!diagram || (kind != Vek_IDiagramView::kLadder && kind != Vek_IDiagramView::kFbd)) return;
    if ((dialog.m_bGrid != 0) != diagram->IsGridShown()) diagram->ToggleGrid();
    // The choice alone does not show every change: going from 150 to 175 keeps the button for
    // other values, and only the second test sees the new number.
    if (dialog.m_nZoom != zoomChoice ||
        (dialog.m_nZoom == Vek_CDlgLayout::kZoomOther && dialog.m_nOtherZoom != diagram->GetZoom())) {
        const int zoom = ZoomOfChoice(dialog.m_nZoom, dialog.m_nOtherZoom);
        m_pOptionBar->ShowZoom(zoom);
        diagram->SetZoom(zoom);
    }
    if (kind != Vek_IDiagramView::kLadder) return;
    const int naming = dialog.m_nNaming + 1;
    if (dialog.m_nNaming >= 0 && naming != diagram->GetNamingMode()) {
        diagram->SetNamingMode(naming);
        // The two bits of 0x0C are set for every mode and the mode goes into the bits below: mode
        // 1 gives 0x0D, mode 2 gives 0x0E.
        diagram->SetModeInfo(0x0C | naming);
        diagram->WriteLDModeInfo(naming);
        diagram->RepaintControl();
    }
    if (dialog.m_nRatio != diagram->GetCellWidthFactor()) diagram->SetCellWidthFactor(dialog.m_nRatio);
    // The dialog holds no height factor, and confirming it on an LD view brings the cell height
    // back to 1.
    if (diagram->GetCellHeightFactor() != 1) diagram->SetCellHeightFactor(1);
}

void Vek_CMainFrame::ToggleShowMonitoring() { m_bShowMonitoring = m_bShowMonitoring ? 0 : 1; }

// Looks at the active view and not at a given document, so the call belongs right after the save,
// while the saved diagram is still in front.
void Vek_CMainFrame::AfterSaveFBD() {
    Vek_IDiagramView* diagram = GetActiveDiagramView();
    if (diagram && diagram->GetDiagramKind() == Vek_IDiagramView::kFbd) diagram->AnnounceCreatedPrograms();
}

// Handles the frame's keys before the focused widget gets them and refreshes the commands after
// releases. Returning true consumes a key; the branches that only run a command let it travel on
// to the widget.
bool Vek_CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        Vek_CApp* app = Vek_CApp::Get();
        QWidget* widget = qobject_cast<QWidget*>(watched);
        // A key that goes on reaches this filter again for each parent of
        // the widget that got it first: it is handled once.
        const bool again = event == m_pHandledKey && m_pHandledKeyTarget && widget &&
                           widget != m_pHandledKeyTarget && widget->isAncestorOf(m_pHandledKeyTarget);
        // Keys typed in other windows, such as dialogs, are left to them, since the widget must
        // belong to this frame's window.
        if (app && widget && widget->window() == this && !again) {
            // Noted before the handlers run. When the key is passed on, the parent sees the same
            // event, finds itself an ancestor of this widget and leaves the key alone.
            m_pHandledKey = event;
            m_pHandledKeyTarget = widget;
            if (app->PreTranslateKey(key->key(), key->modifiers())) return true;
            // Ctrl+R on a text view inserts a block, on an LD view a rung
            // (the key is consumed); on an FBD view it goes on.
            if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_R) {
                if (auto* view = qobject_cast<Vek_CViewIL*>(GetActiveView())) {
                    view->OnCommand(759);
                    return true;
                }
                Vek_IDiagramView* diagram = GetActiveDiagramView();
                if (diagram && diagram->GetDiagramKind() == Vek_IDiagramView::kLadder) {
                    // On a read-only diagram nothing is inserted, but the key is still consumed.
                    if (!diagram->IsControlReadOnly()) diagram->InsertRung();
                    return true;
                }
            }
            // Ctrl+U Customize, Ctrl+B the browser; the key goes on.
            if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_U) RouteCommand(kCmdCustomize);
            if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_B) RouteCommand(kCmdBrowser);
            // Alt+F10 one cycle, Alt+F8 step, Alt+F9 step into (test mode).
            if ((key->modifiers() & Qt::AltModifier) && app->m_nTestModeFlag) {
                // These are positions in the list given to SetFrameCommandIds in the constructor:
                // 0 is command 835 (step), 1 is 836 (step into) and 5 is 840 (one cycle). -1
                // stands for any other key.
                const int button = key->key() == Qt::Key_F10 ? 5 : key->key() == Qt::Key_F8 ? 0
                                   : key->key() == Qt::Key_F9 ? 1 : -1;
                Vek_CBaseDocument* d = GetActiveDocument();
                // A step that the document's debug state does not allow is not taken, and the key
                // goes on as if it had not been looked at.
                if (button >= 0 && d && ShouldEnableDebugButton(button, d->m_nDebugState)) {
                    OnStepButton(button);
                    return true;
                }
            }
        }
    }
    // The next key press may come at the same address: a release ends the
    // press that was handled.
    if (event->type() == QEvent::KeyRelease) m_pHandledKey = nullptr;
    // The commands follow what the release did, once it reached its window
    // (a release in a diagram ends the gesture that changes it), as well as
    // what came before it.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
        UpdateCommandStates();
        QTimer::singleShot(0, this, [this] { UpdateCommandStates(); });
    }
    return CSpawnMDIFrameWnd::eventFilter(watched, event);
}

void Vek_CMainFrame::keyPressEvent(QKeyEvent* event) { CSpawnMDIFrameWnd::keyPressEvent(event); }

void Vek_CMainFrame::closeEvent(QCloseEvent* event) {
    // Asked before anything is saved or closed, so a refusal leaves the layout, test mode and the
    // documents untouched.
    if (!Tov_VerifyOwnThreadComplete(1)) {
        event->ignore();
        return;
    }
    // Has to come before the windows close, because SaveBarState writes nothing without an active
    // document.
    SaveBarState();
    Vek_CApp* app = Vek_CApp::Get();
    // Leaving test mode while the documents are still open lets the spy list be saved and the
    // debugger stopped in the usual order.
    if (app && app->m_nTestModeFlag) OnWorkbenchTestMode(false, false);
    // Each document window asks for its own changes; one that refuses
    // keeps the editor open.
    for (QMdiSubWindow* w : GetMdiArea()->subWindowList()) {
        // subWindowList returned a copy, so windows may vanish during the loop. A refusal stops it
        // at once; windows closed before it stay closed, and test mode has already been left.
        if (!w->close()) {
            event->ignore();
            m_bClosing = false;
            return;
        }
    }
    event->accept();
}

int32_t Vek_CMainFrame::PutWorkbenchRequest(int32_t kind, const void* data, int32_t size) {
    return Vek_WorkbenchLink().PutMessage(kind, data, size);
}

const CBaseDocument* Vek_CMainFrame::GetActiveBaseDocument() const { return GetActiveDocument(); }

// Without an active document the result is false and the two references keep what the caller had
// in them.
bool Vek_CMainFrame::GetActiveResourceRefs(int32_t& configuration, int32_t& resource) const {
    Vek_CBaseDocument* d = GetActiveDocument();
    if (!d) return false;
    configuration = d->m_lRefConfiguration;
    resource = d->m_lRefResource;
    return true;
}

// ---- build output ------------------------------------------------------------------------

void Vek_CMainFrame::OnOutputLine(const Tov_OutputLine& line) {
    // Text and kind are copied because the lambda runs later, when the caller's line may no longer
    // exist.
    const std::string text = line.text;
    const int32_t kind = line.kind;
    // The queued call runs in the frame's own thread, where the output bar may be changed, and
    // lines posted one after another from one thread keep their order.
    QMetaObject::invokeMethod(this, [this, kind, text] {
        if (auto* bar = dynamic_cast<Vek_CBuildBar*>(m_pOutputBar))
            bar->OnBuildOutput(kind, text);
        else if (m_pOutputBar)
            m_pOutputBar->DisplayMessage(text);
    }, Qt::QueuedConnection);
}

void Vek_CMainFrame::OnBuildEnd(uint32_t message, uint32_t counts) {
    // Queued in the same way as the output lines, so the end of a build is shown after the lines
    // that its thread posted before it.
    QMetaObject::invokeMethod(this, [this, message, counts] {
        if (!m_pOutputBar) return;
        if (message == TOV_MSG_BUILD_STOPPED)
            m_pOutputBar->OnBuildAborted(counts);
        else
            m_pOutputBar->OnBuildFinished(counts);
        OnBuildStateChanged();
    }, Qt::QueuedConnection);
}

// Lets the active text view handle "show current step" first. If it can show the step, the window
// comes to the front and the base class is not asked; in the other cases, and for the other
// buttons, the base class acts.
void Vek_CMainFrame::OnStepButton(int button) {
    constexpr int kShowCurrentStep = 2;
    if (button == kShowCurrentStep)
        if (auto* view = qobject_cast<Vek_CViewIL*>(GetActiveView()); view && view->ShowCurrentStep()) {
            raise();
            activateWindow();
            return;
        }
    CSpawnMDIFrameWnd::OnStepButton(button);
}

// Runs on the end of a build, on the watch's last tick and on messages from the workbench. Several
// of these can come for one build, and a repeated call only refreshes the same views, titles and
// commands again.
void Vek_CMainFrame::OnBuildStateChanged() {
    if (Vek_CApp* app = Vek_CApp::Get()) {
        app->UpdateAllDocuments(nullptr, 0, nullptr);
        app->RefreshAllDocumentTitles();
    }
    UpdateCommandStates();
}
