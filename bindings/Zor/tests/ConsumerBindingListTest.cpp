// A group that Res2 of the sample project imports from the producer project
// beside it, in its dialog: a new group opened from the external bindings
// dialog with the mouse picks the producer's only resource number and group
// by itself and is stored as "..\PRODUCER"; the stored form of other
// folders; a producer of another database version is refused; an existing
// group lists its variables, marks those that miss a side, loses one with
// the Delete key and writes that on save; a group id is required and No to
// the close box's question keeps nothing; the group's error variable is
// chosen and removed. The pictures are kept as
// artifacts/zor-consumer-group-new.png and zor-consumer-group.png.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_CConsumerBindingList.h"
#include "bindings/Zor/Zor_CExtBindingList.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/Zor/tests/ZorDriving.h"
#include "bindings/tests/DialogDriving.h"
#include "bindings/tests/FumTestProject.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace zor_consumer_binding_list_test {

using namespace fumtest;
using fumdrive::CaptionButton;
using fumdrive::Click;
using fumdrive::ClickCell;
using fumdrive::OkButton;
using seltest::OnModal;

class ZorConsumerBindingListTest : public fumdrive::WindowTest {
protected:
    void SetUp() override {
        fumdrive::WindowTest::SetUp();
        // The producer's Res1 has the number 5 and exports group 7 over
        // Plantnet with its Count (DINT).
        ProducerSql("UPDATE Resources SET ResourceNb = 5 WHERE RefResource = 1");
        ProducerSql(
            "INSERT OR REPLACE INTO Network (RefNet, Name, LocalNet, DistributedNet, "
            "UsedForBinding) "
            "VALUES (1, 'Plantnet', 0, 1, 1)");
        ProducerSql(
            "INSERT OR REPLACE INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, "
            "RefScope, RefDefType, "
            "RefAttribute, RefDirection, StringSize, [Order]) VALUES (" +
            N(kCount) + ", 'Count', 1, 1, 1, " + N(kDINT) + ", 3, 3, 0, 9)");
        ProducerSql(
            "INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupComment, GroupID, "
            "RefResource, "
            "RefNet) VALUES (71, 'counts', 7, 1, 1)");
        ProducerSql(
            "INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, "
            "RefSymbol) "
            "VALUES (701, 71, " +
            N(kCount) + ")");
    }
    void ProducerSql(const std::string& sql) const {
        ruk_test::ServerTestInstall::Execute(producer_ + "/PrjLibrary.mdb", sql);
    }
    std::unique_ptr<Zor_CConsumerBindingList> Dialog(const std::string& path, int32_t key) {
        return std::make_unique<Zor_CConsumerBindingList>(
            nullptr, project_, path, &cache_, server_.get(), kRes2, path.empty() ? 0 : 7,
            path.empty() ? 0 : 5, key, 0, 0);
    }

    std::string producer_ = install_.MakeProject("Projects/Producer", "../Sample");
    Zor_ExternalProjectCache cache_;
};

// New in the consumer bar of Res2's external bindings; the producer folder
// chosen, its only resource number and group are taken by themselves, and
// OK stores the group.
TEST_F(ZorConsumerBindingListTest, ANewGroupTakesTheProducersOnlyGroupAndIsStored) {
    Zor_CExtBindingList list;
    ASSERT_EQ(list.Init(project_ + "/PrjLibrary.mdb", kRes2, project_ + "/Config1/Res2",
                        server_.get(), 0),
              1);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    bool ran = false;
    OnModal([&](QDialog* shown) {
        auto* dialog = dynamic_cast<Zor_CConsumerBindingList*>(shown);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->ResourceBox()->count(), 0);
        EXPECT_TRUE(CaptionButton(dialog->CaptionBar(), Zor_CConsumerBindingList::CmdNewVariable)
                        ->isEnabled());
        EXPECT_FALSE(CaptionButton(dialog->CaptionBar(), Zor_CConsumerBindingList::CmdHelp)->isEnabled());
        EXPECT_EQ(dialog->Status()->text().toStdString(), Zor_Text(ZOR_STR_HELP_NOT_BUILT));
        ASSERT_TRUE(dialog->ChooseProducerFolder(producer_));
        EXPECT_EQ(dialog->ProjectEdit()->text(), "..\\PRODUCER");
        EXPECT_EQ(dialog->ResourceBox()->currentText(), "5");
        EXPECT_EQ(dialog->GroupBox()->currentText(), "7");
        EXPECT_EQ(dialog->CommentEdit()->text(), "counts");
        EXPECT_EQ(dialog->Description()->text(), "Resource 5 from Group 7 with");
        EXPECT_EQ(dialog->Network()->text(), "Plantnet");
        EXPECT_TRUE(seltest::SaveScreenshot(*dialog, "zor-consumer-group-new"));
        Click(OkButton(*dialog));
    });
    Click(CaptionButton(list.ConsumerBar(), Zor_CExtBindingList::CmdNewConsumer));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_EQ(Query("SELECT GroupId || ':' || ProjectRelPath || ':' || ResourceNumber || ':' || "
                    "RefResource FROM "
                    "ImportedBindingGroups"),
              "7:..\\PRODUCER:5:" + N(kRes2));
    ASSERT_EQ(list.ImportedGroups().size(), 1u);
    EXPECT_EQ(list.ImportedGroups()[0].comment, "counts");
    EXPECT_EQ(list.ImportedGroups()[0].invalid, 0);
}

// The stored form of a chosen folder: beside the current project
// "..\NAME", elsewhere the full path, both upper case; a folder named as
// the current project's is refused wherever it lies.
TEST_F(ZorConsumerBindingListTest, AChosenFolderIsStoredBesideOrInFullAndTheCurrentNameIsRefused) {
    const std::string far = install_.MakeProject("Far/Away", "../Sample");
    struct Case {
        std::string folder, stored;
        bool taken;
    };
    std::string farUpper = far;
    for (char& c : farUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {producer_, "..\\PRODUCER", true},
        {far, farUpper, true},
        {"/elsewhere/sample", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        install_.Messages().Clear();
        auto dialog = Dialog("", 0);
        EXPECT_EQ(dialog->ChooseProducerFolder(c.folder), c.taken);
        EXPECT_EQ(dialog->ProducerPath(), c.stored);
        if (!c.taken) {
            ASSERT_EQ(MessageTexts().size(), 1u);
            EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_CURRENT_PROJECT_REFUSED));
        }
    }
}

// A producer of another database version is not opened: text 3369 with the
// stored path, and the combo boxes keep what they had.
TEST_F(ZorConsumerBindingListTest, AProducerOfAnotherVersionIsRefused) {
    const std::string older = install_.MakeProject("Projects/Older", "../Sample");
    ruk_test::ServerTestInstall::Execute(older + "/PrjLibrary.mdb",
                                         "UPDATE Project SET DBVersion = '0.1'");
    auto dialog = Dialog("", 0);
    ASSERT_TRUE(dialog->ChooseProducerFolder(producer_));
    ASSERT_EQ(dialog->ResourceBox()->count(), 1);
    install_.Messages().Clear();
    ASSERT_TRUE(dialog->ChooseProducerFolder(older));
    const auto texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "External binding producer project \"..\\OLDER\" is not valid.  It may need to be "
              "updated.");
    EXPECT_EQ(dialog->ResourceBox()->count(), 1);
    EXPECT_EQ(dialog->GroupBox()->currentText(), "7");
}

// An existing group: Count into CountCopy is sound; a consuming variable
// that is gone, a producing one the producer does not export, an array
// and a variable of another type are marked. The Delete key drops the
// first row; OK writes that.
TEST_F(ZorConsumerBindingListTest, AnExistingGroupMarksBrokenVariablesAndSavesADeletion) {
    const int32_t table = AddVariable(kRes2, kGlobal, "Table", kDINT);
    AddDimension(table, 0, 9);
    const int32_t small = AddVariable(kRes2, kGlobal, "Small", kINT);
    Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, ResourceNumber, "
        "RefResource) VALUES (1, 7, '..\\PRODUCER', 5, " + N(kRes2) + ")");
    Sql("INSERT INTO ImportedBindingVars (RefImportedBindingVar, RefImportedBindingGroup, SymbolFrom, "
        "RefSymbolVarTo, DefaultValue, LastValue) VALUES (11, 1, 'Count', " + N(copy_) + ", '0', 1), "
        "(12, 1, 'Count', 99999, '0', 1), (13, 1, 'Gone', " + N(copy_) + ", '0', 1), (14, 1, 'Count', " +
        N(table) + ", '0', 1), (15, 1, 'Count', " + N(small) + ", '0', 1)");
    auto dialog = Dialog("..\\PRODUCER", 1);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const CGridCtrl& grid = *dialog->Grid();
    ASSERT_EQ(grid.GetItemCount(), 6);
    struct Row {
        const char* producing;
        const char* consuming;
        const char* type;
        int error;
    };
    const Row rows[] = {{"Count", "CountCopy", "DINT", 0}, {"Count", "", "", 1}, {"Gone", "CountCopy", "DINT", 1},
                        {"Count", "Table", "DINT", 1}, {"Count", "Small", "INT", 1}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid.GetCellText(i, 1), rows[i].producing);
        EXPECT_EQ(grid.GetCellText(i, 2), rows[i].consuming);
        EXPECT_EQ(grid.GetCellText(i, 3), rows[i].type);
        EXPECT_EQ(grid.GetCellImage(i, 0),
                  rows[i].error ? Zor_CConsumerBindingList::kInvalidImage : -1);
    }
    EXPECT_EQ(grid.GetCellText(5, 0), "...");
    EXPECT_TRUE(seltest::SaveScreenshot(*dialog, "zor-consumer-group"));

    QToolButton* remove =
        CaptionButton(dialog->CaptionBar(), Zor_CConsumerBindingList::CmdDeleteVariable);
    EXPECT_FALSE(remove->isEnabled());
    ClickCell(dialog->Grid(), 0, 1);
    EXPECT_TRUE(remove->isEnabled());
    QTest::keyClick(dialog->Grid(), Qt::Key_Delete);
    ASSERT_EQ(dialog->Items().size(), 4u);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ImportedBindingVars"), "5");  // not written yet
    Click(OkButton(*dialog));
    EXPECT_FALSE(dialog->isVisible()) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Query("SELECT group_concat(RefImportedBindingVar) FROM (SELECT RefImportedBindingVar FROM ImportedBindingVars "
                    "ORDER BY RefImportedBindingVar)"),
              "12,13,14,15");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ImportedBindingGroups"), "1");
}

// With no current row an arrow key takes the first row.
TEST_F(ZorConsumerBindingListTest, AnArrowKeyWithNoCurrentRowTakesTheFirstRow) {
    Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, ResourceNumber, "
        "RefResource) VALUES (1, 7, '..\\PRODUCER', 5, " + N(kRes2) + ")");
    Sql("INSERT INTO ImportedBindingVars (RefImportedBindingVar, RefImportedBindingGroup, SymbolFrom, "
        "RefSymbolVarTo, DefaultValue, LastValue) VALUES (11, 1, 'Count', " + N(copy_) + ", '0', 1)");
    auto dialog = Dialog("..\\PRODUCER", 1);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    fumdrive::ExpectArrowsTakeTheFirstRow(
        dialog->Grid(), CaptionButton(dialog->CaptionBar(), Zor_CConsumerBindingList::CmdDeleteVariable));
}

// With two groups on the producer's resource none is taken by itself: OK
// asks for a group id and the dialog stays, as it does when the database
// refuses the group; No to the close box's question leaves the database as
// it was.
TEST_F(ZorConsumerBindingListTest, AGroupIdIsRequiredARefusalIsReportedAndNoDiscards) {
    ProducerSql(
        "INSERT INTO ExportedBindingGroups (GroupComment, GroupID, RefResource, RefNet) VALUES "
        "('more', 8, 1, 1)");
    auto dialog = Dialog("", 0);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_TRUE(dialog->ChooseProducerFolder(producer_));
    EXPECT_EQ(dialog->GroupBox()->count(), 2);
    EXPECT_EQ(dialog->GroupBox()->currentIndex(), -1);
    install_.Messages().Clear();
    Click(OkButton(*dialog));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_GROUP_ID_MISSING));

    // A refused write is reported and keeps the dialog open with nothing
    // stored.
    dialog->GroupBox()->setCurrentIndex(1);
    RefuseInserts("ImportedBindingGroups");
    install_.Messages().Clear();
    Click(OkButton(*dialog));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(), Zor_Text(ZOR_STR_CONSUMER_SAVE_FAILED)) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ImportedBindingGroups"), "0");
    Sql("DROP TRIGGER refuse_insert");

    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ImportedBindingGroups"), "0");
}


// The group's error variable: the DINT globals of Res2 that nothing else
// uses are offered after "None" (CountCopy is consumed by the group, Other
// reports another group); Fault chosen with the keys is written on OK, and
// "None" later deletes its row.
TEST_F(ZorConsumerBindingListTest, TheErrorVariableIsOfferedChosenAndRemoved) {
    const int32_t fault = AddVariable(kRes2, kGlobal, "Fault", kDINT);
    const int32_t other = AddVariable(kRes2, kGlobal, "Other", kDINT);
    AddVariable(kRes2, kGlobal, "Flag", kBOOL);
    Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, ResourceNumber, "
        "RefResource) VALUES (1, 7, '..\\\\PRODUCER', 5, " + N(kRes2) + "), (2, 8, '..\\\\PRODUCER', 5, " +
        N(kRes2) + ")");
    Sql("INSERT INTO ImportedBindingVars (RefImportedBindingVar, RefImportedBindingGroup, SymbolFrom, "
        "RefSymbolVarTo, DefaultValue, LastValue) VALUES (11, 1, 'Count', " + N(copy_) + ", '0', 1)");
    Sql("INSERT INTO \"Binding error symbols\" (RefSymbols, RefResource, RefNet, RefProdResource, "
        "RefImportedBindingGroup) VALUES (" + N(other) + ", " + N(kRes2) + ", 1, 0, 2)");
    const std::string stored = "SELECT group_concat(RefSymbols || ':' || RefImportedBindingGroup || ':' || RefNet) "
                               "FROM \"Binding error symbols\" WHERE RefImportedBindingGroup = 1";
    {
        auto dialog = Dialog("..\\PRODUCER", 1);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QComboBox* box = dialog->ErrorVariableBox();
        QStringList names;
        for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
        EXPECT_EQ(names, (QStringList{"None", "Fault"}));
        EXPECT_EQ(box->currentText(), "None");
        Click(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(box->currentText(), "Fault");
        Click(OkButton(*dialog));
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(Query(stored), N(fault) + ":1:1");
    auto again = Dialog("..\\PRODUCER", 1);
    EXPECT_EQ(again->ErrorVariableBox()->currentText(), "Fault");
    EXPECT_EQ(again->ErrorSymbol(), fault);
    again->ErrorVariableBox()->setCurrentIndex(0);
    ASSERT_EQ(again->SaveGroup(), 1);
    again->SaveErrorVariable();
    EXPECT_EQ(Query(stored), "");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Binding error symbols\""), "1");  // the other group's
}

}  // namespace zor_consumer_binding_list_test
