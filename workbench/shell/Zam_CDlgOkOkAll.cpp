#include "workbench/shell/Zam_CDlgOkOkAll.h"

Zam_CDlgOkOkAll::Zam_CDlgOkOkAll(QWidget* parent)
    : Zam_CAnswerDialog(
          parent, IDC_TEXT,
          {{QStringLiteral("OK"), RESULT_OK}, {QStringLiteral("OK to all"), RESULT_OK_ALL}}) {
    // Only the two answers end it (and Escape): the window has no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}
