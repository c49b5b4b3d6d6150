// The binding list on the sample project (Config1 with Res1 and Res2, the
// link Res1 -> Res2): what it shows of the links and bindings, a binding
// created from its caption bar through the binding dialog with the mouse and
// the keys, deleting bindings and links, the matrix pane and its settings,
// and the entry points. The picture is kept as artifacts/zor-binding-list.png.
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "bindings/Fum/Fum_CCreateBinding.h"
#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_CBindingList.h"
#include "bindings/Zor/Zor_Entry.h"
#include "bindings/Zor/Zor_Strings.h"
#include "bindings/tests/DialogDriving.h"
#include "bindings/tests/FumTestProject.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace zor_binding_list_test {

using namespace fumtest;
using fumdrive::Click;
using seltest::OnModal;

class ZorBindingListTest : public fumdrive::WindowTest {
protected:
    std::string Database() const { return project_ + "/PrjLibrary.mdb"; }
    std::string Folder(const char* resource) const { return project_ + "/Config1/" + resource; }
    static std::vector<std::string> Row(const CGridCtrl& grid, int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < grid.GetColCount(); ++c) cells.push_back(grid.GetCellText(row, c));
        return cells;
    }
    static QToolButton* Button(const Zor_CBindingList& dialog, int id) {
        const auto buttons = dialog.CaptionBar()->ButtonsOf(id);
        return buttons.empty() ? nullptr : static_cast<QToolButton*>(buttons[0]);
    }
    static void ClickCell(CGridCtrl* grid, int row, int column) {
        Click(grid->viewport(), grid->CellRect(row, column).center());
    }
    std::string Count(const char* table) {
        return Query(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
    }
    // Zor_Start on the link Res1 -> Res2 with New clicked on the list's
    // placeholder row; `act` runs in the binding dialog that opens. The
    // start's result.
    int StartWithNewBinding(const std::function<void(Fum_CCreateBinding*)>& act) {
        OnModal([&](QDialog* shown) {
            auto* dialog = dynamic_cast<Zor_CBindingList*>(shown);
            ASSERT_NE(dialog, nullptr);
            ClickCell(dialog->Matrix(), 0, 1);
            ClickCell(dialog->List(), 0, 0);
            OnModal(
                [&](QDialog* binding) {
                    auto* created = dynamic_cast<Fum_CCreateBinding*>(binding);
                    ASSERT_NE(created, nullptr);
                    act(created);
                },
                shown);
            Click(Button(*dialog, Zor_CBindingList::CmdNew));
            // The command is posted: it runs, and the binding dialog with it, here.
            for (int i = 0; i < 5 && dialog->isVisible(); ++i) QApplication::processEvents();
        });
        return Zor_Start(nullptr, Database().c_str(), Folder("Res1").c_str(),
                         Folder("Res2").c_str(), server_.get(), 0);
    }
};

// The matrix has a row and a column per resource titled with its name; the
// link's cell shows a link inside one configuration; the folders of the
// link's ends select it, and its bindings are listed with their state: a
// network the link cannot use leaves the network cell empty.
TEST_F(ZorBindingListTest, ShowsTheLinksAndBindingsOfTheProject) {
    const int32_t second = AddVariable(kRes2, kGlobal, "MaxCopy", kDINT);
    AddBinding(kCount, copy_);
    AddBinding(kMaxCount, second, kEthernet);  // distributed only: not inside one configuration
    Zor_CBindingList dialog;
    ASSERT_EQ(dialog.Init(Database(), Folder("Res1"), Folder("Res2"), server_.get(), 0), 1);
    CGridCtrl& matrix = *dialog.Matrix();
    ASSERT_EQ(matrix.GetItemCount(), 2);
    ASSERT_EQ(matrix.GetColCount(), 2);
    EXPECT_EQ(matrix.GetColHeaderText(1), "Res2");
    EXPECT_EQ(matrix.GetRowHeaderText(0), "Res1");
    EXPECT_EQ(dialog.MatrixColumnWidth(), 50);  // 150 / 3
    EXPECT_EQ(matrix.GetCellImage(0, 1), Zor_CResourceLinkItem::SameConfiguration);
    EXPECT_EQ(matrix.GetCellImage(1, 0), -1);
    EXPECT_EQ(matrix.GetCellBkColor(1, 1), Zor_CBindingList::kGrey);
    EXPECT_EQ(dialog.Header()->text(), "Sample");
    int row = -1, column = -1;
    matrix.GetCurrentSelection(row, column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);

    const CGridCtrl& list = *dialog.List();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"1:Res1", "Count", "", "2:Res2", "CountCopy",
                                                      "DINT", "LocalNet"}));
    EXPECT_EQ(list.GetCellImage(0, 2), Zor_CBindingList::ImageOkParam);
    EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"1:Res1", "MaxCount", "", "2:Res2", "MaxCopy",
                                                      "DINT", ""}));
    EXPECT_EQ(list.GetCellImage(1, 2), Zor_CBindingList::ImageErrParam);
    EXPECT_EQ(list.GetCellText(2, 0), "...");
    EXPECT_EQ(list.GetSpecialEmptyRow(), 2);

    // The other cell, the diagonal and the folders.
    dialog.ShowBindings(1, 0);
    EXPECT_EQ(list.GetItemCount(), 1);
    dialog.ShowBindings(-1, -1);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(dialog.FindResourceOfFolder("Res1"), -1);
    EXPECT_EQ(dialog.FindResourceOfFolder("/x/Config1/Res2"), 1);
    EXPECT_EQ(dialog.FindResourceOfFolder("/x/Config2/Res2"), -1);

    Zor_CBindingList none;
    EXPECT_EQ(none.Init(Database(), "", "", nullptr, 0), 0);
}

// Zor_Start runs the binding list; with the link's cell clicked and then the
// placeholder row of the list, New in the caption bar opens the binding dialog, where Count and a
// consumer of Res2 are chosen with the keys: one exchange row over LocalNet with a value row per
// parameter at its default, listed at once. Zor_Stop ends the list.
// With three resources the matrix's columns grow narrow, but its row
// headers stay wide enough for each resource's picture and whole name.
// Kept as artifacts/zor-matrix-three-resources.png.
TEST_F(ZorBindingListTest, RowHeadersShowTheWholeNamesOfThreeResources) {
    AddResource("Res3", 3);
    Zor_CBindingList dialog;
    ASSERT_EQ(dialog.Init(Database(), Folder("Res1"), Folder("Res2"), server_.get(), 0), 1);
    dialog.show();
    QApplication::processEvents();
    CGridCtrl& matrix = *dialog.Matrix();
    ASSERT_EQ(matrix.GetItemCount(), 3);
    QHeaderView* rows = matrix.verticalHeader();
    EXPECT_GE(rows->width(), rows->sizeHint().width());
    EXPECT_TRUE(seltest::SaveScreenshot(dialog, "zor-matrix-three-resources"));
}

TEST_F(ZorBindingListTest, NewBindingFromTheCaptionBar) {
    bool ran = false;
    int debugWhileOpen = -1;
    std::vector<std::string> listed;
    OnModal([&](QDialog* shown) {
        auto* dialog = dynamic_cast<Zor_CBindingList*>(shown);
        ASSERT_NE(dialog, nullptr);
        debugWhileOpen = Zor_DebugChange(0);
        ClickCell(dialog->Matrix(), 0, 1);
        // On a linked cell of the matrix New has nothing to create.
        EXPECT_FALSE(Button(*dialog, Zor_CBindingList::CmdNew)->isEnabled());
        ClickCell(dialog->List(), 0, 0);
        EXPECT_TRUE(Button(*dialog, Zor_CBindingList::CmdNew)->isEnabled());
        OnModal(
            [&](QDialog* inner) {
                auto* binding = dynamic_cast<Fum_CCreateBinding*>(inner);
                ASSERT_NE(binding, nullptr);
                fumdrive::TypeAndLeave(binding->ProducerBox(), "count");
                fumdrive::TypeAndLeave(binding->ConsumerBox(), "CountCopy");
                EXPECT_EQ(binding->NetworkBox()->currentText(), "LocalNet");
                Click(binding->OkButton());
            },
            shown);
        Click(Button(*dialog, Zor_CBindingList::CmdNew));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ran = true;
        listed = Row(*dialog->List(), 0);
        EXPECT_TRUE(seltest::SaveScreenshot(*dialog, "zor-binding-list"));
        Zor_Stop();
    });
    EXPECT_EQ(Zor_Start(nullptr, Database().c_str(), Folder("Res1").c_str(), Folder("Res2").c_str(),
                        server_.get(), 0),
              plat::usermsg::IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(debugWhileOpen, 1);
    EXPECT_EQ(Zor_DebugChange(1), 0);  // nothing runs any more
    EXPECT_EQ(listed, (std::vector<std::string>{"1:Res1", "Count", "", "2:Res2", "CountCopy",
                                                "DINT", "LocalNet"}));
    EXPECT_EQ(Query("SELECT RefSymbolSrc || '>' || RefSymbolDest || '@' || RefNet || '/' || "
                    "RefResourceLink FROM "
                    "\"Exchange data\""),
              N(kCount) + ">" + N(copy_) + "@1/" + N(kLink12));
    EXPECT_EQ(
        Query(
            "SELECT group_concat(p.Name || '=' || i.Value, ';') FROM (SELECT * FROM \"Instance of "
            "VarNetPara\" ORDER BY RefVarNetPara) i JOIN VarNetPara p ON p.RefVarNetPara = "
            "i.RefVarNetPara"),
        "Period=100;Mode=0");
    EXPECT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
}

// Stopping the editor while it runs the binding dialog ends both: the
// binding dialog as cancelled (nothing written), the list as OK.
TEST_F(ZorBindingListTest, StopEndsTheBindingDialogToo) {
    bool inner = false;
    EXPECT_EQ(StartWithNewBinding([&](Fum_CCreateBinding* binding) {
                  inner = true;
                  fumdrive::TypeAndLeave(binding->ProducerBox(), "count");
                  Zor_Stop();
                  EXPECT_FALSE(binding->isVisible());
              }),
              plat::usermsg::IDOK);
    EXPECT_TRUE(inner);
    EXPECT_EQ(Count("Exchange data"), "0");
}

// Stopping the editor while the binding dialog shows a parameter's value
// dialog ends all three, the ones on top first.
TEST_F(ZorBindingListTest, StopEndsTheDialogsOverTheBindingDialog) {
    bool valueLeftOpen = true, bindingLeftOpen = true;
    EXPECT_EQ(StartWithNewBinding([&](Fum_CCreateBinding* binding) {
                  fumdrive::TypeAndLeave(binding->ProducerBox(), "count");
                  fumdrive::TypeAndLeave(binding->ConsumerBox(), "CountCopy");
                  QListWidget* parameters = binding->ParameterList();
                  const auto period = parameters->findItems("Period", Qt::MatchStartsWith);
                  ASSERT_EQ(period.size(), 1);
                  OnModal(
                      [&](QDialog* value) {
                          Zor_Stop();
                          valueLeftOpen = value->isVisible();
                          bindingLeftOpen = binding->isVisible();
                      },
                      binding);
                  // A double click as it comes: press and release, the double
                  // click, the second release.
                  const QPoint at = parameters->visualItemRect(period[0]).center();
                  QTest::mouseClick(parameters->viewport(), Qt::LeftButton, {}, at);
                  QTest::mouseDClick(parameters->viewport(), Qt::LeftButton, {}, at);
                  QTest::mouseRelease(parameters->viewport(), Qt::LeftButton, {}, at);
              }),
              plat::usermsg::IDOK);
    EXPECT_FALSE(valueLeftOpen);
    EXPECT_FALSE(bindingLeftOpen);
    EXPECT_EQ(Count("Exchange data"), "0");
}

// New on a cell without a link links the two resources for the binding
// dialog; when that dialog is cancelled the link goes again: the cell shows
// no link, no row is left in the database and New is offered again. A link
// that was there before stays.
TEST_F(ZorBindingListTest, ACancelledNewBindingLeavesTheMatrixAsItWas) {
    Zor_CBindingList dialog;
    ASSERT_EQ(dialog.Init(Database(), Folder("Res2"), Folder("Res1"), server_.get(), 0), 1);
    dialog.show();
    fumdrive::Activate(&dialog);
    CGridCtrl* matrix = dialog.Matrix();
    QToolButton* add = Button(dialog, Zor_CBindingList::CmdNew);
    const std::string links = Count("Resource links");
    for (const int row : {1, 0}) {  // Res2 -> Res1 unlinked, Res1 -> Res2 linked
        SCOPED_TRACE(row);
        const int before = matrix->GetCellImage(row, 1 - row);
        ClickCell(matrix, row, 1 - row);
        if (before < 0) EXPECT_TRUE(add->isEnabled());
        bool cancelled = false;
        OnModal(
            [&](QDialog* binding) {
                cancelled = dynamic_cast<Fum_CCreateBinding*>(binding) != nullptr;
                if (before < 0)
                    EXPECT_EQ(matrix->GetCellImage(row, 1 - row),
                              Zor_CResourceLinkItem::SameConfiguration);
                Click(static_cast<Fum_CCreateBinding*>(binding)->CancelButton());
            },
            &dialog);
        if (before >= 0) ClickCell(dialog.List(), 0, 0);  // New from the placeholder row
        Click(add);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(matrix->GetCellImage(row, 1 - row), before);
        EXPECT_EQ(Count("Resource links"), links);
        if (before < 0) {
            EXPECT_TRUE(add->isEnabled());
            EXPECT_TRUE(seltest::SaveScreenshot(dialog, "zor-new-binding-cancelled"));
        }
    }
    EXPECT_EQ(Count("Exchange data"), "0");
}

// Delete asks the question of the grid that has the focus: a binding row
// goes with its exchange row; a link cell goes with its link row after a
// Yes, and stays after a No. A double click on the header of a column
// without links links every other resource to it.
TEST_F(ZorBindingListTest, DeletingBindingsAndLinks) {
    AddBinding(kCount, copy_);
    Zor_CBindingList dialog;
    ASSERT_EQ(dialog.Init(Database(), Folder("Res1"), Folder("Res2"), server_.get(), 0), 1);
    dialog.show();
    fumdrive::Activate(&dialog);
    CGridCtrl* list = dialog.List();
    CGridCtrl* matrix = dialog.Matrix();

    ClickCell(list, 0, 1);
    EXPECT_TRUE(Button(dialog, Zor_CBindingList::CmdEdit)->isEnabled());
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_DELETE_BINDING_QUESTION));
    EXPECT_EQ(Count("Exchange data"), "0");
    EXPECT_EQ(list->GetItemCount(), 1);

    ClickCell(matrix, 0, 1);
    EXPECT_TRUE(Button(dialog, Zor_CBindingList::CmdDelete)->isEnabled());
    EXPECT_FALSE(Button(dialog, Zor_CBindingList::CmdNew)->isEnabled());  // the cell is linked
    install_.Messages().Clear();
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    QTest::keyClick(matrix, Qt::Key_Delete);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], Zor_Text(ZOR_STR_DELETE_LINK_QUESTION));
    EXPECT_EQ(Count("Resource links"), "1");
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    Click(Button(dialog, Zor_CBindingList::CmdDelete));
    QApplication::processEvents();
    EXPECT_EQ(Count("Resource links"), "0");
    EXPECT_EQ(matrix->GetCellImage(0, 1), -1);
    EXPECT_TRUE(dialog.Links().empty());

    QHeaderView* columns = matrix->horizontalHeader();
    const QPoint column0(columns->sectionViewportPosition(0) + 5, 5);
    QTest::mouseClick(columns->viewport(), Qt::LeftButton, {}, column0);
    QTest::mouseDClick(columns->viewport(), Qt::LeftButton, {}, column0);
    EXPECT_EQ(Query("SELECT RefStartResource || '>' || RefDesResource FROM \"Resource links\""),
              "2>1");
    EXPECT_EQ(matrix->GetCellImage(1, 0), Zor_CResourceLinkItem::SameConfiguration);
}

// Ctrl+H hides the matrix pane (the list then starts at the left edge, the
// caption bar's button pressed) and shows it again at its width; the
// splitter stops 9 pixels from the left; the settings go to the project's
// "Zor.ini" at closing. A read-only list offers no New and no Delete.
// Opened again, the list comes back where it was closed, its frame's corner
// and its size as they were, however often: a window system's frame around
// it does not move it down by its title bar each time.
TEST_F(ZorBindingListTest, ReopensWhereItWasClosed) {
    QWidget view;  // the window that asks, under the list
    view.setGeometry(10, 10, 780, 560);
    view.show();
    QPoint closedAt;
    for (int opening = 0; opening < 3; ++opening) {
        Zor_CBindingList dialog(&view);
        ASSERT_EQ(dialog.Init(Database(), Folder("Res1"), Folder("Res2"), server_.get(), 0), 1);
        dialog.show();
        fumdrive::Activate(&dialog);
        ASSERT_NE(dialog.frameGeometry().topLeft(), dialog.geometry().topLeft()) << "the window has no frame";
        if (opening == 0) {
            dialog.move(dialog.pos() + QPoint(40, 30));
            dialog.resize(640, 320);
            QApplication::processEvents();
            closedAt = dialog.pos();
        } else {
            EXPECT_EQ(dialog.pos(), closedAt) << "opening " << opening;
            EXPECT_EQ(dialog.size(), QSize(640, 320)) << "opening " << opening;
        }
        dialog.close();
    }
}

TEST_F(ZorBindingListTest, MatrixPaneSettingsAndReadOnly) {
    AddBinding(kCount, copy_);
    Zor_CBindingList dialog;
    ASSERT_EQ(dialog.Init(Database(), Folder("Res1"), Folder("Res2"), server_.get(), 0), 1);
    dialog.show();
    fumdrive::Activate(&dialog);
    ClickCell(dialog.Matrix(), 0, 1);
    const int listLeft = dialog.List()->x();
    EXPECT_EQ(listLeft, 155 + 3);
    QTest::keyClick(dialog.Matrix(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(dialog.IsMatrixHidden());
    EXPECT_FALSE(dialog.Matrix()->isVisible());
    EXPECT_EQ(dialog.List()->x(), 0);
    EXPECT_TRUE(Button(dialog, Zor_CBindingList::CmdToggleMatrix)->isChecked());
    QTest::keyClick(dialog.List(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(dialog.List()->x(), listLeft);
    EXPECT_FALSE(Button(dialog, Zor_CBindingList::CmdToggleMatrix)->isChecked());

    // A drag to x = 5 stops at 9; its line follows the pointer until the
    // button is released, and the panes move only then.
    const QPoint gap(dialog.Matrix()->geometry().right() + 2, 100);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, gap);
    ASSERT_NE(dialog.DragLine(), nullptr);
    EXPECT_TRUE(dialog.DragLine()->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 100), dialog.mapToGlobal(QPointF(60, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    EXPECT_EQ(dialog.DragLine()->x(), 60);
    EXPECT_EQ(dialog.List()->x(), listLeft);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(5, 100));
    EXPECT_FALSE(dialog.DragLine()->isVisible());
    EXPECT_EQ(dialog.List()->x(), 8 + 3);

    dialog.SetDebug(1);
    ClickCell(dialog.List(), 0, 1);
    EXPECT_TRUE(Button(dialog, Zor_CBindingList::CmdEdit)->isEnabled());
    EXPECT_FALSE(Button(dialog, Zor_CBindingList::CmdDelete)->isEnabled());
    QTest::keyClick(dialog.List(), Qt::Key_Delete);
    EXPECT_EQ(Count("Exchange data"), "1");
    EXPECT_TRUE(MessageTexts().empty());

    dialog.close();
    const std::string ini = dialog.IniPath();
    EXPECT_EQ(std::filesystem::path(ini).parent_path(), std::filesystem::path(project_));
    EXPECT_EQ(plat::profile::GetInt(ini, "BINDING", "WidthGlobBind", -1), 8);
    EXPECT_EQ(plat::profile::GetInt(ini, "BINDING", "GlobBindHidden", -1), 0);
    EXPECT_EQ(plat::profile::GetInt(ini, "BINDING", "ColumnWidthFrom", -1), 80);

    // The colour of IEC 61499 bindings comes from the same file.
    plat::profile::WriteString(ini, "BINDING", "1499BindingColor", "255");
    Zor_CBindingList again;
    ASSERT_EQ(again.Init(Database(), "", "", server_.get(), 0), 1);
    EXPECT_EQ(again.Binding1499Colour(), 255u);
    EXPECT_EQ(again.Matrix()->GetCellBkColor(0, 0), Zor_CBindingList::kGrey);
}

}  // namespace zor_binding_list_test
