// The editor's small dialogs, filled from a chart built here and driven by
// their controls' signals.
#include <gtest/gtest.h>

#include <filesystem>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "editors/fc/Orkfc_Dlgs.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "workbench/tests/ZamTestSupport.h"

namespace {

// Each test hands the items of one small in-memory chart to a dialog, or builds a dialog from
// plain values, then plays the user by setting a current row and emitting the control's signal
// itself. No dialog is run modally, so nothing blocks, and the outcome is read from result() and
// the dialog's own members. GoogleTest makes a new fixture for each test, so the chart starts the
// same every time.
class OrkfcDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        // The item enters the chart through the pointer passed in, so the result of new is not
        // kept. The last flag picks the kind: true here gives "01: Begin", false on number 9 gives
        // "09: End".
        new Orkfc_CBeginEnd(&chart_, 1, 100, 20, true);
        Name(new Orkfc_CStep(&chart_, 5, 100, 80, 0, 0, ORKFC_LANG_ST, true), "Fill");
        Name(new Orkfc_CTest(&chart_, 6, 100, 140, ORKFC_LANG_ST, 0, 0, true, true), "Full");
        Name(new Orkfc_CSubProg(&chart_, 7, 250, 80, 0, 0, true), "Rinse");
        Name(new Orkfc_CIo(&chart_, 8, 250, 140, 0, 0, ORKFC_LANG_ST, true), "Valve");
        new Orkfc_CConnector(&chart_, 10, 400, 80, true);
        // Shares number 1 with BEGIN, yet the lists expected below show 01 once, as Begin:
        // comments are left out.
        new Orkfc_CComment(&chart_, 1, 400, 200, 0, 0, true);
        new Orkfc_CBeginEnd(&chart_, 9, 100, 300, false);
    }
    static void Name(Orkfc_CItem* item, const char* name) { item->SetName(name, false); }
    static QStringList Texts(const QTreeWidgetItem* node) {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
        return texts;
    }

    // Outlives the dialogs, which are locals of the test bodies, so the items they were given stay
    // valid while they exist.
    Orkfc_CDoc chart_;
};

TEST_F(OrkfcDialogsTest, ConnectToGroupsTheItemsAndAnswersTheNumber) {
    Orkfc_CDlgConnectTo dialog(chart_.Items());
    QTreeWidget* tree = dialog.GetTree();
    // Must stop the test on failure, because the loop below dereferences five top-level items.
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    const char* roots[] = {"Actions", "Tests", "SubProgs", "IOs", "Other"};
    const QStringList children[] = {{"05: Fill"}, {"06: Full"}, {"07: Rinse"}, {"08: Valve"}, {"09: End"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tree->topLevelItem(i)->text(0).toStdString(), roots[i]);
        // "Other" holds the END item only: no BEGIN, connector or comment.
        EXPECT_EQ(Texts(tree->topLevelItem(i)), children[i]) << roots[i];
    }
    // A double click on a group does not close the dialog.
    QTreeWidgetItem* actions = tree->topLevelItem(0);
    // Emitting the signal does not move the selection, so the current item is set first, as a real
    // click would do.
    tree->setCurrentItem(actions);
    emit tree->itemDoubleClicked(actions, 0);
    // 0 is both the initial result and QDialog::Rejected, so it shows that the dialog was not
    // accepted.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.m_nNumber, 0);
    EXPECT_TRUE(dialog.GetText()->text().isEmpty());
    QTreeWidgetItem* fill = actions->child(0);
    tree->setCurrentItem(fill);
    EXPECT_EQ(dialog.GetText()->text().toStdString(), "05: Fill");
    emit tree->itemDoubleClicked(fill, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nNumber, 5);
}

TEST_F(OrkfcDialogsTest, GotoListsBeginAndEndAndGivesTheChosenNumber) {
    Orkfc_CGotoDlg dialog(chart_.Items());
    QStringList lines;
    for (int i = 0; i < dialog.GetList()->count(); ++i) lines << dialog.GetList()->item(i)->text();
    EXPECT_EQ(lines, (QStringList{"01: Begin", "05: Fill", "06: Full", "07: Rinse", "08: Valve", "09: End"}));
    // Rows count from 0, so row 4 is the fifth line, "08: Valve".
    QListWidgetItem* valve = dialog.GetList()->item(4);
    dialog.GetList()->setCurrentItem(valve);
    emit dialog.GetList()->itemDoubleClicked(valve);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strChosen, "08: Valve");
    // The leading zero must not make the number octal: "08" is 8.
    EXPECT_EQ(dialog.GetChosenNumber(), 8);
}

TEST_F(OrkfcDialogsTest, TextDialogs) {
    // A read-only description can only be shown.
    Orkfc_CDlgDescriptor readOnly("filling", true);
    EXPECT_FALSE(readOnly.GetEdit()->isEnabled());
    EXPECT_FALSE(readOnly.GetButtons()->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(readOnly.GetText(), "filling");
    Orkfc_CDlgDescriptor writable("filling", false);
    EXPECT_TRUE(writable.GetButtons()->button(QDialogButtonBox::Ok)->isEnabled());

    // A rung comment holds at most 255 characters.
    Orkfc_CDlgRungComment comment(std::string(300, 'c'));
    // 300 characters go in and 255 come out: longer text is cut, not rejected.
    EXPECT_EQ(comment.GetText(), std::string(255, 'c'));

    // A jump label is chosen from the list or typed.
    Orkfc_CDlgJump jump({"Start", "Again"});
    ASSERT_EQ(jump.GetList()->count(), 2);
    jump.GetList()->setCurrentRow(1);
    EXPECT_EQ(jump.GetLabel(), "Again");
    // Row 1 is still current here, so "Start" below proves that the label follows the
    // double-clicked row.
    emit jump.GetList()->itemDoubleClicked(jump.GetList()->item(0));
    EXPECT_EQ(jump.result(), QDialog::Accepted);
    EXPECT_EQ(jump.GetLabel(), "Start");
}

// The layout dialog names its two groups: the chart's grid and zoom under
// "Document", the LD code's display, grid, zoom, ratio and adjustment under
// "Level 2 in LD", with the display choices "Name", "Alias" and
// "Name+Alias" and the ratio's edit labelled.
TEST_F(OrkfcDialogsTest, LayoutGroupsTheChartAndTheLadderSettings) {
    Orkfc_CDlgLayout dialog;
    // Searches nested children too, and returns null for an unknown title, hence the assertions
    // before the boxes are used.
    const auto group = [&dialog](const char* title) -> QGroupBox* {
        for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
            if (box->title() == QString::fromLatin1(title)) return box;
        return nullptr;
    };
    QGroupBox* document = group("Document");
    QGroupBox* ladder = group("Level 2 in LD");
    ASSERT_NE(document, nullptr);
    ASSERT_NE(ladder, nullptr);
    // Controls carry their numeric id as object name, so 515 is looked up as "515".
    const auto in = [](QGroupBox* box, int id) {
        return box->findChild<QWidget*>(QString::number(id)) != nullptr;
    };
    for (int id : {515, 517, 518, 519, 520, 521}) {
        EXPECT_TRUE(in(document, id)) << id;
        EXPECT_FALSE(in(ladder, id)) << id;
    }
    for (int id : {522, 523, 524, 570, 529, 532, 535, 538, 541, 543, 526}) {
        EXPECT_TRUE(in(ladder, id)) << id;
        EXPECT_FALSE(in(document, id)) << id;
    }
    QStringList modes;
    for (int id : {522, 523, 524}) modes << ladder->findChild<QRadioButton*>(QString::number(id))->text();
    EXPECT_EQ(modes, (QStringList{"Name", "Alias", "Name+Alias"}));
    QLabel* ratio = nullptr;
    // Finds the label through its buddy, which ties the caption to edit 543 and not just to some
    // text in the group.
    for (QLabel* label : ladder->findChildren<QLabel*>())
        if (label->buddy() == ladder->findChild<QWidget*>("543")) ratio = label;
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->text(), "X/Y ratio:");
    // The dialog is never shown, so it is sized to its contents before the grab.
    dialog.adjustSize();
    // QPixmap::save does not create missing folders.
    std::filesystem::create_directories(VELMORA_OUT_DIR "/artifacts");
    dialog.grab().save(QString::fromLatin1(VELMORA_OUT_DIR "/artifacts/orkfc-layout-dialog-groups.png"));
}

}  // namespace
