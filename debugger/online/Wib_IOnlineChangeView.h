#pragma once
// What the on-line change dialog shows a person and asks of one. The
// library never opens a window: a program installs its view once for the
// process (its forms: the resource list with its check boxes and the four
// operations, message boxes, the progress of a transfer). Without one the
// dialog runs headless: no person presses "Download/Update", so the dialog
// is cancelled and nothing is linked, sent or reported as done.
#include <string>

class Wib_COnlineChangeDlg;

class Wib_IOnlineChangeView {
public:
    virtual ~Wib_IOnlineChangeView() = default;
    // The dialog is open (again, after a run that keeps it open): the
    // person checks lines and picks the operation (Wib_COnlineChangeDlg's
    // SetCheck, SetOperation, ...) and presses "Download/Update" (true) or
    // "Cancel" (false). A form that stays open over the runs calls the
    // dialog's OnDownloadUpdate itself, closes when that returns true, and
    // answers false.
    virtual bool Choose(Wib_COnlineChangeDlg& dialog) {
        (void)dialog;
        return false;
    }
    // A message box.
    virtual void ShowMessage(const std::string& text) { (void)text; }
    // The progress of a transfer: its title, the percentage as shown
    // ("42%") and the bar's position.
    virtual void ShowProgress(const std::string& title, const std::string& text, int position) {
        (void)title, (void)text, (void)position;
    }
    // Polled while a transfer whose "Abort" is shown runs: true when the
    // person pressed it.
    virtual bool AbortAsked() { return false; }
};

// Installs the process-wide view (not owned; nullptr: headless again).
void Wib_SetOnlineChangeView(Wib_IOnlineChangeView* view);
Wib_IOnlineChangeView& Wib_GetOnlineChangeView();
