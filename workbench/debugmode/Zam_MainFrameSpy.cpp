// The main frame's spy list: what it is told when debugging starts and
// ends, the variables the dictionary list sends it, and its emptying when
// the debugger object goes.
#include "controls/Yim/Yim_CTextDebugList.h"
#include "platform/text/Text.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/debugmode/Zam_DebugModeSupport.h"
#include "workbench/debugmode/Zam_SpyRequest.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CMainFrame.h"

namespace {

// The mode every program of the workbench gives the spy list.
constexpr int kWorkbenchList = 1;

Ruk_CDataServer* ProjectDataServer(Zam_IMainFrameClient& client) {
    if (Zam_CProjectStructure* structure = client.GetProjectStructure())
        return structure->GetDataServer();
    Zam_CProject* project = client.GetOpenProject();
    return project ? project->GetDataServer() : nullptr;
}

// The number of the resource the workbench was started on in
// single-resource mode (0 when it cannot be found).
int32_t CurrentResourceNumber(Zam_CProject* project) {
    CZamApp* app = Zam_GetApp();
    const std::string current = app ? app->GetCurrentResourceFolder() : std::string();
    if (current.empty()) return 0;
    for (Zam_CConfiguration* configuration : zam_debugmode::Configurations(project))
        for (Zam_CResource* resource : zam_debugmode::Resources(configuration)) {
            std::string folder;
            resource->GetDir(folder);
            if (plat::text::EqualsNoCase(folder, current)) return resource->GetResourceNumber();
        }
    return 0;
}

}  // namespace

void Zam_CMainFrame::SpyListDebugModeChanged(bool debugging) {
    if (!m_pSpyList) return;
    if (!debugging) {
        m_pSpyList->ClearSpyList();
        m_pSpyList->AutoSaveSpy();
        RecalcLayout();
        return;
    }
    Zam_CProject* project = m_pClient->GetOpenProject();
    if (project && m_pClient->GetArchitectureDocument()) {
        const std::string folder = project->GetProjectFolder();
        m_pSpyList->Init(ProjectDataServer(*m_pClient), folder, folder, {}, {}, {}, 0, 0, 0,
                         m_pBuildBar, kWorkbenchList, GetDebugger(), true);
        const bool single = m_pClient->IsSingleResource();
        m_pSpyList->SetSingleResource(single ? 1 : 0, single ? CurrentResourceNumber(project) : 0);
    }
    // The output bar and the spy list share the bottom row.
    m_pSpyList->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, m_pBuildBar);
    splitDockWidget(m_pBuildBar, m_pSpyList, Qt::Horizontal);
    ShowSpyList(m_bSpyListWanted);
}

void Zam_CMainFrame::SpyListDebuggerGone() {
    if (m_pSpyList) m_pSpyList->EmptySpyList();
}

void Zam_CMainFrame::SpyListProjectGone() {
    if (!m_pSpyList) return;
    m_pSpyList->AutoSaveSpy();
    m_pSpyList->EmptySpyList();
}

int Zam_CMainFrame::OnSpyVariable(const Zam_SSpyRequest* request) {
    if (!request || !m_pSpyList) return 0;
    if (m_pSpyList->isHidden()) ShowSpyList(true);
    const Zam_SSpyRequest& r = *request;
    m_pSpyList->Init(ProjectDataServer(*m_pClient), r.strText2, r.strText2, r.strText3, r.strText4,
                     r.strText1, r.lNumber3, r.lNumber1, r.lNumber2, m_pBuildBar, kWorkbenchList,
                     GetDebugger(), false);
    m_pSpyList->AddVariable(r.strVariable1, r.strVariable2, r.lNumber2, r.lNumber3, 0);
    return 0;
}
