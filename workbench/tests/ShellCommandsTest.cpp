// The main frame's menus and commands on the generated installation: which
// commands are enabled with no project, with a project and with a read-only
// project; menus, shortcuts and tool-bar buttons reaching the application;
// the New Project dialog and its refusals; the child frames' places and
// titles; the option bar's zoom box; the programs' "--help".
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <unistd.h>

#include "toolchain/controller/Tov_Exports.h"
#include "browser/Yul_CBrowserWindow.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Yim/Yim_SpyFile.h"
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/ScreenPicture.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/debugmode/Zam_SpyRequest.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/dialogs/Zam_CDlgImportVmo3.h"
#include "workbench/dialogs/Zam_CImportFrame.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/linkview/Zam_CArchiFrame.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CDlgNewProject.h"
#include "workbench/shell/Zam_CMainMenu.h"
#include "workbench/shell/Zam_COptionBar.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace fs = std::filesystem;

namespace {

// Runs `trigger`; the modal window it opens is handed to `onModal` (which
// must close it). Gives the class name of that window, empty when none
// opened.
std::string WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& onModal) {
    std::string seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll.stop();
            seen = modal->metaObject()->className();
            onModal(modal);
        }
    });
    poll.start();
    trigger();
    // A command that opened nothing leaves the poll running: give it a turn.
    for (int i = 0; i < 5 && seen.empty(); ++i) QTest::qWait(20);
    poll.stop();
    return seen;
}

std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    void TearDown() override {
        if (app_) app_->ExitInstance();
        app_.reset();
    }

    // Starts the workbench (window shown) on `project` (empty: none).
    CZamApp& Start(const std::string& project, std::vector<std::string> arguments = {}) {
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", project);
        app_ = std::make_unique<CZamApp>();
        app_->SetHeadless(&messages_);
        app_->SetShowWindow(true);
        EXPECT_EQ(app_->InitInstance(arguments), 1);
        frame_ = app_->GetMainFrame();
        frame_->resize(1280, 800);
        frame_->show();
        QApplication::setActiveWindow(frame_);
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_));
        frame_->UpdateCommandStates();
        return *app_;
    }

    bool Enabled(int id) { return frame_->GetCommandAction(id)->isEnabled(); }
    Zam_CDocArchitecture* Document() { return dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument()); }
    // The box of the resource `name` in the document's active view; null
    // when there is none.
    Zam_CGraphItem* ResourceBox(const std::string& name) {
        Zam_CDocArchitecture* document = Document();
        Zam_CProjectElement* resource = app_->GetOpenProject()->FindElement(name, ZAM_TYPE_RESOURCE);
        if (!document || !document->GetActiveView() || !resource) return nullptr;
        for (Zam_CGraphItem* item : document->GetActiveView()->GetItems())
            if (item && item->GetElement() == resource) return item;
        return nullptr;
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
    Zam_CMainFrame* frame_ = nullptr;
};

// ---- command states ------------------------------------------------------------

TEST_F(ShellTest, CommandStatesWithoutProjectWithProjectAndReadOnly) {
    struct Row {
        int id;
        bool none, open, readOnly;
    } rows[] = {
        {861, true, true, false},     // New: not while the workbench is locked
        {862, true, true, true},      // Open
        {57665, true, true, true},    // Exit
        {57664, true, true, true},    // About
        {939, true, true, true},      // Help contents
        {869, false, true, true},     // Hardware architecture: its frame exists
        {868, false, true, true},     // Link architecture
        {57650, false, true, true},   // Cascade
        {957, true, true, true},      // Output window
        {792, false, true, true},     // Dictionary: while a project is open
        {7122, false, true, true},    // Find / Replace: finding also in a project only read
        {968, false, true, true},     // Debug Target
        {736, false, true, true},     // Simulation
        {982, false, true, true},     // Zoom+: the active architecture view zooms
        {790, false, false, false},   // I/O Wiring: nobody carries it
        {765, false, true, true},     // Project Properties: also read-only
        {863, false, false, false},   // Save: the document's, never when read-only
        {57607, false, true, true},   // Print: while a project is open, also read-only
        {7136, true, true, false},    // Import Velmora 3: not while the workbench is locked
    };
    const std::string states[] = {"", install_.SampleDatabase(), install_.SampleDatabase()};
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        Start(states[state], state == 2 ? std::vector<std::string>{"-readonly"} : std::vector<std::string>{});
        auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
        ASSERT_EQ(document != nullptr, state != 0);
        for (const Row& row : rows) {
            const bool expected = state == 0 ? row.none : (state == 1 ? row.open : row.readOnly);
            if (row.id == 863 && state == 1) continue;  // the document decides (below)
            EXPECT_EQ(Enabled(row.id), expected) << row.id;
        }
        // Every command of the document's menus follows its update handler.
        for (int id : Zam_GetMenuCommandIds()) {
            if (!CZamApp::IsDocumentCommand(id)) continue;
            EXPECT_EQ(Enabled(id), document != nullptr && document->IsCommandEnabled(id)) << id;
        }
        // Swap Layers needs the architecture frames that have layers.
        bool layered = false;
        for (QMdiSubWindow* child : frame_->GetMdiArea()->subWindowList())
            layered = layered || qobject_cast<Zam_CArchiFrame*>(child) != nullptr;
        EXPECT_EQ(Enabled(7101), layered);
        // A disabled command triggered from its menu does nothing.
        const bool wasOpen = app_->GetOpenProject() != nullptr;
        frame_->GetCommandAction(57635)->trigger();
        EXPECT_EQ(app_->GetOpenProject() != nullptr, wasOpen);
        app_->ExitInstance();
        app_.reset();
    }
}

TEST_F(ShellTest, MenusCarryEveryCommandWithShortcutsAndIcons) {
    Start(install_.SampleDatabase());
    QMenuBar* bar = frame_->menuBar();
    QStringList titles;
    for (QAction* menu : bar->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Insert", "&View", "&Project", "&Debug", "&Tools", "&Window",
                                   "&Help"}));
    for (int id : Zam_GetMenuCommandIds()) {
        bool found = false;
        for (QAction* menu : bar->actions()) {
            QMenu* holder = nullptr;
            int position = -1;
            if (Zam_FindMenuItem(menu->menu(), id, &holder, &position) && holder) {
                found = true;
                EXPECT_EQ(holder->actions().at(position)->data().toInt(), id);
            }
        }
        EXPECT_TRUE(found) << id;
    }
    struct Key {
        int id;
        QKeySequence keys;
    } keys[] = {{861, QKeySequence("Ctrl+N")}, {862, QKeySequence("Ctrl+O")}, {863, QKeySequence("Ctrl+S")},
                {57643, QKeySequence("Ctrl+Z")}, {57644, QKeySequence("Ctrl+Y")}, {57635, QKeySequence("Ctrl+X")},
                {57634, QKeySequence("Ctrl+C")}, {57637, QKeySequence("Ctrl+V")}, {792, QKeySequence("Ctrl+G")},
                {770, QKeySequence("Ctrl+U")}, {843, QKeySequence("Ctrl+1")}, {984, QKeySequence("Ctrl+0")},
                {841, QKeySequence("Ctrl+3")}, {842, QKeySequence("Ctrl+2")}};
    for (const Key& key : keys) EXPECT_EQ(frame_->GetCommandAction(key.id)->shortcut(), key.keys) << key.id;
    // Tool-bar buttons are pictures (their text is the tool tip), so the
    // main tool bar fits a normal window.
    for (QAction* action : frame_->GetMainToolBar()->actions())
        if (!action->isSeparator()) EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    EXPECT_LE(frame_->GetMainToolBar()->sizeHint().width(), 1000);
    // With the installation's icon theme the standard commands have its
    // icons, and every button says what it does in its tool tip.
    if (!QIcon::fromTheme(QStringLiteral("document-new")).isNull()) {
        const std::pair<int, const char*> themed[] = {
            {861, "document-new"}, {57634, "edit-copy"}, {888, "system-run"}, {979, "media-playback-start"}};
        for (const auto& [id, name] : themed)
            EXPECT_EQ(frame_->GetCommandAction(id)->icon().name().toStdString(), name) << id;
    }
    // The commands the theme has no icon for show the program's drawings
    // (theme or not), with their text in the menu and the tool tip.
    const std::pair<int, const char*> drawn[] = {{869, "hardware"},  {868, "link"},         {900, "one-cycle"},
                                                 {768, "current-step"}, {971, "cold-start"}, {968, "debug-target"},
                                                 {7101, "swap-layers"}};
    for (const auto& [id, name] : drawn) {
        QAction* action = frame_->GetCommandAction(id);
        const QIcon icon = action->icon();
        EXPECT_TRUE(icon.name().isEmpty()) << id;
        QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
        ASSERT_TRUE(renderer.isValid()) << name;
        QImage expected(24, 24, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        renderer.render(&painter);
        painter.end();
        EXPECT_EQ(icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
            << name;
        EXPECT_FALSE(action->text().isEmpty()) << id;
        EXPECT_FALSE(action->toolTip().isEmpty()) << id;
    }
    // The drawn icons beside their menu texts, as a picture.
    QImage sheet(320, 28 * int(std::size(drawn)), QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        int y = 0;
        for (const auto& [id, name] : drawn) {
            QAction* action = frame_->GetCommandAction(id);
            painter.drawPixmap(2, y + 2, action->icon().pixmap(24, 24));
            painter.drawText(QRect(32, y, 286, 28), Qt::AlignVCenter, action->text().remove(QLatin1Char('&')));
            y += 28;
        }
    }
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sheet.save(QString::fromStdString((folder / "program-icons.png").string()), "PNG"));
    for (CToolBarEx* toolBar : {frame_->GetMainToolBar(), frame_->GetDebugBar(), frame_->GetWindowButtonsBar()})
        for (QAction* action : toolBar->actions())
            if (!action->isSeparator()) EXPECT_FALSE(action->toolTip().isEmpty()) << action->data().toInt();
    EXPECT_FALSE(Zam_FindMenuItem(bar->actions().front()->menu(), 424242, nullptr, nullptr));
}

TEST_F(ShellTest, ShortcutsAndMenusReachTheApplication) {
    Start(install_.SampleDatabase());
    // Ctrl+O: the open dialog; Ctrl+N: the new-project dialog. Both are
    // cancelled: the sample stays open.
    auto cancel = [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); };
    EXPECT_EQ(WithModal([&] { QTest::keyClick(frame_, Qt::Key_O, Qt::ControlModifier); }, cancel), "QFileDialog");
    // The main window is active again once the dialog is gone.
    QApplication::setActiveWindow(frame_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    EXPECT_EQ(WithModal([&] { QTest::keyClick(frame_, Qt::Key_N, Qt::ControlModifier); }, cancel),
              "Zam_CDlgNewProject");
    ASSERT_NE(app_->GetOpenProject(), nullptr);
    EXPECT_EQ(app_->GetOpenProject()->GetProjectFolder(), install_.SampleProject());

    // Debug Target and Simulation carry their menu texts and keys.
    EXPECT_EQ(frame_->GetCommandAction(968)->text().toStdString(), "De&bug Target\tAlt+F6");
    EXPECT_EQ(frame_->GetCommandAction(736)->text().toStdString(), "Si&mulation\tAlt+F7");
    EXPECT_EQ(app_->GetDebugState(), 0);
    EXPECT_TRUE(Enabled(861) && Enabled(862));

    // At 1590 pixels the tool bars of a project fit: none hides buttons
    // behind its extension arrow.
    frame_->resize(1590, 900);
    QTest::qWait(50);
    for (QToolBar* bar : frame_->findChildren<QToolBar*>()) {
        if (bar->isHidden()) continue;
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << bar->windowTitle().toStdString();
    }

    // View > Hardware architecture brings that frame up.
    QMdiArea* area = frame_->GetMdiArea();
    frame_->GetCommandAction(868)->trigger();
    EXPECT_EQ(area->activeSubWindow()->property("ZamResourceId").toUInt(), 104u);
    frame_->GetCommandAction(869)->trigger();
    EXPECT_EQ(area->activeSubWindow()->property("ZamResourceId").toUInt(), 103u);

    // Help > About says what runs when the about module is not installed.
    {
        plat::testsupport::TestEnv noModules;
        noModules.Set("VELMORA_MODULE_DIR", noModules.Root());
        noModules.Set("VELMORA_MODULE_PATH", std::nullopt);
        const size_t before = messages_.Entries().size();
        frame_->GetCommandAction(57664)->trigger();
        ASSERT_EQ(messages_.Entries().size(), before + 1);
        EXPECT_NE(messages_.Entries().back().text.find("Velmora"), std::string::npos);
    }

    // File > Exit closes the main window.
    frame_->GetCommandAction(57665)->trigger();
    EXPECT_FALSE(frame_->isVisible());
}

// ---- child frames ------------------------------------------------------------------

TEST_F(ShellTest, LinkFrameTakesItsSavedPlacementAfterTheBars) {
    // The placement saved when the project closes comes back at the next
    // opening, over the maximized state a link frame opens in.
    const auto linkFrame = [this] {
        const std::vector<QMdiSubWindow*> link = frame_->FindDocumentFrames(104);
        return link.size() == 1 ? link[0] : nullptr;
    };
    const auto reopen = [this] {
        app_->ExitInstance();
        app_.reset();
        Start(install_.SampleDatabase());
    };
    Start(install_.SampleDatabase());
    ASSERT_NE(linkFrame(), nullptr);
    EXPECT_TRUE(linkFrame()->isMaximized());
    linkFrame()->showNormal();
    linkFrame()->setGeometry(30, 40, 500, 350);
    reopen();
    ASSERT_NE(linkFrame(), nullptr);
    EXPECT_FALSE(linkFrame()->isMaximized());
    EXPECT_EQ(linkFrame()->geometry(), QRect(30, 40, 500, 350));
    linkFrame()->showMaximized();
    reopen();
    ASSERT_NE(linkFrame(), nullptr);
    EXPECT_TRUE(linkFrame()->isMaximized());
}

TEST_F(ShellTest, ArchitectureFramesHaveTheirOwnTitlesAndPlaces) {
    Start(install_.SampleDatabase());
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    const std::vector<QMdiSubWindow*> hardware = frame_->FindDocumentFrames(103);
    const std::vector<QMdiSubWindow*> link = frame_->FindDocumentFrames(104);
    ASSERT_EQ(hardware.size(), 1u);
    ASSERT_EQ(link.size(), 1u);
    const QString title = QString::fromStdString(document->GetTitle());
    EXPECT_EQ(hardware[0]->windowTitle(), title + " - Hardware architecture");
    EXPECT_EQ(link[0]->windowTitle(), title + " - Link architecture");
    EXPECT_TRUE(link[0]->isMaximized());  // link frames open maximized
    EXPECT_FALSE(hardware[0]->isMaximized());
    // The document brings either frame up.
    EXPECT_TRUE(document->ActivateHardwareFrame());
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), hardware[0]);
    EXPECT_TRUE(document->ActivateLinkFrame());
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), link[0]);
    // A title set again (the project renamed) keeps its architecture.
    link[0]->setWindowTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(link[0]->windowTitle(), "Renamed - Link architecture");
    // A further link frame opens maximized, like every link frame, filling
    // the area and not beyond it.
    QWidget* extra = app_->CreateDocumentFrame(104);
    ASSERT_NE(extra, nullptr);
    QTest::qWait(10);
    EXPECT_TRUE(extra->isMaximized());
    EXPECT_EQ(extra->geometry(), frame_->GetMdiArea()->viewport()->rect());
}

TEST_F(ShellTest, LinkViewCommandsGoToTheActiveLinkViewOnly) {
    Start(install_.SampleDatabase());
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->ActivateHardwareFrame());
    QTest::qWait(10);
    EXPECT_EQ(dynamic_cast<Zam_CViewArchiLink*>(document->GetActiveView()), nullptr);
    EXPECT_FALSE(document->IsCommandEnabled(ZAM_CMD_TOGGLE_OUTPUT));
    const bool before = frame_->GetBuildBar()->isVisible();
    frame_->RouteCommand(ZAM_CMD_TOGGLE_OUTPUT);
    EXPECT_EQ(frame_->GetBuildBar()->isVisible(), before);

    ASSERT_TRUE(document->ActivateLinkFrame());
    QTest::qWait(10);
    ASSERT_NE(dynamic_cast<Zam_CViewArchiLink*>(document->GetActiveView()), nullptr);
    EXPECT_TRUE(document->IsCommandEnabled(ZAM_CMD_TOGGLE_OUTPUT));
    const bool shown = frame_->GetBuildBar()->isVisible();
    EXPECT_TRUE(frame_->RouteCommand(ZAM_CMD_TOGGLE_OUTPUT));
    EXPECT_NE(frame_->GetBuildBar()->isVisible(), shown);
}

// ---- modified documents ----------------------------------------------------------------

TEST_F(ShellTest, SaveAllModifiedAnswersAndTheLockedWorkbench) {
    namespace um = plat::usermsg;
    struct Case {
        bool readOnly;
        int answer;      // 0: no question expected
        int result;
        int notSaved;
    } cases[] = {
        {false, um::IDNO, 1, 1},
        {false, um::IDCANCEL, 0, 0},
        {true, 0, 1, 0},  // read-only: busy, nothing asked or saved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Start(install_.SampleDatabase(), c.readOnly ? std::vector<std::string>{"-readonly"} : std::vector<std::string>{});
        Zam_CBaseDocument* document = app_->GetArchitectureDocument();
        ASSERT_NE(document, nullptr);
        document->SetModifiedFlag(1);
        messages_.Clear();
        messages_.ScriptAnswers({c.answer});
        int notSaved = -1;
        EXPECT_EQ(app_->SaveAllModified(&notSaved, 1, 0), c.result);
        EXPECT_EQ(notSaved, c.notSaved);
        EXPECT_EQ(messages_.Entries().size(), c.answer ? 1u : 0u);
        EXPECT_EQ(document->IsModified() != 0, !c.readOnly);
        document->SetModifiedFlag(0);
        app_->ExitInstance();
        app_.reset();
    }
}

// ---- New Project ---------------------------------------------------------------------

// The dialog with a scripted folder browser.
struct ScriptedNewProjectDialog : Zam_CDlgNewProject {
    using Zam_CDlgNewProject::Zam_CDlgNewProject;
    QString chosen;
    QString ChooseFolder(const QString&) override { return chosen; }
};

TEST_F(ShellTest, NewProjectDialogProposesAndRefuses) {
    Start(install_.SampleDatabase());
    Zam_CProjectStructure* structure = app_->GetProjectStructure();
    const std::string projects = structure->GetInstallValue(RUK_FOLDER_PROJECT);
    const std::string templates = structure->GetInstallValue(RUK_FOLDER_TEMPLATES);
    EXPECT_EQ(Zam_ListProjectTemplates(templates), (std::vector<std::string>{"emptylibmonoresource", "emptyprjmonoresource", "libmonoresource", "prjmonoresource"}));

    ScriptedNewProjectDialog dialog({}, projects, templates, frame_);
    auto* name = dialog.findChild<QLineEdit*>("name");
    auto* location = dialog.findChild<QLineEdit*>("location");
    auto* templ = dialog.findChild<QComboBox*>("template");
    auto* ok = dialog.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(name && location && templ && ok);
    // Defaults: a free name, the projects folder, a project template.
    EXPECT_EQ(name->text(), "Project1");
    EXPECT_EQ(location->text().toStdString(), projects);
    EXPECT_EQ(templ->currentText(), "prjmonoresource");
    EXPECT_EQ(templ->count(), 4);
    dialog.chosen = QString::fromStdString(install_.Env().Path("Elsewhere"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("browseLocation"), Qt::LeftButton);
    EXPECT_EQ(location->text(), dialog.chosen);

    const std::string cwd = fs::current_path().string();
    const auto cwdBefore = FolderEntries(cwd);
    const auto projectsBefore = FolderEntries(projects);
    struct Case {
        const char* name;
        std::string location;
        int templateIndex;
        const char* error;
    } cases[] = {
        {"", projects, 1, "The project name is empty!"},
        {"a/b", projects, 1, "cannot be the name"},
        {"Fresh", "", 1, "Choose the folder"},
        {"Fresh", "relative/folder", 1, "must be a full path"},
        {"Fresh", "/proc/no/such/parent", 1, "cannot be made"},
        {"Fresh", projects, -1, "Choose the template"},
        {"Sample", projects, 1, "This project already exists!"},
        // What opening the project would refuse is refused now, with the
        // character named.
        {"my project", projects, 1, "The name contains a character that is not allowed: a blank at position 3"},
        {"Pump\xC3\xA9", projects, 1, "not allowed: \"\xC3\xA9\" at position 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        name->setText(QString::fromUtf8(c.name));
        location->setText(QString::fromStdString(c.location));
        templ->setCurrentIndex(c.templateIndex);
        dialog.open();
        ok->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.GetError().contains(QString::fromUtf8(c.error))) << dialog.GetError().toStdString();
        dialog.reject();
    }
    // Typed and confirmed with the mouse, as a user does.
    dialog.open();
    name->clear();
    location->setText(QString::fromStdString(projects));
    templ->setCurrentIndex(1);
    QTest::keyClicks(name, "my project");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.GetError().contains("a blank at position 3")) << dialog.GetError().toStdString();
    dialog.reject();
    EXPECT_EQ(FolderEntries(cwd), cwdBefore);
    EXPECT_EQ(FolderEntries(projects), projectsBefore);
}

// File > New Project driven as a user does, with a location that cannot
// take the project: OK says why in a message box that names the location,
// and the dialog stays open with the location selected, to be typed over.
class NewProjectLocationTest : public ShellTest {
protected:
    // Ctrl+N, "Fresh" typed as the name and `where` as the location, OK
    // clicked; `onOk` sees the dialog after the click. The class name of
    // the modal window that came up.
    std::string TypeAndConfirm(const std::string& where, const std::function<void(Zam_CDlgNewProject&)>& onOk) {
        QApplication::setActiveWindow(frame_);
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame_));
        return WithModal([&] { QTest::keyClick(frame_, Qt::Key_N, Qt::ControlModifier); },
                         [&](QWidget* modal) {
                             auto* dialog = qobject_cast<Zam_CDlgNewProject*>(modal);
                             ASSERT_NE(dialog, nullptr);
                             auto* name = dialog->findChild<QLineEdit*>("name");
                             auto* location = dialog->findChild<QLineEdit*>("location");
                             name->setFocus();
                             QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                             QTest::keyClicks(name, "Fresh");
                             QTest::keyClick(name, Qt::Key_Tab);
                             QTest::keyClick(location, Qt::Key_A, Qt::ControlModifier);
                             QTest::keyClicks(location, QString::fromStdString(where));
                             QTest::mouseClick(
                                 dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok),
                                 Qt::LeftButton);
                             onOk(*dialog);
                             if (dialog->isVisible()) dialog->reject();
                         });
    }
    // OK refused for `location`: one message box naming it and saying each
    // of `told`, the same text in the dialog, the location selected; the
    // open project stays. `picture` names a screenshot (empty: none).
    void ExpectRefused(const std::string& location, const std::vector<std::string>& told,
                       const std::string& picture = {}) {
        SCOPED_TRACE(location);
        messages_.Clear();
        const std::string seen = TypeAndConfirm(location, [&](Zam_CDlgNewProject& dialog) {
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(messages_.Entries().size(), 1u);
            const std::string& text = messages_.Entries().front().text;
            EXPECT_NE(text.find("\"" + location + "\""), std::string::npos) << text;
            for (const std::string& part : told) EXPECT_NE(text.find(part), std::string::npos) << text;
            EXPECT_EQ(dialog.GetError().toStdString(), text);
            auto* edit = dialog.findChild<QLineEdit*>("location");
            EXPECT_EQ(dialog.focusWidget(), edit);
            EXPECT_EQ(edit->selectedText().toStdString(), location);
            if (picture.empty()) return;
            const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
            fs::create_directories(artifacts);
            EXPECT_TRUE(testsupport::SaveScreenPicture(QString::fromStdString((artifacts / picture).string()),
                                                       {frame_, &dialog}));
        });
        EXPECT_EQ(seen, "Zam_CDlgNewProject");
        ASSERT_NE(app_->GetOpenProject(), nullptr);
        EXPECT_EQ(app_->GetOpenProject()->GetName(), "Sample");
    }
};

// A file, a folder under a file and a folder of the system cannot take the
// project; a location that does not exist yet is made with the project.
TEST_F(NewProjectLocationTest, ABadLocationIsNamedWithItsReasonAndSelected) {
    Start(install_.SampleDatabase());
    const std::string file = install_.Env().Path("notes.txt");
    zamtest::WriteText(file, "not a folder");
    ExpectRefused(file, {"is a file, not a folder"}, "zam-new-project-bad-location.png");
    ExpectRefused(file + "/Projects", {"cannot be made", "\"" + file + "\" is a file, not a folder"});
    // The system's own folder, in which nobody makes folders.
    ExpectRefused("/proc/velmora-projects", {"cannot be made"});
    EXPECT_FALSE(fs::exists(file + "/Projects"));

    const std::string fresh = install_.Env().Path("new/place");
    messages_.Clear();
    TypeAndConfirm(fresh, [&](Zam_CDlgNewProject& dialog) { EXPECT_FALSE(dialog.isVisible()); });
    for (const auto& entry : messages_.Entries()) ADD_FAILURE() << entry.text;
    EXPECT_TRUE(fs::exists(fresh + "/Fresh/PrjLibrary.mdb"));
    ASSERT_NE(app_->GetOpenProject(), nullptr);
    EXPECT_EQ(app_->GetOpenProject()->GetName(), "Fresh");
    // The status bar no longer says that the sample was opened.
    const std::string status = frame_->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(status.find(install_.SampleProject()), std::string::npos) << status;
}

// A folder closed to writing, and a folder to be made in it, are refused
// with the system's reason. The superuser writes into any folder: run as
// root the test skips (scripts/run-unprivileged runs it as another user).
TEST_F(NewProjectLocationTest, AFolderClosedToWritingIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into a folder closed to writing";
    Start(install_.SampleDatabase());
    const std::string closed = install_.Env().Path("closed");
    fs::create_directories(closed);
    fs::permissions(closed, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ExpectRefused(closed, {"No folder can be created in", "Permission denied"});
    ExpectRefused(closed + "/Projects", {"cannot be made", "Permission denied"});
    EXPECT_FALSE(fs::exists(closed + "/Projects"));
    fs::permissions(closed, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ShellTest, NewProjectCommentFollowsTheTemplateUntilTheUserTypesOne) {
    Start(install_.SampleDatabase());
    Zam_CProjectStructure* structure = app_->GetProjectStructure();
    ScriptedNewProjectDialog dialog({}, structure->GetInstallValue(RUK_FOLDER_PROJECT),
                                    structure->GetInstallValue(RUK_FOLDER_TEMPLATES), frame_);
    auto* comment = dialog.findChild<QLineEdit*>("comment");
    auto* templ = dialog.findChild<QComboBox*>("template");
    ASSERT_TRUE(comment && templ);
    dialog.show();
    EXPECT_EQ(templ->currentText(), "prjmonoresource");
    EXPECT_EQ(comment->text(), "Project 1 configuration, 1 resource");
    // Chosen by keys: the default comment follows, whatever its case.
    comment->setText("PROJECT 1 CONFIGURATION, 1 RESOURCE");
    templ->setFocus();
    QTest::keyClick(templ, Qt::Key_Up);
    EXPECT_EQ(templ->currentText(), "libmonoresource");
    EXPECT_EQ(comment->text(), "Library 1 configuration, 1 resource");
    // A comment typed by the user stays.
    comment->clear();
    QTest::keyClicks(comment, "my own words");
    QTest::keyClick(templ, Qt::Key_Down);
    EXPECT_EQ(templ->currentText(), "prjmonoresource");
    EXPECT_EQ(comment->text(), "my own words");
    dialog.reject();
}

// View > Browser opens the cross-reference browser on the project: its tree
// holds the five categories, and a browse writes the resource's browse file.
TEST_F(ShellTest, BrowserCommandOpensTheBrowserOnTheProject) {
    Start(install_.SampleDatabase());
    ASSERT_TRUE(Enabled(714));
    frame_->GetCommandAction(714)->trigger();
    QApplication::processEvents();
    Yul_CBrowserWindow* browser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "YulBrowser") browser = dynamic_cast<Yul_CBrowserWindow*>(w);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->Tree()->topLevelItemCount(), 5);
    browser->StartBrowse();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->IsBrowsing(); }, 20000));
    EXPECT_TRUE(browser->OutputLines().contains("Browsing successfully terminated")) << browser->OutputLines().join("\n").toStdString();
    EXPECT_GT(browser->Tree()->topLevelItem(0)->childCount(), 0);
    const std::string ini = browser->IniPath();
    const std::filesystem::path project = ini.substr(0, ini.size() - std::string("/YUL.INI").size());
    EXPECT_TRUE(std::filesystem::exists(project / "Config1" / "Res1" / "Res1.brw"));
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    browser->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/zam-browser.png"));
    // Closing hides the window; the command shows the same one again, and
    // closing the project deletes it.
    browser->close();
    EXPECT_FALSE(browser->isVisible());
    // The browse's end reaches the build library a moment later; until then
    // the command waits.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Tov_IsThreadRunning(); }, 5000));
    frame_->UpdateCommandStates();
    frame_->GetCommandAction(714)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(browser->isVisible());
    int browsers = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) browsers += w->objectName() == "YulBrowser";
    EXPECT_EQ(browsers, 1);
    QPointer<QWidget> shown(browser);
    app_->ExitInstance();
    app_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown);
}

// Ctrl+B brings the browser up over the workbench, wherever the workbench
// stands, not at the screen's corner; shown again after the workbench was
// moved away, it follows the workbench.
TEST_F(ShellTest, TheBrowserComesUpOverTheWorkbench) {
    Start(install_.SampleDatabase());
    const std::string ini = app_->GetProjectFolder() + "/YUL.INI";
    for (const auto& [key, value] :
         {std::pair{"LEFT", "0"}, {"TOP", "0"}, {"RIGHT", "300"}, {"BOTTOM", "200"}})
        plat::profile::WriteString(ini, "DIALOG", key, value);
    const auto browser = []() -> Yul_CBrowserWindow* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "YulBrowser" && w->isVisible())
                return dynamic_cast<Yul_CBrowserWindow*>(w);
        return nullptr;
    };
    const QRect places[] = {{380, 80, 400, 300}, {40, 420, 400, 300}};
    for (const QRect& place : places) {
        SCOPED_TRACE(place.x());
        frame_->setGeometry(place);
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
        QApplication::processEvents();
        Yul_CBrowserWindow* shown = browser();
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown->pos(), QPoint(0, 0));
        EXPECT_TRUE(frame_->frameGeometry().contains(shown->frameGeometry().center()))
            << shown->x() << "," << shown->y();
        const std::filesystem::path artifacts =
            std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(artifacts);
        const std::string name =
            "zam-browser-over-the-workbench-" + std::to_string(&place - places + 1) + ".png";
        EXPECT_TRUE(testsupport::SaveScreenPicture(
            QString::fromStdString((artifacts / name).string()), {frame_, shown}));
        shown->close();
    }
}

// The build commands of the Project menu: disabled, each says why in its
// status tip (shown in the status bar when the entry is pointed at with the
// mouse) and its tool tip; enabled, neither holds a reason.
constexpr int kBuildCommandIds[] = {888, 987, 889, 988, 886, 7134, 7135};

void ExpectDisabledCommandsSayWhy(Zam_CMainFrame& frame) {
    frame.UpdateCommandStates();
    for (int id : kBuildCommandIds) {
        SCOPED_TRACE(id);
        QAction* action = frame.GetCommandAction(id);
        if (action->isEnabled()) {
            EXPECT_TRUE(action->statusTip().isEmpty()) << action->statusTip().toStdString();
            continue;
        }
        EXPECT_FALSE(action->statusTip().isEmpty());
        EXPECT_TRUE(action->toolTip().contains(action->statusTip())) << action->toolTip().toStdString();
    }
}

// Opens the Project menu with Alt+P and points the mouse at the entry of
// `id`; the status bar's message then, and the menu (for a picture).
std::pair<QString, QMenu*> PointAtProjectEntry(Zam_CMainFrame& frame, int id) {
    QTest::keyClick(&frame, Qt::Key_P, Qt::AltModifier);
    QMenu* menu = nullptr;
    // A menu that does not come is told by the null answer.
    (void)QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }, 2000);
    if (!menu) return {QString(), nullptr};
    QAction* action = frame.GetCommandAction(id);
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    QApplication::processEvents();
    return {frame.statusBar()->currentMessage(), menu};
}

TEST_F(ShellTest, BuildCommandsGreyWhileTheDictionaryIsActiveSayWhy) {
    Start(install_.SampleDatabase());
    ExpectDisabledCommandsSayWhy(*frame_);
    // Ctrl+G: the dictionary of the variables.
    QTest::keyClick(frame_, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetActiveDictionary(*app_) != nullptr; }, 5000));
    ExpectDisabledCommandsSayWhy(*frame_);
    // The dictionary keeps the project's builds back; they say what to do.
    const std::pair<int, const char*> held[] = {
        {888, "Close the dictionary to build the project."},
        {889, "Close the dictionary to build the resource."},
        {886, "Close the dictionary to build the program."},
        {987, "Close the dictionary to rebuild the project."},
        {988, "Close the dictionary to rebuild the resource."},
    };
    for (const auto& [id, tip] : held) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
        EXPECT_EQ(frame_->GetCommandAction(id)->statusTip().toStdString(), tip);
    }
    const auto [shown, menu] = PointAtProjectEntry(*frame_, 888);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(shown.toStdString(), "Close the dictionary to build the project.");
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    EXPECT_TRUE(testsupport::SaveScreenPicture(
        QString::fromStdString((artifacts / "zam-build-held-by-the-dictionary.png").string()), {frame_, menu}));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : frame_, Qt::Key_Escape);

    // Closed, the project builds again and the tips are gone.
    Zam_GetActiveDictionary(*app_)->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) == nullptr; }, 5000));
    frame_->UpdateCommandStates();
    EXPECT_TRUE(Enabled(888));
    ExpectDisabledCommandsSayWhy(*frame_);
}

// The Window menu lists the workbench's own windows, the active one
// checked; choosing one brings it to the front. The menu is kept as
// artifacts/zam-window-menu.png of the build folder.
TEST_F(ShellTest, TheWindowMenuListsTheOpenWindowsAndActivatesTheChosenOne) {
    Start(install_.SampleDatabase());
    QMdiArea* area = frame_->GetMdiArea();
    ASSERT_NE(area, nullptr);
    QStringList titles;
    for (QMdiSubWindow* window : area->subWindowList())
        if (window->isVisible()) titles << window->windowTitle();
    ASSERT_GE(titles.size(), 2) << titles.join(" | ").toStdString();
    QTest::keyClick(frame_, Qt::Key_W, Qt::AltModifier);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }, 2000));
    QStringList listed;
    QAction* other = nullptr;
    for (QAction* action : menu->actions()) {
        const QString text = action->text().section(' ', 1);
        if (!titles.contains(text)) continue;
        listed << text;
        QMdiSubWindow* active = area->activeSubWindow();
        EXPECT_EQ(action->isChecked(), active && active->windowTitle() == text) << text.toStdString();
        if (!action->isChecked()) other = action;
    }
    EXPECT_EQ(listed.size(), titles.size()) << listed.join(" | ").toStdString();
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    EXPECT_TRUE(testsupport::SaveScreenPicture(
        QString::fromStdString((artifacts / "zam-window-menu.png").string()), {frame_, menu}));
    ASSERT_NE(other, nullptr);
    const QString chosen = other->text().section(' ', 1);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(other).center());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return area->activeSubWindow() && area->activeSubWindow()->windowTitle() == chosen;
    }, 2000));
}

// Printing changes nothing: File > Print stays enabled on line and in a
// project only read, and Ctrl+P brings up the print dialog; the builds,
// held back during the simulation, say why.
TEST_F(ShellTest, PrintDuringASimulationOpensThePrintDialog) {
    Start(install_.SampleDatabase());
    app_->SetDebugState(1);
    frame_->CSpawnMDIFrameWnd::OnTestMode(true, true);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(Enabled(57607));
    ExpectDisabledCommandsSayWhy(*frame_);
    EXPECT_FALSE(Enabled(888));
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    const std::string seen = WithModal([&] { QTest::keyClick(frame_, Qt::Key_P, Qt::ControlModifier); },
                                       [&](QWidget* modal) {
                                           EXPECT_TRUE(testsupport::SaveScreenPicture(
                                               QString::fromStdString(
                                                   (artifacts / "zam-print-during-simulation.png").string()),
                                               {frame_, modal}));
                                           modal->close();
                                       });
    EXPECT_FALSE(seen.empty());
    frame_->CSpawnMDIFrameWnd::OnTestMode(false, false);
    app_->SetDebugState(0);
}

// A project only read (started read-only, or on line) still shows its
// descriptions, property sheets and binding lists: Ctrl+K shows the
// project's description with OK disabled, Edit > Properties the resource's
// sheet, Ctrl+1 the binding list; nothing changes.
TEST_F(ShellTest, DescriptionsAndPropertiesOfAProjectOnlyReadAreShownWithoutChange) {
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    for (const bool onLine : {false, true}) {
        SCOPED_TRACE(onLine ? "on line" : "read-only");
        Start(install_.SampleDatabase(), onLine ? std::vector<std::string>{} : std::vector<std::string>{"-readonly"});
        if (onLine) {
            app_->SetDebugState(1);
            frame_->CSpawnMDIFrameWnd::OnTestMode(true, true);
        }
        Zam_CGraphItem* box = ResourceBox("Res1");
        ASSERT_NE(box, nullptr);
        Document()->SelectItem(box);
        frame_->UpdateCommandStates();
        ASSERT_EQ(Document()->IsReadOnly(), 1);
        for (int id : {801, 911, 956}) EXPECT_TRUE(Enabled(id)) << id;
        const std::string description = app_->GetOpenProject()->GetDescription();
        const std::string seen = WithModal([&] { QTest::keyClick(frame_, Qt::Key_K, Qt::ControlModifier); },
                                           [&](QWidget* modal) {
                                               auto* ok = modal->findChild<QPushButton*>("ZamOk");
                                               EXPECT_TRUE(ok && !ok->isEnabled());
                                               modal->grab().save(QString::fromStdString(
                                                   (artifacts / "zam-description-read-only.png").string()));
                                               QTest::keyClick(modal, Qt::Key_Escape);
                                           });
        EXPECT_EQ(seen, "Zam_CDlgDescriptor");
        const std::string sheet = WithModal([&] { frame_->GetCommandAction(911)->trigger(); },
                                            [&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        EXPECT_EQ(sheet, "Zam_CProperties");
        // The binding lists open too, their editor read-only.
        for (int id : {843, 984}) EXPECT_TRUE(Enabled(id)) << id;
        QString bindings;
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        WithModal([&] { QTest::keyClick(frame_, Qt::Key_1, Qt::ControlModifier); },
                  [&](QWidget* modal) {
                      bindings = modal->windowTitle();
                      modal->close();
                  });
        EXPECT_EQ(bindings.toStdString(), "Binding List");
        for (const auto& entry : messages_.Entries()) ADD_FAILURE() << entry.text;
        EXPECT_EQ(app_->GetOpenProject()->GetDescription(), description);
        EXPECT_FALSE(Document()->IsModified());
        if (onLine) {
            frame_->CSpawnMDIFrameWnd::OnTestMode(false, false);
            app_->SetDebugState(0);
        }
        app_->ExitInstance();
        app_.reset();
    }
}

// In single-resource mode the project-wide imports are grey: File > Import >
// Exchange File (which may bring configurations and resources into the
// project) like Plc Definition; the resource's own exports stay.
TEST_F(ShellTest, SingleResourceModeGreysTheExchangeFileImport) {
    Start(install_.SampleDatabase());
    frame_->UpdateCommandStates();
    EXPECT_TRUE(Enabled(7054));
    app_->ExitInstance();
    app_.reset();
    Start("", {"/res", install_.SampleProject(), "1"});
    ASSERT_TRUE(app_->IsSingleResource());
    frame_->UpdateCommandStates();
    for (int id : {7054, 716}) EXPECT_FALSE(Enabled(id)) << id;
    auto* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->IsCommandEnabled(7054));
    EXPECT_TRUE(Enabled(715));  // Export > Entire Resource
    QMenu* import = frame_->menuBar()->findChild<QMenu*>(QStringLiteral("Import"));
    ASSERT_NE(import, nullptr);
    import->popup(frame_->mapToGlobal(QPoint(40, 40)));
    QTest::qWait(20);
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    import->grab().save(QString::fromStdString((artifacts / "zam-single-resource-import-menu.png").string()));
    import->close();
}

// Insert > Add Variable Group on a configuration box of the hardware view
// adds the group to the resource chosen in its tree, or without one to the
// first of its resources that has variable groups.
TEST_F(ShellTest, AddVariableGroupOnAConfigurationBoxAddsToItsResource) {
    Start(install_.SampleDatabase());
    frame_->GetCommandAction(869)->trigger();
    QApplication::processEvents();
    Zam_CDocArchitecture* document = Document();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetActiveView(), nullptr);
    ASSERT_EQ(document->GetActiveView()->GetViewKind(), 0);
    Zam_CProject* project = app_->GetOpenProject();
    Zam_CProjectElement* config1 = project->FindElement("Config1", ZAM_TYPE_CONFIGURATION);
    Zam_CProjectElement* res2 = project->FindElement("Res2", ZAM_TYPE_RESOURCE);
    ASSERT_TRUE(config1 && res2);
    Zam_CGraphItem* box = nullptr;
    for (Zam_CGraphItem* item : document->GetActiveView()->GetItems())
        if (item && item->GetElement() == config1) box = item;
    ASSERT_NE(box, nullptr);
    struct Case {
        Zam_CProjectElement* chosen;  // in the box's tree
        const char* into;
    } cases[] = {{nullptr, "Res1"}, {res2, "Res2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.into);
        document->SelectItem(box);
        if (c.chosen) ASSERT_EQ(box->SelectElement(c.chosen), 1);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(Enabled(824));
        Zam_CProjectElement* groups =
            project->FindElement(c.into, ZAM_TYPE_RESOURCE)->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS);
        ASSERT_NE(groups, nullptr);
        const size_t before = groups->GetChildren().size();
        frame_->GetCommandAction(824)->trigger();
        ASSERT_EQ(groups->GetChildren().size(), before + 1);
        EXPECT_EQ(dynamic_cast<Zam_CProjectElement*>(groups->GetChildren().back())->GetName(), "UntitledGroup");
        EXPECT_TRUE(document->IsModified());
    }
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    frame_->grab().save(QString::fromStdString((artifacts / "zam-group-from-configuration-box.png").string()));
}

TEST_F(ShellTest, CommandsWhosePartIsMissingAreDisabledAndSayWhatTheyNeed) {
    Start(install_.SampleDatabase());
    // Tools > Customize (770) needs the options module, which this
    // installation lacks.
    for (int id : {769, 7127, 789, 770}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
        EXPECT_TRUE(frame_->GetCommandAction(id)->statusTip().contains(QStringLiteral(": "))) << id;
        EXPECT_TRUE(frame_->GetCommandAction(id)->toolTip().contains(frame_->GetCommandAction(id)->statusTip())) << id;
        // Shown in the status bar when the entry is pointed at.
        frame_->GetCommandAction(id)->showStatusText(frame_);
        EXPECT_EQ(frame_->statusBar()->currentMessage(), frame_->GetCommandAction(id)->statusTip());
    }
    // The import and export library is there: the project can be exported
    // and an exchange file imported.
    for (const char* name : {"Import", "Export"}) {
        QMenu* menu = frame_->menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_TRUE(menu->menuAction()->isEnabled()) << name;
        EXPECT_TRUE(menu->menuAction()->statusTip().isEmpty()) << name;
    }
    EXPECT_TRUE(Enabled(7055));
    EXPECT_TRUE(Enabled(7054));
    // The target definition tool is installed beside the workbench.
    EXPECT_TRUE(Enabled(716));
    EXPECT_TRUE(frame_->GetCommandAction(716)->statusTip().isEmpty());
    // Ctrl+U opens nothing, and Help > Contents does not send the user to
    // the disabled command but says what it needs.
    const size_t before = messages_.Entries().size();
    QTest::keyClick(frame_, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(messages_.Entries().size(), before);
    frame_->GetCommandAction(939)->trigger();
    ASSERT_EQ(messages_.Entries().size(), before + 1);
    EXPECT_NE(messages_.Entries().back().text.find("Customize: needs the options module"), std::string::npos)
        << messages_.Entries().back().text;
}

// File > Import > Plc Definition starts the target definition tool on the
// project's folder (without a file: the tool asks for it) unless the
// settings turn the command off or the project is only read.
TEST_F(ShellTest, PlcDefinitionInFileImportStartsTheTargetDefinitionTool) {
    const std::string tool = install_.BinFolder() + "/mavi";
    const std::string noted = install_.Root() + "/mavi-arguments";
    {
        std::ofstream script(tool, std::ios::trunc);
        // It notes its arguments and imports a target, as the user does in it,
        // waiting as the tool's database layer waits while the workbench
        // holds the file (on a busy machine it was still reading it).
        script << "#!/bin/sh\nsqlite3 -cmd '.timeout 10000' \"$1/PrjLibrary.mdb\" "
                  "\"INSERT INTO Target (Name) VALUES ('NEWPLC')\"\n"
               << "echo \"$@\" > '" << noted << "'\n";
    }
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    Start(install_.SampleDatabase());
    QMenu* import = frame_->menuBar()->findChild<QMenu*>(QStringLiteral("Import"));
    ASSERT_NE(import, nullptr);
    QAction* plc = frame_->GetCommandAction(716);
    ASSERT_NE(plc, nullptr);
    EXPECT_TRUE(import->actions().contains(plc));
    EXPECT_TRUE(Enabled(716));
    EXPECT_FALSE(plc->statusTip().contains(QStringLiteral("not part of this installation")))
        << plc->statusTip().toStdString();
    // The menu as the user opens it.
    import->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(import));
    const std::filesystem::path artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(artifacts);
    EXPECT_TRUE(import->grab().save(
        QString::fromStdString((artifacts / "zam-file-import-plc-definition.png").string())));
    import->hide();
    plc->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(noted); }, 10000));
    QTest::qWait(200);
    std::ifstream in(noted);
    std::string arguments;
    std::getline(in, arguments);
    EXPECT_EQ(arguments, app_->GetProjectFolder());
    // Once the tool has ended the project offers the new target.
    const auto offered = [&] {
        for (auto* target : app_->GetOpenProject()->GetTargets().OfType<Ruk_CTTarget>())
            if (target->m_Name == "NEWPLC") return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(offered, 5000));
    app_->ExitInstance();
    app_.reset();
    // "ImportPLCDefinition=0" in [Settings] turns it off.
    plat::profile::WriteString(install_.TamberlIni(), "Settings", "ImportPLCDefinition", "0");
    Start(install_.SampleDatabase());
    EXPECT_FALSE(Enabled(716));
}

// Ctrl+S saves what is modified without asking first; the status bar says
// "Saving..." and then "Ready" again once the save is over, without another
// key or click.
TEST_F(ShellTest, CtrlSSavesWithoutAQuestion) {
    Start(install_.SampleDatabase());
    Zam_CResource* res2 = app_->FindResourceByNumber(2);
    ASSERT_NE(res2, nullptr);
    res2->ModifyResNb(9);
    Document()->SetModifiedFlag(1);
    frame_->UpdateCommandStates();
    messages_.Clear();
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    for (const auto& entry : messages_.Entries()) ADD_FAILURE() << "asked: " << entry.text;
    EXPECT_FALSE(Document()->IsModified());
    Ruk_CObList rows;
    app_->GetOpenProject()->GetDataServer()->DsGetAllResourcesOfProject(rows);
    std::string numbers;
    for (auto* row : rows.OfType<Ruk_CQAllResourceOfProject>())
        numbers += row->m_ResourcesName + "=" + std::to_string(row->m_ResourceNb) + " ";
    EXPECT_EQ(numbers, "Res1=1 Res2=9 ");
    EXPECT_EQ(frame_->GetStatusText(0), "Saving...");
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->GetStatusText(0) == "Ready"; }, 4000))
        << frame_->GetStatusText(0);
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    frame_->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/zam-ready-after-ctrl-s.png"));
}

// The status bar shows the workbench's user name in a pane of its own, kept
// by the idle update while the message pane keeps what was said there; a
// save leaves the name where it is while "Saving..." shows. Without a
// project the pane is empty.
TEST_F(ShellTest, TheStatusBarShowsTheUserNameBesideItsMessages) {
    Start(install_.SampleDatabase());
    auto* pane = frame_->statusBar()->findChild<QLabel*>(QStringLiteral("UserNamePane"));
    ASSERT_NE(pane, nullptr);
    const QString name = QString::fromStdString(Document()->GetUsername());
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->text() == name; }, 2000)) << pane->text().toStdString();
    EXPECT_TRUE(pane->isVisible());
    frame_->SetStatusText(0, "Printed to the file.");
    QTest::qWait(600);
    EXPECT_EQ(frame_->GetStatusText(0), "Printed to the file.");
    Document()->SetModifiedFlag(1);
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(frame_->GetStatusText(0), "Saving...");
    QTest::qWait(600);
    EXPECT_EQ(pane->text(), name);
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    frame_->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/zam-user-name-pane.png"));
    app_->ExitInstance();
    app_.reset();

    Start(std::string());
    pane = frame_->statusBar()->findChild<QLabel*>(QStringLiteral("UserNamePane"));
    ASSERT_NE(pane, nullptr);
    QTest::qWait(600);
    EXPECT_TRUE(pane->text().isEmpty()) << pane->text().toStdString();
}

// File > Export's element commands follow a selection made in the Project
// Tree dock, as they follow one made in the link or hardware view.
TEST_F(ShellTest, ExportCommandsFollowTheProjectTreesSelection) {
    Start(install_.SampleDatabase());
    // The dock shown (an earlier session may have closed it).
    frame_->GetProjectContentBar()->show();
    QTreeWidget* tree = frame_->GetProjectContent()->GetProgramsTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->isVisible(); }, 2000));
    Document()->DeselectItem();
    const struct {
        const char* label;  // the start of the tree item's text
        bool configuration, resource, pou;
    } cases[] = {
        {"Config1", true, false, false},
        {"Res2", true, true, false},
        {"Counter", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QList<QTreeWidgetItem*> found =
            tree->findItems(QString::fromLatin1(c.label), Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        tree->scrollToItem(found.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(found.front()).center());
        ASSERT_TRUE(found.front()->isSelected());
        frame_->UpdateCommandStates();
        EXPECT_EQ(Enabled(7056), c.configuration);
        EXPECT_EQ(Enabled(715), c.resource);
        EXPECT_EQ(Enabled(7057), c.pou);
    }
    QMenu* exportMenu = frame_->menuBar()->findChild<QMenu*>(QStringLiteral("Export"));
    ASSERT_NE(exportMenu, nullptr);
    exportMenu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(exportMenu));
    const std::filesystem::path artifacts = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(artifacts);
    EXPECT_TRUE(exportMenu->grab().save(
        QString::fromStdString((artifacts / "zam-export-from-project-tree.png").string())));
    exportMenu->hide();
}

TEST_F(ShellTest, ImportVmo3ClosesTheProjectAndOpensItsDialog) {
    Start(install_.SampleDatabase());
    ASSERT_NE(app_->GetArchitectureDocument(), nullptr);
    ASSERT_TRUE(Enabled(7136));
    EXPECT_TRUE(frame_->GetCommandAction(7136)->statusTip().isEmpty());
    std::string title;
    const std::string seen = WithModal([&] { frame_->GetCommandAction(7136)->trigger(); },
                                       [&](QWidget* modal) {
                                           title = modal->windowTitle().toStdString();
                                           static_cast<QDialog*>(modal)->reject();
                                       });
    EXPECT_EQ(seen, "Zam_CDlgImportVmo3");
    EXPECT_EQ(title, "Import Velmora 3 project");
    EXPECT_EQ(app_->GetArchitectureDocument(), nullptr) << "the open project is closed first";
    // Closed, it no longer counts as open for the dialog's checks.
    EXPECT_EQ(Zam_CDlgImportVmo3::WorkbenchFolders().openProject, "");
    EXPECT_FALSE(Zam_CDlgImportVmo3::WorkbenchFolders().projects.empty());
}

// Before the import closes a modified project, "Save current
// modifications?" is asked when the settings ask to confirm saving (Cancel
// keeps the project and opens nothing); without that setting the project is
// saved without a question.
TEST_F(ShellTest, ImportVmo3SavesAModifiedProjectAsTheConfirmSaveSettingSays) {
    const struct {
        int confirm;
        int answer;
        bool asked, dialog;
        std::string numbers;
    } cases[] = {
        {1, plat::usermsg::IDCANCEL, true, false, ""},
        {1, plat::usermsg::IDNO, true, true, "Res1=1 Res2=2 "},
        {0, plat::usermsg::IDCANCEL, false, true, "Res1=1 Res2=9 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirm * 10 + c.answer);
        Start(install_.SampleDatabase());
        app_->GetWorkbenchSettings().m_bConfirmSave = c.confirm;
        app_->FindResourceByNumber(2)->ModifyResNb(9);
        Document()->SetModifiedFlag(1);
        frame_->UpdateCommandStates();
        messages_.Clear();
        messages_.ScriptAnswers({c.answer});
        const std::string seen = WithModal([&] { frame_->GetCommandAction(7136)->trigger(); },
                                           [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        bool asked = false;
        for (const auto& entry : messages_.Entries()) asked = asked || entry.text == "Save current modifications?";
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(seen, c.dialog ? "Zam_CDlgImportVmo3" : "");
        if (!c.dialog) {
            ASSERT_NE(Document(), nullptr) << "Cancel keeps the project";
            EXPECT_TRUE(Document()->IsModified());
        } else {
            EXPECT_EQ(Document(), nullptr);
            app_->OpenDocumentFile(install_.SampleDatabase());
            ASSERT_NE(app_->GetOpenProject(), nullptr);
            Ruk_CObList rows;
            app_->GetOpenProject()->GetDataServer()->DsGetAllResourcesOfProject(rows);
            std::string numbers;
            for (auto* row : rows.OfType<Ruk_CQAllResourceOfProject>())
                numbers += row->m_ResourcesName + "=" + std::to_string(row->m_ResourceNb) + " ";
            EXPECT_EQ(numbers, c.numbers);
        }
        app_->ExitInstance();
        app_.reset();
    }
}

TEST_F(ShellTest, InsertNetworkInAProjectWithoutAKindOfNetworkSaysSoAndMakesNone) {
    ruk_test::ServerTestInstall::Execute(
        install_.SampleDatabase(),
        "DELETE FROM NetworkList; DELETE FROM \"Net parameters\"; DELETE FROM Network;");
    Start(install_.SampleDatabase());
    Zam_CProject* project = app_->GetOpenProject();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->GetNetworks().OfType<Ruk_CTNetwork>().empty());
    const size_t networks = Zam_ChildrenOfType<Zam_CNetwork>(*project, ZAM_TYPE_NETWORK).size();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(Enabled(945));
    const size_t before = messages_.Entries().size();
    // Insert > Network.
    frame_->GetCommandAction(945)->trigger();
    ASSERT_EQ(messages_.Entries().size(), before + 1);
    EXPECT_NE(messages_.Entries().back().text.find("the project has no kind of network"), std::string::npos)
        << messages_.Entries().back().text;
    EXPECT_EQ(Zam_ChildrenOfType<Zam_CNetwork>(*project, ZAM_TYPE_NETWORK).size(), networks);
}

// The Insert menu's Network puts the network at its default place, below
// the configuration boxes, wherever the mouse last crossed the view; the
// view's own menu puts it where the mouse was.
TEST_F(ShellTest, InsertMenuNetworkGoesToItsDefaultPlaceTheViewMenusToTheMouse) {
    Start(install_.SampleDatabase());
    Zam_CDocArchitecture* document = Document();
    ASSERT_TRUE(document->ActivateHardwareFrame());
    QTest::qWait(10);
    auto* view = dynamic_cast<Zam_CViewArchitecture*>(document->GetActiveView());
    ASSERT_NE(view, nullptr);
    Zam_CProject* project = app_->GetOpenProject();
    auto added = [&](const std::function<void()>& command) -> Zam_CNetwork* {
        const auto before = Zam_ChildrenOfType<Zam_CNetwork>(*project, ZAM_TYPE_NETWORK);
        // The pointer crosses the top of the view on its way to the menu.
        QTest::mouseMove(view->viewport(), view->ViewToClient(QPoint(300, 12)));
        QTest::qWait(10);
        WithModal(command, [](QWidget* sheet) { sheet->close(); });
        for (Zam_CNetwork* network : Zam_ChildrenOfType<Zam_CNetwork>(*project, ZAM_TYPE_NETWORK))
            if (std::find(before.begin(), before.end(), network) == before.end()) return network;
        return nullptr;
    };
    // Insert > Network.
    Zam_CNetwork* fromMenu = added([&] { frame_->GetCommandAction(945)->trigger(); });
    ASSERT_NE(fromMenu, nullptr);
    EXPECT_FLOAT_EQ(fromMenu->GetGraphLayout().position, 100.0f);
    // The view's own Insert Network.
    Zam_CNetwork* fromView = added([&] { document->OnCommand(59394); });
    ASSERT_NE(fromView, nullptr);
    EXPECT_FLOAT_EQ(fromView->GetGraphLayout().position, 12.0f);
}

TEST_F(ShellTest, DelDeletesAsEditDeleteWhereverTheFocusIsAndStopBuildFollowsTheBuild) {
    Start(install_.SampleDatabase());
    Zam_CDocArchitecture* document = Document();
    Zam_CGraphItem* box = ResourceBox("Res2");
    ASSERT_NE(box, nullptr);
    Zam_CProjectElement* res2 = box->GetElement();
    document->SelectItem(box);
    // The output list has the focus, not the view: Del still deletes.
    QListWidget* list = frame_->GetBuildBar()->findChild<QListWidget*>(QStringLiteral("OutputList756"));
    frame_->GetBuildBar()->show();
    list->setFocus();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(Enabled(816));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(res2->IsDeletedState());
    // A text field keeps Del for its text.
    auto* field = new QLineEdit(QStringLiteral("ab"), frame_->statusBar());
    field->show();
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "b");

    // No build runs: Stop Build is disabled.
    EXPECT_FALSE(Enabled(764));
}

// While an HMI screen build is pending (its event exists, from the build
// that asked for it until the screen builder has ended) Debug Target and
// Simulation are not offered.
TEST_F(ShellTest, DebugTargetAndSimulationWaitForAPendingScreenBuild) {
    Start(install_.SampleDatabase());
    ASSERT_TRUE(Enabled(968));
    ASSERT_TRUE(Enabled(736));
    zam_build::CreateEventIfNone(Zam_EBuildEvent::ScreenBuildDone);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(Enabled(968));
    EXPECT_FALSE(Enabled(736));
    zam_build::CloseEvent(Zam_EBuildEvent::ScreenBuildDone);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(Enabled(968));
    EXPECT_TRUE(Enabled(736));
}

// [Settings] Disable1499Layer "1" turns the IEC 61499 layer off: Swap
// Layers and the layer box are greyed; "0", "yes" or nothing leave it on.
TEST_F(ShellTest, TheIec61499LayerIsOffOnlyWhenTheSettingsSayExactlyOne) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", false}, {"0", true}, {"yes", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "Disable1499Layer", c.value);
        Start(install_.SampleDatabase());
        EXPECT_EQ(app_->IsIec61499LayerOn(), c.on ? 1 : 0);
        EXPECT_EQ(Enabled(7101), c.on);
        auto* layers = qobject_cast<Zam_CArchiLayerBar*>(frame_->GetLayerBar());
        ASSERT_NE(layers, nullptr);
        EXPECT_EQ(layers->GetCombo()->isEnabled(), c.on);
        app_->ExitInstance();
        app_.reset();
    }
}

// The services module asks to take over the lock of a resource another
// workbench holds (User 733): the resource becomes this workbench's, and the
// Project Tree shows it so at once.
TEST_F(ShellTest, TakingOverAResourcesLockShowsItInTheProjectTree) {
    ASSERT_EQ(std::system(("sqlite3 \"" + install_.SampleDatabase() +
                           "\" \"UPDATE Resources SET UserName = 'pc9.bob' WHERE RefResource = 2\"")
                              .c_str()),
              0);
    Start(install_.SampleDatabase());
    auto* res2 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindResourceNb(2));
    ASSERT_NE(res2, nullptr);
    ASSERT_EQ(res2->IsLockedByUser(), 1);
    CZamIOConfigView* content = frame_->GetProjectContent();
    ASSERT_NE(content, nullptr);
    QTreeWidgetItem* item = content->FindItem(res2);
    ASSERT_NE(item, nullptr);
    const auto shown = [&] { return item->icon(0).cacheKey(); };
    const auto image = [&] {
        return CZamIOConfigView::ProgramsIcon(CZamIOConfigView::GetProgramsImage(res2, false, false)).cacheKey();
    };
    ASSERT_EQ(shown(), image());
    const qint64 before = shown();
    int32_t result = 0;
    ASSERT_TRUE(frame_->OnServicesRequest(1757, 0, 2, result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(res2->IsLockedByUser(), 0);
    EXPECT_NE(image(), before);
    EXPECT_EQ(shown(), image());
}

// Entries whose text follows the selection show the document's text in
// the menus and on the bars, and get their own back once it has none.
TEST_F(ShellTest, EntriesNameTheKindOfTheSelectionAndGetTheirOwnTextBack) {
    Start(install_.SampleDatabase());
    Zam_CDocArchitecture* document = Document();
    Zam_CGraphItem* box = ResourceBox("Res2");
    ASSERT_NE(box, nullptr);
    const auto text = [this](int id) { return frame_->GetCommandAction(id)->text().toStdString(); };
    struct {
        bool selected;
        std::string checkIn, history, remove;
    } cases[] = {
        {true, "Check-in Resource", "View Resource History", "&Delete Resource\tDEL"},
        {false, "Check-in Project", "View Project History", "&Delete \tDEL"},
    };
    // A click on the box's caption selects it; the idle update follows.
    auto* resourceBox = dynamic_cast<Zam_CBoxItem*>(box);
    ASSERT_NE(resourceBox, nullptr);
    Zam_CViewArchitecture* view = document->GetActiveView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkIn);
        if (c.selected)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ViewToClient(resourceBox->CaptionRect().center()));
        else
            document->DeselectItem();
        ASSERT_EQ(document->GetSelectedItem() == box, c.selected);
        EXPECT_TRUE(QTest::qWaitFor([&] { return text(7048) == c.checkIn; }, 2000)) << text(7048);
        EXPECT_EQ(text(7049), c.history);
        EXPECT_EQ(text(816), c.remove);
    }
    // The bar button shows the entry's text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ViewToClient(resourceBox->CaptionRect().center()));
    frame_->UpdateCommandStates();
    QToolBar* bar = nullptr;
    for (QToolBar* candidate : frame_->findChildren<QToolBar*>())
        if (candidate->actions().contains(frame_->GetCommandAction(7048))) bar = candidate;
    ASSERT_NE(bar, nullptr);
    bar->show();
    EXPECT_EQ(bar->widgetForAction(frame_->GetCommandAction(7048))->toolTip().toStdString(), "Check-in Resource");
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    // The Edit menu as it opens.
    QMenu* edit = frame_->menuBar()->findChild<QMenu*>(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    edit->popup(frame_->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    EXPECT_EQ(text(816), "&Delete Resource\tDEL");
    EXPECT_TRUE(edit->grab().save(QString::fromStdString((artifacts / "command-texts-selection.png").string())));
    edit->close();
    // Without the document there is no text.
    app_->CloseAllDocuments();
    ASSERT_EQ(app_->GetArchitectureDocument(), nullptr);
    frame_->UpdateCommandStates();
    EXPECT_EQ(text(7048), "Check-In");
    EXPECT_EQ(text(7049), "View History");
    EXPECT_EQ(text(816), "&Delete\tDel");
}

TEST_F(ShellTest, WhatIsNoProjectIsSaidAndTheOpenProjectKeepsItsWindows) {
    Start(install_.SampleDatabase());
    Zam_CBuildBar* output = frame_->GetBuildBar();
    output->show();
    output->AddLine(0, "0::0002-0003::SAMPLE:0 error(s), 0 warning(s)");
    const bool buttons = frame_->GetWindowButtonsBar()->isHidden();
    const bool content = frame_->GetProjectContentBar()->isHidden();
    const std::string empty = install_.Env().Path("Empty"), garbage = install_.Env().Path("Garbage");
    fs::create_directories(empty);
    fs::create_directories(garbage);
    zamtest::WriteText(garbage + "/PrjLibrary.mdb", "not a database");
    const struct {
        std::string path, message;
    } cases[] = {
        {empty, "\"" + empty + "\" is not a project: it holds no project database \"PrjLibrary.mdb\"."},
        {garbage, "\"" + garbage + "/PrjLibrary.mdb\" is not a project database."},
        {garbage + "/PrjLibrary.mdb", "\"" + garbage + "/PrjLibrary.mdb\" is not a project database."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        messages_.Clear();
        app_->OpenDocumentFile(c.path);
        ASSERT_EQ(messages_.Entries().size(), 1u);
        EXPECT_EQ(messages_.Entries()[0].text, c.message);
        ASSERT_NE(app_->GetOpenProject(), nullptr);
        EXPECT_EQ(app_->GetOpenProject()->GetProjectFolder(), install_.SampleProject());
        EXPECT_FALSE(output->isHidden());
        EXPECT_EQ(output->GetLineCount(), 1);
        EXPECT_EQ(frame_->GetWindowButtonsBar()->isHidden(), buttons);
        EXPECT_EQ(frame_->GetProjectContentBar()->isHidden(), content);
        EXPECT_EQ(plat::profile::GetString(install_.TamberlIni(), "Settings", "Project", ""),
                  install_.SampleDatabase());
    }
}

TEST_F(ShellTest, ProjectWhoseNameIsRefusedIsNotOpenedAndTheCharacterIsNamed) {
    Start(install_.SampleDatabase());
    const std::string folder = install_.ProjectsFolder() + "/my project";
    fs::copy(install_.SampleProject(), folder, fs::copy_options::recursive);
    const size_t before = messages_.Entries().size();
    app_->OpenDocumentFile(folder + "/PrjLibrary.mdb");
    ASSERT_EQ(messages_.Entries().size(), before + 1);
    EXPECT_EQ(messages_.Entries().back().text,
              "The name contains a character that is not allowed: a blank at position 3");
    ASSERT_NE(app_->GetOpenProject(), nullptr);
    EXPECT_EQ(app_->GetOpenProject()->GetProjectFolder(), install_.SampleProject());
    // Its windows are back.
    EXPECT_FALSE(frame_->GetWindowButtonsBar()->isHidden());
}

TEST_F(ShellTest, NewProjectThatCannotBeMadeKeepsTheOpenProject) {
    Start(install_.SampleDatabase());
    Zam_CBaseDocument* document = app_->GetArchitectureDocument();
    ASSERT_NE(document, nullptr);
    const std::string cwd = fs::current_path().string();
    const auto cwdBefore = FolderEntries(cwd);
    // The texts the first user left: Location and Template empty.
    app_->m_strNewProjectName = "Fresh";
    app_->m_strNewProjectParent.clear();
    app_->m_strNewProjectComment.clear();
    app_->m_strNewProjectTemplate.clear();
    const size_t before = messages_.Entries().size();
    app_->NewProject(1, 0);
    EXPECT_EQ(app_->GetArchitectureDocument(), document);
    ASSERT_NE(app_->GetOpenProject(), nullptr);
    EXPECT_EQ(app_->GetOpenProject()->GetProjectFolder(), install_.SampleProject());
    EXPECT_EQ(FolderEntries(cwd), cwdBefore);
    ASSERT_EQ(messages_.Entries().size(), before + 1);
    EXPECT_NE(messages_.Entries().back().text.find("Choose the folder"), std::string::npos);

    // With every text right the project is made and opened.
    app_->m_strNewProjectParent = install_.ProjectsFolder();
    app_->m_strNewProjectTemplate = "prjmonoresource";
    app_->NewProject(1, 0);
    ASSERT_NE(app_->GetOpenProject(), nullptr);
    EXPECT_EQ(app_->GetOpenProject()->GetProjectFolder(), install_.ProjectsFolder() + "/Fresh");
    EXPECT_TRUE(fs::exists(install_.ProjectsFolder() + "/Fresh/PrjLibrary.mdb"));
}

// Version control is looked at again when a project is opened: tools that
// came since the last project put the new one under version control (its
// commands enabled, its states shown).
TEST_F(ShellTest, OpeningAProjectLooksAgainWhetherVersionControlIsThere) {
    const std::string tools = install_.Env().Path("rcs");
    fs::create_directories(tools);
    install_.Env().Set("VELMORA_RCS_DIR", tools);
    Start(install_.SampleDatabase());
    ASSERT_NE(Document(), nullptr);
    EXPECT_FALSE(Document()->IsVersionControlEnabled());
    EXPECT_FALSE(Enabled(990));
    for (const char* tool : {"ci", "co", "rlog", "rcs"}) {
        zamtest::WriteText(tools + "/" + tool, "#!/bin/sh\nexit 0\n");
        fs::permissions(tools + "/" + tool, fs::perms::owner_all);
    }
    const std::string other = install_.ProjectsFolder() + "/Other";
    fs::copy(install_.SampleProject(), other, fs::copy_options::recursive);
    app_->OpenDocumentFile(other + "/PrjLibrary.mdb");
    ASSERT_EQ(app_->GetOpenProject()->GetProjectFolder(), other);
    EXPECT_TRUE(Document()->IsVersionControlEnabled());
    frame_->UpdateCommandStates();
    EXPECT_TRUE(Enabled(990));
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    frame_->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/zam-version-control-after-open.png"));
    // The other tests find version control as the host has it.
    install_.Env().Set("VELMORA_RCS_DIR", std::nullopt);
    Zam_IsVersionControlEnabled(true);
}

// The spy list shows the variables of the open project only: opening
// another project, or making one, empties it; what it held stays in the
// folder of its project and comes back with that project's debugging.
TEST_F(ShellTest, AnotherProjectLeavesTheSpyListEmptyAndKeepsItsVariablesInTheirProject) {
    Start(install_.SampleDatabase());
    const std::string other = install_.ProjectsFolder() + "/Other";
    fs::copy(install_.SampleProject(), other, fs::copy_options::recursive);
    Yim_CTextDebugList* list = frame_->GetSpyList();
    ASSERT_NE(list, nullptr);
    const auto spy = [&](const std::string& folder) {
        Zam_SSpyRequest request;
        request.strText2 = folder;
        request.strText3 = "Config1";
        request.strText4 = "Res1";
        request.lNumber1 = 1;
        request.lNumber3 = 1;
        request.strVariable1 = "Increment";
        request.strVariable2 = "DINT";
        frame_->OnSpyVariable(&request);
        ASSERT_EQ(list->GetCount(), 1u);
    };
    const struct {
        const char* how;
        std::function<void()> change;
        std::string folderBefore;
    } cases[] = {
        {"opened", [&] { app_->OpenDocumentFile(other + "/PrjLibrary.mdb"); }, install_.SampleProject()},
        {"made",
         [&] {
             app_->m_strNewProjectName = "Fresh";
             app_->m_strNewProjectParent = install_.ProjectsFolder();
             app_->m_strNewProjectComment.clear();
             app_->m_strNewProjectTemplate = "prjmonoresource";
             app_->NewProject(1, 0);
         },
         other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(app_->GetOpenProject()->GetProjectFolder(), c.folderBefore);
        spy(c.folderBefore);
        c.change();
        ASSERT_NE(app_->GetOpenProject()->GetProjectFolder(), c.folderBefore);
        EXPECT_EQ(list->GetCount(), 0u);
        const auto kept = yim::ReadSpyFile(c.folderBefore);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].name, "Increment");
    }
}

// A template that carries an HMI project gives the new project that HMI
// project, and the screen builder is asked to update it (here, where none
// is installed, the user is told that it is not updated).
TEST_F(ShellTest, ANewProjectFromATemplateWithAnHmiProjectKeepsThatHmiProject) {
    Start(install_.SampleDatabase());
    const std::string templates = app_->GetProjectStructure()->GetInstallValue(RUK_FOLDER_TEMPLATES);
    const std::string screens = templates + "/prjmonoresource/Velscope/Line";
    fs::create_directories(screens);
    std::ofstream(screens + "/Line.HAD") << "application\n";
    app_->m_strNewProjectName = "WithScreens";
    app_->m_strNewProjectParent = install_.ProjectsFolder();
    app_->m_strNewProjectComment.clear();
    app_->m_strNewProjectTemplate = "prjmonoresource";
    messages_.Clear();
    app_->NewProject(1, 0);
    const std::string folder = install_.ProjectsFolder() + "/WithScreens";
    ASSERT_NE(app_->GetOpenProject(), nullptr);
    ASSERT_EQ(app_->GetOpenProject()->GetProjectFolder(), folder);
    EXPECT_EQ(app_->GetHmiProjectName(), "Line");
    EXPECT_EQ(app_->GetHmiApplicationFile(), folder + "/Velscope/Line/Line.HAD");
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("is not updated"), std::string::npos) << messages_.Entries()[0].text;
}

// The generation-3 conversion names the installation's empty templates in
// its own case; the projects it asks for are made from them.
TEST_F(ShellTest, TheConversionsProjectsComeFromTheInstalledEmptyTemplates) {
    Start(install_.SampleDatabase());
    Zam_CImportFrame frame(*app_);
    for (const char* templateName : {"EmptyLibmonoresource", "EmptyPrjmonoresource"}) {
        const std::string name = std::string("From") + templateName;
        frame.CreateProject({name, install_.ProjectsFolder(), "converted", templateName});
        ASSERT_NE(app_->GetOpenProject(), nullptr) << templateName;
        EXPECT_EQ(app_->GetOpenProject()->GetProjectFolder(), install_.ProjectsFolder() + "/" + name);
        EXPECT_TRUE(fs::exists(install_.ProjectsFolder() + "/" + name + "/Config1/Resource1")) << templateName;
    }
}

// ---- option bar ---------------------------------------------------------------------------

struct ZoomClient : Zam_IMainFrameClient {
    std::vector<int> zooms;
    int fit = 50;
    bool HasZoomView() override { return true; }
    void SetViewZoom(int percent) override { zooms.push_back(percent); }
    int GetFitZoom(bool) override { return fit; }
};

// A client whose active view shows `zoom` percent.
struct LayoutClient : Zam_IMainFrameClient {
    int zoom = 80;
    std::vector<int> zooms;
    bool HasZoomView() override { return true; }
    int GetViewZoom() override { return zoom; }
    void SetViewZoom(int percent) override { zooms.push_back(percent); }
};

TEST(LayoutCommand, ShowsTheBarsAndTheViewsZoomAndAppliesTheChoice) {
    zamtest::EnsureApplication();
    plat::testsupport::TestEnv env;
    struct Case {
        const char* zoomButton;  // clicked, or none
        const char* other;       // typed into "Other:", or none
        bool ok;
        std::vector<int> zooms;  // given to the view
        const char* zoomText;    // of the option bar afterwards
    };
    const std::vector<Case> cases = {
        {"ZamLayoutZoom2", nullptr, true, {50}, "50%"},
        {nullptr, "400", true, {300}, "300%"},  // raised or lowered into 50..300
        {nullptr, "80", true, {}, "100%"},      // unchanged: the view keeps its zoom
        {"ZamLayoutZoom0", nullptr, false, {}, "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoomButton ? c.zoomButton : c.other);
        LayoutClient client;
        Zam_CMainFrame frame;
        frame.SetClient(&client);
        ASSERT_TRUE(frame.LoadFrame(env.Path("Zam.ini")));
        frame.show();
        frame.GetOptionBar()->show();
        bool shownOther = false, shownOptions = false;
        const std::string seen = WithModal([&] { frame.RouteCommand(958); }, [&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            shownOther = dialog->findChild<QRadioButton*>("ZamLayoutZoom3")->isChecked() &&
                         dialog->findChild<QLineEdit*>("ZamLayoutZoomOther")->text() == "80";
            auto* options = dialog->findChild<QCheckBox*>("ZamLayoutOptions");
            shownOptions = options->isChecked();
            QTest::mouseClick(options, Qt::LeftButton, {}, QPoint(5, options->height() / 2));
            if (c.zoomButton) {
                auto* button = dialog->findChild<QRadioButton*>(c.zoomButton);
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
            }
            if (c.other) {
                auto* other = dialog->findChild<QLineEdit*>("ZamLayoutZoomOther");
                other->selectAll();
                QTest::keyClick(other, Qt::Key_Delete);
                QTest::keyClicks(other, c.other);
            }
            if (c.ok && c.zoomButton) zamsheet::Screenshot(*dialog, "dialog-layout-command");
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        EXPECT_EQ(seen, "Zam_CDlgLayout");
        EXPECT_TRUE(shownOther);
        EXPECT_TRUE(shownOptions);
        EXPECT_EQ(frame.GetOptionBar()->isHidden(), c.ok);
        EXPECT_EQ(client.zooms, c.zooms);
        EXPECT_EQ(frame.GetOptionBar()->GetZoomBox()->currentText().toStdString(), c.zoomText);
    }
}

// The layout offers the version-control bar where version control is there
// (its tools found) and shows it when the user ticks it; without the tools
// the box is greyed.
TEST(LayoutCommand, TheVersionControlBarCanBeChosenWhereVersionControlIsThere) {
    zamtest::EnsureApplication();
    plat::testsupport::TestEnv env;
    const std::string tools = env.Path("rcs");
    fs::create_directories(tools);
    env.Set("VELMORA_RCS_DIR", tools);
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        if (present)
            for (const char* tool : {"ci", "co", "rlog", "rcs"}) {
                zamtest::WriteText(tools + "/" + tool, "#!/bin/sh\nexit 0\n");
                fs::permissions(tools + "/" + tool, fs::perms::owner_all);
            }
        ASSERT_EQ(Zam_IsVersionControlEnabled(true), present);
        LayoutClient client;
        Zam_CMainFrame frame;
        frame.SetClient(&client);
        ASSERT_TRUE(frame.LoadFrame(env.Path("Zam.ini")));
        frame.show();
        bool offered = false;
        WithModal([&] { frame.RouteCommand(958); }, [&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* bar = dialog->findChild<QCheckBox*>("ZamLayoutVsc");
            offered = bar->isEnabled();
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, bar->height() / 2));
            if (present) zamsheet::Screenshot(*dialog, "dialog-layout-version-control");
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        EXPECT_EQ(offered, present);
        EXPECT_EQ(frame.GetVersionControlBar()->isHidden(), !present);
    }
    // The other tests find version control as the host has it.
    env.Set("VELMORA_RCS_DIR", std::nullopt);
    Zam_IsVersionControlEnabled(true);
}

TEST(OptionBar, ZoomBoxStepsEntriesAndLayouts) {
    zamtest::EnsureApplication();
    plat::testsupport::TestEnv env;
    ZoomClient client;
    Zam_CMainFrame frame;
    frame.SetClient(&client);
    ASSERT_TRUE(frame.LoadFrame(env.Path("Zam.ini")));
    Zam_COptionBar* bar = frame.GetOptionBar();
    QComboBox* zoom = bar->GetZoomBox();
    EXPECT_EQ(zoom->currentText(), "100%");
    EXPECT_EQ(zoom->count(), 8);
    // Typed zooms are kept within 50..300.
    struct Typed {
        const char* text;
        int applied;
    } typed[] = {{"1000", 300}, {"20", 50}, {"abc", 50}, {"120", 120}};
    for (const Typed& t : typed) {
        client.zooms.clear();
        zoom->lineEdit()->setText(QString::fromLatin1(t.text));
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(client.zooms, std::vector<int>{t.applied}) << t.text;
    }
    // Zoom+ and Zoom- walk the steps from the selected entry.
    zoom->setCurrentIndex(3);
    client.zooms.clear();
    EXPECT_TRUE(frame.RouteCommand(ZAM_CMD_ZOOM_IN));
    EXPECT_TRUE(frame.RouteCommand(ZAM_CMD_ZOOM_IN));
    EXPECT_TRUE(frame.RouteCommand(ZAM_CMD_ZOOM_IN));
    EXPECT_FALSE(bar->ZoomIn());  // 300 is the largest
    EXPECT_EQ(client.zooms, (std::vector<int>{150, 200, 300}));
    zoom->setCurrentIndex(5);  // 50%
    EXPECT_FALSE(bar->ZoomOut());
    // "Page Width" asks the view; a fitted 87 leaves the entry selected.
    client.fit = 87;
    client.zooms.clear();
    zoom->setCurrentIndex(Zam_COptionBar::kPageWidthEntry);
    bar->OnZoomSelChange();
    EXPECT_EQ(client.zooms, std::vector<int>{87});
    EXPECT_EQ(zoom->currentIndex(), Zam_COptionBar::kPageWidthEntry);
    // The entry shows whole; what is typed over it stops at four characters.
    EXPECT_EQ(zoom->currentText(), "Page Width");
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), "12345");
    EXPECT_EQ(zoom->lineEdit()->text(), "1234");

    // Dictionary layouts: the filter box only while debugging; the tree
    // button follows the tree.
    QAction* show = frame.GetCommandAction(Zam_COptionBar::kShowTreeCommand);
    QAction* hide = frame.GetCommandAction(Zam_COptionBar::kHideTreeCommand);
    frame.SetDisplayFilter(2);
    bar->ShowDictionaryLayout(true);
    EXPECT_TRUE(hide->isVisible() && !show->isVisible());
    EXPECT_EQ(bar->GetFilterBox()->currentIndex(), 2);
    bar->ToggleTreeHidden(false);
    EXPECT_TRUE(show->isVisible() && !hide->isVisible());
    bar->ToggleTreeHidden(false);
    EXPECT_TRUE(hide->isVisible());
    bar->GetFilterBox()->setCurrentIndex(1);
    bar->OnFilterSelChange();
    EXPECT_EQ(frame.GetDisplayFilter(), 1);
    frame.SetClient(nullptr);
}

// ---- the programs' --help ------------------------------------------------------------------

TEST(Programs, HelpAndCommandLineErrorsWithoutDisplay) {
    zamtest::EnsureApplication();
    const QString bin = QString::fromStdString(std::string(VELMORA_OUT_DIR) + "/bin/");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    struct Case {
        const char* program;
        QStringList arguments;
        int exitCode;
        bool toStderr;
        const char* text;
    } cases[] = {
        {"Zam", {"--help"}, 0, false, "usage: Zam"},
        {"Zam", {"-h"}, 0, false, "-readonly"},
        {"Zam", {"/no/such/project"}, 1, true, "does not exist"},
        {"Zam", {"-bogus"}, 1, true, "Unknown switch \"-bogus\""},
        {"Zam", {}, 1, true, "no display"},
        {"ruk_mkdb", {"--help"}, 0, false, "usage: ruk_mkdb"},
        {"ruk_mkdb", {"nonsense"}, 1, true, "unknown command"},
        {"QeshService", {"--help"}, 0, false, "usage: QeshService"},
        {"QeshService", {}, 2, true, "usage: QeshService"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(bin + QString::fromLatin1(c.program), c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString out = QString::fromLocal8Bit(c.toStderr ? process.readAllStandardError()
                                                               : process.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.text))) << out.toStdString();
    }
}

}  // namespace
