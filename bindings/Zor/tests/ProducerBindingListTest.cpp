// A producer group of Res1 of the sample project in its dialog: a new group
// opened from the external bindings dialog gets the first free number and
// the first distributed network; an existing group moved to another network
// with the keys takes that network's defaults, loses a variable with the
// Delete key and is written only on save; a refused write is reported with
// the dialog left open and nothing kept; a taken or impossible number keeps
// the dialog open. The picture is kept as
// artifacts/zor-producer-group.png.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_CExtBindingList.h"
#include "bindings/Zor/Zor_CProducerBindingList.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/Zor/tests/ZorDriving.h"
#include "bindings/tests/DialogDriving.h"
#include "bindings/tests/FumTestProject.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace zor_producer_binding_list_test {

using namespace fumtest;
using fumdrive::Click;
using seltest::OnModal;

class ZorProducerBindingListTest : public fumdrive::WindowTest {
protected:
    void SetUp() override {
        fumdrive::WindowTest::SetUp();
        // Two distributed networks in the architecture: Ethernet (Timeout
        // 500) and Fieldbus (Cycle 20, Retries 3).
        Sql("INSERT INTO Network (RefNet, Name, LocalNet, DistributedNet, UsedForBinding) VALUES "
            "(4, 'Fieldbus', 0, 1, 1)");
        Sql("INSERT INTO VarNetPara (RefVarNetPara, Name, RefNet, Number, RefFormat, \"Default\", RefAccess, "
            "SingleTextLine) VALUES (41, 'Cycle', 4, 1, 3, '20', 1, 'Cycle'), (42, 'Retries', 4, 2, 3, '3', 1, "
            "'Retries')");
        Sql("INSERT INTO \"Zam Network\" (RefNet) VALUES (2), (4)");
        // Res1 exports group 3 over Ethernet: Count (Timeout 700) and
        // MaxCount.
        Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupComment, GroupID, RefResource, "
            "RefNet) VALUES (31, 'to others', 3, 1, 2)");
        Sql("INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, RefSymbol) VALUES "
            "(301, 31, " + N(kCount) + "), (302, 31, " + N(kMaxCount) + ")");
        Sql("INSERT INTO \"Instance of Exported VarNetPara\" (RefInstance, RefExportedBindingVar, RefVarNetPara, "
            "Value) VALUES (901, 301, 21, '700'), (902, 302, 21, '500')");
    }
    std::string Values() {
        return Query("SELECT group_concat(v.RefSymbol || ':' || p.RefVarNetPara || '=' || p.Value, ' ') FROM "
                     "(SELECT * FROM \"Instance of Exported VarNetPara\" ORDER BY RefExportedBindingVar, "
                     "RefVarNetPara) p JOIN ExportedBindingVars v ON v.RefExportedBindingVar = "
                     "p.RefExportedBindingVar");
    }
    static QToolButton* Button(CPaneCaptionBar* bar, int id) {
        const auto buttons = bar->ButtonsOf(id);
        return buttons.empty() ? nullptr : static_cast<QToolButton*>(buttons[0]);
    }
    static void ClickCell(CGridCtrl* grid, int row, int column) {
        Click(grid->viewport(), grid->CellRect(row, column).center());
    }
    static QPushButton* Ok(QDialog& dialog) { return dialog.findChild<QPushButton*>("ok"); }
};

// With groups 1 and 2 (of Res2) and 4 in the project, New in the producer
// bar opens group 3 over the first distributed network; its comment typed
// and OK clicked, the group is stored and listed.
TEST_F(ZorProducerBindingListTest, ANewGroupGetsTheFirstFreeNumberAndTheFirstNetwork) {
    Sql("UPDATE ExportedBindingGroups SET GroupID = 4 WHERE RefExportedBindingGroup = 31");
    Sql("INSERT INTO ExportedBindingGroups (GroupComment, GroupID, RefResource, RefNet) VALUES ('a', 1, 2, 2), "
        "('b', 2, 2, 2)");
    Zor_CExtBindingList list;
    ASSERT_EQ(list.Init(project_ + "/PrjLibrary.mdb", kRes1, project_ + "/Config1/Res1", server_.get(), 0), 1);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.NextProducerGroupNumber(), 3);
    bool ran = false;
    OnModal([&](QDialog* shown) {
        auto* dialog = dynamic_cast<Zor_CProducerBindingList*>(shown);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->GroupNumberEdit()->text(), "3");
        EXPECT_EQ(dialog->NetworkBox()->currentText(), "Ethernet");
        EXPECT_EQ(dialog->NetworkBox()->count(), 2);  // the distributed networks drawn
        EXPECT_TRUE(dialog->ParameterValues().empty());  // no variable yet
        EXPECT_TRUE(Button(dialog->CaptionBar(), Zor_CProducerBindingList::CmdNewVariable)->isEnabled());
        EXPECT_FALSE(Button(dialog->CaptionBar(), Zor_CProducerBindingList::CmdHelp)->isEnabled());
        EXPECT_EQ(dialog->Status()->text().toStdString(), Zor_Text(ZOR_STR_HELP_NOT_BUILT));
        Click(dialog->CommentEdit());
        QTest::keyClicks(dialog->CommentEdit(), "new group");
        Click(Ok(*dialog));
    });
    Click(Button(list.ProducerBar(), Zor_CExtBindingList::CmdNewProducer));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_EQ(Query("SELECT GroupComment || ':' || RefResource || ':' || RefNet FROM ExportedBindingGroups WHERE "
                    "GroupID = 3"),
              "new group:1:2");
    ASSERT_EQ(list.ExportedGroups().size(), 2u);
    EXPECT_EQ(list.ExportedGroups()[0].group, "4");
    EXPECT_EQ(list.ExportedGroups()[1].group, "3");
}

// Fieldbus chosen with the keys: both variables get its two defaults, the
// database keeps the old values until the save; the Delete key drops
// MaxCount, and the save writes the rest.
TEST_F(ZorProducerBindingListTest, AnotherNetworkGivesItsDefaultsAndTheSaveWritesThem) {
    Zor_CProducerBindingList dialog(nullptr, server_.get(), kRes1, 3, "to others", 31, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.NetworkBox()->currentText(), "Ethernet");
    ASSERT_EQ(dialog.Grid()->GetItemCount(), 3);
    EXPECT_EQ(dialog.Grid()->GetCellText(0, 0), "Count");
    EXPECT_EQ(dialog.Grid()->GetCellText(0, 1), "DINT");
    EXPECT_EQ(dialog.Grid()->GetCellText(0, 2), "Ethernet");
    EXPECT_TRUE(seltest::SaveScreenshot(dialog, "zor-producer-group"));

    Click(dialog.NetworkBox());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(dialog.NetworkBox()->currentText(), "Fieldbus");
    EXPECT_EQ(dialog.ParameterValues().size(), 4u);
    EXPECT_EQ(dialog.Grid()->GetCellText(1, 2), "Fieldbus");
    EXPECT_EQ(Values(), N(kCount) + ":21=700 " + N(kMaxCount) + ":21=500");  // not written yet

    ClickCell(dialog.Grid(), 1, 0);
    QTest::keyClick(dialog.Grid(), Qt::Key_Delete);
    ASSERT_EQ(dialog.Variables().size(), 1u);
    Click(Ok(dialog));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Values(), N(kCount) + ":41=20 " + N(kCount) + ":42=3");
    EXPECT_EQ(Query("SELECT RefNet FROM ExportedBindingGroups WHERE RefExportedBindingGroup = 31"), "4");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ExportedBindingVars"), "1");
    // No value is left of the variable dropped.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Instance of Exported VarNetPara\""), "2");
}

// With no current row an arrow key takes the first row.
TEST_F(ZorProducerBindingListTest, AnArrowKeyWithNoCurrentRowTakesTheFirstRow) {
    Zor_CProducerBindingList dialog(nullptr, server_.get(), kRes1, 3, "to others", 31, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    fumdrive::ExpectArrowsTakeTheFirstRow(
        dialog.Grid(), Button(dialog.CaptionBar(), Zor_CProducerBindingList::CmdDeleteVariable));
}

// A refused write: reported, the dialog stays open, the database keeps the
// group as it was (the group row too); a taken number and one out of range
// keep it open as well, each told; No to the close box's question writes
// nothing.
TEST_F(ZorProducerBindingListTest, ARefusedOrInvalidSaveKeepsTheDialogOpen) {
    Sql("INSERT INTO ExportedBindingGroups (GroupComment, GroupID, RefResource, RefNet) VALUES ('b', 9, 2, 2)");
    Zor_CProducerBindingList dialog(nullptr, server_.get(), kRes1, 3, "to others", 31, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.NetworkBox()->setCurrentIndex(1);
    dialog.ChangeNetwork(1);
    RefuseInserts("Instance of Exported VarNetPara");
    Click(Ok(dialog));
    EXPECT_TRUE(dialog.isVisible());
    const auto texts = MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), Zor_Text(ZOR_STR_PRODUCER_SAVE_FAILED));
    EXPECT_EQ(Values(), N(kCount) + ":21=700 " + N(kMaxCount) + ":21=500");
    EXPECT_EQ(Query("SELECT RefNet FROM ExportedBindingGroups WHERE RefExportedBindingGroup = 31"), "2");
    EXPECT_EQ(dialog.ParameterValues().size(), 4u);  // the change is still there to save

    struct Case {
        const char* number;
        const char* message;
    };
    const char* const range = "The group number must lie between 1 and 2000000000.";
    const Case cases[] = {
        {"9", "This group ID already exists."}, {"0", range}, {"2000000001", range}, {"x", range}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        install_.Messages().Clear();
        dialog.GroupNumberEdit()->setText(c.number);
        Click(Ok(dialog));
        EXPECT_TRUE(dialog.isVisible());
        const auto shown = MessageTexts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
    }
    Sql("DROP TRIGGER refuse_insert");
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Values(), N(kCount) + ":21=700 " + N(kMaxCount) + ":21=500");
}

// Return saves the group from any field: from the comment, and from the
// grid, where it does not open the variable.
TEST_F(ZorProducerBindingListTest, ReturnSavesFromTheCommentAndFromTheGrid) {
    {
        Zor_CProducerBindingList dialog(nullptr, server_.get(), kRes1, 3, "to others", 31, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Click(dialog.CommentEdit());
        dialog.CommentEdit()->selectAll();
        QTest::keyClicks(dialog.CommentEdit(), "renamed");
        QTest::keyClick(dialog.CommentEdit(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Query("SELECT GroupComment FROM ExportedBindingGroups WHERE RefExportedBindingGroup = 31"), "renamed");

    Zor_CProducerBindingList dialog(nullptr, server_.get(), kRes1, 3, "renamed", 31, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A variable dialog opened by mistake is closed and told.
    bool opened = false;
    QTimer::singleShot(500, &dialog, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            static_cast<QDialog*>(modal)->reject();
        }
    });
    ClickCell(dialog.Grid(), 0, 0);
    QTest::keyClick(dialog.Grid(), Qt::Key_Return);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace zor_producer_binding_list_test
