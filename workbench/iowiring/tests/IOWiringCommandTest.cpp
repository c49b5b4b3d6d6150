// The I/O Wiring command of the workbench on the sample project: enabled
// for a selected resource, it opens the wiring window of that resource as
// an MDI child; saving all documents writes the window's wiring first.
#include <QStatusBar>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CProperties.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "controls/Pog/Pog.h"

namespace iowiring_command_test {

constexpr int kIOWiring = 790;

class IOWiringCommandTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    void TearDown() override {
        if (app_) app_->ExitInstance();
        app_.reset();
    }

    void Start(const std::vector<std::string>& arguments = {}) {
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", install_.SampleDatabase());
        app_ = std::make_unique<CZamApp>();
        app_->SetHeadless(&messages_);
        app_->SetShowWindow(true);
        ASSERT_EQ(app_->InitInstance(arguments), 1);
        frame_ = app_->GetMainFrame();
        frame_->resize(1280, 800);
        frame_->show();
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        frame_->UpdateCommandStates();
    }

    // The project's device catalogue holds only a 4-channel input device:
    // the simulator's shipped boards are left out.
    dao::Database& OnlyTheTestDevice() {
        dao::Database& db = *app_->GetDataServer()->GetDatabase();
        db.Execute("DELETE FROM [OEM parameter]; DELETE FROM [BoardList]; DELETE FROM [I/O device]");
        db.Execute("INSERT INTO [I/O device] ([RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], "
                   "[NbMaxChannel], [IsSimple], [RefTarget], [DriverName], [PackageName]) "
                   "VALUES (50, 'DI4', 1, 1, 1, 4, 1, 1, 'drv', 'pkg')");
        return db;
    }

    // The wiring window of Res1, opened by its command on the selected
    // resource.
    Hux_CMdiChildWnd* OpenRes1() {
        auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
        EXPECT_TRUE(document);
        if (!document) return nullptr;
        document->SelectItem(document->FindElementBox(app_->GetOpenProject()->FindResourceNb(1)));
        EXPECT_TRUE(Enabled(kIOWiring));
        frame_->GetCommandAction(kIOWiring)->trigger();
        return Zam_GetIOWiringTemplate(*app_).GetFrame();
    }

    // The window closed by its File > Close; back once it is hidden.
    void CloseByFileClose(Hux_CMdiChildWnd& window) {
        QAction* close = nullptr;
        for (QAction* action : frame_->findChildren<QAction*>())
            if (action->data().toInt() == Hux_CMdiChildWnd::kClose) close = action;
        ASSERT_TRUE(close);
        close->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    }

    bool Enabled(int id) {
        frame_->UpdateCommandStates();
        return frame_->GetCommandAction(id)->isEnabled();
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
    Zam_CMainFrame* frame_ = nullptr;
};

TEST_F(IOWiringCommandTest, TheCommandOpensTheSelectedResourceAndSavingAllWritesTheWiring) {
    Start();
    dao::Database& db = OnlyTheTestDevice();
    EXPECT_FALSE(Enabled(kIOWiring));  // nothing selected

    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_TRUE(document);
    Zam_CProjectElement* res1 = app_->GetOpenProject()->FindResourceNb(1);
    ASSERT_TRUE(res1);
    document->SelectItem(document->FindElementBox(res1));
    ASSERT_TRUE(Enabled(kIOWiring));
    const bool toolbarShown = frame_->GetMainToolBar()->isVisibleTo(frame_);
    const bool statusShown = frame_->statusBar()->isVisibleTo(frame_);
    frame_->GetCommandAction(kIOWiring)->trigger();

    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
    Hux_CMdiChildWnd* window = wiring.GetFrame();
    ASSERT_TRUE(window);
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), window);
    EXPECT_EQ(window->Document().ResourceName, "Res1");
    EXPECT_NE(window->windowTitle().toStdString().find("- I/O Wiring - 1: Res1"), std::string::npos);
    // The main window's tool bar and status bar give way to the wiring window.
    EXPECT_FALSE(frame_->GetMainToolBar()->isVisibleTo(frame_));
    EXPECT_FALSE(frame_->statusBar()->isVisibleTo(frame_));
    // The same command again brings the same window forward.
    frame_->GetCommandAction(kIOWiring)->trigger();
    EXPECT_EQ(wiring.GetFrame(), window);

    ASSERT_EQ(window->Model().Catalogue.size(), 1u);
    // The workbench's Undo and Redo reach the active wiring window.
    ASSERT_TRUE(window->Editor().AddInstance(*window->Model().Catalogue.front(), 4, 0));
    window->RefreshViews();
    ASSERT_TRUE(Enabled(57643));
    frame_->GetCommandAction(57643)->trigger();
    EXPECT_FALSE(window->Model().FindInstWithIndex(0));
    ASSERT_TRUE(Enabled(57644));
    frame_->GetCommandAction(57644)->trigger();
    EXPECT_TRUE(window->Model().FindInstWithIndex(0));
    EXPECT_EQ(app_->HasModifiedDocuments(0, nullptr), 1);
    // The workbench's Print prints the wiring of the window's resource.
    std::vector<std::string> printed;
    Pog_SetCallLog(&printed);
    ASSERT_TRUE(Enabled(57607));
    frame_->GetCommandAction(57607)->trigger();
    Pog_SetCallLog(nullptr);
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[1], "CheckIOWiring|1|1|1");
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(QString::fromStdString((folder / "iowiring-workbench.png").string()));

    EXPECT_EQ(app_->SaveAllDocuments(), 1);
    EXPECT_FALSE(window->Document().IsModified());
    EXPECT_EQ(ruk_test::QueryScalar(db, "SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefInstance] IN "
                                        "(SELECT [RefInstance] FROM [Instance of device] WHERE [Index] = 0)"),
              4);
    // Closed, the window gives them back as they were.
    wiring.CloseAllDocuments();
    EXPECT_EQ(frame_->GetMainToolBar()->isVisibleTo(frame_), toolbarShown);
    EXPECT_EQ(frame_->statusBar()->isVisibleTo(frame_), statusShown);
    EXPECT_TRUE(toolbarShown);
}

// Before the window opens, the dictionary window is saved and closed and
// the modified project saved (the window reads the database); a
// configuration without target has no devices: message 350, no window.
TEST_F(IOWiringCommandTest, TheCommandClosesTheDictionarySavesTheProjectAndNeedsATarget) {
    Start();
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_TRUE(document);
    auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindResourceNb(1));
    ASSERT_TRUE(res1);
    Zam_CConfiguration* configuration = res1->GetConfiguration();
    ASSERT_TRUE(configuration);
    const int32_t target = configuration->GetTargetRef();
    ASSERT_GT(target, 0);
    configuration->SetTargetRef(0);
    messages_.Clear();
    EXPECT_EQ(OpenRes1(), nullptr);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text,
              "No I/O device available.\nPlease begin by first defining a target for the configuration "
              "(configuration or resource properties).");
    configuration->SetTargetRef(target);

    ASSERT_NE(Zam_OpenDictionary(*app_), nullptr);
    // The architecture in front again, the dictionary open behind it.
    ASSERT_TRUE(document->ActivateHardwareFrame());
    document->SetModifiedFlag(1);
    ASSERT_TRUE(document->IsModified());
    messages_.Clear();
    Hux_CMdiChildWnd* window = OpenRes1();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Document().ResourceName, "Res1");
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(messages_.Entries().empty()) << messages_.Entries()[0].text;
}

// The main window's title names the wiring window while it is open, and
// no longer once the user has closed it.
TEST_F(IOWiringCommandTest, ClosingTheWindowTakesItsNameOutOfTheMainTitle) {
    Start();
    Hux_CMdiChildWnd* window = OpenRes1();
    ASSERT_TRUE(window);
    EXPECT_NE(frame_->windowTitle().toStdString().find("- I/O Wiring - 1: Res1"), std::string::npos);
    // File > Close of the wiring window.
    QAction* close = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->data().toInt() == Hux_CMdiChildWnd::kClose) close = action;
    for (QAction* action : frame_->findChildren<QAction*>())
        if (!close && action->data().toInt() == Hux_CMdiChildWnd::kClose) close = action;
    ASSERT_TRUE(close);
    close->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(frame_->windowTitle().toStdString().find("Wiring tool"), std::string::npos)
        << frame_->windowTitle().toStdString();
    // The link view, active before the wiring window, is named again.
    EXPECT_EQ(frame_->windowTitle().toStdString().rfind(
                  "Velmora - Sample (* Sample project *) - Link architecture", 0),
              0u);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(QString::fromStdString((folder / "iowiring-closed-title.png").string()));
}

// The architecture views come back as they were once the (maximised)
// wiring window is closed by its File > Close: the link view, active before,
// maximised or not as the user had it, and active again.
TEST_F(IOWiringCommandTest, ClosingTheWindowGivesBackTheViewsAsTheyWere) {
    Start();
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_TRUE(document);
    QMdiSubWindow* link = nullptr;
    for (QMdiSubWindow* window : frame_->GetMdiArea()->subWindowList())
        if (window->isAncestorOf(document->GetLinkView())) link = window;
    ASSERT_TRUE(link);
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised);
        frame_->GetMdiArea()->setActiveSubWindow(link);
        if (maximised)
            link->showMaximized();
        else
            link->showNormal();
        QTest::qWait(20);
        const QRect place = link->geometry();
        Hux_CMdiChildWnd* window = OpenRes1();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
        ASSERT_NO_FATAL_FAILURE(CloseByFileClose(*window));
        QTest::qWait(50);
        EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), link);
        EXPECT_EQ(link->isMaximized(), maximised);
        if (!maximised) EXPECT_EQ(link->geometry(), place);
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        frame_->grab().save(QString::fromStdString(
            (folder / (maximised ? "iowiring-closed-views-maximised.png" : "iowiring-closed-views-normal.png"))
                .string()));
    }
}

// Closed by its File > Close, the window opens again with its command, for
// the same resource and for another one.
TEST_F(IOWiringCommandTest, AClosedWindowOpensAgain) {
    Start();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Hux_CMdiChildWnd* window = OpenRes1();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
        EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), window);
        ASSERT_NO_FATAL_FAILURE(CloseByFileClose(*window));
        QTest::qWait(20);
    }
    // Another resource after a close.
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_TRUE(document);
    document->SelectItem(document->FindElementBox(app_->GetOpenProject()->FindResourceNb(2)));
    ASSERT_TRUE(Enabled(kIOWiring));
    frame_->GetCommandAction(kIOWiring)->trigger();
    Hux_CMdiChildWnd* window = Zam_GetIOWiringTemplate(*app_).GetFrame();
    ASSERT_TRUE(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
    EXPECT_EQ(window->Document().ResourceName, "Res2");
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(QString::fromStdString((folder / "iowiring-opened-again.png").string()));
}

// A resource another workbench holds is not wired from here: I/O Wiring is
// grey on it and does nothing; with the wiring window of a resource of this
// workbench open, the command brings that window forward instead.
TEST_F(IOWiringCommandTest, AResourceHeldByAnotherWorkbenchIsNotWiredAndTheOpenWindowComesForward) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE Resources SET UserName = 'pc9.bob' WHERE RefResource = 2", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Start();
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_TRUE(document);
    Zam_CProjectElement* res2 = app_->GetOpenProject()->FindResourceNb(2);
    ASSERT_TRUE(res2);
    ASSERT_EQ(res2->IsLockedByUser(), 1);
    document->SelectItem(document->FindElementBox(res2));
    EXPECT_FALSE(Enabled(kIOWiring));
    frame_->RouteCommand(kIOWiring);
    EXPECT_EQ(Zam_GetIOWiringTemplate(*app_).GetFrame(), nullptr);

    Hux_CMdiChildWnd* window = OpenRes1();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
    // Back to the architecture, Res2 selected again.
    QMdiSubWindow* architecture = nullptr;
    for (QMdiSubWindow* child : frame_->GetMdiArea()->subWindowList())
        if (child != window && child->isVisible()) architecture = child;
    ASSERT_TRUE(architecture);
    frame_->GetMdiArea()->setActiveSubWindow(architecture);
    document->SelectItem(document->FindElementBox(res2));
    ASSERT_TRUE(Enabled(kIOWiring));
    frame_->GetCommandAction(kIOWiring)->trigger();
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), window);
    EXPECT_EQ(Zam_GetIOWiringTemplate(*app_).GetFrame(), window);
    EXPECT_EQ(window->Document().ResourceName, "Res1");
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(QString::fromStdString((folder / "iowiring-held-resource.png").string()));
}

// Opening the dictionary closes the wiring window: its changes are offered
// for saving first, and Cancel keeps the window and opens nothing.
TEST_F(IOWiringCommandTest, OpeningTheDictionaryOffersTheWiringForSavingThenClosesIt) {
    constexpr int kTypes = 841;
    Start();
    dao::Database& db = OnlyTheTestDevice();
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_TRUE(document);
    document->SelectItem(document->FindElementBox(app_->GetOpenProject()->FindResourceNb(1)));
    ASSERT_TRUE(Enabled(kIOWiring));
    frame_->GetCommandAction(kIOWiring)->trigger();
    Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
    Hux_CMdiChildWnd* window = wiring.GetFrame();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Model().Catalogue.size(), 1u);
    ASSERT_TRUE(window->Editor().AddInstance(*window->Model().Catalogue.front(), 4, 0));
    window->RefreshViews();

    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDCANCEL});
    ASSERT_TRUE(Enabled(kTypes));
    QTest::keyClick(frame_, Qt::Key_3, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(wiring.GetFrame(), window);
    EXPECT_EQ(Zam_GetDictionaryFrame(*app_), nullptr);

    // No: the changes are dropped and the dictionary takes the window's place.
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    QTest::keyClick(frame_, Qt::Key_3, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(wiring.GetFrame(), nullptr);
    ASSERT_NE(Zam_GetDictionaryFrame(*app_), nullptr);
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), Zam_GetDictionaryFrame(*app_));
    EXPECT_EQ(ruk_test::QueryScalar(db, "SELECT COUNT(*) FROM [Instance of device]"), 0);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(QString::fromStdString((folder / "dictionary-after-wiring.png").string()));
}

// Choosing another target for the wiring window's configuration on its
// Hardware tab writes the window's changes and closes it first: the change
// of target may take the wired devices away.
TEST_F(IOWiringCommandTest, ChoosingAnotherTargetSavesAndClosesTheWiringWindow) {
    Start();
    dao::Database& db = OnlyTheTestDevice();
    db.Execute("INSERT INTO [Target] ([RefTarget], [Name], [TargetDescription], [CodeType], [Model], "
               "[SingleTextLine], [IsVelmora3], [Features]) VALUES (2, 'PLC2', 'Second controller', '', 1, "
               "'Controller of the second kind', 0, '')");
    Hux_CMdiChildWnd* window = OpenRes1();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Model().Catalogue.size(), 1u);
    ASSERT_TRUE(window->Editor().AddInstance(*window->Model().Catalogue.front(), 4, 0));
    window->RefreshViews();

    Zam_CProjectElement* res1 = app_->GetOpenProject()->FindResourceNb(1);
    ASSERT_TRUE(res1);
    constexpr int kHardwareTab = 1;
    Zam_CProperties sheet(res1->GetConfiguration(), "Configuration - Properties", nullptr, kHardwareTab);
    sheet.show();
    QApplication::processEvents();
    auto* targets = sheet.findChild<QComboBox*>("ZamTargetList");
    ASSERT_NE(targets, nullptr);
    ASSERT_EQ(targets->count(), 2);
    targets->setFocus();
    QTest::keyClick(targets, targets->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(Zam_GetIOWiringTemplate(*app_).GetFrame(), nullptr);
    EXPECT_EQ(ruk_test::QueryScalar(db, "SELECT COUNT(*) FROM [I/O Symbols] WHERE [RefInstance] IN "
                                        "(SELECT [RefInstance] FROM [Instance of device] WHERE [Index] = 0)"),
              4);
    sheet.reject();
}

// Closing the workbench while the wiring window is active keeps the layout
// with the bars the wiring window had hidden: the next start shows them.
TEST_F(IOWiringCommandTest, ClosingWhileTheWiringWindowIsActiveKeepsTheBars) {
    Start();
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_TRUE(document);
    document->SelectItem(document->FindElementBox(app_->GetOpenProject()->FindResourceNb(1)));
    ASSERT_TRUE(frame_->GetMainToolBar()->isVisibleTo(frame_));
    const bool optionsShown = frame_->GetOptionBar()->isVisibleTo(frame_);
    const bool contentShown = frame_->IsProjectContentVisible();
    ASSERT_TRUE(Enabled(kIOWiring));
    frame_->GetCommandAction(kIOWiring)->trigger();
    ASSERT_TRUE(Zam_GetIOWiringTemplate(*app_).GetFrame());
    ASSERT_FALSE(frame_->GetMainToolBar()->isVisibleTo(frame_));
    EXPECT_EQ(frame_->m_nWiringWindowActive, 1);
    ASSERT_TRUE(frame_->close());
    app_->ExitInstance();
    app_.reset();
    Start();
    EXPECT_TRUE(frame_->GetMainToolBar()->isVisibleTo(frame_));
    EXPECT_TRUE(frame_->statusBar()->isVisibleTo(frame_));
    EXPECT_EQ(frame_->GetOptionBar()->isVisibleTo(frame_), optionsShown);
    EXPECT_EQ(frame_->IsProjectContentVisible(), contentShown);
    EXPECT_TRUE(optionsShown || contentShown);
}

// The wiring is read only while the project is: a workbench started
// read-only offers the window without its edit commands.
TEST_F(IOWiringCommandTest, TheWiringIsReadOnlyWhileTheProjectIs) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        Start(readOnly ? std::vector<std::string>{"/readonly"} : std::vector<std::string>{});
        Hux_CMdiChildWnd* window = OpenRes1();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->IsReadOnly(), readOnly);
        app_->ExitInstance();
        app_.reset();
    }
}

}  // namespace iowiring_command_test
