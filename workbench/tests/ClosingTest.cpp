// The main frame's close, activation and timers on the sample: a close
// during a build asks whether to stop it and No keeps both, and takes the
// find window with it; the settings file can take the generation-3 import
// away from the File menu at the next activation, which also reads again a
// dictionary the editors changed; the variable exchange tool is watched
// until it ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <signal.h>
#include <atomic>
#include <fstream>
#include <memory>

#include "dictionary/list/Kejlist_CListCtrl.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "toolchain/controller/tests/ControllerTestSupport.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/dialogs/Zam_CDlgFindReplace.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_CMainMenu.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace closing_test {

using zamtest::WaitFor;

class ClosingTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        app_ = zamtest::StartOnSample(install_, messages_);
        ASSERT_NE(app_, nullptr);
        frame_ = app_->GetMainFrame();
        frame_->show();
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    }
    void TearDown() override {
        if (app_) app_->ExitInstance();
        app_.reset();
    }
    bool HasImportVmo3() {
        for (QAction* top : frame_->menuBar()->actions()) {
            QMenu* found = nullptr;
            int position = -1;
            if (top->menu() && Zam_FindMenuItem(top->menu(), 7136, &found, &position) && found) return true;
        }
        return false;
    }
    // The workbench goes to the background and comes back.
    void Reactivate() {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTest::qWait(20);
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
    Zam_CMainFrame* frame_ = nullptr;
};

TEST_F(ClosingTest, ClosingDuringABuildAsksAndNoKeepsTheBuildAndTheWorkbench) {
    controller_test::RecordingObserver owner;
    controller_test::HeldBuild held;
    ASSERT_EQ(Tov_StartWorker(controller_test::PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return held.entered.load(); }));
    messages_.Clear();
    messages_.ScriptAnswers({plat::usermsg::IDNO});

    EXPECT_FALSE(frame_->close());
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text, "Should stop the current build ?");
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(Tov_IsThreadRunning(), 1);
    EXPECT_NE(app_->GetArchitectureDocument(), nullptr);

    EXPECT_EQ(Tov_VerifyThreadComplete(0), 1);
}

// Opening or creating a project during a build asks first whether to stop
// the build; No leaves the open project as it was and asks nothing more.
TEST_F(ClosingTest, OpeningOrCreatingAProjectDuringABuildAsksFirstAndNoKeepsTheProject) {
    controller_test::RecordingObserver owner;
    controller_test::HeldBuild held;
    ASSERT_EQ(Tov_StartWorker(controller_test::PendingRequest(&owner), TOV_PRIORITY_NORMAL), 1);
    ASSERT_TRUE(WaitFor([&] { return held.entered.load(); }));
    Zam_CBaseDocument* document = app_->GetArchitectureDocument();
    ASSERT_NE(document, nullptr);
    const std::string database = app_->GetProjectDatabasePath();
    for (const bool create : {false, true}) {
        messages_.Clear();
        messages_.ScriptAnswers({plat::usermsg::IDNO});
        if (create)
            EXPECT_EQ(app_->NewProject(1, 1), 0);
        else
            EXPECT_EQ(app_->OpenProject(1, 1), 0);
        ASSERT_EQ(messages_.Entries().size(), 1u) << create;
        EXPECT_EQ(messages_.Entries()[0].text, "Should stop the current build ?");
        EXPECT_EQ(app_->GetArchitectureDocument(), document);
        EXPECT_EQ(app_->GetProjectDatabasePath(), database);
        EXPECT_TRUE(frame_->isVisible());
        EXPECT_EQ(Tov_IsThreadRunning(), 1);
    }
    EXPECT_EQ(Tov_VerifyThreadComplete(0), 1);
}

// An editor program that is still registered after the services module's
// attempt to close the unmodified ones keeps the workbench open; once it
// is gone, the close goes through.
TEST_F(ClosingTest, AnEditorStillOpenKeepsTheWorkbenchOpen) {
    ASSERT_EQ(ZAM_QESH(QeshInitExeA, "Orkfc", intptr_t{0}), 1);
    ASSERT_NE(ZAM_QESH(QeshIsEditorOpen, 1), 0);
    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_NE(app_->GetArchitectureDocument(), nullptr);
    ASSERT_EQ(ZAM_QESH(QeshExitExe, "Orkfc"), 1);
    EXPECT_TRUE(frame_->close());
}

TEST_F(ClosingTest, DisableImportVmo3TakesTheImportAwayAtTheNextActivation) {
    ASSERT_TRUE(HasImportVmo3());
    const std::string settings = app_->GetProjectStructure()->GetSettingsFile();
    ASSERT_FALSE(settings.empty());
    // Only "1" disables it.
    for (const char* kept : {"true", "0", "11"}) {
        plat::profile::WriteString(settings, "Settings", "DisableImportVmo3", kept);
        ASSERT_NO_FATAL_FAILURE(Reactivate());
        EXPECT_TRUE(HasImportVmo3()) << kept;
    }
    plat::profile::WriteString(settings, "Settings", "DisableImportVmo3", "1");
    EXPECT_TRUE(HasImportVmo3());
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    EXPECT_FALSE(HasImportVmo3());
}

// The close takes the find/replace window away even when an editor then
// keeps the workbench open; the project content window is there again.
TEST_F(ClosingTest, TheFindWindowGoesAndTheContentWindowStaysWhenAnEditorKeepsTheWorkbench) {
    frame_->ShowProjectContentBar(true);
    auto* content = frame_->findChild<CZamIOConfigView*>();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(content->isVisible());
    Zam_CDlgFindReplace& find = Zam_GetFindReplaceDialog();
    find.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&find));
    ASSERT_EQ(ZAM_QESH(QeshInitExeA, "Orkfc", intptr_t{0}), 1);
    EXPECT_FALSE(frame_->close());
    EXPECT_FALSE(find.isVisible());
    EXPECT_TRUE(content->isVisible());
    ASSERT_EQ(ZAM_QESH(QeshExitExe, "Orkfc"), 1);
}

// An editor program that had the dictionary saved while the workbench was
// in the background: the next activation reads the open dictionary again,
// and only then; changes the window has not saved yet are kept.
TEST_F(ClosingTest, ADictionaryChangedByAnEditorIsReadAgainAtTheNextActivation) {
    QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
    QTest::qWait(50);
    DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(*app_);
    ASSERT_NE(dictionary, nullptr);
    QTreeWidget* tree = dictionary->GetTreeView().GetTreeWidget(1);
    const QList<QTreeWidgetItem*> counter = tree->findItems("Counter", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(counter.size(), 1);
    tree->scrollToItem(counter.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(counter.front()).center());
    QTest::qWait(20);
    Kejlist_CListCtrl& list = dictionary->GetListView().GetList();
    auto commentOfCount = [&list]() -> std::string {
        for (CDicRowObj* row : list.GetDataRows())
            if (row->GetCellText(0) == "Count") return row->GetCellText(list.GetColumns().comment);
        return "<no row>";
    };
    const std::string before = commentOfCount();
    ASSERT_NE(before, "<no row>");
    // What an editor's save leaves in the project database.
    ASSERT_NE(app_->GetDataServer(), nullptr);
    app_->GetDataServer()->GetDatabase()->Execute(
        "UPDATE Symbols SET SingleTextLine = '(* saved by an editor *)' WHERE Name = 'Count'");
    struct Case {
        int changedOutside;
        std::string shown;
    } cases[] = {{0, before}, {1, "(* saved by an editor *)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changedOutside);
        app_->m_bDictionaryChangedOutside = c.changedOutside;
        ASSERT_NO_FATAL_FAILURE(Reactivate());
        QTest::qWait(20);
        EXPECT_EQ(commentOfCount(), c.shown);
        EXPECT_EQ(app_->m_bDictionaryChangedOutside, 0);
    }
    // A change typed in the window and not saved yet stays.
    CDicRowObj* count = list.FindRowWithName("Count");
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(list.model()->setData(list.IndexOf(count, list.GetColumns().comment), "(* typed *)", Qt::EditRole));
    ASSERT_TRUE(dictionary->GetDocument().IsModified());
    app_->m_bDictionaryChangedOutside = 1;
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    QTest::qWait(20);
    EXPECT_EQ(commentOfCount(), "(* typed *)");
    EXPECT_TRUE(dictionary->GetDocument().IsModified());
}

// Variables > Export starts the dictionary exchange tool; the workbench
// watches it every second and takes the exchange back once the tool ends.
TEST_F(ClosingTest, TheVariableExchangeToolIsWatchedUntilItEnds) {
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    // The tool of the build (the fixture's environment gives it back afterwards).
    ::setenv("VELMORA_QESH_EDITOR_DIR", VELMORA_OUT_DIR "/bin", 1);
    QAction* exportVariables = frame_->GetCommandAction(986);
    ASSERT_NE(exportVariables, nullptr);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(exportVariables->isEnabled());
    exportVariables->trigger();
    const pid_t tool = document->m_hVariableExchange;
    ASSERT_GT(tool, 0) << (messages_.Entries().empty() ? "" : messages_.Entries().back().text);
    // The started process names the tool once it runs it (on a loaded
    // machine a while after the command returned).
    std::string program;
    const auto toolRuns = [&] {
        program.clear();
        std::ifstream(plat::paths::Join("/proc/" + std::to_string(tool), "cmdline")) >> program;
        return plat::paths::FileName(program.c_str()) == "Ferrun";
    };
    EXPECT_TRUE(QTest::qWaitFor(toolRuns, 10000)) << program;
    // The tool stays up, its form open, until its window is closed.
    QTest::qWait(1500);
    EXPECT_EQ(document->m_hVariableExchange, tool);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->GetCommandAction(985)->isEnabled());
    ASSERT_EQ(::kill(tool, SIGTERM), 0);
    EXPECT_TRUE(WaitFor([&] { return document->m_hVariableExchange == 0; }));
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->GetCommandAction(985)->isEnabled());
}

}  // namespace closing_test
