#pragma once
// The pane of a list dialog: its caption bar (three list buttons from
// `firstLeft` on the left, a help button on the right) and its grid of
// single rows whose keys go to the dialog's filter first.
#include <functional>

class CGridCtrl;
class CPaneCaptionBar;
class QDialog;
class QEvent;
class QObject;

void Zor_SetUpCaptionBar(CPaneCaptionBar* bar, int firstLeft, int help,
                         std::function<void(int)> onCommand);
void Zor_SetUpListGrid(CGridCtrl* grid, QObject* keyFilter);

// An arrow key pressed in `grid` while no row is current (a column or
// everything chosen by a header): it does not move; its release takes the
// cell of the first row in the current column (the first column when none).
// True when `event` was such a key, which the caller then swallows.
bool Zor_ArrowWithoutCurrentRow(CGridCtrl* grid, QEvent* event);

// The OK ("ok") and Cancel ("cancel") buttons of a dialog, side by side from
// (x, y); neither is a default button. They call the dialog's accept and
// reject.
void Zor_AddOkCancel(QDialog* dialog, int x, int y);

// Ends, as cancelled, every dialog run modally over `dialog` (the one on top
// first: a group or variable dialog, a value dialog, a question), so that
// their runs return and `dialog`'s own run can end. Nothing when `dialog`
// is not run modally.
void Zor_CancelDialogsOver(QDialog* dialog);
