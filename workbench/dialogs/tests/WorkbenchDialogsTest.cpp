// The small dialogs of the workbench driven by mouse and keys: the layout
// of bars and zoom, the choice of an I/O tool, the choice of a block
// instance, the parts embedded as source for upload, and the picture
// window of a configuration box.
#include <gtest/gtest.h>

#include <filesystem>

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QImage>
#include <QTemporaryDir>
#include <QListWidget>
#include <QRadioButton>

#include "platform/codepage/QtCodePage.h"
#include "workbench/dialogs/Zam_CDlgWorkbench.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace workbenchdialogs {

using namespace zamsheet;

// The fixture copies the property environment before a test runs and TearDown assigns the copy
// back, so a getDebugState callback installed by one test does not stay behind for the next.
class WorkbenchDialogsTest : public ::testing::Test {
protected:
    void TearDown() override { Zam_GetPropertyEnvironment() = saved_; }
    // Runs `dialog` modally, `drive` acting on it once it shows.
    template <class Dialog>
    int Run(Dialog& dialog, std::function<void(QDialog&)> drive) {
        // The action has to be registered before exec, which blocks in its own event loop until
        // the dialog closes. For the same reason `drive` must end by closing the dialog, with a
        // button or a key, or Run would not return.
        WhenModalShown(std::move(drive));
        return dialog.exec();
    }
    static void ClickOkOf(QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    // The comma expression calls EnsureApplication for its effect and yields true. Members are
    // initialised in declaration order, so the application exists before the environment is copied
    // and before a test body creates its first widget.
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
    // The two rows are opposites: normal mode with version control and zoom available, then
    // debugging with both turned off. Each enabled and disabled state is therefore seen once.
    const Case cases[] = {{0, 1, 0, "ZamLayoutDebug"}, {1, 0, 1, "ZamLayoutStandard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debugging);
        // The mode is set before the dialog is built. The callback refers to the row in `cases`,
        // which stays alive until the test body ends.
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
            // A click toggles a box: the window buttons go from 0 to 1 and the status bar from 1
            // to 0. The options bar is not touched and must come back as the 1 it was given.
            ClickBox(shown.findChild<QCheckBox*>("ZamLayoutWindowButtons"));
            ClickBox(shown.findChild<QCheckBox*>("ZamLayoutStatus"));
            Screenshot(shown, c.debugging ? "dialog-layout-debug" : "dialog-layout");
            ClickOkOf(shown);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.m_optionsBar, 1);
        EXPECT_EQ(dialog.m_windowButtonsBar, 1);
        EXPECT_EQ(dialog.m_statusBar, 0);
        // With the zoom disabled the preset choice 1 and value 75 must survive OK. Otherwise the
        // click and the typed text give choice 3 and 150.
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
    // The choice is preset to 1 so that a cancel which reset it to 0 would be noticed.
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
    // "Timer2" is first in the input but "Alarm" is first in sorted order, so accepting without a
    // click shows that the default comes from the sorted list.
    EXPECT_EQ(Run(dialog, [](QDialog& shown) { ClickOkOf(shown); }), QDialog::Accepted);
    EXPECT_EQ(dialog.m_selected, "Alarm");
    // The same dialog object runs a second time. Exactly three lines are expected, so the list
    // must not pile up entries from the first run.
    EXPECT_EQ(Run(dialog,
                  [](QDialog& shown) {
                      auto* list = shown.findChild<QListWidget*>("ZamInstancesList");
                      std::vector<std::string> lines;
                      for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
                      EXPECT_EQ(lines, (std::vector<std::string>{"Alarm", "Counter1@Res1", "Timer2"}));
                      Screenshot(shown, "dialog-instances");
                      // Row 2 of the sorted list is "Timer2". visualItemRect answers in viewport
                      // coordinates, which is why the clicks go to the viewport and not to the
                      // list; the double click alone closes the dialog as accepted.
                      const QRect line = list->visualItemRect(list->item(2));
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
                      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
                  }),
              QDialog::Accepted);
    EXPECT_EQ(dialog.m_selected, "Timer2");
    // The names are database texts: the one chosen comes back as its bytes.
    dialog.m_instances = {plat::codepage::ToQString("Caf\xE9_1@Res1")};
    EXPECT_EQ(Run(dialog, [](QDialog& shown) { ClickOkOf(shown); }), QDialog::Accepted);
    // The one byte E9 becomes a Unicode character in the list and must return as that same single
    // byte, not as a two-byte UTF-8 sequence.
    EXPECT_EQ(dialog.m_selected, "Caf\xE9_1@Res1");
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

// Counts the context menus a box is asked for.
class MenuBox : public QWidget {
public:
    using QWidget::QWidget;
    int menus = 0;

protected:
    // The base handler is not called; counting is enough to show that a right click made on the
    // picture reached the box.
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
};

TEST_F(WorkbenchDialogsTest, BitmapFillsItsWindowIsReplacedAtItsOwnSizeAndMovesItsBox) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Writes a plain BMP of the given size and returns its path. The sizes used below all differ,
    // so a size alone tells which picture is shown. A failed save is reported with EXPECT because
    // ASSERT cannot be used in a lambda that returns a value.
    const auto picture = [&](const char* name, int width, int height) {
        const QString path = folder.filePath(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path.toStdString();
    };
    QWidget view;
    view.resize(400, 300);
    auto* box = new MenuBox(&view);
    box->setGeometry(50, 40, 200, 150);
    view.show();

    // A missing file: an empty window, its size standing for the picture.
    {
        Zam_CDlgBitmap empty(folder.filePath("none.bmp").toStdString(), box);
        empty.resize(120, 80);
        empty.show();
        Settle();
        EXPECT_TRUE(empty.GetBitmap().isNull());
        EXPECT_EQ(empty.GetBitmapSize(), QSize(120, 80));
    }

    const std::string stored = picture("Config.bmp", 40, 20);
    auto* bitmap = new Zam_CDlgBitmap(stored, box);
    bitmap->SetOwner(box);
    bitmap->setGeometry(10, 20, 80, 60);
    bitmap->show();
    Settle();
    EXPECT_EQ(bitmap->GetBitmapSize(), QSize(80, 60));  // scaled to the window

    // A read-only stored picture is replaced by the chosen one, shown at
    // its own size.
    std::filesystem::permissions(stored, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    ASSERT_TRUE(bitmap->ReplaceBitmap(picture("chosen.bmp", 30, 10)));
    EXPECT_EQ(bitmap->GetBitmapSize(), QSize(30, 10));
    // The file is read again from disk: 30 by 10 in place of 40 by 20 proves that the stored
    // picture was overwritten, not just the one on screen.
    EXPECT_EQ(QImage(QString::fromStdString(stored)).size(), QSize(30, 10));
    // A picture file that cannot be written: the source is shown.
    Zam_CDlgBitmap elsewhere(folder.filePath("no/such/Config.bmp").toStdString(), box);
    ASSERT_TRUE(elsewhere.ReplaceBitmap(picture("other.bmp", 16, 12)));
    EXPECT_EQ(elsewhere.GetBitmapSize(), QSize(16, 12));

    // Dragging the picture drags the box; a right click is the box's.
    QTest::mousePress(bitmap, Qt::LeftButton, {}, QPoint(5, 5));
    // The move is built by hand so that it carries the left button as held. From (5, 5) to (25,
    // 35) the pointer travels 20 and 30 pixels, which takes the box from (50, 40) to (70, 70).
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 35), bitmap->mapToGlobal(QPointF(25, 35)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bitmap, &move);
    QTest::mouseRelease(bitmap, Qt::LeftButton, {}, QPoint(25, 35));
    EXPECT_EQ(box->pos(), QPoint(70, 70));
    QTest::mouseClick(bitmap, Qt::RightButton, {}, QPoint(8, 8));
    EXPECT_EQ(box->menus, 1);
    Screenshot(view, "dialog-bitmap");
}

}  // namespace workbenchdialogs
