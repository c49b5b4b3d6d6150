#pragma once
// The form of the cycle time dialog ("Cycle time"): the resource's name,
// the cycle time in milliseconds in an edit control with its spin, "OK" and
// "Cancel".
#include "debugger/dialogs/Wib_CTimeCycle.h"

class WibForms_CTimeCycleForm : public Wib_ITimeCycleView {
public:
    // Controls: static 5285 (the resource), spin 5291 and its edit 5297,
    // "OK" 1, "Cancel" 2.
    bool ShowTimeCycle(Wib_CTimeCycle& dialog) override;
};
