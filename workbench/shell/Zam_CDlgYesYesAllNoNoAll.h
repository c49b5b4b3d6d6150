#pragma once
// The Yes / Yes to all / No / No to all question. Closing the window gives
// 2: callers that treat every answer other than 6 and 5302 as No also treat
// it as No.
#include "workbench/shell/Zam_CAnswerDialog.h"

class Zam_CDlgYesYesAllNoNoAll : public Zam_CAnswerDialog {
    Q_OBJECT
public:
    enum {
        IDC_TEXT = 5300,
        RESULT_YES = 6,
        RESULT_YES_ALL = 5302,
        RESULT_NO = 7,
        RESULT_NO_ALL = 5301,
    };
    explicit Zam_CDlgYesYesAllNoNoAll(QWidget* parent = nullptr);
};
