#pragma once
// Driving the editor's list dialogs: their caption bar buttons, grid cells
// and OK button.
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/tests/DialogDriving.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"

namespace fumdrive {

// The caption bar button with command `id` (null when none).
inline QToolButton* CaptionButton(CPaneCaptionBar* bar, int id) {
    const auto buttons = bar->ButtonsOf(id);
    return buttons.empty() ? nullptr : static_cast<QToolButton*>(buttons[0]);
}
inline void ClickCell(CGridCtrl* grid, int row, int column) {
    Click(grid->viewport(), grid->CellRect(row, column).center());
}
inline QPushButton* OkButton(QDialog& dialog) { return dialog.findChild<QPushButton*>("ok"); }

}  // namespace fumdrive
