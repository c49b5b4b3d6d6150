// The grid of the binding editor: rows and their data, cells added by a
// later column, a status column keeping its texts undrawn, the style word,
// the background colour, and the selection a click on a cell, a row header,
// a column header or the corner makes, a last column that fills the grid,
// the row titles that deletes leave in place, and the style bits acting on
// the Delete key, ctrl clicks and the selection's look.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "bindings/Zor/CGridCtrl.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace grid_ctrl_test {

TEST(GridCtrl, RowsCellsAndStyles) {
    seltest::App();
    CGridCtrl grid;
    grid.InsertColumn(0, "Name", GRID_TEXT_COLUMN, 0, 60);
    const int a = grid.AddRow("a");
    int data = 7;
    grid.SetRowData(a, &data);
    grid.InsertColumn(1, "State", GRID_STATUS_COLUMN, 0, 20);  // after the row
    grid.SetCellText(a, 1, "hidden");
    grid.SetCellBkColor(a, 1, 0x00C0C0C0);
    const int b = grid.AddRow("b");
    EXPECT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetRowData(a), &data);
    EXPECT_EQ(grid.GetRowData(-1), nullptr);
    EXPECT_EQ(grid.GetRowData(2), nullptr);
    EXPECT_EQ(grid.GetCellText(a, 1), "hidden");
    EXPECT_FALSE(grid.model()->data(grid.model()->index(a, 1)).isValid());  // not drawn
    EXPECT_EQ(grid.GetCellBkColor(a, 1), 0x00C0C0C0u);
    EXPECT_EQ(grid.GetCellImage(b, 1), -1);

    grid.SetListExStyle(0x00000604);
    grid.SetListExStyle(0x00000204, 0);
    EXPECT_EQ(grid.GetListExStyle(), 0x00000400u);
    grid.EnableDelete(1);
    EXPECT_EQ(grid.GetListExStyle(), 0x00000404u);
    grid.SetBkColor(0x00123456);
    EXPECT_EQ(grid.GetBkColor(), 0x00123456u);

    grid.SetRowHeaderText(a, "1");
    grid.DeleteItem(a);
    EXPECT_EQ(grid.GetCellText(0, 0), "b");
    EXPECT_EQ(grid.GetRowData(0), nullptr);
    grid.DeleteAllItems();
    EXPECT_EQ(grid.GetItemCount(), 0);
}

// Deleting rows leaves the row header's titles where they were; emptying the
// grid empties them.
TEST(GridCtrl, DeletedRowsLeaveTheRowTitlesInPlace) {
    seltest::App();
    CGridCtrl grid;
    grid.InsertColumn(0, "Name", GRID_TEXT_COLUMN, 0, 60);
    const auto titles = [&grid] {
        std::string all;
        for (int r = 0; r < grid.GetItemCount(); ++r)
            all += grid.GetRowHeaderText(r) + "=" + grid.GetCellText(r, 0) + " ";
        return all;
    };
    for (const char* name : {"a", "b", "c", "d"}) {
        const int row = grid.AddRow(name);
        grid.SetRowHeaderText(row, std::string("T") + name);
    }
    grid.DeleteItem(0);
    EXPECT_EQ(titles(), "Ta=b Tb=c Tc=d ");
    grid.SelectItem(1);
    grid.RemoveSelectedItems();
    EXPECT_EQ(titles(), "Ta=b Tb=d ");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Vertical).toString(), "Tb");  // as drawn
    grid.AddRow("e");  // beside the title its place kept
    EXPECT_EQ(titles(), "Ta=b Tb=d Tc=e ");
    grid.Clear();
    grid.AddRow("f");
    EXPECT_EQ(titles(), "=f ");
}

// The style bits act on the keys, the clicks and the look: the Delete key
// removes the selected rows only with its bit; several rows are selected by
// ctrl clicks only with theirs; without the keep bit the selection is not
// drawn while another control has the focus.
TEST(GridCtrl, TheStyleBitsTakeEffect) {
    seltest::App();
    struct Case {
        uint32_t style;
        int rowsAfterDelete;
        int selectedAfterCtrlClick;
        bool drawnWithoutFocus;
    };
    const Case cases[] = {
        {GRID_EX_MULTI_SELECT | GRID_EX_KEEP_SELECTION, 3, 2, true},  // a new grid's
        {GRID_EX_DELETE_KEY, 2, 1, false},
        {GRID_EX_DELETE_KEY | GRID_EX_MULTI_SELECT, 1, 2, false},
        {GRID_EX_KEEP_SELECTION, 3, 1, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        QWidget window;
        auto* grid = new CGridCtrl(&window);
        auto* other = new QLineEdit(&window);
        grid->setGeometry(0, 0, 300, 150);
        other->setGeometry(0, 160, 100, 20);
        grid->InsertColumn(0, "Name", GRID_TEXT_COLUMN, 0, 120);
        grid->InsertColumn(1, "Empty", GRID_TEXT_COLUMN, 0, 120);
        for (const char* name : {"a", "b", "c"}) grid->AddRow(name);
        if (first)
            EXPECT_EQ(grid->GetListExStyle(), c.style);
        else
            grid->SetListExStyle(c.style);
        first = false;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 1).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid->CellRect(2, 1).center());
        EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), c.selectedAfterCtrlClick);
        const QPoint inside = grid->CellRect(2, 1).topLeft() + QPoint(3, 3);
        const QRgb white = QColor(Qt::white).rgb();
        EXPECT_NE(grid->viewport()->grab().toImage().pixel(inside), white);
        other->setFocus();
        QApplication::processEvents();
        const QRgb drawn = grid->viewport()->grab().toImage().pixel(inside);
        EXPECT_EQ(drawn != white, c.drawnWithoutFocus);

        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(grid->GetItemCount(), c.rowsAfterDelete);
    }
}

TEST(GridCtrl, ClicksSelectCellsRowsColumnsAndEverything) {
    seltest::App();
    CGridCtrl grid;
    for (int c = 0; c < 3; ++c) grid.InsertColumn(c, std::to_string(c), GRID_STATUS_COLUMN, 0, 30);
    for (int r = 0; r < 3; ++r) grid.AddRow("...");
    std::vector<std::pair<int, int>> told;
    std::vector<std::pair<int, int>> activated;
    grid.OnSelChange = [&](int r, int c) { told.emplace_back(r, c); };
    grid.OnActivate = [&](int r, int c) { activated.emplace_back(r, c); };
    grid.resize(200, 150);
    grid.show();
    QApplication::processEvents();
    auto current = [&grid] {
        int r = -2, c = -2;
        grid.GetCurrentSelection(r, c);
        return std::make_pair(r, c);
    };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2, 1).center());
    EXPECT_EQ(current(), std::make_pair(2, 1));
    QHeaderView* rows = grid.verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(5, rows->sectionViewportPosition(1) + 5));
    EXPECT_EQ(current(), std::make_pair(1, -1));
    QHeaderView* columns = grid.horizontalHeader();
    QTest::mouseClick(columns->viewport(), Qt::LeftButton, {},
                      QPoint(columns->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(current(), std::make_pair(-1, 2));
    QTest::mouseDClick(columns->viewport(), Qt::LeftButton, {},
                       QPoint(columns->sectionViewportPosition(2) + 5, 5));
    auto* corner = grid.findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton);
    EXPECT_EQ(current(), std::make_pair(-1, -1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 0).center());
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(current(), std::make_pair(0, 1));
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::make_pair(0, 1));
    ASSERT_FALSE(activated.empty());
    EXPECT_EQ(activated.front(), std::make_pair(-1, 2));
    EXPECT_EQ(activated.back(), std::make_pair(0, 1));
    // Selecting from the program tells nothing.
    const size_t before = told.size();
    grid.SelectCell(2, 2);
    EXPECT_EQ(current(), std::make_pair(2, 2));
    EXPECT_EQ(told.size(), before);
}

// Width -2 fits a column to its title, and gives the last column what is
// left of the grid's width, also when the grid grows.
TEST(GridCtrl, TheLastColumnFitToItsTitleFillsTheGrid) {
    seltest::App();
    CGridCtrl grid;
    grid.InsertColumn(0, "Variable", GRID_TEXT_COLUMN, 2, 80);
    grid.InsertColumn(1, "Network", GRID_TEXT_COLUMN, 2, 80);
    grid.SetColumnWidth(1, GRID_WIDTH_FIT_HEADER);
    grid.AddRow("...");
    grid.resize(400, 150);
    grid.show();
    QApplication::processEvents();
    const auto right = [&grid] { return grid.columnViewportPosition(1) + grid.GetColumnWidth(1); };
    EXPECT_EQ(grid.GetColumnWidth(0), 80);
    EXPECT_EQ(right(), grid.viewport()->width());
    grid.resize(500, 150);
    QApplication::processEvents();
    EXPECT_EQ(right(), grid.viewport()->width());
    // A width of its own ends the filling.
    grid.SetColumnWidth(1, 50);
    EXPECT_EQ(grid.GetColumnWidth(1), 50);
}

}  // namespace grid_ctrl_test
