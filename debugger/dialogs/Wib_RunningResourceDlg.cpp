/*
 * Asks the process-wide view the question, with the stop flag cleared first, so a view that
 * presses no button gives false.
 */
#include "debugger/dialogs/Wib_RunningResourceDlg.h"

#include "debugger/dialogs/Wib_ViewSlot.h"

namespace {
Wib_CViewSlot<Wib_IResRunningView> g_resRunningView;
}  // namespace

void Wib_SetResRunningView(Wib_IResRunningView* view) { g_resRunningView.Set(view); }
Wib_IResRunningView& Wib_GetResRunningView() { return g_resRunningView.Get(); }

bool Wib_CResRunningDlg::DoModal() {
    m_bStop = false;
    Wib_GetResRunningView().ShowResRunning(*this);
    return m_bStop;
}
