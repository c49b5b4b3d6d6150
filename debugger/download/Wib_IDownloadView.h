#pragma once
// What the download dialogs show a person and ask of one. The library never
// opens a window: a program installs its view once for the process (its
// forms: the resource list with its check boxes, the Yes/No box, message boxes, the "Downloading" progress). Without one
// the dialogs run headless: no person presses "Download", so the dialog is
// cancelled and nothing is linked, sent or reported as done; a program that
// drives the dialog itself answers every question "No" or "Cancel" unless
// its view says otherwise, and nothing is aborted.
#include <string>

class Wib_CDownloadDlg;

class Wib_IDownloadView {
public:
    virtual ~Wib_IDownloadView() = default;
    // The dialog is open: the person checks lines (Wib_CDownloadDlg's
    // SetCheck, ToggleSelect, SelectAll, ...) and presses "Download" (true)
    // or "Cancel" (false).
    virtual bool Choose(Wib_CDownloadDlg& dialog) {
        (void)dialog;
        return false;
    }
    // A message box.
    virtual void ShowMessage(const std::string& text) { (void)text; }
    // A Yes/No box: true for "Yes".
    virtual bool AskYesNo(const std::string& text) {
        (void)text;
        return false;
    }
    // The progress of a transfer: the name of what is sent, the percentage
    // as shown ("42%") and the bar's position.
    virtual void ShowProgress(const std::string& name, const std::string& text, int position) {
        (void)name, (void)text, (void)position;
    }
    // Polled while a transfer runs: true when the person pressed "Abort".
    virtual bool AbortAsked() { return false; }
};

// Installs the process-wide view (not owned; nullptr: headless again).
void Wib_SetDownloadView(Wib_IDownloadView* view);
Wib_IDownloadView& Wib_GetDownloadView();
