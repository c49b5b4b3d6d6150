/*
 * Builds the menu bar from one flat table, keeps the changing entries of the File and Window menus
 * current, and supplies command icons. Zam_CreateMainMenus walks kMenus once, takes the actions
 * from the frame and hooks aboutToShow, so command states, recent files and open windows are
 * refreshed just before a menu shows. Refilled entries carry a marker property, by which the next
 * refill finds and removes them. Icons come from a second table, kIcons, keyed by the same command
 * ids. The remaining functions answer questions about commands and search a finished menu.
 */
#include "workbench/shell/Zam_CMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QToolBar>

#include <sstream>

#include "platform/paths/Paths.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/requests/Zam_CServicesRequests.h"

// The icons' resources live in the workbench's static library: registered
// before the first use (the linker may drop a library's static registrar).
static void InitIconResources() { Q_INIT_RESOURCE(Zam_Icons); }
// These two functions stand outside the namespaces because Q_INIT_RESOURCE declares a global
// function and does not link from within a namespace. The static's initializer runs on the first
// call only.
static void InitIconResourcesOnce() {
    static const bool done = (InitIconResources(), true);
    (void)done;
}

namespace {

// One line of the menu table. Markers: kMenu opens a menu (or a submenu
// inside a menu), kEnd closes it, kSeparator, kRecent the place of the
// recent-file entries. `keys` is a shortcut bound to the command; a
// leading '~' only shows it in the menu (the application's key filter
// takes those keys).
enum : int { kMenu = -1, kEnd = -2, kSeparator = 0, kRecent = -3 };
struct MenuLine {
    int id;
    const char* text;
    const char* keys;
};

// Each kMenu needs its own kEnd, and the other lines must stand between such a pair, because the
// builder adds them to the innermost open menu. The first kMenu is taken as the File menu, and the
// Window menu is found again by its text without the ampersand, so renaming "&Window" or putting
// another menu first breaks their refilling. An id may stand in two places, as 7054 does under
// Import and under Project.
constexpr MenuLine kMenus[] = {
    {kMenu, "&File", ""},
    {861, "&New Project/Library", "Ctrl+N"},
    {862, "&Open Project/Library", "Ctrl+O"},
    {863, "&Save Project/Library", "Ctrl+S"},
    {864, "Save &As...", ""},
    {925, "Compact &Database", ""},
    {kSeparator, "", ""},
    {865, "Rena&me Project/Library", "Ctrl+R"},
    {801, "Edit &Project Description", "Ctrl+K"},
    {kSeparator, "", ""},
    {kMenu, "&Import", ""},
    {7054, "E&xchange File", ""},
    {985, "&Variables", ""},
    {7136, "Velmora &3", ""},
    {716, "&Plc Definition", ""},
    {kEnd, "", ""},
    {kMenu, "E&xport", ""},
    {7055, "Entire &Project", ""},
    {7121, "&Defined Words", ""},
    {7056, "&Configuration", ""},
    {715, "Entire &Resource", ""},
    {7116, "&Properties", ""},
    {7117, "I/O &Device Instances", ""},
    {7118, "&Wired Variables", ""},
    {7119, "External &Bindings", ""},
    {7120, "&Global Variables", ""},
    {7057, "P&OU", ""},
    {986, "&Variables", ""},
    {kEnd, "", ""},
    {kSeparator, "", ""},
    {57607, "&Print", "Ctrl+P"},
    {kSeparator, "", ""},
    {kRecent, "", ""},
    {57665, "E&xit", "Ctrl+Q"},
    {kEnd, "", ""},

    {kMenu, "&Edit", ""},
    {57643, "&Undo", "Ctrl+Z"},
    {57644, "&Redo", "Ctrl+Y"},
    {kSeparator, "", ""},
    {57635, "Cu&t", "Ctrl+X"},
    {57634, "&Copy", "Ctrl+C"},
    {57637, "&Paste", "Ctrl+V"},
    {816, "&Delete", "~Del"},
    {kSeparator, "", ""},
    {907, "&Open", "Alt+N"},
    {911, "Prop&erties", ""},
    {956, "&Edit Description", ""},
    {880, "Move to upper le&vel", ""},
    {879, "Move to &lower level", ""},
    {kSeparator, "", ""},
    {7122, "&Find / Replace in POUs", "Ctrl+F"},
    {kEnd, "", ""},

    {kMenu, "&Insert", ""},
    {818, "&Configuration", ""},
    {832, "&Resource", ""},
    {945, "&Network", ""},
    {824, "Add &Variable Group", ""},
    {kMenu, "&Program", ""},
    {836, "&ST:   Structured Text", ""},
    {837, "&LD:   Ladder Diagram", ""},
    {838, "&FBD: Function Block Diagram", ""},
    {839, "&IL:     Instruction List", ""},
    {840, "&SFC: Sequential Function Chart", ""},
    {947, "F&C:   Flow Chart", ""},
    {751, "Add &SFC Sub-program", ""},
    {kSeparator, "", ""},
    {998, "F&BD IEC 61499", ""},
    {999, "Composite IEC 61499", ""},
    {7099, "Basic IEC 61499", ""},
    {kEnd, "", ""},
    {kEnd, "", ""},

    {kMenu, "&View", ""},
    {950, "&Main Toolbar", ""},
    {957, "&Output Window", ""},
    {7092, "Show &Project Tree View", ""},
    {737, "&Spy List", ""},
    {978, "&Clear Output Window", ""},
    {kSeparator, "", ""},
    {869, "&Hardware architecture", ""},
    {868, "&Link architecture", ""},
    {792, "&Variables", "Ctrl+G"},
    {841, "T&ypes", "Ctrl+3"},
    {842, "D&efined Words", "Ctrl+2"},
    {912, "&Function /Function block parameters", ""},
    {790, "I/O &Wiring", ""},
    {843, "&Internal Binding List", "Ctrl+1"},
    {984, "E&xternal Binding List", "Ctrl+0"},
    {714, "&Browser", "Ctrl+B"},
    {kSeparator, "", ""},
    {982, "Zoom&+", "Ctrl++"},
    {866, "Zoom&-", "Ctrl+-"},
    {958, "&Layout", ""},
    {kSeparator, "", ""},
    {949, "Show/Hide lin&ks", ""},
    {7105, "Hide &User-defined Links", ""},
    {7106, "Hide &61499 Links", ""},
    {7107, "Hide &all Links", ""},
    {7101, "S&wap Layers", ""},
    {kEnd, "", ""},

    {kMenu, "&Project", ""},
    {888, "Build &Project/Library", ""},
    {987, "Rebuild Pr&oject/Library", ""},
    {889, "Build &Resource", ""},
    {988, "Rebuild Re&source", ""},
    {886, "Build Pro&gram", ""},
    {764, "S&top Build", ""},
    {kSeparator, "", ""},
    {797, "&Clean Project/Library", ""},
    {798, "C&lean Resource", ""},
    {kSeparator, "", ""},
    {7134, "&Build/Download/Debug", ""},
    {7135, "Build/&Simulate", ""},
    {kSeparator, "", ""},
    {718, "&Add/Remove dependencies", ""},
    {7054, "E&xchange File", ""},
    {771, "&Unlock Resource", ""},
    {733, "Enter Pass&word", ""},
    {765, "Project P&roperties", ""},
    {kEnd, "", ""},

    {kMenu, "&Debug", ""},
    {968, "De&bug Target", "~Alt+F6"},
    {736, "Si&mulation", "~Alt+F7"},
    {971, "Start &from code saved on Target", ""},
    {kSeparator, "", ""},
    {927, "&Download", "Ctrl+M"},
    {969, "On-line Change: D&ownload", ""},
    {713, "C&lean stored code", ""},
    {769, "Events &Viewer", ""},
    {975, "Dia&gnosis", ""},
    {kEnd, "", ""},

    {kMenu, "&Tools", ""},
    {770, "&Customize...", "Ctrl+U"},
    {7138, "Velscope Screen Builder", ""},
    {7790, "&Target Variable Viewer", ""},
    {kMenu, "&Version Control", ""},
    {990, "Check-in Project", ""},
    {991, "Check-in Configuration", ""},
    {992, "Check-in Resource", ""},
    {993, "Check-in POU", ""},
    {kSeparator, "", ""},
    {994, "View history of Project", ""},
    {995, "View history of Configuration", ""},
    {996, "View history of Resource", ""},
    {997, "View history of POU", ""},
    {kEnd, "", ""},
    {kEnd, "", ""},

    {kMenu, "&Window", ""},
    {57650, "&Cascade", ""},
    {57651, "&Tile", ""},
    {kEnd, "", ""},

    {kMenu, "&Help", ""},
    {939, "&Contents", "F1"},
    {7127, "Get &News from Velmora", ""},
    {789, "Velmora &Web Site", ""},
    {kSeparator, "", ""},
    {57664, "&About ...", ""},
    {kEnd, "", ""},
};

// ---- icons -------------------------------------------------------------------------

// A small picture drawn for a command: a rounded tile of `colour` with a
// short mark (at most three characters).
QIcon DrawnIcon(const QColor& colour, const QString& mark) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    // Longer marks get a smaller font so that they fit the tile: "I/O" is drawn at 8 pixels, "Up"
    // at 10 and "?" at 13.
    font.setPixelSize(mark.size() > 2 ? 8 : (mark.size() > 1 ? 10 : 13));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

// A command's icon: the program's own drawing (":/icons/<svg>.svg") for the
// commands the freedesktop theme has no icon for; else the theme's icon of
// that name; where neither can be had, a drawn tile with a short mark.
struct CommandIcon {
    int id;
    const char* theme;
    const char* mark;
    QRgb colour;
    const char* svg = nullptr;
};

constexpr QRgb kFile = 0x2f6db5, kEdit = 0x6a4fb0, kBuild = 0x3a8a3a, kDebug = 0xb5462f, kView = 0x2f8f8f,
               kLink = 0x8a6d1f, kTool = 0x5a5a5a;

// The first row with an id wins, so an id added twice would never reach its second row. Several
// commands share a theme name, such as "media-playback-start" for 7108, 979 and 971; the drawings
// "start-all" and "cold-start" tell two of them apart as long as they can be read.
const CommandIcon kIcons[] = {
    {861, "document-new", "New", kFile},
    {862, "document-open", "Opn", kFile},
    {863, "document-save", "Sav", kFile},
    {57665, "application-exit", "X", kFile},
    {57664, "help-about", "?", kTool},
    {939, "help-contents", "?", kTool},
    {57643, "edit-undo", "Un", kEdit},
    {57644, "edit-redo", "Re", kEdit},
    {880, "go-up", "Up", kEdit},
    {879, "go-down", "Dn", kEdit},
    {764, "process-stop", "Stp", kBuild},
    {57635, "edit-cut", "Cut", kEdit},
    {57634, "edit-copy", "Cpy", kEdit},
    {57637, "edit-paste", "Pst", kEdit},
    {57607, "document-print", "Prn", kFile},
    {888, "system-run", "BP", kBuild},
    {987, "view-refresh", "RP", kBuild},
    {889, "applications-system", "BR", kBuild},
    {886, "emblem-system", "BG", kBuild},
    {927, "document-send", "DL", kDebug, "download"},
    {968, "tools-check-spelling", "Dbg", kDebug, "debug-target"},
    {736, "computer", "Sim", kDebug, "simulation"},
    {969, "software-update-available", "OLC", kDebug, "online-change"},
    {718, "emblem-package", "Dep", kTool},
    {789, "applications-internet", "www", kTool},
    {869, "preferences-desktop-peripherals", "HW", kView, "hardware"},
    {868, "network-wired", "LK", kView, "link"},
    {792, "accessories-dictionary", "Var", kView, "variables"},
    {790, "network-transmit-receive", "I/O", kView, "io-wiring"},
    {843, "insert-link", "IB", kLink, "binding-internal"},
    {984, "mail-attachment", "EB", kLink, "binding-external"},
    {714, "system-search", "Brw", kView},
    {7138, "preferences-desktop-display", "Scr", kTool},
    {7790, "utilities-system-monitor", "VV", kTool},
    {61233, "edit-delete", "Cln", kDebug},
    {7108, "media-playback-start", "SA", kDebug, "start-all"},
    {979, "media-playback-start", "SR", kDebug},
    {896, "media-playback-stop", "XA", kDebug, "stop-all"},
    {980, "media-playback-stop", "XR", kDebug},
    {898, "media-seek-forward", "RT", kDebug, "real-time"},
    {899, "media-playback-pause", "CC", kDebug, "cycle-to-cycle"},
    {900, "media-skip-forward", "1C", kDebug, "one-cycle"},
    {766, "go-next", "St", kDebug, "step"},
    {767, "go-jump", "SI", kDebug, "step-into"},
    {768, "format-indent-more", "CS", kDebug, "current-step"},
    {901, "appointment-soon", "CT", kDebug},
    {978, "edit-select-all", "Clr", kTool},
    {700, "process-stop", "End", kDebug},
    {788, "view-refresh", "Ref", kDebug},
    {7791, "multimedia-player", "Vw", kTool},
    {7048, "emblem-downloads", "CI", kTool},
    {7049, "document-open-recent", "VH", kTool},
    {949, "insert-link", "Lk", kLink, "links-toggle"},
    {982, "zoom-in", "Z+", kView},
    {866, "zoom-out", "Z-", kView},
    {7101, "object-flip-horizontal", "Sw", kLink, "swap-layers"},
    {971, "media-playback-start", "CS", kDebug, "cold-start"},
};

// The theme of the desktop; where the platform names none, the freedesktop
// theme the installation brings.
void ChooseIconTheme() {
    static bool chosen = false;
    if (chosen) return;
    chosen = true;
    // hicolor is the fallback theme of the freedesktop standard and usually holds applications'
    // own icons, so it counts as no theme here.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Platforms without a desktop theme (offscreen, a bare X server) search
    // only the resources: add the freedesktop folders of the data folders.
    QStringList paths = QIcon::themeSearchPaths();
    // Each data folder adds its icons subfolder, so the default gives /usr/local/share/icons and
    // /usr/share/icons. Empty parts are skipped, as they would become "/icons". New folders go to
    // the end and known ones are not repeated, so the paths already set keep their precedence.
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!paths.contains(dir + QStringLiteral("/icons"))) paths << dir + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
}

// The program's drawing `name` rendered at the sizes the bars and menus
// take; a null icon when it cannot be read.
QIcon DrawnSvgIcon(const char* name) {
    InitIconResourcesOnce();
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name)));
    if (!renderer.isValid()) return {};
    QIcon icon;
    // The drawing is rendered anew at each size instead of being scaled from one pixmap, so small
    // icons stay sharp.
    for (const int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

// With an application running, 927 tries the drawing "download", then the theme's "document-send",
// and last a tile marked DL; 861 names no drawing and begins at the theme. A command without a row
// gets a null icon.
QIcon Zam_GetCommandIcon(int commandId) {
    for (const CommandIcon& icon : kIcons) {
        if (icon.id != commandId) continue;
        if (icon.svg && QApplication::instance())
            if (const QIcon drawn = DrawnSvgIcon(icon.svg); !drawn.isNull()) return drawn;
        if (QApplication::instance()) {
            // The theme name and the search paths must be set before fromTheme, since the lookup
            // depends on both.
            ChooseIconTheme();
            const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon.theme));
            if (!themed.isNull()) return themed;
        }
        return DrawnIcon(QColor(icon.colour), QString::fromLatin1(icon.mark));
    }
    return {};
}

// Looks the command up among those that need something the installation lacks. The result points
// to a string literal, so the caller must not free it; nullptr means that there is no such text
// for the command.
const char* Zam_GetAwaitedCommandText(int commandId) {
    static const std::pair<int, const char*> kAwaited[] = {
        {769, "Events Viewer: needs the events viewer program, which is not part of this installation."},
        {7127, "Get News: no news service is set up for this installation."},
        {789, "Web Site: no web site address is set up for this installation."},
    };
    for (const auto& [id, text] : kAwaited)
        if (id == commandId) return text;
    return nullptr;
}

// The ids come in table order and repeats are kept, so 7054 is returned twice. The recent files
// are not among them, since the table holds only their marker.
std::vector<int> Zam_GetMenuCommandIds() {
    std::vector<int> ids;
    for (const MenuLine& line : kMenus)
        if (line.id > 0) ids.push_back(line.id);
    return ids;
}

namespace {

// Takes out of `menu` the entries filled in last time, marked `mark`.
void RemoveFilledEntries(QMenu* menu, const char* mark) {
    // actions() returns a copy of the list, so removing entries during the loop does not disturb
    // it. An entry without the property reads as false, which leaves the fixed entries in place.
    for (QAction* action : menu->actions())
        if (action->property(mark).toBool()) {
            menu->removeAction(action);
            // Only entries whose parent is this menu are deleted, and only once control is back in
            // the event loop. An action with another parent is merely taken out and can be
            // inserted again.
            if (action->parent() == menu) action->deleteLater();
        }
}

// A separator marked `mark`, placed before `before` (at the end for nullptr).
void InsertMarkedSeparator(QMenu* menu, QAction* before, const char* mark) {
    // The menu is the parent, so the next RemoveFilledEntries deletes the separator as well as
    // removing it.
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    separator->setProperty(mark, true);
    menu->insertAction(before, separator);
}

// The recent-file entries of the File menu, placed before `before`.
void FillRecentFiles(Zam_CMainFrame& frame, QMenu* menu, QAction* before) {
    // The old entries go first, before the early return, so a list that has become empty also
    // clears the menu.
    RemoveFilledEntries(menu, "ZamRecent");
    CZamApp* app = Zam_GetApp();
    if (!app || app->GetRecentFiles().empty()) return;
    const std::vector<std::string>& files = app->GetRecentFiles();
    // At most 16 files are shown, with ids from ZAM_CMD_FILE_MRU_FIRST to that plus 15. The number
    // shown is one higher than the index, so the first file reads "&1" and answers to the key 1.
    for (size_t i = 0; i < files.size() && i < 16; ++i) {
        const int id = ZAM_CMD_FILE_MRU_FIRST + int(i);
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i]));
        QAction* action = frame.GetCommandAction(id, text);
        action->setProperty("ZamRecent", true);
        menu->insertAction(before, action);
    }
    InsertMarkedSeparator(menu, before, "ZamRecent");
}

// The workbench's own windows, the active one checked, then the editor
// programs open now, at the end of the Window menu: choosing one brings it
// to the front.
void FillOpenWindows(Zam_CMainFrame& frame, QMenu* menu) {
    RemoveFilledEntries(menu, "ZamWindow");
    // The numbering runs on from windows to editor programs: with two visible windows, the first
    // program gets 3.
    int number = 0;
    if (QMdiArea* area = frame.GetMdiArea()) {
        bool first = true;
        for (QMdiSubWindow* window : area->subWindowList()) {
            if (!window->isVisible()) continue;
            // The separator waits for the first visible window, so an area with only hidden
            // windows adds none.
            if (first) InsertMarkedSeparator(menu, nullptr, "ZamWindow");
            first = false;
            QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle()));
            action->setProperty("ZamWindow", true);
            action->setCheckable(true);
            action->setChecked(window == area->activeSubWindow());
            // The window may be destroyed while its entry still exists; the guarded pointer then
            // turns null and the click does nothing.
            QPointer<QMdiSubWindow> chosen(window);
            QObject::connect(action, &QAction::triggered, menu, [area, chosen] {
                if (chosen) area->setActiveSubWindow(chosen);
            });
        }
    }
    char programs[256] = {};
    if (ZAM_QESH(QeshGetOpenEditors, programs, static_cast<int32_t>(sizeof programs)) <= 0) return;
    InsertMarkedSeparator(menu, nullptr, "ZamWindow");
    std::istringstream lines(programs);
    for (std::string program; std::getline(lines, program);) {
        if (program.empty()) continue;
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(QString::fromStdString(Zam_EditorProgramTitle(program))));
        action->setProperty("ZamWindow", true);
        // The name is captured by value because the buffer and the loop variable are gone when the
        // entry is chosen.
        QObject::connect(action, &QAction::triggered, menu,
                         [program] { ZAM_QESH(QeshActivateEditor, program.c_str()); });
    }
}

// The style of the menus: the application's, with disabled entries that
// the mouse and the arrow keys can point at, so that the status bar shows
// why a grey command cannot run (its status tip). One for the process.
class DisabledEntriesStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// A widget's setStyle does not take ownership, so the shared style is parented to the application
// and dies with it. The QPointer then reads null, and a later application gets a new style instead
// of a dangling pointer.
QStyle* MenuStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        // A new instance of the application's style is wrapped, because QProxyStyle takes
        // ownership of the style it is given and must not get the application's own.
        style = new DisabledEntriesStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(QApplication::instance());
    }
    return style;
}

}  // namespace

void Zam_CreateMainMenus(Zam_CMainFrame& frame) {
    QMenuBar* bar = frame.menuBar();
    if (!bar->actions().isEmpty()) return;  // made once
    bar->setObjectName(QStringLiteral("MainMenu"));
    // A stack of the menus still open. Inside Import, File is at the bottom and Import on top; its
    // kEnd pops it, and the lines that follow go to File again.
    std::vector<QMenu*> open;
    QAction* recentPlace = nullptr;
    QMenu* fileMenu = nullptr;
    for (const MenuLine& line : kMenus) {
        const QString text = QString::fromUtf8(line.text);
        if (line.id == kMenu) {
            QMenu* menu = open.empty() ? bar->addMenu(text) : open.back()->addMenu(text);
            menu->setObjectName(QString(text).remove(QLatin1Char('&')));
            menu->setStyle(MenuStyle());
            if (!fileMenu) fileMenu = menu;
            // Command states are brought up to date before a menu shows.
            QObject::connect(menu, &QMenu::aboutToShow, &frame, [&frame] { frame.UpdateCommandStates(); });
            open.push_back(menu);
        } else if (line.id == kEnd) {
            open.pop_back();
        } else if (line.id == kSeparator) {
            open.back()->addSeparator();
        } else if (line.id == kRecent) {
            // An ordinary separator serves as the fixed insertion point: the recent files go in
            // before it. QMenu draws neighbouring separators as one by default, so an empty list
            // leaves no double line.
            recentPlace = open.back()->addSeparator();
        } else {
            QString shown = text;
            const QString keys = QString::fromUtf8(line.keys);
            QAction* action = frame.GetCommandAction(line.id);
            // A menu shows the text after a tab in its shortcut column, so "~Del" gives "&Delete",
            // a tab and "Del" without binding the key. "Ctrl+N" is bound to the action, and the
            // menu shows it by itself.
            if (keys.startsWith(QLatin1Char('~')))
                shown += QLatin1Char('\t') + keys.mid(1);
            else if (!keys.isEmpty())
                action->setShortcut(QKeySequence(keys));
            action->setText(shown);
            // A menu entry shows its command's icon, as its bar button does.
            if (action->icon().isNull()) action->setIcon(Zam_GetCommandIcon(line.id));
            open.back()->addAction(action);
        }
    }
    if (fileMenu && recentPlace)
        QObject::connect(fileMenu, &QMenu::aboutToShow, &frame,
                         [&frame, fileMenu, recentPlace] { FillRecentFiles(frame, fileMenu, recentPlace); });
    if (QMenu* windowMenu = bar->findChild<QMenu*>(QStringLiteral("Window")))
        QObject::connect(windowMenu, &QMenu::aboutToShow, &frame,
                         [&frame, windowMenu] { FillOpenWindows(frame, windowMenu); });
}

// Searches depth first from the last entry to the first, so of several matches the lowest one
// wins, a match inside a submenu included. The position counts separators too: in a menu of an
// item, a separator and the item sought, it is 2. Both output pointers may be null. A null menu
// answers 1 with the outputs at nullptr and -1, while a search without a match answers 0.
int Zam_FindMenuItem(QMenu* menu, int commandId, QMenu** foundMenu, int* position) {
    if (foundMenu) *foundMenu = nullptr;
    if (position) *position = -1;
    if (!menu) return 1;
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        QAction* action = actions[i];
        // The validity test keeps entries without data from matching command 0, because toInt
        // gives 0 for them.
        if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == commandId) {
            if (foundMenu) *foundMenu = menu;
            if (position) *position = int(i);
            return 1;
        }
        if (QMenu* sub = action->menu(); sub && Zam_FindMenuItem(sub, commandId, foundMenu, position)) return 1;
    }
    return 0;
}
