#pragma once
// The forms of the variable reader's write and lock dialogs (one form for
// each of the six dialogs: the BOOL forms 5124, 5125, 5126 and the value
// forms 5121, 5122, 5127) and the wait cursor around forcing a value.
#include "debugger/reader/Wib_IReadVarWindow.h"

class WibForms_CWriteForms : public Wib_IReadVarDialogs {
public:
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // The form of `dialog.dialog`, laid out as Wib_WriteLayout says; an
    // entered text is checked (Wib_CheckWriteText) and a refusal keeps the
    // form open with its message. Controls are named by their numbers.
    Wib_SWriteAnswer AskWrite(const Wib_SWriteDialog& dialog) override;

private:
    int m_iWaitDepth = 0;
};
