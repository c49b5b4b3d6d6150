// The build commands of the workbench on the sample project, through the
// real application and main frame: a project build on the build library's
// worker with its lines in the output bar and the user hooks before and
// after it, a hook that refuses the build, and the chain that stops after a
// build with errors but goes on to the download after a clean one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QHelpEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QApplication>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "debugger/download/Wib_CDownloadDlg.h"
#include "debugger/download/Wib_IDownloadView.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/buildcmds/Zam_BuildCommands.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/shell/Zam_CMainMenu.h"

namespace build_commands_test {

using build_test::Lines;
using build_test::WaitUntil;
using BuildCommandsTest = build_test::SampleWorkbench;

// Clicks the first item of the Project Tree dock's Programs tree whose
// element `wanted` accepts, with the dock shown on its Programs tab, as
// View > Project Tree View and a click on the tab would (an earlier test
// may have left it closed).
void ClickInProgramsTree(Zam_CMainFrame& frame, const std::function<bool(Zam_CProjectElement*)>& wanted) {
    QTreeWidget* tree = frame.GetProjectContent()->GetProgramsTree();
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
        if (wanted(CZamIOConfigView::ElementOf(*it))) item = *it;
    ASSERT_NE(item, nullptr);
    frame.GetProjectContentBar()->show();
    for (QWidget* up = tree->parentWidget(); up; up = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(up)) tabs->setCurrentWidget(tree);
    WaitUntil([&] { return tree->isVisible(); }, 2000);
    tree->scrollToItem(item);
    ASSERT_TRUE(tree->isVisible());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    ASSERT_EQ(tree->currentItem(), item);
}

TEST_F(BuildCommandsTest, BuildProjectShowsItsLinesAndCountsAndCallsTheHooks) {
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->IsCommandEnabled(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    // The build runs on the worker: the command returned at once and the
    // workbench counts as busy until it ends.
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
    WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
    WaitUntil([] { return false; }, 100);

    const Lines lines = OutputLines();
    // Every resource of the sample was built, each with its counts, and the
    // project's counts close the build (the HMI screen build, on by
    // default, has no HMI project to build after it and says nothing).
    auto has = [&lines](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    for (const char* line : {"Resource RES1 of the configuration CONFIG1", "RES1:0 error(s), 0 warning(s)",
                             "Resource RES2 of the configuration CONFIG1", "RES2:0 error(s), 0 warning(s)",
                             "SAMPLE:0 error(s), 0 warning(s)"})
        EXPECT_TRUE(has(line)) << line << "\n" << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.back(), "SAMPLE:0 error(s), 0 warning(s)");
    EXPECT_EQ(frame_->m_nBuildErrors.load(), 0);
    EXPECT_EQ(frame_->m_nBuildWarnings.load(), 0);
    EXPECT_EQ(document_->m_bLastBuildIsProject, 1);
    EXPECT_EQ(Hooks(), (Lines{"Before|1|" + Database() + "|0|0", "After|1|" + Database() + "|0|0"}));
}

// A resource whose sources are embedded opens the progress window of the
// exports for the build; the window goes when the build and its exports
// are over, whether the build finished or the user stopped it.
TEST_F(BuildCommandsTest, TheExportProgressWindowOfABuildGoesWhenTheBuildEnds) {
    Zam_CResource* resource = Resource("RES1");
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->GetPropertiesRow(), nullptr);
    resource->GetPropertiesRow()->m_EmbedSource = 1;
    resource->GetPropertiesRow()->m_TypeEmbedSource = 2;
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
        QPointer<Zam_CDlgProgress> progress = Zam_GetProgressDialog();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        if (stop) {
            frame_->UpdateCommandStates();
            ASSERT_TRUE(frame_->RouteCommand(764));  // Build > Stop Build
        }
        ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
        WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
        WaitUntil([&] { return !progress || !progress->isVisible(); }, 2000);
        EXPECT_TRUE(!progress || !progress->isVisible());
        if (progress) delete progress;
    }
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(QString::fromStdString((folder / "build-export-progress-gone.png").string()), "PNG");
}

// A change made in the workbench and not saved yet reaches the build: the
// build command saves it first without a question, and so does File > Save.
TEST_F(BuildCommandsTest, BuildAndSaveCommandsSaveWhatIsModifiedWithoutAsking) {
    const auto storedNumber = [&](const std::string& name) {
        dao::Database db;
        db.Open(Database());
        dao::Recordset rows(&db);
        rows.OpenTable("Resources", "Name = :n", "", {{"n", name}});
        const int32_t number = rows.IsEOF() ? -1 : rows.GetFieldValue("ResourceNb").AsLong();
        rows.Close();
        db.Close();
        return number;
    };
    struct Case {
        int command;
        int32_t number;
    } cases[] = {{zam_buildcmd::ZAM_CMD_REBUILD_PROJECT, 7}, {863 /* File > Save */, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Zam_CResource* resource = app_->FindResourceByNumber(c.number == 7 ? 2 : 7);
        ASSERT_NE(resource, nullptr);
        const std::string name = resource->GetName();
        resource->ModifyResNb(c.number);
        document_->SetModifiedFlag(1);
        messages_.Clear();
        QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->RouteCommand(c.command));
        if (c.command != 863) {
            ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
            WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; },
                      10000);
        }
        for (const auto& entry : messages_.Entries()) ADD_FAILURE() << "asked: " << entry.text;
        EXPECT_EQ(storedNumber(name), c.number);
        EXPECT_FALSE(document_->IsModified());
    }
}

TEST_F(BuildCommandsTest, SyntaxErrorShowsItsPouLineAndTextAndOpensTheSourceThere) {
    // A value is missing after ">=" on the body's second line (the file's
    // third, after the heading the editor hides), and END_IF follows on its
    // fourth: the messages name the lines of the body.
    const std::string counter = install_.SampleProject() + "/Config1/Res1/Counter.stf";
    zamtest::WriteText(counter,
                       "PROGRAM Counter\nCount := Count + Increment;\nIF Count >= THEN\n    Count := 0;\n"
                       "END_IF;\nEND_PROGRAM\n");
    // The text editor stands in for the missing ST editor and records its
    // arguments.
    const std::string editor = install_.Env().Path("editor.sh"), record = install_.Env().Path("editor.log");
    zamtest::WriteText(editor, "#!/bin/sh\necho \"$*\" > \"" + record + "\"\n");
    ::chmod(editor.c_str(), 0755);
    plat::profile::WriteString(app_->GetProfileFile(), "Tools", "TextEditor", editor);

    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
    WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);

    const Lines lines = OutputLines();
    const std::string first = "COUNTER line 2: Only a variable or a constant of an elementary type can stand here (THEN)";
    const auto at = std::find(lines.begin(), lines.end(), first);
    ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(*(at + 1), "COUNTER line 4: This token is not allowed here (END_IF)");
    EXPECT_EQ(*(at + 2), "COUNTER:2 error(s), 0 warning(s)");
    Zam_CBuildBar* bar = frame_->GetBuildBar();
    const int row = static_cast<int>(at - lines.begin());
    // The item names the source with one kind of separator.
    const std::string item = bar->GetItemText(row);
    EXPECT_EQ(item.find('\\'), std::string::npos) << item;
    EXPECT_EQ(plat::paths::FileName(item), "COUNTER.STF");
    // The resource's error list names the body's line and writes the
    // source's path with one kind of separator.
    const std::string errorList = zamtest::ReadText(install_.SampleProject() + "/Config1/Res1/Res1.err");
    EXPECT_NE(errorList.find("2:" + install_.SampleProject() +
                        "/CONFIG1/RES1/COUNTER:COUNTER:0,0::0,2:0012-0000:THEN:Only a variable or a constant"),
              std::string::npos)
        << errorList;
    EXPECT_EQ(errorList.find('\\'), std::string::npos) << errorList;
    // The project's result is the last line, and it is in view.
    EXPECT_EQ(lines.back(), "SAMPLE:2 error(s), 0 warning(s)");

    frame_->resize(1200, 800);
    frame_->show();
    bar->show();
    QListWidget* list = bar->findChild<QListWidget*>(QStringLiteral("OutputList756"));
    ASSERT_NE(list, nullptr);
    WaitUntil([] { return false; }, 200);
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last.center()));
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    list->scrollToItem(list->item(row));
    WaitUntil([] { return false; }, 100);
    ASSERT_TRUE(bar->grab().save(QString::fromStdString((folder / "output-bar-error-line.png").string()), "PNG"));

    // A double click on the line opens the source in the text editor at the
    // line the message names: the file's third, which the text editor shows
    // with the heading.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(WaitUntil([&] { return !zamtest::ReadText(record).empty(); }, 10000));
    EXPECT_EQ(zamtest::ReadText(record), "+3 " + counter + "\n");
    frame_->hide();

    // Reopened, the message file gives the same lines.
    bar->ClearOutput();
    EXPECT_EQ(bar->LoadMessageFiles(app_->GetOpenProject()), 1);
    const Lines reloaded = OutputLines();
    EXPECT_NE(std::find(reloaded.begin(), reloaded.end(), first), reloaded.end());
}

TEST_F(BuildCommandsTest, ARunningBuildHoldsTheTargetStatusRefreshUntilItsEnd) {
    // Project > Build Project from the menu.
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    frame_->UpdateCommandStates();
    ASSERT_NE(frame_->GetCommandAction(zam_buildcmd::ZAM_CMD_BUILD_PROJECT), nullptr);
    frame_->GetCommandAction(zam_buildcmd::ZAM_CMD_BUILD_PROJECT)->trigger();
    // The build's end reaches the frame through its event queue: until
    // then no refresh runs.
    ASSERT_EQ(done.count(), 0);
    EXPECT_TRUE(frame_->IsTargetRefreshHeld());
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
    EXPECT_FALSE(frame_->IsTargetRefreshHeld());
}

TEST_F(BuildCommandsTest, StopBuildIsEnabledWhileABuildRunsAndStopsIt) {
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->IsCommandEnabled(764));
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    ASSERT_TRUE(Tov_IsThreadRunning());
    // Stopped once the build is under way.
    WaitUntil([&] {
        const Lines lines = OutputLines();
        return done.count() > 0 ||
               std::find(lines.begin(), lines.end(), "Resource RES1 of the configuration CONFIG1") != lines.end();
    }, 10000);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->IsCommandEnabled(764));
    // The user is asked first: No lets the build go on.
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    ASSERT_TRUE(frame_->RouteCommand(764));
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Should stop the current build ?");
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(Tov_IsThreadRunning());
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    ASSERT_TRUE(frame_->RouteCommand(764));
    EXPECT_EQ(messages_.Entries().size(), 1u);
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 60000));
    WaitUntil([] { return !Tov_IsThreadRunning(); }, 10000);
    // Stopped before its end: the project's count line never came.
    const Lines lines = OutputLines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "SAMPLE:0 error(s), 0 warning(s)"), lines.end())
        << ::testing::PrintToString(lines);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->IsCommandEnabled(764));
}

// While a build runs, Build Project is disabled and its status tip says
// why; once the build is over it is enabled and the tip is gone.
TEST_F(BuildCommandsTest, BuildProjectDisabledWhileABuildRunsSaysWhy) {
    QAction* build = frame_->GetCommandAction(zam_buildcmd::ZAM_CMD_BUILD_PROJECT);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(build->isEnabled());
    EXPECT_TRUE(build->statusTip().isEmpty());
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    // The worker may not have taken the build yet: what the commands say
    // is checked while it runs.
    WaitUntil([] { return Tov_IsThreadRunning() != 0; }, 5000);
    frame_->UpdateCommandStates();
    if (Tov_IsThreadRunning()) {
        EXPECT_FALSE(build->isEnabled());
        EXPECT_EQ(build->statusTip().toStdString(), "A build is running.");
        // Nor does Ctrl+B browse the sources the build is writing.
        EXPECT_FALSE(frame_->GetCommandAction(714)->isEnabled());
        QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->objectName() == "YulBrowser" && window->isVisible());
    }
    frame_->statusBar()->showMessage(build->statusTip());
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame_->grab().save(
        QString::fromStdString((folder / "build-project-disabled-tip.png").string()));
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
    WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(build->isEnabled());
    EXPECT_TRUE(build->statusTip().isEmpty());
}

TEST_F(BuildCommandsTest, HookThatRefusesTheBuildStartsNothing) {
    install_.Env().Set("ZAM_BUILD_HOOKS_VETO", std::string("build"));
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    document_->BuildProject(0);
    EXPECT_FALSE(Tov_IsThreadRunning());
    EXPECT_FALSE(WaitUntil([&] { return done.count() > 0; }, 1000));
    EXPECT_TRUE(OutputLines().empty());
    EXPECT_EQ(Hooks(), (Lines{"Before|1|" + Database() + "|0|0"}));
}

TEST_F(BuildCommandsTest, ChainWhoseBuildIsRefusedEndsWithAMessageAndLeavesTheWorkbenchFree) {
    install_.Env().Set("ZAM_BUILD_HOOKS_VETO", std::string("build"));
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_DOWNLOAD_DEBUG));
    ASSERT_TRUE(WaitUntil([] { return zam_build::RunningThreads() == 0; }, 10000));
    WaitUntil([] { return false; }, 100);
    const Lines lines = OutputLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Build/Download/Debug stopped: the build did not start."),
              lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::BuildDone), nullptr);
    EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::ScreenBuildDone), nullptr);
    frame_->UpdateCommandStates();
    for (int command : {zam_buildcmd::ZAM_CMD_BUILD_PROJECT, zam_buildcmd::ZAM_CMD_BUILD_DOWNLOAD_DEBUG})
        EXPECT_TRUE(frame_->IsCommandEnabled(command)) << command;
    EXPECT_EQ(Hooks(), (Lines{"Before|1|" + Database() + "|0|0"}));
}

TEST_F(BuildCommandsTest, ChainStopsAfterABuildWithErrorsAndDownloadsAfterACleanOne) {
    // The build steps stand in for the real ones: the counts are scripted.
    int32_t errors = 3;
    Tov_SetDispatchHook([&errors](Tov_CBuild& build) { build.m_nPrjErrors = errors; });
    // The hooks refuse the download: it is asked for but nothing is sent.
    install_.Env().Set("ZAM_BUILD_HOOKS_VETO", std::string("download"));
    for (int32_t scripted : {3, 0}) {
        SCOPED_TRACE(scripted);
        errors = scripted;
        std::remove(install_.Env().Path("hooks.log").c_str());
        ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_DOWNLOAD_DEBUG));
        ASSERT_TRUE(WaitUntil([] { return zam_build::RunningThreads() == 0; }, 60000));
        WaitUntil([] { return !Tov_IsThreadRunning(); }, 10000);
        EXPECT_EQ(frame_->m_nBuildErrors.load(), scripted);
        const Lines hooks = Hooks();
        const bool downloaded = std::find(hooks.begin(), hooks.end(), "OnDownload") != hooks.end();
        EXPECT_EQ(downloaded, scripted == 0);
        EXPECT_EQ(app_->GetDebugState(), 0);
        EXPECT_EQ(zam_build::GetEvent(Zam_EBuildEvent::BuildDone), nullptr);
    }
}

TEST_F(BuildCommandsTest, DownloadOfAProjectNotCompiledAsksAndBuildsFirstOnYes) {
    // The hooks refuse the download itself: its start is what is looked at.
    install_.Env().Set("ZAM_BUILD_HOOKS_VETO", std::string("download"));
    const std::string question = Zam_GetBuildString(ZAM_IDS_NOT_COMPILED);
    struct Case {
        int answer;
        Lines hooks;
    } cases[] = {
        // Cancel stops; No downloads the old code; Yes builds, and the
        // download follows the build's end.
        {plat::usermsg::IDCANCEL, {}},
        {plat::usermsg::IDNO, {"OnDownload"}},
        {plat::usermsg::IDYES,
         {"Before|1|" + Database() + "|0|0", "After|1|" + Database() + "|0|0", "OnDownload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::remove(install_.Env().Path("hooks.log").c_str());
        messages_.Clear();
        messages_.ScriptAnswers({c.answer});
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_DOWNLOAD));
        WaitUntil([&] { return Hooks().size() >= c.hooks.size() && !Tov_IsThreadRunning() &&
                               zam_build::RunningThreads() == 0; },
                  120000);
        WaitUntil([] { return false; }, 200);
        ASSERT_FALSE(messages_.Entries().empty());
        EXPECT_EQ(messages_.Entries().front().text, question);
        EXPECT_EQ(Hooks(), c.hooks);
        EXPECT_EQ(document_->m_bDownloadCommand, 0);
    }
}

// Debug > Download outside debug mode on the built sample, whose
// configuration has no network connection: the download's error reaches the
// output bar with its reason, it is not dropped for want of a debug window.
TEST_F(BuildCommandsTest, ADownloadOutsideDebugModeSaysInTheOutputBarWhyNothingWasDownloaded) {
    // The person checks every resource and presses "Download".
    struct PressDownload : Wib_IDownloadView {
        bool Choose(Wib_CDownloadDlg& dialog) override {
            dialog.SelectAll();
            return true;
        }
    } press;
    Wib_IDownloadView& before = Wib_GetDownloadView();
    Wib_SetDownloadView(&press);
    messages_.ScriptAnswers({plat::usermsg::IDYES});
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_DOWNLOAD));
    ASSERT_TRUE(WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 240000));
    const auto hasReason = [this] {
        for (const std::string& line : OutputLines())
            if (line.find("can only be simulated") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil(hasReason, 20000)) << ::testing::PrintToString(OutputLines());
    Wib_SetDownloadView(&before);
}

// Debug > On-line Change: Download follows its rule: a project, an active
// resource (here chosen with the mouse in the Project Tree dock), no build
// running (one that has ended no longer counts) and, while debugging, a
// resource that is not stepping. The Debug menu with the command enabled is
// kept as artifacts/online-change-enabled.png of the build folder.
TEST_F(BuildCommandsTest, OnlineChangeDownloadFollowsTheActiveResourceTheBuildAndStepping) {
    frame_->resize(1400, 850);
    frame_->show();
    QAction* command = frame_->GetCommandAction(zam_buildcmd::ZAM_CMD_ONLINE_CHANGE);
    ASSERT_NE(command, nullptr);
    const auto enabled = [&] {
        frame_->UpdateCommandStates();
        return command->isEnabled();
    };
    auto* res1 = dynamic_cast<Zam_CResource*>(
        app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    ASSERT_EQ(frame_->GetActiveElement(), nullptr);
    EXPECT_FALSE(enabled()) << "no active resource";

    // A click on Res1 in the dock's Programs tree.
    ASSERT_NO_FATAL_FAILURE(
        ClickInProgramsTree(*frame_, [&](Zam_CProjectElement* element) { return element == res1; }));
    EXPECT_EQ(frame_->GetActiveElement(), res1);
    EXPECT_TRUE(enabled()) << "edit mode, Res1 chosen";

    // A build in its course, then ended.
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    ASSERT_TRUE(frame_->RouteCommand(zam_buildcmd::ZAM_CMD_BUILD_PROJECT));
    EXPECT_FALSE(enabled()) << "while the build runs";
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
    EXPECT_TRUE(WaitUntil([&] { return enabled(); }, 10000)) << "after the build ended";
    EXPECT_EQ(Tov_IsThreadRunning(), 0);

    // While debugging: by the resource's state.
    struct Row {
        int state;
        bool enabled;
    };
    app_->SetDebugState(1);
    for (const Row& row :
         {Row{ZAM_DEBUG_RUN_CODE, true}, Row{ZAM_DEBUG_STOP, true}, Row{ZAM_DEBUG_STEPPING, false},
          Row{ZAM_DEBUG_STEPPING_ERROR_FIRST, false}, Row{16, false},
          Row{ZAM_DEBUG_STEPPING_ERROR_LAST, false}}) {
        res1->SetDebugState(row.state);
        EXPECT_EQ(enabled(), row.enabled) << "debugging, state " << row.state;
    }
    app_->SetDebugState(0);
    EXPECT_TRUE(enabled()) << "stepping counts only while debugging";
    res1->SetDebugState(ZAM_DEBUG_NONE);

    // The person opens the Debug menu and sees the command available.
    QMenuBar* bar = frame_->menuBar();
    QMenu* debugMenu = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->menu() && entry->menu()->actions().contains(command)) debugMenu = entry->menu();
    ASSERT_NE(debugMenu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(debugMenu->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return debugMenu->isVisible(); }, 2000));
    EXPECT_TRUE(command->isEnabled());
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(debugMenu->grab().save(
        QString::fromStdString((folder / "online-change-enabled.png").string()), "PNG"));
    debugMenu->close();
}

// A program chosen in the Project Tree dock is an element of its resource:
// Build Resource takes that resource, as the views do for a program of a
// resource box, and builds it alone. The Project menu is kept as
// artifacts/build-resource-from-project-tree.png of the build folder.
TEST_F(BuildCommandsTest, BuildResourceTakesTheResourceOfAProgramChosenInTheProjectTree) {
    frame_->resize(1400, 850);
    frame_->show();
    auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickInProgramsTree(*frame_, [&](Zam_CProjectElement* element) {
        auto* program = dynamic_cast<Zam_CProgram*>(element);
        return program && program->GetResource() == res1;
    }));

    QAction* command = frame_->GetCommandAction(zam_buildcmd::ZAM_CMD_BUILD_RESOURCE);
    ASSERT_NE(command, nullptr);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(command->isEnabled()) << command->statusTip().toStdString();
    EXPECT_TRUE(command->statusTip().isEmpty()) << command->statusTip().toStdString();
    EXPECT_TRUE(frame_->GetCommandAction(zam_buildcmd::ZAM_CMD_REBUILD_RESOURCE)->isEnabled());

    QMenuBar* bar = frame_->menuBar();
    QMenu* projectMenu = nullptr;
    for (QAction* entry : bar->actions())
        if (entry->menu() && entry->menu()->actions().contains(command)) projectMenu = entry->menu();
    ASSERT_NE(projectMenu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(projectMenu->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return projectMenu->isVisible(); }, 2000));
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(projectMenu->grab().save(
        QString::fromStdString((folder / "build-resource-from-project-tree.png").string()), "PNG"));
    QSignalSpy done(frame_, &Zam_CMainFrame::buildDone);
    QTest::mouseClick(projectMenu, Qt::LeftButton, {}, projectMenu->actionGeometry(command).center());
    ASSERT_TRUE(WaitUntil([&] { return done.count() > 0; }, 240000));
    WaitUntil([] { return !Tov_IsThreadRunning() && zam_build::RunningThreads() == 0; }, 10000);
    const Lines lines = OutputLines();
    const auto has = [&lines](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("Resource RES1 of the configuration CONFIG1")) << ::testing::PrintToString(lines);
    EXPECT_FALSE(has("Resource RES2 of the configuration CONFIG1")) << ::testing::PrintToString(lines);
    EXPECT_EQ(document_->m_bLastBuildIsProject, 0);
}

// The Find / Replace in POUs window open in front of the workbench takes
// nothing from the debug commands: they follow the resource chosen in the
// workbench, and the window stays over the workbench.
TEST_F(BuildCommandsTest, TheFindWindowInFrontLeavesTheDebugCommandsToTheWorkbench) {
    frame_->resize(1400, 850);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    auto* res1 = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
    ASSERT_NE(res1, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickResourceBox("Res1"));
    app_->SetDebugState(1);
    res1->SetDebugState(ZAM_DEBUG_RUN_CODE);
    const auto states = [&] {
        frame_->UpdateCommandStates();
        std::string text;
        for (int id : {int(zam_buildcmd::ZAM_CMD_DOWNLOAD), int(zam_buildcmd::ZAM_CMD_ONLINE_CHANGE),
                       int(ZAM_CMD_SIMULATION), int(ZAM_CMD_DEBUG_TARGET)})
            text += frame_->GetCommandAction(id)->isEnabled() ? "1" : "0";
        return text;
    };
    const std::string before = states();
    EXPECT_EQ(before.substr(1, 1), "1") << before;
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    QTest::keyClick(frame_, Qt::Key_F, Qt::ControlModifier);
    Zam_CDlgFindReplace& dialog = Zam_GetFindReplaceDialog();
    ASSERT_TRUE(WaitUntil([&] { return dialog.isVisible(); }, 5000));
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(states(), before);
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), frame_->windowHandle());
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "find-window-over-the-workbench.png").string()));
    dialog.close();
    res1->SetDebugState(ZAM_DEBUG_NONE);
    app_->SetDebugState(0);
}

// Debug > Debug Target on the built sample, whose configuration has no
// network connection: the output bar says why once, whole (its line's tool
// tip holds all of it), and nothing follows that could not help. The bar is
// kept as artifacts/output-bar-debug-target-refused.png of the build folder,
// the line's tip as artifacts/output-bar-debug-target-refused-tip.png.
TEST_F(BuildCommandsTest, ARefusedDebugTargetSaysWhyOnceAndNothingFollows) {
    frame_->resize(1000, 700);
    frame_->show();
    ASSERT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
    ASSERT_EQ(frame_->m_nBuildErrors.load(), 0);
    Zam_CBuildBar* bar = frame_->GetBuildBar();
    const int before = bar->GetLineCount();
    messages_.ScriptAnswers({plat::usermsg::IDOK, plat::usermsg::IDOK, plat::usermsg::IDOK});
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->RouteCommand(ZAM_CMD_DEBUG_TARGET));
    const auto reasonRow = [&] {
        for (int row = before; row < bar->GetLineCount(); ++row)
            if (bar->GetLineText(row).find("can only be simulated") != std::string::npos)
                return row;
        return -1;
    };
    ASSERT_TRUE(WaitUntil([&] { return reasonRow() >= 0; }, 30000))
        << ::testing::PrintToString(OutputLines());
    // Whatever else the start and its end would add.
    WaitUntil([] { return false; }, 3000);
    if (frame_->IsDebugging()) app_->OnCommand(ZAM_CMD_DEBUG_TARGET);
    WaitUntil([this] { return !frame_->IsDebugging(); }, 10000);
    WaitUntil([] { return false; }, 1000);

    const Lines lines = OutputLines();
    const Lines added(lines.begin() + before, lines.end());
    const int row = reasonRow();
    EXPECT_EQ(std::count_if(added.begin(), added.end(),
                            [](const std::string& line) {
                                return line.find("can only be simulated") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(added);
    for (const std::string& line : added) {
        EXPECT_EQ(line.find("could not be read"), std::string::npos) << line;
        EXPECT_EQ(line.find("leave debugging and start it again"), std::string::npos) << line;
    }
    auto* list = bar->findChild<QListWidget*>(QStringLiteral("OutputList756"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item(row)->toolTip().toStdString(), bar->GetLineText(row));

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(bar->grab().save(
        QString::fromStdString((folder / "output-bar-debug-target-refused.png").string()), "PNG"));
    // The mouse rests on the line: its tip shows the whole reason.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseMove(list->viewport(), at);
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QWidget* tip = nullptr;
    WaitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
            return tip != nullptr;
        },
        3000);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->grab().save(
        QString::fromStdString((folder / "output-bar-debug-target-refused-tip.png").string()),
        "PNG"));
}

}  // namespace build_commands_test
