// The version-control dialogs driven by mouse and keys: a comment typed in
// the check-in dialog becomes the log message of a revision in the module
// Ciro, the history dialog lists the revisions and fetches one by its tag,
// and the options dialog keeps its switch in the project's options file.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "platform/testsupport/TestEnv.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/dialogs/Zam_CDlgHistoryReport.h"
#include "workbench/dialogs/Zam_CDlgVersionControl.h"
#include "workbench/dialogs/Zam_CDlgViewDifferences.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace versioncontrol {

using namespace zamsheet;
using plat::testsupport::TestEnv;

// Googletest builds a new fixture for each test, so every test starts with its own environment and
// an empty history. The repository lies inside the working folder, which lies inside the project
// folder Prj.
class VersionControlDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        // A skip in SetUp returns at once and the test body does not run, so no body sees repo_
        // and work_ empty. The application is created first because the dialogs are widgets.
        if (!Zam_CiroIsEnabled("")) GTEST_SKIP() << "version control (module Ciro with rcs) is not available";
        repo_ = env_.Path("Prj/VSC/repository");
        work_ = env_.Path("Prj/VSC");
    }
    // Checks `content` in as the resource's document with the comment typed
    // into the check-in dialog.
    void CheckInTyped(const std::string& content, const std::string& type, const std::string& comment) {
        // The last argument is the element's kind; 2 gives the caption "Check In Resource"
        // expected below.
        Zam_CProjectElement resource(nullptr, 7, "Res1", "", "", 2);
        Zam_CDlgCheckIn dialog(&resource);
        // The callback has to be registered before exec(), which blocks until the dialog closes.
        // The steps inside run while the dialog is open.
        WhenModalShown([&](QDialog& shown) {
            EXPECT_EQ(shown.windowTitle(), "Check In Resource");
            auto* title = shown.findChild<QLabel*>("title");
            EXPECT_EQ(title->text(), "Check in of Res1");
            Type(shown, "comment", comment);
            Screenshot(shown, "vcs-check-in");
            QTest::keyClick(shown.findChild<QLineEdit*>("comment"), Qt::Key_Return);
        });
        // A fatal assertion here leaves only this helper, not the calling test, which goes on and
        // may then report follow-up failures about its revisions.
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        ASSERT_EQ(dialog.m_comment, comment);
        // The file name is the same whatever the type, so repeated calls in one test add revisions
        // 1.1, 1.2 and so on to one document.
        const std::string path = env_.WriteFile("Prj/VSC/Cfg1.Res1.xml", content);
        std::string label;
        ASSERT_NE(Zam_CiroCheckIn(repo_, path, Zam_CheckInMessage("5.0", "", type, dialog.m_comment), false, label, work_), 0);
        const std::vector<std::string> files = {path};
        // Only a type with a version after its colon gets a tag: "R:1.3" yields "1.3", then "1-3"
        // and the tag "R1-3", while a plain "R" gets none. The dots have to go because rcs does
        // not allow them in symbolic names. The tag is added after the check-in, so the revision
        // it marks exists.
        if (type.size() > 1) ASSERT_NE(Zam_CiroAddTag(repo_, "R" + ReplaceDots(type.substr(2)), files, work_), 0);
    }
    static std::string ReplaceDots(std::string text) {
        for (char& c : text) c = c == '.' ? '-' : c;
        return text;
    }
    // The row must exist. Item rectangles are in viewport coordinates and the viewport receives
    // the mouse, so the click goes there and not to the tree itself. Without a modifier the click
    // selects the row alone; with Control it adds the row to the selection.
    static void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers keys = {}) {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, rect.center());
        Settle();
    }
    TestEnv env_;
    std::string repo_, work_;
};

// The list is newest first: row 0 is the untagged 1.2 and row 1 is 1.1 with the tag R1-3. Choosing
// row 1 therefore shows both that the older content comes back and that its tag is reported.
TEST_F(VersionControlDialogsTest, HistoryListsTypedCheckInsAndGetFetchesTheChosenRevisionByItsTag) {
    CheckInTyped("<res>one</res>\n", "R:1.3", "first wiring");
    CheckInTyped("<res>two</res>\n", "R", "later");

    Zam_CProjectElement resource(nullptr, 7, "Res1", "", "", 2);
    Zam_CDlgViewHistory history(&resource, repo_, env_.Path("Prj"), work_, "", "Cfg1.Res1", "Resource", 0);
    EXPECT_EQ(history.windowTitle(), "Velmora History of \"Cfg1/Res1\"");
    ASSERT_EQ(history.GetRevisions().size(), 2u);
    // The comment typed as "first wiring" comes back from the log with a trailing space, which the
    // comparison has to include.
    EXPECT_EQ(history.GetRevisions()[1].comment, "first wiring ");

    CollectingMessages messages;
    // The sink holds a pointer to messages, so it is declared after it and destroyed before it.
    plat::usermsg::ScopedSink sink(&messages);
    // The answer is queued before the dialog runs, because the question appears in the middle of
    // the click on Get.
    messages.ScriptAnswers({plat::usermsg::IDOK});
    WhenModalShown([&](QDialog& shown) {
        auto* list = shown.findChild<QTreeWidget*>("revisions");
        auto* get = shown.findChild<QPushButton*>("get");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "1.2");
        EXPECT_EQ(list->topLevelItem(1)->text(4), "Resource");
        EXPECT_FALSE(get->isEnabled()) << "nothing selected";
        ClickRow(list, 0);
        EXPECT_TRUE(get->isEnabled());
        // Get and Details need exactly one selected row, Diff works on two. The plain click
        // further down reduces the selection to row 1 again before Get is pressed.
        ClickRow(list, 1, Qt::ControlModifier);
        EXPECT_FALSE(get->isEnabled()) << "two rows selected";
        EXPECT_FALSE(shown.findChild<QPushButton*>("details")->isEnabled()) << "two rows selected";
        EXPECT_TRUE(shown.findChild<QPushButton*>("diff")->isEnabled());
        EXPECT_TRUE(shown.findChild<QPushButton*>("report")->isEnabled());
        EXPECT_FALSE(shown.findChild<QPushButton*>("help")->isEnabled());
        ClickRow(list, 1);
        Screenshot(shown, "vcs-history");
        QTest::mouseClick(get, Qt::LeftButton);
    });
    ASSERT_EQ(history.exec(), QDialog::Accepted);
    EXPECT_EQ(history.GetFetchedTag(), "R1-3");
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_NE(messages.Entries()[0].text.find("Getting a version a Resource without getting the whole Configuration"),
              std::string::npos);
    // The second check-in last wrote "two" to this file, so reading "one" shows that Get replaced
    // the working document.
    EXPECT_EQ(TestEnv::ReadFile(work_ + "/Cfg1.Res1.xml"), "<res>one</res>\n");
}

TEST_F(VersionControlDialogsTest, GetStaysOffWhenLockedAndCancelsWithoutVersionControl) {
    CheckInTyped("<res>one</res>\n", "R:1.1", "c");
    CollectingMessages messages;
    plat::usermsg::ScopedSink sink(&messages);
    {
        // The final argument 1 keeps Get disabled even with one row selected; the other dialogs
        // here pass 0. The document name may carry its .xml ending, as here, or leave it out, as
        // in the first test.
        Zam_CDlgViewHistory locked(nullptr, repo_, env_.Path("Prj"), work_, "", "Cfg1.Res1.xml", "Resource", 1);
        WhenModalShown([&](QDialog& shown) {
            ClickRow(shown.findChild<QTreeWidget*>("revisions"), 0);
            EXPECT_FALSE(shown.findChild<QPushButton*>("get")->isEnabled());
        });
        EXPECT_EQ(locked.exec(), QDialog::Rejected);
    }
    Zam_CDlgViewHistory history(nullptr, repo_, env_.Path("Prj"), work_, "", "Cfg1.Res1.xml", "Resource", 0);
    WhenModalShown([&](QDialog& shown) {
        ClickRow(shown.findChild<QTreeWidget*>("revisions"), 0);
        // The variable is changed only now, when the list is already filled and the row selected,
        // so version control disappears between opening the dialog and pressing Get.
        env_.Set("VELMORA_RCS_DIR", env_.Path("none"));
        QTest::keyClick(shown.findChild<QPushButton*>("get"), Qt::Key_Space);
    });
    EXPECT_EQ(history.exec(), QDialog::Rejected);
    // No message was collected, so the dialog gives up before it asks the question that precedes a
    // normal Get.
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_EQ(history.GetFetchedTag(), "");

    // A document without history lists nothing.
    Zam_CDlgViewHistory empty(nullptr, repo_, env_.Path("Prj"), work_, "", "Other", "POU", 0);
    EXPECT_TRUE(empty.GetRevisions().empty());
}

// Before a project is got from its history the user may back it up into a
// folder beside it: a name with a separator, or the project folder's own
// name, is refused and asked again; a plain name gets the copy.
TEST_F(VersionControlDialogsTest, AProjectBackupNameThatLeadsElsewhereIsRefusedAndAskedAgain) {
    // The type "P" has no version, so no tag is added. The document is still Cfg1.Res1.xml; it is
    // the "Project" argument of the history dialog that leads to the backup question.
    CheckInTyped("<prj>one</prj>\n", "P", "first");
    // This file lies in the project folder itself, outside VSC, and serves as proof that the
    // backup copied the project.
    env_.WriteFile("Prj/PrjLibrary.mdb", "db");
    Zam_CDlgViewHistory history(nullptr, repo_, env_.Path("Prj"), work_, "", "Cfg1.Res1", "Project",
                                0);
    CollectingMessages messages;
    plat::usermsg::ScopedSink sink(&messages);
    // Yes accepts the offer of a backup and leads to the name dialog.
    messages.ScriptAnswers({plat::usermsg::IDYES});
    std::vector<std::string> refusals;
    WhenModalShown([&](QDialog& shown) {
        ClickRow(shown.findChild<QTreeWidget*>("revisions"), 0);
        // This inner callback is registered before Get is clicked, because the click does not
        // return until the name dialog has closed.
        WhenModalShown([&](QDialog& names) {
            EXPECT_EQ(names.windowTitle(), "Project Backup Name");
            for (const char* name : {"bak/one", "Prj", "bak1"}) {
                Retype(names, "ZamName", name);
                QTest::keyClick(names.findChild<QLineEdit*>("ZamName"), Qt::Key_Return);
                Settle();
                // A refused name leaves the dialog open with its message as the latest entry.
                // After "bak1" the dialog has closed and nothing is recorded, so three names give
                // two refusals.
                if (names.isVisible()) {
                    refusals.push_back(messages.Entries().back().text);
                    Screenshot(names, "vcs-backup-name-refused");
                }
            }
        });
        QTest::mouseClick(shown.findChild<QPushButton*>("get"), Qt::LeftButton);
    });
    history.exec();
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0],
              "\"bak/one\" cannot be the name of the project's backup: it must be the name of a "
              "new folder "
              "beside the project folder, without \"/\", \"\\\" or \"..\".");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(refusals[1].rfind("\"Prj\" cannot be", 0), 0u) << refusals[1];
    // The refused "bak/one" must not leave even its parent folder behind.
    EXPECT_FALSE(std::filesystem::exists(env_.Path("bak")));
    EXPECT_EQ(TestEnv::ReadFile(env_.Path("bak1/PrjLibrary.mdb")), "db");
}

// The details dialog walks the records and the history list follows; the
// report of two selected records lists them, with details when asked, and
// is written to the file chosen.
TEST_F(VersionControlDialogsTest, DetailsWalkTheRevisionsAndTheReportIsWrittenToAFile) {
    // Three check-ins give rows 0, 1 and 2 for revisions 1.3, 1.2 and 1.1.
    CheckInTyped("<res>one</res>\n", "R:1.1", "first");
    CheckInTyped("<res>two</res>\n", "R:1.2", "second");
    CheckInTyped("<res>three</res>\n", "R:1.3", "third");
    Zam_CDlgViewHistory history(nullptr, repo_, env_.Path("Prj"), work_, "", "Cfg1.Res1", "Resource", 0);
    const std::string file = env_.Path("report.txt");
    std::string preview;
    WhenModalShown([&](QDialog& shown) {
        auto* list = shown.findChild<QTreeWidget*>("revisions");
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_TRUE(shown.findChild<QPushButton*>("report")->isEnabled()) << "no row selected";
        EXPECT_FALSE(shown.findChild<QPushButton*>("diff")->isEnabled()) << "no row selected";
        ClickRow(list, 0);
        WhenModalShown([&](QDialog& details) {
            auto* next = details.findChild<QPushButton*>("next");
            auto* previous = details.findChild<QPushButton*>("previous");
            EXPECT_EQ(details.findChild<QLabel*>("version")->text(), "1.3");
            EXPECT_FALSE(next->isEnabled()) << "on the first record";
            // Previous moves to older records, down the list: two clicks go from 1.3 over 1.2 to
            // 1.1, where the button turns itself off.
            QTest::mouseClick(previous, Qt::LeftButton);
            QTest::mouseClick(previous, Qt::LeftButton);
            EXPECT_EQ(details.findChild<QLabel*>("version")->text(), "1.1");
            EXPECT_EQ(details.findChild<QPlainTextEdit*>("comment")->toPlainText(), "first ");
            EXPECT_FALSE(previous->isEnabled()) << "on the last record";
            EXPECT_TRUE(list->topLevelItem(2)->isSelected());
            Screenshot(details, "vcs-history-details");
            QTest::keyClick(&details, Qt::Key_Escape);
        });
        QTest::mouseClick(shown.findChild<QPushButton*>("details"), Qt::LeftButton);
        EXPECT_TRUE(list->topLevelItem(2)->isSelected());
        EXPECT_FALSE(list->topLevelItem(0)->isSelected());

        // Row 2 is still selected from the walk through the details, so this adds row 1 to it. The
        // rows are picked in the order 1.1, 1.2, yet the report must list 1.2 first.
        ClickRow(list, 1, Qt::ControlModifier);
        WhenModalShown([&](QDialog& report) {
            ClickBox(report.findChild<QCheckBox*>("includeDetails"));
            WhenModalShown([&](QDialog& shownPreview) {
                preview = shownPreview.findChild<QPlainTextEdit*>("reportText")->toPlainText().toStdString();
                Screenshot(shownPreview, "vcs-history-report-preview");
            });
            QTest::mouseClick(report.findChild<QPushButton*>("preview"), Qt::LeftButton);
            // Each callback is registered just before the click that opens its dialog: first the
            // preview, then the file chooser.
            WhenModalShown([&](QDialog& chooser) {
                // This is the object name of the input field in Qt's own file dialog. A native
                // chooser has no such child, hence the null check.
                auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                QTest::keyClicks(name, QString::fromStdString(file));
                QTest::keyClick(name, Qt::Key_Return);
            });
            QTest::mouseClick(report.findChild<QPushButton*>("ok"), Qt::LeftButton);
        });
        QTest::mouseClick(shown.findChild<QPushButton*>("report"), Qt::LeftButton);
    });
    history.exec();
    // Ten header lines and seven per record with details, in list order.
    const std::string text = TestEnv::ReadFile(file);
    // Two records with details make 10 + 14 = 24 lines. Counting line feeds works for the file,
    // which ends lines with CR LF, and for the preview, which has LF alone.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10 + 2 * 7) << text;
    EXPECT_NE(text.find("selected revisions: 2\r\n"), std::string::npos);
    EXPECT_LT(text.find("revision 1.2\r\n"), text.find("revision 1.1\r\n"));
    EXPECT_NE(text.find("Comment: first \r\n"), std::string::npos);
    EXPECT_EQ(std::count(preview.begin(), preview.end(), '\n'), 10 + 2 * 7);

    // These are the two newest revisions, 1.3 and 1.2, not the pair selected in the dialog.
    // Without details the header has six lines and each record six, 18 in all.
    const std::vector<structDetails> two(history.GetRevisions().begin(), history.GetRevisions().begin() + 2);
    const std::string plain = Zam_HistoryReportText(history.GetHeader(), two, false);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 6 + 2 * 6) << plain;
    EXPECT_EQ(plain.find("Comment: "), std::string::npos);
}

// Diff of two revisions opens a view on files of their own, which the view
// deletes when it closes; a second view opened meanwhile uses other files.
TEST_F(VersionControlDialogsTest, DiffOfTwoRevisionsOpensAViewOnFilesOfItsOwn) {
    CheckInTyped("<res name=\"one\"/>\n", "R:1.1", "first");
    CheckInTyped("<res name=\"two\"/>\n", "R:1.2", "second");
    auto prepared = [this] {
        std::vector<std::string> files;
        // The "$" after the document name picks out the files prepared for views; the document
        // Cfg1.Res1.xml itself does not match.
        for (const auto& entry : std::filesystem::directory_iterator(work_))
            if (entry.path().filename().string().find("Cfg1.Res1$") == 0) files.push_back(entry.path().string());
        return files;
    };
    // Over a main window of its own, as the workbench opens it.
    QWidget owner;
    // The owner is declared before the history dialog, its child, and so outlives it. In the
    // reverse order the parent would delete a child that lives on the stack.
    owner.show();
    Zam_CDlgViewHistory history(nullptr, repo_, env_.Path("Prj"), work_, "", "Cfg1.Res1", "Resource", 0, &owner);
    std::vector<Zam_CDlgViewDifferences*> views;
    WhenModalShown([&](QDialog& shown) {
        auto* list = shown.findChild<QTreeWidget*>("revisions");
        ClickRow(list, 0);
        ClickRow(list, 1, Qt::ControlModifier);
        // The same two rows are compared twice while the first view is still open, so shared file
        // names would show up as fewer than four files.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(shown.findChild<QPushButton*>("diff"), Qt::LeftButton);
            Settle();
        }
        // The history stays open and the views take the mouse meanwhile:
        // the second one is closed by its Close button.
        std::vector<Zam_CDlgViewDifferences*> open;
        // The views are windows of their own, so they are found among the application's top-level
        // widgets. Hidden ones are passed over, as a closed view may still exist.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Zam_CDlgViewDifferences*>(top); found && found->isVisible())
                open.push_back(found);
        ASSERT_EQ(open.size(), 2u);
        EXPECT_EQ(prepared().size(), 4u) << "two files for each view";
        // The guarded pointer becomes null if the view deletes itself on closing, so the check
        // after the click can accept a deleted view as well as a hidden one.
        QPointer<Zam_CDlgViewDifferences> second = open[1];
        // Through the window, as the platform delivers a click (a click
        // handed to the button itself would pass a modal block).
        QPushButton* close = second->findChild<QPushButton*>("close");
        // A click sent to the window needs window coordinates, so the button's centre is mapped to
        // the view.
        const QPoint at = close->mapTo(second.data(), close->rect().center());
        QTest::mouseClick(second->windowHandle(), Qt::LeftButton, {}, at);
        Settle();
        EXPECT_TRUE(second.isNull() || !second->isVisible()) << "the history dialog blocks the views";
        EXPECT_TRUE(shown.isVisible());
    });
    history.exec();
    // The search is repeated after the history dialog has ended, which shows that the remaining
    // view survives it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<Zam_CDlgViewDifferences*>(top); view && view->isVisible()) views.push_back(view);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(prepared().size(), 2u) << "two files for the view left open, the closed one's gone";
    bool modified = false;
    // The revisions differ in the value of one attribute, "one" against "two", so at least one
    // line must count as modified.
    for (const structLineData& line : views[0]->Lines()) modified = modified || line.m_status == structLineData::kModified;
    EXPECT_TRUE(modified);
    Screenshot(*views[0], "vcs-history-diff");
    for (Zam_CDlgViewDifferences* view : views) view->close();
    Settle();
    EXPECT_TRUE(prepared().empty());
}

// This test needs no version control and does not use the fixture, so it also runs where the
// others are skipped and has to create the application itself.
TEST(VersionControlOptions, TheSwitchIsKeptInTheProjectsOptionsFileAndTheCaptionNamesTheKind) {
    zamtest::EnsureApplication();
    TestEnv env;
    const std::string folder = env.Path("Prj");
    std::filesystem::create_directories(folder);
    {
        // The inner scope destroys this dialog before the value is read again, so the 1 found by
        // the next dialog can only come from the options file.
        Zam_CDlgVSCOptions options(folder);
        EXPECT_EQ(options.m_alwaysCheckInOnlyModified, 0) << "no options file";
        WhenModalShown([&](QDialog& shown) {
            ClickBox(shown.findChild<QCheckBox*>("onlyModified"));
            Screenshot(shown, "vcs-options");
            QTest::keyClick(&shown, Qt::Key_Return);
        });
        ASSERT_EQ(options.exec(), QDialog::Accepted);
    }
    EXPECT_EQ(Zam_CDlgVSCOptions(folder).m_alwaysCheckInOnlyModified, 1);

    // Kind 9 has no name of its own, and its caption ends after "Check In" and the space.
    struct Case {
        int kind;
        const char* caption;
    } cases[] = {{0, "Check In Project"}, {1, "Check In Configuration"}, {6, "Check In POU"}, {9, "Check In "}};
    for (const Case& c : cases) {
        Zam_CProjectElement element(nullptr, 1, "E", "", "", static_cast<uint16_t>(c.kind));
        // The dialog is never shown: the caption is already set once it is constructed.
        EXPECT_EQ(Zam_CDlgCheckIn(&element).windowTitle(), c.caption);
    }
}

}  // namespace versioncontrol
