// The bars that come with the kind of window that is active: the dictionary
// hides the project tree, the version-control bar and the layer bar; the
// I/O wiring window hides the main tool bar, the status bar, the option bar
// and the layer bar too; the architecture gives them back.
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

#include "platform/profile/Profile.h"
#include "workbench/archview/tests/SampleAppFixture.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/iowiring/Zam_IOWiring.h"

namespace window_bars_test {

constexpr int kLinkArchitecture = 868;

class WindowBarsTest : public zamtest::SampleAppTest {
protected:
    void StartWithDefaultBars() {
        // The bars take their default places (the project tree shown).
        plat::profile::WriteString(install_.BinFolder() + "/Zam.ini", "BARPOSEDIT", "Bars", "0");
        ASSERT_NO_FATAL_FAILURE(Start());
        QApplication::processEvents();
    }
    bool Shown(QWidget* bar) const { return bar && bar->isVisible(); }
    // Ctrl+D opens the dictionary.
    void OpenDictionary() {
        QTest::keyClick(frame_, Qt::Key_D, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Zam_GetDictionaryFrame(*app_) != nullptr; }, 5000));
        QApplication::processEvents();
    }
    void OpenWiringOfRes1() {
        Zam_CIOWiringTemplate& wiring = Zam_GetIOWiringTemplate(*app_);
        ASSERT_NE(wiring.OpenResourceDocument(res1_, true), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wiring.GetFrame() && wiring.GetFrame()->isVisible(); }, 5000));
        QApplication::processEvents();
    }
};

TEST_F(WindowBarsTest, TheDictionaryAndTheWiringWindowShowTheirBarSetsAndTheArchitectureGivesTheBarsBack) {
    ASSERT_NO_FATAL_FAILURE(StartWithDefaultBars());
    QWidget* tree = frame_->GetProjectContentBar();
    QWidget* layers = frame_->GetLayerBar();
    ASSERT_TRUE(Shown(tree));
    ASSERT_TRUE(Shown(layers));
    ASSERT_TRUE(Shown(frame_->GetMainToolBar()));

    // Ctrl+D: the dictionary's set.
    ASSERT_NO_FATAL_FAILURE(OpenDictionary());
    EXPECT_FALSE(Shown(tree));
    EXPECT_FALSE(Shown(layers));
    EXPECT_FALSE(Shown(frame_->GetVersionControlBar()));
    EXPECT_TRUE(Shown(frame_->GetMainToolBar()));
    Screenshot("bars-of-the-dictionary.png");

    // Back to the link architecture: the bars come back.
    ASSERT_TRUE(frame_->RouteCommand(kLinkArchitecture));
    QApplication::processEvents();
    EXPECT_TRUE(Shown(tree));
    EXPECT_TRUE(Shown(layers));

    // The wiring window of Res1: its set.
    ASSERT_NO_FATAL_FAILURE(OpenWiringOfRes1());
    EXPECT_FALSE(Shown(layers));
    EXPECT_FALSE(Shown(tree));
    EXPECT_FALSE(Shown(frame_->statusBar()));
    EXPECT_FALSE(Shown(frame_->GetMainToolBar()));
    EXPECT_FALSE(Shown(frame_->GetOptionBar()));
    Screenshot("bars-of-the-wiring-window.png");
    ASSERT_TRUE(frame_->RouteCommand(kLinkArchitecture));
    QApplication::processEvents();
    EXPECT_TRUE(Shown(layers));
    EXPECT_TRUE(Shown(tree));
    EXPECT_TRUE(Shown(frame_->statusBar()));
    EXPECT_TRUE(Shown(frame_->GetMainToolBar()));
}

// Loading a bar layout (as debugging starts or ends) keeps the bar set of
// the window that is active.
TEST_F(WindowBarsTest, ALayoutLoadedUnderTheDictionaryOrTheWiringWindowKeepsItsBarSet) {
    ASSERT_NO_FATAL_FAILURE(StartWithDefaultBars());
    QWidget* tree = frame_->GetProjectContentBar();
    QWidget* layers = frame_->GetLayerBar();
    frame_->SaveBarLayout(false);
    ASSERT_NO_FATAL_FAILURE(OpenDictionary());
    ASSERT_FALSE(Shown(tree));
    frame_->LoadBarLayout(false);
    QApplication::processEvents();
    EXPECT_FALSE(Shown(tree));
    EXPECT_FALSE(Shown(layers));

    ASSERT_NO_FATAL_FAILURE(OpenWiringOfRes1());
    ASSERT_FALSE(Shown(frame_->statusBar()));
    frame_->LoadBarLayout(false);
    QApplication::processEvents();
    EXPECT_FALSE(Shown(frame_->statusBar()));
    EXPECT_FALSE(Shown(frame_->GetMainToolBar()));
    EXPECT_FALSE(Shown(tree));
}

}  // namespace window_bars_test
