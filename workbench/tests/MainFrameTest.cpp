// The main frame: bars after creation, the layout kept in "Zam.ini", the bar
// sets, command routing, link hiding and the notifications it relays; the
// child frame that the person cannot close and the folder chooser.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "workbench/tests/ZamTestSupport.h"
#include "database/server/Ruk_CDataServer.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CChildFrame.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "platform/profile/Profile.h"
#include "workbench/shell/Zam_CAppDialogs.h"
#include "workbench/shell/Zam_CAppQesh.h"

namespace {

// Stands in for the workbench around the frame: it records what the frame relays, and a test sets
// linkView to choose the answer the frame gets when it asks whether a link view is active.
struct FrameClient : Zam_IMainFrameClient {
    bool linkView = true;
    int refreshes = 0;
    // The error count of each call, in order, so a test sees both how often the frame reported and
    // what it passed.
    std::vector<int32_t> postBuilds;
    int hooks = 0;
    bool IsLinkViewActive() override { return linkView; }
    void RefreshAllViews() override { ++refreshes; }
    void PostBuild(int32_t errors) override { postBuilds.push_back(errors); }
    void AfterBuildHook() override { ++hooks; }
};

// Message boxes as the workbench shows them: a modal dialog with its own
// event loop, open for a while. Boxes opened inside a box are counted as
// deeper; past a few the sink stops nesting so that a test can end.
struct NestedMessageBoxes : plat::usermsg::IUserMessages {
    // depth is the number of boxes open right now and deepest the highest it has been. A deepest
    // of 1 means that no box ever opened inside another.
    int shown = 0, depth = 0, deepest = 0;
    std::vector<std::string> texts;
    int Show(const std::string& text, const std::string&, uint32_t) override {
        ++shown;
        texts.push_back(text);
        // The call is already counted and its text kept, so a pile of boxes still shows up in the
        // figures although no fifth box opens.
        if (depth >= 4) return plat::usermsg::IDOK;
        deepest = std::max(deepest, ++depth);
        QDialog box;
        box.setModal(true);
        // Closes the box after 300 ms. Until then exec() runs an event loop in which the frame's
        // timers go on firing, and that is what gives a second box the chance to open inside the
        // first.
        QTimer::singleShot(300, &box, &QDialog::accept);
        box.exec();
        --depth;
        return plat::usermsg::IDOK;
    }
};

// Gives each test an empty environment with a "Zam.ini" path and a recording client. The file does
// not exist at first, so the first frame sees a first start.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        ini_ = env_.Path("Bin/Zam.ini");
        std::filesystem::create_directories(env_.Path("Bin"));
    }
    // Calling this again in the same test acts as a restart, because the new frame loads the same
    // ini file. The frame keeps a pointer to client_, which outlives the frames since they are
    // locals of the test body.
    std::unique_ptr<Zam_CMainFrame> NewFrame() {
        auto frame = std::make_unique<Zam_CMainFrame>();
        frame->SetClient(&client_);
        EXPECT_TRUE(frame->LoadFrame(ini_));
        return frame;
    }
    plat::testsupport::TestEnv env_;
    std::string ini_;
    FrameClient client_;
};

TEST_F(MainFrameTest, FirstStartUsesDefaultSizesAndShowsOnlyMainToolBarAndStatusBar) {
    auto frame = NewFrame();
    EXPECT_EQ(frame->GetProjectContentBar()->GetDefaultSize(), QSize(200, 500));
    EXPECT_EQ(frame->GetBuildBar()->GetDefaultSize(), QSize(100, 200));
    EXPECT_EQ(frame->GetSpyList()->GetDefaultSize(), QSize(500, 200));
    EXPECT_FALSE(frame->GetMainToolBar()->isHidden());
    EXPECT_FALSE(frame->statusBar()->isHidden());
    for (QWidget* bar : std::initializer_list<QWidget*>{
             frame->GetWindowButtonsBar(), frame->GetDebugBar(), frame->GetWiringDebugBar(),
             frame->GetWiringBar(), frame->GetVersionControlBar(), frame->GetOptionBar(),
             frame->GetLayerBar(), frame->GetProjectContentBar(), frame->GetBuildBar(),
             frame->GetSpyList()})
        EXPECT_TRUE(bar->isHidden()) << bar->windowTitle().toStdString();
    // Build and debug commands wait for their parts.
    EXPECT_FALSE(frame->IsCommandEnabled(888));
    EXPECT_FALSE(frame->IsCommandEnabled(968));
    EXPECT_FALSE(frame->RouteCommand(888));
}

TEST_F(MainFrameTest, BarSizesComeFromTheIniFile) {
    // Written before the frame is made, because the sizes are read while it loads. Only the named
    // dimension changes: the output keeps its width of 100, the project tree its height of 500.
    plat::profile::WriteString(ini_, "OutputWindow", "Height", "321");
    plat::profile::WriteString(ini_, "ProjectContentWindow", "Width", "250");
    auto frame = NewFrame();
    EXPECT_EQ(frame->GetBuildBar()->GetDefaultSize(), QSize(100, 321));
    EXPECT_EQ(frame->GetProjectContentBar()->GetDefaultSize(), QSize(250, 500));
}

TEST_F(MainFrameTest, LayoutIsSavedOnCloseAndRestoredByTheNextFrame) {
    {
        auto frame = NewFrame();
        frame->resize(900, 640);
        frame->show();
        // Moves the bar away from its place so that a restored layout can be told from a default
        // one.
        frame->removeToolBar(frame->GetMainToolBar());
        frame->addToolBar(Qt::LeftToolBarArea, frame->GetMainToolBar());
        // Qt hides a tool bar when it is removed, and adding it again does not show it.
        frame->GetMainToolBar()->show();
        // Lets the new size and bar position take effect before the close saves them.
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame->close());
    }
    // Proves that the close wrote both parts, the bars and the window geometry, before the next
    // frame reads them.
    EXPECT_NE(plat::profile::GetInt(ini_, "BARPOSNOPRJ", "Bars", 0), 0);
    EXPECT_FALSE(plat::profile::GetString(ini_, "ZamWindowPos", "Geometry").empty());
    auto frame = NewFrame();
    EXPECT_EQ(frame->toolBarArea(frame->GetMainToolBar()), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->size(), QSize(900, 640));
    // Whatever was saved, only the main tool bar and the status bar show.
    EXPECT_TRUE(frame->GetBuildBar()->isHidden());
}

TEST_F(MainFrameTest, AFrameClosedMaximisedIsPlacedMaximisedAgain) {
    // Both passes use the same ini file. The first leaves a maximised placement behind, so the
    // second also shows that a normal close overwrites it: ShowCmd goes from 2 to 1.
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised);
        {
            auto frame = NewFrame();
            if (maximised)
                frame->showMaximized();
            else
                frame->showNormal();
            QCoreApplication::processEvents();
            ASSERT_TRUE(frame->close());
        }
        EXPECT_EQ(plat::profile::GetInt(ini_, "ZamWindowPos", "ShowCmd", 0), maximised ? 2 : 1);
        auto frame = NewFrame();
        // Asked before the frame is shown: the placement is known from loading alone.
        EXPECT_EQ(frame->IsPlacedMaximized(), maximised);
    }
}

TEST_F(MainFrameTest, LayoutNamingAnUnknownBarIsDroppedAndOtherSettingsStay) {
    {
        auto frame = NewFrame();
        // Saves a genuine layout first, so that the bar list changed below is the one thing wrong
        // with it.
        frame->SaveWindowLayout(ini_, "BARPOSNOPRJ");
    }
    plat::profile::WriteString(ini_, "BARPOSNOPRJ", "BarNames", "ToolBar50;NoSuchBar");
    plat::profile::WriteString(ini_, "Settings", "Project", "/p/Sample");
    auto frame = NewFrame();
    // Loading drops the stored state, so the rejected layout is not met again at the next start.
    // The Settings section in the same file must survive that.
    EXPECT_EQ(plat::profile::GetString(ini_, "BARPOSNOPRJ", "State"), "");
    EXPECT_EQ(plat::profile::GetString(ini_, "Settings", "Project"), "/p/Sample");
}

TEST_F(MainFrameTest, EditDefaultsShowTheEditingBars) {
    plat::profile::WriteString(ini_, "Layout", "HideLinks", "1");
    auto frame = NewFrame();
    // The ini file holds no saved layout for this bar set, so the defaults apply. HideLinks comes
    // from the file all the same.
    frame->LoadBarLayout(false);
    for (QWidget* bar : std::initializer_list<QWidget*>{
             frame->GetOptionBar(), frame->GetWindowButtonsBar(), frame->GetLayerBar(),
             frame->GetMainToolBar(), frame->GetProjectContentBar()})
        EXPECT_FALSE(bar->isHidden()) << bar->windowTitle().toStdString();
    EXPECT_TRUE(frame->GetDebugBar()->isHidden());
    EXPECT_TRUE(frame->GetBuildBar()->isHidden());
    EXPECT_TRUE(frame->GetHideLinks());
}

TEST_F(MainFrameTest, WorkbenchBarsWithAllFlagsClearEmptyTheOutputUnlessKept) {
    auto frame = NewFrame();
    frame->GetBuildBar()->AddLine(5, "kept");
    // The first flag alone is enough to keep the output text. The next call sets the second and
    // sixth instead, which keeps the text too and shows the layer and option bars.
    frame->ShowWorkbenchBars(true, false, false, false, false, false, false);
    EXPECT_EQ(frame->GetBuildBar()->GetLineCount(), 1);
    frame->ShowWorkbenchBars(false, true, false, false, false, true, false);
    EXPECT_EQ(frame->GetBuildBar()->GetLineCount(), 1);
    EXPECT_FALSE(frame->GetLayerBar()->isHidden());
    EXPECT_FALSE(frame->GetOptionBar()->isHidden());
    // With every flag clear the output line goes as well, and the bars shown by the previous call
    // are hidden again.
    frame->ShowWorkbenchBars(false, false, false, false, false, false, false);
    EXPECT_EQ(frame->GetBuildBar()->GetLineCount(), 0);
    EXPECT_TRUE(frame->GetBuildBar()->isHidden());
    EXPECT_TRUE(frame->GetLayerBar()->isHidden());
}

TEST_F(MainFrameTest, ExtraCommandTargetsComeFirst) {
    auto frame = NewFrame();
    std::vector<int> seen;
    // Returning true claims the command and ends the routing, so the frame's own handler is not
    // reached.
    int position = frame->AddCommandTarget([&](int id) {
        seen.push_back(id);
        return id == ZAM_CMD_SHOW_OUTPUT;
    });
    EXPECT_TRUE(frame->RouteCommand(ZAM_CMD_SHOW_OUTPUT));
    EXPECT_TRUE(frame->GetBuildBar()->isHidden());  // the frame's handler never ran
    // The position returned by AddCommandTarget is the handle for removing the target. The same
    // command then reaches the frame and shows the output bar.
    frame->RemoveCommandTarget(position);
    EXPECT_TRUE(frame->RouteCommand(ZAM_CMD_SHOW_OUTPUT));
    EXPECT_FALSE(frame->GetBuildBar()->isHidden());
    // One entry only: the second routing no longer passed through the removed target.
    EXPECT_EQ(seen, std::vector<int>{ZAM_CMD_SHOW_OUTPUT});
}

TEST_F(MainFrameTest, LinkHidingCommands) {
    auto frame = NewFrame();
    // Puts the three flags into one string, so "010" means that only the regular links are hidden.
    auto flags = [&] {
        return std::to_string(frame->GetHideLinks()) +
               std::to_string(frame->GetHideRegularLinks()) +
               std::to_string(frame->GetHide61499Links());
    };
    // Each step starts from the flags the previous one left, so the order is part of the test.
    // Hiding user links switches 010 on and off; hiding the 61499 links on top of 010 gives 111,
    // the overall flag included. At 111 neither of the two commands changes anything, and only the
    // command for all links brings back 000.
    struct Step {
        int command;
        const char* flags;  // hide links, regular, 61499
    } steps[] = {
        {ZAM_CMD_HIDE_USER_LINKS, "010"}, {ZAM_CMD_HIDE_USER_LINKS, "000"},
        {ZAM_CMD_HIDE_USER_LINKS, "010"}, {ZAM_CMD_HIDE_61499_LINKS, "111"},
        {ZAM_CMD_HIDE_USER_LINKS, "111"}, {ZAM_CMD_HIDE_61499_LINKS, "111"},
        {ZAM_CMD_HIDE_ALL_LINKS, "000"},  {ZAM_CMD_SHOW_HIDE_LINKS, "111"},
    };
    for (const Step& step : steps) {
        frame->RouteCommand(step.command);
        EXPECT_EQ(flags(), step.flags) << step.command;
    }
    // Only on a link view.
    client_.linkView = false;
    // Without a link view the command counts as not handled, and the flags keep the values of the
    // last step.
    EXPECT_FALSE(frame->RouteCommand(ZAM_CMD_SHOW_HIDE_LINKS));
    EXPECT_EQ(flags(), "111");
}

TEST_F(MainFrameTest, OutputLinesAndTextBlocksReachTheOutputBar) {
    auto frame = NewFrame();
    frame->OnOutputLine(4, "4:1-2:wrong");
    // The length is given because the text contains a zero byte: 8 characters, the zero and 7 more
    // make 16. Without it the array would end at the zero and the cut would not be tested. Only
    // "from HMI" may reach the bar.
    frame->OnCopyData(2, QByteArray("from HMI\0garbage", 16));
    // With no zero inside, the text ends where the array ends.
    frame->OnCopyData(2, QByteArray("no zero at the end"));
    // Only kind 2 carries output text. This call must add nothing, which is why three lines are
    // expected and not four.
    frame->OnCopyData(3, QByteArray("ignored"));
    QCoreApplication::processEvents();
    Zam_CBuildBar* bar = frame->GetBuildBar();
    ASSERT_EQ(bar->GetLineCount(), 3);
    // The "4:1-2:" prefix stays out of the visible line text.
    EXPECT_EQ(bar->GetLineText(0), "wrong");
    EXPECT_EQ(bar->GetLineText(1), "from HMI");
    EXPECT_EQ(bar->GetItemText(1).substr(0, 2), "5:");
    EXPECT_EQ(bar->GetLineText(2), "no zero at the end");
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(MainFrameTest, BuildStateChangeStoresCountsAndSignalsOnlyAtTheEnd) {
    auto frame = NewFrame();
    int done = 0;
    QObject::connect(frame.get(), &Zam_CMainFrame::buildDone, [&] { ++done; });
    // An intermediate notice refreshes the views but neither emits buildDone nor calls PostBuild.
    frame->OnBuildStateChange(0, 0);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(client_.postBuilds.empty());
    EXPECT_EQ(client_.refreshes, 1);
    // The 1 in the high word of the first value marks the end of the build. The second value packs
    // two counts, errors in the high word and warnings in the low one: (3 << 16) | 5 is read as 3
    // errors and 5 warnings.
    frame->OnBuildStateChange(1u << 16, (3u << 16) | 5u);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(frame->m_nBuildErrors.load(), 3);
    EXPECT_EQ(frame->m_nBuildWarnings.load(), 5);
    EXPECT_EQ(client_.postBuilds, std::vector<int32_t>{3});
    EXPECT_EQ(client_.hooks, 1);
}

TEST_F(MainFrameTest, SavingShowsInTheStatusBar) {
    auto frame = NewFrame();
    frame->OnSaving();
    EXPECT_EQ(frame->GetStatusText(0), "Saving...");
    // A second notice before the first has gone keeps it for 2 s more.
    QTest::qWait(1500);
    frame->OnSaving();
    // By now 2400 ms have passed since the first notice but only 900 since the second. If the
    // first notice's delay still ran on its own, the text would already be gone.
    QTest::qWait(900);
    EXPECT_EQ(frame->GetStatusText(0), "Saving...");
    // The notice does not stay once the save is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetStatusText(0) == "Ready"; }, 4000)) << frame->GetStatusText(0);
    frame->SetTitle("Velmora(TM)");
    EXPECT_EQ(frame->windowTitle().toStdString(), "Velmora(TM)");
}

TEST_F(MainFrameTest, ChildFrameClosesOnlyFromTheProgram) {
    auto frame = NewFrame();
    // Owned by the MDI area once it is added as a sub window.
    auto* child = new CChildFrame();
    child->setWidget(new Zam_CBlankView());
    frame->GetMdiArea()->addSubWindow(child);
    frame->show();
    child->show();
    EXPECT_FALSE(child->windowFlags() & Qt::WindowCloseButtonHint);
    // close() is the way a person's close request arrives, and the child turns it down.
    // CloseFromProgram is the path that really closes it.
    EXPECT_FALSE(child->close());
    EXPECT_TRUE(child->isVisible());
    child->CloseFromProgram();
    EXPECT_TRUE(child->isHidden());
}

// Replaces the real folder dialog with a prepared answer and records the title and start folder
// that DoBrowse passed.
struct ScriptedDirDialog : Zam_CDirDialog {
    using Zam_CDirDialog::Zam_CDirDialog;
    std::string answer, askedTitle, askedStart;
    std::string RunBrowser(const std::string& title, const std::string& start) override {
        askedTitle = title;
        askedStart = start;
        // Leaves the process in another directory, as a folder browser may do, so that restoring
        // it afterwards is really put to the test.
        std::filesystem::current_path("/");
        return answer;
    }
};

TEST_F(MainFrameTest, FolderChooserRestoresTheCurrentDirectory) {
    const auto before = std::filesystem::current_path();
    std::filesystem::create_directories(env_.Path("chosen"));
    {
        ScriptedDirDialog dialog("", nullptr);
        // A start folder that does not exist is not passed on: the browser is asked to start at
        // "". The empty title given to the constructor becomes "Open".
        dialog.m_strInitDir = env_.Path("does-not-exist");
        dialog.answer = env_.Path("chosen");
        EXPECT_TRUE(dialog.DoBrowse());
        EXPECT_EQ(dialog.m_strPath, env_.Path("chosen"));
        EXPECT_EQ(dialog.askedTitle, "Open");
        EXPECT_EQ(dialog.askedStart, "");
        // An empty answer stands for a cancelled dialog, and DoBrowse then reports false.
        dialog.answer = "";
        EXPECT_FALSE(dialog.DoBrowse());
    }
    // Checked after the dialog is destroyed, so that everything it does to the current directory
    // is over.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// The Window menu lists the editor programs that are open; choosing one
// with the mouse asks it to come to the front.
TEST_F(MainFrameTest, TheWindowMenuListsTheOpenEditorsAndBringsTheChosenOneToTheFront) {
    namespace fs = std::filesystem;
    const std::string editors = env_.Path("editors"), records = env_.Path("records");
    fs::create_directories(editors);
    fs::create_directories(records);
    // The recording test program is linked under an editor's name, so the launch finds it in the
    // editor folder and no real editor starts.
    fs::create_symlink(std::string(VELMORA_OUT_DIR) + "/bin/QeshTestProgram", editors + "/Orkfc");
    // Both variables must be set before QeshEdit starts the program: one says where editors are
    // found, the other where the program writes its log.
    env_.Set("VELMORA_QESH_EDITOR_DIR", editors);
    env_.Set("VELMORA_QESH_TEST_RECORD", records);
    const std::string chart = env_.Path("Prj/P1/Config1/Res1/Filling.stf");
    ASSERT_EQ(ZAM_QESH(QeshEdit, 7, chart.c_str(), nullptr), 1);
    // The program starts as a separate process and registers some time later. The menu can list it
    // only after that.
    ASSERT_TRUE(zamtest::WaitFor([] { return ZAM_QESH(QeshIsProgramRegistered, "Orkfc") == 1; }));

    auto frame = NewFrame();
    frame->show();
    QMenu* window = frame->menuBar()->findChild<QMenu*>(QStringLiteral("Window"));
    ASSERT_NE(window, nullptr);
    // popup() returns at once, unlike exec(), so the test can go on and work with the open menu.
    window->popup(frame->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QAction* entry = nullptr;
    for (QAction* action : window->actions())
        if (action->text() == QStringLiteral("&1 Flow chart editor")) entry = action;
    ASSERT_NE(entry, nullptr);
    fs::create_directories(fs::path(VELMORA_OUT_DIR) / "artifacts");
    window->grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/window-menu-open-editors.png"));
    // A real click at the entry's place, not a triggered action, so the menu's own mouse handling
    // is covered too.
    QTest::mouseClick(window, Qt::LeftButton, {}, window->actionGeometry(entry).center());
    const std::string log = records + "/Orkfc.log";
    // The click only sends a request to the other process, so its log is polled until the
    // activation message turns up.
    EXPECT_TRUE(zamtest::WaitFor([&] {
        return zamtest::ReadText(log).find("message " + std::to_string(QESH_MSG_ACTIVATE)) != std::string::npos;
    })) << zamtest::ReadText(log);

    // Ends the started program, which would otherwise keep running after the test.
    ZAM_QESH(QeshCloseAllEditors, 0);
    ZAM_QESH(QeshDisconnect);
}

}  // namespace

namespace {

// The project database turned unreadable under the open project: the
// command states that the frame refreshes on its timer are read without a
// message box and never under the box of another read, so a read the user
// asked for gives its boxes once, one at a time, and the window stays usable.
TEST(MainFrameOnSample, AnUnreadableProjectDatabaseGivesNoPileOfMessageBoxes) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    // Declared before the application, so it is destroyed after it and can still take messages
    // during shutdown.
    NestedMessageBoxes boxes;
    std::unique_ptr<CZamApp> app = zamtest::StartOnSample(install, boxes);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetDataServer(), nullptr);
    // Gives the refresh timer time to run on the healthy database. The zero that follows is the
    // baseline for the later counts.
    QTest::qWait(300);
    // GoogleTest evaluates the streamed text only when the check fails, and then there is at least
    // one box, so front() is not called on an empty list.
    ASSERT_EQ(boxes.shown, 0) << boxes.texts.front();
    {
        // Opened for reading and writing without truncation, so the first 16384 bytes are
        // overwritten in place, SQLite's header among them, while the data server has the same
        // file open.
        std::fstream db(install.SampleDatabase(), std::ios::in | std::ios::out | std::ios::binary);
        const std::string garbage(16384, 'Z');
        db.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // During this second only the timer's refresh reads the database. Its reads fail without a
    // box.
    QTest::qWait(1000);
    EXPECT_EQ(boxes.shown, 0) << ::testing::PrintToString(boxes.texts);
    Ruk_CObList rows;
    // A read the user asked for does report its failure. The box it opens runs an event loop for
    // 300 ms in which the refresh timer can fire, and deepest staying at 1 shows that it added no
    // box of its own.
    EXPECT_EQ(app->GetDataServer()->DsGetProjects(rows), 0);
    EXPECT_GE(boxes.shown, 1);
    EXPECT_EQ(boxes.deepest, 1) << ::testing::PrintToString(boxes.texts);
    // The failed reads of the refresh keep the boxes of the others.
    boxes.shown = 0;
    // Two things are tested: the silent reads of this pause show nothing, and they do not silence
    // the requested read that follows.
    QTest::qWait(600);
    EXPECT_EQ(boxes.shown, 0);
    app->GetDataServer()->DsGetProjects(rows);
    EXPECT_GE(boxes.shown, 1);
}

}  // namespace

namespace message_box_test {

// A message box of the workbench belongs to its main window and comes to
// the front with it when another program's window (an editor) is in front,
// so that it is seen and answered.
TEST_F(MainFrameTest, AMessageBoxComesUpOverTheWindowInFrontAndBelongsToTheMainWindow) {
    auto frame = NewFrame();
    frame->resize(800, 500);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Another program's window in front: none of the workbench's is active.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    QWidget* parent = nullptr;
    bool active = false;
    std::string text;
    // Show() does not return until the box is answered, so the box is examined from a timer that
    // fires inside its event loop.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // Null until the box is up; the timer then simply tries again 20 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!QTest::qWaitForWindowActive(box, 1000)) return;
        // Stopped before the box is examined and clicked, so that this part runs once.
        look.stop();
        // The findings are copied out here because the box is gone when Show() returns.
        parent = box->parentWidget();
        active = box->isActiveWindow();
        text = box->text().toStdString();
        std::filesystem::create_directories(std::filesystem::path(VELMORA_OUT_DIR) / "artifacts");
        box->grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/message-box-over-editor.png"));
        // Comes last, since the click ends the box's event loop and lets Show() return IDOK.
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    look.start(20);
    EXPECT_EQ(Zam_GetQtMessageSink().Show("Cannot perform this operation.", "Velmora", plat::usermsg::MB_OK),
              plat::usermsg::IDOK);
    // parent starts as null, so a box that was never seen, or one without an owner, fails here.
    EXPECT_EQ(parent, frame.get());
    EXPECT_TRUE(active);
    EXPECT_EQ(text, "Cannot perform this operation.");
}

}  // namespace message_box_test
