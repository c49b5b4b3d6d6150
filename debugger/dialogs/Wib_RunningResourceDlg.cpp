#include "debugger/dialogs/Wib_RunningResourceDlg.h"

#include <atomic>

namespace {

Wib_IResRunningView g_headlessView;
std::atomic<Wib_IResRunningView*> g_view{nullptr};

}  // namespace

void Wib_SetResRunningView(Wib_IResRunningView* view) { g_view = view; }

Wib_IResRunningView& Wib_GetResRunningView() {
    Wib_IResRunningView* view = g_view.load();
    return view ? *view : g_headlessView;
}

bool Wib_CResRunningDlg::DoModal() {
    m_bStop = false;
    Wib_GetResRunningView().ShowResRunning(*this);
    return m_bStop;
}
