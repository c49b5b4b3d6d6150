/*
 * Puts one set of form objects behind the library's setters and takes them out again. Both
 * functions work on the same set, built on first use, so an uninstall finds the objects that the
 * install handed over. The views are simply set or cleared, while the debug output is chained: it
 * remembers the output found at install and gives it back at uninstall.
 */
#include "debugger/forms/WibForms.h"

#include "debugger/forms/WibForms_CDebugOutput.h"
#include "debugger/forms/WibForms_CDownloadForm.h"
#include "debugger/forms/WibForms_CMirrorForm.h"
#include "debugger/forms/WibForms_CResRunningForm.h"
#include "debugger/forms/WibForms_CTimeCycleForm.h"
#include "debugger/forms/WibForms_CWriteForms.h"
#include "debugger/forms/WibForms_OnlineChange.h"

namespace {

// The forms, one of each for the process (never destroyed: a form may be
// asked until the process ends).
struct Forms {
    WibForms_CTimeCycleForm timeCycle;
    WibForms_CWriteForms write;
    WibForms_CResRunningForm resRunning;
    WibForms_CMirrorForm mirror;
    WibForms_CDownloadForm download;
    WibForms_COnlineChangeForm onlineChange;
    WibForms_CDebugOutput output;
};

Forms& TheForms() {
    static Forms* forms = new Forms;
    return *forms;
}

}  // namespace

void WibForms_Install() {
    Forms& forms = TheForms();
    Wib_SetTimeCycleView(&forms.timeCycle);
    Wib_SetReadVarDialogs(&forms.write);
    Wib_SetResRunningView(&forms.resRunning);
    Wib_SetMirrorView(&forms.mirror);
    Wib_SetDownloadView(&forms.download);
    Wib_SetOnlineChangeView(&forms.onlineChange);
    Wib_IDebugOutput& current = Wib_GetDebugOutput();
    // A second install finds our own output here; chaining it to itself would make a passed-on
    // call recurse without end.
    if (&current != &forms.output) {
        // The next output is set before the switch, so a call arriving right after it reaches that
        // output and not the headless default.
        forms.output.PutNext(&current);
        Wib_SetDebugOutput(&forms.output);
    }
}

void WibForms_Uninstall() {
    Forms& forms = TheForms();
    Wib_SetTimeCycleView(nullptr);
    Wib_SetReadVarDialogs(nullptr);
    Wib_SetResRunningView(nullptr);
    Wib_SetMirrorView(nullptr);
    Wib_SetDownloadView(nullptr);
    Wib_SetOnlineChangeView(nullptr);
    // The output installed before comes back, unless another replaced ours.
    if (&Wib_GetDebugOutput() == &forms.output) {
        Wib_SetDebugOutput(forms.output.GetNext());
        forms.output.PutNext(nullptr);
    }
}
