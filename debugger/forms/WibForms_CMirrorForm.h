#pragma once
// The form of "Mirror Targets": one checkable line per target with the
// state it reports, refreshed by the dialog's timers, and "OK". There is no
// Cancel: Escape and the close box do nothing.
#include "debugger/dialogs/Wib_CMirrorDlg.h"

class WibForms_CMirrorForm : public Wib_IMirrorView {
public:
    // Controls: check list 5269 under "Select the mirror target:", "OK" 5303.
    void ShowMirror(Wib_CMirrorDlg& dialog) override;
};
