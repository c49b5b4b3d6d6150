// The external bindings of Res1 of the sample project: the groups it imports
// from a producer project beside it (each checked there) and the groups it
// exports, deleted with the keys and the mouse, the read-only state, the
// settings, and the entry points. The pictures are kept as
// artifacts/zor-external-bindings.png and zor-external-bindings-checked.png.
#include <QLabel>
#include <QToolButton>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_CExtBindingList.h"
#include "bindings/Zor/Zor_CProducerBindingList.h"
#include "bindings/Zor/Zor_Entry.h"
#include "bindings/Zor/Zor_Images.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/tests/DialogDriving.h"
#include "bindings/tests/FumTestProject.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace zor_ext_binding_list_test {

using namespace fumtest;
using fumdrive::Click;
using seltest::OnModal;

class ZorExtBindingListTest : public fumdrive::WindowTest {
protected:
    void SetUp() override {
        fumdrive::WindowTest::SetUp();
        // The producer's Res1 has the number 5 and exports group 7.
        ProducerSql("UPDATE Resources SET ResourceNb = 5 WHERE RefResource = 1");
        ProducerSql(
            "INSERT INTO ExportedBindingGroups (GroupComment, GroupID, RefResource, RefNet) VALUES "
            "('counts', 7, 1, 1)");
        // Res1 exports group 3 (one variable with one parameter value) and
        // Res2 group 4.
        Sql("INSERT INTO ExportedBindingGroups (RefExportedBindingGroup, GroupComment, GroupID, RefResource, "
            "RefNet) VALUES (31, 'to others', 3, 1, 1), (41, 'of Res2', 4, 2, 1)");
        Sql("INSERT INTO ExportedBindingVars (RefExportedBindingVar, RefExportedBindingGroup, RefSymbol) VALUES "
            "(301, 31, " + N(kCount) + ")");
        Sql("INSERT INTO \"Instance of Exported VarNetPara\" (RefExportedBindingVar, RefVarNetPara, Value) "
            "VALUES (301, 1, '5')");
    }
    void ProducerSql(const std::string& sql) const {
        ruk_test::ServerTestInstall::Execute(producer_ + "/PrjLibrary.mdb", sql);
    }
    void Import(int32_t key, int32_t group, int32_t resourceNumber, const std::string& path,
                int32_t resource = kRes1) {
        Sql("INSERT INTO ImportedBindingGroups (RefImportedBindingGroup, GroupId, ProjectRelPath, "
            "ResourceNumber, RefResource) VALUES (" + N(key) + ", " + N(group) + ", '" + path + "', " +
            N(resourceNumber) + ", " + N(resource) + ")");
    }
    std::string Database() const { return project_ + "/PrjLibrary.mdb"; }
    std::string Folder() const { return project_ + "/Config1/Res1"; }
    static std::vector<std::string> Row(const CGridCtrl& grid, int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < grid.GetColCount(); ++c) cells.push_back(grid.GetCellText(row, c));
        return cells;
    }
    static QToolButton* Button(CPaneCaptionBar* bar, int id) {
        const auto buttons = bar->ButtonsOf(id);
        return buttons.empty() ? nullptr : static_cast<QToolButton*>(buttons[0]);
    }
    static void ClickCell(CGridCtrl* grid, int row, int column) {
        Click(grid->viewport(), grid->CellRect(row, column).center());
    }

    std::string producer_ = install_.MakeProject("Projects/Producer", "../Sample");
};

// Each imported group is checked in its producer project: found there it
// takes the producer's comment; a missing group, a project that is not
// there, a resource number of this project's own or one that two producer
// projects claim mark the row. The last group's message is shown once.
TEST_F(ZorExtBindingListTest, ImportedGroupsAreCheckedInTheirProducerProjects) {
    struct Case {
        int32_t key, group, resourceNumber;
        const char* path;
        const char* comment;
        int invalid;
    };
    const Case cases[] = {
        {1, 7, 5, "..\\PRODUCER", "counts", 0},
        {2, 8, 5, "..\\producer", "", 1},     // no such group there
        {3, 7, 1, "..\\Producer", "", 1},     // no resource 1 there
        {4, 7, 9, "..\\Nowhere", "", 1},      // no such project
    };
    for (const Case& c : cases) Import(c.key, c.group, c.resourceNumber, c.path);
    Import(5, 7, 5, "..\\PRODUCER", kRes2);  // of Res2: not listed
    Zor_CExtBindingList dialog;
    ASSERT_EQ(dialog.Init(Database(), kRes1, Folder(), server_.get(), 0), 1);
    EXPECT_EQ(dialog.windowTitle(), "Res1 external binding list");
    const CGridCtrl& consumers = *dialog.Consumers();
    ASSERT_EQ(consumers.GetItemCount(), 5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        const int row = static_cast<int>(i);
        EXPECT_EQ(Row(consumers, row), (std::vector<std::string>{"", std::to_string(c.group), c.comment,
                                                                 std::to_string(c.resourceNumber), c.path}));
        EXPECT_EQ(consumers.GetCellImage(row, 0), c.invalid ? Zor_CExtBindingList::kInvalidImage : -1);
    }
    EXPECT_EQ(consumers.GetCellText(4, 0), "...");
    // The mark of a row in error is a picture of the list's own.
    EXPECT_GT(Zor_ImageList(ZOR_BMP_LIST).size(), size_t{Zor_CExtBindingList::kInvalidImage});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(seltest::SaveScreenshot(dialog, "zor-external-bindings-checked"));
    EXPECT_EQ(consumers.GetSpecialEmptyRow(), 4);
    const auto texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("NOWHERE"), std::string::npos) << texts[0];  // the folder as looked for

    // A group of this project's Res2 number, and two producer projects that
    // claim one number: every such row is marked.
    Sql("DELETE FROM ImportedBindingGroups");
    install_.MakeProject("Projects/Other", "../Sample");
    ruk_test::ServerTestInstall::Execute(project_ + "/../Other/PrjLibrary.mdb",
                                         "UPDATE Resources SET ResourceNb = 5 WHERE RefResource = 1");
    ruk_test::ServerTestInstall::Execute(project_ + "/../Other/PrjLibrary.mdb",
                                         "INSERT INTO ExportedBindingGroups (GroupComment, GroupID, RefResource, "
                                         "RefNet) VALUES ('others', 7, 1, 1)");
    Import(1, 7, 5, "..\\PRODUCER");
    Import(2, 7, 5, "..\\Other", kRes2);
    Zor_CExtBindingList clash;
    ASSERT_EQ(clash.Init(Database(), kRes1, Folder(), server_.get(), 0), 1);
    ASSERT_EQ(clash.ImportedGroups().size(), 1u);
    EXPECT_EQ(clash.ImportedGroups()[0].invalid, 1);
    EXPECT_EQ(clash.ImportedGroups()[0].comment, "counts");

    Zor_CExtBindingList none;
    EXPECT_EQ(none.Init(Database(), kRes1, Folder(), nullptr, 0), 0);
}

// Deleting with the Delete key in the consumer grid and with the producer
// bar's button: the imported group goes, and the exported group with its
// variables and their parameter values; New and Edit (on the current
// group) are offered, and the status line says the help is not built. Zor_StartExternal runs the dialog and
// Zor_External_Stop ends it as OK.
TEST_F(ZorExtBindingListTest, GroupsAreDeletedWithTheKeysAndTheMouse) {
    Import(1, 7, 5, "..\\PRODUCER");
    bool ran = false;
    OnModal([&](QDialog* shown) {
        auto* dialog = dynamic_cast<Zor_CExtBindingList*>(shown);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(Row(*dialog->Producers(), 0), (std::vector<std::string>{"3", "to others"}));
        EXPECT_EQ(dialog->Producers()->GetItemCount(), 2);  // Res2's group is not listed
        EXPECT_EQ(dialog->Status()->text().toStdString(), Zor_Text(ZOR_STR_HELP_NOT_BUILT));
        EXPECT_TRUE(Button(dialog->ConsumerBar(), Zor_CExtBindingList::CmdNewConsumer)->isEnabled());
        EXPECT_TRUE(Button(dialog->ConsumerBar(), Zor_CExtBindingList::CmdEditConsumer)->isEnabled());  // on the group
        EXPECT_TRUE(seltest::SaveScreenshot(*dialog, "zor-external-bindings"));

        ClickCell(dialog->Consumers(), 0, 1);
        EXPECT_TRUE(Button(dialog->ConsumerBar(), Zor_CExtBindingList::CmdDeleteConsumer)->isEnabled());
        QTest::keyClick(dialog->Consumers(), Qt::Key_Delete);
        EXPECT_EQ(Query("SELECT COUNT(*) FROM ImportedBindingGroups"), "0");
        EXPECT_EQ(dialog->Consumers()->GetItemCount(), 1);

        QToolButton* remove = Button(dialog->ProducerBar(), Zor_CExtBindingList::CmdDeleteProducer);
        EXPECT_FALSE(remove->isEnabled());  // the closing row
        ClickCell(dialog->Producers(), 0, 0);
        ASSERT_TRUE(remove->isEnabled());
        Click(remove);
        QCoreApplication::processEvents();  // the bar posts its command
        EXPECT_EQ(Query("SELECT GroupID FROM ExportedBindingGroups"), "4");
        EXPECT_EQ(Query("SELECT COUNT(*) FROM ExportedBindingVars"), "0");
        EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Instance of Exported VarNetPara\""), "0");
        EXPECT_EQ(dialog->Producers()->GetItemCount(), 1);
        Zor_External_Stop();
    });
    EXPECT_EQ(Zor_StartExternal(nullptr, Database().c_str(), kRes1, Folder().c_str(), server_.get(), 0),
              plat::usermsg::IDOK);
    EXPECT_TRUE(ran);
}

// Zor_External_Stop while a group dialog runs over the list ends both: the
// group dialog as cancelled (nothing written), the list as OK, and neither
// writes its settings.
TEST_F(ZorExtBindingListTest, ExternalStopEndsTheGroupDialogToo) {
    bool inner = false, innerLeftOpen = true;
    std::string ini;
    OnModal([&](QDialog* shown) {
        auto* dialog = dynamic_cast<Zor_CExtBindingList*>(shown);
        ASSERT_NE(dialog, nullptr);
        ini = dialog->IniPath();
        OnModal(
            [&](QDialog* group) {
                inner = dynamic_cast<Zor_CProducerBindingList*>(group) != nullptr;
                Zor_External_Stop();
                innerLeftOpen = group->isVisible();
            },
            shown);
        Click(Button(dialog->ProducerBar(), Zor_CExtBindingList::CmdNewProducer));
        // The bar posts its command: it runs, and the group dialog with it, here.
        for (int i = 0; i < 5 && dialog->isVisible(); ++i) QCoreApplication::processEvents();
    });
    EXPECT_EQ(Zor_StartExternal(nullptr, Database().c_str(), kRes1, Folder().c_str(),
                                server_.get(), 0),
              plat::usermsg::IDOK);
    EXPECT_TRUE(inner);
    EXPECT_FALSE(innerLeftOpen);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ExportedBindingGroups"), "2");
    EXPECT_EQ(plat::profile::GetInt(ini, "EXT_BINDING", "Width", -1), -1);
}

// Read-only: nothing can be deleted, neither by the button nor by the key.
// Closing with the close box stores the window and the column widths; the
// list opens again where it was closed, its frame where it was.
TEST_F(ZorExtBindingListTest, ReadOnlyDeletesNothingAndClosingKeepsTheSettings) {
    Import(1, 7, 5, "..\\PRODUCER");
    QWidget view;  // the window that asks, under the list
    view.setGeometry(10, 10, 780, 560);
    view.show();
    Zor_CExtBindingList dialog(&view);
    ASSERT_EQ(dialog.Init(Database(), kRes1, Folder(), server_.get(), 1), 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ClickCell(dialog.Consumers(), 0, 1);
    EXPECT_FALSE(Button(dialog.ConsumerBar(), Zor_CExtBindingList::CmdDeleteConsumer)->isEnabled());
    QTest::keyClick(dialog.Consumers(), Qt::Key_Delete);
    ClickCell(dialog.Producers(), 0, 0);
    EXPECT_FALSE(Button(dialog.ProducerBar(), Zor_CExtBindingList::CmdDeleteProducer)->isEnabled());
    QTest::keyClick(dialog.Producers(), Qt::Key_Delete);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ImportedBindingGroups"), "1");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ExportedBindingGroups"), "2");

    dialog.Consumers()->SetColumnWidth(2, 123);
    dialog.resize(700, 320);
    dialog.move(40, 60);
    QApplication::processEvents();
    ASSERT_NE(dialog.frameGeometry().topLeft(), dialog.geometry().topLeft()) << "the window has no frame";
    const QPoint closedAt = dialog.pos();
    dialog.close();
    const std::string& ini = dialog.IniPath();
    EXPECT_EQ(plat::profile::GetInt(ini, "EXT_BINDING", "Width", -1), 700);
    EXPECT_EQ(plat::profile::GetInt(ini, "EXT_BINDING", "Height", -1), 320);
    EXPECT_EQ(plat::profile::GetInt(ini, "EXT_BINDING", "ColumnWidthImpGroupCom", -1), 123);
    EXPECT_EQ(plat::profile::GetInt(ini, "EXT_BINDING", "ColumnWidthExpGroupCom", -1), 300);

    Zor_CExtBindingList again(&view);
    ASSERT_EQ(again.Init(Database(), kRes1, Folder(), server_.get(), 0), 1);
    EXPECT_EQ(again.Consumers()->GetColumnWidth(2), 123);
    EXPECT_EQ(again.width(), 700);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.pos(), closedAt);
}

}  // namespace zor_ext_binding_list_test
