#pragma once
// Driving the editor's list dialogs: their caption bar buttons, grid cells
// and OK button.
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <functional>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/tests/DialogDriving.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace fumdrive {

// The caption bar button with command `id` (null when none).
inline QToolButton* CaptionButton(CPaneCaptionBar* bar, int id) {
    const auto buttons = bar->ButtonsOf(id);
    return buttons.empty() ? nullptr : static_cast<QToolButton*>(buttons[0]);
}
inline void ClickCell(CGridCtrl* grid, int row, int column) {
    Click(grid->viewport(), grid->CellRect(row, column).center());
}
// A dialog run modally becomes the active window a little after it shows.
inline void WaitActive(QWidget* window) {
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}
// Runs `act` on the next modal dialog, which must be a D (`besides` is
// passed by); `ran` tells afterwards whether it came.
template <class D>
void OnModalOf(QWidget* besides, bool& ran, std::function<void(D*)> act) {
    ran = false;
    seltest::OnModal(
        [&ran, act](QDialog* shown) {
            auto* dialog = dynamic_cast<D*>(shown);
            ASSERT_NE(dialog, nullptr);
            ran = true;
            WaitActive(dialog);
            act(dialog);
        },
        besides);
}
inline QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}
// A double click as a user makes it: the first click, then the second.
inline void DoubleClickCell(CGridCtrl* grid, int row, int column) {
    ClickCell(grid, row, column);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, column).center());
}
// With a column chosen by its header no row of `grid` is current: each arrow
// key takes the column's cell in the first row, which `remove` (the delete
// button of the grid's pane) then applies to.
inline void ExpectArrowsTakeTheFirstRow(CGridCtrl* grid, QToolButton* remove) {
    QHeaderView* columns = grid->horizontalHeader();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) {
        SCOPED_TRACE(key);
        Click(columns->viewport(), QPoint(columns->sectionViewportPosition(1) + 5, 5));
        int row = -2, column = -2;
        grid->GetCurrentSelection(row, column);
        ASSERT_EQ(row, -1);
        EXPECT_FALSE(remove->isEnabled());
        QTest::keyClick(grid, key);
        grid->GetCurrentSelection(row, column);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 1);
        EXPECT_TRUE(remove->isEnabled());
    }
}
inline QPushButton* OkButton(QDialog& dialog) { return dialog.findChild<QPushButton*>("ok"); }

}  // namespace fumdrive
