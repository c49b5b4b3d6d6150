// The "Add/Remove dependencies" dialog on the sample project, driven by the
// mouse: adding, removing and Cancel restoring the project's libraries; its
// Information and Status tabs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "platform/text/Text.h"
#include "toolchain/core/Tov_Output.h"
#include "workbench/dialogs/Zam_CProShowDep.h"
#include "workbench/dialogs/Zam_CShowDep.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"

namespace showdep {

using namespace zamsheet;

// Drives a Zam_CShowDep dialog over the opened sample project with simulated mouse clicks, then
// compares the list on screen with what structure_.GetDependency() holds. The file chooser is
// replaced by a lambda that returns the test's next variable, so a test sets next before clicking
// Add. Confirmations are queued in messages_ before the click that raises them, and the same
// object records the texts shown. The last test goes through dialog.GetSheet() to reach the two
// tabs and puts its own report in place of the real one.
class ShowDepTest : public SampleSheetTest {
protected:
    void SetUp() override { OpenSample(); }
    // A library made from the installation's library template.
    std::string MakeLibrary(const std::string& name) {
        // The database file has the same name in every library, so the folder alone tells two
        // libraries apart.
        const std::string folder = install_.Env().Path("Libs/" + name);
        std::filesystem::create_directories(folder);
        // copy_file creates no parent folder and throws when the destination exists, so the folder
        // is made first and a name can be used once per test.
        std::filesystem::copy_file(install_.ProjectsFolder() + "/Tpl/libmonoresource/PrjLibrary.mdb",
                                   folder + "/PrjLibrary.mdb");
        return folder + "/PrjLibrary.mdb";
    }
    // Texts come back in row order, so comparing the result with a vector also checks the order
    // shown.
    std::vector<std::string> Listed(QDialog& dialog) {
        std::vector<std::string> texts;
        auto* list = dialog.findChild<QListWidget*>("libraries");
        for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }
    void Click(QDialog& dialog, const char* name) {
        auto* b = dialog.findChild<QPushButton*>(name);
        // A fatal assertion returns from this helper only: with the button missing, the calling
        // test still runs on to its next checks.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        Settle();
    }
};

TEST_F(ShowDepTest, CancelAfterAddingAndRemovingRestoresTheInitialLibraries) {
    const std::string lib1 = MakeLibrary("Lib1"), lib2 = MakeLibrary("Lib2"), lib3 = MakeLibrary("Lib3");
    // Added before the dialog is built, so these two libraries belong to the state that Cancel has
    // to bring back.
    ASSERT_EQ(structure_.AddDependency(lib1), 1);
    ASSERT_EQ(structure_.AddDependency(lib2), 1);
    const std::vector<std::string> initial = structure_.GetDependency();

    Zam_CShowDep dialog(structure_);
    std::string next = lib3;
    dialog.SetFileChooser([&](const std::string&) { return next; });
    dialog.show();
    Settle();
    ASSERT_EQ(Listed(dialog), (std::vector<std::string>{Zam_CShowDep::StripFileName(lib1), Zam_CShowDep::StripFileName(lib2)}));

    Click(dialog, "add");
    Click(dialog, "add");  // the same library twice is listed once
    EXPECT_EQ(Listed(dialog).size(), 3u);
    EXPECT_EQ(structure_.GetDependency().size(), 3u) << "the project changes at once";

    // Remove Lib1: select it, confirm.
    auto* list = dialog.findChild<QListWidget*>("libraries");
    // An item view takes its mouse events on the viewport, and visualItemRect() gives viewport
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    messages_.ScriptAnswers({plat::usermsg::IDOK});
    Click(dialog, "remove");
    EXPECT_EQ(Listed(dialog).size(), 2u);
    EXPECT_EQ(structure_.GetDependency().size(), 2u);
    EXPECT_NE(messages_.Entries().back().text.find("Before removing " + Zam_CShowDep::StripFileName(lib1)), std::string::npos);
    Screenshot(dialog, "dependencies");

    Click(dialog, "cancel");
    std::vector<std::string> after = structure_.GetDependency();
    std::vector<std::string> expected = initial;
    // Lib1 was removed and has to be put back, so its place may differ; sorting both sides leaves
    // the order out of the check.
    std::sort(after.begin(), after.end());
    std::sort(expected.begin(), expected.end());
    // Fatal because the loop below indexes expected by the size of after.
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(plat::text::EqualsNoCase(after[i], expected[i])) << after[i];
}

TEST_F(ShowDepTest, RemovingTheLastDisablesRemoveAndAProjectIsRefused) {
    const std::string lib1 = MakeLibrary("Lib1");
    Zam_CShowDep dialog(structure_);
    std::string next = install_.SampleDatabase();  // a project, not a library
    // next is captured by reference, so assigning it later changes the file that the following Add
    // receives.
    dialog.SetFileChooser([&](const std::string&) { return next; });
    dialog.show();
    Settle();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("remove")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("browse")->isEnabled());
    Click(dialog, "add");
    EXPECT_TRUE(Listed(dialog).empty());
    ASSERT_FALSE(messages_.Entries().empty());
    // rfind() with position 0 can match only at the start, so a result of 0 means the message
    // begins with this text.
    EXPECT_EQ(messages_.Entries().back().text.rfind("The file you selected represents a project", 0), 0u);
    EXPECT_TRUE(structure_.GetDependency().empty());

    next = lib1;
    Click(dialog, "add");
    ASSERT_EQ(Listed(dialog).size(), 1u);
    EXPECT_TRUE(dialog.findChild<QPushButton*>("remove")->isEnabled());
    messages_.ScriptAnswers({plat::usermsg::IDOK});
    Click(dialog, "remove");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("remove")->isEnabled());
    Click(dialog, "ok");
    EXPECT_TRUE(structure_.GetDependency().empty()) << "OK keeps the changes";
}

TEST_F(ShowDepTest, TheStatusTabRunsTheLibraryReportAndInformationKeepsItsText) {
    const std::string lib1 = MakeLibrary("Lib1"), lib2 = MakeLibrary("Lib2");
    Zam_CShowDep dialog(structure_);
    dialog.show();
    Settle();
    Zam_CProShowDep* sheet = dialog.GetSheet();
    EXPECT_EQ(sheet->InfoText(), "") << "nothing selected";
    std::string next = lib1;
    dialog.SetFileChooser([&](const std::string&) { return next; });
    Click(dialog, "add");
    next = lib2;
    Click(dialog, "add");
    // Taken while Information is showing; it must still match at the end, although another library
    // is selected under Status in between.
    const std::string comment = sheet->InfoText();

    auto* tabs = sheet->findChild<QTabWidget*>();
    auto clickTab = [&](int index) {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        Settle();
    };
    // The real report of the project first.
    clickTab(1);
    EXPECT_EQ(sheet->GetPictureIndex(), 1);
    QListWidget* status = sheet->GetStatusPage()->GetList();
    // On an empty list currentRow() is -1 and so is count() - 1, so without this check the test of
    // the selected row would pass with no lines at all.
    ASSERT_GT(status->count(), 0);
    for (int i = 0; i < status->count(); ++i) {
        const QString line = status->item(i)->text();
        EXPECT_FALSE(line.endsWith('\n')) << line.toStdString();
    }
    EXPECT_EQ(status->currentRow(), status->count() - 1) << "the last line is selected";
    Screenshot(dialog, "dependencies-status");

    // A report of ours: one line end dropped, a long line scrolls.
    int reports = 0;
    const std::string wide(400, 'W');
    // Setting a report does not run it: the counter reaches 1 only through the selection that
    // follows. The lambda holds reports and wide by reference, so both must outlive its calls.
    sheet->SetReport([&](Tov_IBuildObserver& observer, const std::string&) {
        ++reports;
        for (const std::string& text : {std::string("first\r\n"), std::string("second\n"), wide}) {
            Tov_OutputLine line;
            line.text = text;
            observer.OnOutputLine(line);
        }
    });
    // Another library selected while Status shows: the report again.
    auto* list = dialog.findChild<QListWidget*>("libraries");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    Settle();
    EXPECT_EQ(reports, 1);
    // The three lines replace those of the real report instead of following them.
    ASSERT_EQ(status->count(), 3);
    // Only the final line feed goes: "first\r\n" keeps its carriage return, while "second\n"
    // becomes "second".
    EXPECT_EQ(status->item(0)->text().toStdString(), "first\r");
    EXPECT_EQ(status->item(1)->text().toStdString(), "second");
    // The 400 letters of the third line make it wider than the viewport, which gives the scroll
    // bar a range above 0.
    EXPECT_GT(sheet->GetStatusPage()->GetGreatestWidth(), status->viewport()->width());
    EXPECT_GT(status->horizontalScrollBar()->maximum(), 0);

    // Back on Information: the text it was given last, before Status.
    clickTab(0);
    EXPECT_EQ(sheet->GetPictureIndex(), 0);
    EXPECT_EQ(sheet->InfoText(), comment);
    clickTab(1);
    EXPECT_EQ(reports, 2) << "each activation runs the report";
    // Still 3 and not 6, since the list is emptied before the second run fills it.
    EXPECT_EQ(status->count(), 3);
}

}  // namespace showdep
