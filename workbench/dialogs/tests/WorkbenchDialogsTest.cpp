// The small dialogs of the workbench driven by mouse and keys: the layout
// of bars and zoom, the choice of an I/O tool, the choice of a block
// instance, and the parts embedded as source for upload.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QRadioButton>

#include "workbench/dialogs/Zam_CDlgWorkbench.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace workbenchdialogs {

using namespace zamsheet;

class WorkbenchDialogsTest : public ::testing::Test {
protected:
    void TearDown() override { Zam_GetPropertyEnvironment() = saved_; }
    // Runs `dialog` modally, `drive` acting on it once it shows.
    template <class Dialog>
    int Run(Dialog& dialog, std::function<void(QDialog&)> drive) {
        WhenModalShown(std::move(drive));
        return dialog.exec();
    }
    static void ClickOkOf(QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    bool application_ = (zamtest::EnsureApplication(), true);
    Zam_PropertyEnvironment saved_ = Zam_GetPropertyEnvironment();
};

TEST_F(WorkbenchDialogsTest, LayoutShowsTheBarsAndZoomAndTakesThemBackOnOk) {
    struct Case {
        int debugging;
        int vscEnabled;
        int zoomDisabled;
        const char* lockedBar;  // the bar of the other mode
    };
    const Case cases[] = {{0, 1, 0, "ZamLayoutDebug"}, {1, 0, 1, "ZamLayoutStandard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debugging);
        Zam_GetPropertyEnvironment().getDebugState = [&c] { return c.debugging; };
        Zam_CDlgLayout dialog(c.zoomDisabled, c.vscEnabled);
        dialog.m_optionsBar = 1;
        dialog.m_statusBar = 1;
        dialog.m_zoomChoice = 1;
        dialog.m_zoomOther = 75;
        const int result = Run(dialog, [&](QDialog& shown) {
            EXPECT_FALSE(shown.findChild<QCheckBox*>(c.lockedBar)->isEnabled());
            auto* vsc = shown.findChild<QCheckBox*>("ZamLayoutVsc");
            EXPECT_EQ(vsc->isEnabled(), c.vscEnabled == 1);
            EXPECT_EQ(vsc->text().toStdString(),
                      c.vscEnabled ? "Version Source Control" : "Version Source Control (Not Enabled)");
            EXPECT_TRUE(shown.findChild<QCheckBox*>("ZamLayoutOptions")->isChecked());
            EXPECT_TRUE(shown.findChild<QRadioButton*>("ZamLayoutZoom1")->isChecked());
            auto* other = shown.findChild<QRadioButton*>("ZamLayoutZoom3");
            EXPECT_EQ(other->isEnabled(), c.zoomDisabled == 0);
            if (!c.zoomDisabled) {
                ClickBox(other);
                Retype(shown, "ZamLayoutZoomOther", "150");
            }
            ClickBox(shown.findChild<QCheckBox*>("ZamLayoutWindowButtons"));
            ClickBox(shown.findChild<QCheckBox*>("ZamLayoutStatus"));
            Screenshot(shown, c.debugging ? "dialog-layout-debug" : "dialog-layout");
            ClickOkOf(shown);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.m_optionsBar, 1);
        EXPECT_EQ(dialog.m_windowButtonsBar, 1);
        EXPECT_EQ(dialog.m_statusBar, 0);
        EXPECT_EQ(dialog.m_zoomChoice, c.zoomDisabled ? 1 : 3);
        EXPECT_EQ(dialog.m_zoomOther, c.zoomDisabled ? 75 : 150);
    }
}

TEST_F(WorkbenchDialogsTest, IOToolChoiceIsTheButtonPressed) {
    {
        Zam_CDlgIOTool dialog(1, 1);
        EXPECT_EQ(Run(dialog,
                      [](QDialog& shown) {
                          Screenshot(shown, "dialog-io-tool");
                          QTest::mouseClick(shown.findChild<QPushButton*>("ZamIOToolConfiguration"), Qt::LeftButton);
                      }),
                  QDialog::Accepted);
        EXPECT_EQ(dialog.m_choice, 1);
    }
    // The configuration tool off; Escape leaves the choice as it was.
    Zam_CDlgIOTool dialog(1, 0);
    dialog.m_choice = 1;
    EXPECT_EQ(Run(dialog,
                  [](QDialog& shown) {
                      EXPECT_FALSE(shown.findChild<QPushButton*>("ZamIOToolConfiguration")->isEnabled());
                      QTest::keyClick(&shown, Qt::Key_Escape);
                  }),
              QDialog::Rejected);
    EXPECT_EQ(dialog.m_choice, 1);
}

TEST_F(WorkbenchDialogsTest, InstancesAreSortedTheFirstChosenAndADoubleClickTakesOne) {
    Zam_CDlgInstancesFB dialog;
    dialog.m_instances = {"Timer2", "Counter1@Res1", "Alarm"};
    EXPECT_EQ(Run(dialog, [](QDialog& shown) { ClickOkOf(shown); }), QDialog::Accepted);
    EXPECT_EQ(dialog.m_selected, "Alarm");
    EXPECT_EQ(Run(dialog,
                  [](QDialog& shown) {
                      auto* list = shown.findChild<QListWidget*>("ZamInstancesList");
                      std::vector<std::string> lines;
                      for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
                      EXPECT_EQ(lines, (std::vector<std::string>{"Alarm", "Counter1@Res1", "Timer2"}));
                      Screenshot(shown, "dialog-instances");
                      const QRect line = list->visualItemRect(list->item(2));
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
                      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
                  }),
              QDialog::Accepted);
    EXPECT_EQ(dialog.m_selected, "Timer2");
    // No instance: nothing is chosen.
    Zam_CDlgInstancesFB empty;
    EXPECT_EQ(Run(empty, [](QDialog& shown) { ClickOkOf(shown); }), QDialog::Accepted);
    EXPECT_EQ(empty.m_selected, "");
}

TEST_F(WorkbenchDialogsTest, UploadOffersThePartsOfTheProjectAndNoHelp) {
    Zam_CDlgUpload dialog;
    EXPECT_EQ(Run(dialog,
                  [](QDialog& shown) {
                      EXPECT_EQ(shown.findChildren<QCheckBox*>().size(), 7);
                      EXPECT_FALSE(
                          shown.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->isEnabled());
                      Screenshot(shown, "dialog-upload");
                      ClickOkOf(shown);
                  }),
              QDialog::Accepted);
}

}  // namespace workbenchdialogs
