// File > New and File > Open while an editor program is open: the workbench
// says why it cannot go on and offers to close the editors, driven with the
// keys a person presses; the question is kept as
// artifacts/project-change-editors-open.png of the build folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <thread>

#include "workbench/requests/tests/StandInEditor.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppDialogs.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/profile/Profile.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace {

// Answers the modal windows that open while a command runs: each step is
// given the next modal window and answers it with keys.
class ModalAnswers {
public:
    explicit ModalAnswers(std::vector<std::function<void(QWidget*)>> steps) : steps_(std::move(steps)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last_ || next_ >= steps_.size()) return;
            last_ = modal;
            steps_[next_++](modal);
        });
        timer_.start();
    }
    size_t Answered() const { return next_; }

private:
    QTimer timer_;
    std::vector<std::function<void(QWidget*)>> steps_;
    size_t next_ = 0;
    // The window answered last (a guard: the next may take its address).
    QPointer<QWidget> last_;
};

// The main window of the workbench on the sample, shown and active.
void ShowProjectChangeFrame(Zam_CMainFrame*& frame, CZamApp& app) {
    frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
}

TEST(ProjectChange, NewAndOpenWithAnEditorOpenSayWhyAndOfferToCloseIt) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    // The message boxes are real windows, answered with keys.
    auto app = zamtest::StartOnSample(install, Zam_GetQtMessageSink());
    ASSERT_NE(app, nullptr);
    Zam_CMainFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowProjectChangeFrame(frame, *app));

    const std::string record = install.Env().Path("vek.log");
    const pid_t editor = zam_standin::StartOpenEditor(record, 60000);
    ASSERT_GT(editor, 0);
    ASSERT_EQ(ZAM_QESH(QeshIsEditorOpen, 1), 1);

    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    std::vector<std::string> asked;
    std::vector<std::string> windows;
    const auto closeWindow = [&](QWidget* modal) {
        windows.push_back(modal->windowTitle().toStdString());
        QTest::keyClick(modal, Qt::Key_Escape);
    };
    const auto answerBox = [&](Qt::Key key, const char* picture) {
        return [&, key, picture](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return closeWindow(modal);
            asked.push_back(box->text().toStdString());
            if (picture) box->grab().save(QString::fromStdString((folder / picture).string()));
            QTest::keyClick(box, key);
        };
    };

    {
        // Open, answered No: the editor stays, no file dialog opens.
        ModalAnswers answers({answerBox(Qt::Key_N, "project-change-editors-open.png"), closeWindow});
        QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(zamtest::WaitFor([&] { return answers.Answered() >= 1 && !QApplication::activeModalWidget(); }));
        QTest::qWait(300);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("The editors are open"), std::string::npos) << asked[0];
        EXPECT_NE(asked[0].find("to open another project"), std::string::npos) << asked[0];
        EXPECT_TRUE(windows.empty()) << windows.front();
        EXPECT_EQ(ZAM_QESH(QeshIsEditorOpen, 1), 1);
    }
    {
        // New, answered Yes: the editor closes and the New Project dialog opens.
        asked.clear();
        ModalAnswers answers({answerBox(Qt::Key_Y, nullptr), closeWindow});
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(zamtest::WaitFor([&] { return answers.Answered() >= 2 && !QApplication::activeModalWidget(); }))
            << answers.Answered() << " " << asked.size() << " " << windows.size() << " "
            << ZAM_QESH(QeshIsEditorOpen, 1) << " " << testing::PrintToString(zam_standin::RecordLines(record));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("to create a new project"), std::string::npos) << asked[0];
        EXPECT_EQ(windows.size(), 1u);
        EXPECT_EQ(ZAM_QESH(QeshIsEditorOpen, 1), 0);
        EXPECT_EQ(zam_standin::RecordLines(record).back(), "closed");
    }
    ::waitpid(editor, nullptr, 0);
    // The project that was open stays open.
    EXPECT_NE(app->GetOpenProject(), nullptr);
    app->ExitInstance();
}

// File > Exit (Ctrl+Q) with an unmodified editor open: the editor closes
// and the workbench with it, at the first Exit.
TEST(ProjectChange, ExitWithAnUnmodifiedEditorOpenClosesItAndTheWorkbenchAtOnce) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    auto app = zamtest::StartOnSample(install, Zam_GetQtMessageSink());
    ASSERT_NE(app, nullptr);
    Zam_CMainFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowProjectChangeFrame(frame, *app));
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "exit-with-an-editor-open.png").string()));

    const std::string record = install.Env().Path("vek.log");
    const pid_t editor = zam_standin::StartOpenEditor(record, 60000, true);
    ASSERT_GT(editor, 0);
    ASSERT_EQ(ZAM_QESH(QeshIsEditorOpen, 1), 1);
    QTest::keyClick(frame, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(zamtest::WaitFor([&] { return !frame->isVisible(); }))
        << ZAM_QESH(QeshIsEditorOpen, 1) << " "
        << testing::PrintToString(zam_standin::RecordLines(record));
    EXPECT_EQ(ZAM_QESH(QeshIsEditorOpen, 1), 0);
    ASSERT_FALSE(zam_standin::RecordLines(record).empty());
    EXPECT_EQ(zam_standin::RecordLines(record).back(), "closed");
    ::waitpid(editor, nullptr, 0);
    app->ExitInstance();
}

}  // namespace
