#pragma once
// The forms of an on-line change: the dialog "Online change: Multiple
// Download and Update" (the downloaded resources with their check boxes,
// the selection buttons and the four operations) and its message boxes.
// The dialog stays open while its runs keep it open: "Download/Update" runs
// the change from the form, which closes when the run closes the dialog.
// The progress of a transfer shows in the download's progress window.
#include <string>

#include "debugger/online/Wib_IOnlineChangeView.h"

class WibForms_COnlineChangeForm : public Wib_IOnlineChangeView {
public:
    // Controls: check list 5334, "Download/Update" 5330, "Cancel" 2,
    // "Toggle Select" 5331, "Select All" 5332, "Unselect All" 5333, radios
    // 5336 "Download, Save on target and Update", 5337 "Download and
    // Update", 5338 "Download only", 5339 "Update only", label 5335.
    bool Choose(Wib_COnlineChangeDlg& dialog) override;
    void ShowMessage(const std::string& text) override;
    void ShowProgress(const std::string& title, const std::string& text, int position) override;
};
