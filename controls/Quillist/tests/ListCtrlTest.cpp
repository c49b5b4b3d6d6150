// The list control: rows and columns, a child read only when its row opens
// (the placeholder), finding by prefix, sorting, and confirming with Return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <filesystem>
#include <QTest>

#include "controls/Quillist/CListCtrlEx.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/testsupport/TypeText.h"

namespace list_ctrl_test {

// Widgets need one QApplication per process, so the first call makes it and later calls hand back
// the same object; it is not deleted here. argc and argv are static because QApplication keeps
// referring to them for as long as it lives.
QApplication& App() {
    static int argc = 1;
    static char name[] = "quillist-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

TEST(ListCtrl, ColumnsCellsAndRemovedRows) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    list.InsertColumn(1, "Type", LVC_TEXT_COLUMN, 0, 60);
    CRowObj* a = list.AddRow("a");
    // The cell is written on the row itself and not through the list, yet the model gives the text
    // just below: it has to read the row's own cells when asked.
    a->SetCell(1, "DINT", 0, LVC_TEXT_COLUMN);
    CRowObj* b = list.AddRow("b");
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.model()->data(list.IndexOf(a, 1)).toString(), "DINT");
    list.InsertColumn(1, "Alias", LVC_TEXT_COLUMN, 0, 50);  // cells move with their column
    EXPECT_EQ(a->GetCellText(2), "DINT");
    EXPECT_EQ(list.GetColumnWidth(2), 60);
    list.RemoveRow(a);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetRow(0), b);
    // b stood at 1 until the row before it went. Its stored index has to follow, since
    // OnRowOpening hands the owner such an index and GetRow turns it back into a row.
    EXPECT_EQ(b->GetIndexInList(), 0);
}

// A cell shows the image of its index; the owner learns of every row that
// goes, one by one or all at once.
TEST(ListCtrl, CellsShowTheirImagesAndTheOwnerSeesEachDeletedRow) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    QPixmap mark(16, 16);
    mark.fill(Qt::red);
    // Index 0 holds a null image and index 1 the red mark, so the four rows below cover a real
    // image (1), a null one (0), none asked for (-1) and an index past the end (2).
    list.SetImageList({QPixmap(), mark});
    CRowObj* parent = list.AddRow("parent", 1);
    CRowObj* child = list.AddRow("child", 0, parent);
    CRowObj* plain = list.AddRow("plain", -1);
    CRowObj* outside = list.AddRow("outside", 2);
    auto decoration = [&list](CRowObj* row) { return list.model()->data(list.IndexOf(row), Qt::DecorationRole); };
    EXPECT_EQ(decoration(parent).value<QPixmap>().toImage(), mark.toImage());
    for (CRowObj* none : {child, plain, outside}) EXPECT_FALSE(decoration(none).isValid()) << none->GetCellText(0);

    std::vector<CRowObj*> deleted;
    list.OnDeleteItem = [&deleted](CRowObj* row) { deleted.push_back(row); };
    list.RemoveRow(parent);
    EXPECT_EQ(deleted, (std::vector<CRowObj*>{child, parent}));
    deleted.clear();
    list.DeleteAllItems();
    // No order is promised when all rows go at once, so both lists are sorted by address and
    // compared as sets.
    std::sort(deleted.begin(), deleted.end());
    std::vector<CRowObj*> rest{plain, outside};
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(deleted, rest);
}

TEST(ListCtrl, RowOpensThroughItsPlaceholderOnce) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    CRowObj* tree = list.AddRow("v");
    // The closed row needs a child to show its opening mark; this one stands in until the handler
    // replaces it with the real children.
    list.AddRow("[~~DynamicFill~~]", 0, tree);
    list.AddRow("w");
    int openings = 0;
    list.OnRowOpening = [&](int index) {
        ++openings;
        CRowObj* row = list.GetRow(index);
        // ASSERT_EQ returns from this lambda and not from the test; the checks after Expand then
        // fail because no children were added.
        ASSERT_EQ(row, tree);
        // The placeholder is looked for as the last child, so it has to go before v.a and v.b are
        // added behind it.
        if (row->GetLastChild() && row->GetLastChild()->GetCellText(0) == "[~~DynamicFill~~]")
            list.RemoveRow(row->GetLastChild());
        list.AddRow("v.a", 0, row);
        list.AddRow("v.b", 0, row);
    };
    EXPECT_EQ(list.GetItemCount(), 2);  // closed rows hide their children
    list.Expand(tree);
    EXPECT_EQ(openings, 1);
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetRow(1)->GetCellText(0), "v.a");
    EXPECT_EQ(list.GetRow(3)->GetCellText(0), "w");
    list.Expand(tree);  // already open
    EXPECT_EQ(openings, 1);
    list.Collapse(tree);
    EXPECT_EQ(list.GetItemCount(), 2);
}

TEST(ListCtrl, FindsByPrefixSortsAndConfirmsWithReturn) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    list.AddRow("counter");
    list.AddRow("Alpha");
    list.AddRow("beta");
    // The rows come out as Alpha (0), beta (1), counter (2); the indexes used from here on rest on
    // this order.
    list.Sort(0);
    EXPECT_EQ(list.GetRow(0)->GetCellText(0), "Alpha");
    EXPECT_EQ(list.GetRow(2)->GetCellText(0), "counter");
    EXPECT_EQ(list.FindItem("BE", true), list.GetRow(1));
    EXPECT_EQ(list.FindItem("BE", false), nullptr);
    CRowObj* confirmed = nullptr;
    list.OnConfirm = [&](CRowObj* row) { confirmed = row; };
    int selections = 0;
    list.OnSelection = [&] { ++selections; };
    list.show();
    list.SelectItem(list.GetRow(2));
    EXPECT_EQ(list.GetFirstSelectedRow(), list.GetRow(2));
    EXPECT_GT(selections, 0);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.GetFirstSelectedRow(), list.GetRow(1));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(confirmed, list.GetRow(1));
    // row starts at 0, a valid index, so the -1 below can come from GetFirstCellSelected alone.
    int row = 0, column = 0;
    list.DeselectAll();
    list.GetFirstCellSelected(row, column);
    EXPECT_EQ(row, -1);
}

}  // namespace list_ctrl_test

namespace list_ctrl_test {

// A column that is not read-only is edited in place: the typed text goes
// into the row's cell.
TEST(ListCtrl, EditableColumnTakesTypedText) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    list.InsertColumn(1, "Value", LVC_TEXT_COLUMN, 0, 100);
    // Column 0 is left as InsertColumn made it, which is read-only; clearing the flag on column 1
    // is what makes its cells editable.
    list.GetColumnInfo(1)->SetReadOnly(0);
    CRowObj* row = list.AddRow("x");
    EXPECT_FALSE(list.model()->flags(list.IndexOf(row, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(list.model()->flags(list.IndexOf(row, 1)) & Qt::ItemIsEditable);
    list.show();
    list.setCurrentIndex(list.IndexOf(row, 1));
    list.edit(list.IndexOf(row, 1));
    auto* editor = list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "42");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits after the key
    EXPECT_EQ(row->GetCellText(1), "42");
}

// A cell edited with a list box in a narrow column shows its choice whole
// ("BOOL", not "BOC" under the drop-down arrow): the box is as wide as its
// choices need.
TEST(ListCtrl, AListBoxInANarrowColumnShowsItsChoiceWhole) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    list.InsertColumn(1, "Type", LVC_TEXT_COLUMN, 0, 40);
    list.GetColumnInfo(1)->SetReadOnly(0);
    list.OnFillListBox = [](CRowObj*, int column, std::vector<std::string>& choices) {
        if (column != 1) return false;
        choices = {"BOOL", "DINT", "STRING"};
        return true;
    };
    CRowObj* row = list.AddRow("x");
    list.SetCellText(row, 1, "BOOL");
    list.resize(300, 200);
    list.show();
    list.setCurrentIndex(list.IndexOf(row, 1));
    list.edit(list.IndexOf(row, 1));
    QApplication::processEvents();
    auto* box = list.findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "BOOL");
    // The column is 40 wide, so a box kept to its cell would fall short of the size hint, which
    // counts the arrow as well as the text.
    EXPECT_GE(box->width(), box->sizeHint().width());
}

// Cells hold database texts in the code page: a stored byte shows as its
// character, what is typed is stored as its byte, and a character without
// a byte is refused with the message and never reaches the cell.
TEST(ListCtrl, CellsShowAndTakeTheCodePageAndRefuseWhatItCannotHold) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Nom \xE9", LVC_TEXT_COLUMN, 0, 100);
    list.GetColumnInfo(0)->SetReadOnly(0);
    QStringList told;
    list.OnTextRefused = [&told](const QString& message) { told << message; };
    // The bytes E9 and 80 stand for é and € in this code page, as the check below shows.
    CRowObj* row = list.AddRow("caf\xE9 \x80");
    EXPECT_EQ(list.model()->data(list.IndexOf(row)).toString(), QString::fromUtf8("café €"));
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Nom é"));
    list.show();
    list.EditCell(row, 0);
    auto* editor = list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // é and € have a byte and stay in the editor; Ω has none and is refused while it is typed,
    // which gives the first message before Return is pressed.
    testsupport::TypeText(editor, QString::fromUtf8("Motor_é€Ω"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], plat::codepage::QRefusalMessage(U'Ω'));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(row->GetCellText(0), "Motor_\xE9\x80");
    // setData is called without an editor here, so the model has to refuse the character by
    // itself; the cell keeps its text and the owner is told a second time.
    EXPECT_FALSE(list.model()->setData(list.IndexOf(row), QString::fromUtf8("Ω"), Qt::EditRole));
    EXPECT_EQ(row->GetCellText(0), "Motor_\xE9\x80");
    EXPECT_EQ(told.size(), 2);
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(list.grab().save(QString::fromStdString((folder / "quillist-codepage.png").string())));
}

}  // namespace list_ctrl_test

namespace list_ctrl_test {

TEST(ListCtrl, OwnerRowsGoInAtTheirPlaceAndRedrawShowsThemOnce) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    list.SetRedraw(false);
    // With -1 as the default position c goes last; a then goes in at 0 and b at 1, which gives a,
    // b, c although they were made in another order.
    CRowObj* c = list.InsertRowObject(std::make_unique<CRowObj>(1, "c"));
    CRowObj* a = list.InsertRowObject(std::make_unique<CRowObj>(1, "a"), nullptr, 0);
    CRowObj* b = list.InsertRowObject(std::make_unique<CRowObj>(1, "b"), nullptr, 1);
    CRowObj* child = list.InsertRowObject(std::make_unique<CRowObj>(1, "b.x"), b);
    list.SetRedraw(true);
    EXPECT_EQ(list.GetTopRows(), (std::vector<CRowObj*>{a, b, c}));
    EXPECT_EQ(child->GetParent(), b);
    EXPECT_EQ(list.model()->rowCount({}), 3);
    EXPECT_EQ(list.model()->rowCount(list.IndexOf(b)), 1);
    // The position is the one the row has after the move: a leaves 0 and ends at 2, behind b and
    // c.
    list.MoveTopRow(a, 2);
    EXPECT_EQ(list.GetTopRows(), (std::vector<CRowObj*>{b, c, a}));
    EXPECT_EQ(list.GetRow(2), a);
}

// The shown rows (their first cells), each numbered with its place.
std::vector<std::string> ShownRows(const CListCtrlEx& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CRowObj* row = list.GetRow(i);
        // EXPECT and not ASSERT, as ASSERT cannot be used in a function that returns a value; a
        // wrong number names its row and the texts are still returned.
        EXPECT_EQ(row->GetIndexInList(), i) << row->GetCellText(0);
        texts.push_back(row->GetCellText(0));
    }
    return texts;
}

// A row added anywhere is shown in its place, or not at all below a closed
// row, with the redraw on or off, and with rows put in while it was off.
TEST(ListCtrl, AddedRowsAreShownInTheirPlace) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    list.show();
    CRowObj* a = list.AddRow("a");
    list.AddRow("a.1", 0, a);  // below a closed row
    CRowObj* b = list.AddRow("b");
    EXPECT_EQ(ShownRows(list), (std::vector<std::string>{"a", "b"}));
    list.Expand(a);
    list.AddRow("a.2", 0, a);  // between shown rows
    // b has no child yet, but it stays open: b.1 added below is shown at once. The same goes for
    // b1 and b.1.x.
    list.Expand(b);
    CRowObj* b1 = list.AddRow("b.1", 0, b);  // at the end
    list.Expand(b1);
    list.AddRow("b.1.x", 0, b1);
    EXPECT_EQ(ShownRows(list), (std::vector<std::string>{"a", "a.1", "a.2", "b", "b.1", "b.1.x"}));
    list.SetRedraw(false);
    list.AddRow("c");
    list.InsertRowObject(std::make_unique<CRowObj>(1, "0"), nullptr, 0);
    list.AddRow("d");
    // The redraw is still off, yet the list already counts the rows and numbers them; just the
    // view waits for SetRedraw(true).
    EXPECT_EQ(ShownRows(list), (std::vector<std::string>{"0", "a", "a.1", "a.2", "b", "b.1", "b.1.x", "c", "d"}));
    list.SetRedraw(true);
    list.AddRow("e");
    EXPECT_EQ(ShownRows(list),
              (std::vector<std::string>{"0", "a", "a.1", "a.2", "b", "b.1", "b.1.x", "c", "d", "e"}));

    // Of several selected rows, the first one shown.
    list.SetExtendedStyle(LVS_EX_MULTI_SELECT);
    // b.1.x at 6 is selected first and a.1 at 2 second, so the answer below must follow the list
    // order and not the order of selecting.
    list.selectionModel()->select(list.IndexOf(list.GetRow(6)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.selectionModel()->select(list.IndexOf(list.GetRow(2)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(list.GetFirstSelectedRow(), list.GetRow(2));
    list.selectionModel()->clearSelection();
    EXPECT_EQ(list.GetFirstSelectedRow(), nullptr);
}

TEST(ListCtrl, OwnerDecidesEditsAndSeesCellColours) {
    App();
    CListCtrlEx list;
    list.InsertColumn(0, "Name", LVC_TEXT_COLUMN, 0, 100);
    list.GetColumnInfo(0)->SetReadOnly(0);
    CRowObj* row = list.AddRow("old");
    row->SetCellTextColor(0, 0x0000FF);  // 0x00BBGGRR: red
    EXPECT_EQ(list.model()->data(list.IndexOf(row), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    std::vector<std::string> seen;
    list.OnEndEdit = [&](CRowObj*, int, std::string& text) {
        seen.push_back(text);
        // True refuses the edit; false accepts it with the text as rewritten, so new is stored as
        // [new]. seen is filled before the rewriting and so holds the text as it was offered.
        if (text == "bad") return true;
        text = "[" + text + "]";
        return false;
    };
    const QModelIndex index = list.IndexOf(row);
    EXPECT_FALSE(list.model()->setData(index, "bad", Qt::EditRole));
    EXPECT_EQ(row->GetCellText(0), "old");
    EXPECT_FALSE(list.model()->setData(index, "old", Qt::EditRole));  // unchanged: not offered
    EXPECT_TRUE(list.model()->setData(index, "new", Qt::EditRole));
    EXPECT_EQ(row->GetCellText(0), "[new]");
    // old is missing here because an unchanged text ends the edit before the owner is asked.
    EXPECT_EQ(seen, (std::vector<std::string>{"bad", "new"}));
    list.OnBeginEdit = [](CRowObj*, int) { return true; };
    list.show();
    // Column 0 is editable, so the true answer of OnBeginEdit is what keeps the editor from
    // opening.
    list.EditCell(row, 0);
    EXPECT_FALSE(list.IsEditing());
}

}  // namespace list_ctrl_test
