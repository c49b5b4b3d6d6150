/*
 * Holds what the list dialogs share: setting up the caption bar and grid, arrow keys without a
 * current row, the OK and Cancel buttons, and closing dialogs stacked above another.
 */
#include "bindings/Zor/Zor_Panes.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <algorithm>
#include <QPushButton>

#include "bindings/Zor/CGridCtrl.h"
#include "bindings/Zor/Zor_Images.h"
#include "bindings/Zor/Zor_Strings.h"
#include "controls/PaneCaptionBar/CPaneCaptionBar.h"
#include "platform/codepage/QtCodePage.h"

void Zor_SetUpCaptionBar(CPaneCaptionBar* bar, int firstLeft, int help,
                         std::function<void(int)> onCommand) {
    bar->SetTextSource([](int n) { return plat::codepage::ToQString(Zor_Text(n)); });
    bar->SetImageSource(Zor_Bitmap);
    bar->AddLeftButtons(firstLeft, 3, ZOR_BMP_LIST, ZOR_STR_NEW_BINDING);
    bar->AddRightButtons(help, 1, ZOR_BMP_CAPTION_RIGHT, ZOR_STR_HELP);
    bar->OnCommand = std::move(onCommand);
}

void Zor_SetUpListGrid(CGridCtrl* grid, QObject* keyFilter) {
    grid->EnableMultipleSel(0);
    grid->SetListExStyle(0x00004000, 0);
    grid->installEventFilter(keyFilter);
}

// The type is tested first because the cast to QKeyEvent is valid only for key events.
bool Zor_ArrowWithoutCurrentRow(CGridCtrl* grid, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            break;
        default:
            return false;
    }
    int row = -1, column = -1;
    grid->GetCurrentSelection(row, column);
    if (row >= 0) return false;
    // Acting on the release alone moves once per key stroke. With row -1 and column 2 the cell (0,
    // 2) is taken; column -1 becomes 0. In an empty grid the key is swallowed without a selection.
    if (event->type() == QEvent::KeyRelease && grid->GetItemCount() > 0)
        grid->SelectCell(0, std::max(column, 0));
    return true;
}

void Zor_AddOkCancel(QDialog* dialog, int x, int y) {
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    ok->setObjectName("ok");
    cancel->setObjectName("cancel");
    ok->setGeometry(x, y, 75, 26);
    cancel->setGeometry(x + 85, y, 75, 26);
    // Qt makes buttons in a dialog auto-default, which would let Enter press one of them.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->accept(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
}

void Zor_CancelDialogsOver(QDialog* dialog) {
    // Without a modal `dialog` the loop below would never meet it and would cancel unrelated
    // dialogs.
    if (!dialog || !dialog->isVisible() || !dialog->isModal()) return;
    // Each one ended uncovers the next; one that refuses to end stops it.
    while (auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        if (top == dialog || !top->isVisible()) return;
        top->reject();
        // A dialog still visible after reject would come up again as the top one, and the loop
        // would not end.
        if (top->isVisible()) return;
    }
}
