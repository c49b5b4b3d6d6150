// Browse information refreshed after a build: the finished build asks the
// services module for a browse update, which comes back to the workbench and
// runs in its hidden browser window; the check of the browser runs from the
// end of the build until the browse is reported finished.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "browser/Yul_CBrowserWindow.h"
#include "workbench/buildcmds/tests/BuildTestSupport.h"

namespace browse_after_build_test {

using build_test::WaitUntil;

class BrowseAfterBuildTest : public build_test::SampleWorkbench {
protected:
    void SetUp() override {
        // Read by the build library at the first build of this installation.
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "RefreshBrowseInfoAfterBuild", "1");
        SampleWorkbench::SetUp();
    }

    Yul_CBrowserWindow* Browser() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "YulBrowser") return dynamic_cast<Yul_CBrowserWindow*>(w);
        return nullptr;
    }
};

TEST_F(BrowseAfterBuildTest, ABuildLeavesUpToDateBrowseFilesAndTheBrowserCheckEnds) {
    const std::string project = install_.SampleProject();
    const std::pair<std::string, std::string> resources[] = {{"Config1/Res1", "Res1.brw"}, {"Config1/Res2", "Res2.brw"}};
    for (const auto& [folder, file] : resources) std::filesystem::remove(project + "/" + folder + "/" + file);

    // The state of the check as the main frame finishes with the build.
    bool checkingAtEnd = false;
    int period = 0;
    QObject::connect(frame_, &Zam_CMainFrame::buildDone, frame_, [&] {
        QTimer* timer = frame_->GetBrowserCheckTimer();
        checkingAtEnd = timer && timer->isActive();
        period = timer ? timer->interval() : 0;
    });
    ASSERT_NO_FATAL_FAILURE(BuildProjectToItsEnd());
    EXPECT_TRUE(checkingAtEnd);
    EXPECT_EQ(period, 15000);

    // The browse runs hidden and reports its end, which ends the check
    // (before its first tick).
    ASSERT_TRUE(WaitUntil([&] {
        const QTimer* timer = frame_->GetBrowserCheckTimer();
        return !timer || !timer->isActive();
    }, 10000));
    EXPECT_FALSE(Tov_IsBuildingBrowseInformation());
    EXPECT_FALSE(document_->IsBrowsing());
    for (const auto& [folder, file] : resources) {
        SCOPED_TRACE(file);
        const std::string resource = project + "/" + folder;
        EXPECT_TRUE(std::filesystem::exists(resource + "/" + file));
        EXPECT_FALSE(Yul_IsOutOfDate(resource, resource + "/" + file));
    }
    // The hidden window closed when its browse ended.
    Yul_CBrowserWindow* browser = Browser();
    EXPECT_TRUE(!browser || !browser->isVisible());

    // View > Browser shows the names the build's browse found, nothing to
    // update (once the build's worker has ended: until then it is disabled).
    ASSERT_TRUE(WaitUntil([] { return !Tov_IsThreadRunning(); }, 10000));
    frame_->UpdateCommandStates();
    frame_->GetCommandAction(714)->trigger();
    QApplication::processEvents();
    browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(browser->MustUpdate());
    EXPECT_GT(browser->Tree()->topLevelItem(0)->childCount(), 0);
    browser->resize(900, 600);
    QDir().mkpath(QStringLiteral(VELMORA_OUT_DIR "/artifacts"));
    browser->grab().save(QStringLiteral(VELMORA_OUT_DIR "/artifacts/zam-browse-after-build.png"));
    // The browser's own Browse button (Ctrl+B) is a browse like the
    // build's: reported at its start and end, the check untouched.
    QTest::keyClick(browser->Tree(), Qt::Key_B, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(WaitUntil([&] { return !browser->IsBrowsing() && !Tov_IsBuildingBrowseInformation(); }, 60000));
    EXPECT_TRUE(browser->isVisible());
    const QTimer* timer = frame_->GetBrowserCheckTimer();
    EXPECT_TRUE(!timer || !timer->isActive());
}

// Without a browse in the window, the check stops at its first tick and the
// build library stops waiting; a build that asked for none starts no check.
TEST_F(BrowseAfterBuildTest, TheCheckStopsWhenNoBrowseRuns) {
    const uint32_t finished = uint32_t{TOV_STATE_FINISHED} << 16;
    for (const bool building : {true, false}) {
        SCOPED_TRACE(building);
        Tov_OnBrowseInfo(building, 0);
        frame_->OnBuildStateChange(finished, 0);
        QTimer* timer = frame_->GetBrowserCheckTimer();
        ASSERT_EQ(timer && timer->isActive(), building);
        if (!building) continue;
        timer->setInterval(10);
        timer->start();
        EXPECT_TRUE(WaitUntil([&] { return !timer->isActive(); }, 5000));
        EXPECT_FALSE(Tov_IsBuildingBrowseInformation());
    }
    // A browse reported finished ends the check at once.
    Tov_OnBrowseInfo(true, 0);
    frame_->OnBuildStateChange(finished, 0);
    ASSERT_TRUE(frame_->GetBrowserCheckTimer()->isActive());
    frame_->OnBrowseInfo(1, 0);
    EXPECT_TRUE(frame_->GetBrowserCheckTimer()->isActive());
    frame_->OnBrowseInfo(0, 2);
    EXPECT_FALSE(frame_->GetBrowserCheckTimer()->isActive());
    EXPECT_FALSE(Tov_IsBuildingBrowseInformation());
}

// The open browser is blocked while a build runs; a build that ends
// without a browse to follow frees it, one with a browse to follow leaves
// that browse to free it.
TEST_F(BrowseAfterBuildTest, ABuildBlocksTheOpenBrowserUntilItsEnd) {
    frame_->GetCommandAction(714)->trigger();
    QApplication::processEvents();
    Yul_CBrowserWindow* browser = Browser();
    ASSERT_NE(browser, nullptr);
    const uint32_t started = uint32_t{TOV_STATE_STARTED} << 16, finished = uint32_t{TOV_STATE_FINISHED} << 16;
    Tov_OnBrowseInfo(false, 0);
    frame_->OnBuildStateChange(started, 0);
    EXPECT_TRUE(browser->IsBlocked());
    frame_->OnBuildStateChange(finished, 0);
    EXPECT_FALSE(browser->IsBlocked()) << "no browse follows this build";

    frame_->OnBuildStateChange(started, 0);
    Tov_OnBrowseInfo(true, 0);
    frame_->OnBuildStateChange(finished, 0);
    EXPECT_TRUE(browser->IsBlocked()) << "the browse that follows frees it";
    frame_->OnBrowseInfo(0, 0);
    Tov_OnBrowseInfo(false, 0);
}

// A request of another program for a folder that is not the project's is
// refused; one for a resource folder of the project browses it alone.
TEST_F(BrowseAfterBuildTest, RequestsServeOnlyTheProjectsFolders) {
    const std::string project = install_.SampleProject();
    for (const char* file : {"/Config1/Res1/Res1.brw", "/Config1/Res2/Res2.brw"}) std::filesystem::remove(project + file);
    struct Case {
        std::string folder;
        bool resourceFolder;
        bool served;
    };
    const Case cases[] = {
        {install_.Root(), false, false},
        {project + "/Config1", true, false},
        {project + "/Config1/Res1/../../..", false, false},
        {"", false, false},
        {project + "/Config1/Res2", true, true},
        {project + "\\Config1\\Res1", true, true},
        {project + "/", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(document_->ServeBrowseRequest(QESH_BROWSE_UPDATE, c.folder, c.resourceFolder), c.served);
        WaitUntil([&] { return !document_->IsBrowsing(); }, 30000);
    }
    EXPECT_TRUE(std::filesystem::exists(project + "/Config1/Res2/Res2.brw"));
    EXPECT_TRUE(std::filesystem::exists(project + "/Config1/Res1/Res1.brw"));
}

}  // namespace browse_after_build_test
