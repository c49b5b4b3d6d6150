#pragma once
// The forms of a download: the dialog "Download" (the resources with their
// check boxes, the selection buttons and the two options), its message and
// Yes/No boxes, and the progress of each transfer ("Downloading": the name
// of what is sent, the text progress bar and "Abort").
#include <QPointer>
#include <string>

#include "debugger/download/Wib_IDownloadView.h"

class QDialog;

class WibForms_CDownloadForm : public Wib_IDownloadView {
public:
    ~WibForms_CDownloadForm() override;
    // Controls: check list 5269, "Download" 5310, "Cancel" 2, "Toggle
    // Select" 5298, "Select All" 5289, "Unselect All" 5307, check boxes 5288
    // "Save on target after download" and 5292 "Start after download".
    bool Choose(Wib_CDownloadDlg& dialog) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    // The progress window (5115: text 5267, bar 5284, "Abort" 5260, "Abort
    // All" 5261 without use) stays open while the transfers of a download
    // report; it closes at 100% and when no transfer has reported for a
    // second.
    void ShowProgress(const std::string& name, const std::string& text, int position) override;
    bool AbortAsked() override;

private:
    class Progress;
    Progress* TheProgress();
    // Kept for the next transfer; never deleted here (it may outlive the
    // application).
    QPointer<QDialog> m_progress;
};
