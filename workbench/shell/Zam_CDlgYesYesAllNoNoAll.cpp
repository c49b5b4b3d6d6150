/*
 * Hands the base dialog the text control's id and the four buttons, each paired with the answer
 * code it stands for.
 */
#include "workbench/shell/Zam_CDlgYesYesAllNoNoAll.h"

Zam_CDlgYesYesAllNoNoAll::Zam_CDlgYesYesAllNoNoAll(QWidget* parent)
    : Zam_CAnswerDialog(parent, IDC_TEXT,
                        {{QStringLiteral("Yes"), RESULT_YES},
                         {QStringLiteral("Yes to all"), RESULT_YES_ALL},
                         {QStringLiteral("No"), RESULT_NO},
                         {QStringLiteral("No to all"), RESULT_NO_ALL}}) {}
