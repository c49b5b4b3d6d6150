#pragma once
// The form of the question "Resource already running" of a download: the
// resource and its configuration, "Stop and download" and "No Stop, No
// Download". Closed otherwise, it leaves the stop flag clear.
#include "debugger/dialogs/Wib_RunningResourceDlg.h"

class WibForms_CResRunningForm : public Wib_IResRunningView {
public:
    // Controls: static 5286, buttons 5296 and 5275.
    void ShowResRunning(Wib_CResRunningDlg& dialog) override;
};
