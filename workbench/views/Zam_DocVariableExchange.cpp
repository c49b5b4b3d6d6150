// Variables > Import (985) and Variables > Export (986): the dictionary
// exchange tool runs on the project database as a program of its own. The
// workbench keeps the tool's process and watches it once a second (the
// main frame's timer 5); when the tool has ended the workbench is enabled
// again and, after an import, the project is read again.
#include <QTimer>

#include <sys/wait.h>

#include <cerrno>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

enum : int { ID_VARIABLES_IMPORT = 985, ID_VARIABLES_EXPORT = 986 };

constexpr const char* kCannotStart = "Cannot start external program \"Ferrun\"";
constexpr const char* kTimerName = "ZamVariableExchangeTimer";

// True once the process has ended (or cannot be waited for).
bool Ended(pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno != EINTR);
}

}  // namespace

std::optional<bool> Zam_CDocArchitecture::IsVariableExchangeCommandEnabled(int id) {
    if (id != ID_VARIABLES_IMPORT && id != ID_VARIABLES_EXPORT) return std::nullopt;
    CZamApp* app = Zam_GetApp();
    const bool debugging = app && app->GetDebugState() != 0;
    return !debugging && !IsReadOnly() && m_hVariableExchange == 0;
}

std::optional<bool> Zam_CDocArchitecture::RunVariableExchangeCommand(int id) {
    if (id != ID_VARIABLES_IMPORT && id != ID_VARIABLES_EXPORT) return std::nullopt;
    CZamApp* app = Zam_GetApp();
    // The dictionary closes while the tool writes to the database and opens
    // again, on what the tool wrote, once an import has ended.
    bool dictionaryOpen = false;
    if (app) {
        int notSaved = 0;
        if (!app->SaveAllModified(&notSaved, 0, 1) || notSaved) return true;
        dictionaryOpen = Zam_GetDictionaryFrame(*app) != nullptr;
        if (dictionaryOpen) Zam_CloseDictionary(1);
    }
    if (!m_pProject) return true;
    const bool exporting = id == ID_VARIABLES_EXPORT;
    const std::string folder = ProjectFolder();
    const int32_t pid =
        ZAM_QESH(QeshFerrunVariables, folder.c_str(), exporting ? "e" : "i", m_pProject->GetAdvancedOptions());
    if (pid <= 0) {
        plat::usermsg::MessageBox(kCannotStart, Zam_AppCaption(), plat::usermsg::MB_OK);
        return true;
    }
    m_hVariableExchange = pid;
    m_bVariableExport = exporting ? 1 : 0;
    QObject* owner = Zam_GetMainFrame();
    auto* timer = new QTimer(owner);
    timer->setObjectName(kTimerName);
    Zam_CProjectStructure* structure = m_pStructure;
    QObject::connect(
        timer, &QTimer::timeout, timer, [timer, structure, pid, exporting, dictionaryOpen] {
            if (!Ended(pid)) return;
            timer->stop();
            timer->deleteLater();
            ZAM_QESH(QeshEnableWorkbench, 1);
            auto* doc =
                structure ? dynamic_cast<Zam_CDocArchitecture*>(structure->GetDocument()) : nullptr;
            if (!doc || doc->m_hVariableExchange != pid) return;
            doc->m_hVariableExchange = 0;
            // The tool wrote the dictionary: the project is read again.
            if (!exporting) doc->ReloadProject(0, nullptr, nullptr, nullptr);
            if (dictionaryOpen)
                if (CZamApp* current = Zam_GetApp()) Zam_OpenDictionary(*current);
        });
    timer->start(1000);
    return true;
}
