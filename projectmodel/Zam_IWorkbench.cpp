#include "projectmodel/Zam_IWorkbench.h"

#include <atomic>

#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "platform/usermsg/UserMessages.h"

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

Zam_CProjectNameChecker::Zam_CProjectNameChecker(Zam_CProject* project)
    : DCR_CCtrInterface(project ? project->GetName() : std::string()) {
    if (Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr) SetDataServer(server);
}

std::string Zam_NameErrorText(int32_t error, const std::string& checkerMessage, Zam_CProjectStructure* structure) {
    std::string message;
    if (error == -1) {
        message = checkerMessage;
    } else if (structure) {
        structure->GetErrorReporter().GetModule06Text(error, message);
    }
    return message;
}

Zam_NameAnswer Zam_AskCheckedName(Zam_CDlgNameError& dialog, const std::string& what, const std::string& refused,
                                  DCR_CCtrInterface& checker, int controlCode, std::string& checkerMessage,
                                  int32_t& error, std::string& name) {
    const int answer = dialog.DoModal();
    if (answer == plat::usermsg::IDABORT) {
        const std::string& message = dialog.m_strMessage;
        plat::usermsg::MessageBox(message.empty() ? "The " + what + " \"" + refused + "\" was refused." : message,
                                  "Name error", plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        return Zam_NameAnswer::Abort;
    }
    if (answer != plat::usermsg::IDOK) return Zam_NameAnswer::Again;
    name = dialog.m_strName;
    checkerMessage.clear();
    const int check = checker.ControlCell(name, std::string(), controlCode, checkerMessage);
    if (check != 0) {
        error = check;
        return Zam_NameAnswer::Again;
    }
    return Zam_NameAnswer::Checked;
}
