#pragma once
// The OK / OK to all question.
#include "workbench/shell/Zam_CAnswerDialog.h"

class Zam_CDlgOkOkAll : public Zam_CAnswerDialog {
    Q_OBJECT
public:
    enum { IDC_TEXT = 5300, RESULT_OK = 1, RESULT_OK_ALL = 699 };
    // DoModalWith gives 1 (OK) or 699 (OK to all), 2 when closed otherwise.
    explicit Zam_CDlgOkOkAll(QWidget* parent = nullptr);
};
