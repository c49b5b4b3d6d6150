// The layout a person leaves at exit comes back at the next start on the
// same installation: the Project Tree View's width, dragged by its edge in
// a maximized workbench, and the views maximized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/AppOnSample.h"

namespace layout_restart_test {

using zamtest::WaitFor;

class LayoutRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        // The installation has no profile file yet: its first start shows
        // the default layouts, whatever frames the process made before.
        Zam_CMainFrame::ForgetAppliedDefaults();
    }
    void TearDown() override { Stop(); }
    // The workbench started on the sample, in front.
    Zam_CMainFrame* Start() {
        app_ = zamtest::StartOnSample(install_, messages_);
        if (!app_) return nullptr;
        Zam_CMainFrame* frame = app_->GetMainFrame();
        frame->show();
        QApplication::setActiveWindow(frame);
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::qWait(100);
        return frame;
    }
    void Stop() {
        if (!app_) return;
        app_->ExitInstance();
        app_.reset();
    }
    static QMdiSubWindow* View(Zam_CMainFrame& frame, const char* kind) {
        for (QMdiSubWindow* view : frame.GetMdiArea()->subWindowList())
            if (view->windowTitle().contains(QString::fromLatin1(kind))) return view;
        return nullptr;
    }
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
};

TEST_F(LayoutRestartTest, TheTreeWidthAndTheMaximizedViewsComeBackAfterARestart) {
    Zam_CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    ASSERT_TRUE(WaitFor([&] { return frame->isMaximized(); }));
    QTest::qWait(50);
    CSizingControlBar* tree = frame->GetProjectContentBar();
    ASSERT_TRUE(tree->isVisible());
    // The tree's right edge dragged 150 pixels to the right.
    const int before = tree->width();
    const QPoint edge(tree->geometry().right() + 2, tree->geometry().center().y());
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, edge);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(frame, edge + QPoint(15 * step, 0));
        QTest::qWait(10);  // the frame follows the separator on its timer
    }
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, edge + QPoint(150, 0));
    const int widened = tree->width();
    ASSERT_GT(widened, before + 100);
    // The hardware view brought to the front, as the Window menu does: it
    // comes maximized as the link view was.
    QMdiSubWindow* hardware = View(*frame, "Hardware");
    ASSERT_NE(hardware, nullptr);
    frame->GetMdiArea()->setActiveSubWindow(hardware);
    ASSERT_TRUE(hardware->isMaximized());
    ASSERT_TRUE(frame->close());
    Stop();

    frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([&] { return frame->isMaximized(); }));
    QTest::qWait(100);
    QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
    frame->grab().save(VELMORA_OUT_DIR "/artifacts/layout-after-restart.png");
    EXPECT_EQ(frame->GetProjectContentBar()->width(), widened);
    ASSERT_NE(frame->GetMdiArea()->activeSubWindow(), nullptr);
    for (QMdiSubWindow* view : frame->GetMdiArea()->subWindowList()) {
        frame->GetMdiArea()->setActiveSubWindow(view);
        EXPECT_TRUE(view->isMaximized()) << view->windowTitle().toStdString();
    }
}

}  // namespace layout_restart_test
