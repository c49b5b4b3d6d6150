// The question "Resource already running", the mirror targets, the
// debugger's message boxes and the text progress bar, driven through their
// widgets.
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <thread>

#include "debugger/debug/Wib_DebugOutput.h"
#include "debugger/dialogs/Wib_CMirrorDlg.h"
#include "debugger/dialogs/Wib_CTimeCycle.h"
#include "debugger/dialogs/Wib_RunningResourceDlg.h"
#include "debugger/download/Wib_IDownloadView.h"
#include "debugger/forms/WibForms_CTextProgressBar.h"
#include "debugger/forms/tests/FormsTestSupport.h"
#include "debugger/reader/Wib_IReadVarWindow.h"

namespace small_forms_test {

using namespace wib_forms_test;

// The form is run once per case. The two buttons must give different answers, and closing without
// a button must count as "do not stop", so that a resource is not stopped by dismissing the
// question.
TEST(ResRunningForm, StopsOnlyOnStopAndDownload) {
    InstalledForms forms;
    const struct {
        int pressed;  // 0: closed with Escape
        bool stop;
    } cases[] = {
        {WIB_RESRUNNING_STOP_AND_DOWNLOAD, true}, {WIB_RESRUNNING_NO_STOP, false}, {0, false}};
    for (const auto& c : cases) {
        Wib_CResRunningDlg dialog("RESOURCE1 in CONFIG1");
        std::string shown;
        // The handler is set up before DoModal is called, because the test's own code goes on only
        // once the form has closed and given its answer.
        OnModal(Titled("Resource already running"), [&](QWidget& form) {
            shown = Text(form, 5286);
            // Qt turns Escape in a dialog into reject(), so the case with 0 calls it directly
            // instead of pressing a button.
            if (c.pressed)
                Press(form, c.pressed);
            else
                static_cast<QDialog&>(form).reject();
        });
        EXPECT_EQ(dialog.DoModal(), c.stop) << c.pressed;
        EXPECT_EQ(shown, "RESOURCE1 in CONFIG1");
    }
}

TEST(MirrorForm, OkGivesTheBlockOfTheCheckedTargetAndEscapeDoesNotClose) {
    InstalledForms forms;
    // Two targets on a network without driver, each with its address.
    Wib_CMirrorDlg dialog("CONFIG1 (* pair *) ", "NODRIVER",
                          {{11, "10.0.0.1", 0}, {11, "10.0.0.2", 1}}, {{11, 7}});
    dialog.PutWaitState("");
    std::vector<std::string> lines;
    std::vector<bool> checks;
    bool keptOpen = false;
    OnModal(Titled("CONFIG1 (* pair *) "), [&](QWidget& form) {
        // The visibility is read right after reject() and before OK is pressed, since OK does
        // close the form and would hide the difference.
        static_cast<QDialog&>(form).reject();
        keptOpen = form.isVisible();
        QListWidget* list = Find<QListWidget>(form, 5269);
        if (!list) return;
        // Only the second line is checked here. The states read below must then be false and true,
        // so exactly one target is chosen when OK is pressed.
        list->item(1)->setCheckState(Qt::Checked);
        for (int i = 0; i < list->count(); ++i) {
            lines.push_back(list->item(i)->text().toStdString());
            checks.push_back(list->item(i)->checkState() == Qt::Checked);
        }
        Press(form, 5303);
    });
    dialog.DoModal();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"10.0.0.1 *** Refreshing", "10.0.0.2 *** Refreshing"}));
    EXPECT_EQ(checks, (std::vector<bool>{false, true}));
    // Without a chosen block there is nothing to dereference in the next check, so the test ends
    // here in that case.
    ASSERT_TRUE(dialog.GetChosenBlock());
    // The block is the address text followed by eight zero bytes: 8 characters and 8 zeros, 16
    // bytes. Both sides are std::string, so the zeros count in the comparison.
    EXPECT_EQ(*dialog.GetChosenBlock(), "10.0.0.2" + std::string(8, '\0'));
}

// An output of the program that keeps the error lines.
struct LinesOutput : Wib_IDebugOutput {
    void OnErrorLine(intptr_t, const std::string& line) override { lines.push_back(line); }
    // The "box " prefix sets a message apart from an error line in the shared list, so a message
    // that wrongly came here would be seen.
    void ShowMessage(intptr_t, const std::string& text) override { lines.push_back("box " + text); }
    std::vector<std::string> lines;
};

TEST(DebugOutputForm, MessagesOpenWithoutWaitingAndLinesGoToTheProgramsOutput) {
    LinesOutput program;
    Wib_SetDebugOutput(&program);
    {
        // The inner scope ends the life of the installed forms before the checks below, which
        // expect the program's output to be the current one again.
        InstalledForms forms;
        Wib_GetDebugOutput().OnErrorLine(0, "RESOURCE1:Resource already running");
        Wib_GetDebugOutput().ShowMessage(0, "Invalid command! ");
        QMessageBox* shown = nullptr;
        // ShowMessage has already returned while its box is still open, so the box is looked up
        // among the top-level windows by its object name.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "WibMessage" && window->isVisible())
                shown = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), "Invalid command! ");
        shown->accept();
    }
    EXPECT_EQ(&Wib_GetDebugOutput(), &program);
    // Only the error line was passed on. Had the message been forwarded too, the list would also
    // hold "box Invalid command! ".
    EXPECT_EQ(program.lines, std::vector<std::string>{"RESOURCE1:Resource already running"});
    // The output is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    Wib_SetDebugOutput(nullptr);
}

TEST(DownloadBoxes, YesNoAnswersAndTheProgressAbortsOnce) {
    InstalledForms forms;
    Wib_IDownloadView& view = Wib_GetDownloadView();
    for (const auto& [button, yes] :
         {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        // The init capture makes a plain copy of the button, as a lambda cannot capture a
        // structured binding by name before C++20.
        OnModal(AMessageBox(), [button = button](QWidget& box) {
            static_cast<QMessageBox&>(box).button(button)->click();
        });
        EXPECT_EQ(view.AskYesNo("resource code already exists on the configuration, do you want "
                                "to continue?"),
                  yes);
    }
    // "Abort" is asked once the person pressed it; the progress closes at
    // 100% and the next transfer starts without the abort.
    view.ShowProgress("RESOURCE1", "42%", 42);
    EXPECT_FALSE(view.AbortAsked());
    // ShowProgress returns with the window still open, so the window can be fetched here as the
    // active modal widget.
    QWidget* progress = QApplication::activeModalWidget();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), "Downloading");
    Press(*progress, 5260);
    EXPECT_TRUE(view.AbortAsked());
    view.ShowProgress("RESOURCE1", "100%", 100);
    // The pointer is used after the progress has closed, so closing may hide the widget but must
    // not delete it at once.
    EXPECT_FALSE(progress->isVisible());
    view.ShowProgress("RESOURCE2", "0%", 0);
    EXPECT_FALSE(view.AbortAsked());
    // Reaching 100 closes the second progress too, so no modal window is left open for the tests
    // that follow.
    view.ShowProgress("RESOURCE2", "100%", 100);
}

// Asked on another thread, the forms answer as the headless defaults and
// the message box opens on the application's thread.
TEST(FormsOnAnotherThread, AnswerHeadless) {
    InstalledForms forms;
    // Both results start at values the test does not expect, true and Lock, so false and Cancel
    // can only come from the calls on the thread.
    bool confirmed = true;
    Wib_SWriteAnswer answer{Wib_SWriteAnswer::Lock, ""};
    // The join blocks the application's thread until all three calls return, so none of them may
    // wait for that thread. It also makes the captured results ready to read.
    std::thread([&] {
        Wib_CTimeCycle cycle;
        confirmed = cycle.DoModal();
        answer = Wib_GetReadVarDialogs().AskWrite(Wib_SWriteDialog{});
        Wib_GetDebugOutput().ShowMessage(0, "Invalid command! ");
    }).join();
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(answer.kind, Wib_SWriteAnswer::Cancel);
    // The message was only queued while this thread was blocked; handling the events lets its box
    // open.
    QCoreApplication::processEvents();
    QWidget* box = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "WibMessage" && window->isVisible()) box = window;
    ASSERT_NE(box, nullptr);
    box->close();
}

TEST(TextProgressBar, TheFilledPartIsBlueAndTheRestTheBackground) {
    InstalledForms forms;
    WibForms_CTextProgressBar bar;
    // At 200 pixels wide, 50% fills up to about x = 100, so the sample at x = 5 lies in the filled
    // part and the one at x = 195 outside it.
    bar.resize(200, 20);
    bar.Control().SetText("50%");
    bar.Control().SetPos(50);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 2), QColor(0, 0, 255));
    // The background is taken from the bar's own palette, as it differs with the style and the
    // platform.
    EXPECT_EQ(image.pixelColor(195, 2), bar.palette().color(QPalette::Button));
}

}  // namespace small_forms_test
