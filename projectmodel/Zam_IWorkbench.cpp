#include "Zam_IWorkbench.h"

#include <atomic>

#include "Zam_CDlgNameError.h"
#include "usermsg/UserMessages.h"

namespace {
Zam_IWorkbench g_headless;
std::atomic<Zam_IWorkbench*> g_workbench{nullptr};
}  // namespace

int Zam_IWorkbench::ShowNameError(Zam_CDlgNameError& dialog) {
    (void)dialog;
    return plat::usermsg::IDABORT;
}

void Zam_SetWorkbench(Zam_IWorkbench* workbench) { g_workbench.store(workbench); }

Zam_IWorkbench& Zam_GetWorkbench() {
    Zam_IWorkbench* workbench = g_workbench.load();
    return workbench ? *workbench : g_headless;
}

int Zam_CDlgNameError::DoModal() { return Zam_GetWorkbench().ShowNameError(*this); }
